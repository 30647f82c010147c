// The breakpoint dialog's faces on Motif from the program's resource file:
// the controls each face enables as the widgets show them, values typed into
// the fields, the advanced dialogs loaded and stored, and the sequence
// editor's lists and buttons.
#include "tests/gui/dialogs/bpdlg_motif_testing.h"

#include <cstring>

namespace {

using namespace bpdlg_testing;
using Ids = std::vector<int>;

// With the debugger reported as not loaded, control 6 stays disabled on pages 0 and 1, which is
// why the sets expected there are {3, 4, 5, 7}.
int FakeKdi() { return 0; }
char *FakeBrowser(long, const char *, int, int) { return strdup("main"); }

struct BpFaceMotif : BpDlgMotif {
    int (*savedKdi)(void) = nullptr;
    char *(*savedBrowser)(long, const char *, int, int) = nullptr;
    // The advanced dialog or editor a test has open. Tests null it once its handler has closed it,
    // or open another over it.
    Widget sub = nullptr;
    void SetUp() override {
        BpDlgMotif::SetUp();
        savedKdi = bp_kdi_loaded;
        savedBrowser = bp_symbol_browser;
        bp_kdi_loaded = FakeKdi;
        bp_symbol_browser = FakeBrowser;
    }
    void TearDown() override {
        // A handler may have closed the dialog already, so it is looked up before being destroyed.
        // This comes before the base TearDown, as the dialog was opened on a face of the main one.
        if (sub && rgui_dialog_find(sub))
            rgui_dialog_destroy(sub);
        bp_kdi_loaded = savedKdi;
        bp_symbol_browser = savedBrowser;
        BpDlgMotif::TearDown();
    }
    // Collects the enabled controls in rising id order, so the result compares directly with a
    // written set. Pages 0 and 1 are searched up to id 7, the others up to 6; an id without a
    // widget is passed over.
    Ids Enabled(int page) {
        Ids on;
        for (int id = 3; id <= (page <= 1 ? 7 : 6); id++)
            if (Widget w = rgui_window_get_child(Face(page), id); w && rgui_window_is_enabled(w))
                on.push_back(id);
        return on;
    }
    // Sends the page change to the dialog's handler as the tab book would, then lets events run so
    // that the widgets are settled before they are read.
    void Choose(int page) {
        rgui_event_t ev{};
        ev.type = M_CONTROL;
        ev.id = 12005;
        ev.item = page;
        ev.context = ctx;
        bp_dialog_eh(nullptr, &ev);
        xvt_test_run_for(10);
    }
    void Send(Widget w, rgui_event_handler_t handler, int id) {
        rgui_event_t ev{};
        ev.type = M_CONTROL;
        ev.id = static_cast<int16_t>(id);
        ev.context = ctx;
        handler(w, &ev);
        xvt_test_run_for(10);
    }
    // A dialog the faces open modally, here modeless on the context.
    void OpenSub(int rid, rgui_event_handler_t handler) {
        // Being modeless, the call returns with the dialog still up, so the test can fill its
        // controls and send its buttons itself.
        sub = rgui_dialog_create_modeless_param(Face(0), rid, handler, 0, ctx);
        ASSERT_NE(sub, nullptr) << rid;
        xvt_test_run_for(10);
    }
    Widget SubChild(int id) { return rgui_window_get_child(sub, id); }
};

TEST_F(BpFaceMotif, EachFaceEnablesItsFieldsOnTheTemplateAndOnceItsValueIsTyped) {
    struct Case {
        // The field whose value makes the template a breakpoint: the address or sequence in
        // control 4, the count in control 3.
        int page, field;
        const char *typed;
        Ids templ, typed_on;
    } cases[] = {
        {0, 4, "L1", {3, 4}, {3, 4, 5, 7}}, {1, 4, "L1", {3, 4}, {3, 4, 5, 7}},
        {2, 3, "100", {3}, {3, 4, 5, 6}},   {3, 3, "100", {3}, {3, 4, 5, 6}},
        {4, 3, "100", {3}, {3, 4, 5, 6}},   {5, 4, "(0)", {3, 4}, {3, 4, 5, 6}},
    };
    // Shown once for all pages, so the breakpoints made on earlier pages stay in the list.
    // Choosing the next page has to come back to the template, or the first set of enabled
    // controls would not match.
    Show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        Choose(c.page);
        EXPECT_EQ(rgui_tab_get_sel(ctx->tab_book), c.page);
        EXPECT_EQ(Enabled(c.page), c.templ);
        rgui_edit_set_text(rgui_window_get_child(Face(c.page), c.field), c.typed);
        xvt_test_run_for(10);
        EXPECT_NE(ctx->current, ctx->templ);
        EXPECT_EQ(Enabled(c.page), c.typed_on);
        // Guards the cast below: a row of -1 would become a huge index.
        ASSERT_GE(CurrentLine(), 0);
        std::string line = ListLines()[static_cast<size_t>(CurrentLine())];
        // The blanks on both sides make the value match as a whole word, so " L1 " is not found in
        // a line for L10.
        EXPECT_NE(line.find(std::string(" ") + c.typed + " "), std::string::npos) << line;
        // The list choice of the new breakpoint shows its value again.
        EXPECT_EQ(Text(rgui_window_get_child(Face(c.page), c.field)), c.typed);
    }
}

TEST_F(BpFaceMotif, TheSymbolButtonPutsTheChosenNameIntoTheAddressField) {
    Show();
    Send(Face(0), handle_code_tab_entries, 3);
    EXPECT_EQ(Text(rgui_window_get_child(Face(0), 4)), "main");
    EXPECT_EQ(ListLines(), (Lines{"ENA CODE main ", "    "}));
}

TEST_F(BpFaceMotif, ACountFaceShowsAnUnsetTimerValueEmpty) {
    // A stored 0.0 counts as not set, so the value field stays empty while the name is still
    // shown. The dialog opens on page 4 because of the breakpoint's type.
    bp_breakpoint_t *t = Live("time", {"value=0.0", "name=tick"});
    Show(t);
    EXPECT_EQ(rgui_tab_get_sel(ctx->tab_book), 4);
    EXPECT_EQ(Text(rgui_window_get_child(Face(4), 3)), "");
    EXPECT_EQ(Text(rgui_window_get_child(Face(4), 5)), "tick");
}

TEST_F(BpFaceMotif, TheAdvancedCodeDialogShowsStoresAndCancels) {
    bp_breakpoint_t *b = Live("code", {"addr=L1", "count=5"});
    Show(b);
    OpenSub(194, adv_code);
    EXPECT_EQ(Text(SubChild(4)), "5");
    EXPECT_FALSE(Text(SubChild(13)).empty());
    // Cancel: nothing changes.
    rgui_checkbox_set_checked(SubChild(5), 1);
    rgui_edit_set_text(SubChild(10), "cont");
    // Button 2 is Cancel: the dialog goes away and the box and text set just before are dropped,
    // so the working copy still agrees with the live breakpoint.
    Send(sub, adv_code, 2);
    EXPECT_EQ(rgui_dialog_find(sub), nullptr);
    EXPECT_EQ(Opt(ctx->current, "temporary"), Opt(b, "temporary"));
    EXPECT_EQ(Opt(ctx->current, "commands"), "");
    // The second dialog is loaded from the unchanged breakpoint, so box and commands have to be
    // entered again before OK.
    OpenSub(194, adv_code);
    rgui_checkbox_set_checked(SubChild(5), 1);
    rgui_edit_set_text(SubChild(10), "cont");
    Send(sub, adv_code, 1);
    EXPECT_EQ(rgui_dialog_find(sub), nullptr);
    sub = nullptr;
    EXPECT_GT(bp_breakpoint_get_bool_option(ctx->current, "temporary"), 0);
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    // The count loaded as 5 was not touched, so only the two edited options appear.
    EXPECT_EQ(Issued(), (Lines{"break set 0, temporary=true, commands={cont}"}));
}

TEST_F(BpFaceMotif, TheAdvancedDataDialogTakesReadAndWriteAndIgnoresClose) {
    bp_breakpoint_t *b = Live("data", {"addr=L1", "access_type=r"});
    Show(b);
    OpenSub(196, adv_data);
    rgui_checkbox_set_checked(SubChild(7), 1);
    rgui_checkbox_set_checked(SubChild(8), 1);
    rgui_event_t close{};
    close.type = M_CLOSE;
    close.context = ctx;
    // Sent straight to the handler, which must leave the dialog open; the OK that follows needs
    // it.
    adv_data(sub, &close);
    ASSERT_NE(rgui_dialog_find(sub), nullptr);
    Send(sub, adv_data, 1);
    sub = nullptr;
    // The kind is a bit mask, so both boxes together give the two bits joined; the breakpoint
    // started with read alone.
    EXPECT_EQ(bp_breakpoint_get_int_option(ctx->current, "access_type"), BP_ACCESS_R | BP_ACCESS_W);
}

TEST_F(BpFaceMotif, AnAbsoluteCountBreakpointsAdvancedDialogHasItsCountsDisabled) {
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute);
        bp_breakpoint_t *b = Live("instructions", {"value=100", absolute ? "absolute=true" : "absolute=false"});
        Show(b);
        OpenSub(198, adv_instr);
        // The enabled state comes as an int and is compared with != 0 to make it a bool. With
        // absolute=true both count controls, 4 and 8, must be off; with false both on.
        EXPECT_EQ(rgui_window_is_enabled(SubChild(4)) != 0, !absolute);
        EXPECT_EQ(rgui_window_is_enabled(SubChild(8)) != 0, !absolute);
        // Taken down from the inside out: advanced dialog, main dialog, then the context both of
        // them use. The pointers are nulled so that the next round and TearDown do not meet freed
        // ones.
        rgui_dialog_destroy(sub);
        sub = nullptr;
        rgui_dialog_destroy(dialog);
        dialog = nullptr;
        bp_dialog_context_free(ctx);
        ctx = nullptr;
    }
}

TEST_F(BpFaceMotif, TheSequenceEditorBuildsAStateFromItsLists) {
    // The names matter: the editor builds its expression from them, giving "(a AND b)".
    Live("code", {"addr=L1", "name=a"});
    Live("code", {"addr=L2", "name=b"});
    Show();
    Choose(BP_PAGE_SEQUENCE);
    OpenSub(206, edit_seq);
    Widget bps = SubChild(4), states = SubChild(9);
    // Two breakpoints and two rows: the blank template is not offered as a part of a sequence.
    ASSERT_EQ(rgui_lbox_get_count(bps), 2);
    EXPECT_EQ(rgui_lbox_get_count(states), 0);
    for (int id : {5, 6, 7, 8, 10, 11, 12})
        EXPECT_FALSE(rgui_window_is_enabled(SubChild(id))) << id;
    rgui_lbox_set_sel(bps, 0, 1);
    // Control 4 is the breakpoint list; its event makes the editor look at the selection again and
    // enable button 5.
    Send(sub, edit_seq, 4);
    EXPECT_TRUE(rgui_window_is_enabled(SubChild(5)));
    // Button 5 starts the expression with the selected "a"; after the second row is selected,
    // button 6 joins "b" to it with AND, and the state list holds one finished line.
    Send(sub, edit_seq, 5);
    rgui_lbox_set_sel(bps, 1, 1);
    Send(sub, edit_seq, 6);
    ASSERT_EQ(rgui_lbox_get_count(states), 1);
    char *line = rgui_lbox_get_text(states, 0);
    EXPECT_STREQ(line, "(a AND b)");
    // The list hands out the row's text as a copy that the caller has to free.
    free(line);
    EXPECT_TRUE(rgui_window_is_enabled(SubChild(12)));
    EXPECT_FALSE(rgui_window_is_enabled(SubChild(10)));
    Send(sub, edit_seq, 1);
    EXPECT_EQ(rgui_dialog_find(sub), nullptr);
    sub = nullptr;
    // The stored value ends in a blank after the state, and the list line adds its own, hence the
    // two blanks after "(a AND b)" in the row below.
    EXPECT_EQ(Opt(ctx->current, "value"), "(a AND b) ");
    EXPECT_EQ(ListLines(), (Lines{"ENA CODE a L1 ", "ENA CODE b L2 ", "ENA SEQ (a AND b)  ", "    "}));
}

}  // namespace
