| CPU exerciser: self-checking sequences for the 68000's instruction
| families, addressing modes, exceptions, status register, USP and STOP.
| Every expected value is known by construction or worked out by hand in
| the comment beside it. Each check is one numbered case (numbered in
| source order from 1, and from 601 in the table of ALU forms at the end);
| the C part adds its own cases from 500 on. A run
| ends by publishing the counts in the result record (cart.inc).
        .include "cart.inc"

        .set    CASE_N, 0
        .set    CASE_TOTAL, 0

| Checks a long: actual (any operand not relative to sp) against a constant.
        .macro  CHK actual, expect
        .set    CASE_N, CASE_N + 1
        .set    CASE_TOTAL, CASE_TOTAL + 1
        move.l  \actual,-(sp)
        move.l  #\expect,-(sp)
        move.w  #CASE_N,-(sp)
        jsr     (ex_check).l
        .endm

| Checks a word: the word operand, zero-extended, against a constant.
        .macro  CHKW actual, expect
        .set    CASE_N, CASE_N + 1
        .set    CASE_TOTAL, CASE_TOTAL + 1
        move.w  \actual,-(sp)
        clr.w   -(sp)
        move.l  #\expect,-(sp)
        move.w  #CASE_N,-(sp)
        jsr     (ex_check).l
        .endm

| Checks the condition codes X N Z V C (under a mask) right now.
        .macro  CCR expect, mask=0x1F
        .set    CASE_N, CASE_N + 1
        .set    CASE_TOTAL, CASE_TOTAL + 1
        move.w  sr,-(sp)
        andi.w  #\mask,(sp)
        clr.w   -(sp)
        move.l  #\expect,-(sp)
        move.w  #CASE_N,-(sp)
        jsr     (ex_check).l
        .endm

        .text
        .globl  exerciser_run, ex_check, ex_check_c

| Compares the long at 10(sp) (actual) with 6(sp) (expected) for case 4(sp);
| preserves every register and the condition codes, drops its arguments.
ex_check:
        move.w  sr,-(sp)
        movem.l d0-d1,-(sp)
        move.l  16(sp),d0
        cmp.l   20(sp),d0
        beq.s   1f
        addq.l  #1,(EX_FAIL).l
        tst.l   (EX_FIRST).l
        bne.s   2f
        moveq   #0,d1
        move.w  14(sp),d1
        move.l  d1,(EX_FIRST).l
        move.l  d0,(RES_FIRST_EXPECTED).l
        move.l  20(sp),(RES_FIRST_ACTUAL).l
        bra.s   2f
1:      addq.l  #1,(EX_PASS).l
2:      movem.l (sp)+,d0-d1
        move.l  2(sp),12(sp)                    | return address over the arguments
        move.w  (sp),10(sp)                     | then the saved condition codes
        lea     10(sp),sp
        move.w  (sp)+,ccr
        rts

| void ex_check_c(int id, unsigned actual, unsigned expected)
ex_check_c:
        move.l  8(sp),-(sp)
        move.l  16(sp),-(sp)
        move.w  14(sp),-(sp)
        jsr     (ex_check).l
        rts

exerciser_run:
        movem.l d2-d7/a2-a6,-(sp)
        clr.l   (EX_PASS).l
        clr.l   (EX_FAIL).l
        clr.l   (EX_FIRST).l
        bsr.w   ex_moves
        bsr.w   ex_arith
        bsr.w   ex_logic
        bsr.w   ex_bits_shifts
        bsr.w   ex_flow
        bsr.w   ex_more
        bsr.w   ex_exceptions
        bsr.w   ex_system
        bsr.w   ex_paths
        bsr.w   ex_forms
        bsr.w   ex_alu
        jsr     (c_checks).l
        move.l  (EX_PASS).l,(RES_PASSED).l
        move.l  (EX_FAIL).l,(RES_FAILED).l
        move.l  (EX_FIRST).l,(RES_FIRST).l
        move.l  (EX_PASS).l,d0
        add.l   (EX_FAIL).l,d0
        move.l  d0,(RES_TOTAL).l
        addq.l  #1,(RES_RUNS).l
        move.l  #RES_MAGIC_VALUE,(RES_MAGIC).l
        movem.l (sp)+,d2-d7/a2-a6
        rts

| ---- data movement and addressing modes ----
ex_moves:
        move.w  #0,ccr
        moveq   #-1,d0
        CCR     0x08                            | N
        CHK     d0, 0xFFFFFFFF
        moveq   #0,d0
        CCR     0x04                            | Z
        move.l  #0x12345678,d1
        move.w  d1,d0
        CHK     d0, 0x00005678
        move.w  #0,ccr
        move.b  #0x9A,d0
        CCR     0x08                            | byte 0x9A is negative
        CHK     d0, 0x0000569A
        | (An), (An)+, -(An)
        lea     (EX_BUF).l,a0
        move.l  #0x11223344,(a0)
        move.l  (a0),d0
        CHK     d0, 0x11223344
        move.w  #0xAABB,(a0)+
        CHK     a0, EX_BUF+2
        move.b  #0xCC,(a0)+
        CHK     (EX_BUF).l, 0xAABBCC44
        moveq   #0,d1
        move.b  -(a0),d1
        CHK     d1, 0xCC
        CHK     a0, EX_BUF+2
        | A byte push moves the stack pointer by two.
        movea.l sp,a1
        move.b  #0x5A,-(sp)
        suba.l  sp,a1
        addq.l  #2,sp
        CHK     a1, 2
        | d16(An), d8(An,Xn) with word, long and address-register indexes
        lea     (EX_BUF).l,a0
        move.l  #0x01020304,8(a0)
        moveq   #0,d0
        move.w  10(a0),d0
        CHK     d0, 0x0304
        moveq   #4,d1
        moveq   #0,d2
        move.b  5(a0,d1.w),d2                   | EX_BUF+9
        CHK     d2, 0x02
        moveq   #-2,d1
        move.b  12(a0,d1.l),d2                  | EX_BUF+10
        CHK     d2, 0x03
        movea.w #4,a2
        move.b  4(a0,a2.w),d2                   | EX_BUF+8
        CHK     d2, 0x01
        | abs.w (the header at 0x100), abs.l, d16(PC), d8(PC,Xn), immediate
        move.l  (0x0100).w,d0
        CHK     d0, CART_MAGIC
        move.l  #0x55667788,(EX_BUF+16).l
        CHK     (EX_BUF+16).l, 0x55667788
        move.l  (ex_const,pc),d0
        CHK     d0, 0xCAFEF00D
        bra.s   1f
ex_table:
        .word   0x1111, 0x2222, 0x3333, 0x4444
1:      moveq   #4,d1
        moveq   #0,d0
        move.w  (ex_table,pc,d1.w),d0
        CHK     d0, 0x3333
        | MOVEA sign-extends and leaves the flags.
        move.w  #0x04,ccr
        movea.w #0x8000,a3
        CCR     0x04
        CHK     a3, 0xFFFF8000
        | Memory to memory.
        move.l  8(a0),12(a0)
        CHK     12(a0), 0x01020304
        | EXG, SWAP, EXT
        moveq   #1,d3
        moveq   #2,d4
        exg     d3,d4
        CHK     d3, 2
        CHK     d4, 1
        movea.l #0x1234,a4
        exg     d3,a4
        CHK     d3, 0x1234
        CHK     a4, 2
        move.w  #0x1F,ccr
        move.l  #0x12345678,d0
        swap    d0
        CCR     0x10                            | X kept, N Z V C from 0x56781234
        CHK     d0, 0x56781234
        move.l  #0x12340080,d0
        ext.w   d0
        CHK     d0, 0x1234FF80
        ext.l   d0
        CHK     d0, 0xFFFFFF80
        | LEA, PEA
        lea     6(a0),a1
        CHK     a1, EX_BUF+6
        lea     -2(a0,d1.w),a1                  | d1 = 4
        CHK     a1, EX_BUF+2
        pea     (0x1234).w
        move.l  (sp)+,d0
        CHK     d0, 0x1234
        pea     (-2).w
        move.l  (sp)+,d0
        CHK     d0, 0xFFFFFFFE
        | MOVEM to memory and back, both directions and sizes
        moveq   #1,d0
        moveq   #2,d1
        moveq   #-3,d2
        move.l  #0x00048000,d3
        movem.l d0-d3,(EX_BUF).l
        CHK     (EX_BUF+8).l, 0xFFFFFFFD
        lea     (EX_BUF+12).l,a0
        movem.w (a0)+,d4-d5
        CHK     d4, 4
        CHK     d5, 0xFFFF8000                  | sign-extended word
        CHK     a0, EX_BUF+16
        lea     (EX_BUF+16).l,a0
        movem.l d0-d1,-(a0)
        CHK     (EX_BUF+8).l, 1
        CHK     (EX_BUF+12).l, 2
        CHK     a0, EX_BUF+8
        moveq   #0,d6
        moveq   #0,d7
        movem.l 8(a0),d6-d7                     | EX_BUF+16: 0x55667788, then +20
        CHK     d6, 0x55667788
        | MOVEP
        lea     (EX_BUF).l,a0
        clr.l   (a0)
        clr.l   4(a0)
        move.l  #0x0000ABCD,d0
        movep.w d0,0(a0)
        CHK     (EX_BUF).l, 0xAB00CD00
        moveq   #0,d1
        movep.w 0(a0),d1
        CHK     d1, 0x0000ABCD
        move.l  #0x11223344,d0
        movep.l d0,1(a0)
        CHK     (EX_BUF).l, 0xAB11CD22
        CHK     (EX_BUF+4).l, 0x00330044
        rts

ex_const:
        .long   0xCAFEF00D

| ---- arithmetic ----
ex_arith:
        lea     (EX_BUF).l,a0
        move.w  #0,ccr
        move.l  #0x7FFFFFFF,d0
        addq.l  #1,d0
        CCR     0x0A                            | N V
        CHK     d0, 0x80000000
        move.l  #0x0000FFFF,d0
        add.w   #1,d0
        CCR     0x15                            | X Z C
        CHK     d0, 0
        move.b  #0x7F,(a0)
        addi.b  #1,(a0)
        CCR     0x0A
        moveq   #0,d0
        move.b  (a0),d0
        CHK     d0, 0x80
        add.l   d0,d0
        CHK     d0, 0x100
        move.l  #0x01020304,(a0)
        add.w   (a0),d0                         | 0x100 + 0x0102
        CHK     d0, 0x202
        add.w   d0,2(a0)                        | 0x0304 + 0x0202
        CHK     (EX_BUF).l, 0x01020506
        movea.l #0x10000,a1
        adda.w  #-1,a1
        CHK     a1, 0x0000FFFF
        movea.l #0x10000,a1
        adda.l  #-1,a1
        CHK     a1, 0x0000FFFF
        | ADDX: X comes in, Z only ever clears
        move.w  #0x10,ccr
        moveq   #5,d0
        moveq   #3,d1
        addx.l  d1,d0
        CCR     0x00
        CHK     d0, 9
        move.w  #0x14,ccr
        moveq   #-1,d0
        moveq   #0,d1
        addx.l  d1,d0
        CCR     0x15                            | 0xFFFFFFFF + 1: zero, carry, Z kept
        CHK     d0, 0
        move.w  #0x0102,(EX_BUF).l
        move.w  #0x0304,(EX_BUF+2).l
        lea     (EX_BUF+2).l,a0
        lea     (EX_BUF+4).l,a1
        move.w  #0,ccr
        addx.b  -(a0),-(a1)                     | 0x04 + 0x02 into EX_BUF+3
        CHK     (EX_BUF).l, 0x01020306
        CHK     a0, EX_BUF+1
        | SUB, SUBA, SUBX, NEG, NEGX, CLR
        move.w  #0,ccr
        moveq   #0,d0
        subq.l  #1,d0
        CCR     0x19                            | X N C
        CHK     d0, 0xFFFFFFFF
        move.l  #0x00018000,d0
        sub.w   #1,d0
        CCR     0x02                            | 0x8000 - 1 overflows
        CHK     d0, 0x00017FFF
        moveq   #7,d1
        sub.l   d1,d0
        CHK     d0, 0x00017FF8
        movea.l #100,a1
        suba.l  #150,a1
        CHK     a1, 0xFFFFFFCE
        movea.l #100,a1
        suba.w  #150,a1
        CHK     a1, 0xFFFFFFCE
        move.w  #0x10,ccr
        moveq   #5,d0
        moveq   #3,d1
        subx.l  d1,d0
        CCR     0x00
        CHK     d0, 1
        moveq   #1,d0
        neg.l   d0
        CCR     0x19
        CHK     d0, 0xFFFFFFFF
        moveq   #-128,d0
        neg.b   d0
        CCR     0x1B                            | -(-128) overflows: X N V C
        CHK     d0, 0xFFFFFF80
        move.w  #0x10,ccr
        moveq   #0,d0
        negx.l  d0
        CCR     0x19
        CHK     d0, 0xFFFFFFFF
        move.w  #0x1F,ccr
        moveq   #-1,d0
        clr.w   d0
        CCR     0x14                            | X kept, Z
        CHK     d0, 0xFFFF0000
        | CMP, CMPI, CMPA, CMPM, TST
        move.w  #0,ccr
        moveq   #5,d0
        cmp.l   #5,d0
        CCR     0x04
        cmpi.w  #6,d0
        CCR     0x09                            | 5 - 6: N C
        movea.l #0x8000,a1
        cmpa.w  #0x8000,a1                      | word sign-extends: 0x8000 - 0xFFFF8000
        CCR     0x01                            | borrow, positive result
        lea     (EX_BUF).l,a0                   | bytes 01 02 03 06
        lea     (EX_BUF+1).l,a1
        cmpm.b  (a0)+,(a1)+                     | 0x02 - 0x01
        CCR     0x00
        CHK     a1, EX_BUF+2
        move.w  #0x13,ccr
        moveq   #0,d0
        tst.l   d0
        CCR     0x14
        move.l  #0x80000000,d0
        tst.w   d0
        CCR     0x14
        tst.l   d0
        CCR     0x18
        | MULU, MULS, DIVU, DIVS
        move.w  #0,ccr
        move.l  #0x1234FFFF,d0
        mulu.w  #0xFFFF,d0
        CCR     0x08
        CHK     d0, 0xFFFE0001
        moveq   #-3,d0
        muls.w  #7,d0
        CCR     0x08
        CHK     d0, 0xFFFFFFEB                  | -21
        move.l  #100003,d0
        divu.w  #10,d0
        CCR     0x00
        CHK     d0, 0x00032710                  | remainder 3, quotient 10000
        moveq   #-7,d0
        divs.w  #2,d0
        CCR     0x08
        CHK     d0, 0xFFFFFFFD                  | remainder -1, quotient -3
        move.l  #0x00100000,d0
        move.w  #0,ccr
        divu.w  #1,d0                           | quotient does not fit: V only
        CCR     0x02, 0x02
        CHK     d0, 0x00100000
        | ABCD, SBCD, NBCD
        move.w  #0,ccr
        moveq   #0x19,d0
        moveq   #0x28,d1
        abcd    d1,d0
        CCR     0x00, 0x11
        CHK     d0, 0x47
        move.w  #0x10,ccr
        moveq   #-103,d0                        | 0x99
        moveq   #0,d1
        abcd    d1,d0
        CCR     0x11, 0x11                      | 99 + 0 + 1 = 100
        CHK     d0, 0xFFFFFF00
        move.w  #0,ccr
        moveq   #0x42,d0
        moveq   #0x15,d1
        sbcd    d1,d0
        CCR     0x00, 0x11
        CHK     d0, 0x27
        move.w  #0,ccr
        moveq   #1,d0
        nbcd    d0
        CCR     0x11, 0x11                      | 0 - 1 borrows
        CHK     d0, 0x99
        move.w  #0x0345,(EX_BUF).l
        lea     (EX_BUF+1).l,a0
        lea     (EX_BUF+2).l,a1
        move.w  #0,ccr
        sbcd    -(a0),-(a1)                     | 0x45 - 0x03 into EX_BUF+1
        CHK     a1, EX_BUF+1
        moveq   #0,d0
        move.b  (EX_BUF+1).l,d0
        CHK     d0, 0x42
        | TAS
        clr.b   (EX_BUF).l
        move.w  #0,ccr
        tas     (EX_BUF).l
        CCR     0x04
        moveq   #0,d0
        move.b  (EX_BUF).l,d0
        CHK     d0, 0x80
        rts

| ---- logic ----
ex_logic:
        move.w  #0x1F,ccr
        move.l  #0xF0F0F0F0,d0
        and.l   #0x0FF00FF0,d0
        CCR     0x10
        CHK     d0, 0x00F000F0
        move.w  #0,ccr
        move.l  #0x12340000,d0
        or.w    #0x8001,d0
        CCR     0x08
        CHK     d0, 0x12348001
        moveq   #0x55,d0
        eori.b  #0xFF,d0
        CCR     0x08
        CHK     d0, 0xAA
        moveq   #0x0F,d1
        eor.l   d1,d0
        CHK     d0, 0xA5
        moveq   #0,d0
        not.w   d0
        CHK     d0, 0x0000FFFF
        lea     (EX_BUF).l,a0
        move.l  #0xFFFF0000,(a0)
        andi.w  #0x0F0F,(a0)
        CHK     (EX_BUF).l, 0x0F0F0000
        ori.l   #0x000000F0,(a0)
        CHK     (EX_BUF).l, 0x0F0F00F0
        moveq   #0x0F,d0
        or.b    d0,3(a0)
        CHK     (EX_BUF).l, 0x0F0F00FF
        move.l  #0xFF00FF00,d0
        and.l   (a0),d0
        CHK     d0, 0x0F000000
        eori.w  #0xFFFF,2(a0)
        CHK     (EX_BUF).l, 0x0F0FFF00
        | CCR immediates
        move.w  #0x1F,ccr
        andi.b  #0x0A,ccr
        CCR     0x0A
        move.w  #0,ccr
        ori.b   #0x11,ccr
        CCR     0x11
        move.w  #0x1F,ccr
        eori.b  #0x05,ccr
        CCR     0x1A
        | Scc over all sixteen conditions for three flag states: one bit per
        | condition, T first.
        move.w  #0x09,d7                        | N C
        bsr.w   ex_conditions
        CHK     d1, 0x9695
        move.w  #0x06,d7                        | Z V
        bsr.w   ex_conditions
        CHK     d1, 0x9965
        move.w  #0x0A,d7                        | N V
        bsr.w   ex_conditions
        CHK     d1, 0xAA5A
        moveq   #-1,d1
        move.w  #0x04,ccr
        sne     d1
        CHK     d1, 0xFFFFFF00
        rts

        .macro  COND op
        move.w  d7,ccr
        \op     d0
        neg.b   d0
        lsl.w   #1,d1
        or.b    d0,d1
        .endm
ex_conditions:
        moveq   #0,d1
        COND    st
        COND    sf
        COND    shi
        COND    sls
        COND    scc
        COND    scs
        COND    sne
        COND    seq
        COND    svc
        COND    svs
        COND    spl
        COND    smi
        COND    sge
        COND    slt
        COND    sgt
        COND    sle
        rts

| ---- bit operations, shifts and rotates ----
ex_bits_shifts:
        move.w  #0,ccr
        moveq   #8,d0
        btst    #3,d0
        CCR     0x00
        btst    #2,d0
        CCR     0x04
        moveq   #0,d0
        bset    #31,d0
        CCR     0x04
        CHK     d0, 0x80000000
        moveq   #31,d1
        bclr    d1,d0
        CCR     0x00
        CHK     d0, 0
        lea     (EX_BUF).l,a0
        move.b  #0x01,(a0)
        bchg    #8,(a0)                         | memory bit numbers are modulo 8
        CCR     0x00
        moveq   #0,d0
        move.b  (a0),d0
        CHK     d0, 0
        moveq   #6,d1
        bset    d1,(a0)
        moveq   #0,d0
        move.b  (a0),d0
        CHK     d0, 0x40
        moveq   #33,d1
        moveq   #0,d0
        bchg    d1,d0                           | register bit numbers modulo 32
        CHK     d0, 2
        | ASL, ASR, LSL, LSR, ROL, ROR, ROXL, ROXR
        move.w  #0,ccr
        move.l  #0x40000000,d0
        asl.l   #1,d0
        CCR     0x0A
        CHK     d0, 0x80000000
        move.l  #0x00008000,d0
        asr.w   #4,d0
        CCR     0x08
        CHK     d0, 0x0000F800
        move.w  #0x1F,ccr
        moveq   #0,d1
        lsr.l   d1,d0                           | count 0: C clears, X stays
        CCR     0x10
        CHK     d0, 0x0000F800
        moveq   #9,d1
        moveq   #-1,d0
        lsl.b   d1,d0
        CCR     0x04
        CHK     d0, 0xFFFFFF00
        move.l  #0x81,d0
        lsr.b   #1,d0
        CCR     0x11
        CHK     d0, 0x40
        move.w  #0,ccr
        move.l  #0x0000ABCD,d0
        rol.w   #4,d0
        CCR     0x08
        CHK     d0, 0x0000BCDA
        moveq   #1,d0
        ror.l   #1,d0
        CCR     0x09
        CHK     d0, 0x80000000
        move.w  #0x10,ccr
        moveq   #0,d0
        roxl.b  #1,d0
        CCR     0x00
        CHK     d0, 1
        move.w  #0,ccr
        moveq   #1,d0
        roxr.w  #1,d0
        CCR     0x15
        CHK     d0, 0
        moveq   #3,d1
        move.l  #0xF0000001,d0
        asr.l   d1,d0
        CHK     d0, 0xFE000000
        clr.l   (a0)
        move.w  #0x8001,(a0)
        move.w  #0,ccr
        lsr.w   (a0)
        CCR     0x11
        CHK     (EX_BUF).l, 0x40000000
        asl.w   (a0)
        CCR     0x0A
        CHK     (EX_BUF).l, 0x80000000
        rol.w   (a0)
        CHK     (EX_BUF).l, 0x00010000
        rts

| ---- program flow ----
ex_flow:
        moveq   #0,d0
        moveq   #9,d1
1:      addq.l  #1,d0
        dbra    d1,1b
        CHK     d0, 10
        CHK     d1, 0x0000FFFF
        moveq   #5,d1
        moveq   #0,d0
2:      addq.l  #1,d0
        cmpi.l  #3,d0
        dbeq    d1,2b
        CHK     d0, 3
        CHK     d1, 3
        | Bcc short and word, both ways
        moveq   #0,d0
        move.w  #0x04,ccr
        beq.s   3f
        moveq   #1,d0
3:      bne.w   4f
        addq.l  #2,d0
4:      bra.w   5f
        moveq   #9,d0
5:      CHK     d0, 2
        bra.s   9f
ex_sub:
        move.l  #0x77,d2
        rts
9:      moveq   #0,d2
        bsr.s   ex_sub
        CHK     d2, 0x77
        moveq   #0,d2
        bsr.w   ex_sub
        CHK     d2, 0x77
        moveq   #0,d2
        lea     (ex_sub).l,a0
        jsr     (a0)
        CHK     d2, 0x77
        moveq   #0,d2
        jsr     (ex_sub).l
        CHK     d2, 0x77
        moveq   #0,d2
        jsr     (ex_sub,pc)
        CHK     d2, 0x77
        | Jump table through d8(PC,Xn)
        moveq   #4,d0
        moveq   #0,d1
        jmp     (ex_jump_table,pc,d0.w)
ex_jump_table:
        bra.s   6f
        bra.s   7f
        moveq   #2,d1
        bra.s   8f
6:      moveq   #-1,d1
        bra.s   8f
7:      moveq   #-2,d1
8:      CHK     d1, 2
        | RTR restores the condition codes and returns
        pea     (ex_rtr_back).l
        move.w  #0x0015,-(sp)
        rtr
        moveq   #-1,d0
ex_rtr_back:
        CCR     0x15
        | LINK / UNLK
        movea.l a6,a5
        movea.l sp,a1
        link    a6,#-8
        move.l  a6,d0
        sub.l   sp,d0
        CHK     d0, 8
        unlk    a6
        suba.l  sp,a1
        CHK     a1, 0
        move.l  a6,d0
        sub.l   a5,d0
        CHK     d0, 0
        nop
        movea.l a5,a6
        rts

| ---- address registers, memory operands, large counts, branches ----
ex_more:
        lea     (EX_BUF).l,a0
        | ADDQ and SUBQ on an address register: all 32 bits, no flags
        move.w  #0x1F,ccr
        movea.l #0x0000FFFF,a1
        addq.w  #1,a1
        CCR     0x1F
        CHK     a1, 0x00010000
        subq.l  #8,a1
        CHK     a1, 0x0000FFF8
        | Immediates, NEG, NOT and Scc on memory
        move.l  #100,(a0)
        subi.l  #101,(a0)
        CCR     0x19                            | 100 - 101: X N C
        CHK     (EX_BUF).l, 0xFFFFFFFF
        cmpi.l  #-1,(a0)
        CCR     0x14                            | X kept, Z
        neg.w   2(a0)                           | 0xFFFF -> 0x0001
        CCR     0x11
        CHK     (EX_BUF).l, 0xFFFF0001
        not.b   (a0)
        CCR     0x14                            | X kept, Z
        CHK     (EX_BUF).l, 0x00FF0001
        st      3(a0)
        CHK     (EX_BUF).l, 0x00FF00FF
        sf      1(a0)
        CHK     (EX_BUF).l, 0x000000FF
        | Multiply and divide from memory and with signs
        move.w  #-300,(a0)                      | 0xFED4
        moveq   #-5,d0
        muls.w  (a0),d0
        CHK     d0, 1500
        mulu.w  (a0),d0                         | 1500 x 65236 = 97,854,000
        CHK     d0, 0x05D52230
        move.l  #-1001,d0
        divs.w  #-10,d0                         | quotient 100, remainder -1
        CHK     d0, 0xFFFF0064
        move.w  #0,ccr
        move.l  #-100000,d0
        divs.w  #2,d0                           | -50000 does not fit: V only
        CCR     0x02, 0x02
        CHK     d0, 0xFFFE7960
        | Shift counts of 8 (immediate) and 32 (register)
        move.w  #0,ccr
        move.l  #0x000000FF,d0
        lsl.w   #8,d0
        CCR     0x08
        CHK     d0, 0x0000FF00
        moveq   #32,d1
        move.l  #0x80000001,d0
        lsl.l   d1,d0                           | the last bit out is bit 0
        CCR     0x15
        CHK     d0, 0
        moveq   #4,d1
        move.w  #0x10,ccr
        moveq   #0,d0
        roxl.l  d1,d0                           | X goes in, then three zeros
        CCR     0x00
        CHK     d0, 8
        moveq   #-128,d0
        asr.b   #8,d0
        CCR     0x19
        CHK     d0, 0xFFFFFFFF
        | -(An) long, (An)+ to (An)+ word copies, -(An) word
        lea     (EX_BUF+8).l,a1
        move.l  #0x11112222,-(a1)
        CHK     a1, EX_BUF+4
        lea     (EX_BUF+16).l,a2
        move.w  (a1)+,(a2)+
        move.w  (a1)+,(a2)+
        CHK     (EX_BUF+16).l, 0x11112222
        CHK     a2, EX_BUF+20
        moveq   #0,d0
        move.w  -(a1),d0
        CHK     d0, 0x2222
        | JMP to abs.l and (An)
        moveq   #0,d0
        jmp     (ex_jump_abs).l
        moveq   #-1,d0
ex_jump_abs:
        lea     (ex_jump_an).l,a1
        jmp     (a1)
        moveq   #-2,d0
ex_jump_an:
        CHK     d0, 0
        | Branches on signed and unsigned conditions, taken and not
        moveq   #0,d2
        move.w  #0x08,ccr
        bge.s   1f                              | N != V: not taken
        addq.l  #1,d2
1:      move.w  #0x08,ccr
        blt.s   2f                              | taken
        addq.l  #2,d2
2:      move.w  #0x05,ccr
        bls.s   3f                              | C | Z: taken
        addq.l  #4,d2
3:      move.w  #0x05,ccr
        bhi.s   4f                              | not taken
        addq.l  #8,d2
4:      CHK     d2, 9
        rts

| ---- exceptions ----
        .macro  EXPECT_EXC vec
        CHK     (EXC_COUNT).l, 1
        CHKW    (EXC_VEC).l, \vec
        clr.l   (EXC_COUNT).l
        .endm
ex_exceptions:
        clr.l   (EXC_COUNT).l
        clr.l   (EXC_VEC).l
        trap    #5
        EXPECT_EXC 37
        move.w  #0x02,ccr
        trapv
        EXPECT_EXC 7
        move.w  #0,ccr
        trapv
        CHK     (EXC_COUNT).l, 0
        moveq   #5,d0
        chk.w   #10,d0
        CHK     (EXC_COUNT).l, 0
        moveq   #20,d0
        chk.w   #10,d0
        EXPECT_EXC 6
        moveq   #-1,d0
        chk.w   #10,d0
        EXPECT_EXC 6
        moveq   #1,d0
        moveq   #0,d1
        divu.w  d1,d0
        EXPECT_EXC 5
        CHK     d0, 1
        moveq   #1,d0
        divs.w  #0,d0
        EXPECT_EXC 5
        .word   0x4AFC                          | ILLEGAL
        EXPECT_EXC 4
        .word   0xA123                          | line A
        EXPECT_EXC 10
        .word   0xF456                          | line F
        EXPECT_EXC 11
        | The frame: the status register and the address after the TRAP;
        | RTE brings the condition codes back.
        move.w  #0x2003,sr
ex_trap1_at:
        trap    #1
ex_trap1_back:
        CCR     0x03
        CHK     (EXC_PC).l, ex_trap1_back
        CHKW    (EXC_SR).l, 0x2003
        move.w  #0,ccr
ex_illegal_at:
        .word   0x4AFC
        CHK     (EXC_PC).l, ex_illegal_at
        rts

| ---- status register, USP, user state, STOP and the interrupt mask ----
ex_system:
        moveq   #0,d0
        move.w  #0x2715,sr
        move.w  sr,d0
        CHK     d0, 0x2715
        move.w  #0x2000,sr
        lea     (USER_STACK).l,a0
        move.l  a0,usp
        move.l  usp,a1
        CHK     a1, USER_STACK
        | To user state and back through TRAP #0.
        movea.l sp,a4
        clr.l   (EXC_COUNT).l
        move.w  #0x0000,sr
        move.l  sp,d0
        move.w  sr,d1
        andi.l  #0x2700,d1
        trap    #0
        CHK     d0, USER_STACK
        CHK     d1, 0
        CHKW    (EXC_SR).l, 0x0004                | user state, Z from the ANDI
        move.w  sr,d0
        andi.l  #0x2000,d0
        CHK     d0, 0x2000
        move.l  sp,d0
        sub.l   a4,d0
        CHK     d0, 0
        move.l  usp,a1
        CHK     a1, USER_STACK
        tst.b   (EX_QUICK).l
        bne.w   2f
        | STOP wakes on an interrupt.
        move.l  (IRQ_COUNT).l,d2
        stop    #0x2000
        cmp.l   (IRQ_COUNT).l,d2
        sne     d0
        andi.l  #0xFF,d0
        CHK     d0, 0xFF
        | Mask 7 holds interrupts off; lowering it takes the pending one
        | inside the MOVE to SR.
        move.w  #0x2700,sr
        move.l  (IRQ_COUNT).l,d2
        move.w  #30000,d1
1:      dbra    d1,1b                           | longer than a frame
        move.b  d0,(PORT_WATCHDOG).l
        move.l  (IRQ_COUNT).l,d3
        move.w  #0x2000,sr
        move.l  (IRQ_COUNT).l,d4
        sub.l   d2,d3
        CHK     d3, 0
        cmp.l   d2,d4
        sne     d0
        andi.l  #0xFF,d0
        CHK     d0, 0xFF
        | The same through RTE: the status register it pops lowers the mask,
        | and the pending interrupt is taken before the instruction it
        | returns to.
        move.w  #0x2700,sr
        move.l  (IRQ_COUNT).l,d2
        move.w  #30000,d1
3:      dbra    d1,3b
        move.b  d0,(PORT_WATCHDOG).l
        pea     (ex_rte_back).l
        move.w  #0x2000,-(sp)
        rte
ex_rte_back:
        move.l  (IRQ_COUNT).l,d4
        cmp.l   d2,d4
        sne     d0
        andi.l  #0xFF,d0
        CHK     d0, 0xFF
        move.w  sr,d0
        andi.l  #0x2700,d0
        CHK     d0, 0x2000
2:      rts

| ---- every condition on every branch form, CMPM, RESET, SR immediates ----
| Each flag state runs the fourteen Bcc conditions in their short and word
| forms, the sixteen DBcc conditions and the sixteen Scc conditions on
| memory; each leaves one bit per condition in d1 (T first; the Bcc forms
| have no T and F, so their two top bits stay clear), as ex_conditions does.
        .macro  CONDS flags, expect
        move.w  #\flags,d7
        bsr.w   ex_bcc_short
        CHK     d1, (\expect & 0x3FFF)
        bsr.w   ex_bcc_word
        CHK     d1, (\expect & 0x3FFF)
        bsr.w   ex_dbcc
        CHK     d1, \expect
        bsr.w   ex_scc_memory
        CHK     d1, \expect
        .endm
ex_paths:
        CONDS   0x09, 0x9695                    | N C
        CONDS   0x06, 0x9965                    | Z V
        CONDS   0x0A, 0xAA5A                    | N V
        CONDS   0x00, 0xAAAA                    | none
        CONDS   0x1F, 0x9559                    | all
        move.w  #0x00,d7
        bsr.w   ex_conditions
        CHK     d1, 0xAAAA
        move.w  #0x1F,d7
        bsr.w   ex_conditions
        CHK     d1, 0x9559
        | DBcc counts in the low word only; a true condition leaves it alone.
        move.l  #0x12340000,d2
        move.w  #0,ccr
        dbeq    d2,1f                           | Z clear: count, runs out
1:      CHK     d2, 0x1234FFFF
        move.w  #0x04,ccr
        dbeq    d2,2f                           | Z set: no count, no branch
2:      CHK     d2, 0x1234FFFF
        | CMPM in every size: destination minus source, both stepping.
        lea     (EX_BUF).l,a0
        move.l  #0x80001234,(a0)
        move.l  #0x00011234,4(a0)
        lea     4(a0),a1
        move.w  #0,ccr
        cmpm.w  (a0)+,(a1)+                     | 0x0001 - 0x8000: N V C
        CCR     0x0B
        cmpm.w  (a0)+,(a1)+                     | 0x1234 - 0x1234: Z
        CCR     0x04
        CHK     a0, EX_BUF+4
        CHK     a1, EX_BUF+8
        lea     (EX_BUF).l,a0
        lea     (EX_BUF+8).l,a1
        move.l  #0x00000001,(a0)
        move.l  #0x80000000,(a1)
        move.w  #0x10,ccr
        cmpm.l  (a0)+,(a1)+                     | 0x80000000 - 1: V, X kept
        CCR     0x12
        CHK     a0, EX_BUF+4
        CHK     a1, EX_BUF+12
        move.b  #0x05,(a0)
        move.b  #0x03,1(a0)
        move.w  #0,ccr
        cmpm.b  (a0)+,(a0)+                     | 0x03 - 0x05: N C
        CCR     0x09
        CHK     a0, EX_BUF+6
        | The byte form on A7 steps the stack pointer by two.
        move.b  #0x05,(a0)
        move.w  #0x0500,-(sp)
        movea.l sp,a1
        move.w  #0,ccr
        cmpm.b  (a0)+,(sp)+                     | 0x05 - 0x05: Z
        CCR     0x04
        suba.l  sp,a1
        CHK     a1, 0xFFFFFFFE
        | RESET touches nothing of the CPU.
        moveq   #7,d0
        move.w  #0x15,ccr
        reset
        CCR     0x15
        CHK     d0, 7
        | ORI, ANDI and EORI to SR, and MOVE from SR to memory.
        moveq   #0,d0
        move.w  #0x2000,sr
        ori.w   #0x0715,sr
        move.w  sr,d0
        CHK     d0, 0x2715
        andi.w  #0xF8F0,sr
        move.w  sr,d0
        CHK     d0, 0x2010
        eori.w  #0x0005,sr
        move.w  sr,(EX_BUF).l
        CHKW    (EX_BUF).l, 0x2015
        move.w  #0x2000,sr
        | DIVS of 0x80000000 by -1: zero with Z, X kept.
        move.l  #0x80000000,d0
        move.w  #0x1F,ccr
        divs.w  #-1,d0
        CCR     0x14
        CHK     d0, 0
        rts

        .macro  BCOND op
        add.w   d1,d1
        move.w  d7,ccr
        \op     1f
        bra.s   2f
1:      addq.w  #1,d1
2:
        .endm
ex_bcc_short:
        moveq   #0,d1
        BCOND   bhi.s
        BCOND   bls.s
        BCOND   bcc.s
        BCOND   bcs.s
        BCOND   bne.s
        BCOND   beq.s
        BCOND   bvc.s
        BCOND   bvs.s
        BCOND   bpl.s
        BCOND   bmi.s
        BCOND   bge.s
        BCOND   blt.s
        BCOND   bgt.s
        BCOND   ble.s
        rts
ex_bcc_word:
        moveq   #0,d1
        BCOND   bhi.w
        BCOND   bls.w
        BCOND   bcc.w
        BCOND   bcs.w
        BCOND   bne.w
        BCOND   beq.w
        BCOND   bvc.w
        BCOND   bvs.w
        BCOND   bpl.w
        BCOND   bmi.w
        BCOND   bge.w
        BCOND   blt.w
        BCOND   bgt.w
        BCOND   ble.w
        rts

| A true condition leaves the loop at once (one pass); a false one counts
| the loop down from 1 and runs it out (two passes).
        .macro  DBCOND op
        add.w   d1,d1
        moveq   #1,d2
        moveq   #0,d3
1:      addq.w  #1,d3
        move.w  d7,ccr
        \op     d2,1b
        moveq   #2,d0
        sub.w   d3,d0
        or.w    d0,d1
        .endm
ex_dbcc:
        moveq   #0,d1
        DBCOND  dbt
        DBCOND  dbf
        DBCOND  dbhi
        DBCOND  dbls
        DBCOND  dbcc
        DBCOND  dbcs
        DBCOND  dbne
        DBCOND  dbeq
        DBCOND  dbvc
        DBCOND  dbvs
        DBCOND  dbpl
        DBCOND  dbmi
        DBCOND  dbge
        DBCOND  dblt
        DBCOND  dbgt
        DBCOND  dble
        rts

        .macro  SCONDM op
        move.w  d7,ccr
        \op     (a0)
        move.b  (a0),d0
        neg.b   d0
        lsl.w   #1,d1
        or.b    d0,d1
        .endm
ex_scc_memory:
        lea     (EX_BUF).l,a0
        moveq   #0,d1
        SCONDM  st
        SCONDM  sf
        SCONDM  shi
        SCONDM  sls
        SCONDM  scc
        SCONDM  scs
        SCONDM  sne
        SCONDM  seq
        SCONDM  svc
        SCONDM  svs
        SCONDM  spl
        SCONDM  smi
        SCONDM  sge
        SCONDM  slt
        SCONDM  sgt
        SCONDM  sle
        rts

| ---- operand forms and edge cases that few instructions reach ----
ex_forms:
        lea     (EX_BUF).l,a0
        | One-bit shifts and rotates of a word in memory
        move.w  #0x8001,(a0)
        move.w  #0,ccr
        asr.w   (a0)                            | 0xC000, bit 0 out
        CCR     0x19                            | X N C
        CHKW    (a0), 0xC000
        lsl.w   (a0)                            | 0x8000, bit 15 out
        CCR     0x19
        CHKW    (a0), 0x8000
        ror.w   (a0)                            | 0x4000, C from bit 0, X kept
        CCR     0x10
        CHKW    (a0), 0x4000
        roxl.w  (a0)                            | X goes in at bit 0: 0x8001
        CCR     0x08
        CHKW    (a0), 0x8001
        roxr.w  (a0)                            | X (0) in at bit 15, bit 0 out
        CCR     0x11
        CHKW    (a0), 0x4000
        | Register counts of 0 and a whole turn through X
        moveq   #0,d1
        moveq   #0x55,d0
        move.w  #0x1F,ccr
        roxl.l  d1,d0                           | count 0: C = X
        CCR     0x11
        CHK     d0, 0x55
        move.w  #0x0F,ccr
        rol.w   d1,d0                           | count 0: C clears, X kept
        CCR     0x00
        moveq   #9,d1
        move.w  #0x10,ccr
        roxr.b  d1,d0                           | 9 bits through X: unchanged, C = X
        CCR     0x11
        CHK     d0, 0x55
        | ASL's V when the sign changes on the way; counts past the width
        move.w  #0,ccr
        moveq   #0x30,d0
        asl.b   #2,d0                           | 0x30 -> 0xC0
        CCR     0x0A                            | N V
        CHK     d0, 0xC0
        moveq   #40,d1
        move.l  #0x80000000,d0
        asr.l   d1,d0                           | all sign bits, the last out is one
        CCR     0x19
        CHK     d0, 0xFFFFFFFF
        moveq   #33,d1
        moveq   #-1,d0
        lsr.l   d1,d0                           | the 33rd bit out is zero
        CCR     0x04
        CHK     d0, 0
        | ADDX.W and SUBX.L through -(An), carrying from word to word
        move.l  #0x0000FFFF,(a0)
        move.l  #0x00000001,4(a0)
        lea     8(a0),a1
        lea     4(a0),a2
        move.w  #0x04,ccr
        addx.w  -(a1),-(a2)                     | 0xFFFF + 1: zero, Z kept
        CCR     0x15
        addx.w  -(a1),-(a2)                     | 0 + 0 + X
        CCR     0x00
        CHK     (EX_BUF).l, 0x00010000
        CHK     a2, EX_BUF
        move.l  #5,(a0)
        move.l  #7,4(a0)
        lea     8(a0),a1
        lea     4(a0),a2
        move.w  #0x14,ccr
        subx.l  -(a1),-(a2)                     | 5 - 7 - 1
        CCR     0x19
        CHK     (EX_BUF).l, 0xFFFFFFFD
        | NEGX, NEG and NBCD on memory, ABCD through -(An)
        move.b  #1,(a0)
        move.w  #0x14,ccr
        negx.b  (a0)                            | 0 - 1 - 1
        CCR     0x19
        moveq   #0,d0
        move.b  (a0),d0
        CHK     d0, 0xFE
        move.l  #0x80000000,(a0)
        move.w  #0,ccr
        neg.l   (a0)                            | the most negative long stays
        CCR     0x1B
        CHK     (EX_BUF).l, 0x80000000
        move.b  #0x25,(a0)
        move.w  #0x04,ccr
        nbcd    (a0)                            | 0 - 25 = 75, borrowing
        CCR     0x11, 0x15
        moveq   #0,d0
        move.b  (a0),d0
        CHK     d0, 0x75
        move.l  #0x19990001,(a0)
        lea     4(a0),a1
        lea     2(a0),a2
        move.w  #0x04,ccr
        abcd    -(a1),-(a2)                     | 99 + 01 = 100: zero, Z kept
        CCR     0x15, 0x15
        abcd    -(a1),-(a2)                     | 19 + 00 + 1
        CCR     0x00, 0x15
        CHKW    (a0), 0x2000
        | ADDQ and SUBQ on memory; ADDI through d8(An,Xn)
        move.l  #0xFFFFFFFF,(a0)
        move.w  #0,ccr
        addq.b  #1,3(a0)
        CCR     0x15
        CHK     (EX_BUF).l, 0xFFFFFF00
        subq.l  #8,(a0)
        CCR     0x08
        CHK     (EX_BUF).l, 0xFFFFFEF8
        moveq   #4,d1
        move.l  #0x11111111,4(a0)
        addi.l  #0x01010101,0(a0,d1.w)
        CHK     (EX_BUF+4).l, 0x12121212
        | EOR and NOT on memory, CLR of each size
        move.l  #0x0F0F0F0F,(a0)
        move.l  #0xFF00FF00,d0
        eor.l   d0,(a0)
        CHK     (EX_BUF).l, 0xF00FF00F
        not.l   (a0)
        CHK     (EX_BUF).l, 0x0FF00FF0
        move.l  #-1,(a0)
        move.w  #0x1F,ccr
        clr.b   1(a0)
        CCR     0x14
        clr.w   2(a0)
        CHK     (EX_BUF).l, 0xFF000000
        clr.l   (a0)
        CHK     (EX_BUF).l, 0
        | Scc through (An)+
        movea.l a0,a1
        move.w  #0x04,ccr
        seq     (a1)+
        sne     (a1)+
        CHKW    (a0), 0xFF00
        CHK     a1, EX_BUF+2
        | MOVEM.W to -(An); MOVEM.L to abs.l and back from d16(An)
        moveq   #1,d0
        moveq   #-2,d1
        lea     16(a0),a1
        movem.w d0-d1,-(a1)
        CHK     (EX_BUF+12).l, 0x0001FFFE
        CHK     a1, EX_BUF+12
        movem.l d0-d1,(EX_BUF+32).l
        moveq   #0,d2
        moveq   #0,d3
        movem.l 32(a0),d2-d3
        CHK     d2, 1
        CHK     d3, 0xFFFFFFFE
        | ADDA and SUBA from memory, CMPA.L, EXG of two address registers
        move.l  #0x10,(a0)
        movea.l #0x100,a1
        adda.l  (a0),a1
        move.w  #-2,(a0)
        suba.w  (a0),a1                         | minus -2
        CHK     a1, 0x112
        move.w  #0,ccr
        cmpa.l  #0x112,a1
        CCR     0x04
        movea.l #0x2222,a2
        exg     a1,a2
        CHK     a1, 0x2222
        CHK     a2, 0x112
        | MULS of two negatives, MULU by zero
        moveq   #-3,d0
        moveq   #-5,d1
        move.w  #0x10,ccr
        muls.w  d1,d0
        CCR     0x10
        CHK     d0, 15
        mulu.w  #0,d0
        CCR     0x14
        CHK     d0, 0
        | TAS on a register; CHK in bounds with a zero register
        moveq   #0,d0
        move.w  #0x13,ccr
        tas     d0
        CCR     0x14
        CHK     d0, 0x80
        tas     d0
        CCR     0x18
        clr.l   (EXC_COUNT).l
        moveq   #0,d0
        moveq   #10,d1
        move.w  #0x0B,ccr
        chk.w   d1,d0                           | Z; V C clear; N kept
        CCR     0x0C
        CHK     (EXC_COUNT).l, 0
        | MOVE to CCR from a register and from memory
        moveq   #0x1B,d0
        move.w  d0,ccr
        CCR     0x1B
        move.w  #0x0004,(a0)
        move.w  (a0),ccr
        CCR     0x04
        | BTST of an immediate and of PC-relative data; BCLR and BCHG on memory
        moveq   #3,d1
        move.w  #0,ccr
        btst    d1,#0x08
        CCR     0x00
        btst    #0,(ex_const,pc)                | 0xCA: bit 0 clear
        CCR     0x04
        move.b  #0x0F,(a0)
        moveq   #10,d1                          | modulo 8: bit 2
        move.w  #0,ccr
        bclr    d1,(a0)
        CCR     0x00
        bchg    d1,(a0)
        CCR     0x04
        moveq   #0,d0
        move.b  (a0),d0
        CHK     d0, 0x0F
        | JSR through d16(An), d8(An,Xn) and abs.w; JMP through d16(An) and abs.w
        moveq   #0,d2
        lea     (ex_sub-2).l,a1
        jsr     2(a1)
        CHK     d2, 0x77
        moveq   #0,d2
        moveq   #4,d0
        lea     (ex_sub-4).l,a1
        jsr     0(a1,d0.w)
        CHK     d2, 0x77
        moveq   #0,d2
        jsr     (ex_sub).w
        CHK     d2, 0x77
        moveq   #0,d0
        lea     (ex_jump_d16-6).l,a1
        jmp     6(a1)
        moveq   #-1,d0
ex_jump_d16:
        jmp     (ex_jump_absw).w
        moveq   #-2,d0
ex_jump_absw:
        CHK     d0, 0
        | The stack pointer as an operand: LINK and UNLK on A7, PEA (A7),
        | MOVE.B (A7)+ and CMPM.B (A7)+,(A7)+ stepping it by two
        movea.l sp,a1
        link    a7,#-8                          | pushes the decremented A7
        move.l  8(sp),d0
        move.l  sp,d1
        lea     12(sp),sp
        sub.l   a1,d0
        sub.l   a1,d1
        CHK     d0, 0xFFFFFFFC
        CHK     d1, 0xFFFFFFF4
        movea.l sp,a1
        move.l  a1,-(sp)
        unlk    a7                              | A7 := the long at A7
        suba.l  sp,a1
        CHK     a1, 0
        movea.l sp,a1
        pea     (sp)                            | the value from before the push
        move.l  (sp)+,d0
        sub.l   a1,d0
        CHK     d0, 0
        movea.l sp,a1
        move.w  #0xAB00,-(sp)
        moveq   #0,d0
        move.b  (sp)+,d0
        suba.l  sp,a1
        CHK     d0, 0xAB
        CHK     a1, 0
        movea.l sp,a1
        move.w  #0x0300,-(sp)
        move.w  #0x0500,-(sp)
        move.w  #0,ccr
        cmpm.b  (sp)+,(sp)+                     | 0x03 - 0x05
        CCR     0x09                            | N C
        suba.l  sp,a1
        CHK     a1, 0
        | MOVEM with the address register in the list
        lea     (EX_BUF+16).l,a2
        moveq   #7,d0
        movem.w d0/a2,-(a2)                     | A2 stored as it was before
        CHK     a2, EX_BUF+12
        CHKW    (EX_BUF+12).l, 7
        CHKW    (EX_BUF+14).l, (EX_BUF+16) & 0xFFFF
        lea     (EX_BUF).l,a1
        move.l  #0x80011234,(a1)
        movem.w (a1)+,d0/a1                     | the increment wins over the load
        CHK     d0, 0xFFFF8001
        CHK     a1, EX_BUF+4
        | BSET and BCHG on a register with bit numbers past 7 (modulo 32)
        moveq   #0,d0
        moveq   #20,d1
        bset    d1,d0
        moveq   #40,d1
        bchg    d1,d0                           | bit 8
        CHK     d0, 0x00100100
        | NBCD of zero, without and with X
        moveq   #0,d0
        move.w  #0x04,ccr
        nbcd    d0                              | zero: Z kept, no borrow
        CCR     0x04, 0x15
        CHK     d0, 0
        move.w  #0x14,ccr
        nbcd    d0                              | 0 - 0 - 1 = 99, borrowing
        CCR     0x11, 0x15
        CHK     d0, 0x99
        | Longs across the end of a 64 KB page, each word in its own page:
        | read from the program ROM, written in work RAM (0x110000 is
        | 0x100000 again) and put back
        move.w  (0x00FFFE).l,d1
        swap    d1
        move.w  (0x010000).l,d1
        move.l  (0x00FFFE).l,d0
        sub.l   d1,d0
        CHK     d0, 0
        move.l  (0x10FFFE).l,d2
        move.w  (0x10FFFE).l,d3
        swap    d3
        move.w  (0x100000).l,d3
        move.l  #0x13572468,(0x10FFFE).l
        move.w  (0x10FFFE).l,d0
        swap    d0
        move.w  (0x110000).l,d0
        moveq   #0,d4
        move.w  (0x100000).l,d4
        move.l  d2,(0x10FFFE).l
        sub.l   d3,d2
        CHK     d0, 0x13572468
        CHK     d4, 0x2468
        CHK     d2, 0
        rts

| ---- the ALU families in every size, on registers and memory ----
| One case each for the result and the condition codes; numbered from 601
| so that the C checks keep 500-599.
        .set    CASE_N, 600
ex_alu:
        lea     (EX_BUF).l,a0
        | Register to register: D1 into D0 (whose other bits must survive)
        move.l  #0x55AA557F,d0
        move.l  #0x1,d1
        move.w  #0x0,ccr
        add.b   d1,d0                    | 0x7F + 0x1, none in: N V
        CCR     0xA
        CHK     d0, 0x55AA5580
        move.l  #0x55AA8000,d0
        move.l  #0x8000,d1
        move.w  #0x0,ccr
        add.w   d1,d0                    | 0x8000 + 0x8000, none in: X Z V C
        CCR     0x17
        CHK     d0, 0x55AA0000
        move.l  #0x55AA5580,d0
        move.l  #0x1,d1
        move.w  #0x0,ccr
        sub.b   d1,d0                    | 0x80 - 0x1, none in: V
        CCR     0x2
        CHK     d0, 0x55AA557F
        move.l  #0x55AA0000,d0
        move.l  #0x1,d1
        move.w  #0x0,ccr
        sub.w   d1,d0                    | 0x0 - 0x1, none in: X N C
        CCR     0x19
        CHK     d0, 0x55AAFFFF
        move.l  #0x55AA557F,d0
        move.l  #0x80,d1
        move.w  #0x10,ccr
        cmp.b   d1,d0                    | 0x7F cmp 0x80, X in: X N V C
        CCR     0x1B
        CHK     d0, 0x55AA557F
        move.l  #0x55AA1234,d0
        move.l  #0x1234,d1
        move.w  #0x0,ccr
        cmp.w   d1,d0                    | 0x1234 cmp 0x1234, none in: Z
        CCR     0x4
        CHK     d0, 0x55AA1234
        move.l  #0x55AA55F0,d0
        move.l  #0xF,d1
        move.w  #0x1F,ccr
        and.b   d1,d0                    | 0xF0 & 0xF, X N Z V C in: X Z
        CCR     0x14
        CHK     d0, 0x55AA5500
        move.l  #0x55AAFFFF,d0
        move.l  #0x8001,d1
        move.w  #0x0,ccr
        and.w   d1,d0                    | 0xFFFF & 0x8001, none in: N
        CCR     0x8
        CHK     d0, 0x55AA8001
        move.l  #0x55AA5500,d0
        move.l  #0x80,d1
        move.w  #0x0,ccr
        or.b    d1,d0                    | 0x0 | 0x80, none in: N
        CCR     0x8
        CHK     d0, 0x55AA5580
        move.l  #0x0,d0
        move.l  #0x0,d1
        move.w  #0x10,ccr
        or.l    d1,d0                    | 0x0 | 0x0, X in: X Z
        CCR     0x14
        CHK     d0, 0x0
        move.l  #0x55AA550F,d0
        move.l  #0xFF,d1
        move.w  #0x0,ccr
        eor.b   d1,d0                    | 0xF ^ 0xFF, none in: N
        CCR     0x8
        CHK     d0, 0x55AA55F0
        move.l  #0x55AAFFFF,d0
        move.l  #0xFFFF,d1
        move.w  #0x0,ccr
        eor.w   d1,d0                    | 0xFFFF ^ 0xFFFF, none in: Z
        CCR     0x4
        CHK     d0, 0x55AA0000
        move.l  #0x55AA557F,d0
        move.l  #0x80,d1
        move.w  #0x14,ccr
        addx.b  d1,d0                    | 0x7F + X + 0x80, X Z in: X Z C
        CCR     0x15
        CHK     d0, 0x55AA5500
        move.l  #0x55AA0000,d0
        move.l  #0xFFFF,d1
        move.w  #0x14,ccr
        addx.w  d1,d0                    | 0x0 + X + 0xFFFF, X Z in: X Z C
        CCR     0x15
        CHK     d0, 0x55AA0000
        move.l  #0x55AA5500,d0
        move.l  #0x0,d1
        move.w  #0x14,ccr
        subx.b  d1,d0                    | 0x0 - X - 0x0, X Z in: X N C
        CCR     0x19
        CHK     d0, 0x55AA55FF
        move.l  #0x55AA8000,d0
        move.l  #0x1,d1
        move.w  #0x0,ccr
        subx.w  d1,d0                    | 0x8000 - X - 0x1, none in: V
        CCR     0x2
        CHK     d0, 0x55AA7FFF
        | The same with the destination in memory (the first bytes of the long at (a0))
        move.l  #0x7F223344,(a0)
        move.l  #0x1,d1
        move.w  #0x0,ccr
        add.b   d1,(a0)                  | 0x7F add 0x1, none in: N V
        CCR     0xA
        CHK     (a0), 0x80223344
        move.l  #0x80003344,(a0)
        move.l  #0x8000,d1
        move.w  #0x0,ccr
        add.w   d1,(a0)                  | 0x8000 add 0x8000, none in: X Z V C
        CCR     0x17
        CHK     (a0), 0x3344
        move.l  #0x80223344,(a0)
        move.l  #0x1,d1
        move.w  #0x0,ccr
        sub.b   d1,(a0)                  | 0x80 sub 0x1, none in: V
        CCR     0x2
        CHK     (a0), 0x7F223344
        move.l  #0x3344,(a0)
        move.l  #0x1,d1
        move.w  #0x0,ccr
        sub.w   d1,(a0)                  | 0x0 sub 0x1, none in: X N C
        CCR     0x19
        CHK     (a0), 0xFFFF3344
        move.l  #0xF0223344,(a0)
        move.l  #0xF,d1
        move.w  #0x1F,ccr
        and.b   d1,(a0)                  | 0xF0 and 0xF, X N Z V C in: X Z
        CCR     0x14
        CHK     (a0), 0x223344
        move.l  #0xFFFF3344,(a0)
        move.l  #0x8001,d1
        move.w  #0x0,ccr
        and.w   d1,(a0)                  | 0xFFFF and 0x8001, none in: N
        CCR     0x8
        CHK     (a0), 0x80013344
        move.l  #0x223344,(a0)
        move.l  #0x80,d1
        move.w  #0x0,ccr
        or.b    d1,(a0)                  | 0x0 or 0x80, none in: N
        CCR     0x8
        CHK     (a0), 0x80223344
        move.l  #0x0,(a0)
        move.l  #0x0,d1
        move.w  #0x10,ccr
        or.l    d1,(a0)                  | 0x0 or 0x0, X in: X Z
        CCR     0x14
        CHK     (a0), 0x0
        move.l  #0xF223344,(a0)
        move.l  #0xFF,d1
        move.w  #0x0,ccr
        eor.b   d1,(a0)                  | 0xF eor 0xFF, none in: N
        CCR     0x8
        CHK     (a0), 0xF0223344
        move.l  #0xFFFF3344,(a0)
        move.l  #0xFFFF,d1
        move.w  #0x0,ccr
        eor.w   d1,(a0)                  | 0xFFFF eor 0xFFFF, none in: Z
        CCR     0x4
        CHK     (a0), 0x3344
        move.l  #0x7F223344,(a0)
        move.l  #0x80000000,4(a0)
        lea     5(a0),a1
        lea     1(a0),a2
        move.w  #0x14,ccr
        addx.b  -(a1),-(a2)              | 0x7F addx 0x80, X Z in: X Z C
        CCR     0x15
        CHK     (a0), 0x223344
        move.l  #0x3344,(a0)
        move.l  #0xFFFF0000,4(a0)
        lea     6(a0),a1
        lea     2(a0),a2
        move.w  #0x14,ccr
        addx.w  -(a1),-(a2)              | 0x0 addx 0xFFFF, X Z in: X Z C
        CCR     0x15
        CHK     (a0), 0x3344
        move.l  #0x223344,(a0)
        move.l  #0x0,4(a0)
        lea     5(a0),a1
        lea     1(a0),a2
        move.w  #0x14,ccr
        subx.b  -(a1),-(a2)              | 0x0 subx 0x0, X Z in: X N C
        CCR     0x19
        CHK     (a0), 0xFF223344
        move.l  #0x80003344,(a0)
        move.l  #0x10000,4(a0)
        lea     6(a0),a1
        lea     2(a0),a2
        move.w  #0x0,ccr
        subx.w  -(a1),-(a2)              | 0x8000 subx 0x1, none in: V
        CCR     0x2
        CHK     (a0), 0x7FFF3344
        | Memory source into a register
        move.l  #0x1223344,(a0)
        move.l  #0x55AA557F,d0
        move.w  #0x0,ccr
        add.b   (a0),d0                  | 0x7F add 0x1, none in: N V
        CCR     0xA
        CHK     d0, 0x55AA5580
        move.l  #0x80003344,(a0)
        move.l  #0x55AA8000,d0
        move.w  #0x0,ccr
        add.w   (a0),d0                  | 0x8000 add 0x8000, none in: X Z V C
        CCR     0x17
        CHK     d0, 0x55AA0000
        move.l  #0x1223344,(a0)
        move.l  #0x55AA5580,d0
        move.w  #0x0,ccr
        sub.b   (a0),d0                  | 0x80 sub 0x1, none in: V
        CCR     0x2
        CHK     d0, 0x55AA557F
        move.l  #0x13344,(a0)
        move.l  #0x55AA0000,d0
        move.w  #0x0,ccr
        sub.w   (a0),d0                  | 0x0 sub 0x1, none in: X N C
        CCR     0x19
        CHK     d0, 0x55AAFFFF
        move.l  #0x80223344,(a0)
        move.l  #0x55AA557F,d0
        move.w  #0x10,ccr
        cmp.b   (a0),d0                  | 0x7F cmp 0x80, X in: X N V C
        CCR     0x1B
        CHK     d0, 0x55AA557F
        move.l  #0x12343344,(a0)
        move.l  #0x55AA1234,d0
        move.w  #0x0,ccr
        cmp.w   (a0),d0                  | 0x1234 cmp 0x1234, none in: Z
        CCR     0x4
        CHK     d0, 0x55AA1234
        move.l  #0xF223344,(a0)
        move.l  #0x55AA55F0,d0
        move.w  #0x1F,ccr
        and.b   (a0),d0                  | 0xF0 and 0xF, X N Z V C in: X Z
        CCR     0x14
        CHK     d0, 0x55AA5500
        move.l  #0x80013344,(a0)
        move.l  #0x55AAFFFF,d0
        move.w  #0x0,ccr
        and.w   (a0),d0                  | 0xFFFF and 0x8001, none in: N
        CCR     0x8
        CHK     d0, 0x55AA8001
        move.l  #0x80223344,(a0)
        move.l  #0x55AA5500,d0
        move.w  #0x0,ccr
        or.b    (a0),d0                  | 0x0 or 0x80, none in: N
        CCR     0x8
        CHK     d0, 0x55AA5580
        move.l  #0x0,(a0)
        move.l  #0x0,d0
        move.w  #0x10,ccr
        or.l    (a0),d0                  | 0x0 or 0x0, X in: X Z
        CCR     0x14
        CHK     d0, 0x0
        | One operand, in a register and in memory
        move.l  #0x55AA5580,d0
        move.w  #0x0,ccr
        neg.b   d0                       | neg of 0x80, none in: X N V C
        CCR     0x1B
        CHK     d0, 0x55AA5580
        move.l  #0x80223344,(a0)
        move.w  #0x0,ccr
        neg.b   (a0)
        CCR     0x1B
        CHK     (a0), 0x80223344
        move.l  #0x55AA0000,d0
        move.w  #0x1F,ccr
        neg.w   d0                       | neg of 0x0, X N Z V C in: Z
        CCR     0x4
        CHK     d0, 0x55AA0000
        move.l  #0x3344,(a0)
        move.w  #0x1F,ccr
        neg.w   (a0)
        CCR     0x4
        CHK     (a0), 0x3344
        move.l  #0x55AA5500,d0
        move.w  #0x14,ccr
        negx.b  d0                       | negx of 0x0, X Z in: X N C
        CCR     0x19
        CHK     d0, 0x55AA55FF
        move.l  #0x223344,(a0)
        move.w  #0x14,ccr
        negx.b  (a0)
        CCR     0x19
        CHK     (a0), 0xFF223344
        move.l  #0x55AA0001,d0
        move.w  #0x10,ccr
        negx.w  d0                       | negx of 0x1, X in: X N C
        CCR     0x19
        CHK     d0, 0x55AAFFFE
        move.l  #0x13344,(a0)
        move.w  #0x10,ccr
        negx.w  (a0)
        CCR     0x19
        CHK     (a0), 0xFFFE3344
        move.l  #0x0,d0
        move.w  #0x4,ccr
        negx.l  d0                       | negx of 0x0, Z in: Z
        CCR     0x4
        CHK     d0, 0x0
        move.l  #0x0,(a0)
        move.w  #0x4,ccr
        negx.l  (a0)
        CCR     0x4
        CHK     (a0), 0x0
        move.l  #0x55AAFFFF,d0
        move.w  #0x10,ccr
        not.w   d0                       | not of 0xFFFF, X in: X Z
        CCR     0x14
        CHK     d0, 0x55AA0000
        move.l  #0xFFFF3344,(a0)
        move.w  #0x10,ccr
        not.w   (a0)
        CCR     0x14
        CHK     (a0), 0x3344
        move.l  #0x55AA5580,d0
        move.w  #0x1F,ccr
        tst.b   d0                       | tst of 0x80, X N Z V C in: X N
        CCR     0x18
        CHK     d0, 0x55AA5580
        move.l  #0x80223344,(a0)
        move.w  #0x1F,ccr
        tst.b   (a0)
        CCR     0x18
        CHK     (a0), 0x80223344
        move.l  #0x55AA0000,d0
        move.w  #0x0,ccr
        tst.w   d0                       | tst of 0x0, none in: Z
        CCR     0x4
        CHK     d0, 0x55AA0000
        move.l  #0x3344,(a0)
        move.w  #0x0,ccr
        tst.w   (a0)
        CCR     0x4
        CHK     (a0), 0x3344
        | Every shift and rotate by a register count, in every size; and by 8
        moveq   #3,d1
        move.l  #0x55AA5521,d0
        move.w  #0x10,ccr
        asl.b   d1,d0                    | 0x21 by 3, X 1: X V C
        CCR     0x13
        CHK     d0, 0x55AA5508
        moveq   #17,d1
        move.l  #0x55AA8000,d0
        move.w  #0x10,ccr
        asl.w   d1,d0                    | 0x8000 by 17, X 1: Z V
        CCR     0x6
        CHK     d0, 0x55AA0000
        moveq   #1,d1
        move.l  #0x40000000,d0
        move.w  #0x10,ccr
        asl.l   d1,d0                    | 0x40000000 by 1, X 1: N V
        CCR     0xA
        CHK     d0, 0x80000000
        moveq   #3,d1
        move.l  #0x55AA5581,d0
        move.w  #0x10,ccr
        asr.b   d1,d0                    | 0x81 by 3, X 1: N
        CCR     0x8
        CHK     d0, 0x55AA55F0
        moveq   #20,d1
        move.l  #0x55AA8000,d0
        move.w  #0x10,ccr
        asr.w   d1,d0                    | 0x8000 by 20, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AAFFFF
        moveq   #4,d1
        move.l  #0x7FFFFFF8,d0
        move.w  #0x10,ccr
        asr.l   d1,d0                    | 0x7FFFFFF8 by 4, X 1: X C
        CCR     0x11
        CHK     d0, 0x7FFFFFF
        moveq   #1,d1
        move.l  #0x55AA5580,d0
        move.w  #0x10,ccr
        lsl.b   d1,d0                    | 0x80 by 1, X 1: X Z C
        CCR     0x15
        CHK     d0, 0x55AA5500
        moveq   #16,d1
        move.l  #0x55AA0001,d0
        move.w  #0x10,ccr
        lsl.w   d1,d0                    | 0x1 by 16, X 1: X Z C
        CCR     0x15
        CHK     d0, 0x55AA0000
        moveq   #4,d1
        move.l  #0x1000000F,d0
        move.w  #0x10,ccr
        lsl.l   d1,d0                    | 0x1000000F by 4, X 1: X C
        CCR     0x11
        CHK     d0, 0xF0
        moveq   #8,d1
        move.l  #0x55AA5580,d0
        move.w  #0x10,ccr
        lsr.b   d1,d0                    | 0x80 by 8, X 1: X Z C
        CCR     0x15
        CHK     d0, 0x55AA5500
        moveq   #3,d1
        move.l  #0x55AA8005,d0
        move.w  #0x10,ccr
        lsr.w   d1,d0                    | 0x8005 by 3, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA1000
        moveq   #31,d1
        move.l  #0x80000000,d0
        move.w  #0x10,ccr
        lsr.l   d1,d0                    | 0x80000000 by 31, X 1: none
        CCR     0x0
        CHK     d0, 0x1
        moveq   #9,d1
        move.l  #0x55AA5581,d0
        move.w  #0x10,ccr
        rol.b   d1,d0                    | 0x81 by 9, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA5503
        moveq   #4,d1
        move.l  #0x55AA1234,d0
        move.w  #0x10,ccr
        rol.w   d1,d0                    | 0x1234 by 4, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA2341
        moveq   #36,d1
        move.l  #0x80000001,d0
        move.w  #0x10,ccr
        rol.l   d1,d0                    | 0x80000001 by 36, X 1: X
        CCR     0x10
        CHK     d0, 0x18
        moveq   #1,d1
        move.l  #0x55AA5501,d0
        move.w  #0x10,ccr
        ror.b   d1,d0                    | 0x1 by 1, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AA5580
        moveq   #16,d1
        move.l  #0x55AA8001,d0
        move.w  #0x10,ccr
        ror.w   d1,d0                    | 0x8001 by 16, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AA8001
        moveq   #8,d1
        move.l  #0x12345678,d0
        move.w  #0x10,ccr
        ror.l   d1,d0                    | 0x12345678 by 8, X 1: X
        CCR     0x10
        CHK     d0, 0x78123456
        moveq   #1,d1
        move.l  #0x55AA5580,d0
        move.w  #0x0,ccr
        roxl.b  d1,d0                    | 0x80 by 1, X 0: X Z C
        CCR     0x15
        CHK     d0, 0x55AA5500
        moveq   #1,d1
        move.l  #0x55AA5580,d0
        move.w  #0x10,ccr
        roxl.b  d1,d0                    | 0x80 by 1, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA5501
        moveq   #17,d1
        move.l  #0x55AA0001,d0
        move.w  #0x0,ccr
        roxl.w  d1,d0                    | 0x1 by 17, X 0: none
        CCR     0x0
        CHK     d0, 0x55AA0001
        moveq   #17,d1
        move.l  #0x55AA0001,d0
        move.w  #0x10,ccr
        roxl.w  d1,d0                    | 0x1 by 17, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA0001
        moveq   #2,d1
        move.l  #0x80000000,d0
        move.w  #0x0,ccr
        roxl.l  d1,d0                    | 0x80000000 by 2, X 0: none
        CCR     0x0
        CHK     d0, 0x1
        moveq   #2,d1
        move.l  #0x80000000,d0
        move.w  #0x10,ccr
        roxl.l  d1,d0                    | 0x80000000 by 2, X 1: none
        CCR     0x0
        CHK     d0, 0x3
        moveq   #10,d1
        move.l  #0x55AA5501,d0
        move.w  #0x0,ccr
        roxr.b  d1,d0                    | 0x1 by 10, X 0: X Z C
        CCR     0x15
        CHK     d0, 0x55AA5500
        moveq   #10,d1
        move.l  #0x55AA5501,d0
        move.w  #0x10,ccr
        roxr.b  d1,d0                    | 0x1 by 10, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AA5580
        moveq   #1,d1
        move.l  #0x55AA0001,d0
        move.w  #0x0,ccr
        roxr.w  d1,d0                    | 0x1 by 1, X 0: X Z C
        CCR     0x15
        CHK     d0, 0x55AA0000
        moveq   #1,d1
        move.l  #0x55AA0001,d0
        move.w  #0x10,ccr
        roxr.w  d1,d0                    | 0x1 by 1, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AA8000
        moveq   #33,d1
        move.l  #0x1,d0
        move.w  #0x0,ccr
        roxr.l  d1,d0                    | 0x1 by 33, X 0: none
        CCR     0x0
        CHK     d0, 0x1
        moveq   #33,d1
        move.l  #0x1,d0
        move.w  #0x10,ccr
        roxr.l  d1,d0                    | 0x1 by 33, X 1: X C
        CCR     0x11
        CHK     d0, 0x1
        move.l  #0x55AA55A5,d0
        move.w  #0x10,ccr
        asl.b   #8,d0                    | 0xA5 by 8, X 1: X Z V C
        CCR     0x17
        CHK     d0, 0x55AA5500
        move.l  #0x55AAA55A,d0
        move.w  #0x10,ccr
        asl.w   #8,d0                    | 0xA55A by 8, X 1: X V C
        CCR     0x13
        CHK     d0, 0x55AA5A00
        move.l  #0x8000A5A5,d0
        move.w  #0x10,ccr
        asl.l   #8,d0                    | 0x8000A5A5 by 8, X 1: V
        CCR     0x2
        CHK     d0, 0xA5A500
        move.l  #0x55AA55A5,d0
        move.w  #0x10,ccr
        asr.b   #8,d0                    | 0xA5 by 8, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AA55FF
        move.l  #0x55AAA55A,d0
        move.w  #0x10,ccr
        asr.w   #8,d0                    | 0xA55A by 8, X 1: N
        CCR     0x8
        CHK     d0, 0x55AAFFA5
        move.l  #0x8000A5A5,d0
        move.w  #0x10,ccr
        asr.l   #8,d0                    | 0x8000A5A5 by 8, X 1: X N C
        CCR     0x19
        CHK     d0, 0xFF8000A5
        move.l  #0x55AA55A5,d0
        move.w  #0x10,ccr
        lsl.b   #8,d0                    | 0xA5 by 8, X 1: X Z C
        CCR     0x15
        CHK     d0, 0x55AA5500
        move.l  #0x55AAA55A,d0
        move.w  #0x10,ccr
        lsl.w   #8,d0                    | 0xA55A by 8, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA5A00
        move.l  #0x8000A5A5,d0
        move.w  #0x10,ccr
        lsl.l   #8,d0                    | 0x8000A5A5 by 8, X 1: none
        CCR     0x0
        CHK     d0, 0xA5A500
        move.l  #0x55AA55A5,d0
        move.w  #0x10,ccr
        lsr.b   #8,d0                    | 0xA5 by 8, X 1: X Z C
        CCR     0x15
        CHK     d0, 0x55AA5500
        move.l  #0x55AAA55A,d0
        move.w  #0x10,ccr
        lsr.w   #8,d0                    | 0xA55A by 8, X 1: none
        CCR     0x0
        CHK     d0, 0x55AA00A5
        move.l  #0x8000A5A5,d0
        move.w  #0x10,ccr
        lsr.l   #8,d0                    | 0x8000A5A5 by 8, X 1: X C
        CCR     0x11
        CHK     d0, 0x8000A5
        move.l  #0x55AA55A5,d0
        move.w  #0x10,ccr
        rol.b   #8,d0                    | 0xA5 by 8, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AA55A5
        move.l  #0x55AAA55A,d0
        move.w  #0x10,ccr
        rol.w   #8,d0                    | 0xA55A by 8, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA5AA5
        move.l  #0x8000A5A5,d0
        move.w  #0x10,ccr
        rol.l   #8,d0                    | 0x8000A5A5 by 8, X 1: X
        CCR     0x10
        CHK     d0, 0xA5A580
        move.l  #0x55AA55A5,d0
        move.w  #0x10,ccr
        ror.b   #8,d0                    | 0xA5 by 8, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AA55A5
        move.l  #0x55AAA55A,d0
        move.w  #0x10,ccr
        ror.w   #8,d0                    | 0xA55A by 8, X 1: X
        CCR     0x10
        CHK     d0, 0x55AA5AA5
        move.l  #0x8000A5A5,d0
        move.w  #0x10,ccr
        ror.l   #8,d0                    | 0x8000A5A5 by 8, X 1: X N C
        CCR     0x19
        CHK     d0, 0xA58000A5
        move.l  #0x55AA55A5,d0
        move.w  #0x10,ccr
        roxl.b  #8,d0                    | 0xA5 by 8, X 1: X N C
        CCR     0x19
        CHK     d0, 0x55AA55D2
        move.l  #0x55AAA55A,d0
        move.w  #0x10,ccr
        roxl.w  #8,d0                    | 0xA55A by 8, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA5AD2
        move.l  #0x8000A5A5,d0
        move.w  #0x10,ccr
        roxl.l  #8,d0                    | 0x8000A5A5 by 8, X 1: none
        CCR     0x0
        CHK     d0, 0xA5A5C0
        move.l  #0x55AA55A5,d0
        move.w  #0x10,ccr
        roxr.b  #8,d0                    | 0xA5 by 8, X 1: X C
        CCR     0x11
        CHK     d0, 0x55AA554B
        move.l  #0x55AAA55A,d0
        move.w  #0x10,ccr
        roxr.w  #8,d0                    | 0xA55A by 8, X 1: N
        CCR     0x8
        CHK     d0, 0x55AAB5A5
        move.l  #0x8000A5A5,d0
        move.w  #0x10,ccr
        roxr.l  #8,d0                    | 0x8000A5A5 by 8, X 1: X C
        CCR     0x11
        CHK     d0, 0x4B8000A5
        | The <ea>,Dn forms with an immediate source, as words (the assembler
        | would write ADDI, SUBI, CMPI, ANDI and ORI for them)
        move.l  #0x55AA5580,d0
        move.w  #0x0,ccr
        .word   0xD03C, 0x0080           | add.b #0x80,d0: 0x80 + 0x80, none in: X Z V C
        CCR     0x17
        CHK     d0, 0x55AA5500
        move.l  #0x55AA7FFF,d0
        move.w  #0x0,ccr
        .word   0xD07C, 0x0001           | add.w #0x1,d0: 0x7FFF + 0x1, none in: N V
        CCR     0xA
        CHK     d0, 0x55AA8000
        move.l  #0xFFFFFFFF,d0
        move.w  #0x0,ccr
        .word   0xD0BC, 0x0000, 0x0001   | add.l #0x1,d0: 0xFFFFFFFF + 0x1, none in: X Z C
        CCR     0x15
        CHK     d0, 0x0
        move.l  #0x55AA5501,d0
        move.w  #0x0,ccr
        .word   0x903C, 0x0002           | sub.b #0x2,d0: 0x1 - 0x2, none in: X N C
        CCR     0x19
        CHK     d0, 0x55AA55FF
        move.l  #0x55AA0000,d0
        move.w  #0x0,ccr
        .word   0x907C, 0x8000           | sub.w #0x8000,d0: 0x0 - 0x8000, none in: X N V C
        CCR     0x1B
        CHK     d0, 0x55AA8000
        move.l  #0x80000000,d0
        move.w  #0x0,ccr
        .word   0x90BC, 0x0000, 0x0001   | sub.l #0x1,d0: 0x80000000 - 0x1, none in: V
        CCR     0x2
        CHK     d0, 0x7FFFFFFF
        move.l  #0x55AA5501,d0
        move.w  #0x10,ccr
        .word   0xB03C, 0x0001           | cmp.b #0x1,d0: 0x1 cmp 0x1, X in: X Z
        CCR     0x14
        CHK     d0, 0x55AA5501
        move.l  #0x55AA8000,d0
        move.w  #0x0,ccr
        .word   0xB07C, 0x0001           | cmp.w #0x1,d0: 0x8000 cmp 0x1, none in: V
        CCR     0x2
        CHK     d0, 0x55AA8000
        move.l  #0x0,d0
        move.w  #0x0,ccr
        .word   0xB0BC, 0x8000, 0x0000   | cmp.l #0x80000000,d0: 0x0 cmp 0x80000000, none in: N V C
        CCR     0xB
        CHK     d0, 0x0
        move.l  #0x55AA55FF,d0
        move.w  #0x1F,ccr
        .word   0xC03C, 0x0080           | and.b #0x80,d0: 0xFF & 0x80, X N Z V C in: X N
        CCR     0x18
        CHK     d0, 0x55AA5580
        move.l  #0x55AAFFFF,d0
        move.w  #0x0,ccr
        .word   0xC07C, 0x0000           | and.w #0x0,d0: 0xFFFF & 0x0, none in: Z
        CCR     0x4
        CHK     d0, 0x55AA0000
        move.l  #0x90000001,d0
        move.w  #0x0,ccr
        .word   0xC0BC, 0xF000, 0x0000   | and.l #0xF0000000,d0: 0x90000001 & 0xF0000000, none in: N
        CCR     0x8
        CHK     d0, 0x90000000
        move.l  #0x55AA5500,d0
        move.w  #0xF,ccr
        .word   0x803C, 0x0000           | or.b #0x0,d0: 0x0 | 0x0, N Z V C in: Z
        CCR     0x4
        CHK     d0, 0x55AA5500
        move.l  #0x55AA0001,d0
        move.w  #0x0,ccr
        .word   0x807C, 0x8000           | or.w #0x8000,d0: 0x1 | 0x8000, none in: N
        CCR     0x8
        CHK     d0, 0x55AA8001
        move.l  #0x0,d0
        move.w  #0x0,ccr
        .word   0x80BC, 0x0000, 0x0001   | or.l #0x1,d0: 0x0 | 0x1, none in: none
        CCR     0x0
        CHK     d0, 0x1
        | Immediate forms and quick forms on memory
        move.l  #0xFF223344,(a0)
        move.w  #0x0,ccr
        addi.b  #0x1,(a0)             | 0xFF + 0x1, none in: X Z C
        CCR     0x15
        CHK     (a0), 0x223344
        move.l  #0x80003344,(a0)
        move.w  #0x0,ccr
        addi.w  #0x8000,(a0)          | 0x8000 + 0x8000, none in: X Z V C
        CCR     0x17
        CHK     (a0), 0x3344
        move.l  #0x1,(a0)
        move.w  #0x0,ccr
        addi.l  #0x7FFFFFFF,(a0)      | 0x1 + 0x7FFFFFFF, none in: N V
        CCR     0xA
        CHK     (a0), 0x80000000
        move.l  #0x223344,(a0)
        move.w  #0x0,ccr
        subi.b  #0x1,(a0)             | 0x0 - 0x1, none in: X N C
        CCR     0x19
        CHK     (a0), 0xFF223344
        move.l  #0x80003344,(a0)
        move.w  #0x0,ccr
        subi.w  #0x1,(a0)             | 0x8000 - 0x1, none in: V
        CCR     0x2
        CHK     (a0), 0x7FFF3344
        move.l  #0x2,(a0)
        move.w  #0x0,ccr
        subi.l  #0x2,(a0)             | 0x2 - 0x2, none in: Z
        CCR     0x4
        CHK     (a0), 0x0
        move.l  #0x80223344,(a0)
        move.w  #0x0,ccr
        cmpi.b  #0x7F,(a0)            | 0x80 cmp 0x7F, none in: V
        CCR     0x2
        CHK     (a0), 0x80223344
        move.l  #0x13344,(a0)
        move.w  #0x10,ccr
        cmpi.w  #0x1,(a0)             | 0x1 cmp 0x1, X in: X Z
        CCR     0x14
        CHK     (a0), 0x13344
        move.l  #0x0,(a0)
        move.w  #0x0,ccr
        cmpi.l  #0x1,(a0)             | 0x0 cmp 0x1, none in: N C
        CCR     0x9
        CHK     (a0), 0x0
        move.l  #0x8F223344,(a0)
        move.w  #0x0,ccr
        andi.b  #0xF,(a0)             | 0x8F & 0xF, none in: none
        CCR     0x0
        CHK     (a0), 0xF223344
        move.l  #0xFF003344,(a0)
        move.w  #0x10,ccr
        andi.w  #0xFF,(a0)            | 0xFF00 & 0xFF, X in: X Z
        CCR     0x14
        CHK     (a0), 0x3344
        move.l  #0x80000000,(a0)
        move.w  #0x0,ccr
        andi.l  #0x80000000,(a0)      | 0x80000000 & 0x80000000, none in: N
        CCR     0x8
        CHK     (a0), 0x80000000
        move.l  #0x80223344,(a0)
        move.w  #0x0,ccr
        ori.b   #0x1,(a0)             | 0x80 | 0x1, none in: N
        CCR     0x8
        CHK     (a0), 0x81223344
        move.l  #0x3344,(a0)
        move.w  #0x1F,ccr
        ori.w   #0x0,(a0)             | 0x0 | 0x0, X N Z V C in: X Z
        CCR     0x14
        CHK     (a0), 0x3344
        move.l  #0xFFFF0000,(a0)
        move.w  #0x0,ccr
        ori.l   #0xFFFF,(a0)          | 0xFFFF0000 | 0xFFFF, none in: N
        CCR     0x8
        CHK     (a0), 0xFFFFFFFF
        move.l  #0x7F223344,(a0)
        move.w  #0x0,ccr
        eori.b  #0xFF,(a0)            | 0x7F ^ 0xFF, none in: N
        CCR     0x8
        CHK     (a0), 0x80223344
        move.l  #0x80003344,(a0)
        move.w  #0x0,ccr
        eori.w  #0x8000,(a0)          | 0x8000 ^ 0x8000, none in: Z
        CCR     0x4
        CHK     (a0), 0x3344
        move.l  #0xF0F0F0F,(a0)
        move.w  #0x0,ccr
        eori.l  #0xFFFFFFFF,(a0)      | 0xF0F0F0F ^ 0xFFFFFFFF, none in: N
        CCR     0x8
        CHK     (a0), 0xF0F0F0F0
        move.l  #0xFFF83344,(a0)
        move.w  #0x0,ccr
        addq.w  #8,(a0)                 | 0xFFF8 + 8, none in: X Z C
        CCR     0x15
        CHK     (a0), 0x3344
        move.l  #0x73344,(a0)
        move.w  #0x0,ccr
        subq.w  #8,(a0)                 | 0x7 - 8, none in: X N C
        CCR     0x19
        CHK     (a0), 0xFFFF3344
        move.l  #0x80223344,(a0)
        move.w  #0x0,ccr
        subq.b  #1,(a0)                 | 0x80 - 1, none in: V
        CCR     0x2
        CHK     (a0), 0x7F223344
        move.l  #0x7C223344,(a0)
        move.w  #0x10,ccr
        addq.b  #8,(a0)                 | 0x7C + 8, X in: N V
        CCR     0xA
        CHK     (a0), 0x84223344
        move.l  #0x55AA5505,d0
        move.w  #0x0,ccr
        subq.b  #8,d0                    | 0x5 - 8: X N C
        CCR     0x19
        CHK     d0, 0x55AA55FD
        | Word forms on address registers: the source sign-extended, no
        | flags but CMPA's
        movea.l #0x00010000,a1
        move.w  #0x8000,d0
        move.w  #0x1F,ccr
        adda.w  d0,a1                           | 0x10000 - 0x8000
        CCR     0x1F
        CHK     a1, 0x8000
        move.w  #0xFFFE,(a0)
        adda.w  (a0),a1                         | - 2
        CHK     a1, 0x7FFE
        suba.w  d0,a1                           | + 0x8000
        CHK     a1, 0xFFFE
        move.l  #0x10,(a0)
        suba.l  (a0),a1
        CHK     a1, 0xFFEE
        movea.w d0,a2
        CHK     a2, 0xFFFF8000
        move.w  #0x7FFF,(a0)
        movea.w (a0),a2
        CHK     a2, 0x7FFF
        move.w  #0,ccr
        cmpa.w  (a0),a2                         | 0x7FFF - 0x7FFF
        CCR     0x04
        cmpa.w  d0,a2                           | 0x7FFF - 0xFFFF8000: a borrow
        CCR     0x01
        move.l  #0x0000FFEE,(a0)
        cmpa.l  (a0),a1
        CCR     0x04
        | CLR on a register; BCHG and BCLR of a register by an immediate
        moveq   #-1,d0
        move.w  #0x1B,ccr
        clr.b   d0
        CCR     0x14                            | X kept, Z
        CHK     d0, 0xFFFFFF00
        clr.l   d0
        CHK     d0, 0
        move.w  #0,ccr
        bchg    #31,d0                          | was clear: Z
        CCR     0x04
        CHK     d0, 0x80000000
        bclr    #31,d0                          | was set
        CCR     0x00
        CHK     d0, 0
        | CHK, DIVU and DIVS with memory operands, DIVS and MULU by a register
        clr.l   (EXC_COUNT).l
        move.w  #100,(a0)
        moveq   #50,d0
        chk.w   (a0),d0
        CHK     (EXC_COUNT).l, 0
        move.l  #1000,d0
        divu.w  (a0),d0                         | 1000 / 100
        CHK     d0, 10
        move.w  #-7,(a0)
        moveq   #100,d0
        divs.w  (a0),d0                         | -14, remainder 2
        CHK     d0, 0x0002FFF2
        moveq   #-9,d1
        moveq   #100,d0
        divs.w  d1,d0                           | -11, remainder 1
        CHK     d0, 0x0001FFF5
        move.l  #0x0001FFFF,d1
        move.l  #0x12340003,d0
        mulu.w  d1,d0                           | 3 x 0xFFFF
        CHK     d0, 0x0002FFFD
        | ADDX.L through -(An)
        move.l  #0xFFFFFFFF,(a0)
        move.l  #1,4(a0)
        lea     8(a0),a1
        lea     4(a0),a2
        move.w  #0x04,ccr
        addx.l  -(a1),-(a2)                     | zero: X C, Z kept
        CCR     0x15
        CHK     (a0), 0
        rts

        .globl  ex_case_count
ex_case_count:
        .long   CASE_TOTAL
