; sim_kernels.asm: the DSP kernels of the simulator's speed suite (bench_sim,
; bench_sim_nw). Each kernel starts at its k_ label, fills its data with the
; fill routines, then runs its pass loop: the pass count is the immediate
; word after its n_ label (the benchmark writes it), and the program ends
; at the STOP after the loop. Every pass computes the same result from the
; same data, which the benchmark checks against its own computation.
        org     p:$100

; --- 64-tap FIR over a block of 32 samples: MAC with two parallel loads,
; the delay line and the taps modulo 64.
fir_d   equ     $1000           ; X: delay line (64)
fir_h   equ     $1000           ; Y: taps (64)
fir_in  equ     $1100           ; X: input (32)
fir_out equ     $1200           ; X: output (32)
k_fir   move    #>fir_h,r0
        move    #>64,n0
        move    #>-131072,a
        move    #>4099,x1
        jsr     filly
        move    #>fir_in,r0
        move    #>32,n0
        move    #>-100000,a
        move    #>6007,x1
        jsr     fillx
        move    #>fir_d,r0
        move    #>fir_h,r4
        movec    #63,m0
        movec    #63,m4
n_fir   move    #>1,x0
        do      x0,e_fir
        clr     a
        rep     #64
        move    a,x:(r0)+
        move    #>fir_in,r1
        move    #>fir_out,r2
        do      #32,o_fir
        move    x:(r1)+,x0
        move    x0,x:(r0)
        clr     a       x:(r0)+,x0      y:(r4)+,y0
        rep     #63
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a (r0)-
        move    a,x:(r2)+
o_fir   nop
e_fir   stop

; --- A cascade of four biquads (direct form II) over 32 samples: states
; modulo 8 in X, coefficients a1 a2 b1 b2 per section modulo 16 in Y.
iir_w   equ     $1300
iir_c   equ     $1300
iir_in  equ     $1400
iir_out equ     $1500
k_iir   move    #>iir_c,r0
        move    #>16,n0
        move    #>$100000,a
        move    #>$FF8000,x1
        jsr     filly
        move    #>iir_in,r0
        move    #>32,n0
        move    #>$FC0000,a
        move    #>$4000,x1
        jsr     fillx
        move    #>iir_w,r0
        move    #>iir_c,r4
        movec    #7,m0
        movec    #15,m4
n_iir   move    #>1,x0
        do      x0,e_iir
        clr     a
        rep     #8
        move    a,x:(r0)+
        move    #>iir_in,r1
        move    #>iir_out,r2
        do      #32,o_iir
        move    x:(r1)+,a
        do      #4,s_iir
        move    x:(r0)+,x0      y:(r4)+,y0
        mac     -x0,y0,a        x:(r0)-,x1      y:(r4)+,y0
        mac     -x1,y0,a        y:(r4)+,y0
        mac     x0,y0,a         a,x:(r0)+       y:(r4)+,y0
        mac     x1,y0,a         x0,x:(r0)+
s_iir   move    a,x:(r2)+
o_iir   nop
e_iir   stop

; --- A radix-2 butterfly pass over 64 complex points (re in X, im in Y):
; A = a + W b and B = a - W b for a = point k, b = point k + 32, the
; twiddles W (wr in X, wi in Y) taken in bit-reversed order.
fft_in  equ     $1800
fft_out equ     $1900
fft_w   equ     $1A00
k_fft   move    #>fft_in,r0
        move    #>64,n0
        move    #>$E80000,a
        move    #>$C35,x1
        jsr     fillx
        move    #>fft_in,r0
        move    #>$140000,a
        move    #>$FF5A00,x1
        jsr     filly
        move    #>fft_w,r0
        move    #>32,n0
        move    #>$300000,a
        move    #>$FD0000,x1
        jsr     fillx
        move    #>fft_w,r0
        move    #>$D00000,a
        move    #>$30000,x1
        jsr     filly
        movec    #0,m2
        movec    #0,m6
        move    #>16,n2
        move    #>16,n6
        move    #>32,n3
        move    #>32,n7
n_fft   move    #>1,x0
        do      x0,e_fft
        move    #>fft_in,r0
        move    #>fft_in,r4
        move    #>fft_in+32,r1
        move    #>fft_in+32,r5
        move    #>fft_w,r2
        move    #>fft_w,r6
        move    #>fft_out,r3
        move    #>fft_out,r7
        do      #32,o_fft
        move    x:(r1)+,x1      y:(r5)+,y1
        move    x:(r2)+n2,x0    y:(r6)+n6,y0
        mpy     x1,x0,a
        mac     -y1,y0,a
        mpy     x1,y0,b
        mac     x0,y1,b         x:(r0)+,x1      y:(r4)+,y1
        move    a,x0
        tfr     x1,a            b,y0
        add     x0,a
        tfr     y1,b            a,x:(r3)
        add     y0,b
        tfr     x1,a            b,y:(r7)
        sub     x0,a
        tfr     y1,b            a,x:(r3+n3)
        sub     y0,b            (r3)+
        move    b,y:(r7+n7)
        move    (r7)+
o_fft   nop
e_fft   stop

; --- Block copies of 256 words from X to Y: one with a DO loop of two
; moves, one with a REP of a move.
cp_src  equ     $2000
cp_do   equ     $2000
cp_rep  equ     $2100
k_copy  move    #>cp_src,r0
        move    #>256,n0
        move    #>-300000,a
        move    #>2311,x1
        jsr     fillx
n_copy  move    #>1,x0
        do      x0,e_copy
        move    #>cp_src,r0
        move    #>cp_do,r4
        do      #256,o_copy
        move    x:(r0)+,x1
        move    x1,y:(r4)+
o_copy  move    #>cp_src,r0
        move    #>cp_rep,r4
        move    x:(r0)+,a
        rep     #255
        move    x:(r0)+,a       a,y:(r4)+
        move    a,y:(r4)+
e_copy  stop

; --- Control code: each of 64 words is tested, compared and branched on,
; added or subtracted in a subroutine, or counted (zeros in r1, large
; values in r3); the sum is in B.
ct_tab  equ     $2400
k_ctl   move    #>ct_tab,r0
        move    #>64,n0
        move    #>-1600,a
        move    #>100,x1
        jsr     fillx
n_ctl   move    #>1,x0
        do      x0,e_ctl
        move    #>ct_tab,r0
        clr     b
        move    #0,r1
        move    #0,r3
        move    #>2000,y0
        do      #64,o_ctl
        move    x:(r0)+,a
        tst     a
        jeq     z_ctl
        jmi     m_ctl
        cmp     y0,a
        jgt     g_ctl
        jsr     add_ctl
        jmp     x_ctl
g_ctl   move    (r3)+
        jmp     x_ctl
m_ctl   jsr     sub_ctl
        jmp     x_ctl
z_ctl   move    (r1)+
x_ctl   nop
o_ctl   nop
e_ctl   stop
add_ctl add     a,b
        rts
sub_ctl sub     a,b
        rts

; --- The MAC loop: nine multiplies with two parallel loads in a DO loop,
; 32 passes over data modulo 256; the sum goes to X:mac_out.
mac_x   equ     $2800
mac_y   equ     $2800
mac_out equ     $2900
k_mac   move    #>mac_x,r0
        move    #>256,n0
        move    #>-200000,a
        move    #>1601,x1
        jsr     fillx
        move    #>mac_y,r0
        move    #>150000,a
        move    #>-1201,x1
        jsr     filly
        movec    #255,m0
        movec    #255,m4
n_mac   move    #>1,x0
        do      x0,e_mac
        move    #>mac_x,r0
        move    #>mac_y,r4
        clr     a       x:(r0)+,x0      y:(r4)+,y0
        do      #32,o_mac
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
        mac     x0,y0,a x:(r0)+,x0      y:(r4)+,y0
o_mac   move    a,x:mac_out
e_mac   stop

; --- Fill routines: N0 words from R0 on, A1 first, then adding X1 each.
fillx   do      n0,fx_end
        move    a1,x:(r0)+
        add     x1,a
fx_end  rts
filly   do      n0,fy_end
        move    a1,y:(r0)+
        add     x1,a
fy_end  rts
        end
