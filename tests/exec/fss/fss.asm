; fss.asm: the file-system simulation's side of the target. The debugger
; (or a test standing in for the C library) places a request in
; _fss_buffer; the program calls the break routine _fss_break, where the
; debugger serves it, and ends. Fscratch is target memory for the requests
; that name an address of their own (read and write elsewhere, rename).
        org     p:$100
F_start
        jsr     Ffss_break
F_exit
        stop
        jmp     <F_exit

; The break routine: its first line is an ordinary instruction.
Ffss_break
Lfss    nop
        rts

        org     x:$1000
Ffss_buffer
        ds      259
        org     x:$1200
Fscratch
        ds      1024
        end
