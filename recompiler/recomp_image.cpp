// The 68000 memory image the recompiler decodes: the runtime's own ROM
// loaders build the program ROM region and the system ROM, and the runtime's
// memory bus maps them as at power-on, so the recompiler sees exactly the
// bytes the dispatcher will run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/bus.h"
#include "core/rom.h"
#include "cpu68k/interp68k.h"
#include "recompiler/recomp.h"

// Serves reads and decoding from private copies of three address regions, taken once from the
// bus's read table. An address maps to a region after its top byte is dropped, and the region
// picks the byte vector and base that a read uses. Decoding fetches its words through the same
// checked 16-bit read, so both refuse the same addresses. The image must be loaded first: with
// empty vectors every read fails.
recomp_region recomp_region_of(uint32_t address) {
  uint32_t a = address & 0xFFFFFF;
  if (a < RECOMP_LOW_BASE + RECOMP_LOW_SIZE) return REGION_LOW;
  if (a >= RECOMP_BANK_BASE && a < RECOMP_BANK_BASE + RECOMP_BANK_SIZE) return REGION_BANK;
  if (a >= RECOMP_SYSTEM_BASE && a < RECOMP_SYSTEM_BASE + RECOMP_SYSTEM_SIZE) return REGION_SYSTEM;
  return REGION_NONE;
}

bool recomp_in_vector_area(uint32_t address) { return (address & 0xFFFFFF) < RECOMP_VECTOR_AREA_END; }

namespace {

// The pointer refers into the image itself. For REGION_NONE the result is null and *base stays
// unset.
const std::vector<uint8_t>* region_bytes(const recomp_image& image, recomp_region r, uint32_t* base) {
  switch (r) {
    case REGION_LOW: *base = RECOMP_LOW_BASE; return &image.low;
    case REGION_BANK: *base = RECOMP_BANK_BASE; return &image.bank;
    case REGION_SYSTEM: *base = RECOMP_SYSTEM_BASE; return &image.system;
    default: return nullptr;
  }
}

// The 16 pages of one megabyte as the live read table maps them.
void copy_pages(std::vector<uint8_t>& out, uint32_t first_page, uint32_t pages) {
  // A page with no read pointer keeps this fill, so it reads as 0xFF bytes.
  out.assign((size_t)pages * 0x10000, 0xFF);
  for (uint32_t i = 0; i < pages; i++) {
    const uint8_t* p = read_pages[first_page + i];
    if (p) std::memcpy(out.data() + (size_t)i * 0x10000, p, 0x10000);
  }
}

}  // namespace

bool recomp_read16(const recomp_image& image, uint32_t address, uint16_t* out) {
  if (address & 1) return false;
  uint32_t a = address & 0xFFFFFF, base = 0;
  // Region lookup ignores the top byte, so 0x01001000 would pass as 0x001000 without this test.
  if ((address >> 24) != 0 || recomp_in_vector_area(a)) return false;
  const std::vector<uint8_t>* bytes = region_bytes(image, recomp_region_of(a), &base);
  // Both bytes must fit: with 0x20000 bytes, offset 0x1FFFE is the last one accepted.
  if (!bytes || a - base + 2 > bytes->size()) return false;
  const uint8_t* q = bytes->data() + (a - base);
  *out = (uint16_t)(q[0] << 8 | q[1]);
  return true;
}

bool recomp_read32(const recomp_image& image, uint32_t address, uint32_t* out) {
  uint16_t hi, lo;
  // A long whose two words lie in different regions is refused, even if each word is readable.
  if (recomp_region_of(address) != recomp_region_of(address + 2)) return false;
  if (!recomp_read16(image, address, &hi) || !recomp_read16(image, address + 2, &lo)) return false;
  *out = (uint32_t)hi << 16 | lo;
  return true;
}

// Returns 0, or -1 with *out untouched. It replaces the global bus mapping and leaves the page
// tables cleared.
int recomp_load_image(const char* rom_dir, const char* sys_dir, const char* bios,
                      const game_layout* layout, recomp_image* out) {
  // Copying works in whole 64 KB pages: 0x18000 bytes leave a remainder of 0x8000 and are refused.
  if (layout->prog_size < 0x10000 || layout->prog_size % 0x10000) {
    std::fprintf(stderr, "error: the layout of %s gives a program ROM of %u bytes, not a multiple of 64 KB\n",
                 layout->short_name, layout->prog_size);
    return -1;
  }
  uint8_t* prog = rom_load_program(rom_dir, layout);
  size_t sys_size = 0;
  uint8_t* sys = rom_load_file(sys_dir, bios, &sys_size);
  if (!prog || !sys) {
    std::fprintf(stderr, "error: the ROM files of %s do not match its layout (see above)\n",
                 layout->short_name);
    // One of the two may have loaded; free accepts the null one.
    std::free(prog);
    std::free(sys);
    return -1;
  }
  if (sys_size < ROM_SYSTEM_BYTES) {
    std::fprintf(stderr, "error: %s is not a 128 KB system ROM\n", bios);
    std::free(prog);
    std::free(sys);
    return -1;
  }
  rom_swap16(sys, ROM_SYSTEM_BYTES);
  rom_set roms{prog, layout->prog_size, sys, 1, layout->bank_reg_addr};
  bus_init(roms);
  // Pages are 64 KB, so page 0x20 starts at 0x200000 and 0xC0 at 0xC00000. The copies must precede
  // the table clearing and the frees below.
  copy_pages(out->low, 0x00, 16);
  copy_pages(out->bank, 0x20, 16);
  copy_pages(out->system, 0xC0, 2);
  // Comes from the program buffer directly, whatever page 0 maps.
  out->cart_vectors.assign(prog, prog + RECOMP_CART_HEADER_END);
  // The bus keeps pointers into these; the image holds its own copies.
  std::memset(read_pages, 0, sizeof read_pages);
  std::memset(write_pages, 0, sizeof write_pages);
  std::free(prog);
  std::free(sys);
  return 0;
}

bool recomp_decode(const recomp_image& image, uint32_t address, translate_insn* out) {
  static bool tables_built = false;
  if (!tables_built) {
    interp68k_init();
    tables_built = true;
  }
  auto read = [](void* user, uint32_t a, uint16_t* w) {
    return recomp_read16(*static_cast<const recomp_image*>(user), a, w);
  };
  if (recomp_region_of(address) == REGION_NONE || (address & 1) || (address >> 24)) return false;
  // Kept to compare with the region of the last word: 6 bytes at 0x1000 end with the word at
  // 0x1004.
  recomp_region r = recomp_region_of(address);
  // The const_cast only fits the callback's void pointer; the lambda restores const before
  // reading.
  if (!translate_decode(address, read, const_cast<recomp_image*>(&image), out)) return false;
  // An instruction does not run from one region into the next.
  return recomp_region_of(address + out->length - 2) == r;
}
