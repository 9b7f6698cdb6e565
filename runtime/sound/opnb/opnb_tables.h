// opnb tables: built once, on first use, from the chip's documented formulas
// and measured values; read in the per-sample paths.
#pragma once
#include <cstdint>

struct opnb_table_set {
  // Operator output magnitude for the fraction (low 8 bits) of a total
  // attenuation in 4.8 fixed point; shifted right by its octave it is the
  // 13-bit magnitude of the operator's output (0 from octave 13 on).
  int32_t exp_value[256];
  // Sine log for a 10-bit phase: -log2(|sin|) in 4.8 fixed point (bit 9 of
  // the phase gives the sign).
  uint16_t sin_log[1024];
  // Envelope rate shift and the eight-step increment pattern of each rate.
  uint8_t eg_shift[64];
  uint8_t eg_inc[64][8];
  // Detune in phase-increment units for a key code (0-31) and detune amount.
  uint8_t detune[32][4];
  // Phase modulation: offset of twice the F-number for a sensitivity
  // (0-7), a depth (0-7) and the top seven F-number bits.
  uint8_t pm_offset[8][8][128];
  // LFO: samples per LFO step for each rate setting (the first step comes
  // one sample later).
  uint32_t lfo_period[8];
  // ADPCM-A step sizes and index changes.
  int16_t adpcm_a_step[49];
  int8_t adpcm_a_index[8];
  // ADPCM-B step size factors (x 64).
  int16_t adpcm_b_factor[8];
  // SSG levels: the envelope's 32 steps (0 silent .. 31 loudest) and the
  // fixed volumes (0..15).
  int32_t ssg_env_level[32];
  int32_t ssg_volume_level[16];
};

const opnb_table_set& opnb_tables();
