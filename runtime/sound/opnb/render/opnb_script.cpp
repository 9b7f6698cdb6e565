// Reading and running YM2610 register scripts.
#include "opnb_script.h"

#include <cctype>
#include <cstdlib>

namespace {

// Whitespace-separated words of a line, up to its comment.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    // A # ends the line even inside a word: "r 5#x" gives "r" and "5".
    if (c == '#') break;
    if (std::isspace(static_cast<unsigned char>(c))) {
      // The test for an empty word keeps runs of blanks from adding empty words; a trailing
      // carriage return counts as a blank too.
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no blank after it when the line or a # ends it.
  if (!word.empty()) words.push_back(word);
  return words;
}

// Accepts digits of the base only, so a sign or an "0x" prefix fails; on failure `value` keeps its
// old content.
bool number(const std::string& text, int base, uint64_t limit, uint32_t& value) {
  // Ten characters hold UINT32_MAX (4294967295) and cannot overflow the 64-bit parse below, even
  // in hex.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (base == 16 ? !std::isxdigit(static_cast<unsigned char>(c)) : !std::isdigit(static_cast<unsigned char>(c)))
      return false;
  uint64_t v = std::strtoull(text.c_str(), nullptr, base);
  if (v > limit) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// "# roms: f1 f2 ..." or "# roms: (none)".
void roms_line(const std::string& line, opnb_script& script) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return;
  std::vector<std::string> words = words_of(line.substr(at + 1));
  if (words.empty() || words[0] != "roms:") return;
  // Set even for "(none)", which tells a script that names no ROMs from one without the line; a
  // later line replaces an earlier one's list.
  script.roms_named = true;
  script.roms.clear();
  for (size_t i = 1; i < words.size(); i++)
    if (words[i] != "(none)") script.roms.push_back(words[i]);
}

// Needs at least one word in `w`. Each failure uses the comma operator to set `why` and return
// false in one statement.
bool command_of(const std::vector<std::string>& w, opnb_script_command& cmd, std::string& why) {
  if (w[0] == "w") {
    cmd.op = opnb_script_op::write;
    if (w.size() != 3) return why = "a write takes a port and a hex byte", false;
    if (!number(w[1], 10, 3, cmd.port)) return why = "the port must be 0-3", false;
    if (!number(w[2], 16, 0xFF, cmd.value)) return why = "the data must be a hex byte (00-FF)", false;
    return true;
  }
  if (w[0] == "r") {
    cmd.op = opnb_script_op::run;
    cmd.port = 0;
    if (w.size() != 2 || !number(w[1], 10, UINT32_MAX, cmd.value))
      return why = "a run takes a decimal number of samples", false;
    return true;
  }
  if (w[0] == "s") {
    cmd.op = opnb_script_op::read;
    cmd.value = 0;
    if (w.size() != 2 || !number(w[1], 10, 3, cmd.port)) return why = "a read takes a port 0-3", false;
    return true;
  }
  return why = "unknown command \"" + w[0] + "\" (expected w, r or s)", false;
}

// Keeps a reference, so the ROM vector must outlive the host. The access class is ignored: both
// ADPCM units see the same bytes.
struct rom_host : opnb_interface {
  const std::vector<uint8_t>& rom;
  explicit rom_host(const std::vector<uint8_t>& r) : rom(r) {}
  uint8_t opnb_external_read(opnb_access, uint32_t address) override {
    return address < rom.size() ? rom[address] : 0;
  }
};

}  // namespace

bool opnb_script_parse(std::istream& in, opnb_script& script, std::string& error) {
  std::string line;
  for (uint32_t number_of_line = 1; std::getline(in, line); number_of_line++) {
    // Gets the raw line, since words_of drops the comment that holds the ROM names.
    roms_line(line, script);
    std::vector<std::string> words = words_of(line);
    if (words.empty()) continue;
    opnb_script_command cmd{};
    std::string why;
    if (!command_of(words, cmd, why)) {
      error = "line " + std::to_string(number_of_line) + ": " + why + ": " + line;
      return false;
    }
    // Commands are appended, so those before a bad line stay in `script` when parsing fails.
    script.commands.push_back(cmd);
  }
  return true;
}

void opnb_script_run(const opnb_script& script, const std::vector<uint8_t>& rom, opnb_script_sink& sink) {
  // Declared before the chip, which refers to it, and so destroyed after it.
  rom_host host(rom);
  opnb_chip chip(host);
  chip.reset();
  chip.set_fidelity(opnb_fidelity::medium);
  constexpr uint32_t block = 1024;
  opnb_output out[block];
  for (const opnb_script_command& cmd : script.commands) {
    switch (cmd.op) {
      case opnb_script_op::write:
        chip.write(cmd.port, static_cast<uint8_t>(cmd.value));
        break;
      case opnb_script_op::read:
        sink.read(cmd.port, chip.read(cmd.port));
        break;
      case opnb_script_op::run:
        // Splits a run to fit the buffer: 2500 samples go out as 1024, 1024 and 452, and 0 samples
        // never reach the sink. The next block overwrites `out`, so the sink must use the samples
        // before it returns.
        for (uint32_t left = cmd.value; left;) {
          uint32_t n = left < block ? left : block;
          chip.generate(out, n);
          sink.samples(out, n);
          left -= n;
        }
        break;
    }
  }
}
