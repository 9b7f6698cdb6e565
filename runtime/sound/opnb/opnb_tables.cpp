// Building the opnb tables.
#include "sound/opnb/opnb_tables.h"

#include <cmath>

namespace {

// The sine and exponent tables are the chip's log-sin and 2^x ROMs: a
// quarter sine wave as -log2 in 4.8 fixed point, and 2^(-x) over one octave
// with 10 bits of mantissa; an operator's output is their composition
// shifted by the octave, 13 bits plus sign (peak 8,168).
void build_operator(opnb_table_set& t) {
  uint16_t quarter[256];
  for (int i = 0; i < 256; i++) {
    double s = std::sin((2.0 * i + 1.0) * M_PI / 1024.0);
    quarter[i] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
  }
  for (int i = 0; i < 1024; i++) {
    int q = i & 0x1FF;
    uint16_t v = (q & 0x100) ? quarter[255 - (q & 0xFF)] : quarter[q & 0xFF];
    t.sin_log[i] = v;
  }
  int exp_rom[256];
  for (int i = 0; i < 256; i++) exp_rom[i] = static_cast<int>(std::lround((std::pow(2.0, i / 256.0) - 1.0) * 1024.0));
  for (int i = 0; i < 256; i++) t.exp_value[i] = (exp_rom[255 - i] + 1024) << 2;
}

// Envelope rates: rate r moves once every 2^(11 - r/4) envelope ticks (every
// tick from 44 on), by an amount that follows an eight-tick pattern chosen by
// r & 3 (and by r/4 above 47); rates 2-7 have patterns of their own.
void build_envelope(opnb_table_set& t) {
  static const uint8_t low[4][8] = {
      {0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 1, 1, 0, 1}, {0, 1, 1, 1, 0, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1}};
  static const uint8_t high[4][8] = {
      {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 2}, {1, 2, 1, 2, 1, 2, 1, 2}, {1, 2, 2, 2, 1, 2, 2, 2}};
  for (int r = 0; r < 64; r++) {
    t.eg_shift[r] = static_cast<uint8_t>(r < 44 ? 11 - r / 4 : 0);
    for (int i = 0; i < 8; i++) {
      uint8_t inc;
      if (r < 2) {
        inc = 0;
      } else if (r < 6) {
        inc = low[0][i];
      } else if (r < 8) {
        inc = low[2][i];
      } else if (r < 48) {
        inc = low[r & 3][i];
      } else if (r >= 60) {
        inc = 8;
      } else {
        int base = 1 << ((r - 48) / 4);  // 1, 2, 4 for rates 48, 52, 56
        inc = static_cast<uint8_t>(base * high[r & 3][i]);
      }
      t.eg_inc[r][i] = inc;
    }
  }
}

// Detune, from the chip manual's table of detune against key code.
void build_detune(opnb_table_set& t) {
  static const uint8_t dt[32][3] = {
      {0, 1, 2},  {0, 1, 2},  {0, 1, 2},  {0, 1, 2},  {1, 2, 2},  {1, 2, 3},  {1, 2, 3},   {1, 2, 3},
      {1, 2, 4},  {1, 3, 4},  {1, 3, 4},  {1, 3, 5},  {2, 4, 5},  {2, 4, 6},  {2, 4, 6},   {2, 5, 7},
      {2, 5, 8},  {3, 6, 8},  {3, 6, 9},  {3, 7, 10}, {4, 8, 11}, {4, 8, 12}, {4, 9, 13},  {5, 10, 14},
      {5, 11, 16}, {6, 12, 17}, {6, 13, 19}, {7, 14, 20}, {8, 16, 22}, {8, 16, 22}, {8, 16, 22}, {8, 16, 22}};
  for (int k = 0; k < 32; k++) {
    t.detune[k][0] = 0;
    for (int d = 0; d < 3; d++) t.detune[k][d + 1] = dt[k][d];
  }
}

// LFO: samples per step of the 128-step counter for each rate (3.98 to
// 72.2 Hz at 8 MHz). Phase modulation: for a sensitivity and a depth m (0-7)
// the F-number offset in half units is a sum of quarters, halves and wholes
// of the top seven F-number bits, each rounded down, scaled up for the two
// deepest sensitivities and divided by four.
void build_lfo(opnb_table_set& t) {
  static const uint32_t period[8] = {108, 77, 71, 67, 62, 44, 8, 5};
  for (int i = 0; i < 8; i++) t.lfo_period[i] = period[i];
  // Terms per sensitivity 1-5 (6 and 7 as 5) and depth: bit 0 f/4, bit 1
  // f/2, bit 2 f.
  static const uint8_t terms[5][8] = {
      {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 2, 2}, {0, 0, 1, 1, 2, 2, 3, 3},
      {0, 0, 1, 2, 2, 2, 3, 4}, {0, 0, 2, 3, 4, 4, 5, 6}};
  for (int p = 0; p < 8; p++)
    for (int m = 0; m < 8; m++)
      for (int f = 0; f < 128; f++) {
        uint32_t o = 0;
        if (p > 0) {
          uint8_t bits = terms[p < 5 ? p - 1 : 4][m];
          o = ((bits & 1) ? f / 4 : 0) + ((bits & 2) ? f / 2 : 0) + ((bits & 4) ? f : 0);
          o = (o << (p == 6 ? 1 : p == 7 ? 2 : 0)) / 4;
        }
        t.pm_offset[p][m][f] = static_cast<uint8_t>(o);
      }
}

// ADPCM: the 49 step sizes and index changes of 4-bit ADPCM (ADPCM-A), the
// delta-T step factors of the chip manual (ADPCM-B).
void build_adpcm(opnb_table_set& t) {
  static const int16_t steps[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,  50,
                                    55,  60,  66,  73,  80,  88,  97,  107, 118, 130, 143, 157, 173,
                                    190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598,
                                    658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
  static const int8_t index[8] = {-1, -1, -1, -1, 2, 5, 7, 9};
  static const int16_t factor[8] = {57, 57, 57, 57, 77, 102, 128, 153};
  for (int i = 0; i < 49; i++) t.adpcm_a_step[i] = steps[i];
  for (int i = 0; i < 8; i++) t.adpcm_a_index[i] = index[i];
  for (int i = 0; i < 8; i++) t.adpcm_b_factor[i] = factor[i];
}

// SSG amplitudes of the 32 envelope steps (0 silent .. 31 loudest); a fixed
// volume v is step 2v + 1, volume 0 silent.
void build_ssg(opnb_table_set& t) {
  static const int32_t amplitude[32] = {0,    32,   78,   141,  178,  222,  262,  306,  369,   441,   509,
                                        585,  701,  836,  965,  1112, 1334, 1595, 1853, 2146,  2576,  3081,
                                        3576, 4135, 5000, 6006, 7023, 8155, 9963, 11976, 14132, 16382};
  for (int i = 0; i < 32; i++) t.ssg_env_level[i] = amplitude[i];
  t.ssg_volume_level[0] = 0;
  for (int v = 1; v < 16; v++) t.ssg_volume_level[v] = t.ssg_env_level[2 * v + 1];
}

opnb_table_set build() {
  opnb_table_set t{};
  build_operator(t);
  build_envelope(t);
  build_detune(t);
  build_lfo(t);
  build_adpcm(t);
  build_ssg(t);
  return t;
}

}  // namespace

const opnb_table_set& opnb_tables() {
  static const opnb_table_set tables = build();
  return tables;
}
