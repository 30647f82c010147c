// The sequence editor without a display: states built from the dialog's
// other breakpoints with Insert, AND, OR and NOT, moved and removed, stored
// by OK and by the moves, and the state-line texts on their own.
#include "tests/gui/dialogs/bpdlg_testing.h"

#include <algorithm>

namespace {

using namespace bpdlg_testing;
using Ids = std::vector<int>;

struct BpSeq : BpDlg {
    bp_breakpoint_t *a = nullptr, *b = nullptr, *c = nullptr;
    // A copy of the editor's state that each call changes in place. The calls take it beside the
    // dialog, so the tests set the two selections directly, without a list widget.
    BpSeqEditor ed;
    // Breakpoints a (L1), b (L2) and one without a name (L3), a sequence
    // template current, its editor open.
    void OpenEditor() {
        a = Live("code", {"addr=L1", "name=a"});
        b = Live("code", {"addr=L2", "name=b"});
        c = Live("code", {"addr=L3"});
        Open();
        Control(12005, BP_PAGE_SEQUENCE);
        ed = bp_seq_editor_open(ctx);
    }
    // Selects the editor's line of breakpoint number n.
    void Pick(uint32_t n) {
        // Starting from -1 makes a missing number show up in the assertion below instead of
        // leaving an earlier selection standing.
        ed.bp_sel = -1;
        for (size_t i = 0; i < ed.bps.size(); i++) {
            // Skips the star and blanks in front of the number. For "* 12 CODE L1" the text from
            // "12" on goes to stoul, which stops at the blank and gives 12.
            size_t p = ed.bps[i].find_first_not_of(" *");
            if (p != std::string::npos && std::stoul(ed.bps[i].substr(p)) == n)
                ed.bp_sel = static_cast<int>(i);
        }
        ASSERT_GE(ed.bp_sel, 0) << n;
    }
};

TEST_F(BpSeq, InsertAndOrNotBuildStatesFromTheChosenBreakpoints) {
    OpenEditor();
    EXPECT_EQ(ed.bps.size(), 3u);
    EXPECT_EQ(bp_seq_editor_enabled(ed), Ids{});
    Pick(a->number);
    // A chosen breakpoint alone enables only control 5. The controls that work on a state need one
    // selected in the second list.
    EXPECT_EQ(bp_seq_editor_enabled(ed), Ids{5});
    insert_selection_in_sequence_list(ctx, &ed);
    EXPECT_EQ(ed.states, (Lines{"(a)"}));
    EXPECT_EQ(ed.state_sel, 0);
    // With a single state, 10 and 11 stay off. They join at the end of this test, when the middle
    // one of three states is selected.
    EXPECT_EQ(bp_seq_editor_enabled(ed), (Ids{5, 6, 7, 8, 12}));
    Pick(b->number);
    // The selected state is replaced, not followed by a new one: " AND b" goes in before its
    // closing parenthesis.
    seq_combine_selection(ctx, &ed, " AND ");
    EXPECT_EQ(ed.states, (Lines{"(a AND b)"}));
    // Only the last name in the state gets the mark, so a stays as it is, and the second call
    // takes the mark off again.
    seq_toggle_not(&ed);
    EXPECT_EQ(ed.states, (Lines{"(a AND !b)"}));
    seq_toggle_not(&ed);
    EXPECT_EQ(ed.states, (Lines{"(a AND b)"}));
    // Without a name a breakpoint is named by its number.
    Pick(c->number);
    seq_combine_selection(ctx, &ed, " OR ");
    EXPECT_EQ(ed.states, (Lines{"(a AND b OR " + std::to_string(c->number) + ")"}));
    // Nothing selected in the states: Insert goes first.
    ed.state_sel = -1;
    insert_selection_in_sequence_list(ctx, &ed);
    EXPECT_EQ(ed.states[0], "(" + std::to_string(c->number) + ")");
    EXPECT_EQ(ed.state_sel, 0);
    // Insert after the selected state.
    Pick(a->number);
    insert_selection_in_sequence_list(ctx, &ed);
    // The state selected was at index 0, so the new one lands at index 1 and the combined state
    // moves down to index 2. The selection follows the new state.
    EXPECT_EQ(ed.states, (Lines{"(" + std::to_string(c->number) + ")", "(a)", "(a AND b OR " + std::to_string(c->number) + ")"}));
    EXPECT_EQ(ed.state_sel, 1);
    EXPECT_EQ(bp_seq_editor_enabled(ed), (Ids{5, 6, 7, 8, 10, 11, 12}));
}

TEST_F(BpSeq, OkStoresEachStateFollowedByABlankAndTheSequenceIsIssuedAsBuilt) {
    OpenEditor();
    Pick(a->number);
    insert_selection_in_sequence_list(ctx, &ed);
    Pick(b->number);
    insert_selection_in_sequence_list(ctx, &ed);
    bp_seq_editor_ok(ctx, ed);
    EXPECT_EQ(Opt(ctx->current, "value"), "(a) (b) ");
    // The editor was opened on the template. OK puts the value into another breakpoint and makes
    // that one current.
    EXPECT_NE(ctx->current, ctx->templ);
    ASSERT_EQ(ctx->lines.size(), 5u);
    // rfind with start 0 can only match at the beginning, so this tests a prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(ctx->lines[3].rfind("ENA SEQ (a) (b)", 0), 0u) << ctx->lines[3];
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    Lines issued = Issued();
    ASSERT_EQ(issued.size(), 1u);
    const std::string head = "break SEQUENCE ";
    ASSERT_EQ(issued[0].rfind(head, 0), 0u) << issued[0];
    // The states are compared after splitting, so the check does not depend on the blanks between
    // or behind them in the command.
    EXPECT_EQ(bp_seq_split(issued[0].c_str() + head.size()), (Lines{"(a)", "(b)"}));
}

TEST_F(BpSeq, MovesAreStoredAtOnceRemoveSelectsWhatFollows) {
    OpenEditor();
    bp_breakpoint_t *seq = Work("sequence", {"value=(a) (b)"});
    ctx->current = seq;
    // The editor is opened again because its states are read from the current breakpoint, which
    // has just changed.
    ed = bp_seq_editor_open(ctx);
    EXPECT_EQ(ed.states, (Lines{"(a)", "(b)"}));
    // The list leaves out the current breakpoint and the template.
    EXPECT_EQ(ed.bps.size(), 3u);
    ed.state_sel = 1;
    bp_seq_editor_move(ctx, &ed, true);
    EXPECT_EQ(ed.state_sel, 0);
    // Cancel now keeps the moved order: it is stored already.
    EXPECT_EQ(Opt(seq, "value"), "(b) (a) ");
    // The state is already first, so this move must leave the order alone instead of running off
    // the front of the list.
    bp_seq_editor_move(ctx, &ed, true);
    EXPECT_EQ(ed.states, (Lines{"(b)", "(a)"}));
    ed.state_sel = 1;
    // Index 1 was the last state, so nothing follows it and the selection falls back to index 0.
    bp_seq_editor_remove(&ed);
    EXPECT_EQ(ed.states, (Lines{"(b)"}));
    EXPECT_EQ(ed.state_sel, 0);
    // Removing is stored only by OK.
    EXPECT_EQ(Opt(seq, "value"), "(b) (a) ");
    Pick(a->number);
    // Removing the final state gives selection -1. Control 5 remains enabled because a breakpoint
    // is still picked.
    bp_seq_editor_remove(&ed);
    EXPECT_TRUE(ed.states.empty());
    EXPECT_EQ(ed.state_sel, -1);
    EXPECT_EQ(bp_seq_editor_enabled(ed), Ids{5});
}

TEST_F(BpSeq, LinesNamingNoUsableBreakpointInsertNothing) {
    OpenEditor();
    bp_breakpoint_t *spaced = Work("code", {"addr=L4"});
    // A name with a semicolon cannot be used in a state, and the number is not taken in its place:
    // the last case expects a refusal.
    bp_breakpoint_set_option(spaced, "name", "x;y");
    // A usable line has optional stars and blanks, then a whole number that belongs to a
    // breakpoint. An "x" right after the digits, a number without a breakpoint or one too big for
    // 64 bits is refused.
    struct Case {
        std::string line;
        bool ok;
        std::string name;
    } cases[] = {
        {"* " + std::to_string(a->number) + " CODE L1", true, "a"},
        {"  " + std::to_string(c->number) + " CODE L3", true, std::to_string(c->number)},
        {"* 77 CODE L9", false, ""},
        {"* " + std::to_string(a->number) + "x CODE", false, ""},
        {"CODE L1", false, ""},
        {"", false, ""},
        {"* 99999999999999999999", false, ""},
        {"* " + std::to_string(spaced->number) + " CODE L4", false, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.line);
        std::string name;
        EXPECT_EQ(bp_seq_name_of_line(ctx->work, k.line, &name), k.ok);
        // A refused line leaves the name empty, as it was before the call.
        EXPECT_EQ(name, k.name);
        BpSeqEditor one;
        one.bps = {k.line};
        one.bp_sel = 0;
        one.states = {"(a)"};
        one.state_sel = 0;
        insert_selection_in_sequence_list(ctx, &one);
        seq_combine_selection(ctx, &one, " AND ");
        // For a good line Insert makes a second state and AND then extends that one, so the count
        // is 2. For a refused line both calls leave the single state.
        EXPECT_EQ(one.states.size(), k.ok ? 2u : 1u);
    }
}

TEST(BpSeqText, NotTogglesTheLastWordAndStaysInsideTheLine) {
    struct Case {
        const char *line, *toggled;
    } cases[] = {
        {"(a AND b)", "(a AND !b)"}, {"(a AND !b)", "(a AND b)"}, {"(a)", "(!a)"},
        {"((x_1))  ", "((!x_1))  "}, {"a", "!a"}, {"!a", "a"},
        {"", ""}, {"   ", "   "}, {")", ")"}, {"!", "!"}, {"(", "("}, {"\t)\t", "\t)\t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(seq_toggle_not_text(c.line), c.toggled);
        // Toggling twice must give back the very same text, trailing blanks included. Lines
        // without a name satisfy this by not changing at all.
        EXPECT_EQ(seq_toggle_not_text(seq_toggle_not_text(c.line)), c.line);
    }
}

TEST(BpSeqText, NotRightAfterANameKeepsTheTwoNamesApart) {
    // Taking out the mark alone would give "(a ANDb)", so a blank goes in its place. Toggling
    // again gives "(a AND !b)", not the first text, which is why this line is not in the table
    // above.
    EXPECT_EQ(seq_toggle_not_text("(a AND!b)"), "(a AND b)");
    EXPECT_EQ(seq_toggle_not_text("(a AND b)"), "(a AND !b)");
}

TEST(BpSeqText, CombineJoinAndSplit) {
    EXPECT_EQ(seq_combine_text("(a)", " AND ", "b"), "(a AND b)");
    EXPECT_EQ(seq_combine_text("a", " OR ", "b"), "(a OR b)");
    // An empty left side is not treated specially: the parentheses are still added around the
    // operator and the name.
    EXPECT_EQ(seq_combine_text("", " OR ", "b"), "( OR b)");
    EXPECT_EQ(bp_seq_join({"(a)", "(b)"}), "(a) (b) ");
    EXPECT_EQ(bp_seq_join({}), "");
    // Blanks, tabs and commas separate states only outside parentheses, so the inner group with
    // its blanks stays in one piece.
    EXPECT_EQ(bp_seq_split("(a AND (b OR c)) ,\t(d) e"), (Lines{"(a AND (b OR c))", "(d)", "e"}));
    // With a parenthesis left open the depth never returns to zero, and the rest of the text is
    // one state.
    EXPECT_EQ(bp_seq_split("((a) (b"), (Lines{"((a) (b"}));
    EXPECT_EQ(bp_seq_split(""), Lines{});
    EXPECT_EQ(bp_seq_split(nullptr), Lines{});
}

}  // namespace
