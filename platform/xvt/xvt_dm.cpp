// Note boxes, document titles and the toolkit attributes of the task window.
// There is no display: notes go to standard error like error boxes, and
// titles and attributes are only remembered, so that they can be read back.
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>

#include "platform/xvt/xvt.h"

// Without a display a box is its text on standard error, a line of its own.
static void post_box(const char *fmt, va_list ap) {
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    fflush(stderr);
}

void xvt_dm_post_error(const char *fmt, ...) {
    if (!fmt)
        return;
    va_list ap;
    va_start(ap, fmt);
    post_box(fmt, ap);
    va_end(ap);
}

void xvt_dm_post_note(const char *fmt, ...) {
    if (!fmt)
        return;
    va_list ap;
    va_start(ap, fmt);
    post_box(fmt, ap);
    va_end(ap);
}

// The task window has no record of its own without a display: its handle is
// the address of this object.
static char xvtTaskWindow;
static std::map<long, long> xvtAttributes;
static std::map<WINDOW, std::string> xvtTitles;

long xvt_vobj_get_attr(WINDOW, long attr) {
    if (attr == ATTR_TASK_WINDOW)
        return (long)(void *)&xvtTaskWindow;
    auto it = xvtAttributes.find(attr);
    return it == xvtAttributes.end() ? 0 : it->second;
}

void xvt_vobj_set_attr(WINDOW, long attr, long value) {
    if (attr != ATTR_TASK_WINDOW)
        xvtAttributes[attr] = value;
}

void xvt_win_set_doc_title(WINDOW win, const char *title) {
    xvtTitles[win] = title ? title : "";
}

const char *xvt_win_get_doc_title(WINDOW win) {
    auto it = xvtTitles.find(win);
    return it == xvtTitles.end() ? "" : it->second.c_str();
}
