; One piece of code for a bank window: it returns its signature in A,
; read from a byte beside it, so both the fetch and the data read go
; through the window. Assembled once per window with SIGNATURE defined.
        .text
        ld      a,(signature)
        ret
signature:
        .db     SIGNATURE
