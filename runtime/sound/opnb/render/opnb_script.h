// Register scripts for the YM2610: one command per line, run through our
// chip. Used by the opnb-render program and by the tests that compare the
// chip with stored renders.
//
//   w PORT HEX   write(PORT, 0xHEX), port 0-3
//   r N          generate N samples
//   s PORT       read(PORT)
//   # ...        comment, also after a command
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "sound/opnb/opnb.h"

enum class opnb_script_op : uint8_t { write, run, read };

struct opnb_script_command {
  opnb_script_op op;
  uint32_t port;   // write and read
  uint32_t value;  // the byte written, or the number of samples
};

struct opnb_script {
  std::vector<opnb_script_command> commands;
  std::vector<std::string> roms;  // from a "# roms:" line, in order (empty: none named)
  bool roms_named = false;
};

// Reads a whole script. On a bad line, returns false with `error` naming the
// line and what is wrong with it.
bool opnb_script_parse(std::istream& in, opnb_script& script, std::string& error);

// Where a run sends what the chip produces.
struct opnb_script_sink {
  virtual ~opnb_script_sink() = default;
  virtual void samples(const opnb_output* out, uint32_t count) = 0;
  virtual void read(uint32_t port, uint8_t value) = 0;
};

// Runs a script from reset at medium fidelity, the ADPCM units reading
// `rom` (0 past its end); the chip's timers are not run.
void opnb_script_run(const opnb_script& script, const std::vector<uint8_t>& rom, opnb_script_sink& sink);
