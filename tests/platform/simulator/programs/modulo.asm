; Walks a five-word circular buffer with a modulo modifier: twelve reads
; forward, then steps of three, then steps backwards.
	org	x:$20
buf	dc	1,2,3,4,5

	org	p:$100
start	move	#>buf,r0
	movec	#4,m0		; modulo 5
	move	#>$40,r1
	clr	a
	do	#12,walk1
	move	x:(r0)+,x0
	add	x0,a	x0,x:(r1)+
walk1
	move	r0,x:$30	; where the forward walk ended
	move	#3,n0
	do	#4,walk2
	move	x:(r0)+n0,x0
	move	x0,x:(r1)+
walk2
	move	r0,x:$31
	do	#3,walk3
	move	x:(r0)-,x0
	move	x0,x:(r1)+
walk3
	move	r0,x:$32
	move	#>$ffffff,x0
	movec	x0,m0		; linear again
done	nop
	jmp	done
	end
