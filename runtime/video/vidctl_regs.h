// The video controller's registers as the 68000 sees them, at 0x3C0000 + r;
// the 128 KB from 0x3C0000 repeats them. Each diagram reads from bit 15
// (left) to bit 0 (right).
#pragma once
#include <cstdint>

//   r    write                                 read
//   0x0  video RAM address                     the video RAM word at the address
//   0x2  video RAM data; address += modulo     as 0x0
//   0x4  modulo                                modulo
//   0x6  mode                                  line counter
//   0x8  timer reload, high half               as 0x0
//   0xA  timer reload, low half                as 0x2
//   0xC  interrupt acknowledge                 as 0x4
//   0xE  nothing                               as 0x6
// Writes decode address bits 1-3 and so repeat every 16 bytes; reads
// decode bits 1-2 and repeat every 8.
constexpr uint32_t VIDCTL_WRITE_SELECT = 0xE;
constexpr uint32_t VIDCTL_READ_SELECT = 0x6;
constexpr uint32_t VIDCTL_READ_MODULO = 0x4;
constexpr uint32_t VIDCTL_READ_LINE_COUNTER = 0x6;

// Video RAM address register:
//   0---xxxxxxxxxxxx  with bit 15 clear: words 0x0000-0x7FFF as they are
//   1----xxxxxxxxxxx  with bit 15 set: the 2,048 control words from 0x8000
// A data write adds the modulo to the low 15 bits and keeps bit 15.
constexpr uint16_t VRAM_ADDRESS_CONTROL = 0x8000;
constexpr uint16_t VRAM_ADDRESS_CONTROL_WORDS = 0x07FF;
constexpr uint16_t VRAM_ADDRESS_STEP_BITS = 0x7FFF;

// Mode register (write 0x6):
//   xxxxxxxx--------  auto-animation speed: vertical blanks per step, minus one
//   --------x-------  timer: restart from each event (auto-repeat)
//   ---------x------  timer: start at each vertical blank
//   ----------x-----  timer: start when the reload's low half is written
//   -----------x----  timer: raise interrupt level 2 at each event
//   ------------x---  auto-animation stopped
//   -------------xxx  not used
// timer_mode keeps bits 4-7 in place.
constexpr uint32_t MODE_ANIM_SPEED_SHIFT = 8;
constexpr uint32_t MODE_ANIM_STOPPED = 0x08;
constexpr uint32_t MODE_TIMER_BITS = 0xF0;
constexpr uint8_t TIMER_IRQ_ENABLE = 0x10;
constexpr uint8_t TIMER_START_ON_RELOAD = 0x20;
constexpr uint8_t TIMER_START_AT_VBLANK = 0x40;
constexpr uint8_t TIMER_REPEAT = 0x80;

// Line counter (read 0x6):
//   xxxxxxxxx-------  line counter: 0x100 at the frame's first line (-16),
//                     counting up to 0x1FF, then on from 0xF8
//   ---------0000---  read as 0
//   -------------xxx  auto-animation counter, low three bits
constexpr uint32_t LINE_COUNTER_SHIFT = 7;
constexpr uint32_t LINE_COUNTER_ANIM_BITS = 0x7;
constexpr int64_t LINE_COUNTER_FIRST = 0x100;       // counter at the frame's first line
constexpr int64_t LINE_COUNTER_WRAP_LINES = 256;    // lines after which it wraps ...
constexpr int64_t LINE_COUNTER_WRAP_ADD = 0x1F8;    // ... on to 0xF8: (lines + 0x1F8) mod 512
constexpr int64_t LINE_COUNTER_MASK = 0x1FF;

// Timer reload (writes 0x8 and 0xA): a 32-bit count of 2-cycle steps; all
// ones means no event.
constexpr uint32_t TIMER_RELOAD_NONE = 0xFFFFFFFF;

// Interrupt acknowledge (write 0xC):
//   -------------x--  clear level 1 (vertical blank)
//   --------------x-  clear level 2 (raster timer)
//   ---------------x  clear level 3 (reset)
constexpr uint32_t ACK_VBLANK = 0x4;
constexpr uint32_t ACK_TIMER = 0x2;
constexpr uint32_t ACK_RESET = 0x1;
