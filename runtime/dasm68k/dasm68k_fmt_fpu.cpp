// The floating-point general form, decoded by the command word's class.
#include "dasm68k/dasm68k_internal.h"

namespace {

// Source-format suffixes, by the command word's rx field.
const char* const size_suffixes[8] = {".l", ".s", ".x", ".p", ".w", ".d", ".b", ".p"};

// Pairs the low seven bits of the command word with a mnemonic.
struct fpu_operation {
  uint32_t opmode;
  const char* name;
};

// The numbers have gaps, so this is searched by value and not indexed. Eight entries share
// "fsincos" because 48-55 all select it.
constexpr fpu_operation operations[] = {
    {0, "fmove"},     {1, "fint"},     {2, "fsinh"},    {3, "fintrz"},    {4, "fsqrt"},
    {6, "flognp1"},   {8, "fetoxm1"},  {9, "ftanh1"},   {10, "fatan"},    {12, "fasin"},
    {13, "fatanh"},   {14, "fsin"},    {15, "ftan"},    {16, "fetox"},    {17, "ftwotox"},
    {18, "ftentox"},  {20, "flogn"},   {21, "flog10"},  {22, "flog2"},    {24, "fabs"},
    {25, "fcosh"},    {26, "fneg"},    {28, "facos"},   {29, "fcos"},     {30, "fgetexp"},
    {31, "fgetman"},  {32, "fdiv"},    {33, "fmod"},    {34, "fadd"},     {35, "fmul"},
    {36, "fsgldiv"},  {37, "frem"},    {38, "fscale"},  {39, "fsglmul"},  {40, "fsub"},
    {48, "fsincos"},  {49, "fsincos"}, {50, "fsincos"}, {51, "fsincos"},  {52, "fsincos"},
    {53, "fsincos"},  {54, "fsincos"}, {55, "fsincos"}, {56, "fcmp"},     {58, "ftst"},
    {65, "fssqrt"},   {68, "fdmoved"}, {69, "fdsqrt"},  {88, "fsabs"},    {90, "fsneg"},
    {92, "fdabs"},    {94, "fdneg"},   {96, "fsdiv"},   {98, "fsadd"},    {99, "fsmul"},
    {100, "fddiv"},   {102, "fdadd"},  {103, "fdmul"},  {104, "fssub"},   {108, "fdsub"},
};

const char* operation_name(uint32_t opmode) {
  for (const fpu_operation& op : operations)
    if (op.opmode == opmode) return op.name;
  // Reached for an opmode that is not listed, such as 5, so callers always get a printable string.
  return "FPU (?)";
}

// Control registers of FMOVEM.L, by command bits 12, 11, 10.
void append_control_list(uint32_t c) {
  if (c & 0x1000) dasm68k_append("fpcr");
  if (c & 0x800) dasm68k_append("/fpsr");
  if (c & 0x400) dasm68k_append("/fpiar");
}

// Data registers of FMOVEM.X, by command bits 0-7; bit 12 reverses them.
void append_register_list(uint32_t c) {
  // With bit 12 set, mask bits 0 and 1 name FP7 and FP6; with it clear, FP0 and FP1. Each name
  // brings its own trailing space.
  for (int bit = 0; bit < 8; bit++)
    if (c & (1u << bit)) dasm68k_append("FP%d ", (c & 0x1000) ? 7 - bit : bit);
}

}  // namespace

void dasm68k_lay_fpu(const char*, int) {
  // The command word must be taken before any dasm68k_ea call, as the operand's extension words
  // follow it.
  uint32_t c = dasm68k_fetch16();
  uint32_t rx = (c >> 10) & 7, ry = (c >> 7) & 7, cls = (c >> 13) & 7;
  // Looked up for every class, though only classes 0 and 2 print it; in other classes these bits
  // mean something else.
  const char* name = operation_name(c & 0x7F);
  switch (cls) {
    case 0: dasm68k_print("%s.x   FP%d, FP%d", name, rx, ry); break;
    case 1: dasm68k_print("FPU (?) "); break;
    case 2:
      if (rx == 7)
        dasm68k_print("fmovecr   #$%0x, fp%d", c & 0x7F, ry);
      else
        dasm68k_print("%s%s   %s, FP%d", name, size_suffixes[rx], dasm68k_ea(2), ry);
      break;
    case 3:
      // In this class rx is the destination format and ry the source register. Format 7 takes its
      // k-factor from the data register in bits 4-6.
      if (rx == 7) {
        dasm68k_print("fmove%s   FP%d, %s {D%d}", ".p", ry, dasm68k_ea(2), (c >> 4) & 7);
      } else if (rx == 3) {
        // Sign-extends the seven-bit k-factor: 0x7F becomes 127 - 128 = -1, and 0x3F stays 63.
        int k = (int)(c & 0x7F) - ((c & 0x40) ? 0x80 : 0);
        dasm68k_print("fmove%s   FP%d, %s {#%d}", ".p", ry, dasm68k_ea(2), k);
      } else {
        dasm68k_print("fmove%s   FP%d, %s", size_suffixes[rx], ry, dasm68k_ea(2));
      }
      break;
    case 4:
      // The print call starts the text afresh and the list is appended after it, so these two
      // steps cannot be swapped.
      dasm68k_print("fmovem.l   %s, ", dasm68k_ea(2));
      append_control_list(c);
      break;
    case 5:
      dasm68k_print("fmovem.l   ");
      append_control_list(c);
      dasm68k_append(", %s", dasm68k_ea(2));
      break;
    case 6:
      // Bit 11 means the register list is held in a data register, named by bits 4-6, and not in
      // the command word's mask.
      if (c & 0x800) {
        dasm68k_print("fmovem.x   %s, D%d", dasm68k_ea(2), (c >> 4) & 7);
      } else {
        dasm68k_print("fmovem.x   %s, ", dasm68k_ea(2));
        append_register_list(c);
      }
      break;
    default:
      if (c & 0x800) {
        dasm68k_print("fmovem.x   D%d, %s", (c >> 4) & 7, dasm68k_ea(2));
      } else {
        dasm68k_print("fmovem.x   ");
        append_register_list(c);
        dasm68k_append(", %s", dasm68k_ea(2));
      }
      break;
  }
}
