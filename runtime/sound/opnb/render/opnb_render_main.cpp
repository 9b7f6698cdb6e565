// opnb-render: runs a YM2610 register script (standard input) through our
// chip and writes every sample, so that a render can be compared with
// another one sample for sample.
//
//   opnb-render [--rom FILE]... [--raw OUT | --null] < script
//
// --rom files are joined in order into the one address space both ADPCM
// units read. --raw writes o0 o1 o2 of each sample as three 32-bit signed
// integers in host byte order; --null discards them; otherwise one line
// "o0 o1 o2" per sample. Reads always print "read(P)=0xHH".
// Exit status: 0 done, 2 bad usage, bad script line or unreadable ROM,
// 1 output that cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "opnb_script.h"

namespace {

constexpr int exit_usage = 2;
constexpr int exit_output = 1;

const char usage[] = "usage: opnb-render [--rom FILE]... [--raw OUT | --null] < script\n";

enum class sample_form { text, raw, none };

struct render_sink : opnb_script_sink {
  sample_form form;
  std::FILE* raw;
  explicit render_sink(sample_form f, std::FILE* r) : form(f), raw(r) {}
  void samples(const opnb_output* out, uint32_t count) override {
    if (form == sample_form::raw) {
      for (uint32_t i = 0; i < count; i++) std::fwrite(out[i].data, sizeof out[i].data, 1, raw);
    } else if (form == sample_form::text) {
      for (uint32_t i = 0; i < count; i++)
        std::printf("%d %d %d\n", out[i].data[0], out[i].data[1], out[i].data[2]);
    }
  }
  void read(uint32_t port, uint8_t value) override { std::printf("read(%u)=0x%02X\n", port, value); }
};

bool load_rom(const std::string& path, std::vector<uint8_t>& rom) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "opnb-render: cannot read ROM file %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) rom.insert(rom.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) std::fprintf(stderr, "opnb-render: cannot read ROM file %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> rom;
  sample_form form = sample_form::text;
  std::string raw_path;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--rom" && has_value) {
      if (!load_rom(argv[++i], rom)) return exit_usage;
    } else if (arg == "--raw" && has_value && form == sample_form::text) {
      form = sample_form::raw;
      raw_path = argv[++i];
    } else if (arg == "--null" && form == sample_form::text) {
      form = sample_form::none;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "opnb-render: unexpected argument \"%s\"\n%s", arg.c_str(), usage);
      return exit_usage;
    }
  }
  opnb_script script;
  std::string error;
  if (!opnb_script_parse(std::cin, script, error)) {
    std::fprintf(stderr, "opnb-render: %s\n", error.c_str());
    return exit_usage;
  }
  std::FILE* raw = nullptr;
  if (form == sample_form::raw) {
    raw = std::fopen(raw_path.c_str(), "wb");
    if (!raw) {
      std::fprintf(stderr, "opnb-render: cannot write %s: %s\n", raw_path.c_str(), std::strerror(errno));
      return exit_output;
    }
  }
  render_sink sink(form, raw);
  opnb_script_run(script, rom, sink);
  bool failed = false;
  if (raw) failed = std::ferror(raw) != 0 || std::fclose(raw) != 0;
  if (failed) std::fprintf(stderr, "opnb-render: cannot write %s\n", raw_path.c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "opnb-render: cannot write the standard output\n");
    failed = true;
  }
  return failed ? exit_output : 0;
}
