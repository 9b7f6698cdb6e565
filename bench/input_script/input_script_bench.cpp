// The input script's cost per frame with a very long script: one million
// lines of short ranges spread over the run, read once and applied to
// 1,200 frames as the frame loop does (the first frame indexes the
// script). Scanning every entry on every frame took 1.9 s here; target:
// under 0.3 s in all, most of it the one-time index, so that a long script
// costs a window run nothing per frame.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "core/input.h"

int main() {
  char path[] = "/tmp/vsk-script-bench-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 1;
  FILE* f = fdopen(fd, "w");
  const int lines = 1000000, frames = 1200;
  for (int k = 0; k < lines; k++) std::fprintf(f, "%d-%d %s\n", k % frames, k % frames + k % 3, k % 2 ? "a" : "start");
  std::fclose(f);
  auto start = std::chrono::steady_clock::now();
  int read = runtime_read_script(path);
  double read_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  unlink(path);
  if (read != 0) return 1;
  start = std::chrono::steady_clock::now();
  unsigned held = 0;
  for (int64_t frame = 0; frame < frames; frame++) {
    input_state in{};
    runtime_apply_script(frame, &in);
    held += in.p1 + in.start;
  }
  double apply_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("input script, %d lines: read %.2f s; %d frames applied in %.3f s (target < 0.3 s, baseline 1.9 s)"
              " (checksum %u)\n", lines, read_s, frames, apply_s, held);
  return 0;
}
