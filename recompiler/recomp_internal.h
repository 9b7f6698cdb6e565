// Inside of the recompiler library: the jump-table analysis that discovery
// uses, and the emission's pieces.
#pragma once
#include <cstdint>
#include <vector>
#include "recompiler/recomp.h"

enum recomp_table_result { TABLE_NONE, TABLE_FOUND, TABLE_UNBOUNDED };

// The decoded instruction at an address, or null.
typedef const translate_insn* (*recomp_lookup)(const void* user, uint32_t address);

// Looks at the instructions before a computed JMP or JSR for a jump table
// whose size the code bounds: a word-offset table read by
// move.w (d8,PC,Xn),Dn and jumped through jmp (d8,PC,Dn.w); a table of code
// indexed by jmp (d8,PC,Xn) directly; a long-address table read by
// movea.l (d8,PC,Xn),An or movea.l (d8,Am,Xn),An after lea, then jmp/jsr (An).
// The bound is an unsigned compare and branch (cmp/cmpi #N then bhi, or
// moveq #N then cmp and bcs), an andi mask, or a constant index (moveq).
// TABLE_FOUND with the targets, TABLE_UNBOUNDED when a table form was seen
// without a bound or with an entry that is not code, TABLE_NONE otherwise.
recomp_table_result recomp_find_jump_table(const recomp_image& image, const translate_insn& jump,
                                           recomp_lookup lookup, const void* user,
                                           std::vector<uint32_t>* targets);
