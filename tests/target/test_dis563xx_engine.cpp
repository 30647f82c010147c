// The decoder's engine and table compiler on small tables of their own:
// candidate order and fall-through, nested decoding, chained lists, key
// search, shared program tails, field descriptors and the compiler's
// complaints about malformed rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "target/dis563xx.h"
#include "tests/target/test_dis563xx.h"

namespace {

struct TableFree {
    void operator()(Dis563Table *t) const { dis563xx_release(t); }
};
using TablePtr = std::unique_ptr<Dis563Table, TableFree>;

template <size_t N>
TablePtr compile(const Dis563Row (&rows)[N], const Dis563Group *groups = nullptr, int ngroups = 0) {
    char err[256];
    TablePtr t(dis563xx_compile(rows, static_cast<int>(N), groups, ngroups, err, sizeof err));
    EXPECT_NE(t, nullptr) << err;
    return t;
}

struct Out {
    int len;
    std::string text;
    int reads0, reads1;
};

Out run(const Dis563Table *t, uint32_t w0, uint32_t w1 = 0, DisReprIntFn cb = nullptr) {
    dis563xx_test::g_image = {{w0, w1}, {0, 0}, 0};
    DiAddrT a = dis563xx_test::p_address(0x100);
    char text[128];
    int len = dis563xx_decode(t, text, sizeof text, &a, dis563xx_test::get_word, cb, 0);
    return Out{len, text, dis563xx_test::g_image.reads[0], dis563xx_test::g_image.reads[1]};
}

TEST(Dis563xxEngine, FormFailingInAWriterGivesWayToTheNextCandidate) {
    const Dis563Row rows[] = {
        {"", "00000000000000000000nnnn", "shift #{30:n}"}, // writer 30: 1 to 23
        {"", "00000000000000000000mmmm", "plain {16:m}"},
    };
    TablePtr t = compile(rows);
    EXPECT_EQ(run(t.get(), 0).text, "plain 0x0");
    EXPECT_EQ(run(t.get(), 5).text, "shift #0x5");
    EXPECT_EQ(run(t.get(), 0x10).len, 0);
}

TEST(Dis563xxEngine, EarlierCandidatesWinAndAReservedFormFailsOnlyItself) {
    const Dis563Row rows[] = {
        {"", "000000000000000000000001", "~"},
        {"", "00000000000000000000000a", "second {16:a}"},
        {"", "000000000000000000000000", "never"},
    };
    TablePtr t = compile(rows);
    EXPECT_EQ(run(t.get(), 0).text, "second 0x0");
    EXPECT_EQ(run(t.get(), 1).text, "second 0x1");
}

TEST(Dis563xxEngine, NestedDecodingWritesAtTheEndAndItsFailureFailsTheForm) {
    const Dis563Row rows[] = {
        {"", "0000000000000000aaaabbbb", "op {@reg:a},{@reg:b}"},
        {"", "0000000100000000aaaabbbb", "alt"},
        {"reg", "00nn", "r{16:n}"},
        {"reg", "01nn", "n{16:n}"},
    };
    TablePtr t = compile(rows);
    Out o = run(t.get(), 0x000012);
    EXPECT_EQ(o.text, "op r0x1,r0x2");
    EXPECT_EQ(o.reads0, 1);
    EXPECT_EQ(o.reads1, 0);
    EXPECT_EQ(run(t.get(), 0x000045).text, "op n0x0,n0x1");
    EXPECT_EQ(run(t.get(), 0x000018).len, 0); // 8 is no register: nothing matches
}

// A group that writes names only is decoded in advance for every value and
// looked up: the same texts, failures and nesting as a walk would give.
TEST(Dis563xxEngine, NestedGroupsOfNamesAreLookedUp) {
    const Dis563Row rows[] = {
        {"", "0000000000000000aaaabbbb", "op {@reg:a},{@reg:b}"},
        {"", "0000000000000000aaaabbbb", "other"},
        {"reg", "0nnn", "({0:n})"},
        {"reg", "10nn", "{2:n}"}, // a or b: 2 and 3 are none
        {"reg", "11nn", "<{@sub:n}>"},
        {"sub", "nn", "{7:n}"},
    };
    TablePtr t = compile(rows);
    Dis563Stats s;
    dis563xx_stats(t.get(), &s);
    EXPECT_EQ(s.lookups, 3); // both commands of "op" and the one in "reg"
    EXPECT_EQ(run(t.get(), 0x000019).text, "op (r1),b");
    EXPECT_EQ(run(t.get(), 0x0000C7).text, "op <x0>,(r7)");
    EXPECT_EQ(run(t.get(), 0x0000AF).text, "other");
    EXPECT_EQ(run(t.get(), 0x00000F).text, "op (r0),<y1>");
}

// A group that writes numbers is walked for each instruction: its numbers
// go through the call-back and instruction-relative ones see the address.
TEST(Dis563xxEngine, NestedGroupsOfNumbersSeeTheInstruction) {
    const Dis563Row rows[] = {
        {"", "0000000000000000000aaaaa", "jump {@target:a}"},
        {"target", "aaaaa", "{13:a}"},
    };
    TablePtr t = compile(rows);
    Dis563Stats s;
    dis563xx_stats(t.get(), &s);
    EXPECT_EQ(s.lookups, 0);
    EXPECT_EQ(run(t.get(), 0x000003).text, "jump 0x103");
    EXPECT_EQ(run(t.get(), 0x00001F, 0, dis563xx_test::repr_int).text, "jump $ff");
}

TEST(Dis563xxEngine, AGroupNestedInItselfFailsInsteadOfRecursingForever) {
    const Dis563Row rows[] = {
        {"", "00000000000000000000aaaa", "x{@loop:a}"},
        {"loop", "aaaa", "y{@loop:a}"},
    };
    TablePtr t = compile(rows);
    EXPECT_EQ(run(t.get(), 5).len, 0);
}

TEST(Dis563xxEngine, AGroupWithAFallbackGoesOnWithTheOtherTree) {
    const Dis563Row rows[] = {
        {"", "0000000000000000oooooooo", "{@full:o}"},
        {"", "0000000100000000oooooooo", "{@ops:o} only"},
        {"full", "00000000", "none"},
        {"ops", "0001aaaa", "hi{40:a}"},
        {"ops", "0010aaaa", "mid{40:a}"},
        {"ops", "0011aaaa", "top{40:a}"},
        {"ops", "0100aaaa", "four{40:a}"},
        {"ops", "0101aaaa", "five{40:a}"},
    };
    const Dis563Group groups[] = {{"full", "ops"}};
    TablePtr t = compile(rows, groups, 1);
    EXPECT_EQ(run(t.get(), 0x000000).text, "none");
    EXPECT_EQ(run(t.get(), 0x000013).text, "hi0x3");
    EXPECT_EQ(run(t.get(), 0x010000).len, 0); // "ops" alone has no 0
    EXPECT_EQ(run(t.get(), 0x010021).text, "mid0x1 only");
    EXPECT_EQ(run(t.get(), 0x0000F0).len, 0);
    Dis563Stats s;
    dis563xx_stats(t.get(), &s);
    EXPECT_EQ(s.chained, 1);
}

TEST(Dis563xxEngine, SparseValuesAreFoundByKeySearch) {
    const Dis563Row rows[] = {
        {"", "00000001aaaaaaaaaaaaaaaa", "one"},   {"", "00010000aaaaaaaaaaaaaaaa", "two"},
        {"", "01000010aaaaaaaaaaaaaaaa", "three"}, {"", "10000000aaaaaaaaaaaaaaaa", "four"},
        {"", "11111111aaaaaaaaaaaaaaaa", "five"},
    };
    TablePtr t = compile(rows);
    Dis563Stats s;
    dis563xx_stats(t.get(), &s);
    ASSERT_GE(s.keyed, 1);
    EXPECT_EQ(run(t.get(), 0x01ABCD).text, "one");
    EXPECT_EQ(run(t.get(), 0x421234).text, "three");
    EXPECT_EQ(run(t.get(), 0xFF0000).text, "five");
    EXPECT_EQ(run(t.get(), 0x000000).len, 0); // below the first key
    EXPECT_EQ(run(t.get(), 0x200000).len, 0); // between keys
    EXPECT_EQ(run(t.get(), 0xFE0000).len, 0);
}

// A command writes the literal run before it, so the shared tail here is
// " x:{40:*}" and ",b".
TEST(Dis563xxEngine, ProgramsShareTheirTails) {
    const Dis563Row rows[] = {
        {"", "00000000000000000000000a", "alpha {16:a} x:{40:*},b"},
        {"", "00000000000000000000001a", "beta {16:a} x:{40:*},b"},
    };
    TablePtr t = compile(rows);
    Dis563Stats s;
    dis563xx_stats(t.get(), &s);
    EXPECT_GE(s.jumps, 1);
    EXPECT_EQ(run(t.get(), 0, 0x42).text, "alpha 0x0 x:0x42,b");
    EXPECT_EQ(run(t.get(), 3, 0x43).text, "beta 0x1 x:0x43,b");
}

TEST(Dis563xxEngine, FieldsAcrossBytesInPiecesConcatenatedAndConstant) {
    const Dis563Row rows[] = {
        {"", "0000000000000aaaaaaa0000", "span {40:a}"},
        {"", "0000000100bbbb0bbbbb00cc",
         "split {40:b} cat {40:cb} {38:=0xff/8} {38:=0xffffffff/0} {40:=12/4}"},
        {"", "000000100000000000000000", "ext {38:*}"},
    };
    TablePtr t = compile(rows);
    EXPECT_EQ(run(t.get(), 0x0007F0).text, "span 0x7f");
    EXPECT_EQ(run(t.get(), 0x0003A0).text, "span 0x3a");
    // b: bits 13-10 high, 8-4 low (9 bits); cb: c above b.
    Out o = run(t.get(), 0x013CF3);
    EXPECT_EQ(o.text, "split 0x1ef cat 0x7ef -0x1 -0x1 0xc");
    EXPECT_EQ(o.len, 1);
    o = run(t.get(), 0x020000, 0x800000);
    EXPECT_EQ(o.text, "ext -0x800000");
    EXPECT_EQ(o.len, 2);
    EXPECT_EQ(o.reads1, 1);
}

TEST(Dis563xxEngine, EffectiveAddressRowsExpand) {
    const Dis563Row rows[] = {
        {"", "0000000000MMMRRR00000000", "rd [ea:x#]"},
        {"", "000000010SMMMRRR00000000", "wr [ea:S]"},
        {"", "0000001000MMMRRR0000000S", "reg [ear:y]"},
        {"ea", "000RRR", "(r{16:R})"},
    };
    TablePtr t = compile(rows);
    EXPECT_EQ(run(t.get(), 0x000300).text, "rd x:(r0x3)");
    EXPECT_EQ(run(t.get(), 0x003000, 0x12).text, "rd x:0x12");
    EXPECT_EQ(run(t.get(), 0x003400, 0x12).text, "rd #0x12");
    EXPECT_EQ(run(t.get(), 0x003100, 0x12).len, 0);
    EXPECT_EQ(run(t.get(), 0x013000, 0x12).text, "wr x:0x12");
    EXPECT_EQ(run(t.get(), 0x017000, 0x12).text, "wr y:0x12");
    EXPECT_EQ(run(t.get(), 0x013400, 0x12).len, 0);
    EXPECT_EQ(run(t.get(), 0x020200).text, "reg y:(r0x2)");
    EXPECT_EQ(run(t.get(), 0x023000, 0x12).len, 0);
}

TEST(Dis563xxEngine, MalformedRowsAreRefusedWithTheirNumber) {
    const struct {
        Dis563Row row;
        const char *message;
        bool numbered; // the complaint names the row
    } cases[] = {
        {{"", "00000000000000000000000a", "x {71:a}"}, "no operand writer", true},
        {{"", "00000000000000000000000a", "x {16:b}"}, "field letter 'b'", true},
        {{"", "0000000000000000000000-a", "x"}, "bad character", true},
        {{"", "0000000000000000000000000", "x"}, "not 1 to 24 bits", true},
        {{"", "00000000000000000000000a", "x {@nowhere:a}"}, "no forms", false},
        {{"", "00000000000000000000000a", "x [ea:x]"}, "needs MMMRRR", true},
        {{"", "00000000000000000000000a", "x ]"}, "stray", true},
        {{"", "00000000000000000000000a", "x {16:a"}, "bad command", true},
        {{"", "0000000000MMMRRR00000000", "x [ea:q]"}, "space", true},
        {{"", "00000000000000000000000a", "x {40:=zz}"}, "bad constant", true},
    };
    for (const auto &c : cases) {
        const Dis563Row rows[] = {{"", "000000000000000000000000", "nop"}, c.row};
        char err[256];
        Dis563Table *t = dis563xx_compile(rows, 2, nullptr, 0, err, sizeof err);
        EXPECT_EQ(t, nullptr) << c.message;
        dis563xx_release(t);
        EXPECT_NE(std::string(err).find(c.message), std::string::npos) << err;
        if (c.numbered) {
            EXPECT_NE(std::string(err).find("row 1"), std::string::npos) << err;
        }
    }
    EXPECT_EQ(run(nullptr, 0).len, 0);
}

TEST(Dis563xxEngine, TheInstructionTableCompiles) {
    char err[256];
    TablePtr t(dis563xx_compile(dis563xx_rows, dis563xx_nrows, dis563xx_groups, dis563xx_ngroups,
                                err, sizeof err));
    ASSERT_NE(t, nullptr) << err;
    Dis563Stats s;
    dis563xx_stats(t.get(), &s);
    EXPECT_GT(s.forms, dis563xx_nrows); // effective addresses expand
    EXPECT_GT(s.indexed, 0);
    EXPECT_GT(s.lookups, 0);
}

} // namespace
