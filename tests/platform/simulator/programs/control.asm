; Labels for the run-control tests: straight code, a loop that counts in
; r0, an endless loop, an undefined word and a STOP.
	org	p:$100
start	move	#0,r0
step1	move	(r0)+
step2	move	(r0)+
step3	move	(r0)+
loop	move	(r0)+
ltop	nop
	nop
	jmp	loop

	org	p:$200
spin	move	(r1)+
	jmp	spin

	org	p:$300
undef	dc	$0000ff
	nop

	org	p:$310
halt	stop
after	nop

	org	p:$320
wr	move	x0,x:$50
	move	x:$51,x1
	move	x0,x:$52
	nop
	jmp	wr
	end
