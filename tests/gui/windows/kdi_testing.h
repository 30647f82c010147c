// What the KDI window's tests share: a table built the way the library
// builds one (header row first, columns and rows under its ids), the
// reports the client made (the reporter hook replaced, so that a level-2
// report does not end the test), and a cell window opened on the table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/framework/color.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/windows/kdi_win.h"
#include "platform/xvt/xvt_test.h"
#include "rtos/kdi.h"
#include "support/dblavl.h"
#include "support/res.h"

namespace kditest {

inline std::vector<std::pair<int, std::string>> vReports;

inline int RecordReport(int level, const char *text) {
    vReports.emplace_back(level, text ? text : "");
    return level == KDI_LEVEL_NOTICE ? 0 : 1;
}

inline void AddColumn(KdiWindow *w, uint32_t id, const char *title, const char *widthText) {
    if (!dbl_avl_find_value(w->rows, KDI_HEADER_ROW))
        dbl_avl_insert_value_after(w->rows, KDI_HEADER_ROW, kdi_row_new(), 0);
    dbl_avl_insert_value_after(w->columns, id, kdi_column_new(title, widthText), 0xFFFFFFFEu);
    w->columns_added++;
    kdi_cell_at_ids(w, KDI_HEADER_ROW, id)->text = strdup(title);
}

inline void AddRow(KdiWindow *w, uint32_t id) { dbl_avl_insert_value_after(w->rows, id, kdi_row_new(), 0xFFFFFFFEu); }

inline void SetText(KdiWindow *w, uint32_t row, uint32_t column, const std::string &text) {
    KdiCell *c = kdi_cell_at_ids(w, row, column);
    free(c->text);
    c->text = strdup(text.c_str());
}

class KdiTable : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        gui_color_reset();
        SetIntRes("desktop_fontsize", 10);
        vReports.clear();
        saved = kdi_report;
        kdi_report = RecordReport;
    }
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        if (cd)
            release_reference(cd);
        else if (table)
            kdi_window_release(table);
        kdi_report = saved;
        kdi_error_mode = KDI_ERRORS_QUIET;
        gui_color_set_display_type(-1);
    }
    // Columns 1..columns titled "Cn" and measured by "XXXX", rows 1..rows
    // with texts "r,c".
    KdiWindow *Build(int columns, int rows) {
        table = kdi_window_new();
        for (int c = 1; c <= columns; c++)
            AddColumn(table, c, ("C" + std::to_string(c)).c_str(), "XXXX");
        for (int r = 1; r <= rows; r++) {
            AddRow(table, r);
            for (int c = 1; c <= columns; c++)
                SetText(table, r, c, std::to_string(r) + "," + std::to_string(c));
        }
        kdi_build_row_order(table);
        kdi_build_column_order(table);
        return table;
    }
    // The table on a cell window: the record holds it as client data, its
    // slots are installed, minimum size 10 x 10, both ranges 0..100.
    WINDOW Open(int width, int height) {
        cd = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        cell_set_attribute(cd, CELL_ATTR_CLIENT_DATA, reinterpret_cast<intptr_t>(table));
        kdi_install_draw_slots(cd, table);
        cell_set_attribute(cd, CELL_ATTR_MIN_WIDTH, 10);
        cell_set_attribute(cd, CELL_ATTR_MIN_HEIGHT, 10);
        cell_set_attribute(cd, CELL_ATTR_VRANGE_HIGH, 100);
        cell_set_attribute(cd, CELL_ATTR_HRANGE_HIGH, 100);
        cell_set_attribute(cd, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>("KDI_window"));
        kdi_describe_layout(cd, table->row_count, table->column_count);
        RCT r;
        xvt_rect_set(&r, 0, 0, (short)width, (short)height);
        cell_set_initial_rectangle(cd, &r);
        win = invoke_win525(cd, EM_ALL);
        return win;
    }
    void Size(int width, int height) {
        EVENT ev{};
        ev.type = E_SIZE;
        ev.v.size.width = (short)width;
        ev.v.size.height = (short)height;
        xvt_win_dispatch_event(win, &ev);
    }
    int (*saved)(int, const char *) = nullptr;
    KdiWindow *table = nullptr;
    CellData *cd = nullptr;
    WINDOW win = nullptr;
};

}  // namespace kditest
