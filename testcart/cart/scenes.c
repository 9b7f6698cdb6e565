/* The scenes: what each shows and exercises is listed in README.md. */
#include "cart.h"

/* ---- sprite helpers ---- */

void sprite_set(int n, int x, int y, int height, int shrink, int chain) {
  /* y is the screen line of the sprite's first line (line position y + 16). */
  int pos = (512 - (y + 16)) & 0x1FF;
  vram_write((u16)(0x8000 + n), (u16)shrink);
  vram_write((u16)(0x8200 + n), (u16)(pos << 7 | (chain ? 0x40 : 0) | height));
  vram_write((u16)(0x8400 + n), (u16)((x & 0x1FF) << 7));
}

void sprite_tile(int n, int slot, u32 tile, int palette, int flags) {
  vram_write((u16)(n * 64 + slot * 2), (u16)tile);
  vram_write((u16)(n * 64 + slot * 2 + 1), (u16)(palette << 8 | ((tile >> 16) & 15) << 4 | flags));
}

void sprites_clear(int first, int count) {
  REG16(VRAM_MOD) = 1;
  REG16(VRAM_ADDR) = (u16)(0x8200 + first);
  for (int i = 0; i < count; i++) REG16(VRAM_DATA) = 0;
}

/* ---- 0: exerciser results ---- */

/* Passed, failed and runs from the result record, from map row `row` on. */
static void show_counts(int row) {
  print(2, row, "CPU CASES PASSED");
  print_hex(20, row, REG32(RES_PASSED), 4);
  print(2, row + 1, "CPU CASES FAILED");
  print_hex(20, row + 1, REG32(RES_FAILED), 4);
  print(2, row + 2, "RUNS");
  print_hex(20, row + 2, REG32(RES_RUNS), 8);
  print(30, row, REG32(RES_FAILED) ? "FAIL" : "PASS");
}

static void show_results(void) {
  show_counts(8);
  print(2, 11, "FIRST FAILING CASE");
  print_hex(22, 11, REG32(RES_FIRST), 4);
  if (REG32(RES_FAILED)) {
    print(2, 12, "SAW");
    print_hex(6, 12, REG32(RES_FIRST_ACTUAL), 8);
    print(15, 12, "WANTED");
    print_hex(22, 12, REG32(RES_FIRST_EXPECTED), 8);
  }
}

void scene_overview_enter(void) {
  print(2, 14, "START: NEXT SCENE");
  print(2, 15, "TEST: WATCHDOG SCENE");
  print(2, 17, "SOUND REPLY");
}

void scene_overview_frame(void) {
  show_results();
  print_hex(14, 17, REG8(PORT_SOUND), 2);
}

/* ---- 1: sprites ---- */

static int ship_x = 150, ship_y = 120, bank;

void scene_sprites_enter(void) {
  /* 1: the ship (a tile of the fourth file pair), moved by player 1. */
  sprite_tile(1, 0, TILE_SHIP, 3, 0);
  /* 2-5: a chained group of two-tile columns. */
  for (int n = 2; n <= 5; n++) {
    sprite_tile(n, 0, TILE_BALL, 1, 0);
    sprite_tile(n, 1, TILE_CHECKER, 2, 0);
  }
  /* 6-9: one arrow, unflipped, flipped horizontally, vertically, both. */
  for (int i = 0; i < 4; i++) {
    sprite_tile(6 + i, 0, TILE_ARROW, 3, i);
    sprite_set(6 + i, 20 + i * 24, 40, 1, 0x0FFF, 0);
  }
  /* 10: 8-frame auto-animation; 11: 4-frame. */
  sprite_tile(10, 0, TILE_ANIM8, 3, 8);
  sprite_set(10, 130, 40, 1, 0x0FFF, 0);
  sprite_tile(11, 0, TILE_ANIM4, 3, 4);
  sprite_set(11, 154, 40, 1, 0x0FFF, 0);
  /* 12: a full-height column of 32 tiles; 13: a repeating one (height 40). */
  for (int t = 0; t < 32; t++) sprite_tile(12, t, TILE_STRIPE + (u32)t, 2, 0);
  sprite_set(12, 296, 0, 32, 0x0FFF, 0);
  for (int t = 0; t < 32; t++) sprite_tile(13, t, TILE_STRIPE + (u32)(31 - t), 2, 0);
  sprite_set(13, 276, 0, 40, 0x0F0F, 0);
  /* 100-199: a hundred sprites on lines 192-207; only 96 per line show. */
  for (int i = 0; i < 100; i++) {
    sprite_tile(100 + i, 0, TILE_RING, 2, 0);
    sprite_set(100 + i, 2 + i * 3, 192, 1, 0x0FFF, 0);
  }
  REG16(VID_MODE) = 0x0700;               /* animation every 8 frames */
  print(2, 26, "A: PALETTE BANK  ARROWS: SHIP");
  print(2, 28, "BANK");
}

void scene_sprites_frame(void) {
  if (pad_now & IN_LEFT) ship_x -= 2;
  if (pad_now & IN_RIGHT) ship_x += 2;
  if (pad_now & IN_UP) ship_y -= 2;
  if (pad_now & IN_DOWN) ship_y += 2;
  ship_x &= 0x1FF;
  ship_y = ship_y < 0 ? 0 : ship_y > 208 ? 208 : ship_y;
  sprite_set(1, ship_x, ship_y, 1, 0x0FFF, 0);
  /* The chained group shrinks both ways in a cycle. */
  int e = 15 - (int)((scene_frames >> 2) & 15);
  int g = 255 - (int)((scene_frames * 3) & 127);
  sprite_set(2, 40, 80, 2, e << 8 | g, 0);
  for (int n = 3; n <= 5; n++) sprite_set(n, 0, 0, 0, e << 8, 1);
  if ((pad_pressed & IN_A) || (scene_frames & 127) == 127) {
    bank ^= 1;
    REG8(bank ? LATCH_ON(7) : LATCH_OFF(7)) = 0;
  }
  print_hex(7, 28, (unsigned)bank, 1);
}

/* ---- 2: raster timer ---- */

void scene_raster_enter(void) {
  REG16(TIMER_HIGH) = RASTER_FIRST >> 16;
  REG16(TIMER_LOW) = RASTER_FIRST & 0xFFFF;
  /* Interrupt on, start at every vblank, auto-repeat; animation running. */
  REG16(VID_MODE) = 0x03D0;
  print(2, 8, "BACKDROP STRIPES FROM LINE 112");
  print(2, 10, "FIRST EVENT LINE COUNTER");
  print(2, 11, "TIMER INTERRUPTS");
}

void scene_raster_frame(void) {
  print_hex(27, 10, REG16(RASTER_LINE) >> 7, 3);
  print_hex(27, 11, REG32(TIMER_COUNT), 6);
}

/* ---- 3: sound ---- */

static u8 last_command;

static void sound(u8 command) {
  last_command = command;
  send_sound(command);
}

void scene_sound_enter(void) {
  print(2, 8, "A FM  B SSG  C ADPCM-A  D ADPCM-B");
  print(2, 9, "UP TUNE  DOWN STOP");
  print(2, 11, "COMMAND");
  print(2, 12, "REPLY");
  sound(SND_TUNE);
}

void scene_sound_frame(void) {
  static const u8 by_button[8] = {SND_TUNE, SND_STOP, 0, 0, SND_FM, SND_SSG, SND_PCMA, SND_PCMB};
  int sent = 0;
  for (int b = 0; b < 8; b++)
    if ((pad_pressed & (1 << b)) && by_button[b]) sound(by_button[b]), sent = 1;
  /* Not beside a button's command: the second would overwrite the first in
     the latch before the Z80 has read it. */
  if (!sent && (scene_frames & 31) == 16) sound(SND_STATUS);
  print_hex(10, 11, last_command, 2);
  print_hex(10, 12, REG8(PORT_SOUND), 2);
}

/* ---- 4: CPU-bound loop for benchmarks ---- */

void scene_cpu_enter(void) {
  REG8(EX_QUICK) = 1;                     /* no STOP or masked waits */
  print(2, 8, "EXERCISER LOOPING");
}

void scene_cpu_frame(void) {
  u32 frame = REG32(VBL_COUNT);
  do {
    exerciser_run();
    kick();
  } while (REG32(VBL_COUNT) == frame);
  show_counts(10);
}

/* ---- 5: watchdog: the main loop stops kicking ---- */

void scene_watchdog_enter(void) {
  print(2, 8, "NO MORE WATCHDOG KICKS");
  print(2, 9, "THE BOARD RESETS IN 8 FRAMES");
}

void scene_watchdog_frame(void) {
  print_hex(2, 11, scene_frames, 2);
}
