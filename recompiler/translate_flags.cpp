// The condition codes each decoded instruction reads and writes, for the
// routine's flag liveness: a flag is computed only where a later
// instruction, an exit or an exception can read it.
#include "recompiler/translate_internal.h"

namespace {

// The flags a condition code tests (T and F test none).
uint8_t cond_flags(int cc) {
  static constexpr uint8_t flags[16] = {0,           0,           TF_C | TF_Z, TF_C | TF_Z, TF_C, TF_C,
                                        TF_Z,        TF_Z,        TF_V,        TF_V,        TF_N, TF_N,
                                        TF_N | TF_V, TF_N | TF_V, TF_Z | TF_N | TF_V,       TF_Z | TF_N | TF_V};
  return flags[cc & 15];
}

constexpr tr_flag_effect none{0, 0, 0};
constexpr tr_flag_effect nzvc{0, TF_NZVC, TF_NZVC};
constexpr tr_flag_effect all{0, TF_ALL, TF_ALL};
// ADDX, SUBX, NEGX, ABCD, SBCD, NBCD: X read, Z only ever cleared.
constexpr tr_flag_effect extended{TF_X | TF_Z, TF_ALL & ~TF_Z, TF_ALL};
// An instruction that may raise an exception reads every flag there.
constexpr tr_flag_effect may_raise{TF_ALL, 0, 0};

tr_flag_effect shift_flags(const tr_decoded& d) {
  const bool rotate_x = d.sub == 2, rotate = d.sub == 3;
  // A register count of 0 leaves X as it was.
  const uint8_t x_kill = (rotate || d.count_in_reg) && !rotate_x ? (uint8_t)0 : (uint8_t)TF_X;
  const uint8_t use = rotate_x ? (uint8_t)TF_X : (uint8_t)0;
  return tr_flag_effect{use, (uint8_t)(TF_NZVC | x_kill), rotate ? (uint8_t)TF_NZVC : (uint8_t)TF_ALL};
}

}  // namespace

tr_flag_effect tr_flags_of(const tr_decoded& d) {
  switch (d.op) {
    case O_ILLEGAL: case O_TRAP: case O_TRAPV: case O_RESET: case O_STOP: return may_raise;
    case O_MOVE: case O_MOVEQ: case O_SWAP: case O_EXT_W: case O_EXT_L: case O_CLR: case O_TST: case O_AND:
    case O_OR: case O_EOR: case O_NOT: case O_TAS: case O_MULU: case O_MULS: case O_CMP: case O_CMPA: case O_CMPM:
      return nzvc;
    case O_ADD: case O_SUB: case O_NEG: case O_MOVE_TO_CCR: case O_RTR: return all;
    case O_ADDX: case O_SUBX: case O_NEGX: case O_ABCD: case O_SBCD: case O_NBCD: return extended;
    case O_BIT: return tr_flag_effect{0, TF_Z, TF_Z};
    case O_SHIFT: return shift_flags(d);
    case O_MOVE_FROM_SR: case O_LOGIC_SR: return tr_flag_effect{TF_ALL, 0, 0};
    case O_LOGIC_CCR: return tr_flag_effect{TF_ALL, TF_ALL, TF_ALL};
    case O_BCC: case O_DBCC: case O_SCC: return tr_flag_effect{cond_flags(d.cond), 0, 0};
    // Z, V and C are set before the bound is tested; N only when it raises.
    case O_CHK: return tr_flag_effect{TF_ALL, TF_Z | TF_V | TF_C, TF_NZVC};
    // A zero divisor raises with every flag as it was; an overflow sets V alone.
    case O_DIVU: case O_DIVS: return tr_flag_effect{TF_ALL, 0, TF_NZVC};
    // cpu_set_sr replaces them all.
    case O_MOVE_TO_SR: case O_RTE: return tr_flag_effect{0, TF_ALL, TF_ALL};
    default: return none;
  }
}
