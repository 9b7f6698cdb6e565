// The pattern table: one row per instruction form, with its formatter (the
// form's exact text and operand layout), the opcode bits it fixes and the
// effective-address modes it allows. The formatter table is built from it
// at the first disassembly, most specific rows first.
#include "dasm68k/dasm68k_internal.h"

namespace {

// Size arguments.
constexpr int B = 0, W = 1, L = 2;

// One formatter per layout, text, size (or variant) and model set.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter WORD = dasm68k_fmt<dasm68k_lay_opcode_word, T, A, M>;
// T is printed through "%s" and must be the finished text, since no operand is passed and a
// percent sign would appear as it stands. Nothing is fetched either, so the "MMU 001 group" row
// leaves any words after its opcode unread.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter BARE = dasm68k_fmt<dasm68k_lay_bare, T, A, M>;
// T needs one %s. A changes the text only for an immediate operand, so the mnemonic's size suffix
// must be spelled in T as well. For the move to CCR, B makes 0x44FC followed by 0x0012 print "move
// #$12, CCR", while the move to SR uses W and shows the whole word.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter EA = dasm68k_fmt<dasm68k_lay_ea, T, A, M>;
// T takes %s, then %d. The destination's register letter belongs to T because the layout passes
// only a number: 0xD041 prints "add.w   D1, D0" and 0xD0C1 prints "adda.w  D1, A0" through the
// same layout.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter EA_R = dasm68k_fmt<dasm68k_lay_ea_reg9, T, A, M>;
// T takes %d, then %s, the opposite of EA_R. Using a text with the wrong order would make the
// printing code read an integer as a pointer. Opcode 0xD150 prints "add.w   D0, (A0)". The bit
// instructions pass B, which matters when btst has an immediate operand.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter R_EA = dasm68k_fmt<dasm68k_lay_reg9_ea, T, A, M>;
// A serves twice, as the width of the leading immediate and as the size given to the effective
// address. The bit instructions carry no suffix but still need B, so that the bit number is taken
// from the low byte of its word: 0x0800 followed by 0x0003 prints "btst    #$3, D0".
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter IMM_EA = dasm68k_fmt<dasm68k_lay_imm_ea, T, A, M>;
// Used for arithmetic and compares, where a negative constant reads better with its sign: 0x0640
// followed by 0xFFFF prints "addi.w  #-$1, D0", while IMM_EA would show "#$ffff". The PC-relative
// cmpi rows also depend on the immediate being fetched first, because the operand takes dasm68k_pc
// at that moment as its base.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter SIMM_EA = dasm68k_fmt<dasm68k_lay_simm_ea, T, A, M>;
// T names the destination, CCR or SR, and has one %s for the immediate, whose "#" is already
// included. B drops the high byte of the fetched word, so 0x023C followed by 0xFFFE prints "andi
// #$fe, CCR". These rows fix all sixteen opcode bits, since the wider andi, ori and eori rows
// match the same opcodes.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter IMM = dasm68k_fmt<dasm68k_lay_imm, T, A, M>;
// Serves stop and rtd, both with W, so one word is always fetched. The sign matters for rtd, whose
// operand is a displacement: 0x0008 prints "#$8" and 0xFFF8 prints "#-$8". As with IMM, the "#"
// comes from the helper and must not be repeated in T.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter SIMM = dasm68k_fmt<dasm68k_lay_simm, T, A, M>;
// T must write the "#" itself, because the quick value arrives as a plain integer for %d, followed
// by %s for the operand. Opcode 0x5048 has 0 in bits 9-11 and prints "addq.w  #8, A0". No
// immediate word is fetched for the count.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter QUICK = dasm68k_fmt<dasm68k_lay_quick_ea, T, A, M>;
// Passes two integers, bits 0-2 first, and leaves register letters and addressing marks to T. That
// lets one layout print 0xD300 as "addx.b  D0, D1" and 0xD308 as "addx.b  -(A0), -(A1)". Bit 3
// separates such pairs, so their rows must include it in the fixed bits.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter R0_R9 = dasm68k_fmt<dasm68k_lay_reg0_reg9, T, A, M>;
// Prints bits 9-11 before bits 0-2. For exg this is just operand order, as in 0xC342, "exg     D1,
// D2". For shifts the first number is the register holding the count and the second the one being
// shifted: 0xE260 prints "asr.w   D1, D0".
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter R9_R0 = dasm68k_fmt<dasm68k_lay_reg9_reg0, T, A, M>;
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter Q_R0 = dasm68k_fmt<dasm68k_lay_quick_reg0, T, A, M>;
// T has a single %d, which need not be a register: bkpt uses the same three bits as its number, so
// 0x484A prints "bkpt #2; (1+)". Rows that restrict the model must write the unused A as 0,
// because M can only be given after it.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter R0 = dasm68k_fmt<dasm68k_lay_reg0, T, A, M>;
// Only link uses it. A selects the displacement's length: W fetches one word, so 0x4E56 followed
// by 0xFFF8 prints "link    A6, #-$8", and L fetches two for the 68020 form. The sign matters
// because link normally takes a negative displacement to reserve stack space.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter R0_SIMM = dasm68k_fmt<dasm68k_lay_reg0_simm, T, A, M>;
// A is a flag here, not a size: 1 passes a condition name before the target, so T must then have
// %s ahead of %x, and with 0 only %x. The conditional row's mask also covers bra and bsr, which
// would print as "bt" and "bf"; their own rows fix four more bits to take precedence.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter BRA8 = dasm68k_fmt<dasm68k_lay_branch8, T, A, M>;
// For opcodes whose low byte is 0, meaning the displacement is in the next word. At address
// 0x1000, 0x6700 followed by 0x0010 counts from 0x1002 and prints "beq     $1012". A is the same
// condition flag as in BRA8, and the conditional and unconditional rows must again agree with
// their texts.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter BRA16 = dasm68k_fmt<dasm68k_lay_branch16, T, A, M>;
// For opcodes whose low byte is 0xFF, with a long displacement after the opcode. It is added
// without sign extension, since 32-bit wraparound already handles negative values: 0xFFFFFFFE goes
// back two bytes. The rows pass M020, and A again says whether T has a condition.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter BRA32 = dasm68k_fmt<dasm68k_lay_branch32, T, A, M>;
// T takes the register list, then the operand, both as %s. Mask bit 0 stands for D0, so 0x48D0
// followed by 0x0003 prints "movem.l D0-D1, (A0)". A reaches only the effective address; the mask
// is one word for either size.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter MOVEM_ST = dasm68k_fmt<dasm68k_lay_movem_store, T, A, M>;
// For the predecrement rows alone, because there the mask runs backwards, with bit 15 for D0.
// Opcode 0x48E7 followed by 0xC000 prints "movem.l D0-D1, -(A7)"; through MOVEM_ST the same mask
// would wrongly read as A6-A7. The rows fix mode bits 3-5 for this reason.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter MOVEM_PD = dasm68k_fmt<dasm68k_lay_movem_predec, T, A, M>;
// T takes the operand first and the list second, although the mask word is still fetched before
// the operand's extension words. Opcode 0x4CDF followed by 0x0003 prints "movem.l (A7)+, D0-D1".
// The mask is read in normal order, even for postincrement.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter MOVEM_LD = dasm68k_fmt<dasm68k_lay_movem_load, T, A, M>;
// A goes with the place of the data register in T: 0 for texts without one, 1 where it comes last,
// as in bfextu, and 2 where bfins puts it first. A new row must choose A to fit its text, or
// values and placeholders no longer line up.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter BITFIELD = dasm68k_fmt<dasm68k_lay_bitfield, T, A, M>;
// T names two data registers before the operand, and A must agree with the suffix in T. The cas2
// opcodes 0x0CFC and 0x0EFC also fit the masks of cas.w and cas.l, so their separate rows fix all
// sixteen bits.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter CAS = dasm68k_fmt<dasm68k_lay_cas, T, A, M>;
// The mnemonic itself is a placeholder, with only the size suffix written in T. On the 68020, chk2
// and cmp2 share an opcode word and differ in the extension word, so one row per size has to serve
// both. The register needs %c as well as %d, since it may be a data or an address register.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter CHK2 = dasm68k_fmt<dasm68k_lay_chk2, T, A, M>;
// A tells which operand follows the opcode: 0 for none, W for a word, L for a long. Here 0 does
// not mean a byte, and its text has no second %s. The rows fix the low byte, because these opcodes
// also fit the mask of the scc row.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter TRAPCC = dasm68k_fmt<dasm68k_lay_trapcc, T, A, M>;
// T takes two register numbers and then the adjustment as %s. As with R0_R9, the letters and the
// "-( )" marks belong to T, so the register and memory forms differ only in text and opcode bit 3.
// The pack and unpk opcodes also fit the or.w and or.l rows, whose masks are shorter.
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter PACK = dasm68k_fmt<dasm68k_lay_reg0_reg9_imm, T, A, M>;
// T starts with %d for the coprocessor number and ends with %x for the extension word. With A as 0
// there must be no operand placeholder between condition and extension, because the layout then
// passes one argument fewer. The condition is padded to four columns, the length of the longest
// name, "ngle".
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter CP_TRAPCC = dasm68k_fmt<dasm68k_lay_cp_trapcc, T, A, M>;
// A is 1 for restore and 0 for save, and must agree with T, because the layout uses it to choose
// its own text for coprocessor 1. Opcode 0xF550 names coprocessor 2 and prints "2restore (A0);
// (2-3)" from T, while 0xF350 names 1 and prints "frestore (A0)".
template <dasm_text T, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter CP_STATE = dasm68k_fmt<dasm68k_lay_cp_state, T, A, M>;
// Layouts whose texts live with their code.
template <dasm_layout Layout, int A = 0, uint32_t M = 0>
constexpr dasm68k_formatter OWN = dasm68k_fmt<Layout, "", A, M>;

// Short names for the M argument of the rows. They are bit sets and not minimum versions, so each
// model must be included by its own bit: M010 is 2+4+8+16 = 30, M020 is 28 and M030 is 24, which
// takes in the 68040. M020_ONLY is 4, for callm and rtm. A row that omits M gets 0 and is printed
// on every model.
constexpr uint32_t M010 = DASM_010_UP, M020 = DASM_020_UP, M020_ONLY = DASM_020_ONLY,
                   M030 = DASM_030_040, M040 = DASM_040_ONLY;

}  // namespace

// clang-format off
const dasm_pattern dasm68k_patterns[] = {
  // Fixed texts and the illegal word.
  {dasm68k_fmt_illegal, 0xFFFF, 0x4AFC, 0x000},
  {WORD<"dc.w    $%04x; opcode 1010">, 0xF000, 0xA000, 0x000},
  {WORD<"dc.w    $%04x; opcode 1111">, 0xF000, 0xF000, 0x000},
  {BARE<"nop">,   0xFFFF, 0x4E71, 0x000},
  {BARE<"reset">, 0xFFFF, 0x4E70, 0x000},
  {BARE<"rte">,   0xFFFF, 0x4E73, 0x000},
  {BARE<"rtr">,   0xFFFF, 0x4E77, 0x000},
  {BARE<"rts">,   0xFFFF, 0x4E75, 0x000},
  {BARE<"trapv">, 0xFFFF, 0x4E76, 0x000},

  // Register and effective address.
  {EA_R<"add.b   %s, D%d", B>, 0xF1C0, 0xD000, 0xBFF},
  {EA_R<"add.w   %s, D%d", W>, 0xF1C0, 0xD040, 0xFFF},
  {EA_R<"add.l   %s, D%d", L>, 0xF1C0, 0xD080, 0xFFF},
  {R_EA<"add.b   D%d, %s", B>, 0xF1C0, 0xD100, 0x3F8},
  {R_EA<"add.w   D%d, %s", W>, 0xF1C0, 0xD140, 0x3F8},
  {R_EA<"add.l   D%d, %s", L>, 0xF1C0, 0xD180, 0x3F8},
  {EA_R<"sub.b   %s, D%d", B>, 0xF1C0, 0x9000, 0xBFF},
  {EA_R<"sub.w   %s, D%d", W>, 0xF1C0, 0x9040, 0xFFF},
  {EA_R<"sub.l   %s, D%d", L>, 0xF1C0, 0x9080, 0xFFF},
  {R_EA<"sub.b   D%d, %s", B>, 0xF1C0, 0x9100, 0x3F8},
  {R_EA<"sub.w   D%d, %s", W>, 0xF1C0, 0x9140, 0x3F8},
  {R_EA<"sub.l   D%d, %s", L>, 0xF1C0, 0x9180, 0x3F8},
  {EA_R<"and.b   %s, D%d", B>, 0xF1C0, 0xC000, 0xBFF},
  {EA_R<"and.w   %s, D%d", W>, 0xF1C0, 0xC040, 0xBFF},
  {EA_R<"and.l   %s, D%d", L>, 0xF1C0, 0xC080, 0xBFF},
  {R_EA<"and.b   D%d, %s", B>, 0xF1C0, 0xC100, 0x3F8},
  {R_EA<"and.w   D%d, %s", W>, 0xF1C0, 0xC140, 0x3F8},
  {R_EA<"and.l   D%d, %s", L>, 0xF1C0, 0xC180, 0x3F8},
  {EA_R<"or.b    %s, D%d", B>, 0xF1C0, 0x8000, 0xBFF},
  {EA_R<"or.w    %s, D%d", W>, 0xF1C0, 0x8040, 0xBFF},
  {EA_R<"or.l    %s, D%d", L>, 0xF1C0, 0x8080, 0xBFF},
  {R_EA<"or.b    D%d, %s", B>, 0xF1C0, 0x8100, 0x3F8},
  {R_EA<"or.w    D%d, %s", W>, 0xF1C0, 0x8140, 0x3F8},
  {R_EA<"or.l    D%d, %s", L>, 0xF1C0, 0x8180, 0x3F8},
  {EA_R<"cmp.b   %s, D%d", B>, 0xF1C0, 0xB000, 0xBFF},
  {EA_R<"cmp.w   %s, D%d", W>, 0xF1C0, 0xB040, 0xFFF},
  {EA_R<"cmp.l   %s, D%d", L>, 0xF1C0, 0xB080, 0xFFF},
  {R_EA<"eor.b   D%d, %s", B>, 0xF1C0, 0xB100, 0xBF8},
  {R_EA<"eor.w   D%d, %s", W>, 0xF1C0, 0xB140, 0xBF8},
  {R_EA<"eor.l   D%d, %s", L>, 0xF1C0, 0xB180, 0xBF8},

  // Word and long only, or unsized.
  {EA_R<"adda.w  %s, A%d", W>, 0xF1C0, 0xD0C0, 0xFFF},
  {EA_R<"adda.l  %s, A%d", L>, 0xF1C0, 0xD1C0, 0xFFF},
  {EA_R<"suba.w  %s, A%d", W>, 0xF1C0, 0x90C0, 0xFFF},
  {EA_R<"suba.l  %s, A%d", L>, 0xF1C0, 0x91C0, 0xFFF},
  {EA_R<"cmpa.w  %s, A%d", W>, 0xF1C0, 0xB0C0, 0xFFF},
  {EA_R<"cmpa.l  %s, A%d", L>, 0xF1C0, 0xB1C0, 0xFFF},
  {EA_R<"movea.w %s, A%d", W>, 0xF1C0, 0x3040, 0xFFF},
  {EA_R<"movea.l %s, A%d", L>, 0xF1C0, 0x2040, 0xFFF},
  {EA_R<"chk.w   %s, D%d", W>, 0xF1C0, 0x4180, 0xBFF},
  {EA_R<"divs.w  %s, D%d", W>, 0xF1C0, 0x81C0, 0xBFF},
  {EA_R<"divu.w  %s, D%d", W>, 0xF1C0, 0x80C0, 0xBFF},
  {EA_R<"muls.w  %s, D%d", W>, 0xF1C0, 0xC1C0, 0xBFF},
  {EA_R<"mulu.w  %s, D%d", W>, 0xF1C0, 0xC0C0, 0xBFF},
  {EA_R<"lea     %s, A%d", L>, 0xF1C0, 0x41C0, 0x27B},
  {R_EA<"btst    D%d, %s", B>, 0xF1C0, 0x0100, 0xBFF},
  {R_EA<"bchg    D%d, %s", B>, 0xF1C0, 0x0140, 0xBF8},
  {R_EA<"bclr    D%d, %s", B>, 0xF1C0, 0x0180, 0xBF8},
  {R_EA<"bset    D%d, %s", B>, 0xF1C0, 0x01C0, 0xBF8},

  // One effective-address operand.
  {EA<"clr.b   %s", B>,  0xFFC0, 0x4200, 0xBF8},
  {EA<"clr.w   %s", W>,  0xFFC0, 0x4240, 0xBF8},
  {EA<"clr.l   %s", L>,  0xFFC0, 0x4280, 0xBF8},
  {EA<"neg.b   %s", B>,  0xFFC0, 0x4400, 0xBF8},
  {EA<"neg.w   %s", W>,  0xFFC0, 0x4440, 0xBF8},
  {EA<"neg.l   %s", L>,  0xFFC0, 0x4480, 0xBF8},
  {EA<"negx.b  %s", B>,  0xFFC0, 0x4000, 0xBF8},
  {EA<"negx.w  %s", W>,  0xFFC0, 0x4040, 0xBF8},
  {EA<"negx.l  %s", L>,  0xFFC0, 0x4080, 0xBF8},
  {EA<"not.b   %s", B>,  0xFFC0, 0x4600, 0xBF8},
  {EA<"not.w   %s", W>,  0xFFC0, 0x4640, 0xBF8},
  {EA<"not.l   %s", L>,  0xFFC0, 0x4680, 0xBF8},
  {EA<"tst.b   %s", B>,  0xFFC0, 0x4A00, 0xBF8},
  {EA<"tst.w   %s", W>,  0xFFC0, 0x4A40, 0xBF8},
  {EA<"tst.l   %s", L>,  0xFFC0, 0x4A80, 0xBF8},
  {EA<"nbcd    %s", B>,  0xFFC0, 0x4800, 0xBF8},
  {EA<"tas     %s", B>,  0xFFC0, 0x4AC0, 0xBF8},
  {EA<"jmp     %s", L>,  0xFFC0, 0x4EC0, 0x27B},
  {EA<"jsr     %s", L>,  0xFFC0, 0x4E80, 0x27B},
  {EA<"pea     %s", L>,  0xFFC0, 0x4840, 0x27B},
  {EA<"move    %s, CCR", B>, 0xFFC0, 0x44C0, 0xBFF},
  {EA<"move    %s, SR", W>,  0xFFC0, 0x46C0, 0xBFF},
  {EA<"move    SR, %s", W>,  0xFFC0, 0x40C0, 0xBF8},

  // Immediate, then the effective address.
  {SIMM_EA<"addi.b  %s, %s", B>, 0xFFC0, 0x0600, 0xBF8},
  {SIMM_EA<"addi.w  %s, %s", W>, 0xFFC0, 0x0640, 0xBF8},
  {SIMM_EA<"addi.l  %s, %s", L>, 0xFFC0, 0x0680, 0xBF8},
  {SIMM_EA<"subi.b  %s, %s", B>, 0xFFC0, 0x0400, 0xBF8},
  {SIMM_EA<"subi.w  %s, %s", W>, 0xFFC0, 0x0440, 0xBF8},
  {SIMM_EA<"subi.l  %s, %s", L>, 0xFFC0, 0x0480, 0xBF8},
  {SIMM_EA<"cmpi.b  %s, %s", B>, 0xFFC0, 0x0C00, 0xBF8},
  {SIMM_EA<"cmpi.w  %s, %s", W>, 0xFFC0, 0x0C40, 0xBF8},
  {SIMM_EA<"cmpi.l  %s, %s", L>, 0xFFC0, 0x0C80, 0xBF8},
  {IMM_EA<"andi.b  %s, %s", B>,  0xFFC0, 0x0200, 0xBF8},
  {IMM_EA<"andi.w  %s, %s", W>,  0xFFC0, 0x0240, 0xBF8},
  {IMM_EA<"andi.l  %s, %s", L>,  0xFFC0, 0x0280, 0xBF8},
  {IMM_EA<"ori.b   %s, %s", B>,  0xFFC0, 0x0000, 0xBF8},
  {IMM_EA<"ori.w   %s, %s", W>,  0xFFC0, 0x0040, 0xBF8},
  {IMM_EA<"ori.l   %s, %s", L>,  0xFFC0, 0x0080, 0xBF8},
  {IMM_EA<"eori.b  %s, %s", B>,  0xFFC0, 0x0A00, 0xBF8},
  {IMM_EA<"eori.w  %s, %s", W>,  0xFFC0, 0x0A40, 0xBF8},
  {IMM_EA<"eori.l  %s, %s", L>,  0xFFC0, 0x0A80, 0xBF8},
  {IMM<"andi    %s, CCR", B>, 0xFFFF, 0x023C, 0x000},
  {IMM<"andi    %s, SR", W>,  0xFFFF, 0x027C, 0x000},
  {IMM<"ori     %s, CCR", B>, 0xFFFF, 0x003C, 0x000},
  {IMM<"ori     %s, SR", W>,  0xFFFF, 0x007C, 0x000},
  {IMM<"eori    %s, CCR", B>, 0xFFFF, 0x0A3C, 0x000},
  {IMM<"eori    %s, SR", W>,  0xFFFF, 0x0A7C, 0x000},
  {IMM_EA<"btst    %s, %s", B>, 0xFFC0, 0x0800, 0xBFB},
  {IMM_EA<"bchg    %s, %s", B>, 0xFFC0, 0x0840, 0xBF8},
  {IMM_EA<"bclr    %s, %s", B>, 0xFFC0, 0x0880, 0xBF8},
  {IMM_EA<"bset    %s, %s", B>, 0xFFC0, 0x08C0, 0xBF8},

  // Quick forms.
  {QUICK<"addq.b  #%d, %s", B>, 0xF1C0, 0x5000, 0xBF8},
  {QUICK<"addq.w  #%d, %s", W>, 0xF1C0, 0x5040, 0xFF8},
  {QUICK<"addq.l  #%d, %s", L>, 0xF1C0, 0x5080, 0xFF8},
  {QUICK<"subq.b  #%d, %s", B>, 0xF1C0, 0x5100, 0xBF8},
  {QUICK<"subq.w  #%d, %s", W>, 0xF1C0, 0x5140, 0xFF8},
  {QUICK<"subq.l  #%d, %s", L>, 0xF1C0, 0x5180, 0xFF8},
  {dasm68k_fmt<dasm68k_lay_moveq, "moveq   #%s, D%d">, 0xF100, 0x7000, 0x000},

  // Register pairs: source in bits 0-2, destination in bits 9-11.
  {R0_R9<"abcd    D%d, D%d">,             0xF1F8, 0xC100, 0x000},
  {R0_R9<"abcd    -(A%d), -(A%d)">,       0xF1F8, 0xC108, 0x000},
  {R0_R9<"sbcd    D%d, D%d">,             0xF1F8, 0x8100, 0x000},
  {R0_R9<"sbcd    -(A%d), -(A%d)">,       0xF1F8, 0x8108, 0x000},
  {R0_R9<"addx.b  D%d, D%d">,             0xF1F8, 0xD100, 0x000},
  {R0_R9<"addx.w  D%d, D%d">,             0xF1F8, 0xD140, 0x000},
  {R0_R9<"addx.l  D%d, D%d">,             0xF1F8, 0xD180, 0x000},
  {R0_R9<"addx.b  -(A%d), -(A%d)">,       0xF1F8, 0xD108, 0x000},
  {R0_R9<"addx.w  -(A%d), -(A%d)">,       0xF1F8, 0xD148, 0x000},
  {R0_R9<"addx.l  -(A%d), -(A%d)">,       0xF1F8, 0xD188, 0x000},
  {R0_R9<"subx.b  D%d, D%d">,             0xF1F8, 0x9100, 0x000},
  {R0_R9<"subx.w  D%d, D%d">,             0xF1F8, 0x9140, 0x000},
  {R0_R9<"subx.l  D%d, D%d">,             0xF1F8, 0x9180, 0x000},
  {R0_R9<"subx.b  -(A%d), -(A%d)">,       0xF1F8, 0x9108, 0x000},
  {R0_R9<"subx.w  -(A%d), -(A%d)">,       0xF1F8, 0x9148, 0x000},
  {R0_R9<"subx.l  -(A%d), -(A%d)">,       0xF1F8, 0x9188, 0x000},
  {R0_R9<"cmpm.b  (A%d)+, (A%d)+">,       0xF1F8, 0xB108, 0x000},
  {R0_R9<"cmpm.w  (A%d)+, (A%d)+">,       0xF1F8, 0xB148, 0x000},
  {R0_R9<"cmpm.l  (A%d)+, (A%d)+">,       0xF1F8, 0xB188, 0x000},
  {R9_R0<"exg     D%d, D%d">,             0xF1F8, 0xC140, 0x000},
  {R9_R0<"exg     A%d, A%d">,             0xF1F8, 0xC148, 0x000},
  {R9_R0<"exg     D%d, A%d">,             0xF1F8, 0xC188, 0x000},

  // One register in bits 0-2.
  {R0<"swap    D%d">,        0xFFF8, 0x4840, 0x000},
  {R0<"ext.w   D%d">,        0xFFF8, 0x4880, 0x000},
  {R0<"ext.l   D%d">,        0xFFF8, 0x48C0, 0x000},
  {R0<"unlk    A%d">,        0xFFF8, 0x4E58, 0x000},
  {R0_SIMM<"link    A%d, %s", W>, 0xFFF8, 0x4E50, 0x000},
  {R0<"move    A%d, USP">,   0xFFF8, 0x4E60, 0x000},
  {R0<"move    USP, A%d">,   0xFFF8, 0x4E68, 0x000},
  {dasm68k_fmt<dasm68k_lay_trap, "trap    #$%x">, 0xFFF0, 0x4E40, 0x000},
  {SIMM<"stop    %s", W>,    0xFFFF, 0x4E72, 0x000},

  // Shifts and rotates: count, register; register, register; memory.
  {Q_R0<"asr.b   #%d, D%d">, 0xF1F8, 0xE000, 0x000},
  {Q_R0<"asr.w   #%d, D%d">, 0xF1F8, 0xE040, 0x000},
  {Q_R0<"asr.l   #%d, D%d">, 0xF1F8, 0xE080, 0x000},
  {R9_R0<"asr.b   D%d, D%d">, 0xF1F8, 0xE020, 0x000},
  {R9_R0<"asr.w   D%d, D%d">, 0xF1F8, 0xE060, 0x000},
  {R9_R0<"asr.l   D%d, D%d">, 0xF1F8, 0xE0A0, 0x000},
  {EA<"asr.w   %s", W>,      0xFFC0, 0xE0C0, 0x3F8},
  {Q_R0<"asl.b   #%d, D%d">, 0xF1F8, 0xE100, 0x000},
  {Q_R0<"asl.w   #%d, D%d">, 0xF1F8, 0xE140, 0x000},
  {Q_R0<"asl.l   #%d, D%d">, 0xF1F8, 0xE180, 0x000},
  {R9_R0<"asl.b   D%d, D%d">, 0xF1F8, 0xE120, 0x000},
  {R9_R0<"asl.w   D%d, D%d">, 0xF1F8, 0xE160, 0x000},
  {R9_R0<"asl.l   D%d, D%d">, 0xF1F8, 0xE1A0, 0x000},
  {EA<"asl.w   %s", W>,      0xFFC0, 0xE1C0, 0x3F8},
  {Q_R0<"lsr.b   #%d, D%d">, 0xF1F8, 0xE008, 0x000},
  {Q_R0<"lsr.w   #%d, D%d">, 0xF1F8, 0xE048, 0x000},
  {Q_R0<"lsr.l   #%d, D%d">, 0xF1F8, 0xE088, 0x000},
  {R9_R0<"lsr.b   D%d, D%d">, 0xF1F8, 0xE028, 0x000},
  {R9_R0<"lsr.w   D%d, D%d">, 0xF1F8, 0xE068, 0x000},
  {R9_R0<"lsr.l   D%d, D%d">, 0xF1F8, 0xE0A8, 0x000},
  {EA<"lsr.w   %s", W>,      0xFFC0, 0xE2C0, 0x3F8},
  {Q_R0<"lsl.b   #%d, D%d">, 0xF1F8, 0xE108, 0x000},
  {Q_R0<"lsl.w   #%d, D%d">, 0xF1F8, 0xE148, 0x000},
  {Q_R0<"lsl.l   #%d, D%d">, 0xF1F8, 0xE188, 0x000},
  {R9_R0<"lsl.b   D%d, D%d">, 0xF1F8, 0xE128, 0x000},
  {R9_R0<"lsl.w   D%d, D%d">, 0xF1F8, 0xE168, 0x000},
  {R9_R0<"lsl.l   D%d, D%d">, 0xF1F8, 0xE1A8, 0x000},
  {EA<"lsl.w   %s", W>,      0xFFC0, 0xE3C0, 0x3F8},
  {Q_R0<"roxr.b  #%d, D%d">, 0xF1F8, 0xE010, 0x000},
  {Q_R0<"roxr.w  #%d, D%d">, 0xF1F8, 0xE050, 0x000},
  {Q_R0<"roxr.l  #%d, D%d">, 0xF1F8, 0xE090, 0x000},
  {R9_R0<"roxr.b  D%d, D%d">, 0xF1F8, 0xE030, 0x000},
  {R9_R0<"roxr.w  D%d, D%d">, 0xF1F8, 0xE070, 0x000},
  {R9_R0<"roxr.l  D%d, D%d">, 0xF1F8, 0xE0B0, 0x000},
  {EA<"roxr.w  %s", W>,      0xFFC0, 0xE4C0, 0x3F8},
  {Q_R0<"roxl.b  #%d, D%d">, 0xF1F8, 0xE110, 0x000},
  {Q_R0<"roxl.w  #%d, D%d">, 0xF1F8, 0xE150, 0x000},
  {Q_R0<"roxl.l  #%d, D%d">, 0xF1F8, 0xE190, 0x000},
  {R9_R0<"roxl.b  D%d, D%d">, 0xF1F8, 0xE130, 0x000},
  {R9_R0<"roxl.w  D%d, D%d">, 0xF1F8, 0xE170, 0x000},
  {R9_R0<"roxl.l  D%d, D%d">, 0xF1F8, 0xE1B0, 0x000},
  {EA<"roxl.w  %s", W>,      0xFFC0, 0xE5C0, 0x3F8},
  {Q_R0<"ror.b   #%d, D%d">, 0xF1F8, 0xE018, 0x000},
  {Q_R0<"ror.w   #%d, D%d">, 0xF1F8, 0xE058, 0x000},
  {Q_R0<"ror.l   #%d, D%d">, 0xF1F8, 0xE098, 0x000},
  {R9_R0<"ror.b   D%d, D%d">, 0xF1F8, 0xE038, 0x000},
  {R9_R0<"ror.w   D%d, D%d">, 0xF1F8, 0xE078, 0x000},
  {R9_R0<"ror.l   D%d, D%d">, 0xF1F8, 0xE0B8, 0x000},
  {EA<"ror.w   %s", W>,      0xFFC0, 0xE6C0, 0x3F8},
  {Q_R0<"rol.b   #%d, D%d">, 0xF1F8, 0xE118, 0x000},
  {Q_R0<"rol.w   #%d, D%d">, 0xF1F8, 0xE158, 0x000},
  {Q_R0<"rol.l   #%d, D%d">, 0xF1F8, 0xE198, 0x000},
  {R9_R0<"rol.b   D%d, D%d">, 0xF1F8, 0xE138, 0x000},
  {R9_R0<"rol.w   D%d, D%d">, 0xF1F8, 0xE178, 0x000},
  {R9_R0<"rol.l   D%d, D%d">, 0xF1F8, 0xE1B8, 0x000},
  {EA<"rol.w   %s", W>,      0xFFC0, 0xE7C0, 0x3F8},

  // Branches (argument 1: the text has a condition).
  {BRA8<"b%-2s     $%x", 1>,  0xF000, 0x6000, 0x000},
  {BRA16<"b%-2s     $%x", 1>, 0xF0FF, 0x6000, 0x000},
  {BRA8<"bra     $%x">,       0xFF00, 0x6000, 0x000},
  {BRA16<"bra     $%x">,      0xFFFF, 0x6000, 0x000},
  {BRA8<"bsr     $%x">,       0xFF00, 0x6100, 0x000},
  {BRA16<"bsr     $%x">,      0xFFFF, 0x6100, 0x000},
  {dasm68k_fmt<dasm68k_lay_dbcc, "db%-2s    D%d, $%x", 1>, 0xF0F8, 0x50C8, 0x000},
  {dasm68k_fmt<dasm68k_lay_dbcc, "dbra    D%d, $%x">,      0xFFF8, 0x51C8, 0x000},
  {dasm68k_fmt<dasm68k_lay_scc, "s%-2s     %s">,           0xF0C0, 0x50C0, 0xBF8},

  // MOVE; the destination is checked by the build.
  {dasm68k_fmt<dasm68k_lay_move, "move.b  %s, %s", B>, 0xF000, 0x1000, 0xBFF},
  {dasm68k_fmt<dasm68k_lay_move, "move.w  %s, %s", W>, 0xF000, 0x3000, 0xFFF},
  {dasm68k_fmt<dasm68k_lay_move, "move.l  %s, %s", L>, 0xF000, 0x2000, 0xFFF},

  // MOVEP.
  {dasm68k_fmt<dasm68k_lay_movep_load, "movep.w ($%x,A%d), D%d">,  0xF1F8, 0x0108, 0x000},
  {dasm68k_fmt<dasm68k_lay_movep_load, "movep.l ($%x,A%d), D%d">,  0xF1F8, 0x0148, 0x000},
  {dasm68k_fmt<dasm68k_lay_movep_store, "movep.w D%d, ($%x,A%d)">, 0xF1F8, 0x0188, 0x000},
  {dasm68k_fmt<dasm68k_lay_movep_store, "movep.l D%d, ($%x,A%d)">, 0xF1F8, 0x01C8, 0x000},

  // MOVEM.
  {MOVEM_PD<"movem.w %s, %s", W>, 0xFFF8, 0x48A0, 0x000},
  {MOVEM_PD<"movem.l %s, %s", L>, 0xFFF8, 0x48E0, 0x000},
  {MOVEM_ST<"movem.w %s, %s", W>, 0xFFC0, 0x4880, 0x2F8},
  {MOVEM_ST<"movem.l %s, %s", L>, 0xFFC0, 0x48C0, 0x2F8},
  {MOVEM_LD<"movem.w %s, %s", W>, 0xFFC0, 0x4C80, 0x37B},
  {MOVEM_LD<"movem.l %s, %s", L>, 0xFFC0, 0x4CC0, 0x37B},

  // 68010 forms.
  {R0<"bkpt #%d; (1+)", 0, M010>,              0xFFF8, 0x4848, 0x000},
  {EA<"move    CCR, %s; (1+)", B, M010>,       0xFFC0, 0x42C0, 0xBF8},
  {OWN<dasm68k_lay_movec, 0, M010>,            0xFFFE, 0x4E7A, 0x000},
  {dasm68k_fmt<dasm68k_lay_moves, "moves.b", B, M010>, 0xFFC0, 0x0E00, 0x3F8},
  {dasm68k_fmt<dasm68k_lay_moves, "moves.w", W, M010>, 0xFFC0, 0x0E40, 0x3F8},
  {dasm68k_fmt<dasm68k_lay_moves, "moves.l", L, M010>, 0xFFC0, 0x0E80, 0x3F8},
  {SIMM<"rtd     %s; (1+)", W, M010>,           0xFFFF, 0x4E74, 0x000},
  {SIMM_EA<"cmpi.b  %s, %s; (2+)", B, M010>,    0xFFFF, 0x0C3A, 0x000},
  {SIMM_EA<"cmpi.b  %s, %s; (2+)", B, M010>,    0xFFFF, 0x0C3B, 0x000},
  {SIMM_EA<"cmpi.w  %s, %s; (2+)", W, M010>,    0xFFFF, 0x0C7A, 0x000},
  {SIMM_EA<"cmpi.w  %s, %s; (2+)", W, M010>,    0xFFFF, 0x0C7B, 0x000},
  {SIMM_EA<"cmpi.l  %s, %s; (2+)", L, M010>,    0xFFFF, 0x0CBA, 0x000},
  {SIMM_EA<"cmpi.l  %s, %s; (2+)", L, M010>,    0xFFFF, 0x0CBB, 0x000},

  // 68020 forms.
  {BRA32<"b%-2s     $%x; (2+)", 1, M020>, 0xF0FF, 0x60FF, 0x000},
  {BRA32<"bra     $%x; (2+)", 0, M020>,   0xFFFF, 0x60FF, 0x000},
  {BRA32<"bsr     $%x; (2+)", 0, M020>,   0xFFFF, 0x61FF, 0x000},
  {BITFIELD<"bfchg   %s {%s:%s}; (2+)", 0, M020>,       0xFFC0, 0xEAC0, 0xA78},
  {BITFIELD<"bfclr   %s {%s:%s}; (2+)", 0, M020>,       0xFFC0, 0xECC0, 0xA78},
  {BITFIELD<"bfset   %s {%s:%s}; (2+)", 0, M020>,       0xFFC0, 0xEEC0, 0xA78},
  {BITFIELD<"bftst   %s {%s:%s}; (2+)", 0, M020>,       0xFFC0, 0xE8C0, 0xA7B},
  {BITFIELD<"bfexts  %s {%s:%s}, D%d; (2+)", 1, M020>,  0xFFC0, 0xEBC0, 0xA7B},
  {BITFIELD<"bfextu  %s {%s:%s}, D%d; (2+)", 1, M020>,  0xFFC0, 0xE9C0, 0xA7B},
  {BITFIELD<"bfffo   %s {%s:%s}, D%d; (2+)", 1, M020>,  0xFFC0, 0xEDC0, 0xA7B},
  {BITFIELD<"bfins   D%d, %s {%s:%s}; (2+)", 2, M020>,  0xFFC0, 0xEFC0, 0xA78},
  {IMM_EA<"callm   %s, %s; (2)", B, M020_ONLY>,         0xFFC0, 0x06C0, 0x27B},
  {dasm68k_fmt<dasm68k_lay_rtm, "rtm     %c%d; (2+)", 0, M020_ONLY>, 0xFFF0, 0x06C0, 0x000},
  {CAS<"cas.b   D%d, D%d, %s; (2+)", B, M020>, 0xFFC0, 0x0AC0, 0x3F8},
  {CAS<"cas.w   D%d, D%d, %s; (2+)", W, M020>, 0xFFC0, 0x0CC0, 0x3F8},
  {CAS<"cas.l   D%d, D%d, %s; (2+)", L, M020>, 0xFFC0, 0x0EC0, 0x3F8},
  {dasm68k_fmt<dasm68k_lay_cas2, "cas2.w  D%d:D%d, D%d:D%d, (%c%d):(%c%d); (2+)", 0, M020>,
   0xFFFF, 0x0CFC, 0x000},
  {dasm68k_fmt<dasm68k_lay_cas2, "cas2.l  D%d:D%d, D%d:D%d, (%c%d):(%c%d); (2+)", 0, M020>,
   0xFFFF, 0x0EFC, 0x000},
  {EA_R<"chk.l   %s, D%d; (2+)", L, M020>,    0xF1C0, 0x4100, 0xBFF},
  {CHK2<"%s.b  %s, %c%d; (2+)", B, M020>,     0xFFC0, 0x00C0, 0x27B},
  {CHK2<"%s.w  %s, %c%d; (2+)", W, M020>,     0xFFC0, 0x02C0, 0x27B},
  {CHK2<"%s.l  %s, %c%d; (2+)", L, M020>,     0xFFC0, 0x04C0, 0x27B},
  {OWN<dasm68k_lay_divl, 0, M020>,            0xFFC0, 0x4C40, 0xBFF},
  {OWN<dasm68k_lay_mull, 0, M020>,            0xFFC0, 0x4C00, 0xBFF},
  {R0<"extb.l  D%d; (2+)", 0, M020>,          0xFFF8, 0x49C0, 0x000},
  {R0_SIMM<"link    A%d, %s; (2+)", L, M020>, 0xFFF8, 0x4808, 0x000},
  {PACK<"pack    D%d, D%d, %s; (2+)", 0, M020>,         0xF1F8, 0x8140, 0x000},
  {PACK<"pack    -(A%d), -(A%d), %s; (2+)", 0, M020>,   0xF1F8, 0x8148, 0x000},
  {PACK<"unpk    D%d, D%d, %s; (2+)", 0, M020>,         0xF1F8, 0x8180, 0x000},
  {PACK<"unpk    -(A%d), -(A%d), %s; (2+)", 0, M020>,   0xF1F8, 0x8188, 0x000},
  {TRAPCC<"trap%-2s; (2+)", 0, M020>,         0xF0FF, 0x50FC, 0x000},
  {TRAPCC<"trap%-2s  %s; (2+)", W, M020>,     0xF0FF, 0x50FA, 0x000},
  {TRAPCC<"trap%-2s  %s; (2+)", L, M020>,     0xF0FF, 0x50FB, 0x000},
  {EA<"tst.b   %s; (2+)", B, M020>, 0xFFFF, 0x4A3A, 0x000},
  {EA<"tst.b   %s; (2+)", B, M020>, 0xFFFF, 0x4A3B, 0x000},
  {EA<"tst.b   %s; (2+)", B, M020>, 0xFFFF, 0x4A3C, 0x000},
  {EA<"tst.w   %s; (2+)", W, M020>, 0xFFF8, 0x4A48, 0x000},
  {EA<"tst.w   %s; (2+)", W, M020>, 0xFFFF, 0x4A7A, 0x000},
  {EA<"tst.w   %s; (2+)", W, M020>, 0xFFFF, 0x4A7B, 0x000},
  {EA<"tst.w   %s; (2+)", W, M020>, 0xFFFF, 0x4A7C, 0x000},
  {EA<"tst.l   %s; (2+)", L, M020>, 0xFFF8, 0x4A88, 0x000},
  {EA<"tst.l   %s; (2+)", L, M020>, 0xFFFF, 0x4ABA, 0x000},
  {EA<"tst.l   %s; (2+)", L, M020>, 0xFFFF, 0x4ABB, 0x000},
  {EA<"tst.l   %s; (2+)", L, M020>, 0xFFFF, 0x4ABC, 0x000},

  // Coprocessor interface (coprocessor number in bits 9-11).
  {dasm68k_fmt<dasm68k_lay_cp_branch, "%db%-4s  %s; %x (extension = %x) (2-3)", 0, M020>,
   0xF1C0, 0xF080, 0x000},
  {dasm68k_fmt<dasm68k_lay_cp_branch, "%db%-4s  %s; %x (extension = %x) (2-3)", 1, M020>,
   0xF1C0, 0xF0C0, 0x000},
  {dasm68k_fmt<dasm68k_lay_cp_dbcc, "%ddb%-4s D%d,%s; %x (extension = %x) (2-3)", 0, M020>,
   0xF1F8, 0xF048, 0x000},
  {dasm68k_fmt<dasm68k_lay_cp_gen, "%dgen    %s; (2-3)", 0, M020>, 0xF1C0, 0xF000, 0x000},
  {CP_STATE<"%drestore %s; (2-3)", 1, M020>,  0xF1C0, 0xF140, 0x37F},
  {CP_STATE<"%dsave   %s; (2-3)", 0, M020>,   0xF1C0, 0xF100, 0x2F8},
  {dasm68k_fmt<dasm68k_lay_cp_scc, "%ds%-4s  %s; (extension = %x) (2-3)", 0, M020>,
   0xF1C0, 0xF040, 0xBF8},
  {CP_TRAPCC<"%dtrap%-4s; (extension = %x) (2-3)", 0, M020>,     0xF1FF, 0xF07C, 0x000},
  {CP_TRAPCC<"%dtrap%-4s %s; (extension = %x) (2-3)", W, M020>,  0xF1FF, 0xF07A, 0x000},
  {CP_TRAPCC<"%dtrap%-4s %s; (extension = %x) (2-3)", L, M020>,  0xF1FF, 0xF07B, 0x000},

  // 68040 forms.
  {OWN<dasm68k_lay_cache, 0, M040>, 0xFF20, 0xF400, 0x000},
  {OWN<dasm68k_lay_cache, 1, M040>, 0xFF20, 0xF420, 0x000},
  {dasm68k_fmt<dasm68k_lay_move16_postinc, "move16  (A%d)+, (A%d)+; (4)", 0, M040>,
   0xFFF8, 0xF620, 0x000},
  {dasm68k_fmt<dasm68k_lay_move16_reg_abs, "move16  (A%d)+, %s; (4)", 0, M040>,
   0xFFF8, 0xF600, 0x000},
  {dasm68k_fmt<dasm68k_lay_move16_abs_reg, "move16  %s, (A%d)+; (4)", 0, M040>,
   0xFFF8, 0xF608, 0x000},
  {dasm68k_fmt<dasm68k_lay_move16_reg_abs, "move16  (A%d), %s; (4)", 0, M040>,
   0xFFF8, 0xF610, 0x000},
  {dasm68k_fmt<dasm68k_lay_move16_abs_reg, "move16  %s, (A%d); (4)", 0, M040>,
   0xFFF8, 0xF618, 0x000},
  {OWN<dasm68k_lay_pflush, 0, M040>, 0xFFE0, 0xF500, 0x000},

  // Floating-point general form.
  {OWN<dasm68k_lay_fpu, 0, M030>, 0xFFC0, 0xF200, 0x000},

  // Memory management, on every model.
  {OWN<dasm68k_lay_pmmu_general>, 0xFFC0, 0xF000, 0x000},
  {dasm68k_fmt<dasm68k_lay_pmmu_branch, "pb%s %x", 0>, 0xFFC0, 0xF080, 0x000},
  {dasm68k_fmt<dasm68k_lay_pmmu_branch, "pb%s %x", 1>, 0xFFC0, 0xF0C0, 0x000},
  {dasm68k_fmt<dasm68k_lay_pmmu_dbcc, "pb%s %x">,      0xFFF8, 0xF048, 0x000},
  {BARE<"MMU 001 group">,                              0xFFC0, 0xF040, 0x000},

  {nullptr, 0, 0, 0},
};
// clang-format on
