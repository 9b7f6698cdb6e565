// 68000 cycle counts that an opcode's row of the cycle table does not hold:
// those that depend on the path an instruction takes or on its operands,
// and those of events (exception and interrupt entry). The interpreter, the
// execution engine and the recompiler take them from here; the recompiler
// writes them into the routines as numbers, so generated code still sees
// only its contract header.
//
// Where the recompiled routines charge differently from the interpreter,
// on purpose and as their contract says, the difference is noted beside
// the name: --verify compares no cycles, and the differential test allows
// exactly these differences.
#pragma once
#include <bit>
#include <cstdint>

// Exception entry through cpu_exception, whatever the vector. The
// interpreter charges the published time of each vector instead
// (interp68k_exception_cycles), which is this figure for the illegal
// instruction, TRAPV, privilege, trace, line A, line F and TRAP, after
// refunding the raising instruction's own count; the routines keep that
// count and add this.
constexpr int32_t m68k_exception_entry_cycles = 34;

// Interrupt entry through an autovector (the dispatcher, and the
// interpreter's row for vectors 24-31 and the uninitialised interrupt).
constexpr int32_t m68k_interrupt_entry_cycles = 44;

// RESET; its row holds 0.
constexpr int32_t m68k_reset_cycles = 132;

// Bcc and BRA rows hold the taken count (10). Not taken, the 8-bit
// displacement form costs 2 less and the 16-bit form 2 more.
constexpr int32_t m68k_bcc_not_taken_short_adjust = -2;
constexpr int32_t m68k_bcc_not_taken_word_adjust = 2;

// DBcc rows hold 12: branching back costs 2 less, a count run out 2 more.
constexpr int32_t m68k_dbcc_loop_adjust = -2;
constexpr int32_t m68k_dbcc_expired_adjust = 2;

// MOVEM rows hold the time without the registers: this per register moved.
constexpr int32_t m68k_movem_word_cycles = 4;
constexpr int32_t m68k_movem_long_cycles = 8;

// A MOVEM with a memory operand (the register forms of the same bits are
// EXT): the one instruction whose count needs the word after its opcode.
constexpr bool m68k_is_movem(uint16_t opcode) { return (opcode & 0xFB80) == 0x4880 && (opcode & 0x38) != 0; }

// The register part of an instruction's count, from its opcode word and
// the word after it: that of a MOVEM, 0 for every other instruction.
constexpr int32_t m68k_movem_register_cycles(uint16_t opcode, uint16_t mask) {
  if (!m68k_is_movem(opcode)) return 0;
  return std::popcount(mask) * ((opcode & 0x40) ? m68k_movem_long_cycles : m68k_movem_word_cycles);
}

// Shifts and rotates of a register: this per bit of the count (an
// immediate count is fixed at translation time, a register count read at
// run time).
constexpr int32_t m68k_shift_bit_cycles = 2;

// Scc on a data register with a true condition, in the interpreter only:
// the routines charge the row alone (4, ST 6), whatever the condition.
constexpr int32_t m68k_scc_true_cycles = 2;

// MULU and MULS, in the interpreter only: this per counted bit of the
// operand. The routines charge the row alone (38 plus the operand time).
constexpr int32_t m68k_mul_bit_cycles = 2;
