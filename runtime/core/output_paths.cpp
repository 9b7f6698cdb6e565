// Outputs that would write over each other or over the run's own input.
// "The same file" is what the system opens: links are followed, "./x" and
// "x" are one file, and so are two hard links.
#include "core/output_paths.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "core/rom.h"
#include "path/path_links.h"
#include "text/text_escape.h"

namespace {

// An existing file is its device and inode; a file not there yet is its
// directory's device and inode and its name, which is what opening it for
// writing creates. Unknown when neither can be found: such a path cannot
// be opened either, and clashes with nothing.
struct file_identity {
  bool known = false;
  bool exists = false;
  bool device = false;  // a character device: a sink that loses nothing
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;
};

bool same_file(const file_identity& a, const file_identity& b) {
  return a.known && b.known && !a.device && !b.device && a.exists == b.exists && a.dev == b.dev &&
         a.ino == b.ino && a.name == b.name;
}

file_identity identify(const char* path) {
  file_identity id;
  int dir = -1;
  std::string name;
  if (!path_follow_links(path, &dir, &name)) return id;
  struct stat st;
  if (fstatat(dir, name.c_str(), &st, 0) == 0) {
    id.known = id.exists = true;
    id.device = S_ISCHR(st.st_mode);
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  } else if (!name.empty() && fstat(dir, &st) == 0) {
    id.known = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.name = name;
  }
  close(dir);
  return id;
}

struct named_file {
  const char* option;  // the option that names it
  std::string path;    // as the messages show it
  bool written;
  file_identity id;
};

void add(std::vector<named_file>& files, const char* option, std::string path, bool written) {
  file_identity id = identify(path.c_str());
  files.push_back({option, std::move(path), written, id});
}

// Every ROM file the loaders open, joined as they join it.
void add_rom_files(std::vector<named_file>& files, const runtime_options* o, const game_layout* layout) {
  auto rom = [&](const char* option, const char* dir, const char* name) {
    std::string path = std::string(dir) + "/" + name;
    if (path.size() <= ROM_PATH_MAX) add(files, option, path, false);
  };
  for (const rom_load_entry& step : layout->prog_loads) {
    if (!step.file) break;
    rom("--rom-path", o->rom_path, step.file);
  }
  for (const sprite_rom_pair& pair : layout->sprite_pairs) {
    if (!pair.even_file) break;
    rom("--rom-path", o->rom_path, pair.even_file);
    if (pair.odd_file) rom("--rom-path", o->rom_path, pair.odd_file);
  }
  if (layout->fix_file) rom("--rom-path", o->rom_path, layout->fix_file);
  if (layout->sound_file) rom("--rom-path", o->rom_path, layout->sound_file);
  for (const char* name : layout->sample_files) {
    if (!name) break;
    rom("--rom-path", o->rom_path, name);
  }
  for (const char* name : {o->bios, "sys-fix.bin", "sys-snd.bin", "sys-zoom.bin"}) rom("--bios-path", o->bios_path, name);
}

// The first frame-number pattern ("%d", "%03d") in a name as ffmpeg reads
// one, where "%%" (also "%2%") stands for a plain '%'; its length goes to
// *length. Null when there is none.
const char* frame_number_pattern(const char* path, size_t* length) {
  for (const char* p = path; *p; p++) {
    if (*p != '%') continue;
    const char* start = p++;
    while (*p >= '0' && *p <= '9') p++;
    if (*p == 'd') {
      *length = static_cast<size_t>(p + 1 - start);
      return start;
    }
    if (*p == '\0') break;
  }
  return nullptr;
}

// ffmpeg fills a frame-number pattern in with each frame's number when the
// name picks its image muxer (s%d.png: s1.png, s2.png, ...), writing files
// that no check here has seen, over another output as readily as not. Which
// extensions do that is ffmpeg's list, so the pattern is refused in every
// name; a video's name has no need of one.
int check_record_name(const char* path) {
  size_t length = 0;
  const char* pattern = path ? frame_number_pattern(path, &length) : nullptr;
  if (!pattern) return 0;
  std::fprintf(stderr,
               "error: --record %s: ffmpeg would take '%.*s' for a frame number and write other files; name the "
               "video without it\n",
               text_escaped(path).c_str(), static_cast<int>(length), pattern);
  return -1;
}

}  // namespace

int runtime_check_output_paths(const runtime_options* o, const game_layout* layout) {
  if (check_record_name(o->record_path) != 0) return -1;
  std::vector<named_file> files;
  if (o->record_path) add(files, "--record", o->record_path, true);
  for (int k = 0; k < o->screenshot_count; k++) add(files, "--screenshot", o->screenshots[k].path, true);
  if (o->dump_misses_path) add(files, "--dump-misses", o->dump_misses_path, true);
  if (o->wav_path) add(files, "--wav", o->wav_path, true);
  if (o->input_path) add(files, "--input", o->input_path, false);
  add_rom_files(files, o, layout);
  // The outputs come first, so each clash is named by an output.
  for (size_t i = 0; i < files.size() && files[i].written; i++) {
    for (size_t j = i + 1; j < files.size(); j++) {
      if (std::strcmp(files[i].option, files[j].option) == 0 || !same_file(files[i].id, files[j].id)) continue;
      std::fprintf(stderr, "error: %s and %s both name %s\n", files[i].option, files[j].option,
                   text_escaped(files[i].path.c_str()).c_str());
      return -1;
    }
  }
  return 0;
}
