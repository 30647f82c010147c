// The breakpoint dialog's shell on its working copy: the list lines, the
// template, the buttons, choosing lines and pages, deleting, and that
// nothing reaches the interpreter before Apply.
#include "tests/gui/dialogs/bpdlg_testing.h"

#include <cstring>

namespace {

using namespace bpdlg_testing;

// Ids passed to Control(). The list and page ids are used with a second argument, the line or page
// chosen, while delete, toggle and cancel are sent alone.
enum { kOk = 1, kCancel = 2, kDelete = 5, kDeleteAll = 6, kToggle = 7, kList = 9, kPage = 12005 };

// Each word of a row ends in a space, but the count pair does not, so "3/3" closes its line bare.
// A pair of 1 and 1 is left out altogether, which is why that case reads like a plain breakpoint.
TEST_F(BpDlg, ListLinesShowStateTypeValuesCountsAndFlags) {
    struct Case {
        const char *type;
        std::vector<const char *> options;
        const char *line;
    } cases[] = {
        {"code", {"addr=L0"}, "ENA CODE L0 "},
        {"code", {"addr=L0", "enabled=false", "name=here"}, "DIS CODE here L0 "},
        {"sequence", {"value=(1)"}, "ENA SEQ (1) "},
        {"instructions", {"value=10"}, "ENA INSTR 10 "},
        {"cycles", {"value=20"}, "ENA CYC 20 "},
        {"code", {"addr=L0", "count=3", "reset_count=3"}, "ENA CODE L0 3/3"},
        {"code", {"addr=L0", "count=1", "reset_count=1"}, "ENA CODE L0 "},
        {"code", {"addr=L0", "probe_point=true", "temporary=true"}, "ENA CODE L0 probe_point temporary "},
    };
    Open();
    for (const Case &c : cases) {
        // Made without options and then given them one text at a time, so the row has to follow
        // the record as it changes after creation.
        bp_breakpoint_t *bp = Work(c.type, {});
        ASSERT_NE(bp, nullptr) << c.line;
        for (const char *o : c.options)
            bp_breakpoint_set_single_option(bp, o);
        EXPECT_EQ(bp_to_string(bp, false), c.line);
    }
    // With true as the second argument the row is four spaces whatever the record holds. The same
    // breakpoint gives a full row with false, so the flag alone decides.
    bp_breakpoint_t *own = Work("code", {"addr=L0"});
    bp_breakpoint_set_single_option(own, "internal=true");
    EXPECT_NE(bp_to_string(own, false).find("internal"), std::string::npos) << bp_to_string(own, false);
    EXPECT_EQ(bp_to_string(own, true), "    ");
}

// The row as the generic option reader gives each of its texts: the list
// reads the record directly and must say the same for every type and for
// options given, computed, changed by hand or given in another case.
TEST_F(BpDlg, ListLinesSayWhatTheOptionReaderSays) {
    // Builds the expected row a second way. The texts come through Opt, while the state and the
    // flags come from the record's fields. The order of the parts matters because the rows are
    // compared as whole strings.
    auto Reference = [&](bp_breakpoint_t *bp) {
        std::string s = bp->enabled ? "ENA " : "DIS ";
        std::string type = Opt(bp, "type");
        // Long type names are cut to a fixed prefix, compared without regard to case: SEQUENCE
        // becomes SEQ, CYCLES becomes CYC and INSTRUCTIONS becomes INSTR. Other types stay whole.
        if (strncasecmp(type.c_str(), "seq", 3) == 0 || strncasecmp(type.c_str(), "cyc", 3) == 0)
            type.resize(3);
        else if (strncasecmp(type.c_str(), "instr", 5) == 0)
            type.resize(5);
        s += type + " ";
        for (const char *name : {"name", "addr", "value"})
            if (!Opt(bp, name).empty())
                s += Opt(bp, name) + " ";
        // atoi gives 0 for an empty text, so a breakpoint without counts shows none. Either number
        // above 1 brings up both: 4 and 2 give "4/2".
        int count = atoi(Opt(bp, "count").c_str()), reset = atoi(Opt(bp, "reset_count").c_str());
        if (count > 1 || reset > 1)
            s += std::to_string(count) + "/" + std::to_string(reset);
        // The field decides whether the word shows and the option's text decides its form: a text
        // of "step" gives "internal=step", an empty one just "internal".
        if (bp->internal)
            s += Opt(bp, "internal").empty() ? "internal " : "internal=" + Opt(bp, "internal") + " ";
        if (bp->probe_point)
            s += "probe_point ";
        if (bp->temporary)
            s += "temporary ";
        return s;
    };
    struct Case {
        const char *type;
        std::vector<const char *> options;
        int hits;  // curr_count and reset_count written as a stop would
    } cases[] = {
        {"code", {"addr=L0"}, 0},
        {"code", {"addr=0x205", "NAME=Here", "COUNT=4", "Reset_Count=2"}, 0},
        {"code", {"addr=L3", "count=3", "reset_count=3"}, 7},
        {"code", {"addr=L4"}, 5},
        {"code", {"addr=L5", "internal"}, 0},
        {"code", {"addr=L6", "internal=step", "probe_point", "temporary=true", "enabled=false"}, 0},
        {"data", {"addr=L1", "access=rw", "value=5", "name=d"}, 0},
        {"data", {"addr=L2", "end_addr=L9"}, 2},
        {"time", {"value=100", "timer_unit=us"}, 0},
        {"instructions", {"value=10", "absolute=true"}, 0},
        {"cycles", {"value=20"}, 3},
        {"sequence", {"value=(1)"}, 0},
        {"stackframe", {"addr=main", "on_entry=true"}, 0},
        {"code", {}, 0},
    };
    Open();
    for (const Case &c : cases) {
        bp_breakpoint_t *bp = Work(c.type, {});
        ASSERT_NE(bp, nullptr) << c.type;
        for (const char *o : c.options)
            bp_breakpoint_set_single_option(bp, o);
        // Written straight into the fields and after the options, so the row must follow the
        // record rather than the texts given earlier. Seven hits leave 7 and 8 there. Zero means
        // the fields are left as the options made them.
        if (c.hits) {
            bp->curr_count = c.hits;
            bp->reset_count = c.hits + 1;
        }
        EXPECT_EQ(bp_to_string(bp, false), Reference(bp)) << c.type << " " << (c.options.empty() ? "" : c.options[0]);
    }
}

TEST_F(BpDlg, FortyBreakpointsListWholeWithTheTemplateLast) {
    for (int i = 0; i < 40; i++)
        Live("code", {("addr=L" + std::to_string(i)).c_str()});
    Open();
    ASSERT_EQ(ctx->lines.size(), 41u);
    ASSERT_EQ(ctx->line_numbers.size(), 41u);
    EXPECT_EQ(ctx->lines[39], "ENA CODE L39 ");
    // The number on the line is looked up in the live admin, so this holds only if working copies
    // keep the numbers of the breakpoints they were made from.
    EXPECT_EQ(ctx->line_numbers[39], bp_admin_get_breakpoint_by_number(live, ctx->line_numbers[39])->number);
    EXPECT_EQ(ctx->lines[40], "    ");
    EXPECT_EQ(ctx->current, ctx->templ);
}

TEST_F(BpDlg, OpenedPlainTheTemplateIsCurrentAndDeleteAndToggleAreOff) {
    Live("code", {"addr=L0"});
    Open();
    EXPECT_EQ(ctx->current, ctx->templ);
    EXPECT_EQ(CurrentLine(), 1);
    EXPECT_FALSE(ctx->can_delete);
    EXPECT_FALSE(ctx->can_toggle);
    EXPECT_EQ(ctx->page, 0);
}

TEST_F(BpDlg, OpenedForABreakpointItsLineAndFaceAreChosen) {
    Live("code", {"addr=L0"});
    bp_breakpoint_t *instr = Live("instructions", {"value=5"});
    // The dialog is handed the live breakpoint but must select its copy. The two are matched by
    // number, since their addresses differ.
    Open(instr);
    ASSERT_NE(ctx->current, nullptr);
    EXPECT_EQ(ctx->current->number, instr->number);
    EXPECT_NE(ctx->current, instr);  // the working copy's, never the live one
    EXPECT_EQ(CurrentLine(), 1);
    EXPECT_EQ(ctx->page, 2);
    EXPECT_TRUE(ctx->can_delete);
    EXPECT_TRUE(ctx->can_toggle);
    EXPECT_EQ(ctx->toggle_label, "Disable");
}

// The internal flag blocks deletion only; such a breakpoint can still be switched on and off.
TEST_F(BpDlg, InternalBreakpointsCannotBeDeleted) {
    bp_breakpoint_t *own = Live("code", {"addr=L0"});
    bp_breakpoint_set_single_option(own, "internal=true");
    Open(own);
    EXPECT_FALSE(ctx->can_delete);
    EXPECT_TRUE(ctx->can_toggle);
}

TEST_F(BpDlg, ChoosingDataWithAnAddresslessCodeBreakpointCurrentDropsIt) {
    Open();
    bp_breakpoint_t *bare = Work("code", {});
    // Made current by hand, then the list is rebuilt so that the breakpoint has a line before the
    // page is chosen.
    ctx->current = bare;
    bp_dialog_refresh_list(ctx);
    // Read before the page is chosen, because that removes the breakpoint from the working copy
    // and the pointer must not be followed afterwards.
    uint32_t number = bare->number;
    Control(kPage, 1);
    EXPECT_EQ(WorkBp(number), nullptr);
    EXPECT_EQ(ctx->current, ctx->templ);
    // Only the first four characters are compared, so the type's text may go on after DATA.
    EXPECT_EQ(Opt(ctx->templ, "type").substr(0, 4), "DATA");
    EXPECT_EQ(ctx->page, 1);
    EXPECT_EQ(ctx->lines, (Lines{"    "}));
}

TEST_F(BpDlg, ChoosingAPageKeepsABreakpointThatHasItsAddress) {
    Live("code", {"addr=L0"});
    Open(bp_admin_get_breakpoint_by_number(live, 1));
    Control(kPage, 3);
    EXPECT_NE(WorkBp(1), nullptr);
    EXPECT_EQ(ctx->current, ctx->templ);
    EXPECT_EQ(ctx->page, 3);
    // The Preferences page changes nothing, an unknown page only traces.
    bp_breakpoint_t *before = ctx->templ;
    Control(kPage, 6);
    Control(kPage, 9);
    EXPECT_EQ(ctx->templ, before);
    EXPECT_NE(vTrace.find("bp_dialog_eh: No code to process tab 9\n"), std::string::npos) << vTrace;
}

TEST_F(BpDlg, DeletingMovesToTheNextLineAndTheLastLineToTheTemplate) {
    bp_breakpoint_t *a = Live("code", {"addr=L0"});
    bp_breakpoint_t *b = Live("code", {"addr=L1"});
    Open(a);
    Control(kDelete);
    ASSERT_NE(ctx->current, nullptr);
    EXPECT_EQ(ctx->current->number, b->number);
    EXPECT_EQ(ctx->lines, (Lines{"ENA CODE L1 ", "    "}));
    Control(kDelete);
    EXPECT_EQ(ctx->current, ctx->templ);
    EXPECT_EQ(ctx->lines, (Lines{"    "}));
    EXPECT_FALSE(ctx->can_delete);
}

TEST_F(BpDlg, DeleteAllKeepsTheDebuggersOwnAndTheTemplate) {
    Live("code", {"addr=L0"});
    bp_breakpoint_t *own = Live("code", {"addr=L1"});
    bp_breakpoint_set_single_option(own, "internal=true");
    Live("cycles", {"value=7"});
    Open();
    Control(kDeleteAll);
    // Of three breakpoints and the template, two lines remain: the internal breakpoint first, then
    // the template.
    ASSERT_EQ(ctx->line_numbers.size(), 2u);
    EXPECT_EQ(ctx->line_numbers[0], own->number);
    EXPECT_EQ(ctx->current, ctx->templ);
}

// The label names what the next press will do, so it reads "Enable" while the row says DIS. The
// second press brings the first row back.
TEST_F(BpDlg, ToggleFlipsEnabledOnTheLine) {
    bp_breakpoint_t *a = Live("code", {"addr=L0"});
    Open(a);
    Control(kToggle);
    EXPECT_EQ(ctx->lines[0], "DIS CODE L0 ");
    EXPECT_EQ(ctx->toggle_label, "Enable");
    Control(kToggle);
    EXPECT_EQ(ctx->lines[0], "ENA CODE L0 ");
}

TEST_F(BpDlg, ChoosingALineOfAnotherTypeRetypesTheTemplateInPlace) {
    Live("code", {"addr=L0"});
    bp_breakpoint_t *cyc = Live("cycles", {"value=7"});
    Open();
    Control(kList, 1);
    ASSERT_NE(ctx->current, nullptr);
    EXPECT_EQ(ctx->current->number, cyc->number);
    EXPECT_EQ(ctx->page, 3);
    EXPECT_EQ(Opt(ctx->templ, "type"), Opt(ctx->current, "type"));
    // The template's line still names it.
    EXPECT_EQ(ctx->line_numbers[2], ctx->templ->number);
    // A line past the list and the template's own line change nothing.
    bp_breakpoint_t *before = ctx->current;
    Control(kList, 7);
    EXPECT_EQ(ctx->current, before);
}

// The typed record itself becomes the breakpoint, so pointers to it stay good, and a new template
// is made behind it. The caller still has to replace its row, since the row shown until then was
// the template's blank one.
TEST_F(BpDlg, TypingIntoTheTemplateMakesABreakpointAndAFreshTemplate) {
    Open();
    bp_breakpoint_t *was = ctx->templ;
    ASSERT_TRUE(update_option_text("L20", ctx->current, "addr", nullptr, nullptr));
    EXPECT_EQ(bp_shift_new(ctx), 1);
    bp_replace_bp_in_breakpoints_list(ctx, was);
    EXPECT_NE(ctx->templ, was);
    EXPECT_EQ(ctx->current, was);
    EXPECT_EQ(ctx->lines, (Lines{"ENA CODE L20 ", "    "}));
    // Current is now an ordinary breakpoint and not the template, so there is nothing to turn into
    // a new one and the call returns 0.
    EXPECT_EQ(bp_shift_new(ctx), 0);
}

// The tab is stored as a space. The braces passed for the commands do not come back when the
// option is read: "go" is returned as "go". A null breakpoint with an empty text gives false.
TEST_F(BpDlg, UpdateOptionBlanksControlCharactersAndWrapsNonEmptyTexts) {
    Open();
    bp_breakpoint_t *bp = Work("code", {"addr=L0"});
    EXPECT_TRUE(update_option_text("a\tb", bp, "name", nullptr, nullptr));
    EXPECT_EQ(Opt(bp, "name"), "a b");
    EXPECT_TRUE(update_option_text("go", bp, "commands", "{", "}"));
    EXPECT_EQ(Opt(bp, "commands"), "go");
    EXPECT_FALSE(update_option_text("", nullptr, "commands", "{", "}"));
}

// The toggle and the deletion touch only the working copy. The live breakpoint must still be
// enabled and be the very same record under its number.
TEST_F(BpDlg, CancelAfterEditsIssuesNothingAndLeavesTheLiveAdmin) {
    bp_breakpoint_t *a = Live("code", {"addr=L0"});
    Open(a);
    Control(kToggle);
    Control(kDelete);
    Control(kPage, 2);
    Control(kCancel);
    EXPECT_TRUE(Issued().empty());
    EXPECT_EQ(bp_breakpoint_get_bool_option(a, "enabled"), 1);
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(live, a->number), a);
}

TEST_F(BpDlg, ControlsWhileLoadingAndUnknownOnesOnlyTrace) {
    Live("code", {"addr=L0"});
    Open();
    // With loading set, a control event must change nothing: Delete All leaves both the
    // breakpoint's line and the template's.
    ctx->loading = 1;
    Control(kDeleteAll);
    EXPECT_EQ(ctx->line_numbers.size(), 2u);
    ctx->loading = 0;
    Control(42);
    EXPECT_NE(vTrace.find("bp_dialog_eh: M_CONTROL for 42\n"), std::string::npos) << vTrace;
    // Built by hand and sent straight to the handler because it is not a control event. The
    // handler finds its dialog through the context field.
    rgui_event_t ev{};
    ev.type = M_CHAR;
    ev.context = ctx;
    bp_dialog_eh(nullptr, &ev);
    EXPECT_NE(vTrace.find("tab_dialog: M_CHAR event\n"), std::string::npos) << vTrace;
}

TEST_F(BpDlg, AnUnknownTypeOnlyTracesWhenLoaded) {
    Open();
    bp_breakpoint_t *frame = Work("stackframe", {});
    ASSERT_NE(frame, nullptr);
    // Made current directly, because this type has no page through which it could be chosen.
    ctx->current = frame;
    bp_dialog_load_current_breakpoint(ctx);
    EXPECT_NE(vTrace.find("bp_dialog_load_current_breakpoint: Cannot handle type ("), std::string::npos) << vTrace;
}

// A shortened type name finds its page in either case, so "seq" gives 5, but a longer one does
// not: "codes" gives -1. The empty text also gives -1, although every name begins with it.
TEST_F(BpDlg, PageOfTypeFollowsThePrefixRule) {
    struct Case {
        const char *type;
        int page;
    } cases[] = {{"code", 0}, {"CODE", 0}, {"instr", 2}, {"TIME", 4}, {"TIMER", 4}, {"seq", 5},
                 {"cycles", 3}, {"codes", -1}, {"", -1}, {"STACKFRAME", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(bp_page_of_type(c.type), c.page) << c.type;
}

// The name ends up in a "break" line, where a comma starts the next option, so "a,b" has to be
// refused. An empty name is refused too.
TEST_F(BpDlg, SymbolNamesGoInOnlyWhenMadeOfNameCharacters) {
    for (const char *ok : {"main", "_start", "Fsquare2"})
        EXPECT_TRUE(bp_symbol_name_ok(ok)) << ok;
    for (const char *bad : {"", "a,b", "a;b", "a b", "x\n"})
        EXPECT_FALSE(bp_symbol_name_ok(bad)) << bad;
}

}  // namespace

namespace {

using namespace bpdlg_testing;

// The fake is a plain function and cannot capture anything, so its answer and the arguments it
// received pass through these globals. The action starts at -1 so that a 0 seen later must have
// come from a call.
std::string vBrowserAnswer;
std::string vBrowserTitle;
int vBrowserMask = 0;
int vBrowserAction = -1;
// An empty answer is returned as a null pointer, as when nothing is picked. Any other answer is a
// fresh heap copy, not a pointer into the global.
char *FakeBrowser(long, const char *title, int kind, int action) {
    vBrowserTitle = title ? title : "";
    vBrowserMask = kind;
    vBrowserAction = action;
    return vBrowserAnswer.empty() ? nullptr : strdup(vBrowserAnswer.c_str());
}
// The data pointer must be the address of a std::string. The test starts that string empty, so one
// still empty afterwards shows that no name was handed on.
void Keep(int, void *data, const char *symbol) { *static_cast<std::string *>(data) = symbol; }

TEST_F(BpDlg, TheSymbolBrowserHandsOnlyNamesTheLineCanCarry) {
    auto *saved = bp_symbol_browser;
    bp_symbol_browser = FakeBrowser;
    struct Case {
        const char *answer, *kept;
    } cases[] = {{"main", "main"}, {"a,b", ""}, {"", ""}};
    for (const Case &c : cases) {
        vBrowserAnswer = c.answer;
        std::string kept;
        // The 198 given here must reach the browser unchanged as its kind argument, whatever the
        // answer turns out to be.
        bp_create_symbol_browser(nullptr, v, Keep, 198, &kept);
        EXPECT_EQ(kept, c.kept) << c.answer;
        EXPECT_EQ(vBrowserTitle, "Select Symbol for Breakpoint");
        EXPECT_EQ(vBrowserMask, 198);
        // A picker: the name comes back rather than the symbol being shown.
        EXPECT_EQ(vBrowserAction, 0);
    }
    // Emptied first so that the single box counted below can only come from the call with a null
    // second argument.
    xvt_test_boxes_take();
    std::string kept;
    bp_create_symbol_browser(nullptr, nullptr, Keep, 198, &kept);
    Lines boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("No symbols loaded"), std::string::npos);
    bp_symbol_browser = saved;
}

}  // namespace
