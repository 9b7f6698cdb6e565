| The test system program: stands in the board's system ROM (128 KB at
| 0xC00000). Its first 128 bytes are the vectors that the reset reads
| through the vector page. It counts boots in backup RAM, clears work RAM,
| prints a banner with its own font, then hands the machine to the
| cartridge: cartridge vectors (latch 1 off), cartridge fix tiles and sound
| program (latch 5 off), stack from the cartridge's vector 0, and a jump to
| the entry address in the cartridge header. The call table at 0xC00080
| serves the cartridge afterwards (see testcart/README.md).
        .include "hw.inc"

        .equ    SYS_FRAMES,     0x10F000        | frames counted by our vblank handler
        .equ    ATTR,           0x0000          | palette 0

        .text
        .globl  _start
_start:
vectors:
        .long   STACK_TOP
        .long   sys_reset
        .rept   22
        .long   sys_unexpected                  | 2-23: nothing is expected
        .endr
        .long   sys_irq_return                  | 24 spurious
        .long   sys_vblank                      | 25 level 1
        .long   sys_timer                       | 26 level 2
        .long   sys_reset_irq                   | 27 level 3
        .rept   4
        .long   sys_irq_return                  | 28-31
        .endr

| Call table, 0xC00080: six bytes per entry.
        jmp     (sys_print).l
        jmp     (sys_hex).l
        jmp     (sys_rtc_read).l
        jmp     (sys_kick).l
        jmp     (sys_clear_fix).l

sys_reset:
        move.w  #0x2700,sr
        lea     (STACK_TOP).l,sp
        move.b  d0,(PORT_WATCHDOG).l
        | Count this boot in backup RAM (unlock, write, lock again).
        move.b  d0,(LATCH_OFF+12).l
        lea     (BACKUP_RAM).l,a0
        cmpi.l  #BOOT_MAGIC,(a0)
        beq.s   1f
        move.l  #BOOT_MAGIC,(a0)
        clr.l   4(a0)
1:      addq.l  #1,4(a0)
        move.b  d0,(LATCH_ON+12).l
        | Clear all of work RAM (the stack is not in use yet).
        lea     (WORK_RAM).l,a0
        move.w  #0x3FFF,d0
        moveq   #0,d1
2:      move.l  d1,(a0)+
        dbra    d0,2b
        move.b  d0,(PORT_WATCHDOG).l
        bsr     sys_clear_fix
        | Palette 0: pen 1 white, pen 2 black; backdrop dark blue.
        move.w  #0x7FFF,(PALETTE+2).l
        move.w  #0x8000,(PALETTE+4).l
        move.w  #0x0004,(PALETTE+0x1FFE).l
        | Banner.
        move.w  #ATTR,d3
        moveq   #6,d1
        moveq   #5,d2
        lea     (msg_title).l,a0
        bsr     sys_print
        moveq   #6,d1
        moveq   #8,d2
        lea     (msg_ram).l,a0
        bsr     sys_print
        moveq   #6,d1
        moveq   #10,d2
        lea     (msg_boots).l,a0
        bsr     sys_print
        move.l  (BOOT_COUNT).l,d0
        moveq   #18,d1
        moveq   #4,d4
        bsr     sys_hex
        | Ping the system sound program; its answer shows when sound runs.
        move.b  #0x01,(PORT_SOUND).l
        moveq   #6,d1
        moveq   #12,d2
        lea     (msg_sound).l,a0
        bsr     sys_print
        | Interrupts on: acknowledge everything pending first.
        move.w  #7,(IRQ_ACK).l
        move.w  #0x2000,sr
        moveq   #40,d5
3:      stop    #0x2000
        move.b  d0,(PORT_WATCHDOG).l
        moveq   #0,d0
        move.b  (PORT_SOUND).l,d0
        moveq   #18,d1
        moveq   #12,d2
        moveq   #2,d4
        bsr     sys_hex
        dbra    d5,3b
        | Look for the cartridge.
        cmpi.l  #CART_MAGIC,(CART_HEADER).l
        beq.s   start_cart
        moveq   #6,d1
        moveq   #16,d2
        lea     (msg_nocart).l,a0
        bsr     sys_print
4:      stop    #0x2000
        move.b  d0,(PORT_WATCHDOG).l
        bra.s   4b

start_cart:
        moveq   #6,d1
        moveq   #16,d2
        lea     (msg_start).l,a0
        bsr     sys_print
        move.w  #0x2700,sr
        move.b  d0,(LATCH_OFF+2).l              | cartridge vectors
        move.b  d0,(LATCH_OFF+10).l             | cartridge fix tiles and sound
        movea.l (0x000000).l,sp
        movea.l (CART_HEADER+4).l,a0
        jmp     (a0)

| Interrupt handlers: acknowledge and return.
sys_vblank:
        move.w  #4,(IRQ_ACK).l
        addq.l  #1,(SYS_FRAMES).l
        rte
sys_timer:
        move.w  #2,(IRQ_ACK).l
        rte
sys_reset_irq:
        move.w  #1,(IRQ_ACK).l
sys_irq_return:
        rte
sys_unexpected:
        move.w  #0x2700,sr
        moveq   #6,d1
        moveq   #20,d2
        moveq   #0,d3
        lea     (msg_unexpected).l,a0
        bsr     sys_print
5:      bra.s   5b                              | the watchdog restarts us

| SYS_PRINT: a0 = zero-terminated text, d1 = column, d2 = map row,
| d3 = attribute (palette << 12). Returns a0 past the terminator.
sys_print:
        movem.l d0-d1,-(sp)
        bsr.s   fix_locate
1:      moveq   #0,d0
        move.b  (a0)+,d0
        beq.s   2f
        or.w    d3,d0
        move.w  d0,(VRAM_DATA).l
        bra.s   1b
2:      movem.l (sp)+,d0-d1
        rts

| Sets the video RAM port to column d1, row d2, stepping one column.
fix_locate:
        move.w  #32,(VRAM_MOD).l
        move.w  d1,d0
        lsl.w   #5,d0
        add.w   d2,d0
        addi.w  #FIX_MAP,d0
        move.w  d0,(VRAM_ADDR).l
        rts

| SYS_HEX: d0 = value, d4 = digits (1-8), d1/d2/d3 as SYS_PRINT.
sys_hex:
        movem.l d0-d6,-(sp)
        move.l  d0,d5
        bsr.s   fix_locate
        move.w  d4,d6
        subq.w  #1,d6
        | Bring the first digit to print into the top nibble.
        moveq   #8,d0
        sub.w   d4,d0
        lsl.w   #2,d0
        lsl.l   d0,d5
1:      rol.l   #4,d5
        moveq   #15,d0
        and.w   d5,d0
        move.b  (hex_digits,pc,d0.w),d0
        or.w    d3,d0
        move.w  d0,(VRAM_DATA).l
        dbra    d6,1b
        movem.l (sp)+,d0-d6
        rts
hex_digits:
        .ascii  "0123456789ABCDEF"

| SYS_RTC_READ: a0 = 6-byte buffer: seconds, minutes, hours, day (BCD),
| month << 4 | day of week, year (BCD). Issues the time-read command, then
| the shift command, and clocks the 48 bits out, least significant first.
sys_rtc_read:
        movem.l d0-d3/a0-a1,-(sp)
        lea     (PORT_RTC).l,a1
        moveq   #3,d0
        bsr.s   rtc_command
        moveq   #1,d0
        bsr.s   rtc_command
        moveq   #5,d3
1:      moveq   #0,d1
        moveq   #0,d2
2:      btst    #7,(PORT_COIN_RTC).l
        beq.s   3f
        bset    d2,d1
3:      move.b  #0,(a1)
        move.b  #2,(a1)                         | rising clock: next bit
        addq.b  #1,d2
        cmpi.b  #8,d2
        bne.s   2b
        move.b  d1,(a0)+
        dbra    d3,1b
        movem.l (sp)+,d0-d3/a0-a1
        rts

| Sends the 4-bit command in d0 to the calendar chip at (a1), then strobes.
rtc_command:
        moveq   #3,d1
1:      moveq   #1,d2
        and.b   d0,d2
        move.b  d2,(a1)
        ori.b   #2,d2
        move.b  d2,(a1)
        lsr.b   #1,d0
        dbra    d1,1b
        move.b  #4,(a1)
        move.b  #0,(a1)
        rts

| SYS_KICK: keeps the watchdog from resetting the machine.
sys_kick:
        move.b  d0,(PORT_WATCHDOG).l
        rts

| SYS_CLEAR_FIX: every fix map word := a blank of palette 0.
sys_clear_fix:
        move.l  d0,-(sp)
        move.w  #1,(VRAM_MOD).l
        move.w  #FIX_MAP,(VRAM_ADDR).l
        move.w  #40*32-1,d0
1:      move.w  #0x20,(VRAM_DATA).l
        dbra    d0,1b
        move.l  (sp)+,d0
        rts

msg_title:      .asciz  "VASKOR TEST SYSTEM 1.0"
msg_ram:        .asciz  "WORK RAM CLEARED"
msg_boots:      .asciz  "BOOT COUNT"
msg_sound:      .asciz  "SOUND REPLY"
msg_nocart:     .asciz  "NO CARTRIDGE"
msg_start:      .asciz  "STARTING CARTRIDGE"
msg_unexpected: .asciz  "UNEXPECTED EXCEPTION"
        .even
