| Code and data that live in the program ROM's second megabyte and run
| from the banked window at 0x200000.
        .section .bank,"ax"
        .globl  bank_entry
| int bank_entry(int x): 2x plus the four longs of bank_data, read through
| absolute window addresses.
bank_entry:
        move.l  4(sp),d0
        add.l   d0,d0
        lea     (bank_data).l,a0
        add.l   (a0)+,d0
        add.l   (a0)+,d0
        add.l   (a0)+,d0
        add.l   (a0)+,d0
        rts
bank_data:
        .long   0x10, 0x200, 0x3000, 0x40000
