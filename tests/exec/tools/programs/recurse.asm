; recurse.asm: "down" calls itself until a, the depth it is given, has
; counted down to 0: started with 3 it is entered three times, one inside
; the other, and has one return.
        org     p:$100
F_start
        move    #>3,a
        jsr     Fdown
F_exit
        stop
        jmp     <F_exit

Fdown
L10     move    #>1,x0
        sub     x0,a
        jeq     L12
L11     jsr     Fdown
L12     rts
        end
