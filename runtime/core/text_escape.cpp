// Escaping outside text for messages.
#include "core/text_escape.h"

void runtime_put_escaped(const char* text, FILE* out) {
  // Unsigned bytes keep the escape at two digits: 0xE9 gives \xE9, where a signed char would give
  // \xFFFFFFE9.
  for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
    if (*p == '\\') std::fputs("\\\\", out);
    else if (*p >= 0x20 && *p < 0x7F) std::fputc(*p, out);
    else std::fprintf(out, "\\x%02X", *p);
  }
}
