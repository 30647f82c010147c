; run_loop.asm: a counted loop for the run benchmark. The outer and inner
; counts are the immediate words after F_start and Louter (the benchmark
; writes them before each run); each inner pass is two instructions. The
; loop ends at F_done, where a breakpoint may stop it, and the program at
; F_exit.
        org     p:$100
F_start
        move    #>1,b
        move    #>1,x0
Louter
        move    #>1,a
Linner
        sub     x0,a
        jne     Linner
        sub     x0,b
        jne     Louter
F_done
        nop
F_exit
        stop
        jmp     <F_exit
        end
