// DSP563xx instruction decoder: every encoding form, field table and
// addressing mode decodes to the assembler text of the DSP56300 family; the
// fetch, buffer and operand-writer contracts hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "target/dis563xx.h"
#include "tests/target/test_dis563xx.h"

using dis563xx_test::decode;
using dis563xx_test::Result;

namespace {

// Checks the decoder by giving it one or two instruction words at a program address and comparing
// length, text and number of word reads. Fixed words cover the forms, while loops build words from
// field values and derive the expected text from tables written here, so the decoder's own tables
// are not the source of the answer. Later tests bypass the whole-instruction path and call the
// operand writers by number, with call-backs that record, decline or overfill. The decode helper,
// its word image and the number call-back are shared, so each direct call has to set the image
// first.
struct Case {
    // Matters only for PC-relative forms, whose expected text holds the absolute target: at $100 a
    // displacement of $10 is written $110.
    uint32_t pc;
    uint32_t w0;
    // Supplied even when the instruction has one word; the read counts show whether the decoder
    // asked for it.
    uint32_t w1;
    // Length in words, 1 or 2 in this table; the decoder answers 0 for a word that is no
    // instruction.
    int len;
    const char *text;
};

// Numbers are written by the front end's rule: 5, $3f, $-10; targets are
// absolute (PC-relative ones computed from pc).
const Case kForms[] = {
    // Parallel move classes.
    {0x000, 0x565800, 0, 1, "move a,x:(r0)+"},
    {0x000, 0x567000, 0x001234, 2, "move a,x:$1234"},
    {0x000, 0x561200, 0, 1, "move a,x:$12"},
    {0x000, 0x5ED800, 0, 1, "move y:(r0)+,a"},
    {0x000, 0x4CF400, 0x123456, 2, "move #$123456,x0"},
    {0x000, 0x5E1200, 0, 1, "move a,y:$12"},
    {0x000, 0x4AF000, 0x001234, 2, "move l:$1234,ab"},
    {0x000, 0x485800, 0, 1, "move a,l:(r0)+"},
    {0x000, 0x1B1800, 0, 1, "move a,x:(r0)+ b,y1"},
    {0x000, 0x1E5500, 0, 1, "move b,x1 a,y:(r5)-"},
    {0x000, 0xF01800, 0, 1, "move x0,x:(r0)+ y:(r4)+,y0"},
    {0x000, 0xB09800, 0, 1, "move x:(r0)+,x0 y0,y:(r4)+"},
    {0x000, 0xB01800, 0, 1, "move x0,x:(r0)+ y0,y:(r4)+"},
    {0x000, 0xDBD500, 0, 1, "move x:(r5)-,a y:(r2)+n2,b"},
    {0x000, 0xDB5500, 0, 1, "move a,x:(r5)- y:(r2)+n2,b"},
    {0x000, 0x9BD500, 0, 1, "move x:(r5)-,a b,y:(r2)+n2"},
    {0x000, 0x9B5500, 0, 1, "move a,x:(r5)- b,y:(r2)+n2"},
    {0x000, 0xE5E3FF, 0, 1, "macr -y1,x1,b x:(r3),x1 y:(r7)-,y1"},
    {0x000, 0x26FF00, 0, 1, "move #-1,y0"},
    {0x000, 0x2C8000, 0, 1, "move #$-80,a1"},
    {0x000, 0x307F00, 0, 1, "move #$7f,r0"},
    {0x000, 0x10B000, 0x000042, 2, "move x:$42,x0 a,y0"},
    {0x000, 0x083000, 0x000042, 2, "move a,x:$42 x0,a"},
    {0x000, 0x09B000, 0x000042, 2, "move y0,b b,y:$42"},
    {0x000, 0x5C7000, 0x0000FF, 2, "move a1,y:$ff"},
    // Worked examples.
    {0x000, 0x200040, 0, 1, "add x0,a"},
    {0x000, 0x200000, 0, 1, "move"},
    {0x000, 0x2000AC, 0, 1, "mpy -x1,x0,b"},
    {0x000, 0x241200, 0, 1, "move #$12,x0"},
    {0x000, 0x271240, 0, 1, "add x0,a #$12,y1"},
    {0x000, 0x21E641, 0, 1, "tfr x0,a b,y0"},
    {0x000, 0x205C40, 0, 1, "add x0,a (r4)+"},
    {0x000, 0x204800, 0, 1, "move (r0)+n0"},
    {0x000, 0x56D100, 0, 1, "move x:(r1)-,a"},
    {0x000, 0x44F000, 0x001234, 2, "move x:$1234,x0"},
    {0x000, 0x56F400, 0x123456, 2, "move #$123456,a"},
    {0x000, 0x449200, 0, 1, "move x:$12,x0"},
    {0x000, 0x4E4400, 0, 1, "move y0,y:(r4)-n4"},
    {0x000, 0x5E9200, 0, 1, "move y:$12,a"},
    {0x000, 0x4AC600, 0, 1, "move l:(r6)-n6,ab"},
    {0x000, 0x480500, 0, 1, "move a,l:5"},
    {0x000, 0x4A9200, 0, 1, "move l:$12,ab"},
    {0x000, 0x1B9800, 0, 1, "move x:(r0)+,a b,y1"},
    {0x000, 0x10B400, 0x123456, 2, "move #$123456,x0 a,y0"},
    {0x000, 0x1ED500, 0, 1, "move b,x1 y:(r5)-,a"},
    {0x000, 0xF098D2, 0, 1, "mac y0,x0,a x:(r0)+,x0 y:(r4)+,y0"},
    {0x000, 0x081800, 0, 1, "move a,x:(r0)+ x0,a"},
    {0x000, 0x098D00, 0, 1, "move y0,b b,y:(r5)+n5"},
    {0x000, 0x202A10, 0, 1, "add b,a ifeq"},
    {0x000, 0x203105, 0, 1, "cmp b,a ifge.u"},
    {0x000, 0x0D1B48, 0, 1, "bcs r3"},
    {0x000, 0x09F4BF, 0x123456, 2, "movep #$123456,y:$ffffff"},
    {0x000, 0x01D815, 0, 1, "norm r0,a"},
    {0x000, 0x018040, 0, 1, "div x0,a"},
    // One case or more per non-parallel form.
    {0x000, 0x017F80, 0, 1, "add #$3f,a"},
    {0x000, 0x01458C, 0, 1, "sub #5,b"},
    {0x000, 0x016085, 0, 1, "cmp #$20,a"},
    {0x000, 0x01508E, 0, 1, "and #$10,b"},
    {0x000, 0x014182, 0, 1, "or #1,a"},
    {0x000, 0x017E8B, 0, 1, "eor #$3e,b"},
    {0x000, 0x0140C8, 0x123456, 2, "add #$123456,b"},
    {0x000, 0x0140C4, 0x800000, 2, "sub #$-800000,a"},
    {0x000, 0x0140CD, 0x000005, 2, "cmp #5,b"},
    {0x000, 0x0140C6, 0xFFFF00, 2, "and #$-100,a"},
    {0x000, 0x0140CA, 0x00FF00, 2, "or #$ff00,b"},
    {0x000, 0x0140C3, 0x7FFFFF, 2, "eor #$7fffff,a"},
    {0x000, 0x00FEB8, 0, 1, "andi #$fe,mr"},
    {0x000, 0x0000BA, 0, 1, "andi #0,com"},
    {0x000, 0x0003F9, 0, 1, "ori #3,ccr"},
    {0x000, 0x00FFFB, 0, 1, "ori #$ff,eom"},
    {0x000, 0x0C1D50, 0, 1, "asl #$28,a,a"},
    {0x000, 0x0C1C8E, 0, 1, "asr #7,b,a"},
    {0x000, 0x0C1E59, 0, 1, "asl x0,b,b"},
    {0x000, 0x0C1E6F, 0, 1, "asr y1,a,b"},
    {0x000, 0x0C1E8A, 0, 1, "lsl #5,a"},
    {0x000, 0x0C1EEF, 0, 1, "lsr #$17,b"},
    // the whole count field: 0, the counts above the manual's ranges, the top
    {0x000, 0x0C1D00, 0, 1, "asl #0,a,a"},
    {0x000, 0x0C1D52, 0, 1, "asl #$29,a,a"},
    {0x000, 0x0C1D70, 0, 1, "asl #$38,a,a"},
    {0x000, 0x0C1DFF, 0, 1, "asl #$3f,b,b"},
    {0x000, 0x0C1CFE, 0, 1, "asr #$3f,b,a"},
    {0x000, 0x0C1E80, 0, 1, "lsl #0,a"},
    {0x000, 0x0C1EB0, 0, 1, "lsl #$18,a"},
    {0x000, 0x0C1EBF, 0, 1, "lsl #$1f,b"},
    {0x000, 0x0C1EFE, 0, 1, "lsr #$1f,a"},
    {0x000, 0x0C1E14, 0, 1, "lsl a1,a"},
    {0x000, 0x0C1E3F, 0, 1, "lsr y1,b"},
    {0x000, 0x0C1E25, 0, 1, "normf a1,b"},
    {0x000, 0x0C1E01, 0, 1, "clb a,b"},
    {0x000, 0x01DF1D, 0, 1, "norm r7,b"},
    {0x000, 0x0C1A09, 0, 1, "extract x0,a,b"},
    {0x000, 0x0C1A96, 0, 1, "extractu b1,b,a"},
    {0x000, 0x0C1801, 0x00C00C, 2, "extract #$c00c,a,b"},
    {0x000, 0x0C1890, 0x008028, 2, "extractu #$8028,b,a"},
    {0x000, 0x0C1B78, 0, 1, "insert x0,y1,a"},
    {0x000, 0x0C1921, 0x008010, 2, "insert #$8010,a0,b"},
    {0x000, 0x0C1B89, 0, 1, "merge x0,b"},
    {0x000, 0x0C1FF8, 0, 1, "cmpu x0,a"},
    {0x000, 0x0C1FF1, 0, 1, "cmpu a,b"},
    {0x000, 0x000008, 0, 1, "inc a"},
    {0x000, 0x00000B, 0, 1, "dec b"},
    {0x000, 0x018078, 0, 1, "div y1,b"},
    {0x000, 0x0101F0, 0, 1, "mpy x1,#1,a"},
    {0x000, 0x010ECD, 0, 1, "mpyr -y1,#$e,b"},
    {0x000, 0x0117DE, 0, 1, "mac -x0,#$17,b"},
    {0x000, 0x010AE3, 0, 1, "macr y0,#$a,a"},
    {0x000, 0x0141C0, 0x400000, 2, "mpyi #$400000,x0,a"},
    {0x000, 0x0141FD, 0x000001, 2, "mpyri -#1,y1,b"},
    {0x000, 0x0141D2, 0xABCDEF, 2, "maci #$-543211,y0,a"},
    {0x000, 0x0141EB, 0x000100, 2, "macri #$100,x1,b"},
    {0x000, 0x0125A4, 0, 1, "dmacsu x0,y1,b"},
    {0x000, 0x01249F, 0, 1, "dmacss -x1,y1,a"},
    {0x000, 0x0125E8, 0, 1, "dmacuu x1,x1,b"},
    {0x000, 0x0126DB, 0, 1, "macuu -y0,y1,a"},
    {0x000, 0x0126AC, 0, 1, "macsu y1,x0,b"},
    {0x000, 0x01278D, 0, 1, "mpysu x0,y0,a"},
    {0x000, 0x0127F2, 0, 1, "mpyuu -x1,x0,b"},
    {0x000, 0x0A5843, 0, 1, "bclr #3,y:(r0)+"},
    {0x000, 0x0A7017, 0x001234, 2, "bclr #$17,x:$1234"},
    {0x000, 0x0A2050, 0, 1, "bclr #$10,y:$20"},
    {0x000, 0x0A8503, 0, 1, "bclr #3,x:$ffffc5"},
    {0x000, 0x010000, 0, 1, "bclr #0,x:$ffff80"},
    {0x000, 0x0ACE41, 0, 1, "bclr #1,a"},
    {0x000, 0x0A7A25, 0, 1, "bset #5,x:-(r2)"},
    {0x000, 0x0A0529, 0, 1, "bset #9,x:5"},
    {0x000, 0x0ABF6A, 0, 1, "bset #$a,y:$ffffff"},
    {0x000, 0x013F77, 0, 1, "bset #$17,y:$ffffbf"},
    {0x000, 0x0AF965, 0, 1, "bset #5,sr"},
    {0x000, 0x0B4157, 0, 1, "bchg #$17,y:(r1)-n1"},
    {0x000, 0x0B3F00, 0, 1, "bchg #0,x:$3f"},
    {0x000, 0x0B8102, 0, 1, "bchg #2,x:$ffffc1"},
    {0x000, 0x014C47, 0, 1, "bchg #7,y:$ffff8c"},
    {0x000, 0x0BFF44, 0, 1, "bchg #4,lc"},
    {0x000, 0x0B6C60, 0, 1, "btst #0,y:(r4+n4)"},
    {0x000, 0x0B7060, 0xFFFF00, 2, "btst #0,y:$ffff00"},
    {0x000, 0x0B2075, 0, 1, "btst #$15,y:$20"},
    {0x000, 0x0B9061, 0, 1, "btst #1,y:$ffffd0"},
    {0x000, 0x016022, 0, 1, "btst #2,x:$ffffa0"},
    {0x000, 0x0BC477, 0, 1, "btst #$17,x0"},
    {0x000, 0x0A5884, 0x000100, 2, "jclr #4,x:(r0)+,$100"},
    {0x000, 0x0A12D4, 0x000200, 2, "jclr #$14,y:$12,$200"},
    {0x000, 0x0ABE80, 0x001234, 2, "jclr #0,x:$fffffe,$1234"},
    {0x000, 0x0181C1, 0x000010, 2, "jclr #1,y:$ffff81,$10"},
    {0x000, 0x0AD002, 0x000042, 2, "jclr #2,r0,$42"},
    {0x000, 0x0A67E7, 0x000ABC, 2, "jset #7,y:(r7),$abc"},
    {0x000, 0x0A00A0, 0x000000, 2, "jset #0,x:0,0"},
    {0x000, 0x0A82E3, 0x000100, 2, "jset #3,y:$ffffc2,$100"},
    {0x000, 0x0183A4, 0x000005, 2, "jset #4,x:$ffff83,5"},
    {0x000, 0x0AF929, 0x000300, 2, "jset #9,sr,$300"},
    {0x000, 0x0B5386, 0x000400, 2, "jsclr #6,x:(r3)-,$400"},
    {0x000, 0x0B07CB, 0x000401, 2, "jsclr #$b,y:7,$401"},
    {0x000, 0x0B848C, 0x000402, 2, "jsclr #$c,x:$ffffc4,$402"},
    {0x000, 0x01C5CD, 0x000403, 2, "jsclr #$d,y:$ffff85,$403"},
    {0x000, 0x0BE00E, 0x000404, 2, "jsclr #$e,m0,$404"},
    {0x000, 0x0B4EEF, 0x000405, 2, "jsset #$f,y:(r6)+n6,$405"},
    {0x000, 0x0B08B0, 0x000406, 2, "jsset #$10,x:8,$406"},
    {0x000, 0x0B86F1, 0x000407, 2, "jsset #$11,y:$ffffc6,$407"},
    {0x000, 0x01C7B2, 0x000408, 2, "jsset #$12,x:$ffff87,$408"},
    {0x000, 0x0BF921, 0x000400, 2, "jsset #1,sr,$400"},
    {0x100, 0x0C9900, 0x000010, 2, "brclr #0,x:(r1)+,$110"},
    {0x100, 0x0C83C1, 0xFFFFF0, 2, "brclr #1,y:3,$f0"},
    {0x100, 0x0CD003, 0x000050, 2, "brclr #3,x:$ffffd0,$150"},
    {0x100, 0x048902, 0x000020, 2, "brclr #2,x:$ffff89,$120"},
    {0x100, 0x0CCF83, 0x000000, 2, "brclr #3,b,$100"},
    {0x100, 0x0C8264, 0x000001, 2, "brset #4,y:(r2)-n2,$101"},
    {0x100, 0x0CBFA5, 0x000002, 2, "brset #5,x:$3f,$102"},
    {0x100, 0x0CC066, 0x000003, 2, "brset #6,y:$ffffc0,$103"},
    {0x100, 0x04BF67, 0x000004, 2, "brset #7,y:$ffffbf,$104"},
    {0x100, 0x0CD8A8, 0x000005, 2, "brset #8,n0,$105"},
    {0x100, 0x0DA809, 0x000006, 2, "bsclr #9,x:(r0+n0),$106"},
    {0x100, 0x0D81CA, 0x000007, 2, "bsclr #$a,y:1,$107"},
    {0x100, 0x0DD10B, 0x000008, 2, "bsclr #$b,x:$ffffd1,$108"},
    {0x100, 0x0491CC, 0x000009, 2, "bsclr #$c,y:$ffff91,$109"},
    {0x100, 0x0DFC8D, 0x00000A, 2, "bsclr #$d,ssh,$10a"},
    {0x100, 0x0DBD6E, 0x00000B, 2, "bsset #$e,y:-(r5),$10b"},
    {0x100, 0x0DB0AF, 0x00000C, 2, "bsset #$f,x:$30,$10c"},
    {0x100, 0x0DE070, 0x00000D, 2, "bsset #$10,y:$ffffe0,$10d"},
    {0x100, 0x0490E3, 0x000020, 2, "bsset #3,y:$ffff90,$120"},
    {0x100, 0x0DC5B1, 0x00000E, 2, "bsset #$11,x1,$10e"},
    {0x100, 0x0D1042, 0x001F00, 2, "bne $2000"},
    {0x100, 0x0507DF, 0, 1, "bcc $ff"},
    {0x100, 0x0D1B48, 0, 1, "bcs r3"},
    {0x100, 0x0D100F, 0xFFFF00, 2, "bsle 0"},
    {0x100, 0x0571DF, 0, 1, "bsgt $1ff"},
    {0x100, 0x0D1F09, 0, 1, "bslt r7"},
    {0x100, 0x0D10C0, 0x000010, 2, "bra $110"},
    {0x100, 0x050C10, 0, 1, "bra $110"},
    {0x100, 0x0D19C0, 0, 1, "bra r1"},
    {0x100, 0x0D1080, 0x7FFFFF, 2, "bsr $8000ff"},
    {0x100, 0x050BD0, 0, 1, "bsr $f0"},
    {0x100, 0x0D1A80, 0, 1, "bsr r2"},
    {0x000, 0x0E8034, 0, 1, "jcs $34"},
    {0x000, 0x0AC8AA, 0, 1, "jeq (r0)+n0"},
    {0x000, 0x0AF0A3, 0x001234, 2, "jpl $1234"},
    {0x000, 0x0C0123, 0, 1, "jmp $123"},
    {0x000, 0x0AE180, 0, 1, "jmp (r1)"},
    {0x000, 0x0AF080, 0x001234, 2, "jmp $1234"},
    {0x000, 0x0F4FFF, 0, 1, "jsnn $fff"},
    {0x000, 0x0BDAAD, 0, 1, "jses (r2)+"},
    {0x000, 0x0D0005, 0, 1, "jsr 5"},
    {0x000, 0x0BF080, 0x002345, 2, "jsr $2345"},
    {0x000, 0x0BF880, 0, 1, "jsr -(r0)"},
    {0x000, 0x065800, 0x000070, 2, "do x:(r0)+,$71"},
    {0x000, 0x061040, 0x000200, 2, "do y:$10,$201"},
    {0x000, 0x062381, 0x000070, 2, "do #$123,$71"},
    {0x000, 0x06D400, 0x000070, 2, "do r4,$71"},
    {0x100, 0x064910, 0x000020, 2, "dor x:(r1)+n1,$121"},
    {0x100, 0x060250, 0x000030, 2, "dor y:2,$131"},
    {0x100, 0x061090, 0x00001F, 2, "dor #$10,$120"},
    {0x100, 0x06FE10, 0x000000, 2, "dor la,$101"},
    {0x100, 0x000203, 0x0001FF, 2, "do forever,$200"},
    {0x100, 0x000202, 0x00001F, 2, "dor forever,$120"},
    {0x000, 0x066360, 0, 1, "rep y:(r3)"},
    {0x000, 0x063F20, 0, 1, "rep x:$3f"},
    {0x000, 0x0612A0, 0, 1, "rep #$12"},
    {0x000, 0x06FFAF, 0, 1, "rep #$fff"},
    {0x000, 0x06CE20, 0, 1, "rep a"},
    {0x000, 0x00008C, 0, 1, "enddo"},
    {0x000, 0x000212, 0, 1, "brkne"},
    {0x000, 0x05D820, 0, 1, "movec x:(r0)+,m0"},
    {0x000, 0x05F07F, 0x001234, 2, "movec y:$1234,lc"},
    {0x000, 0x05F439, 0x000300, 2, "movec #$300,sr"},
    {0x000, 0x05556A, 0, 1, "movec ep,y:(r5)-"},
    {0x000, 0x058930, 0, 1, "movec x:9,vba"},
    {0x000, 0x053F7D, 0, 1, "movec ssl,y:$3f"},
    {0x000, 0x04C4A1, 0, 1, "movec x0,m1"},
    {0x000, 0x044EBB, 0, 1, "movec sp,a"},
    {0x000, 0x0512BA, 0, 1, "movec #$12,omr"},
    {0x000, 0x07D884, 0, 1, "movem p:(r0)+,x0"},
    {0x000, 0x07F090, 0x001234, 2, "movem p:$1234,r0"},
    {0x000, 0x07439B, 0, 1, "movem n3,p:(r3)-n3"},
    {0x000, 0x07A13A, 0, 1, "movem p:$21,omr"},
    {0x000, 0x073F3F, 0, 1, "movem lc,p:$3f"},
    {0x000, 0x09F4FF, 0x123456, 2, "movep #$123456,y:$ffffff"},
    {0x000, 0x08D9C2, 0, 1, "movep y:(r1)+,x:$ffffc2"},
    {0x000, 0x09F080, 0x000010, 2, "movep x:$10,y:$ffffc0"},
    {0x000, 0x085885, 0, 1, "movep x:$ffffc5,x:(r0)+"},
    {0x000, 0x07D841, 0, 1, "movep y:(r0)+,x:$ffff81"},
    {0x000, 0x077002, 0x001234, 2, "movep x:$ffff82,x:$1234"},
    {0x000, 0x07918C, 0, 1, "movep x:(r1)-,y:$ffff8c"},
    {0x000, 0x0720FF, 0, 1, "movep y:$ffffbf,y:(r0)"},
    {0x000, 0x08DA40, 0, 1, "movep p:(r2)+,x:$ffffc0"},
    {0x000, 0x097043, 0x000200, 2, "movep y:$ffffc3,p:$200"},
    {0x000, 0x00DC44, 0, 1, "movep p:(r4)+,y:$ffff84"},
    {0x000, 0x008A05, 0, 1, "movep x:$ffff85,p:(r2)+n2"},
    {0x000, 0x08C410, 0, 1, "movep x0,x:$ffffd0"},
    {0x000, 0x094F3F, 0, 1, "movep y:$ffffff,b"},
    {0x000, 0x04C785, 0, 1, "movep y1,x:$ffff85"},
    {0x000, 0x0454C0, 0, 1, "movep x:$ffffa0,r4"},
    {0x000, 0x04FD7F, 0, 1, "movep ssl,y:$ffffbf"},
    {0x000, 0x044C20, 0, 1, "movep y:$ffff80,a1"},
    {0x000, 0x0A73CE, 0x001000, 2, "move x:(r3+$1000),a"},
    {0x000, 0x0A70CE, 0xFFFFF0, 2, "move x:(r0$-10),a"},
    {0x000, 0x0A7587, 0x000003, 2, "move y1,x:(r5+3)"},
    {0x000, 0x0B71E0, 0x7FFFFF, 2, "move y:(r1+$7fffff),m0"},
    {0x000, 0x0B77BF, 0xFFFFFF, 2, "move lc,y:(r7-1)"},
    {0x000, 0x0212D4, 0, 1, "move x:(r2+5),x0"},
    {0x000, 0x03008F, 0, 1, "move b,x:(r0$-40)"},
    {0x000, 0x02FEFE, 0, 1, "move y:(r6+$3f),a"},
    {0x000, 0x03F2EF, 0, 1, "move b,y:(r2-3)"},
    {0x000, 0x044811, 0, 1, "lua (r0)+n0,r1"},
    {0x000, 0x04551F, 0, 1, "lua (r5)-,n7"},
    {0x000, 0x0439F2, 0, 1, "lua (r1-1),r2"},
    {0x000, 0x04025B, 0, 1, "lua (r2+5),n3"},
    {0x000, 0x04C304, 0, 1, "lra r3,x0"},
    {0x100, 0x044058, 0x000050, 2, "lra $150,n0"},
    {0x000, 0x0AD8D0, 0, 1, "vsl a,1,l:(r0)+"},
    {0x000, 0x0BF0C0, 0x000040, 2, "vsl b,0,l:$40"},
    {0x000, 0x021040, 0, 1, "tge x0,a"},
    {0x000, 0x02F008, 0, 1, "tle a,b"},
    {0x000, 0x032770, 0, 1, "tne y1,a r7,r0"},
    {0x000, 0x038009, 0, 1, "tcs a,b r0,r1"},
    {0x000, 0x022801, 0, 1, "tne r0,r1"},
    {0x000, 0x000000, 0, 1, "nop"},
    {0x000, 0x000001, 0, 1, "pflushun"},
    {0x000, 0x000002, 0, 1, "pfree"},
    {0x000, 0x000003, 0, 1, "pflush"},
    {0x000, 0x000004, 0, 1, "rti"},
    {0x000, 0x000005, 0, 1, "illegal"},
    {0x000, 0x000006, 0, 1, "trap"},
    {0x000, 0x00000C, 0, 1, "rts"},
    {0x000, 0x000084, 0, 1, "reset"},
    {0x000, 0x000086, 0, 1, "wait"},
    {0x000, 0x000087, 0, 1, "stop"},
    {0x000, 0x000200, 0, 1, "debug"},
    {0x000, 0x00001A, 0, 1, "trapeq"},
    {0x000, 0x00030B, 0, 1, "debugmi"},
    {0x000, 0x0BD881, 0, 1, "plock (r0)+"},
    {0x000, 0x0BF081, 0x001000, 2, "plock $1000"},
    {0x000, 0x0AE981, 0, 1, "punlock (r1+n1)"},
    {0x000, 0x0AF081, 0x000009, 2, "punlock 9"},
    {0x100, 0x00000F, 0x000040, 2, "plockr $140"},
    {0x100, 0x00000E, 0xFFFFFF, 2, "punlockr $ff"},
};

// Names the failing case by its words and address, since several cases share the same mnemonic.
// With 32-bit values the text is at most 32 characters, so the buffer has room.
std::string describe(const Case &c) {
    char buf[64];
    snprintf(buf, sizeof buf, "$%06X $%06X at $%X", c.w0, c.w1, c.pc);
    return buf;
}

TEST(Dis563xxForms, EachFormDecodesToItsText) {
    for (const Case &c : kForms) {
        Result r = decode(c.pc, c.w0, c.w1);
        EXPECT_EQ(r.len, c.len) << describe(c);
        EXPECT_EQ(r.text, c.text) << describe(c);
        // Many rows may be tried before one fits, yet word 0 is fetched once: the decoder has to
        // keep it between candidates.
        EXPECT_EQ(r.reads[0], 1) << describe(c);
        // The second word is fetched exactly when the instruction has one. An extra read would
        // touch a word that belongs to the next instruction.
        EXPECT_EQ(r.reads[1], c.len == 2 ? 1 : 0) << describe(c);
    }
}

// Every instruction row of the decoder's table has a case above: a word with
// the row's fixed bits that decodes.
TEST(Dis563xxForms, CasesCoverEveryRowOfTheTable) {
    for (int i = 0; i < dis563xx_nrows; i++) {
        const Dis563Row &row = dis563xx_rows[i];
        // Rows that carry a group name are passed over; only those with an empty group are looked
        // up by their pattern.
        if (row.group[0] != 0) continue;
        uint32_t mask = 0, value = 0;
        for (const char *p = row.pattern; *p; p++) {
            // Both numbers move one bit left per pattern character, so the last character ends as
            // bit 0. A pattern "01d" gives mask 110 and value 010: the letter leaves its bit clear
            // in both, which makes it free.
            mask <<= 1;
            value <<= 1;
            if (*p == '0' || *p == '1') {
                mask |= 1;
                value |= *p == '1';
            }
        }
        bool found = false;
        // A case counts when its fixed bits agree with the row and it is expected to decode. A new
        // table row therefore needs a new entry in kForms, or this test fails with the row's
        // pattern.
        for (const Case &c : kForms)
            found = found || ((c.w0 & mask) == value && c.len > 0);
        EXPECT_TRUE(found) << "no case for row " << row.pattern << " " << row.text;
    }
}

// The data-ALU map as the family manual prints it (byte 0JJJdkkk, by high
// and low hex digit), and the multiply byte 1QQQdkTT.
const char *const kAluMap[8][16] = {
    {"move", "tfr b,a", "addr b,a", "tst a", nullptr, "cmp b,a", "subr b,a", "cmpm b,a", nullptr,
     "tfr a,b", "addr a,b", "tst b", nullptr, "cmp a,b", "subr a,b", "cmpm a,b"},
    {"add b,a", "rnd a", "addl b,a", "clr a", "sub b,a", "maxm a,b", "subl b,a", "not a", "add a,b",
     "rnd b", "addl a,b", "clr b", "sub a,b", "max a,b", "subl a,b", "not b"},
    {"add x,a", "adc x,a", "asr a", "lsr a", "sub x,a", "sbc x,a", "abs a", "ror a", "add x,b",
     "adc x,b", "asr b", "lsr b", "sub x,b", "sbc x,b", "abs b", "ror b"},
    {"add y,a", "adc y,a", "asl a", "lsl a", "sub y,a", "sbc y,a", "neg a", "rol a", "add y,b",
     "adc y,b", "asl b", "lsl b", "sub y,b", "sbc y,b", "neg b", "rol b"},
};
// Indexed by the high digit less 4, for bytes $40 to $7F.
const char *const kAluSources[4] = {"x0", "y0", "x1", "y1"};
// Indexed by the low digit. The two halves are equal because bit 3 picks only the accumulator, a
// or b, and not the operation.
const char *const kAluRowOps[16] = {"add", "tfr", "or", "eor", "sub", "cmp", "and", "cmpm",
                                    "add", "tfr", "or", "eor", "sub", "cmp", "and", "cmpm"};
// Indexed by the low two bits: bit 0 adds rounding and bit 1 adds accumulation, so 3 is macr.
const char *const kMultiplyOps[4] = {"mpy", "mpyr", "mac", "macr"};
// Indexed by bits 4 to 6 of a multiply byte. The order of the two registers is part of the
// expected text.
const char *const kQQQ[8] = {"x0,x0", "y0,y0", "x1,x0", "y1,y0",
                             "x0,y1", "y0,x0", "x1,y0", "y1,x1"};

// Builds the expected text of one ALU byte, or an empty string for a reserved one. Bytes from $80
// up are put together from bit fields, $00 to $3F are looked up in kAluMap, and $40 to $7F combine
// an operation with a source register.
std::string alu_text(int op) {
    if (op >= 0x80) {
        // For $D2 the low two bits give mac, bit 2 is clear so there is no minus sign, bits 4 to 6
        // are 5 for y0,x0 and bit 3 is clear for a: "mac y0,x0,a". Starting from a std::string
        // makes the plus signs join text rather than add to pointers.
        return std::string(kMultiplyOps[op & 3]) + " " + (op & 4 ? "-" : "") + kQQQ[(op >> 4) & 7] +
               "," + (op & 8 ? "b" : "a");
    }
    int hi = op >> 4, lo = op & 15;
    // Only the first four rows of kAluMap are filled in, so a larger high digit must not reach it.
    // A null entry marks a reserved byte and becomes the empty string; byte 0 is not reserved and
    // reads "move".
    if (hi < 4) return kAluMap[hi][lo] ? kAluMap[hi][lo] : "";
    // $45 has high digit 4 and low digit 5, which gives "cmp x0,a"; $4D differs in bit 3 and gives
    // "cmp x0,b".
    return std::string(kAluRowOps[lo]) + " " + kAluSources[hi - 4] + "," + (lo < 8 ? "a" : "b");
}

TEST(Dis563xxAlu, EveryAluByteWithoutMoveAndWithAnAddressUpdate) {
    for (int op = 0; op < 256; op++) {
        std::string expect = alu_text(op);
        // The same byte is decoded with no move and with an address update beside it. The
        // operation must read alike in both, with only the update added to the text.
        Result plain = decode(0, 0x200000 | op, 0);
        Result update = decode(0, 0x204800 | op, 0); // (r0)+n0
        if (expect.empty()) {
            // A reserved ALU byte makes the whole word undefined, even where the move half would
            // be valid by itself.
            EXPECT_EQ(plain.len, 0) << op;
            EXPECT_EQ(update.len, 0) << op;
            continue;
        }
        EXPECT_EQ(plain.len, 1) << op;
        EXPECT_EQ(plain.text, expect) << op;
        EXPECT_EQ(update.text, expect + " (r0)+n0") << op;
    }
}

TEST(Dis563xxAlu, ConditionalAluOperationsNeedAnOperation) {
    // An ALU byte of 0 is valid with an ordinary move but leaves a condition with nothing to
    // govern, so the word is refused.
    EXPECT_EQ(decode(0, 0x202000, 0).len, 0); // ifcc with no operation
    EXPECT_EQ(decode(0, 0x203000, 0).len, 0);
    EXPECT_EQ(decode(0, 0x20200C, 0).len, 0); // reserved byte
    EXPECT_EQ(decode(0, 0x2020A4, 0).text, "mpy -x1,x0,a ifcc");
    // The byte $19 is row 1, column 9 of the map, "rnd b". The condition digit F is "le", and $203
    // in place of $202 adds the ".u".
    EXPECT_EQ(decode(0, 0x203F19, 0).text, "rnd b ifle.u");
    EXPECT_EQ(decode(0, 0x0117C0, 0).text, "mpy y1,#$17,a"); // n = 23, the last valid count
}

// The position is the four-bit condition code. Codes eight apart are opposites, such as cc and cs
// at 0 and 8, so a wrong bit 3 would turn a condition into its reverse.
const char *const kConditions[16] = {"cc", "ge", "ne", "pl", "nn", "ec", "lc", "gt",
                                     "cs", "lt", "eq", "mi", "nr", "es", "ls", "le"};

TEST(Dis563xxConditions, EveryConditionCodeInEachConditionalForm) {
    for (int cc = 0; cc < 16; cc++) {
        std::string s = kConditions[cc];
        // The shift binds tighter than the bar, so cc is moved to bits 12 to 15 before it is
        // merged. Other forms keep the code in the lowest four bits, and the parallel "if" keeps
        // it in bits 8 to 11.
        EXPECT_EQ(decode(0, 0x0E0123 | cc << 12, 0).text, "j" + s + " $123");
        EXPECT_EQ(decode(0, 0x0F0123 | cc << 12, 0).text, "js" + s + " $123");
        // The long branch takes its displacement from the second word: $100 + $10 is $110. The
        // short form on the next line holds the same displacement in its own bits and must reach
        // the same target.
        EXPECT_EQ(decode(0x100, 0x0D1040 | cc, 0x10).text, "b" + s + " $110");
        EXPECT_EQ(decode(0x100, 0x050400 | cc << 12 | 0x10, 0).text, "b" + s + " $110");
        EXPECT_EQ(decode(0, 0x0D1800 | cc, 0).text, "bs" + s + " r0");
        EXPECT_EQ(decode(0, 0x020040 | cc << 12, 0).text, "t" + s + " x0,a");
        EXPECT_EQ(decode(0, 0x000210 | cc, 0).text, "brk" + s);
        EXPECT_EQ(decode(0, 0x000010 | cc, 0).text, "trap" + s);
        EXPECT_EQ(decode(0, 0x000300 | cc, 0).text, "debug" + s);
        EXPECT_EQ(decode(0, 0x202010 | cc << 8, 0).text, "add b,a if" + s);
        EXPECT_EQ(decode(0, 0x203010 | cc << 8, 0).text, "add b,a if" + s + ".u");
        // The added $1800 sets the address field to mode 3 with register 0, which is (r0)+.
        // Without it the word would name another addressing mode.
        EXPECT_EQ(decode(0, 0x0AC0A0 | 0x1800 | cc, 0).text, "j" + s + " (r0)+");
    }
}

// The 6-bit register code of all registers; null: reserved.
const char *const kT1[64] = {
    nullptr, nullptr, nullptr, nullptr, "x0",  "x1",  "y0",    "y1",    "a0",    "b0",    "a2",
    "b2",    "a1",    "b1",    "a",     "b",   "r0",  "r1",    "r2",    "r3",    "r4",    "r5",
    "r6",    "r7",    "n0",    "n1",    "n2",  "n3",  "n4",    "n5",    "n6",    "n7",    "m0",
    "m1",    "m2",    "m3",    "m4",    "m5",  "m6",  "m7",    nullptr, nullptr, "ep",    nullptr,
    nullptr, nullptr, nullptr, nullptr, "vba", "sc",  nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, "sz",    "sr",    "omr",   "sp",  "ssh", "ssl",   "la",    "lc"};

TEST(Dis563xxRegisters, SixBitCodes) {
    for (int code = 0; code < 64; code++) {
        // Three unrelated instructions take the register from bits 8 to 13. Trying the same code
        // in each shows that they agree both on the names and on the reserved codes.
        Result bset = decode(0, 0x0AC060 | code << 8, 0);    // bset #0,D
        Result movecTo = decode(0, 0x04C0A0 | code << 8, 0); // movec D,m0
        Result jclr = decode(0, 0x0AC000 | code << 8, 0x42); // jclr #0,D,$42
        // A reserved code must make the instruction undefined rather than print a gap or a
        // neighbouring name; code 43, just after "ep", is one such.
        if (kT1[code] == nullptr) {
            EXPECT_EQ(bset.len, 0) << code;
            EXPECT_EQ(movecTo.len, 0) << code;
            EXPECT_EQ(jclr.len, 0) << code;
            continue;
        }
        std::string r = kT1[code];
        EXPECT_EQ(bset.text, "bset #0," + r) << code;
        EXPECT_EQ(movecTo.text, "movec " + r + ",m0") << code;
        EXPECT_EQ(jclr.text, "jclr #0," + r + ",$42") << code;
    }
}

TEST(Dis563xxRegisters, FiveBitCodesOfRegisterMoves) {
    // The 5-bit code is the 6-bit one of $04 to $1F.
    for (int s = 0; s < 32; s++) {
        for (int d = 0; d < 32; d++) {
            // The source goes to bits 13 to 17 and the destination to bits 8 to 12. Source 15 and
            // destination 6 give $21E600, "move b,y0".
            Result r = decode(0, 0x200000 | s << 13 | d << 8, 0);
            // Source codes 0 to 3 are left unchecked, since those words have other meanings:
            // source 2, for instance, is the address update of $204800. A valid source with a
            // destination below 4 has no such second meaning and must be undefined.
            if (s < 4 || d < 4) {
                // Codes below 4 are the other move classes' code points.
                if (s >= 4) {
                    EXPECT_EQ(r.len, 0) << s << " " << d;
                }
                continue;
            }
            EXPECT_EQ(r.text, std::string("move ") + kT1[s] + "," + kT1[d]) << s << " " << d;
        }
    }
}

TEST(Dis563xxRegisters, ControlRegisterCodes) {
    for (int code = 0; code < 32; code++) {
        // The immediate 5 sits in bits 8 to 15 and the register in the low five bits, ahead of
        // which the form supplies a fixed 1. That is why the name is looked up 32 places further
        // on: code 26 is entry 58, "omr".
        Result r = decode(0, 0x0500A0 | 0x0500 | code, 0); // movec #5,D
        const char *name = kT1[code + 32];
        if (name == nullptr) {
            EXPECT_EQ(r.len, 0) << code;
            continue;
        }
        EXPECT_EQ(r.text, std::string("movec #5,") + name) << code;
    }
}

TEST(Dis563xxRegisters, FourBitDataAluCodes) {
    for (int code = 0; code < 16; code++) {
        // The four-bit code is the start of the six-bit list, so code 4 is x0 and 15 is b. Codes 0
        // to 3 are reserved there as well.
        Result r = decode(0, 0x0200D0 | code, 0); // move x:(r0+1),D
        if (code < 4) {
            EXPECT_EQ(r.len, 0) << code;
            continue;
        }
        EXPECT_EQ(r.text, std::string("move x:(r0+1),") + kT1[code]) << code;
    }
}

// The 6-bit effective-address field in an X move to x0 and its reverse.
TEST(Dis563xxAddressing, SixBitEffectiveAddresses) {
    // Indexed by the upper three bits of the address field. Mode 6 has no register form, because
    // its address or value comes from the second word, so its entry is null and must not reach
    // snprintf.
    const char *const modes[8] = {"(r%d)-n%d", "(r%d)+n%d", "(r%d)-", "(r%d)+",
                                  "(r%d)",     "(r%d+n%d)", nullptr,  "-(r%d)"};
    for (int ea = 0; ea < 64; ea++) {
        int mmm = ea >> 3, rrr = ea & 7;
        Result read = decode(0, 0x44C000 | ea << 8, 0x123456);
        // Differs from the read word only in bit 15, which reverses the direction of the move.
        Result write = decode(0, 0x444000 | ea << 8, 0x123456);
        if (mmm != 6) {
            char buf[32];
            // The register number is passed twice for the modes that print both rN and nN; formats
            // with one %d leave the second argument unused, which C permits. Field 26 is mode 3
            // and register 2, printed "(r2)+".
            snprintf(buf, sizeof buf, modes[mmm], rrr, rrr);
            EXPECT_EQ(read.len, 1);
            EXPECT_EQ(read.text, std::string("move x:") + buf + ",x0");
            EXPECT_EQ(write.text, std::string("move x0,x:") + buf);
        } else if (rrr == 0) {
            EXPECT_EQ(read.len, 2);
            EXPECT_EQ(read.text, "move x:$123456,x0");
            EXPECT_EQ(write.text, "move x0,x:$123456");
        } else if (rrr == 4) {
            EXPECT_EQ(read.len, 2);
            EXPECT_EQ(read.text, "move #$123456,x0");
            EXPECT_EQ(write.len, 0) << "an immediate is no destination";
        } else {
            // The remaining register values in mode 6, which are 1, 2, 3, 5, 6 and 7, stand for
            // nothing and are undefined in both directions.
            EXPECT_EQ(read.len, 0) << ea;
            EXPECT_EQ(write.len, 0) << ea;
        }
    }
}

TEST(Dis563xxAddressing, AddressUpdatesAndXyHalves) {
    const char *const upd[4] = {"(r3)-n3", "(r3)+n3", "(r3)-", "(r3)+"};
    for (int mm = 0; mm < 4; mm++) {
        EXPECT_EQ(decode(0, 0x204300 | mm << 11, 0).text, std::string("move ") + upd[mm]);
        // An address update and lua use the same two mode bits at bit 11, so one table serves
        // both. Mode 2 with r3 gives "move (r3)-" and "lua (r3)-,x0".
        EXPECT_EQ(decode(0, 0x044004 | 0x0300 | mm << 11, 0).text,
                  std::string("lua ") + upd[mm] + ",x0");
    }
    // XY: MM/mm 00 (rn), 01 (rn)+nn, 10 (rn)-, 11 (rn)+; the Y half takes
    // r(4 + rr) when the X half uses r0-r3, else r(rr).
    const char *const xy[4] = {"(r%d)", "(r%d)+n%d", "(r%d)-", "(r%d)+"};
    for (int mm = 0; mm < 4; mm++) {
        for (int rrr = 0; rrr < 8; rrr++) {
            // The Y register counts down as the X register counts up, so the two fields differ and
            // an exchange of them would show in the text.
            int rr = 3 - (rrr & 3);
            // The Y register has only two bits of its own; the upper or lower bank follows from X.
            // With r2 on the X side, rr is 1 and Y uses r5; with r6 it is again 1 but Y uses r1.
            int yreg = rrr < 4 ? 4 + rr : rr;
            char x[16], y[16];
            snprintf(x, sizeof x, xy[mm], rrr, rrr);
            snprintf(y, sizeof y, xy[3 - mm], yreg, yreg);
            // Worked for mm 1 and rrr 2: the Y mode is 2, rr is 1 and the word becomes $E0AA00,
            // which reads "move x:(r2)+n2,x0 y:(r5)-,y0". The modes run in opposite directions for
            // the same reason as the registers.
            uint32_t w = 0xC08000 | (3 - mm) << 20 | rr << 13 | mm << 11 | rrr << 8;
            EXPECT_EQ(decode(0, w, 0).text, std::string("move x:") + x + ",x0 y:" + y + ",y0");
        }
    }
}

TEST(Dis563xxAddressing, ShortAndPeripheralAddresses) {
    // Six bits are added to a base of $ffffc0 here, so the field covers $ffffc0 to $ffffff. The
    // next pair uses the base $ffff80 and ends at $ffffbf, directly below; the last pair has no
    // base and covers 0 to $3f.
    EXPECT_EQ(decode(0, 0x0A8000, 0).text, "bclr #0,x:$ffffc0"); // pp 0
    EXPECT_EQ(decode(0, 0x0ABF00, 0).text, "bclr #0,x:$ffffff");
    EXPECT_EQ(decode(0, 0x010000, 0).text, "bclr #0,x:$ffff80"); // qq 0
    EXPECT_EQ(decode(0, 0x013F00, 0).text, "bclr #0,x:$ffffbf");
    EXPECT_EQ(decode(0, 0x0A0000, 0).text, "bclr #0,x:0");
    EXPECT_EQ(decode(0, 0x0A3F00, 0).text, "bclr #0,x:$3f");
}

// Words that are no instruction: reserved codes, modes and bit numbers.
TEST(Dis563xxUndefined, ReservedEncodingsAreUndefined) {
    const uint32_t words[] = {
        0x000007,          0x00000D, 0x000020, 0x000083, 0x000085, 0x000088, 0x0000B7,
        0x0000BC,          0x0000F7, 0x0000FC, 0x0C1000, 0x0C17FF, 0x0C2000, 0x0C1802,
        0x0A8018,                    // bclr #24: bit numbers stop at 23
        0x0100C0,                    // mpy x1,#0: n = 0
        0x012490 | 0x40,             // dmac s,S = 01
        0x0C1A00,                    // extract with SSS 000
        0x0C1B00,                    // insert with qqq 000
        0x0C1FF2,                    // cmpu ggg 001
        0x021010,                    // tcc JJJ 001
        0x0A7080 | 0x100,            // jclr ea mode 110 001
        0x0C8000 | 0x3000,           // brclr ea mode 110
        0x064000 | 0x3000,           // do ea mode 110
        0x067400,                    // do #: mode 110 100
        0x07F484,                    // movem #xxxx: P space takes no immediate
        0x0AF481,                    // punlock immediate
        0x0A7400,                    // bclr #0,x:#xxxx
        0x40F400,                    // L move of an immediate
        0x083400,                    // class II with an immediate
        0x200100,          0x201F00, // R class with invalid codes
        0x206000,          0x207F00,
        0x2C0004, // ALU byte $04
        0x2C0008,          0x2C000C,
        0x0D1010, // bscc xxxx with a stray bit
    };
    for (uint32_t w : words) {
        // A second word is supplied even here, so a refusal comes from the first word and not from
        // a lack of data.
        Result r = decode(0, w, 0x000100);
        EXPECT_EQ(r.len, 0) << std::hex << w << " " << r.text;
        // Some candidates may already have produced text before they fail. None of it may be left
        // behind when the answer is 0.
        EXPECT_EQ(r.text, "") << std::hex << w;
    }
}

// ---------------------------------------------------------------------------
// Fetch cache, call-back contract, output buffer.

TEST(Dis563xxFetch, OneWordReadsOnlyWordZeroTwoWordsReadWordOneOnce) {
    // This form is complete in its first word, so the call-back must not be asked for word 1 at
    // all.
    Result one = decode(0, 0x0AF965, 0); // bset #5,sr
    EXPECT_EQ(one.len, 1);
    EXPECT_EQ(one.reads[0], 1);
    EXPECT_EQ(one.reads[1], 0);
    // Word 1 feeds three descriptors and, here, two candidates: the X move
    // whose register code is no register reads it before it fails, then the
    // L move takes the word.
    Result two = decode(0, 0x40F000, 0x001234);
    EXPECT_EQ(two.len, 2);
    EXPECT_EQ(two.text, "move l:$1234,a10");
    EXPECT_EQ(two.reads[0], 1);
    EXPECT_EQ(two.reads[1], 1);
    EXPECT_EQ(two.badReads, 0);
}

TEST(Dis563xxFetch, WordsBeyondTwentyFourBitsAreMasked) {
    // The decoder keeps the low 24 bits of a fetched word: $FF0AF965 acts as $0AF965. The second
    // word is treated alike, as the next check shows with $AB000400.
    EXPECT_EQ(decode(0, 0xFF0AF965, 0).text, "bset #5,sr");
    EXPECT_EQ(decode(0, 0x0BF921, 0xAB000400).text, "jsset #1,sr,$400");
}

TEST(Dis563xxFetch, TargetsWrapInProgramSpace) {
    // Program addresses have 24 bits and wrap at both ends. Here a displacement of -1 from address
    // 0 gives $ffffff, and next $FFFFF0 + $20 passes the top and gives $10.
    EXPECT_EQ(decode(0x000000, 0x050FDF, 0).text, "bra $ffffff"); // -1
    EXPECT_EQ(decode(0xFFFFF0, 0x0D10C0, 0x20).text, "bra $10");
    // A loop end is written one past the address in the code, so the sum is $FFFFFF + 1 + 1, which
    // wraps to 1. The wrap has to come after the extra one is added.
    EXPECT_EQ(decode(0xFFFFFF, 0x061090, 0x000001).text, "dor #$10,1");
}

TEST(Dis563xxBuffer, TextIsCutAtSizeMinusOneAndTerminated) {
    // This text has 20 characters, so sizes 1 to 20 cut it and sizes 21 to 24 hold it whole. Size
    // 1 leaves room for the terminator alone.
    const char *full = "jclr #4,x:(r0)+,$100";
    for (int size = 1; size <= 24; size++) {
        Result r = decode(0, 0x0A5884, 0x100, dis563xx_test::repr_int, size);
        // The length does not depend on the room for text: a caller that steps through code with a
        // small buffer still moves on by two words.
        EXPECT_EQ(r.len, 2) << size;
        EXPECT_EQ(r.text, std::string(full).substr(0, static_cast<size_t>(size - 1))) << size;
        EXPECT_EQ(r.reads[1], 1) << size;
    }
}

TEST(Dis563xxBuffer, NoBufferStillDecodes) {
    dis563xx_test::g_image = {{0x0A5884, 0x100}, {0, 0}, 0};
    DiAddrT a = dis563xx_test::p_address(0);
    // With a null buffer of size 0 the call serves just to measure the instruction.
    EXPECT_EQ(disassemble_dsp563xx(nullptr, 0, &a, 24, dis563xx_test::get_word, nullptr, 0), 2);
    char c = 'x';
    EXPECT_EQ(disassemble_dsp563xx(&c, 0, &a, 24, dis563xx_test::get_word, nullptr, 0), 2);
    // Size 0 means that not even the terminator may be written, so the marker stays although the
    // pointer is valid.
    EXPECT_EQ(c, 'x');
    // With no word call-back there is nothing to decode. The answer is 0, but a buffer of one byte
    // or more is still terminated.
    EXPECT_EQ(disassemble_dsp563xx(&c, 1, &a, 24, nullptr, nullptr, 0), 0);
    EXPECT_EQ(c, 0);
}

TEST(Dis563xxBuffer, UndefinedOpcodeLeavesAnEmptyText) {
    char text[64];
    // Filled with x and no terminator, so the empty text checked below can only come from the
    // decoder's own write.
    memset(text, 'x', sizeof text);
    dis563xx_test::g_image = {{0x000007, 0}, {0, 0}, 0};
    DiAddrT a = dis563xx_test::p_address(0);
    EXPECT_EQ(disassemble_dsp563xx(text, sizeof text, &a, 24, dis563xx_test::get_word, nullptr, 0),
              0);
    EXPECT_STREQ(text, "");
}

// ---------------------------------------------------------------------------
// Operand writers.

std::string write(int writer, uint32_t value, int width, DisReprIntFn cb = nullptr,
                  uint32_t pc = 0x100, int *answer = nullptr) {
    DiAddrT a = dis563xx_test::p_address(pc);
    char text[64];
    int n = dis563xx_write_operand(writer, value, width, &a, cb, text, sizeof text);
    if (answer) *answer = n;
    // A refused value is shown as "<-1>", which no writer prints. It has to differ from the empty
    // text, because writer 24 gives an empty text as a valid answer for 0.
    return n < 0 ? "<-1>" : text;
}

// A call-back that records its operand and writes a marked text.
DiAddrT g_lastOperand;
// Copies the operand before passing it on, so that a test can look at the space and the value
// handed over as well as at the text. The copy stays until the next call, and a test that looks at
// it must make sure a call took place.
int record(DiAddrT *, DiAddrT *operand, char *text, int len) {
    g_lastOperand = *operand;
    return dis563xx_test::repr_int(nullptr, operand, text, len);
}
int64_t last_value() {
    int64_t v = 0;
    // Joins the offset bytes with the first as the most significant, so an operand sign-extended
    // over all eight bytes comes back as a negative number.
    for (uint8_t b : g_lastOperand.dvOffset.b)
        v = v << 8 | b;
    return v;
}

TEST(Dis563xxWriters, InstructionRelativeAndHardwareAddresses) {
    // $1FF in nine bits is -1, and the default program counter is $100, so the target is $ff. It
    // is handed over in space 1, as the next line checks.
    EXPECT_EQ(write(13, 0x1FF, 9, record), "$ff");
    EXPECT_EQ(g_lastOperand.dnMemSpace, 1u);
    EXPECT_EQ(last_value(), 0xFF);
    // The call-back receives the full address with the base already added, not the six-bit field:
    // 0 becomes $ffffc0 for writer 17, and $3F becomes $ffffbf for writer 18.
    EXPECT_EQ(write(17, 0, 6, record), "$ffffc0");
    EXPECT_EQ(last_value(), 0xFFFFC0);
    EXPECT_EQ(g_lastOperand.dnMemSpace, 0u);
    EXPECT_EQ(write(18, 0x3F, 6, record), "$ffffbf");
    EXPECT_EQ(last_value(), 0xFFFFBF);
    EXPECT_EQ(add__hardware__offset__hi(5), 0xFFFFC5u);
    EXPECT_EQ(add__hardware__offset__low(5), 0xFFFF85u);
    EXPECT_EQ(address__plus__one(0x70), 0x71u);
}

// Returns the text without a sign, whatever the value, so that a sign in the result must have been
// added by the writer.
int bare_text(DiAddrT *, DiAddrT *operand, char *text, int len) {
    (void)operand;
    snprintf(text, static_cast<size_t>(len), "five");
    return 1;
}
// Leaves a stray Z in the buffer before it answers 0. The writer must then ignore the buffer and
// produce its own text.
int declines(DiAddrT *, DiAddrT *, char *text, int) {
    text[0] = 'Z';
    return 0;
}

TEST(Dis563xxWriters, PlusSignedNumbers) {
    EXPECT_EQ(write(1, 5, 7, dis563xx_test::repr_int), "+5");
    // Seven bits hold values up to 127, so $7B is 123 - 128, which is -5.
    EXPECT_EQ(write(1, 0x7B, 7, dis563xx_test::repr_int), "-5"); // -5 in 7 bits
    EXPECT_EQ(write(1, 0x7B, 7, record), "-5");
    EXPECT_EQ(last_value(), -5); // sign-extended to eight bytes
    // $70 is 112 - 128, or -16. The call-back's text already carries its sign after the dollar
    // mark, so the writer must find it there and not put a second one in front.
    EXPECT_EQ(write(1, 0x70, 7, dis563xx_test::repr_int), "$-10");
    // A call-back text without a sign of its own gets the sign character.
    EXPECT_EQ(write(1, 5, 7, bare_text), "+five");
    EXPECT_EQ(write(1, 0x7B, 7, bare_text), "-five");
    EXPECT_EQ(write(42, 0xFFFFF0, 24, dis563xx_test::repr_int), "$-10");
    // A positive number has no sign in the call-back's text, so the plus goes in front of the
    // dollar mark. This is what makes "(r3+$1000)" and "(r0$-10)" come out as they do in kForms.
    EXPECT_EQ(write(42, 0x1000, 24, dis563xx_test::repr_int), "+$1000");
}

TEST(Dis563xxWriters, WithoutIntegerCallBackHexadecimal) {
    // With no call-back the number is written in lower-case hexadecimal with the sign before the
    // 0x. $FFFFE1 in 24 bits is -31, which is -0x1f; the next line gets the same from $E1 in eight
    // bits.
    EXPECT_EQ(write(38, 0xFFFFE1, 24), "-0x1f");
    EXPECT_EQ(write(8, 0xE1, 8), "-0x1f");
    // Writer 1 keeps its plus sign in this form too, as the text follows directly after a register
    // name.
    EXPECT_EQ(write(1, 5, 7), "+0x5");
    EXPECT_EQ(write(40, 0, 24), "0x0");
    EXPECT_EQ(write(40, 0xABCDEF, 24), "0xabcdef");
    // A call-back that answers 0 is as none.
    EXPECT_EQ(write(34, 0x1F, 5, declines), "-0x1");
    // The sign bit of a five-bit value is $10. It is clear in $0F, so this is 15, while $1F just
    // above is -1.
    EXPECT_EQ(write(34, 0x0F, 5, declines), "0xf");
}

TEST(Dis563xxWriters, RangesRejectOutsideValues) {
    struct {
        int writer;
        uint32_t value;
        // The width says where the sign bit is, so it changes the result for one and the same
        // writer. Writer 8 reads $80 in eight bits as -128, but $FF in nine bits as 255, and it
        // refuses $100 in ten bits.
        int width;
        // Rejected values expect "<-1>". For writer 35 the text is the value plus one, so $FFFFFE
        // gives $ffffff and $FFFFFF is refused. Writer 41 adds the program counter as well: $100 +
        // $1F + 1 is $120.
        const char *text;
    } const cases[] = {
        {30, 0, 5, "<-1>"},
        {30, 1, 5, "1"},
        {30, 23, 5, "$17"},
        {30, 24, 5, "<-1>"},
        {14, 23, 5, "$17"},
        {14, 24, 5, "<-1>"},
        {10, 55, 6, "$37"},
        {10, 56, 6, "<-1>"},
        {6, 63, 6, "$3f"},
        {27, 4095, 12, "$fff"},
        {33, 255, 8, "$ff"},
        {16, 63, 6, "$3f"},
        {35, 0xFFFFFE, 24, "$ffffff"},
        {35, 0xFFFFFF, 24, "<-1>"},
        {36, 0x70, 24, "$71"},
        {41, 0x1F, 24, "$120"},
        {41, 0xFFFFFF, 24, "<-1>"},
        {34, 0x1F, 5, "-1"},
        {34, 0x0F, 5, "$f"},
        {34, 0x3F, 6, "-1"},
        {34, 0x20, 7, "<-1>"},
        {8, 0x80, 8, "$-80"},
        {8, 0xFF, 9, "$ff"},
        {8, 0x100, 10, "<-1>"},
        {37, 0x10, 24, "$110"},
        {38, 0x800000, 24, "$-800000"},
        {44, 0x12, 24, "$12"},
        {64, 0xFFFFFF, 24, "$ffffff"},
        {0, 7, 3, "r7"},
        {0, 8, 4, "<-1>"},
        {4, 0, 3, "<-1>"},
        {4, 1, 3, "b"},
        {5, 1, 3, "a"},
        {19, 1, 3, "<-1>"},
        {19, 0, 3, "b"},
        {22, 0, 3, "a"},
        {23, 1, 2, "<-1>"},
        {23, 3, 2, "uu"},
        {24, 0, 1, ""},
        {24, 1, 1, "-"},
        {25, 15, 4, "x1,y1"},
        {28, 8, 4, "<-1>"},
        {29, 0, 2, "y1"},
        {32, 10, 5, "ep"},
        {32, 11, 5, "<-1>"},
        {32, 31, 5, "lc"},
        {49, 7, 3, "ba"},
        {54, 3, 3, "<-1>"},
        {56, 15, 4, "b"},
        {61, 2, 3, "ep"},
        {61, 0, 3, "<-1>"},
        {62, 2, 3, "<-1>"},
        {63, 0, 3, "sz"},
        {70, 3, 2, "b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(write(c.writer, c.value, c.width, dis563xx_test::repr_int), c.text)
            << "writer " << c.writer << " value " << c.value;
    int answer = 0;
    // The helper turns a negative answer into a marker text, so the number itself is checked once
    // here.
    write(30, 0, 5, nullptr, 0, &answer);
    EXPECT_EQ(answer, -1);
    // Writer numbers just outside the table, at both ends, are refused. The address and the buffer
    // are null, so the refusal has to come before either is used.
    EXPECT_EQ(dis563xx_write_operand(71, 0, 1, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(dis563xx_write_operand(-1, 0, 1, nullptr, nullptr, nullptr, 0), -1);
}

TEST(Dis563xxWriters, SpaceIdsHandedToTheCallBack) {
    // The pairs are a writer's number and the space id its operand must carry. The call-back gets
    // the id beside the value, so a change here would alter how the front end can present the
    // number.
    const struct {
        int writer;
        uint32_t space;
    } cases[] = {{1, 0},  {6, 128}, {8, 128},  {10, 0}, {13, 1}, {14, 128}, {16, 0},
                 {17, 0}, {18, 0},  {27, 128}, {30, 0}, {33, 0}, {34, 128}, {35, 0},
                 {36, 1}, {37, 1},  {38, 128}, {40, 0}, {41, 0}, {42, 0},   {44, 2},
                 {48, 3}, {64, 1},  {65, 4},   {66, 2}, {67, 3}, {68, 4}};
    for (const auto &c : cases) {
        // 99 is in none of the pairs. If a writer did not reach the call-back, this value would
        // remain and the comparison would fail instead of passing on the previous writer's result.
        g_lastOperand.dnMemSpace = 99;
        // The value 3 in eight bits is within the range of the listed writers, so none of them
        // refuses it before the call-back. The text is not needed and is dropped.
        write(c.writer, 3, 8, record);
        EXPECT_EQ(g_lastOperand.dnMemSpace, c.space) << "writer " << c.writer;
    }
}

// A call-back must not be able to run the decoder past its buffer.
int long_text(DiAddrT *, DiAddrT *, char *text, int len) {
    // Fills the whole length it was offered, so the writer cannot rely on finding a terminator in
    // the text it gets back.
    memset(text, 'n', static_cast<size_t>(len)); // no terminator at all
    return 1;
}

TEST(Dis563xxWriters, CallBackTextIsBounded) {
    Result r = decode(0, 0x0C0123, 0, long_text, 40);
    EXPECT_EQ(r.len, 1);
    // A buffer of 40 holds 39 characters and the terminator: "jmp " takes 4, which leaves 35 for
    // the call-back's text. The length is still 1, since cutting the text does not affect
    // decoding.
    EXPECT_EQ(r.text, "jmp " + std::string(35, 'n'));
}

} // namespace
