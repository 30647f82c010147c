// Until the memory windows are built, a new memory window is an interim
// owner of a cell window: the demo's X memory from address 0, eight words a
// row behind an address column, a header row, the memory windows' class and
// toolbar strip. A click on a word opens the edit field over it; Return and
// Escape close it again without writing anything.
#include <cstdio>

#include "gui/datawin/datawin.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/cellwin.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "support/compiler.h"
#include "support/error.h"
#include "support/res.h"
#include "target/adr.h"

namespace {

enum { kWords = 8, kRows = 16, kXSpace = 2 };

// A word of X memory as six hex digits; question marks when the instrument
// cannot be asked now or the read fails.
void Word(uint32_t offset, char *buffer) {
    snprintf(buffer, CELL_TEXT_MAX, "??????");
    if (!gdi_GotInterfaceAccess())
        return;
    try {
        RecoveryPoint guard;
        uint32_t w = GetTargetWord(AdrtFMemSpaceOffset(kXSpace, offset));
        snprintf(buffer, CELL_TEXT_MAX, "%06X", (unsigned)(w & 0xFFFFFF));
    } catch (const QpkUnwind &) {
    }
    gdi_ReleaseInterfaceLock();
}

void Text(int column, int row, char *buffer, void *) {
    if (row == 0)
        snprintf(buffer, CELL_TEXT_MAX, column == 0 ? "address" : "+%d", column - 1);
    else if (column == 0)
        snprintf(buffer, CELL_TEXT_MAX, "x:%04X", (unsigned)((row - 1) * kWords));
    else
        Word((uint32_t)((row - 1) * kWords + column - 1), buffer);
}

void Click(WINDOW win, int column, int row, int, int, void *) {
    if (column < 1 || row < 1)
        return;
    cell_move_editfield(win, column, row, 2);
    if (CellData *r = cell_data_of_window(win); r && r->edit_field)
        xvt_scr_set_focus_vobj(r->edit_field);
}

void Close(WINDOW win, int, int, const char *, void *) { cell_destroy_editfield(win); }

}  // namespace

QPK_INTERIM long launch_memory_window_by_resource(int) {
    CellData *r = new_cell_data();
    if (!r)
        return 0;
    increment_reference_count(r);  // ours, until the window holds its own
    cell_add_width_description(r, 1, 1, 1, "address");
    cell_add_width_description(r, kWords, 1, 1, "000000");
    cell_add_width_description(r, 1, 1, 0, nullptr);
    cell_add_height_description(r, kRows + 1, 1, 1);
    cell_add_height_description(r, 1, 1, 0);
    cell_set_attribute(r, CELL_ATTR_PAD_LEFT, 2);
    cell_set_attribute(r, CELL_ATTR_PAD_RIGHT, 2);
    cell_set_attribute(r, CELL_ATTR_TITLE, reinterpret_cast<intptr_t>("memory"));
    cell_set_attribute(r, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>("memory_window"));
    cell_set_attribute(r, CELL_ATTR_FONT_FAMILY, 3);
    cell_set_attribute(r, CELL_ATTR_SIZE_TO_AREA, 1);
    cell_set_attribute(r, CELL_ATTR_TOOLBAR, GetBoolRes("mem_toolbar_hidden") ? 1 : 2);
    cell_set_attribute(r, CELL_ATTR_TOOLBAR_HEIGHT, 45);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 392, 0, CELL_BUTTON_RELEASED, nullptr);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 604, 0, CELL_BUTTON_RELEASED, nullptr);
    cell_set_call_back(r, CELL_CB_CREATE_TOOLBAR, reinterpret_cast<CellCallbackFn>(cell_create_toolbar), nullptr);
    cell_set_call_back(r, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
    cell_set_call_back(r, CELL_CB_DOWN_0, reinterpret_cast<CellCallbackFn>(Click), nullptr);
    cell_set_call_back(r, CELL_CB_EDIT_RETURN, reinterpret_cast<CellCallbackFn>(Close), nullptr);
    cell_set_call_back(r, CELL_CB_EDIT_ESCAPE, reinterpret_cast<CellCallbackFn>(Close), nullptr);
    WINDOW win = invoke_win525(r, EM_ALL);
    release_reference(r);
    return reinterpret_cast<long>(win);
}
