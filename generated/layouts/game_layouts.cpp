// Looking a layout up by the game's short name (the recompiler's --game).
#include <cstring>
#include <initializer_list>
#include "layouts/game_layouts.h"

const game_layout* game_layout_find(const char* name) {
  for (const game_layout* layout : {&tessbl2_layout, &testcart_layout})
    if (std::strcmp(layout->short_name, name) == 0) return layout;
  return nullptr;
}
