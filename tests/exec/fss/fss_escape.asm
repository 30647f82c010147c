; fss_escape.asm: a program that tries to leave the root of its file
; system. Each request of the table at Freqs (its first word is its size,
; a size of 0 ends the table) is copied into _fss_buffer and served at the
; break routine; words 1 and 2 of every reply (result and errno) are kept
; in Fresults, two words per request. Names are one character per word.
        org     p:$100
F_start
        move    #>Freqs,r0
        move    #>Fresults,r4
Lnext   move    x:(r0),a
        tst     a
        jeq     F_exit
        move    #>Ffss_buffer,r1
        tfr     a,b
Lcopy   move    x:(r0)+,x0
        move    x0,x:(r1)+
        move    #>1,x1
        sub     x1,b
        jne     Lcopy
        jsr     Ffss_break
        move    x:Ffss_buffer+1,x0
        move    x0,x:(r4)+
        move    x:Ffss_buffer+2,x0
        move    x0,x:(r4)+
        jmp     Lnext
F_exit
        stop
        jmp     <F_exit

Ffss_break
Lfss    nop
        rts

        org     x:$1000
Ffss_buffer
        ds      259

; "../victim"
Fname0
        dc      $2E,$2E,$2F,$76,$69,$63,$74,$69,$6D,$0
; "sub/../../victim"
Fname1
        dc      $73,$75,$62,$2F,$2E,$2E,$2F,$2E,$2E,$2F,$76,$69,$63,$74,$69,$6D,$0
; "link/secret"
Fname2
        dc      $6C,$69,$6E,$6B,$2F,$73,$65,$63,$72,$65,$74,$0
; "a"
Fa
        dc      $61,$0
Freqs
; open ../victim
        dc      $D,$1,$2,$2E,$2E,$2F,$76,$69,$63,$74,$69,$6D
        dc      $0
; unlink ../victim
        dc      $C,$3,$2E,$2E,$2F,$76,$69,$63,$74,$69,$6D,$0
; stat ../victim
        dc      $C,$8,$2E,$2E,$2F,$76,$69,$63,$74,$69,$6D,$0
; access ../victim
        dc      $D,$C,$0,$2E,$2E,$2F,$76,$69,$63,$74,$69,$6D
        dc      $0
; chdir ../victim
        dc      $C,$B,$2E,$2E,$2F,$76,$69,$63,$74,$69,$6D,$0
; rename ../victim to a
        dc      $6,$D,Fname0,$9,Fa,$1
; rename a to ../victim
        dc      $6,$D,Fa,$1,Fname0,$9
; open sub/../../victim
        dc      $14,$1,$2,$73,$75,$62,$2F,$2E,$2E,$2F,$2E,$2E
        dc      $2F,$76,$69,$63,$74,$69,$6D,$0
; unlink sub/../../victim
        dc      $13,$3,$73,$75,$62,$2F,$2E,$2E,$2F,$2E,$2E,$2F
        dc      $76,$69,$63,$74,$69,$6D,$0
; stat sub/../../victim
        dc      $13,$8,$73,$75,$62,$2F,$2E,$2E,$2F,$2E,$2E,$2F
        dc      $76,$69,$63,$74,$69,$6D,$0
; access sub/../../victim
        dc      $14,$C,$0,$73,$75,$62,$2F,$2E,$2E,$2F,$2E,$2E
        dc      $2F,$76,$69,$63,$74,$69,$6D,$0
; chdir sub/../../victim
        dc      $13,$B,$73,$75,$62,$2F,$2E,$2E,$2F,$2E,$2E,$2F
        dc      $76,$69,$63,$74,$69,$6D,$0
; rename sub/../../victim to a
        dc      $6,$D,Fname1,$10,Fa,$1
; rename a to sub/../../victim
        dc      $6,$D,Fa,$1,Fname1,$10
; open link/secret
        dc      $F,$1,$2,$6C,$69,$6E,$6B,$2F,$73,$65,$63,$72
        dc      $65,$74,$0
; unlink link/secret
        dc      $E,$3,$6C,$69,$6E,$6B,$2F,$73,$65,$63,$72,$65
        dc      $74,$0
; stat link/secret
        dc      $E,$8,$6C,$69,$6E,$6B,$2F,$73,$65,$63,$72,$65
        dc      $74,$0
; access link/secret
        dc      $F,$C,$0,$6C,$69,$6E,$6B,$2F,$73,$65,$63,$72
        dc      $65,$74,$0
; chdir link/secret
        dc      $E,$B,$6C,$69,$6E,$6B,$2F,$73,$65,$63,$72,$65
        dc      $74,$0
; rename link/secret to a
        dc      $6,$D,Fname2,$B,Fa,$1
; rename a to link/secret
        dc      $6,$D,Fa,$1,Fname2,$B
; stat /a
        dc      $5,$8,$2F,$61,$0
        dc      0
Fresults
        ds      44
        end
