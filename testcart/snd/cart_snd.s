; The test cartridge's Z80 sound program (128 KB image; this part at 0).
; Commands arrive by NMI and are answered on the reply latch: command |
; 0x80, or for 0x02 the status (bits 0-3: the four bank windows ran their
; code, bit 6: the tempo timer ticks). Timer B of the YM2610 gives the
; tempo (interrupt mode 1). The bank window pieces (window.s) lie at
; 0xC000, 0x10000, 0x12000 and 0x13000 of the image.
;
; Commands: 01 ping, 02 status, 10 FM note, 11 SSG tone, 12 ADPCM-A
; (both samples), 13 ADPCM-B, 14 all off, 15 tune (eight FM notes at the
; timer's tempo), 2x scene change.

        .equ    MAGIC,      0xF800      ; 0xA5 once this program has started
        .equ    BANK_OK,    0xF802
        .equ    TICKS,      0xF803
        .equ    TUNE_STEP,  0xF804
        .equ    TUNE_LEFT,  0xF805      ; ticks to the next tune note, 0 = off
        .equ    FM_LEFT,    0xF806      ; ticks until the FM note stops
        .equ    SSG_LEFT,   0xF807
; Commands wait in a queue of 16 at 0xF810-0xF81F: the NMI handler alone
; writes Q_HEAD and the main loop alone writes Q_TAIL, so a command that
; arrives while the main loop takes one is never lost. Both hold the low
; byte of their slot (0x10-0x1F).
        .equ    Q_HEAD,     0xF808
        .equ    Q_TAIL,     0xF809
        .equ    QUEUE,      0xF810

        .text
        di
        ld      b,0
        jp      cold

        .org    0x38
; Timer B: the tempo tick.
        push    af
        push    bc
        push    de
        push    hl
        ld      de,0x272A               ; keep B running, irq on, clear flag B
        call    ym_a
        ld      hl,TICKS
        inc     (hl)
        call    tempo
        pop     hl
        pop     de
        pop     bc
        pop     af
        ei
        reti

        .org    0x66
; Command NMI. The first one after the system program handed over starts
; this program; the command that caused it is kept.
        push    af
        ld      a,(MAGIC)
        cp      0xA5
        jr      nz,first_nmi
        push    hl
        ld      hl,(Q_HEAD)             ; L = head slot (H is Q_TAIL: replaced)
        ld      h,QUEUE >> 8
        in      a,(0x00)
        ld      (hl),a
        ld      a,l
        inc     a
        and     0x0F
        or      0x10
        ld      (Q_HEAD),a
        pop     hl
        pop     af
        retn
first_nmi:
        in      a,(0x00)
        ld      b,a
cold:
        ld      sp,0xFFFC
        out     (0x18),a                ; no command NMI until set up
        im      1
        ld      hl,0xF800
        ld      de,0xF801
        ld      (hl),0
        push    bc
        ld      bc,0xFF
        ldir
        pop     bc
        ld      a,0x10
        ld      (Q_HEAD),a
        ld      (Q_TAIL),a
        ld      a,b                     ; the command that started us, if any
        or      a
        jr      z,1f
        ld      (QUEUE),a
        ld      a,0x11
        ld      (Q_HEAD),a
1:      call    ym_init
        call    check_banks
        ld      a,0xA5
        ld      (MAGIC),a
        out     (0x08),a                ; command NMI on (at once if one waits)
        ei
; A command that arrives between the queue check and HALT waits for the
; next interrupt (the tempo tick) at most.
main:
        ld      hl,Q_HEAD
        ld      a,(Q_TAIL)
        cp      (hl)
        jr      nz,1f
        halt
        jr      main
1:      ld      l,a                     ; H is still QUEUE >> 8
        ld      b,(hl)
        inc     a
        and     0x0F
        or      0x10
        ld      (Q_TAIL),a
        ld      a,b
        di                              ; the tempo tick writes the chip too
        call    command
        ei
        jr      main

; Runs the piece in each bank window and notes which answered right.
check_banks:
        ld      hl,BANK_OK
        ld      a,3
        in      a,(0x0B)                ; 0x8000-0xBFFF := 16 KB bank 3
        call    0x8000
        cp      0xA3
        jr      nz,1f
        set     0,(hl)
1:      ld      a,8
        in      a,(0x0A)                ; 0xC000-0xDFFF := 8 KB bank 8
        call    0xC000
        cp      0xA2
        jr      nz,2f
        set     1,(hl)
2:      ld      bc,0x1209
        in      a,(c)                   ; 0xE000-0xEFFF := 4 KB bank 0x12 (from B)
        call    0xE000
        cp      0xA1
        jr      nz,3f
        set     2,(hl)
3:      ld      a,0x26
        in      a,(0x08)                ; 0xF000-0xF7FF := 2 KB bank 0x26
        call    0xF000
        cp      0xA0
        jr      nz,4f
        set     3,(hl)
4:      ret

; A = command.
command:
        ld      c,a
        cp      0x02
        jr      nz,1f
        ld      a,(TICKS)
        or      a
        ld      a,(BANK_OK)
        jr      z,reply
        or      0x40
        jr      reply
1:      cp      0x10
        call    z,fm_note
        ld      a,c
        cp      0x11
        call    z,ssg_tone
        ld      a,c
        cp      0x12
        call    z,adpcm_a
        ld      a,c
        cp      0x13
        call    z,adpcm_b
        ld      a,c
        cp      0x14
        call    z,all_off
        ld      a,c
        cp      0x15
        call    z,tune_start
        ld      a,c
        or      0x80
reply:
        out     (0x0C),a
        ret

; Writes E to register D of part A, or of part B (ym_b).
ym_a:
        ld      a,d
        out     (0x04),a
        ld      a,e
        out     (0x05),a
        ret
ym_b:
        ld      a,d
        out     (0x06),a
        ld      a,e
        out     (0x07),a
        ret

; Writes a table of register/value pairs, ended by 0xFF, to part A
; (ym_table) or part B (ym_table_b), through the address port in C and
; the data port after it.
ym_table:
        push    bc
        ld      c,0x04
        jr      1f
ym_table_b:
        push    bc
        ld      c,0x06
1:      ld      a,(hl)
        inc     hl
        cp      0xFF
        jr      z,2f
        out     (c),a
        ld      a,(hl)
        inc     hl
        inc     c
        out     (c),a
        dec     c
        jr      1b
2:      pop     bc
        ret

ym_init:
        ld      hl,init_table
        call    ym_table
        ld      hl,init_table_b
        jp      ym_table_b

init_table_b:
        .db     0x01,0x3F               ; ADPCM-A total level
        .db     0x08,0xDF,0x09,0xDF     ; channels 0 and 1: both sides, full level
        .db     0xFF

init_table:
        .db     0x27,0x30               ; timers stopped, flags cleared
        .db     0x28,0x01,0x28,0x02     ; FM channels 1 and 2 off
        .db     0x07,0x3F               ; SSG: all off
        .db     0x08,0x00
        .db     0xB1,0x07,0xB5,0xC0     ; channel 1: algorithm 7, both sides
        .db     0x31,0x01,0x35,0x01,0x39,0x01,0x3D,0x01
        .db     0x41,0x7F,0x45,0x7F,0x49,0x7F,0x4D,0x10  ; only operator 4 sounds
        .db     0x51,0x1F,0x55,0x1F,0x59,0x1F,0x5D,0x1F
        .db     0x61,0x00,0x65,0x00,0x69,0x00,0x6D,0x00
        .db     0x71,0x00,0x75,0x00,0x79,0x00,0x7D,0x00
        .db     0x81,0x0F,0x85,0x0F,0x89,0x0F,0x8D,0x0F
        .db     0x26,0xC0               ; timer B: (256 - 192) x 2304 chip clocks at 8 MHz, 54.25 Hz
        .db     0x27,0x2A               ; load B, its interrupt on, flag cleared
        .db     0xFF

; FM channel 1: note with the frequency number in HL, block 5, where
; F-number 0x207 is 440 Hz (F x 55,555 Hz x 2^(block - 1) / 2^20).
fm_key:
        ld      de,0x2801               ; key off first
        call    ym_a
        ld      a,h
        or      0x28                    ; block 5
        ld      e,a
        ld      d,0xA5
        call    ym_a
        ld      d,0xA1
        ld      e,l
        call    ym_a
        ld      de,0x28F1               ; all four operators on
        jp      ym_a

fm_note:
        ld      hl,0x0207               ; A4, 440 Hz in block 5
        call    fm_key
        ld      a,40
        ld      (FM_LEFT),a
        ret

ssg_tone:
        ld      de,0x001C               ; tone A period 0x11C: 250 kHz / (2 x 284), 440 Hz
        call    ym_a
        ld      de,0x0101
        call    ym_a
        ld      de,0x073E               ; tone A only
        call    ym_a
        ld      de,0x080F
        call    ym_a
        ld      a,30
        ld      (SSG_LEFT),a
        ret

; ADPCM-A: sample 1 (0x0000-0x0BFF) on channel 0, sample 2 (0xC000-0xC7FF)
; on channel 1; addresses in 256-byte units.
adpcm_a:
        ld      hl,adpcm_a_table
        jp      ym_table_b
adpcm_a_table:
        .db     0x10,0x00,0x18,0x00,0x20,0x0B,0x28,0x00
        .db     0x11,0xC0,0x19,0x00,0x21,0xC7,0x29,0x00
        .db     0x00,0x03               ; key on channels 0 and 1
        .db     0xFF

; ADPCM-B: the sample at 0x4000-0x57FF at about 18.5 kHz.
adpcm_b:
        ld      hl,adpcm_b_table
        jp      ym_table
adpcm_b_table:
        .db     0x10,0x01               ; reset
        .db     0x11,0xC0
        .db     0x12,0x40,0x13,0x00,0x14,0x57,0x15,0x00
        .db     0x19,0x40,0x1A,0x55
        .db     0x1B,0xFF
        .db     0x10,0x80               ; start
        .db     0xFF

all_off:
        ld      hl,off_table
        call    ym_table
        ld      de,0x00BF               ; ADPCM-A: stop all six channels
        call    ym_b
        xor     a
        ld      (TUNE_LEFT),a
        ld      (FM_LEFT),a
        ld      (SSG_LEFT),a
        ret
off_table:
        .db     0x28,0x01,0x08,0x00,0x10,0x01,0xFF

tune_start:
        xor     a
        ld      (TUNE_STEP),a
        inc     a
        ld      (TUNE_LEFT),a
        ret

; Once per timer tick: the tune's next note, and the notes' durations.
tempo:
        ld      hl,TUNE_LEFT
        ld      a,(hl)
        or      a
        jr      z,2f
        dec     (hl)
        jr      nz,2f
        ld      a,(TUNE_STEP)
        cp      8
        jr      nz,1f
        ld      de,0x2801               ; tune over
        call    ym_a
        jr      2f
1:      ld      (hl),8                  ; eight ticks per note
        inc     a
        ld      (TUNE_STEP),a
        dec     a
        add     a,a
        ld      e,a
        ld      d,0
        ld      hl,tune_notes
        add     hl,de
        ld      a,(hl)
        inc     hl
        ld      h,(hl)
        ld      l,a
        call    fm_key
2:      ld      hl,FM_LEFT
        ld      a,(hl)
        or      a
        jr      z,3f
        dec     (hl)
        jr      nz,3f
        ld      de,0x2801
        call    ym_a
3:      ld      hl,SSG_LEFT
        ld      a,(hl)
        or      a
        ret     z
        dec     (hl)
        ret     nz
        ld      de,0x0800
        jp      ym_a

; C4 D4 E4 F4 G4 A4 B4 C5 in block 5.
tune_notes:
        .dw     0x0135,0x015B,0x0185,0x019C,0x01CE,0x0207,0x0247,0x0269
