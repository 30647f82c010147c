; DO loops that run as blocks, for the recording tools: a body of parallel
; instructions alone (a butterfly of an FFT: twiddles stepped by +N with
; reverse carry, transfers, sums and differences with their moves, update
; moves) and a block copy from X to Y, modulo 16, both with the pass count
; of the immediate word after "passes".
	org	x:$80
	dc	$100000,$200000,$300000,$400000,$500000,$600000,$700000,$080000
	dc	$F00000,$E00000,$D00000,$C00000,$B00000,$A00000,$900000,$880000
	org	y:$80
	dc	$7FFFFF,$F00000,$123456,$654321,$400000,$C00000,$010000,$FFFFFF
	dc	$012345,$543210,$0F0F0F,$F0F0F0,$333333,$CCCCCC,$555555,$AAAAAA

	org	p:$100
start	move	#>$80,r0
	move	#>$80,r4
	move	#>$88,r1
	move	#>$88,r5
	move	#>$80,r2
	move	#>$80,r6
	move	#>$A0,r3
	move	#>$A0,r7
	move	#>4,n2
	move	#>4,n6
	move	#>8,n3
	move	#>8,n7
	movec	#15,m0
	movec	#15,m4
	movec	#15,m1
	movec	#15,m5
	movec	#0,m2
	movec	#0,m6
	movec	#15,m3
	movec	#15,m7
passes	move	#>4500,x1
	move	x1,n5
	do	x1,fft
	move	x:(r1)+,x1	y:(r5)+,y1
	move	x:(r2)+n2,x0	y:(r6)+n6,y0
	mpy	x1,x0,a
	mac	-y1,y0,a
	mpy	x1,y0,b
	mac	x0,y1,b		x:(r0)+,x1	y:(r4)+,y1
	move	a,x0
	tfr	x1,a		b,y0
	add	x0,a
	tfr	y1,b		a,x:(r3)
	add	y0,b
	tfr	x1,a		b,y:(r7)
	sub	x0,a
	tfr	y1,b		a,x:(r3+n3)
	sub	y0,b		(r3)+
	move	b,y:(r7+n7)
	move	(r7)+
fft	move	#>$80,r0
	move	#>$C0,r4
	do	n5,copy
	move	x:(r0)+,a
	move	a,y:(r4)+
copy	nop
done	nop
	jmp	done
	end
