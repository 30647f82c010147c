// What each option does to a breakpoint and reads back as, the rules that
// tie options together, reading options, matching and option lists.
#include <random>
#include <cstring>
#include <iterator>
#include "cmd/display/display.h"
#include "target/adr.h"
#include "target/val.h"
#include "tests/exec/test_bp.h"

namespace {

// Reduces an instrument address to its offset, so the tests can compare ranges with plain numbers.
uint32_t Off(const DiAddrT &d)
{
    return OffsetFAdrt(ADRTFDiAddrT(d));
}

// Joins the options that were given to the breakpoint with commas, in the order it keeps them.
// `leave_out` names one option to omit. The texts are copied into the string before the list is
// freed.
std::string Specified(bp_breakpoint_t *bp, const char *leave_out = nullptr)
{
    bp_optionslist_t list = nullptr;
    int32_t n = bp_breakpoint_get_specified_options(bp, &list, leave_out);
    std::string s;
    for (int32_t i = 0; i < n; i++)
        s += std::string(i ? "," : "") + list[i];
    bp_optionslist_free(&list, &n);
    return s;
}

using BpValues = BpTest;

// The address group of a CODE or DATA breakpoint, whichever it is.
struct Range {
    // `flags` records which of address, end and size were given; the others are derived. `end` is
    // the last address inside the range, not the one after it.
    uint32_t flags, start, end, size;
};

// Any type other than data is read through the code member, so only code and data breakpoints may
// be passed in.
Range RangeOf(bp_breakpoint_t *bp)
{
    if (bp->type == BP_TYPE_DATA) {
        const bp_data_t &d = bp->type_data.data;
        return {d.flags, Off(d.start), Off(d.end), d.size};
    }
    const bp_code_t &c = bp->type_data.code;
    return {c.flags, Off(c.start), Off(c.end), c.size};
}

TEST_F(BpValues, StartEndAndSizeDescribeOneRange)
{
    for (const char *type : {"code", "data"}) {
        SCOPED_TRACE(type);
        // The end is inclusive: 0x100 + 4 - 1 = 0x103. The next case gives the size before the
        // address and must come to the same kind of range.
        Range a = RangeOf(Add(type, {"addr=0x100", "size=4"}));
        EXPECT_EQ(a.end, 0x103u);
        EXPECT_EQ(a.flags, (uint32_t)(ADDR_SET | SIZE_SET));
        Range b = RangeOf(Add(type, {"size=4", "addr=0x200"}));
        EXPECT_EQ(b.start, 0x200u);
        EXPECT_EQ(b.end, 0x203u);
        Range c = RangeOf(Add(type, {"end_addr=0x31F", "addr=0x300"}));
        // Here the size is derived from the two ends, 0x31F - 0x300 + 1 = 0x20, and SIZE_SET stays
        // clear because no size was given.
        EXPECT_EQ(c.size, 0x20u);
        EXPECT_EQ(c.flags, (uint32_t)(ADDR_SET | END_SET));
        Range d = RangeOf(Add(type, {"addr=0x400"}));
        EXPECT_EQ(d.end, 0x400u);
        EXPECT_EQ(d.size, 1u);
        // An end below the start, then the start again: the size is kept
        // and the end follows it.
        Range e = RangeOf(Add(type, {"addr=0x500", "size=8", "end_addr=0x4F0", "addr=0x600"}));
        EXPECT_EQ(e.flags, (uint32_t)(ADDR_SET | SIZE_SET));
        // The subtraction wraps in 32 bits to 0xFFFFFFF0, and adding 0x600 wraps again, so the
        // expected end is 0x5F0: as far below the new start as 0x4F0 was below 0x500.
        EXPECT_EQ(e.end, 0x600u + (0x4F0u - 0x500u));
        // The second type starts from an empty list.
        EXPECT_EQ(bp_admin_remove_all_breakpoints(admin), BP_OK);
    }
}

TEST_F(BpValues, ReadersOfTheAddressGroup)
{
    bp_breakpoint_t *code = Add("code", {"size=4"});
    EXPECT_EQ(Opt(code, "addr"), "<none>");
    EXPECT_EQ(Take(bp_get_code_option(code, BP_OPT_SIZE)), "4");
    Set(code, {"end_addr=fail"});
    EXPECT_EQ(Take(bp_get_code_option(code, BP_OPT_END_ADDR)), "<none>");
    bp_breakpoint_t *data = Add("data", {"addr=_x:0x40", "size=8"});
    EXPECT_EQ(Take(bp_get_data_option(data, BP_OPT_SIZE)), "0x8");
    std::string start = Take(bp_get_data_option(data, BP_OPT_ADDR));
    // What stands before the colon depends on how _x resolves, so only the last five characters
    // are compared. The end is 0x40 + 8 - 1 = 0x47.
    EXPECT_EQ(start.substr(start.size() - 5), ":0x40");
    std::string end = Take(bp_get_data_option(data, BP_OPT_END_ADDR));
    EXPECT_EQ(end.substr(end.size() - 5), ":0x47");
    EXPECT_EQ(Opt(data, "addr"), "_x:0x40");  // as given
}

// A pair of braces comes off only if the first brace is closed by the very last one, and blanks
// are trimmed around each layer. In "{a} else {b}" the first brace closes after a, so both pairs
// stay; "{a}}" and "{{a}" are unbalanced and stay as they are.
TEST_F(BpValues, CommandsAreTrimmedAndUnwrappedPairByPair)
{
    struct {
        const char *text;
        const char *stored;
    } cases[] = {
        {"commands={{ a; b }}", "a; b"},
        {"commands={ go }", "go"},
        {"commands=  go  ", "go"},
        {"commands={}", "<none>"},
        {"commands=", "<none>"},
        {"commands={a} else {b}", "{a} else {b}"},
        {"commands={{a} else {b}}", "{a} else {b}"},
        {"commands={a}}", "{a}}"},
        {"commands={{a}", "{{a}"},
    };
    for (auto &c : cases) {
        bp_breakpoint_t *bp = Add("code", {c.text});
        EXPECT_EQ(std::string(bp->commands ? bp->commands : "<none>"), c.stored) << c.text;
        // Empty commands are stored as a null pointer, yet the option reads back as an empty
        // string, because it was given.
        EXPECT_EQ(Opt(bp, "commands"), std::string(c.stored) == "<none>" ? "" : c.stored) << c.text;
    }
}

TEST_F(BpValues, ChangeSetsGiveCommandsBackWithTheirOwnBraces)
{
    bp_breakpoint_t *from = Add("code", {"commands={a} else {b}", "name=n", "temporary"});
    bp_breakpoint_t *to = Add("code", {"name=n"});
    bp_optionslist_t list = nullptr;
    int n = bp_get_specified_changes(from, to, &list);
    // The name is the same on both sides and is left out. The commands get one extra pair of
    // braces, which the setter strips again, and the bare flag is written out as "=true".
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(list[0], "commands={{a} else {b}}");
    EXPECT_STREQ(list[1], "temporary=true");
    bp_breakpoint_set_options(to, list, n);
    EXPECT_STREQ(to->commands, "{a} else {b}");
    EXPECT_EQ(to->temporary, 1);
    int32_t count = n;
    bp_optionslist_free(&list, &count);
    // Once the set has been applied the two sides agree, so a second comparison yields 0 and
    // leaves the list null.
    EXPECT_EQ(bp_get_specified_changes(from, to, &list), 0);
    EXPECT_EQ(list, nullptr);
}

// The change set as the option reader answers both sides, pair by pair.
std::vector<std::string> ChangesThroughTheReader(bp_breakpoint_t *from, bp_breakpoint_t *to)
{
    std::vector<std::string> changes;
    // Only options given to `from` are walked, so one that only `to` has can never appear as a
    // change.
    for (bp_option_pair_t *p = from->specified; p; p = p->next) {
        if (!p->name)
            continue;
        // The reader hands back allocated strings or null, and both are freed at the end of each
        // round. A null on the `from` side becomes an empty value in the text.
        char *now = bp_breakpoint_get_option(from, p->name), *was = bp_breakpoint_get_option(to, p->name);
        if (bp_need_to_set_option(p->name, now, was)) {
            std::string text = now ? now : "";
            if (now && strcmp(p->name, "commands") == 0)
                text = "{" + text + "}";
            changes.push_back(std::string(p->name) + "=" + text);
        }
        free(now);
        free(was);
    }
    return changes;
}

// Random option histories on both sides (names in other cases and orders,
// flags without values, options one side never got): the change set reads
// what the option reader reads.
TEST_F(BpValues, ChangeSetsReadBothSidesAsTheOptionReaderDoes)
{
    static const char *const pool[] = {"name=a",      "Name=b",          "enabled=false",  "ENABLED=true",
                                       "temporary",   "temporary=false", "count=2",        "reset_count=3",
                                       "description=", "description=x",  "commands={ go }", "commands={go}",
                                       "probe_point", "addr=16",         "addr=32",        "size=2"};
    // The fixed seed gives the same histories on each run, so a failing round can be repeated by
    // its number.
    std::mt19937 rng(11);
    // Applies zero to two batches of zero to three options, each batch as one call, so repeated
    // and contradicting options occur both within a call and across calls.
    auto history = [&](bp_breakpoint_t *bp) {
        for (int batch = 0, batches = (int)(rng() % 3); batch < batches; batch++) {
            std::vector<const char *> texts;
            for (int i = 0, n = (int)(rng() % 4); i < n; i++)
                texts.push_back(pool[rng() % std::size(pool)]);
            bp_breakpoint_set_options(bp, texts.data(), (int)texts.size());
        }
    };
    for (int round = 0; round < 400; round++) {
        SCOPED_TRACE(round);
        bp_breakpoint_t *from = Add("code"), *to = Add("code");
        history(from);
        history(to);
        if (rng() % 2) {
            // The same options in the same order, then `from` edited, as
            // the breakpoint dialog's working copy is.
            bp_admin_remove_breakpoint(admin, to);
            to = Add("code");
            // Read first: setting `to` may change `from` (one enabled at an
            // address disables the other).
            std::vector<std::string> given;
            // A pair without a value is rebuilt as the bare name and one with an empty value as
            // "name=", since the two are different things to the option parser.
            for (bp_option_pair_t *p = from->specified; p; p = p->next)
                given.push_back(std::string(p->name) + (p->value ? "=" + std::string(p->value) : ""));
            for (const std::string &text : given) {
                const char *texts[] = {text.c_str()};
                bp_breakpoint_set_options(to, texts, 1);
            }
            history(from);
        }
        bp_optionslist_t list = nullptr;
        int n = bp_get_specified_changes(from, to, &list);
        std::vector<std::string> got;
        for (int i = 0; i < n; i++)
            got.emplace_back(list[i]);
        int32_t count = n;
        bp_optionslist_free(&list, &count);
        // The vectors are compared element by element, so the order of the changes has to agree as
        // well as their text.
        EXPECT_EQ(got, ChangesThroughTheReader(from, to));
        // Both go before the next round; otherwise enabled breakpoints left at the pool's
        // addresses would be disabled by later rounds and the list would keep growing.
        bp_admin_remove_breakpoint(admin, from);
        bp_admin_remove_breakpoint(admin, to);
    }
}

TEST_F(BpValues, ChangeSetsSetOptionsButNeverRemoveThem)
{
    bp_breakpoint_t *from = Add("code", {"commands={ go }", "description="});
    bp_breakpoint_t *to = Add("code", {"description=old", "task_id=x"});
    bp_optionslist_t list = nullptr;
    int n = bp_get_specified_changes(from, to, &list);
    // `task_id` is set only on the target side and is not mentioned. The empty description is a
    // change all the same, as it replaces "old" with nothing.
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(list[0], "commands={go}");
    EXPECT_STREQ(list[1], "description=");
    int32_t count = n;
    bp_optionslist_free(&list, &count);
}

// No new text and empty old text count as equal. Case is ignored for "TRUE" against "true", and
// one pair of braces is ignored for commands but not for a name. Blanks inside the braces do
// count, so "go" against "{ go }" has to be set.
TEST_F(BpValues, WhetherAnOptionMustBeSet)
{
    struct {
        const char *name, *new_text, *old_text;
        int need;
    } cases[] = {
        {"name", nullptr, "", 0},        {"name", nullptr, "x", 1},
        {"enabled", "TRUE", "true", 0},  {"commands", "go", "{go}", 0},
        {"commands", "{go}", "go", 0},   {"name", "go", "{go}", 1},
        {"commands", "go", "{ go }", 1}, {"name", "", "", 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(bp_need_to_set_option(c.name, c.new_text, c.old_text), c.need)
            << c.name << " " << (c.new_text ? c.new_text : "(none)");
}

// `count` sets both counters, while `curr_count` and `reset_count` set one and leave the other at
// 1. Numbers follow the C prefixes: 0x10 is 16 and 010 is octal 8.
TEST_F(BpValues, CountsOfZeroOrNothingAreOne)
{
    struct {
        const char *text;
        int32_t curr, reset;
    } cases[] = {
        {"count=0", 1, 1},       {"count=", 1, 1},       {"count", 1, 1},
        {"count=3", 3, 3},       {"reset_count=0", 1, 1}, {"curr_count=0x10", 16, 1},
        {"reset_count=010", 1, 8},
    };
    for (auto &c : cases) {
        bp_breakpoint_t *bp = Add("code", {c.text});
        EXPECT_EQ(bp->curr_count, c.curr) << c.text;
        EXPECT_EQ(bp->reset_count, c.reset) << c.text;
    }
    bp_breakpoint_t *bp = Add("code", {"target_id=0x2A"});
    EXPECT_EQ(bp->target_id, 42u);
    EXPECT_EQ(Opt(bp, "count"), "1");
    EXPECT_EQ(bp_get_general_option(bp, BP_OPT_TARGET_ID), nullptr);  // not installed
}

TEST_F(BpValues, InstalledCannotBeSet)
{
    // The message is wanted in bptest::window, so the flag is on only around the refused option
    // and is put back before the checks.
    vfWindows = 1;
    bp_breakpoint_t *bp = Add("code");
    Set(bp, {"installed=true"});
    vfWindows = 0;
    EXPECT_EQ(bptest::window, "General option not handled in switch\n");
    EXPECT_EQ(bp->installed, 0);
    EXPECT_EQ(Opt(bp, "installed"), "false");
    // The refused option is not kept among the specified ones either, so it cannot travel on in a
    // change set.
    EXPECT_EQ(Specified(bp), "");
}

TEST_F(BpValues, EnablingDisablesTheOtherOfItsTypeAtItsAddress)
{
    bp_breakpoint_t *a = Add("code", {"addr=0x100"});
    bp_breakpoint_t *d = Add("data", {"addr=0x100"});
    // `enabled=false` stands before the address, so that adding this breakpoint does not already
    // disable the first one at 0x100.
    bp_breakpoint_t *b = Add("code", {"enabled=false", "addr=0x100"});
    bp_breakpoint_t *far = Add("code", {"addr=0x104"});
    ASSERT_TRUE(a->enabled && d->enabled && !b->enabled && far->enabled);
    RecordAdmin();
    for (bp_breakpoint_t *x : {a, b, d})
        bp_breakpoint_add_callback(x, CBL_BP_STATE_CHANGE, bptest::BreakpointRecorder, nullptr);
    Set(b, {"enabled=true"});
    EXPECT_FALSE(a->enabled);
    EXPECT_TRUE(b->enabled);
    EXPECT_TRUE(d->enabled);
    EXPECT_TRUE(far->enabled);
    // The other breakpoint is disabled and reported in full before the new one is enabled. Number
    // 1, the data breakpoint at the same address, gets no event because only breakpoints of the
    // same type compete.
    EXPECT_EQ(bptest::events,
              (std::vector<std::string>{"bp CBL_BP_STATE_CHANGE 0", "CBL_BP_REMOVE 0", "CBL_BP_ADD 0",
                                        "bp CBL_BP_STATE_CHANGE 2", "CBL_BP_REMOVE 2",
                                        "CBL_BP_ADD 2"}));
}

TEST_F(BpValues, ChangingACodeBreakpointIsARemovalAndAnAddition)
{
    bp_breakpoint_t *code = Add("code");
    bp_breakpoint_t *data = Add("data");
    RecordAdmin();
    // Only the code breakpoint is announced to the admin's listeners as removed and added; the
    // same change to a data breakpoint raises no event there.
    Set(code, {"enabled=false"});
    EXPECT_EQ(bptest::events, (std::vector<std::string>{"CBL_BP_REMOVE 0", "CBL_BP_ADD 0"}));
    bptest::events.clear();
    Set(data, {"enabled=false"});
    EXPECT_TRUE(bptest::events.empty());
}

TEST_F(BpValues, TimerValuesInSecondsOrTicks)
{
    bp_breakpoint_t *t = Add("time", {"timer_unit=seconds", "value=2"});
    EXPECT_EQ(Take(bp_get_time_option(t, BP_OPT_VALUE)), "2.000000");
    // The field is changed behind the option's back to tell the two readers apart:
    // bp_get_time_option formats the field, while the general reader still returns the "2" that
    // was given.
    t->type_data.time.value.secs = 0.5;
    EXPECT_EQ(Take(bp_get_time_option(t, BP_OPT_VALUE)), "0.500000");
    EXPECT_EQ(Take(bp_get_time_option(t, BP_OPT_TIMER_UNIT)), "true");
    EXPECT_EQ(Opt(t, "value"), "2");
    EXPECT_EQ(Opt(t, "timer_unit"), "seconds");
    bp_breakpoint_t *ticks = Add("time", {"value=1000"});
    EXPECT_EQ(Opt(ticks, "timer_unit"), "false");
    EXPECT_EQ(Take(bp_get_time_option(ticks, BP_OPT_VALUE)), "1000");
    EXPECT_EQ(bp_breakpoint_get_int_option(ticks, "value"), 1000);
    Set(ticks, {"value=fail"});
    // A value that cannot be evaluated leaves the earlier tick count standing.
    EXPECT_EQ(ticks->type_data.time.value.ticks, 1000u);
}

TEST_F(BpValues, CountersAndAbsoluteOnes)
{
    bp_breakpoint_t *cyc = Add("cycles", {"value=500", "count=3"});
    bp_breakpoint_t *ins = Add("instructions", {"value=500"});
    Set(cyc, {"value=fail"});
    Set(ins, {"value=fail"});
    // The same bad value has different effects: a cycles breakpoint falls to 0, an instructions
    // breakpoint keeps its 500.
    EXPECT_EQ(cyc->type_data.count.value, 0u);
    EXPECT_EQ(ins->type_data.count.value, 500u);
    EXPECT_EQ(cyc->curr_count, 3);
    Set(cyc, {"absolute=1"});
    EXPECT_EQ(cyc->curr_count, 1);
    EXPECT_EQ(cyc->reset_count, 1);
    // Making the breakpoint absolute sets both counters to 1 and also drops `count=3` from the
    // specified options.
    EXPECT_EQ(Specified(cyc), "value=fail,absolute=1");
    EXPECT_EQ(bp_breakpoint_get_bool_option(cyc, "abs"), 1);
    EXPECT_EQ(bp_breakpoint_get_bool_option(ins, "abs"), 0);
}

TEST_F(BpValues, DataAccessValueAndForeignOptions)
{
    bp_breakpoint_t *bp = Add("data", {"access_type=rw", "value=7", "data_aux=-2"});
    EXPECT_EQ(Take(bp_get_data_option(bp, BP_OPT_ACCESS_TYPE)), "RW");
    EXPECT_EQ(Take(bp_get_data_option(bp, BP_OPT_VALUE)), "0x7");
    // The reader shows the 32-bit pattern, so -2 appears as 0xfffffffe.
    EXPECT_EQ(Take(bp_get_data_option(bp, BP_OPT_DATA_AUX)), "0xfffffffe");
    EXPECT_EQ(bp_breakpoint_get_int_option(bp, "access"), BP_ACCESS_R | BP_ACCESS_W);

    Set(bp, {"value=zz", "method=hard", "colour=red", "on_entry"});
    // The unreadable value clears only the flag and the old 7 stays in the field, so VALUE_SET
    // must be checked before the field is used.
    EXPECT_EQ(bp->type_data.data.flags & VALUE_SET, 0u);
    EXPECT_EQ(UInt32FVal(&bp->type_data.data.value), 7u);
    EXPECT_EQ(Opt(bp, "value"), "zz");
    EXPECT_EQ(Opt(bp, "method"), "<none>");
    // Options foreign to data breakpoints are not recorded. Setting `value` again moved it from
    // the middle to the end of the list.
    EXPECT_EQ(Specified(bp), "access_type=rw,data_aux=-2,value=zz");

    Set(bp, {"access_type="});
    EXPECT_EQ(bp->type_data.data.access, 0u);
    EXPECT_EQ(Take(bp_get_data_option(bp, BP_OPT_ACCESS_TYPE)), "<none>");
}

TEST_F(BpValues, StackframesTakeOnEntryOnly)
{
    bp_breakpoint_t *bp = Add("stackframe", {"on_entry", "addr=0x100", "method=soft"});
    EXPECT_EQ(bp->type_data.stack.on_entry, 1u);
    // The zero flags show that the address was ignored and not merely hidden from the option list.
    EXPECT_EQ(bp->type_data.stack.code.flags, 0u);
    EXPECT_EQ(Specified(bp), "on_entry");
    EXPECT_EQ(Take(bp_get_stackframe_option(bp, BP_OPT_ON_ENTRY)), "true");
    Set(bp, {"on_entry=false"});
    EXPECT_EQ(Opt(bp, "on_entry"), "false");
    EXPECT_EQ(bp_breakpoint_get_int_option(bp, "method"), 0);
}

TEST_F(BpValues, OptionsReadBackAsGivenUnderThatVeryName)
{
    bp_breakpoint_t *bp = Add("code", {"temporary=yes", "description", "internal=SIO"});
    EXPECT_EQ(Opt(bp, "temporary"), "yes");
    // The given text "yes" belongs to the exact name it was given under. The short form still
    // finds the option, but answers from the breakpoint's state.
    EXPECT_EQ(Opt(bp, "temp"), "true");
    EXPECT_EQ(Opt(bp, "description"), "<none>");
    EXPECT_EQ(Opt(bp, "internal"), "SIO");
    EXPECT_EQ(bp->internal, 1);
    EXPECT_EQ(Opt(bp, "bogus"), "<none>");
    bp_breakpoint_t *plain = Add("code");
    EXPECT_EQ(bp_breakpoint_set_option(plain, "temporary", ""), BP_OK);
    EXPECT_EQ(Opt(plain, "temporary"), "true");
    // An empty value passed through bp_breakpoint_set_option is kept as a bare flag, without an
    // equals sign.
    EXPECT_EQ(Specified(plain), "temporary");
    EXPECT_EQ(bp_breakpoint_set_option(plain, "", "x"), BP_ERR_ARGUMENT);
    Set(plain, {"Name=x", "name=y"});
    // Names are matched without regard to case when set, so the second spelling replaced the
    // first. Leaving out does look at case: "Name" does not drop "name".
    EXPECT_EQ(Specified(plain, "Name"), "temporary,name=y");
    EXPECT_EQ(bp_breakpoint_get_int_option(plain, "number"), 1);

    char *a = nullptr, *b = nullptr;
    // The arguments are pairs of a name and a place for the result, and the null ends the list.
    EXPECT_EQ(bp_breakpoint_va_get_options(plain, "name", &a, "type", &b, nullptr), BP_OK);
    EXPECT_EQ(Take(a), "y");
    EXPECT_EQ(Take(b), "CODE");
}

// A leading "!" asks that the option be off, and "=!" that its value differ. Values match whole
// and in any case, so "c" does not match CODE. "name=!d" fails on a breakpoint without a name: a
// differing value still needs a value. An empty or null string matches.
TEST_F(BpValues, MatchingOptionsStrings)
{
    bp_breakpoint_t *fss = Add("code", {"internal=FSS"});
    bp_breakpoint_t *code = Add("code");
    bp_breakpoint_t *data = Add("data", {"name=d"});
    struct {
        bp_breakpoint_t *bp;
        const char *options;
        int match;
    } cases[] = {
        {fss, "!internal", 0},     {code, "!internal", 1},   {fss, "internal", 1},
        {code, "internal", 0},     {code, "type=code", 1},   {data, "type=code", 0},
        {code, "type=c", 0},       {data, "type=!code", 1},  {code, "type=!code", 0},
        {data, "name", 1},         {code, "name", 0},        {code, "name=!d", 0},
        {data, "name=!x,type=DATA", 1}, {data, "", 1},       {code, nullptr, 1},
        {fss, "internal=fss", 1},
    };
    for (auto &c : cases)
        EXPECT_EQ(bp_breakpoint_has_matching_options(c.bp, c.options), c.match)
            << c.bp->number << " " << (c.options ? c.options : "(none)");
}

TEST_F(BpValues, ABreakpointLiesInAHalfOpenRange)
{
    bp_breakpoint_t *bp = Add("code", {"addr=0x100", "size=16"});
    address_t s = bp_breakpoint_get_start_adr(bp);
    address_t r1[] = {s, address_t_add_UINT32_to_address_t(&s, 0x10)};
    // The breakpoint covers 0x100 to 0x10F. A range ending at 0x10F excludes that last byte, so
    // the breakpoint no longer lies wholly inside.
    address_t r2[] = {s, address_t_add_UINT32_to_address_t(&s, 0xF)};
    EXPECT_EQ(bp_breakpoint_address_in_range(bp, r1), 1);
    EXPECT_EQ(bp_breakpoint_address_in_range(bp, r2), 0);
    address_t inside = address_t_add_UINT32_to_address_t(&s, 0xF);
    address_t outside = address_t_add_UINT32_to_address_t(&s, 0x10);
    EXPECT_EQ(bp_admin_enabled_code_breakpoints_at_address(admin, inside), 1);
    EXPECT_EQ(bp_admin_enabled_code_breakpoints_at_address(admin, outside), 0);
    EXPECT_EQ(bp_admin_get_breakpoint_by_address(admin, s), bp);
    // The lookup by address compares the start only, though the enabled count above accepts any
    // address the breakpoint covers.
    EXPECT_EQ(bp_admin_get_breakpoint_by_address(admin, inside), nullptr);
}

TEST_F(BpValues, EnumerationsAndOptionLists)
{
    Add("code", {"name=a"});
    Add("data");
    Add("code", {"enabled=0"});
    // The counter is static so that the lambda needs no capture and can be passed as a plain
    // function pointer; it has to be reset before each use.
    static int calls;
    calls = 0;
    auto stopAtSecond = [](bp_breakpoint_t *, void *) -> int32_t { return ++calls == 2 ? 9 : 0; };
    // Both enumerations stop at the callback's first nonzero answer, but this one returns how many
    // breakpoints it visited, 2, and the other returns the callback's own 9.
    EXPECT_EQ(bp_admin_enumerate_matching_breakpoints(admin, "", stopAtSecond, nullptr), 2);
    calls = 0;
    EXPECT_EQ(bp_admin_enumerate_breakpoints(admin, stopAtSecond, nullptr), 9);
    int32_t enabled = 0;
    bp_admin_enumerate_breakpoints(admin, number_of_enabled_breakpoints_of_type, &enabled);
    EXPECT_EQ(enabled, 2);
    EXPECT_EQ(bp_admin_get_breakpoint_by_name(admin, "A"), admin->breakpoints);

    bp_optionslist_t list = nullptr;
    int32_t n = 0;
    bp_optionslist_from_optionsstring(&list, &n, "a=1, b");
    bp_optionslist_from_optionsstring(&list, &n, "");
    bp_optionslist_add_int(&list, &n, "count", -3);
    bp_optionslist_add_unsigned_long(&list, &n, "value", 255);
    bp_optionslist_add_double(&list, &n, "value", 0.25);
    // The string splits into two at the comma, with the blank before b kept, the empty string adds
    // nothing, and the three typed adders bring the total to 5. The repeated name "value" is not
    // merged.
    ASSERT_EQ(n, 5);
    EXPECT_STREQ(list[0], "a=1");
    EXPECT_STREQ(list[1], " b");
    EXPECT_STREQ(list[2], "count=-3");
    EXPECT_STREQ(list[3], "value=0xff");
    EXPECT_STREQ(list[4], "value=0.250000");
    bp_optionslist_free(&list, &n);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(n, 0);
}

}  // namespace
