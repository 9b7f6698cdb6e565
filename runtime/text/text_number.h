// Decimal numbers in command-line values and input scripts: the one reader
// of them.
#pragma once
#include <cstdint>

// Reads blanks, an optional sign and decimal digits, as the standard
// conversions do, saturating at the 64-bit range instead of overflowing.
// Answers the position after the digits, or null when there are none.
const char* text_scan_decimal64(const char* text, int64_t* value);

// The same, saturating at the 32-bit range.
const char* text_scan_decimal(const char* text, int32_t* value);
