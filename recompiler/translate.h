// Translation of single 68000 instructions into the C++ statements of a
// recompiled routine, and the one decoder that both code discovery and the
// translation use (length, flow and constant targets of an instruction).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How an instruction hands on control.
enum translate_flow : uint8_t {
  TF_NEXT,         // falls through to the next instruction
  TF_BRANCH,       // goes to `target` (BRA, JMP to a constant address)
  TF_COND,         // goes to `target` or falls through (Bcc, DBcc)
  TF_CALL,         // BSR, JSR to a constant: pushes the next address, exits to `target`
  TF_CALL_COMPUTED,// JSR through a register: pushes the next address, exits
  TF_COMPUTED,     // JMP through a register, RTS, RTR: exits with a run-time pc
  TF_SR_WRITE,     // MOVE/ANDI/ORI/EORI to SR: exits to the next instruction
  TF_RTE,          // exits with the popped pc after cpu_set_sr
  TF_EXCEPTION,    // always raises (TRAP, ILLEGAL, line A, line F, unknown words)
  TF_INTERPRET,    // not translated (STOP): the routine exits before it
};

struct translate_insn {
  uint32_t address;   // of the opcode word
  uint16_t words[5];  // opcode word and up to four extension words
  uint8_t length;     // bytes, 2 to 10
  uint8_t flow;       // translate_flow
  uint8_t cycles;     // the interpreter's base cycles of the opcode
  uint32_t target;    // constant target of TF_BRANCH, TF_COND, TF_CALL
  // Return address pushed by TF_CALL and TF_CALL_COMPUTED: address + length.
  uint32_t next() const { return address + length; }
};

// Reads the big-endian word at a 68000 address of the caller's memory image;
// answers false when the address lies outside the region being decoded.
typedef bool (*translate_read16)(void* user, uint32_t address, uint16_t* word);

// Decodes the instruction at `address`. Returns false only when one of its
// words cannot be read (code running off the end of a region); every word
// that is not a 68000 instruction decodes as TF_EXCEPTION (illegal).
// Needs interp68k_init() to have built the interpreter's tables.
bool translate_decode(uint32_t address, translate_read16 read, void* user, translate_insn* out);

// What the routine does at a constant control transfer from `from` to
// `target`: leave (store pc, return), continue at the target's label, or
// continue there after the loop back-edge check.
enum translate_target : uint8_t { TT_EXIT, TT_GOTO, TT_LOOP };

// One recompiled routine as C++: `void <name>()` with its entry check
// (one comparison, or one switch for several entries), the registers and
// condition codes it uses in locals, its instructions (each condition code
// computed only where a later instruction or an exit can read it, the
// cycles and instructions of each stretch of straight-line code added to
// the clocks once, and around its slow paths) and its shared endings.
// `insns` ascending by address; every entry is one of their addresses.
// A branch or jump to one of the instructions continues there (a backward
// one after the loop back-edge check); every other transfer, and every
// call, leaves the routine with pc = its target.
std::string translate_routine(const std::string& name, const std::vector<const translate_insn*>& insns,
                              const std::vector<uint32_t>& entries);

// An address as six upper-case hexadecimal digits, as generated names show it.
std::string translate_hex6(uint32_t address);

// The label of the translated instruction at an address, "L_0012AB".
std::string translate_label(uint32_t address);

// The include line of every generated file: the one contract header.
const char* translate_contract_include();

// Source text of the fifteen generated helpers (gen_read16 ... gen_compose_sr),
// a complete C++ translation unit that includes the contract header.
const char* translate_helpers_source();
