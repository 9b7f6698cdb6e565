// Effective-address text, signed number texts and immediates.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "dasm68k/dasm68k_internal.h"

namespace {

// Two operand buffers used in turn, so that an instruction's source and
// destination texts are alive at once.
char ea_buffers[2][128];
// Index of the buffer handed out last. A third dasm68k_format_ea call overwrites the first call's
// text.
int ea_current;
char hex16_text[16];
char hex32_text[16];
char hex8_text[16];
char imm_unsigned_text[16];
char imm_signed_text[24];

// Formats the low bits up to sign_bit as sign and magnitude. For sign bit 0x80, 0xFE gives "-$2".
// The most negative value needs its own case, since masking its magnitude with sign_bit - 1 would
// leave 0.
const char* signed_hex(char* out, size_t cap, uint32_t value, uint32_t sign_bit) {
  uint32_t mask = sign_bit | (sign_bit - 1);
  value &= mask;
  if (value == sign_bit)
    std::snprintf(out, cap, "-$%x", sign_bit);
  else if (value & sign_bit)
    std::snprintf(out, cap, "-$%x", (0u - value) & (sign_bit - 1));
  else
    std::snprintf(out, cap, "$%x", value);
  return out;
}

uint32_t fetch_immediate(int size) {
  // A byte immediate still occupies a whole word, so the word is consumed and its high byte
  // dropped.
  if (size == 0) return dasm68k_fetch16() & 0xFF;
  if (size == 1) return dasm68k_fetch16();
  return dasm68k_fetch32();
}

// Index register text of an extension word: "D1.w", "A3.l*4".
void index_text(char* out, size_t cap, uint32_t e, bool with_scale) {
  // Extension 0xBC00 has bit 15 set, register 3, bit 11 set and scale 2, which gives "A3.l*4".
  uint32_t scale = (e >> 9) & 3;
  int n = std::snprintf(out, cap, "%c%u.%c", (e & 0x8000) ? 'A' : 'D', (e >> 12) & 7,
                        (e & 0x800) ? 'l' : 'w');
  if (with_scale && scale != 0 && n > 0 && (size_t)n < cap)
    std::snprintf(out + n, cap - n, "*%d", 1 << scale);
}

void brief_indexed(char* out, size_t cap, const char* base, uint32_t e) {
  char index[16];
  index_text(index, sizeof index, e, true);
  // A zero displacement is left out; 0xFE with index D1.w on A0 gives "(-$2,A0,D1.w)".
  uint32_t d = e & 0xFF;
  if (d == 0)
    std::snprintf(out, cap, "(%s,%s)", base, index);
  else
    std::snprintf(out, cap, "(%s,%s,%s)", dasm68k_signed_hex8(d), base, index);
}

// Displacement of the full format: its size in bytes (0 = absent) and value.
struct displacement {
  int size;
  uint32_t value;
};

// Word values are kept without sign extension; displacement_text applies the sign by size.
displacement fetch_displacement(int size) {
  if (size == 2) return {2, dasm68k_fetch16()};
  if (size == 4) return {4, dasm68k_fetch32()};
  return {0, 0};
}

const char* displacement_text(const displacement& d) {
  return d.size == 4 ? dasm68k_signed_hex32(d.value) : dasm68k_signed_hex16(d.value);
}

void full_indexed(char* out, size_t cap, const char* base_name, uint32_t e) {
  // Base and index are both suppressed here, and the function returns before fetching any
  // displacement.
  if ((e & 0xE4) == 0xC4 || (e & 0xE2) == 0xC0) {
    std::snprintf(out, cap, "0");
    return;
  }
  static constexpr int base_sizes[4] = {0, 0, 2, 4};
  displacement base_disp = fetch_displacement(base_sizes[(e >> 4) & 3]);
  int outer_size = 0;
  // Values 2 and 3 in the low bits mean a word or long outer displacement, except when bits 6 and
  // 2 are both set.
  if ((e & 3) >= 2 && (e & 0x44) != 0x44) outer_size = (e & 3) == 2 ? 2 : 4;
  // The base displacement must already have been fetched, as it comes first in the stream.
  displacement outer_disp = fetch_displacement(outer_size);

  const char* base = (e & 0x80) ? "" : base_name;
  char index[16] = "";
  if (!(e & 0x40)) index_text(index, sizeof index, e, true);
  uint32_t indirection = e & 7;
  bool pre = indirection >= 1 && indirection <= 3;
  bool post = indirection >= 5;

  size_t len = 0;
  auto put = [&](const char* s) {
    int n = std::snprintf(out + len, cap - len, "%s", s);
    // Clamping to cap - 1 keeps cap - len at least 1, so later pieces are truncated and never
    // written past the buffer.
    if (n > 0) len = std::min(cap - 1, len + (size_t)n);
  };
  put("(");
  if (pre || post) put("[");
  // Tells later pieces whether a separating comma is needed.
  bool written = false;
  if (base_disp.value != 0) {
    put(displacement_text(base_disp));
    if (*base) {
      put(",");
      put(base);
    }
    written = true;
  } else if (*base) {
    put(base);
    written = true;
  }
  // The bracket closes before the index here and after it when pre is set. With base A0, index
  // D0.w and displacements $10 and $20, 0x0126 gives "([$10,A0],D0.w,$20)" and 0x0122 gives
  // "([$10,A0,D0.w],$20)".
  if (post) {
    put("]");
    if (*index) {
      put(",");
      put(index);
    }
    written = true;
  } else {
    if (*index) {
      if (written) put(",");
      put(index);
      written = true;
    }
    if (pre) {
      put("]");
      written = true;
    }
  }
  if (outer_disp.value != 0) {
    if (written) put(",");
    put(displacement_text(outer_disp));
  }
  put(")");
}

void indexed(char* out, size_t cap, const char* base) {
  uint32_t e = dasm68k_fetch16();
  // Bit 8 chooses between the full and brief formats.
  if (e & 0x100)
    full_indexed(out, cap, base, e);
  else
    brief_indexed(out, cap, base, e);
}

}  // namespace

const char* dasm68k_signed_hex16(uint32_t value) {
  return signed_hex(hex16_text, sizeof hex16_text, value, 0x8000);
}

const char* dasm68k_signed_hex32(uint32_t value) {
  return signed_hex(hex32_text, sizeof hex32_text, value, 0x80000000u);
}

const char* dasm68k_signed_hex8(uint32_t value) {
  return signed_hex(hex8_text, sizeof hex8_text, value, 0x80);
}

const char* dasm68k_imm_unsigned(int size) {
  std::snprintf(imm_unsigned_text, sizeof imm_unsigned_text, "#$%x", fetch_immediate(size));
  return imm_unsigned_text;
}

const char* dasm68k_imm_signed(int size) {
  uint32_t value = fetch_immediate(size);
  const char* text = size == 0   ? dasm68k_signed_hex8(value)
                     : size == 1 ? dasm68k_signed_hex16(value)
                                 : dasm68k_signed_hex32(value);
  // Copied into its own buffer, so a displacement formatted later through the same hex helper
  // cannot change the immediate.
  std::snprintf(imm_signed_text, sizeof imm_signed_text, "#%s", text);
  return imm_signed_text;
}

const char* dasm68k_format_ea(uint32_t field, int size) {
  ea_current ^= 1;
  char* out = ea_buffers[ea_current];
  const size_t cap = sizeof ea_buffers[0];
  // Callers may pass a whole opcode; only the low six bits, mode and register, count.
  field &= 0x3F;
  uint32_t n = field & 7;
  char base[4];
  switch (field >> 3) {
    case 0: std::snprintf(out, cap, "D%u", n); break;
    case 1: std::snprintf(out, cap, "A%u", n); break;
    case 2: std::snprintf(out, cap, "(A%u)", n); break;
    case 3: std::snprintf(out, cap, "(A%u)+", n); break;
    case 4: std::snprintf(out, cap, "-(A%u)", n); break;
    case 5: std::snprintf(out, cap, "(%s,A%u)", dasm68k_signed_hex16(dasm68k_fetch16()), n); break;
    case 6:
      std::snprintf(base, sizeof base, "A%u", n);
      indexed(out, cap, base);
      break;
    default:
      switch (field) {
        case 56: std::snprintf(out, cap, "$%x.w", dasm68k_fetch16()); break;
        case 57: std::snprintf(out, cap, "$%x.l", dasm68k_fetch32()); break;
        case 58: {
          // PC-relative displacements count from their own word, so its address is saved before
          // the fetch.
          uint32_t at = dasm68k_pc;
          uint32_t disp = dasm68k_fetch16();
          uint32_t target = at + (uint32_t)(int32_t)(int16_t)disp;
          std::snprintf(out, cap, "(%s,PC)", dasm68k_signed_hex16(disp));
          // The resolved target goes to dasm68k_comment, apart from the operand text.
          std::snprintf(dasm68k_comment, sizeof dasm68k_comment, "; ($%x)", target);
          break;
        }
        case 59: indexed(out, cap, "PC"); break;
        // The only case in which size matters, as it sets how much is fetched.
        case 60: std::snprintf(out, cap, "%s", dasm68k_imm_unsigned(size)); break;
        default: std::snprintf(out, cap, "INVALID %x", field); break;
      }
  }
  return out;
}
