// The window call-backs of a kernel-awareness library (rtos/kdi_cb.h): each
// passes to the kernel windows through their hook table, whose defaults
// answer as for a missing window, without a report, until the GUI installs
// the kernel windows' bodies as it starts (gui/windows/kdi_win_cb.cpp).
#include <initializer_list>

#include "rtos/kdi_cb.h"

namespace {

void *no_new_window_data(void) { return nullptr; }
uint32_t no_set_window_attribute(void *, uint32_t, intptr_t) { return 2; }
intptr_t no_get_window_attribute(void *, uint32_t) { return 0; }
uint32_t no_add_picture_button(void *, uint32_t, uint32_t, uint32_t, void *) { return 2; }
uint32_t no_add_toggle_button(void *, uint32_t, uint32_t, uint32_t, void *) { return 2; }
uint32_t no_get_button_state(void *, uint32_t) { return 0; }
uint32_t no_set_button_state(void *, uint32_t, uint32_t) { return 2; }
uint32_t no_get_toolbar_mode(void *) { return 0; }
uint32_t no_set_toolbar_mode(void *, uint32_t) { return 2; }
uint32_t no_clear_toolbar(void *) { return 2; }
uint32_t no_show_toolbar_buttons(void *) { return 2; }
uint32_t no_add_column(void *, const char *, const char *, uint32_t) { return 2; }
uint32_t no_add_column_gap(void *, int32_t) { return 2; }
uint32_t no_add_row(void *, uint32_t) { return 2; }
uint32_t no_add_row_gap(void *, int32_t) { return 2; }
int32_t no_get_row_gap_before(void *, uint32_t) { return 0; }
int32_t no_get_row_gap_after(void *, uint32_t) { return 0; }
uint32_t no_delete_row(void *, uint32_t, int32_t) { return 2; }
uint32_t no_insert_row(void *, uint32_t, uint32_t, int32_t, int32_t) { return 2; }
uint32_t no_get_previous_row(void *, uint32_t) { return 0; }
uint32_t no_get_next_row(void *, uint32_t) { return 0; }
uint32_t no_update_layout(void *) { return 2; }
void *no_get_cell(void *, uint32_t, uint32_t) { return nullptr; }
void *no_find_cell(void *, uint32_t) { return nullptr; }
uint32_t no_reset_cell(void *) { return 2; }
uint32_t no_set_cell_attribute(void *, uint32_t, intptr_t) { return 2; }
intptr_t no_get_cell_attribute(void *, uint32_t) { return 0; }
uint32_t no_redraw_cell(void *, void *) { return 2; }
uint32_t no_edit_cell(void *, uint32_t, uint32_t) { return 2; }
uint32_t no_end_edit(void *) { return 2; }
uint32_t no_set_window_rect(void *, int32_t, int32_t, int32_t, int32_t) { return 2; }
uint32_t no_get_window_rect(void *, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
    for (int32_t *out : {left, top, right, bottom})
        if (out)
            *out = 0;
    return 2;
}
uint32_t no_open_window(uint32_t, void *) { return 2; }
void *no_find_window(intptr_t) { return nullptr; }
uint32_t no_for_all_windows(KdiWindowFn, void *) { return 0; }
uint32_t no_for_kind_once(uint32_t kind, KdiWindowFn, void *) { return kind; }
uint32_t no_for_kind(uint32_t, KdiWindowFn, void *) { return 0; }
uint32_t no_close_window(void *) { return 2; }
uint32_t no_add_popup_item(void *, const char *, intptr_t, void *, void *) { return 2; }
uint32_t no_raise_window(void *) { return 2; }

// Constant, so the table is set before any installer runs.
constexpr KdiWindowHooks kDefaults = {
    no_new_window_data,
    no_set_window_attribute,
    no_get_window_attribute,
    no_add_picture_button,
    no_add_toggle_button,
    no_get_button_state,
    no_set_button_state,
    no_get_toolbar_mode,
    no_set_toolbar_mode,
    no_clear_toolbar,
    no_show_toolbar_buttons,
    no_add_column,
    no_add_column_gap,
    no_add_row,
    no_add_row_gap,
    no_get_row_gap_before,
    no_get_row_gap_after,
    no_delete_row,
    no_insert_row,
    no_get_previous_row,
    no_get_next_row,
    no_update_layout,
    no_get_cell,
    no_find_cell,
    no_reset_cell,
    no_set_cell_attribute,
    no_get_cell_attribute,
    no_redraw_cell,
    no_edit_cell,
    no_end_edit,
    no_set_window_rect,
    no_get_window_rect,
    no_open_window,
    no_find_window,
    no_for_all_windows,
    no_for_kind_once,
    no_for_kind,
    no_close_window,
    no_add_popup_item,
    no_raise_window,
};

}  // namespace

const KdiWindowHooks kdi_window_hook_defaults = kDefaults;
KdiWindowHooks kdi_window_hooks = kDefaults;

extern "C" {

void *kdi_new_window_data(void) {
    return kdi_window_hooks.new_window_data();
}
uint32_t kdi_cb_set_window_attribute(void *cell, uint32_t property, intptr_t value) {
    return kdi_window_hooks.set_window_attribute(cell, property, value);
}
intptr_t kdi_cb_get_window_attribute(void *cell, uint32_t property) {
    return kdi_window_hooks.get_window_attribute(cell, property);
}
uint32_t kdi_cb_add_picture_button(void *cell, uint32_t id, uint32_t spacers, uint32_t state,
                                   void *action) {
    return kdi_window_hooks.add_picture_button(cell, id, spacers, state, action);
}
uint32_t kdi_cb_add_toggle_button(void *cell, uint32_t id, uint32_t spacers, uint32_t state,
                                  void *action) {
    return kdi_window_hooks.add_toggle_button(cell, id, spacers, state, action);
}
uint32_t kdi_cb_get_button_state(void *cell, uint32_t id) {
    return kdi_window_hooks.get_button_state(cell, id);
}
uint32_t kdi_cb_set_button_state(void *cell, uint32_t id, uint32_t state) {
    return kdi_window_hooks.set_button_state(cell, id, state);
}
uint32_t kdi_cb_get_toolbar_mode(void *cell) {
    return kdi_window_hooks.get_toolbar_mode(cell);
}
uint32_t kdi_cb_set_toolbar_mode(void *cell, uint32_t mode) {
    return kdi_window_hooks.set_toolbar_mode(cell, mode);
}
uint32_t kdi_cb_clear_toolbar(void *cell) {
    return kdi_window_hooks.clear_toolbar(cell);
}
uint32_t kdi_cb_show_toolbar_buttons(void *cell) {
    return kdi_window_hooks.show_toolbar_buttons(cell);
}
uint32_t kdi_cb_add_column(void *cell, const char *title, const char *width, uint32_t id) {
    return kdi_window_hooks.add_column(cell, title, width, id);
}
uint32_t kdi_cb_add_column_gap(void *cell, int32_t pixels) {
    return kdi_window_hooks.add_column_gap(cell, pixels);
}
uint32_t kdi_cb_add_row(void *cell, uint32_t id) {
    return kdi_window_hooks.add_row(cell, id);
}
uint32_t kdi_cb_add_row_gap(void *cell, int32_t pixels) {
    return kdi_window_hooks.add_row_gap(cell, pixels);
}
int32_t kdi_cb_get_row_gap_before(void *cell, uint32_t id) {
    return kdi_window_hooks.get_row_gap_before(cell, id);
}
int32_t kdi_cb_get_row_gap_after(void *cell, uint32_t id) {
    return kdi_window_hooks.get_row_gap_after(cell, id);
}
uint32_t kdi_cb_delete_row(void *cell, uint32_t id, int32_t gap) {
    return kdi_window_hooks.delete_row(cell, id, gap);
}
uint32_t kdi_cb_insert_row(void *cell, uint32_t id, uint32_t before, int32_t above, int32_t below) {
    return kdi_window_hooks.insert_row(cell, id, before, above, below);
}
uint32_t kdi_cb_get_previous_row(void *cell, uint32_t id) {
    return kdi_window_hooks.get_previous_row(cell, id);
}
uint32_t kdi_cb_get_next_row(void *cell, uint32_t id) {
    return kdi_window_hooks.get_next_row(cell, id);
}
uint32_t kdi_cb_update_layout(void *cell) {
    return kdi_window_hooks.update_layout(cell);
}
void *kdi_cb_get_cell(void *cell, uint32_t row, uint32_t column) {
    return kdi_window_hooks.get_cell(cell, row, column);
}
void *kdi_cb_find_cell(void *cell, uint32_t key) {
    return kdi_window_hooks.find_cell(cell, key);
}
uint32_t kdi_cb_reset_cell(void *kcell) {
    return kdi_window_hooks.reset_cell(kcell);
}
uint32_t kdi_cb_set_cell_attribute(void *kcell, uint32_t attribute, intptr_t value) {
    return kdi_window_hooks.set_cell_attribute(kcell, attribute, value);
}
intptr_t kdi_cb_get_cell_attribute(void *kcell, uint32_t attribute) {
    return kdi_window_hooks.get_cell_attribute(kcell, attribute);
}
uint32_t kdi_cb_redraw_cell(void *cell, void *kcell) {
    return kdi_window_hooks.redraw_cell(cell, kcell);
}
uint32_t kdi_cb_edit_cell(void *cell, uint32_t row, uint32_t column) {
    return kdi_window_hooks.edit_cell(cell, row, column);
}
uint32_t kdi_cb_end_edit(void *cell) {
    return kdi_window_hooks.end_edit(cell);
}
uint32_t kdi_cb_set_window_rect(void *cell, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) {
    return kdi_window_hooks.set_window_rect(cell, left, top, right, bottom);
}
uint32_t kdi_cb_get_window_rect(void *cell, int32_t *left, int32_t *top, int32_t *right,
                                int32_t *bottom) {
    return kdi_window_hooks.get_window_rect(cell, left, top, right, bottom);
}
uint32_t kdi_cb_open_window(uint32_t kind, void *cell) {
    return kdi_window_hooks.open_window(kind, cell);
}
void *kdi_cb_find_window(intptr_t id) {
    return kdi_window_hooks.find_window(id);
}
uint32_t kdi_cb_for_all_windows(KdiWindowFn fn, void *arg) {
    return kdi_window_hooks.for_all_windows(fn, arg);
}
uint32_t kdi_cb_for_kind_once(uint32_t kind, KdiWindowFn fn, void *arg) {
    return kdi_window_hooks.for_kind_once(kind, fn, arg);
}
uint32_t kdi_cb_for_kind(uint32_t kind, KdiWindowFn fn, void *arg) {
    return kdi_window_hooks.for_kind(kind, fn, arg);
}
uint32_t kdi_cb_close_window(void *cell) {
    return kdi_window_hooks.close_window(cell);
}
uint32_t kdi_cb_add_popup_item(void *cell, const char *text, intptr_t arg, void *state,
                               void *action) {
    return kdi_window_hooks.add_popup_item(cell, text, arg, state, action);
}
uint32_t kdi_cb_raise_window(void *cell) {
    return kdi_window_hooks.raise_window(cell);
}

}  // extern "C"
