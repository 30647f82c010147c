; Limiting: moving an accumulator whose value does not fit a 24- or 48-bit
; destination stores the limit of its sign and sets L; A10 and in-range
; values move unchanged.
	org	p:$100
start	move	#$80,x0		; -1.0
	move	x0,y0
	mpy	x0,y0,a		; +1.0 = $00:800000:000000
	move	a,x:$10		; $7fffff
	movec	sr,x:$11		; L is set
	andi	#$bf,ccr
	movec	sr,x:$12		; L is clear again
	mpy	-x0,y0,b		; -1.0 fits
	move	b,x:$13
	asl	b		; -2.0 does not
	move	b,x:$14		; $800000
	move	a,l:$15		; $7fffff:ffffff
	move	a10,l:$16	; $800000:000000, not limited
	move	#$123456,b
	move	b,y:$17		; $123456
done	nop
	jmp	done
	end
