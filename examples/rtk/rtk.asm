; rtk.asm: rtk.c translated by hand into DSP563xx assembly, with the kernel
; (k_init, k_create, k_start and the service entry k_switch) written here.
;
; Conventions as in the demo: r6 is the stack pointer (X memory, growing
; upward), r0 the frame pointer; a function takes its argument and returns
; its result in a; a frame starts with the caller's r0 and its locals follow
; at x:(r0). Every C line starts at a label L<line> (a second piece at
; L<line>b). k_call is expanded in place: x0 = the service, r1 = its
; argument, then swi (TRAP on the DSP563xx), which enters k_switch through
; the vector at P:$08 as a long interrupt.
;
; A task's context is SR, PC, R6, R0, A2, A1, A0, X0, X1 and R1; the kernel
; uses r2-r5, n1-n5, b, y0 and y1 freely, so no task keeps a value there
; across a service.

; Offsets in a TCB and in the kernel block.
T_NEXT  equ     0
T_STATE equ     3
T_ARG   equ     4
T_SR    equ     6
S_COUNT equ     2
K_DELAYED equ   3

        org     p:$8
        jsr     k_switch

        org     p:$100
F_start
        move    #F_lc_bs,r6
        jsr     Fmain
F_exit
        stop
        jmp     <F_exit

; int square(int v)
Fsquare
L86     move    a1,x0
L88     mpy     x0,x0,a
        asr     a
        move    a0,a
L89     rts

; void producer(void)
Fproducer
L91     move    r0,x:(r6)+
        move    r6,r0
        move    #2,n6
        nop
        lua     (r6)+n6,r6
L93     clr     a
        move    a,x:(r0)
L97     move    x:(r0),a
        move    #>1,x0
        add     x0,a
        move    a,x:(r0)
L98     move    a,x:Fg_produced
L99     jsr     Fsquare
        move    #1,n0
        nop
        move    a,x:(r0+n0)
L100    move    a,x:Fg_psq
L101    move    #>3,x0
        move    #Fk_items,r1
        swi
p_sig
L103    move    #>1,x0
        move    #2,r1
        swi
p_back
L96     jmp     L97

; void consumer(void)
Fconsumer
L108    move    r0,x:(r6)+
        move    r6,r0
        move    #1,n6
        nop
        lua     (r6)+n6,r6
L113    move    #>2,x0
        move    #Fk_items,r1
        swi
c_got
L115    move    x:Fg_consumed,a
        move    #>1,x0
        add     x0,a
        move    a,x:Fg_consumed
L116    jsr     Fsquare
        move    a,x:(r0)
L117    move    a,x:Fg_last
L112    jmp     L113

; void idle(void)
Fidle
L121    move    r0,x:(r6)+
        move    r6,r0
L124    move    x:Fg_idle,a
        move    #>1,x0
        add     x0,a
        move    a,x:Fg_idle
L125    move    #0,x0
        move    #0,r1
        swi
i_back
L123    jmp     L124

; int main(void)
Fmain
L130    move    r0,x:(r6)+
        move    r6,r0
        move    #2,n6
        nop
        lua     (r6)+n6,r6
L133    move    x:Fk_extra,a
        move    #1,n0
        nop
        move    a,x:(r0+n0)
L135    jsr     k_init
L136    move    #Ft_producer,r2
        move    #>1,y0
        move    #Fn_producer,y1
        move    #Fproducer,r3
        move    #Fs_producer,r4
        jsr     k_create
L137    move    #Ft_consumer,r2
        move    #>2,y0
        move    #Fn_consumer,y1
        move    #Fconsumer,r3
        move    #Fs_consumer,r4
        jsr     k_create
L138    move    #Ft_idle,r2
        move    #>3,y0
        move    #Fn_idle,y1
        move    #Fidle,r3
        move    #Fs_idle,r4
        jsr     k_create
L139    move    #1,n0
        nop
        move    x:(r0+n0),a
        move    #>128,x0
        cmp     x0,a
        jle     L141
L140    move    x0,x:(r0+n0)
L141    clr     a
        move    a,x:(r0)
L141b   move    x:(r0),a
        move    #1,n0
        nop
        move    x:(r0+n0),x0
        cmp     x0,a
        jge     k_started
L142    move    x:(r0),a
        asl     a
        asl     a
        move    #>Fs_worker,x0
        add     x0,a
        move    a1,r4
        move    x:(r0),a
        asl     a
        asl     a
        asl     a
        asl     a
        move    #>Ft_worker,x0
        add     x0,a
        move    a1,r2
        move    x:(r0),a
        move    #>4,x0
        add     x0,a
        move    a1,y0
        move    #Fn_worker,y1
        move    #Fidle,r3
        jsr     k_create
L141c   move    x:(r0),a
        move    #>1,x0
        add     x0,a
        move    a,x:(r0)
        jmp     L141b
k_started
L144    jsr     k_start
L145    clr     a
L146    move    r0,r6
        nop
        move    x:-(r6),r0
        rts

; --- The kernel ---------------------------------------------------------------

; k_init: an empty kernel block and the semaphore "items".
k_init
        move    #Fk_kernel,r2
        move    #>$52544B,b
        move    b,x:(r2)+
        move    #>1,b
        move    b,x:(r2)+
        clr     b
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    #Fk_items,r3
        move    r3,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r3)+
        move    #Fn_items,y1
        move    y1,x:(r3)+
        move    b,x:(r3)+
        move    #>1,b
        move    b,x:(r3)+
        rts

; k_create: the TCB at r2 for task y0 named y1, entered at r3 with its stack
; at r4, ready and appended to the task list.
k_create
        move    r2,r5
        clr     b
        move    b,x:(r2)+
        move    y0,x:(r2)+
        move    y1,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    r4,x:(r2)+
        movec   sr,x:(r2)+
        move    r3,x:(r2)+
        move    r4,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    b,x:(r2)+
        move    x:Fk_kernel+7,b
        tst     b
        jne     kc_link
        move    r5,x:Fk_kernel+2
        jmp     kc_tail
kc_link
        move    x:Fk_kernel+7,r3
        nop
        move    r5,x:(r3)
kc_tail
        move    r5,x:Fk_kernel+7
        move    x:Fk_kernel+6,b
        move    #>1,y0
        add     y0,b
        move    b1,x:Fk_kernel+6
        rts

; k_start: runs the first task.
k_start
        move    x:Fk_kernel+2,r3
        nop
        jmp     k_run

; k_wake: one tick passes; every delayed task whose tick has come is ready.
; Leaves the tick in a1.
k_wake
        move    x:Fk_kernel+4,a
        move    #>1,y0
        add     y0,a
        move    a1,x:Fk_kernel+4
        move    x:Fk_kernel+2,r3
        move    #T_STATE,n3
        move    #T_ARG,n2
kw_loop
        move    r3,b
        tst     b
        jeq     kw_done
        move    r3,r2
        nop
        move    x:(r3+n3),b
        move    #>K_DELAYED,y0
        cmp     y0,b
        jne     kw_next
        move    x:(r2+n2),b
        cmp     a,b
        jgt     kw_next
        clr     b
        move    b,x:(r3+n3)
kw_next
        move    x:(r3),r3
        nop
        jmp     kw_loop
kw_done
        rts


; k_switch: the service entry. Saves the caller's context in the running
; TCB (SR and PC from the system stack), counts the tick and serves x0; an
; unknown service only counts the tick.
k_switch
        move    x:Fk_kernel+3,r4
        move    #T_SR,n4
        nop
        lua     (r4)+n4,r2
        nop
        movec   ssl,x:(r2)+
        movec   ssh,x:(r2)+
        move    r6,x:(r2)+
        move    r0,x:(r2)+
        move    a2,x:(r2)+
        move    a1,x:(r2)+
        move    a0,x:(r2)+
        move    x0,x:(r2)+
        move    x1,x:(r2)+
        move    r1,x:(r2)+
        jsr     k_wake
        move    #T_STATE,n4
        move    x0,b
        tst     b
        jeq     k_yield
        move    #>1,y0
        cmp     y0,b
        jeq     k_delay
        move    #>2,y0
        cmp     y0,b
        jeq     k_wait
        move    #>3,y0
        cmp     y0,b
        jeq     k_signal
        jmp     k_resume

; Yield: the caller stays ready; the next ready task runs.
k_yield
        clr     b
        move    b,x:(r4+n4)
        jmp     k_next

; Delay: the caller sleeps until tick + r1.
k_delay
        move    r1,b
        add     a,b
        move    #T_ARG,n4
        nop
        move    b1,x:(r4+n4)
        move    #T_STATE,n4
        move    #>K_DELAYED,b
        move    b1,x:(r4+n4)
        jmp     k_next

; Wait: a count is taken and the caller goes on, else it waits.
k_wait
        move    #S_COUNT,n1
        nop
        move    x:(r1+n1),b
        tst     b
        jeq     kt_block
        move    #>1,y0
        sub     y0,b
        move    b1,x:(r1+n1)
        jmp     k_resume
kt_block
        move    #T_ARG,n4
        nop
        move    r1,x:(r4+n4)
        move    #T_STATE,n4
        move    #>2,b
        move    b1,x:(r4+n4)
        jmp     k_next

; Signal: the first task waiting on r1 is ready, else the count grows; the
; caller goes on.
k_signal
        move    x:Fk_kernel+2,r3
        move    #T_STATE,n3
        move    #T_ARG,n2
        move    r1,y1
ks_loop
        move    r3,b
        tst     b
        jeq     ks_count
        move    r3,r2
        nop
        move    x:(r3+n3),b
        move    #>2,y0
        cmp     y0,b
        jne     ks_next
        move    x:(r2+n2),b
        cmp     y1,b
        jne     ks_next
        clr     b
        move    b,x:(r3+n3)
        jmp     k_resume
ks_next
        move    x:(r3),r3
        nop
        jmp     ks_loop
ks_count
        move    #S_COUNT,n1
        nop
        move    x:(r1+n1),b
        move    #>1,y0
        add     y0,b
        move    b1,x:(r1+n1)
        jmp     k_resume

; The caller goes on.
k_resume
        move    r4,r3
        jmp     k_run

; The next ready task after the caller in list order runs, the caller
; itself last; when none is ready, ticks pass until a delayed one wakes.
k_next
        move    r4,r3
        move    #T_STATE,n3
kn_loop
        move    x:(r3),r3
        nop
        move    r3,b
        tst     b
        jne     kn_test
        move    x:Fk_kernel+2,r3
        nop
kn_test
        move    x:(r3+n3),b
        tst     b
        jeq     k_run
        move    r3,b
        move    r4,y0
        cmp     y0,b
        jne     kn_loop
        jsr     k_wake
        jmp     k_next

; k_run: the task at r3 runs: its context comes back and rti enters it.
k_run
        move    #T_STATE,n3
        move    #>1,b
        nop
        move    b1,x:(r3+n3)
        move    r3,x:Fk_kernel+3
        move    #T_SR,n3
        nop
        lua     (r3)+n3,r2
        nop
        move    x:(r2)+,y1
        move    x:(r2)+,y0
        movec   y0,ssh
        movec   y1,ssl
        move    x:(r2)+,r6
        move    x:(r2)+,r0
        move    x:(r2)+,a2
        move    x:(r2)+,a1
        move    x:(r2)+,a0
        move    x:(r2)+,x0
        move    x:(r2)+,x1
        move    x:(r2)+,r1
        rti

; --- Data ---------------------------------------------------------------------

        org     x:$10
Fg_produced
        dc      0
Fg_psq  dc      0
Fg_consumed
        dc      0
Fg_last dc      0
Fg_idle dc      0
Fn_producer
        dc      $70726F,$647563,$657200
Fn_consumer
        dc      $636F6E,$73756D,$657200
Fn_idle dc      $69646C,$650000
Fn_worker
        dc      $776F72,$6B6572,$000000
Fn_items
        dc      $697465,$6D7300
        org     x:$80
F_lc_bs
        ds      64

        org     x:$200
Fk_kernel
        ds      8
Fk_extra
        dc      0
        org     x:$210
Fk_items
        ds      4
        org     x:$300
Ft_producer
        ds      16
Ft_consumer
        ds      16
Ft_idle ds      16
        org     x:$400
Fs_producer
        ds      256
Fs_consumer
        ds      256
Fs_idle ds      256
        org     x:$800
Ft_worker
        ds      2048
        org     x:$1000
Fs_worker
        ds      512
        end
