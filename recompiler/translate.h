// Translation of single 68000 instructions into the C++ statements of a
// recompiled routine, and the one decoder that both code discovery and the
// translation use (length, flow and constant targets of an instruction).
#pragma once
#include <cstdint>
#include <string>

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

struct translate_context {
  // Asked for every constant target of a branch, jump or DBcc (and for the
  // fall-through of none: the caller places the next instruction itself).
  translate_target (*target_kind)(void* user, uint32_t from, uint32_t target);
  void* user;
  // Filled by translate_instruction: the 68000 registers (bits 0-7 D0-D7,
  // 8-15 A0-A7) and condition codes (bit 16) the routine's text uses.
  uint32_t state_used = 0;
  // Of those, the ones the text changes (only they are stored back).
  uint32_t state_written = 0;
  // For a copy of a called subroutine inside the calling routine: RTS pops
  // its return address into the routine's local `uint32_t ret` and, after
  // the back-edge check (which leaves with pc = ret), jumps to this label.
  // Null: RTS leaves the routine. Constant calls (TF_CALL) likewise ask
  // target_kind whether the call continues inside the routine.
  const char* return_label = nullptr;
};

// Appends the statements of one instruction (accounting, operation, flags,
// memory accesses in the interpreter's order, and its control transfer) to
// `out`. For TF_NEXT and the not-taken side of TF_COND the text ends by
// falling through: the caller follows it with the next instruction's text,
// or with translate_emit_transfer(..., TT_EXIT ...) / a goto when the next
// instruction is not the next one in the text.
void translate_instruction(const translate_insn& insn, translate_context& ctx, std::string& out);

// The start of a routine's body, placed after its read of `pc` and before
// its entry check's jumps (the check jumps to the instructions' labels),
// once every instruction of the routine has been translated with `ctx`: the
// routine keeps the registers and condition codes its instructions use in
// locals, loaded here and stored back by every exit, cpu_set_sr and
// cpu_exception of the translated text (rc_save).
std::string translate_routine_open(const translate_context& ctx);

// Statements that continue at `target` from the instruction at `from` as
// `kind` says (TT_EXIT stores the locals back, stores pc and returns;
// TT_GOTO jumps to the label; TT_LOOP makes the back-edge check first).
void translate_emit_transfer(uint32_t from, uint32_t target, translate_target kind, std::string& out);

// Leaves the routine with pc = the value of a C++ expression of the routine
// (a computed return address): the locals are stored back first.
void translate_emit_exit_computed(const char* expression, std::string& out);

// The label of the translated instruction at an address, "L_0012AB".
std::string translate_label(uint32_t address);

// The include line of every generated file: the one contract header.
const char* translate_contract_include();

// Source text of the fifteen generated helpers (gen_read16 ... gen_compose_sr),
// a complete C++ translation unit that includes the contract header.
const char* translate_helpers_source();
