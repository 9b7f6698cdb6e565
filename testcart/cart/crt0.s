| The test cartridge's vector table, header, start-up, interrupt and
| exception handlers, and the small assembly helpers the C code calls.
        .include "cart.inc"

        .section .vectors,"ax"
        .long   STACK_TOP
        .long   cart_start
        .long   exc_default, exc_default        | 2-3
        .long   exc_illegal                     | 4
        .long   exc_zero_divide                 | 5
        .long   exc_chk                         | 6
        .long   exc_trapv                       | 7
        .long   exc_default, exc_default        | 8-9
        .long   exc_line_a                      | 10
        .long   exc_line_f                      | 11
        .rept   12
        .long   exc_default                     | 12-23
        .endr
        .long   irq_return                      | 24
        .long   cart_vblank                     | 25 level 1
        .long   cart_timer                      | 26 level 2
        .long   cart_reset_irq                  | 27 level 3
        .rept   4
        .long   irq_return                      | 28-31
        .endr
        .long   exc_trap0
        .long   exc_trap1, exc_trap2, exc_trap3, exc_trap4, exc_trap5, exc_trap6, exc_trap7
        .long   exc_trap8, exc_trap9, exc_trap10, exc_trap11, exc_trap12, exc_trap13
        .long   exc_trap14, exc_trap15
        .rept   16
        .long   exc_default                     | 48-63
        .endr
| Header at 0x100: what the system program looks for.
        .long   CART_MAGIC
        .long   cart_start
        .asciz  "VASKOR TEST CARTRIDGE"
        .even

        .text
        .globl  cart_start
cart_start:
        move.w  #0x2700,sr
        lea     (STACK_TOP).l,sp
        move.b  d0,(PORT_WATCHDOG).l
        lea     (_data_load).l,a0
        lea     (_data_start).l,a1
        lea     (_data_end).l,a2
1:      cmpa.l  a2,a1
        bcc.s   2f
        move.w  (a0)+,(a1)+
        bra.s   1b
2:      lea     (_bss_start).l,a1
        lea     (_bss_end).l,a2
3:      cmpa.l  a2,a1
        bcc.s   4f
        clr.w   (a1)+
        bra.s   3b
4:      jsr     (cart_main).l
5:      bra.s   5b

| Level 1: acknowledge, count, and start the frame's raster stripes afresh.
| The timer has just been started with the long period; an event re-arms
| itself with the reload in force at that moment, so the stripe period is
| loaded now, one event ahead.
cart_vblank:
        move.w  #4,(IRQ_ACK).l
        addq.l  #1,(VBL_COUNT).l
        addq.l  #1,(IRQ_COUNT).l
        clr.w   (RASTER_INDEX).l
        move.w  #0,(TIMER_HIGH).l
        move.w  #RASTER_STEP,(TIMER_LOW).l
        move.w  (BACKDROP).l,(PALETTE+0x1FFE).l
        rte

| Level 2: one backdrop stripe per event. The first event of a frame
| notes the line counter; the one before the last puts back the long
| period, so that the last event re-arms past the next vblank, which
| starts the timer afresh.
cart_timer:
        move.w  #2,(IRQ_ACK).l
        addq.l  #1,(TIMER_COUNT).l
        addq.l  #1,(IRQ_COUNT).l
        movem.l d0/a0,-(sp)
        move.w  (RASTER_INDEX).l,d0
        bne.s   1f
        move.w  (VID_MODE).l,(RASTER_LINE).l
1:      addq.w  #1,d0
        lea     (raster_colours).l,a0
        move.w  d0,-(sp)
        add.w   d0,d0
        move.w  (a0,d0.w),(PALETTE+0x1FFE).l
        move.w  (sp)+,d0
        cmpi.w  #RASTER_STRIPES-1,d0
        bne.s   2f
        move.w  #RASTER_FIRST>>16,(TIMER_HIGH).l
        move.w  #RASTER_FIRST&0xFFFF,(TIMER_LOW).l
2:      move.w  d0,(RASTER_INDEX).l
        movem.l (sp)+,d0/a0
        rte

cart_reset_irq:
        move.w  #1,(IRQ_ACK).l
irq_return:
        rte

raster_colours:
        .word   0x0000, 0x0F00, 0x0F80, 0x0FF0, 0x00F0, 0x00FF, 0x000F, 0x0F0F

| Exceptions: each records its vector, the stacked status register and PC,
| and returns. Those that stack the instruction's own address step over
| its one word first; TRAP #0 also returns to supervisor state.
        .macro  STUB name, vec, common
\name:  move.w  #\vec,(EXC_VEC).l
        bra.w   \common
        .endm
        STUB    exc_default, 0xFF, exc_record
        STUB    exc_illegal, 4, exc_record_skip
        STUB    exc_zero_divide, 5, exc_record
        STUB    exc_chk, 6, exc_record
        STUB    exc_trapv, 7, exc_record
        STUB    exc_line_a, 10, exc_record_skip
        STUB    exc_line_f, 11, exc_record_skip
        STUB    exc_trap1, 33, exc_record
        STUB    exc_trap2, 34, exc_record
        STUB    exc_trap3, 35, exc_record
        STUB    exc_trap4, 36, exc_record
        STUB    exc_trap5, 37, exc_record
        STUB    exc_trap6, 38, exc_record
        STUB    exc_trap7, 39, exc_record
        STUB    exc_trap8, 40, exc_record
        STUB    exc_trap9, 41, exc_record
        STUB    exc_trap10, 42, exc_record
        STUB    exc_trap11, 43, exc_record
        STUB    exc_trap12, 44, exc_record
        STUB    exc_trap13, 45, exc_record
        STUB    exc_trap14, 46, exc_record
        STUB    exc_trap15, 47, exc_record
exc_trap0:
        move.w  #32,(EXC_VEC).l
        addq.l  #1,(EXC_COUNT).l
        move.w  (sp),(EXC_SR).l
        move.l  2(sp),(EXC_PC).l
        ori.w   #0x2000,(sp)
        rte
exc_record:
        addq.l  #1,(EXC_COUNT).l
        move.w  (sp),(EXC_SR).l
        move.l  2(sp),(EXC_PC).l
        rte
exc_record_skip:
        addq.l  #1,(EXC_COUNT).l
        move.w  (sp),(EXC_SR).l
        move.l  2(sp),(EXC_PC).l
        addq.l  #2,2(sp)
        rte

| C helpers (arguments on the stack, d0-d1/a0-a1 free to clobber).
        .globl  wait_vblank, sys_print, sys_hex, sys_rtc_read, sys_clear_fix

| Sleeps (STOP) until the vblank handler has counted a new frame.
wait_vblank:
        move.l  (VBL_COUNT).l,d0
1:      stop    #0x2000
        cmp.l   (VBL_COUNT).l,d0
        beq.s   1b
        rts

| void sys_print(int col, int row, int attr, const char *text)
sys_print:
        movem.l d2-d3,-(sp)
        movem.l 12(sp),d1-d3/a0
        jsr     (SYS_PRINT).l
        movem.l (sp)+,d2-d3
        rts

| void sys_hex(int col, int row, int attr, unsigned value, int digits)
sys_hex:
        movem.l d2-d4,-(sp)
        movem.l 16(sp),d1-d4
        move.l  32(sp),d0
        exg     d0,d4
        jsr     (SYS_HEX).l
        movem.l (sp)+,d2-d4
        rts

| void sys_rtc_read(unsigned char *six_bytes)
sys_rtc_read:
        movea.l 4(sp),a0
        jmp     (SYS_RTC_READ).l

sys_clear_fix:
        jmp     (SYS_CLEAR_FIX).l
