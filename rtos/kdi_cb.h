// The call-backs a kernel-awareness library reaches the debugger through,
// registered by number (rtos/kdi_api.h): target memory and registers,
// expressions and command lines, label texts, the refresh of the views, the
// library's settings, the error mode and messages. Each catches every
// unwind at its boundary: nothing unwinds through the library's frames.
// Texts handed to the library stay the debugger's, valid until the next
// call of the same call-back. Also the hook table through which the window
// call-backs reach the kernel windows (rtos/kdi_windows.cpp).
#pragma once

#include <cstdint>

#include "rtos/kdi_api.h"

extern "C" {

// 37: one value of size bits (1 to 64, low byte counts) at the address: 0,
// or 2 with value 0 and status 3 when nothing could be read.
uint32_t kdi_cb_read_memory(const KdiAddress *addr, uint32_t fSigned, uint32_t size, KdiValue *value,
                            uint32_t *status);
// 38: writes one value; 0, or 2.
uint32_t kdi_cb_write_memory(const KdiAddress *addr, uint32_t fSigned, uint32_t size, const KdiValue *value);
// 41, 42: an instrument register; 0, or 2.
uint32_t kdi_cb_read_register(uint32_t reg, KdiRegisterValue *value);
uint32_t kdi_cb_write_register(uint32_t reg, const KdiRegisterValue *value);
// 43, three-argument form: scope 0 global, 1 current; 0, or 2. A text
// "#line" runs the command line, "##eval scopeless expr" evaluates in the
// global scope, "##text" asks for a memory window.
uint32_t kdi_cb_evaluate(const char *text, KdiEvalResult *result, uint32_t scope);
// 43, two-argument form: always the current scope.
uint32_t kdi_cb_evaluate_current(const char *text, KdiEvalResult *result);
// 44: the label text of the address (flags' low byte 0: also label+offset
// up to two units below); 0, or 2.
uint32_t kdi_cb_address_to_symbol(const KdiAddress *addr, uint32_t flags, const char **text);
// 45: re-reads the target state and refreshes the views.
uint32_t kdi_cb_refresh_state(void);
// 46: the library setting's value, null when it is missing or empty.
// "\name" is the setting name itself, any other name gets "kdi_".
const char *kdi_cb_get_setting(const char *name);
// 47: stores the setting; 0, or 2 when the name or value is refused.
uint32_t kdi_cb_set_setting(const char *name, const char *value);
// 48: deletes "kdi_" name; the name, or null when it is refused.
const char *kdi_cb_delete_setting(const char *name);
// 49: sets the error mode (0 for anything but 0 to 2); the argument.
uint32_t kdi_cb_set_error_mode(uint32_t mode);
// 51: an error box with the text; 0.
uint32_t kdi_cb_show_message(const char *text);
// 52, 53: the registers of a class created through the library; 0, or 2.
uint32_t kdi_cb_read_register_class(uint32_t classId, KdiRegisterValue *values);
uint32_t kdi_cb_write_register_class(uint32_t classId, const KdiRegisterValue *values);
// 54: 2.
uint32_t kdi_cb_not_available(void);
// 55, 56: count consecutive values of size bits; 56 gives each value and
// status as 37 would.
uint32_t kdi_cb_write_memory_block(const KdiAddress *addr, uint32_t fSigned, uint32_t size, uint32_t count,
                                   const KdiValue *values);
uint32_t kdi_cb_read_memory_block(const KdiAddress *addr, uint32_t fSigned, uint32_t size, uint32_t count,
                                  KdiValue *values, uint32_t *statuses);

}  // extern "C"

// The function registered under a call-back number (the three-argument
// form for 43); null above 57.
KdiCallbackFn kdi_callback_table_entry(uint32_t number);

// A heap copy of text with every '/' outside quoted literals doubled (a
// slash after a backslash stays single); null when memory is short.
char *kdi_quote_slashes(const char *text);

// Closes every open KDI window (the library is about to be closed).
void kdi_close_all_windows(void);

// The window call-backs a library opens and fills its kernel windows with:
// each passes to the kernel windows through this table (installed by the
// windows when they are built). The defaults answer as for a missing window,
// without a report: no kernel window can be made. An installed body must not
// unwind: it is called from inside the library.
extern "C" {
typedef void (*KdiWindowFn)(void *cell, void *arg);
}
struct KdiWindowHooks {
    void *(*new_window_data)(void);
    uint32_t (*set_window_attribute)(void *cell, uint32_t property, intptr_t value);
    intptr_t (*get_window_attribute)(void *cell, uint32_t property);
    uint32_t (*add_picture_button)(void *cell, uint32_t id, uint32_t spacers, uint32_t state,
                                   void *action);
    uint32_t (*add_toggle_button)(void *cell, uint32_t id, uint32_t spacers, uint32_t state,
                                  void *action);
    uint32_t (*get_button_state)(void *cell, uint32_t id);
    uint32_t (*set_button_state)(void *cell, uint32_t id, uint32_t state);
    uint32_t (*get_toolbar_mode)(void *cell);
    uint32_t (*set_toolbar_mode)(void *cell, uint32_t mode);
    uint32_t (*clear_toolbar)(void *cell);
    uint32_t (*show_toolbar_buttons)(void *cell);
    uint32_t (*add_column)(void *cell, const char *title, const char *width, uint32_t id);
    uint32_t (*add_column_gap)(void *cell, int32_t pixels);
    uint32_t (*add_row)(void *cell, uint32_t id);
    uint32_t (*add_row_gap)(void *cell, int32_t pixels);
    int32_t (*get_row_gap_before)(void *cell, uint32_t id);
    int32_t (*get_row_gap_after)(void *cell, uint32_t id);
    uint32_t (*delete_row)(void *cell, uint32_t id, int32_t gap);
    uint32_t (*insert_row)(void *cell, uint32_t id, uint32_t before, int32_t above, int32_t below);
    uint32_t (*get_previous_row)(void *cell, uint32_t id);
    uint32_t (*get_next_row)(void *cell, uint32_t id);
    uint32_t (*update_layout)(void *cell);
    void *(*get_cell)(void *cell, uint32_t row, uint32_t column);
    void *(*find_cell)(void *cell, uint32_t key);
    uint32_t (*reset_cell)(void *kcell);
    uint32_t (*set_cell_attribute)(void *kcell, uint32_t attribute, intptr_t value);
    intptr_t (*get_cell_attribute)(void *kcell, uint32_t attribute);
    uint32_t (*redraw_cell)(void *cell, void *kcell);
    uint32_t (*edit_cell)(void *cell, uint32_t row, uint32_t column);
    uint32_t (*end_edit)(void *cell);
    uint32_t (*set_window_rect)(void *cell, int32_t left, int32_t top, int32_t right,
                                int32_t bottom);
    uint32_t (*get_window_rect)(void *cell, int32_t *left, int32_t *top, int32_t *right,
                                int32_t *bottom);
    uint32_t (*open_window)(uint32_t kind, void *cell);
    void *(*find_window)(intptr_t id);
    uint32_t (*for_all_windows)(KdiWindowFn fn, void *arg);
    uint32_t (*for_kind_once)(uint32_t kind, KdiWindowFn fn, void *arg);
    uint32_t (*for_kind)(uint32_t kind, KdiWindowFn fn, void *arg);
    uint32_t (*close_window)(void *cell);
    uint32_t (*add_popup_item)(void *cell, const char *text, intptr_t arg, void *state,
                               void *action);
    uint32_t (*raise_window)(void *cell);
};
extern KdiWindowHooks kdi_window_hooks;
extern const KdiWindowHooks kdi_window_hook_defaults;

// The window call-backs as the library gets them.
extern "C" {
void *kdi_new_window_data(void);
uint32_t kdi_cb_set_window_attribute(void *cell, uint32_t property, intptr_t value);
intptr_t kdi_cb_get_window_attribute(void *cell, uint32_t property);
uint32_t kdi_cb_add_picture_button(void *cell, uint32_t id, uint32_t spacers, uint32_t state, void *action);
uint32_t kdi_cb_add_toggle_button(void *cell, uint32_t id, uint32_t spacers, uint32_t state, void *action);
uint32_t kdi_cb_get_button_state(void *cell, uint32_t id);
uint32_t kdi_cb_set_button_state(void *cell, uint32_t id, uint32_t state);
uint32_t kdi_cb_get_toolbar_mode(void *cell);
uint32_t kdi_cb_set_toolbar_mode(void *cell, uint32_t mode);
uint32_t kdi_cb_clear_toolbar(void *cell);
uint32_t kdi_cb_show_toolbar_buttons(void *cell);
uint32_t kdi_cb_add_column(void *cell, const char *title, const char *width, uint32_t id);
uint32_t kdi_cb_add_column_gap(void *cell, int32_t pixels);
uint32_t kdi_cb_add_row(void *cell, uint32_t id);
uint32_t kdi_cb_add_row_gap(void *cell, int32_t pixels);
int32_t kdi_cb_get_row_gap_before(void *cell, uint32_t id);
int32_t kdi_cb_get_row_gap_after(void *cell, uint32_t id);
uint32_t kdi_cb_delete_row(void *cell, uint32_t id, int32_t gap);
uint32_t kdi_cb_insert_row(void *cell, uint32_t id, uint32_t before, int32_t above, int32_t below);
uint32_t kdi_cb_get_previous_row(void *cell, uint32_t id);
uint32_t kdi_cb_get_next_row(void *cell, uint32_t id);
uint32_t kdi_cb_update_layout(void *cell);
void *kdi_cb_get_cell(void *cell, uint32_t row, uint32_t column);
void *kdi_cb_find_cell(void *cell, uint32_t key);
uint32_t kdi_cb_reset_cell(void *kcell);
uint32_t kdi_cb_set_cell_attribute(void *kcell, uint32_t attribute, intptr_t value);
intptr_t kdi_cb_get_cell_attribute(void *kcell, uint32_t attribute);
uint32_t kdi_cb_redraw_cell(void *cell, void *kcell);
uint32_t kdi_cb_edit_cell(void *cell, uint32_t row, uint32_t column);
uint32_t kdi_cb_end_edit(void *cell);
uint32_t kdi_cb_set_window_rect(void *cell, int32_t left, int32_t top, int32_t right, int32_t bottom);
uint32_t kdi_cb_get_window_rect(void *cell, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);
uint32_t kdi_cb_open_window(uint32_t kind, void *cell);
void *kdi_cb_find_window(intptr_t id);
uint32_t kdi_cb_for_all_windows(KdiWindowFn fn, void *arg);
uint32_t kdi_cb_for_kind_once(uint32_t kind, KdiWindowFn fn, void *arg);
uint32_t kdi_cb_for_kind(uint32_t kind, KdiWindowFn fn, void *arg);
uint32_t kdi_cb_close_window(void *cell);
uint32_t kdi_cb_add_popup_item(void *cell, const char *text, intptr_t arg, void *state, void *action);
uint32_t kdi_cb_raise_window(void *cell);
// 57: the command string's answer text ("0" for failure).
const char *kdi_cb_command(const char *text);
}
