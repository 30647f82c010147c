; A DO loop that rewrites its own body while it runs: every pass stores the
; next pair of words of a table over the loop's second instruction and over
; its last one (at LA), so that each pass runs instructions the pass before
; had decoded differently. A after each pass goes to X:$40.
	org	x:$0
tab	dc	$200040		; add x0,a
	dc	$200058		; add y0,b
	dc	$200044		; sub x0,a
	dc	$20002A		; asr b
	dc	$200050		; add y0,a
	dc	$20004C		; sub x0,b
	dc	$200032		; asl a
	dc	$20003E		; neg b
	dc	$000000		; nop
	dc	$200048		; add x0,b
	dc	$200013		; clr a
	dc	$200058		; add y0,b
	dc	$200040		; add x0,a
	dc	$200040		; add x0,a
	dc	$200003		; tst a
	dc	$20001B		; clr b

	org	p:$100
start	move	#tab,r1
	move	#>$40,r2
	move	#>$10,x0
	move	#>$300,y0
	clr	a
	clr	b
	do	#8,endl
	move	x:(r1)+,x1
	movem	x1,p:body
	move	x:(r1)+,x1
	movem	x1,p:last
body	nop
	move	a,x:(r2)+
last	nop
endl
done	nop
	jmp	done
	end
