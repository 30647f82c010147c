; REP with an immediate, a register and a memory count; LC is saved and
; restored around each repetition.
	org	x:$10
cnt	dc	3

	org	p:$100
start	movec	#$77,lc
	clr	a
	move	#$30,x0		; 0.375
	move	#$20,y0		; 0.25
	rep	#10
	mac	x0,y0,a
	movec	lc,x:$20
	move	#>1,b
	move	#>4,r2
	rep	r2
	asl	b
	clr	a	a,x:$21
	move	#>$10,r3
	rep	x:(r3)
	move	(r4)+
done	nop
	jmp	done
	end
