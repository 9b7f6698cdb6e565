// Forms added by the 68010 and the 68020: control and alternate-space
// moves, bit fields, compare-and-swap, long multiply and divide.
#include <cstdio>
#include "dasm68k/dasm68k_internal.h"

namespace {

// Decodes the register numbers, directions and sizes that these instructions keep in extension
// words, and prints them as one line of text. An instruction's own extension word comes before
// those of its effective address, so it must be fetched before dasm68k_ea is called. Several
// functions use the row's text as the printf format itself, so the order and types of their
// arguments must agree with the pattern table.
struct control_register {
  uint32_t value;
  const char* name;
  const char* note;
};

constexpr control_register control_registers[16] = {
    {0x000, "SFC", "1+"},  {0x001, "DFC", "1+"},  {0x002, "CACR", "2+"}, {0x003, "TC", "4+"},
    {0x004, "ITT0", "4+"}, {0x005, "ITT1", "4+"}, {0x006, "DTT0", "4+"}, {0x007, "DTT1", "4+"},
    {0x800, "USP", "1+"},  {0x801, "VBR", "1+"},  {0x802, "CAAR", "2,3"}, {0x803, "MSP", "2+"},
    {0x804, "ISP", "2+"},  {0x805, "MMUSR", "4+"}, {0x806, "URP", "4+"}, {0x807, "SRP", "4+"},
};

// "D" or "A" by bit 15 of an extension word.
char ext_reg_letter(uint32_t ext) { return (ext & 0x8000) ? 'A' : 'D'; }
uint32_t ext_reg12(uint32_t ext) { return (ext >> 12) & 7; }

}  // namespace

void dasm68k_lay_movec(const char*, int) {
  uint32_t ext = dasm68k_fetch16();
  uint32_t value = ext & 0xFFF;
  char name[16];
  const char* note = "?";
  // The number and "?" stand unless the table has a match, so an unlisted code such as 0x123
  // prints as $123 with the note (?).
  std::snprintf(name, sizeof name, "$%x", value);
  for (const control_register& r : control_registers) {
    if (r.value == value) {
      std::snprintf(name, sizeof name, "%s", r.name);
      note = r.note;
    }
  }
  // Opcode bit 0 set means the general register is the source and the control register the
  // destination.
  if (dasm68k_opcode & 1)
    dasm68k_print("movec %c%d, %s; (%s)", ext_reg_letter(ext), ext_reg12(ext), name, note);
  else
    dasm68k_print("movec %s, %c%d; (%s)", name, ext_reg_letter(ext), ext_reg12(ext), note);
}

// text is the mnemonic with its size; ext bit 11 gives the direction.
void dasm68k_lay_moves(const char* text, int size) {
  uint32_t ext = dasm68k_fetch16();
  const char* ea = dasm68k_ea(size);
  if (ext & 0x800)
    dasm68k_print("%s %c%d, %s; (1+)", text, ext_reg_letter(ext), ext_reg12(ext), ea);
  else
    dasm68k_print("%s %s, %c%d; (1+)", text, ea, ext_reg_letter(ext), ext_reg12(ext));
}

// arg: 0 no data register, 1 register after the field, 2 register first.
void dasm68k_lay_bitfield(const char* text, int arg) {
  uint32_t ext = dasm68k_fetch16();
  const char* ea = dasm68k_ea(0);
  char offset[8], width[8];
  // Bit 11 makes the offset a data register and bit 5 does the same for the width. An immediate
  // width of 0 means 32. An ext of 0x08C8 gives offset D3 and width 8.
  if (ext & 0x800)
    std::snprintf(offset, sizeof offset, "D%u", (ext >> 6) & 7);
  else
    std::snprintf(offset, sizeof offset, "%u", (ext >> 6) & 31);
  if (ext & 0x20)
    std::snprintf(width, sizeof width, "D%u", ext & 7);
  else
    std::snprintf(width, sizeof width, "%u", (ext & 31) ? (ext & 31) : 32);
  if (arg == 0)
    dasm68k_print(text, ea, offset, width);
  else if (arg == 1)
    dasm68k_print(text, ea, offset, width, ext_reg12(ext));
  else
    dasm68k_print(text, ext_reg12(ext), ea, offset, width);
}

void dasm68k_lay_rtm(const char* text, int) {
  dasm68k_print(text, (dasm68k_opcode & 8) ? 'A' : 'D', dasm68k_reg0());
}

void dasm68k_lay_cas(const char* text, int size) {
  uint32_t ext = dasm68k_fetch16();
  // The compare register is in bits 0-2 and the update register in bits 6-8.
  dasm68k_print(text, ext & 7, (ext >> 6) & 7, dasm68k_ea(size));
}

void dasm68k_lay_cas2(const char* text, int) {
  // Both extension words are read as one long, so the first operand's fields sit 16 bits above the
  // second's: the compare registers are at bits 16 and 0, the update registers at 22 and 6.
  uint32_t l = dasm68k_fetch32();
  dasm68k_print(text, (l >> 16) & 7, l & 7, (l >> 22) & 7, (l >> 6) & 7,
                (l & 0x80000000u) ? 'A' : 'D', (l >> 28) & 7, (l & 0x8000) ? 'A' : 'D',
                (l >> 12) & 7);
}

void dasm68k_lay_chk2(const char* text, int size) {
  uint32_t ext = dasm68k_fetch16();
  const char* ea = dasm68k_ea(size);
  // Both instructions share the opcode; only bit 11 of the extension word tells them apart.
  dasm68k_print(text, (ext & 0x800) ? "chk2" : "cmp2", ea, ext_reg_letter(ext), ext_reg12(ext));
}

void dasm68k_lay_divl(const char*, int) {
  uint32_t ext = dasm68k_fetch16();
  const char* ea = dasm68k_ea(2);
  char sign = (ext & 0x800) ? 's' : 'u';
  uint32_t dq = ext_reg12(ext), dr = ext & 7;
  // Bit 10 selects a 64-bit dividend in Dr:Dq. Without it the dividend is 32 bits, and the
  // remainder is shown only if it has a register of its own: 0x1802 prints divsl.l with D2:D1,
  // 0x1801 prints divs.l with D1 alone.
  if (ext & 0x400)
    dasm68k_print("div%c.l  %s, D%d:D%d; (2+)", sign, ea, dr, dq);
  else if (dr == dq)
    dasm68k_print("div%c.l  %s, D%d; (2+)", sign, ea, dq);
  else
    dasm68k_print("div%cl.l %s, D%d:D%d; (2+)", sign, ea, dr, dq);
}

void dasm68k_lay_mull(const char*, int) {
  uint32_t ext = dasm68k_fetch16();
  const char* ea = dasm68k_ea(2);
  char sign = (ext & 0x800) ? 's' : 'u';
  // Bit 10 asks for the 64-bit product, high half in the register of bits 0-2. Otherwise those
  // bits are ignored.
  if (ext & 0x400)
    dasm68k_print("mul%c.l %s, D%d:D%d; (2+)", sign, ea, ext & 7, ext_reg12(ext));
  else
    dasm68k_print("mul%c.l  %s, D%d; (2+)", sign, ea, ext_reg12(ext));
}

void dasm68k_lay_reg0_reg9_imm(const char* text, int) {
  dasm68k_print(text, dasm68k_reg0(), dasm68k_reg9(), dasm68k_imm_unsigned(1));
}

// size: 0 no operand, 1 a word, 2 a long.
void dasm68k_lay_trapcc(const char* text, int size) {
  const char* cond = dasm68k_cond_names[(dasm68k_opcode >> 8) & 15];
  // Without an operand, text must take the condition alone; with one, it needs a place for the
  // immediate too.
  if (size == 0)
    dasm68k_print(text, cond);
  else
    dasm68k_print(text, cond, dasm68k_imm_unsigned(size));
}
