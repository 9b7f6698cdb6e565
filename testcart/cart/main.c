/* The test cartridge's main loop: a header of live machine state on the
   fix layer, and one scene at a time. Start steps to the next scene; the
   test button jumps to the watchdog scene. */
#include "cart.h"

/* Runs the cartridge: start-up sets the palettes, opens interrupts and runs the exerciser once,
   then an endless loop does one pass per vertical blank. Each pass kicks the watchdog, samples the
   inputs, changes scene if asked, draws the header and calls the current scene's frame function.
   Scenes plug in through a table of enter and frame functions, and share the pad state and
   scene_frames with the loop. */
u8 pad_now, pad_pressed;
u32 scene_frames;
static u8 pad_prev, start_prev;
static int scene;

void kick(void) { REG8(PORT_WATCHDOG) = 0; }

/* The address must go first, since the data port uses whatever address is set. The write then
   advances that address by the modulo, so later raw data writes continue from there. */
void vram_write(u16 address, u16 value) {
  REG16(VRAM_ADDR) = address;
  REG16(VRAM_DATA) = value;
}

/* Reading does not advance the address; only data writes add the modulo. */
u16 vram_read(u16 address) {
  REG16(VRAM_ADDR) = address;
  return REG16(VRAM_DATA);
}

void print(int col, int row, const char* text) { sys_print(col, row, 0, text); }
void print_hex(int col, int row, unsigned value, int digits) { sys_hex(col, row, 0, value, digits); }

void send_sound(u8 command) { REG8(PORT_SOUND) = command; }

/* Palette words for both banks: bank 1 swaps red and blue, so a bank
   switch is plain to see. */
static u16 bank_colour(u16 c, int bank) {
  /* Only the nibbles at bits 8-11 and 0-3 trade places; the top nibble and green stay. For bank 1,
     0x7FD0 becomes 0x70DF. */
  if (!bank) return c;
  return (c & 0xF0F0) | ((c & 0x0F00) >> 8) | ((c & 0x000F) << 8);
}

static void setup_palettes(void) {
  /* Counts down so that bank 0 is the one left selected. The latch must be switched before the
     writes, because the palette window reaches only the selected bank. */
  for (int bank = 1; bank >= 0; bank--) {
    REG8(bank ? LATCH_ON(7) : LATCH_OFF(7)) = 0;
    volatile u16* pal = (volatile u16*)PALETTE;
    pal[1] = 0x7FFF;                        /* text */
    pal[2] = 0x8000;                        /* shadow */
    pal[3] = bank_colour(0x7FD0, bank);     /* cartridge text */
    for (int pen = 1; pen < 16; pen++) {
      /* Red falls as green rises: pen 1 gives 0x0E14 and pen 15 gives 0x00F4. */
      pal[16 + pen] = bank_colour((u16)((15 - pen) << 8 | pen << 4 | 4), bank); /* ball */
      pal[32 + pen] = bank_colour((u16)(pen << 8 | 0x08), bank);                /* stripes */
    }
    /* Replaces the stripe colour the loop gave pen 5, so it has to come after the loop. */
    pal[32 + 5] = bank_colour(0x0FA0, bank);  /* ring */
    pal[48 + 1] = 0x7FFF;
    pal[48 + 2] = bank_colour(0x0F00, bank);  /* arrow */
    pal[48 + 3] = bank_colour(0x00F0, bank);
    pal[48 + 4] = bank_colour(0x000F, bank);
    pal[48 + 6] = bank_colour(0x0FF0, bank);  /* ship */
    pal[48 + 7] = bank_colour(0x0888, bank);
    pal[48 + 9] = bank_colour(0x0226, bank);  /* animation tiles */
    pal[48 + 10] = bank_colour(0x0622, bank);
    pal[4095] = bank_colour(0x0113, bank);
  }
}

/* enter runs once when the scene is chosen, after the common reset; frame runs on each pass of the
   main loop, starting with the same pass. */
struct scene {
  const char* name;
  void (*enter)(void);
  void (*frame)(void);
};

void scene_overview_enter(void);
void scene_overview_frame(void);
void scene_sprites_enter(void);
void scene_sprites_frame(void);
void scene_raster_enter(void);
void scene_raster_frame(void);
void scene_sound_enter(void);
void scene_sound_frame(void);
void scene_cpu_enter(void);
void scene_cpu_frame(void);
void scene_watchdog_enter(void);
void scene_watchdog_frame(void);

/* Both the index of the last table entry and the length of the Start cycle: (4 + 1) % 5 returns to
   scene 0. A new scene in the cycle goes before this entry and raises the number. */
#define SCENE_WATCHDOG 5
static const struct scene scenes[] = {
    {"EXERCISER", scene_overview_enter, scene_overview_frame},
    {"SPRITES  ", scene_sprites_enter, scene_sprites_frame},
    {"RASTER   ", scene_raster_enter, scene_raster_frame},
    {"SOUND    ", scene_sound_enter, scene_sound_frame},
    {"CPU LOOP ", scene_cpu_enter, scene_cpu_frame},
    {"WATCHDOG ", scene_watchdog_enter, scene_watchdog_frame},
};

/* Puts shared state back to a known start before calling the scene's enter function, which can
   then override it, as the CPU scene does with EX_QUICK and the raster scene with the mode
   register. */
static void enter_scene(int n) {
  scene = n;
  scene_frames = 0;
  REG8(EX_QUICK) = 0;
  REG16(VID_MODE) = 0;                    /* timer off, animation stopped */
  REG8(LATCH_OFF(7)) = 0;                 /* palette bank 0 */
  REG16(BACKDROP) = 0x0113;
  sprites_clear(0, 381);
  sys_clear_fix();
  print(2, 2, "TESTCART   SCENE");
  print_hex(19, 2, (unsigned)n, 1);
  print(21, 2, scenes[n].name);
  send_sound((u8)(SND_SCENE | n));
  scenes[n].enter();
}

/* Two decimal digits, one per nibble, so that hex printing shows decimal: 12 becomes 0x12. Holds
   for 0 to 99. */
static unsigned bcd(unsigned v) { return (v / 10) << 4 | (v % 10); }

static void draw_clock(void) {
  u8 t[6];
  sys_rtc_read(t);
  print(2, 4, "20");
  print_hex(4, 4, t[5], 2);
  print(6, 4, "-");
  /* The month is a binary nibble sharing its byte with the weekday, so it needs converting: 0xC
     prints as 12. The other fields print as they come. */
  print_hex(7, 4, bcd(t[4] >> 4), 2);
  print(9, 4, "-");
  print_hex(10, 4, t[3], 2);
  print_hex(13, 4, t[2], 2);
  print(15, 4, ":");
  print_hex(16, 4, t[1], 2);
  print(18, 4, ":");
  print_hex(19, 4, t[0], 2);
  print(22, 4, "DAY");
  print_hex(26, 4, t[4] & 15, 1);
}

/* The port is active low, hence the inversion. A press is a bit set now but clear last time: going
   from 0x10 to 0x30 gives 0x20. Call it once per pass, as a second call would wipe out the
   presses. */
static void read_inputs(void) {
  pad_now = (u8)~REG8(PORT_P1);
  pad_pressed = pad_now & (u8)~pad_prev;
  pad_prev = pad_now;
}

static void draw_header(void) {
  print(2, 3, "FRAME");
  print_hex(8, 3, REG32(VBL_COUNT), 8);
  print(18, 3, "BOOTS");
  print_hex(24, 3, REG32(0xD00004), 4);
  /* Refreshes the clock on one count in 32; a scene change wipes it, so the main loop redraws it
     then. */
  if ((REG32(VBL_COUNT) & 31) == 1) draw_clock();
  print(2, 5, "P1");
  print_hex(5, 5, pad_now, 2);
  print(8, 5, "P2");
  print_hex(11, 5, (u8)~REG8(0x340000), 2);
  print(14, 5, "ST");
  print_hex(17, 5, (u8)~REG8(PORT_STATUS) & 0x7F, 2);
  print(20, 5, "CN");
  print_hex(23, 5, (u8)~REG8(0x320001) & 7, 1);
}

void cart_main(void) {
  /* Clears the three interrupt levels, so that nothing left pending fires when the mask is lowered
     below. */
  REG16(IRQ_ACK) = 7;
  setup_palettes();
  REG16(BACKDROP) = 0x0113;
  sys_rtc_read((u8*)RES_RTC);
  /* Stays in supervisor mode with interrupt mask 0, letting the interrupts in. The memory clobber
     stops the compiler from moving memory accesses across this point. */
  __asm__ volatile("move.w #0x2000,%%sr" ::: "memory");
  exerciser_run();
  send_sound(SND_PING);
  enter_scene(0);
  draw_clock();
  u32 last_frame = REG32(VBL_COUNT);
  for (;;) {
    /* A frame whose work ran past the next vblank goes on at once. */
    if (REG32(VBL_COUNT) == last_frame) wait_vblank();
    last_frame = REG32(VBL_COUNT);
    /* Withheld in the watchdog scene so that the board resets; no branch below leaves that scene. */
    if (scene != SCENE_WATCHDOG) kick();
    read_inputs();
    u8 start = !(REG8(PORT_STATUS) & 1);
    u8 test = !(REG8(PORT_TEST) & 0x80);
    /* Needs no edge detection: once the watchdog scene is current, a held button no longer
       matches. */
    if (test && scene != SCENE_WATCHDOG) {
      enter_scene(SCENE_WATCHDOG);
    } else if (start && !start_prev && scene != SCENE_WATCHDOG) {
      enter_scene((scene + 1) % SCENE_WATCHDOG);
      draw_clock();
    }
    /* Updated after the test above, so holding Start steps one scene only. */
    start_prev = start;
    draw_header();
    scenes[scene].frame();
    /* Counted after the frame call, so a scene's first frame sees 0. */
    scene_frames++;
  }
}
