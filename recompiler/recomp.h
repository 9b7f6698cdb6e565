// The static recompiler's library: the 68000 memory image as the runtime
// maps it at power-on, the decoder (built on the interpreter's own pattern
// and cycle tables), code discovery, routine grouping and C++ emission.
// The command-line program vsk-recomp is a thin front end over it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/runtime.h"

// ---- Memory image -----------------------------------------------------------

// The three regions that recompiled routines may serve (the same slot rule
// as the dispatcher's tables).
enum recomp_region : int { REGION_NONE = -1, REGION_LOW = 0, REGION_BANK = 1, REGION_SYSTEM = 2 };

constexpr uint32_t RECOMP_LOW_BASE = 0x000000, RECOMP_LOW_SIZE = 0x100000;
constexpr uint32_t RECOMP_BANK_BASE = 0x200000, RECOMP_BANK_SIZE = 0x100000;
constexpr uint32_t RECOMP_SYSTEM_BASE = 0xC00000, RECOMP_SYSTEM_SIZE = 0x20000;

// What the 68000 sees at power-on in the three regions: the program ROM's
// first megabyte with the vector page over page 0, the banked window with
// bank 0, the system ROM's first 128 KB. Also the program ROM's own first
// 128 bytes (the cartridge's vectors, mapped once the system program
// switches latch 1 off).
struct recomp_image {
  std::vector<uint8_t> low;     // RECOMP_LOW_SIZE bytes, 68000 byte order
  std::vector<uint8_t> bank;    // RECOMP_BANK_SIZE
  std::vector<uint8_t> system;  // RECOMP_SYSTEM_SIZE
  std::vector<uint8_t> prog_page0_vectors;  // 128 bytes of the program ROM
};

// Region of an address (24 bits; bits 24-31 ignored), or REGION_NONE; the
// system region is its first 128 KB only (no mirrors).
recomp_region recomp_region_of(uint32_t address);
// Reads a word of the image; false outside the three regions or past a
// region's end (the word must lie wholly inside one region).
bool recomp_read16(const recomp_image& image, uint32_t address, uint16_t* out);
bool recomp_read32(const recomp_image& image, uint32_t address, uint32_t* out);

// Builds the image with the runtime's ROM loaders from the ROM directory
// (the layout's program ROM steps) and the system ROM directory (`bios`,
// default "sys-main.bin"). 0, or -1 after printing why.
int recomp_load_image(const char* rom_dir, const char* sys_dir, const char* bios,
                      const game_layout* layout, recomp_image* out);

// ---- Decoding ---------------------------------------------------------------

// Effective-address forms, the interpreter's numbering.
enum recomp_ea_mode : uint8_t {
  RE_NONE, RE_DN, RE_AN, RE_AI, RE_PI, RE_PD, RE_DI, RE_IX, RE_AW, RE_AL, RE_PCDI, RE_PCIX, RE_IMM
};

struct recomp_ea {
  recomp_ea_mode mode;
  uint8_t reg;          // register of Dn..(d8,An,Xn)
  // (d16,An), (d16,PC): disp; (d8,An,Xn), (d8,PC,Xn): disp = d8, index_reg
  // 0-15 (8+ = An), index_long; (xxx).W/.L: value = the address (sign
  // extended for .W); #imm: value; PC forms: value = the address formed
  // from the extension word (for PCIX without the index).
  int32_t disp;
  uint8_t index_reg;
  uint8_t index_long;
  uint32_t value;
};

// How control leaves an instruction.
enum recomp_flow : uint8_t {
  FLOW_NEXT,          // on to the next instruction
  FLOW_BRANCH,        // BRA: to target only
  FLOW_COND,          // Bcc: target or next
  FLOW_DBCC,          // DBcc: target or next
  FLOW_CALL,          // BSR, JSR to a constant: target; next is the return address
  FLOW_CALL_DYNAMIC,  // JSR through a register or memory; next is the return address
  FLOW_JUMP,          // JMP to a constant: target only
  FLOW_JUMP_DYNAMIC,  // JMP through a register or memory
  FLOW_RETURN,        // RTS, RTR: computed
  FLOW_RTE,           // RTE: computed, status register written
  FLOW_SR_WRITE,      // MOVE/ANDI/ORI/EORI to SR: the routine ends, next is an entry
  FLOW_TRAP,          // TRAP #n: exception; next is the address the handler returns to
  FLOW_EXCEPTION,     // ILLEGAL, line A/F, any non-instruction word: exception, no next
  FLOW_STOP,          // STOP, TRAPV, RESET: left to the interpreter (routine ends before it)
};

// Instruction families, enough for discovery and to index translation.
enum recomp_op : uint8_t {
  OP_ILLEGAL, OP_LINE_A, OP_LINE_F,
  OP_ORI, OP_ANDI, OP_SUBI, OP_ADDI, OP_EORI, OP_CMPI,
  OP_ORI_CCR, OP_ANDI_CCR, OP_EORI_CCR, OP_ORI_SR, OP_ANDI_SR, OP_EORI_SR,
  OP_BTST, OP_BCHG, OP_BCLR, OP_BSET, OP_MOVEP,
  OP_MOVE, OP_MOVEA,
  OP_NEGX, OP_CLR, OP_NEG, OP_NOT, OP_MOVE_FROM_SR, OP_MOVE_TO_CCR, OP_MOVE_TO_SR,
  OP_NBCD, OP_SWAP, OP_PEA, OP_EXT, OP_MOVEM_TO_MEM, OP_MOVEM_FROM_MEM, OP_TST, OP_TAS,
  OP_TRAP, OP_LINK, OP_UNLK, OP_MOVE_TO_USP, OP_MOVE_FROM_USP, OP_RESET, OP_NOP, OP_STOP,
  OP_RTE, OP_RTS, OP_TRAPV, OP_RTR, OP_JSR, OP_JMP, OP_CHK, OP_LEA,
  OP_ADDQ, OP_SUBQ, OP_SCC, OP_DBCC, OP_BRA, OP_BSR, OP_BCC, OP_MOVEQ,
  OP_OR, OP_DIVU, OP_DIVS, OP_SBCD, OP_SUB, OP_SUBA, OP_SUBX,
  OP_CMP, OP_CMPA, OP_EOR, OP_CMPM, OP_AND, OP_MULU, OP_MULS, OP_ABCD, OP_EXG,
  OP_ADD, OP_ADDA, OP_ADDX,
  OP_ASL, OP_ASR, OP_LSL, OP_LSR, OP_ROXL, OP_ROXR, OP_ROL, OP_ROR,  // shifts
  OP_COUNT
};

constexpr int RECOMP_MAX_WORDS = 5;  // longest 68000 instruction: 10 bytes

struct recomp_insn {
  uint32_t address;                  // of the opcode word
  uint16_t words[RECOMP_MAX_WORDS];  // opcode word and extension words
  uint8_t length;                    // bytes, 2..10
  recomp_op op;
  uint8_t size;                      // 1, 2, 4, or 0 when the family has none
  uint8_t cond;                      // Bcc/DBcc/Scc condition 0-15
  recomp_flow flow;
  uint8_t cycles;                    // base 68000 cycles from the interpreter's table
  uint32_t target;                   // constant target of BRA/Bcc/DBcc/BSR/JSR/JMP
  uint32_t vector;                   // exception vector of FLOW_TRAP/FLOW_EXCEPTION
  recomp_ea src, dst;                // operands in assembler order (RE_NONE when absent)
  // Families with an immediate that is not an <ea> (quick data, bit
  // number, MOVEM mask, shift count, LINK/STOP/MOVEP word, TRAP number).
  uint32_t imm;
  uint16_t opcode() const { return words[0]; }
  uint32_t next() const { return address + length; }
};

// The interpreter's tables must exist first (recomp_decode builds them
// once when needed). Decodes the instruction at address. false when a word
// of it lies outside the image's regions (code running off a region's end);
// a word that is no 68000 instruction decodes as OP_ILLEGAL/LINE_A/LINE_F
// with FLOW_EXCEPTION.
bool recomp_decode(const recomp_image& image, uint32_t address, recomp_insn* out);

// ---- Discovery and routines -------------------------------------------------

struct recomp_routine {
  recomp_region region;
  std::vector<uint32_t> entries;       // ascending, each even
  std::vector<uint32_t> insn_addrs;    // instructions the routine translates, ascending
};

struct recomp_program {
  std::vector<recomp_insn> insns;             // every decoded instruction, ascending address
  std::vector<recomp_routine> routines;       // ascending by first instruction
  // Entry points with the routine that serves each, ascending by address.
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // address, routine index
  std::vector<std::string> notes;             // skipped seeds, unboundable tables (for the log)
  // Index of an instruction in insns by address, or -1.
  long find(uint32_t address) const;
};

struct recomp_seeds {
  std::vector<uint32_t> addresses;  // miss list and any extra entry points
};

// Discovers code from the vectors of the system ROM and the cartridge, the
// cartridge header's entry, the given seeds, and everything reached, and
// groups it into routines. Deterministic; linear in the code's size.
recomp_program recomp_discover(const recomp_image& image, const recomp_seeds& seeds);

// ---- Emission ---------------------------------------------------------------

struct recomp_emit_options {
  std::string game;           // short name, names the layout record's symbol
  std::string out_dir;        // directory for the generated files
  std::string header_comment; // "generated by ... from ..." line(s)
  size_t max_file_bytes = 256 * 1024;  // routines files are cut at this size
};

// Writes the routines, the entry table and the gen_* helpers into out_dir,
// replacing files whose contents differ and removing stale routine files.
// 0, or -1 after printing why.
int recomp_emit(const recomp_program& program, const recomp_image& image,
                const recomp_emit_options& options);
