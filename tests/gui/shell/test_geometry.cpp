// Window geometry on the recording back end (a 1024 x 768 screen, frames of
// fixed sizes): rectangles stored and read back, rescaled to a new screen
// size, bad settings passed over, the older four settings converted by the
// settings' version, the rectangle stored for an open window with the
// placement corrections, dialogs kept inside the screen, centring and the
// scroll bars of line views.
#include <gtest/gtest.h>

#include <string>

#include "cmd/display/desktop.h"
#include "gui/shell/geometry.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

// Frame sizes of the recording back end.
constexpr int FW = XVT_REC_FRAME_WIDTH, FH = XVT_REC_FRAME_HEIGHT, TH = XVT_REC_TITLE_HEIGHT,
              STH = XVT_REC_SMALL_TITLE_HEIGHT;

// Prints left, top, right, bottom, the order of the settings, while an RCT is initialised as top,
// left, bottom, right. RCT{20, 10, 400, 300} gives "(10,20,300,400)".
std::string Text(const RCT &r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Every setting the tests write. They are deleted before and after each test, so a new one has to
// be added here or it would carry over into later tests.
const char *kNames[] = {"screen_window.rectangle", "w.rectangle", "w.top", "w.left", "w.bottom", "w.right",
                        "ini_version", "window.placement.delta_x", "window.placement.delta_y"};

// The window's data holds its kind. A kind of 0 or more is registered on creation and unregistered
// on destruction, so the two stay paired; -1 leaves the window out.
long Handler(WINDOW win, EVENT *ev) {
    if (ev->type == E_CREATE && xvt_vobj_get_data(win) >= 0)
        register_window(win, (int)xvt_vobj_get_data(win), nullptr, 1);
    else if (ev->type == E_DESTROY && xvt_vobj_get_data(win) >= 0)
        register_window(win, (int)xvt_vobj_get_data(win), nullptr, 0);
    return 0;
}

class Geometry : public ::testing::Test {
protected:
    RCT savedScreen{};
    void SetUp() override {
        xvt_test_reset(false);
        savedScreen = xvt_be_screen_window()->rect;
        for (const char *n : kNames)
            DeleteRes(n);
    }
    void TearDown() override {
        // The handler's address marks the windows made by Window, so those are destroyed even when
        // a test stopped early, and windows of the back end itself are left alone.
        for (WINDOW w : xvt_be_windows())
            if (w->handler == Handler)
                xvt_vobj_destroy(w);
        xvt_be_screen_window()->rect = savedScreen;
        for (const char *n : kNames)
            DeleteRes(n);
    }
    // A document window of the kind (-1: not registered) with its client
    // area at r.
    static WINDOW Window(RCT r, long kind, long flags = WSF_NONE) {
        return xvt_win_create(W_DOC, &r, "g", 0, nullptr, flags, EM_ALL, Handler, kind);
    }
    // GetRctRes returns 0 on success; any other result becomes "none", which no printed rectangle
    // can equal.
    static std::string Read(const char *base) {
        RCT r{};
        return GetRctRes(base, &r) == 0 ? Text(r) : "none";
    }
};

TEST_F(Geometry, ARectangleReadsBackAsStored) {
    RCT r{20, 10, 400, 300};  // top, left, bottom, right
    SetRctRes("w", &r);
    EXPECT_STREQ(GetRes("w.rectangle"), "(10,20,300,400)");
    EXPECT_EQ(Read("w"), "(10,20,300,400)");
    // Stores the present screen size. It equals the one used for reading, so the rectangle must
    // come back unscaled.
    SetScreenRctRes();
    EXPECT_STREQ(GetRes("screen_window.rectangle"), "(0,0,1024,768)");
    EXPECT_EQ(Read("w"), "(10,20,300,400)");
}

TEST_F(Geometry, RectanglesAreRescaledOnlyToAScreenOfAnotherKnownSize) {
    // Each coordinate is multiplied by the new size and divided by the stored one, x by widths and
    // y by heights. From 1280 x 1024 to 1024 x 768, x 100 becomes 80 and y 200 becomes 150. From
    // 3072 x 2304 the factor is a third: -5 gives -1, not -2, and 100 gives 33.
    struct Case {
        const char *screen;  // null: no setting
        const char *rect, *expected;
    } cases[] = {
        {"(0,0,1280,1024)", "(100,200,1280,1024)", "(80,150,1024,768)"},
        {"(0,0,512,384)", "(10,10,99,101)", "(20,20,198,202)"},
        {nullptr, "(100,200,1280,1024)", "(100,200,1280,1024)"},
        {"(0,0,1024,768)", "(100,200,1280,1024)", "(100,200,1280,1024)"},
        // A stored screen without a width or height turns rescaling off.
        {"(0,0,0,1024)", "(100,200,300,400)", "(100,200,300,400)"},
        {"(0,0,1280,0)", "(100,200,300,400)", "(100,200,300,400)"},
        {"(0,0,-5,768)", "(100,200,300,400)", "(100,200,300,400)"},
        {"no screen", "(100,200,300,400)", "(100,200,300,400)"},
        // Truncated toward zero.
        {"(0,0,3072,2304)", "(-5,-5,100,100)", "(-1,-1,33,33)"},
    };
    for (const Case &c : cases) {
        // A row without a screen has to delete the setting, or the one from the row before would
        // still apply.
        if (c.screen)
            SetRes("screen_window.rectangle", c.screen);
        else
            DeleteRes("screen_window.rectangle");
        SetRes("w.rectangle", c.rect);
        EXPECT_EQ(Read("w"), c.expected) << (c.screen ? c.screen : "none") << " " << c.rect;
    }
}

TEST_F(Geometry, ABadRectangleSettingIsNotUsed) {
    // Covers wrong counts, missing brackets, trailing text, non-numbers and numbers out of range.
    // Edges that are equal fail like reversed ones: "(10,10,10,20)" has no width and
    // "(10,20,30,20)" no height. SetUp removed the four older settings, so nothing can stand in
    // for a bad text.
    const char *bad[] = {"",          "garbage",        "(1,2,3)",         "(1,2,3,4,5)",     "(1,2,3,4) x",
                         "1,2,3,4",   "(10,10,5,20)",   "(10,10,10,20)",   "(10,20,30,20)",   "(10,20,30,5)",
                         "(a,2,3,4)", "(99999,0,1,1)",  "(0,0,1,99999999999999999999)", "(1,2,,4)"};
    for (const char *text : bad) {
        SetRes("w.rectangle", text);
        EXPECT_EQ(Read("w"), "none") << text;
    }
    // The older settings are used in place of a bad one.
    SetRes("w.rectangle", "(10,10,5,20)");
    SetIntRes("w.top", 100);
    SetIntRes("w.left", 50);
    SetIntRes("w.bottom", 300);
    SetIntRes("w.right", 250);
    EXPECT_EQ(Read("w"), Text(RCT{(short)(100 + TH + FH - STH), 50, (short)(300 - FH), (short)(250 - FW)}));
    // Blanks around the numbers and brackets are accepted. The older four settings are still
    // present here, so this also shows that a good rectangle wins over them.
    SetRes("w.rectangle", " ( 1 , 2 , 3 , 4 ) ");
    EXPECT_EQ(Read("w"), "(1,2,3,4)");
}

TEST_F(Geometry, OlderSettingsAreConvertedByVersionAndFromTheOuterRectangle) {
    // Width and height differ, so a conversion that mixed up the axes would give wrong numbers
    // below.
    xvt_be_screen_window()->rect = RCT{0, 0, 1000, 2000};  // 2000 wide, 1000 high
    SetIntRes("w.top", 100);
    SetIntRes("w.left", 100);
    SetIntRes("w.bottom", 500);
    SetIntRes("w.right", 500);
    // Version 1.1 counts in thousandths of the screen: left 100 of 2000 is 200, top 100 of 1000 is
    // 100. Versions 1.2 and 1.3 count in ten-thousandths, so the same settings give 20 and 10.
    // Version 1.0, or none, means pixels.
    struct Case {
        const char *version;  // null: none
        int top, left, bottom, right;  // before the frame correction
    } cases[] = {
        {"1.1", 100, 200, 500, 1000},
        {"1.2", 10, 20, 50, 100},
        {"1.3", 10, 20, 50, 100},
        {"1.0", 100, 100, 500, 500},
        {nullptr, 100, 100, 500, 500},
    };
    for (const Case &c : cases) {
        if (c.version)
            SetRes("ini_version", c.version);
        else
            DeleteRes("ini_version");
        // Going from the outer rectangle inwards, the top moves down by TH + FH - STH, the bottom
        // up by FH and the right edge in by FW; the left edge stays as it was.
        RCT want{(short)(c.top + TH + FH - STH), (short)c.left, (short)(c.bottom - FH), (short)(c.right - FW)};
        EXPECT_EQ(Read("w"), Text(want)) << (c.version ? c.version : "none");
    }
    // An outer rectangle too small to hold the frame gives none.
    DeleteRes("ini_version");
    // Corrected, top and bottom both come to 100 + TH + FH - STH, so no height is left. One pixel
    // more, as below, gives a rectangle of height 1, which is accepted.
    SetIntRes("w.bottom", 100 + TH + FH - STH + FH);
    EXPECT_EQ(Read("w"), "none");
    SetIntRes("w.bottom", 100 + TH + FH - STH + FH + 1);
    EXPECT_EQ(Read("w"), "(100," + std::to_string(100 + TH + FH - STH) + "," + std::to_string(500 - FW) + "," +
                             std::to_string(100 + TH + FH - STH + 1) + ")");
    // The same limit for the width: the corrected right edge is 100, equal to the left. The height
    // is still 1, so only the width makes this fail.
    SetIntRes("w.right", 100 + FW);
    EXPECT_EQ(Read("w"), "none");
    // Restores usable values, so that the left setting is the only thing wrong in the checks that
    // follow.
    SetIntRes("w.bottom", 500);
    SetIntRes("w.right", 500);
    // All four must be whole numbers.
    SetRes("w.left", "12px");
    EXPECT_EQ(Read("w"), "none");
    DeleteRes("w.left");
    EXPECT_EQ(Read("w"), "none");
    EXPECT_EQ(Read("nothing"), "none");
}

TEST_F(Geometry, TheStoredRectangleOfAWindowIsItsFrameWithThePlacementCorrections) {
    WINDOW w = Window(RCT{100, 200, 400, 600}, AWI_STACK);
    RCT r{};
    EXPECT_EQ(GetWindowRct(w, &r), w);
    // All four edges shift by the frame's offsets, so the rectangle starts at the frame's corner
    // but keeps the client area's 400 x 300 size.
    EXPECT_EQ(Text(r), Text(RCT{(short)(100 - TH - FH), (short)(200 - FW), (short)(400 - TH - FH),
                                (short)(600 - FW)}));
    SetIntRes("window.placement.delta_y", 7);
    GetWindowRct(w, &r);
    EXPECT_EQ(r.top, 100 - TH - FH + 7);
    EXPECT_EQ(r.left, 200 - FW);
    // The x correction moves the rectangle sideways.
    SetIntRes("window.placement.delta_x", -9);
    GetWindowRct(w, &r);
    EXPECT_EQ(r.top, 100 - TH - FH + 7);
    EXPECT_EQ(r.left, 200 - FW - 9);
    // The right edge moves by the same -9 as the left, so the width does not change. The y
    // correction of 7 set earlier stays in force.
    EXPECT_EQ(r.right, 600 - FW - 9);
    // A register window's rectangle is its client area as it is.
    WINDOW reg = Window(RCT{100, 200, 400, 600}, AWI_REGISTER);
    GetWindowRct(reg, &r);
    // Both placement corrections are still set at this point, yet neither they nor the frame
    // offsets are applied to this kind.
    EXPECT_EQ(Text(r), "(200,100,600,400)");
}

TEST_F(Geometry, ARegisteredSizeReplacesTheClientSize) {
    WINDOW w = Window(RCT{100, 200, 400, 600}, AWI_REGISTER);
    // The arguments are width, then height, counted from the client area's corner: left 200 + 50
    // gives right 250, and top 100 + 60 gives bottom 160. A second call replaces the first size.
    RegisterWindowSize(w, 50, 60);
    RCT r{};
    GetWindowRct(w, &r);
    EXPECT_EQ(Text(r), "(200,100,250,160)");
    RegisterWindowSize(w, 70, 80);
    GetWindowRct(w, &r);
    EXPECT_EQ(Text(r), "(200,100,270,180)");
    // Without a window the call only has to return.
    RegisterWindowSize(nullptr, 1, 1);
}

TEST_F(Geometry, PositionWindowMovesTheWindowAndIgnoresNone) {
    WINDOW w = Window(RCT{0, 0, 10, 10}, -1);
    RCT to{30, 40, 130, 240};
    EXPECT_EQ(PositionWindow(w, &to), w);
    RCT r{};
    xvt_vobj_get_outer_rect(w, &r);
    EXPECT_EQ(Text(r), Text(to));
    EXPECT_EQ(PositionWindow(nullptr, &to), nullptr);
}

TEST_F(Geometry, DialogsGoBesideTheirParentAndStayInsideTheUsableArea) {
    // The area left for dialogs after the frame on both sides and the title bar are taken off the
    // 1024 x 768 screen.
    const int usableW = 1024 - 2 * FW, usableH = 768 - TH - 2 * FH;
    // A dialog goes 50 right of and 50 below its parent's corner, then is pulled inside. The
    // parent at 950, 700 would put it at 1000, 750, past both limits, so it ends at the right and
    // bottom edges. The parent at -100, -200 gives -50, -150, which is raised to left 0 and top
    // 20.
    struct Case {
        RCT parent;
        int left, top;  // where the 200 x 100 dialog goes
    } cases[] = {
        {RCT{100, 100, 300, 300}, 150, 150},
        {RCT{700, 950, 768, 1024}, usableW - 200, usableH - 100},
        {RCT{-200, -100, 0, 0}, 0, 20},
    };
    for (const Case &c : cases) {
        WINDOW parent = Window(c.parent, -1);
        WIN_DEF def{};
        // The definition's own position of 5, 5 is overwritten; only its size of 200 x 100 counts.
        def.rct = RCT{5, 5, 105, 205};
        EXPECT_EQ(PositionDlg(parent, &def), parent);
        EXPECT_EQ(Text(def.rct), Text(RCT{(short)c.top, (short)c.left, (short)(c.top + 100), (short)(c.left + 200)}))
            << Text(c.parent);
        EXPECT_LE(def.rct.right, usableW);
        EXPECT_LE(def.rct.bottom, usableH);
        xvt_vobj_destroy(parent);
    }
    // A dialog taller than the screen ends above the top margin.
    WINDOW parent = Window(RCT{0, 0, 10, 10}, -1);
    WIN_DEF tall{};
    // At 1000 high it cannot keep both limits; the bottom limit wins over the top margin of 20.
    tall.rct = RCT{0, 0, 1000, 100};
    PositionDlg(parent, &tall);
    EXPECT_EQ(tall.rct.bottom, usableH);
    EXPECT_LT(tall.rct.top, 20);
    // Without a parent the focused top window is the parent; none, nothing.
    WIN_DEF def{};
    def.rct = RCT{5, 5, 105, 205};
    // No window has the focus yet, so there is no parent to use and the definition must stay
    // untouched.
    EXPECT_EQ(PositionDlg(nullptr, &def), nullptr);
    EXPECT_EQ(Text(def.rct), Text(RCT{5, 5, 105, 205}));
    xvt_scr_set_focus_vobj(parent);
    EXPECT_EQ(PositionDlg(nullptr, &def), parent);
    EXPECT_EQ(Text(def.rct), "(50,50,250,150)");
}

TEST_F(Geometry, CentringKeepsTheSizeAndNeverGoesBelowTheOrigin) {
    WINDOW parent = Window(RCT{0, 0, 300, 400}, -1);
    WINDOW small = Window(RCT{7, 7, 67, 107}, -1);
    EXPECT_EQ(CenterWindowToParentWindow(parent, small), parent);
    RCT r{};
    xvt_vobj_get_outer_rect(small, &r);
    // Across, the free space is halved: (400 - 100) / 2 = 150. Down, a third goes above the
    // window: (300 - 60) / 3 = 80.
    EXPECT_EQ(Text(r), "(150,80,250,140)");
    WINDOW big = Window(RCT{7, 7, 507, 607}, -1);
    CenterWindowToParentWindow(parent, big);
    xvt_vobj_get_outer_rect(big, &r);
    // A window larger than its parent would get negative offsets; they become 0 and the size stays
    // 600 x 500.
    EXPECT_EQ(Text(r), "(0,0,600,500)");
}

TEST_F(Geometry, ScrollBarsOfLineViews) {
    // If all lines fit or none are in view, the bar gets the range 0 to 10 with a thumb of 10 and
    // the first line becomes 1. Otherwise the range is 1 to total, the thumb is one less than the
    // lines in view, and the first line is at most total - inView + 1: for 10 of 100 that is 91,
    // so 95 is pulled back.
    struct Case {
        int inView, total, first;
        int wantFirst, min, max, prop, pos;
    } cases[] = {
        {30, 20, 5, 1, 0, 10, 10, 0},     // everything fits: a full thumb
        {20, 20, 3, 1, 0, 10, 10, 0},
        {0, 50, 7, 1, 0, 10, 10, 0},      // nothing in view
        {10, 100, 5, 5, 1, 100, 9, 5},
        {10, 100, 95, 91, 1, 100, 9, 91}, // pulled back to a full last page
        {10, 100, 91, 91, 1, 100, 9, 91},
    };
    for (const Case &c : cases) {
        WINDOW w = Window(RCT{0, 0, 100, 100}, -1, WSF_VSCROLL);
        // Creating the window may already have marked it for redrawing; clearing that makes the
        // flag below tell only of update_scrollbar_def.
        xvt_be_flush_updates();
        w->invalid = false;
        int first = c.first;
        update_scrollbar_def(w, VSCROLL, c.inView, c.total, &first);
        EXPECT_EQ(first, c.wantFirst) << c.inView << "/" << c.total << " from " << c.first;
        int min = -1, max = -1;
        xvt_sbar_get_range(w, VSCROLL, &min, &max);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(xvt_sbar_get_proportion(w, VSCROLL), c.prop);
        EXPECT_EQ(xvt_sbar_get_pos(w, VSCROLL), c.pos);
        // A redraw is due only when a view that really scrolls had its first line changed, as from
        // 95 to 91. The row starting at 5 with 30 in view of 20 changes to 1 without one.
        EXPECT_EQ(w->invalid, c.first != c.wantFirst && c.inView > 0 && c.inView < c.total);
        xvt_vobj_destroy(w);
    }
    // The first line is passed as null too, so a missing window has to end the call before that
    // pointer is used.
    update_scrollbar_def(nullptr, VSCROLL, 1, 2, nullptr);
}

}  // namespace
