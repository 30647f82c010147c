// Applying the breakpoint dialog: working-copy edits against the live admin
// give exactly the "break" lines a user would type; name and option problems
// stop the apply before anything is issued; the default kind reaches the
// setting; a second apply starts from what the first one made.
#include "tests/gui/dialogs/bpdlg_testing.h"

#include <functional>

namespace {

using namespace bpdlg_testing;

struct BpApply : BpDlg {
    // Live code breakpoints 0..5 at L0..L5 (the admin numbers from 0).
    void Five() {
        for (int i = 0; i <= 5; i++)
            Live("code", {("addr=L" + std::to_string(i)).c_str()});
    }
    // The line, when run, does to the live admin what the "break" command would.
    void During(const std::string &line, std::function<void()> fn) { fake.interp.during[line] = std::move(fn); }
    void Fails(const std::string &line) { fake.interp.answers[line] = 0; }
};

TEST_F(BpApply, WorkingCopyEditsBecomeExactLines) {
    struct Case {
        const char *what;
        std::function<void(BpApply &)> edit;
        Lines lines;
    } cases[] = {
        {"delete 2 and 5",
         [](BpApply &t) {
             bp_admin_remove_breakpoint(t.ctx->work, t.WorkBp(5));
             bp_admin_remove_breakpoint(t.ctx->work, t.WorkBp(2));
         },
         {"break delete 2", "break delete 5"}},
        {"disable 3", [](BpApply &t) { bp_breakpoint_set_option(t.WorkBp(3), "enabled", "false"); },
         {"break set 3, enabled=false"}},
        {"new code breakpoint with its options",
         [](BpApply &t) { t.Work("code", {"addr=L20", "name=here", "temporary=true"}); },
         {"break CODE L20, name=here, temporary=true"}},
        {"new breakpoint without its primary value",
         [](BpApply &t) { t.Work("instructions", {"name=later"}); }, {}},
        {"nothing changed", [](BpApply &) {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bp_admin_destroy(live);
        live = bp_admin_create();
        Five();
        Open();
        fake.interp.lines.clear();
        c.edit(*this);
        EXPECT_EQ(bp_dialog_apply(ctx), 1);
        EXPECT_EQ(Issued(), c.lines);
    }
}

TEST_F(BpApply, ASequenceNamesTheLiveNumberOfABreakpointCreatedWithIt) {
    Five();
    Open();
    // Meanwhile stops in background mode added two breakpoints to the live admin.
    bp_breakpoint_t *background = Live("code", {"addr=L30"});
    Live("code", {"addr=L31"});
    bp_breakpoint_t *code = Work("code", {"addr=L20"});
    std::string n = std::to_string(code->number);
    ASSERT_LT(code->number, 8u);
    Work("sequence", {("value=(1) (" + n + ")").c_str()});
    During("break CODE L20", [this] { Live("code", {"addr=L20"}); });
    EXPECT_EQ(bp_dialog_apply(ctx), 1);
    EXPECT_EQ(Issued(), (Lines{"break CODE L20", "break SEQUENCE (1) (8)"}));
    // Those added meanwhile are neither deleted nor changed.
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(live, 6), background);
    EXPECT_EQ(bp_breakpoint_get_bool_option(background, "enabled"), 1);
}

TEST_F(BpApply, AFailedCreationMapsNothing) {
    Five();
    Open();
    Work("code", {"addr=L20"});
    bp_breakpoint_t *second = Work("code", {"addr=L21"});
    std::string n = std::to_string(second->number);
    Work("sequence", {("value=(" + n + ")").c_str()});
    During("break CODE L20", [this] { Live("code", {"addr=L20"}); });
    Fails("break CODE L21");
    EXPECT_EQ(bp_dialog_apply(ctx), 1);
    // The second never came: the sequence is not rewritten onto the first.
    EXPECT_EQ(Issued(), (Lines{"break CODE L20", "break CODE L21", "break SEQUENCE (" + n + ")"}));
}

TEST_F(BpApply, ASecondApplyIssuesNothing) {
    Five();
    Open(bp_admin_get_breakpoint_by_number(live, 3));
    bp_admin_remove_breakpoint(ctx->work, WorkBp(2));
    bp_breakpoint_set_option(WorkBp(3), "enabled", "false");
    Work("code", {"addr=L20"});
    During("break delete 2", [this] { bp_admin_remove_breakpoint(live, bp_admin_get_breakpoint_by_number(live, 2)); });
    During("break set 3, enabled=false",
           [this] { bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 3), "enabled", "false"); });
    During("break CODE L20", [this] { Live("code", {"addr=L20"}); });
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    EXPECT_EQ(Issued(), (Lines{"break delete 2", "break set 3, enabled=false", "break CODE L20"}));
    // Current kept by its live number.
    ASSERT_NE(ctx->current, nullptr);
    EXPECT_EQ(ctx->current->number, 3u);
    fake.interp.lines.clear();
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    EXPECT_TRUE(Issued().empty()) << Issued()[0];
    EXPECT_NE(bp_admin_get_breakpoint_by_number(live, 6), nullptr);
}

TEST_F(BpApply, NameProblemsStopTheApplyOnTheOffendingBreakpoint) {
    struct Case {
        const char *name1, *name2;
        const char *box;
    } cases[] = {
        {"twin", "twin", "Duplicate breakpoint name"},
        {"12", nullptr, "Invalid breakpoint name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        bp_admin_destroy(live);
        live = bp_admin_create();
        Five();
        Open();
        fake.interp.lines.clear();
        bp_admin_remove_breakpoint(ctx->work, WorkBp(1));
        bp_breakpoint_set_option(WorkBp(2), "name", c.name1);
        if (c.name2)
            bp_breakpoint_set_option(WorkBp(4), "name", c.name2);
        xvt_test_boxes_take();
        EXPECT_EQ(bp_dialog_apply(ctx), 0);
        Lines boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
        EXPECT_TRUE(Issued().empty());
        ASSERT_NE(ctx->current, nullptr);
        EXPECT_EQ(Opt(ctx->current, "name"), c.name1);
        EXPECT_EQ(CurrentLine() >= 0, true);
    }
}

TEST_F(BpApply, AnOptionValueTheLineCannotCarryStopsTheApply) {
    struct Case {
        const char *value;
        bool fits;
    } cases[] = {{"a,b", false}, {"a;b", false}, {"a\nb", false}, {"{a;b}", true}, {"plain", true}};
    for (const Case &c : cases)
        EXPECT_EQ(bp_option_text_fits_line(c.value), c.fits) << c.value;

    Five();
    Open();
    bp_admin_remove_breakpoint(ctx->work, WorkBp(1));
    bp_breakpoint_t *bad = Work("code", {"addr=L20"});
    bp_breakpoint_set_option(bad, "task_id", "a;b");
    xvt_test_boxes_take();
    EXPECT_EQ(bp_dialog_apply(ctx), 0);
    EXPECT_EQ(xvt_test_boxes_take().size(), 1u);
    EXPECT_TRUE(Issued().empty());
    EXPECT_EQ(ctx->current, bad);
}

TEST_F(BpApply, AnUnknownTypeTracesAndIssuesItsPlaceholder) {
    Open();
    Work("stackframe", {});
    EXPECT_EQ(bp_dialog_apply(ctx), 1);
    EXPECT_NE(vTrace.find("bp_dialog_apply: Cannot handle type ("), std::string::npos) << vTrace;
    ASSERT_EQ(Issued().size(), 1u);
    EXPECT_NE(Issued()[0].find(" UnkownType"), std::string::npos) << Issued()[0];
}

TEST_F(BpApply, AfterAnApplyTheListShowsWhatTheLiveBreakpointsAreNow) {
    Five();
    Open();
    bp_breakpoint_set_option(WorkBp(1), "enabled", "false");
    bp_replace_bp_in_breakpoints_list(ctx, WorkBp(1));
    bp_breakpoint_set_option(WorkBp(4), "name", "four");
    bp_replace_bp_in_breakpoints_list(ctx, WorkBp(4));
    // Changing one breakpoint also disables another, as placing one at an
    // address may: its line, unchanged in the dialog, must show it.
    During("break set 1, enabled=false", [this] {
        bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 1), "enabled", "false");
        bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 3), "enabled", "false");
    });
    During("break set 4, name=four",
           [this] { bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 4), "name", "four"); });
    // A change the list was not told of: the copy stays the live one's
    // after the apply, and its old line must not.
    bp_breakpoint_set_option(WorkBp(2), "name", "two");
    During("break set 2, name=two",
           [this] { bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 2), "name", "two"); });
    bp_breakpoint_t *two = WorkBp(2);
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    EXPECT_EQ(WorkBp(2), two) << "the copy of 2 was made again: the line is not put to the test";
    Lines fresh;
    for (uint32_t n : ctx->line_numbers) {
        bp_breakpoint_t *bp = WorkBp(n);
        fresh.push_back(bp_to_string(bp, bp == ctx->templ));
    }
    EXPECT_EQ(ctx->lines, fresh);
    ASSERT_EQ(ctx->lines.size(), 7u);
    EXPECT_EQ(ctx->lines[1], "DIS CODE L1 ");
    EXPECT_EQ(ctx->lines[2], "ENA CODE two L2 ");
    EXPECT_EQ(ctx->lines[3], "DIS CODE L3 ");
    EXPECT_EQ(ctx->lines[4], "ENA CODE four L4 ");
    EXPECT_EQ(ctx->lines[6], "    ");
}

// The list kept after an apply: a line is taken as it is only for the very
// record state it was made from. A working copy changed since without the
// list being told, and a live breakpoint changed by a command after it was
// found alike to its copy (here while another one's line runs), show anew;
// the template's line follows the template made again.
TEST_F(BpApply, AKeptListShowsEveryChangeItWasNotToldOf) {
    Five();
    Open();
    bp_breakpoint_set_option(WorkBp(0), "enabled", "false");
    bp_replace_bp_in_breakpoints_list(ctx, WorkBp(0));
    During("break set 0, enabled=false", [this] {
        bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 0), "enabled", "false");
        bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 5), "name", "five");
    });
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    auto shown_right = [this](const char *what) {
        ASSERT_EQ(ctx->lines.size(), ctx->line_numbers.size()) << what;
        for (size_t i = 0; i < ctx->lines.size(); i++) {
            bp_breakpoint_t *bp = WorkBp(ctx->line_numbers[i]);
            ASSERT_NE(bp, nullptr) << what;
            EXPECT_EQ(ctx->lines[i], bp_to_string(bp, bp == ctx->templ)) << what << ", line " << i;
        }
        ASSERT_EQ(ctx->lines.size(), 7u) << what;
        EXPECT_EQ(ctx->line_numbers[6], ctx->templ->number) << what;
    };
    shown_right("after the apply");
    EXPECT_EQ(ctx->lines[5], "ENA CODE five L5 ");
    // An edit the list was not told of, then a list kept with nothing else
    // changed.
    bp_breakpoint_set_option(WorkBp(3), "name", "three");
    bp_dialog_refresh_list_keeping(ctx);
    shown_right("after an untold edit");
    EXPECT_EQ(ctx->lines[3], "ENA CODE three L3 ");
    bp_dialog_refresh_list_keeping(ctx);
    shown_right("kept again");
}

TEST_F(BpApply, TheDefaultKindReachesTheLiveAdminAndTheSetting) {
    struct Case {
        int button;
        int method;
        int type, only;
    } cases[] = {{5, 0, 0, 1}, {6, 1, 1, 1}, {7, 5, 2, 0}, {8, 2, 0, 0}, {9, 3, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        Open();
        bp_pref_choose(ctx, c.button);
        ASSERT_EQ(bp_dialog_apply(ctx), 1);
        EXPECT_EQ(GetIntRes("breakpoint_method"), c.method);
        EXPECT_EQ(bp_admin_get_int_option(live, "DEFAULT_BP_TYPE"), c.type);
        EXPECT_EQ(bp_admin_get_bool_option(live, "DEFAULT_BP_TYPE_ONLY"), c.only);
    }
    EXPECT_TRUE(Issued().empty());
}

TEST_F(BpApply, TheSteppingBoxChangesTheSettingAtApplyOnly) {
    SetBoolRes("use_hwbps_for_stepping", 0);
    Open();
    ctx->hwbps_for_stepping = 1;
    EXPECT_EQ(GetBoolRes("use_hwbps_for_stepping"), 0);
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    EXPECT_EQ(GetBoolRes("use_hwbps_for_stepping"), 1);
}

TEST_F(BpApply, PreferencesFaceTracesUnknownControlsAndEvents) {
    Open();
    rgui_event_t ev{};
    ev.context = ctx;
    ev.type = M_CONTROL;
    ev.id = 33;
    handle_pref_tab_entries(nullptr, &ev);
    ev.type = M_CHAR;
    handle_pref_tab_entries(nullptr, &ev);
    EXPECT_NE(vTrace.find("pref_tab: M_CONTROL for (33)\n"), std::string::npos) << vTrace;
    EXPECT_NE(vTrace.find("pref_tab: M_CHAR event\n"), std::string::npos) << vTrace;
    ev.type = M_CONTROL;
    ev.id = 6;
    handle_pref_tab_entries(nullptr, &ev);
    EXPECT_EQ(bp_admin_get_int_option(ctx->work, "DEFAULT_BP_TYPE"), 1);
    EXPECT_EQ(bp_admin_get_bool_option(ctx->work, "DEFAULT_BP_TYPE_ONLY"), 1);
}

}  // namespace
