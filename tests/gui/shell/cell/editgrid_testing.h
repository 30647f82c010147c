// A 6 x 10 grid on a recording window for the in-cell edit field and the
// scrolling tests: columns of 40 and rows of 10 pixels behind separators,
// cell texts "c,r" from the owner, the window font measured into the record.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "cell_testing.h"
#include "gui/framework/color.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/editfld.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace editgrid {

inline int vTextVersion = 0;  // a version that changes the owner's texts

inline void GridText(int c, int r, char *buffer, void *) {
    if (vTextVersion)
        snprintf(buffer, CELL_TEXT_MAX, "v%d:%d,%d", vTextVersion, c, r);
    else
        snprintf(buffer, CELL_TEXT_MAX, "%d,%d", c, r);
}

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        gui_color_reset();
        vTextVersion = 0;
        rec = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        cell_add_width_description(rec, 6, 1, 40, nullptr);
        cell_add_width_description(rec, 1, 1, 0, nullptr);
        cell_add_height_description(rec, 10, 1, 1);  // rows of one line
        cell_add_height_description(rec, 1, 1, 0);
        win = celltest::OpenWindow(rec, false);
        XVT_FNTID f = xvt_dwin_get_font(win);
        cell_set_font_metrics(f, rec);
        xvt_font_destroy(f);
        CellArea *a = static_cast<CellArea *>(increment_reference_count(celltest::BuildArea(win, rec, 10)));
        rec->area = a;
        cell_set_call_back(rec, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(GridText), nullptr);
        xvt_test_log_take();
    }
    void TearDown() override {
        cell_destroy_editfield(win);
        celltest::CloseWindow(win);
        release_reference(rec);
    }
    RCT Cell(int c, int r) {
        RCT rc;
        cell_get_rectangle_from_area_indices(rec->area, &rc, 2 * c + 1, 2 * r + 1);
        return rc;
    }
    std::string FieldText() {
        char buf[CELL_TEXT_MAX];
        cell_get_string_from_text_window(rec->edit_field, buf, sizeof buf);
        return buf;
    }
    std::pair<int, int> EditCell() { return {rec->edit_column, rec->edit_row}; }
    // The log's scroll lines, the window number left out.
    std::vector<std::string> Scrolls() {
        std::vector<std::string> out;
        for (const std::string &l : xvt_test_log_take())
            if (l.rfind("scroll ", 0) == 0)
                out.push_back(l.substr(l.find(' ', 7) + 1));
        return out;
    }
    void ForgetInvalid() { win->invalid = false; }
    // The pending update covers rect.
    bool Invalidated(const RCT &r) {
        const RCT &i = win->invalidRct;
        return win->invalid && i.left <= r.left && i.top <= r.top && i.right >= r.right && i.bottom >= r.bottom;
    }
    CellData *rec = nullptr;
    WINDOW win = nullptr;
};

}  // namespace editgrid
