// The call log's line format and its printers: the pieces of the before-call
// and after-call lines, the names of return codes and value states, and one
// printer per argument type of the instrument interface.
//
// A printer takes the item's name (or null), its value and its index in the
// line: index above 0 appends ", ", a name appends itself and " = ", then the
// value's text follows. Every piece goes through gdilog_append; printers never
// test whether the log is on (the wrappers do). A null pointer to a value the
// printer would read prints "(null)".
#pragma once

#include "calllog/buffer.h"
#include "target/di.h"

// --- Lines ------------------------------------------------------------------------

// "> " name "(" ... ")\n" and "< " name " " ... "\n".
void gdilog_begin_call(const char *name);
void gdilog_end_call(void);
void gdilog_begin_return(const char *name);
void gdilog_end_return(void);

// The wrapper form's two tests. Each first writes the lines that signal
// handlers left, then tests the log afresh; when it is active it begins the
// line with the call's name and answers 1.
inline int gdilog_begin_call_line(const char *name) {
    if (vGdiLogDeferred) gdilog_write_deferred();
    if (!gdilog_active()) return 0;
    gdilog_begin_call(name);
    return 1;
}
inline int gdilog_begin_return_line(const char *name) {
    if (vGdiLogDeferred) gdilog_write_deferred();
    if (!gdilog_active()) return 0;
    gdilog_begin_return(name);
    return 1;
}

// ", " when index > 0, then name and " = " when there is a name.
void gdilog_dump_arg_prefix(const char *name, int index);
// "DI_OK" .. "DI_ERR_FATAL" for 0 to 7, "unknown" for any other code.
void gdilog_dump_return_code(const char *name, DiUInt32T code, int index);
// "DI_VS_DEFINED" .. "DI_VS_UNKNOWN" for 0 to 3, "Status?" otherwise; no prefix.
void gdilog_dump_value_status(DiUInt32T state);

// --- Argument printers ------------------------------------------------------------

extern const char gdilog_not_dumped[]; // "<not dumped>"

// A row of a flag-name table; the table ends with a null name.
struct GdiLogFlagName {
    DiUInt32T flag;
    const char *name;
};
extern const GdiLogFlagName gdilog_callback_type_names[];

void gdilog_dump_uint32(const char *name, DiUInt32T value, int index); // 0x%08lx
void gdilog_dump_uint32_ref(const char *name, const DiUInt32T *value, int index);
void gdilog_dump_pointer(const char *name, const void *value, int index); // the pointer
void gdilog_dump_string(const char *name, const char *text, int index);   // "text"
void gdilog_dump_string_ref(const char *name, const char *const *text, int index);
// The first n characters of text between quotes ("(null)" for null).
void gdilog_dump_string_n(const char *name, const char *text, size_t n, int index);
void gdilog_dump_bool(const char *name, DiBoolT value, int index); // TRUE, FALSE
void gdilog_dump_bool_ref(const char *name, const DiBoolT *value, int index);
void gdilog_dump_value64(const char *name, DiValueT value, int index); // 0x + 16 digits
void gdilog_dump_hex64(DiValueT value);                                // no prefix
void gdilog_dump_address(const char *name, DiAddrT address, int index);
void gdilog_dump_bp_method(const char *name, DiUInt32T method, int index);
void gdilog_dump_breakpoint(const char *name, DiBreakpointT bp, int index);
void gdilog_dump_bp_entry(const char *name, const DiBreakpointIdT *entry, int index);
void gdilog_dump_callback_types(const char *name, DiUInt32T types, int index);
void gdilog_dump_mem_value(const DiMemValueT &value); // no prefix
void gdilog_dump_mem_values(const char *name, const DiMemValueT *values, DiUInt32T count,
                            int index);
// Mode 1 adds each entry's result.
void gdilog_dump_profile_info(const char *name, const DiProfileT *profile, int index, int mode);
void gdilog_dump_reg_value_plain(const char *name, DiRegisterValueT value, int index);
void gdilog_dump_reg_value(const char *name, const DiRegisterValueT *value, int index);
void gdilog_dump_comm_type(const char *name, DiUInt32T types, int index);
void gdilog_dump_rs232_handshake(const char *name, DiUInt32T handshake, int index);
// "<not dumped>" in place of a value the log does not show.
void gdilog_dump_opaque(const char *name, int index);
// "(null)" in place of a value behind a null pointer.
void gdilog_dump_null(const char *name, int index);

// --- Printers of the composite records --------------------------------------------

// The set-up record field by field; mode (0 before, 1 after the call) does
// not change the text.
void gdilog_dump_comm_setup(const char *name, const DiCommSetupT *setup, int index, int mode);
// Reason mode 0: the reason as a number, 1: as a text, other: left out.
void gdilog_dump_exit_status(const char *name, DiExitStatusT status, int index, int reasonMode);
void gdilog_dump_register_map(const char *name, const GdiRegisterMapEntry *map, DiUInt32T count,
                              int index);
