// The colour and font preferences window on the recording back end: the
// font field's clamp and the sample drawn at it, colour words stored as
// decimal text, which open windows OK tells about what, Cancel, and colour
// words that name no swatch.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/shell/winadm.h"
#include "gui/windows/colorwin.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

#include "../shell/gui_up.h"

namespace {

// What the fake open windows were told: their events by type, ChangeFont
// during their size events, user event numbers.
struct Seen {
    // Looking a type up with operator[] adds it with a count of 0, so a test that wants this map
    // empty has to ask before it reads any single count.
    std::map<int, int> events;
    // The tests find ChangeFont back at 0 once OK is through, so the flag can be observed only
    // from inside a window's handler; Recorder samples it there.
    int sizesDuringChange = 0;
    std::vector<long> users;
};
// Recorder is a plain function without a fixture pointer, so its records live outside the class.
// SetUp empties them, and tests empty them again before the step they measure.
std::map<WINDOW, Seen> seen;

long Recorder(WINDOW w, EVENT *ev) {
    Seen &s = seen[w];
    s.events[ev->type]++;
    if (ev->type == E_SIZE && ChangeFont)
        s.sizesDuringChange++;
    if (ev->type == E_USER)
        s.users.push_back(ev->v.user.id);
    return 0;
}

// Drives the preferences window by sending events to its handler, while any other open windows are
// recorders whose events can be counted.
class SrcColor : public ::testing::Test {
  protected:
    GuiUp gui;
    WINDOW win = nullptr;
    std::vector<WIN_DEF> def;
    std::vector<WINDOW> others;

    void SetUp() override {
        xvt_test_reset(false);
        DeleteAllRes();
        gui.Enter();
        seen.clear();
        // Every test starts from size 10 and white on blue. The words are decimal: 201326591 is
        // 0x0BFFFFFF and 50331903 is 0x030000FF, a top byte followed by three colour bytes.
        SetRes("desktop_fontsize", "10");
        SetRes("desktop_color_exe_foregr", "201326591");  // white
        SetRes("desktop_color_exe_backgr", "50331903");   // blue
    }
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        for (WINDOW w : others)
            if (xvt_win_is_valid(w)) {
                // OpenOther registered the window with a last argument of 1; passing 0 takes that
                // back. The id is looked up from the handle, so this has to come before the window
                // is destroyed.
                register_window(w, AbstractWinIdFXvtWinHandle(w), nullptr, 0);
                xvt_vobj_destroy(w);
            }
        gui.Leave();
        xvt_test_reset(false);
        DeleteAllRes();
    }
    void Open() {
        static char title[] = "Color probe", empty[] = "";
        def = {{0, W_DOC, RCT{0, 0, 300, 460}, title, 0, 0, 0}};
        short y = 230;
        // Rectangles are given as top, left, bottom, right. The buttons are 10 high and 11 apart,
        // so id 1 is at 230 and id 8 at 296, which leaves 307 for the edit field and 318 for the
        // check box.
        for (int id : {1, 2, 3, 4, 6, 7, 8})
            def.push_back({0, WC_PUSHBUTTON, RCT{y, 0, static_cast<short>(y + 10), 40}, empty, 0, 0, id}), y += 11;
        def.push_back({0, WC_LBOX, RCT{0, 0, 10, 40}, empty, CTL_FLAG_INVISIBLE, 0, 5});
        def.push_back({0, WC_EDIT, RCT{y, 0, static_cast<short>(y + 10), 40}, empty, 0, 0, 9}), y += 11;
        def.push_back({0, WC_CHECKBOX, RCT{y, 0, static_cast<short>(y + 10), 40}, empty, 0, 0, 10});
        // The W_NONE entry ends the array, which is passed without a length.
        def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
        WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
        win = xvt_win_create_def(def.data(), task, EM_ALL, W_COLOR_eh, 0);
        // A failing ASSERT leaves this helper only, not the test that called it. TearDown
        // therefore checks win for null before it uses it.
        ASSERT_NE(win, nullptr);
        xvt_dwin_update(win);
    }
    // An id that no control has can be sent too, as the last test does with 77; the handler then
    // goes by the id alone.
    void Control(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.ci.win = xvt_win_get_ctl(win, id);
        xvt_win_dispatch_event(win, &ev);
    }
    // Setting the title changes the text; the control event after it is what makes the window read
    // the field.
    void TypeFont(const char *text) {
        xvt_vobj_set_title(xvt_win_get_ctl(win, 9), text);
        Control(9);
    }
    // Reads the font the window is left with after drawing its sample. The font handle belongs to
    // the caller and is destroyed here; -1, which no test expects, stands for no font.
    long SampleFontSize() {
        XVT_FNTID f = xvt_dwin_get_font(win);
        long size = f ? xvt_font_get_size(f) : -1;
        if (f)
            xvt_font_destroy(f);
        return size;
    }
    // Column 0 holds the text colours and column 1 the backgrounds. The click lands two pixels
    // inside the swatch's top left corner.
    void ClickSwatch(int column, int swatch) {
        RCT r = color_swatch_rect(column, swatch);
        EVENT ev{};
        ev.type = E_MOUSE_DOWN;
        ev.v.mouse.where.h = static_cast<short>(r.left + 2);
        ev.v.mouse.where.v = static_cast<short>(r.top + 2);
        xvt_win_dispatch_event(win, &ev);
    }
    WINDOW OpenOther(int id) {
        RCT r{0, 0, 100, 200};
        WINDOW w = xvt_win_create(W_DOC, &r, "other", 0, NULL_WIN, 0, EM_ALL, Recorder, 0);
        register_window(w, id, nullptr, 1);
        // The first paint is taken here, so that it does not turn up later among the counted
        // updates.
        xvt_dwin_update(w);
        others.push_back(w);
        return w;
    }
    // Invalidated areas reach Recorder as E_UPDATE only when the window is updated, so tests call
    // this before they clear the counts and again before they read them.
    void Settle() {
        for (WINDOW w : others)
            xvt_dwin_update(w);
    }
};

TEST_F(SrcColor, FontFieldIsClampedForTheSampleAndStoredOnOk) {
    struct Case {
        const char *typed;
        // The range is 8 to 18: 30 falls to 18, 5 and -4 rise to 8, and text without a number,
        // empty or "abc", also ends at 8.
        int size;
    } const cases[] = {{"30", 18}, {"5", 8}, {"12", 12}, {"", 8}, {"abc", 8}, {"-4", 8}};
    for (const Case &c : cases) {
        Open();
        TypeFont(c.typed);
        EXPECT_EQ(color_font_size(), c.size) << c.typed;
        EXPECT_EQ(SampleFontSize(), c.size) << c.typed;
        Control(1);
        EXPECT_FALSE(xvt_win_is_valid(win));
        EXPECT_EQ(GetIntRes("desktop_fontsize"), c.size) << c.typed;
    }
}

TEST_F(SrcColor, AStoredSizeOutsideTheRangeIsShownAndKept) {
    // 24 is above the 18 that typed text is limited to. The limit applies when the field is
    // edited, so opening and pressing OK must not shrink a stored size.
    SetRes("desktop_fontsize", "24");
    Open();
    char text[16];
    EXPECT_STREQ(xvt_vobj_get_title(xvt_win_get_ctl(win, 9), text, sizeof text), "24");
    EXPECT_EQ(SampleFontSize(), 24);
    WINDOW reg = OpenOther(AWI_REGISTER);
    Control(1);
    EXPECT_EQ(GetIntRes("desktop_fontsize"), 24);
    EXPECT_TRUE(seen[reg].users.empty());  // no font change
}

TEST_F(SrcColor, ColourWordsAreStoredAsDecimalText) {
    Open();
    ClickSwatch(0, 0);   // red text
    ClickSwatch(1, 10);  // white background
    EXPECT_EQ(color_items()[0].text, COLOR_RED);
    Control(1);
    // Red is 0x01FF0000, that is 16777216 + 16711680 = 33488896. The top byte belongs to the
    // stored value.
    EXPECT_STREQ(GetRes("desktop_color_exe_foregr"), "33488896");
    EXPECT_STREQ(GetRes("desktop_color_exe_backgr"), "201326591");
    // Between swatches nothing changes.
    Open();
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    ev.v.mouse.where.h = 70;
    ev.v.mouse.where.v = 140;
    xvt_win_dispatch_event(win, &ev);
    EXPECT_EQ(color_items()[0].text, COLOR_RED);
    EXPECT_EQ(color_items()[0].back, COLOR_WHITE);
}

TEST_F(SrcColor, ExecutionColoursRepaintOnlyTheWindowsThatUseThem) {
    WINDOW stack = OpenOther(AWI_STACK), trace = OpenOther(AWI_TRACE);
    Open();
    Settle();
    seen.clear();
    ClickSwatch(1, 5);  // yellow background
    Control(1);
    Settle();
    EXPECT_EQ(seen[stack].events[E_UPDATE], 1);
    EXPECT_EQ(seen[trace].events[E_UPDATE], 0);
    EXPECT_EQ(seen[stack].events[E_SIZE], 0);
    EXPECT_EQ(ChangeFont, 0);
    // Nothing changed: no window is touched, yet the settings are written.
    SetRes("desktop_color_exe_backgr", "garbage?");
    Open();
    Settle();
    seen.clear();
    Control(1);
    Settle();
    EXPECT_TRUE(seen[stack].events.empty());
    EXPECT_STREQ(GetRes("desktop_color_exe_backgr"), "117440256");
}

TEST_F(SrcColor, AFontChangeRebuildsRegisterWindowsAndResizesTheOthers) {
    WINDOW stack = OpenOther(AWI_STACK), reg = OpenOther(AWI_REGISTER);
    Open();
    Settle();
    seen.clear();
    TypeFont("14");
    Control(1);
    Settle();
    // A register window gets user event 5 in place of a size event; the stack window gets one size
    // event, sent while ChangeFont is set, and one repaint.
    EXPECT_EQ(seen[reg].users, std::vector<long>{5});
    EXPECT_EQ(seen[reg].events[E_SIZE], 0);
    EXPECT_EQ(seen[stack].events[E_SIZE], 1);
    EXPECT_EQ(seen[stack].sizesDuringChange, 1);
    EXPECT_EQ(seen[stack].events[E_UPDATE], 1);
    EXPECT_EQ(ChangeFont, 0);
}

TEST_F(SrcColor, CancelStoresNothing) {
    Open();
    TypeFont("16");
    ClickSwatch(0, 0);
    xvt_ctl_set_checked(xvt_win_get_ctl(win, 10), true);
    Control(2);
    EXPECT_FALSE(xvt_win_is_valid(win));
    EXPECT_EQ(GetIntRes("desktop_fontsize"), 10);
    EXPECT_STREQ(GetRes("desktop_color_exe_foregr"), "201326591");
    // The next opening reads the stored colours again.
    Open();
    // The red picked before Cancel must not survive in the window's own table, which outlives the
    // window.
    EXPECT_EQ(color_items()[0].text, COLOR_WHITE);
    EXPECT_EQ(color_font_size(), 10);
}

TEST_F(SrcColor, WithoutCoverageOkWritesNoCoverageSetting) {
    Open();
    Control(1);
    EXPECT_FALSE(ResHasValue("coverage_color_r_fore"));
    EXPECT_TRUE(ResHasValue("desktop_erase_cmdline"));
}

TEST_F(SrcColor, ColourWordsWithoutASwatchAreNeverFramed) {
    struct Case {
        COLOR c;
        int swatch;
    } const cases[] = {{COLOR_RED, 0},  {COLOR_WHITE, 10}, {0x00FF0000UL, -1},
                       {0x0CFFFFFFUL, -1}, {0xFF000000UL, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(color_swatch_of(c.c), c.swatch) << std::hex << c.c;
    // A stored word with top byte 12: the window paints and frames without it.
    SetRes("desktop_color_exe_foregr", "218103807");
    Open();
    EXPECT_EQ(color_items()[0].text, 0x0CFFFFFFUL);
    // Changing the other column makes OK store a real change, and the unmatched text colour must
    // still be written back as it was.
    ClickSwatch(1, 2);
    Control(1);
    EXPECT_STREQ(GetRes("desktop_color_exe_foregr"), "218103807");
}

TEST_F(SrcColor, OtherControlsAreUnrecognized) {
    Open();
    // Boxes raised before this point are dropped, so that the loop counts one box for each
    // control.
    xvt_test_boxes_take();
    for (int id : {6, 8, 77}) {
        Control(id);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << id;
        EXPECT_NE(boxes[0].find("Unrecognized control in \"W_COLOR\""), std::string::npos);
    }
    EXPECT_TRUE(xvt_win_is_valid(win));
}

}  // namespace
