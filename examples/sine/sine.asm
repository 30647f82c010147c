; sine.asm: sine.c translated by hand into DSP563xx assembly. The
; recurrence keeps s[n-1] in y1 and s[n-2] in y0; 2 cos(w) s[n-1] is formed
; in the accumulator (the product doubled by asl), so only the stored words
; are rounded. Every C line starts at a label L<line>.

        org     p:$100
F_start
        jsr     Fmain
F_exit
        stop
        jmp     <F_exit

; int main(void)
Fmain
L14     clr     a
        move    #Fg_sine,r0
        nop
        move    a,x:(r0)+
L15     move    #>$1E2B5D,y1
        move    y1,x:(r0)+
L16     clr     a
        move    a,y0
        move    #>$70E2CC,x0
        move    #>62,b
        move    #>1,x1
L17     mpy     x0,y1,a
        asl     a
        sub     y0,a
        rnd     a
        move    a,x:(r0)+
        move    y1,y0
        move    a,y1
L16b    sub     x1,b
        jne     L17
L18     clr     a
L19     rts

        org     x:$10
Fg_sine
        ds      64
        end
