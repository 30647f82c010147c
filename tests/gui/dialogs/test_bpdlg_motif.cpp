// The breakpoint dialog on Motif under the tests' Xvfb, from the program's
// resource file: the tab book with its seven faces, the list and buttons as
// the widgets show them, an address typed into the Code face, and the
// Preferences face's stepping box.
#include "tests/gui/dialogs/bpdlg_motif_testing.h"

#include <algorithm>

namespace {

using namespace bpdlg_testing;

TEST_F(BpDlgMotif, OpensWithSevenFacesTheListAndTheButtonRule) {
    Live("code", {"addr=L1"});
    Show();
    EXPECT_EQ(rgui_tab_get_num(ctx->tab_book), 7);
    for (int page = 0; page < 7; page++)
        EXPECT_NE(Face(page), nullptr) << page;
    EXPECT_EQ(ListLines(), (Lines{"ENA CODE L1 ", "    "}));
    EXPECT_EQ(rgui_lbox_get_first_sel(Child(9)), 1);
    EXPECT_FALSE(rgui_window_is_enabled(Child(5)));
    EXPECT_FALSE(rgui_window_is_enabled(Child(7)));
    EXPECT_EQ(Text(rgui_window_get_child(Face(0), 4)), "");
}

TEST_F(BpDlgMotif, OpenedForABreakpointItsLineAndCodeFaceShowIt) {
    Live("code", {"addr=L1"});
    bp_breakpoint_t *b = Live("code", {"addr=L2"});
    Show(b);
    EXPECT_EQ(rgui_lbox_get_first_sel(Child(9)), 1);
    EXPECT_EQ(rgui_tab_get_sel(ctx->tab_book), 0);
    EXPECT_EQ(Text(rgui_window_get_child(Face(0), 4)), "L2");
    EXPECT_TRUE(rgui_window_is_enabled(Child(5)));
    EXPECT_EQ(Text(Child(7)), "Disable");
}

TEST_F(BpDlgMotif, AnAddressTypedIntoTheTemplateBecomesABreakpointAndOkIssuesIt) {
    Show();
    Widget field = rgui_window_get_child(Face(0), 4);
    ASSERT_NE(field, nullptr);
    rgui_edit_set_text(field, "main");
    xvt_test_run_for(20);
    EXPECT_EQ(ListLines(), (Lines{"ENA CODE main ", "    "}));
    rgui_event_t ev{};
    ev.type = M_CONTROL;
    ev.id = 1;
    ev.context = ctx;
    bp_dialog_eh(dialog, &ev);
    EXPECT_EQ(Issued(), (Lines{"break CODE main"}));
    EXPECT_EQ(rgui_dialog_find(dialog), nullptr);
    dialog = nullptr;
}

TEST_F(BpDlgMotif, TheSteppingBoxFollowsTheInstrumentAndTheSetting) {
    for (int steps : {0, 1}) {
        SCOPED_TRACE(steps);
        v->features.fSingleStep = steps;
        SetBoolRes("use_hwbps_for_stepping", 1);
        Show();
        Widget box = rgui_window_get_child(Face(6), 11);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(rgui_window_is_enabled(box) != 0, steps == 0);
        if (!steps) {
            EXPECT_EQ(rgui_checkbox_is_checked(box), 1);
        }
        EXPECT_FALSE(rgui_window_is_enabled(rgui_window_get_child(Face(6), 10)));
        rgui_dialog_destroy(dialog);
        dialog = nullptr;
        bp_dialog_context_free(ctx);
        ctx = nullptr;
    }
    v->features.fSingleStep = 0;
}

TEST_F(BpDlgMotif, ThePreferencesFaceShowsTheAdminsDefaultKind) {
    struct Case {
        int type, only, button;
    } cases[] = {{0, 1, 5}, {0, 0, 8}, {1, 1, 6}, {1, 0, 9}, {2, 0, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        bp_admin_set_int_option(live, "DEFAULT_BP_TYPE", c.type);
        bp_admin_set_bool_option(live, "DEFAULT_BP_TYPE_ONLY", c.only);
        Show();
        EXPECT_EQ(rgui_radiobutton_get_checked(Face(6), 5, 9), c.button);
        rgui_dialog_destroy(dialog);
        dialog = nullptr;
        bp_dialog_context_free(ctx);
        ctx = nullptr;
    }
}

}  // namespace

namespace {

using namespace bpdlg_testing;

TEST_F(BpDlgMotif, AfterAnApplyTheListRowsShowTheLiveBreakpoints) {
    for (const char *addr : {"addr=L1", "addr=L2", "addr=L3"})
        Live("code", {addr});
    bp_breakpoint_t *second = bp_admin_get_breakpoint_by_number(live, 1);
    Show(second);
    rgui_event_t ev{};
    ev.type = M_CONTROL;
    ev.id = 7;  // Disable
    ev.context = ctx;
    bp_dialog_eh(dialog, &ev);
    fake.interp.during["break set 1, enabled=false"] = [this] {
        bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 1), "enabled", "false");
        bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 2), "enabled", "false");
    };
    ev.id = 3;  // Apply
    bp_dialog_eh(dialog, &ev);
    EXPECT_EQ(Issued(), (Lines{"break set 1, enabled=false"}));
    EXPECT_EQ(ListLines(), (Lines{"ENA CODE L1 ", "DIS CODE L2 ", "DIS CODE L3 ", "    "}));
    EXPECT_EQ(ListLines(), ctx->lines);
    EXPECT_EQ(rgui_lbox_get_first_sel(Child(9)), 1);
    EXPECT_EQ(rgui_lbox_get_sel_count(Child(9)), 1);
}

}  // namespace

namespace {

using namespace bpdlg_testing;

// One breakpoint gone and one new: the rows kept from before move up to
// their new places and the list shows each row where it now is.
TEST_F(BpDlgMotif, RowsKeptAfterAnApplyMoveUpBehindADeletedOne) {
    for (const char *addr : {"addr=L1", "addr=L2", "addr=L3", "addr=L4"})
        Live("code", {addr});
    Show(nullptr);
    fake.interp.during["break delete 1"] = [this] {
        bp_admin_remove_breakpoint(live, bp_admin_get_breakpoint_by_number(live, 1));
    };
    fake.interp.during["break CODE L20"] = [this] { Live("code", {"addr=L20"}); };
    // The list is not made again in between: its old rows are the ones to
    // be found again.
    bp_admin_remove_breakpoint(ctx->work, bp_admin_get_breakpoint_by_number(ctx->work, 1));
    const char *options[] = {"addr=L20"};
    ASSERT_NE(bp_admin_add_breakpoint(ctx->work, "code", options, 1), nullptr);
    ASSERT_EQ(ListLines().size(), 5u);
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    EXPECT_EQ(Issued(), (Lines{"break delete 1", "break CODE L20"}));
    EXPECT_EQ(ListLines(), (Lines{"ENA CODE L1 ", "ENA CODE L3 ", "ENA CODE L4 ", "ENA CODE L20 ", "    "}));
    EXPECT_EQ(ListLines(), ctx->lines);
}

}  // namespace

namespace {

using namespace bpdlg_testing;

// A list longer than it shows, scrolled to its end (the template's row
// selected): changed rows are replaced where they are, so the list stays
// where it stands and the selected row in view.
TEST_F(BpDlgMotif, ChangedRowsLeaveAListShownToItsEndWhereItIs) {
    for (int i = 0; i < 40; i++) {
        std::string addr = "addr=L" + std::to_string(i);
        Live("code", {addr.c_str()});
    }
    Show(nullptr);
    Widget list = Child(9);
    int top = rgui_lbox_get_top_index(list), visible = rgui_lbox_get_visible_count(list);
    ASSERT_GT(top, 0);
    ASSERT_EQ(top + visible, 41);
    for (uint32_t n : {39u, 38u, 5u}) {
        bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_number(ctx->work, n);
        bp_breakpoint_set_option(bp, "enabled", "false");
        bp_replace_bp_in_breakpoints_list(ctx, bp);
    }
    EXPECT_EQ(rgui_lbox_get_top_index(list), top);
    EXPECT_EQ(rgui_lbox_get_first_sel(list), 40);
    EXPECT_EQ(rgui_lbox_get_sel_count(list), 1);
    std::vector<std::string> rows = ListLines();
    ASSERT_EQ(rows.size(), 41u);
    EXPECT_EQ(rows[39], "DIS CODE L39 ");
    EXPECT_EQ(rows[38], "DIS CODE L38 ");
    EXPECT_EQ(rows[5], "DIS CODE L5 ");
    EXPECT_EQ(rows[37], "ENA CODE L37 ");
    EXPECT_EQ(rows, ctx->lines);
}

// An apply whose lines leave every row and field showing what it showed
// sends the server nothing: no row, field, page or view is set again.
TEST_F(BpDlgMotif, AnApplyThatChangesNothingShownSendsNothing) {
    for (const char *addr : {"addr=L1", "addr=L2", "addr=L3"})
        Live("code", {addr});
    Show(nullptr);
    bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_number(ctx->work, 1);
    bp_breakpoint_set_option(bp, "enabled", "false");
    bp_replace_bp_in_breakpoints_list(ctx, bp);
    fake.interp.during["break set 1, enabled=false"] = [this] {
        bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, 1), "enabled", "false");
    };
    xvt_test_run_for(20);
    Display *dpy = XtDisplay(dialog);
    unsigned long before = XNextRequest(dpy);
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    EXPECT_EQ(XNextRequest(dpy), before);
    EXPECT_EQ(Issued(), (Lines{"break set 1, enabled=false"}));
    EXPECT_EQ(ListLines(), (Lines{"ENA CODE L1 ", "DIS CODE L2 ", "ENA CODE L3 ", "    "}));
    EXPECT_EQ(rgui_lbox_get_first_sel(Child(9)), 3);
}

}  // namespace

namespace {

using namespace bpdlg_testing;

int vUnmaps;
void CountUnmap(Widget, XtPointer, XEvent *ev, Boolean *) {
    if (ev->type == UnmapNotify)
        vUnmaps++;
}

// The list made again after a Toggle, a Delete, a Delete All or a page
// change shows what an emptied and refilled list would: every row, the
// current one's row selected alone and scrolled to the bottom (the top
// when the list is shorter than it shows); a long list keeps its scroll bar
// up all the while.
TEST_F(BpDlgMotif, AListMadeAgainShowsEveryRowAndTheCurrentOneAtTheBottom) {
    struct Case {
        const char *what;
        int id;          // the control event
        intptr_t item;   // a page change's page
        size_t rows;     // rows after it
        bool long_list;  // still longer than it shows
    } cases[] = {
        {"toggle", 7, 0, 41, true},
        {"delete", 5, 0, 40, true},
        {"page change", 12005, 3, 41, true},
        {"delete all", 6, 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bp_admin_remove_all_breakpoints(live);
        for (int i = 0; i < 40; i++) {
            std::string addr = "addr=L" + std::to_string(i);
            Live("code", {addr.c_str()});
        }
        Show(bp_admin_get_breakpoint_by_number(live, 30));
        Widget list = Child(9);
        Widget bar = nullptr;
        XtVaGetValues(XtParent(list), XmNverticalScrollBar, &bar, nullptr);
        ASSERT_NE(bar, nullptr);
        XtAddEventHandler(bar, StructureNotifyMask, False, CountUnmap, nullptr);
        vUnmaps = 0;
        bp_dialog_control(ctx, c.id, c.item);
        xvt_test_run_for(20);
        std::vector<std::string> made;
        for (bp_breakpoint_t *bp = ctx->work->breakpoints; bp; bp = bp->next)
            made.push_back(bp_to_string(bp, bp == ctx->templ));
        EXPECT_EQ(ListLines().size(), c.rows);
        EXPECT_EQ(ListLines(), made);
        EXPECT_EQ(ctx->lines, made);
        int row = -1;
        for (size_t i = 0; i < ctx->line_numbers.size(); i++)
            if (ctx->line_numbers[i] == ctx->current->number)
                row = static_cast<int>(i);
        ASSERT_GE(row, 0);
        EXPECT_EQ(rgui_lbox_get_first_sel(list), row);
        EXPECT_EQ(rgui_lbox_get_sel_count(list), 1);
        int visible = rgui_lbox_get_visible_count(list);
        EXPECT_EQ(rgui_lbox_get_top_index(list), std::max(0, row - visible + 1));
        if (c.long_list) {
            EXPECT_EQ(vUnmaps, 0);
        }
        XtRemoveEventHandler(bar, StructureNotifyMask, False, CountUnmap, nullptr);
        rgui_dialog_destroy(dialog);
        dialog = nullptr;
        bp_dialog_context_free(ctx);
        ctx = nullptr;
        xvt_test_run_for(5);
    }
}

}  // namespace
