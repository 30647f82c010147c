// The state-set dialog on Motif under the tests' Xvfb, from the program's
// resource file: the open button follows the name field, the list and the
// buttons follow the selection, and the lines come from the typed texts.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "testing/xvfb_fixture.h"
#include "gui/dialogs/distate.h"
#include "gui/framework/rgui.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/path.h"

namespace {

using Lines = std::vector<std::string>;

// Uses real widgets from the resource file, with the fake interpreter taking the lines. The hidden
// owner shell carries the dialog and outlives it in TearDown.
class DiStateMotif : public ::testing::Test {
protected:
    GuiUp gui;
    fake_interp::Scope fake;
    Widget owner = nullptr, dialog = nullptr;
    void SetUp() override {
        // A failed assertion here skips the test body but not TearDown, which therefore checks
        // both widgets for null.
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        gui.Enter();
        std::string program = std::string(QPK_UID_DIR) + "/test";
        relpath(program.c_str(), nullptr, nullptr);
        rgui_app_register_name("qpk");
        auto *dpy = static_cast<Display *>(xvt_motif_display());
        // Not mapped when managed, so the owner never shows on the screen, yet once realized it
        // has a window to serve as the dialog's parent.
        owner = XtVaAppCreateShell("dsOwner", "QpkDsTest", topLevelShellWidgetClass, dpy, XmNwidth, 200, XmNheight,
                                   200, XmNmappedWhenManaged, False, nullptr);
        XtRealizeWidget(owner);
        dialog = rgui_dialog_create_modeless(owner, 201, handle_di_state, 0);
        ASSERT_NE(dialog, nullptr);
        xvt_test_run_for(20);
    }
    void TearDown() override {
        // The dialog may already have ended, so it is looked up before it is destroyed.
        if (dialog && rgui_dialog_find(dialog))
            rgui_dialog_destroy(dialog);
        if (owner)
            XtDestroyWidget(owner);
        // Gives the event loop time to finish the destruction before the name and the dialog's
        // state are released.
        xvt_test_run_for(5);
        rgui_app_free_name(0);
        distate_reset();
        gui.Leave();
    }
    Widget Child(int id) { return rgui_window_get_child(dialog, id); }
    // What the widget's own call-back sends for control id.
    void Press(int id) {
        rgui_event_t ev{};
        ev.type = M_CONTROL;
        ev.id = static_cast<int16_t>(id);
        ev.control = Child(id);
        handle_di_state(dialog, &ev);
    }
    bool On(int id) { return rgui_window_is_enabled(Child(id)) != 0; }
};

TEST_F(DiStateMotif, TypedNameOpensSavesAndClosesASet) {
    EXPECT_FALSE(On(13));
    for (int id : {16, 17, 18, 21})
        EXPECT_FALSE(On(id)) << id;
    rgui_edit_set_text(Child(12), " s1 ");
    // The open button follows the field through events, so the loop has to run before its state is
    // checked.
    xvt_test_run_for(10);
    EXPECT_TRUE(On(13));
    Press(13);
    EXPECT_EQ(rgui_lbox_get_count(Child(15)), 1);
    EXPECT_EQ(rgui_lbox_get_first_sel(Child(15)), 0);
    // The returned text is a copy owned by the caller and must be freed with XtFree. It is empty
    // because a successful open clears the field.
    char *text = rgui_window_get_text(Child(12));
    EXPECT_STREQ(text, "");
    XtFree(text);
    for (int id : {16, 17, 18, 21})
        EXPECT_TRUE(On(id)) << id;
    rgui_edit_set_text(Child(20), "3");
    // Control 16 saves to the slot typed in field 20, and control 21 closes with flag 1. That
    // leaves the list empty and the four buttons disabled again.
    Press(16);
    Press(21);
    EXPECT_EQ(rgui_lbox_get_count(Child(15)), 0);
    for (int id : {16, 17, 18, 21})
        EXPECT_FALSE(On(id)) << id;
    EXPECT_EQ(fake.interp.lines, (Lines{"di_state open s1", "di_state save s1,3", "di_state close s1,1"}));
}

}  // namespace
