// Dialog tooltips under the tests' Xvfb: the registry of LiteClue shells
// and their texts, finding a window's shell, the record going with its
// shell however the shell is destroyed, bad input, and the tip mapping
// under a pointer resting on a watched button (xdotool).
#include "tests/gui/framework/rgui_motif_util.h"

#include <X11/StringDefs.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/widgets/liteclue.h"

namespace {

using namespace rgui_test;

// Each test starts with a fresh modeless dialog 185 and its children 1 and 2 as the controls that
// carry tips. The tooltip shells are left to the tests, which make them under the dialog or the
// owner and destroy most of them by hand.
class RguiTip : public RguiMotif {
protected:
    void SetUp() override {
        RguiMotif::SetUp();
        // The checks here are fatal ones: GoogleTest skips the test body when SetUp fails this way
        // but still runs TearDown. The bodies can therefore use dialog, one and two without
        // testing them again.
        dialog = rgui_dialog_create_modeless(owner, 185, Handler, 0);
        ASSERT_NE(dialog, nullptr);
        one = rgui_window_get_child(dialog, 1);
        two = rgui_window_get_child(dialog, 2);
        ASSERT_TRUE(one && two);
    }
    void TearDown() override {
        // A test may have destroyed the dialog itself, so the pointer alone is not enough and the
        // dialog layer is asked whether it still knows the window.
        if (dialog && rgui_dialog_find(dialog))
            rgui_dialog_destroy(dialog);
        RguiMotif::TearDown();
    }

    // The stored tip, "(null)" for none.
    std::string Text(Widget shell, Widget control) {
        // The text comes back as a heap copy that the caller frees; free accepts the null pointer
        // of a missing entry, so both cases take the same path.
        char *t = rgui_tooltip_get_text(shell, control);
        std::string s = t ? t : "(null)";
        free(t);
        return s;
    }

    Widget dialog = nullptr, one = nullptr, two = nullptr;
};

TEST_F(RguiTip, AShellIsALightYellowLiteClueUnderItsWindow) {
    Widget shell = rgui_tooltip_create(dialog);
    ASSERT_NE(shell, nullptr);
    EXPECT_STREQ(XtName(shell), "popup_shell");
    EXPECT_TRUE(XtIsSubclass(shell, xcgLiteClueWidgetClass));
    EXPECT_EQ(XtParent(shell), dialog);
    Pixel bg = 0;
    XtVaGetValues(shell, XtNbackground, &bg, nullptr);
    // XAllocNamedColor puts the pixel allocated in this colormap into the first structure and the
    // colour's exact RGB values into the second, so only want.pixel can be compared with the
    // widget's background.
    XColor want, exact;
    ASSERT_TRUE(XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), "LightYellow", &want, &exact));
    EXPECT_EQ(bg, want.pixel);
    EXPECT_EQ(rgui_tooltip_get_window(dialog), shell);
    // The return value is the pointer passed in, fit for comparing but no longer for use as a
    // widget. The lookup on the next line shows that the record goes at once, without a turn of
    // the event loop.
    EXPECT_EQ(rgui_tooltip_destroy(shell), shell);
    EXPECT_EQ(rgui_tooltip_get_window(dialog), nullptr);
}

TEST_F(RguiTip, AddingTwiceKeepsOneEntryWithTheSecondText) {
    Widget shell = rgui_tooltip_create(dialog);
    EXPECT_EQ(rgui_tooltip_add(shell, one, "first"), 1);
    // A second add succeeds like the first; the caller can't tell from the result whether an entry
    // was made or replaced.
    EXPECT_EQ(rgui_tooltip_add(shell, one, "second"), 1);
    char *a = rgui_tooltip_get_text(shell, one);
    char *b = rgui_tooltip_get_text(shell, one);
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(a, "second");
    EXPECT_NE(a, b);  // each a copy of its own
    free(a);
    free(b);
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, one), 1);  // watched
    // One delete leaves nothing behind.
    EXPECT_EQ(rgui_tooltip_delete(shell, one), shell);
    // Had the second add made another entry instead of replacing the text, one of the two would
    // still be found here after the single delete.
    EXPECT_EQ(Text(shell, one), "(null)");
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, one), 0);  // no longer watched
    rgui_tooltip_destroy(shell);
}

TEST_F(RguiTip, SetTextChangesOnlyAnExistingEntry) {
    Widget shell = rgui_tooltip_create(dialog);
    // Unlike add, set_text doesn't create an entry: for a control without one it returns 0 and
    // leaves both the registry and the watching as they were.
    EXPECT_EQ(rgui_tooltip_set_text(shell, two, "new"), 0);
    EXPECT_EQ(Text(shell, two), "(null)");
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, two), 0);  // LiteClue was not told
    ASSERT_EQ(rgui_tooltip_add(shell, two, "old"), 1);
    // Switching the tip off first shows that a text can be changed while the control isn't
    // watched; the entry stays in the registry either way.
    rgui_tooltip_enable(shell, two, 0);
    EXPECT_EQ(rgui_tooltip_set_text(shell, two, "new"), 1);
    EXPECT_EQ(Text(shell, two), "new");
    EXPECT_EQ(rgui_tooltip_set_text(shell, two, ""), 1);
    EXPECT_EQ(Text(shell, two), "");
    EXPECT_EQ(Text(shell, one), "(null)");
    rgui_tooltip_destroy(shell);
}

TEST_F(RguiTip, TipsAreSwitchedOnAndOffPerControl) {
    Widget shell = rgui_tooltip_create(dialog);
    rgui_tooltip_add(shell, one, "One");
    rgui_tooltip_add(shell, two, "Two");
    rgui_tooltip_enable(shell, one, 0);
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, one), 0);
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, two), 1);
    // Whatever is not zero switches the tip on: 7 goes in and is_enabled answers 1, not 7.
    rgui_tooltip_enable(shell, one, 7);
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, one), 1);
    EXPECT_EQ(Text(shell, one), "One");  // the registry is not involved
    rgui_tooltip_destroy(shell);
}

TEST_F(RguiTip, AWindowsShellIsTheRegisteredOneWithTheLowestAddress) {
    EXPECT_EQ(rgui_tooltip_get_window(dialog), nullptr);
    Widget a = rgui_tooltip_create(dialog);
    Widget b = rgui_tooltip_create(dialog);
    Widget other = rgui_tooltip_create(owner);
    ASSERT_TRUE(a && b && other);
    // Which shell lies lower depends on the allocator and not on the order of creation, so the
    // test sorts the two itself. The casts to integers give the comparison a meaning that < on
    // unrelated pointers lacks.
    Widget low = (uintptr_t)a < (uintptr_t)b ? a : b, high = low == a ? b : a;
    EXPECT_EQ(rgui_tooltip_get_window(dialog), low);
    EXPECT_EQ(rgui_tooltip_get_window(owner), other);
    rgui_tooltip_destroy(low);
    // With the lower shell gone the lookup moves on to the other one, so destroying one shell must
    // leave the window's further records in place.
    EXPECT_EQ(rgui_tooltip_get_window(dialog), high);
    rgui_tooltip_destroy(high);
    EXPECT_EQ(rgui_tooltip_get_window(dialog), nullptr);
    rgui_tooltip_destroy(other);
}

TEST_F(RguiTip, AShellMadeElsewhereCountsOnlyOnceRegistered) {
    // Made with Xt directly, this shell has the same name and class as one from
    // rgui_tooltip_create but no record, so neither name nor class makes the registry accept it.
    Widget shell = XtVaCreatePopupShell("popup_shell", xcgLiteClueWidgetClass, dialog, nullptr);
    EXPECT_EQ(rgui_tooltip_add(shell, one, "One"), 0);
    EXPECT_EQ(rgui_tooltip_set_text(shell, one, "One"), 0);
    EXPECT_EQ(Text(shell, one), "(null)");
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, one), 0);  // not watched either
    // Delete hands the shell back even when there was nothing to delete, so its result doesn't
    // tell whether an entry was removed.
    EXPECT_EQ(rgui_tooltip_delete(shell, one), shell);
    EXPECT_EQ(rgui_tooltip_get_window(dialog), nullptr);
    EXPECT_EQ(rgui_tooltip_register(dialog, shell), 1);
    EXPECT_EQ(rgui_tooltip_get_window(dialog), shell);
    EXPECT_EQ(rgui_tooltip_add(shell, one, "One"), 1);
    EXPECT_EQ(Text(shell, one), "One");
    // Registered again for another window: one record, its texts kept.
    EXPECT_EQ(rgui_tooltip_register(owner, shell), 1);
    // The shell is still a child of the dialog in the widget tree. The lookup goes by the window
    // given at registration and not by XtParent, so only the owner finds it now.
    EXPECT_EQ(rgui_tooltip_get_window(dialog), nullptr);
    EXPECT_EQ(rgui_tooltip_get_window(owner), shell);
    EXPECT_EQ(Text(shell, one), "One");
    rgui_tooltip_destroy(shell);
    EXPECT_EQ(rgui_tooltip_get_window(owner), nullptr);
}

// The shell died with its dialog and its record stayed: the handler's
// rgui_tooltip_get_window on M_DESTROY found the dead shell and destroyed
// it again.
TEST_F(RguiTip, ADialogDestroyedWithItsShellLeavesNoRecord) {
    // The start value is a valid widget on purpose: found can be null at the end only if the
    // handler ran and its lookup came back empty.
    Widget found = dialog;
    bool destroyedSeen = false;
    OnEvent() = [&](Widget w, rgui_event_t *ev) {
        if (ev->type == M_CREATE) {
            Widget s = rgui_tooltip_create(w);
            rgui_tooltip_add(s, rgui_window_get_child(w, 1), "OK");
        } else if (ev->type == M_DESTROY) {
            destroyedSeen = true;
            found = rgui_tooltip_get_window(w);
            rgui_tooltip_destroy(found);
        }
    };
    Widget d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
    ASSERT_NE(d, nullptr);
    // No event loop has run since the create call, so M_CREATE must have reached the handler, and
    // the shell must have been registered, before that call returned.
    Widget shell = rgui_tooltip_get_window(d);
    ASSERT_NE(shell, nullptr);
    rgui_dialog_destroy(d);
    xvt_test_run_for(2);
    EXPECT_TRUE(destroyedSeen);
    EXPECT_EQ(found, nullptr);
    // Both d and shell are dead by now and serve only as keys, so these answers have to come from
    // the registry without a look into the widgets.
    EXPECT_EQ(rgui_tooltip_get_window(d), nullptr);
    EXPECT_EQ(rgui_tooltip_add(shell, one, "stale"), 0);

    // Destroyed from inside an event's dispatch, the same.
    Log().clear();
    OnEvent() = nullptr;
    Widget s2 = rgui_tooltip_create(dialog);
    ASSERT_NE(s2, nullptr);
    ASSERT_TRUE(Viewable(one));
    // The dialog is destroyed by the handler of a click on its own button. Xt puts off the final
    // phase of a destroy until the running dispatch has returned, so the record is tested on that
    // later path too.
    OnEvent() = [&](Widget w, rgui_event_t *ev) {
        if (ev->type == M_CONTROL)
            rgui_dialog_destroy(w);
    };
    Click(one);
    ASSERT_TRUE(WaitFor([&] { return !rgui_dialog_find(dialog); }));
    EXPECT_EQ(rgui_tooltip_get_window(dialog), nullptr);
    // TearDown must not destroy the dialog a second time.
    dialog = nullptr;
}

TEST_F(RguiTip, NullArgumentsGiveTheNeutralResults) {
    Widget shell = rgui_tooltip_create(dialog);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(rgui_tooltip_create(nullptr), nullptr);
    EXPECT_EQ(rgui_tooltip_register(nullptr, shell), 0);
    EXPECT_EQ(rgui_tooltip_register(dialog, nullptr), 0);
    EXPECT_EQ(rgui_tooltip_destroy(nullptr), nullptr);
    EXPECT_EQ(rgui_tooltip_add(nullptr, one, "x"), 0);
    EXPECT_EQ(rgui_tooltip_add(shell, nullptr, "x"), 0);
    EXPECT_EQ(rgui_tooltip_add(shell, one, nullptr), 0);
    EXPECT_EQ(Text(shell, one), "(null)");
    // From here on there is an entry with a known text, so the refused calls below can be shown to
    // change nothing as well as to return 0.
    ASSERT_EQ(rgui_tooltip_add(shell, one, "kept"), 1);
    EXPECT_EQ(rgui_tooltip_set_text(nullptr, one, "x"), 0);
    EXPECT_EQ(rgui_tooltip_set_text(shell, nullptr, "x"), 0);
    EXPECT_EQ(rgui_tooltip_set_text(shell, one, nullptr), 0);
    EXPECT_EQ(Text(shell, one), "kept");
    EXPECT_EQ(rgui_tooltip_get_text(nullptr, one), nullptr);
    EXPECT_EQ(rgui_tooltip_get_text(shell, nullptr), nullptr);
    EXPECT_EQ(rgui_tooltip_delete(nullptr, one), nullptr);
    // A null control gives the shell back just as a real delete does; only the text check on the
    // next line shows that nothing was removed.
    EXPECT_EQ(rgui_tooltip_delete(shell, nullptr), shell);
    EXPECT_EQ(Text(shell, one), "kept");
    // Enable returns nothing, so these two calls are judged by the is_enabled checks below, where
    // the real pair must still be on.
    rgui_tooltip_enable(nullptr, one, 0);
    rgui_tooltip_enable(shell, nullptr, 0);
    EXPECT_EQ(rgui_tooltip_is_enabled(nullptr, one), 0);
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, nullptr), 0);
    EXPECT_EQ(rgui_tooltip_is_enabled(shell, one), 1);
    EXPECT_EQ(rgui_tooltip_get_window(nullptr), nullptr);
    rgui_tooltip_destroy(shell);
}

TEST_F(RguiTip, TheTipMapsUnderAPointerRestingOnAWatchedButton) {
    Widget shell = rgui_tooltip_create(dialog);
    ASSERT_EQ(rgui_tooltip_add(shell, one, "a.b*Confirm"), 1);
    ASSERT_TRUE(Viewable(one));
    xvt_test_run_for(20);
    rgui_rect_t r;
    // The button's rectangle is in screen coordinates, and the pointer goes to its middle: edges
    // at 100 and 180 give 140.
    rgui_window_get_screen_rect(one, &r);
    std::string move =
        "xdotool mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
    // A result other than 0, as when xdotool can't be run, fails here and isn't mistaken later for
    // a tip that didn't come.
    ASSERT_EQ(system(move.c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return IsUp(shell); })) << "no tip";
    // The tip is drawn on LightYellow.
    XColor want, exact;
    ASSERT_TRUE(XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), "LightYellow", &want, &exact));
    // Being mapped doesn't mean being drawn: the loop has to run once more to handle the exposure
    // before a pixel is read.
    xvt_test_run_for(20);
    // XGetImage counts from inside the border, so (0, 0) is the first pixel of the shell's own
    // area. The window has to be viewable, or the X server answers with an error.
    XImage *img = XGetImage(dpy, XtWindow(shell), 0, 0, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(XGetPixel(img, 0, 0), want.pixel);
    XDestroyImage(img);
    // Leaving the button takes it down.
    ASSERT_EQ(system("xdotool mousemove 590 490"), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsUp(shell); }));
    rgui_tooltip_destroy(shell);
}

}  // namespace
