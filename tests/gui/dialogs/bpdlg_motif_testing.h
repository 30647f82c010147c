// The breakpoint dialog on Motif under the tests' Xvfb, from the program's
// resource file: the fixture of its tests and of its faces' tests.
#pragma once

#include "tests/gui/dialogs/bpdlg_testing.h"

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include "testing/xvfb_fixture.h"
#include "gui/framework/rgui.h"
#include "platform/xvt/xvt_be.h"
#include "record/process.h"
#include "support/path.h"

namespace bpdlg_testing {

class BpDlgMotif : public BpDlg {
public:
    // Null until created. TearDown runs even when an assertion ends SetUp early, so it checks both
    // before using them.
    Widget owner = nullptr, dialog = nullptr;
    void SetUp() override {
        BpDlg::SetUp();
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        std::string program = std::string(QPK_UID_DIR) + "/test";
        relpath(program.c_str(), nullptr, nullptr);
        rgui_app_register_name("qpk");
        auto *dpy = static_cast<Display *>(xvt_motif_display());
        // The shell is realized but not mapped: the dialog gets a real parent window that does not
        // show up on the display.
        owner = XtVaAppCreateShell("bpOwner", "QpkBpTest", topLevelShellWidgetClass, dpy, XmNwidth, 200, XmNheight,
                                   200, XmNmappedWhenManaged, False, nullptr);
        XtRealizeWidget(owner);
    }
    void TearDown() override {
        // A test may have closed the dialog itself, so it is destroyed only if it is still
        // registered, and before its owner.
        if (dialog && rgui_dialog_find(dialog))
            rgui_dialog_destroy(dialog);
        if (owner)
            XtDestroyWidget(owner);
        xvt_test_run_for(5);
        rgui_app_free_name(0);
        // The base class frees the dialog's context, so it comes last, after the widgets that were
        // created with it.
        BpDlg::TearDown();
    }
    // The dialog opened modeless on a context of the live admin as it is.
    void Show(bp_breakpoint_t *bp = nullptr) {
        // Stored in the base class's member, which hands its release to the base TearDown.
        ctx = bp_dialog_context_create(live, bp, nullptr);
        ASSERT_NE(ctx, nullptr);
        dialog = rgui_dialog_create_modeless_param(owner, 185, bp_dialog_eh, 0, ctx);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(ctx->tab_book, nullptr);
        xvt_test_run_for(20);
    }
    Widget Child(int id) { return rgui_window_get_child(dialog, id); }
    Widget Face(int page) { return rgui_tab_get_handle(ctx->tab_book, page); }
    std::string Text(Widget w) {
        // The text is copied before it is released, and null reads as empty. It goes back through
        // XtFree, while the list lines below use free.
        char *t = rgui_window_get_text(w);
        std::string s = t ? t : "";
        if (t)
            XtFree(t);
        return s;
    }
    std::vector<std::string> ListLines() {
        std::vector<std::string> out;
        Widget list = Child(9);
        for (int i = 0; i < rgui_lbox_get_count(list); i++) {
            char *t = rgui_lbox_get_text(list, i);
            out.push_back(t ? t : "");
            free(t);
        }
        return out;
    }
};

}  // namespace bpdlg_testing
