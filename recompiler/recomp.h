// The static recompiler's library: the 68000 memory image as the runtime
// maps it at power-on, the decoder (built on the interpreter's own pattern
// and cycle tables), code discovery, routine grouping and C++ emission.
// The command-line program vsk-recomp is a thin front end over it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/game_layout.h"
#include "core/memory_map.h"
#include "recompiler/translate.h"

// ---- Memory image -----------------------------------------------------------

// The three regions that recompiled routines may serve (the same slot rule
// as the dispatcher's tables).
enum recomp_region : int { REGION_NONE = -1, REGION_LOW = 0, REGION_BANK = 1, REGION_SYSTEM = 2 };

constexpr uint32_t RECOMP_LOW_BASE = MEMORY_PROG_ROM_REGION.base, RECOMP_LOW_SIZE = MEMORY_PROG_ROM_REGION.size;
constexpr uint32_t RECOMP_BANK_BASE = MEMORY_BANK_WINDOW_REGION.base, RECOMP_BANK_SIZE = MEMORY_BANK_WINDOW_REGION.size;
constexpr uint32_t RECOMP_SYSTEM_BASE = MEMORY_SYSTEM_ROM_REGION.base, RECOMP_SYSTEM_SIZE = MEMORY_SYSTEM_ROM_BYTES;
// The first bytes of the low region hold the system ROM's vectors while
// system latch 1 maps the vector page, and the program ROM's own bytes
// otherwise; a routine cannot know which it will meet, so that area is
// left to the interpreter: nothing there is decoded, read as a jump table
// or made an entry.
constexpr uint32_t RECOMP_VECTOR_AREA_END = RECOMP_LOW_BASE + MEMORY_VECTOR_PAGE_BYTES;
// The cartridge's vectors 0-63 and its header ("VTC1", then the entry that
// our system program jumps to).
constexpr uint32_t RECOMP_CART_HEADER = 0x100, RECOMP_CART_HEADER_END = 0x108;

// What the 68000 sees at power-on in the three regions: the program ROM's
// first megabyte with the vector page over page 0 (its vector area is never
// read), the banked window with bank 0, the system ROM's first 128 KB. Also
// the program ROM's own start (the cartridge's vectors, mapped once the
// system program switches latch 1 off, and its header).
struct recomp_image {
  std::vector<uint8_t> low;     // RECOMP_LOW_SIZE bytes, 68000 byte order
  std::vector<uint8_t> bank;    // RECOMP_BANK_SIZE
  std::vector<uint8_t> system;  // RECOMP_SYSTEM_SIZE
  std::vector<uint8_t> cart_vectors;  // the program ROM's first 0x108 bytes: vectors 0-63, header
};

// Region of an address (24 bits; bits 24-31 ignored), or REGION_NONE; the
// system region is its first 128 KB only (no mirrors).
recomp_region recomp_region_of(uint32_t address);
// Whether an address (24 bits; bits 24-31 ignored) lies in the vector area.
bool recomp_in_vector_area(uint32_t address);
// Reads a word of the image; false outside the three regions, past a
// region's end (the word must lie wholly inside one region) and in the
// vector area.
bool recomp_read16(const recomp_image& image, uint32_t address, uint16_t* out);
bool recomp_read32(const recomp_image& image, uint32_t address, uint32_t* out);

// Builds the image with the runtime's ROM loaders from the ROM directory
// (the layout's program ROM steps) and the system ROM directory (`bios`,
// default "sys-main.bin"). 0, or -1 after printing why.
int recomp_load_image(const char* rom_dir, const char* sys_dir, const char* bios,
                      const game_layout* layout, recomp_image* out);

// ---- Decoding ---------------------------------------------------------------
// One decoder serves discovery and translation: translate_decode
// (translate.h), over the image through recomp_decode.

// Decodes the instruction at address of the image; false when a word of it
// lies outside the regions (code running off a region's end). Builds the
// interpreter's tables on first use.
bool recomp_decode(const recomp_image& image, uint32_t address, translate_insn* out);

// ---- Discovery and routines -------------------------------------------------

struct recomp_routine {
  recomp_region region;
  std::vector<uint32_t> entries;       // ascending, each even
  std::vector<uint32_t> insn_addrs;    // instructions the routine translates, ascending
};

struct recomp_program {
  std::vector<translate_insn> insns;          // every decoded instruction, ascending address
  std::vector<recomp_routine> routines;       // ascending by first instruction
  // Entry points with the routine that serves each, ascending by address.
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // address, routine index
  std::vector<std::string> notes;             // skipped seeds, unboundable tables (for the log)
  // Index of an instruction in insns by address, or -1.
  long find(uint32_t address) const;
};

// Largest routine, in instructions: a larger group of connected code is
// cut into several routines.
constexpr uint32_t recomp_max_routine_insns = 1500;
// Longest path through a routine that passes no loop back-edge, in 68000
// cycles (a raster line): an interrupt that falls due while a routine runs
// waits at most this long for the dispatcher.
constexpr uint32_t recomp_max_path_cycles = 768;
// The most cycles an instruction can cost before the dispatcher looks at
// the clock again: its largest count where the count depends on its
// operands or on the path taken, and the exception entry it may make.
uint32_t recomp_path_cycles(const translate_insn& insn);

struct recomp_seeds {
  std::vector<uint32_t> addresses;  // miss list and any extra entry points
};

// Discovers code from the vectors of the system ROM and the cartridge, the
// cartridge header's entry, the given seeds, and everything reached, and
// groups it into routines. Deterministic; linear in the code's size.
recomp_program recomp_discover(const recomp_image& image, const recomp_seeds& seeds);

// ---- Emission ---------------------------------------------------------------

struct recomp_emit_options {
  std::string out_dir;          // directory for the generated files
  std::string header_comment;   // first lines of every file: the tool and its inputs
  size_t file_count = 8;        // routines_000.cpp ... : always this many files
  size_t max_file_bytes = 0;    // warn when a routines file grows past this (0: never)
};

// Writes routines_NNN.cpp (file_count of them, consecutive routines in
// shares of equal size), entry_table.cpp and gen_helpers.cpp into out_dir;
// a file whose bytes would not change is not rewritten. The same program
// gives the same bytes. 0, or -1 after printing why.
int recomp_emit(const recomp_program& program, const recomp_emit_options& options);
