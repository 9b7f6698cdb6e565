// Outside text shown in messages (paths, words of a script or of the
// command line): bytes that are not printable are escaped, so that such a
// text cannot drive the terminal.
#pragma once
#include <cstdio>
#include <string>

// The text for a "%s" of a message: printable ASCII as it is, a backslash
// as "\\" and every other byte as "\xHH".
std::string text_escaped(const char* text);
