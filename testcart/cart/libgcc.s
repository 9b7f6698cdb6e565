| The integer helpers that compiled 68000 code calls for 32-bit multiply,
| divide and remainder (the 68000 has only 16-bit forms).
        .text
        .globl  __mulsi3, __udivsi3, __umodsi3, __divsi3, __modsi3

| a * b, low 32 bits: a_lo*b_lo + ((a_hi*b_lo + a_lo*b_hi) << 16).
__mulsi3:
        move.w  4(sp),d0
        mulu.w  10(sp),d0
        move.w  8(sp),d1
        mulu.w  6(sp),d1
        add.w   d1,d0
        swap    d0
        clr.w   d0
        move.w  6(sp),d1
        mulu.w  10(sp),d1
        add.l   d1,d0
        rts

| Unsigned d0 / d1 by shift and subtract: quotient in d0, remainder in d1.
udivmod:
        movem.l d2-d3,-(sp)
        moveq   #0,d2
        moveq   #31,d3
1:      add.l   d0,d0
        addx.l  d2,d2
        cmp.l   d1,d2
        bcs.s   2f
        sub.l   d1,d2
        addq.l  #1,d0
2:      dbra    d3,1b
        move.l  d2,d1
        movem.l (sp)+,d2-d3
        rts

| The C entry points of a worker: quotient and remainder of (a, b).
        .macro  DIVIDERS quotient, remainder, worker
\quotient:
        move.l  4(sp),d0
        move.l  8(sp),d1
        bra.s   \worker
\remainder:
        move.l  4(sp),d0
        move.l  8(sp),d1
        bsr.s   \worker
        move.l  d1,d0
        rts
        .endm

        DIVIDERS __udivsi3, __umodsi3, udivmod

| Signed forms: divide the magnitudes, then the quotient takes the sign of
| a ^ b and the remainder the sign of a.
sdivmod:
        move.l  d0,-(sp)                        | sign of a, and of a ^ b
        eor.l   d1,(sp)
        move.l  d0,-(sp)
        tst.l   d0
        bpl.s   1f
        neg.l   d0
1:      tst.l   d1
        bpl.s   2f
        neg.l   d1
2:      bsr.s   udivmod
        tst.l   (sp)+
        bpl.s   3f
        neg.l   d1
3:      tst.l   (sp)+
        bpl.s   4f
        neg.l   d0
4:      rts

        DIVIDERS __divsi3, __modsi3, sdivmod
