// Line building for the crash report without stdio or the heap: the report
// may run while the faulting code holds the stdio or malloc locks.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>

struct crash_text {
  char bytes[512];
  size_t length = 0;
};

inline void crash_text_add(crash_text* text, const char* s) {
  while (*s && text->length < sizeof text->bytes) text->bytes[text->length++] = *s++;
}

// Lowercase hexadecimal without leading zeros ("0" for zero), as %llx.
inline void crash_text_add_hex(crash_text* text, uint64_t value) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 15];
    value >>= 4;
  } while (value != 0);
  while (n > 0 && text->length < sizeof text->bytes) text->bytes[text->length++] = digits[--n];
}

inline void crash_text_add_decimal(crash_text* text, uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0 && text->length < sizeof text->bytes) text->bytes[text->length++] = digits[--n];
}

// The whole line, retrying short writes; errors are dropped (nowhere to report them).
inline void crash_text_write(int fd, const crash_text* text) {
  size_t at = 0;
  while (at < text->length) {
    ssize_t put = write(fd, text->bytes + at, text->length - at);
    if (put <= 0) return;
    at += size_t(put);
  }
}
