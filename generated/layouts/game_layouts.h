// The layout record of every game this tree builds, written once and read
// by both the game's program (its main) and the recompiler.
#pragma once
#include "core/game_layout.h"

extern const game_layout tessbl2_layout;
extern const game_layout testcart_layout;

// The layout whose short name is name, or null.
const game_layout* game_layout_find(const char* name);
