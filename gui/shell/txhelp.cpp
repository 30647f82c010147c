// Text-edit helpers: the command and kernel windows' panes scroll with their
// window's vertical scroll bar kept in step, and copy lines out. Scrolling the
// object by n lines moves its origin (the first line in view) by -n.
#include "gui/shell/txhelp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

int TxLinesInView(TXEDIT tx) {
    RCT view{};
    if (!xvt_tx_get_view(tx, &view))
        return 0;
    int leading = 0, ascent = 0, descent = 0;
    XVT_FNTID font = xvt_tx_get_font(tx);
    xvt_font_get_metrics(font, &leading, &ascent, &descent);
    xvt_font_destroy(font);
    int height = leading + ascent + descent;
    if (height <= 0)
        return 0;
    return std::max(0, (view.bottom - view.top) / height);
}

void TxScrollToBottom(TXEDIT tx) {
    int e = xvt_tx_get_num_lines(tx) - TxLinesInView(tx) - xvt_tx_get_origin(tx);
    if (e > 0)
        xvt_tx_scroll_vert(tx, -e);
}

void TxSetScrollRangeAndPos(WINDOW win, TXEDIT tx, int fRange, int fPos) {
    if (!fRange && !fPos)
        return;
    int v = TxLinesInView(tx);
    int n = xvt_tx_get_num_lines(tx);
    int o = xvt_tx_get_origin(tx);
    int m = std::max(n - v, 0);
    if (o > m) {
        xvt_tx_reset(tx);
        xvt_tx_scroll_vert(tx, -m);
        o = xvt_tx_get_origin(tx);
    }
    if (fRange || n < v) {
        n = std::max(n, v);
        if (n - v < xvt_sbar_get_pos(win, VSCROLL))
            xvt_sbar_set_pos(win, VSCROLL, 0);
        // The bar never holds a proportion larger than its range.
        if (xvt_sbar_get_proportion(win, VSCROLL) < v) {
            xvt_sbar_set_range(win, VSCROLL, 0, n);
            xvt_sbar_set_proportion(win, VSCROLL, v);
        } else {
            xvt_sbar_set_proportion(win, VSCROLL, v);
            xvt_sbar_set_range(win, VSCROLL, 0, n);
        }
    }
    if (fPos)
        xvt_sbar_set_pos(win, VSCROLL, o);
}

void TxScrollCallback(TXEDIT tx, int originChange, int linesChange) {
    TxSetScrollRangeAndPos(xvt_tx_get_win(tx), tx, linesChange != -1, originChange != -1);
}

void TxDoVScroll(TXEDIT tx, int action, int pos) {
    switch (action) {
    case SC_LINE_UP:
        xvt_tx_scroll_vert(tx, 1);
        break;
    case SC_LINE_DOWN:
        xvt_tx_scroll_vert(tx, -1);
        break;
    case SC_PAGE_UP:
        xvt_tx_scroll_vert(tx, TxLinesInView(tx));
        break;
    case SC_PAGE_DOWN:
        xvt_tx_scroll_vert(tx, -TxLinesInView(tx));
        break;
    case SC_THUMB:
    case SC_THUMBTRACK:
        xvt_tx_scroll_vert(tx, xvt_tx_get_origin(tx) - pos);
        break;
    default:
        break;
    }
}

char *TxGetLine(TXEDIT tx, int par, int line) {
    int len = 0;
    const char *chars = xvt_tx_lock_line(tx, par, line, &len);
    if (!chars || len < 0)
        len = 0;
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(len) + 1));
    if (copy) {
        if (len > 0)
            memcpy(copy, chars, static_cast<size_t>(len));
        copy[len] = '\0';
    }
    xvt_tx_unlock_line(tx);
    return copy;
}

int TxGetSelectedArea(TXEDIT tx, int *startPar, int *startLine, int *startChar, int *endPar, int *endLine,
                      int *endChar) {
    return xvt_tx_get_sel(tx, startPar, startLine, startChar, endPar, endLine, endChar) ? 1 : 0;
}

SLIST TxGetSelectedText(TXEDIT tx) {
    int sp = 0, sl = 0, sc = 0, ep = 0, el = 0, ec = 0;
    TxGetSelectedArea(tx, &sp, &sl, &sc, &ep, &el, &ec);
    SLIST list = xvt_slist_create();
    if (!list)
        return nullptr;
    for (int par = sp; par < ep; par++) {
        int lines = xvt_tx_get_num_par_lines(tx, par);
        // The end paragraph's lines stop at the end line.
        if (par == ep - 1)
            lines = std::min(lines, el);
        for (int line = par == sp ? sl : 0; line < lines; line++) {
            char *text = TxGetLine(tx, par, line);
            if (!text) {
                xvt_slist_destroy(list);
                return nullptr;
            }
            int len = static_cast<int>(strlen(text));
            if (par == ep - 1 && line == el - 1)
                len = std::clamp(ec, 0, len);
            int from = par == sp && line == sl ? std::clamp(sc, 0, len) : 0;
            text[len] = '\0';
            bool ok = xvt_slist_add_at_elt(list, nullptr, text + from, 0);
            free(text);
            if (!ok) {
                xvt_slist_destroy(list);
                return nullptr;
            }
        }
    }
    return list;
}
