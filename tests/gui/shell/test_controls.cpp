// Menu and toolbar state on the recording back end with a fake core state:
// everything off before the core is ready, the items a running command
// leaves enabled, toggle buttons across refreshes, the refresh cache (an
// unchanged refresh writes nothing), and which buttons a busy interpreter
// refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/shell_hooks.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "instrument/session.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "support/res.h"

namespace {

// Menu items the tests look at, all in one level.
const short kTags[] = {1011, 1161, 1193, 1197, 1210, 1290, 1292, 1296, 32026, 32027, 32028, 32029};
// Toolbar buttons: always available (306, 330), never (315), processing
// independent (310).
const int kButtons[] = {306, 310, 315, 330};

// Each test gets one command window with a flat menu and a toolbar of toggle buttons, then changes
// the core state or the busy mark and reads back what a refresh wrote to them.
class Controls : public ::testing::Test {
  protected:
    WINDOW win = nullptr, tb = nullptr;
    // Taken when the fixture is constructed, before a test body can change it, and put back in
    // TearDown because the flag is global.
    int savedReady = vfGdiKdiSymTabOk;
    void SetUp() override {
        xvt_test_reset(true);
        win = xvt_win_create(W_DOC, "Command", nullptr, nullptr, 0);
        ASSERT_NE(win, nullptr);
        // One element longer than kTags: the zeroed last item has tag 0, which ends the list for
        // the menu code and for the loop in Flags.
        MENU_ITEM tree[sizeof kTags / sizeof kTags[0] + 1] = {};
        static char text[] = "item";
        for (size_t i = 0; i < sizeof kTags / sizeof kTags[0]; i++)
            tree[i] = MENU_ITEM{kTags[i], text, 0, MF_ENABLED | MF_CHECKABLE, nullptr};
        xvt_menu_set_tree(win, tree);
        RCT r{0, 0, 400, 40};
        tb = toolbar_create(900, &r, nullptr, 0, win, 0, 0, "tools", nullptr);
        ASSERT_NE(tb, nullptr);
        for (int id : kButtons)
            ASSERT_NE(toolbar_add_control(tb, TOOLBAR_TOGGLE, id, 0, nullptr, nullptr), nullptr);
        register_window(win, AWI_COMMAND, nullptr, 1);
        // With the trace setting on, an unchecked item 1290 can only come from the core not being
        // ready.
        SetBoolRes("trace_is_on", 1);
    }
    void TearDown() override {
        register_window(win, AWI_COMMAND, nullptr, 0);
        xvt_vobj_destroy(win);
        vfGdiKdiSymTabOk = savedReady;
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        xvt_test_reset(false);
    }
    // Reads the flags from a tree fetched anew each time, which the caller must free. A tag not
    // found gives 0 and so counts as disabled; a tag tested here therefore has to be in kTags.
    // Submenus are not searched.
    unsigned short Flags(short tag) {
        MENU_ITEM *tree = xvt_menu_get_tree(win);
        unsigned short f = 0;
        for (MENU_ITEM *it = tree; it && it->tag; it++)
            if (it->tag == tag)
                f = it->flags;
        xvt_res_free_menu_tree(tree);
        return f;
    }
    bool Enabled(short tag) { return Flags(tag) & MF_ENABLED; }
    int State(int id) { return toglbutn_get_state(toolbar_get_ctl_window(tb, id)); }
};

TEST_F(Controls, BeforeTheCoreIsReadyEveryButtonIsOffAndTraceUnchecked) {
    vfGdiKdiSymTabOk = 0;
    RefreshControls(win, 1);
    for (int id : kButtons)
        EXPECT_EQ(State(id), BUTTON_DISABLED) << id;
    EXPECT_FALSE(Enabled(1290));
    EXPECT_FALSE(Flags(1290) & MF_CHECKED);
    // The sweep covers far more ids than the toolbar holds, since availability is decided by id
    // and needs no button.
    for (int id = 250; id <= 420; id++)
        EXPECT_FALSE(ButtonIsAvailable(id)) << id;
}

TEST_F(Controls, ABusyInterpreterLeavesOnlyTheItemsThatNeedNoIdleInterpreter) {
    vfGdiKdiSymTabOk = 1;
    RefreshControls(win, 1);
    // Shows these items enabled while idle, so that their being off below is due to the busy mark
    // alone.
    EXPECT_TRUE(Enabled(1193));
    EXPECT_TRUE(Enabled(1161));
    SetCmdInterpreterBusy();
    RefreshControls(win, 1);
    for (short tag : {1161, 1193, 1197, 1210, 1290, 32026})
        EXPECT_FALSE(Enabled(tag)) << tag;
    for (short tag : {32027, 32028, 32029})
        EXPECT_TRUE(Enabled(tag)) << tag;
}

TEST_F(Controls, APressedToggleStaysPressedUntilItIsDisabled) {
    vfGdiKdiSymTabOk = 1;
    // Pressed directly, as a user's click would leave it. A refresh keeps that state as long as
    // the button stays available.
    toglbutn_set_state(toolbar_get_ctl_window(tb, 306), BUTTON_PRESSED);
    RefreshControls(win, 1);
    EXPECT_EQ(State(306), BUTTON_PRESSED);
    EXPECT_EQ(State(315), BUTTON_DISABLED);
    EXPECT_EQ(State(330), BUTTON_NORMAL);
    vfGdiKdiSymTabOk = 0;
    RefreshControls(win, 1);
    EXPECT_EQ(State(306), BUTTON_DISABLED);
    vfGdiKdiSymTabOk = 1;
    RefreshControls(win, 1);
    // Disabling overwrites the pressed state, so the button comes back as normal and not as
    // pressed.
    EXPECT_EQ(State(306), BUTTON_NORMAL);
}

TEST_F(Controls, AnUnchangedRefreshOfTheSameWindowWritesNothing) {
    vfGdiKdiSymTabOk = 1;
    RefreshControls(win, 1);
    xvt_test_log_take();
    // Changed behind the refresh's back: an unchanged refresh does not look.
    xvt_menu_set_item_enabled(win, 1193, false);
    // Throws away the entry of the direct menu change above, so that the next take shows only what
    // UpdateControls writes.
    xvt_test_log_take();
    UpdateControls(win);
    EXPECT_TRUE(xvt_test_log_take().empty());
    EXPECT_FALSE(Enabled(1193));
    // A forced one does, and so does a change of state.
    RefreshControls(win, 1);
    EXPECT_TRUE(Enabled(1193));
    // The busy mark is part of the state the cache compares, so the unforced update now does its
    // work and turns the item off.
    SetCmdInterpreterBusy();
    UpdateControls(win);
    EXPECT_FALSE(Enabled(1193));
}

TEST_F(Controls, TheCurrentDataWindowIsAlwaysRefreshed) {
    vfGdiKdiSymTabOk = 1;
    WINDOW saved = SHOWWIN;
    // For the window in SHOWWIN the cache is passed over: the item disabled by hand is enabled
    // again though no state changed.
    SHOWWIN = win;
    RefreshControls(win, 1);
    xvt_menu_set_item_enabled(win, 1193, false);
    UpdateControls(win);
    EXPECT_TRUE(Enabled(1193));
    // Put back before the last update, so that win is an ordinary window again; it also keeps the
    // global from naming a window that TearDown destroys.
    SHOWWIN = saved;
    xvt_menu_set_item_enabled(win, 1193, false);
    UpdateControls(win);
    EXPECT_FALSE(Enabled(1193));  // cached: the same window, nothing changed
}

// A button is refused only if it is available, depends on processing and the interpreter is busy.
// 306 meets all three until the interpreter is ready again; 315 fails the first and 310 the
// second.
TEST_F(Controls, WhichButtonsABusyInterpreterRefuses) {
    vfGdiKdiSymTabOk = 1;
    SetCmdInterpreterBusy();
    for (int id : {310, 331, 333, 334, 341, 342, 343, 394})
        EXPECT_FALSE(IgnoreButtonCommand(id)) << id;
    EXPECT_TRUE(IgnoreButtonCommand(306));
    EXPECT_FALSE(IgnoreButtonCommand(315));  // never available
    EXPECT_FALSE(ButtonIsProcessingDepended(301));
    EXPECT_FALSE(ButtonIsProcessingDepended(403));
    SetCmdInterpreterRdy();
    EXPECT_FALSE(IgnoreButtonCommand(306));
}

}  // namespace
