// Admins and the breakpoints in them: numbers, admin options, callbacks,
// copies, the removals, and what unregistered admins and breakpoints get.
#include "tests/exec/test_bp.h"
#include "tests/testing/bp_seen.h"

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <strings.h>

namespace {

using BpAdmin = BpTest;

// A new number is the highest one in the admin plus one, neither the length of the list nor a free
// gap: with 0, 5 and 2 in the list the next is 6. Once the list is empty, numbering starts at 0
// again.
TEST_F(BpAdmin, NumbersFollowTheHighestAndStartAgainAtZero)
{
    bp_breakpoint_t *a = Add("code");
    EXPECT_EQ(a->number, 0u);
    bp_breakpoint_t *b = Add("code"), *c = Add("code");
    b->number = 5;
    c->number = 2;
    EXPECT_EQ(Add("data")->number, 6u);
    EXPECT_EQ(bp_admin_remove_all_breakpoints(admin), BP_OK);
    EXPECT_EQ(admin->breakpoints, nullptr);
    EXPECT_EQ(Add("time")->number, 0u);
}

TEST_F(BpAdmin, NewBreakpointsGetTheCreationDefaults)
{
    // The default method is read when a breakpoint is created, so it has to be set before the
    // adds.
    bp_admin_set_int_option(admin, "DEFAULT_BP_TYPE", BP_METHOD_SOFTWARE);
    bp_breakpoint_t *code = Add(""), *data = Add("data");
    EXPECT_EQ(code->type, BP_TYPE_CODE);
    EXPECT_EQ(code->type_data.code.method, BP_METHOD_SOFTWARE);
    EXPECT_EQ(data->type_data.data.access, (uint32_t)(BP_ACCESS_R | BP_ACCESS_W));
    EXPECT_EQ(code->enabled, 1);
    // With both counts at 1 a new breakpoint stops at its first hit.
    EXPECT_EQ(code->curr_count, 1);
    EXPECT_EQ(code->reset_count, 1);
    EXPECT_EQ(code->hit_count, 0);
    EXPECT_EQ(Opt(code, "type"), "CODE");
    EXPECT_EQ(Opt(data, "type"), "DATA");
    EXPECT_EQ(Opt(code, "number"), "0");
}

TEST_F(BpAdmin, AdminOptionTexts)
{
    const char *texts[] = {"MAX_TOTAL_BP=16", "REP_ERRORS=no", "DEFAULT_BP_TYPE=soft", "FOO=1"};
    // The result is 1 because of the unknown name FOO; the texts around it are still applied. A
    // known name with a value that is not understood does not count as a failure, as the calls
    // below with maybe and weird show.
    EXPECT_EQ(bp_admin_set_options(admin, texts, 4), 1);
    EXPECT_EQ(admin->max_total_bp, 16);
    EXPECT_EQ(admin->rep_errors, 1);
    EXPECT_EQ(admin->default_bp_type, BP_METHOD_SOFTWARE);
    EXPECT_EQ(ErrorText(), "Unsupported administration configuration option 'FOO'");

    // Set to 1 by hand, so that a value kept after "=maybe" can be told from one reset to 0.
    admin->try_soft_if_hard_fail = 1;
    EXPECT_EQ(bp_admin_va_set_options(admin, "MAX_TOTAL_BP", "TRY_SOFT_IF_HARD_FAIL=maybe",
                                      "KEEP_HW_BP_INSTALLED", nullptr),
              0);
    // A name without a value means 0 for a number option and 1 for a yes/no option.
    EXPECT_EQ(admin->max_total_bp, 0);
    EXPECT_EQ(admin->try_soft_if_hard_fail, 1);
    EXPECT_EQ(admin->keep_hw_bp_installed, 1);
    EXPECT_EQ(ErrorText(), "");  // cleared first
    // A shortened name is accepted: TRY_SOFT reaches TRY_SOFT_IF_HARD_FAIL, and f reads as false.
    // The unknown method weird leaves the earlier one in place.
    EXPECT_EQ(bp_admin_va_set_options(admin, "DEFAULT_BP_TYPE=weird", "TRY_SOFT=f", nullptr), 0);
    EXPECT_EQ(admin->default_bp_type, BP_METHOD_SOFTWARE);
    EXPECT_EQ(admin->try_soft_if_hard_fail, 0);
}

TEST_F(BpAdmin, AdminOptionsByName)
{
    // A number that is no method is not refused: the call returns BP_OK and stores BP_METHOD_NONE.
    // A caller can't tell this from the result.
    EXPECT_EQ(bp_admin_set_int_option(admin, "DEFAULT_BP_TYPE", 7), BP_OK);
    EXPECT_EQ(admin->default_bp_type, BP_METHOD_NONE);
    EXPECT_EQ(bp_admin_set_int_option(admin, "MAX_HW_BP", 4), BP_OK);
    EXPECT_EQ(Take(bp_admin_get_option(admin, "MAX_HW_BP")), "4");
    // The integer setter also takes yes/no options and stores any nonzero number as 1, here 9.
    EXPECT_EQ(bp_admin_set_int_option(admin, "REP_WARNINGS", 9), BP_OK);
    EXPECT_EQ(admin->rep_warnings, 1);
    EXPECT_EQ(bp_admin_set_int_option(admin, "BOGUS", 1), BP_ERR_ARGUMENT);

    // The other way round is refused: the yes/no setter takes neither number options nor the
    // default type.
    EXPECT_EQ(bp_admin_set_bool_option(admin, "MAX_HW_BP", 1), BP_ERR_ARGUMENT);
    EXPECT_EQ(bp_admin_set_bool_option(admin, "DEFAULT_BP_TYPE", 1), BP_ERR_ARGUMENT);
    EXPECT_EQ(bp_admin_set_bool_option(admin, "REP_ERRORS", 5), BP_OK);
    EXPECT_EQ(admin->rep_errors, 1);

    EXPECT_EQ(bp_admin_get_bool_option(admin, "REP_ERRORS"), 1);
    // The yes/no getter does not fail on a number option but returns 0, although the stored value
    // is 4. Only the integer getter gives the number, with -1 for an unknown name.
    EXPECT_EQ(bp_admin_get_bool_option(admin, "MAX_HW_BP"), 0);
    EXPECT_EQ(bp_admin_get_bool_option(admin, "DEFAULT_BP_TYPE"), BP_METHOD_NONE);
    EXPECT_EQ(bp_admin_get_int_option(admin, "MAX_HW_BP"), 4);
    EXPECT_EQ(bp_admin_get_int_option(admin, "BOGUS"), -1);

    EXPECT_EQ(Take(bp_admin_get_option(admin, "DEFAULT_BP_TYPE")), "NONE");
    // Written past the setter, which would have turned it into BP_METHOD_NONE, to reach the text
    // for a value without a name.
    admin->default_bp_type = 9;
    EXPECT_EQ(Take(bp_admin_get_option(admin, "DEFAULT_BP_TYPE")), "NULL");
    EXPECT_EQ(Take(bp_admin_get_option(admin, "RESERVE")), "false");
    EXPECT_EQ(Take(bp_admin_get_option(admin, "BOGUS")), "");
}

TEST_F(BpAdmin, CallbacksRunInRegistrationOrderAndGoAgain)
{
    // Event names are compared without regard to case but in full: cbl_bp_add is accepted,
    // CBL_BP_AD is not. The two recorders write different texts, so the order of the calls can be
    // read from the events.
    EXPECT_EQ(bp_admin_add_callback(admin, "CBL_BP_ADD", bptest::AdminRecorder, nullptr), BP_OK);
    EXPECT_EQ(bp_admin_add_callback(admin, "cbl_bp_add", bptest::BreakpointRecorder, nullptr), BP_OK);
    EXPECT_EQ(bp_admin_add_callback(admin, "CBL_BP_AD", bptest::AdminRecorder, nullptr), BP_ERR_EVENT);
    EXPECT_EQ(bp_admin_add_callback(admin, nullptr, bptest::AdminRecorder, nullptr), BP_ERR_EVENT);
    Add("code");
    EXPECT_EQ(bptest::events, (std::vector<std::string>{"CBL_BP_ADD 0", "bp CBL_BP_ADD 0"}));
    // A listener is found by its function and its data together. The same function with other data
    // is not found and stays registered.
    EXPECT_EQ(bp_admin_remove_callback(admin, CBL_BP_ADD, bptest::AdminRecorder, (void *)1),
              BP_ERR_NOT_FOUND);
    EXPECT_EQ(bp_admin_remove_callback(admin, CBL_BP_ADD, bptest::AdminRecorder, nullptr), BP_OK);
    bptest::events.clear();
    Add("code");
    EXPECT_EQ(bptest::events, (std::vector<std::string>{"bp CBL_BP_ADD 1"}));
}

TEST_F(BpAdmin, UnregisteredAdminsAndBreakpointsChangeNothing)
{
    bp_admin_t *other = bp_admin_create();
    bp_breakpoint_t *foreign = bp_admin_add_breakpoint(other, "code", nullptr, 0);
    // A zeroed record that bp_admin_create never handed out. The calls have to notice this before
    // they use any of its fields.
    bp_admin_t gone{};
    bp_breakpoint_t *mine = Add("code", {"name=mine"});

    EXPECT_EQ(bp_admin_add_breakpoint(&gone, "code", nullptr, 0), nullptr);
    EXPECT_EQ(ErrorText(), "bp_admin_add_breakpoint: invalid administration");
    EXPECT_EQ(bp_admin_add_breakpoint(admin, "STACKFRAMES", nullptr, 0), nullptr);
    EXPECT_EQ(ErrorText(), "bp_admin_add_breakpoint: invalid type");
    // The next call gives the same message, so the old text has to go first for the check to prove
    // anything.
    bp_error_clear();
    EXPECT_EQ(bp_admin_add_breakpoint(admin, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(ErrorText(), "bp_admin_add_breakpoint: invalid type");
    EXPECT_EQ(bp_admin_add_empty_breakpoint(admin, 8), nullptr);

    EXPECT_EQ(bp_admin_remove_breakpoint(&gone, mine), BP_ERR_ADMIN);
    // The admin is good here and the breakpoint belongs to another one, which gives a different
    // code from the call above, where the admin itself is unknown.
    EXPECT_EQ(bp_admin_remove_breakpoint(admin, foreign), BP_ERR_BREAKPOINT);
    EXPECT_EQ(bp_admin_remove_all_breakpoints(&gone), BP_ERR_ADMIN);
    EXPECT_EQ(bp_admin_remove_all_but_one_breakpoint(admin, foreign), BP_ERR_BREAKPOINT);
    EXPECT_EQ(bp_admin_remove_matching_breakpoints(&gone, ""), BP_ERR_ADMIN);
    EXPECT_EQ(bp_admin_destroy(&gone), BP_ERR_ADMIN);
    EXPECT_EQ(bp_admin_add_callback(&gone, CBL_BP_ADD, bptest::AdminRecorder, nullptr), BP_ERR_ADMIN);
    // The option setters report an unknown admin as BP_ERR_BREAKPOINT, not as BP_ERR_ADMIN like
    // the removals. Code that tests for one code must know which call it came from.
    EXPECT_EQ(bp_admin_set_int_option(&gone, "MAX_HW_BP", 3), BP_ERR_BREAKPOINT);
    EXPECT_EQ(bp_admin_set_bool_option(&gone, "REP_ERRORS", 1), BP_ERR_BREAKPOINT);
    EXPECT_EQ(bp_admin_duplicate(&gone, 0), nullptr);

    bp_breakpoint_t stray{};
    bp_error_clear();
    EXPECT_EQ(bp_breakpoint_get_option(&stray, "name"), nullptr);
    EXPECT_EQ(ErrorText(), "bp_breakpoint_get_option: invalid breakpoint");
    EXPECT_EQ(bp_breakpoint_set_option(&stray, "name", "x"), BP_ERR_BREAKPOINT);
    EXPECT_EQ(bp_breakpoint_add_callback(&stray, CBL_BP_STATE_CHANGE, bptest::AdminRecorder, nullptr),
              BP_ERR_BREAKPOINT);
    EXPECT_EQ(bp_breakpoint_stringify(&stray), nullptr);
    EXPECT_EQ(bp_breakpoint_compare_option(&stray, "name", nullptr), -1);

    EXPECT_EQ(Opt(mine, "name"), "mine");
    EXPECT_EQ(bp_breakpoint_is_valid(admin, mine), 1);
    EXPECT_EQ(bp_breakpoint_is_valid(admin, foreign), 0);
    // Without an admin the question is whether any registered admin holds the breakpoint; with
    // one, only that admin's list counts.
    EXPECT_EQ(bp_breakpoint_is_valid(nullptr, foreign), 1);
    EXPECT_EQ(bp_admin_destroy(other), BP_OK);
    // foreign was freed with its admin, so the validity test may use no more than the address.
    EXPECT_EQ(bp_breakpoint_is_valid(nullptr, foreign), 0);
}

TEST_F(BpAdmin, RemovalTellsTheListenersWhileTheBreakpointIsStillReadable)
{
    // The listener is a lambda without captures, as a plain function pointer requires, so it can
    // reach only static data. The clear makes the test start afresh when it is repeated in one
    // process.
    static std::string seen;
    seen.clear();
    bp_admin_add_callback(
        admin, CBL_BP_REMOVE,
        [](bp_breakpoint_t *bp, const char *, void *) -> bp_breakpoint_t * {
            seen += Take(bp_breakpoint_get_option(bp, "name")) + ";";
            return bp;
        },
        nullptr);
    bp_breakpoint_t *a = Add("code", {"name=a"});
    Add("code", {"name=b"});
    // Makes the breakpoint to be removed the current one. The removal must drop current_valid, or
    // the admin would go on offering a freed record as its current breakpoint.
    admin->current = a;
    admin->current_valid = 1;
    EXPECT_EQ(bp_admin_remove_breakpoint(admin, a), BP_OK);
    EXPECT_EQ(admin->current_valid, 0);
    EXPECT_EQ(seen, "a;");
    // Destroying the admin tells the listeners of each remaining breakpoint too, so b follows a in
    // the text.
    EXPECT_EQ(bp_admin_destroy(admin), BP_OK);
    EXPECT_EQ(seen, "a;b;");
    EXPECT_FALSE(bp_admin_is_valid(admin));
}

TEST_F(BpAdmin, ADestroyInsideItsOwnRemovalCallbackReturnsAtOnce)
{
    static int calls, result;
    calls = 0;
    result = -1;
    bp_admin_add_callback(
        admin, CBL_BP_REMOVE,
        [](bp_breakpoint_t *bp, const char *, void *) -> bp_breakpoint_t * {
            calls++;
            // The inner call reports BP_OK and leaves the work to the destroy already under way.
            // Two breakpoints thus give two calls; an inner destroy that removed breakpoints
            // itself would go through the list a second time.
            result = bp_admin_destroy(bp->admin);
            return bp;
        },
        nullptr);
    Add("code");
    Add("code");
    EXPECT_EQ(bp_admin_destroy(admin), BP_OK);
    EXPECT_EQ(result, BP_OK);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(bp_admin_is_valid(admin));
}

// A single removal whose listener destroys the admin: the admin goes once
// the removal is over, and nothing it held is touched after being freed.
TEST_F(BpAdmin, ADestroyInsideASingleRemovalWaitsForIt)
{
    static int calls;
    calls = 0;
    bp_admin_add_callback(
        admin, CBL_BP_REMOVE,
        [](bp_breakpoint_t *bp, const char *, void *) -> bp_breakpoint_t * {
            // Only the first call asks for the destroy. The later calls come from that destroy
            // taking the other two breakpoints out.
            if (calls++ == 0)
                bp_admin_destroy(bp->admin);
            return bp;
        },
        nullptr);
    bp_breakpoint_t *a = Add("code");
    Add("code");
    Add("code");
    // The three calls are one for a and two for the rest, and the admin is gone when this call
    // returns. Neither a nor admin may be used after it.
    EXPECT_EQ(bp_admin_remove_breakpoint(admin, a), BP_OK);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(bp_admin_is_valid(admin));
}

TEST_F(BpAdmin, MatchingRemovalRemovesEveryMatchOr8)
{
    Add("code", {"internal=SIO"});
    Add("data");
    Add("code");
    Add("code", {"temporary"});
    EXPECT_EQ(bp_admin_remove_matching_breakpoints(admin, "type=time"), BP_ERR_NOT_FOUND);
    // The comma joins conditions that must all hold and the exclamation mark negates one. Of the
    // four, 0 is internal and 1 is a data breakpoint, so 2 and 3 go and 0 and 1 stay. A filter
    // that matches none gives BP_ERR_NOT_FOUND, as above.
    EXPECT_EQ(bp_admin_remove_matching_breakpoints(admin, "type=code,!internal"), BP_OK);
    std::string left;
    for (bp_breakpoint_t *b = admin->breakpoints; b; b = b->next)
        left += std::to_string(b->number);
    EXPECT_EQ(left, "01");
    EXPECT_EQ(bp_admin_remove_matching_breakpoints(admin, ""), BP_OK);
    EXPECT_EQ(admin->breakpoints, nullptr);
}

TEST_F(BpAdmin, AllButOneAndInternalKeepsTheInternalOnesBeforeTheKeptOne)
{
    bp_breakpoint_t *keep = Add("code");
    Add("code", {"internal=FSS"});
    Add("data");
    Add("code", {"internal"});
    Add("code");
    // The kept breakpoint is put back at the end of the list: from 0 to 4, with 1 and 3 internal,
    // the order becomes 1, 3, 0. The position of a kept breakpoint therefore changes, though its
    // number does not.
    EXPECT_EQ(bp_admin_remove_all_but_one_and_internal_breakpoints(admin, keep), BP_OK);
    std::string left;
    for (bp_breakpoint_t *b = admin->breakpoints; b; b = b->next)
        left += std::to_string(b->number);
    EXPECT_EQ(left, "130");
    // This variant spares no internal ones, so the kept breakpoint ends up alone, and its next
    // pointer must not lead to a freed neighbour.
    EXPECT_EQ(bp_admin_remove_all_but_one_breakpoint(admin, keep), BP_OK);
    ASSERT_EQ(admin->breakpoints, keep);
    EXPECT_EQ(keep->next, nullptr);
}

TEST_F(BpAdmin, CopiesByMode)
{
    bp_admin_set_int_option(admin, "MAX_TOTAL_BP", 12);
    bp_admin_add_callback(admin, CBL_BP_ADD, bptest::AdminRecorder, nullptr);
    bp_breakpoint_t *a = Add("code", {"name=a", "commands={ go }", "task_id=t1"});
    bp_breakpoint_add_callback(a, CBL_BP_STATE_CHANGE, bptest::BreakpointRecorder, nullptr);
    // Set by hand to pose as a breakpoint that is in the target, so that each mode shows what it
    // does with such fields.
    a->installed = 1;
    a->target_id = 77;
    a->hit_count = 3;
    bp_breakpoint_t *s = Add("sequence", {"value=0 0"});
    s->type_data.seq.current_state = 1;

    // Mode 0 copies everything but the hit count: installed state, target number, listeners and
    // given texts. Mode 2 keeps the given texts and the sequence's current state but drops
    // installation and listeners. Mode 1 also drops the given texts and sets the sequence back to
    // its first state.
    for (int mode : {0, 2, 1}) {
        SCOPED_TRACE(mode);
        bp_admin_t *copy = bp_admin_duplicate(admin, mode);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->max_total_bp, 12);
        bp_breakpoint_t *c = bp_admin_get_breakpoint_by_number(copy, 0);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c, a);
        EXPECT_EQ(c->admin, copy);
        EXPECT_EQ(Take(bp_breakpoint_get_option(c, "name")), "a");
        // The pointers must differ while the texts are equal: source and copy each free their own
        // string, and a shared one would be freed twice.
        EXPECT_EQ(c->type_data.code.task_id == a->type_data.code.task_id, false);
        EXPECT_STREQ(c->type_data.code.task_id, "t1");
        EXPECT_EQ(c->hit_count, 0);
        EXPECT_EQ(c->installed, mode == 0);
        EXPECT_EQ(c->target_id, mode == 0 ? 77u : 0u);
        EXPECT_EQ(c->specified != nullptr, mode != 1);
        EXPECT_EQ(c->callbacks->cells != nullptr, mode == 0);
        EXPECT_EQ(copy->callbacks->cells != nullptr, mode == 0);
        bp_breakpoint_t *cs = bp_admin_get_breakpoint_by_number(copy, 1);
        ASSERT_EQ(cs->type_data.seq.state_count, 2u);
        EXPECT_EQ(cs->type_data.seq.current_state, mode == 1 ? 0u : 1u);
        // The states of the copied sequence must point at the copy's breakpoints. A pointer into
        // the source would dangle once the source is destroyed.
        EXPECT_EQ(cs->type_data.seq.states[0]->breakpoints[0], c);
        c->installed = 0; // no instrument to take it out of
        EXPECT_EQ(bp_admin_destroy(copy), BP_OK);
    }
    a->installed = 0;
}

TEST_F(BpAdmin, AnEmptyBreakpointHasOnlyTheDefaults)
{
    // The recorder is in place before the add, so the empty event list below shows that adding an
    // empty breakpoint calls no listener.
    RecordAdmin();
    bp_breakpoint_t *bp = bp_admin_add_empty_breakpoint(admin, BP_TYPE_DATA);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(bp->specified, nullptr);
    EXPECT_TRUE(bptest::events.empty());
    EXPECT_EQ(Opt(bp, "access_type"), "RW");
}

// A state points at the breakpoints it names; one that is removed leaves
// every state, so copying the admin (which reads each pointer's number)
// and listing never touch freed memory.
TEST_F(BpAdmin, ARemovedBreakpointLeavesTheSequencesThatNameIt)
{
    Add("code");
    bp_breakpoint_t *one = Add("code"), *two = Add("code");
    bp_breakpoint_t *seq = Add("sequence", {"value=(1 && 2), 2"});
    // The text gives two states: the first names 1 and 2, the second only 2.
    ASSERT_EQ(seq->type_data.seq.state_count, 2u);
    ASSERT_EQ(seq->type_data.seq.states[0]->count, 2);
    EXPECT_EQ(bp_admin_remove_breakpoint(admin, two), BP_OK);
    bp_sequence_states_t *st = seq->type_data.seq.states[0];
    ASSERT_EQ(st->count, 1);
    EXPECT_EQ(st->breakpoints[0], one);
    // The text stays as it was given, though the first state now holds one breakpoint. The line
    // printed for the copy comes from that text and still names 2.
    EXPECT_STREQ(st->text, "(1 && 2)");
    EXPECT_EQ(seq->type_data.seq.states[1]->count, 0);
    // A state that loses its last breakpoint has a null array, so its count has to be looked at
    // before the array.
    EXPECT_EQ(seq->type_data.seq.states[1]->breakpoints, nullptr);

    bp_admin_t *copy = bp_admin_duplicate(admin, 2);
    ASSERT_NE(copy, nullptr);
    bp_breakpoint_t *cseq = bp_admin_get_breakpoint_by_number(copy, 3);
    ASSERT_EQ(cseq->type_data.seq.states[0]->count, 1);
    EXPECT_EQ(cseq->type_data.seq.states[0]->breakpoints[0], bp_admin_get_breakpoint_by_number(copy, 1));
    EXPECT_EQ(Line(cseq), "* 3 SEQ value=(1 && 2), 2 ");
    EXPECT_EQ(bp_admin_destroy(copy), BP_OK);
}

// The breakpoint kept by the all-but-one removals is out of the list while
// the others go: as a sequence it still lets go of the ones it names, so a
// copy of the admin (which reads each named breakpoint's number) reads no
// freed memory.
TEST_F(BpAdmin, ASequenceKeptByAnAllButOneRemovalLetsGoOfTheOthers)
{
    for (bool internal_too : {false, true}) {
        SCOPED_TRACE(internal_too);
        // Emptying the list makes the numbers start at 0 in both rounds. Only then do the 1 and 2
        // of the sequence mean the second plain breakpoint and the internal one.
        bp_admin_remove_all_breakpoints(admin);
        Add("code");
        Add("code");
        bp_breakpoint_t *inside = Add("code", {"internal"});
        bp_breakpoint_t *seq = Add("sequence", {"value=(1 && 2), 1"});
        ASSERT_EQ(seq->type_data.seq.states[0]->count, 2);
        int result = internal_too ? bp_admin_remove_all_but_one_and_internal_breakpoints(admin, seq)
                                  : bp_admin_remove_all_but_one_breakpoint(admin, seq);
        EXPECT_EQ(result, BP_OK);
        bp_sequence_states_t *first = seq->type_data.seq.states[0];
        // The first state names 1 and 2. If internal ones stay, 2 remains in it; otherwise both
        // are gone. The second state names only 1, which is removed either way.
        ASSERT_EQ(first->count, internal_too ? 1 : 0);
        if (internal_too) {
            EXPECT_EQ(first->breakpoints[0], inside);
        }
        EXPECT_EQ(seq->type_data.seq.states[1]->count, 0);
        bp_admin_t *copy = bp_admin_duplicate(admin, 2);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(bp_admin_destroy(copy), BP_OK);
    }
}

// ---- lookups by number and by name ---------------------------------------------------

// The reference: what a walk of the list from its head finds.
bp_breakpoint_t *WalkByNumber(bp_admin_t *a, uint32_t number)
{
    // If two breakpoints had the same number, the first in the list would win. The function gives
    // null when none has it.
    for (bp_breakpoint_t *b = a->breakpoints; b; b = b->next)
        if (b->number == number)
            return b;
    return nullptr;
}

bp_breakpoint_t *WalkByName(bp_admin_t *a, const char *name)
{
    // Unnamed breakpoints have a null name and must be passed over before the comparison, which
    // ignores case.
    for (bp_breakpoint_t *b = a->breakpoints; b; b = b->next)
        if (b->name && strcasecmp(b->name, name) == 0)
            return b;
    return nullptr;
}

// For the first breakpoint that shares its name, the first other one.
bp_breakpoint_t *WalkFirstNamesake(bp_admin_t *a)
{
    // The result is the second of the alike pair, not the first: with the names a, b, A it is the
    // third breakpoint. No earlier one can match, since the outer loop would have stopped there
    // already.
    for (bp_breakpoint_t *b = a->breakpoints; b; b = b->next)
        for (bp_breakpoint_t *o = a->breakpoints; b->name && o; o = o->next)
            if (o != b && o->name && strcasecmp(o->name, b->name) == 0)
                return o;
    return nullptr;
}

bool InList(bp_admin_t *a, const bp_breakpoint_t *bp)
{
    // Compares addresses only, so it may be asked about a record that has been freed.
    for (bp_breakpoint_t *b = a->breakpoints; b; b = b->next)
        if (b == bp)
            return true;
    return false;
}

// Alike names in other cases, a name that is the start of another, and
// names no breakpoint gets.
const char *const kNames[] = {"a", "A", "ab", "AB", "b", "x1", "X1", "zz", ""};

// Every number up to past the highest and every name of the table, looked
// up through the admin and by the walk, the same for the check for alike
// names; and the sequences' states name only breakpoints of their own
// admin's list.
void ExpectLookupsAgree(bp_admin_t *a, const std::string &step)
{
    SCOPED_TRACE(step);
    uint32_t highest = 0;
    for (bp_breakpoint_t *b = a->breakpoints; b; b = b->next)
        highest = std::max(highest, b->number);
    // Going from 0 to two past the highest also covers the gaps and the numbers no breakpoint has,
    // for which both sides must give null.
    for (uint32_t n = 0; n <= highest + 2; n++)
        ASSERT_EQ(bp_admin_get_breakpoint_by_number(a, n), WalkByNumber(a, n)) << "number " << n;
    for (const char *name : kNames)
        ASSERT_EQ(bp_admin_get_breakpoint_by_name(a, name), WalkByName(a, name)) << "name '" << name << "'";
    ASSERT_EQ(bp_admin_breakpoint_with_duplicate_name(a), WalkFirstNamesake(a));
    for (bp_breakpoint_t *b = a->breakpoints; b; b = b->next) {
        if (b->type != BP_TYPE_SEQUENCE)
            continue;
        // A state that still named a removed breakpoint, or one of the admin it was copied from,
        // shows up here as a pointer outside the list.
        for (uint32_t i = 0; i < b->type_data.seq.state_count; i++) {
            bp_sequence_states_t *st = b->type_data.seq.states[i];
            for (int32_t j = 0; j < st->count; j++)
                ASSERT_TRUE(InList(a, st->breakpoints[j])) << "sequence " << b->number << " state " << i;
        }
    }
}

// Two alike names: the lookup gives the first in list order, whichever was
// named first, and the other once the first goes or is renamed; a kept
// breakpoint moved behind the internal ones comes after them.
TEST_F(BpAdmin, ByNameGivesTheFirstInListOrderWhateverTheOrderOfNaming)
{
    bp_breakpoint_t *first = Add("code"), *second = Add("code", {"name=Stop"}), *third = Add("cycles");
    // The steps build on one another. The sixth gives third the name too, but first stands earlier
    // in the list and is found. The removal then moves first behind the internal third, so third
    // is found, until its own removal leaves first again.
    struct Step {
        std::function<void()> act;
        const char *name;
        bp_breakpoint_t *expected;
    } steps[] = {
        {[] {}, "stop", second},
        {[&] { Set(first, {"name=STOP"}); }, "Stop", first},
        {[&] { Set(first, {"name=other"}); }, "stop", second},
        {[&] { Set(first, {"name=sTOP"}); }, "STOP", first},
        {[&] { Set(first, {"name="}); }, "stop", second},
        {[&] { Set(third, {"name=stop", "internal"}); Set(first, {"name=stop"}); }, "stop", first},
        {[&] { bp_admin_remove_all_but_one_and_internal_breakpoints(admin, first); }, "stop", third},
        {[&] { bp_admin_remove_breakpoint(admin, third); }, "stop", first},
        {[&] { bp_breakpoint_set_option(first, "number", "9"); }, "stop", first},
    };
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(bp_admin_get_breakpoint_by_name(admin, s.name), s.expected) << s.name;
        ExpectLookupsAgree(admin, s.name);
    }
    // The last step set the number option to 9 without effect: the breakpoint is still found under
    // 0.
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(admin, 0), first);
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(admin, 9), nullptr);
    EXPECT_EQ(bp_admin_get_breakpoint_by_name(admin, nullptr), nullptr);
}

// Every record ever handed out is valid exactly while one of the admins
// holds it (a freed one may come back at the same address as a new one).
void ExpectValidityAgrees(std::set<const bp_breakpoint_t *> &ever, std::initializer_list<bp_admin_t *> admins)
{
    // Made anew in each call, while ever keeps growing, so records freed long ago are still asked
    // about.
    std::set<const bp_breakpoint_t *> held;
    for (bp_admin_t *a : admins)
        for (bp_breakpoint_t *b = a->breakpoints; b; b = b->next) {
            held.insert(b);
            ever.insert(b);
        }
    // Validity is asked without an admin, which takes in all registered ones. The caller therefore
    // has to pass every admin whose records are in ever.
    for (const bp_breakpoint_t *b : ever)
        ASSERT_EQ(bp_breakpoint_is_valid(nullptr, b), held.count(b) ? 1 : 0) << b;
}

// Random adds (named alike, internal, sequences naming others by number and
// by name), renames, removals of every kind and copies of the admin: after
// each step the lookups of the admin in use agree with the walk, and the
// validity test with the lists.
TEST_F(BpAdmin, LookupsAgreeWithAWalkOfTheListThroughRandomChanges)
{
    // The seeds are fixed and the output of mt19937 is laid down by the C++ standard, so a failure
    // comes back at the same seed and step.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        bp_admin_t *a = bp_admin_create();
        ASSERT_NE(a, nullptr);
        // Taking the remainder, unlike a standard distribution, gives the same choice with every
        // library. n must not be 0.
        auto pick = [&](size_t n) { return (size_t)(rng() % n); };
        // Gives null for an empty list, and the operations that need a breakpoint then do nothing.
        auto any = [&]() -> bp_breakpoint_t * {
            std::vector<bp_breakpoint_t *> all;
            for (bp_breakpoint_t *b = a->breakpoints; b; b = b->next)
                all.push_back(b);
            return all.empty() ? nullptr : all[pick(all.size())];
        };
        auto name_option = [&] { return std::string("name=") + kNames[pick(std::size(kNames))]; };
        struct Op {
            const char *what;
            int weight;
            std::function<void()> act;
        };
        const Op ops[] = {
            {"add", 8, [&] {
                 // The string must have a name of its own, because the options hold only pointers
                 // to its characters during the call.
                 std::string name = name_option();
                 const char *options[] = {name.c_str(), "internal"};
                 // Passing one option or two decides whether "internal" is seen; about one
                 // breakpoint in four gets it.
                 bp_admin_add_breakpoint(a, pick(2) ? "code" : "cycles", options, pick(4) ? 1 : 2);
             }},
            {"add sequence", 3, [&] {
                 // The numbers run from 0 to 11 and the names come from the first six of the
                 // table, so a value may well name no breakpoint. The result of the add is not
                 // looked at, as the lookups have to agree in either case.
                 std::string value = "value=" + std::to_string(pick(12)) + " && " + kNames[pick(6)] + ", " +
                                     std::to_string(pick(12));
                 std::string name = name_option();
                 const char *options[] = {value.c_str(), name.c_str()};
                 bp_admin_add_breakpoint(a, "sequence", options, 2);
             }},
            {"rename", 6, [&] {
                 if (bp_breakpoint_t *b = any())
                     bp_breakpoint_set_option(b, "name", kNames[pick(std::size(kNames))]);
             }},
            {"renumber", 1, [&] {
                 if (bp_breakpoint_t *b = any())
                     bp_breakpoint_set_option(b, "number", "3");
             }},
            {"remove", 4, [&] {
                 if (bp_breakpoint_t *b = any())
                     bp_admin_remove_breakpoint(a, b);
             }},
            {"remove matching", 1, [&] { bp_admin_remove_matching_breakpoints(a, pick(2) ? "type=CYCLES" : "name=a"); }},
            {"all but one", 1, [&] {
                 if (bp_breakpoint_t *b = any())
                     bp_admin_remove_all_but_one_breakpoint(a, b);
             }},
            {"all but one and internal", 1, [&] {
                 if (bp_breakpoint_t *b = any())
                     bp_admin_remove_all_but_one_and_internal_breakpoints(a, b);
             }},
            {"duplicate", 2, [&] {
                 bp_admin_t *copy = bp_admin_duplicate(a, pick(2) ? 2 : 0);
                 ASSERT_NE(copy, nullptr);
                 ExpectLookupsAgree(a, "the source");
                 bp_admin_destroy(a);
                 // The later operations work on the copy, since they hold a by reference. With the
                 // source destroyed, anything in the copy that still pointed into it would be
                 // found by the following checks.
                 a = copy;
             }},
        };
        int total = 0;
        for (const Op &op : ops)
            total += op.weight;
        std::set<const bp_breakpoint_t *> ever;
        for (int step = 0; step < 400; step++) {
            // The weights add up to 27, so r runs from 0 to 26 and the walk below always ends
            // inside the table. An r of 12 loses 8 for "add" and 3 for "add sequence", and the
            // remaining 1 is below 6: "rename".
            int r = (int)pick((size_t)total);
            const Op *op = ops;
            while (r >= op->weight)
                r -= op++->weight;
            op->act();
            ExpectLookupsAgree(a, std::to_string(step) + " " + op->what);
            // Both live admins are passed. After a "duplicate" step the records of the destroyed
            // source are still in ever and must now be invalid, unless their addresses are in use
            // again.
            ExpectValidityAgrees(ever, {a, admin});
            // A failed ASSERT leaves only the helper it stands in, so without this check the loop
            // would go on after a failure.
            if (HasFatalFailure())
                return;
        }
        bp_admin_destroy(a);
    }
}

}  // namespace

namespace {

// Everything a reader of a breakpoint can see: every option, the text the
// list commands print, and the fields only a stop writes.
std::string Seen(bp_breakpoint_t *bp)
{
    static const std::vector<const char *> names = {
        "name",        "number",   "type",       "enabled",  "installed",  "external",
        "description", "temporary", "internal",  "curr_count", "reset_count", "count",
        "probe_point", "commands", "expanded_commands", "access_type", "addr", "value",
        "method",      "size",     "end_addr",   "end_value", "absolute",   "task_id",
        "on_entry",    "timer_unit", "target_id", "data_aux", "fio"};
    std::string s = bp_testing::SeenThrough(bp, names);
    // Either half of a pair may be null, and adding a null pointer to a string is undefined, so it
    // is replaced by a marker.
    for (const bp_option_pair_t *p = bp->specified; p; p = p->next)
        s += std::string("|") + (p->name ? p->name : "<null>") + ":" + (p->value ? p->value : "<null>");
    // The type's group as the record holds it, where given texts would hide it.
    auto Bytes = [&](const void *from, size_t n) {
        // Room for the two digits of one byte and the closing zero.
        char hex[4];
        s += "|";
        for (size_t i = 0; i < n; i++) {
            snprintf(hex, sizeof hex, "%02x", static_cast<const unsigned char *>(from)[i]);
            s += hex;
        }
    };
    const bp_type_data_t &t = bp->type_data;
    // The time and count groups are compared byte by byte. The others are read field by field: a
    // code group holds a pointer to its task_id, and each copy has a string of its own, so the raw
    // bytes would differ between equal breakpoints.
    switch (bp->type) {
    case BP_TYPE_TIME: Bytes(&t.time, sizeof t.time); break;
    case BP_TYPE_CYCLES:
    case BP_TYPE_INSTRUCTIONS: Bytes(&t.count, sizeof t.count); break;
    case BP_TYPE_DATA:
        s += std::to_string(t.data.access) + "," + std::to_string(t.data.flags) + "," + std::to_string(t.data.size) +
             "," + std::to_string(t.data.data_aux);
        Bytes(&t.data.value, sizeof t.data.value);
        Bytes(&t.data.end_value, sizeof t.data.end_value);
        break;
    case BP_TYPE_CODE:
    case BP_TYPE_STACKFRAME: {
        // A stackframe breakpoint carries a code group inside its own, so both types go through
        // the same reading and only the two extra fields are added below.
        const bp_code_t &c = bp->type == BP_TYPE_CODE ? t.code : t.stack.code;
        s += "|" + std::to_string(c.flags) + "," + std::to_string(c.size) + "," + std::to_string(c.method) + "," +
             std::to_string(c.installed_method);
        if (bp->type == BP_TYPE_STACKFRAME)
            s += "," + std::to_string(t.stack.on_entry) + "," + std::to_string(t.stack.frame_value);
        break;
    }
    default: break;
    }
    return s;
}

}  // namespace

// A working copy refreshed after the admin changed must be what a fresh copy
// is: one change of any option, or of a field a stop writes, to any breakpoint,
// and the refreshed copy shows it.
// A copy of a list whose numbers have a wide gap: the far number is filed
// while the copy is short; the copy then grows up to it and past it, and
// every number is still found, the far one too, and none once it goes.
TEST_F(BpAdmin, AFarNumberIsFoundWhileACopyGrowsPastIt)
{
    std::vector<bp_breakpoint_t *> all;
    for (int i = 0; i <= 300; i++)
        all.push_back(Add("code"));
    // Leaves 0 and 300 out of 301 breakpoints, so that the copy holds two records with a wide gap
    // between their numbers.
    for (int i = 1; i < 300; i++)
        bp_admin_remove_breakpoint(admin, all[i]);
    bp_admin_t *copy = bp_admin_duplicate(admin, 2);
    ASSERT_NE(copy, nullptr);
    bp_breakpoint_t *far = bp_admin_get_breakpoint_by_number(copy, 300);
    ASSERT_NE(far, nullptr);
    ExpectLookupsAgree(copy, "copied");
    // New numbers follow the highest, so these become 301 to 380 and 300 now lies in the middle.
    for (int i = 0; i < 80; i++)
        ASSERT_NE(bp_admin_add_breakpoint(copy, "code", nullptr, 0), nullptr);
    ExpectLookupsAgree(copy, "grown");
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(copy, 300), far);
    // With 380 as the highest number, 300 is now a gap, and the lookup must give null rather than
    // the freed record.
    bp_admin_remove_breakpoint(copy, far);
    ExpectLookupsAgree(copy, "the far one gone");
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(copy, 300), nullptr);
    bp_admin_destroy(copy);
}

TEST_F(BpAdmin, ARefreshedCopyIsAFreshCopyWhateverChanged)
{
    struct Change {
        int which;  // the breakpoint changed, in list order
        std::function<void(bp_breakpoint_t *)> apply;
        const char *what;
    };
    // Hides the fixture's Set within this test. The returned function keeps only the pointer,
    // which is enough because the texts are string literals and live as long as the program.
    auto Set = [](const char *text) {
        return [text](bp_breakpoint_t *bp) { bp_breakpoint_set_single_option(bp, text); };
    };
    // The first number is a position in the list built below: 0 code, 1 data, 2 time, 3 cycles, 4
    // instructions, 5 stackframe, 6 internal code. The entries with a lambda of their own mostly
    // write fields directly, so no given text records the change; a refresh that compared only the
    // texts would miss them.
    const Change changes[] = {
        {0, Set("name=other"), "name"},
        {0, Set("enabled=false"), "enabled"},
        {0, Set("description=d2"), "description"},
        {0, Set("temporary"), "temporary"},
        {0, Set("probe_point=true"), "probe_point"},
        {0, Set("count=4"), "count"},
        {0, Set("reset_count=6"), "reset_count"},
        {0, Set("commands={go}"), "commands"},
        {0, Set("addr=0x300"), "code addr"},
        {0, Set("method=software"), "method"},
        {0, Set("task_id=t2"), "code task_id"},
        {0, Set("fio=f2"), "fio"},
        {1, Set("access_type=r"), "access"},
        {1, Set("value=9"), "data value"},
        {1, Set("end_addr=0x420"), "end_addr"},
        {1, Set("task_id=t3"), "data task_id"},
        {1, Set("data_aux=3"), "data_aux"},
        {2, Set("value=7"), "time value"},
        {2, Set("timer_unit=ms"), "timer_unit"},
        {2, Set("absolute=true"), "time absolute"},
        {3, Set("value=11"), "cycles value"},
        {4, Set("absolute=true"), "instructions absolute"},
        {5, Set("on_entry=false"), "on_entry"},
        {5, Set("addr=0x120"), "stackframe addr"},
        {6, Set("internal=step"), "internal"},
        {0, [](bp_breakpoint_t *bp) { bp->curr_count = 9; }, "curr_count by a stop"},
        {0, [](bp_breakpoint_t *bp) { bp->hit_count = 2; }, "hit_count by a stop"},
        {3, [](bp_breakpoint_t *bp) { bp->external = 1; }, "external"},
        {3, [](bp_breakpoint_t *bp) { bp->enabled = 0; }, "enabled by the library"},
        {4, [](bp_breakpoint_t *bp) { bp->temporary = 1; }, "temporary by the library"},
        {4, [](bp_breakpoint_t *bp) { bp->reset_count = 5; }, "reset_count by the library"},
        {3, [](bp_breakpoint_t *bp) { bp->probe_point = 1; }, "probe_point by the library"},
        {4, [](bp_breakpoint_t *bp) { bp->type_data.count.value = 77; }, "count group"},
        {1, [](bp_breakpoint_t *bp) { bp->type_data.data.value.b[7] ^= 0x5a; }, "data group"},
        {2, [](bp_breakpoint_t *bp) { bp->type_data.time.seconds ^= 1; }, "time group"},
        {5, [](bp_breakpoint_t *bp) { bp->type_data.stack.frame_value = 3; }, "stackframe group"},
        {0, [](bp_breakpoint_t *bp) { bp->type_data.code.installed_method = 1; }, "code group"},
        {6, [](bp_breakpoint_t *bp) { bp_admin_remove_breakpoint(bp->admin, bp); }, "removal"},
        {2, [](bp_breakpoint_t *bp) { bp_admin_remove_breakpoint(bp->admin, bp); }, "removal in the middle"},
        {0, [](bp_breakpoint_t *bp) { bp_admin_add_breakpoint(bp->admin, "cycles", nullptr, 0); }, "addition"},
    };
    for (const Change &c : changes) {
        // Each change starts from the same seven breakpoints with numbers from 0, so one change
        // can't hide the effect of another.
        bp_admin_remove_all_breakpoints(admin);
        Add("code", {"addr=0x100", "name=c", "description=d", "commands={x}", "task_id=t", "fio=f"});
        Add("data", {"addr=0x400", "access_type=rw", "value=5", "name=dd"});
        Add("time", {"value=100", "timer_unit=us"});
        Add("cycles", {"value=20"});
        Add("instructions", {"value=10"});
        Add("stackframe", {"addr=0x110", "on_entry=true"});
        Add("code", {"addr=0x101", "internal=stop"});
        bp_admin_t *copy = bp_admin_duplicate(admin, 2);
        ASSERT_NE(copy, nullptr);
        // The source has no such breakpoint, so the refresh must also take records out of the
        // copy, not only bring the shared ones up to date.
        bp_admin_add_breakpoint(copy, "code", nullptr, 0);  // what a dialog's template would be
        bp_breakpoint_t *bp = admin->breakpoints;
        for (int i = 0; i < c.which; i++)
            bp = bp->next;
        // A removal frees bp, so it must not be used after this call.
        c.apply(bp);
        // Made after the change, this is the reference the refreshed copy has to equal.
        bp_admin_t *fresh = bp_admin_duplicate(admin, 2);
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(bp_admin_refresh_duplicate(copy, admin), 1) << c.what;
        EXPECT_EQ(bp_testing::SeenAll(copy, Seen), bp_testing::SeenAll(fresh, Seen)) << c.what;
        // A record taken over from the source must name the copy as its admin; calls that start
        // from bp->admin would otherwise work on the wrong list.
        for (bp_breakpoint_t *b = copy->breakpoints; b; b = b->next)
            EXPECT_EQ(b->admin, copy) << c.what;
        bp_admin_destroy(fresh);
        bp_admin_destroy(copy);
    }
}

// Pairs found alike and kept with their stamps are taken as they are only
// while both stamps stand: a change to either record after they were found
// alike (a command on the live one, an edit of the copy), or one that takes
// no stamp (a listener on the copy), still makes the copy anew, and pairs
// named out of order or for copies since gone change nothing.
TEST_F(BpAdmin, ARefreshTakesPairsFoundAlikeOnlyWhileTheirStampsStand)
{
    using Step = std::function<void(bp_admin_t *admin, bp_admin_t *copy)>;
    // Does not check the end of the list, so i must be below its length.
    auto nth = [](bp_admin_t *a, int i) {
        bp_breakpoint_t *bp = a->breakpoints;
        while (i-- > 0)
            bp = bp->next;
        return bp;
    };
    // The expected values show that copying goes on from the first record that differs to the end
    // of the list. A change to the second gives false, true, true, and an edit of the first gives
    // true three times. A listener on the third affects that one alone, because nothing follows
    // it.
    struct Case {
        const char *what;
        Step change;
        bool reversed = false;  // the pairs handed over back to front
        std::vector<bool> copied_again;  // by position in the copy
    } cases[] = {
        {"nothing", [](bp_admin_t *, bp_admin_t *) {}, false, {false, false, false}},
        {"the live one changed by a command",
         [&](bp_admin_t *a, bp_admin_t *) { bp_breakpoint_set_option(nth(a, 1), "enabled", "false"); }, false,
         {false, true, true}},
        {"the live one changed and changed back",
         [&](bp_admin_t *a, bp_admin_t *) {
             // The live record has a new stamp after this, so its pair no longer stands. A
             // comparison then finds both alike again, with the value back at 2, and the copy
             // stays.
             bp_breakpoint_set_option(nth(a, 1), "value", "9");
             bp_breakpoint_set_option(nth(a, 1), "value", "2");
         },
         false, {false, false, false}},
        {"the copy edited", [&](bp_admin_t *, bp_admin_t *c) { bp_breakpoint_set_option(nth(c, 0), "name", "e"); },
         false, {true, true, true}},
        {"a listener on the copy",
         [&](bp_admin_t *, bp_admin_t *c) {
             bp_breakpoint_add_callback(nth(c, 2), CBL_BP_STATE_CHANGE, bptest::BreakpointRecorder, nullptr);
         },
         false, {false, false, true}},
        {"pairs out of order", [](bp_admin_t *, bp_admin_t *) {}, true, {false, false, false}},
    };
    for (const Case &c : cases) {
        bp_admin_remove_all_breakpoints(admin);
        Add("cycles", {"value=1"});
        Add("cycles", {"value=2"});
        Add("time", {"value=3", "timer_unit=us"});
        bp_admin_t *copy = bp_admin_duplicate(admin, 2);
        ASSERT_NE(copy, nullptr);
        std::vector<bp_fresh_pair_t> pairs;
        std::vector<uint64_t> before;  // a copy made again has a stamp of its own
        for (bp_breakpoint_t *w = copy->breakpoints, *b = admin->breakpoints; w && b; w = w->next, b = b->next) {
            ASSERT_TRUE(bp_breakpoint_is_fresh_copy(w, b)) << c.what;
            // A pair holds the copy with its own stamp and the stamp of the live record, but no
            // pointer to the live one. Both stamps are taken before the change, which is what
            // makes a changed pair stale.
            pairs.push_back(bp_fresh_pair_t{w, w->stamp, b->stamp});
            before.push_back(w->stamp);
        }
        if (c.reversed)
            std::reverse(pairs.begin(), pairs.end());
        c.change(admin, copy);
        bp_admin_t *fresh = bp_admin_duplicate(admin, 2);
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(bp_admin_refresh_duplicate_known(copy, admin, pairs.data(), pairs.size()), 1) << c.what;
        EXPECT_EQ(bp_testing::SeenAll(copy, Seen), bp_testing::SeenAll(fresh, Seen)) << c.what;
        std::vector<bool> again;
        bp_breakpoint_t *w = copy->breakpoints;
        // A copy that was kept still has its old stamp, so a different one at the same position
        // means it was made again.
        for (size_t i = 0; i < before.size() && w; i++, w = w->next)
            again.push_back(w->stamp != before[i]);
        EXPECT_EQ(again, c.copied_again) << c.what;
        bp_admin_destroy(fresh);
        bp_admin_destroy(copy);
    }
    // A pair for a copy that has gone is never read.
    bp_admin_t *copy = bp_admin_duplicate(admin, 2);
    ASSERT_NE(copy, nullptr);
    bp_breakpoint_t *gone = bp_admin_add_breakpoint(copy, "code", nullptr, 0);
    // The stamp is read while the record still exists. After the removal the pair holds a dangling
    // pointer, which the refresh may compare as an address but not follow.
    bp_fresh_pair_t stale{gone, gone->stamp, 0};
    bp_admin_remove_breakpoint(copy, gone);
    EXPECT_EQ(bp_admin_refresh_duplicate_known(copy, admin, &stale, 1), 1);
    bp_admin_destroy(copy);
}

// What the refresh leaves to a fresh copy: sequences, which point into their
// own admin, and a copy someone listens to.
TEST_F(BpAdmin, ARefreshLeavesSequencesAndListenedCopiesToAFreshCopy)
{
    Add("code", {"addr=0x100"});
    bp_admin_t *copy = bp_admin_duplicate(admin, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(bp_admin_refresh_duplicate(copy, admin), 1);
    // An admin can't be refreshed from itself. The 0 tells the caller that no refresh was made and
    // that a fresh copy is needed where one is wanted.
    EXPECT_EQ(bp_admin_refresh_duplicate(copy, copy), 0);
    ASSERT_EQ(bp_admin_add_callback(copy, CBL_BP_REMOVE, bptest::AdminRecorder, nullptr), BP_OK);
    // One listener on the copy's own event list is enough for a refusal; once it is removed the
    // refresh works again.
    EXPECT_EQ(bp_admin_refresh_duplicate(copy, admin), 0);
    ASSERT_EQ(bp_admin_remove_callback(copy, CBL_BP_REMOVE, bptest::AdminRecorder, nullptr), BP_OK);
    EXPECT_EQ(bp_admin_refresh_duplicate(copy, admin), 1);
    Add("sequence", {"value=(0)"});
    // The sequence is in the source only, so the source has to be looked at as well as the copy.
    EXPECT_EQ(bp_admin_refresh_duplicate(copy, admin), 0);
    bp_admin_destroy(copy);
}

namespace {

using BpStamps = BpTest;

// Every change of a record takes a new stamp, reading one keeps it, and no
// two records or states share one: what was made from a stamp (a list line
// of the breakpoint dialog) is good exactly while the stamp holds.
TEST_F(BpStamps, EveryChangeTakesANewStampAndReadingKeepsIt)
{
    struct Case {
        const char *what;
        std::function<void(BpTest &, bp_breakpoint_t *, bp_breakpoint_t *)> act;
        bool changes_first, changes_second;
    } cases[] = {
        {"a general option", [](BpTest &t, bp_breakpoint_t *a, bp_breakpoint_t *) { t.Set(a, {"name=n"}); }, true,
         false},
        {"a type option", [](BpTest &t, bp_breakpoint_t *a, bp_breakpoint_t *) { t.Set(a, {"addr=32"}); }, true,
         false},
        {"enabling one disables the other at its address",
         [](BpTest &t, bp_breakpoint_t *, bp_breakpoint_t *b) {
             // Moves b to the address of a. Enabling it there disables a, so the stamp of a must
             // change although a was never named in a call.
             t.Set(b, {"addr=16"});
             t.Set(b, {"enabled=true"});
         },
         true, true},
        {"a hit counts down", [](BpTest &, bp_breakpoint_t *a, bp_breakpoint_t *) { adjust_breakpoint_count(a); },
         true, false},
        {"reading options, lines and change sets",
         [](BpTest &t, bp_breakpoint_t *a, bp_breakpoint_t *b) {
             t.Opt(a, "addr");
             t.Line(a);
             bp_optionslist_t list = nullptr;
             int32_t n = bp_get_specified_changes(a, b, &list);
             bp_optionslist_free(&list, &n);
             bp_is_sequence_breakpoint(a);
         },
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new pair at two addresses, and both go at its end. Leftovers at address
        // 16 could otherwise be disabled by the enabling case or take part in a later one.
        bp_breakpoint_t *a = Add("code", {"addr=16"}), *b = Add("code", {"addr=48"});
        uint64_t was_a = a->stamp, was_b = b->stamp;
        EXPECT_NE(was_a, was_b);
        // The test object is handed in because the lambdas capture nothing and need the fixture's
        // Set, Opt and Line.
        c.act(*this, a, b);
        // Checked in both directions: a change must alter the stamp, and reading or a change to
        // the other breakpoint must not.
        EXPECT_EQ(a->stamp != was_a, c.changes_first);
        EXPECT_EQ(b->stamp != was_b, c.changes_second);
        bp_admin_remove_breakpoint(admin, a);
        bp_admin_remove_breakpoint(admin, b);
    }
    // A copy is a record of its own.
    bp_breakpoint_t *a = Add("code", {"addr=16"});
    // Two copies of one record are needed to show that they differ from each other and not only
    // from the source. The test frees both itself.
    bp_breakpoint_t *one = bp_breakpoint_duplicate(a, 2), *two = bp_breakpoint_duplicate(a, 2);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one->stamp, a->stamp);
    EXPECT_NE(one->stamp, two->stamp);
    bp_breakpoint_free(one);
    bp_breakpoint_free(two);
}

}  // namespace
