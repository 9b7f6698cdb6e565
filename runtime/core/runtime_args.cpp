// The command-line scan and the usage text, both from one option table.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include "core/runtime.h"
#include "core/runtime_options.h"
#include "text/text_number.h"

namespace {

// The frame must be a decimal number: "abc:FILE" or ":FILE" read as frame
// 0 would shoot a frame that was not asked for.
cli_problem add_screenshot(void* options, const char* v, int64_t* limit) {
  runtime_options* o = static_cast<runtime_options*>(options);
  const char* colon = std::strchr(v, ':');
  int32_t frame = 0;
  // The number has to end exactly at the first colon, so "12x:a.png" is refused, while
  // "12:a:b.png" gives frame 12 and the path "a:b.png".
  if (!colon || text_scan_decimal(v, &frame) != colon) return CLI_BAD_VALUE;
  // Tested before the store, so request 65 is refused instead of running past the array; the limit
  // goes back through the pointer for the error report.
  if (o->screenshot_count >= RUNTIME_MAX_SCREENSHOTS) {
    *limit = RUNTIME_MAX_SCREENSHOTS;
    return CLI_TOO_MANY;
  }
  // The path points into the argument text and is not a copy, so that text must outlive the
  // options.
  o->screenshots[o->screenshot_count++] = {frame, colon + 1};
  return CLI_FINE;
}

// In the order of the usage text. A negative --frames runs without end, as
// leaving the option out does.
const cli_option option_table[] = {
    {"--rom-path", "DIR", "game ROM files (default: roms)", CLI_TEXT, offsetof(runtime_options, rom_path), 0, 0, nullptr},
    {"--bios-path", "DIR", "system ROM files (default: the ROM path)", CLI_TEXT, offsetof(runtime_options, bios_path), 0, 0,
     nullptr},
    {"--bios", "FILE", "system ROM (default: sys-main.bin, ZRV Asia/Europe)", CLI_TEXT, offsetof(runtime_options, bios), 0, 0,
     nullptr},
    {"--headless", nullptr, "no window; run as fast as possible", CLI_FLAG, offsetof(runtime_options, headless), 0, 0, nullptr},
    {"--record", "FILE.mp4", "pipe frames to ffmpeg", CLI_TEXT, offsetof(runtime_options, record_path), 0, 0, nullptr},
    {"--frames", "N", "stop after N frames", CLI_NUMBER, offsetof(runtime_options, frames), INT32_MIN, INT32_MAX, nullptr},
    {"--screenshot", "N:FILE", "save frame N as PNG (repeatable)", CLI_CUSTOM, 0, 0, 0, add_screenshot},
    {"--input", "FILE", "scripted input (see docs/running.md)", CLI_TEXT, offsetof(runtime_options, input_path), 0, 0, nullptr},
    {"--interp", nullptr, "run everything in the interpreter", CLI_FLAG, offsetof(runtime_options, interp), 0, 0, nullptr},
    {"--verify", nullptr, "re-run every recompiled block in the interpreter and compare", CLI_FLAG,
     offsetof(runtime_options, verify), 0, 0, nullptr},
    {"--dump-misses", "FILE", "write interpreted entry points for the recompiler", CLI_TEXT,
     offsetof(runtime_options, dump_misses_path), 0, 0, nullptr},
    {"--scale", "N", "window scale (default 3)", CLI_NUMBER, offsetof(runtime_options, scale), INT32_MIN, INT32_MAX,
     nullptr},
    {"--fullscreen", nullptr, "fullscreen, 4:3 letterboxed", CLI_FLAG, offsetof(runtime_options, fullscreen), 0, 0, nullptr},
    {"--wav", "FILE", "write the audio to a WAV file", CLI_TEXT, offsetof(runtime_options, wav_path), 0, 0, nullptr},
    {"--mute", nullptr, "no sound from the window", CLI_FLAG, offsetof(runtime_options, mute), 0, 0, nullptr},
};

constexpr int usage_column = 22;

}  // namespace

void runtime_print_usage(const char* program) {
  std::fprintf(stderr, "usage: %s [options]\n", program);
  // The row count comes from the table itself, here and in the scan, so a new row is both accepted
  // and listed without further change.
  cli_print_options(stderr, option_table, sizeof option_table / sizeof option_table[0], usage_column);
}

// Has something to say only after runtime_scan_args answered RUNTIME_SCAN_BAD, since the scan
// fills in bad.
void runtime_print_scan_error(const runtime_options* o) { cli_print_error(stderr, &o->bad); }

// Clears the whole record, sets the defaults that are not zero or null, then lets the scan
// overwrite them. The clearing also resets screenshot_count, so a repeated call does not add to
// earlier requests.
runtime_scan_result runtime_scan_args(int argc, char** argv, runtime_options* out) {
  *out = runtime_options{};
  out->rom_path = "roms";
  out->bios = "sys-main.bin";
  // The cleared value 0 would ask for a run of no frames, so "no limit" needs its own negative
  // default.
  out->frames = -1;
  out->scale = 3;
  switch (cli_scan(argc, argv, option_table, sizeof option_table / sizeof option_table[0], out, &out->bad)) {
    case CLI_SCAN_HELP:
      return RUNTIME_SCAN_HELP;
    case CLI_SCAN_BAD:
      return RUNTIME_SCAN_BAD;
    case CLI_SCAN_OK:
      break;
  }
  // Done after the scan so that the order of the options does not matter: "--rom-path x" alone
  // also makes bios_path x. HELP and BAD return earlier and can leave bios_path null.
  if (!out->bios_path) out->bios_path = out->rom_path;
  return RUNTIME_SCAN_OK;
}
