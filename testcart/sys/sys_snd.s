; The test system's Z80 sound program (128 KB image, code at 0).
; It enables the command NMI and sleeps; each command is answered on the
; reply latch with the command | 0x80. It also clears the mark by which
; the cartridge's program knows it has been started, so that after the
; hand-over the cartridge's first command NMI starts that program afresh.
        .text
        di
        jp      boot

        .org    0x38
        ei
        reti

        .org    0x66
        push    af
        in      a,(0x00)
        or      0x80
        out     (0x0C),a
        pop     af
        retn

boot:
        ld      sp,0xFFFC
        im      1
        xor     a
        ld      (0xF800),a
        out     (0x08),a                ; command NMI on
idle:
        halt
        jr      idle
