// A context menu on Motif under the tests' Xvfb: the right button pressed
// (XTest) on a control whose definition names the menu pops the menu up as
// Motif menu items, the greyed one insensitive; the button released on an
// item sets the item's variable through the menu-command layer.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "gui/framework/gs.h"
#include "gui/framework/popup.h"
#include "gui/framework/wd.h"
#include "gui/framework/wt.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

namespace {

using xvfb_testing::Ms;

// The menu the built-in test text means by "popup2", in the item form the
// definition language accepts (its own text is stored without items).
const char *popup2 =
    "popup2 = menu [ title 'Popup Menu' ] ["
    " menu [ title 'Hello World', var 'popup2.chosen', value 'hello' ],"
    " menu [ title 'How Are You?', var 'popup2.chosen', value 'how' ],"
    " menu [ title 'Thank You!', var 'popup2.chosen', value 'thanks' ],"
    " menu [ title '-' ],"
    " menu [ title 'Way too Cool', var 'popup2.chosen', value 'cool' ],"
    " menu [ title '(Shut Up', var 'popup2.chosen', value 'shut' ] ]"
    " popup2-button = toggle-button [ title 'A Very Long Toggle Button Name', context-id 'popup2' ]";

int ItemId(const char *title) {
    wd_def_t *d = wd_get("popup2");
    for (int i = 0; d && i < vct_size(d->menu.children); i++) {
        wd_def_t *c = (wd_def_t *)vct_get(d->menu.children, (unsigned)i);
        if (c->title && std::string(c->title) == title)
            return c->menu.id;
    }
    return 0;
}

wt_widget_t control;  // the control the right click lands on
int target, greyed;   // the item to click, the greyed item
bool clicked, greyedInsensitive, seenMenu;
bool quick;  // a click on the control posts the menu, a click on the item chooses
long timerId;

// The widget of that name below w, through popup shells too.
Widget Find(Widget w, const std::string &name) {
    if (!w || w->core.being_destroyed)
        return nullptr;
    if (name == XtName(w))
        return w;
    for (Cardinal i = 0; i < w->core.num_popups; i++)
        if (Widget f = Find(w->core.popup_list[i], name))
            return f;
    if (XtIsComposite(w)) {
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; i++)
            if (Widget f = Find(kids[i], name))
                return f;
    }
    return nullptr;
}

// The item's Motif widget once it is on the screen.
Widget ShownItem(WINDOW win, int tag) {
    Widget w = (Widget)xvt_vobj_get_attr(win, ATTR_X_WIDGET);
    while (w && !XtIsShell(w))
        w = XtParent(w);
    if (!w)
        return nullptr;
    Widget item = Find(w, "item" + std::to_string(tag));
    if (!item || !XtIsRealized(item))
        return nullptr;
    XWindowAttributes a;
    if (!XGetWindowAttributes(XtDisplay(item), XtWindow(item), &a) || a.map_state != IsViewable)
        return nullptr;
    return item;
}

// While the menu is up its modal loop runs the window's timer: the first
// tick that finds the item on the screen moves the pointer onto it and
// lets the right button go, the way a user drags to an item.
void ClickWhenShown(WINDOW win) {
    if (clicked)
        return;
    Widget item = ShownItem(win, target);
    if (!item)
        return;
    seenMenu = true;
    if (Widget g = ShownItem(win, greyed))
        greyedInsensitive = !XtIsSensitive(g);
    Display *d = XtDisplay(item);
    Dimension wd = 0, ht = 0;
    XtVaGetValues(item, XmNwidth, &wd, XmNheight, &ht, nullptr);
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, XtWindow(item), DefaultRootWindow(d), wd / 2, ht / 2, &rx, &ry, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    if (quick)
        XTestFakeButtonEvent(d, 3, True, CurrentTime);
    XTestFakeButtonEvent(d, 3, False, CurrentTime);
    XSync(d, False);
    clicked = true;
}

long Handler(WINDOW win, EVENT *ev) {
    switch (ev->type) {
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            cm_request(win, ev->v.mouse.where, &control);
        break;
    case E_TIMER:
        ClickWhenShown(win);
        break;
    case E_COMMAND:
        mn_handle_command(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, 0, ev->v.cmd.control);
        break;
    default:
        break;
    }
    return 0;
}

// Both gestures choose: the right button dragged from the control to the
// item, and a quick click on the control (the menu stays up) followed by a
// click on the item.
class PopupMotif : public ::testing::TestWithParam<bool> {};

TEST_P(PopupMotif, ARightClickOpensTheControlsMenuAndAClickedItemSetsItsVariable) {
    quick = GetParam();
    clicked = greyedInsensitive = seenMenu = false;
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
    ASSERT_TRUE(xvt_test_open_motif());
    ASSERT_EQ(wd_define(popup2), 1);
    control.def = wd_get("popup2-button");
    target = ItemId("Thank You!");
    greyed = ItemId("(Shut Up");
    ASSERT_NE(target, 0);
    ASSERT_NE(greyed, 0);
    // A menu that never gets its click ends as dismissed.
    xvt_test_set_watchdog(8000);

    RCT r;
    xvt_rect_set(&r, 60, 60, 300, 220);
    WINDOW w = xvt_win_create(W_DOC, &r, "Popup Test", 0, nullptr, 0, EM_ALL, Handler, 0);
    ASSERT_NE(w, nullptr);
    long until = Ms() + 3000;
    while (!xvt_test_x_is_mapped(w) && Ms() < until)
        xvt_test_run_for(10);
    ASSERT_TRUE(xvt_test_x_is_mapped(w));
    xvt_test_run_for(50);
    timerId = xvt_timer_create(w, 20);

    // The right button goes down on the control and comes up on the item.
    Display *d = (Display *)xvt_motif_display();
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, (Window)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW), DefaultRootWindow(d), 80, 60, &rx, &ry,
                          &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    XTestFakeButtonEvent(d, 3, True, CurrentTime);
    if (quick)
        XTestFakeButtonEvent(d, 3, False, CurrentTime);
    XSync(d, False);
    until = Ms() + 8000;
    while (!vr_get("popup2.chosen") && Ms() < until)
        xvt_test_run_for(10);
    EXPECT_TRUE(seenMenu) << "the menu never showed its items";
    EXPECT_TRUE(greyedInsensitive);
    ASSERT_NE(vr_get("popup2.chosen"), nullptr);
    EXPECT_STREQ(str(vr_get("popup2.chosen")), "thanks");
    EXPECT_STREQ(str(vr_get("gui.context-request")), "popup2");

    if (!clicked && !quick) {
        XTestFakeButtonEvent(d, 3, False, CurrentTime);
        XSync(d, False);
    }
    xvt_timer_destroy(timerId);
    xvt_test_set_watchdog(0);
    xvt_vobj_destroy(w);
    xvt_test_run_for(10);
    vr_delete("popup2.chosen");
    wd_undefine("popup2");
    wd_undefine("popup2-button");
}

INSTANTIATE_TEST_SUITE_P(Gestures, PopupMotif, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "Click" : "Drag"; });

// A window that posts its own menu on every right press, on itself or on a
// plain window inside it (the way the graph window posts its menu for its
// drawing area), and counts what comes of it.
const int kItem = 5003;
struct Posting {
    WINDOW win = nullptr, inner = nullptr;
    RCT innerRect{};
    bool held = false;  // the right button is let go only once the menu shows
    int step = 0;       // 0 menu awaited, 1 button let go, 2 done
    int posts = 0, doubles = 0, choices = 0, returns = 0;
} posting;

void ClickAt(Widget w, int x, int y, unsigned button) {
    Display *d = XtDisplay(w);
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, XtWindow(w), DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XSync(d, False);
}

long PostingHandler(WINDOW win, EVENT *ev) {
    switch (ev->type) {
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT) {
            PNT where = ev->v.mouse.where;
            if (win == posting.inner) {
                where.h = xvt_coord((long)where.h + posting.innerRect.left);
                where.v = xvt_coord((long)where.v + posting.innerRect.top);
            }
            posting.posts++;
            posting.step = 0;
            popup_t *menu = popup_new("Quick");
            popup_add_item(menu, kItem, "Zoom in", 1, 0, 0);
            popup_add_item(menu, kItem + 1, "Zoom out", 1, 0, 0);
            if (MENU_ITEM *tree = popup_make_menu(menu)) {
                xvt_menu_popup(tree, posting.win, where, 1, 0);
                xvt_res_free_menu_tree(tree);
            }
            popup_delete(menu);
            posting.returns++;
        }
        break;
    case E_MOUSE_DBL:
        posting.doubles++;
        break;
    case E_TIMER: {
        // The menu's modal loop runs the timer. A held click lets the right
        // button go at the first tick that finds the menu up, where it went
        // down; the item is clicked at a tick that still finds the menu up,
        // so after the release has been handled.
        Widget item = ShownItem(posting.win, kItem);
        if (posting.step == 0 && item && posting.held) {
            Display *d = XtDisplay(item);
            XTestFakeButtonEvent(d, 3, False, CurrentTime);
            XSync(d, False);
            posting.step = 1;
        } else if (posting.step < 2 && item) {
            ClickAt(item, 5, 5, 1);
            posting.step = 2;
        } else if (posting.step == 1) {
            posting.step = 2;  // the release took the menu down
        }
        break;
    }
    case E_COMMAND:
        if (ev->v.cmd.tag == kItem)
            posting.choices++;
        break;
    default:
        break;
    }
    return 0;
}

// The posting window up, with the plain window inside it, and its timer.
class PostingWindow {
public:
    long timer = 0;
    bool Open() {
        posting = Posting{};
        if (!xvfb_testing::UseXvfbDisplay() || !xvt_test_open_motif())
            return false;
        // A menu that never gets its click ends as dismissed.
        xvt_test_set_watchdog(8000);
        RCT r;
        xvt_rect_set(&r, 60, 60, 360, 280);
        posting.win = xvt_win_create(W_DOC, &r, "Popup Posting", 0, nullptr, 0, EM_ALL, PostingHandler, 0);
        if (!posting.win)
            return false;
        xvt_rect_set(&posting.innerRect, 120, 60, 280, 180);
        posting.inner =
            xvt_win_create(W_PLAIN, &posting.innerRect, "", 0, posting.win, 0, EM_ALL, PostingHandler, 0);
        long until = Ms() + 3000;
        while ((!xvt_test_x_is_mapped(posting.win) || !posting.inner || !xvt_test_x_is_mapped(posting.inner)) &&
               Ms() < until)
            xvt_test_run_for(10);
        if (!xvt_test_x_is_mapped(posting.win) || !posting.inner || !xvt_test_x_is_mapped(posting.inner))
            return false;
        xvt_test_run_for(50);
        timer = xvt_timer_create(posting.win, 20);
        return true;
    }
    // The root position of (x, y) in the window, or in the one inside.
    void Root(bool inner, int x, int y, int *rx, int *ry) {
        Display *d = (Display *)xvt_motif_display();
        Window child;
        XTranslateCoordinates(d, (Window)xvt_vobj_get_attr(inner ? posting.inner : posting.win, ATTR_NATIVE_WINDOW),
                              DefaultRootWindow(d), x, y, rx, ry, &child);
    }
    ~PostingWindow() {
        if (timer)
            xvt_timer_destroy(timer);
        xvt_test_set_watchdog(0);
        if (posting.win)
            xvt_vobj_destroy(posting.win);
        xvt_test_run_for(10);
        posting = Posting{};
    }
};

// A right click on the window, or on the window inside it, whose release
// comes before the menu is up or after it: a click keeps the menu up for a
// click on its item. A button held past the multi-click time and let go off
// the items dismisses the menu, as Motif does with a menu of its own.
struct HeldCase {
    const char *name;
    bool inner;   // pressed on the window inside
    bool held;    // let go once the menu is up
    int clickMs;  // the multi-click time
    int choices;  // 1: the menu stayed up and its item was chosen
};

void PrintTo(const HeldCase &c, std::ostream *os) { *os << c.name; }

class PopupClickRelease : public ::testing::TestWithParam<HeldCase> {};

TEST_P(PopupClickRelease, AClickKeepsTheMenuUpAndAButtonHeldPastAClickDismissesIt) {
    const HeldCase &c = GetParam();
    PostingWindow pw;
    ASSERT_TRUE(pw.Open());
    Display *d = (Display *)xvt_motif_display();
    int before = XtGetMultiClickTime(d);
    XtSetMultiClickTime(d, c.clickMs);
    posting.held = c.held;
    int rx = 0, ry = 0;
    pw.Root(c.inner, 40, 40, &rx, &ry);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    XTestFakeButtonEvent(d, 3, True, CurrentTime);
    if (!c.held)
        XTestFakeButtonEvent(d, 3, False, CurrentTime);
    XSync(d, False);
    long until = Ms() + 6000;
    while (posting.returns < 1 && Ms() < until)
        xvt_test_run_for(10);
    XtSetMultiClickTime(d, before);
    EXPECT_EQ(posting.posts, 1);
    EXPECT_EQ(posting.returns, 1) << "the menu is still up";
    EXPECT_EQ(posting.choices, c.choices);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, PopupClickRelease,
    ::testing::Values(HeldCase{"QuickOnTheWindowInside", true, false, 200, 1},
                      HeldCase{"HeldOnTheWindow", false, true, 10000, 1},
                      HeldCase{"HeldOnTheWindowInside", true, true, 10000, 1},
                      HeldCase{"HeldPastAClick", false, true, 1, 0}),
    [](const ::testing::TestParamInfo<HeldCase> &i) { return std::string(i.param.name); });

// A quick right click right after a choice from the menu is a click of its
// own, not the second half of a double click with the click that posted the
// menu: it posts the menu again, which stays up for its item to be clicked.
TEST(PopupClickAgain, ARightClickSoonAfterAChoicePostsTheMenuAgain) {
    PostingWindow pw;
    ASSERT_TRUE(pw.Open());
    Display *d = (Display *)xvt_motif_display();
    int rx = 0, ry = 0;
    pw.Root(false, 40, 40, &rx, &ry);
    for (int round = 1; round <= 2; round++) {
        XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
        XTestFakeButtonEvent(d, 3, True, CurrentTime);
        XTestFakeButtonEvent(d, 3, False, CurrentTime);
        XSync(d, False);
        long until = Ms() + 4000;
        while (posting.choices < round && Ms() < until)
            xvt_test_run_for(10);
        ASSERT_EQ(posting.choices, round) << "round " << round << ": " << posting.posts << " menus posted, "
                                          << posting.doubles << " double clicks";
    }
    EXPECT_EQ(posting.posts, 2);
    EXPECT_EQ(posting.doubles, 0);
}

} // namespace
