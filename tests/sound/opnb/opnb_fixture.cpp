/*
 * Renders runs of samples and sets up plain FM voices through register writes, so a test can key a
 * note and then examine one output column.
 */
#include "opnb_fixture.h"

std::vector<opnb_output> opnb_fixture::run(uint32_t samples) {
  std::vector<opnb_output> out(samples);
  if (samples) chip.generate(out.data(), samples);
  return out;
}

std::vector<int32_t> opnb_fixture::column(const std::vector<opnb_output>& run, int index) {
  std::vector<int32_t> v;
  v.reserve(run.size());
  for (const opnb_output& o : run) v.push_back(o.data[index]);
  return v;
}

void opnb_fm_voice(opnb_fixture& f, uint32_t slot, uint8_t algorithm, const uint8_t tl[4], uint16_t fnum,
                   uint8_t block, uint8_t key_bits) {
  uint32_t part = slot / 3, ch = slot % 3;
  auto w = [&](uint8_t reg, uint8_t v) { part ? f.write_b(reg, v) : f.write_a(reg, v); };
  static const uint8_t reg_offset[4] = {0, 8, 4, 12};  // S1, S2, S3, S4
  for (int op = 0; op < 4; op++) {
    uint8_t o = static_cast<uint8_t>(reg_offset[op] + ch);
    w(0x30 + o, 0x01);  // no detune, multiple 1
    w(0x40 + o, tl[op]);
    w(0x50 + o, 0x1F);  // attack 31
    w(0x60 + o, 0x00);
    w(0x70 + o, 0x00);
    w(0x80 + o, 0x0F);  // sustain level 0, release 15
    w(0x90 + o, 0x00);
  }
  w(0xB0 + ch, algorithm);
  // The high byte is only latched until the low write takes it, so it must go first: F-number
  // 0x400 in block 4 writes 0x24, then 0x00.
  w(0xA4 + ch, static_cast<uint8_t>(block << 3 | fnum >> 8));
  w(0xA0 + ch, static_cast<uint8_t>(fnum));
  // Keying comes last, when the voice is complete, and uses port A for both parts: slot 4 with key
  // bits 0xF writes 0xF5.
  f.write_a(0x28, static_cast<uint8_t>(key_bits << 4 | (part ? 4 : 0) | ch));
}
