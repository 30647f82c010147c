; Nested hardware loops: the inner loop records LC on every pass, the outer
; loop records its own LC; LA and LC come back when the loops are done.
	org	p:$100
start	move	#>$400,r1	; inner LC values
	move	#>$500,r2	; outer LC values
	move	#0,r0		; inner passes
	do	#5,outer
	movec	lc,x:(r2)+
	do	#7,inner
	movec	lc,x:(r1)+
	move	(r0)+
inner
	nop
outer
done	nop
	jmp	done
	end
