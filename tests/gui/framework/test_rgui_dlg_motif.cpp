// Dialogs of the Motif dialog layer under the tests' Xvfb: the events of
// modal and modeless dialogs in order, driven by real XTest clicks and the
// window manager's close request; minimum sizes; nested modal loops; the
// registry; file selection; and every dialog of the program's qpk.uid.
#include "tests/gui/framework/rgui_motif_util.h"

#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/TextF.h>

#include <cstring>
#include <fstream>
#include <map>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

using namespace rgui_test;

// GoogleTest takes the suite name from the fixture class, so this empty subclass only names the
// suite; the owner shell, the event log and the driving helpers come from RguiMotif.
class RguiDlg : public RguiMotif {};

// The modal call does not return until the dialog is gone, so whatever has to happen while it is
// up is queued from M_CREATE with Drive. The queued function is polled: false asks for another
// turn, true ends it.
TEST_F(RguiDlg, AModalDialogGetsItsEventsInOrder) {
    int context = 0;
    Widget dialog = nullptr;
    // The dialog does not exist yet, so the watchdog gets the address of the variable that
    // M_CREATE fills in later.
    Watchdog(&dialog);
    int closeRid = 0;
    Widget closeWidget = nullptr, shell = nullptr;
    OnEvent() = [&](Widget w, rgui_event_t *ev) {
        if (ev->type == M_CREATE) {
            dialog = w;
            shell = XtParent(w);  // the dialog is freed before the test looks at its close
            int step = 0;
            // step is a local of the event handler and is dead by the time this runs, so the
            // closure carries its own mutable copy. dialog belongs to the test body, which
            // outlives the modal call, and may be held by reference.
            Drive([this, &dialog, step]() mutable {
                if (step == 0 && IsUp(dialog)) {
                    Click(rgui_window_get_child(dialog, 1));
                    step = 1;
                } else if (step == 1 && Count(M_CONTROL) > 0) {
                    // The window manager deals with top-level windows, so the close request goes
                    // to the shell that holds the dialog.
                    DeleteWindow(XtParent(dialog));
                    return true;
                }
                return false;
            });
        } else if (ev->type == M_CLOSE) {
            closeWidget = w;
            // w is the shell here and has no resource id of its own, hence the -1 expected below.
            // Destroying through the shell still has to deliver the dialog's M_DESTROY and end the
            // modal loop.
            closeRid = rgui_dialog_get_resource_id(w);
            rgui_dialog_destroy(w);
        }
    };
    // By the time this returns, the handler has destroyed the dialog, so the result is good for
    // comparing addresses and for nothing else.
    Widget got = rgui_dialog_create_param(owner, 185, Handler, 0, &context);
    StopWatchdog();
    EXPECT_NE(got, nullptr);
    EXPECT_EQ(got, dialog);
    // The M_SIZE between creation and the click comes from showing the dialog; no resize was
    // requested. M_DESTROY has to be last.
    EXPECT_EQ(Types(), (std::vector<int>{M_CREATE, M_SIZE, M_CONTROL, M_CLOSE, M_DESTROY}));
    for (const Logged &l : Log()) {
        EXPECT_EQ(l.context, &context) << l.type;
        if (l.type == M_CONTROL) {
            EXPECT_EQ(l.id, 1);
        }
    }
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[1].width, 420);  // the first M_SIZE: the dialog's client size
    // For M_SIZE the log keeps the height in id, so the two checks together read 420 x 320.
    EXPECT_EQ(Log()[1].id, 320);
    EXPECT_EQ(closeWidget, shell);  // the shell, not the dialog
    EXPECT_EQ(closeRid, -1);
    EXPECT_EQ(rgui_dialog_find(dialog), nullptr);
}

// Each case resizes the window to 400 x 350. A minimum of 440 x 300 lifts the reported width to
// 440 and leaves 350, which is already above 300. With 440 x 0 one half is unset, so the width
// stays 400 as well. With 300 x 300 both are set but already met.
TEST_F(RguiDlg, AMinimumSizeRaisesTheReportedSizeOnlyWhenBothAreSet) {
    struct {
        int minW, minH, w, h;
    } cases[] = {{440, 300, 440, 350}, {440, 0, 400, 350}, {0, 300, 400, 350}, {300, 300, 400, 350}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.minW) + "x" + std::to_string(c.minH));
        Log().clear();
        Widget dialog = nullptr;
        Watchdog(&dialog);
        OnEvent() = [&](Widget w, rgui_event_t *ev) {
            if (ev->type != M_CREATE)
                return;
            dialog = w;
            rgui_dialog_set_minimum_width_and_height(w, c.minW, c.minH);
            int step = 0;
            Drive([this, &dialog, step]() mutable {
                if (step == 0 && IsUp(dialog)) {
                    // Drops M_CREATE and the M_SIZE of the first showing, so that entry 0 of the
                    // log is the answer to the resize below.
                    Log().clear();
                    XResizeWindow(dpy, XtWindow(dialog), 400, 350);
                    XSync(dpy, False);
                    step = 1;
                } else if (step == 1 && Count(M_SIZE) > 0) {
                    // Ends the modal loop; without it the create call would sit there until the
                    // watchdog steps in.
                    rgui_dialog_destroy(dialog);
                    return true;
                }
                return false;
            });
        };
        rgui_dialog_create(owner, 185, Handler, 0);
        StopWatchdog();
        ASSERT_FALSE(Log().empty());
        EXPECT_EQ(Log()[0].type, M_SIZE);
        EXPECT_EQ(Log()[0].width, c.w);
        EXPECT_EQ(Log()[0].id, c.h);
    }
}

// The outer dialog's handler opens the inner one from a time-out: the inner
// loop must keep dispatching the outer dialog's events.
Widget nestOuter, nestOwner;
// An Xt time-out procedure is a plain function and gets a null closure here, so its widgets come
// from the two namespace variables. The first call blocks until the driver has destroyed the inner
// dialog; only then is the outer one destroyed, which lets the outer modal call return.
void OpenInner(XtPointer, XtIntervalId *) {
    rgui_dialog_create(nestOwner, 207, Handler, 0);
    rgui_dialog_destroy(nestOuter);
}

TEST_F(RguiDlg, AModalDialogOpenedInsideAnotherKeepsBothLive) {
    Widget inner = nullptr;
    nestOuter = nullptr;
    nestOwner = owner;
    Watchdog(&nestOuter);
    AlsoWatch(&inner);
    bool outerClickedWhileInnerOpen = false;
    OnEvent() = [&](Widget w, rgui_event_t *ev) {
        if (ev->type != M_CREATE)
            return;
        // One handler serves both dialogs, and the resource id tells them apart: 185 is the outer,
        // 207 the inner.
        if (rgui_dialog_get_resource_id(w) == 185) {
            nestOuter = w;
            // The time-out can fire only when events are being dispatched, so the inner dialog
            // starts from the outer dialog's running loop and not from the middle of its creation.
            XtAppAddTimeOut(app, 10, OpenInner, nullptr);
            return;
        }
        inner = w;
        int step = 0;
        Drive([&, step]() mutable {
            // Both windows have to be up before anything is moved or clicked, since a real click
            // lands on whatever is on the screen at that point.
            if (step == 0 && IsUp(inner) && IsUp(nestOuter)) {
                XMoveWindow(dpy, XtWindow(XtParent(inner)), 600, 400);  // clear of the outer dialog
                XSync(dpy, False);
                step = 1;
            } else if (step == 1) {
                Click(rgui_window_get_child(nestOuter, 1));
                step = 2;
            } else if (step == 2 && Count(M_CONTROL) > 0) {
                // The control event came from the outer dialog's button. If the inner dialog is
                // still registered at this moment, the inner loop must have dispatched it.
                outerClickedWhileInnerOpen = rgui_dialog_find(inner) != nullptr;
                rgui_dialog_destroy(inner);
                return true;
            }
            return false;
        });
    };
    rgui_dialog_create(owner, 185, Handler, 0);
    StopWatchdog();
    EXPECT_TRUE(outerClickedWhileInnerOpen);
    // One M_DESTROY for each dialog; a second one for either, or a missing one, shows here.
    EXPECT_EQ(Count(M_DESTROY), 2);
    EXPECT_EQ(rgui_dialog_find(nestOuter), nullptr);
    EXPECT_EQ(rgui_dialog_find(inner), nullptr);
}

// Modeless creation returns at once, so this test can act and check line by line without a driver.
// Two dialogs of the same resource are open together, to show that registry entries and contexts
// are kept per widget and not per resource id.
TEST_F(RguiDlg, ModelessDialogsGetCreateControlAndDestroyOnly) {
    int ctxA = 0, ctxB = 0;
    Widget a = rgui_dialog_create_modeless_param(owner, 185, Handler, 0, &ctxA);
    Widget b = rgui_dialog_create_modeless_param(owner, 185, Handler, 0, &ctxB);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(XtIsManaged(a));
    ASSERT_NE(rgui_dialog_find(a), nullptr);
    ASSERT_NE(rgui_dialog_find(b), nullptr);
    EXPECT_NE(rgui_dialog_find(a), rgui_dialog_find(b));
    EXPECT_EQ(rgui_dialog_get_resource_id(b), 185);
    EXPECT_EQ(rgui_window_get_context(a), &ctxA);
    ASSERT_TRUE(Viewable(a));
    ASSERT_TRUE(Viewable(b));
    XMoveWindow(dpy, XtWindow(XtParent(b)), 600, 400);  // clear of a
    XResizeWindow(dpy, XtWindow(a), 300, 300);  // no M_SIZE for a modeless dialog
    Click(rgui_window_get_child(a, 1));
    ASSERT_TRUE(WaitFor([] { return Count(M_CONTROL) > 0; }));
    // Read while a is still registered, because the destroy below gives the slot up and c is
    // expected to take it.
    size_t slotA = rgui_dialog_registry_slot(a);
    rgui_dialog_destroy(a);
    xvt_test_run_for(5);
    EXPECT_EQ(rgui_dialog_find(a), nullptr);
    // Both dialogs write into one log, so the entries of a are picked out before their order is
    // compared.
    std::vector<int> typesA;
    for (const Logged &l : Log())
        if (l.w == a)
            typesA.push_back(l.type);
    EXPECT_EQ(typesA, (std::vector<int>{M_CREATE, M_CONTROL, M_DESTROY}));
    // Counts over both dialogs, and so also covers the resize of a above.
    EXPECT_EQ(Count(M_SIZE), 0);
    for (const Logged &l : Log())
        if (l.type == M_CONTROL) {
            EXPECT_EQ(l.id, 1);
            EXPECT_EQ(l.context, &ctxA);
        }
    Widget c = rgui_dialog_create_modeless(owner, 207, Handler, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(rgui_dialog_registry_slot(c), slotA);  // the freed slot is reused
    rgui_dialog_destroy(b);
    rgui_dialog_destroy(c);
}

// A single click reports detail 0, a double click detail 1, both under the list's control id 7.
TEST_F(RguiDlg, AListReportsSelectionAndDefaultAction) {
    Widget d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
    Widget list = rgui_window_get_child(d, 7);
    ASSERT_TRUE(list && Viewable(list));
    rgui_lbox_insert_text(list, -1, "one");
    rgui_lbox_insert_text(list, -1, "two");
    xvt_test_run_for(20);
    Click(list, 20, 8);
    ASSERT_TRUE(WaitFor([] { return Count(M_CONTROL) > 0; }));
    EXPECT_EQ(Log().back().detail, 0);
    EXPECT_EQ(Log().back().id, 7);
    Log().clear();
    // Two clicks in quick succession form the double click, Motif's default action for a list.
    Click(list, 20, 8);
    Click(list, 20, 8);
    ASSERT_TRUE(WaitFor([] {
        // The single clicks report too, so the whole log is searched instead of relying on the
        // last entry.
        for (const Logged &l : Log())
            if (l.detail == 1)
                return true;
        return false;
    }));
    rgui_dialog_destroy(d);
}

// Three failures are covered: a dialog number the file lacks, a resource file that does not exist,
// and a lookup with no registered name left. Each attempt gives one message, and no handler is
// ever called.
TEST_F(RguiDlg, MissingDialogsFilesAndNamesGiveNullWithAMessage) {
    EXPECT_EQ(rgui_dialog_create_modeless(owner, 999, Handler, 0), nullptr);
    EXPECT_EQ(rgui_dialog_create(owner, 999, Handler, 0), nullptr);
    ASSERT_EQ(Msgs().size(), 2u);
    EXPECT_EQ(Msgs()[0].id, RGUI_MSG_RESOURCE);
    // Later lookups go to the file of this name, so dialog 185, which opens in the other tests,
    // now fails because of the file.
    rgui_app_register_name("no_such_file");
    Msgs().clear();
    EXPECT_EQ(rgui_dialog_create_modeless(owner, 185, Handler, 0), nullptr);
    ASSERT_EQ(Msgs().size(), 1u);
    EXPECT_NE(Msgs()[0].text.find("no_such_file.uid"), std::string::npos);
    rgui_app_free_name(0);
    Msgs().clear();
    // Starts non-null, so that the null afterwards proves the call wrote it. The return value is
    // just the widget passed in and does not tell success from failure.
    Widget out = owner;
    EXPECT_EQ(rgui_res_get_widget(owner, "rgui_dlg_185", &out), owner);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Msgs().size(), 1u);
    EXPECT_TRUE(Log().empty());
}

// Outside event dispatch a destroyed widget is freed at once: creation
// went on wiring and managing the freed dialog.
TEST_F(RguiDlg, AHandlerMayDestroyItsDialogAtCreation) {
    OnEvent() = [](Widget w, rgui_event_t *ev) {
        if (ev->type == M_CREATE)
            rgui_dialog_destroy(w);
    };
    EXPECT_NE(rgui_dialog_create(owner, 185, Handler, 0), nullptr);  // an identity only
    EXPECT_EQ(Types(), (std::vector<int>{M_CREATE, M_DESTROY}));
    Log().clear();
    // A modeless caller goes on using the widget it gets back, so a dialog destroyed during its
    // creation has to come back as null. The modal call may return the stale address, since its
    // dialog is gone on return anyway.
    EXPECT_EQ(rgui_dialog_create_modeless(owner, 185, Handler, 0), nullptr);
    EXPECT_EQ(Types(), (std::vector<int>{M_CREATE, M_DESTROY}));
}

TEST_F(RguiDlg, SetEventHandlerReplacesTheHandlerOfARegisteredDialog) {
    // The replacement handler must convert to a plain function pointer and so cannot capture; it
    // counts in a static, which is reset here because it would keep its value if the test is
    // repeated.
    static int other;
    other = 0;
    Widget d = rgui_dialog_create_modeless(owner, 207, Handler, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(rgui_dialog_set_event_handler(d, [](Widget, rgui_event_t *) { return ++other; }), d);
    rgui_dialog_set_event_handler(d, nullptr);  // ignored
    rgui_dialog_destroy(d);
    xvt_test_run_for(2);
    // Exactly one event, M_DESTROY, reached the new handler: M_CREATE had already gone to the
    // first one, and the null handler passed in between did not displace it.
    EXPECT_EQ(other, 1);
    EXPECT_EQ(Count(M_DESTROY), 0);
}

// ---- file selection -------------------------------------------------------------

Widget Browser(Widget owner) { return XtNameToWidget(owner, "*rgui_file_browser"); }

// size is the capacity told to the call, which may be less than the real 64-byte array; result and
// buffer are what is expected back.
struct BrowseCase {
    const char *what;
    bool ok;
    const char *typed;
    int size;
    int result;
    const char *buffer;
    bool tooLong;
};

TEST_F(RguiDlg, FileBrowseReturnsTheConfirmedPathOnly) {
    // "/tmp/a.txt" has 10 characters and needs 11 bytes with its terminator. So 11 is the smallest
    // size that works, and 10 must give 0, leave the buffer as it was and report the message.
    const BrowseCase cases[] = {
        {"cancel", false, "/tmp/a.txt", 64, 0, "untouched", false},
        {"ok", true, "/tmp/a.txt", 64, 1, "/tmp/a.txt", false},
        {"ok, exactly fits", true, "/tmp/a.txt", 11, 1, "/tmp/a.txt", false},
        // A cut path names another file.
        {"ok, too long", true, "/tmp/a.txt", 10, 0, "untouched", true},
    };
    for (const BrowseCase &c : cases) {
        SCOPED_TRACE(c.what);
        Msgs().clear();
        char buffer[64] = "untouched";
        std::string mask, pattern;
        // The browse call hands out no widget while it runs, so the driver finds the box by name
        // and stores its shell here for the watchdog.
        Widget shellWatch = nullptr;
        Watchdog(&shellWatch);
        int step = 0;
        Drive([&, step]() mutable {
            Widget fsb = Browser(owner);
            if (step == 0 && fsb && IsUp(fsb)) {
                shellWatch = XtParent(fsb);
                // The pattern is read while the box is up, since the box is destroyed before the
                // call returns. The string belongs to the caller and is copied before it is freed.
                char *m = rgui_res_get_string_resource(fsb, XmNpattern);
                pattern = m ? m : "";
                XtFree(m);
                XmTextFieldSetString(XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT), const_cast<char *>(c.typed));
                Click(XmFileSelectionBoxGetChild(fsb, c.ok ? XmDIALOG_OK_BUTTON : XmDIALOG_CANCEL_BUTTON));
                step = 1;
                return true;
            }
            return false;
        });
        int r = rgui_dialog_file_browse(owner, "File:", "/tmp", nullptr, buffer, c.size, nullptr);
        StopWatchdog();
        EXPECT_EQ(r, c.result);
        EXPECT_STREQ(buffer, c.buffer);
        EXPECT_EQ(pattern, "*.*");  // a null pattern filters all files with a dot
        EXPECT_EQ(Browser(owner), nullptr);
        bool said = false;
        for (const Msg &m : Msgs())
            said |= m.id == RGUI_MSG_PATH_TOO_LONG && m.text == "Path too long";
        EXPECT_EQ(said, c.tooLong);
    }
}

// Closing the window counts as cancelling: the result is 0 and the caller's buffer is not written.
TEST_F(RguiDlg, ABrowseClosedByTheWindowManagerReturnsNothing) {
    char buffer[64] = "untouched";
    Widget shellWatch = nullptr;
    Watchdog(&shellWatch);
    Drive([&]() {
        Widget fsb = Browser(owner);
        if (fsb && IsUp(fsb)) {
            shellWatch = XtParent(fsb);
            DeleteWindow(XtParent(fsb));
            return true;
        }
        return false;
    });
    EXPECT_EQ(rgui_dialog_directory_browse(owner, "Folder:", buffer, sizeof buffer), 0);
    StopWatchdog();
    EXPECT_STREQ(buffer, "untouched");
    xvt_test_run_for(5);
    EXPECT_EQ(Browser(owner), nullptr);  // gone with its call-backs into the caller's frame
}

// ---- the program's resource file -----------------------------------------------

// The number at p, or -1.
int NumberAt(const std::string &t, size_t p) {
    // The range test comes first so that an offset at the end of the text is never read. isdigit
    // needs an unsigned char, as a negative char is undefined there.
    if (p >= t.size() || !isdigit((unsigned char)t[p]))
        return -1;
    return std::atoi(t.c_str() + p);
}

// Every rgui_dlg_N of resources/ with the control ids it names.
std::map<int, std::set<int>> ProgramDialogs() {
    std::map<int, std::set<int>> out;
    for (const char *f : {"dialogs.uil", "framework.uil", "shell.uil", "data.uil", "analysis.uil", "kernel.uil",
                          "source.uil", "menus.uil"}) {
        // A file that cannot be opened gives an empty text and adds nothing; the minimum number of
        // dialogs asked for in the test below catches a wrong path.
        std::ifstream in(std::string(QPK_SOURCE_DIR) + "/resources/" + f);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        const std::string obj = "object rgui_dlg_";
        // The bare out[rid] makes an entry with an empty set, so a dialog without named controls
        // is still opened by the test.
        for (size_t p = text.find(obj); p != std::string::npos; p = text.find(obj, p + 1))
            if (int rid = NumberAt(text, p + obj.size()); rid >= 0)
                out[rid];
        const std::string ctl = "control_";
        for (size_t p = text.find(ctl); p != std::string::npos; p = text.find(ctl, p + 1)) {
            // Skips a match that is only the tail of a longer identifier, such as
            // my_control_185_7.
            if (p > 0 && (isalnum((unsigned char)text[p - 1]) || text[p - 1] == '_'))
                continue;
            int rid = NumberAt(text, p + ctl.size());
            // In control_185_7 the first number is the dialog, 185, and the underscore after it
            // leads to the control id, 7.
            size_t us = text.find('_', p + ctl.size());
            int id = us == std::string::npos ? -1 : NumberAt(text, us + 1);
            if (rid >= 0 && id >= 0)
                out[rid].insert(id);
        }
    }
    return out;
}

TEST_F(RguiDlg, EveryDialogOfTheProgramOpensModelessWithItsControls) {
    UseFile(QPK_UID_DIR, "qpk");
    auto dialogs = ProgramDialogs();
    ASSERT_GT(dialogs.size(), 20u);
    for (const auto &[rid, controls] : dialogs) {
        SCOPED_TRACE("rgui_dlg_" + std::to_string(rid));
        Log().clear();
        Widget shell = NewShell();
        Widget d = rgui_dialog_create_modeless(shell, rid, Handler, 0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(rgui_dialog_get_resource_id(d), rid);
        for (int id : controls) {
            Widget c = rgui_window_get_child(d, id);
            EXPECT_NE(c, nullptr) << "control " << id;
            if (c) {
                // Checks the way back as well: the name of the widget found by its id has to yield
                // that same id.
                EXPECT_EQ(rgui_control_id_from_name(XtName(c)), id);
            }
        }
        rgui_dialog_destroy(d);
        xvt_test_run_for(1);
        EXPECT_EQ(rgui_dialog_find(d), nullptr);
        // No M_CONTROL may appear, so setting up the controls must not look like user input.
        EXPECT_EQ(Types(), (std::vector<int>{M_CREATE, M_DESTROY}));
    }
    EXPECT_TRUE(Msgs().empty());
}

}  // namespace
