// Windows built from definitions on the recording back end: titles numbered
// per title with their cascade offsets and prefixes, the count window, the
// size limits of the definition, parents and styles, names relative to a
// window, what closing a window deletes, focus and size events, and what
// unknown or wrong definitions give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/framework/fr.h"
#include "gui/framework/vr.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

// Gives "(none)" when the toolkit reports no title, so a window without one fails a comparison
// with readable text and the unfilled buffer is not read.
std::string Title(WINDOW w) {
    char buf[256];
    return xvt_vobj_get_title(w, buf, sizeof buf) ? buf : "(none)";
}

// An absent variable reads as "(missing)", which keeps it apart from one that exists with an empty
// text. The tests on deletion rely on that difference.
std::string Value(const char *name) {
    str_t *v = vr_get(name);
    return v ? str(v) : "(missing)";
}

RCT Rect(int left, int top, int right, int bottom) {
    RCT r;
    xvt_rect_set(&r, left, top, right, bottom);
    return r;
}

class WindowsFromDefinitions : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        vr_delete("");
    }
    // The windows go first: closing one delivers its events and deletes the variables under its
    // prefix, so the variables are still there while that runs.
    void TearDown() override {
        Close();
        vr_delete("");
    }
    // Opens the definition; the windows are closed (with their events) at
    // the end of the test.
    WINDOW Open(const char *name, const char *title = nullptr, const RCT *r = nullptr) {
        // Passes no callback and zero as user data. A failed open returns null and is not
        // recorded, so a test may call this just to see that nothing opens.
        WINDOW w = wf_new(name, title, r, nullptr, 0);
        if (w)
            opened.push_back(w);
        return w;
    }
    void Close() {
        // A test may have destroyed one of these windows itself, so the handle is checked before
        // it is destroyed. Clearing the list afterwards lets a test call this repeatedly, with
        // TearDown calling it once more.
        for (WINDOW w : opened)
            if (xvt_win_is_valid(w))
                xvt_vobj_destroy(w);
        opened.clear();
    }
    // Windows still to be closed, in opening order. A handle stays here after its window is
    // destroyed directly, until the next Close.
    std::vector<WINDOW> opened;
};

// The cascade offset is read from the toolkit, so the expected positions follow whatever value it
// reports.
int Step() { return (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CASCADE_STEP); }

TEST_F(WindowsFromDefinitions, WindowsOfOneTitleAreNumberedAndCascaded) {
    ASSERT_EQ(wd_define("t-win = window [ title 'T' ]"), 1);
    // With a step of zero the rows below would expect 50, 50 throughout and the cascade would go
    // untested.
    ASSERT_GT(Step(), 0);
    // The offset starts over after eight windows while the number goes on: window n stands (n - 1)
    // % 8 steps out, so "T #8" is at 7 steps and "T #9" is back at 0. The windows stay open
    // through the loop, which is why the numbers climb.
    struct Row {
        const char *title;
        int steps;  // cascade steps from 50, 50
    } rows[] = {
        {"T", 0},    {"T #2", 1}, {"T #3", 2}, {"T #4", 3}, {"T #5", 4},
        {"T #6", 5}, {"T #7", 6}, {"T #8", 7}, {"T #9", 0},
    };
    for (const Row &r : rows) {
        WINDOW w = Open("t-win");
        ASSERT_NE(w, nullptr) << r.title;
        EXPECT_EQ(Title(w), r.title);
        // The variable prefix contains the numbered title, space and sign included, as in
        // "gui.window.T #2". That keeps the variables of two windows of one title apart.
        EXPECT_EQ(wf_vars(w), std::string("gui.window.") + r.title);
        RCT outer;
        xvt_vobj_get_outer_rect(w, &outer);
        EXPECT_EQ(outer.left, 50 + r.steps * Step()) << r.title;
        EXPECT_EQ(outer.top, 50 + r.steps * Step()) << r.title;
        EXPECT_EQ(outer.right - outer.left, 150) << r.title;
    }
    // A variable named exactly like the prefix exists while its window is open; closing the window
    // removes it along with those below it.
    EXPECT_EQ(Value("gui.window.T"), "#t");
    EXPECT_EQ(Value("gui.window-count.T"), "9");

    // The count survives the windows.
    Close();
    // The nine windows are gone by now, yet the next one is not plain "T": the number comes from
    // the count variable, not from the windows that are open.
    WINDOW again = Open("t-win");
    EXPECT_EQ(Title(again), "T #10");
}

// A lone window whose definition lacks the count attribute leaves no count variable, so its title
// is free again once it closes. With the attribute the first window already stores 1, and the next
// is number 2 although nothing else is open.
TEST_F(WindowsFromDefinitions, AWindowNeverNumberedIsNumberOneAgain) {
    ASSERT_EQ(wd_define("one = window [ title 'Solo' ]"), 1);
    ASSERT_EQ(wd_define("counted = window [ title 'Counted', count ]"), 1);
    struct Row {
        const char *name, *first, *second;  // titles of the first window and of one opened after it closed
        const char *count;                  // the count variable after the first
    } rows[] = {
        {"one", "Solo", "Solo", "(missing)"},
        {"counted", "Counted", "Counted #2", "1"},
    };
    for (const Row &r : rows) {
        WINDOW w = Open(r.name);
        EXPECT_EQ(Title(w), r.first);
        // Read while the first window is still open. The name is built from the unnumbered title,
        // for example "gui.window-count.Counted".
        EXPECT_EQ(Value((std::string("gui.window-count.") + r.first).c_str()), r.count) << r.name;
        Close();
        EXPECT_EQ(Title(Open(r.name)), r.second);
        Close();
    }
}

// Deletion goes by whole name parts, not by leading characters. Closing "T" takes gui.window.T and
// what lies below it after a dot, while "T #2", "TX" and "T-other" begin with the same letters and
// must survive.
TEST_F(WindowsFromDefinitions, ClosingAWindowDeletesOnlyItsOwnVariables) {
    ASSERT_EQ(wd_define("t-win = window [ title 'T' ]"), 1);
    ASSERT_EQ(wd_define("tx-win = window [ title 'TX' ]"), 1);
    WINDOW t = Open("t-win"), t2 = Open("t-win");
    WINDOW tx = Open("tx-win");
    ASSERT_EQ(Title(t2), "T #2");
    wf_set(t, "~a", "1");
    // Two levels below the prefix, to show that the deletion reaches deeper than the direct
    // children.
    wf_set(t, "~a.b", "2");
    wf_set(t2, "~a", "3");
    wf_set(tx, "~a", "4");
    vr_set("gui.window.T-other", "5");

    // Destroyed directly because Close would take t2 and tx too, and their variables are still to
    // be checked.
    xvt_vobj_destroy(t);
    EXPECT_EQ(Value("gui.window.T"), "(missing)");
    EXPECT_EQ(Value("gui.window.T.a"), "(missing)");
    EXPECT_EQ(Value("gui.window.T.a.b"), "(missing)");
    EXPECT_EQ(Value("gui.window.T #2.a"), "3");
    EXPECT_EQ(Value("gui.window.TX.a"), "4");
    EXPECT_EQ(Value("gui.window.T-other"), "5");
    // Reading through the window must find the same variable as the full name above. The null test
    // keeps str from being given a missing value.
    EXPECT_EQ(wf_get(t2, "~a") ? str(wf_get(t2, "~a")) : "", std::string("3"));
    // Closing a window does not lower the count; two windows of this title were opened, so it
    // stays at 2.
    EXPECT_EQ(Value("gui.window-count.T"), "2");
}

// The minimum beats the maximum when they conflict: 150 and 80 give a width of 150. The top left
// corner stays put, so the limits move the right and bottom edges.
TEST_F(WindowsFromDefinitions, TheDefinitionsLimitsApplyToTheRectangle) {
    struct Row {
        const char *text;
        int width, height;  // of a 100 by 100 rectangle
    } rows[] = {
        {"lim = window [ min-x 150 ]", 150, 100},
        {"lim = window [ max-x 80 ]", 80, 100},
        {"lim = window [ min-x 150, max-x 80 ]", 150, 100},
        {"lim = window [ min-y 120, max-y 60 ]", 100, 120},
        {"lim = window [ max-y 60 ]", 100, 60},
        {"lim = window [ ]", 100, 100},
        // A minimum beyond what a rectangle holds reaches its far edge.
        {"lim = window [ min-x 2147483647 ]", 32767 - 10, 100},
        {"lim = window [ min-y 99999999999 ]", 100, 32767 - 20},
    };
    for (const Row &r : rows) {
        ASSERT_EQ(wd_define(r.text), 1);
        // 100 by 100 at 10, 20. An edge stops at 32767, so the huge minimum in x gives 32767 - 10
        // = 32757 and the one in y gives 32767 - 20 = 32747.
        RCT rect = Rect(10, 20, 110, 120);
        WINDOW w = Open("lim", "Limits", &rect);
        ASSERT_NE(w, nullptr);
        RCT outer;
        xvt_vobj_get_outer_rect(w, &outer);
        EXPECT_EQ(outer.right - outer.left, r.width) << r.text;
        EXPECT_EQ(outer.bottom - outer.top, r.height) << r.text;
        EXPECT_EQ(outer.left, 10) << r.text;
        wd_def_t *def = wd_get("lim");
        // The record keeps the limits as the definition has them, not the size that resulted, so
        // even the oversized minimum must match here.
        EXPECT_EQ(wf_data(w)->minWidth, def->min_x);
        EXPECT_EQ(wf_data(w)->maxHeight, def->max_y);
        Close();
    }
}

// An ordinary window gets the task window as its parent only while gui.task-window reads true;
// "#f" and a missing variable both give the screen. Modal and floating windows go to the screen
// even with "#t", and a modal one also loses its resize, close and iconize styles.
TEST_F(WindowsFromDefinitions, ParentsTypesAndStyles) {
    WINDOW screen = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_SCREEN_WINDOW);
    WINDOW task = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    // Masks the flags down to the three styles under test, since the windows here carry
    // WSF_NO_MENUBAR as well.
    const long all = WSF_SIZE | WSF_CLOSE | WSF_ICONIZABLE;
    struct Row {
        const char *text;
        const char *taskWindow;  // "gui.task-window"
        WINDOW parent;
        int type;
        long style;  // of WSF_SIZE, WSF_CLOSE, WSF_ICONIZABLE
    } rows[] = {
        {"s = window [ resize, close, iconize ]", "#t", task, W_DOC, all},
        {"s = window [ resize ]", "#t", task, W_DOC, WSF_SIZE},
        {"s = window [ close ]", "true", task, W_DOC, WSF_CLOSE},
        {"s = window [ modal, resize, close, iconize ]", "#t", screen, W_MODAL, 0},
        {"s = window [ floating, iconize ]", "#t", screen, W_DOC, WSF_ICONIZABLE},
        {"s = window [ resize, close, iconize ]", "#f", screen, W_DOC, all},
        {"s = window [ resize ]", nullptr, screen, W_DOC, WSF_SIZE},
    };
    for (const Row &r : rows) {
        ASSERT_EQ(wd_define(r.text), 1);
        // The variable outlives the window of the previous row, so the row without a value has to
        // delete it to test the unset case.
        if (r.taskWindow)
            vr_set("gui.task-window", r.taskWindow);
        else
            vr_delete("gui.task-window");
        WINDOW w = Open("s", "Styles");
        ASSERT_NE(w, nullptr) << r.text;
        EXPECT_EQ(xvt_vobj_get_parent(w), r.parent) << r.text;
        EXPECT_EQ(xvt_vobj_get_type(w), r.type) << r.text;
        EXPECT_EQ(w->flags & all, r.style) << r.text;
        EXPECT_TRUE(w->flags & WSF_NO_MENUBAR) << r.text;
        Close();
    }
}

// A number after "#" is used as the resource id directly, and the name of a menu definition gives
// a bar built from it. A name that matches nothing ends up like no menubar attribute: id 0 and the
// flag for no menu bar.
TEST_F(WindowsFromDefinitions, MenuBarResourceFromTheDefinition) {
    ASSERT_EQ(wd_define("bar-menu = menu [ title 'Bar' ]"), 1);
    struct Row {
        const char *text;
        int menuBar;
        bool noMenuBar;
    } rows[] = {
        {"m = window [ menubar '#1052' ]", 1052, false},
        {"m = window [ menubar 'bar-menu' ]", 100, false},
        {"m = window [ menubar 'no-such-menu' ]", 0, true},
        {"m = window [ ]", 0, true},
    };
    for (const Row &r : rows) {
        ASSERT_EQ(wd_define(r.text), 1);
        WINDOW w = Open("m", "Menus");
        ASSERT_NE(w, nullptr) << r.text;
        EXPECT_EQ(w->menuBar, r.menuBar) << r.text;
        EXPECT_EQ((w->flags & WSF_NO_MENUBAR) != 0, r.noMenuBar) << r.text;
        // Of these rows only the one naming a defined menu expects 100, and only there does the
        // record hold a menu of its own. A bar given by resource id leaves the field null.
        EXPECT_EQ(wf_data(w)->menubar != nullptr, r.menuBar == 100) << r.text;
        Close();
    }
}

// The tilde stands for the window's prefix and a dot, so "~sel" in the second window is
// "gui.window.T #2.sel". Where the prefix is empty, as for the task window, the screen and null,
// the tilde is simply dropped and no dot is left in front.
TEST_F(WindowsFromDefinitions, NamesWithATildeBelongToTheWindow) {
    ASSERT_EQ(wd_define("t-win = window [ title 'T' ]"), 1);
    Open("t-win");
    WINDOW t2 = Open("t-win");
    WINDOW task = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    WINDOW screen = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_SCREEN_WINDOW);
    struct Row {
        WINDOW win;
        const char *name, *variable;
    } rows[] = {
        {t2, "~sel", "gui.window.T #2.sel"},
        {t2, "sel", "sel"},
        {task, "~sel", "sel"},
        {screen, "~x", "x"},
        {nullptr, "~y", "y"},
    };
    for (const Row &r : rows) {
        // Two rows end at the plain variable "sel"; without this the value left by the first could
        // hide a failure of the second.
        vr_delete(r.variable);
        wf_set(r.win, r.name, "1");
        EXPECT_EQ(Value(r.variable), "1") << r.name << " -> " << r.variable;
        wf_setf(r.win, r.name, "2");
        EXPECT_EQ(Value(r.variable), "2") << r.variable;
        ASSERT_NE(wf_get(r.win, r.name), nullptr);
        EXPECT_STREQ(str(wf_get(r.win, r.name)), "2");
    }
    EXPECT_STREQ(wf_vars(task), "");
    EXPECT_STREQ(wf_vars(screen), "");
    EXPECT_STREQ(wf_vars(nullptr), "");
    // A null name or a null value is ignored: nothing is created, and a read with a null name
    // gives null.
    wf_set(t2, nullptr, "x");
    wf_set(t2, "~z", nullptr);
    EXPECT_EQ(Value("gui.window.T #2.z"), "(missing)");
    EXPECT_EQ(wf_get(t2, nullptr), nullptr);

    // Listeners follow the same resolution.
    static int heard;
    heard = 0;
    auto listener = [](const char *, str_t *v, void *) { heard += v != nullptr; };
    wf_listen(t2, "~sel", listener, nullptr);
    vr_set("gui.window.T #2.sel", "9");
    EXPECT_EQ(heard, 1);
    // Given the same name, function and data as the wf_listen call. The next change must then
    // leave the counter at 1.
    wf_drop(t2, "~sel", listener, nullptr);
    vr_set("gui.window.T #2.sel", "10");
    EXPECT_EQ(heard, 1);
}

// The callback runs once, before wf_new returns, and already gets the finished handle, the root
// frame and the prefix. The user's number is kept in the window's record and read back with
// wf_user.
TEST_F(WindowsFromDefinitions, RecordUserCallbackAndData) {
    ASSERT_EQ(wd_define("u = window [ title 'User' ]"), 1);
    static struct {
        WINDOW win;
        fr_t *root;
        // A copy of the text, so the checks after wf_new do not depend on how long the callback's
        // pointer stays good.
        std::string prefix;
        long data;
        int calls;
    } seen;
    seen = {};
    auto callback = [](WINDOW win, fr_t *root, const char *prefix, long data) {
        seen.win = win;
        seen.root = root;
        seen.prefix = prefix;
        seen.data = data;
        seen.calls++;
    };
    // Open takes no callback, so wf_new is called directly and the window is put on the list by
    // hand for TearDown.
    WINDOW w = wf_new("u", nullptr, nullptr, callback, 42);
    opened.push_back(w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.win, w);
    EXPECT_EQ(seen.root, wf_frame(w));
    EXPECT_NE(seen.root, nullptr);
    EXPECT_EQ(seen.prefix, "gui.window.User");
    EXPECT_EQ(seen.data, 42);
    EXPECT_EQ(wf_user(w), 42);
    wf_window_t *rec = wf_data(w);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->window, w);
    // The toolkit's data slot of the window holds the address of the record, which is why the
    // user's 42 has to live inside the record.
    EXPECT_EQ((long)rec, xvt_vobj_get_data(w));
    EXPECT_EQ(rec->def, wd_get("u"));

    // Windows that are not built from definitions have no record.
    WINDOW plain = xvt_win_create(W_DOC, "Plain", nullptr, [](WINDOW, EVENT *) -> long { return 0; }, 42);
    EXPECT_EQ(wf_data(plain), nullptr);
    EXPECT_EQ(wf_frame(plain), nullptr);
    EXPECT_EQ(wf_user(plain), 0);
    EXPECT_STREQ(wf_vars(plain), "");
    xvt_vobj_destroy(plain);
    EXPECT_EQ(wf_is_maximized(w), 0);
    EXPECT_EQ(wf_install_app_wide_event_hook(77), 77);
}

// Definitions are counted by reference. Redefining a name puts a new object behind it, while an
// open window keeps the old one alive and readable until it lets go.
TEST_F(WindowsFromDefinitions, TheDefinitionOutlivesItsRedefinition) {
    ASSERT_EQ(wd_define("r = window [ title 'Old' ] [ ([top], text [ title 'old' ]) ]"), 1);
    WINDOW w = Open("r");
    wd_def_t *old = wf_data(w)->def;
    ASSERT_EQ(wd_define("r = window [ title 'New' ]"), 1);
    EXPECT_NE(wd_get("r"), old);
    EXPECT_EQ(old->refs, 1);  // the window's alone
    EXPECT_STREQ(old->title, "Old");
    EXPECT_EQ(Title(Open("r")), "New");
}

TEST_F(WindowsFromDefinitions, UnknownNamesAndOtherKindsOpenNothing) {
    ASSERT_EQ(wd_define("a-button = button [ title 'B' ]"), 1);
    ASSERT_EQ(wd_define("a-menu = menu [ title 'M' ]"), 1);
    // Counted after the definitions and compared after the failed calls, so a window created and
    // then left behind would show up.
    size_t before = xvt_be_windows().size();
    for (const char *name : {"no-such-window", "a-button", "a-menu", "", "~x"})
        EXPECT_EQ(Open(name), nullptr) << name;
    EXPECT_EQ(wf_new(nullptr, nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(xvt_be_windows().size(), before);
    EXPECT_EQ(Value("gui.window.Quorvex"), "(missing)");
}

// The title passed in the call comes first, then the one in the definition, then the built-in
// default.
TEST_F(WindowsFromDefinitions, TheTitleComesFromTheCallTheDefinitionOrTheDefault) {
    ASSERT_EQ(wd_define("titled = window [ title 'Given' ]"), 1);
    ASSERT_EQ(wd_define("untitled = window [ ]"), 1);
    EXPECT_EQ(Title(Open("titled")), "Given");
    EXPECT_EQ(Title(Open("titled", "Mine")), "Mine");
    EXPECT_EQ(Title(Open("untitled")), "Quorvex");
}

TEST_F(WindowsFromDefinitions, ACloseRequestLeavesTheWindowAlone) {
    ASSERT_EQ(wd_define("c = window [ title 'C', close ]"), 1);
    WINDOW w = Open("c");
    // Set before the listeners are added, so that this change is not counted.
    wf_set(w, "~v", "1");
    static int changes;
    changes = 0;
    // One function listens to three names, so the single counter stays at zero only if none of
    // them changed.
    auto any = [](const char *, str_t *, void *) { changes++; };
    vr_listen("gui.window.C.v", any, nullptr);
    vr_listen("gui.request", any, nullptr);
    vr_listen("gui.event", any, nullptr);
    EVENT ev{};
    ev.type = E_CLOSE;
    xvt_win_dispatch_event(w, &ev);
    EXPECT_TRUE(xvt_win_is_valid(w));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Value("gui.window.C.v"), "1");
}

TEST_F(WindowsFromDefinitions, FocusChangesSetGuiFocus) {
    ASSERT_EQ(wd_define("f = window [ title 'F' ]"), 1);
    WINDOW a = Open("f"), b = Open("f");
    // Collects the values in the order they are heard, since the test is about the sequence and
    // not just the final state.
    static std::vector<std::string> seen;
    seen.clear();
    vr_listen("gui.focus", [](const char *, str_t *v, void *) { seen.push_back(v ? str(v) : "(gone)"); }, nullptr);
    xvt_scr_set_focus_vobj(a);
    xvt_scr_set_focus_vobj(a);  // no change: nothing heard
    // From a to b: a hears its loss after the focus has moved, then b its gain.
    xvt_scr_set_focus_vobj(b);
    // The window system takes it from b, and gives it to a; a loss that
    // the toolkit already knows of (b is not focused) says nothing again.
    xvt_be_focus_changed(b, false);
    xvt_be_focus_changed(b, false);
    xvt_be_focus_changed(a, true);
    // The five entries are a's gain, a's loss, b's gain, b's loss and a's second gain. The
    // repeated focus on a and the second loss of b add nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"#t", "#f", "#t", "#f", "#t"}));
    EXPECT_EQ(xvt_scr_get_focus_topwin(), a);
}

TEST_F(WindowsFromDefinitions, ASizeEventLaysTheControlsOutAgain) {
    ASSERT_EQ(wd_define("z = window [ title 'Z', resize ] [ ([top, fill, expand], button [ title 'Wide' ]) ]"),
              1);
    // Starts at 200 by 100, so a button that is still laid out for the old size cannot pass the
    // final check of 300 by 150.
    RCT r = Rect(0, 0, 200, 100);
    WINDOW w = Open("z", nullptr, &r);
    WINDOW button = xvt_win_get_ctl(w, 0);
    ASSERT_NE(button, nullptr);
    // The first layout comes with the first size event.
    xvt_vobj_set_visible(w, true);
    RCT moved = Rect(0, 0, 300, 150);
    // Moving the visible window delivers the size event. The button fills and expands as the only
    // child, so it must take the whole new area.
    xvt_vobj_move(w, &moved);
    RCT b;
    xvt_vobj_get_outer_rect(button, &b);
    EXPECT_EQ(b.right - b.left, 300);
    EXPECT_EQ(b.bottom - b.top, 150);
}

// Without a display there is no window tree to climb, so the window passed in comes back
// unchanged, 0 included.
TEST_F(WindowsFromDefinitions, MotifTopLevelWithoutADisplay) {
    EXPECT_EQ(wf_motif_get_toplevel(nullptr, 0), 0u);
    EXPECT_EQ(wf_motif_get_toplevel(nullptr, 123), 123u);
}

}  // namespace
