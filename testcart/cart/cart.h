/* The test cartridge's C side: board addresses, the work RAM record
   shared with the assembly (cart.inc) and the helpers both sides call. */
#ifndef CART_H
#define CART_H

/* Gives C code fixed addresses for the board's ports and for a work RAM record, and declares the
   calls that cross between C and assembly. Scenes go through the sprite and print helpers, which
   end in port writes or assembly routines. The main loop sets the pad and frame variables that
   scenes read. */
typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;

/* Volatile keeps each access in place: port reads and writes have side effects or change on their
   own, so none may be merged or dropped. */
#define REG8(a) (*(volatile u8*)(a))
#define REG16(a) (*(volatile u16*)(a))
#define REG32(a) (*(volatile u32*)(a))

#define PORT_P1 0x300000
#define PORT_WATCHDOG 0x300001
#define PORT_TEST 0x300081
#define PORT_SOUND 0x320000
#define PORT_STATUS 0x380000
/* The address alone picks latch and state, so callers write 0. n must stay 0 to 7: LATCH_ON(8)
   would be 0x3A0011, which is LATCH_OFF(0). */
#define LATCH_ON(n) (0x3A0001 + 2 * (n))
#define LATCH_OFF(n) (0x3A0011 + 2 * (n))
#define VRAM_ADDR 0x3C0000
#define VRAM_DATA 0x3C0002
#define VRAM_MOD 0x3C0004
#define VID_MODE 0x3C0006
#define TIMER_HIGH 0x3C0008
#define TIMER_LOW 0x3C000A
#define IRQ_ACK 0x3C000C
#define PALETTE 0x400000
#define BANK_REG 0x2FFFF0
#define BACKUP_TEST 0xD00100

/* Work RAM record (cart.inc has the same addresses). */
#define RES_PASSED 0x100004
#define RES_FAILED 0x100008
#define RES_FIRST 0x10000C
#define RES_TOTAL 0x100010
#define RES_RUNS 0x100014
#define RES_RTC 0x100018
#define VBL_COUNT 0x100020
#define TIMER_COUNT 0x100024
#define RASTER_LINE 0x10002C
#define BACKDROP 0x100048
#define EX_QUICK 0x10004C
#define RES_FIRST_ACTUAL 0x100050
#define RES_FIRST_EXPECTED 0x100054

#define RASTER_FIRST 57830

/* Sprite tiles (tools/gfx.py). */
#define TILE_ARROW 1
#define TILE_BALL 2
#define TILE_CHECKER 3
#define TILE_RING 4
/* Auto-animation replaces the low tile bits, so the first tile must be a multiple of the frame
   count: 8 runs through 8 to 15. */
#define TILE_ANIM8 8
#define TILE_ANIM4 16
#define TILE_STRIPE 32
#define TILE_SHIP 1536

/* Sound commands (snd/cart_snd.s). */
#define SND_PING 0x01
#define SND_STATUS 0x02
#define SND_FM 0x10
#define SND_SSG 0x11
#define SND_PCMA 0x12
#define SND_PCMB 0x13
#define SND_STOP 0x14
#define SND_TUNE 0x15
/* The scene number is ORed in, so scene 3 sends 0x23. */
#define SND_SCENE 0x20

/* Input bits, active high after inversion. */
#define IN_UP 0x01
#define IN_DOWN 0x02
#define IN_LEFT 0x04
#define IN_RIGHT 0x08
#define IN_A 0x10
#define IN_B 0x20
#define IN_C 0x40
#define IN_D 0x80

/* Assembly helpers. */
void wait_vblank(void);
void sys_print(int col, int row, int attr, const char* text);
void sys_hex(int col, int row, int attr, unsigned value, int digits);
void sys_rtc_read(u8* six_bytes);
void sys_clear_fix(void);
void exerciser_run(void);
void ex_check_c(int id, unsigned actual, unsigned expected);
int bank_entry(int x);

/* C side. */
void c_checks(void);
void vram_write(u16 address, u16 value);
u16 vram_read(u16 address);
void sprite_set(int n, int x, int y, int height, int shrink, int chain);
void sprite_tile(int n, int slot, u32 tile, int palette, int flags);
void sprites_clear(int first, int count);
void print(int col, int row, const char* text);
void print_hex(int col, int row, unsigned value, int digits);
void send_sound(u8 command);
void kick(void);

extern u8 pad_now, pad_pressed;
extern u32 scene_frames;

#endif
