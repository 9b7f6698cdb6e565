// The calendar chip's time value: from VSK_RTC when it names a valid date,
// else from the host's local time.
#include <climits>
#include <cstdlib>
#include <ctime>
#include "core/rtc.h"
#include "text/env_vars.h"

namespace {

struct rtc_fields {
  int64_t year, month, day, hour, minute, second, weekday;
};

uint64_t rtc_bcd(int64_t v) { return (uint64_t)(((v / 10) << 4 | (v % 10)) & 0xFF); }

// Non-negative remainder, so that odd inputs (a negative year) still give
// an in-range field.
int64_t rtc_mod(int64_t v, int64_t m) { return ((v % m) + m) % m; }

uint64_t rtc_pack(const rtc_fields& f) {
  return rtc_bcd(f.second) | rtc_bcd(f.minute) << 8 | rtc_bcd(f.hour) << 16 | rtc_bcd(f.day) << 24 |
         (uint64_t)(f.weekday & 0xF) << 32 | (uint64_t)(f.month & 0xF) << 36 |
         rtc_bcd(rtc_mod(f.year, 100)) << 40;
}

void rtc_skip_space(const char*& s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
}

// One "%d": optional white space, sign and decimal digits. Values beyond the
// int range saturate instead of overflowing.
bool rtc_scan_int(const char*& s, int64_t& out) {
  rtc_skip_space(s);
  const char* p = s;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    v = v * 10 + (*p - '0');
    if (v > (int64_t)INT_MAX + 1) v = (int64_t)INT_MAX + 1;
  }
  v = negative ? -v : v;
  out = v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
  s = p;
  return true;
}

// Reads the text as "%d-%d-%d %d:%d:%d" does and returns how many fields it
// filled (the ' ' of the format matches any run of white space, also none).
int rtc_scan(const char* s, int64_t* fields) {
  static const char separators[5] = {'-', '-', ' ', ':', ':'};
  for (int i = 0; i < 6; i++) {
    if (i > 0) {
      char sep = separators[i - 1];
      if (sep == ' ')
        rtc_skip_space(s);
      else if (*s++ != sep)
        return i;
    }
    if (!rtc_scan_int(s, fields[i])) return i;
  }
  return 6;
}

// Day of the week by Sakamoto's rule, 0 = Sunday.
int64_t rtc_weekday(int64_t year, int64_t month, int64_t day) {
  static const int64_t month_offset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int64_t y = month < 3 ? year - 1 : year;
  return rtc_mod(y + y / 4 - y / 100 + y / 400 + month_offset[month - 1] + day, 7);
}

bool rtc_from_env(rtc_fields& f) {
  const char* text = env_get(ENV_RTC);
  if (!text || !*text) return false;
  int64_t v[6] = {0, 0, 0, 0, 0, 0};
  if (rtc_scan(text, v) < 3) return false;
  if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31) return false;
  f = rtc_fields{v[0], v[1], v[2], v[3], v[4], v[5], rtc_weekday(v[0], v[1], v[2])};
  return true;
}

rtc_fields rtc_from_host() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return rtc_fields{2000, 1, 1, 0, 0, 0, 6};
  return rtc_fields{(int64_t)local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, local.tm_wday};
}

}  // namespace

uint64_t rtc_now() {
  rtc_fields f;
  if (!rtc_from_env(f)) f = rtc_from_host();
  return rtc_pack(f);
}
