// The command-line scan and the usage text.
#include <cstdio>
#include <cstring>
#include "core/runtime.h"
#include "core/runtime_options.h"
#include "text/text_escape.h"
#include "text/text_number.h"

namespace {

// Every line but the first, which names the program.
const char usage_options[] =
    "  --rom-path DIR        game ROM files (default: roms)" "\n"
    "  --bios-path DIR       system ROM files (default: the ROM path)" "\n"
    "  --bios FILE           system ROM (default: sys-main.bin, ZRV Asia/Europe)" "\n"
    "  --headless            no window; run as fast as possible" "\n"
    "  --record FILE.mp4     pipe frames to ffmpeg" "\n"
    "  --frames N            stop after N frames" "\n"
    "  --screenshot N:FILE   save frame N as PNG (repeatable)" "\n"
    "  --input FILE          scripted input (see docs/running.md)" "\n"
    "  --interp              run everything in the interpreter" "\n"
    "  --verify              re-run every recompiled block in the interpreter and compare" "\n"
    "  --dump-misses FILE    write interpreted entry points for the recompiler" "\n"
    "  --scale N             window scale (default 3)" "\n"
    "  --fullscreen          fullscreen, 4:3 letterboxed" "\n"
    "  --wav FILE            write the audio to a WAV file" "\n"
    "  --mute                no sound from the window" "\n";

// One row per option word; value options get the next word as value.
struct option_row {
  const char* name;
  bool takes_value;
  // false: a bad value, with o->bad_problem set
  bool (*apply)(runtime_options* o, const char* value);
};

// A count that is not a decimal number is refused: read as 0 it would run
// no frame at all and look like success.
bool set_number(runtime_options* o, const char* v, int32_t* field) {
  if (!runtime_is_decimal(v)) {
    o->bad_problem = RUNTIME_BAD_NUMBER;
    return false;
  }
  *field = runtime_parse_int(v);
  return true;
}

bool set_rom_path(runtime_options* o, const char* v) { o->rom_path = v; return true; }
bool set_bios_path(runtime_options* o, const char* v) { o->bios_path = v; return true; }
bool set_bios(runtime_options* o, const char* v) { o->bios = v; return true; }
bool set_record(runtime_options* o, const char* v) { o->record_path = v; return true; }
bool set_input(runtime_options* o, const char* v) { o->input_path = v; return true; }
bool set_dump_misses(runtime_options* o, const char* v) { o->dump_misses_path = v; return true; }
bool set_wav(runtime_options* o, const char* v) { o->wav_path = v; return true; }
// A negative count would run without end, which no one asks for by a number:
// leaving --frames out does that.
bool set_frames(runtime_options* o, const char* v) {
  if (!set_number(o, v, &o->frames)) return false;
  if (o->frames >= 0) return true;
  o->bad_problem = RUNTIME_BAD_NEGATIVE;
  return false;
}
bool set_scale(runtime_options* o, const char* v) { return set_number(o, v, &o->scale); }
bool set_headless(runtime_options* o, const char*) { o->headless = 1; return true; }
bool set_interp(runtime_options* o, const char*) { o->interp = 1; return true; }
bool set_verify(runtime_options* o, const char*) { o->verify = 1; return true; }
bool set_fullscreen(runtime_options* o, const char*) { o->fullscreen = 1; return true; }
bool set_mute(runtime_options* o, const char*) { o->mute = 1; return true; }

// The frame must be a decimal number: "abc:FILE" or ":FILE" read as frame
// 0 would shoot a frame that was not asked for.
bool add_screenshot(runtime_options* o, const char* v) {
  const char* colon = std::strchr(v, ':');
  int32_t frame = 0;
  if (!colon || text_scan_decimal(v, &frame) != colon) {
    o->bad_problem = RUNTIME_BAD_SCREENSHOT;
    return false;
  }
  if (o->screenshot_count >= RUNTIME_MAX_SCREENSHOTS) {
    o->bad_problem = RUNTIME_BAD_TOO_MANY_SCREENSHOTS;
    return false;
  }
  o->screenshots[o->screenshot_count++] = {frame, colon + 1};
  return true;
}

const option_row option_table[] = {
    {"--rom-path", true, set_rom_path},       {"--bios-path", true, set_bios_path},
    {"--bios", true, set_bios},               {"--record", true, set_record},
    {"--frames", true, set_frames},           {"--input", true, set_input},
    {"--dump-misses", true, set_dump_misses}, {"--scale", true, set_scale},
    {"--wav", true, set_wav},                 {"--screenshot", true, add_screenshot},
    {"--headless", false, set_headless},      {"--interp", false, set_interp},
    {"--verify", false, set_verify},          {"--fullscreen", false, set_fullscreen},
    {"--mute", false, set_mute},
};

const option_row* find_option(const char* word) {
  for (const option_row& row : option_table)
    if (std::strcmp(row.name, word) == 0) return &row;
  return nullptr;
}

}  // namespace

void runtime_print_usage(const char* program) {
  std::fprintf(stderr, "usage: %s [options]\n", program);
  std::fputs(usage_options, stderr);
}

void runtime_print_scan_error(const runtime_options* o) {
  const char* word = o->bad_word ? o->bad_word : "";
  switch (o->bad_problem) {
    case RUNTIME_BAD_UNKNOWN_OPTION:
      std::fputs("error: unknown option '", stderr);
      text_put_escaped(word, stderr);
      std::fputs("'\n", stderr);
      break;
    case RUNTIME_BAD_MISSING_VALUE:
      std::fprintf(stderr, "error: %s needs a value\n", word);  // one of our option names
      break;
    case RUNTIME_BAD_NUMBER:
      std::fprintf(stderr, "error: %s needs a decimal number, not '", o->bad_option ? o->bad_option : "");
      text_put_escaped(word, stderr);
      std::fputs("'\n", stderr);
      break;
    case RUNTIME_BAD_NEGATIVE:
      std::fprintf(stderr, "error: %s needs 0 or more, not '", o->bad_option ? o->bad_option : "");
      text_put_escaped(word, stderr);
      std::fputs("'; leave it out to run without end\n", stderr);
      break;
    case RUNTIME_BAD_SCREENSHOT:
      std::fputs("error: --screenshot needs N:FILE, not '", stderr);
      text_put_escaped(word, stderr);
      std::fputs("'\n", stderr);
      break;
    case RUNTIME_BAD_TOO_MANY_SCREENSHOTS:
      std::fprintf(stderr, "error: at most %d --screenshot options\n", RUNTIME_MAX_SCREENSHOTS);
      break;
    case RUNTIME_BAD_NONE:
      break;
  }
}

bool runtime_is_decimal(const char* text) {
  int32_t ignored;
  const char* end = text_scan_decimal(text, &ignored);
  return end && *end == 0;
}

int32_t runtime_parse_int(const char* text) {
  int32_t value = 0;
  return text_scan_decimal(text, &value) ? value : 0;
}

runtime_scan_result runtime_scan_args(int argc, char** argv, runtime_options* out) {
  *out = runtime_options{};
  out->rom_path = "roms";
  out->bios = "sys-main.bin";
  out->frames = -1;
  out->scale = 3;
  for (int i = 1; i < argc; i++) {
    const char* word = argv[i];
    const option_row* row = find_option(word);
    if (row && row->takes_value) {
      if (i + 1 >= argc) {
        out->bad_problem = RUNTIME_BAD_MISSING_VALUE;
        out->bad_word = word;
        return RUNTIME_SCAN_BAD;
      }
      if (!row->apply(out, argv[i + 1])) {
        out->bad_option = word;
        out->bad_word = argv[i + 1];
        return RUNTIME_SCAN_BAD;
      }
      i++;
    } else if (row) {
      row->apply(out, nullptr);
    } else if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
      return RUNTIME_SCAN_HELP;
    } else {
      out->bad_problem = RUNTIME_BAD_UNKNOWN_OPTION;
      out->bad_word = word;
      return RUNTIME_SCAN_BAD;
    }
  }
  if (!out->bios_path) out->bios_path = out->rom_path;
  return RUNTIME_SCAN_OK;
}
