// The call log's markers around every instrument call-back that the system
// services: the lines of the instrument calls the call-back makes stand
// between them, and they stand between the lines of the call during which
// the instrument called back.
#include "calllog/dump.h"
#include "calllog/gdilog.h"

void gdilog_EnterCallback(DiUInt32T type) {
    if (!gdilog_begin_call_line("callback")) return;
    gdilog_dump_callback_types("type", type, 0);
    gdilog_end_call();
}

void gdilog_LeaveCallback(DiUInt32T type) {
    if (!gdilog_begin_return_line("callback")) return;
    gdilog_dump_callback_types("type", type, 0);
    gdilog_end_return();
}
