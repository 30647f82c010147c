; hostio_packed.asm: one packed read of up to 5 bytes from stream 3 into
; X:$240, the count and error words then at X:$300 and X:$301.
	org	p:$100
start	movep	#3,y:<<$ffe0
	movep	#$240,y:<<$ffe1
	movep	#5,y:<<$ffe2
	movep	#$12,y:<<$ffe4
	movep	y:<<$ffe2,x0
	move	x0,x:$300
	movep	y:<<$ffe3,x0
	move	x0,x:$301
done	nop
	jmp	done
	end
