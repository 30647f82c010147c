; nest.asm: a recursive function for the data windows' stack-level names,
; translated by hand as the demo is (r6 the stack pointer in X memory, r0
; the frame pointer, the argument and the result in a):
;
;  1  /* nest.c */
;  2  void leaf(void)
;  3  {
;  4  }
;  5
;  6  int depth(int n)
;  7  {
;  8      int k;
;  9      k = n + 100;
; 10      if (n == 0)
; 11          leaf();
; 12      else
; 13          depth(n - 1);
; 14      return k;
; 15  }
; 16
; 17  int main(void)
; 18  {
; 19      int r = 5;
; 20      r = depth(2);
; 21      return r;
; 22  }
;
; Stopped in leaf, the frames outwards are depth(0), depth(1), depth(2) and
; main: each depth keeps its own n and k = n + 100.
        org     p:$100
F_start
        move    #F_lc_bs,r6
        jsr     Fmain
F_exit
        stop
        jmp     <F_exit

; void leaf(void)
Fleaf
L4      rts

; int depth(int n)
Fdepth
L7      move    r0,x:(r6)+
        move    r6,r0
        move    #2,n6
        nop
        lua     (r6)+n6,r6
        move    a,x:(r0)
L9      move    x:(r0),a
        move    #>100,x0
        add     x0,a
        move    #1,n0
        nop
        move    a,x:(r0+n0)
L10     move    x:(r0),a
        tst     a
        jne     L13
L11     jsr     Fleaf
        jmp     L14
L13     move    x:(r0),a
        move    #>1,x0
        sub     x0,a
        jsr     Fdepth
L14     move    #1,n0
        nop
        move    x:(r0+n0),a
L15     move    r0,r6
        nop
        move    x:-(r6),r0
        rts

; int main(void)
Fmain
L18     move    r0,x:(r6)+
        move    r6,r0
        move    #1,n6
        nop
        lua     (r6)+n6,r6
L19     move    #>5,a
        move    a,x:(r0)
L20     move    #>2,a
        jsr     Fdepth
        move    a,x:(r0)
L21     move    x:(r0),a
L22     move    r0,r6
        nop
        move    x:-(r6),r0
        rts

; The stack.
        org     x:$80
F_lc_bs
        dc      0
        end
