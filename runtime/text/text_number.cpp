// Decimal numbers in command-line values and input scripts.
#include "text/text_number.h"
#include <cctype>

const char* text_scan_decimal(const char* text, int32_t* value) {
  const char* p = text;
  while (std::isspace((unsigned char)*p)) p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (*p < '0' || *p > '9') return nullptr;
  constexpr int64_t limit = (int64_t)INT32_MAX + 1;  // magnitude of INT32_MIN
  int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) magnitude = limit;
  }
  if (negative) *value = (int32_t)-magnitude;
  else *value = magnitude > INT32_MAX ? INT32_MAX : (int32_t)magnitude;
  return p;
}
