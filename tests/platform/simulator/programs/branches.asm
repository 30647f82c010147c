; Conditional jumps on every condition code: for each of the 256 status
; values in X:$0000 (the test writes them), each Jcc stores 1 (taken) or 0
; (not taken) in consecutive Y words from Y:$400.
	org	p:$100
start	move	#0,r0
	move	#>$400,r1
	move	#0,y0
	move	#>1,y1
	do	#256,endl
	movec	x:(r0)+,sr
	jcc	tk0
	move	y0,y:(r1)+
	jmp	nt0
tk0	move	y1,y:(r1)+
nt0	jge	tk1
	move	y0,y:(r1)+
	jmp	nt1
tk1	move	y1,y:(r1)+
nt1	jne	tk2
	move	y0,y:(r1)+
	jmp	nt2
tk2	move	y1,y:(r1)+
nt2	jpl	tk3
	move	y0,y:(r1)+
	jmp	nt3
tk3	move	y1,y:(r1)+
nt3	jnn	tk4
	move	y0,y:(r1)+
	jmp	nt4
tk4	move	y1,y:(r1)+
nt4	jec	tk5
	move	y0,y:(r1)+
	jmp	nt5
tk5	move	y1,y:(r1)+
nt5	jlc	tk6
	move	y0,y:(r1)+
	jmp	nt6
tk6	move	y1,y:(r1)+
nt6	jgt	tk7
	move	y0,y:(r1)+
	jmp	nt7
tk7	move	y1,y:(r1)+
nt7	jcs	tk8
	move	y0,y:(r1)+
	jmp	nt8
tk8	move	y1,y:(r1)+
nt8	jlt	tk9
	move	y0,y:(r1)+
	jmp	nt9
tk9	move	y1,y:(r1)+
nt9	jeq	tk10
	move	y0,y:(r1)+
	jmp	nt10
tk10	move	y1,y:(r1)+
nt10	jmi	tk11
	move	y0,y:(r1)+
	jmp	nt11
tk11	move	y1,y:(r1)+
nt11	jnr	tk12
	move	y0,y:(r1)+
	jmp	nt12
tk12	move	y1,y:(r1)+
nt12	jes	tk13
	move	y0,y:(r1)+
	jmp	nt13
tk13	move	y1,y:(r1)+
nt13	jls	tk14
	move	y0,y:(r1)+
	jmp	nt14
tk14	move	y1,y:(r1)+
nt14	jle	tk15
	move	y0,y:(r1)+
	jmp	nt15
tk15	move	y1,y:(r1)+
nt15	nop
endl
done	nop
	jmp	done
	end
