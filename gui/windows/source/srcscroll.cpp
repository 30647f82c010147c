// The source window's scrolling and keys: scroll-bar actions become deltas
// in lines or columns, clamped to the shown file, the longest line and the
// disassembly cache; pixels already drawn are moved and only the strip left
// uncovered is painted. The position bar's edit fields turn Enter into
// commands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cmd/cmd.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "gui/windows/source/srcact.h"
#include "support/res.h"
#include "target/adr.h"

namespace {

// Covers the full client width but only whole text lines. ScrollSrcColumns narrows the sides
// further before it moves pixels.
RCT TextArea(WINDOW win) {
    RCT r{};
    xvt_vobj_get_client_rect(win, &r);
    r.top = src.text_top;
    r.bottom = static_cast<short>(src.text_top + src.line_height * src.lines_in_view);
    return r;
}

// Thumb range used for disassembly, which has no line count to scale by. The second argument of
// max keeps the range at lines_in_view or more when line_height is still 0.
int AsmThumbRange() { return std::max(src.lines_in_view * src.line_height, src.lines_in_view); }

// Returns a signed number of lines or columns, with 0 meaning nothing to do. The SRC_SCROLL_START
// and SRC_SCROLL_END markers come back only for a vertical thumb in the disassembly, so
// ScrollSrcLines and ScrollSrcColumns never have to recognise them.
int ScrollDelta(const EVENT *ev) {
    bool vertical = ev->type == E_VSCROLL;
    int page = vertical ? src.lines_in_view : src.cols_in_view;
    int pos = ev->v.scroll.pos;
    switch (ev->v.scroll.what) {
    case SC_LINE_UP: return -1;
    case SC_LINE_DOWN: return 1;
    case SC_PAGE_UP: return -page;
    case SC_PAGE_DOWN: return page;
    case SC_THUMB:
    case SC_THUMBTRACK:
        if (!vertical)
            return pos - src.first_col;
        if (src.window_type == 0)
            return pos - src.first_line;
        // Dragging is ignored in the disassembly; only the final SC_THUMB moves the view.
        if (ev->v.scroll.what == SC_THUMBTRACK)
            return 0;
        if (pos == 0)
            return SRC_SCROLL_START;
        if (pos >= AsmThumbRange() - src.lines_in_view)
            return SRC_SCROLL_END;
        // The middle of the range means no movement. With 20 lines of 16 pixels the range is 320:
        // position 200 gives 200 - 160 = 40 lines down, and 300 or more has already been taken as
        // the end.
        return pos - AsmThumbRange() / 2;
    default: return 0;
    }
}

ADRT MaskedAddress(ADRT a) {
    AdrtApplyAddressBusMask(&a);
    return a;
}

void Beep() { xvt_scr_beep(); }

}  // namespace

void ScrollSrcLines(WINDOW win, int delta) {
    long d = delta;
    if (src.first_line + d < 1)
        d = 1 - src.first_line;
    else if (src.first_line + d + src.lines_in_view > src.shown_line_count)
        d = src.shown_line_count - src.first_line - src.lines_in_view + 1;
    // A file shorter than the window: the clamp above may point below 1.
    if (src.first_line + d < 1)
        d = 1 - src.first_line;
    // Pending painting is finished while first_line still has its old value. Done later, it would
    // mix with pixels that have already moved.
    xvt_dwin_update(win);
    if (d != 0) {
        src.first_line += static_cast<int>(d);
        xvt_sbar_set_pos(win, VSCROLL, src.first_line);
        RCT r = TextArea(win);
        // Content moves against the scroll direction: d = 3 with 16-pixel lines shifts the pixels
        // up by 48.
        xvt_dwin_scroll_rect(win, &r, 0, static_cast<int>(-d * src.line_height));
    }
    // The view line must stay inside the window, and this is checked even when nothing scrolled.
    // After scrolling up it lands on the bottom line, otherwise on the top one.
    if (src.view_line < src.first_line || src.view_line > src.first_line + src.lines_in_view - 1)
        XXSetViewPosition(d < 0 ? src.first_line + src.lines_in_view - 1 : src.first_line, 0);
}

void ScrollSrcColumns(WINDOW win, int delta) {
    int d = delta;
    if (src.first_col + d < 1)
        d = 1 - src.first_col;
    else if (src.first_col + d + src.cols_in_view > src.max_line_length)
        d = src.max_line_length - src.first_col - src.cols_in_view + 1;
    // When the longest line is narrower than the window, the clamp above gives a column below 1;
    // this brings it back to column 1.
    if (src.first_col + d < 1)
        d = 1 - src.first_col;
    xvt_dwin_update(win);
    if (d == 0)
        return;
    src.first_col += d;
    xvt_sbar_set_pos(win, HSCROLL, src.first_col);
    RCT r = TextArea(win);
    // Only the text cells move sideways; whatever is drawn left of text_left stays in place.
    r.left = src.text_left;
    r.right = static_cast<short>(src.text_left + src.char_width * src.cols_in_view);
    // A jump wider than the view needs no exact distance, since no old pixel remains usable. With
    // 80 columns in view, d = 500 shifts by 81 cells, which empties the rectangle.
    int shift = std::abs(d) > src.cols_in_view ? src.cols_in_view + 1 : std::abs(d);
    xvt_dwin_scroll_rect(win, &r, (d < 0 ? shift : -shift) * src.char_width, 0);
}

// Rows here are indexes into the disassembly cache, not addresses. Moving past either end of the
// cache extends it or shows a new address; a nonzero append forces extension at the lower end.
void ScrollAsmLines(WINDOW win, int delta, int append) {
    int d = delta;
    if (d < 0 && -d > src.asm_first_visible) {
        ADRT b = ADRT_NONE;
        // Cache rows can lack an address, so the first row that has one becomes the reference for
        // going back.
        for (int i = 0; i <= src.asm_last_index && b == ADRT_NONE; i++)
            b = AsmAddressAtIndex(i);
        if (b == ADRT_NONE) {
            b = src_services.cur_address();
            if (b == ADRT_NONE)
                b = 0;
        }
        ADRT start = src_act.preceding_line_start(b);
        // Only the rows missing above the cache are requested: with asm_first_visible 5 and delta
        // -20, that is 15 before b.
        ADRT a = src_act.backward_disassembly(b, start, -d - src.asm_first_visible);
        if (a == ADRT_NONE)
            a = src_services.cur_address();
        if (a != ADRT_NONE)
            a = MaskedAddress(a);
        // An address equal to b means there was no progress upwards, so the code falls through and
        // stops at the top cached row. Otherwise ShowAsmAddress changes the view and no pixels are
        // moved here.
        if (a != ADRT_NONE && a != b) {
            ShowAsmAddress(win, a);
            src.asm_first_visible = 0;
            return;
        }
        d = -src.asm_first_visible;
    }
    if (d > 0 && src.asm_last_index < src.asm_first_visible + d + src.lines_in_view - 1) {
        // Number of rows missing below: first visible 10, delta 20 and 20 lines need row 49, so a
        // cache ending at row 39 lacks 10.
        int n = src.asm_first_visible + d + src.lines_in_view - 1 - src.asm_last_index;
        if (src.asm_end_address != ADRT_NONE) {
            // The target is estimated at 4 bytes per missing row, so 10 rows mean 40 bytes past
            // the cached end. It only decides between extending the cache and starting afresh at
            // e.
            ADRT e = MaskedAddress(AdrtFMemSpaceOffset(1, OffsetFAdrt(src.asm_end_address) + 4u * static_cast<uint32_t>(n)));
            if (append || src_services.near_enough(src.asm_end_address, e, src.lines_in_view)) {
                FillAsmCache(win, src.asm_end_address, n, 1, 0);
            } else {
                ShowAsmAddress(win, e);
                src.asm_first_visible = 0;
                return;
            }
        }
    }
    // Tested against asm_last_index after the fill, which may have gained fewer rows than
    // requested. The lower clamp comes last, so an asm_last_index of -1 still cannot make the
    // first row negative.
    if (src.asm_first_visible + d > src.asm_last_index)
        d = src.asm_last_index - src.asm_first_visible;
    if (src.asm_first_visible + d < 0)
        d = -src.asm_first_visible;
    xvt_dwin_update(win);
    if (d != 0) {
        src.asm_first_visible += d;
        RCT r = TextArea(win);
        xvt_dwin_scroll_rect(win, &r, 0, -d * src.line_height);
    }
}

void ScrollAsmView(WINDOW win, int delta) {
    if (delta == SRC_SCROLL_END || delta == SRC_SCROLL_START) {
        ADRT start = ADRT_NONE, end = ADRT_NONE;
        if (!src_act.code_section_range(src.view_address, &start, &end)) {
            notify(0, 0, 0, "The selected viewing position is outside any known module");
            return;
        }
        ADRT to = delta == SRC_SCROLL_END ? src_act.preceding_line_start(end) : start;
        ShowAsmAddress(win, to);
        // The index is looked up after ShowAsmAddress, because indexes from before it may refer to
        // other rows.
        SetAsmCursor(AsmIndexOfAddress(to), 1);
        return;
    }
    ScrollAsmLines(win, delta, 0);
    // The cursor is dragged along with the view: with first row 30 and 20 lines, a cursor at row
    // 55 is put on row 49.
    if (src.asm_cursor < src.asm_first_visible)
        src.asm_cursor = src.asm_first_visible;
    else if (src.asm_cursor >= src.asm_first_visible + src.lines_in_view)
        src.asm_cursor = src.asm_first_visible + src.lines_in_view - 1;
    SetAsmCursor(src.asm_cursor, 1);
}

void HandleSrcScroll(WINDOW win, const EVENT *ev) {
    int d = ScrollDelta(ev);
    if (d == 0)
        return;
    if (ev->type == E_HSCROLL)
        ScrollSrcColumns(win, d);
    else if (src.window_type == 0)
        ScrollSrcLines(win, d);
    else
        ScrollAsmView(win, d);
}

void MoveSrcCursor(int delta) {
    if (src.first_line == 0 || !src.view_file)
        return;
    long target = delta == SRC_SCROLL_END ? src.shown_line_count
                  : delta == SRC_SCROLL_START ? 1
                                              : src.view_line + delta;
    XXSetViewPosition(target, 1);
}

void MoveAsmCursor(WINDOW win, int delta) {
    if (delta < 0 && -delta > src.asm_cursor && delta != SRC_SCROLL_START) {
        // Scrolls so that the wanted row, which lies before row 0, becomes the first visible one.
        // The cursor is then sent to row 0, whatever index it has after the scroll.
        ScrollAsmLines(win, delta + src.asm_cursor - src.asm_first_visible, 1);
        delta = -src.asm_cursor;
    }
    if (delta > 0 && delta != SRC_SCROLL_END && src.asm_cursor + delta > src.asm_last_index)
        ScrollAsmLines(win, src.asm_cursor + delta - src.lines_in_view - src.asm_first_visible + 1, 1);
    SetAsmCursor(src.asm_cursor + delta, 1);
}

void SrcPositionBarEnter(WINDOW win, int control, const char *text) {
    if (!text)
        return;
    WINDOW field = src.statbar ? xvt_win_get_ctl(src.statbar, control) : nullptr;
    if (control == POSBAR_LINE) {
        if (!*text || strcmp(text, "---") == 0)
            return;
        src.in_event = 0;
        src_services.command(win, text);
        history_add_value(field, text, SRCWIN_POSBAR_RID, POSBAR_LINE);
    } else if (control == POSBAR_ADDRESS) {
        if (!*text || strncmp(text, "--", 2) == 0)
            return;
        // HandleSrcKey passes at most 128 characters, so the added parentheses, prefix and command
        // fit.
        char line[160];
        // Everything up to the first dollar sign is dropped: "p:$1F00" becomes "(0x1F00) ei",
        // while "main" becomes "(main) ei". The history keeps the text as typed.
        if (const char *dollar = strchr(text, '$'))
            snprintf(line, sizeof line, "(0x%s) ei", dollar + 1);
        else
            snprintf(line, sizeof line, "(%s) ei", text);
        src.in_event = 0;
        src_services.command(win, line);
        history_add_value(field, text, SRCWIN_POSBAR_RID, POSBAR_ADDRESS);
    }
}

void HandleSrcKey(WINDOW win, const EVENT *ev) {
    int key = ev->v.chr.ch;
    switch (key) {
    case K_UP:
    case K_DOWN: {
        int d = key == K_UP ? -1 : 1;
        if (src.window_type == 0)
            MoveSrcCursor(d);
        else
            MoveAsmCursor(win, d);
        break;
    }
    case K_RIGHT:
    case K_LEFT:
    case K_PREV:
    case K_NEXT:
    case K_LHOME:
    case K_LEND:
    case K_HOME:
    case K_END: {
        // Indexed by key - K_RIGHT, so the rows must stay in the order of the key codes, which is
        // that of the case labels above. Position 32767 is meant to lie past the end: source lines
        // and columns clamp it, and the disassembly reads it as SRC_SCROLL_END.
        static const struct {
            int type, what;
            short pos;
        } kTable[] = {{E_HSCROLL, SC_LINE_DOWN, 0}, {E_HSCROLL, SC_LINE_UP, 0},   {E_VSCROLL, SC_PAGE_UP, 0},
                      {E_VSCROLL, SC_PAGE_DOWN, 0}, {E_HSCROLL, SC_THUMB, 0},     {E_HSCROLL, SC_THUMB, 32767},
                      {E_VSCROLL, SC_THUMB, 0},     {E_VSCROLL, SC_THUMB, 32767}};
        const auto &row = kTable[key - K_RIGHT];
        EVENT s{};
        s.type = row.type;
        s.v.scroll.what = row.what;
        s.v.scroll.pos = row.pos;
        src.in_event = 0;
        // Keys go through the window's own event handling as made-up scroll events, so they get
        // the same deltas and clamps as the scroll bar.
        xvt_win_dispatch_event(win, &s);
        break;
    }
    // 3 is the control code of Ctrl+C; 22 and 24 below are Ctrl+V and Ctrl+X, which only beep.
    case 3:
    case K_COPY: CopySrcSelection(); break;
    case 22:
    case 24:
    case K_CUT:
    case K_PASTE: Beep(); break;
    case '\r':
    case '\n': {
        if (!src.statbar)
            break;
        WINDOW focus = xvt_scr_get_focus_vobj();
        for (int control : {POSBAR_LINE, POSBAR_ADDRESS}) {
            WINDOW field = xvt_win_get_ctl(src.statbar, control);
            // Enter acts only on the position-bar field that has the focus; anywhere else it does
            // nothing.
            if (!field || field != focus)
                continue;
            char text[129];
            xvt_vobj_get_title(field, text, sizeof text);
            SrcPositionBarEnter(win, control, text);
        }
        break;
    }
    default: break;
    }
}
