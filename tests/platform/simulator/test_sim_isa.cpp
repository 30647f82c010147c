// Single instructions, mostly DSP56300-only forms that a56 cannot assemble,
// hand-encoded and stepped from P:$100: each case sets registers (and
// memory), steps, and checks the registers (and memory) afterwards.
#include "sim_fixture.h"

namespace {

// One parameterised test runs over a table of cases, so covering another instruction form takes a
// new table entry and no new code. An entry's words go to P memory, then its starting memory and
// registers are set in the order listed, and after the given number of steps the listed results
// are compared. What an entry does not set keeps the value the fixture left, and what it does not
// list afterwards is not checked. The case's text also supplies the test name and the label
// printed on failure.
struct Mem {
  DiUInt32T space;
  uint32_t addr;
  // One 24-bit memory word. Loaded into an accumulator it is sign-extended: 0xFFFFFE at X:$1010 is
  // expected in A as 0xFFFFFFFE000000.
  uint64_t value;
};

struct IsaCase {
  // Must be a real zero-terminated string, since case_name walks it to the end. It need not be
  // unique, as the index is put in front of it.
  const char *name;
  // One element for each program word, so a two-word instruction takes two: 0x0140C8, 0x123456 is
  // a single add. Several instructions may follow one another, and branch or loop addresses among
  // them assume the start at P:$100.
  std::vector<uint64_t> words;  // at P:$100
  // A list of pairs and not a map, because the order counts and a register may come twice. The
  // case that pops SSH sets SP to 1, SSH to 0x111, SP to 2, then SSH to 0xABC: each SSH write
  // fills the stack level SP selects at that moment. After the pop, SP is 1 and SSH reads 0x111
  // again.
  std::vector<std::pair<DiUInt32T, uint64_t>> before, after;
  // The defaults let an entry stop early, but the fields are filled by position: an entry that
  // gives only mem_after or steps has to write {} for those before it.
  std::vector<Mem> mem_before = {}, mem_after = {};
  // A rep and the instruction it repeats count as one step, so rep #24 div needs only the default.
  // A do loop counts each instruction: do #3 over a two-instruction body takes 1 + 3 x 2 = 7
  // steps, and the brkeq case 1 + 3 x 3 = 10, leaving in its third pass when A1 reaches 3. A trap
  // and the vector words it runs are also one step.
  DiUInt32T steps = 1;
};

// This and the next two rely on the eight registers of a bank having consecutive numbers. The
// index is not checked, so it has to stay within 0 to 7.
constexpr DiUInt32T R(int n) { return DSP_R0 + n; }
constexpr DiUInt32T N(int n) { return DSP_N0 + n; }
// The value put in this register picks the address arithmetic. With 0, reverse carry, (r0)+ takes
// 0x11 to 0x10, as the carry out of bit 0 is lost; with 3, a buffer of four words, (r4)+ takes
// 0x23 back to 0x20.
constexpr DiUInt32T M(int n) { return DSP_M0 + n; }

// Accumulator values are 56 bits: 8 of extension, 24 of A1, 24 of A0. The fractional product is
// doubled, so 0x400000 x 0x400000 = 2^44 becomes 2^45, or 0x00200000000000. In the modulo case M2
// = 20 makes a buffer of 21 words from 64 to 84: 75 + 15 = 90 passes the top and comes back as 69.
// Five reverse-carry additions of 512 go 512, 256, 768, 128, 640. Cases that do not set SR count
// on it starting at 0xC00300: setting bit 5 must give 0xC00320.
const IsaCase cases[] = {
    // data ALU
    {"mpy x0,y0,a: 0.5 x 0.5 with its flags", {0x2000D0},
     {{DSP_X0, 0x400000}, {DSP_Y0, 0x400000}},
     {{DSP_A, 0x00200000000000}, {DSP_SR, 0xC00310}}},
    {"mpy -1 x -1 fits the accumulator", {0x2000D0},
     {{DSP_X0, 0x800000}, {DSP_Y0, 0x800000}},
     {{DSP_A, 0x00800000000000}, {DSP_SR, 0xC00320}}},
    {"mpyr -y1,#14,b", {0x010ECD}, {{DSP_Y1, 0x654321}},
     {{DSP_B, 0xFFFFFE6B000000}}},
    {"rnd a, convergent at one half", {0x200011}, {{DSP_A, 0x00123456800000}},
     {{DSP_A, 0x00123456000000}}},
    {"rnd a, two's complement", {0x200011},
     {{DSP_SR, 0xE00300}, {DSP_A, 0x00123456800000}}, {{DSP_A, 0x00123457000000}}},
    {"rnd a, above one half", {0x200011}, {{DSP_A, 0xFF123456800001}},
     {{DSP_A, 0xFF123457000000}}},
    {"rep #24 div x0,a", {0x0618A0, 0x018040},
     {{DSP_A, 0x00200000000000}, {DSP_X0, 0x400000}}, {{DSP_A0, 0x400000}}},
    {"rep #24 div x0,a: one third", {0x0618A0, 0x018040},
     {{DSP_A, 0x00100000000000}, {DSP_X0, 0x600000}}, {{DSP_A0, 0x155555}}},
    {"tst a, rep #47 norm r3,a", {0x200003, 0x062FA0, 0x01DB15},
     {{DSP_A, 1}, {R(3), 0}}, {{DSP_A, 0x00400000000000}, {R(3), 0xFFFFD2}}, {}, {}, 2},
    {"clb a,b", {0x0C1E01}, {{DSP_A, 0x0C020000100000}}, {{DSP_B, 0x00000005000000}}},
    {"clb a,b of a small value", {0x0C1E01}, {{DSP_A, 0x0000C000003000}},
     {{DSP_B, 0xFFFFFFF9000000}}},
    {"normf b1,a right", {0x0C1E26}, {{DSP_B1, 5}, {DSP_A, 0x0C020000100000}},
     {{DSP_A, 0x00601000008000}}},
    {"normf b1,a left", {0x0C1E26}, {{DSP_B1, 0xFFFFF9}, {DSP_A, 0x0000C000003000}},
     {{DSP_A, 0x00600000180000}}},
    {"extractu #$8028,b,a", {0x0C1890, 0x008028}, {{DSP_B, 0x00AB1234567890}},
     {{DSP_A, 0xAB}}},
    {"extract x0,a,b sign-extends", {0x0C1A09}, {{DSP_X0, 0x004008}, {DSP_A, 0xF00}},
     {{DSP_B, 0xFFFFFFFFFFFFFF}}},
    {"insert #$8010,x0,a", {0x0C1940, 0x008010}, {{DSP_X0, 0x0000AB}, {DSP_A, 0}},
     {{DSP_A, 0x00000000AB0000}}},
    {"merge x0,b", {0x0C1B89}, {{DSP_X0, 0x000ABC}, {DSP_B1, 0x123456}},
     {{DSP_B1, 0xABC456}}},
    {"mpyi #$400000,x0,a", {0x0141C0, 0x400000}, {{DSP_X0, 0x400000}},
     {{DSP_A, 0x00200000000000}}},
    {"dmacsu x0,y1,b", {0x0125A4},
     {{DSP_B, 0x00000001000000}, {DSP_X0, 0x400000}, {DSP_Y1, 0x800000}},
     {{DSP_B, 0x00400000000001}}},
    {"macuu -y0,y1,a", {0x0126DB},
     {{DSP_A, 0x04000000}, {DSP_Y0, 0xFFFFFF}, {DSP_Y1, 2}}, {{DSP_A, 4}}},
    {"inc a carries into the extension", {0x000008}, {{DSP_A, 0x00FFFFFFFFFFFF}},
     {{DSP_A, 0x01000000000000}}},
    {"dec b borrows", {0x00000B}, {{DSP_B, 0}},
     {{DSP_B, 0xFFFFFFFFFFFFFF}, {DSP_CCR, 0x19}}},
    {"cmpu x0,a", {0x0C1FF8}, {{DSP_A, 0x00100000000000}, {DSP_X0, 0x200000}},
     {{DSP_CCR, 0x09}}},
    {"max a,b takes A", {0x20001D}, {{DSP_A, 5}, {DSP_B, 3}, {DSP_CCR, 1}},
     {{DSP_B, 5}, {DSP_CCR, 0}}},
    {"maxm a,b by magnitude", {0x200015}, {{DSP_A, 0xFFFFFFFFFFFFFB}, {DSP_B, 3}},
     {{DSP_B, 0xFFFFFFFFFFFFFB}, {DSP_CCR, 0}}},
    {"add #$3f,a", {0x017F80}, {{DSP_A, 0}}, {{DSP_A, 0x0000003F000000}}},
    {"add #$123456,b", {0x0140C8, 0x123456}, {{DSP_B, 0}}, {{DSP_B, 0x00123456000000}}},
    {"asl #40,a,a", {0x0C1D50}, {{DSP_A, 1}}, {{DSP_A, 0x00010000000000}}},
    {"asr y1,a,b", {0x0C1E6F}, {{DSP_Y1, 4}, {DSP_A, 0x100}}, {{DSP_B, 0x10}}},
    {"lsl #5,a", {0x0C1E8A}, {{DSP_A1, 1}}, {{DSP_A1, 0x20}}},
    // a count of 0 shifts nothing out: C is cleared, not kept
    {"lsl #0,a clears C", {0x0C1E80}, {{DSP_A1, 0x800001}, {DSP_CCR, 0x01}},
     {{DSP_A1, 0x800001}, {DSP_CCR, 0x08}}},
    {"lsr #0,b clears C", {0x0C1EC1}, {{DSP_B1, 0x000001}, {DSP_CCR, 0x01}},
     {{DSP_B1, 0x000001}, {DSP_CCR, 0x00}}},
    {"lsl x0,a with a count of $20 clears C", {0x0C1E18},
     {{DSP_X0, 0x000020}, {DSP_A1, 0x000001}, {DSP_CCR, 0x01}},
     {{DSP_A1, 0x000001}, {DSP_CCR, 0x00}}},
    {"lsr y1,b with a count of $40 clears C", {0x0C1E3F},
     {{DSP_Y1, 0x000040}, {DSP_B1, 0x000003}, {DSP_CCR, 0x01}},
     {{DSP_B1, 0x000003}, {DSP_CCR, 0x00}}},
    // counts past the manual's ranges run: every bit goes out
    {"asl #63,b,b", {0x0C1DFF}, {{DSP_B, 0x00000000000002}},
     {{DSP_B, 0}, {DSP_PC, 0x101}}},
    {"asr #63,b,a of a negative value", {0x0C1CFE}, {{DSP_B, 0xFF800000000000}},
     {{DSP_A, 0xFFFFFFFFFFFFFF}, {DSP_PC, 0x101}}},
    {"lsl #31,b", {0x0C1EBF}, {{DSP_B1, 0xFFFFFF}}, {{DSP_B1, 0}, {DSP_PC, 0x101}}},
    {"lsr #25,a", {0x0C1EF2}, {{DSP_A1, 0xFFFFFF}}, {{DSP_A1, 0}, {DSP_PC, 0x101}}},
    {"add b,a ifeq when equal keeps the CCR", {0x202A10},
     {{DSP_A, 0x01000000}, {DSP_B, 0x02000000}, {DSP_CCR, 0x04}},
     {{DSP_A, 0x03000000}, {DSP_CCR, 0x04}}},
    {"add b,a ifeq when not equal does nothing", {0x202A10},
     {{DSP_A, 0x01000000}, {DSP_B, 0x02000000}, {DSP_CCR, 0}}, {{DSP_A, 0x01000000}}},
    {"add x0,a ifcc.u updates the CCR", {0x203040},
     {{DSP_A, 0}, {DSP_X0, 0x800000}, {DSP_CCR, 0}},
     {{DSP_A, 0xFF800000000000}, {DSP_CCR, 0x08}}},
    {"move a,b limits, tfr a,b copies", {0x21CF00, 0x200009},
     {{DSP_A, 0x01000000000000}, {DSP_SR, 0xC00300}},
     {{DSP_B, 0x01000000000000}, {DSP_SR, 0xC00340}}, {}, {}, 2},
    {"move a,b alone", {0x21CF00}, {{DSP_A, 0x01000000000000}},
     {{DSP_B, 0x007FFFFF000000}}},
    {"mac with parallel moves uses the old registers", {0xF098D2},
     {{DSP_X0, 0x400000}, {DSP_Y0, 0x400000}, {R(0), 0x10}, {R(4), 0x20}, {DSP_A, 0}},
     {{DSP_A, 0x00200000000000}, {DSP_X0, 0x200000}, {DSP_Y0, 0x100000},
      {R(0), 0x11}, {R(4), 0x21}},
     {{SP_X, 0x10, 0x200000}, {SP_Y, 0x20, 0x100000}}},
    {"mac with parallel moves steps a reverse-carry r0 and a modulo r4", {0xF098D2},
     {{M(0), 0}, {M(4), 3}, {R(0), 0x11}, {R(4), 0x23}, {DSP_X0, 0x400000}, {DSP_Y0, 0x400000}},
     {{DSP_A, 0x00200000000000}, {DSP_X0, 0x200000}, {DSP_Y0, 0x100000},
      {R(0), 0x10}, {R(4), 0x20}},
     {{SP_X, 0x11, 0x200000}, {SP_Y, 0x23, 0x100000}}},
    // address generation
    {"modulo (r2)+n2", {0x204A00}, {{M(2), 20}, {N(2), 15}, {R(2), 75}}, {{R(2), 69}}},
    {"reverse carry (r0)+n0", {0x204800, 0x204800, 0x204800, 0x204800, 0x204800},
     {{M(0), 0}, {N(0), 512}, {R(0), 0}}, {{R(0), 640}}, {}, {}, 5},
    {"multiple wrap (r1)+n1", {0x204900}, {{M(1), 0x800F}, {N(1), 5}, {R(1), 30}},
     {{R(1), 19}}},
    {"lra $150,n0", {0x044058, 0x000050}, {}, {{N(0), 0x150}}},
    {"lua (r2+5),n3", {0x04025B}, {{R(2), 0x10}}, {{N(3), 0x15}, {R(2), 0x10}}},
    {"lua (r0)+n0,r1 leaves r0", {0x044811}, {{R(0), 0x10}, {N(0), 4}},
     {{R(1), 0x14}, {R(0), 0x10}}},
    {"move b,y:(r2-3)", {0x03F2EF}, {{R(2), 0x10}, {DSP_B, 0x00123456000000}},
     {{R(2), 0x10}}, {}, {{SP_Y, 0x0D, 0x123456}}},
    {"move x:(r3+$1000),a", {0x0A73CE, 0x001000}, {{R(3), 0x10}},
     {{DSP_A, 0xFFFFFFFE000000}}, {{SP_X, 0x1010, 0xFFFFFE}}},
    // reverse carry: a negative displacement subtracts the reversed magnitude
    {"reverse carry move x0,x:(r0-8)", {0x03E084},
     {{M(0), 0}, {R(0), 0x408}, {DSP_X0, 0x123456}}, {{R(0), 0x408}}, {},
     {{SP_X, 0x400, 0x123456}}},
    {"reverse carry move x:(r0-8),x0 with the displacement word", {0x0A70C4, 0xFFFFF8},
     {{M(0), 0}, {R(0), 0x408}}, {{DSP_X0, 0x654321}}, {{SP_X, 0x400, 0x654321}}},
    {"reverse carry lua (r0-8),r1", {0x043881}, {{M(0), 0}, {R(0), 0x408}},
     {{R(1), 0x400}, {R(0), 0x408}}},
    {"reverse carry lua (r0+8),r1", {0x040081}, {{M(0), 0}, {R(0), 0x400}},
     {{R(1), 0x408}}},
    // modulo 5: -1 from $406, past the buffer's top, wraps to $400 in every form
    {"modulo move (r0)- above the buffer", {0x205000}, {{M(0), 4}, {R(0), 0x406}},
     {{R(0), 0x400}}},
    {"modulo move x:(r0)-,x0 above the buffer", {0x44D000}, {{M(0), 4}, {R(0), 0x406}},
     {{R(0), 0x400}, {DSP_X0, 0x111}}, {{SP_X, 0x406, 0x111}}},
    {"modulo move x:-(r0),x0 above the buffer", {0x44F800}, {{M(0), 4}, {R(0), 0x406}},
     {{R(0), 0x400}, {DSP_X0, 0x222}}, {{SP_X, 0x400, 0x222}}},
    {"modulo move x:(r0)-,x0 y:(r4)-,y0 above the buffers", {0xE09000},
     {{M(0), 4}, {R(0), 0x406}, {M(4), 4}, {R(4), 0x407}},
     {{R(0), 0x400}, {R(4), 0x401}, {DSP_X0, 0x333}, {DSP_Y0, 0x444}},
     {{SP_X, 0x406, 0x333}, {SP_Y, 0x407, 0x444}}},
    {"modulo bclr #0,x:(r0)- above the buffer", {0x0A5000}, {{M(0), 4}, {R(0), 0x406}},
     {{R(0), 0x400}}, {{SP_X, 0x406, 1}}, {{SP_X, 0x406, 0}}},
    {"modulo jmp (r0)- above the buffer", {0x0AD080}, {{M(0), 4}, {R(0), 0x406}},
     {{R(0), 0x400}, {DSP_PC, 0x406}}},
    {"modulo move x:(r0)-,x0 at the buffer's base", {0x44D000}, {{M(0), 4}, {R(0), 0x400}},
     {{R(0), 0x404}}},
    {"vsl a,1,l:(r0)+", {0x0AD8D0}, {{R(0), 0x30}, {DSP_A, 0x00123456ABCDEF}},
     {{R(0), 0x31}}, {}, {{SP_X, 0x30, 0x123456}, {SP_Y, 0x30, 0x579BDF}}},
    // XY moves: each half's update, direction and register
    {"move a,x:(r0)+n0 y:(r4),b", {0xCB0800},
     {{DSP_A, 0x00123456789ABC}, {R(0), 0x40}, {N(0), 3}, {R(4), 0x50}},
     {{R(0), 0x43}, {R(4), 0x50}, {DSP_B, 0x00654321000000}, {DSP_SR, 0xC00300}},
     {{SP_Y, 0x50, 0x654321}}, {{SP_X, 0x40, 0x123456}}},
    {"move a,x:(r0)- b,y:(r4)+ limits both and sets L", {0xBB1000},
     {{DSP_A, 0x01000000000000}, {DSP_B, 0xFE800000000000}, {R(0), 0x40}, {R(4), 0x50}},
     {{R(0), 0x3F}, {R(4), 0x51}, {DSP_SR, 0xC00340}}, {},
     {{SP_X, 0x40, 0x7FFFFF}, {SP_Y, 0x50, 0x800000}}},
    {"mac x0,y0,a a,x:(r0)+ y:(r4)+,y0 stores a before the multiply", {0xF818D2},
     {{DSP_A, 0x00100000000000}, {DSP_X0, 0x400000}, {DSP_Y0, 0x400000}, {R(0), 0x40},
      {R(4), 0x50}},
     {{DSP_A, 0x00300000000000}, {DSP_Y0, 0x222222}, {R(0), 0x41}, {R(4), 0x51},
      {DSP_SR, 0xC00310}},
     {{SP_Y, 0x50, 0x222222}}, {{SP_X, 0x40, 0x100000}}},
    {"modulo move x:(r1)+n1,x1 y:(r5)-,a", {0xE6A900},
     {{M(1), 7}, {R(1), 0x46}, {N(1), 3}, {R(5), 0x60}},
     {{R(1), 0x41}, {R(5), 0x5F}, {DSP_X1, 0x135790}, {DSP_A, 0xFF800000000000}},
     {{SP_X, 0x46, 0x135790}, {SP_Y, 0x60, 0x800000}}},
    // transfers and bits
    {"tne r0,r1", {0x022801}, {{R(0), 0x77}, {DSP_CCR, 0}}, {{R(1), 0x77}}},
    {"tcs a,b r0,r1", {0x038009}, {{DSP_A, 0x12345}, {R(0), 9}, {DSP_CCR, 1}},
     {{DSP_B, 0x12345}, {R(1), 9}}},
    {"bset #5,sr", {0x0AF965}, {}, {{DSP_SR, 0xC00320}}},
    {"andi #$fe,mr", {0x00FEB8}, {}, {{DSP_SR, 0xC00200}}},
    {"bchg #7,y:$ffff8c", {0x014C47}, {}, {{DSP_CCR, 1}}, {{SP_Y, 0xFFFF8C, 0x80}},
     {{SP_Y, 0xFFFF8C, 0}}},
    // stack
    {"movec ssh,x0 pops", {0x0444BC},
     {{DSP_SP, 1}, {DSP_SSH, 0x111}, {DSP_SP, 2}, {DSP_SSH, 0xABC}},
     {{DSP_X0, 0xABC}, {DSP_SP, 1}, {DSP_SSH, 0x111}}},
    {"movec x0,ssh pushes", {0x04C4BC}, {{DSP_X0, 0x321}},
     {{DSP_SP, 1}, {DSP_SSH, 0x321}}},
    // program control
    {"bra $110", {0x050C10}, {}, {{DSP_PC, 0x110}}},
    {"bne $2000 taken", {0x0D1042, 0x001F00}, {{DSP_CCR, 0}}, {{DSP_PC, 0x2000}}},
    {"bne $2000 not taken", {0x0D1042, 0x001F00}, {{DSP_CCR, 4}}, {{DSP_PC, 0x102}}},
    {"bsr r3", {0x0D1B80}, {{R(3), 0x20}},
     {{DSP_PC, 0x120}, {DSP_SP, 1}, {DSP_SSH, 0x101}, {DSP_SSL, 0xC00300}}},
    {"jcc (r0)+ updates r0 when not taken", {0x0AD8A8}, {{R(0), 0x40}, {DSP_CCR, 0}},
     {{DSP_PC, 0x101}, {R(0), 0x41}}},
    {"jeq $1234 taken", {0x0AF0AA, 0x001234}, {{DSP_CCR, 4}}, {{DSP_PC, 0x1234}}},
    {"jeq $1234 not taken", {0x0AF0AA, 0x001234}, {{DSP_CCR, 0}}, {{DSP_PC, 0x102}}},
    {"jsr $1234", {0x0BF080, 0x001234}, {},
     {{DSP_PC, 0x1234}, {DSP_SP, 1}, {DSP_SSH, 0x102}, {DSP_SSL, 0xC00300}}},
    {"jscs $1234 taken", {0x0BF0A8, 0x001234}, {{DSP_CCR, 1}},
     {{DSP_PC, 0x1234}, {DSP_SP, 1}, {DSP_SSH, 0x102}, {DSP_SSL, 0xC00301}}},
    {"jscs $1234 not taken pushes nothing", {0x0BF0A8, 0x001234}, {{DSP_CCR, 0}},
     {{DSP_PC, 0x102}, {DSP_SP, 0}}},
    {"dor #3 loops", {0x060390, 0x000003, 0x205800, 0x205900},
     {{R(0), 0}, {R(1), 0}}, {{DSP_PC, 0x104}, {R(0), 3}, {R(1), 3}, {DSP_SP, 0}},
     {}, {}, 7},
    {"do forever keeps looping", {0x000203, 0x000102, 0x205800}, {{R(0), 0}},
     {{R(0), 10}, {DSP_SP, 2}, {DSP_PC, 0x102}, {DSP_SR, 0xC18300}}, {}, {}, 11},
    {"brkeq leaves the loop", {0x060580, 0x000104, 0x200040, 0x200055, 0x00021A, 0},
     {{DSP_X0, 1}, {DSP_Y0, 3}, {DSP_A, 0}, {DSP_LC, 0x99}, {DSP_LA, 0x88}},
     {{DSP_PC, 0x105}, {DSP_A1, 3}, {DSP_SP, 0}, {DSP_LC, 0x99}, {DSP_LA, 0x88}},
     {}, {}, 10},
    {"do with a count of zero skips the body", {0x060080, 0x000103, 0x205800, 0x205800},
     {{R(0), 0}, {DSP_LC, 5}}, {{DSP_PC, 0x104}, {R(0), 0}, {DSP_SP, 0}, {DSP_LC, 5}}},
    {"do #3 ending in a two-word move #>5,x1",
     {0x060380, 0x000104, 0x205800, 0x45F400, 0x000005},
     {{R(0), 0}}, {{DSP_PC, 0x105}, {R(0), 3}, {DSP_X1, 5}, {DSP_SP, 0}}, {}, {}, 7},
    {"movec x0,la moving LA onto itself ends a pass there", {0x000000, 0x04C4BE},
     {{DSP_X0, 0x101}, {DSP_SR, 0xC08300}, {DSP_SP, 1}, {DSP_SSH, 0x100}, {DSP_LC, 2}},
     {{DSP_PC, 0x100}, {DSP_LC, 1}, {DSP_LA, 0x101}, {DSP_SP, 1}}, {}, {}, 2},
    {"nested loops ending at one address: the inner one's end goes on after it",
     {0x060280, 0x000104, 0x060380, 0x000104, 0x205800, 0x000000},
     {{R(0), 0}}, {{DSP_PC, 0x105}, {R(0), 3}, {DSP_LC, 2}, {DSP_LA, 0x104}, {DSP_SP, 2}},
     {}, {}, 5},
    {"trap takes a long interrupt through VBA + 8", {0x000006}, {},
     {{DSP_PC, 0x500}, {DSP_SP, 1}, {DSP_SSH, 0x101}, {DSP_SSL, 0xC00300},
      {DSP_SR, 0xC00300}},
     {{SP_P, 0x08, 0x0D0500}}},
    {"trap through a fast interrupt runs the vector in place", {0x000006},
     {{R(1), 0}}, {{DSP_PC, 0x101}, {R(1), 2}, {DSP_SP, 0}},
     {{SP_P, 0x08, 0x205900}, {SP_P, 0x09, 0x205900}}},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IsaCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const IsaCase &c, std::ostream *os) { *os << c.name; }

// googletest makes a new object for each table entry and runs SetUp and TearDown around it.
class SimIsa : public SimTest, public ::testing::WithParamInterface<IsaCase> {};

TEST_P(SimIsa, LeavesTheRightRegistersAndMemory) {
  const IsaCase &c = GetParam();
  poke(SP_P, 0x100, std::vector<uint64_t>(c.words.begin(), c.words.end()));
  // This comes after the program words. It may also write P memory: the trap cases put their
  // interrupt vector at P:$08 this way.
  for (const Mem &m : c.mem_before) poke(m.space, m.addr, {m.value});
  // Set ahead of the case's own registers, so an entry could name another starting PC and have it
  // hold.
  set_reg(DSP_PC, 0x100);
  for (auto [n, v] : c.before) set_reg(n, v);
  DiExitStatusT st = step(c.steps);
  // A case that stops for another cause shows the simulator's reason. That pointer may be null,
  // and a null must not be streamed as a string. The check does not end the test, so the registers
  // and memory are still compared.
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP) << (st.szReason ? st.szReason : "");
  // Each wrong register is reported, not just the first. The text after << is evaluated only on a
  // failure, and gives the values in hex because googletest prints these integers in decimal.
  for (auto [n, v] : c.after)
    EXPECT_EQ(reg(n), v) << "register " << dsp563xx_regs[n].name << std::hex << " 0x"
                         << reg(n) << " instead of 0x" << v;
  for (const Mem &m : c.mem_after)
    EXPECT_EQ(peek1(m.space, m.addr), m.value) << std::hex << "memory 0x" << m.addr;
}

// googletest accepts only letters, digits and underscores in a parameter's name and wants each
// name unique. Other characters become underscores and the text is cut at 40, so the index in
// front is what keeps names apart. The first entry becomes
// 0_mpy_x0_y0_a__0_5_x_0_5_with_its_flags. An entry inserted in the middle of the table renumbers
// those after it, which matters to filters that use full names.
std::string case_name(const ::testing::TestParamInfo<IsaCase> &info) {
  std::string n;
  // The cast to unsigned char is needed because isalnum is undefined for negative values other
  // than EOF.
  for (const char *p = info.param.name; *p; p++)
    n += isalnum((unsigned char)*p) ? *p : '_';
  return std::to_string(info.index) + "_" + n.substr(0, 40);
}

}  // namespace

// The array's size is deduced, so a new entry is picked up with no count to update.
INSTANTIATE_TEST_SUITE_P(Instructions, SimIsa, ::testing::ValuesIn(cases), case_name);
