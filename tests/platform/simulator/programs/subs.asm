; A chain of subroutine calls through JSR, JScc and JSR (Rn); each level
; records SP. The test stops at "inner" to walk the system stack.
	org	p:$100
start	move	#>$10,r1
	jsr	sub1
ret0	movec	sp,x:(r1)+
done	nop
	jmp	done

sub1	movec	sp,x:(r1)+
	move	#>sub2,r2
	jsr	(r2)
ret1	rts

sub2	movec	sp,x:(r1)+
	andi	#$fe,ccr		; carry clear: the call is taken
	jscc	sub3
ret2	rts

sub3	movec	sp,x:(r1)+
	movec	ssl,x:(r1)+		; SSL is read without a pop
inner	nop
	rts
	end
