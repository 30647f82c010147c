// The command window: its record, creation and destruction, layout, events,
// the history lists, the two output panes with their scroll bar, and the
// switch between debugger and emulator mode. What a step runs is in
// cmdstep.cpp; the start-up that runs inside the window's timer branch is in
// startup.cpp.
#include "gui/windows/cmdwin.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "cmd/os.h"
#include "cmd/shell_hooks.h"
#include "gui/framework/color.h"
#include "gui/shell/app.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/services.h"
#include "gui/shell/txhelp.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// Builds the command window from its resource or a built-in definition, keeps its one record in
// vRecord, and routes the window's events to the handlers below. Return, the execute button and a
// double click in the history list ask for a step, and the line itself runs later, from a timer
// event. Text comes back through CmdOutput into one of two panes that share a rectangle and a
// scroll bar; the layout shows the pane of the current mode. Functions that need the record do no
// work while it is null, so it must be set early in creation and cleared at destruction.
enum { kAbstractId = 5, kMargin = 5, kOutputLineMax = 1024, kMaxPaneDefault = 64 };

// Owned here: set by Create, deleted and nulled by Destroy. Handlers test it because calls can
// come in while the window is closed.
CmdWinData *vRecord;
// Paragraphs in the two panes and their maximums.
int vPaneLines[2], vPaneMax[2] = {kMaxPaneDefault, kMaxPaneDefault};
// Non-zero while the edit line's text is being selected on focus, so that a focus event raised by
// the selecting does not start it again.
int vSelectGuard;

// Both lookups accept a null window and then give a null control or BAD_TXEDIT, so a caller has
// one result to test.
WINDOW Ctl(WINDOW win, int id) { return win ? xvt_win_get_ctl(win, id) : nullptr; }
TXEDIT Pane(WINDOW win, int which) { return win ? xvt_tx_get_tx(win, which) : BAD_TXEDIT; }

// A pane maximum: read as an int so that a large value is not wrapped, held
// to what a pane keeps.
int ReadPaneMax(const char *name) {
    // Anything below 16, a missing or negative value included, becomes the default: 15 gives 64,
    // 16 stays 16, and 70000 is held to 65535.
    int v = GetIntRes(name);
    if (v < 16)
        return kMaxPaneDefault;
    return std::min(v, 65535);
}

void SetTitle(CmdWinData *d) {
    xvt_vobj_set_title(d->win, d->mode ? "Command: Emulator" : "Command: Quorvex");
}

// The window's definition when the resource file cannot be read (no
// display to read it with): the same controls at the same places.
WIN_DEF *BuiltInDef() {
    // The caller owns the result and must release it with xvt_res_free_win_def, as invoke_win513
    // does; null means there was no memory.
    struct Item {
        int type, id;
        RCT r;
        const char *text;
        long flags;
    };
    // The first entry is the window itself and the rest are its controls and panes. Rectangles are
    // in the order top, left, bottom, right.
    static const Item kItems[] = {
        {W_DOC, 0, {108, 132, 488, 552}, "Command", 131},
        {WO_TE, CMDWIN_PANE_DBG, {10, 10, 96, 190}, "", 0},
        {WO_TE, CMDWIN_PANE_EMU, {100, 10, 186, 190}, "", 0},
        {WC_LBOX, CMDWIN_LIST, {190, 10, 276, 190}, "", CTL_FLAG_MULTIPLE},
        {WC_VSCROLL, CMDWIN_SBAR, {280, 10, 366, 28}, "", 0},
        {WC_EDIT, CMDWIN_EDIT, {10, 210, 38, 390}, "", 0},
        {WC_PUSHBUTTON, CMDWIN_EXEC, {40, 210, 68, 300}, "Execute", 0},
        {WC_PUSHBUTTON, CMDWIN_HALT, {70, 210, 98, 300}, "Halt", 0},
    };
    const size_t n = sizeof kItems / sizeof kItems[0];
    // One entry more than the table has, zeroed, so that the list can be closed with a W_NONE
    // entry.
    WIN_DEF *def = static_cast<WIN_DEF *>(calloc(n + 1, sizeof(WIN_DEF)));
    if (!def)
        return nullptr;
    for (size_t i = 0; i < n; i++) {
        def[i].wtype = kItems[i].type;
        def[i].rct = kItems[i].r;
        // Copied to the heap, because the definition is released by the same call as one read from
        // the resource file and must not point at literals.
        def[i].text = strdup(kItems[i].text);
        def[i].flags = kItems[i].flags;
        def[i].ctl_id = kItems[i].id;
    }
    def[0].rid = CMDWIN_RID;
    def[0].menu_rid = 1052;
    def[n].wtype = W_NONE;
    return def;
}

void SetPaneFont(WINDOW win) {
    // The font object belongs to this function: it is applied to the window and to each pane that
    // exists, then destroyed. A size of zero or less is not passed on.
    XVT_FNTID font = xvt_font_create();
    xvt_font_set_family(font, "fixed");
    xvt_font_set_style(font, XVT_FS_NONE);
    long size = GetIntRes("desktop_fontsize");
    if (size > 0)
        xvt_font_set_size(font, size);
    xvt_dwin_set_font(win, font);
    for (int p : {CMDWIN_PANE_DBG, CMDWIN_PANE_EMU})
        if (TXEDIT tx = Pane(win, p))
            xvt_tx_set_font(tx, font);
    xvt_font_destroy(font);
}

// While output is added line by line the bar is brought in step once, at
// the end, instead of at every scroll of the pane.
int vOutputDepth = 0;

void PaneScrolled(TXEDIT tx, int, int) {
    // Ignores panes of other windows, and scrolls made while CmdOutput is adding lines, since that
    // function brings the bar in step itself when it is done.
    if (vRecord && !vOutputDepth && xvt_tx_get_win(tx) == vRecord->win)
        CmdWinSyncScrollbar(vRecord->win, 0, 0);
}

void ShowPane(TXEDIT tx, bool on) {
    if (!tx)
        return;
    // A hidden pane is also disabled and suspended, but it still exists: CmdOutput can go on
    // adding to it while the other mode is shown.
    xvt_tx_set_enabled(tx, on);
    xvt_tx_set_visible(tx, on);
    if (on)
        xvt_tx_resume(tx);
    else
        xvt_tx_suspend(tx);
}

// The first visible line at which the pane's last line stands at its
// bottom (0 while everything fits).
int BottomOrigin(TXEDIT tx) { return std::max(0, xvt_tx_get_num_lines(tx) - TxLinesInView(tx)); }

// One paragraph went into a pane: count it, or drop the oldest one, and
// follow it by a line. The kit scrolls on until only the last line is in
// view, so the pane stops following where the last line reaches the bottom.
void PaneLineAdded(int which, TXEDIT tx) {
    // The count stops at the maximum, and from then on each new paragraph pushes out paragraph 0.
    // With a maximum of 64, the 65th paragraph removes the first and the count stays 64.
    if (vPaneLines[which] < vPaneMax[which])
        vPaneLines[which]++;
    else
        xvt_tx_rem_par(tx, 0);
    // A negative amount moves the view towards the end. This moves one line at most, so a pane
    // that was further behind catches up in ShowLastLine.
    if (xvt_tx_get_origin(tx) < BottomOrigin(tx))
        xvt_tx_scroll_vert(tx, -1);
}

// The last line at the bottom of the view, also when the view has grown
// since the pane was scrolled and left room below it.
void ShowLastLine(TXEDIT tx) {
    TxScrollToBottom(tx);
    // Example: 30 lines with 20 in view give a bottom origin of 10. If the pane stands at 15, past
    // is 5, and scrolling back by 5 fills the empty room below the last line.
    int past = xvt_tx_get_origin(tx) - BottomOrigin(tx);
    if (past > 0)
        xvt_tx_scroll_vert(tx, past);
}

// Runs the edit line, as Return and the execute button do. A line typed by
// the user is taken as it stands now and the edit line is made ready for
// the next one at once, so that keys typed before the step runs neither
// merge into this line nor get lost.
void Execute(WINDOW win) {
    CmdWinData *d = vRecord;
    // While a playback runs, or while position points at a selected history line, the step has its
    // own source of lines, so the edit line is not queued as typed text.
    if (d && !d->playing && !d->position) {
        WINDOW edit = Ctl(win, CMDWIN_EDIT);
        char text[CMDWIN_LINE_MAX + 1] = "";
        xvt_vobj_get_title(edit, text, sizeof text);
        d->typed.push_back(text);
        // Without erasing, the text stays but is selected, so the next key typed replaces it.
        if (GetBoolRes("desktop_erase_cmdline"))
            xvt_vobj_set_title(edit, "");
        else
            xvt_ctl_set_text_sel(edit, 0, 32767);
    }
    // Clears the marks in the list control; the record's own selection and position are left for
    // the step to use.
    CmdWinDeselectAll(win);
    CmdWinScheduleStep(win);
}

void Control(WINDOW win, int id, const CONTROL_INFO &ci) {
    CmdWinData *d = vRecord;
    if (!d)
        return;
    WINDOW list = Ctl(win, CMDWIN_LIST), edit = Ctl(win, CMDWIN_EDIT);
    switch (id) {
    case CMDWIN_LIST: {
        // The record owns the list that xvt_list_get_sel returned last time, so it is released
        // before the new one replaces it. position points into this list and has to be reset along
        // with it.
        xvt_slist_destroy(d->selection);
        d->selection = xvt_list_get_sel(list);
        d->position = xvt_slist_get_first(d->selection);
        if (d->position)
            xvt_vobj_set_title(edit, xvt_slist_get(d->selection, d->position, nullptr));
        // A double click runs the selection at once. The control is deselected first, but the
        // lines were already copied into d->selection above.
        if (ci.v.lbox.dbl_click) {
            CmdWinDeselectAll(win);
            CmdWinScheduleStep(win);
        }
        break;
    }
    case CMDWIN_SBAR: {
        TXEDIT tx = Pane(win, d->mode ? CMDWIN_PANE_EMU : CMDWIN_PANE_DBG);
        tx_do_vscroll(tx, ci.v.scroll.what, ci.v.scroll.pos);
        break;
    }
    case CMDWIN_EDIT:
        if (ci.v.edit.focus_change) {
            // The whole line is selected when the edit line gets the focus, except while the
            // interpreter is busy.
            if (ci.v.edit.active && !CmdInterpreterBusy() && !vSelectGuard) {
                vSelectGuard = 1;
                gui_ctl_set_text_sel(edit, 0, 32767);
                vSelectGuard = 0;
            }
            break;
        }
        // An edit by hand ends a pending selection. If the text no longer equals the first
        // selected history line, the marks in the list are dropped too; the record gets an empty
        // selection and no position in either case, so Execute queues the text as typed.
        if (!d->playing) {
            char first[XVT_CTL_TEXT_MAX] = "", text[CMDWIN_LINE_MAX + 1] = "";
            int sel = xvt_list_get_sel_index(list);
            if (sel >= 0)
                xvt_list_get_elt(list, sel, first, sizeof first);
            xvt_vobj_get_title(edit, text, sizeof text);
            if (strcmp(first, text) != 0)
                CmdWinDeselectAll(win);
            xvt_slist_destroy(d->selection);
            d->selection = xvt_slist_create();
            d->position = nullptr;
        } else if (!d->selection) {
            d->selection = xvt_slist_create();
        }
        break;
    case CMDWIN_EXEC:
        Execute(win);
        break;
    case CMDWIN_HALT:
        HaltButtonPushed();
        break;
    default:
        break;
    }
}

void Character(WINDOW win, const EVENT &ev) {
    WINDOW list = Ctl(win, CMDWIN_LIST), edit = Ctl(win, CMDWIN_EDIT);
    switch (ev.v.chr.ch) {
    case '\r':
    case '\n':
        Execute(win);
        break;
    case 27:
        CmdWinDeselectAll(win);
        xvt_vobj_set_title(edit, "");
        gui_scr_set_focus_vobj(edit);
        break;
    case '\t':
        // Tab moves between the edit line and the history list, but only while the layout shows
        // the list; otherwise the focus goes to the edit line.
        if (xvt_scr_get_focus_vobj() == edit && vRecord && vRecord->listShown) {
            if (xvt_list_count_sel(list) == 0 && xvt_list_count_all(list) > 0) {
                xvt_list_set_sel(list, xvt_list_count_all(list) - 1, true);
                // Setting the selection here is followed by a direct call of Control with a zeroed
                // record. That loads the newest line into the edit line, and with dbl_click at 0
                // it does not run.
                CONTROL_INFO ci{};
                ci.type = WC_LBOX;
                ci.win = list;
                Control(win, CMDWIN_LIST, ci);
            }
            gui_scr_set_focus_vobj(list);
        } else {
            gui_scr_set_focus_vobj(edit);
        }
        break;
    case K_F1:
    case K_HELP:
        qpk_help(CMDWIN_RID);
        break;
    default:
        break;
    }
}

// The size event: lays the window out, or enlarges it to its minimum.
void Size(WINDOW win) {
    WINDOW halt = Ctl(win, CMDWIN_HALT);
    RCT hr{}, client{};
    if (halt)
        xvt_vobj_get_outer_rect(halt, &hr);
    // The minimum follows the halt button: one 28 high and 90 wide gives 38 and 214. The client
    // area must be larger than both before anything is laid out.
    int minH = xvt_rect_get_height(&hr) + 10, minW = 2 * xvt_rect_get_width(&hr) + 34;
    xvt_vobj_get_client_rect(win, &client);
    if (client.bottom > minH && client.right > minW) {
        CmdWinLayout(win);
        xvt_vobj_set_enabled(Ctl(win, CMDWIN_EDIT), true);
        xvt_vobj_set_enabled(Ctl(win, CMDWIN_LIST), true);
        gui_scr_set_focus_vobj(Ctl(win, CMDWIN_EDIT));
        xvt_dwin_invalidate_rect(win, nullptr);
        SetWindowToInitialized(win);
        return;
    }
    RCT r{};
    // Too small: the controls are not moved in this call. Each side that is too short is set to
    // one more than its minimum, since the test above wants strictly more, and the other side is
    // kept.
    GetWindowRct(win, &r);
    if (r.bottom - r.top <= minH)
        r.bottom = (short)(r.top + minH + 1);
    if (r.right - r.left <= minW)
        r.right = (short)(r.left + minW + 1);
    PositionWindow(win, &r);
}

void Create(WINDOW win) {
    // The record and NCMDWIN are set before the calls below, so that code they reach already finds
    // the window.
    CmdWinData *d = new CmdWinData;
    gui_set_all_ctls_colors(win, "command", "text");
    d->win = win;
    vRecord = d;
    NCMDWIN = win;
    xvt_vobj_set_data(win, reinterpret_cast<long>(d));
    setMenuStepType(win);
    // The mode asked for by the setting is provisional: it falls back to the debugger further down
    // when emulator playbacks may not run.
    d->mode = GetBoolRes("emustartup_enter_xparen_mode") ? 1 : 0;
    for (int m = 0; m < 2; m++) {
        d->history[m] = xvt_slist_create();
        d->playback[m] = xvt_slist_create();
    }
    d->timersAvailable = 1;
    xvt_ctl_set_text_limit(Ctl(win, CMDWIN_EDIT), CMDWIN_LINE_MAX);
    vPaneMax[0] = ReadPaneMax("init_command_max");
    vPaneMax[1] = ReadPaneMax("init_emul_max");
    SetPaneFont(win);
    xWinCreate(win, "Command");
    // Set after the fonts, so the panes report later scrolls and the bar follows them.
    for (int p : {CMDWIN_PANE_DBG, CMDWIN_PANE_EMU})
        if (TXEDIT tx = Pane(win, p))
            xvt_tx_set_scroll_callback(tx, PaneScrolled);
    // This has to come before SetTitle, which takes the title from the mode.
    if (!startup_stages.trans_ok()) {
        d->mode = 0;
        ShowPane(Pane(win, CMDWIN_PANE_EMU), false);
    }
    SetTitle(d);
    register_window(win, kAbstractId, nullptr, 1);
    // Comes last but for the event mask: the kick runs the timer branch, which needs the record,
    // the lists and the registration made above.
    CmdWinKick(win);
    xvt_win_set_event_mask(win, EM_ALL);
}

void Destroy(WINDOW win) {
    CmdWinData *d = vRecord;
    // Taken out of the window list before the record goes, so that walking the list does not lead
    // to a window without one.
    register_window(win, kAbstractId, nullptr, 0);
    if (d) {
        // The timer is stopped first, while its id can still be read from the record.
        if (d->timerActive && d->timerId >= 0)
            xvt_timer_destroy(d->timerId);
        for (int m = 0; m < 2; m++) {
            xvt_slist_destroy(d->history[m]);
            xvt_slist_destroy(d->playback[m]);
        }
        xvt_slist_destroy(d->selection);
        delete d;
    }
    // From here on CmdOutput and the other users of the record return at once. The paragraph
    // counts go back to zero because a window opened later starts with empty panes.
    vRecord = nullptr;
    NCMDWIN = nullptr;
    vPaneLines[0] = vPaneLines[1] = 0;
    xWinDestroy(win);
}

}  // namespace

CmdWinData *CmdWinRecord(void) { return vRecord; }

int CmdWinPaneMax(int pane) { return vPaneMax[pane ? 1 : 0]; }

// The handler for all events of the window. Most are also passed to the text panes after the
// switch, so the window's own work is done first.
long win_513_eh(WINDOW win, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(win);
        break;
    case E_DESTROY:
        // Here the order is reversed: the panes see the event while the record and the window's
        // data still exist, and the early return keeps them from getting it twice.
        xvt_tx_process_event(win, ev);
        Destroy(win);
        return 0;
    case E_FOCUS:
        if (ev->v.active)
            UpdateControls(win);
        break;
    case E_SIZE:
        Size(win);
        break;
    case E_UPDATE: {
        COLOR back = gui_color("command", "text.background");
        gui_set_all_ctls_colors(win, "command", "text");
        // The background is cleared before the panes paint at the end of the handler. An update
        // caused by a pane's scrolling skips the clearing, so the rest of the window stays as it
        // is.
        if (!xvt_tx_is_scroll_update(win))
            xvt_dwin_clear(win, back);
        break;
    }
    case E_CLOSE:
        // Closing this window means leaving the program, so the quit check decides and the window
        // is not simply destroyed.
        if (is_quit_OK(win))
            CleanExit(0);
        break;
    case E_CHAR:
        Character(win, *ev);
        break;
    case E_COMMAND:
        do_MB_COMMAND(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, ev->v.cmd.control);
        break;
    case E_CONTROL:
        Control(win, ev->v.ctl.id, ev->v.ctl.ci);
        break;
    case E_TIMER:
        CmdWinTimer(win, ev->v.timer.id);
        break;
    case E_HELP:
        qpk_help(CMDWIN_RID);
        break;
    default:
        break;
    }
    xvt_tx_process_event(win, ev);
    return 0;
}

// Returns the window as a long, or 0 when no definition could be had or the window was not
// created.
long invoke_win513(void *data) {
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    WIN_DEF *def = xvt_res_get_win_def(CMDWIN_RID);
    if (!def)
        def = BuiltInDef();
    if (!def)
        return 0;
    RCT stored;
    // GetRctRes answers 0 on success. With a stored place the window is created invisible, moved,
    // and shown afterwards, so it does not appear at its default place first.
    bool saved = GetRctRes("window_command", &stored) == 0;
    if (saved) {
        def->flags |= WSF_INVISIBLE;
        def->flags &= ~(long)WSF_ICONIZED;
    }
    WINDOW win = xvt_win_create_def(def, task, EM_ALL, win_513_eh, reinterpret_cast<long>(data));
    xvt_res_free_win_def(def);
    if (win && saved) {
        PositionWindow(win, &stored);
        xvt_vobj_set_visible(win, true);
    }
    return reinterpret_cast<long>(win);
}

void CmdWinLayout(WINDOW win) {
    CmdWinData *d = vRecord;
    if (!d)
        return;
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    int H = client.bottom, W = client.right;
    WINDOW halt = Ctl(win, CMDWIN_HALT), exec = Ctl(win, CMDWIN_EXEC), edit = Ctl(win, CMDWIN_EDIT);
    WINDOW list = Ctl(win, CMDWIN_LIST), bar = Ctl(win, CMDWIN_SBAR);
    RCT hr{}, er{};
    xvt_vobj_get_outer_rect(halt, &hr);
    xvt_vobj_get_outer_rect(exec, &er);
    int hh = hr.bottom - hr.top, hw = hr.right - hr.left, ew = er.right - er.left;
    RCT r;
    // The bottom row is built from the right: halt, execute, and the edit line in what is left. In
    // a client area 500 wide and 400 high with buttons of 90 by 28, top is 367, halt starts at
    // 405, execute at 310, and the edit line runs from 5 to 305.
    int top = H - hh - kMargin, haltLeft = W - hw - kMargin;
    xvt_rect_set(&r, haltLeft, top, haltLeft + hw, top + hh);
    xvt_vobj_move(halt, &r);
    int execLeft = haltLeft - ew - kMargin;
    xvt_rect_set(&r, execLeft, top, execLeft + ew, top + hh);
    xvt_vobj_move(exec, &r);
    xvt_rect_set(&r, kMargin, top, execLeft - kMargin, top + hh + 4);
    xvt_vobj_move(edit, &r);
    int areaEnd;
    // With little height the history list is given up first, and the panes get its room.
    if (top <= 90) {
        xvt_vobj_set_visible(list, false);
        xvt_vobj_set_enabled(list, false);
        d->listShown = 0;
        areaEnd = top - kMargin;
    } else {
        // The list takes about a third of the height above the button row. With top at 367, c is
        // 122 and the list runs from 240 to 352.
        int c = std::max(top / 3, 36);
        xvt_rect_set(&r, kMargin, top - kMargin - c, W - kMargin, top - 15);
        xvt_vobj_move(list, &r);
        RCT got{};
        xvt_vobj_get_outer_rect(list, &got);
        // A list box may take another height than asked for. If it comes out 105 high instead of
        // 112, it is moved down by 7, so its lower edge stays at 352 and the gap goes to the
        // panes.
        int diff = (r.bottom - r.top) - (got.bottom - got.top);
        if (diff) {
            xvt_rect_offset(&got, 0, diff);
            xvt_vobj_move(list, &got);
        }
        xvt_vobj_get_outer_rect(list, &got);
        xvt_vobj_set_visible(list, true);
        xvt_vobj_set_enabled(list, true);
        d->listShown = 1;
        areaEnd = got.top;
    }
    int B = areaEnd - kMargin;
    TXEDIT shown = Pane(win, d->mode ? CMDWIN_PANE_EMU : CMDWIN_PANE_DBG);
    TXEDIT hidden = Pane(win, d->mode ? CMDWIN_PANE_DBG : CMDWIN_PANE_EMU);
    // No useful height is left, so the bar and both panes are hidden. panesShown at 0 also makes
    // CmdWinSyncScrollbar do nothing until a larger layout.
    if (B <= 17) {
        xvt_vobj_set_enabled(bar, false);
        xvt_vobj_set_visible(bar, false);
        ShowPane(shown, false);
        ShowPane(hidden, false);
        d->panesShown = 0;
        return;
    }
    int bw = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_VSCROLL_WIDTH);
    xvt_rect_set(&r, W - 8 - bw, kMargin, W - 8, B);
    xvt_vobj_move(bar, &r);
    xvt_vobj_set_visible(bar, true);
    RCT pr;
    xvt_rect_set(&pr, kMargin, kMargin, W - 8 - bw - 1, B);
    // The hidden pane is moved too, because output can still go to it and its scrolling depends on
    // the lines in view.
    for (TXEDIT tx : {shown, hidden})
        if (tx)
            xvt_tx_move(tx, &pr);
    ShowPane(hidden, false);
    ShowPane(shown, true);
    // Must be set before the next call, which returns at once while it is 0.
    d->panesShown = 1;
    CmdWinSyncScrollbar(win, 0, 0);
}

void CmdWinSyncScrollbar(WINDOW win, int usePos, int pos) {
    CmdWinData *d = vRecord;
    if (!d || !d->panesShown)
        return;
    TXEDIT tx = Pane(win, d->mode ? CMDWIN_PANE_EMU : CMDWIN_PANE_DBG);
    WINDOW bar = Ctl(win, CMDWIN_SBAR);
    if (!tx || !bar)
        return;
    // The bar works only when there is more text than room. With 100 lines and 20 in view the
    // range is 0 to 100 and the proportion 20. pos counts only when usePos is non-zero; otherwise
    // the thumb follows the pane's first visible line.
    int inView = TxLinesInView(tx), lines = xvt_tx_get_num_lines(tx);
    if (inView < lines) {
        xvt_vobj_set_enabled(bar, true);
        xvt_sbar_set_range(bar, HVSCROLL, 0, lines);
        xvt_sbar_set_proportion(bar, HVSCROLL, inView);
        xvt_sbar_set_pos(bar, HVSCROLL, usePos ? pos : xvt_tx_get_origin(tx));
    } else {
        xvt_vobj_set_enabled(bar, false);
    }
}

TXEDIT tx_do_vscroll(TXEDIT tx, int action, int pos) {
    if (!tx)
        return tx;
    int n;
    switch (action) {
    case SC_LINE_UP: n = 1; break;
    case SC_LINE_DOWN: n = -1; break;
    case SC_PAGE_UP: n = TxLinesInView(tx); break;
    case SC_PAGE_DOWN: n = -TxLinesInView(tx); break;
    case SC_THUMB:
    case SC_THUMBTRACK: n = xvt_tx_get_origin(tx) - pos; break;
    default: return tx;
    }
    xvt_tx_scroll_vert(tx, n);
    if (vRecord)
        CmdWinSyncScrollbar(vRecord->win, 0, 0);
    return tx;
}

void CmdWinDeselectAll(WINDOW win) {
    WINDOW list = Ctl(win, CMDWIN_LIST);
    if (!list)
        return;
    xvt_list_set_all_sel(list, false);
    // Deselecting the last line by itself also brings the newest line back into view.
    int n = xvt_list_count_all(list);
    if (n > 0)
        xvt_list_set_sel(list, n - 1, false);
}

void CmdWinFillHistoryList(WINDOW win) {
    CmdWinData *d = vRecord;
    WINDOW list = Ctl(win, CMDWIN_LIST);
    if (!d || !list)
        return;
    xvt_list_clear(list);
    // The control is suspended while it is filled and resumed afterwards, so it need not redraw
    // for each line.
    xvt_list_suspend(list);
    SLIST h = d->history[d->mode];
    for (SLIST_ELT e = xvt_slist_get_first(h); e; e = xvt_slist_get_next(h, e))
        xvt_list_add(list, -1, xvt_slist_get(h, e, nullptr));
    xvt_list_resume(list);
    int n = xvt_list_count_all(list);
    if (n > 0)
        xvt_list_set_sel(list, n - 1, false);  // brings the newest line into view
}

void CmdWinTrimHistory(SLIST list, WINDOW listCtl) {
    // A negative setting means 100, while 0 is taken literally and empties the history.
    int max = GetIntRes("init_history_max");
    if (max < 0)
        max = 100;
    // The oldest line leaves the control and the list in the same pass, so their rows stay
    // matched. A failed removal ends the loop, which otherwise would not finish.
    while (xvt_slist_count(list) > max) {
        if (listCtl && !xvt_list_rem(listCtl, 0))
            break;
        if (!xvt_slist_rem(list, xvt_slist_get_first(list)))
            break;
    }
}

void SetCmdMode(int mode) {
    CmdWinData *d = vRecord;
    mode = mode ? 1 : 0;
    // Asking for the mode already set changes nothing, so the text in the edit line survives.
    if (!d || d->mode == mode)
        return;
    // The mode is changed before the layout and the list filling, as both read it to choose the
    // pane and the history.
    d->mode = mode;
    CmdWinLayout(d->win);
    if (mode == 0 && vfWindows)
        DspPostRun(0);
    // The selected lines came from the other mode's history and must not run in this one.
    if (d->selection) {
        xvt_slist_destroy(d->selection);
        d->selection = xvt_slist_create();
        d->position = nullptr;
    }
    CmdWinFillHistoryList(d->win);
    xvt_vobj_set_title(Ctl(d->win, CMDWIN_EDIT), "");
    SetTitle(d);
}

void XXAddHistory(int mode, const char *text) {
    CmdWinData *d = vRecord;
    if (!d) {
        if (notify_gui_is_up())
            notify(NOTIFY_FATAL, NOTIFY_BTN_OK, 0, "Quorvex internal error: (XXAddHistory) Command window is closed");
        return;
    }
    std::string line = text ? text : "";
    // One trailing newline is removed: "go\n" is stored as "go". A null text is stored as an empty
    // line.
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    mode = mode ? 1 : 0;
    SLIST h = d->history[mode];
    xvt_slist_add_at_elt(h, nullptr, line.c_str(), 0);
    // The list control holds the history of the current mode, so a line for the other mode goes
    // into its stored list alone and is trimmed without touching the control.
    if (mode == d->mode) {
        WINDOW list = Ctl(d->win, CMDWIN_LIST);
        xvt_list_add(list, -1, line.c_str());
        CmdWinTrimHistory(h, list);
        int n = xvt_list_count_all(list);
        if (n > 0) {  // the newest line into view, not left selected
            xvt_list_set_sel(list, n - 1, true);
            xvt_list_set_sel(list, n - 1, false);
        }
    } else {
        CmdWinTrimHistory(h, nullptr);
    }
}

void CmdOutput(const char *text) {
    CmdWinData *d = vRecord;
    if (!d || !text)
        return;
    // The pane follows the line being run, not the mode shown, so output can land in the hidden
    // pane.
    int which = d->emuOutput ? 1 : 0;
    TXEDIT tx = Pane(d->win, which ? CMDWIN_PANE_EMU : CMDWIN_PANE_DBG);
    if (!tx)
        return;
    const char *p = text;
    // Raised after the early returns, so that each raise meets its decrease below.
    vOutputDepth++;
    for (;;) {
        // Each newline ends a paragraph, and what follows the last one is added as well: "a\nb\n"
        // gives "a", "b" and an empty paragraph. A piece over 1024 characters is cut, and its rest
        // is dropped.
        const char *nl = strchr(p, '\n');
        size_t len = nl ? (size_t)(nl - p) : strlen(p);
        std::string piece(p, std::min(len, (size_t)kOutputLineMax));
        xvt_tx_add_par(tx, -1, piece.c_str());
        PaneLineAdded(which, tx);
        if (!nl)
            break;
        p = nl + 1;
    }
    vOutputDepth--;
    ShowLastLine(tx);
    CmdWinSyncScrollbar(d->win, 0, 0);
}

int CmdWinPanesShown(void *win) {
    // Answers 0 for a window other than the recorded one.
    return vRecord && win == vRecord->win ? vRecord->panesShown : 0;
}
