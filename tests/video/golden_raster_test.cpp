// The raster scene: backdrop stripes changed by the raster timer interrupt.
#include "golden_frame.h"

TEST(GoldenFrame, RasterScene) {
  golden_check("testcart_raster", "test cartridge raster scene, frame 479", 480, "120 start\n300 start\n");
}
