// The toolkit layer on Motif, under the tests' Xvfb: windows map with their
// titles, drawing puts the right pixels where it should, input that goes
// through the X server arrives as toolkit events, timers tick, and the
// clipboard is the X CLIPBOARD selection that other clients share.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xclipboard.h"
#include "testing/xvfb_fixture.h"
#include "testing/xshell.h"

// The X libraries keep allocations for the life of the process (Xt's and
// Motif's class records, resource databases, font caches); leak checking
// leaves them alone.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {


std::vector<EVENT> got;

long Keep(WINDOW, EVENT *ev) {
    if (ev->type != E_UPDATE && ev->type != E_MOUSE_MOVE)
        got.push_back(*ev);
    return 0;
}

int Count(int type) {
    int n = 0;
    for (const EVENT &e : got)
        n += e.type == type;
    return n;
}

using xvfb_testing::Ms;

class XvtMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        xvt_test_set_watchdog(3000);
        got.clear();
    }
    void TearDown() override {
        for (WINDOW w : made)
            xvt_vobj_destroy(w);
        xvt_test_run_for(10);
    }

    WINDOW Open(const char *title, int left, int top, int right, int bottom) {
        RCT r;
        xvt_rect_set(&r, left, top, right, bottom);
        WINDOW w = xvt_win_create(W_DOC, &r, title, 0, nullptr, 0, EM_ALL, Keep, 0);
        made.push_back(w);
        long until = Ms() + 3000;
        while (!xvt_test_x_is_mapped(w) && Ms() < until)
            xvt_test_run_for(10);
        xvt_test_run_for(50);
        return w;
    }
    std::vector<WINDOW> made;
};

TEST_F(XvtMotif, ScrollBarsLeaveTheClientAreaItsSize) {
    for (long flags : {0L, (long)WSF_HSCROLL, (long)WSF_VSCROLL, (long)(WSF_HSCROLL | WSF_VSCROLL)}) {
        SCOPED_TRACE(flags);
        RCT r;
        xvt_rect_set(&r, 20, 20, 260, 200);
        WINDOW w = xvt_win_create(W_DOC, &r, "Bars", 0, nullptr, flags, EM_ALL, Keep, 0);
        made.push_back(w);
        long until = Ms() + 3000;
        while (!xvt_test_x_is_mapped(w) && Ms() < until)
            xvt_test_run_for(10);
        xvt_test_run_for(50);
        // The far corner of the client area is drawn on.
        xvt_dwin_clear(w, COLOR_RED);
        EXPECT_EQ(xvt_test_x_pixel(w, PNT{170, 230}), 0xff0000u);
    }
}

TEST_F(XvtMotif, WindowMapsTitledAndDrawsItsPixels) {
    WINDOW w = Open("Paint Test", 20, 20, 260, 200);
    ASSERT_TRUE(xvt_test_x_is_mapped(w));
    EXPECT_EQ(xvt_test_x_wm_title(w), "Paint Test");

    xvt_dwin_clear(w, COLOR_WHITE);
    DRAW_CTOOLS t;
    xvt_app_get_default_ctools(&t);
    t.pen.pat = PAT_HOLLOW;
    t.brush = CBRUSH{PAT_SOLID, COLOR_RED};
    xvt_dwin_set_draw_ctools(w, &t);
    RCT r;
    xvt_rect_set(&r, 20, 20, 60, 60);
    xvt_dwin_draw_rect(w, &r);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{40, 40}), 0xff0000u);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{20, 20}), 0xff0000u);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{60, 60}), 0xffffffu);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{10, 10}), 0xffffffu);

    // Clipping holds.
    RCT clip;
    xvt_rect_set(&clip, 100, 20, 120, 40);
    xvt_dwin_set_clip(w, &clip);
    t.brush.color = COLOR_BLUE;
    xvt_dwin_set_draw_ctools(w, &t);
    xvt_rect_set(&r, 80, 0, 150, 80);
    xvt_dwin_draw_rect(w, &r);
    xvt_dwin_set_clip(w, nullptr);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{30, 110}), 0x0000ffu);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{30, 90}), 0xffffffu);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{50, 110}), 0xffffffu);

    // Ink of a text stays within its width and ascent above the baseline.
    xvt_dwin_clear(w, COLOR_WHITE);
    xvt_dwin_set_font_family(w, "helvetica");
    xvt_dwin_set_font_size(w, 14);
    const char *text = "MHWM";
    int width = xvt_dwin_get_text_width(w, text, -1);
    int leading, ascent, descent;
    xvt_dwin_get_font_metrics(w, &leading, &ascent, &descent);
    ASSERT_GT(width, 0);
    ASSERT_GT(ascent, 0);
    const int x0 = 30, base = 100;
    xvt_dwin_draw_text(w, x0, base, text, -1);
    int inside = 0, outside = 0;
    for (int y = base - ascent - 6; y < base + descent + 6; y++)
        for (int x = x0 - 6; x < x0 + width + 6; x++) {
            bool ink = xvt_test_x_pixel(w, PNT{(short)y, (short)x}) != 0xffffffu;
            bool within = x >= x0 && x < x0 + width && y >= base - ascent && y < base;
            (within ? inside : outside) += ink;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    // XOR drawn twice leaves the picture as it was.
    xvt_dwin_clear(w, COLOR_WHITE);
    t.brush.color = COLOR_GREEN;
    xvt_dwin_set_draw_ctools(w, &t);
    xvt_rect_set(&r, 10, 10, 50, 50);
    xvt_dwin_draw_rect(w, &r);
    const PNT probes[] = {{20, 20}, {45, 45}, {70, 70}};
    unsigned long before[3];
    for (int i = 0; i < 3; i++)
        before[i] = xvt_test_x_pixel(w, probes[i]);
    t.mode = M_XOR;
    t.brush.color = COLOR_BLACK;
    xvt_dwin_set_draw_ctools(w, &t);
    xvt_rect_set(&r, 40, 40, 80, 80);
    xvt_dwin_draw_rect(w, &r);
    EXPECT_NE(xvt_test_x_pixel(w, probes[1]), before[1]);
    EXPECT_NE(xvt_test_x_pixel(w, probes[2]), before[2]);
    xvt_dwin_draw_rect(w, &r);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(xvt_test_x_pixel(w, probes[i]), before[i]) << i;
}

std::vector<RCT> updates;
long KeepUpdates(WINDOW win, EVENT *ev) {
    if (ev->type == E_UPDATE)
        updates.push_back(ev->v.update.rct);
    return Keep(win, ev);
}

TEST_F(XvtMotif, PixmapsImagesAndScrollsPutPixelsWhereTheyBelong) {
    RCT r;
    xvt_rect_set(&r, 20, 460, 220, 660);
    WINDOW w = xvt_win_create(W_DOC, &r, "Copy Test", 0, nullptr, 0, EM_ALL, KeepUpdates, 0);
    made.push_back(w);
    long until = Ms() + 3000;
    while (!xvt_test_x_is_mapped(w) && Ms() < until)
        xvt_test_run_for(10);
    xvt_test_run_for(50);
    xvt_dwin_clear(w, COLOR_WHITE);

    XVT_PIXMAP pm = xvt_pmap_create(w, W_PIXMAP, 40, 30, 0);
    ASSERT_NE(pm, nullptr);
    DRAW_CTOOLS t;
    xvt_app_get_default_ctools(&t);
    t.pen.pat = PAT_HOLLOW;
    t.brush = CBRUSH{PAT_SOLID, COLOR_RED};
    xvt_dwin_set_draw_ctools(pm, &t);
    xvt_rect_set(&r, 10, 10, 20, 20);
    xvt_dwin_draw_rect(pm, &r);
    RCT dest;
    xvt_rect_set(&dest, 100, 100, 140, 130);
    xvt_dwin_draw_pmap(w, pm, &dest, nullptr);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{115, 115}), 0xff0000u);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{105, 105}), 0xffffffu);
    xvt_pmap_destroy(pm);

    XVT_IMAGE im = xvt_image_create(XVT_IMAGE_CL8, 4, 4, 0);
    xvt_image_set_ncolors(im, 2);
    xvt_image_set_clut(im, 0, COLOR_WHITE);
    xvt_image_set_clut(im, 1, COLOR_BLUE);
    xvt_image_set_pixel(im, PNT{1, 2}, 1);
    xvt_rect_set(&dest, 10, 10, 14, 14);
    xvt_dwin_draw_image(w, im, &dest, nullptr);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{11, 12}), 0x0000ffu);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{12, 12}), 0xffffffu);
    xvt_image_destroy(im);

    // A band at rows 60..69 scrolled up by 20 lies at rows 40..49; the
    // uncovered strip at the bottom is repainted.
    xvt_dwin_clear(w, COLOR_WHITE);
    t.brush.color = COLOR_GREEN;
    xvt_dwin_set_draw_ctools(w, &t);
    xvt_rect_set(&r, 0, 60, 200, 70);
    xvt_dwin_draw_rect(w, &r);
    xvt_test_run_for(20);
    updates.clear();
    RCT client;
    xvt_vobj_get_client_rect(w, &client);
    xvt_dwin_scroll_rect(w, &client, 0, -20);
    xvt_dwin_update(w);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{45, 50}), 0x00ff00u);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{65, 50}), 0xffffffu);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates[0].top, client.bottom - 20);
    EXPECT_EQ(updates[0].bottom, client.bottom);
}

int hooked;
bool CountHook(void *) {
    hooked++;
    return true;
}

TEST_F(XvtMotif, MenuItemsActivateOnceAndDisabledOnesNever) {
    WINDOW w = Open("Menu Test", 300, 20, 560, 200);
    MENU_ITEM sub[3] = {};
    sub[0] = MENU_ITEM{1210, const_cast<char *>("Open"), 'O', MF_ENABLED, nullptr};
    sub[1] = MENU_ITEM{1211, const_cast<char *>("Close"), 'C', 0, nullptr};
    MENU_ITEM bar[2] = {};
    bar[0] = MENU_ITEM{100, const_cast<char *>("File"), 'F', MF_ENABLED, sub};
    xvt_menu_set_tree(w, bar);
    xvt_test_run_for(100);
    got.clear();
    // The application-wide hook sees the X events of Motif's menu loop too.
    xvt_vobj_set_attr(nullptr, ATTR_EVENT_HOOK, (long)CountHook);
    hooked = 0;
    xvt_test_x_menu_activate(w, 1210);
    xvt_vobj_set_attr(nullptr, ATTR_EVENT_HOOK, 0);
    EXPECT_GT(hooked, 0);
    ASSERT_EQ(Count(E_COMMAND), 1);
    for (const EVENT &e : got) {
        if (e.type == E_COMMAND) {
            EXPECT_EQ(e.v.cmd.tag, 1210);
        }
    }
    got.clear();
    xvt_test_x_menu_activate(w, 1211);
    EXPECT_EQ(Count(E_COMMAND), 0);
}

// States set while a pull-down is closed are the ones it shows when it is
// posted: an entry greyed and then restored, or restored after it was
// greyed, acts as its last state says.
TEST_F(XvtMotif, AClosedMenusEntriesActAsTheirLastStateSays) {
    WINDOW w = Open("Menu States", 300, 20, 560, 200);
    MENU_ITEM sub[3] = {};
    sub[0] = MENU_ITEM{1220, const_cast<char *>("Open"), 'O', MF_ENABLED, nullptr};
    sub[1] = MENU_ITEM{1221, const_cast<char *>("Close"), 'C', MF_ENABLED, nullptr};
    MENU_ITEM bar[2] = {};
    bar[0] = MENU_ITEM{120, const_cast<char *>("File"), 'F', MF_ENABLED, sub};
    xvt_menu_set_tree(w, bar);
    xvt_test_run_for(100);
    struct Case {
        std::vector<bool> states;  // set in turn while the menu is closed
        bool acts;
    };
    const Case cases[] = {
        {{false}, false}, {{true}, true}, {{false, true}, true}, {{true, false}, false}, {{false, false, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.states.size() << " states, last " << c.states.back());
        for (bool on : c.states)
            xvt_menu_set_item_enabled(w, 1221, on);
        xvt_test_run_for(50);
        got.clear();
        xvt_test_x_menu_activate(w, 1221);
        EXPECT_EQ(Count(E_COMMAND), c.acts ? 1 : 0);
    }
    // A title changed while the menu is closed is the one posted.
    xvt_menu_set_item_title(w, 1221, "Shut");
    xvt_test_run_for(50);
    got.clear();
    xvt_test_x_menu_activate(w, 1221);
    EXPECT_EQ(Count(E_COMMAND), 1);
    Widget top = (Widget)xvt_vobj_get_attr(w, ATTR_X_WIDGET);
    while (top && XtParent(top))
        top = XtParent(top);
    Widget item = top ? XtNameToWidget(top, "*item1221") : nullptr;
    ASSERT_NE(item, nullptr);
    XmString shown = nullptr;
    XtVaGetValues(item, XmNlabelString, &shown, nullptr);
    XmString want = XmStringCreateLocalized(const_cast<char *>("Shut"));
    EXPECT_TRUE(shown && XmStringCompare(shown, want));
    XmStringFree(want);
    if (shown)
        XmStringFree(shown);
}

// A menu bar made again (another shape) takes the old one's place: the
// client area stays right below it.
TEST_F(XvtMotif, AMenuBarMadeAgainKeepsTheClientAreaBelowIt) {
    WINDOW w = Open("Menu Again", 300, 240, 560, 420);
    MENU_ITEM sub[2] = {};
    sub[0] = MENU_ITEM{1210, const_cast<char *>("Open"), 'O', MF_ENABLED, nullptr};
    MENU_ITEM one[2] = {};
    one[0] = MENU_ITEM{100, const_cast<char *>("File"), 'F', MF_ENABLED, sub};
    MENU_ITEM two[3] = {};
    two[0] = one[0];
    two[1] = MENU_ITEM{101, const_cast<char *>("Edit"), 'E', MF_ENABLED, sub};
    Display *d = (Display *)xvt_motif_display();
    auto areaTop = [&] {
        xvt_test_run_for(100);
        Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(d, (Window)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW), &root, &x, &y, &width, &height, &border,
                     &depth);
        return y;
    };
    xvt_menu_set_tree(w, one);
    int first = areaTop();
    EXPECT_GT(first, 0);
    xvt_menu_set_tree(w, two);
    EXPECT_EQ(areaTop(), first);
    xvt_menu_set_tree(w, one);
    EXPECT_EQ(areaTop(), first);
}

TEST_F(XvtMotif, KeysClicksAndTheWindowManagerArriveAsEvents) {
    WINDOW w = Open("Input Test", 20, 240, 260, 420);
    got.clear();
    xvt_test_x_key(w, XK_Up);
    xvt_test_run_for(100);
    ASSERT_EQ(Count(E_CHAR), 1);
    for (const EVENT &e : got)
        if (e.type == E_CHAR) {
            EXPECT_EQ(e.v.chr.ch, K_UP);
            EXPECT_TRUE(e.v.chr.virtual_key);
        }

    got.clear();
    xvt_test_x_click(w, PNT{50, 60}, XVT_BUTTON_LEFT, true);
    xvt_test_run_for(100);
    ASSERT_EQ(Count(E_MOUSE_DBL), 1);
    for (const EVENT &e : got)
        if (e.type == E_MOUSE_DBL) {
            EXPECT_EQ(e.v.mouse.where.h, 60);
            EXPECT_EQ(e.v.mouse.where.v, 50);
        }

    got.clear();
    xvt_test_x_delete_window(w);
    xvt_test_run_for(100);
    EXPECT_EQ(Count(E_CLOSE), 1);
    EXPECT_TRUE(xvt_win_is_valid(w));  // closing is the application's choice
}

// The X server moving the keyboard focus between top windows: the window
// that gets it hears E_FOCUS gained, the one that loses it E_FOCUS lost,
// and the toolkit's focus window follows.
TEST_F(XvtMotif, TheServersFocusChangesArriveAsFocusEvents) {
    WINDOW a = Open("Focus A", 10, 10, 160, 110);
    WINDOW b = Open("Focus B", 200, 10, 350, 110);
    Display *d = (Display *)xvt_vobj_get_attr(a, ATTR_X_DISPLAY);
    ASSERT_NE(d, nullptr);
    // The shells: the windows the window manager would focus.
    auto Shell = [&](WINDOW w) {
        Window x = (Window)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW), root, parent, *kids = nullptr;
        unsigned n;
        for (;;) {
            char *name = nullptr;
            if (XFetchName(d, x, &name)) {
                XFree(name);
                return x;
            }
            if (!XQueryTree(d, x, &root, &parent, &kids, &n))
                return x;
            if (kids)
                XFree(kids);
            if (!parent || parent == root)
                return x;
            x = parent;
        }
    };
    auto Focus = [&](Window x) {
        got.clear();
        XSetInputFocus(d, x, RevertToParent, CurrentTime);
        XFlush(d);
        long until = Ms() + 3000;
        while (Count(E_FOCUS) == 0 && Ms() < until)
            xvt_test_run_for(10);
        xvt_test_run_for(30);
    };
    struct Step {
        const char *what;
        Window to;
        WINDOW focused;
        int events;  // E_FOCUS events heard
    } steps[] = {
        {"a gains", Shell(a), a, 1},
        {"b gains, a loses", Shell(b), b, 2},
        {"the root: b loses", DefaultRootWindow(d), nullptr, 1},
    };
    for (const Step &s : steps) {
        Focus(s.to);
        EXPECT_EQ(xvt_scr_get_focus_topwin(), s.focused) << s.what;
        EXPECT_EQ(Count(E_FOCUS), s.events) << s.what;
        // The last one heard is the gain, or the loss when none of ours has it.
        for (auto e = got.rbegin(); e != got.rend(); ++e) {
            if (e->type == E_FOCUS) {
                EXPECT_EQ(e->v.active, s.focused != nullptr) << s.what;
                break;
            }
        }
    }
}

// The standard sizes fit what Motif draws: a push button, a check box, a
// label and a text field of those heights show a line of their font, and
// the scroll-bar sizes are Motif's own.
TEST_F(XvtMotif, StandardControlSizesAreMotifsPreferredOnes) {
    int leading, ascent, descent;
    WINDOW w = Open("Sizes", 10, 10, 100, 100);
    xvt_dwin_get_font_metrics(w, &leading, &ascent, &descent);
    for (long attr : {ATTR_CTL_BUTTON_HEIGHT, ATTR_CTL_CHECKBOX_HEIGHT, ATTR_CTL_STATIC_TEXT_HEIGHT,
                      ATTR_CTL_EDIT_HEIGHT}) {
        long h = xvt_vobj_get_attr(NULL_WIN, attr);
        EXPECT_GE(h, 10) << attr;
        EXPECT_LT(h, 60) << attr;
    }
    EXPECT_GT(xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_BUTTON_HEIGHT), xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_STATIC_TEXT_HEIGHT));
    for (long attr : {ATTR_CTL_HSCROLL_HEIGHT, ATTR_CTL_VSCROLL_WIDTH}) {
        long s = xvt_vobj_get_attr(NULL_WIN, attr);
        EXPECT_GE(s, 8) << attr;
        EXPECT_LT(s, 40) << attr;
    }
    EXPECT_GT(xvt_vobj_get_attr(NULL_WIN, ATTR_CASCADE_STEP), 0);
    // Read only, and the same for every window.
    xvt_vobj_set_attr(NULL_WIN, ATTR_CTL_BUTTON_HEIGHT, 3);
    EXPECT_NE(xvt_vobj_get_attr(w, ATTR_CTL_BUTTON_HEIGHT), 3);
}

// The number of target lists in the table Motif keeps on the server for
// drag and drop (a property of its drag window), 0 when there is none.
int DragTargetLists(Display *d) {
    auto read = [d](Window w, const char *name, std::vector<unsigned char> *out) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        bool ok = XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 20, False, AnyPropertyType, &type,
                                     &format, &count, &after, &data) == Success &&
                  data;
        // Xlib hands 32-bit items over as longs.
        if (ok)
            out->assign(data, data + count * (format == 32 ? sizeof(long) : (size_t)format / 8));
        if (data)
            XFree(data);
        return ok;
    };
    std::vector<unsigned char> bytes;
    if (!read(DefaultRootWindow(d), "_MOTIF_DRAG_WINDOW", &bytes) || bytes.size() < sizeof(Window))
        return 0;
    Window drag = 0;
    memcpy(&drag, bytes.data(), sizeof drag);
    if (!read(drag, "_MOTIF_DRAG_TARGETS", &bytes) || bytes.size() < 4)
        return 0;
    // Byte order, version, then the count as a 16-bit number.
    return bytes[0] == 'B' ? bytes[2] << 8 | bytes[3] : bytes[3] << 8 | bytes[2];
}

// A list box (alone or in a list button) registered as a drop site under a
// target that never matches an earlier one: each list made cost round trips
// under a server grab and left one more entry on the server for good.
TEST_F(XvtMotif, ListsMadeAgainAndAgainLeaveTheServersDragTableAlone) {
    WINDOW w = Open("Lists", 10, 10, 300, 200);
    Display *d = reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY));
    ASSERT_NE(d, nullptr);
    RCT r;
    xvt_rect_set(&r, 10, 10, 150, 100);
    auto makeAndDrop = [&](int n) {
        for (int i = 0; i < n; i++)
            for (int type : {WC_LBOX, WC_LISTBUTTON, WC_LISTEDIT}) {
                WINDOW c = xvt_ctl_create(type, &r, "", w, 0, 0, 10 + i);
                ASSERT_NE(c, nullptr);
                xvt_list_add(c, -1, "entry");
                xvt_vobj_destroy(c);
            }
        xvt_test_run_for(10);
    };
    makeAndDrop(1);
    int before = DragTargetLists(d);
    makeAndDrop(10);
    // Ten of each kind; other clients of the server may add a few meanwhile.
    EXPECT_LT(DragTargetLists(d), before + 10);
}

TEST_F(XvtMotif, ScrollBarArrowsReportLinesAndKeepTheApplicationsPosition) {
    RCT r;
    xvt_rect_set(&r, 600, 240, 800, 400);
    WINDOW w = xvt_win_create(W_DOC, &r, "Scroll Test", 0, nullptr, WSF_VSCROLL, EM_ALL, Keep, 0);
    made.push_back(w);
    xvt_sbar_set_range(w, VSCROLL, 0, 50);
    xvt_sbar_set_proportion(w, VSCROLL, 10);
    xvt_sbar_set_pos(w, VSCROLL, 20);
    long until = Ms() + 3000;
    while (!xvt_test_x_is_mapped(w) && Ms() < until)
        xvt_test_run_for(10);
    xvt_test_run_for(50);
    got.clear();
    // The bar lies right of the client area: its lower arrow, then its upper.
    xvt_test_x_click(w, PNT{155, 205}, XVT_BUTTON_LEFT, false);
    xvt_test_run_for(100);
    xvt_test_x_click(w, PNT{4, 205}, XVT_BUTTON_LEFT, false);
    xvt_test_run_for(100);
    std::vector<int> actions;
    for (const EVENT &e : got) {
        if (e.type == E_VSCROLL)
            actions.push_back(e.v.scroll.what);
    }
    EXPECT_EQ(actions, (std::vector<int>{SC_LINE_DOWN, SC_LINE_UP}));
    EXPECT_EQ(xvt_sbar_get_pos(w, VSCROLL), 20);
}

TEST_F(XvtMotif, TenMillisecondTimerTicksFiveTimesInATenthOfASecond) {
    WINDOW w = Open("Timer Test", 300, 240, 400, 300);
    long id = xvt_timer_create(w, 10);
    ASSERT_GT(id, 0);
    got.clear();
    xvt_test_run_for(100);
    int ticks = Count(E_TIMER);
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, 10);
    for (const EVENT &e : got) {
        if (e.type == E_TIMER) {
            EXPECT_EQ(e.v.timer.id, id);
        }
    }
    xvt_timer_destroy(id);
    got.clear();
    xvt_test_run_for(50);
    EXPECT_EQ(Count(E_TIMER), 0);
}

using xvfb_testing::ShellWindow;

long Attr(WINDOW w, long attr) { return xvt_vobj_get_attr(w, attr); }

// The screen's size is the X screen's; the frames are measured from what a
// window manager does: none here (all 0), the frame extents it announces,
// or the frame it reparents a window into.
TEST_F(XvtMotif, ScreenSizeIsTheXScreensAndFramesAreMeasured) {
    Display *d = static_cast<Display *>(xvt_motif_display());
    EXPECT_EQ(Attr(nullptr, ATTR_SCREEN_WIDTH), DisplayWidth(d, DefaultScreen(d)));
    EXPECT_EQ(Attr(nullptr, ATTR_SCREEN_HEIGHT), DisplayHeight(d, DefaultScreen(d)));
    WINDOW w = Open("Frame Test", 100, 100, 300, 250);
    for (long a : {ATTR_FRAME_WIDTH, ATTR_FRAME_HEIGHT, ATTR_DOCFRAME_WIDTH, ATTR_SMALL_TITLE_HEIGHT,
                   ATTR_TITLE_HEIGHT})
        EXPECT_EQ(Attr(w, a), 0) << a;
    Window shell = ShellWindow(d, w);
    ASSERT_NE(shell, 0u);

    Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    long announced[4] = {3, 3, 22, 4};  // left, right, top, bottom
    XChangeProperty(d, shell, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(announced), 4);
    XSync(d, False);
    EXPECT_EQ(Attr(w, ATTR_FRAME_WIDTH), 3);
    EXPECT_EQ(Attr(w, ATTR_DOCFRAME_WIDTH), 3);
    EXPECT_EQ(Attr(w, ATTR_FRAME_HEIGHT), 4);
    EXPECT_EQ(Attr(w, ATTR_TITLE_HEIGHT), 18);
    EXPECT_EQ(Attr(nullptr, ATTR_TITLE_HEIGHT), 18);  // any mapped top window
    XDeleteProperty(d, shell, extents);

    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(d, shell, &a));
    Window frame = XCreateSimpleWindow(d, DefaultRootWindow(d), 50, 50, a.width + 12, a.height + 32, 0, 0, 0);
    XMapWindow(d, frame);
    XReparentWindow(d, shell, frame, 6, 25);
    XMapWindow(d, shell);
    XSync(d, False);
    long until = Ms() + 3000;
    XWindowAttributes now{};
    while (Ms() < until && (!XGetWindowAttributes(d, shell, &now) || now.map_state != IsViewable))
        xvt_test_run_for(10);
    EXPECT_EQ(Attr(w, ATTR_FRAME_WIDTH), 6);
    EXPECT_EQ(Attr(w, ATTR_FRAME_HEIGHT), 7);
    EXPECT_EQ(Attr(w, ATTR_TITLE_HEIGHT), 18);
    EXPECT_EQ(Attr(w, ATTR_SMALL_TITLE_HEIGHT), 0);
    xvt_win_set_cursor(w, CURSOR_BACKGROUND);
    XSync(d, False);
    XReparentWindow(d, shell, DefaultRootWindow(d), 100, 100);
    XDestroyWindow(d, frame);
    XSync(d, False);
}

// Moved by someone else (a user through the window manager), a top window
// knows its new place, with its size kept.
TEST_F(XvtMotif, ATopWindowMovedOnTheScreenKnowsItsNewPlace) {
    WINDOW w = Open("Moved Window", 40, 60, 240, 160);
    Display *d = static_cast<Display *>(xvt_motif_display());
    Window shell = ShellWindow(d, w);
    ASSERT_NE(shell, 0u);
    XMoveWindow(d, shell, 321, 234);
    XSync(d, False);
    RCT r{};
    long until = Ms() + 3000;
    while (Ms() < until && (xvt_vobj_get_outer_rect(w, &r), r.left != 321 || r.top != 234))
        xvt_test_run_for(10);
    EXPECT_EQ(r.left, 321);
    EXPECT_EQ(r.top, 234);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    // Moved back by the application, it goes where it is told.
    RCT to{50, 70, 150, 270};
    xvt_vobj_move(w, &to);
    until = Ms() + 3000;
    int x = -1, y = -1;
    Window child = 0;
    while (Ms() < until &&
           (XTranslateCoordinates(d, shell, DefaultRootWindow(d), 0, 0, &x, &y, &child), x != 70 || y != 50))
        xvt_test_run_for(10);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 50);
    xvt_vobj_get_outer_rect(w, &r);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.top, 50);
}

TEST_F(XvtMotif, BoxesAnswerThePressedButtonAndTheWatchdogEndsTheRest) {
    xvt_test_press_box_button(1);
    EXPECT_EQ(xvt_dm_post_ask("Yes", "No", "Cancel", "Keep %s?", "it"), 1);
    xvt_test_press_box_button(2);
    EXPECT_EQ(xvt_dm_post_ask("Yes", "No", "Cancel", "Again?"), 2);
    xvt_test_set_watchdog(300);
    long start = Ms();
    xvt_dm_post_note("nobody reads this");
    EXPECT_LT(Ms() - start, 2000);
}

// A second client of the same server, as another program would be.
struct OtherClient {
    Display *dpy = XOpenDisplay(nullptr);
    Window win = dpy ? XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0) : 0;
    ~OtherClient() {
        if (dpy)
            XCloseDisplay(dpy);
    }

    // Waits for an event of the type on our window while the toolkit runs.
    bool Wait(int type, XEvent *xe, long ms) {
        long until = Ms() + ms;
        while (Ms() < until) {
            if (XCheckTypedWindowEvent(dpy, win, type, xe))
                return true;
            xvt_test_run_for(2);
        }
        return false;
    }

    // The CLIPBOARD's text.
    bool Read(std::string *text) {
        auto wait = [this](int type, XEvent *xe, long ms) { return Wait(type, xe, ms); };
        return xclipboard_testing::ReadClipboardText(dpy, win, text, wait, 3000);
    }
};

bool Put(const std::string &text) {
    if (!xvt_cb_open(true))
        return false;
    char *buf = xvt_cb_alloc_data((long)text.size());
    memcpy(buf, text.data(), text.size());
    bool ok = xvt_cb_put_data(CB_TEXT, nullptr, (long)text.size(), buf);
    xvt_cb_close();
    return ok;
}

TEST_F(XvtMotif, AnotherClientReadsTheClipboardExactly) {
    OtherClient other;
    ASSERT_NE(other.dpy, nullptr);
    ASSERT_TRUE(Put("hello clipboard"));
    std::string text;
    ASSERT_TRUE(other.Read(&text));
    EXPECT_EQ(text, "hello clipboard");

    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)('a' + i * 7 % 26);
    ASSERT_TRUE(Put(big));
    ASSERT_TRUE(other.Read(&text));
    EXPECT_EQ(text.size(), big.size());
    EXPECT_TRUE(text == big);

    // Our own clipboard comes back without a trip through the server.
    ASSERT_TRUE(xvt_cb_open(false));
    long size = 0;
    char *back = xvt_cb_get_data(CB_TEXT, nullptr, &size);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(size, (long)big.size());
    xvt_cb_close();
}

TEST_F(XvtMotif, ReadingASilentOwnersClipboardGivesUpInTime) {
    OtherClient other;
    ASSERT_NE(other.dpy, nullptr);
    XSetSelectionOwner(other.dpy, XInternAtom(other.dpy, "CLIPBOARD", False), other.win, CurrentTime);
    XSync(other.dpy, False);
    ASSERT_TRUE(xvt_cb_open(false));
    long start = Ms(), size = 1;
    EXPECT_EQ(xvt_cb_get_data(CB_TEXT, nullptr, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_LT(Ms() - start, 5000);
    xvt_cb_close();
}

bool sawFatal;
bool NoteFatal(XVT_ERRMSG msg, void *) {
    sawFatal = xvt_errmsg_get_sev_id(msg) == SEV_FATAL;
    return true;
}
bool taskCreated;
long Task(WINDOW, EVENT *ev) {
    taskCreated |= ev->type == E_CREATE;
    return 0;
}

// --- Controls and dialogs from the reader's fixture ---------------------------------

class XvtMotifRes : public XvtMotif {
protected:
    void SetUp() override {
        XvtMotif::SetUp();
        setenv("UIDPATH", QPK_XVT_FIXTURE_DIR "/%U", 1);
        xvt_res_register_base_name("xvt_fixture");
    }
    bool WaitMapped(WINDOW w) {
        long until = Ms() + 3000;
        while (!xvt_test_x_is_mapped(w) && Ms() < until)
            xvt_test_run_for(10);
        xvt_test_run_for(50);
        return xvt_test_x_is_mapped(w);
    }
    static PNT Centre(WINDOW ctl) {
        RCT r;
        xvt_vobj_get_client_rect(ctl, &r);
        return PNT{(short)(r.bottom / 2), (short)(r.right / 2)};
    }
};

TEST_F(XvtMotifRes, WindowFromTheFileHasItsControlsAndMenuBar) {
    WINDOW w = xvt_win_create_res(9101, nullptr, EM_ALL, Keep, 0);
    ASSERT_NE(w, nullptr);
    made.push_back(w);
    ASSERT_TRUE(WaitMapped(w));
    EXPECT_EQ(xvt_test_x_wm_title(w), "Fixture window");
    WINDOW go = xvt_win_get_ctl(w, 5);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(xvt_test_x_is_mapped(go));
    got.clear();
    xvt_test_x_click(go, Centre(go), XVT_BUTTON_LEFT, false);
    xvt_test_run_for(100);
    ASSERT_EQ(Count(E_CONTROL), 1);
    for (const EVENT &e : got) {
        if (e.type == E_CONTROL) {
            EXPECT_EQ(e.v.ctl.id, 5);
        }
    }
    got.clear();
    xvt_test_x_menu_activate(w, 9211);
    xvt_test_run_for(100);
    ASSERT_EQ(Count(E_COMMAND), 1);
    for (const EVENT &e : got) {
        if (e.type == E_COMMAND) {
            EXPECT_EQ(e.v.cmd.tag, 9211);
        }
    }
}

TEST_F(XvtMotifRes, ControlsShowTheApplicationsStateAndReportTheUsers) {
    WIN_DEF def[] = {{0, W_MODELESS, {100, 100, 340, 420}, const_cast<char *>("Controls"), 0, 0, 0},
                     {0, WC_CHECKBOX, {10, 10, 34, 150}, const_cast<char *>("Check"), 0, 0, 1},
                     {0, WC_EDIT, {40, 10, 68, 200}, const_cast<char *>("abc"), 0, 0, 2},
                     {0, WC_LBOX, {80, 10, 200, 150}, const_cast<char *>(""), 0, 0, 3},
                     {0, WC_VSCROLL, {10, 280, 200, 300}, const_cast<char *>(""), 0, 0, 4},
                     {0, WC_LISTBUTTON, {80, 160, 110, 300}, const_cast<char *>(""), 0, 0, 5},
                     {0, WC_GROUPBOX, {205, 10, 235, 300}, const_cast<char *>("Group"), 0, 0, 6},
                     {0, W_NONE, {}, nullptr, 0, 0, 0}};
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, Keep, 0);
    ASSERT_NE(dlg, nullptr);
    made.push_back(dlg);
    ASSERT_TRUE(WaitMapped(dlg));
    WINDOW check = xvt_win_get_ctl(dlg, 1), edit = xvt_win_get_ctl(dlg, 2), list = xvt_win_get_ctl(dlg, 3);
    WINDOW bar = xvt_win_get_ctl(dlg, 4);
    for (int id = 1; id <= 6; id++)
        EXPECT_TRUE(xvt_test_x_is_mapped(xvt_win_get_ctl(dlg, id))) << id;
    // A click reports the press; the mark stays the application's.
    got.clear();
    xvt_test_x_click(check, PNT{12, 8}, XVT_BUTTON_LEFT, false);
    xvt_test_run_for(100);
    EXPECT_EQ(Count(E_CONTROL), 1);
    EXPECT_FALSE(xvt_ctl_is_checked(check));
    // Typing changes the text; the first key also brought the focus.
    xvt_test_x_click(edit, Centre(edit), XVT_BUTTON_LEFT, false);
    xvt_test_run_for(50);
    got.clear();
    xvt_test_x_key(edit, XK_x);
    xvt_test_run_for(100);
    char text[16];
    xvt_vobj_get_title(edit, text, sizeof text);
    EXPECT_NE(std::string(text).find('x'), std::string::npos) << text;
    int changes = 0;
    for (const EVENT &e : got)
        changes += e.type == E_CONTROL && e.v.ctl.id == 2 && !e.v.ctl.ci.v.edit.focus_change;
    EXPECT_EQ(changes, 1);
    // The application's text does not come back as the user's.
    got.clear();
    xvt_vobj_set_title(edit, "set");
    xvt_test_run_for(30);
    EXPECT_EQ(Count(E_CONTROL), 0);
    // A list's item clicked is selected and reported.
    for (const char *t : {"one", "two", "three"})
        xvt_list_add(list, -1, t);
    xvt_test_run_for(30);
    got.clear();
    xvt_test_x_click(list, PNT{40, 40}, XVT_BUTTON_LEFT, false);
    xvt_test_run_for(100);
    int picks = 0;
    for (const EVENT &e : got)
        picks += e.type == E_CONTROL && e.v.ctl.id == 3 && !e.v.ctl.ci.v.lbox.dbl_click;
    EXPECT_EQ(picks, 1);
    EXPECT_GE(xvt_list_get_sel_index(list), 1);

    // A scroll bar's arrow reports a line; its thumb stays put.
    xvt_sbar_set_range(bar, HVSCROLL, 0, 100);
    xvt_sbar_set_pos(bar, HVSCROLL, 50);
    xvt_test_run_for(30);
    got.clear();
    xvt_test_x_click(bar, PNT{185, 10}, XVT_BUTTON_LEFT, false);
    xvt_test_run_for(100);
    ASSERT_GE(Count(E_CONTROL), 1);
    EXPECT_EQ(got.back().v.ctl.ci.v.scroll.what, SC_LINE_DOWN);
    EXPECT_EQ(xvt_sbar_get_pos(bar, HVSCROLL), 50);
    // Hidden and disabled follow the application.
    xvt_vobj_set_visible(check, false);
    xvt_test_run_for(50);
    EXPECT_FALSE(xvt_test_x_is_mapped(check));
}

// True when every child of w lies inside w.
bool ChildrenInside(Display *d, Window w) {
    XWindowAttributes outer;
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XGetWindowAttributes(d, w, &outer) || !XQueryTree(d, w, &root, &parent, &kids, &n))
        return false;
    bool inside = n > 0;
    for (unsigned i = 0; i < n; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, kids[i], &a) || a.x < 0 || a.y < 0 || a.x + a.width > outer.width ||
            a.y + a.height > outer.height) {
            ADD_FAILURE() << "child " << a.width << "x" << a.height << "+" << a.x << "+" << a.y << " in "
                          << outer.width << "x" << outer.height;
            inside = false;
        }
    }
    if (kids)
        XFree(kids);
    return inside;
}

// The mapped override-redirect window (a pulled-down list's shell), or 0.
Window MappedPopup(Display *d) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n))
        return 0;
    for (unsigned i = 0; i < n; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, kids[i], &a) && a.override_redirect && a.map_state == IsViewable &&
            a.width > 10 && a.height > 10)
            found = kids[i];
    }
    if (kids)
        XFree(kids);
    return found;
}

// A list button made in code at a row's height: its text and arrow lie
// inside it (also after a larger font), a real click on the arrow pulls the
// list down and a click on an entry reports that entry.
TEST_F(XvtMotifRes, ListButtonMadeInCodeFitsItsRectangleAndItsListOpens) {
    WINDOW w = Open("Combo Test", 40, 40, 400, 300);
    RCT r;
    xvt_rect_set(&r, 20, 30, 190, 55);
    WINDOW ctl = xvt_ctl_create(WC_LISTBUTTON, &r, "", w, 0, 0, 7);
    ASSERT_NE(ctl, nullptr);
    for (const char *t : {"Source lines", "Source and Disassembly", "Disassembly"})
        xvt_list_add(ctl, -1, t);
    xvt_list_set_sel(ctl, 2, true);
    ASSERT_TRUE(WaitMapped(ctl));
    Display *d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    struct Closer {
        Display *d;
        ~Closer() { XCloseDisplay(d); }
    } closer{d};
    Window combo = xvfb_testing::FindViewableSized(d, DefaultRootWindow(d), 170, 25);
    ASSERT_NE(combo, 0u) << "no 170x25 window";
    EXPECT_TRUE(ChildrenInside(d, combo));
    XVT_FNTID f = xvt_font_create();
    xvt_font_set_family(f, "courier");
    xvt_font_set_size(f, 14);
    xvt_ctl_set_font(ctl, f);
    xvt_font_destroy(f);
    xvt_test_run_for(50);
    EXPECT_EQ(xvfb_testing::FindViewableSized(d, DefaultRootWindow(d), 170, 25), combo)
        << "the font changed the size";
    EXPECT_TRUE(ChildrenInside(d, combo));

    // The arrow at the right end.
    xvt_test_x_click(ctl, PNT{12, 162}, XVT_BUTTON_LEFT, false);
    Window popup = 0;
    for (long until = Ms() + 3000; !(popup = MappedPopup(d)) && Ms() < until;)
        xvt_test_run_for(10);
    ASSERT_NE(popup, 0u) << "the list never opened";
    // The first entry, near the top of the list, in the control's terms.
    int cx = 0, cy = 0, px = 0, py = 0;
    Window child;
    XTranslateCoordinates(d, combo, DefaultRootWindow(d), 0, 0, &cx, &cy, &child);
    XTranslateCoordinates(d, popup, DefaultRootWindow(d), 0, 0, &px, &py, &child);
    got.clear();
    xvt_test_x_click(ctl, PNT{(short)(py - cy + 9), (short)(px - cx + 30)}, XVT_BUTTON_LEFT, false);
    bool reported = false;
    for (long until = Ms() + 3000; !reported && Ms() < until;) {
        xvt_test_run_for(10);
        for (const EVENT &e : got)
            reported = reported || (e.type == E_CONTROL && e.v.ctl.id == 7);
    }
    EXPECT_TRUE(reported) << "no control event";
    EXPECT_EQ(xvt_list_get_sel_index(ctl), 0);
}

long PressOk(WINDOW dlg, EVENT *ev) {
    got.push_back(*ev);
    if (ev->type == E_CREATE)
        xvt_timer_create(dlg, 200);
    if (ev->type == E_TIMER) {
        WINDOW ok = xvt_win_get_ctl(dlg, 1);
        RCT r;
        xvt_vobj_get_client_rect(ok, &r);
        xvt_test_x_click(ok, PNT{(short)(r.bottom / 2), (short)(r.right / 2)}, XVT_BUTTON_LEFT, false);
    }
    if (ev->type == E_CONTROL && ev->v.ctl.id == 1)
        xvt_vobj_destroy(dlg);
    return 0;
}

TEST_F(XvtMotifRes, RealButtonPressEndsTheModalLoop) {
    WIN_DEF *def = xvt_res_get_dlg_def(9001);
    ASSERT_NE(def, nullptr);
    long start = Ms();
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, PressOk, 0);
    xvt_res_free_win_def(def);
    EXPECT_NE(dlg, nullptr);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    EXPECT_LT(Ms() - start, 2500);  // the watchdog (3 s) did not end it
    EXPECT_EQ(Count(E_CREATE), 1);
    EXPECT_EQ(Count(E_DESTROY), 1);
    EXPECT_GE(Count(E_CONTROL), 1);
}

int dialogsRun = 0;
long OpensDialog(WINDOW w, EVENT *ev) {
    got.push_back(*ev);
    if (ev->type == E_COMMAND && ev->v.cmd.tag == 9211) {
        WIN_DEF *def = xvt_res_get_dlg_def(9001);
        xvt_dlg_create_def(def, EM_ALL, PressOk, 0);
        xvt_res_free_win_def(def);
        dialogsRun++;
    }
    (void)w;
    return 0;
}

// The command of a menu item reaches the window after Motif is done with
// the menu, so a modal dialog opened there leaves the menu bar working.
TEST_F(XvtMotifRes, ModalDialogFromAMenuCommandLeavesTheMenuWorking) {
    dialogsRun = 0;
    WINDOW w = xvt_win_create_res(9101, nullptr, EM_ALL, OpensDialog, 0);
    ASSERT_NE(w, nullptr);
    made.push_back(w);
    ASSERT_TRUE(WaitMapped(w));
    for (int round = 1; round <= 2; round++) {
        xvt_test_x_menu_activate(w, 9211);
        long until = Ms() + 2500;
        while (dialogsRun < round && Ms() < until)
            xvt_test_run_for(20);
        EXPECT_EQ(dialogsRun, round);
    }
    got.clear();
    xvt_test_x_menu_activate(w, 9221);
    xvt_test_run_for(100);
    EXPECT_EQ(Count(E_COMMAND), 1);
}

long LeaveOpen(WINDOW, EVENT *) { return 0; }

TEST_F(XvtMotifRes, WatchdogEndsAModalDialogNobodyAnswers) {
    xvt_test_set_watchdog(300);
    WIN_DEF *def = xvt_res_get_dlg_def(9001);
    ASSERT_NE(def, nullptr);
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, LeaveOpen, 0);
    xvt_res_free_win_def(def);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
}

TEST(XvtMotifNoDisplay, AppCreateReportsThroughTheHandlerAndFails) {
    if (strcmp(xvt_test_back_end(), "motif") == 0)
        GTEST_SKIP() << "this process has a display open already";
    setenv("DISPLAY", ":4999", 1);
    xvt_vobj_set_attr(nullptr, ATTR_ERRMSG_HANDLER, (long)NoteFatal);
    char name[] = "qpk";
    char *argv[] = {name, nullptr};
    XVT_CONFIG config{100, 1001, "qpk", "qpk", "QPK"};
    xvt_app_create(1, argv, 0, Task, &config);
    EXPECT_TRUE(sawFatal);
    EXPECT_FALSE(taskCreated);
    EXPECT_STREQ(xvt_test_back_end(), "recording");
    xvt_vobj_set_attr(nullptr, ATTR_ERRMSG_HANDLER, 0);
}

#ifdef QPK_XVT_DEMO
TEST(XvtMotifDemo, ChoosingQuitWithXdotoolEndsTheDemoWithStatusZero) {
    std::string name;
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay(&name));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(QPK_XVT_DEMO, QPK_XVT_DEMO, (char *)nullptr);
        _exit(127);
    }
    // The demo's window, a click on its File menu, a click on Quit below it.
    int rc = system("xdotool search --sync --onlyvisible --name '^XVT Demo$' "
                    "mousemove --window %1 20 12 click 1 sleep 0.4 mousemove --window %1 25 42 click 1");
    EXPECT_EQ(rc, 0);
    int status = -1;
    long until = Ms() + 5000;
    while (waitpid(pid, &status, WNOHANG) == 0 && Ms() < until)
        usleep(20000);
    if (Ms() >= until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the demo did not quit";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace

// The demo's settings dialog comes from its resource file: opened from the
// Demo menu, its check box clicked and OK pressed, the demo goes on and
// quits normally.
TEST(XvtMotifDemo, SettingsDialogFromTheMenuEndsWithOkAndTheDemoGoesOn) {
    std::string name;
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay(&name));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("UIDPATH");  // the demo finds the file beside itself
        execl(QPK_XVT_DEMO, QPK_XVT_DEMO, (char *)nullptr);
        _exit(127);
    }
    int rc = system("xdotool search --sync --onlyvisible --name '^XVT Demo$' "
                    "mousemove --window %1 60 12 click 1 sleep 0.4 mousemove --window %1 90 82 click 1");
    EXPECT_EQ(rc, 0);
    rc = system("xdotool search --sync --onlyvisible --name '^Demo Settings$' "
                "mousemove --window %1 20 22 click 1 sleep 0.3 mousemove --window %1 100 125 click 1 sleep 0.5");
    EXPECT_EQ(rc, 0);
    rc = system("xdotool search --sync --onlyvisible --name '^XVT Demo$' "
                "mousemove --window %1 20 12 click 1 sleep 0.4 mousemove --window %1 25 42 click 1");
    EXPECT_EQ(rc, 0);
    int status = -1;
    long until = Ms() + 5000;
    while (waitpid(pid, &status, WNOHANG) == 0 && Ms() < until)
        usleep(20000);
    if (Ms() >= until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the demo did not quit";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The sum of a rectangle's pixels in window win: enough to tell that what
// is drawn there changed.
static unsigned long PixelSum(Display *d, ::Window win, int x, int y, int w, int h) {
    XImage *img = XGetImage(d, win, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    unsigned long sum = 0;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            sum += XGetPixel(img, i, j) * (unsigned long)(1 + (i + j * w) % 7);
    XDestroyImage(img);
    return sum;
}

// The demo's widgets window holds a live tree and tab book: a click on the
// third tab shows another page, a double click on a closed item opens it
// (the rows below it change), and the demo still quits normally.
TEST(XvtMotifDemo, WidgetsWindowSwitchesPagesAndOpensTreeItems) {
    std::string name;
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay(&name));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(QPK_XVT_DEMO, QPK_XVT_DEMO, (char *)nullptr);
        _exit(127);
    }
    FILE *p = popen("xdotool search --sync --onlyvisible --name '^XVT Demo: widgets$' | head -1", "r");
    ASSERT_NE(p, nullptr);
    unsigned long id = 0;
    EXPECT_EQ(fscanf(p, "%lu", &id), 1);
    pclose(p);
    Display *d = XOpenDisplay(name.c_str());
    ASSERT_NE(d, nullptr);
    usleep(500000);
    // The page below the tabs, and the tree's rows from "Data" down.
    unsigned long page = PixelSum(d, id, 216, 44, 240, 180), rows = PixelSum(d, id, 20, 100, 150, 120);
    char cmd[256];
    snprintf(cmd, sizeof cmd,
             "xdotool mousemove --window %lu 340 21 click 1 sleep 0.3 "
             "mousemove --window %lu 75 108 click --repeat 2 --delay 80 1 sleep 0.4",
             id, id);
    EXPECT_EQ(system(cmd), 0);
    EXPECT_NE(PixelSum(d, id, 216, 44, 240, 180), page);
    EXPECT_NE(PixelSum(d, id, 20, 100, 150, 120), rows);
    XCloseDisplay(d);
    int rc = system("xdotool search --sync --onlyvisible --name '^XVT Demo$' "
                    "mousemove --window %1 20 12 click 1 sleep 0.4 mousemove --window %1 25 42 click 1");
    EXPECT_EQ(rc, 0);
    int status = -1;
    long until = Ms() + 5000;
    while (waitpid(pid, &status, WNOHANG) == 0 && Ms() < until)
        usleep(20000);
    if (Ms() >= until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the demo did not quit";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
