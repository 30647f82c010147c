; Code that writes new instructions into P memory ahead of itself, four
; times round a loop of jumps (from the second time on, the words it
; replaces have run and been decoded): the very next instruction, the
; extension word of a two-word instruction further on, and a one-word
; instruction after that. The accumulators after each pass go to X:$40.
	org	x:$0
tab	dc	$200040		; add x0,a
	dc	$000100		; #>$100
	dc	$20004C		; sub x0,b
	dc	$200050		; add y0,a
	dc	$123456		; #>$123456
	dc	$200013		; clr a
	dc	$20002A		; asr b
	dc	$654321		; #>$654321
	dc	$200058		; add y0,b
	dc	$200044		; sub x0,a
	dc	$000FFF		; #>$fff
	dc	$200003		; tst a

	org	p:$100
start	move	#tab,r1
	move	#>$40,r2
	move	#0,r3
	move	#>$100,x0
	move	#>$300,y0
	clr	a
	clr	b
loop	move	x:(r1)+,x1
	movem	x1,p:slot
slot	nop
	move	x:(r1)+,x1
	movem	x1,p:imm+1
	move	x:(r1)+,x1
	movem	x1,p:late
imm	move	#>0,y1
	add	y1,b
late	nop
	move	a,x:(r2)+
	move	b,x:(r2)+
	move	(r3)+
	jclr	#2,r3,loop
done	nop
	jmp	done
	end
