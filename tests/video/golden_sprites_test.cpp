// The sprite scene: chaining and shrinking, flips, auto-animation, the
// tall and repeating columns, the 96-per-line limit and the fix layer.
#include "golden_frame.h"

TEST(GoldenFrame, SpriteScene) {
  golden_check("testcart_sprites", "test cartridge sprite scene, frame 249", 250, "120 start\n");
}
