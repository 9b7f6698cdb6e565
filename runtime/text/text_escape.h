// Outside text shown in messages (paths, words of a script or of the
// command line): bytes that are not printable are escaped, so that such a
// text cannot drive the terminal.
#pragma once
#include <cstdio>
#include <string>

// Writes text to out, printable ASCII as it is, a backslash as "\\" and
// every other byte as "\xHH".
void text_put_escaped(const char* text, FILE* out);

// The same escaped text as a string, for a "%s" of a message.
std::string text_escaped(const char* text);
