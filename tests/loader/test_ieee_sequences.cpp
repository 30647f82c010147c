// The multi-record attributes ATN 62, 63 and 64 as the writer encodes them:
// a heading record with the kind and the item count, then value records
// each joined to an ASN that carries the value. Read by the reader as one
// record per value, and applied by the loader: lifetimes of the current
// variable, stack deltas of the function at an address, the stack pointer's
// register and memory space, the virtual frame pointer of the function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/loader_testing.h"
#include "symbols/symbld.h"

namespace {

// The least program whose main has a register parameter v (register 16)
// followed by the given sequences, and the given sequences in its line
// block.
I3wProgram WithSequences(const std::vector<I3wSequence> &ofV, const std::vector<I3wSequence> &inLines = {},
                         const std::vector<I3wSequence> &ofModule = {})
{
    I3wProgram p = i3w_least_program();
    I3wModule &m = p.modules[0];
    I3wFunction &main = m.functions[0];
    I3wVar reg{I3W_REGISTER, "v", 0x10, 0, 16};
    reg.parameter = true;
    main.vars.push_back(reg);
    for (const I3wSequence &s : ofV) {
        I3wVar seq{I3W_SEQUENCE, ""};
        seq.seq = s;
        main.vars.push_back(seq);
    }
    for (const I3wSequence &s : ofModule) {
        I3wVar seq{I3W_SEQUENCE, ""};
        seq.seq = s;
        m.vars.push_back(seq);
    }
    m.lines[0].sequences = inLines;
    return p;
}

struct Range {
    uint32_t location;
    int sc;
    ADRT first, last;
    bool operator==(const Range &o) const
    {
        return location == o.location && sc == o.sc && first == o.first && last == o.last;
    }
};

std::ostream &operator<<(std::ostream &os, const Range &r)
{
    return os << "{" << r.location << ", sc " << r.sc << ", " << std::hex << r.first << ".." << r.last << std::dec
              << "}";
}

// v's lifetime list, whole-range entries shown with their bounds.
std::vector<Range> Lifetimes(const LoadedProgram &prog)
{
    std::vector<Range> out;
    SymRecord *v = prog.Named("v");
    if (!v)
        return out;
    for (SymLifetime *lt = sym_get_lifetime_info_list(v); lt; lt = lt->next)
        out.push_back({lt->location, SymClassFLifetime(lt), lt->adrFirst, lt->adrLast});
    return out;
}

const ADRT kWholeFirst = symbld_whole_range_first(), kWholeLast = symbld_whole_range_last();

TEST(IeeeSequences, AValueRecordComesWithItsAsnAsOneRecord)
{
    I3wBytes b;
    i3w_sequence(b, 40, i3w_seq_stack_location(30, 2));
    i3w_me(b);
    IeeeFile file(b);
    ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();  // the heading alone
    EXPECT_EQ(ieee_sep_case, 48);
    EXPECT_EQ(ieee.at_arg1, 52);
    EXPECT_EQ(ieee.at_arg2, 2);
    EXPECT_EQ(ieee.code, 0xF1);
    const int32_t values[2] = {30, 2};
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
        EXPECT_EQ(ieee_sep_case, 48) << i;  // the ASN sets no case of its own
        EXPECT_EQ(ieee.code, 0xE2) << i;
        EXPECT_EQ(ieee.at_arg2, i + 1);
        EXPECT_EQ(ieee.asn_index, 40);
        ASSERT_EQ(ieee_no_expr, 1);
        EXPECT_EQ(ieee_express[0], values[i]);
    }
}

TEST(IeeeSequences, ALifetimeOfFourItemsIsAddedOnceAfterItsFourthValue)
{
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(WithSequences({i3w_seq_lifetime(0x100, 2, 18, 0), i3w_seq_lifetime(0x102, 10, 18, 0)})))
        << prog.text();
    std::vector<Range> want = {{18, 4, Code(0x100), Code(0x102)}, {16, 4, kWholeFirst, kWholeLast}};
    EXPECT_EQ(Lifetimes(prog), want);
    EXPECT_EQ(prog.text(), "");

    // Three of the four values: the sequence never completes.
    I3wSequence cut = i3w_seq_lifetime(0x100, 2, 18, 0);
    cut.values.pop_back();
    ASSERT_TRUE(prog.Load(WithSequences({cut}))) << prog.text();
    want = {{16, 4, kWholeFirst, kWholeLast}};
    EXPECT_EQ(Lifetimes(prog), want);
}

TEST(IeeeSequences, AShortLifetimeTakesItsLastItemsFromTheSequenceBefore)
{
    // Count 2: address and kind; the location (a1) and space stay.
    I3wSequence close = {63, 70, 2, {0x104, 10}};
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(WithSequences({i3w_seq_lifetime(0x101, 2, 18, 0), close}))) << prog.text();
    std::vector<Range> want = {{18, 4, Code(0x101), Code(0x104)}, {16, 4, kWholeFirst, kWholeLast}};
    EXPECT_EQ(Lifetimes(prog), want);
}

TEST(IeeeSequences, StackLocationSetsRegisterAndMemorySpace)
{
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(WithSequences({}))) << prog.text();
    EXPECT_EQ(prog.prr()->iregStack, -1);
    ASSERT_TRUE(prog.Load(WithSequences({}, {}, {i3w_seq_stack_location(30, 3)}))) << prog.text();
    EXPECT_EQ(prog.prr()->iregStack, 30);
    EXPECT_EQ(prog.prr()->stackSpace, 3);
}

TEST(IeeeSequences, VirtualFramePointerOfTheFunction)
{
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(WithSequences({i3w_seq_vfp(0x10000123)}))) << prog.text();
    SymProcedure *main = prog.Pd(0);
    ASSERT_NE(main->pfi, nullptr);
    EXPECT_EQ(main->pfi->adrVFP, 0x123u);  // the offset within its space
}

TEST(IeeeSequences, StackDeltasReachTheFunctionAtTheirAddress)
{
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(WithSequences(
        {}, {i3w_seq_stack_delta(0x101, -3, 1), i3w_seq_stack_delta(0x102, 2, 0), i3w_seq_stack_delta(0x104, 0, 1)})))
        << prog.text();
    PRR *p = prog.prr();
    const struct {
        uint32_t at;
        int kind, offset;
    } cases[] = {
        {0x100, 1, 0}, {0x101, 1, -3}, {0x103, 1, -3}, {0x104, 1, 0}, {0x101, 0, 0}, {0x102, 0, 2}, {0x105, 0, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StackDeltaFAdr(p, Code(c.at), c.kind), c.offset) << std::hex << c.at << " kind " << c.kind;
    EXPECT_EQ(p->loadStats[PR_STAT_STACK_DELTA_BYTES], 3u * 16);
}

TEST(IeeeSequences, DescriptionStatementsWriteTheSequences)
{
    const char *text = R"(
section 1 AS .code 1 0x100 0x100
begin module s.c
  type 0x101 X "" 0 0x10 0
  stacklocation 30 2
  begin function f 2 0x101 0x100 0x10F
    register v 0x10 16 param
    lifetime 0x100 2 18 0
    lifetime 0x108 10 18 0
    vfp 0x10000007
    sequence 63 70 2 0x108 2
  end
  begin lines s.c
    line 1 0x100
    stackdelta 0x100 -3 1
  end
end
load 1 0x100 000000
entry 0x100
)";
    I3wProgram p;
    std::string err;
    ASSERT_TRUE(i3w_parse_description(text, p, err)) << err;
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(p)) << prog.text();
    EXPECT_EQ(prog.prr()->iregStack, 30);
    EXPECT_EQ(prog.Pd(0)->pfi->adrVFP, 7u);
    EXPECT_EQ(StackDeltaFAdr(prog.prr(), Code(0x105), 1), -3);
    // The last sequence opens a1 again at 0x108.
    std::vector<Range> want = {{18, 4, Code(0x108), ADRT_NONE},
                               {18, 4, Code(0x100), Code(0x108)},
                               {16, 4, kWholeFirst, kWholeLast}};
    EXPECT_EQ(Lifetimes(prog), want);

    const char *bad[] = {
        "begin module m.c\n stackdelta 0 0 1\nend\n",
        "begin module m.c\n vfp 0\nend\n",
        "lifetime 0 2 18 0\n",
        "begin module m.c\n lifetime 0 2\nend\n",
    };
    for (const char *b : bad) {
        I3wProgram q;
        EXPECT_FALSE(i3w_parse_description(b, q, err)) << b;
    }
}

}  // namespace
