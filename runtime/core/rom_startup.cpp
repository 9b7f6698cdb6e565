// The start-up's loading sequence: every main image is tried before any is
// judged, so the user sees all missing files at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/rom.h"
#include "core/run_signals.h"
#include "text/text_escape.h"

namespace {

// Completes a short system file with zeros to the size its consumer reads,
// so that no consumer reads past the loaded data.
bool pad_to(uint8_t** data, size_t size, size_t needed) {
  if (size >= needed) return true;
  uint8_t* grown = static_cast<uint8_t*>(std::realloc(*data, needed));
  if (!grown) return false;
  std::memset(grown + size, 0, needed - size);
  *data = grown;
  return true;
}

}  // namespace

int rom_load_all(const char* rom_dir, const char* sys_dir, const char* bios, const game_layout* layout,
                 rom_images* out) {
  *out = rom_images{};
  size_t fix_sys_size = 0, sound_sys_size = 0, zoom_size = 0;
  out->prog = rom_load_program(rom_dir, layout);
  out->sys = rom_load_file(sys_dir, bios, &out->sys_size);
  out->sys_fix = rom_load_file(sys_dir, "sys-fix.bin", &fix_sys_size);
  out->sys_sound = rom_load_file(sys_dir, "sys-snd.bin", &sound_sys_size);
  out->sys_zoom = rom_load_file(sys_dir, "sys-zoom.bin", &zoom_size);
  out->sprites = rom_load_sprites(rom_dir, layout);
  out->fix = layout->fix_file ? rom_load_file(rom_dir, layout->fix_file, &out->fix_size) : nullptr;
  out->sound = layout->sound_file ? rom_load_file(rom_dir, layout->sound_file, &out->sound_size) : nullptr;
  if (!out->prog || !out->sys || !out->sys_fix || !out->sys_sound || !out->sys_zoom || !out->sprites ||
      !out->fix || !out->sound) {
    if (runtime_stop_signal()) return -1;  // not missing: the stop says so itself
    std::fprintf(stderr, "error: missing ROM files; see docs/running.md for the expected set\n");
    return -1;
  }
  if (out->sys_size < ROM_SYSTEM_BYTES) {
    std::fprintf(stderr, "error: %s is not a 128 KB system ROM\n", text_escaped(bios).c_str());
    return -1;
  }
  if (!pad_to(&out->sys_fix, fix_sys_size, ROM_SYS_FIX_BYTES) ||
      !pad_to(&out->sys_sound, sound_sys_size, ROM_SYS_SOUND_BYTES) ||
      !pad_to(&out->sys_zoom, zoom_size, ROM_SYS_ZOOM_BYTES)) {
    std::fprintf(stderr, "error: out of memory loading the system ROM files\n");
    return -1;
  }
  rom_swap16(out->sys, ROM_SYSTEM_BYTES);
  for (const char* name : layout->sample_files) {
    if (!name) break;
    int k = out->sample_count;
    out->samples[k] = rom_load_file(rom_dir, name, &out->sample_sizes[k]);
    if (!out->samples[k]) return -1;
    out->sample_count++;
  }
  return 0;
}

void rom_free_all(rom_images* images) {
  uint8_t* owned[] = {images->prog, images->sys, images->sys_fix, images->sys_sound,
                      images->sys_zoom, images->sprites, images->fix, images->sound};
  for (uint8_t* p : owned) std::free(p);
  for (uint8_t* p : images->samples) std::free(p);
  *images = rom_images{};
}
