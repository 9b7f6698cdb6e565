// The row groups the tables are built from, in reference-manual order of
// their families. Each group lives beside its handlers.
#include "cpu68k/interp68k_internal.h"

const opcode_pattern_group interp68k_pattern_groups[] = {
    {interp68k_patterns_move, &interp68k_patterns_move_count},
    {interp68k_patterns_arith, &interp68k_patterns_arith_count},
    {interp68k_patterns_logic, &interp68k_patterns_logic_count},
    {interp68k_patterns_shift, &interp68k_patterns_shift_count},
    {interp68k_patterns_muldiv, &interp68k_patterns_muldiv_count},
    {interp68k_patterns_flow, &interp68k_patterns_flow_count},
};
const size_t interp68k_pattern_group_count = sizeof interp68k_pattern_groups / sizeof interp68k_pattern_groups[0];
