; bench_fss.asm: writes Fcount requests of 256 units from the request
; buffer to the stream in Fstream (file-system simulation request 6), then,
; from Lread, reads as many back (request 4), and ends.
        org     p:$100
F_start
        move    x:Fcount,b
Lwrite  move    #>259,x0
        move    x0,x:Ffss_buffer
        move    #>6,x0
        move    x0,x:Ffss_buffer+1
        move    x:Fstream,x0
        move    x0,x:Ffss_buffer+2
        jsr     Ffss_break
        move    #>1,x0
        sub     x0,b
        jne     Lwrite
        jmp     F_exit
Lread
        move    x:Fcount,b
Lnext   move    #>4,x0
        move    x0,x:Ffss_buffer
        move    #>4,x0
        move    x0,x:Ffss_buffer+1
        move    x:Fstream,x0
        move    x0,x:Ffss_buffer+2
        move    #>256,x0
        move    x0,x:Ffss_buffer+3
        jsr     Ffss_break
        move    #>1,x0
        sub     x0,b
        jne     Lnext
F_exit
        stop
        jmp     <F_exit

Ffss_break
Lfss    nop
        rts

        org     x:$1000
Ffss_buffer
        ds      259
Fcount  dc      1
Fstream dc      0
        end
