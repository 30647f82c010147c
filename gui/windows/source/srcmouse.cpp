// The source window's mouse: a click moves the cursor, a drag selects and
// copies, a click on a marker sets or deletes the line's breakpoint, a right
// click on it opens the breakpoint dialog, a double click shows the function
// or the data under the pointer, and a resting pointer shows the value of
// the expression under it. Right clicks elsewhere open the popup menus.
// Also the commands on the cursor line, the data display of a selection and
// the pointer over the position bar while the interpreter is busy.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/showitem.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/framework/popup.h"
#include "gui/framework/tooltip.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/outbuf.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "gui/windows/source/srcact.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt_statbar.h"
#include "record/process.h"
#include "support/error.h"
#include "support/res.h"

// Turns the mouse events of the source window into cursor moves, selections, breakpoint changes,
// menus and quick watches, and carries out the coverage and profile commands of those menus.
// SrcMouseEvent sorts events by button and position; HandleSrcMouse and HandleSrcMarkerMouse map
// the pointer to a cell with CellAt and keep the press until the release tells what was meant.
// Press and drag cells live in src_mouse between events, while the cursor, the selection and the
// column positions live in src. The coverage menu leaves its row in src_mouse for do_SRC_COMMAND
// to pick up.
SrcMouseState src_mouse;

namespace {

// row and col count from 0 within the view. point is the cell's top left pixel, so two pointer
// positions can be compared as cells. line is a source line or a cache index, depending on
// window_type, and marker is the breakpoint marker's rectangle in that row.
struct Cell {
    int row, col;
    PNT point;
    long line;
    RCT marker;
};

Cell CellAt(WINDOW win, PNT where) {
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    int h = std::max(src.line_height, 1), w = std::max(src.char_width, 1);
    int y = std::clamp<int>(where.v, src.text_top, src.text_top + std::max(src.lines_in_view - 1, 0) * h);
    int x = std::clamp<int>(where.h, 0, std::max<int>(client.right, 0));
    Cell c{};
    c.row = std::max((y - src.text_top) / h, 0);
    c.col = std::max((x - src.text_left) / w, 0);
    c.point.v = static_cast<short>(src.text_top + c.row * h);
    c.point.h = static_cast<short>(src.text_left + c.col * w);
    c.line = c.row + (src.window_type == 0 ? src.first_line : src.asm_first_visible);
    int top = src.text_top + c.row * h + src.marker_top;
    xvt_rect_set(&c.marker, src.marker_x, top, src.marker_x + src.marker_width, top + src.marker_height);
    return c;
}

bool Same(PNT a, PNT b) { return a.h == b.h && a.v == b.v; }
bool In(const RCT &r, PNT p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

void MoveCursorTo(long line) {
    if (src.window_type == 0)
        XXSetViewPosition(line, 0);
    else
        SetAsmCursor(static_cast<int>(line), 1);
}

int CursorLineHasCode() { return SrcLineHasCode(src.window_type == 0 ? src.view_line : src.asm_cursor); }

void OpenBreakpointDialog(WINDOW win) { EditBreakpoint(win, src.view_line, static_cast<long>(src.view_address)); }

int Idle() { return !CmdInterpreterBusy(); }
int Loaded() { return v && v->pfdCur ? 1 : 0; }

int CursorAvailable() {
    if (!src.is_open)
        return 0;
    if (src.window_type == 0)
        return src.view_file && src.view_line != -1 && src.view_line != 0;
    return src.view_address != ADRT_NONE;
}

// Takes over the popup: it is deleted even when no menu tree could be made, so the caller must not
// touch it afterwards. The tree is a separate object, freed once the menu call returns.
void Popup(WINDOW win, popup_t *popup, PNT where) {
    MENU_ITEM *tree = popup_make_menu(popup);
    if (tree) {
        xvt_menu_popup(tree, win, where, 1, 0);
        xvt_res_free_menu_tree(tree);
    }
    popup_delete(popup);
}

bool WordChar(int c) { return isalnum(c) || c == '_'; }

}  // namespace

// The quick watch's evaluation: the core's parser and display, the output
// collected; errors caught.
int SrcCoreWatchValue(const char *expr, std::string *text) {
    if (!SrcWatchExpressionHarmless(expr))
        return 0;
    SER se{};
    std::string e = expr;
    if (ParseExpr(e.c_str(), &se, 1) != 1) {
        // With this resource on, a text that does not parse is tried once more as a member:
        // "count" becomes "this->count".
        if (!GetBoolRes("load_application_c++_nd"))
            return 0;
        e = "this->" + e;
        if (ParseExpr(e.c_str(), &se, 1) != 1)
            return 0;
    }
    int visible = notify_is_visible();
    // The hook collects the output instead. Because the catch below swallows the unwind, the hook
    // is taken off and the notify state put back after a failed DisplaySe as well.
    notify_set_visible(0);
    XXAddStrHookOn();
    int ok = 1;
    try {
        RecoveryPoint rp;
        DisplaySe(&se, nullptr, 1, 1, 0);
    } catch (const QpkUnwind &) {
        ok = 0;
    }
    SLIST lines = XXAddStrHookOff();
    notify_set_visible(visible);
    int count = 0;
    for (SLIST_ELT el = lines ? xvt_slist_get_first(lines) : nullptr; el; el = xvt_slist_get_next(lines, el)) {
        const char *t = xvt_slist_get(lines, el, nullptr);
        *text += t ? t : "";
        count++;
    }
    if (lines)
        xvt_slist_destroy(lines);
    // Lines may have been appended to *text even when the result is 0, as when DisplaySe fails
    // half way, so the text counts only together with a 1.
    return ok && count > 0;
}

void SrcCoreAddDataItem(const char *expr, int add) { ShowAddDataItem(SHOWWIN, expr, nullptr, nullptr, add); }

namespace {

void CursorCommand(WINDOW win, bool run) {
    if (!src.is_open)
        return;
    if (!SrcCursorSet()) {
        notify(2, 0, 0, run ? "Cannot run to the cursor because the cursor is not set."
                            : "Cannot jump to the cursor because the cursor is not set.");
        return;
    }
    if (win != src.window)
        DisplayWindow(win, AWI_SOURCE);
    char line[64];
    if (src.window_type == 0) {
        if (SameSource(src.view_source, src.exec_source) && src.view_line == src.exec_line)
            return;
        snprintf(line, sizeof line, run ? "C %lu" : "g %lu", static_cast<unsigned long>(src.view_line));
    } else {
        // Source lines of the mixed view carry no address, so the search goes down to the next
        // line that has one: with the cursor on index 4 and the next address at index 6, index 6
        // is used.
        ADRT a = ADRT_NONE;
        for (int i = src.asm_cursor; i <= src.asm_last_index && a == ADRT_NONE; i++)
            a = AsmAddressAtIndex(i);
        // No line with an address at or after the cursor: nothing to run to.
        if (a == ADRT_NONE) {
            notify(2, 0, 0, run ? "Cannot run to the cursor because the cursor is not set."
                                : "Cannot jump to the cursor because the cursor is not set.");
            return;
        }
        if (a == src.asm_exec_address)
            return;
        const char *where = src_act.address_text(a);
        snprintf(line, sizeof line, run ? "%.17s bI;C" : "%.17s gi", where ? where : "");
    }
    src_services.command(src.window, line);
}

}  // namespace

int SrcWatchExpressionHarmless(const char *expr) {
    if (!expr)
        return 0;
    // Each character is judged with its neighbours, without parsing. In "a==b" the first "="
    // passes because of the one after it and the second because of the one before; in "a<=b" the
    // "<" lets it pass, while "a=b" and "a+=1" are refused.
    char prev = 0;
    for (const char *p = expr; *p; prev = *p, p++) {
        char c = *p, next = p[1];
        if ((c == '+' && next == '+') || (c == '-' && next == '-'))
            return 0;
        if (c == '=' && next != '=' && !(prev && strchr("=!<>", prev)))
            return 0;
        // A call: "(" after a name or a closing bracket.
        if (c == '(' && prev && (WordChar(prev) || prev == ')' || prev == ']'))
            return 0;
    }
    return 1;
}

int SrcDataExpressionOk(char *expr) {
    if (!expr)
        return 0;
    size_t n = strlen(expr);
    while (n > 0 && isspace(static_cast<unsigned char>(expr[n - 1])))
        expr[--n] = '\0';
    size_t skip = 0;
    while (expr[skip] && isspace(static_cast<unsigned char>(expr[skip])))
        skip++;
    // The regions overlap, hence memmove; the 1 carries the terminator along. For "  ab " n is 4
    // after the trailing blank goes, skip is 2, and 3 bytes move to the front. A text of blanks
    // alone has become empty already.
    memmove(expr, expr + skip, n - skip + 1);
    if (!*expr) {
        notify(2, 0, 0, "Cannot evaluate the expression because there is no expression.");
        return 0;
    }
    // Line ends at either edge went with the blanks, so only those inside the text are caught
    // here.
    if (strchr(expr, ';') || strchr(expr, '\n') || strchr(expr, '\r')) {
        notify(2, 0, 0, "The expression \"%s\" is not valid because a \";\" not allowed in a data expression.", expr);
        return 0;
    }
    // Slashes are taken in pairs from the left: "a//b" passes, "a/b" is refused, and "a///b" is
    // refused at the third one.
    for (const char *p = expr; *p; p++) {
        if (*p != '/')
            continue;
        if (p[1] == '/') {
            p++;
            continue;
        }
        notify(2, 0, 0,
               "The expression \"%s\" is not valid because a \"/\" not allowed in data expression (note that "
               "division is \"//'\").",
               expr);
        return 0;
    }
    return 1;
}

const char *SrcExpressionAt(WINDOW win, int column, long line, int highlight, int allow_close_paren) {
    // Holds the returned text, so a caller must finish with one result before asking for the next.
    // column counts from 1, i from 0.
    static char buf[SRCWIN_LINE_MAX + 1];
    int i = column - 1;
    if (i < 0)
        return nullptr;
    int len = SrcSelLineText(line, buf, sizeof buf);
    if (i >= len)
        return nullptr;
    auto name = [](char c) { return WordChar(c) || c == '.'; };
    char c = buf[i];
    // On either half of "->" the scan starts at the ">", so both characters lead to the same
    // expression; a lone "-" or ">" gives none.
    if (c == '-') {
        if (buf[i + 1] != '>')
            return nullptr;
        c = buf[++i];
    } else if (c == '>') {
        if (i == 0 || buf[i - 1] != '-')
            return nullptr;
    } else if (!(name(c) || c == ']' || (c == ')' && allow_close_paren))) {
        return nullptr;
    }
    int end = i;
    // Backwards over names, "->" and bracketed parts.
    int s = i;
    // Pointing at the "v" of "p->next[3].val" walks back over ".", jumps "[3]" as one piece, then
    // takes "next", "->" and "p", which gives the whole text. Pointing at the "n" gives "p->next",
    // since the later forward step stops at a bracket or a dot.
    while (s >= 0) {
        char ch = buf[s];
        if (name(ch)) {
            s--;
        } else if (ch == '>' && s > 0 && buf[s - 1] == '-') {
            s -= 2;
        } else if (ch == ']' || ch == ')') {
            char open = ch == ']' ? '[' : '(';
            // A ")" belongs to the expression only at the pointer itself or before "." or "-". In
            // "f(x).y" the bracketed part is kept; in "(a)b" the scan stops there and leaves "b".
            if (ch == ')' && !(s == i || buf[s + 1] == '.' || buf[s + 1] == '-'))
                break;
            // Only brackets of the same kind are counted. In "a[b[1]]" the depth reaches 2 and
            // falls to 0 at the outer "[". Without a partner on this line there is no expression.
            int depth = 0, k = s;
            for (; k >= 0; k--) {
                if (buf[k] == ch)
                    depth++;
                else if (buf[k] == open && --depth == 0)
                    break;
            }
            if (k < 0)
                return nullptr;
            s = k - 1;
        } else {
            break;
        }
    }
    int start = s + 1;
    if (start > end)
        return nullptr;
    // Pointing at the 3 of "a[3]" leaves just "3", refused for its digit; "(a)->b" is refused for
    // its opening bracket.
    char first = buf[start];
    if (first == '[' || first == '(' || first == '-' || first == '.' || isdigit(static_cast<unsigned char>(first)))
        return nullptr;
    if (buf[i] != '>')
        while (end + 1 < len && (WordChar(buf[end + 1]) || buf[end + 1] == '*'))
            end++;
    if (start == end && buf[start] == '*')
        return nullptr;
    if (highlight && win) {
        // The old selection has to be cleared while its fields still describe what is inverted on
        // the screen. The new columns count from 1 and include both ends: offsets 0 to 6 become
        // columns 1 to 7.
        ClearShownSrcSelection(win);
        src.sel_start_line = src.sel_end_line = static_cast<int>(line);
        src.sel_start_col = start + 1;
        src.sel_end_col = end + 1;
        InvertSrcSelection(win);
    }
    buf[end + 1] = '\0';
    return buf + start;
}

void SrcQuickWatch(WINDOW win, int column, long line) {
    if (GetIntRes("#no_quick_watch") || CmdInterpreterBusy() || src_mouse.quick_watch_busy)
        return;
    // Keeps an event handled during the evaluation from starting a second quick watch, which would
    // overwrite the buffer that e points into.
    src_mouse.quick_watch_busy = 1;
    const char *e = SrcExpressionAt(win, column, line, 0, 0);
    if (e) {
        std::string text;
        bool shown = src_act.watch_value(e, &text);
        // The previous value is closed even when the new expression has none, so it does not stay
        // up beside other text.
        qw_close(0);
        if (shown) {
            qw_open(win);
            qw_set_quick_watch(text.c_str());
        }
    }
    src_mouse.quick_watch_busy = 0;
}

void HandleSrcMouse(WINDOW win, const EVENT *ev) {
    PNT where = ev->v.mouse.where;
    Cell c = CellAt(win, where);
    int col = src.first_col + c.col;
    switch (ev->type) {
    case E_MOUSE_DOWN:
        // button_state is 0 after the press, 1 once the pointer has been dragged to another cell
        // and 2 when idle. Trapping the pointer keeps the moves and the release coming when it
        // leaves the window.
        src_mouse.button_state = 0;
        ClearShownSrcSelection(win);
        src_mouse.press_cell = src_mouse.drag_cell = c.point;
        src_mouse.press_line = static_cast<int>(c.line);
        src_mouse.press_col = col;
        src_mouse.press_point = where;
        xvt_win_trap_pointer(win);
        break;
    case E_MOUSE_MOVE:
        if (task_statbar)
            statbar_set_title(task_statbar, where.h <= src.marker_width ? "Set/edit breakpoint" : "");
        if (src_mouse.button_state == 2) {
            if (!Same(where, src_mouse.hover_point)) {
                src_mouse.hover_point = where;
                SrcQuickWatch(win, col, c.line);
            }
        } else if (!Same(c.point, src_mouse.drag_cell)) {
            // Only the stretch between the last drag cell and the new one is inverted, so the
            // inversion follows the pointer without being drawn again from the press cell.
            InvertSrcRange(win, src_mouse.drag_cell, c.point);
            src_mouse.drag_cell = c.point;
            src_mouse.button_state = 1;
        }
        break;
    case E_MOUSE_UP: {
        if (src_mouse.button_state == 2)
            break;
        src_mouse.release_busy = 1;
        src_mouse.release_cell = c.point;
        src_mouse.release_line = static_cast<int>(c.line);
        // The cell under the release is not part of a forward selection: press at 5 and release at
        // 9 selects 5 to 8. The other way round, press_col 9 is greater than release_col 4, the
        // ends are swapped, and the result is again 5 to 8.
        src_mouse.release_col = col - 1;
        xvt_win_release_pointer();
        if (Same(c.point, src_mouse.press_cell)) {
            // The cursor moves first, since CursorLineHasCode and ToggleBreakpoint take line and
            // address from it. Press and release must both lie in the marker, because a click in
            // the first text column falls in the same cell.
            MoveCursorTo(c.line);
            if (In(c.marker, where) && In(c.marker, src_mouse.press_point) && CursorLineHasCode())
                ToggleBreakpoint(src.view_source, src.view_source, src.view_line, static_cast<long>(src.view_address));
        } else {
            // The drag's inversion goes; the selection is drawn afresh.
            InvertSrcRange(win, src_mouse.press_cell, src_mouse.drag_cell);
            bool backward = src_mouse.press_line > src_mouse.release_line ||
                            (src_mouse.press_line == src_mouse.release_line && src_mouse.press_col > src_mouse.release_col);
            if (backward) {
                src.sel_start_line = src_mouse.release_line;
                src.sel_start_col = src_mouse.release_col + 1;
                src.sel_end_line = src_mouse.press_line;
                src.sel_end_col = src_mouse.press_col - 1;
            } else {
                src.sel_start_line = src_mouse.press_line;
                src.sel_start_col = src_mouse.press_col;
                src.sel_end_line = src_mouse.release_line;
                src.sel_end_col = src_mouse.release_col;
            }
            InvertSrcSelection(win);
            CopySrcSelection();
        }
        src_mouse.release_busy = 0;
        src_mouse.button_state = 2;
        break;
    }
    case E_MOUSE_DBL: {
        // Uses the position kept from the last press, not this event's own, and makes the
        // expression found the selection.
        const char *e = SrcExpressionAt(win, src_mouse.press_col, src_mouse.press_line, 1, 1);
        if (!e)
            break;
        if (src_act.function_exists(e)) {
            do_findfunc(win);
        } else {
            // DoShowData reads this flag to choose between adding the selected expression at once
            // and going through the expression dialog.
            vfBypassDlg = GetBoolRes("bypass_dlg");
            EVENT cmd{};
            cmd.type = E_COMMAND;
            cmd.v.cmd.tag = 1261;
            if (WINDOW cw = XvtWinHandleFAbstractWinId(AWI_COMMAND))
                xvt_win_dispatch_event(cw, &cmd);
            vfBypassDlg = 1;
        }
        break;
    }
    default: break;
    }
}

// The press is only noted. The dialog opens on the release, if that is in the same cell, no left
// press is under way and both points lie in the marker. Meanwhile release_busy makes SrcMouseEvent
// drop the events of the other buttons.
void HandleSrcMarkerMouse(WINDOW win, const EVENT *ev) {
    PNT where = ev->v.mouse.where;
    Cell c = CellAt(win, where);
    if (ev->type == E_MOUSE_DOWN) {
        src_mouse.marker_press_cell = c.point;
        src_mouse.marker_press_point = where;
        return;
    }
    if (ev->type != E_MOUSE_UP)
        return;
    src_mouse.release_busy = 1;
    src_mouse.marker_release_cell = c.point;
    if (src_mouse.button_state == 2 && Same(c.point, src_mouse.marker_press_cell)) {
        MoveCursorTo(c.line);
        if (In(c.marker, where) && In(c.marker, src_mouse.marker_press_point) && CursorLineHasCode())
            OpenBreakpointDialog(win);
    }
    src_mouse.release_busy = 0;
}

void SrcMouseEvent(WINDOW win, const EVENT *ev) {
    bool right = ev->v.mouse.button == XVT_BUTTON_RIGHT;
    // Beyond this limit a right press opens a menu chosen by column: the text, the profile column,
    // or else coverage. Up to it the press goes to HandleSrcMarkerMouse.
    int b = src.marker_x + src.marker_width + 3;
    PNT where = ev->v.mouse.where;
    if (right && ev->type == E_MOUSE_DOWN && where.h > b) {
        if (src_mouse.button_state != 2)
            return;
        if (where.h >= src.text_left - 2)
            SrcRunPopupMenu(win, where);
        else if (src.profiling_display && where.h > src.profile_x)
            SrcProfilePopupMenu(win, where);
        else
            SrcCoveragePopupMenu(win, where);
        return;
    }
    if (right) {
        HandleSrcMarkerMouse(win, ev);
        return;
    }
    if (src.in_event || src_mouse.release_busy)
        return;
    HandleSrcMouse(win, ev);
}

void SrcRunPopupMenu(WINDOW win, PNT where) {
    popup_t *p = popup_new("Run");
    if (!p)
        return;
    // The two cursor commands need an idle interpreter and a usable cursor; Halt stays enabled
    // while the interpreter is busy.
    int idle = Idle(), cursor = idle && CursorAvailable();
    popup_add_item(p, 1191, "&Halt", 1, 0, 0);
    popup_add_item(p, 1197, "&Step Into", idle, 0, 0);
    popup_add_item(p, 1198, "Step &Over", idle, 0, 0);
    popup_add_item(p, 1193, "&Run", idle, 0, 0);
    popup_add_item(p, 1196, "Return from &Function", idle && Loaded(), 0, 0);
    popup_add_item(p, 1192, "&Program Reset", idle, 0, 0);
    popup_add_item(p, 1195, "Run to &Cursor", cursor, 0, 0);
    popup_add_item(p, 1201, "&Jump to Cursor", cursor, 0, 0);
    popup_add_item(p, 1206, "S&ynchronize", idle, 0, 0);
    popup_add_separator(p);
    popup_add_item(p, 1011, "&Edit Source", ExecEditSourceOk(), 0, 0);
    popup_add_item(p, 3055, "&Toolbar", 1, 1, src.toolbar_visible != 0);
    popup_add_item(p, 1008, "Set&up...", idle, 0, 0);
    Popup(win, p, where);
}

void SrcCoveragePopupMenu(WINDOW win, PNT where) {
    Cell c = CellAt(win, where);
    // The menu's choice reaches do_SRC_COMMAND as a bare id, so the row is left here for it.
    src_mouse.coverage_popup_row = c.row;
    int top = src.text_top + c.row * src.line_height + src.marker_top;
    RCT cell{};
    // Has to match the rectangle DrawCoverageCell draws, or the menu would answer beside the
    // visible cell.
    xvt_rect_set(&cell, src.coverage_x, top, src.coverage_x + src.marker_width, top + src.marker_height);
    if (!In(cell, where) || !SrcLineHasCode(c.line))
        return;
    popup_t *p = popup_new("Coverage");
    if (!p)
        return;
    int on = Idle() && Loaded();
    popup_add_item(p, 5033, "&Previous covered", on, 0, 0);
    popup_add_item(p, 5032, "P&revious uncovered", on, 0, 0);
    popup_add_item(p, 5031, "&Next covered", on, 0, 0);
    popup_add_item(p, 5030, "N&ext uncovered", on, 0, 0);
    Popup(win, p, where);
}

void SrcProfilePopupMenu(WINDOW win, PNT where) {
    popup_t *p = popup_new("Coverage");
    if (!p)
        return;
    int on = Idle() && Loaded();
    // The check marks follow kModes in do_SRC_COMMAND: 5034 is mode 2, 5035 mode 0, 5036 mode 1
    // and 5037 mode 3. Change both together.
    popup_add_item(p, 5034, "&Absolute", on, 1, src.profile_mode == 2);
    popup_add_item(p, 5035, "Relative to &Program", on, 1, src.profile_mode == 0);
    popup_add_item(p, 5036, "Relative to &Function", on, 1, src.profile_mode == 1);
    popup_add_separator(p);
    popup_add_item(p, 5037, src.window_type == 0 ? "Line Execution &Counts" : "Instruction Execution &Counts", on, 1,
                   src.profile_mode == 3);
    Popup(win, p, where);
}

// Returns 1 for an id it knows, even when there was nothing to do, and 0 for other ids.
int do_SRC_COMMAND(WINDOW win, int id, int, int) {
    switch (id) {
    case 5030:
    case 5031:
    case 5032:
    case 5033: {
        // Indexed by id - 5030: 5032, the previous uncovered line, sends "pU".
        static const char *const kCommands[] = {"nU", "nC", "pU", "pC"};
        if (!GetBoolRes("coverage_is_on"))
            return 1;
        int row = src_mouse.coverage_popup_row;
        if (src.window_type == 0) {
            if (!src.view_file)
                return 1;
            if (row != -1)
                src_services.set_cur_line(src.first_line + row);
        } else {
            ADRT a = AsmAddressAtIndex(row != -1 ? src.asm_first_visible + row : src.asm_cursor);
            if (a == ADRT_NONE)
                return 1;
            src_services.set_cur_address(a);
        }
        src_services.command(win, kCommands[id - 5030]);
        src_mouse.coverage_popup_row = -1;
        return 1;
    }
    case 5034:
    case 5035:
    case 5036:
    case 5037: {
        static const int kModes[] = {2, 0, 1, 3};
        src.profile_mode = kModes[id - 5034];
        SetIntRes("source_profile_display_mode", src.profile_mode);
        // The width of the profile column depends on the mode and shifts the text, so the whole
        // window is painted again.
        if (src.window)
            invalidate_win(src.window);
        return 1;
    }
    default: return 0;
    }
}

void RunToCursor(WINDOW win) { CursorCommand(win, true); }
void JumpToCursor(WINDOW win) { CursorCommand(win, false); }

void DoShowData(WINDOW win, int add) {
    char text[115];
    XXGetSelectedText(win, text, sizeof text);
    // With nothing selected, or without the bypass, the expression dialog takes over. The "/n" is
    // added only after the check, which would refuse its single slash.
    if (vfBypassDlg && *text) {
        if (!SrcDataExpressionOk(text))
            return;
        std::string item = std::string(text) + "/n";
        src_act.add_data_item(item.c_str(), add);
        return;
    }
    ExprEvalRequest req{};
    req.parent = win;
    req.mode = EXPR_MODE_WINDOW;
    snprintf(req.expr, sizeof req.expr, "%s", text);
    req.evaluateAtOnce = 1;
    // A dialog that is already open gets the request as a user event; otherwise one is started
    // with it. req lies on the stack and is valid only until this function returns.
    if (EXPRESSION_DLG) {
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = EXPRESSION_USER_SHOW;
        ev.v.user.ptr = &req;
        xvt_win_dispatch_event(EXPRESSION_DLG, &ev);
    } else {
        invoke(143, &req);
    }
}

// While the interpreter is busy the position bar shows the busy pointer, as
// the source window itself does.
void suspend_srcwin_stat_bar(void) {
    if (src.statbar)
        do_suspend_mouse_ptr(src.statbar);
}

// The counterpart of suspend_srcwin_stat_bar; without a position bar both do nothing.
void activate_srcwin_stat_bar(void) {
    if (src.statbar)
        do_activate_mouse_ptr(src.statbar);
}
