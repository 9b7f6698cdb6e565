// Texts of the 68000's own forms: fixed texts, register and
// effective-address forms, immediates, quick forms, register pairs, one
// register, shifts and rotates. Expected texts follow the published
// mnemonics with this disassembler's layout: mnemonic and size padded to 8.
#include <gtest/gtest.h>
#include "test_memory.h"

namespace {

// A word that no row takes becomes a dc.w line with a single space, outside the padded column, and
// so does the real ILLEGAL word 0x4AFC; the line-A and line-F words keep the padding. Mnemonics
// without operands carry no trailing spaces.
TEST(Dasm68000, FixedTexts) {
  // A row gives the words in memory, a selector, the whole expected text and the bytes consumed.
  // The last number matters as much as the text, since a listing continues from there: 2 for the
  // opcode word plus 2 for each extension word. A dc.w line consumes only its own word, as with
  // 0x15FC, whose source mode would be an immediate.
  check_cases({
      {{0x4AFC}, 1, "dc.w $4afc; ILLEGAL", 2},
      {{0xA123}, 1, "dc.w    $a123; opcode 1010", 2},
      {{0xFFFF}, 1, "dc.w    $ffff; opcode 1111", 2},
      {{0x4E71}, 1, "nop", 2},
      {{0x4E70}, 1, "reset", 2},
      {{0x4E73}, 1, "rte", 2},
      {{0x4E77}, 1, "rtr", 2},
      {{0x4E75}, 1, "rts", 2},
      {{0x4E76}, 1, "trapv", 2},
      // Words no row takes.
      {{0x4E7F}, 1, "dc.w $4e7f; ILLEGAL", 2},
      {{0xE0C0}, 1, "dc.w $e0c0; ILLEGAL", 2},  // memory shift on Dn
      {{0x1040}, 1, "dc.w $1040; ILLEGAL", 2},  // MOVE.B to An
      {{0x15FC}, 1, "dc.w $15fc; ILLEGAL", 2},  // MOVE.B to (d16,PC)
      {{0x1008}, 1, "dc.w $1008; ILLEGAL", 2},  // MOVE.B from An
  });
}

// Bit 8 of the opcode turns the operation round: clear, the data register is the destination
// (0xD250); set, the effective address is (0xD360). With bit 8 set and a register operand, the add
// encoding belongs to ADDX, so 0xD180 must not read as add.l. EOR does accept a data register
// there (0xB101), and An is a source for cmp.w but not for and.w or a byte add.
TEST(Dasm68000, RegisterAndEffectiveAddress) {
  // Displacements print signed, absolute addresses and immediates as raw hex, so 0xFFF0 is $fff0.w
  // while 0xFFFC is -$4. Index word 0x1A80 splits into D1, long, scale 2 and displacement 0x80,
  // hence (-$80,A0,D1.l*2); scale 1 prints nothing. A (d16,PC) operand adds its target, counted
  // from the extension word: with the opcode at 0x1000 that is 0x1002 + 0x10 = $1012. The indexed
  // PC form adds none.
  check_cases({
      {{0xD001}, 1, "add.b   D1, D0", 2},
      {{0xD250}, 1, "add.w   (A0), D1", 2},
      {{0xD4BC, 0x1234, 0x5678}, 1, "add.l   #$12345678, D2", 6},
      {{0xD118}, 1, "add.b   D0, (A0)+", 2},
      {{0xD360}, 1, "add.w   D1, -(A0)", 2},
      {{0xD5A8, 0x0010}, 1, "add.l   D2, ($10,A0)", 4},
      {{0x9030, 0x1A80}, 1, "sub.b   (-$80,A0,D1.l*2), D0", 4},
      {{0x9278, 0xFFF0}, 1, "sub.w   $fff0.w, D1", 4},
      {{0x94B9, 0x0001, 0x2345}, 1, "sub.l   $12345.l, D2", 6},
      {{0x9139, 0x00FF, 0x0000}, 1, "sub.b   D0, $ff0000.l", 6},
      {{0x9350}, 1, "sub.w   D1, (A0)", 2},
      {{0x9590}, 1, "sub.l   D2, (A0)", 2},
      {{0xC03A, 0x0010}, 1, "and.b   ($10,PC), D0; ($1012)", 4},
      {{0xC27B, 0x2004}, 1, "and.w   ($4,PC,D2.w), D1", 4},
      {{0xC480}, 1, "and.l   D0, D2", 2},
      {{0xC110}, 1, "and.b   D0, (A0)", 2},
      {{0xC35F}, 1, "and.w   D1, (A7)+", 2},
      {{0xC5A7}, 1, "and.l   D2, -(A7)", 2},
      {{0x803C, 0x00FF}, 1, "or.b    #$ff, D0", 4},
      {{0x8241}, 1, "or.w    D1, D1", 2},
      {{0x84A9, 0xFFFC}, 1, "or.l    (-$4,A1), D2", 4},
      {{0x8110}, 1, "or.b    D0, (A0)", 2},
      {{0x8350}, 1, "or.w    D1, (A0)", 2},
      {{0x8590}, 1, "or.l    D2, (A0)", 2},
      {{0xB001}, 1, "cmp.b   D1, D0", 2},
      {{0xB249}, 1, "cmp.w   A1, D1", 2},
      {{0xB4BC, 0x8000, 0x0000}, 1, "cmp.l   #$80000000, D2", 6},
      {{0xB101}, 1, "eor.b   D0, D1", 2},
      {{0xB350}, 1, "eor.w   D1, (A0)", 2},
      {{0xB598}, 1, "eor.l   D2, (A0)+", 2},
      // Modes a row does not allow.
      {{0xD009}, 1, "dc.w $d009; ILLEGAL", 2},  // add.b from An
      {{0xC048}, 1, "dc.w $c048; ILLEGAL", 2},  // and.w from An
      {{0xD180}, 1, "addx.l  D0, D0", 2},       // add.l D0,Dn is ADDX
  });
}

// For the address-register arithmetic bit 8 selects the size: 0xD0C8 is adda.w, 0xD3FC adda.l. The
// immediate prints unsigned even where the CPU sign-extends it, so cmpa.w shows #$8000. LEA and
// the bit operations print no size. BTST only reads its operand, which is why it may take an
// immediate (0x013C); that byte still fills a whole extension word, giving length 4. LEA needs an
// address in memory, so Dn is refused.
TEST(Dasm68000, WordLongAndUnsized) {
  check_cases({
      {{0xD0C8}, 1, "adda.w  A0, A0", 2},
      {{0xD3FC, 0x0001, 0x0000}, 1, "adda.l  #$10000, A1", 6},
      {{0x90C1}, 1, "suba.w  D1, A0", 2},
      {{0x93C8}, 1, "suba.l  A0, A1", 2},
      {{0xB0FC, 0x8000}, 1, "cmpa.w  #$8000, A0", 4},
      {{0xB3D0}, 1, "cmpa.l  (A0), A1", 2},
      {{0x3040}, 1, "movea.w D0, A0", 2},
      {{0x2040}, 1, "movea.l D0, A0", 2},
      {{0x4380}, 1, "chk.w   D0, D1", 2},
      {{0x83C0}, 1, "divs.w  D0, D1", 2},
      {{0x80FC, 0x000A}, 1, "divu.w  #$a, D0", 4},
      {{0xC3C0}, 1, "muls.w  D0, D1", 2},
      {{0xC0D0}, 1, "mulu.w  (A0), D0", 2},
      {{0x41FA, 0x0010}, 1, "lea     ($10,PC), A0; ($1012)", 4},
      {{0x43F9, 0x00C0, 0x0000}, 1, "lea     $c00000.l, A1", 6},
      {{0x0300}, 1, "btst    D1, D0", 2},
      {{0x013C, 0x00AB}, 1, "btst    D0, #$ab", 4},
      {{0x0350}, 1, "bchg    D1, (A0)", 2},
      {{0x0180}, 1, "bclr    D0, D0", 2},
      {{0x01D0}, 1, "bset    D0, (A0)", 2},
      {{0x41C0}, 1, "dc.w $41c0; ILLEGAL", 2},  // lea from Dn
  });
}

// Bits 6 and 7 give the size as 0, 1 or 2, and the value 3 leaves room for other instructions:
// 0x4401 is neg.b but 0x44FC moves to CCR, 0x4690 is not.l but 0x46FC moves to SR, and 0x4AD0 is
// tas beside the tst rows. A decoder that took 3 for a size would swallow them. Those forms, like
// jmp, jsr and pea, print without a size.
TEST(Dasm68000, SingleOperand) {
  check_cases({
      {{0x4200}, 1, "clr.b   D0", 2},
      {{0x4250}, 1, "clr.w   (A0)", 2},
      {{0x42B8, 0x1234}, 1, "clr.l   $1234.w", 4},
      {{0x4401}, 1, "neg.b   D1", 2},
      {{0x4458}, 1, "neg.w   (A0)+", 2},
      {{0x44A0}, 1, "neg.l   -(A0)", 2},
      {{0x4002}, 1, "negx.b  D2", 2},
      {{0x4050}, 1, "negx.w  (A0)", 2},
      {{0x4090}, 1, "negx.l  (A0)", 2},
      {{0x4603}, 1, "not.b   D3", 2},
      {{0x4650}, 1, "not.w   (A0)", 2},
      {{0x4690}, 1, "not.l   (A0)", 2},
      {{0x4A04}, 1, "tst.b   D4", 2},
      {{0x4A50}, 1, "tst.w   (A0)", 2},
      {{0x4A90}, 1, "tst.l   (A0)", 2},
      {{0x4800}, 1, "nbcd    D0", 2},
      {{0x4AD0}, 1, "tas     (A0)", 2},
      {{0x4ED0}, 1, "jmp     (A0)", 2},
      {{0x4EB9, 0x0000, 0x1234}, 1, "jsr     $1234.l", 6},
      {{0x4850}, 1, "pea     (A0)", 2},
      {{0x44FC, 0x001F}, 1, "move    #$1f, CCR", 4},
      {{0x46FC, 0x2700}, 1, "move    #$2700, SR", 4},
      {{0x40C0}, 1, "move    SR, D0", 2},
      {{0x4A48}, 1, "dc.w $4a48; ILLEGAL", 2},  // tst.w An is not a 68000 form
  });
}

// The arithmetic forms addi, subi and cmpi print the immediate signed, the logical ones print it
// as unsigned hex: 0x00FF is #-$1 for addi.b and #$ff for andi.b. A byte immediate is the low half
// of its word, so 0x127F gives $7f. The lowest value must survive too: -$80000000 has no positive
// counterpart in 32 signed bits.
TEST(Dasm68000, Immediate) {
  // CCR and SR are the byte and word forms whose address field is the immediate mode, 0x3C and
  // 0x7C in the low byte of the opcode. As the immediate word comes first, a PC-relative operand
  // after it counts from 0x1004, not 0x1002: for 0x083A that makes 0x1004 + 0x10 = $1014.
  check_cases({
      {{0x0600, 0x00FF}, 1, "addi.b  #-$1, D0", 4},
      {{0x0650, 0x8000}, 1, "addi.w  #-$8000, (A0)", 4},
      {{0x0680, 0x0000, 0x0001}, 1, "addi.l  #$1, D0", 6},
      {{0x0400, 0x127F}, 1, "subi.b  #$7f, D0", 4},
      {{0x0440, 0xFFFF}, 1, "subi.w  #-$1, D0", 4},
      {{0x0480, 0xFFFF, 0xFFFF}, 1, "subi.l  #-$1, D0", 6},
      {{0x0C00, 0x0080}, 1, "cmpi.b  #-$80, D0", 4},
      // The immediate precedes the operand's extension word.
      {{0x0C68, 0x0001, 0x0010}, 1, "cmpi.w  #$1, ($10,A0)", 6},
      {{0x0C80, 0x8000, 0x0000}, 1, "cmpi.l  #-$80000000, D0", 6},
      {{0x0200, 0x00FF}, 1, "andi.b  #$ff, D0", 4},
      {{0x0240, 0xFFFF}, 1, "andi.w  #$ffff, D0", 4},
      {{0x0280, 0xFFFF, 0x0000}, 1, "andi.l  #$ffff0000, D0", 6},
      {{0x0000, 0x0001}, 1, "ori.b   #$1, D0", 4},
      {{0x0050, 0x0100}, 1, "ori.w   #$100, (A0)", 4},
      {{0x0080, 0x8000, 0x0000}, 1, "ori.l   #$80000000, D0", 6},
      {{0x0A00, 0x00F0}, 1, "eori.b  #$f0, D0", 4},
      {{0x0A40, 0x00F0}, 1, "eori.w  #$f0, D0", 4},
      {{0x0A80, 0x0000, 0x00F0}, 1, "eori.l  #$f0, D0", 6},
      {{0x023C, 0x12FE}, 1, "andi    #$fe, CCR", 4},  // low byte only
      {{0x027C, 0xF8FF}, 1, "andi    #$f8ff, SR", 4},
      {{0x003C, 0x0010}, 1, "ori     #$10, CCR", 4},
      {{0x007C, 0x0700}, 1, "ori     #$700, SR", 4},
      {{0x0A3C, 0x0001}, 1, "eori    #$1, CCR", 4},
      {{0x0A7C, 0x2000}, 1, "eori    #$2000, SR", 4},
      {{0x0800, 0x0007}, 1, "btst    #$7, D0", 4},
      {{0x083A, 0x0003, 0x0010}, 1, "btst    #$3, ($10,PC); ($1014)", 6},
      {{0x0850, 0x0001}, 1, "bchg    #$1, (A0)", 4},
      {{0x0880, 0x001F}, 1, "bclr    #$1f, D0", 4},
      {{0x08C0, 0x0000}, 1, "bset    #$0, D0", 4},
  });
}

// The count sits in bits 9 to 11 and prints in decimal without a $ sign; bit 8 separates subq from
// addq. An address register is accepted for word and long but not for byte, hence 0x5008. MOVEQ
// instead takes the low byte as a signed number, so 0x80 prints as -$80 and 0x7F as $7f.
TEST(Dasm68000, Quick) {
  check_cases({
      {{0x5200}, 1, "addq.b  #1, D0", 2},
      {{0x5048}, 1, "addq.w  #8, A0", 2},  // field 0 stands for 8
      {{0x5080}, 1, "addq.l  #8, D0", 2},
      {{0x5F00}, 1, "subq.b  #7, D0", 2},
      {{0x5348}, 1, "subq.w  #1, A0", 2},
      {{0x5190}, 1, "subq.l  #8, (A0)", 2},
      {{0x5008}, 1, "dc.w $5008; ILLEGAL", 2},  // addq.b to An
      {{0x70FF}, 1, "moveq   #-$1, D0", 2},
      {{0x7080}, 1, "moveq   #-$80, D0", 2},
      {{0x727F}, 1, "moveq   #$7f, D1", 2},
  });
}

// The source is in bits 0 to 2 and the destination in bits 9 to 11, so 0xC300 reads D0, D1; bit 3
// switches both operands from data registers to memory. EXG prints the other way round: 0xC141 has
// 0 in the upper field and 1 in the lower, and gives D0, D1. These words lie inside the and, or,
// add, sub and eor patterns with bit 8 set, and must win over them.
TEST(Dasm68000, RegisterPairs) {
  check_cases({
      {{0xC300}, 1, "abcd    D0, D1", 2},
      {{0xC109}, 1, "abcd    -(A1), -(A0)", 2},
      {{0x8300}, 1, "sbcd    D0, D1", 2},
      {{0x8109}, 1, "sbcd    -(A1), -(A0)", 2},
      {{0xD300}, 1, "addx.b  D0, D1", 2},
      {{0xD141}, 1, "addx.w  D1, D0", 2},
      {{0xD581}, 1, "addx.l  D1, D2", 2},
      {{0xD108}, 1, "addx.b  -(A0), -(A0)", 2},
      {{0xD34A}, 1, "addx.w  -(A2), -(A1)", 2},
      {{0xD189}, 1, "addx.l  -(A1), -(A0)", 2},
      {{0x9300}, 1, "subx.b  D0, D1", 2},
      {{0x9141}, 1, "subx.w  D1, D0", 2},
      {{0x9581}, 1, "subx.l  D1, D2", 2},
      {{0x9108}, 1, "subx.b  -(A0), -(A0)", 2},
      {{0x934A}, 1, "subx.w  -(A2), -(A1)", 2},
      {{0x9189}, 1, "subx.l  -(A1), -(A0)", 2},
      {{0xB308}, 1, "cmpm.b  (A0)+, (A1)+", 2},
      {{0xB149}, 1, "cmpm.w  (A1)+, (A0)+", 2},
      {{0xB588}, 1, "cmpm.l  (A0)+, (A2)+", 2},
      // exg names the register of bits 9-11 first.
      {{0xC141}, 1, "exg     D0, D1", 2},
      {{0xC34A}, 1, "exg     A1, A2", 2},
      {{0xC589}, 1, "exg     D2, A1", 2},
  });
}

// The register number is the low three bits. Bit 3 gives the direction of the USP moves: 0x4E61
// writes USP from A1, 0x4E6A reads it into A2. TRAP uses four bits instead, printed in hex. LINK's
// displacement is signed, so 0xFFF0 is -$10, while STOP's word is a status-register value and
// stays unsigned.
TEST(Dasm68000, OneRegister) {
  check_cases({
      {{0x4847}, 1, "swap    D7", 2},
      {{0x4881}, 1, "ext.w   D1", 2},
      {{0x48C2}, 1, "ext.l   D2", 2},
      {{0x4E5E}, 1, "unlk    A6", 2},
      {{0x4E56, 0xFFF0}, 1, "link    A6, #-$10", 4},
      {{0x4E61}, 1, "move    A1, USP", 2},
      {{0x4E6A}, 1, "move    USP, A2", 2},
      {{0x4E4F}, 1, "trap    #$f", 2},
      {{0x4E72, 0x2700}, 1, "stop    #$2700", 4},
  });
}

// Each operation and direction has seven rows: three sizes with an immediate count, three with the
// count in a register, and the memory form. Bit 5 decides what bits 9 to 11 mean, so a field of 0
// is #8 in 0xE001 but D0 in 0xE021. 0xEA63 decodes as field 5, bit 8 clear for right, size word,
// bit 5 set, kind 0, register 3: asr.w D5, D3.
TEST(Dasm68000, ShiftsAndRotates) {
  // Size value 3 marks the memory form, and there the kind moves from bits 3 and 4 to bits 9 and
  // 10, because the low six bits hold the address: 0xE0D0, 0xE2D0, 0xE4D0 and 0xE6D0 are asr, lsr,
  // roxr and ror. It prints as .w with no count.
  check_cases({
      {{0xE001}, 1, "asr.b   #8, D1", 2},
      {{0xE642}, 1, "asr.w   #3, D2", 2},
      {{0xEE87}, 1, "asr.l   #7, D7", 2},
      {{0xE021}, 1, "asr.b   D0, D1", 2},
      {{0xEA63}, 1, "asr.w   D5, D3", 2},
      {{0xEEA0}, 1, "asr.l   D7, D0", 2},
      {{0xE0D0}, 1, "asr.w   (A0)", 2},
      {{0xE101}, 1, "asl.b   #8, D1", 2},
      {{0xE742}, 1, "asl.w   #3, D2", 2},
      {{0xEF87}, 1, "asl.l   #7, D7", 2},
      {{0xE121}, 1, "asl.b   D0, D1", 2},
      {{0xEB63}, 1, "asl.w   D5, D3", 2},
      {{0xEFA0}, 1, "asl.l   D7, D0", 2},
      {{0xE1D0}, 1, "asl.w   (A0)", 2},
      {{0xE009}, 1, "lsr.b   #8, D1", 2},
      {{0xE64A}, 1, "lsr.w   #3, D2", 2},
      {{0xEE8F}, 1, "lsr.l   #7, D7", 2},
      {{0xE029}, 1, "lsr.b   D0, D1", 2},
      {{0xEA6B}, 1, "lsr.w   D5, D3", 2},
      {{0xEEA8}, 1, "lsr.l   D7, D0", 2},
      {{0xE2D0}, 1, "lsr.w   (A0)", 2},
      {{0xE109}, 1, "lsl.b   #8, D1", 2},
      {{0xE74A}, 1, "lsl.w   #3, D2", 2},
      {{0xEF8F}, 1, "lsl.l   #7, D7", 2},
      {{0xE129}, 1, "lsl.b   D0, D1", 2},
      {{0xEB6B}, 1, "lsl.w   D5, D3", 2},
      {{0xEFA8}, 1, "lsl.l   D7, D0", 2},
      {{0xE3D0}, 1, "lsl.w   (A0)", 2},
      {{0xE011}, 1, "roxr.b  #8, D1", 2},
      {{0xE652}, 1, "roxr.w  #3, D2", 2},
      {{0xEE97}, 1, "roxr.l  #7, D7", 2},
      {{0xE031}, 1, "roxr.b  D0, D1", 2},
      {{0xEA73}, 1, "roxr.w  D5, D3", 2},
      {{0xEEB0}, 1, "roxr.l  D7, D0", 2},
      {{0xE4D0}, 1, "roxr.w  (A0)", 2},
      {{0xE111}, 1, "roxl.b  #8, D1", 2},
      {{0xE752}, 1, "roxl.w  #3, D2", 2},
      {{0xEF97}, 1, "roxl.l  #7, D7", 2},
      {{0xE131}, 1, "roxl.b  D0, D1", 2},
      {{0xEB73}, 1, "roxl.w  D5, D3", 2},
      {{0xEFB0}, 1, "roxl.l  D7, D0", 2},
      {{0xE5D0}, 1, "roxl.w  (A0)", 2},
      {{0xE019}, 1, "ror.b   #8, D1", 2},
      {{0xE65A}, 1, "ror.w   #3, D2", 2},
      {{0xEE9F}, 1, "ror.l   #7, D7", 2},
      {{0xE039}, 1, "ror.b   D0, D1", 2},
      {{0xEA7B}, 1, "ror.w   D5, D3", 2},
      {{0xEEB8}, 1, "ror.l   D7, D0", 2},
      {{0xE6D0}, 1, "ror.w   (A0)", 2},
      {{0xE119}, 1, "rol.b   #8, D1", 2},
      {{0xE75A}, 1, "rol.w   #3, D2", 2},
      {{0xEF9F}, 1, "rol.l   #7, D7", 2},
      {{0xE139}, 1, "rol.b   D0, D1", 2},
      {{0xEB7B}, 1, "rol.w   D5, D3", 2},
      {{0xEFB8}, 1, "rol.l   D7, D0", 2},
      {{0xE7D0}, 1, "rol.w   (A0)", 2},
  });
}

}  // namespace
