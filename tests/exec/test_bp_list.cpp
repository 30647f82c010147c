// Listing lines of every type, sequence texts cut into states and resolved,
// and breakpoint numbers rewritten inside sequence texts.
#include "support/vct.h"
#include "tests/exec/test_bp.h"

namespace {

using BpList = BpTest;

// The address text of a breakpoint's start, as the listing prints it.
std::string StartText(bp_breakpoint_t *bp)
{
    // The start sits in a different member of type_data for DATA, so the type chooses which one is
    // read. The callers pass DATA and CODE breakpoints only.
    return Take(bp_DiAddrT_to_string(bp->type == BP_TYPE_DATA ? bp->type_data.data.start
                                                               : bp->type_data.code.start));
}

TEST_F(BpList, DataLines)
{
    bp_breakpoint_t *bp = Add("data", {"enabled=false", "addr=0x40", "size=4", "access_type=rw", "value=7"});
    // The number is set by hand, and the next breakpoint below takes 6: new numbers follow those
    // in the list, not a separate counter.
    bp->number = 5;
    std::string line = Line(bp);
    std::string head = "  5 DATA ", tail = " size=0x4 rw value=0x7 ";
    // The middle of the line depends on how the address prints, so head and tail are checked
    // apart. Without this check a line shorter than the tail would make the subtraction below wrap
    // around.
    ASSERT_GT(line.size(), head.size() + tail.size());
    EXPECT_EQ(line.substr(0, head.size()), head);
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    EXPECT_NE(line.find(StartText(bp)), std::string::npos);

    // An access of v alone prints no access word, and value with end_value prints as one range,
    // both in hexadecimal.
    bp_breakpoint_t *v = Add("data", {"name=w", "access_type=v", "value=1", "end_value=0x20"});
    // The name, the empty address and the access word each end in a blank.
    EXPECT_EQ(Line(v), "* 6 DATA w   value=(0x1-0x20) ");
}

TEST_F(BpList, CodeLines)
{
    // All rows go into one admin, so the number in each expected line is the row's index; a row
    // put in the middle shifts those after it. The current count prints before the count, so 2 of
    // 3 shows as "2/3", and the blanks inside the command braces are dropped.
    struct {
        std::initializer_list<const char *> options;
        const char *line;
    } cases[] = {
        {{"enabled=false", "method=none"}, "  0 CODE  "},
        {{"method=none", "count=3", "curr_count=2"}, "* 1 CODE  2/3 "},
        {{"method=none", "internal"}, "* 2 CODE  internal=true"},
        {{"method=none", "internal=SIO", "commands={ go }"}, "* 3 CODE  commands={go} internal=SIO"},
        {{"method=hard", "name=here", "probe_point"}, "* 4 CODE here  probe_point HARDWARE "},
        {{"method=none", "addr=nosuch.c#3"}, "  5 CODE nosuch.c#3 () "},
    };
    for (auto &c : cases) {
        bp_breakpoint_t *bp = Add("code", c.options);
        EXPECT_EQ(Line(bp), c.line);
    }
}

TEST_F(BpList, AnAddressGivenAsItsOwnTextShowsOnce)
{
    // The address is typed with a small p but prints as "_P:0x100". Where the typed text and the
    // printed address differ only in case, the line shows the address once instead of the text
    // followed by the address in parentheses.
    bp_breakpoint_t *bp = Add("code", {"addr=_p:0x100", "size=2", "method=soft"});
    EXPECT_EQ(StartText(bp), "_P:0x100");
    EXPECT_EQ(Line(bp), "* 0 CODE _P:0x100 size=0x2 SOFTWARE ");
    bp_breakpoint_t *data = Add("data", {"addr=_P:0x7", "access_type=w"});
    EXPECT_EQ(Line(data), "* 1 DATA _P:0x7 w ");
}

TEST_F(BpList, CounterAndSequenceLines)
{
    // The timer unit is not part of the line; the value stands there as given.
    bp_breakpoint_t *t = Add("time", {"timer_unit=seconds", "value=2", "absolute", "temporary"});
    EXPECT_EQ(Line(t), "* 0 TIME 2 ABS temporary ");
    bp_breakpoint_t *c = Add("cycles", {"name=c", "value=100", "enabled=0"});
    EXPECT_EQ(Line(c), "  1 CYC c 100 ");
    bp_breakpoint_t *i = Add("instructions");
    EXPECT_EQ(Line(i), "* 2 INSTR 0 ");
    bp_breakpoint_t *s = Add("sequence", {"value=(0 && 1), 2", "name=seq"});
    EXPECT_EQ(Line(s), "* 3 SEQ seq value=(0 && 1), 2 ");
    EXPECT_EQ(Line(Add("sequence")), "* 4 SEQ ");
}

// A STACKFRAME breakpoint lists like a CODE one, with its own word and its
// on_entry flag.
TEST_F(BpList, StackframeLines)
{
    bp_breakpoint_t *bp = Add("stackframe", {"on_entry", "temporary"});
    EXPECT_EQ(Line(bp), "* 0 STACK  on_entry temporary HARDWARE ");
    // A bare on_entry sets the flag and "on_entry=false" clears it, which takes the word out of
    // the line.
    Set(bp, {"on_entry=false", "enabled=false"});
    EXPECT_EQ(Line(bp), "  0 STACK  temporary HARDWARE ");
}

TEST_F(BpList, VectorsOfLinesAndStates)
{
    bp_breakpoint_t *a = Add("code", {"method=none"});
    Add("cycles", {"value=5"});
    bp_breakpoint_t *s = Add("sequence", {"value=(0 && 1), 1"});
    // The breakpoint passed as second argument is not in the result: a has number 0, and the two
    // lines are those of 1 and 2.
    vct_t *lines = bp_breakpoints_to_vector_list(admin, a);
    ASSERT_EQ(vct_size(lines), 2);
    EXPECT_STREQ(vcts_get(lines, 0), "* 1 CYC 5 ");
    EXPECT_STREQ(vcts_get(lines, 1), "* 2 SEQ value=(0 && 1), 1 ");
    vcts_delete(lines);
    vct_t *states = bp_seq_to_vector_list(s);
    ASSERT_EQ(vct_size(states), 2);
    EXPECT_STREQ(vcts_get(states, 0), "(0 && 1)");
    EXPECT_STREQ(vcts_get(states, 1), "1");
    vcts_delete(states);
    // Any other type than a sequence gives null, not an empty vector, so there is nothing to
    // delete here.
    EXPECT_EQ(bp_seq_to_vector_list(a), nullptr);
}

TEST(BpSequenceText, StatesAreCutAtTopLevelParenthesesAndSeparators)
{
    // Blanks, tabs and commas in front of a state are skipped. Behind it only blanks go, so "(1 &&
    // 2), 3" leaves ", 3" and the next call drops the comma. Parentheses nest, and a group that is
    // not closed runs to the end of the text.
    struct {
        const char *text, *state, *rest;
    } cases[] = {
        {"((1 2) 3) 4", "((1 2) 3)", "4"},
        {"(1 2", "(1 2", ""},
        {" ,\t1,2", "1", ",2"},
        {"(1 && 2), 3", "(1 && 2)", ", 3"},
        {"", "", ""},
        {",, ", "", ""},
    };
    for (auto &c : cases) {
        // Starting from null shows that rest is set for an empty text too, where it must point at
        // an empty string.
        const char *rest = nullptr;
        EXPECT_EQ(Take(duplicate_next_state(c.text, &rest)), c.state) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

using BpSequences = BpTest;

std::string Resolved(bp_admin_t *admin, const char *text)
{
    bp_sequence_states_t st{};
    st.text = const_cast<char *>(text);
    // The parser returns how many breakpoints it found and fills two parallel arrays, one of
    // records and one of flags, which the caller frees.
    int n = bp_sequence_parse_state(admin, &st);
    std::string s;
    for (int i = 0; i < n; i++)
        s += (i ? " " : "") + std::to_string(st.breakpoints[i]->number) + ":" + std::to_string(st.flags[i]);
    free(st.breakpoints);
    free(st.flags);
    return s;
}

TEST_F(BpSequences, StatesResolveToBreakpointsAndOperatorWords)
{
    for (int i = 0; i < 4; i++)
        Add("code");
    bp_breakpoint_t *loop = Add("code", {"name=loop"});
    bp_breakpoint_t *loop2 = Add("code", {"name=loop2"});
    ASSERT_EQ(loop->number, 4u);
    ASSERT_EQ(loop2->number, 5u);
    // Flags belong to the operand behind the operator: 1 for not, 2 for and, 4 for or. In "(1 &&
    // !2 || 3)" breakpoint 2 gets 2 + 1 = 3 and breakpoint 3 gets 4. Unknown numbers such as 9 and
    // operators without an operand behind them are dropped. Names match whole and without regard
    // to case, so "loop2" is not taken for loop.
    struct {
        const char *text, *resolved;
    } cases[] = {
        {"(1 && !2 || 3)", "1:0 2:3 3:4"},
        {"1 2 9", "1:0 2:0"},
        {"1 && ", "1:0"},
        {"loop2", "5:0"},
        {"LOOP or loop2", "4:0 5:4"},
        {"! && 1 and 2", "1:3 2:2"},
        {"-1", ""},
        {"", ""},
    };
    for (auto &c : cases)
        EXPECT_EQ(Resolved(admin, c.text), c.resolved) << c.text;
}

TEST_F(BpSequences, TheValueIsCutIntoStatesAndResolvedAgainEachTime)
{
    Add("code");
    Add("code");
    bp_breakpoint_t *s = Add("sequence", {"value=  (0 && 1), 1"});
    bp_sequence_t *seq = &s->type_data.seq;
    ASSERT_EQ(seq->state_count, 2u);
    EXPECT_STREQ(seq->text, "(0 && 1), 1");
    EXPECT_EQ(seq->states[0]->count, 2);
    EXPECT_EQ(seq->states[1]->count, 1);
    // Moved on by hand, so that the reset to the first state by the new value can be seen.
    seq->current_state = 1;
    Set(s, {"value=0"});
    EXPECT_EQ(seq->state_count, 1u);
    EXPECT_EQ(seq->current_state, 0u);
    Set(s, {"value="});
    EXPECT_EQ(seq->state_count, 0u);
    EXPECT_EQ(seq->text, nullptr);
}

std::string Corrected(const char *text, std::initializer_list<std::pair<int, int>> map)
{
    bp_number_mapping_t *list = nullptr;
    for (auto &m : map)
        EXPECT_NE(bp_number_mapping_add(&list, m.first, m.second), nullptr);
    // The rewritten text can be longer than the one passed in, as when 9 becomes 100000, so only
    // the returned pointer is used from here on.
    char *t = bp_correct_sequence(strdup(text), list);
    bp_number_mapping_list_free(list);
    return Take(t);
}

TEST(BpNumberMapping, NumbersAreRewrittenOnceAndWhole)
{
    EXPECT_EQ(Corrected("1 && 21 && 12 (1,21)", {{1, 5}}), "5 && 21 && 12 (5,21)");
    EXPECT_EQ(Corrected("9", {{9, 100000}}), "100000");
    EXPECT_EQ(Corrected("100000 || 7", {{100000, 9}}), "9 || 7");
    // All at once: what one node wrote is not rewritten by the next.
    EXPECT_EQ(Corrected("0 && 1", {{0, 1}, {1, 2}}), "1 && 2");
    // A swap shows why one pass is needed: applying the pairs in turn would first give "(2 2) 2 2"
    // and then "(1 1) 1 1".
    EXPECT_EQ(Corrected("(1 2) 2 1", {{1, 2}, {2, 1}}), "(2 1) 1 2");
    // Digits inside a name are not a number of their own.
    EXPECT_EQ(Corrected("loop1 && 1 || x_1 || 1a", {{1, 3}}), "loop1 && 3 || x_1 || 1a");
    char *text = strdup("1");
    // With no mapping the same pointer comes back, so the text is freed once.
    EXPECT_EQ(bp_correct_sequence(text, nullptr), text);
    free(text);
    EXPECT_EQ(bp_correct_sequence(nullptr, nullptr), nullptr);
}

}  // namespace
