// The in-cell edit field on Motif under the tests' Xvfb: real keys typed
// into a field over a grid reach its text, and the cell under it shows the
// sunken two-pixel frame (dark top and left, separator colour bottom and
// right) read back from the server.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <string>

#include "gui/framework/color.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldata.h"
#include "gui/shell/cell/celldraw.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/editfld.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"

// The X libraries keep allocations for the life of the process; leak
// checking leaves them alone.
extern "C" const char *__lsan_default_suppressions() {
    // Each entry names one library; LeakSanitizer ignores a leak when that name matches a frame of
    // the stack that allocated it.
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {

using xvfb_testing::Ms;

// Column and row are written as bare digits, so cell (1,2) reads "12".
void Text(int c, int r, char *buffer, void *) { snprintf(buffer, CELL_TEXT_MAX, "%d%d", c, r); }

// A grid window: the cells painted from the record on every update.
long GridHandler(WINDOW win, EVENT *ev) {
    // The parent gets to see the event first; a nonzero answer means it is dealt with and must not
    // be handled again here.
    if (xvtcm_parent_event(win, ev))
        return 0;
    if (ev->type == E_UPDATE)
        cell_update_cells(win, &ev->v.update.rct);
    return 0;
}

// Runs the event loop in slices of 10 ms until the condition holds or the time is up. The
// condition is evaluated many times, and once more for the result, so it must be free of side
// effects.
template <class Pred> bool WaitFor(Pred pred, long ms = 3000) {
    long until = Ms() + ms;
    while (!pred() && Ms() < until)
        xvt_test_run_for(10);
    return pred();
}

class CellEditMotif : public ::testing::Test {
protected:
    void SetUp() override {
        // The display has to be chosen before the Motif back end is opened on it.
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        rec = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        cell_add_width_description(rec, 4, 1, 60, nullptr);
        cell_add_width_description(rec, 1, 1, 0, nullptr);
        cell_add_height_description(rec, 4, 1, 1);
        cell_add_height_description(rec, 1, 1, 0);
        RCT r;
        xvt_rect_set(&r, 50, 50, 350, 250);
        win = xvt_win_create(W_DOC, &r, "Cell Edit Field", 0, nullptr, 0, EM_ALL, GridHandler,
                             reinterpret_cast<long>(rec));
        ASSERT_NE(nullptr, win);
        XVT_FNTID f = xvt_dwin_get_font(win);
        // The metrics must be in the record before the next step, because the row height is the
        // sum of leading, ascent and descent.
        cell_set_font_metrics(f, rec);
        xvt_font_destroy(f);
        int line = rec->max_leading + rec->max_ascent + rec->max_descent;
        CellArea *a = static_cast<CellArea *>(increment_reference_count(
            cell_create_area_from_descriptions(win, rec, line, 0, 0, rec->width_description, rec->height_description)));
        rec->area = a;
        cell_set_call_back(rec, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
        // Keys and pixels need a window that the server really shows, so the tests wait for it to
        // be mapped and then give pending events, such as the first paint, a little time.
        ASSERT_TRUE(WaitFor([&] { return xvt_test_x_is_mapped(win); }));
        xvt_test_run_for(50);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, in which case there may be no
        // window yet.
        if (win)
            xvt_vobj_destroy(win);
        // Lets events left over from the destruction be handled while the record still exists, as
        // the window was created with a pointer to it.
        xvt_test_run_for(10);
        release_reference(rec);
    }
    // Reads the text afresh on each call, so it can be used in a WaitFor condition. Text beyond 63
    // characters is cut.
    std::string FieldText() {
        char buf[64];
        cell_get_string_from_text_window(rec->edit_field, buf, sizeof buf);
        return buf;
    }
    CellData *rec = nullptr;
    WINDOW win = nullptr;
};

TEST_F(CellEditMotif, TypedKeysReachTheField) {
    EXPECT_NE(0, xvt_vobj_get_attr(NULL_WIN, ATTR_COLOR_DISPLAY));
    cell_move_editfield(win, 1, 2, 0);
    ASSERT_NE(nullptr, rec->edit_field);
    EXPECT_EQ("12", FieldText());
    // The keys are meant for the field, so it takes the focus first, and the event loop runs for a
    // moment to let that happen.
    xvt_scr_set_focus_vobj(rec->edit_field);
    xvt_test_run_for(50);
    // The whole text is selected: the first key replaces it.
    xvt_test_x_key(rec->edit_field, XK_4);
    xvt_test_x_key(rec->edit_field, XK_2);
    // A key travels through the X server and the event loop before it changes the text, so the
    // result is waited for and not read at once.
    EXPECT_TRUE(WaitFor([&] { return FieldText() == "42"; })) << FieldText();
    xvt_test_x_key(rec->edit_field, XK_BackSpace);
    EXPECT_TRUE(WaitFor([&] { return FieldText() == "4"; })) << FieldText();
}

TEST_F(CellEditMotif, TheEditCellHasASunkenFrame) {
    cell_move_editfield(win, 2, 1, 0);
    ASSERT_NE(nullptr, rec->edit_field);
    RCT c;
    // Elements alternate between separators and cells, so column 2 is element 2 * 2 + 1 = 5 and
    // row 1 is element 3.
    ASSERT_TRUE(cell_get_rectangle_from_area_indices(rec->area, &c, 5, 3));
    unsigned long dark = XVT_COLOR_RGB((COLOR)cell_get_attribute(rec, CELL_ATTR_FRAME_DARK_COLOR));
    unsigned long sep = XVT_COLOR_RGB((COLOR)cell_get_attribute(rec, CELL_ATTR_SEPARATOR_COLOR));
    // With equal colours the test could not tell the dark sides from the other two.
    ASSERT_NE(dark, sep);
    // Sampling at the middle of each side keeps clear of the corners, where the two colours meet.
    int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
    // The frame lies outside the cell. The right and bottom edges are exclusive, so its pixels
    // there are right and right + 1, but on the other sides left - 1 and left - 2.
    struct {
        int x, y;
        unsigned long want;
    } pixels[] = {
        {c.left - 2, midY, dark}, {c.left - 1, midY, dark}, {midX, c.top - 2, dark}, {midX, c.top - 1, dark},
        {c.right, midY, sep},     {c.right + 1, midY, sep}, {midX, c.bottom, sep},   {midX, c.bottom + 1, sep},
    };
    for (const auto &p : pixels) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        // The point holds its vertical coordinate first, hence y before x.
        PNT at{(short)p.y, (short)p.x};
        // Painting takes effect on the server some time after the call, so each pixel is given up
        // to two seconds to reach its colour.
        EXPECT_TRUE(WaitFor([&] { return xvt_test_x_pixel(win, at) == p.want; }, 2000))
            << std::hex << xvt_test_x_pixel(win, at) << " want " << p.want;
    }
}

}  // namespace
