; hostio.asm: the host-I/O port in use. Writes "hello\n" to stream 1 a
; byte a word and "ABCDEF" packed three bytes a word to stream 2, reads up
; to 64 bytes from stream 0 and echoes what came to stream 1, then asks for
; too much. After each request the count, the error and the request word
; go to X:$300 on.
	org	x:$200
hello	dc	$68,$65,$6c,$6c,$6f,$0a
	org	x:$210
packed	dc	$434241,$464544

	org	p:$100
start	move	#$300,r7
	movep	#1,y:<<$ffe0
	movep	#hello,y:<<$ffe1
	movep	#6,y:<<$ffe2
	movep	#1,y:<<$ffe4
after1	jsr	keep
	movep	#2,y:<<$ffe0
	movep	#packed,y:<<$ffe1
	movep	#6,y:<<$ffe2
	movep	#$11,y:<<$ffe4
	jsr	keep
	movep	#0,y:<<$ffe0
	movep	#$220,y:<<$ffe1
	movep	#64,y:<<$ffe2
	movep	#2,y:<<$ffe4
	jsr	keep
; the count word already holds what came
	movep	#1,y:<<$ffe0
	movep	#$220,y:<<$ffe1
	movep	#1,y:<<$ffe4
	jsr	keep
	movep	#5000,y:<<$ffe2
	movep	#1,y:<<$ffe4
	jsr	keep
done	nop
	jmp	done

; X:(r7)+ := count, error, request word.
keep	movep	y:<<$ffe2,x0
	move	x0,x:(r7)+
	movep	y:<<$ffe3,x0
	move	x0,x:(r7)+
	movep	y:<<$ffe4,x0
	move	x0,x:(r7)+
	rts
	end
