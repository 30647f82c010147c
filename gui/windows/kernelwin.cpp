// The kernel-object windows: their table, the shared routines that fill a
// window's pane from its lister, lay it out and scroll it, the one handler
// the twelve plain windows share, and the Tasks window's task selection.
//
// A listing is built into a fresh line list that replaces the window's own
// only once the lister ran to its end, so that after a user error the pane
// and the list behind it still agree (the task selection reads the list).
// The text printed since the last newline belongs to the listing being
// built: it is cleared before each lister, and a rest without newline is the
// last line of its own listing.
#include "gui/windows/kernelwin.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cpu/glue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/services.h"
#include "gui/shell/txhelp.h"
#include "gui/shell/winadm.h"
#include "gui/windows/cmdwin.h"
#include "gui/windows/windows.h"
#include "record/process.h"
#include "rtos/ks.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/sympos.h"

// A row index ties everything together: it selects the entry here, the open window and its lines
// in vOpen, and the handler in kHandlers, so Tasks must stay at index 0. Invoke creates a window
// with its row's handler, and all handlers end in Handle. Creation and the update button both run
// kernelwins_update_pb, which gives the lister kernelwins_printf as its output; that collects text
// in vPending and passes finished lines to vOutput. These buffers are shared by all windows, so
// only one listing can be built at a time, and the interpreter's busy flag guards that.
const KernelWinRow kernelwin_rows[KERNELWIN_COUNT] = {
    {300, 6, "window_tasks", "Tasks", ksKernelListTasks, 2, 1, 3, 4, 0},
    {301, 7, "window_mailboxes", "Mailboxes", ksKernelListMailBoxes, 1, 2, 3, 4, 301},
    {302, 8, "window_queues", "Queues", ksKernelListQueues, 1, 2, 3, 4, 302},
    {303, 9, "window_pipes", "Pipes", ksKernelListPipes, 1, 2, 3, 4, 303},
    {304, 10, "window_semaphores", "Seamphores", ksKernelListSemaphores, 1, 2, 3, 4, 304},
    {305, 11, "window_eventgroups", "Eventgroups", ksKernelListEventGroups, 2, 1, 3, 4, 305},
    {306, 12, "window_signals", "Signals", ksKernelListSignals, 2, 1, 3, 4, 306},
    {307, 13, "window_timers", "Timers", ksKernelListTimers, 2, 1, 3, 4, 307},
    {308, 14, "window_hisrs", "HISRs", ksKernelListHISRs, 2, 1, 4, 3, 308},
    {309, 15, "window_partition_memory", "Partition Memory", ksKernelListPartitionMem, 2, 1, 3, 4, 309},
    {310, 16, "window_dynamic_memory", "Dynamic Memory", ksKernelListDynamicMem, 4, 1, 3, 2, 310},
    {311, 17, "window_resources", "Resources", ksKernelListResources, 2, 1, 3, 4, 311},
    {312, 18, "window_miscellaneous", "Miscellaneous", ksKernelListMisc, 2, 1, 3, 4, 312},
};

namespace {

enum { kTasks = 0, kMinWidth = 150, kMinHeight = 50, kGap = 4, kTaskNameMax = 31, kHscrollRange = 500 };

// State of one row. win is null while the window is closed; lines belongs to this entry from
// kernelwins_create until kernelwins_destroy and is replaced as a whole by each successful update.
struct Open {
    WINDOW win;
    SLIST lines;
};
Open vOpen[KERNELWIN_COUNT];

// The listing being built.
SLIST vOutput;
// May grow over several print calls, since a lister can print a line in parts.
std::string vPending;
bool vContinued;  // the pending text continues a line split before
bool vComment;    // the line being split began with the comment mark

// Index of the chosen task, counted from the second line of the pane because the first one is not
// a task; -1 means none. The matching paragraph and list element are vSelected + 1.
int vSelected = -1;

// Lines that begin with this character are left out of the pane.
const char kCommentMark = '.';

// Appends at the end of the list. Outside a listing vOutput is null and the text is dropped.
void Emit(const std::string &line) {
    if (vOutput)
        xvt_slist_add_at_elt(vOutput, nullptr, line.c_str(), 0);
}

// Ends the pending line (its final newline already taken off).
void EndLine() {
    // Once a line has been split, its first character is gone from vPending, so the mark
    // remembered from the first piece decides instead.
    bool comment = vContinued ? vComment : !vPending.empty() && vPending[0] == kCommentMark;
    if (!comment)
        Emit(vPending);
    vPending.clear();
    vContinued = vComment = false;
}

// A pending line longer than the maximum goes out in pieces of it.
void SplitLong() {
    for (;;) {
        // The closing newline does not count, so a line of exactly KERNELWIN_LINE_MAX characters
        // stays whole. One that is 5 longer goes out as a full piece, and the 5 wait for the rest
        // of the line.
        size_t content = vPending.size() - (!vPending.empty() && vPending.back() == '\n' ? 1 : 0);
        if (content <= KERNELWIN_LINE_MAX)
            return;
        // Looked up for the first piece only; a later piece could begin with the mark by chance
        // and would be lost.
        if (!vContinued)
            vComment = vPending[0] == kCommentMark;
        if (!vComment)
            Emit(vPending.substr(0, KERNELWIN_LINE_MAX));
        vPending.erase(0, KERNELWIN_LINE_MAX);
        vContinued = true;
    }
}

void ResetPending() {
    vPending.clear();
    vContinued = vComment = false;
}

int Loaded() { return v && application_is_loaded(v); }

int RowOfWindow(WINDOW win) {
    // Closed rows hold a null window, so without the test on win a null argument would match the
    // first closed one.
    for (int i = 0; i < KERNELWIN_COUNT; i++)
        if (win && vOpen[i].win == win)
            return i;
    return -1;
}

// Bars follow scrolling done inside the pane.
void PaneScrolled(TXEDIT tx, int, int) {
    // The callback knows just the pane, so the row is found through its window. This works only
    // while vOpen holds that window.
    int row = RowOfWindow(xvt_tx_get_win(tx));
    if (row < 0)
        return;
    const KernelWinRow &r = kernelwin_rows[row];
    set_vscroll_ctl_range_and_pos(xvt_win_get_ctl(vOpen[row].win, r.vbar), tx);
    set_hscroll_ctl_range_and_pos(xvt_win_get_ctl(vOpen[row].win, r.hbar), tx);
}

void SetFont(WINDOW win, TXEDIT pane) {
    XVT_FNTID font = xvt_font_create();
    xvt_font_set_family(font, "fixed");
    xvt_font_set_style(font, XVT_FS_NONE);
    // Without a positive setting the new font keeps its own default size.
    long size = GetIntRes("desktop_fontsize");
    if (size > 0)
        xvt_font_set_size(font, size);
    xvt_dwin_set_font(win, font);
    if (pane)
        xvt_tx_set_font(pane, font);
    xvt_font_destroy(font);
}

RCT SizeOf(WINDOW ctl) {
    // A missing control yields an all-zero rectangle, so in the layout it takes up no width or
    // height.
    RCT r{};
    if (ctl)
        xvt_vobj_get_outer_rect(ctl, &r);
    return r;
}

void Move(WINDOW ctl, int left, int top, int right, int bottom) {
    if (!ctl)
        return;
    RCT r;
    xvt_rect_set(&r, (short)left, (short)top, (short)right, (short)bottom);
    xvt_vobj_move(ctl, &r);
}

long Handle(int row, WINDOW win, EVENT *ev) {
    const KernelWinRow &r = kernelwin_rows[row];
    TXEDIT pane = xvt_tx_get_tx(win, r.pane);
    switch (ev->type) {
    case E_CREATE:
        // Recorded before the pane is filled, so that PaneScrolled can already find the row if the
        // pane scrolls meanwhile.
        vOpen[row].win = win;
        if (row == kTasks)
            vSelected = -1;
        if (pane)
            xvt_tx_set_scroll_callback(pane, PaneScrolled);
        kernelwins_create(r.kind, pane, win, r.title, &vOpen[row].lines, r.lister);
        break;
    case E_DESTROY:
        // The list is freed and its pointer cleared before the entry is marked closed. The event
        // still goes to the text edit system afterwards, as it does for most other events at the
        // end.
        kernelwins_destroy(r.kind, pane, win, &vOpen[row].lines);
        vOpen[row].win = nullptr;
        xvt_tx_process_event(win, ev);
        return 0;
    case E_FOCUS:
        if (ev->v.active)
            UpdateControls(win);
        break;
    case E_SIZE:
        kernelwins_resize(win, ev, r.button, pane, r.hbar, r.vbar);
        SetWindowToInitialized(win);
        break;
    case E_UPDATE:
        kernelwins_update(win, ev);
        break;
    case E_CLOSE:
        // A running lister still uses its window, pane and list, so closing is refused with a beep
        // until the command has ended.
        if (CmdInterpreterBusy())
            xvt_scr_beep();
        else
            xvt_vobj_destroy(win);
        return 0;
    case E_CHAR:
        if (row != kTasks && r.help && (ev->v.chr.ch == K_F1 || ev->v.chr.ch == K_HELP))
            qpk_help(r.help);
        break;
    case E_COMMAND:
        do_MB_COMMAND(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, ev->v.cmd.control);
        break;
    case E_CONTROL: {
        const CONTROL_INFO &ci = ev->v.ctl.ci;
        if (ev->v.ctl.id == r.button)
            kernelwins_update_pb(win, r.lister, pane, &vOpen[row].lines);
        else if (ev->v.ctl.id == r.vbar)
            kernelwins_vscroll(win, pane, ci.v.scroll.what, ci.v.scroll.pos);
        else if (ev->v.ctl.id == r.hbar)
            kernelwins_hscroll(win, pane, ci.v.scroll.what, ci.v.scroll.pos);
        break;
    }
    case E_MOUSE_DOWN:
        if (row == kTasks) {
            // The click is swallowed here and does not reach the text edit either, so it cannot
            // mark text that looks like a selected task.
            if (!ksfFKernelContextsAccessible())
                return 0;
            kernelwin_select_task(win, pane, ev->v.mouse.where);
            // Selecting a task updates other windows and may run further code, after which this
            // window need not exist any more; its events must then not be passed on.
            if (!xvt_win_is_valid(win))
                return 0;
        }
        break;
    default:
        break;
    }
    xvt_tx_process_event(win, ev);
    return 0;
}

// The toolkit passes a handler only the window and the event. One instance per row carries the
// index in its type, so the row is known even for E_CREATE, before vOpen holds the window.
template <int Row> long RowHandler(WINDOW win, EVENT *ev) { return Handle(Row, win, ev); }

template <int... Rows> constexpr std::array<EVENT_HANDLER, sizeof...(Rows)> Handlers(std::integer_sequence<int, Rows...>) {
    return {RowHandler<Rows>...};
}
// Built at compile time from 0 to KERNELWIN_COUNT - 1, so entry i serves row i and a larger count
// needs no change here.
constexpr auto kHandlers = Handlers(std::make_integer_sequence<int, KERNELWIN_COUNT>{});

long Invoke(int row, void *data) {
    const KernelWinRow &r = kernelwin_rows[row];
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    WIN_DEF *def = xvt_res_get_win_def(r.rid);
    if (!def)
        return 0;
    RCT stored;
    bool saved = GetRctRes(r.rect_setting, &stored) == 0;
    // With a stored rectangle the window is created hidden and not iconized, then positioned and
    // shown, so it does not appear in one place and jump to another. Without one, the definition's
    // own place and flags apply.
    if (saved) {
        def->flags |= WSF_INVISIBLE;
        def->flags &= ~(long)WSF_ICONIZED;
    }
    WINDOW win = xvt_win_create_def(def, task, EM_ALL, kHandlers[row], reinterpret_cast<long>(data));
    xvt_res_free_win_def(def);
    if (win && saved) {
        PositionWindow(win, &stored);
        xvt_vobj_set_visible(win, true);
    }
    // The window handle as a number, 0 if the definition or the window could not be made.
    return reinterpret_cast<long>(win);
}

}  // namespace

WINDOW kernelwin_window(int row) { return row >= 0 && row < KERNELWIN_COUNT ? vOpen[row].win : nullptr; }
SLIST kernelwin_lines(int row) { return row >= 0 && row < KERNELWIN_COUNT ? vOpen[row].lines : nullptr; }
int kernelwin_selected_row(void) { return vSelected; }

long W_TASKS_eh(WINDOW win, EVENT *ev) { return Handle(kTasks, win, ev); }
EVENT_HANDLER kernelwin_handler(int row) {
    return row >= 0 && row < KERNELWIN_COUNT ? kHandlers[row] : nullptr;
}

// The number in each name is the row index plus 100, so inserting a row into the table would shift
// what these open.
long invoke_win100(void *data) { return Invoke(0, data); }
long invoke_win101(void *data) { return Invoke(1, data); }
long invoke_win102(void *data) { return Invoke(2, data); }
long invoke_win103(void *data) { return Invoke(3, data); }
long invoke_win104(void *data) { return Invoke(4, data); }
long invoke_win105(void *data) { return Invoke(5, data); }
long invoke_win106(void *data) { return Invoke(6, data); }
long invoke_win107(void *data) { return Invoke(7, data); }
long invoke_win108(void *data) { return Invoke(8, data); }
long invoke_win109(void *data) { return Invoke(9, data); }
long invoke_win110(void *data) { return Invoke(10, data); }
long invoke_win111(void *data) { return Invoke(11, data); }
long invoke_win112(void *data) { return Invoke(12, data); }

void kernelwins_create(int kind, TXEDIT pane, WINDOW win, const char *title, SLIST *list, KernelListFn lister) {
    register_window(win, kind, pane, 1);
    SetFont(win, pane);
    xWinCreate(win, title);
    // The list must exist before the first update, which replaces and destroys it. If that update
    // is refused, the window still opens with an empty pane and an empty list.
    if (list)
        *list = xvt_slist_create();
    UpdateControls(win);
    kernelwins_update_pb(win, lister, pane, list);
}

void kernelwins_destroy(int kind, TXEDIT pane, WINDOW win, SLIST *list) {
    register_window(win, kind, pane, 0);
    xWinDestroy(win);
    if (list) {
        xvt_slist_destroy(*list);
        *list = nullptr;
    }
}

// Refuses with a beep while a command runs or no application is loaded, and then leaves the pane
// and list untouched.
void kernelwins_update_pb(WINDOW win, KernelListFn lister, TXEDIT pane, SLIST *list) {
    if (CmdInterpreterBusy() || !Loaded()) {
        xvt_scr_beep();
        return;
    }
    // From here on each way out must pass SetCmdInterpreterRdy below. That is why the unwind is
    // caught here and not passed on.
    SetCmdInterpreterBusy();
    UpdateControls(win);
    SLIST fresh = xvt_slist_create();
    bool done = false;
    try {
        RecoveryPoint rp;
        vOutput = fresh;
        ResetPending();
        if (lister)
            lister(kernelwins_printf);
        if (!vPending.empty())
            EndLine();
        // Reached only if the lister returned normally. After an unwind it stays false, and the
        // half-built list is thrown away.
        done = true;
    } catch (const QpkUnwind &) {
    }
    // Cleared before the list is adopted or destroyed, so that a stray print cannot add to it
    // later.
    vOutput = nullptr;
    ResetPending();
    if (done && list) {
        // The pane is written from the new list before the old one is destroyed; from then on the
        // window's entry owns the new one.
        kernelwins_write_buf(win, pane, fresh);
        xvt_slist_destroy(*list);
        *list = fresh;
    } else {
        xvt_slist_destroy(fresh);
    }
    SetCmdInterpreterRdy();
    UpdateControls(win);
}

void kernelwins_printf(const char *fmt, ...) {
    if (!fmt)
        return;
    va_list ap, again;
    va_start(ap, fmt);
    // The first vsnprintf uses up ap, so a second pass for long text needs its own copy.
    va_copy(again, ap);
    char small[256];
    int n = vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    std::string piece;
    // n is the length the text needs without its terminator: 255 still fits into the buffer, 256
    // does not. The string is then sized n + 1 for the terminator and cut back to n. A negative n,
    // a formatting error, adds nothing.
    if (n >= (int)sizeof small) {
        piece.resize((size_t)n + 1);
        vsnprintf(piece.data(), piece.size(), fmt, again);
        piece.resize((size_t)n);
    } else if (n > 0) {
        piece = small;
    }
    va_end(again);
    vPending += piece;
    SplitLong();
    // Only a newline at the end of a call's text finishes a line. Printing "abc" and then "def\n"
    // gives the one line abcdef.
    if (piece.empty() || piece.back() != '\n')
        return;
    vPending.pop_back();
    EndLine();
}

void kernelwins_write_buf(WINDOW, TXEDIT pane, SLIST list) {
    if (!pane)
        return;
    // Suspended while it is refilled, so that the pane is not redrawn for each line.
    xvt_tx_suspend(pane);
    xvt_tx_clear(pane);
    // Each list element becomes one paragraph in the same order, and the task selection relies on
    // this match of indices.
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        xvt_tx_add_par(pane, xvt_tx_get_num_pars(pane), xvt_slist_get(list, e, nullptr));
    xvt_tx_resume(pane);
}

void kernelwins_resize(WINDOW win, EVENT *ev, int button, TXEDIT pane, int hbar, int vbar) {
    // A changed font reaches the window through its size event. It must be set before the bars are
    // computed, since they depend on how many lines fit.
    if (ChangeFont) {
        SetFont(win, pane);
        TxScrollToBottom(pane);
    }
    // Smaller windows are laid out as if they had the minimum size, so controls run past the edge
    // instead of overlapping.
    int H = std::max<int>(kMinHeight, ev->v.size.height), W = std::max<int>(kMinWidth, ev->v.size.width);
    WINDOW b = xvt_win_get_ctl(win, button), hb = xvt_win_get_ctl(win, hbar), vb = xvt_win_get_ctl(win, vbar);
    RCT br = SizeOf(b), hr = SizeOf(hb), vr = SizeOf(vb);
    int bw = br.right - br.left, bh = br.bottom - br.top, hh = hr.bottom - hr.top, vw = vr.right - vr.left;
    // Built from the bottom right: button, horizontal bar above it, vertical bar at the right,
    // pane in the rest. At 400 by 300 with a button 80 by 20 and bars 15 thick, the button's top
    // is 276, the bars begin at x 381 and y 257, and pane and vertical bar both end at 253.
    int buttonTop = H - bh - kGap;
    Move(b, W - bw - kGap, buttonTop, W - kGap, H - kGap);
    int vLeft = W - vw - kGap;
    Move(vb, vLeft, kGap, W - kGap, buttonTop - hh - 2 * kGap);
    int hTop = buttonTop - hh - kGap;
    Move(hb, kGap, hTop, vLeft - kGap, buttonTop - kGap);
    if (pane) {
        RCT p;
        xvt_rect_set(&p, kGap, kGap, (short)(vLeft - kGap), (short)(hTop - kGap));
        xvt_tx_move(pane, &p);
    }
    xvt_dwin_invalidate_rect(win, nullptr);
    // Only after the pane has moved, because the number of lines in view comes from its new
    // height.
    set_vscroll_ctl_range_and_pos(vb, pane);
    set_hscroll_ctl_range_and_pos(hb, pane);
}

void kernelwins_update(WINDOW win, EVENT *ev) {
    // Updates caused by the pane's own scrolling need no background; painting it then would be
    // wasted work.
    if (xvt_tx_is_scroll_update(win))
        return;
    gui_set_all_ctls_colors(win, "simio", "text");
    DRAW_CTOOLS tools;
    xvt_dwin_get_draw_ctools(win, &tools);
    // A hollow pen fills the rectangle without drawing a border round the updated part.
    tools.pen.pat = PAT_HOLLOW;
    xvt_dwin_set_draw_ctools(win, &tools);
    xvt_dwin_draw_rect(win, &ev->v.update.rct);
}

void kernelwins_vscroll(WINDOW, TXEDIT pane, int kind, int pos) { tx_do_vscroll(pane, kind, pos); }

void kernelwins_hscroll(WINDOW, TXEDIT pane, int kind, int pos) {
    if (!pane)
        return;
    RCT view{};
    xvt_tx_get_view(pane, &view);
    // A positive dx moves towards the start of the lines. A page is the width of the view; for the
    // thumb it is the way from the present origin to the new one, so origin 120 and position 200
    // give -80.
    int width = view.right - view.left, dx;
    switch (kind) {
    case SC_LINE_UP: dx = 10; break;
    case SC_LINE_DOWN: dx = -10; break;
    case SC_PAGE_UP: dx = width; break;
    case SC_PAGE_DOWN: dx = -width; break;
    case SC_THUMB:
    case SC_THUMBTRACK: dx = xvt_tx_get_horz_origin(pane) - pos; break;
    default: return;
    }
    xvt_tx_scroll_horz(pane, dx);
}

void set_vscroll_ctl_range_and_pos(WINDOW bar, TXEDIT pane) {
    if (!bar || !pane)
        return;
    int L = TxLinesInView(pane), N = xvt_tx_get_num_lines(pane), F = xvt_tx_get_origin(pane);
    // All lines fit. At the top the proportion is made equal to the range, so the thumb fills the
    // bar. If the pane is still scrolled, the range is stretched instead: 20 in view, 12 lines and
    // origin 5 give a range of 25, which has room for position 5.
    if (L >= N) {
        if (F != 0)
            N = L + F;
        else
            L = N;
    }
    xvt_sbar_set_range(bar, HVSCROLL, 0, N);
    xvt_sbar_set_proportion(bar, HVSCROLL, L);
    xvt_sbar_set_pos(bar, HVSCROLL, F);
}

void set_hscroll_ctl_range_and_pos(WINDOW bar, TXEDIT pane) {
    if (!bar || !pane)
        return;
    // The range is fixed and not taken from the text width. The position is the pane's own origin,
    // which is why kernelwins_hscroll can subtract a thumb position from it directly.
    xvt_sbar_set_range(bar, HVSCROLL, 0, kHscrollRange);
    xvt_sbar_set_proportion(bar, HVSCROLL, 1);
    xvt_sbar_set_pos(bar, HVSCROLL, xvt_tx_get_horz_origin(pane));
}

void kernelwin_select_task(WINDOW win, TXEDIT pane, PNT where) {
    if (!pane)
        return;
    RCT view{};
    xvt_tx_get_view(pane, &view);
    // Clicks on the border, the bars or the button leave the selection alone.
    if (!xvt_rect_has_point(&view, where))
        return;
    if (CmdInterpreterBusy() || !Loaded()) {
        // Not ours to mark ready: the running command keeps the interpreter.
        xvt_scr_beep();
        return;
    }
    SetCmdInterpreterBusy();
    UpdateControls(win);
    try {
        RecoveryPoint rp;
        int leading = 0, ascent = 0, descent = 0;
        XVT_FNTID font = xvt_tx_get_font(pane);
        xvt_font_get_metrics(font, &leading, &ascent, &descent);
        xvt_font_destroy(font);
        // At least 1, because the click's offset is divided by it.
        int height = std::max(1, leading + ascent + descent);
        // Rows count from the pane's first text line, as it draws them.
        int dy = where.v - view.top;
        // Origin 3, line height 15 and a click 32 below the top give row 3 + 2 = 5, so vSelected
        // is 4 and the list element is 5 again.
        int row = xvt_tx_get_origin(pane) + (dy < 0 ? -1 : dy / height);
        vSelected = row - 1;
        // A click on the first line gives -1 already, and one below the text is turned into it.
        if (vSelected < 0 || vSelected >= xvt_tx_get_num_pars(pane))
            vSelected = -1;
        SLIST list = vOpen[kTasks].lines;
        SLIST_ELT e = list ? xvt_slist_get_elt(list, vSelected + 1) : nullptr;
        const char *line = e ? xvt_slist_get(list, e, nullptr) : nullptr;
        const char *quote = line ? strchr(line, '"') : nullptr;
        // The task's name stands between the first two double quotes of the line; a line without a
        // quote selects nothing. If the closing quote is missing, the rest of the line is taken,
        // and either way at most kTaskNameMax characters.
        if (quote && vSelected != -1) {
            const char *end = strchr(quote + 1, '"');
            size_t n = std::min<size_t>(end ? (size_t)(end - quote - 1) : strlen(quote + 1), kTaskNameMax);
            std::string name(quote + 1, n);
            if (ksKernelSelectTaskContext(name.c_str()) == 1) {
                // The state is read again first, since the position and line used next must be
                // those of the task just selected. If the selection fails, source and pane stay as
                // they are.
                ReadState();
                SetPosition(v->adrPC);
                SetMark(v->iline);
                ShowSrcWinPos();
                if (vfWindows)
                    DspPostRun(0);
                // Refilling clears the pane, so the highlight over the whole line has to be set
                // after it.
                kernelwins_write_buf(win, pane, list);
                int par = vSelected + 1;
                xvt_tx_set_sel(pane, par, 0, xvt_tx_get_num_chars(pane, par));
            }
        }
    } catch (const QpkUnwind &) {
    }
    // Reached after success and after a caught unwind alike, so the interpreter does not stay
    // busy.
    SetCmdInterpreterRdy();
    UpdateControls(win);
}
