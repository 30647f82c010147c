// Frames on the recording back end: borders and margins by title and
// relief, where members land and when they are hidden for want of room, a
// nested frame's change of natural size passed up to the window within the
// definition's limits, member numbers, insertion, hiding, enabling,
// deletion, and what drawing asks of the toolkit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gui/framework/color.h"
#include "gui/framework/fr.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

// The growth tests take their windows from definitions, whose "max-y" the
// frames read back through wf_data.
namespace {

long Quiet(WINDOW, EVENT *) { return 0; }

RCT Rect(int left, int top, int right, int bottom) {
    RCT r;
    xvt_rect_set(&r, left, top, right, bottom);
    return r;
}

std::string Str(const RCT &r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string Outer(WINDOW w) {
    RCT r;
    xvt_vobj_get_outer_rect(w, &r);
    return Str(r);
}

class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        gui_color_reset();
        // Without a display no font resource can be read: titles keep the
        // window's font (the title font is test_fr_motif.cpp's).
        xvt_vobj_set_attr(NULL_WIN, ATTR_FRAME_TITLE_FONT_RID, 0);
    }
    void TearDown() override {
        gui_color_set_display_type(-1);
        xvt_vobj_set_attr(NULL_WIN, ATTR_FRAME_TITLE_FONT_RID, XVT_FRAME_TITLE_FONT_RID);
    }
    WINDOW Window(int left, int top, int right, int bottom) {
        RCT r = Rect(left, top, right, bottom);
        return xvt_win_create(W_DOC, &r, "Frames", 0, nullptr, 0, EM_ALL, Quiet, 0);
    }
    WINDOW Button(WINDOW parent, int id, int width = 80, int height = 20) {
        // Off screen until the frame places it.
        RCT r = Rect(-1000, -1000, -1000 + width, -1000 + height);
        return xvt_ctl_create(WC_PUSHBUTTON, &r, "B", parent, 0, 0, id);
    }
};

TEST_F(Frames, TitleAndReliefDecideBordersAndMargins) {
    struct Case {
        const char *title, *relief;
        int inset, minW, minH;  // member inset on each side; fr_minxy
    } cases[] = {
        {nullptr, nullptr, 0, 30, 20},   {"", "", 0, 30, 20},         {"Title", nullptr, 12, 54, 44},
        {nullptr, "groove", 12, 54, 44}, {nullptr, "TOOLBAR", 2, 46, 24}, {"Tools", "toolbar", 2, 46, 24},
    };
    for (const Case &c : cases) {
        xvt_test_reset(false);
        WINDOW w = Window(0, 0, 300, 200);
        WINDOW b = Button(w, 1, 30, 20);
        RCT area = Rect(10, 10, 210, 110);
        fr_t *fr = fr_new(w, c.title, c.relief, nullptr, &area, 1);
        ASSERT_NE(fr, nullptr);
        fr_append_window(fr, 0, b, 0, 0, PK_TOP | PK_FILL | PK_EXPAND);
        fr_repack(fr, nullptr, 0);
        std::string where = c.title ? c.title : "(null)";
        where += c.relief ? std::string(" / ") + c.relief : " / (null)";
        EXPECT_EQ(Outer(b), Str(Rect(10 + c.inset, 10 + c.inset, 210 - c.inset, 110 - c.inset))) << where;
        int mw = -1, mh = -1;
        fr_minxy(fr, &mw, &mh);
        EXPECT_EQ(mw, c.minW) << where;
        EXPECT_EQ(mh, c.minH) << where;
        fr_delete(fr, 1, 0);
        EXPECT_FALSE(xvt_win_is_valid(b)) << where;
        xvt_vobj_destroy(w);
    }
    int mw = 5, mh = 5;
    fr_minxy(nullptr, &mw, &mh);
    EXPECT_EQ(mw + mh, 0);
}

TEST_F(Frames, AWindowWithoutRoomIsHiddenAndShownAgainWhenThereIsRoom) {
    WINDOW w = Window(0, 0, 300, 200);
    WINDOW b = Button(w, 1);
    RCT area = Rect(0, 0, 100, 100);
    fr_t *fr = fr_new(w, nullptr, nullptr, nullptr, &area, 0);
    fr_append_window(fr, 0, b, 0, 0, PK_TOP | PK_FILL | PK_EXPAND);
    struct Step {
        RCT rect;
        bool visible;
    } steps[] = {
        {Rect(0, 0, 100, 2), false},  {Rect(0, 0, 100, 3), true}, {Rect(0, 0, 2, 100), false},
        {Rect(0, 0, 100, 100), true}, {Rect(0, 0, 100, 0), false}, {Rect(5, 5, 50, 60), true},
    };
    for (const Step &s : steps) {
        fr_repack(fr, &s.rect, 0);
        EXPECT_EQ(xvt_vobj_is_visible(b), s.visible) << Str(s.rect);
        if (s.visible) {
            EXPECT_EQ(Outer(b), Str(s.rect));
        }
    }
    fr_delete(fr, 1, 1);
    EXPECT_TRUE(xvt_win_is_valid(b));  // kept windows
    xvt_vobj_destroy(w);
}

// A window from a definition with the given "max-y" (0: none) whose root
// frame holds a titled group of two buttons, the second one hidden; showing
// it makes the group and so the window grow.
struct GrowingWindow {
    WINDOW win = NULL_WIN, second = NULL_WIN;
    fr_t *group = nullptr;
    int member = -1;
};

WINDOW DefinedWindow(int left, int top, int right, int bottom, int maxHeight) {
    std::string text = "fr-grow = window [ title 'Frames'";
    if (maxHeight)
        text += ", max-y " + std::to_string(maxHeight);
    text += " ]";
    EXPECT_EQ(wd_define(text.c_str()), 1);
    RCT r = Rect(left, top, right, bottom);
    WINDOW win = wf_new("fr-grow", nullptr, &r, nullptr, 0);
    EXPECT_NE(win, nullptr);
    EXPECT_EQ(wf_data(win)->maxHeight, maxHeight);
    return win;
}

void Build(GrowingWindow &g, WINDOW win) {
    g.win = win;
    RCT client;
    xvt_vobj_get_client_rect(win, &client);
    fr_t *root = wf_frame(win);
    ASSERT_NE(root, nullptr);
    g.group = fr_new(win, "Group", "groove", nullptr, nullptr, 1);
    RCT r = Rect(-1000, -1000, -920, -980);
    WINDOW first = xvt_ctl_create(WC_PUSHBUTTON, &r, "1", win, 0, 0, 1);
    g.second = xvt_ctl_create(WC_PUSHBUTTON, &r, "2", win, 0, 0, 2);
    fr_append_window(g.group, 0, first, 0, 0, PK_TOP);
    g.member = fr_append_window(g.group, 0, g.second, 0, 0, PK_TOP | PK_HIDDEN);
    // As the widget constructors do: the group's natural size first, then
    // its minimum size as its request.
    RCT big = Rect(0, 0, 4000, 4000);
    fr_repack(g.group, &big, 0);
    int mw, mh;
    fr_minxy(g.group, &mw, &mh);
    fr_append_frame(root, 0, g.group, mw, mh, PK_TOP | PK_FILL_X);
    fr_repack(root, &client, 0);
}

TEST_F(Frames, ANestedFrameThatNeedsMoreRoomMakesTheWindowGrowWithinItsLimits) {
    struct Case {
        const char *what;
        int height, maxHeight;  // the window's client height before; the definition's max-y
        int want;               // after the second button is shown
    } cases[] = {
        {"grows by what the group grows", 100, 0, 120},
        {"never beyond the definition's maximum", 100, 110, 110},
        {"never below the root's natural size", 30, 0, 64},
        {"a maximum below the natural size gives way", 30, 40, 64},
    };
    for (const Case &c : cases) {
        xvt_test_reset(false);
        GrowingWindow g;
        WINDOW win = DefinedWindow(50, 50, 250, 50 + c.height, c.maxHeight);
        Build(g, win);
        int mw, mh;
        fr_minxy(g.group, &mw, &mh);
        ASSERT_EQ(mh, 44) << c.what;
        EXPECT_FALSE(xvt_vobj_is_visible(g.second)) << c.what;

        fr_parcel_show(g.group, g.member);
        fr_repack(g.group, nullptr, 1);
        RCT outer;
        xvt_vobj_get_outer_rect(win, &outer);
        EXPECT_EQ(outer.bottom - outer.top, c.want) << c.what;
        EXPECT_EQ(outer.right - outer.left, 200) << c.what;
        EXPECT_EQ(outer.top, 50) << c.what;
        fr_minxy(g.group, &mw, &mh);
        EXPECT_EQ(mh, 64) << c.what;
        // Either way the group is laid out again: the second button sits
        // below the first inside the group's border.
        EXPECT_TRUE(xvt_vobj_is_visible(g.second)) << c.what;
        EXPECT_EQ(Outer(g.second), Str(Rect(12, 32, 92, 52))) << c.what;
        xvt_vobj_destroy(win);
    }
}

// A window already at its maximum gets no size event from the move (its
// size stays), so the frames must not wait for one.
TEST_F(Frames, AWindowAtItsMaximumStillLaysTheFramesOut) {
    GrowingWindow g;
    WINDOW win = DefinedWindow(50, 50, 250, 160, 110);
    Build(g, win);
    std::string before = Outer(win);
    fr_parcel_show(g.group, g.member);
    fr_repack(g.group, nullptr, 1);
    EXPECT_EQ(Outer(win), before);
    EXPECT_EQ(Outer(g.second), Str(Rect(12, 32, 92, 52)));
    RCT gr;
    EXPECT_EQ(fr_rect(g.group, &gr), 1);
    EXPECT_EQ(gr.bottom - gr.top, 64);
    xvt_vobj_destroy(win);
}

TEST_F(Frames, MemberNumbersValuesAndInsertion) {
    WINDOW w = Window(0, 0, 300, 200);
    fr_t *fr = fr_new(w, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(fr_append_space(fr, 7, 10, 10, PK_LEFT), 0);
    EXPECT_EQ(fr_append_space(fr, 8, 10, 10, PK_LEFT), 1);
    EXPECT_EQ(fr_append_space(fr, 7, 10, 10, PK_LEFT), 2);
    // A value used twice gives the higher member.
    EXPECT_EQ(fr_parcel_id(fr, 7), 2);
    EXPECT_EQ(fr_parcel_id(fr, 9), -1);
    // A removed member's number is reused; its parcel goes to the end.
    fr_remove(fr, 1, 0);
    EXPECT_EQ(fr_parcel_index(fr, 1), -1);
    EXPECT_EQ(fr_parcel_index(fr, 2), 1);
    EXPECT_EQ(fr_append_space(fr, 9, 10, 10, PK_LEFT), 1);
    EXPECT_EQ(fr_parcel_index(fr, 1), 2);
    EXPECT_EQ(fr_parcel_id(fr, 9), 1);

    // Inserting before a member that has no parcel appends.
    WINDOW b = Button(w, 1);
    int m = fr_insert_window(fr, 17, 5, b, 0, 0, PK_LEFT);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(fr_parcel_index(fr, m), 3);
    EXPECT_EQ(pk_get_parcel(fr_packing(fr), 3)->reqWidth, 80);
    // Before member 0: first in packing order.
    EXPECT_EQ(fr_insert_space(fr, 0, 6, 1, 1, 0), 4);
    EXPECT_EQ(fr_parcel_index(fr, 4), 0);
    EXPECT_EQ(fr_parcel_index(fr, 0), 1);
    // fr_insert_frame takes the value before the member number.
    fr_t *sub = fr_new(w, nullptr, nullptr, nullptr, nullptr, 0);
    int s = fr_insert_frame(fr, 33, 2, sub, 5, 5, PK_TOP);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(fr_parcel_id(fr, 33), 5);
    EXPECT_EQ(fr_parcel_index(fr, 5), fr_parcel_index(fr, 2) - 1);
    EXPECT_EQ(sub->parent, fr->members[5]);
    // The same frame cannot be held twice.
    EXPECT_EQ(fr_append_frame(fr, 0, sub, 5, 5, 0), -1);
    EXPECT_EQ(fr_append_frame(fr, 0, fr, 5, 5, 0), -1);
    EXPECT_EQ(fr_append_widget(fr, 0, nullptr, 5, 5, 0), -1);
    EXPECT_EQ(fr_append_window(fr, 0, NULL_WIN, 5, 5, 0), -1);
    EXPECT_EQ(fr_append_space(nullptr, 0, 5, 5, 0), -1);

    // Width and height 0 take a nested frame's natural size.
    fr_t *sized = fr_new(w, nullptr, nullptr, nullptr, nullptr, 1);
    fr_append_space(sized, 0, 25, 15, PK_TOP);
    fr_repack(sized, nullptr, 0);
    int z = fr_append_frame(fr, 0, sized, 0, 0, PK_TOP);
    const pk_parcel_t *zp = pk_get_parcel(fr_packing(fr), fr_parcel_index(fr, z));
    EXPECT_EQ(zp->reqWidth, 25);
    EXPECT_EQ(zp->reqHeight, 15);
    fr_remove(fr, z, 1);

    // Deleting the nested frame takes its member out of the enclosing one.
    fr->dirty = false;
    fr_delete(sub, 1, 0);
    EXPECT_EQ(fr->members[5], nullptr);
    EXPECT_EQ(fr_parcel_id(fr, 33), -1);
    EXPECT_TRUE(fr->dirty);
    // Removing with destroy destroys a window member.
    fr_remove(fr, m, 1);
    EXPECT_FALSE(xvt_win_is_valid(b));
    fr_delete(fr, 1, 0);
    xvt_vobj_destroy(w);
}

TEST_F(Frames, DirtyAfterChangesOfVisibleParcelsOnly) {
    fr_t *fr = fr_new(NULL_WIN, nullptr, nullptr, nullptr, nullptr, 1);
    EXPECT_FALSE(fr->dirty);
    int hidden = fr_append_space(fr, 0, 10, 10, PK_HIDDEN);
    EXPECT_FALSE(fr->dirty);
    int shown = fr_append_space(fr, 0, 10, 10, PK_TOP);
    EXPECT_TRUE(fr->dirty);
    fr_repack(fr, nullptr, 1);  // no window: the natural size is all
    EXPECT_FALSE(fr->dirty);
    EXPECT_EQ(fr->naturalWidth, 10);
    fr_parcel_expand(fr, shown, 100, 100);
    EXPECT_FALSE(fr->dirty);
    fr_remove(fr, hidden, 0);
    EXPECT_FALSE(fr->dirty);
    struct Op {
        const char *what;
        void (*op)(fr_t *, int);
    } ops[] = {
        {"size", [](fr_t *f, int m) { fr_parcel_size(f, m, 20, 20); }},
        {"maxsize", [](fr_t *f, int m) { fr_parcel_maxsize(f, m, 30, 30); }},
        {"hide", [](fr_t *f, int m) { fr_parcel_hide(f, m); }},
        {"show", [](fr_t *f, int m) { fr_parcel_show(f, m); }},
        {"remove", [](fr_t *f, int m) { fr_remove(f, m, 0); }},
    };
    for (const Op &o : ops) {
        fr->dirty = false;
        o.op(fr, shown);
        EXPECT_TRUE(fr->dirty) << o.what;
    }
    fr_delete(fr, 1, 0);
}

TEST_F(Frames, HideShowAndEnableReachTheMembersOfVisibleParcels) {
    WINDOW w = Window(0, 0, 300, 200);
    WINDOW a = Button(w, 1), b = Button(w, 2), c = Button(w, 3);
    RCT area = Rect(0, 0, 300, 200);
    fr_t *fr = fr_new(w, nullptr, nullptr, nullptr, &area, 0);
    fr_t *sub = fr_new(w, nullptr, nullptr, nullptr, nullptr, 0);
    fr_append_window(fr, 0, a, 0, 0, PK_TOP);
    int mb = fr_append_window(fr, 0, b, 0, 0, PK_TOP);
    int ms = fr_append_frame(fr, 0, sub, 100, 40, PK_TOP);
    fr_append_window(sub, 0, c, 0, 0, PK_TOP);
    fr_repack(fr, nullptr, 0);
    EXPECT_TRUE(xvt_vobj_is_visible(a) && xvt_vobj_is_visible(b) && xvt_vobj_is_visible(c));

    fr_parcel_hide(fr, mb);
    EXPECT_FALSE(xvt_vobj_is_visible(b));
    EXPECT_EQ(fr_parcel_visible(fr, mb), 0);
    fr_hide(fr);
    RCT r;
    EXPECT_EQ(fr_rect(fr, &r), 0);
    EXPECT_FALSE(xvt_vobj_is_visible(a) || xvt_vobj_is_visible(c));
    EXPECT_TRUE(sub->hidden);
    fr_show(fr);
    EXPECT_TRUE(xvt_vobj_is_visible(a) && xvt_vobj_is_visible(c));
    EXPECT_FALSE(xvt_vobj_is_visible(b));  // its parcel is still hidden
    EXPECT_EQ(fr_rect(fr, &r), 1);

    // Recursive disabling reaches the nested frame's windows.
    fr_disable(fr, 0);
    EXPECT_FALSE(xvt_vobj_is_enabled(a));
    EXPECT_TRUE(xvt_vobj_is_enabled(b));  // hidden parcel
    EXPECT_TRUE(xvt_vobj_is_enabled(c));
    EXPECT_EQ(fr->enabled, 0);
    fr_disable(fr, 1);
    EXPECT_FALSE(xvt_vobj_is_enabled(c));
    EXPECT_EQ(sub->enabled, 0);
    fr_parcel_enable(fr, ms);
    EXPECT_TRUE(xvt_vobj_is_enabled(c));
    EXPECT_EQ(sub->enabled, 1);
    fr_parcel_disable(fr, mb);
    EXPECT_FALSE(xvt_vobj_is_enabled(b));
    fr_enable(fr, 1);
    EXPECT_TRUE(xvt_vobj_is_enabled(a));

    // A nested frame whose parcel rectangle is not usable (less than its
    // internal pads) is hidden; with room it is shown.
    fr_parcel_hide(fr, ms);
    EXPECT_TRUE(sub->hidden);
    fr_parcel_show(fr, ms);
    pk_pad(fr_packing(fr), fr_parcel_index(fr, ms), 0, 5, 0, 0);
    RCT tiny = Rect(0, 0, 300, 40);  // the two buttons take it all
    fr_parcel_show(fr, mb);
    fr_repack(fr, &tiny, 0);
    EXPECT_TRUE(sub->hidden);
    EXPECT_FALSE(xvt_vobj_is_visible(c));
    fr_repack(fr, &area, 0);
    EXPECT_FALSE(sub->hidden);
    EXPECT_TRUE(xvt_vobj_is_visible(c));
    EXPECT_EQ(Outer(c), Str(Rect(0, 50, 80, 70)));  // 40 high less the pads, centred in 50

    fr_delete(fr, 1, 0);
    EXPECT_FALSE(xvt_win_is_valid(c));  // the nested frame's windows too
    xvt_vobj_destroy(w);
}

// A hidden frame laid out again (a member shown or resized meanwhile)
// keeps its members hidden until the frame itself is shown.
TEST_F(Frames, AHiddenFrameLaidOutKeepsItsMembersHidden) {
    WINDOW w = Window(0, 0, 300, 200);
    WINDOW a = Button(w, 1), c = Button(w, 2);
    RCT area = Rect(0, 0, 300, 200);
    fr_t *fr = fr_new(w, nullptr, nullptr, nullptr, &area, 1);
    fr_t *sub = fr_new(w, nullptr, nullptr, nullptr, nullptr, 1);
    int ma = fr_append_window(fr, 0, a, 0, 0, PK_TOP);
    fr_append_frame(fr, 0, sub, 100, 40, PK_TOP);
    fr_append_window(sub, 0, c, 0, 0, PK_TOP);
    fr_repack(fr, nullptr, 0);
    fr_hide(fr);
    ASSERT_FALSE(xvt_vobj_is_visible(a) || xvt_vobj_is_visible(c));
    fr_parcel_size(fr, ma, 90, 30);
    RCT big = Rect(0, 0, 8000, 8000);
    fr_repack(fr, &big, 0);
    EXPECT_EQ(Outer(a), Str(Rect(0, 0, 90, 30)));
    EXPECT_FALSE(xvt_vobj_is_visible(a));
    EXPECT_FALSE(xvt_vobj_is_visible(c));
    EXPECT_TRUE(sub->hidden);
    fr_show(fr);
    EXPECT_TRUE(xvt_vobj_is_visible(a) && xvt_vobj_is_visible(c));
    EXPECT_FALSE(sub->hidden);
    fr_delete(fr, 1, 0);
    xvt_vobj_destroy(w);
}

// The log's drawing lines, the window numbers left out.
std::vector<std::string> Drawn() {
    std::vector<std::string> out;
    for (const std::string &l : xvt_test_log_take()) {
        size_t sp = l.find(' ');
        if (sp == std::string::npos)
            continue;
        std::string op = l.substr(0, sp);
        if (op != "line" && op != "rect" && op != "text")
            continue;
        size_t sp2 = l.find(' ', sp + 1);
        out.push_back(op + l.substr(sp2));
    }
    return out;
}

size_t Count(const std::vector<std::string> &lines, const std::string &prefix) {
    size_t n = 0;
    for (const std::string &l : lines)
        n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

// The frame keeps copies: a caller's buffer changed afterwards changes
// nothing.
TEST_F(Frames, ReliefAndColourClassAreTheFramesOwnCopies) {
    xvt_test_reset(true);
    gui_color_set_display_type(5);
    WINDOW w = Window(0, 0, 300, 200);
    char relief[] = "groove", cls[] = "progress.bar";
    RCT area = Rect(10, 10, 110, 60);
    fr_t *fr = fr_new(w, nullptr, relief, cls, &area, 0);
    strcpy(relief, "nonono");
    strcpy(cls, "zzzzzzzzzzzz");
    xvt_test_log_take();
    fr_draw(fr);
    std::vector<std::string> d = Drawn();
    ASSERT_FALSE(d.empty());
    // The class's background (white), not the plain one (light grey).
    EXPECT_EQ(d[0], "rect (10,10,110,60) pen 0x0bffffff brush 0x0bffffff mode 0");
    EXPECT_EQ(Count(d, "line"), 8u) << "two bevels of a groove";
    fr_delete(fr, 1, 0);
}

TEST_F(Frames, DrawingByTitleReliefAndState) {
    xvt_test_reset(true);
    gui_color_set_display_type(5);
    WINDOW w = Window(0, 0, 300, 200);
    struct Case {
        const char *title, *relief;
        bool enabled;
        size_t lines, rects, texts;
    } cases[] = {
        {nullptr, nullptr, true, 0, 1, 0},
        {"Group", "groove", true, 8, 1, 1},
        {"Group", "groove", false, 0, 2, 2},  // relief "disabled": one outline
        {nullptr, "raised", true, 4, 1, 0},
        {"Group", nullptr, false, 0, 1, 2},
    };
    for (const Case &c : cases) {
        RCT area = Rect(10, 20, 110, 80);
        fr_t *fr = fr_new(w, c.title, c.relief, nullptr, &area, 0);
        if (!c.enabled)
            fr_disable(fr, 1);
        xvt_test_log_take();
        fr_draw(fr);
        std::vector<std::string> d = Drawn();
        std::string what = std::string(c.title ? c.title : "-") + "/" + (c.relief ? c.relief : "-") +
                           (c.enabled ? "" : " disabled");
        EXPECT_EQ(Count(d, "line"), c.lines) << what;
        EXPECT_EQ(Count(d, "rect"), c.rects) << what;
        EXPECT_EQ(Count(d, "text"), c.texts) << what;
        if (c.title && c.texts == 2) {
            // The lit copy one pixel right of the shadowed one, which sits
            // where an enabled title does.
            size_t at = 0;
            while (d[at].compare(0, 4, "text") != 0)
                at++;
            int x1, y1, x2, y2;
            ASSERT_EQ(sscanf(d[at].c_str(), "text (%d,%d)", &x1, &y1), 2);
            ASSERT_EQ(sscanf(d[at + 1].c_str(), "text (%d,%d)", &x2, &y2), 2);
            EXPECT_EQ(x1, x2 + 1) << what;
            EXPECT_EQ(y1, y2 + 1) << what;
            EXPECT_EQ(x2, 10 + 12) << what;
            EXPECT_NE(d[at].find("\" Group \""), std::string::npos) << d[at];
        }
        if (c.relief && !c.enabled) {
            EXPECT_EQ(d[1], "rect (16,26,104,74) pen 0x08404040 brush 0x0bffffff mode 0") << what;
        }
        fr_delete(fr, 1, 0);
    }
    // Hidden frames and frames without a window draw nothing.
    RCT area = Rect(10, 20, 110, 80);
    fr_t *fr = fr_new(NULL_WIN, "T", "groove", nullptr, &area, 0);
    xvt_test_log_take();
    fr_draw(fr);
    fr_delete(fr, 0, 0);
    fr = fr_new(w, "T", "groove", nullptr, &area, 0);
    fr_hide(fr);
    fr_draw(fr);
    EXPECT_TRUE(Drawn().empty());
    fr_delete(fr, 0, 0);
}

TEST_F(Frames, NestedFramesDrawInsideTheirParent) {
    xvt_test_reset(true);
    WINDOW w = Window(0, 0, 300, 200);
    RCT area = Rect(0, 0, 200, 100);
    fr_t *fr = fr_new(w, nullptr, nullptr, nullptr, &area, 0);
    fr_t *sub = fr_new(w, nullptr, "sunken", nullptr, nullptr, 0);
    fr_append_frame(fr, 0, sub, 50, 30, PK_LEFT);
    fr_repack(fr, nullptr, 0);
    RCT sr;
    ASSERT_EQ(fr_rect(sub, &sr), 1);
    EXPECT_EQ(Str(sr), "(0,35,50,65)");
    xvt_test_log_take();
    fr_draw(fr);
    std::vector<std::string> d = Drawn();
    EXPECT_EQ(Count(d, "rect"), 2u);
    EXPECT_EQ(Count(d, "line"), 4u);
    fr_delete(fr, 1, 0);
}

}  // namespace
