// Inside of the translation: the decoded form of one instruction that the
// decoder fills and the emitters read.
#pragma once
#include <cstdint>
#include "recompiler/translate.h"

// Addressing forms (the interpreter's numbering of them).
enum tr_mode : uint8_t {
  M_DN, M_AN, M_AI, M_PI, M_PD, M_DI, M_IX, M_AW, M_AL, M_PCDI, M_PCIX, M_IMM, M_NONE
};

struct tr_operand {
  uint8_t mode = M_NONE;
  uint8_t reg = 0;
  uint8_t size = 0;        // operand size in bytes (1, 2, 4)
  uint16_t ext = 0;        // displacement or brief extension word
  uint32_t value = 0;      // absolute address or immediate
  uint32_t ext_address = 0;// address of the first extension word (PC-relative base)
};

enum tr_op : uint8_t {
  O_ILLEGAL,  // vector in `vector`
  O_MOVE, O_MOVEA, O_MOVEQ, O_MOVEM_R2M, O_MOVEM_M2R, O_MOVEP_M2R, O_MOVEP_R2M,
  O_LEA, O_PEA, O_EXG_DD, O_EXG_AA, O_EXG_DA, O_SWAP, O_EXT_W, O_EXT_L, O_LINK, O_UNLK,
  O_MOVE_TO_USP, O_MOVE_FROM_USP, O_MOVE_FROM_SR, O_MOVE_TO_SR, O_MOVE_TO_CCR,
  O_BRA, O_BSR, O_BCC, O_DBCC, O_SCC, O_JMP, O_JSR, O_RTS, O_RTR, O_RTE,
  O_TRAP, O_TRAPV, O_CHK, O_STOP, O_RESET, O_NOP,
  O_ADD, O_SUB, O_AND, O_OR, O_EOR,           // src op dst (dst Dn or memory)
  O_ADDA, O_SUBA, O_CMPA,
  O_ADDQ_AN, O_SUBQ_AN,
  O_ADDX, O_SUBX, O_ABCD, O_SBCD,             // pair forms
  O_CMP, O_CMPM,
  O_NEG, O_NEGX, O_NOT, O_CLR, O_TST, O_TAS, O_NBCD,
  O_LOGIC_CCR, O_LOGIC_SR,                    // ANDI/ORI/EORI to CCR/SR, kind in `sub`
  O_BIT,                                      // kind in `sub` (0 TST, 1 CHG, 2 CLR, 3 SET)
  O_SHIFT,                                    // kind in `sub` (0 AS, 1 LS, 2 ROX, 3 RO), `left`
  O_MULU, O_MULS, O_DIVU, O_DIVS,
};

struct tr_decoded {
  uint8_t op = O_ILLEGAL;
  uint8_t size = 0;     // operation size in bytes
  uint8_t sub = 0;      // family member (see tr_op)
  uint8_t cond = 0;     // condition code of Bcc, DBcc, Scc
  uint8_t left = 0;     // shift direction
  uint8_t vector = 4;   // of O_ILLEGAL
  uint8_t count_in_reg = 0;  // register-count shift
  uint8_t quick = 0;    // ADDQ/SUBQ data, shift immediate count, MOVEQ data byte
  uint8_t rx = 0, ry = 0;    // register fields (bits 9-11, 0-2)
  uint16_t list = 0;    // MOVEM register mask
  uint16_t imm16 = 0;   // static bit number, LINK displacement, SR/CCR immediate
  uint32_t target = 0;  // branch target
  tr_operand src, dst;
  uint8_t length = 2;
};

// Word source for the decoder: word i of the instruction (0 = opcode).
struct tr_words {
  translate_read16 read = nullptr;
  void* user = nullptr;
  const uint16_t* fixed = nullptr;
  uint32_t address = 0;
  bool ok = true;
  uint16_t cache[5] = {};
  int count = 0;
  uint16_t get(int i);
};

// Decodes the instruction whose words `w` gives; false when a word is missing.
bool tr_decode(tr_words& w, tr_decoded& d);
// The flow of a decoded instruction.
uint8_t tr_flow(const tr_decoded& d);

// ---- Condition codes an instruction reads and writes -------------------------
// Bits as in the status register: X 0x10, N 0x08, Z 0x04, V 0x02, C 0x01.
enum : uint8_t { TF_X = 0x10, TF_N = 0x08, TF_Z = 0x04, TF_V = 0x02, TF_C = 0x01, TF_NZVC = 0x0F, TF_ALL = 0x1F };

struct tr_flag_effect {
  uint8_t use;   // read, or left as they were on some path (Z of ADDX), or read by a raised exception
  uint8_t kill;  // written on every path that goes on to the next instruction or a branch target
  uint8_t def;   // written on some path (kill and the conditional ones)
};

// What the instruction does to the condition codes. Exits are not counted
// here: the routine treats every exit, cpu_exception and back-edge check
// as reading all five, cpu_set_sr as reading none.
tr_flag_effect tr_flags_of(const tr_decoded& d);

// ---- Emission of one instruction inside a routine -----------------------------

// What the routine knows about an instruction's place in it.
struct tr_site {
  uint8_t live = TF_ALL;        // flags that a later instruction or an exit may read
  int64_t pending_cycles = 0;   // constant cycles of the stretch before it, not yet added to the clocks
  int64_t pending_insns = 0;    // instructions likewise
  translate_target target = TT_EXIT;  // how its constant branch or jump target continues
};

// The routine's shared endings that an instruction's text jumps to: leave
// (store the locals back and return), raise an exception, write the status
// register (both after storing the locals back).
enum : uint8_t { TAIL_EXIT = 1, TAIL_RAISE = 2, TAIL_SET_SR = 4 };

struct tr_emitted {
  bool falls = false;         // the text ends by going on to the next instruction
  int64_t fall_cycles = 0;    // then: the stretch's counts not yet added
  int64_t fall_insns = 0;
  uint8_t tails = 0;          // TAIL_* jumped to
  bool uses_flags = false;    // the text names F
};

// Appends the statements of one instruction: its operation, the flags that
// `site.live` needs, its memory accesses in the interpreter's order (each
// slow path seeing the clocks with the stretch so far), its exceptions and
// its control transfer. The routine places the next instruction after it,
// or a transfer when the text does not go on there.
void tr_emit_instruction(const translate_insn& insn, const tr_decoded& d, const tr_site& site, std::string& out,
                         tr_emitted* result);

// Continues at `target` as `kind` says, after adding `cycles` and `insns`
// to the clocks: leaves with pc = target (TT_EXIT), jumps to its label
// (TT_GOTO), or makes the loop back-edge check first (TT_LOOP). Returns the
// tails it uses.
uint8_t tr_emit_transfer(uint32_t target, translate_target kind, int64_t cycles, int64_t insns, std::string& out);

// Whether a character may be part of a C++ name: the emitted text is
// searched for the names of the registers and of the flags' local.
inline bool tr_name_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Adds counts to the clocks (nothing when both are 0).
void tr_emit_clock(int64_t cycles, int64_t insns, std::string& out);
