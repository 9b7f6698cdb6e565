// The scanline renderer: backdrop, up to 96 sprites, then the fix layer,
// in one of two forms with the same pixels: the portable one, or one for
// x86 processors with AVX2, chosen when the program starts.
#include "video/render_rows.h"

uint32_t framebuffer[VIDEO_WIDTH * VIDEO_HEIGHT];

namespace {

#if VSK_RENDER_AVX2
bool cpu_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#else
bool cpu_has_avx2() { return false; }
#endif
const bool avx2_available = cpu_has_avx2();
bool use_avx2 = avx2_available;

}  // namespace

bool render_use_vector(bool wanted) {
  use_avx2 = wanted && avx2_available;
  return use_avx2;
}

void render_line(int line, uint32_t* row) {
  if (line < 0 || line >= VIDEO_HEIGHT || !row) return;
  if (use_avx2)
    render_line_avx2(line, row);
  else
    render_line_portable(line, row);
}
