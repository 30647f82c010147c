; sio.asm: copies the lines of simulated-I/O stream 0 to stream 1, each
; followed by a line end, until stream 0 delivers nothing. The run-time
; routines _simi and _simo take the stream in x0, the buffer in r1 and the
; length in y0. Lone requests: Lin_once and Lout_once call a routine once
; with the registers the caller set and end the program.
        org     p:$100
F_start
Lnext   clr     a
        move    a,x:Fline
        move    #>0,x0
        move    #>Fline,r1
        move    #>80,y0
        jsr     Fsimi
        move    x:Fline,a
        tst     a
        jeq     F_exit
        move    #>1,x0
        move    #>Fline,r1
        move    #>80,y0
        jsr     Fsimo
        move    #>1,x0
        move    #>Fnl,r1
        move    #>2,y0
        jsr     Fsimo
        jmp     Lnext
Lin_once
        jsr     Fsimi
        jmp     F_exit
Lout_once
        jsr     Fsimo
F_exit
        stop
        jmp     <F_exit

; The run-time library's simulated-I/O routines: the debugger serves them
; at their first line.
Fsimi
Lsimi   nop
        rts
Fsimo
Lsimo   nop
        rts

        org     x:$200
Fnl     dc      $0A,0
Fline   ds      600
        end
