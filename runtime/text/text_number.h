// Decimal numbers in command-line values and input scripts.
#pragma once
#include <cstdint>

// Reads blanks, an optional sign and decimal digits, as the standard
// conversions do, saturating at the 32-bit range instead of overflowing.
// Answers the position after the digits, or null when there are none.
const char* text_scan_decimal(const char* text, int32_t* value);
