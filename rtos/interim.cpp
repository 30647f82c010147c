// Minimal bodies of the KDI window call-backs until the cell windows exist:
// no KDI window can be made, so each answers as it answers for a missing
// window, without a report.
#include <initializer_list>

#include "rtos/kdi_cb.h"
#include "support/compiler.h"

extern "C" {

// Answers the window side of the KDI call-backs with fixed results, keeping no state and touching
// no window. Requests that would change or open something give 2, the code rtos/kdi_cb.cpp also
// uses for failure, while questions mostly give 0 or null. A library that asks for window data
// therefore starts with a null handle, and the later calls refuse whatever handle they are given.
// kdi_callback_table_entry takes the address of these functions by name, so their names and C
// linkage must stay as declared.
QPK_INTERIM void *kdi_new_window_data(void) { return nullptr; }
QPK_INTERIM uint32_t kdi_cb_set_window_attribute(void *, uint32_t, intptr_t) { return 2; }
QPK_INTERIM intptr_t kdi_cb_get_window_attribute(void *, uint32_t) { return 0; }
QPK_INTERIM uint32_t kdi_cb_add_picture_button(void *, uint32_t, uint32_t, uint32_t, void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_add_toggle_button(void *, uint32_t, uint32_t, uint32_t, void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_get_button_state(void *, uint32_t) { return 0; }
QPK_INTERIM uint32_t kdi_cb_set_button_state(void *, uint32_t, uint32_t) { return 2; }
QPK_INTERIM uint32_t kdi_cb_get_toolbar_mode(void *) { return 0; }
QPK_INTERIM uint32_t kdi_cb_set_toolbar_mode(void *, uint32_t) { return 2; }
QPK_INTERIM uint32_t kdi_cb_clear_toolbar(void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_show_toolbar_buttons(void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_add_column(void *, const char *, const char *, uint32_t) { return 2; }
QPK_INTERIM uint32_t kdi_cb_add_column_gap(void *, int32_t) { return 2; }
QPK_INTERIM uint32_t kdi_cb_add_row(void *, uint32_t) { return 2; }
QPK_INTERIM uint32_t kdi_cb_add_row_gap(void *, int32_t) { return 2; }
QPK_INTERIM int32_t kdi_cb_get_row_gap_before(void *, uint32_t) { return 0; }
QPK_INTERIM int32_t kdi_cb_get_row_gap_after(void *, uint32_t) { return 0; }
QPK_INTERIM uint32_t kdi_cb_delete_row(void *, uint32_t, int32_t) { return 2; }
QPK_INTERIM uint32_t kdi_cb_insert_row(void *, uint32_t, uint32_t, int32_t, int32_t) { return 2; }
QPK_INTERIM uint32_t kdi_cb_get_previous_row(void *, uint32_t) { return 0; }
QPK_INTERIM uint32_t kdi_cb_get_next_row(void *, uint32_t) { return 0; }
QPK_INTERIM uint32_t kdi_cb_update_layout(void *) { return 2; }
// Both cell lookups give null, and the cell calls below ignore the handle they get, so passing
// that null on does no harm here.
QPK_INTERIM void *kdi_cb_get_cell(void *, uint32_t, uint32_t) { return nullptr; }
QPK_INTERIM void *kdi_cb_find_cell(void *, uint32_t) { return nullptr; }
QPK_INTERIM uint32_t kdi_cb_reset_cell(void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_set_cell_attribute(void *, uint32_t, intptr_t) { return 2; }
QPK_INTERIM intptr_t kdi_cb_get_cell_attribute(void *, uint32_t) { return 0; }
QPK_INTERIM uint32_t kdi_cb_redraw_cell(void *, void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_edit_cell(void *, uint32_t, uint32_t) { return 2; }
QPK_INTERIM uint32_t kdi_cb_end_edit(void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_set_window_rect(void *, int32_t, int32_t, int32_t, int32_t) { return 2; }
// The one function here that writes through its arguments: a caller that ignores the 2 still finds
// an empty rectangle at 0, 0 and not stale stack contents.
QPK_INTERIM uint32_t kdi_cb_get_window_rect(void *, int32_t *left, int32_t *top, int32_t *right,
                                            int32_t *bottom) {
    // Each pointer is tested on its own, so a caller may pass null for the edges it does not want.
    for (int32_t *out : {left, top, right, bottom})
        if (out)
            *out = 0;
    return 2;
}
QPK_INTERIM uint32_t kdi_cb_open_window(uint32_t, void *) { return 2; }
QPK_INTERIM void *kdi_cb_find_window(intptr_t) { return nullptr; }
// The visitor is not called, neither here nor in the two broadcasts by kind below.
QPK_INTERIM uint32_t kdi_cb_for_all_windows(KdiWindowFn, void *) { return 0; }
// Unlike the other two broadcasts, this one hands its kind back: kind 5 gives 5, not 0 and not the
// failure code 2.
QPK_INTERIM uint32_t kdi_cb_for_kind_once(uint32_t kind, KdiWindowFn, void *) { return kind; }
QPK_INTERIM uint32_t kdi_cb_for_kind(uint32_t, KdiWindowFn, void *) { return 0; }
QPK_INTERIM uint32_t kdi_cb_close_window(void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_add_popup_item(void *, const char *, intptr_t, void *, void *) { return 2; }
QPK_INTERIM uint32_t kdi_cb_raise_window(void *) { return 2; }

}  // extern "C"
