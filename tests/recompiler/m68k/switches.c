/* gcc's switch forms (an int, an unsigned char and a short index, an
   unsigned one with an offset): each case calls its own marker, so a case
   that discovery finds makes its marker an entry point. */
volatile int sink;
#define MARK(n) static void __attribute__((noipa)) mark##n(void) { sink = n * 7 + 1; }
MARK(0) MARK(1) MARK(2) MARK(3) MARK(4) MARK(5) MARK(6) MARK(7) MARK(8) MARK(9)
MARK(10) MARK(11) MARK(12) MARK(13) MARK(14) MARK(15) MARK(16) MARK(17) MARK(18) MARK(19)
MARK(20) MARK(21) MARK(22) MARK(23)

static void __attribute__((noipa)) by_int(int x) {
  switch (x) {
    case 0: mark0(); break;
    case 1: mark1(); break;
    case 2: mark2(); break;
    case 3: mark3(); break;
    case 4: mark4(); break;
    case 5: mark5(); break;
  }
}
static void __attribute__((noipa)) by_uchar(unsigned char x) {
  switch (x) {
    case 10: mark6(); break;
    case 11: mark7(); break;
    case 12: mark8(); break;
    case 13: mark9(); break;
    case 14: mark10(); break;
    case 15: mark11(); break;
  }
}
static void __attribute__((noipa)) by_short(short x) {
  switch (x) {
    case -2: mark12(); break;
    case -1: mark13(); break;
    case 0: mark14(); break;
    case 1: mark15(); break;
    case 2: mark16(); break;
    case 3: mark17(); break;
  }
}
static void __attribute__((noipa)) by_unsigned(unsigned x) {
  switch (x) {
    case 100: mark18(); break;
    case 101: mark19(); break;
    case 102: mark20(); break;
    case 103: mark21(); break;
    case 104: mark22(); break;
    case 105: mark23(); break;
  }
}

typedef void (*fn)(void);
/* What the test reads: the switch functions to seed, then the markers. */
__attribute__((section(".lists"), used)) static const fn lists[] = {
    (fn)by_int, (fn)by_uchar, (fn)by_short, (fn)by_unsigned, 0,
    mark0, mark1, mark2, mark3, mark4, mark5, mark6, mark7, mark8, mark9, mark10, mark11,
    mark12, mark13, mark14, mark15, mark16, mark17, mark18, mark19, mark20, mark21, mark22, mark23, 0};
