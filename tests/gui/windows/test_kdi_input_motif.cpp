// A KDI window built through the library's call-backs on Motif under the
// tests' Xvfb, driven by real XTest clicks and keys: a click on an editable
// cell opens the edit field with the cell's text, typing and Return hand the
// text to the library with moving-on 0, Tab with 1, Escape puts the cell's
// text back and tells nothing; a click on a clickable cell tells the
// library its row and column.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/cell/alive.h"
#include "gui/windows/kdi_win.h"
#include "platform/xvt/xvt_test.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "rtos/ksm.h"
#include "support/res.h"

namespace {

using xvfb_testing::Ms;

template <class Pred> bool WaitFor(Pred pred, long ms = 3000) {
    long until = Ms() + ms;
    while (!pred() && Ms() < until)
        xvt_test_run_for(10);
    return pred();
}

struct Heard {
    std::string what;
    uint32_t row, column, movingOn;
    std::string text;
};
std::vector<Heard> vHeard;

uint32_t OnEdit(void *, uint32_t row, uint32_t column, const char *text, uint32_t movingOn) {
    vHeard.push_back({"edit", row, column, movingOn, text});
    return 0;
}
uint32_t OnClick(void *, uint32_t row, uint32_t column) {
    vHeard.push_back({"click", row, column, 0, ""});
    return 0;
}
void Destroyed(void *, uint32_t) { vHeard.push_back({"destroy", 0, 0, 0, ""}); }
int Quiet(int level, const char *) { return level == KDI_LEVEL_NOTICE ? 0 : 1; }

template <typename F> F Cb(uint32_t number) { return reinterpret_cast<F>(kdi_callback_table_entry(number)); }

class KdiInputMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        SetIntRes("desktop_fontsize", 10);
        kdi_install_window_hooks();
        saved = kdi_report;
        kdi_report = Quiet;
        savedDestroy = vkdiEntry.pKdiWindowDestroy;
        vkdiEntry.pKdiWindowDestroy = Destroyed;
        vHeard.clear();
    }
    void TearDown() override {
        if (cd && window_is_alive(cd->window_id))
            xvt_vobj_destroy(alive_window_from_window_id(cd->window_id));
        xvt_test_run_for(10);
        vkdiEntry.pKdiWindowDestroy = savedDestroy;
        kdi_report = saved;
    }
    // Columns "Name" and "Value"; rows 1 to 3; (1, 2) editable "abc",
    // (2, 1) clickable.
    void Open() {
        void *c = Cb<void *(*)(void)>(0)();
        cd = static_cast<CellData *>(c);
        auto column = Cb<uint32_t (*)(void *, const char *, const char *, uint32_t)>(11);
        auto row = Cb<uint32_t (*)(void *, uint32_t)>(13);
        auto cell = Cb<void *(*)(void *, uint32_t, uint32_t)>(22);
        auto set = Cb<uint32_t (*)(void *, uint32_t, intptr_t)>(25);
        column(c, "Name", "XXXXXXXX", 1);
        column(c, "Value", "XXXXXXXXXXXX", 2);
        for (uint32_t r = 1; r <= 3; r++)
            row(c, r);
        void *e = cell(c, 1, 2);
        set(e, 0, reinterpret_cast<intptr_t>("abc"));
        set(e, 5, 1);
        set(e, 6, reinterpret_cast<intptr_t>(OnEdit));
        set(cell(c, 2, 1), 0, reinterpret_cast<intptr_t>("click"));
        set(cell(c, 2, 1), 7, reinterpret_cast<intptr_t>(OnClick));
        Cb<uint32_t (*)(void *, int32_t, int32_t, int32_t, int32_t)>(30)(c, 60, 60, 400, 260);
        ASSERT_EQ(Cb<uint32_t (*)(uint32_t, void *)>(32)(1, c), 0u);
        win = alive_window_from_window_id(cd->window_id);
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(WaitFor([&] { return xvt_test_x_is_mapped(win); }));
        xvt_test_run_for(50);
    }
    void ClickCell(int column, int row) {
        RCT r{};
        ASSERT_TRUE(cell_get_rectangle_from_area_indices(cd->area, &r, 2 * column + 1, 2 * row + 1));
        xvt_test_x_click(win, PNT{(short)((r.top + r.bottom) / 2), (short)((r.left + r.right) / 2)}, 0, false);
    }
    std::string Field() {
        char text[256] = "";
        if (cd->edit_field)
            cell_get_string_from_text_window(cd->edit_field, text, sizeof text);
        return text;
    }
    void Key(unsigned long keysym) {
        xvt_test_x_key(cd->edit_field ? cd->edit_field : win, keysym);
        xvt_test_run_for(20);
    }
    int (*saved)(int, const char *) = nullptr;
    KdiWindowDestroyFn savedDestroy = nullptr;
    CellData *cd = nullptr;
    WINDOW win = nullptr;
};

TEST_F(KdiInputMotif, EditFieldKeysReachTheLibrary) {
    Open();
    ClickCell(1, 1);
    ASSERT_TRUE(WaitFor([&] { return cd->edit_field != nullptr; }));
    EXPECT_EQ(Field(), "abc");
    xvt_scr_set_focus_vobj(cd->edit_field);
    xvt_test_run_for(50);
    // The whole text is selected: the keys replace it.
    Key(XK_x);
    Key(XK_y);
    ASSERT_TRUE(WaitFor([&] { return Field() == "xy"; })) << Field();
    ClickCell(1, 1);
    xvt_test_run_for(50);
    EXPECT_EQ(Field(), "xy") << "a second click keeps the typing";
    Key(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return !vHeard.empty(); }));
    EXPECT_EQ(vHeard[0].text, "xy");
    EXPECT_EQ(vHeard[0].movingOn, 0u);
    EXPECT_EQ(vHeard[0].row, 1u);
    EXPECT_EQ(vHeard[0].column, 2u);
    Key(XK_Tab);
    ASSERT_TRUE(WaitFor([&] { return vHeard.size() == 2; }));
    EXPECT_EQ(vHeard[1].movingOn, 1u);
    // Escape: the cell's own text again, the library not told.
    Key(XK_z);
    Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return Field() == "abc"; })) << Field();
    EXPECT_EQ(vHeard.size(), 2u);
}

TEST_F(KdiInputMotif, AClickOnAClickableCellTellsItsIds) {
    Open();
    ClickCell(0, 2);
    ASSERT_TRUE(WaitFor([&] { return !vHeard.empty(); }));
    EXPECT_EQ(vHeard[0].what, "click");
    EXPECT_EQ(vHeard[0].row, 2u);
    EXPECT_EQ(vHeard[0].column, 1u);
    EXPECT_EQ(cd->edit_field, nullptr);
    // Closed by the library's call-back: its destroy entry hears of it.
    vHeard.clear();
    EXPECT_EQ(Cb<uint32_t (*)(void *)>(39)(cd), 0u);
    EXPECT_TRUE(WaitFor([&] { return !vHeard.empty(); }));
    ASSERT_FALSE(vHeard.empty());
    EXPECT_EQ(vHeard[0].what, "destroy");
    cd = nullptr;
}

}  // namespace
