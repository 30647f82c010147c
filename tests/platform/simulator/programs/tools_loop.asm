; A counted loop for the recording tools: the count is the immediate word
; after "start" (100000 as assembled), the body three instructions from
; "body", the last a two-word jump.
	org	p:$100
start	move	#>100000,b
	move	#>1,x0
body	sub	x0,b
	nop
	jne	body
done	nop
	jmp	done
	end
