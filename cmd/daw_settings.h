// The data-analysis windows' settings: every window is a family of settings
// under "daw.<slot>" (slots dense from 0 below "n_data_analysis_windows"),
// found by its name, never by its slot. "daw.cfg" is the template set the
// configuration dialog edits; slot 9876, named by the reserved name, is that
// dialog's backup. From a window's settings the generator builds the update
// commands that refresh it (a screen-script line, the read lines, a
// transform line); the "update" macro and the graph commands use them, with
// or without the GUI.
#pragma once

#include <string>

#include "expr/macro.h"

// The name that stands for the backup slot wherever a window is looked up.
#define DAW_RESERVED_NAME "#@%!9876!%@#"
enum { DAW_BACKUP_SLOT = 9876 };

// The longest text the dialogs take from a field.
enum { DAW_MAX_FIELD = 255 };

// --- Windows by name ---------------------------------------------------------

// The slot of the window of that name; DAW_BACKUP_SLOT for the reserved
// name; -1 when no window has it or for no name.
int daw_window_number_from_name(const char *name);
// 1 when the name may name a window: not empty, not the reserved name, and
// without '"', '\\' or control characters, since generated commands quote it.
int daw_valid_window_name(const char *name);
// Creates the window with every default and returns 1; 0, changing nothing,
// when a window of that name exists or the name is not valid.
int daw_add_new_window_resources(const char *name);
// 1 when the window exists afterwards (created when missing).
int daw_set_default_resources_if_it_doesnt_have_any(const char *name);
// Deletes the window's settings and moves the later slots down; the backup
// slot is only cleared. Nothing for an unknown name.
void daw_destroy_window_resources(const char *name);

// --- The template set --------------------------------------------------------

void daw_copy_resources_from_window_to_cfg(const char *name);
// The template into the window, whose update commands are then generated
// anew (the outcome is not reported).
void daw_copy_resources_from_cfg_to_window(const char *name);
// The defaults into the template; its name and index stay.
void daw_set_default_cfg_resources(void);
void daw_destroy_cfg_resources(void);
// Generates the template's update commands: "" when consistent, else the
// first error text.
std::string daw_cfg_resources_consistency_check(void);

// --- Update-command lists ----------------------------------------------------

// Hands each stored command to emit, "; " between them; 0 when no window
// has the name.
int daw_add_update_commands(const char *name, UDFAppendFn emit);
// Both find or create the window and mark it as not defined by the set-up;
// 0 when no window could be had (an invalid name).
int daw_clear_update_commands(const char *name);
int daw_add_update_command(const char *name, const char *command);

// --- Name tables -------------------------------------------------------------

// Null-terminated, in table order; valid until the next call of the same one.
const char *const *daw_get_display_styles(void);
const char *const *daw_get_processing_modes(void);
const char *const *daw_get_FFT_windows(void);
const char *const *daw_get_multi_FFT_frame_sizes(void);
const char *const *daw_get_multi_FFT_display_modes(void);  // the labels
// The element types the dialogs offer, null-terminated.
extern const char *const daw_element_types[];

// The number of a name in its table (exact comparison), 0 when absent.
int daw_display_style_number(const char *name);
int daw_processing_mode_number(const char *name);
int daw_FFT_window_number(const char *name);
// The keyword of a multi-FFT display label; "bars" for an unknown label.
const char *daw_multi_FFT_display_keyword(const char *label);

// --- The update-command generator --------------------------------------------
// Each builder answers "" on success or an error text; commands appended
// before an error stay. prefix is "daw.<n>", "daw.cfg" or the backup slot.

std::string daw_generate_update_commands(const char *prefix);
std::string daw_build_representation_command(const char *prefix, int mode, int redraw);
// Puts the source's buffer name into buffer and appends its read commands.
std::string daw_build_source_commands(std::string &buffer, const char *prefix, int source);
std::string daw_build_read_command(const char *prefix, const std::string &buffer, int source);
std::string daw_build_transform_command(const char *prefix, int mode, const std::string &buffer1,
                                        const std::string &buffer2);
void daw_append_update_command_resource(const char *prefix, const char *command);
