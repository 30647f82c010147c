; A loop for the runs on the library's thread: it counts in r0, copies r1
; to X:$40 and X:$41 to r2 on every pass, so that register and memory
; writes made while it runs show.
	org	p:$100
start	move	(r0)+
put	move	r1,x:$40
get	move	x:$41,r2
back	jmp	start
	end
