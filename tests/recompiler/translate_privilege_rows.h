// Privileged instructions run by a routine in user state, where the
// interpreter would raise a privilege violation: a routine runs them as in
// supervisor state. Each row is translated at build time by the
// differential test's generator into a routine of its own and run from
// user state with A7 (the user stack pointer) at 0x180000, other_sp (the
// supervisor stack pointer) at 0x170000, A3 = 0x123456 and D0 = 0xCAFEF00D.
// An RTE frame of the row's status register and return address 0x2468 lies
// on the user stack; the supervisor stack holds a frame that must not be
// used (status register 0x2000, return address 0x1357).
#pragma once
#include <cstdint>

struct translate_privilege_row {
  const char* name;
  uint16_t code[4];
  uint32_t words;
  uint16_t sr;        // at the start: S clear
  uint16_t frame_sr;  // of the frame on the user stack
  // After the routine:
  uint32_t a7, other_sp, a3;
  uint16_t end_sr;
  uint32_t pc;
  uint32_t pushed_at;  // where D0 was pushed, 0 for no push
};

constexpr uint32_t translate_privilege_code = 0x001000;
constexpr uint32_t translate_privilege_usp = 0x180000;
constexpr uint32_t translate_privilege_ssp = 0x170000;
constexpr uint32_t translate_privilege_a3 = 0x123456;
constexpr uint32_t translate_privilege_d0 = 0xCAFEF00D;

inline const translate_privilege_row translate_privilege_rows[] = {
    // A status-register write ends the routine, so the push after it waits.
    {"MOVE #$2700,SR enters supervisor state: the stacks swap", {0x46FC, 0x2700, 0x2F00}, 3, 0x0000, 0,
     0x170000, 0x180000, 0x123456, 0x2700, 0x1004, 0},
    {"MOVE #$0715,SR stays in user state", {0x46FC, 0x0715}, 2, 0x0000, 0, 0x180000, 0x170000, 0x123456, 0x0715,
     0x1004, 0},
    {"ANDI #$F8FF,SR lowers the mask in user state", {0x027C, 0xF8FF}, 2, 0x0519, 0, 0x180000, 0x170000, 0x123456,
     0x0019, 0x1004, 0},
    {"ORI #$2000,SR enters supervisor state", {0x007C, 0x2000}, 2, 0x0300, 0, 0x170000, 0x180000, 0x123456, 0x2300,
     0x1004, 0},
    {"EORI #$2700,SR enters supervisor state and flips the mask", {0x0A7C, 0x2700}, 2, 0x0304, 0, 0x170000,
     0x180000, 0x123456, 0x2404, 0x1004, 0},
    // MOVE USP reaches A7 in user state and does not end the routine; the
    // push after it sets N.
    {"MOVE USP,A3 reads A7", {0x4E6B, 0x2F00}, 2, 0x0000, 0, 0x17FFFC, 0x170000, 0x180000, 0x0008, 0x1004,
     0x17FFFC},
    {"MOVE A3,USP writes A7, and a push then uses it", {0x4E63, 0x2F00}, 2, 0x0000, 0, 0x123452, 0x170000,
     0x123456, 0x0008, 0x1004, 0x123452},
    {"RTE pops the user stack and stays in user state", {0x4E73}, 1, 0x0000, 0x0011, 0x180006, 0x170000,
     0x123456, 0x0011, 0x2468, 0},
    {"RTE pops the user stack, then enters supervisor state", {0x4E73}, 1, 0x0000, 0x2704, 0x170000, 0x180006,
     0x123456, 0x2704, 0x2468, 0},
};
