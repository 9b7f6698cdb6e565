// Coprocessor-interface, 68040, floating-point and memory-management forms.
#include <gtest/gtest.h>
#include "test_memory.h"

namespace {

// Bits 11-9 of the opcode word hold the coprocessor number printed before the mnemonic; 0xF281 has
// 1 there. Branch targets count from the word after the opcode: 0x1002 + 0x0010 prints 1012, even
// though the displacement itself sits at 0x1004. Condition 0x20 has no name and prints a question
// mark.
TEST(DasmCoprocessor, InterfaceForms) {
  check_cases({
      {{0xF281, 0x0011, 0x0010, 0x0005}, 4, "1beq    #$5; 1012 (extension = 11) (2-3)", 8},
      {{0xF2CF, 0x0000, 0x0000, 0x0100, 0xFFFF}, 4,
       "1bt     #-$1; 1102 (extension = 0) (2-3)", 10},
      {{0xF249, 0x0001, 0x0000, 0x0010, 0x0002}, 4,
       "1dbeq   D1,#$2; 1012 (extension = 0) (2-3)", 10},
      {{0xFA00, 0x1234, 0x5678}, 4, "5gen    #$12345678; (2-3)", 6},
      {{0xF310}, 4, "fsave   (A0)", 2},
      {{0xF710}, 4, "3save   (A0); (2-3)", 2},
      {{0xF350}, 4, "frestore (A0)", 2},
      {{0xF758}, 4, "3restore (A0)+; (2-3)", 2},
      {{0xF241, 0x0001, 0x0022}, 4, "1seq    D1; (extension = 22) (2-3)", 6},
      {{0xF27C, 0x000F, 0x0033}, 4, "1trapt   ; (extension = 33) (2-3)", 6},
      {{0xF27A, 0x000E, 0x0000, 0x1234}, 4, "1trapne   #$1234; (extension = 0) (2-3)", 8},
      {{0xF27B, 0x0020, 0x0001, 0x0000, 0x0001}, 4,
       "1trap?    #$1; (extension = 1) (2-3)", 10},
      {{0xF281, 0x0011, 0x0010, 0x0005}, 2, "dc.w    $f281; opcode 1111", 2},
  });
}

// In a cache word bits 7-6 select the cache, bit 5 turns cinv into cpush and bits 4-3 give the
// scope, with 0 illegal: 0xF470 is cache 1, push, page scope, A0. MOVE16 with two postincrements
// takes its second register from the extension word (0x1000 gives A1); the other forms carry a
// 32-bit address, hence length 6.
TEST(DasmCoprocessor, Forms68040) {
  check_cases({
      {{0xF400}, 9, "cinv (illegal scope); (4)", 2},
      {{0xF400}, 7, "cinv (illegal scope); (4)", 2},
      {{0xF48A}, 9, "cinvl   2, (A2); (4)", 2},
      // Cache 1 with line scope and A0 is coprocessor 2's DBcc word.
      {{0xF448, 0x0000, 0x0000, 0x0000, 0x0000}, 9, "2dbf    D0,#$0; 1002 (extension = 0) (2-3)", 10},
      {{0xF4D9}, 9, "cinva   3; (4)", 2},
      {{0xF470}, 9, "cpushp  1, (A0); (4)", 2},
      {{0xF42B}, 8, "cpushl  0, (A3); (4)", 2},
      {{0xF420}, 9, "cpush (illegal scope); (4)", 2},
      {{0xF620, 0x1000}, 9, "move16  (A0)+, (A1)+; (4)", 4},
      {{0xF601, 0x0001, 0x2340}, 9, "move16  (A1)+, #$12340; (4)", 6},
      {{0xF60A, 0x0000, 0x0100}, 9, "move16  #$100, (A2)+; (4)", 6},
      {{0xF613, 0x0000, 0x0010}, 9, "move16  (A3), #$10; (4)", 6},
      {{0xF61C, 0x0000, 0x0020}, 9, "move16  #$20, (A4); (4)", 6},
      {{0xF508}, 9, "pflush(A0)", 2},
      {{0xF501}, 9, "pflushn(A1)", 2},
      {{0xF518}, 9, "pflusha", 2},
      {{0xF510}, 9, "pflushan", 2},
      {{0xF400}, 6, "dc.w    $f400; opcode 1111", 2},
      {{0xF620, 0x1000}, 4, "dc.w    $f620; opcode 1111", 2},
  });
}

// The top three bits of the second word choose the form, for example 0 for register to register
// and 3 for register to memory. 0x6C7F ends in the seven-bit k-factor 0x7F, printed as -1, while
// 0x7C50 names D5 for it in bits 6-4. Bit 11 of a register-list word swaps the mask for a data
// register, so 0xC830 prints D3.
TEST(DasmCoprocessor, FloatingPoint) {
  check_cases({
      {{0xF200}, 1, "dc.w    $f200; opcode 1111", 2},
      {{0xF200}, 4, "dc.w    $f200; opcode 1111", 2},
      {{0xF200, 0x0422}, 6, "fadd.x   FP1, FP0", 4},
      {{0xF200, 0x0005}, 9, "FPU (?).x   FP0, FP0", 4},
      {{0xF210, 0x4422}, 6, "fadd.s   (A0), FP0", 4},
      {{0xF23C, 0x5000, 0x3F80, 0x0000}, 6, "fmove.w   #$3f800000, FP0", 8},
      {{0xF200, 0x5C8F}, 6, "fmovecr   #$f, fp1", 4},
      {{0xF200, 0x2000}, 6, "FPU (?) ", 4},
      {{0xF210, 0x6100}, 6, "fmove.l   FP2, (A0)", 4},
      {{0xF210, 0x6C7F}, 6, "fmove.p   FP0, (A0) {#-1}", 4},
      {{0xF210, 0x7C50}, 6, "fmove.p   FP0, (A0) {D5}", 4},
      {{0xF210, 0x9C00}, 6, "fmovem.l   (A0), fpcr/fpsr/fpiar", 4},
      {{0xF210, 0x8800}, 6, "fmovem.l   (A0), /fpsr", 4},
      {{0xF210, 0xB000}, 6, "fmovem.l   fpcr, (A0)", 4},
      {{0xF210, 0xC081}, 6, "fmovem.x   (A0), FP0 FP7 ", 4},
      {{0xF210, 0xF081}, 6, "fmovem.x   FP7 FP0 , (A0)", 4},
      {{0xF210, 0xC830}, 6, "fmovem.x   (A0), D3", 4},
      {{0xF210, 0xE820}, 6, "fmovem.x   D2, (A0)", 4},
  });
}

// Model 1 prints these forms, though it refuses the floating-point word 0xF200. Bit 9 of a PMOVE
// extension word reverses the operands: 0x6000 loads mmusr from (A0) and 0x6200 stores it. In
// 0x25F3 the low five bits print as hexadecimal 13, whereas PTEST's 0x15 prints as decimal 21.
TEST(DasmCoprocessor, MemoryManagementOnEveryModel) {
  check_cases({
      {{0xF000, 0x4000}, 1, "pmove  D0, tc", 4},
      {{0xF000, 0x4000}, 9, "pmove  D0, tc", 4},
      {{0xF040}, 1, "MMU 001 group", 2},
      {{0xF000, 0x2010}, 1, "pload  D0, #0", 4},
      {{0xF010, 0x2210}, 1, "pload  #0, (A0)", 4},
      {{0xF000, 0xA000}, 1, "pflushr D0", 4},
      {{0xF010, 0x25F3}, 1, "pflushr 13, f, (A0)", 4},
      {{0xF010, 0x8015}, 1, "ptest #21, (A0)", 4},
      {{0xF010, 0x4B00}, 1, "pmovefd  srp, (A0)", 4},
      {{0xF010, 0x0000}, 1, "pmove  (A0), tc", 4},
      {{0xF010, 0x6200}, 1, "pmove  mmusr, (A0)", 4},
      {{0xF010, 0x6000}, 1, "pmove  (A0), mmusr", 4},
      {{0xF010, 0xE000}, 1, "pmove [unknown form] (A0)", 4},
      {{0xF081, 0x0010}, 1, "pbbc 1012", 4},
      {{0xF0C2, 0x0000, 0x0100}, 1, "pbls 1102", 6},
      {{0xF048, 0x0003, 0x0010}, 1, "pblc 1012", 6},
  });
}

}  // namespace
