// Decimal numbers in command-line values and input scripts.
#include "text/text_number.h"
#include <cctype>

const char* text_scan_decimal64(const char* text, int64_t* value) {
  const char* p = text;
  while (std::isspace((unsigned char)*p)) p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  // Without a digit *value is left untouched, so callers must test the result first.
  if (*p < '0' || *p > '9') return nullptr;
  constexpr uint64_t limit = (uint64_t)INT64_MAX + 1;  // magnitude of INT64_MIN
  uint64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    unsigned digit = unsigned(*p - '0');
    // Tested before multiplying, so nothing wraps: 922337203685477580 followed by 8 gives exactly
    // limit, followed by 9 it is set to limit, and further digits keep it there.
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  // Negating a magnitude of limit would not fit int64_t, so INT64_MIN is given directly.
  if (negative) *value = magnitude >= limit ? INT64_MIN : -(int64_t)magnitude;
  else *value = magnitude > (uint64_t)INT64_MAX ? INT64_MAX : (int64_t)magnitude;
  return p;
}

const char* text_scan_decimal(const char* text, int32_t* value) {
  int64_t wide = 0;
  const char* end = text_scan_decimal64(text, &wide);
  if (end) *value = wide < INT32_MIN ? INT32_MIN : wide > INT32_MAX ? INT32_MAX : (int32_t)wide;
  return end;
}
