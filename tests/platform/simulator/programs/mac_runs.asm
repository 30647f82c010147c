; Runs of one multiply with its two loads for the recording tools: copies
; written out, a DO loop of one such word, and a DO loop whose body is nine
; copies, its pass count the immediate word after "passes" (8000 as
; assembled: more frames than the trace ring holds in one run). A REP of
; one comes between them, and a different multiply ends each written run.
	org	x:$80
	dc	$100000,$200000,$300000,$400000,$500000,$600000,$700000,$080000
	org	y:$80
	dc	$7FFFFF,$F00000,$123456,$654321,$400000,$C00000,$010000,$FFFFFF

	org	p:$100
start	move	#>$80,r0
	move	#>$80,r4
	movec	#7,m0
	movec	#7,m4
	clr	b
	clr	a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	macr	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	do	#20,one
	mac	x0,y0,b	x:(r0)+,x0	y:(r4)+,y0
one	rep	#5
	mac	-x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
passes	move	#>8000,x1
	do	x1,body
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
	mac	x0,y0,a	x:(r0)+,x0	y:(r4)+,y0
body	nop
done	nop
	jmp	done
	end
