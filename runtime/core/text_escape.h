// Outside text shown in messages: bytes that are not printable are escaped,
// so that a word from a file or the command line cannot drive the terminal.
#pragma once
#include <cstdio>

// Writes text to out, printable ASCII as it is, a backslash as "\\" and
// every other byte as "\xHH".
void runtime_put_escaped(const char* text, FILE* out);
