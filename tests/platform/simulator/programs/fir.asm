; FIR filter over a buffer: y[n] = sum of h[k] * x[n-k], eight taps.
; The test fills the samples (X memory) and the coefficients (Y memory),
; runs to "done" and compares the outputs with its own computation.
ntaps	equ	8
nout	equ	25
xbuf	equ	$100		; x[0] .. x[31]
hbuf	equ	$000		; h[0] .. h[7], Y memory
ybuf	equ	$200		; y[7] .. y[31]

	org	p:$100
start	move	#>xbuf+ntaps-1,r1	; newest sample of the first output
	move	#>ybuf,r2
	do	#nout,endf
	move	r1,r0
	move	#>hbuf,r4
	clr	a	x:(r0)-,x0	y:(r4)+,y0
	rep	#ntaps-1
	mac	x0,y0,a	x:(r0)-,x0	y:(r4)+,y0
	macr	x0,y0,a	(r1)+
	move	a,x:(r2)+
endf
done	nop
	jmp	done
	end
