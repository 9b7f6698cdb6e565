/* Self-checks in compiled C (cases 500 and up): a switch that compiles to
   a jump table, calls through function pointers, tail calls, the 32-bit
   multiply and divide helpers, and the board: backup RAM locking, video
   RAM and palette read-back, and the program ROM window at 0x200000. */
#include "cart.h"

static int __attribute__((noipa)) op_add(int a, int b) { return a + b; }
static int __attribute__((noipa)) op_sub(int a, int b) { return a - b; }
static int __attribute__((noipa)) op_mul(int a, int b) { return a * b; }
static int __attribute__((noipa)) op_div(int a, int b) { return a / b; }
static int __attribute__((noipa)) op_mod(int a, int b) { return a % b; }

typedef int (*binary_op)(int, int);
static binary_op const ops[] = {op_add, op_sub, op_mul, op_div, op_mod};

/* Dense cases with different work each: a jump table, not a value table. */
static int __attribute__((noipa)) dispatch(int which, int x) {
  switch (which) {
    case 0: return op_add(x, 1);
    case 1: return op_mul(x, 3);
    case 2: return x << 4;
    case 3: return op_sub(0, x);
    case 4: return x ^ 0x55;
    case 5: return op_div(x, 7);
    case 6: return (x & 0xF0) | 9;
    case 7: return op_mod(x, 10);
    default: return -1;
  }
}

/* Sibling calls: each returns the next call's result directly. */
static int __attribute__((noipa)) tail_c(int x) { return x * 5 + 2; }
static int __attribute__((noipa)) tail_b(int x) { return tail_c(x - 3); }
static int __attribute__((noipa)) tail_a(int x) { return tail_b(x + 10); }

/* Tail recursion: Euclid's algorithm. */
static unsigned __attribute__((noipa)) gcd(unsigned a, unsigned b) { return b ? gcd(b, a % b) : a; }

static void check(int id, unsigned actual, unsigned expected) { ex_check_c(id, actual, expected); }

static void check_compiled(void) {
  static const unsigned expected_dispatch[9] = {
      43,         /* 42 + 1 */
      126,        /* 42 * 3 */
      672,        /* 42 << 4 */
      0xFFFFFFD6, /* -42 */
      127,        /* 0x2A ^ 0x55 = 0x7F */
      6,          /* 42 / 7 */
      41,         /* 0x20 | 9 */
      2,          /* 42 % 10 */
      0xFFFFFFFF, /* default */
  };
  for (int i = 0; i < 9; i++) check(500 + i, (unsigned)dispatch(i, 42), expected_dispatch[i]);
  /* ops[i](-100, 7): -93, -107, -700, -14 (toward zero), -2 (sign of a). */
  static const int expected_ops[5] = {-93, -107, -700, -14, -2};
  for (int i = 0; i < 5; i++) check(510 + i, (unsigned)ops[i](-100, 7), (unsigned)expected_ops[i]);
  check(515, (unsigned)tail_a(4), 57);           /* (4 + 10 - 3) * 5 + 2 */
  check(516, gcd(1071, 462), 21);
  volatile unsigned big = 0x12345678, small = 0x1234;
  /* 0x12345678 * 0x1234, low 32 bits: 0x45678000 (x 0x1000) + 0x68ACF000 (x 0x200)
     + 0x69D03680 (x 0x30) + 0x48D159E0 (x 4) = 0x60B60060. */
  check(517, big * small, 0x60B60060);
  check(518, big / small, 0x10004); /* 0x12345678 = 0x1234 * 0x10004 (0x123448D0) + 0xDA8 */
  check(519, big % small, 0xDA8);
  volatile int neg = -1000001;
  check(520, (unsigned)(neg / 1000), (unsigned)-1000);
  check(521, (unsigned)(neg % 1000), (unsigned)-1);
}

static void check_board(void) {
  /* Backup RAM: writable only while latch 6 is off. */
  REG8(LATCH_OFF(6)) = 0;
  REG16(BACKUP_TEST) = 0x1234;
  check(530, REG16(BACKUP_TEST), 0x1234);
  REG8(LATCH_ON(6)) = 0;
  REG16(BACKUP_TEST) = 0x5678;
  check(531, REG16(BACKUP_TEST), 0x1234);
  REG8(LATCH_OFF(6)) = 0;
  REG16(BACKUP_TEST) = 0;
  REG8(LATCH_ON(6)) = 0;
  check(532, REG16(BACKUP_TEST), 0);
  /* Video RAM through its port, with a modulo; palette word read-back. */
  REG16(VRAM_MOD) = 0x20;
  REG16(VRAM_ADDR) = 0x6000;
  REG16(VRAM_DATA) = 0xBEEF;
  REG16(VRAM_DATA) = 0xF00D;
  REG16(VRAM_ADDR) = 0x6020;
  check(533, REG16(VRAM_DATA), 0xF00D);
  REG16(VRAM_MOD) = 1;
  check(534, vram_read(0x6000), 0xBEEF);
  REG16(PALETTE + 0x1000) = 0x7A5C;
  check(535, REG16(PALETTE + 0x1000 + 0x2000), 0x7A5C); /* 8 KB mirror */
  /* The window at 0x200000: code and data of the second megabyte, before
     and after a bank register write (a 2 MB ROM always shows it). */
  check(536, (unsigned)bank_entry(5), 0x4321A);  /* 10 + 0x10 + 0x200 + 0x3000 + 0x40000 */
  REG8(BANK_REG) = 1;
  check(537, (unsigned)bank_entry(7), 0x4321E);
  REG8(BANK_REG) = 0;
}

void c_checks(void) {
  check_compiled();
  check_board();
}
