// The first line (or column) a scroll action leaves a text list at: the
// stack and trace windows scroll their lines alike.
#include "gui/windows/windows.h"

int list_scroll_target(int what, int pos, int first, int inView, int total) {
    int change;
    switch (what) {
    case SC_LINE_UP: change = -1; break;
    case SC_LINE_DOWN: change = 1; break;
    case SC_PAGE_UP: change = -inView; break;
    case SC_PAGE_DOWN: change = inView; break;
    case SC_THUMB:
    case SC_THUMBTRACK: change = pos - first; break;
    default: return -1;
    }
    int to = first + change;
    int last = total > inView ? total - inView + 1 : 1;
    if (to > last)
        to = last;
    if (to < 1)
        to = 1;
    return to;
}
