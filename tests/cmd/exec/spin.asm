; spin.asm: a program that never ends, for stopping a run and a count of
; steps with Ctrl-C. Each pass of the loop is two instructions.
        org     p:$100
F_start
        move    #>1,x0
Lspin
        nop
        jmp     Lspin
F_exit
        stop
        end
