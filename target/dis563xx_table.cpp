// DSP563xx instruction set: one row per encoding form, in the order and
// with the field letters of the DSP56300 family manual's instruction
// formats. The pattern and text language is described with Dis563Row in
// dis563xx.h; the numbers in braces are the operand writers of dis563xx.cpp.
//
// Sub-trees (first column) decode a value handed over by a form: the
// data-ALU byte of a parallel instruction, effective-address modes and
// register codes. A field value that names nothing makes its writer (or
// sub-tree) refuse, and decoding goes on with the next form; so reserved
// register codes, mode 110 of bit-test jumps and the like need no rows.
// Where one bit of a manual's form selects another text (the direction W,
// the accumulator of tcc and cmpu, the register half of XY moves), the form
// is written as two rows with that bit fixed.
#include "target/dis563xx.h"

// clang-format off
#define I(pattern, text) {"", pattern, text}
// A row made with G matches a handed-over value, so its pattern is as long as that value has bits:
// 8 for alu and aluop, 6 for ea and T1, 5 for eaupd and T2, 4 for xylo and xyhi, against the 24 of
// a whole instruction word. Field letters belong to their own row; a value passes by bit position,
// not by letter. In 0x204A00 the form with {@eaupd:MR} has MM = 01 and RRR = 010 and hands over
// 01010, which fits eaupd row 01RRR with R = 2. Changing a field's width in a form therefore means
// changing the group's patterns too.
#define G(group, pattern, text) {group, pattern, text}

// Rows overlap, so their order and the refusals of the writers decide together which one wins;
// keep both in mind before moving or sorting rows. Data-ALU byte 0x11 fits the tfr row 0JJJ0001
// with J = 1 as well as rnd 0001d001 with d = 0, and the "~" rows also fit earlier add and sub
// patterns with J = 0. A letter's bits may be scattered and are joined in pattern order, while
// several letters are joined as listed, first one highest: in 0x064081 the do row has i = 0x40 and
// h = 1, so {27:hi} gets 0x140, or 320.
const Dis563Row dis563xx_rows[] = {
    // ---- Parallel instructions: move field (bits 23-8), data-ALU byte (o).
    I("0010000000000000oooooooo", "{@alu:o}"),                       // no move
    I("001000000010CCCCoooooooo", "{@aluop:o} if{12:C}"),            // IFcc
    I("001000000011CCCCoooooooo", "{@aluop:o} if{12:C}.u"),          // IFcc.U
    I("00100000010MMRRRoooooooo", "{@alu:o} {@eaupd:MR}"),           // U
    I("001000eeeeedddddoooooooo", "{@alu:o} {@T2:e},{@T2:d}"),       // R
    I("001dddddiiiiiiiioooooooo", "{@alu:o} #{8:i},{@T2:d}"),        // I
    I("01dd0ddd11MMMRRRoooooooo", "{@alu:o} [ea:x#],{@T2:d}"),       // X ea
    I("01dd0ddd01MMMRRRoooooooo", "{@alu:o} {@T2:d},[ea:x]"),
    I("01dd0ddd10aaaaaaoooooooo", "{@alu:o} x:{66:a},{@T2:d}"),      // X aa
    I("01dd0ddd00aaaaaaoooooooo", "{@alu:o} {@T2:d},x:{66:a}"),
    I("01dd1ddd11MMMRRRoooooooo", "{@alu:o} [ea:y#],{@T2:d}"),       // Y ea
    I("01dd1ddd01MMMRRRoooooooo", "{@alu:o} {@T2:d},[ea:y]"),
    I("01dd1ddd10aaaaaaoooooooo", "{@alu:o} y:{67:a},{@T2:d}"),      // Y aa
    I("01dd1ddd00aaaaaaoooooooo", "{@alu:o} {@T2:d},y:{67:a}"),
    I("0100L0LL11MMMRRRoooooooo", "{@alu:o} [ea:l],{49:L}"),         // L ea
    I("0100L0LL01MMMRRRoooooooo", "{@alu:o} {49:L},[ea:l]"),
    I("0100L0LL10aaaaaaoooooooo", "{@alu:o} l:{68:a},{49:L}"),       // L aa
    I("0100L0LL00aaaaaaoooooooo", "{@alu:o} {49:L},l:{68:a}"),
    I("0001ffdF10MMMRRRoooooooo", "{@alu:o} [ea:x#],{69:f} {2:d},{45:F}"),  // X:R class I
    I("0001ffdF00MMMRRRoooooooo", "{@alu:o} {69:f},[ea:x] {2:d},{45:F}"),
    I("0001deff11MMMRRRoooooooo", "{@alu:o} {2:d},{46:e} [ea:y#],{70:f}"),  // R:Y class I
    I("0001deff01MMMRRRoooooooo", "{@alu:o} {2:d},{46:e} {70:f},[ea:y]"),
    I("0000100d00MMMRRRoooooooo", "{@alu:o} {2:d},[ea:x] x0,{2:d}"),        // X:R class II
    I("0000100d10MMMRRRoooooooo", "{@alu:o} y0,{2:d} {2:d},[ea:y]"),        // R:Y class II
    // XY: one half uses r0-r3, the other r4-r7, as bit 10 says.
    I("11mmeeff1rrMM0RRoooooooo", "{@alu:o} x:{@xylo:MR},{43:e} y:{@xyhi:mr},{47:f}"),
    I("11mmeeff0rrMM0RRoooooooo", "{@alu:o} {43:e},x:{@xylo:MR} y:{@xyhi:mr},{47:f}"),
    I("10mmeeff1rrMM0RRoooooooo", "{@alu:o} x:{@xylo:MR},{43:e} {47:f},y:{@xyhi:mr}"),
    I("10mmeeff0rrMM0RRoooooooo", "{@alu:o} {43:e},x:{@xylo:MR} {47:f},y:{@xyhi:mr}"),
    I("11mmeeff1rrMM1RRoooooooo", "{@alu:o} x:{@xyhi:MR},{43:e} y:{@xylo:mr},{47:f}"),
    I("11mmeeff0rrMM1RRoooooooo", "{@alu:o} {43:e},x:{@xyhi:MR} y:{@xylo:mr},{47:f}"),
    I("10mmeeff1rrMM1RRoooooooo", "{@alu:o} x:{@xyhi:MR},{43:e} {47:f},y:{@xylo:mr}"),
    I("10mmeeff0rrMM1RRoooooooo", "{@alu:o} {43:e},x:{@xyhi:MR} {47:f},y:{@xylo:mr}"),

    // ---- Data-ALU byte. "alu" adds the plain move to "aluop".
    G("alu", "00000000", "move"),
    G("aluop", "0JJJ0000", "add {4:J},a"),
    G("aluop", "0JJJ1000", "add {5:J},b"),
    G("aluop", "0JJJ0100", "sub {4:J},a"),
    G("aluop", "0JJJ1100", "sub {5:J},b"),
    G("aluop", "0JJJ0001", "tfr {19:J},a"),
    G("aluop", "0JJJ1001", "tfr {20:J},b"),
    G("aluop", "0001d001", "rnd {2:d}"),
    G("aluop", "001Jd001", "adc {3:J},{2:d}"),
    G("aluop", "00000010", "addr b,a"),
    G("aluop", "00001010", "addr a,b"),
    G("aluop", "00010010", "addl b,a"),
    G("aluop", "00011010", "addl a,b"),
    G("aluop", "0010d010", "asr {2:d}"),
    G("aluop", "0011d010", "asl {2:d}"),
    G("aluop", "01JJd010", "or {7:J},{2:d}"),
    G("aluop", "0000d011", "tst {2:d}"),
    G("aluop", "0001d011", "clr {2:d}"),
    G("aluop", "0010d011", "lsr {2:d}"),
    G("aluop", "0011d011", "lsl {2:d}"),
    G("aluop", "01JJd011", "eor {7:J},{2:d}"),
    G("aluop", "0JJJ0101", "cmp {19:J},a"),
    G("aluop", "0JJJ1101", "cmp {20:J},b"),
    G("aluop", "00010101", "maxm a,b"),
    G("aluop", "00011101", "max a,b"),
    G("aluop", "001Jd101", "sbc {3:J},{2:d}"),
    G("aluop", "00000110", "subr b,a"),
    G("aluop", "00001110", "subr a,b"),
    G("aluop", "00010110", "subl b,a"),
    G("aluop", "00011110", "subl a,b"),
    G("aluop", "0010d110", "abs {2:d}"),
    G("aluop", "0011d110", "neg {2:d}"),
    G("aluop", "01JJd110", "and {7:J},{2:d}"),
    G("aluop", "0JJJ0111", "cmpm {19:J},a"),
    G("aluop", "0JJJ1111", "cmpm {20:J},b"),
    G("aluop", "0001d111", "not {2:d}"),
    G("aluop", "0010d111", "ror {2:d}"),
    G("aluop", "0011d111", "rol {2:d}"),
    G("aluop", "1QQQdk00", "mpy {24:k}{28:Q},{2:d}"),
    G("aluop", "1QQQdk01", "mpyr {24:k}{28:Q},{2:d}"),
    G("aluop", "1QQQdk10", "mac {24:k}{28:Q},{2:d}"),
    G("aluop", "1QQQdk11", "macr {24:k}{28:Q},{2:d}"),
    G("aluop", "00000100", "~"),
    G("aluop", "00001000", "~"),
    G("aluop", "00001100", "~"),

    // ---- Effective addresses: MMMRRR register modes (110xxx is an absolute
    // address or an immediate, expanded by the forms themselves), MMRRR of
    // address updates, MMRR of XY moves (r0-r3 or r4-r7).
    G("ea", "000RRR", "({0:R})-{57:R}"),
    G("ea", "001RRR", "({0:R})+{57:R}"),
    G("ea", "010RRR", "({0:R})-"),
    G("ea", "011RRR", "({0:R})+"),
    G("ea", "100RRR", "({0:R})"),
    G("ea", "101RRR", "({0:R}+{57:R})"),
    G("ea", "111RRR", "-({0:R})"),
    G("eaupd", "00RRR", "({0:R})-{57:R}"),
    G("eaupd", "01RRR", "({0:R})+{57:R}"),
    G("eaupd", "10RRR", "({0:R})-"),
    G("eaupd", "11RRR", "({0:R})+"),
    G("xylo", "00RR", "({52:R})"),
    G("xylo", "01RR", "({52:R})+{53:R}"),
    G("xylo", "10RR", "({52:R})-"),
    G("xylo", "11RR", "({52:R})+"),
    G("xyhi", "00RR", "({50:R})"),
    G("xyhi", "01RR", "({50:R})+{51:R}"),
    G("xyhi", "10RR", "({50:R})-"),
    G("xyhi", "11RR", "({50:R})+"),

    // ---- Register codes: the 6-bit code of all registers, the 5-bit one.
    G("T1", "000ddd", "{54:d}"),
    G("T1", "001ddd", "{55:d}"),
    G("T1", "010ddd", "{58:d}"),
    G("T1", "011ddd", "{59:d}"),
    G("T1", "100ddd", "{60:d}"),
    G("T1", "101ddd", "{61:d}"),
    G("T1", "110ddd", "{62:d}"),
    G("T1", "111ddd", "{63:d}"),
    G("T2", "0dddd", "{56:d}"),
    G("T2", "10ddd", "{58:d}"),
    G("T2", "11ddd", "{59:d}"),

    // ---- Arithmetic and logical with an immediate operand.
    I("0000000101iiiiii1000d000", "add #{6:i},{2:d}"),
    I("0000000101iiiiii1000d100", "sub #{6:i},{2:d}"),
    I("0000000101iiiiii1000d101", "cmp #{6:i},{2:d}"),
    I("0000000101iiiiii1000d110", "and #{6:i},{2:d}"),
    I("0000000101iiiiii1000d010", "or #{6:i},{2:d}"),
    I("0000000101iiiiii1000d011", "eor #{6:i},{2:d}"),
    I("00000001010000001100d000", "add #{38:*},{2:d}"),
    I("00000001010000001100d100", "sub #{38:*},{2:d}"),
    I("00000001010000001100d101", "cmp #{38:*},{2:d}"),
    I("00000001010000001100d110", "and #{38:*},{2:d}"),
    I("00000001010000001100d010", "or #{38:*},{2:d}"),
    I("00000001010000001100d011", "eor #{38:*},{2:d}"),
    I("00000000iiiiiiii101110EE", "andi #{33:i},{9:E}"),
    I("00000000iiiiiiii111110EE", "ori #{33:i},{9:E}"),

    // ---- Shifts, normalisation, bit fields, compare unsigned, inc/dec, divide.
    // Shift counts are decoded whole (asl/asr 0-63, lsl/lsr 0-31), counts the
    // manual leaves undefined included, as the simulator runs each of them.
    I("0000110000011101SiiiiiiD", "asl #{16:i},{2:S},{2:D}"),
    I("0000110000011100SiiiiiiD", "asr #{16:i},{2:S},{2:D}"),
    I("0000110000011110010SsssD", "asl {11:s},{2:S},{2:D}"),
    I("0000110000011110011SsssD", "asr {11:s},{2:S},{2:D}"),
    I("000011000001111010iiiiiD", "lsl #{6:i},{2:D}"),
    I("000011000001111011iiiiiD", "lsr #{6:i},{2:D}"),
    I("00001100000111100001sssD", "lsl {11:s},{2:D}"),
    I("00001100000111100011sssD", "lsr {11:s},{2:D}"),
    I("00001100000111100010sssD", "normf {11:s},{2:D}"),
    I("0000110000011110000000SD", "clb {2:S},{2:D}"),
    I("0000000111011RRR0001d101", "norm {0:R},{2:d}"),
    I("0000110000011010000sSSSD", "extract {11:S},{2:s},{2:D}"),
    I("0000110000011010100sSSSD", "extractu {11:S},{2:s},{2:D}"),
    I("0000110000011000000s000D", "extract #{40:*},{2:s},{2:D}"),
    I("0000110000011000100s000D", "extractu #{40:*},{2:s},{2:D}"),
    I("00001100000110110qqqSSSD", "insert {11:S},{26:q},{2:D}"),
    I("00001100000110010qqq000D", "insert #{40:*},{26:q},{2:D}"),
    I("00001100000110111000SSSD", "merge {11:S},{2:D}"),
    I("00001100000111111111ggg0", "cmpu {19:g},a"),
    I("00001100000111111111ggg1", "cmpu {20:g},b"),
    I("00000000000000000000100d", "inc {2:d}"),
    I("00000000000000000000101d", "dec {2:d}"),
    I("000000011000000001JJd000", "div {7:J},{2:d}"),

    // ---- Multiply forms without a parallel move.
    I("00000001000sssss11QQdk00", "mpy {24:k}{29:Q},#{30:s},{2:d}"),
    I("00000001000sssss11QQdk01", "mpyr {24:k}{29:Q},#{30:s},{2:d}"),
    I("00000001000sssss11QQdk10", "mac {24:k}{29:Q},#{30:s},{2:d}"),
    I("00000001000sssss11QQdk11", "macr {24:k}{29:Q},#{30:s},{2:d}"),
    I("000000010100000111qqdk00", "mpyi {24:k}#{38:*},{39:q},{2:d}"),
    I("000000010100000111qqdk01", "mpyri {24:k}#{38:*},{39:q},{2:d}"),
    I("000000010100000111qqdk10", "maci {24:k}#{38:*},{39:q},{2:d}"),
    I("000000010100000111qqdk11", "macri {24:k}#{38:*},{39:q},{2:d}"),
    I("000000010010010s1SdkQQQQ", "dmac{23:sS} {24:k}{25:Q},{2:d}"),
    I("00000001001001101sdkQQQQ", "mac{31:s} {24:k}{25:Q},{2:d}"),
    I("00000001001001111sdkQQQQ", "mpy{31:s} {24:k}{25:Q},{2:d}"),

    // ---- Bit test and change, clear, set, test.
    I("0000101001MMMRRR0S0bbbbb", "bclr #{14:b},[ea:S]"),
    I("0000101000aaaaaa0S0bbbbb", "bclr #{14:b},{15:S}{16:a}"),
    I("0000101010pppppp0S0bbbbb", "bclr #{14:b},{15:S}{17:p}"),
    I("0000000100qqqqqq0S0bbbbb", "bclr #{14:b},{15:S}{18:q}"),
    I("0000101011DDDDDD010bbbbb", "bclr #{14:b},{@T1:D}"),
    I("0000101001MMMRRR0S1bbbbb", "bset #{14:b},[ea:S]"),
    I("0000101000aaaaaa0S1bbbbb", "bset #{14:b},{15:S}{16:a}"),
    I("0000101010pppppp0S1bbbbb", "bset #{14:b},{15:S}{17:p}"),
    I("0000000100qqqqqq0S1bbbbb", "bset #{14:b},{15:S}{18:q}"),
    I("0000101011DDDDDD011bbbbb", "bset #{14:b},{@T1:D}"),
    I("0000101101MMMRRR0S0bbbbb", "bchg #{14:b},[ea:S]"),
    I("0000101100aaaaaa0S0bbbbb", "bchg #{14:b},{15:S}{16:a}"),
    I("0000101110pppppp0S0bbbbb", "bchg #{14:b},{15:S}{17:p}"),
    I("0000000101qqqqqq0S0bbbbb", "bchg #{14:b},{15:S}{18:q}"),
    I("0000101111DDDDDD010bbbbb", "bchg #{14:b},{@T1:D}"),
    I("0000101101MMMRRR0S1bbbbb", "btst #{14:b},[ea:S]"),
    I("0000101100aaaaaa0S1bbbbb", "btst #{14:b},{15:S}{16:a}"),
    I("0000101110pppppp0S1bbbbb", "btst #{14:b},{15:S}{17:p}"),
    I("0000000101qqqqqq0S1bbbbb", "btst #{14:b},{15:S}{18:q}"),
    I("0000101111DDDDDD011bbbbb", "btst #{14:b},{@T1:D}"),

    // ---- Bit test with jump or branch (the extension word is the target).
    I("0000101001MMMRRR1S0bbbbb", "jclr #{14:b},[ear:S],{64:*}"),
    I("0000101000aaaaaa1S0bbbbb", "jclr #{14:b},{15:S}{16:a},{64:*}"),
    I("0000101010pppppp1S0bbbbb", "jclr #{14:b},{15:S}{17:p},{64:*}"),
    I("0000000110qqqqqq1S0bbbbb", "jclr #{14:b},{15:S}{18:q},{64:*}"),
    I("0000101011DDDDDD000bbbbb", "jclr #{14:b},{@T1:D},{64:*}"),
    I("0000101001MMMRRR1S1bbbbb", "jset #{14:b},[ear:S],{64:*}"),
    I("0000101000aaaaaa1S1bbbbb", "jset #{14:b},{15:S}{16:a},{64:*}"),
    I("0000101010pppppp1S1bbbbb", "jset #{14:b},{15:S}{17:p},{64:*}"),
    I("0000000110qqqqqq1S1bbbbb", "jset #{14:b},{15:S}{18:q},{64:*}"),
    I("0000101011DDDDDD001bbbbb", "jset #{14:b},{@T1:D},{64:*}"),
    I("0000101101MMMRRR1S0bbbbb", "jsclr #{14:b},[ear:S],{64:*}"),
    I("0000101100aaaaaa1S0bbbbb", "jsclr #{14:b},{15:S}{16:a},{64:*}"),
    I("0000101110pppppp1S0bbbbb", "jsclr #{14:b},{15:S}{17:p},{64:*}"),
    I("0000000111qqqqqq1S0bbbbb", "jsclr #{14:b},{15:S}{18:q},{64:*}"),
    I("0000101111DDDDDD000bbbbb", "jsclr #{14:b},{@T1:D},{64:*}"),
    I("0000101101MMMRRR1S1bbbbb", "jsset #{14:b},[ear:S],{64:*}"),
    I("0000101100aaaaaa1S1bbbbb", "jsset #{14:b},{15:S}{16:a},{64:*}"),
    I("0000101110pppppp1S1bbbbb", "jsset #{14:b},{15:S}{17:p},{64:*}"),
    I("0000000111qqqqqq1S1bbbbb", "jsset #{14:b},{15:S}{18:q},{64:*}"),
    I("0000101111DDDDDD001bbbbb", "jsset #{14:b},{@T1:D},{64:*}"),
    I("0000110010MMMRRR0S0bbbbb", "brclr #{14:b},[ear:S],{37:*}"),
    I("0000110010aaaaaa1S0bbbbb", "brclr #{14:b},{15:S}{16:a},{37:*}"),
    I("0000110011pppppp0S0bbbbb", "brclr #{14:b},{15:S}{17:p},{37:*}"),
    I("0000010010qqqqqq0S0bbbbb", "brclr #{14:b},{15:S}{18:q},{37:*}"),
    I("0000110011DDDDDD100bbbbb", "brclr #{14:b},{@T1:D},{37:*}"),
    I("0000110010MMMRRR0S1bbbbb", "brset #{14:b},[ear:S],{37:*}"),
    I("0000110010aaaaaa1S1bbbbb", "brset #{14:b},{15:S}{16:a},{37:*}"),
    I("0000110011pppppp0S1bbbbb", "brset #{14:b},{15:S}{17:p},{37:*}"),
    I("0000010010qqqqqq0S1bbbbb", "brset #{14:b},{15:S}{18:q},{37:*}"),
    I("0000110011DDDDDD101bbbbb", "brset #{14:b},{@T1:D},{37:*}"),
    I("0000110110MMMRRR0S0bbbbb", "bsclr #{14:b},[ear:S],{37:*}"),
    I("0000110110aaaaaa1S0bbbbb", "bsclr #{14:b},{15:S}{16:a},{37:*}"),
    I("0000110111pppppp0S0bbbbb", "bsclr #{14:b},{15:S}{17:p},{37:*}"),
    I("0000010010qqqqqq1S0bbbbb", "bsclr #{14:b},{15:S}{18:q},{37:*}"),
    I("0000110111DDDDDD100bbbbb", "bsclr #{14:b},{@T1:D},{37:*}"),
    I("0000110110MMMRRR0S1bbbbb", "bsset #{14:b},[ear:S],{37:*}"),
    I("0000110110aaaaaa1S1bbbbb", "bsset #{14:b},{15:S}{16:a},{37:*}"),
    I("0000110111pppppp0S1bbbbb", "bsset #{14:b},{15:S}{17:p},{37:*}"),
    I("0000010010qqqqqq1S1bbbbb", "bsset #{14:b},{15:S}{18:q},{37:*}"),
    I("0000110111DDDDDD101bbbbb", "bsset #{14:b},{@T1:D},{37:*}"),

    // ---- Branches and jumps.
    I("00001101000100000100CCCC", "b{12:C} {37:*}"),
    I("00000101CCCC01aaaa0aaaaa", "b{12:C} {13:a}"),
    I("0000110100011RRR0100CCCC", "b{12:C} {0:R}"),
    I("00001101000100000000CCCC", "bs{12:C} {37:*}"),
    I("00000101CCCC00aaaa0aaaaa", "bs{12:C} {13:a}"),
    I("0000110100011RRR0000CCCC", "bs{12:C} {0:R}"),
    I("000011010001000011000000", "bra {37:*}"),
    I("00000101000011aaaa0aaaaa", "bra {13:a}"),
    I("0000110100011RRR11000000", "bra {0:R}"),
    I("000011010001000010000000", "bsr {37:*}"),
    I("00000101000010aaaa0aaaaa", "bsr {13:a}"),
    I("0000110100011RRR10000000", "bsr {0:R}"),
    I("00001110CCCCaaaaaaaaaaaa", "j{12:C} {64:a}"),
    I("0000101011MMMRRR1010CCCC", "j{12:C} [ea:j]"),
    I("000011000000aaaaaaaaaaaa", "jmp {64:a}"),
    I("0000101011MMMRRR10000000", "jmp [ea:j]"),
    I("00001111CCCCaaaaaaaaaaaa", "js{12:C} {64:a}"),
    I("0000101111MMMRRR1010CCCC", "js{12:C} [ea:j]"),
    I("000011010000aaaaaaaaaaaa", "jsr {64:a}"),
    I("0000101111MMMRRR10000000", "jsr [ea:j]"),

    // ---- Hardware loops (do: the extension word is the last address of the
    // loop, written plus one; dor: the same relative to the instruction).
    I("0000011001MMMRRR0S000000", "do [ear:S],{36:*}"),
    I("0000011000aaaaaa0S000000", "do {15:S}{16:a},{36:*}"),
    I("00000110iiiiiiii1000hhhh", "do #{27:hi},{36:*}"),
    I("0000011011DDDDDD00000000", "do {@T1:D},{36:*}"),
    I("0000011001MMMRRR0S010000", "dor [ear:S],{41:*}"),
    I("0000011000aaaaaa0S010000", "dor {15:S}{16:a},{41:*}"),
    I("00000110iiiiiiii1001hhhh", "dor #{27:hi},{41:*}"),
    I("0000011011DDDDDD00010000", "dor {@T1:D},{41:*}"),
    I("000000000000001000000011", "do forever,{36:*}"),
    I("000000000000001000000010", "dor forever,{41:*}"),
    I("0000011001MMMRRR0S100000", "rep [ear:S]"),
    I("0000011000aaaaaa0S100000", "rep {15:S}{16:a}"),
    I("00000110iiiiiiii1010hhhh", "rep #{27:hi}"),
    I("0000011011dddddd00100000", "rep {@T1:d}"),
    I("000000000000000010001100", "enddo"),
    I("00000000000000100001CCCC", "brk{12:C}"),

    // ---- Control-register, program-memory and peripheral moves; address
    // calculation. Rows with bit W come in pairs, W = 1 first.
    I("0000010111MMMRRR0S1DDDDD", "movec [ea:S#],{32:D}"),
    I("0000010101MMMRRR0S1DDDDD", "movec {32:D},[ea:S]"),
    I("0000010110aaaaaa0S1DDDDD", "movec {15:S}{16:a},{32:D}"),
    I("0000010100aaaaaa0S1DDDDD", "movec {32:D},{15:S}{16:a}"),
    I("0000010011eeeeee101DDDDD", "movec {@T1:e},{32:D}"),
    I("0000010001eeeeee101DDDDD", "movec {32:D},{@T1:e}"),
    I("00000101iiiiiiii101DDDDD", "movec #{33:i},{32:D}"),
    I("0000011111MMMRRR10dddddd", "movem [ea:p],{@T1:d}"),
    I("0000011101MMMRRR10dddddd", "movem {@T1:d},[ea:p]"),
    I("0000011110aaaaaa00dddddd", "movem p:{64:a},{@T1:d}"),
    I("0000011100aaaaaa00dddddd", "movem {@T1:d},p:{64:a}"),
    I("0000100s11MMMRRR1Spppppp", "movep [ea:S#],{15:s}{17:p}"),
    I("0000100s01MMMRRR1Spppppp", "movep {15:s}{17:p},[ea:S]"),
    I("0000011111MMMRRR0Sqqqqqq", "movep [ea:S#],x:{18:q}"),
    I("0000011101MMMRRR0Sqqqqqq", "movep x:{18:q},[ea:S]"),
    I("0000011110MMMRRR1Sqqqqqq", "movep [ea:S#],y:{18:q}"),
    I("0000011100MMMRRR1Sqqqqqq", "movep y:{18:q},[ea:S]"),
    I("0000100s11MMMRRR01pppppp", "movep [ea:p],{15:s}{17:p}"),
    I("0000100s01MMMRRR01pppppp", "movep {15:s}{17:p},[ea:p]"),
    I("0000000011MMMRRR0Sqqqqqq", "movep [ea:p],{15:S}{18:q}"),
    I("0000000010MMMRRR0Sqqqqqq", "movep {15:S}{18:q},[ea:p]"),
    I("0000100s11dddddd00pppppp", "movep {@T1:d},{15:s}{17:p}"),
    I("0000100s01dddddd00pppppp", "movep {15:s}{17:p},{@T1:d}"),
    I("0000010011dddddd1q0qqqqq", "movep {@T1:d},x:{18:q}"),
    I("0000010001dddddd1q0qqqqq", "movep x:{18:q},{@T1:d}"),
    I("0000010011dddddd0q1qqqqq", "movep {@T1:d},y:{18:q}"),
    I("0000010001dddddd0q1qqqqq", "movep y:{18:q},{@T1:d}"),
    I("0000101001110RRR11DDDDDD", "move x:({0:R}{42:*}),{@T1:D}"),
    I("0000101001110RRR10DDDDDD", "move {@T1:D},x:({0:R}{42:*})"),
    I("0000101101110RRR11DDDDDD", "move y:({0:R}{42:*}),{@T1:D}"),
    I("0000101101110RRR10DDDDDD", "move {@T1:D},y:({0:R}{42:*})"),
    I("0000001aaaaaaRRR1a01DDDD", "move x:({0:R}{1:a}),{56:D}"),
    I("0000001aaaaaaRRR1a00DDDD", "move {56:D},x:({0:R}{1:a})"),
    I("0000001aaaaaaRRR1a11DDDD", "move y:({0:R}{1:a}),{56:D}"),
    I("0000001aaaaaaRRR1a10DDDD", "move {56:D},y:({0:R}{1:a})"),
    I("00000100010MMRRR000ddddd", "lua {@eaupd:MR},{@T2:d}"),
    I("0000010000aaaRRRaaaa0ddd", "lua ({0:R}{1:a}),{58:d}"),
    I("0000010000aaaRRRaaaa1ddd", "lua ({0:R}{1:a}),{59:d}"),
    I("0000010011000RRR000ddddd", "lra {0:R},{@T2:d}"),
    I("0000010001000000010ddddd", "lra {37:*},{@T2:d}"),
    I("0000101S11MMMRRR110i0000", "vsl {2:S},{16:i},[ea:l]"),

    // ---- Conditional transfer.
    I("00000010CCCC00000JJJ0000", "t{12:C} {21:J},a"),
    I("00000010CCCC00000JJJ1000", "t{12:C} {22:J},b"),
    I("00000011CCCC0ttt0JJJ0TTT", "t{12:C} {21:J},a {0:t},{0:T}"),
    I("00000011CCCC0ttt0JJJ1TTT", "t{12:C} {22:J},b {0:t},{0:T}"),
    I("00000010CCCC1ttt00000TTT", "t{12:C} {0:t},{0:T}"),

    // ---- Program control without operands, cache control, debug.
    I("000000000000000000000000", "nop"),
    I("000000000000000000000001", "pflushun"),
    I("000000000000000000000010", "pfree"),
    I("000000000000000000000011", "pflush"),
    I("000000000000000000000100", "rti"),
    I("000000000000000000000101", "illegal"),
    I("000000000000000000000110", "trap"),
    I("000000000000000000001100", "rts"),
    I("000000000000000010000100", "reset"),
    I("000000000000000010000110", "wait"),
    I("000000000000000010000111", "stop"),
    I("000000000000001000000000", "debug"),
    I("00000000000000000001CCCC", "trap{12:C}"),
    I("00000000000000110000CCCC", "debug{12:C}"),
    I("0000101111MMMRRR10000001", "plock [ea:j]"),
    I("0000101011MMMRRR10000001", "punlock [ea:j]"),
    I("000000000000000000001111", "plockr {37:*}"),
    I("000000000000000000001110", "punlockr {37:*}"),
};

// clang-format on

const int dis563xx_nrows = sizeof dis563xx_rows / sizeof dis563xx_rows[0];

// Each pair names a group and the group tried after it when none of its own rows fits, so the
// plain move is written once and the other data-ALU rows are not repeated. Byte 0x13 misses the
// single alu row 00000000, goes on to aluop and fits 0001d011 with d = 0, giving clr. The link
// runs one way: the IFcc forms call aluop directly and so never produce the move text. A group
// without a pair here ends with its own rows, which is why ea refuses a value such as 110000. The
// names must match the first column of the rows exactly.
const Dis563Group dis563xx_groups[] = {
    {"alu", "aluop"},
};

// The count is worked out from the array itself, one at present, so adding a pair needs no second
// edit. The division works only where the array's full definition is visible, which is why the
// count is defined beside it; a declaration without a size would not do. In C++ a namespace-scope
// const is private to its source file unless an earlier declaration makes it extern, so code
// elsewhere can link to these tables and counts only if such a declaration comes before them.
const int dis563xx_ngroups = sizeof dis563xx_groups / sizeof dis563xx_groups[0];
