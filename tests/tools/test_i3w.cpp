// The IEEE-695 fixture writer: its encodings, the layout of a whole file
// (the worked least file byte for byte where the listing gives bytes), text
// descriptions and the command-line tool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "exec/process.h"
#include "loader/ieee_rd.h"
#include "tools/ieee695/i3w.h"

namespace {

// The range from at to at + n must lie inside b; nothing checks it, and a range past the end is
// undefined behaviour.
I3wBytes Slice(const I3wBytes &b, size_t at, size_t n)
{
    return I3wBytes(b.begin() + (long)at, b.begin() + (long)(at + n));
}

// The values sit on the edges between widths: 0x7F is the last that stands alone, and 0x80 needs a
// width byte in front, because a lone 0x80 is the omitted number.
TEST(I3wWriter, NumbersTakeTheirShortestForm)
{
    const struct {
        uint32_t value;
        I3wBytes bytes;
    } cases[] = {
        {0, {0x00}}, {0x7F, {0x7F}}, {0x80, {0x81, 0x80}}, {0x100, {0x82, 0x01, 0x00}},
        {0x123456, {0x83, 0x12, 0x34, 0x56}}, {0xFFFFFFFF, {0x84, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto &c : cases) {
        I3wBytes b;
        i3w_num(b, c.value);
        EXPECT_EQ(b, c.bytes) << c.value;
    }
    I3wBytes fixed;
    i3w_num_fixed(fixed, 0x53, 4);
    EXPECT_EQ(fixed, (I3wBytes{0x84, 0, 0, 0, 0x53}));
}

TEST(I3wWriter, StringsTakeTheLengthEscapeTheyNeed)
{
    const struct {
        size_t len;
        I3wBytes head;
    } cases[] = {{0, {0x00}}, {127, {0x7F}}, {128, {0xDE, 0x80}}, {255, {0xDE, 0xFF}}, {300, {0xDF, 0x01, 0x2C}}};
    for (const auto &c : cases) {
        I3wBytes b;
        i3w_str(b, std::string(c.len, 'a'));
        EXPECT_EQ(Slice(b, 0, c.head.size()), c.head) << c.len;
        EXPECT_EQ(b.size(), c.head.size() + c.len);
    }
}

TEST(I3wWriter, TheLeastFileHasTheListedLayout)
{
    I3wBytes b = i3w_write(i3w_least_program());
    // A wrong size ends the test here, before the slices below read at fixed offsets as far as the
    // last byte, 0x15A.
    ASSERT_EQ(b.size(), 347u);
    // Header.
    EXPECT_EQ(Slice(b, 0, 2), (I3wBytes{0xE0, 0x08}));
    // The MB record takes 1 + 1 + 8 + 1 + 4 = 15 bytes, which puts AD at 0x0F. 0x18 is the 24 bits
    // per unit and 0xCD the letter M.
    EXPECT_EQ(Slice(b, 0x0F, 4), (I3wBytes{0xEC, 0x18, 0x01, 0xCD}));
    // The offset table starts at 0x13 with eight bytes an entry, so entry 5 stands at 0x13 + 5 * 8
    // = 0x3B. Its value 0x129 is where the load data is checked below.
    EXPECT_EQ(Slice(b, 0x3B, 8), (I3wBytes{0xE2, 0xD7, 0x05, 0x84, 0x00, 0x00, 0x01, 0x29}));
    EXPECT_EQ(Slice(b, 0x4B, 8), (I3wBytes{0xE2, 0xD7, 0x07, 0x84, 0x00, 0x00, 0x01, 0x5A}));
    // Sections.
    EXPECT_EQ(Slice(b, 0x53, 11), (I3wBytes{0xE6, 0x01, 0xC1, 0xD3, 0x05, '.', 'c', 'o', 'd', 'e', 0x01}));
    EXPECT_EQ(Slice(b, 0x5E, 6), (I3wBytes{0xE2, 0xD3, 0x01, 0x82, 0x02, 0x00}));
    // Blocks carry their true sizes.
    EXPECT_EQ(Slice(b, 0x7D, 7), (I3wBytes{0xF8, 0x01, 0x84, 0x00, 0x00, 0x00, 0x34}));
    // The letter S stands here as the plain number 0x53, not as the letter code 0xD3 that the
    // section records use. 0x20 is 32, the index of the first name.
    EXPECT_EQ(Slice(b, 0x93, 16),
              (I3wBytes{0xF2, 0x82, 0x01, 0x00, 0xCE, 0x20, 0x53, 0x02, 0x01, 'x', 0x10, 0x00, 0x01, 'y', 0x10, 0x01}));
    EXPECT_EQ(Slice(b, 0xA6, 10), (I3wBytes{0xF2, 0x82, 0x01, 0x01, 0xCE, 0x21, 0x58, 0x00, 0x10, 0x00}));
    EXPECT_EQ(Slice(b, 0xC6, 12), (I3wBytes{0xF1, 0xCE, 0x22, 0x82, 0x01, 0x00, 0x08, 0x02, 0xE2, 0xCE, 0x22, 0x10}));
    // Nineteen header bytes and a four-byte BE make 23, or 0x17.
    EXPECT_EQ(Slice(b, 0xD2, 7), (I3wBytes{0xF8, 0x04, 0x84, 0x00, 0x00, 0x00, 0x17}));
    // The function's BE carries its last address 0x105; the bare 0xF9 after it closes the
    // enclosing BB3.
    EXPECT_EQ(Slice(b, 0xE5, 5), (I3wBytes{0xF9, 0x82, 0x01, 0x05, 0xF9}));
    EXPECT_EQ(Slice(b, 0xFB, 7), (I3wBytes{0xF1, 0xCE, 0x23, 0x00, 0x07, 0x03, 0x00}));
    // Load data, trailer, module end.
    EXPECT_EQ(Slice(b, 0x129, 8), (I3wBytes{0xE5, 0x01, 0xE2, 0xD0, 0x01, 0x82, 0x01, 0x00}));
    EXPECT_EQ(Slice(b, 0x131, 2), (I3wBytes{0xED, 0x12}));
    EXPECT_EQ(Slice(b, 0x14B, 8), (I3wBytes{0xED, 0x06, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02}));
    EXPECT_EQ(Slice(b, 0x153, 8), (I3wBytes{0xE2, 0xC7, 0xBE, 0x82, 0x01, 0x00, 0xBF, 0xE1}));
}

TEST(I3wWriter, PartsCanBeLeftOutAndSizesZero)
{
    I3wProgram p = i3w_least_program();
    p.hasEntry = false;
    p.blockSizes = false;
    // This clears only the table entry. The debug blocks are still written, so the BB1 stays at
    // 0x7D and the file shrinks just by the seven bytes of the entry record.
    p.omitPart[4] = true;
    I3wBytes b = i3w_write(p);
    // ASW 4 and 6 give offset 0; the BB1 at 0x7D has size 0.
    EXPECT_EQ(Slice(b, 0x33, 8), (I3wBytes{0xE2, 0xD7, 0x04, 0x84, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(b, 0x43, 8), (I3wBytes{0xE2, 0xD7, 0x06, 0x84, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(b, 0x7D, 7), (I3wBytes{0xF8, 0x01, 0x84, 0, 0, 0, 0}));
    EXPECT_EQ(b.back(), 0xE1);
    EXPECT_EQ(b.size(), 347u - 7);
}

TEST(I3wWriter, LongLoadDataIsSplitAndRepeated)
{
    I3wProgram p;
    p.sections = {{1, ".code", "AS", 1, 0, 0x1000}};
    p.loads = {{1, 0, I3wBytes(300, 0x11), 4}};
    I3wBytes b = i3w_write(p);
    // SB, ASP, RE, then LD records of 126, 126 and 48 bytes.
    size_t at = 0;
    int lds = 0;
    // A plain search for the LD byte works because neither the records before the data nor the
    // 0x11 filler hold 0xED; the step below then jumps over the lead byte, the count and the data.
    while ((at = std::string(b.begin(), b.end()).find((char)0xED, at)) != std::string::npos) {
        lds++;
        EXPECT_TRUE(b[at + 1] == 126 || b[at + 1] == 48);
        at += 2 + b[at + 1];
    }
    EXPECT_EQ(lds, 3);
}

// Names are numbered in the order they are written, so the statements must keep the order of
// i3w_least_program for the files to match.
const char *kLeastDescription = R"(# the worked least file
processor DSP56300
module demo
section 1 AS .code 1 0x100 0x200
section 2 AS .data 2 0x10 0x10
begin module demo.c
  type 0x100 S point 2 "x" 0x10 0 "y" 0x10 1
  type 0x101 X "" 0 0x10 0
  global g_pt 0x100 2 0x10
  begin function main 0 0x101 0x100 0x105
  end
  begin lines demo.c
    line 3 0x100
    line 4 0x102
    line 5 0x104
  end
end
load 1 0x100 0c00000c00010c00020c00030c00040c0005
load 2 0x10 000001000002
entry 0x100
)";

TEST(I3wWriter, ATextDescriptionWritesTheSameFile)
{
    I3wProgram p;
    std::string err;
    ASSERT_TRUE(i3w_parse_description(kLeastDescription, p, err)) << err;
    EXPECT_EQ(i3w_write(p), i3w_write(i3w_least_program()));
}

TEST(I3wWriter, DescriptionErrorsNameTheLine)
{
    const struct {
        const char *text;
        const char *err;
    } cases[] = {
        {"frobnicate", "line 1: unknown statement \"frobnicate\""},
        {"\nsection 1 AS x 1 zz 0", "line 2: bad number \"zz\""},
        {"begin module m\n", "missing end"},
        {"end", "line 1: end without begin"},
        {"global g 1 2 3", "line 1: global outside a module or function"},
        {"processor \"abc", "line 1: unterminated string"},
    };
    for (const auto &c : cases) {
        I3wProgram p;
        std::string err;
        EXPECT_FALSE(i3w_parse_description(c.text, p, err)) << c.text;
        EXPECT_EQ(err, c.err);
    }
}

TEST(I3wWriter, NestedBlocksAndAssemblerModules)
{
    I3wProgram p;
    std::string err;
    ASSERT_TRUE(i3w_parse_description(R"(
section 1 AS .code 1 0 0x1000
begin module a.c
  notypes
  begin function f 2 0x101 0x100 0x1FF
    local i 0x10 1 param
    begin block 0x110 0x120
      register r 0x10 3
    end
  end
end
begin asm start.asm
  label _start 1 0x0 global
  asmsection .text 1 1 0 0x40
end
)",
                                        p, err))
        << err;
    // The checks below index modules directly, so a wrong count has to end the test here.
    ASSERT_EQ(p.modules.size(), 2u);
    const I3wFunction &f = p.modules[0].functions.at(0);
    EXPECT_EQ(f.frame, 2u);
    ASSERT_EQ(f.nested.size(), 1u);
    EXPECT_TRUE(f.nested[0].local);
    EXPECT_EQ(f.nested[0].vars.at(0).kind, I3W_REGISTER);
    EXPECT_TRUE(f.vars.at(0).parameter);
    EXPECT_TRUE(p.modules[1].assembler);
    EXPECT_EQ(p.modules[1].labels.at(0).global, 1u);
    EXPECT_EQ(p.modules[1].sections.at(0).size, 0x40u);
    // I3wProgram starts with hasEntry true, so a text without an entry statement has to turn it
    // off.
    EXPECT_FALSE(p.hasEntry);
    I3wBytes b = i3w_write(p);
    EXPECT_EQ(b.back(), 0xE1);
}

// The case list in EveryRecordItWritesIsSound depends on this text: a statement removed here can
// leave one of those cases unread.
const char *kRichDescription = R"(
processor DSP56300
module rich
casemode 1
section 1 AS .code 1 0 0x1000
section 2 AS .data 2 0x40 0x100
section 3 CR .rom -1 0 0x10
public main 19 0 0x100 1 1
public counter 8 0x10 0x40 2
begin module b.c
  type 0x100 S pair 2 "a" 0x10 0 "b" 0x10 1
  type 0x101 X "" 0 0x10 1
  type 0x102 O "" 0x100
  type 0x103 Z "" 0x10 9
  type 0x104 N color "red" 0 "green" 1
  type 0x105 T word 0x11
  type 0x106 G bits 1 "lo" 0x10 0 3 "hi" 0x10 3 5
  global g 0x100 2 0x40
  static s 0x10 2 0x42
  begin function f 3 0x101 0x200 0x2FF
    local x 0x10 1 param
    register r 0x10 4
    begin block 0x210 0x220
      local y 0x10 2
    end
    begin local inner 0 0x101 0x240 0x24F
    end
  end
  begin lines b.c
    line 10 0x200
    line 11 0x210 4
    begin lines inc.h
      line 1 0x240
    end
  end
end
begin asm crt.asm
  label F_start 1 0 global
  constant SIZE 0 16
  asmsection .text 1 1 0 0x40
end
load 1 0x100 0c00000c0001
load 2 0x40 000001 repeat 3
entry 0x100
)";

// Every record of a file using every part of a description reads back sound.
TEST(I3wWriter, EveryRecordItWritesIsSound)
{
    I3wProgram p;
    std::string err;
    ASSERT_TRUE(i3w_parse_description(kRichDescription, p, err)) << err;
    I3wBytes bytes = i3w_write(p);
    FILE *fp = tmpfile();
    ASSERT_NE(fp, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), fp);
    // C requires a repositioning call between writing and reading the same stream; this one also
    // puts the reader at the first byte.
    rewind(fp);
    auto prr = std::make_unique<PRR>();
    prr->fpAbs = fp;
    PRR *saved = v;
    // The reader finds its file through the global v, so the test's PRR stands in until the old
    // pointer is put back.
    v = prr.get();
    ieee_rd_init(0);
    std::set<int> cases;
    int records = 0;
    while (!ieee_at_end()) {
        char msg[IEEE_ERRMSG_SIZE];
        ASSERT_EQ(ieee_get_record(), 1) << ieee_error(msg);
        cases.insert(ieee_sep_case);
        records++;
    }
    // This call still sees the test's PRR. v is restored before the function ends, since prr frees
    // the object then.
    ieee_rd_init(0);
    v = saved;
    fclose(fp);
    EXPECT_GT(records, 40);
    // Sections, public names (ATI 19 and 8), blocks 1, 3, 4, 5, 6, 10, 11,
    // types, locals, registers, statics, globals, lines, labels, constants,
    // parameter marks, case mode, load data with repeat, entry, module end.
    for (int kase : {16, 6, 18, 19, 24, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 38, 39, 44, 45, 47, 50, 52,
                     53, 54, 55, 59, 60})
        EXPECT_TRUE(cases.count(kase)) << kase;
}

TEST(I3wWriter, MalformedCasesAreNamedOnceEach)
{
    std::set<std::string> names;
    for (const I3wCase &c : i3w_cases()) {
        // The second member is false when the name was already in the set, so a duplicate fails
        // and is printed.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_FALSE(c.bytes.empty());
    }
    EXPECT_EQ(names.size(), 18u);  // 3 warnings, errors 1-4 and 7-17
}

TEST(I3wTool, WritesTheLeastFile)
{
    // The process id keeps test runs at the same time from writing to one file.
    std::string out = std::string(testing::TempDir()) + "qpk_" + std::to_string(getpid()) + "_least.abs";
    std::string cmd = std::string(IEEE695W_TOOL) + " least " + out;
    ASSERT_EQ(system(cmd.c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    // Stream-buffer iterators skip no whitespace, so the bytes arrive unchanged. The extra
    // parentheses stop the line from declaring a function.
    I3wBytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, i3w_write(i3w_least_program()));
    std::remove(out.c_str());
    std::string bad = std::string(IEEE695W_TOOL) + " case nosuchcase " + out + " 2>/dev/null";
    EXPECT_NE(system(bad.c_str()), 0);
}

}  // namespace
