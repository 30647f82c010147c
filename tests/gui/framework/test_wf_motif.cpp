// Windows built from definitions on Motif under the tests' Xvfb: the
// built-in test window with every control where its frame put it, the
// window manager's size hints as xprop reads them, a real click on a check
// box showing a hidden frame and packing the window again, images loaded
// once from the resource file, image buttons sized to their image, and the
// focus that the X server gives and takes.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/framework/fr.h"
#include "gui/framework/pk.h"
#include "gui/framework/vr.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "gui/framework/wt.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvtcm.h"
#include "testing/xvfb_fixture.h"

// The leak suppressions of the X libraries are test_timer_motif.cpp's.

namespace {

using xvfb_testing::DisplayName;
using xvfb_testing::Ms;

// Polls the X events until the condition holds or the deadline passes.
template <class Cond> bool WaitFor(Cond cond, long ms = 3000) {
    long until = Ms() + ms;
    while (!cond() && Ms() < until)
        xvt_test_run_for(10);
    return cond();
}

std::string Output(const std::string &command) {
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

class DefinitionWindowsMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        setenv("UIDPATH", QPK_UID_DIR "/%U", 1);
        xvt_res_register_base_name("qpk");
        ASSERT_TRUE(xvt_test_open_motif());
        xvt_test_set_watchdog(3000);
    }
    void TearDown() override {
        for (WINDOW w : opened)
            if (xvt_win_is_valid(w))
                xvt_vobj_destroy(w);
        xvt_test_run_for(20);
    }
    WINDOW Mapped(WINDOW w) {
        if (w)
            opened.push_back(w);
        EXPECT_TRUE(WaitFor([&] { return w && xvt_test_x_is_mapped(w); })) << "the window never mapped";
        xvt_test_run_for(50);
        return w;
    }
    std::vector<WINDOW> opened;
};

// Every built control: its widget record and the control.
std::vector<wt_widget_t *> Widgets(WINDOW win) {
    std::vector<wt_widget_t *> all;
    for (WINDOW k : win->children)
        if (wt_widget_t *w = wt_widget_of(k))
            all.push_back(w);
    return all;
}

std::string Str(const RCT &r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Where the X server has the control, in its window's client area.
RCT XRect(WINDOW ctl) {
    Display *dpy = (Display *)xvt_vobj_get_attr(ctl, ATTR_X_DISPLAY);
    Window xw = (Window)xvt_vobj_get_attr(ctl, ATTR_NATIVE_WINDOW);
    Window area = (Window)xvt_vobj_get_attr(xvt_vobj_get_parent(ctl), ATTR_NATIVE_WINDOW);
    RCT r{};
    if (!dpy || !xw || !area)
        return r;
    Window root, child;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(dpy, xw, &root, &x, &y, &w, &h, &border, &depth);
    XTranslateCoordinates(dpy, xw, area, 0, 0, &x, &y, &child);
    xvt_rect_set(&r, x, y, x + (int)w, y + (int)h);
    return r;
}

WINDOW ControlTitled(WINDOW win, const char *title) {
    for (WINDOW k : win->children)
        if (k->title == title)
            return k;
    return nullptr;
}

TEST_F(DefinitionWindowsMotif, TheBuiltInTestWindowPacksItsControlsAndHintsItsSize) {
    WINDOW win = Mapped(gui_test());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(xvt_test_x_wm_title(win), "Test window");
    ASSERT_NE(wf_frame(win), nullptr);
    // The popups' parenthesised items are no menu items.
    EXPECT_EQ(wd_get("popup2")->kind, WD_MENU);
    EXPECT_EQ(vct_size(wd_get("popup2")->menu.children), 0);

    std::vector<wt_widget_t *> all = Widgets(win);
    // vscroll, toggle, OK, check box, the frame's check box and two radio
    // buttons, text, entry, progress bar, image button.
    EXPECT_EQ(all.size(), 11u);
    int shown = 0;
    for (wt_widget_t *w : all) {
        RCT cell;
        pk_t *pk = fr_packing(w->parent);
        int ok = pk_parcel_rect(pk, fr_parcel_index(w->parent, w->member), &cell, PK_RECT_INNER);
        bool visible = fr_parcel_visible(w->parent, w->member) && (w->parent == wf_frame(win) || !w->parent->hidden);
        EXPECT_EQ(xvt_vobj_is_visible(w->control), visible && ok == 1) << w->control->title;
        if (!visible || ok != 1)
            continue;
        shown++;
        RCT outer;
        xvt_vobj_get_outer_rect(w->control, &outer);
        EXPECT_EQ(Str(outer), Str(cell)) << w->control->title;
        EXPECT_EQ(Str(XRect(w->control)), Str(cell)) << w->control->title;
    }
    EXPECT_EQ(shown, 8) << "all but the hidden frame's three";

    // The size hints: the packed minimum at least the definition's, the
    // definition's maximum.
    Display *dpy = (Display *)xvt_vobj_get_attr(win, ATTR_X_DISPLAY);
    Window top = wf_motif_get_toplevel(dpy, (Window)xvt_vobj_get_attr(win, ATTR_NATIVE_WINDOW));
    int mw, mh;
    fr_minxy(wf_frame(win), &mw, &mh);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", (unsigned long)top);
    std::string hints = Output(std::string("xprop -display '") + DisplayName() + "' -id " + id + " WM_NORMAL_HINTS");
    char want[128];
    std::snprintf(want, sizeof want, "program specified minimum size: %d by %d", mw < 40 ? 40 : mw, mh < 50 ? 50 : mh);
    EXPECT_NE(hints.find(want), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified maximum size: 500 by 400"), std::string::npos) << hints;
}

TEST_F(DefinitionWindowsMotif, ARealClickOnTheCheckBoxShowsTheRadioFrameAndRepacks) {
    WINDOW win = Mapped(gui_test());
    ASSERT_NE(win, nullptr);
    WINDOW show = ControlTitled(win, "Show the radiobuttons");
    WINDOW hello = ControlTitled(win, "Hello World!");
    WINDOW radio = ControlTitled(win, "This is a radiobutton");
    ASSERT_TRUE(show && hello && radio);
    EXPECT_FALSE(xvt_vobj_is_visible(radio));
    RCT before;
    xvt_vobj_get_outer_rect(hello, &before);

    RCT r;
    xvt_vobj_get_outer_rect(show, &r);
    xvt_test_x_click(show, PNT{(short)((r.bottom - r.top) / 2), 6}, XVT_BUTTON_LEFT, false);
    ASSERT_TRUE(WaitFor([&] { return xvt_vobj_is_visible(radio); })) << "check = " << str(vr_get("check"));
    EXPECT_STREQ(str(vr_get("check")), "#t");
    EXPECT_TRUE(xvt_ctl_is_checked(show));
    EXPECT_TRUE(WaitFor([&] { return xvt_test_x_is_mapped(radio); }));
    RCT after;
    xvt_vobj_get_outer_rect(hello, &after);
    RCT rr;
    xvt_vobj_get_outer_rect(radio, &rr);
    EXPECT_GT(after.top, before.top) << "the text moved below the frame";
    EXPECT_GE(after.top, rr.bottom);
    EXPECT_EQ(Str(XRect(hello)), Str(after));
    // The radio buttons are disabled until the frame's own check box says so.
    EXPECT_FALSE(xvt_vobj_is_enabled(radio));
}

TEST_F(DefinitionWindowsMotif, ImagesLoadOnceAndSizeTheirButtons) {
    XVT_IMAGE byId = im_get("#2101", 0);
    ASSERT_NE(byId, nullptr) << "image 2101 from the resource file";
    ASSERT_EQ(wd_define("image-2101 = image [ id 2101 ]"), 1);
    EXPECT_EQ(im_get("image-2101", 0), byId);
    EXPECT_EQ(im_get_id(2101, 0), byId);
    XVT_IMAGE grey = im_get("#2101", 1);
    ASSERT_NE(grey, nullptr);
    EXPECT_NE(grey, byId);
    EXPECT_EQ(im_get("image-2101", 1), grey);
    short iw, ih;
    xvt_image_get_dimensions(byId, &iw, &ih);
    int w, h;
    EXPECT_STREQ(im_size("image-2101", &w, &h), "image-2101");
    EXPECT_EQ(w, iw);
    EXPECT_EQ(h, ih);
    EXPECT_EQ(im_get_id(0, 0), nullptr);
    EXPECT_EQ(im_get_id(40000, 0), nullptr);

    ASSERT_EQ(wd_define("images = window [ title 'Images' ] ["
                        "([left], button [ up-image '#2101', flat, var 'flat' ]),"
                        "([left], button [ up-image 'image-2101', var 'raised' ]),"
                        "([left], toggle-button [ down-image '#2101' ]) ]"),
              1);
    RCT rect;
    xvt_rect_set(&rect, 40, 40, 400, 200);
    WINDOW win = Mapped(wf_new("images", nullptr, &rect, nullptr, 0));
    ASSERT_NE(win, nullptr);
    struct Row {
        int id, width, height;
    } rows[] = {{0, iw, ih}, {1, iw + 4, ih + 4}, {2, iw + 4, ih + 4}};
    for (const Row &r : rows) {
        WINDOW b = xvtcm_get_ctl_window(win, r.id);
        ASSERT_NE(b, nullptr) << r.id;
        RCT outer;
        xvt_vobj_get_outer_rect(b, &outer);
        EXPECT_EQ(outer.right - outer.left, r.width) << r.id;
        EXPECT_EQ(outer.bottom - outer.top, r.height) << r.id;
    }
    // A real click on the flat image button sets its variable.
    WINDOW flat = xvtcm_get_ctl_window(win, 0);
    xvt_test_x_click(flat, PNT{(short)(ih / 2), (short)(iw / 2)}, XVT_BUTTON_LEFT, false);
    EXPECT_TRUE(WaitFor([] { return vr_get("flat") && std::string(str(vr_get("flat"))) == "#t"; }));
}

TEST_F(DefinitionWindowsMotif, TheXServersFocusReachesTheWindows) {
    ASSERT_EQ(wd_define("focus = window [ title 'Focus' ] [ ([top], text [ title 'F' ]) ]"), 1);
    RCT ra, rb;
    xvt_rect_set(&ra, 10, 10, 210, 110);
    xvt_rect_set(&rb, 250, 10, 450, 110);
    WINDOW a = Mapped(wf_new("focus", nullptr, &ra, nullptr, 0));
    WINDOW b = Mapped(wf_new("focus", nullptr, &rb, nullptr, 0));
    ASSERT_TRUE(a && b);
    Display *dpy = (Display *)xvt_vobj_get_attr(a, ATTR_X_DISPLAY);
    auto Focus = [&](WINDOW w) {
        Window top = wf_motif_get_toplevel(dpy, (Window)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW));
        XSetInputFocus(dpy, top, RevertToParent, CurrentTime);
        XFlush(dpy);
    };
    Focus(a);
    ASSERT_TRUE(WaitFor([&] { return xvt_scr_get_focus_topwin() == a; }));
    EXPECT_STREQ(str(vr_get("gui.focus")), "#t");
    Focus(b);
    ASSERT_TRUE(WaitFor([&] { return xvt_scr_get_focus_topwin() == b; }));
    EXPECT_STREQ(str(vr_get("gui.focus")), "#t");
    // The focus to the root: no window of ours has it.
    XSetInputFocus(dpy, DefaultRootWindow(dpy), RevertToParent, CurrentTime);
    XFlush(dpy);
    ASSERT_TRUE(WaitFor([&] { return xvt_scr_get_focus_topwin() == nullptr; }));
    EXPECT_STREQ(str(vr_get("gui.focus")), "#f");
}

}  // namespace
