// Escaping outside text for messages.
#include "text/text_escape.h"

std::string text_escaped(const char* text) {
  std::string out;
  // Unsigned bytes keep values from 0x80 up positive, so 0xE9 becomes \xE9 and fits the four
  // characters hex has room for.
  for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
    if (*p == '\\') {
      out += "\\\\";
    } else if (*p >= 0x20 && *p < 0x7F) {
      out += char(*p);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", *p);
      out += hex;
    }
  }
  return out;
}
