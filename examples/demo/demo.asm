; demo.asm: demo.c translated by hand into DSP563xx assembly.
;
; Conventions: r6 is the stack pointer (X memory, growing upward), r0 the
; frame pointer; a function takes its argument and returns its result in
; a; locals live at x:(r0+offset). A value of two words (long, float,
; double) keeps its least significant word first; a float is a 24-bit
; fractional mantissa above a 24-bit exponent biased by 127. Every C line
; starts at a label L<line> (a second or third piece of the same line at
; L<line>b, L<line>c), which the description of demo.abs uses for the line
; table.

        org     p:$100
F_start
        move    #F_lc_bs,r6
        jsr     Fmain
F_exit
        stop
        jmp     <F_exit

; int square(int v)
Fsquare
L15     move    a1,x0
L17     mpy     x0,x0,a
        asr     a
        move    a0,a
L18     rts

; int sum_squares(int n)
Fsum_squares
L20     move    r0,x:(r6)+
        move    r6,r0
        move    #3,n6
        nop
        lua     (r6)+n6,r6
        move    a,x:(r0)
L23     clr     a
        move    #2,n0
        nop
        move    a,x:(r0+n0)
L24     clr     a
        move    #1,n0
        nop
        move    a,x:(r0+n0)
L24b    move    #1,n0
        nop
        move    x:(r0+n0),a
        move    x:(r0),x0
        cmp     x0,a
        jge     L26
L25     move    x:(r0+n0),a
        jsr     Fsquare
        move    #2,n0
        nop
        move    x:(r0+n0),b
        add     a,b
        move    b,x:(r0+n0)
L24c    move    #1,n0
        nop
        move    x:(r0+n0),a
        move    #>1,x0
        add     x0,a
        move    a,x:(r0+n0)
        jmp     L24b
L26     move    #2,n0
        nop
        move    x:(r0+n0),a
L27     move    r0,r6
        nop
        move    x:-(r6),r0
        rts

; void fill_table(void)
Ffill_table
L29     move    r0,x:(r6)+
        move    r6,r0
        move    #1,n6
        nop
        lua     (r6)+n6,r6
L32     clr     a
        move    a,x:(r0)
L32b    move    x:(r0),a
        move    #>8,x0
        cmp     x0,a
        jge     L34
L33     move    x:(r0),a
        jsr     Fsum_squares
        move    x:(r0),n1
        move    #Fg_table,r1
        nop
        move    a,x:(r1+n1)
L32c    move    x:(r0),a
        move    #>1,x0
        add     x0,a
        move    a,x:(r0)
        jmp     L32b
L34     move    r0,r6
        nop
        move    x:-(r6),r0
        rts

; int main(void)
Fmain
L36     move    r0,x:(r6)+
        move    r6,r0
        move    #14,n6
        nop
        lua     (r6)+n6,r6
L38     move    #>'a',a
        move    #0,n0
        nop
        move    a,x:(r0+n0)
L39     move    #>200,a
        move    #1,n0
        nop
        move    a,x:(r0+n0)
L40     move    #>-3,a
        move    #2,n0
        nop
        move    a,x:(r0+n0)
L41     move    #>7,a
        move    #3,n0
        nop
        move    a,x:(r0+n0)
L42     move    #>42,a
        move    #4,n0
        nop
        move    a,x:(r0+n0)
L43     move    #>9,a
        move    #5,n0
        nop
        move    a,x:(r0+n0)
L44     move    #>100000,a
        move    #6,n0
        nop
        move    a,x:(r0+n0)
        clr     a
        move    #7,n0
        nop
        move    a,x:(r0+n0)
L45     move    #>5,a
        move    #8,n0
        nop
        move    a,x:(r0+n0)
        clr     a
        move    #9,n0
        nop
        move    a,x:(r0+n0)
L46     move    #10,n0
        move    #$7F,n1
        lua     (r0)+n0,r1
        move    #$40,x0
        move    n1,x:(r1)+
        move    x0,x:(r1)+
L47     move    #$7E,n1
        move    #$40,x0
        move    n1,x:(r1)+
        move    x0,x:(r1)
L49     jsr     Ffill_table
L50     move    #Fg_table+3,a
        move    a,x:Fg_ptr
L51     move    x:Fg_ptr,r1
        nop
        move    x:(r1),a
        move    a,x:Fg_pt
L52     move    #4,n0
        nop
        move    x:(r0+n0),a
        jsr     Fsquare
        move    a,x:Fg_pt+1
L53     move    #>2,a
        move    a,x:Fg_color
L54     clr     a
L55     move    r0,r6
        nop
        move    x:-(r6),r0
        rts

; Globals, the expression string buffer and the stack.
        org     x:$10
Fg_pt   dc      1,2
Fg_table
        ds      8
Fg_ptr  dc      0
Fg_color
        dc      1
        org     x:$80
F_lc_ub_qpkbuffer
        ds      127
F_lc_ue_qpkbuffer
        dc      0
F_lc_bs
        dc      0
        end
