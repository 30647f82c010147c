// The trace window (abstract window 1, "W_TRACE"). It does not read the
// trace itself: it asks the display layer's trace display for a listing of
// the chosen kind and keeps the lines it receives in a bounded buffer, the
// oldest dropped first.
//
// Owns the window's one record, its line buffer and the size-handling
// nesting counter.
#include "gui/windows/tracewin.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "cpu/glue.h"
#include "exec/trace.h"
#include "expr/coerce.h"
#include "expr/fetch.h"
#include "expr/parser.h"
#include "gui/framework/color.h"
#include "gui/framework/popup.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/sys.h"
#include "target/target.h"
#include "value/se.h"

namespace {

const char kName[] = "W_TRACE";

// Handed to the window as its data, yet it outlives it: Destroy leaves it alone, so wantedType
// carries a chosen kind over to the next opening.
TraceWinData vData;
// Allocated by Create, freed and set to null by Destroy. The listing can arrive while the window
// is closed, so users test for null first.
std::vector<std::string> *vLines;
int vSizing;

WINDOW OpenTraceWin() { return XvtWinHandleFAbstractWinId(AWI_TRACE); }

const char *Title(int type) {
    switch (type) {
    case 4: return "Trace Source";
    case 1: return "Trace RAW";
    default: return "Trace Instructions";
    }
}

// A bit mask whose bits have the same values as the kinds (4 source, 2 instructions, 1 raw), so a
// kind can be tested against it directly with &. It is 0 while vfGdiKdiSymTabOk is not set.
int Capabilities() { return vfGdiKdiSymTabOk ? GdiTraceAvailable() : 0; }

void ReadColors() {
    vData.fore = gui_color("trace", "text.foreground");
    vData.back = gui_color("trace", "text.background");
    vData.selText = gui_color("trace", "selection.itemtext");
    vData.selBack = gui_color("trace", "selection.itembackground");
}

void UpdateBars(WINDOW win) {
    update_scrollbar_def(win, VSCROLL, vData.rowsInView, vData.lineCount, &vData.firstLine);
    update_scrollbar_def(win, HSCROLL, vData.colsInView, vData.longest, &vData.firstCol);
}

// Sets tools and font first, then measures: the line height, character width and view size all
// depend on the font now in the window. Height and width are held to at least 1 because this
// routine, TraceDraw and TraceMouse divide by them.
void TraceSetFont(WINDOW win) {
    xvt_app_get_default_ctools(&vData.tools);
    vData.tools.pen.width = 1;
    vData.tools.pen.pat = PAT_HOLLOW;
    vData.tools.pen.style = P_SOLID;
    vData.tools.pen.color = vData.back;
    vData.tools.brush.pat = PAT_SOLID;
    vData.tools.brush.color = vData.back;
    vData.tools.fore_color = vData.fore;
    vData.tools.back_color = vData.back;
    vData.tools.opaque_text = true;
    xvt_dwin_set_draw_ctools(win, &vData.tools);
    // A font size setting below 8 is raised to 8; 6 gives 8, 12 stays 12.
    int size = GetIntRes("desktop_fontsize");
    xvt_dwin_set_font_family(win, "fixed");
    xvt_dwin_set_font_size(win, size < 8 ? 8 : size);
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    vData.lineHeight = leading + ascent + descent > 0 ? leading + ascent + descent : 1;
    vData.descent = descent;
    int w = xvt_dwin_get_text_width(win, "W", 1);
    vData.charWidth = w > 0 ? w : 1;
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    // Whole lines only: a client height of 365 with lines of 15 gives 24, and the 5 pixels left
    // over are a partial row that TraceDraw still paints.
    vData.rowsInView = xvt_rect_get_height(&client) / vData.lineHeight;
    vData.colsInView = xvt_rect_get_width(&client) / vData.charWidth;
    if (vData.rowsInView >= 1)
        UpdateBars(win);
}

void InvalidateLine(WINDOW win, int line) {
    // Also covers selected == 0 (no selection): view lines count from 1, so 0 lies above the view
    // and nothing is repainted.
    if (line < vData.firstLine || line > vData.firstLine + vData.rowsInView - 1)
        return;
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT r = client;
    r.top = xvt_coord(vData.lineHeight * (line - vData.firstLine));
    r.bottom = xvt_coord(r.top + vData.lineHeight);
    xvt_dwin_invalidate_rect(win, &r);
}

void TraceClearSelection(WINDOW win) {
    // A clear request that arrives while TraceShowLineAddress issues its command is dropped, so
    // the line just selected keeps its bar.
    if (vData.jumping)
        return;
    // The old number is kept because InvalidateLine needs it after the selection is already 0; the
    // repaint must find the line unselected.
    int old = vData.selected;
    vData.selected = 0;
    if (win)
        InvalidateLine(win, old);
}

void TraceDraw(WINDOW win, const RCT &update) {
    xvt_dwin_set_draw_ctools(win, &vData.tools);
    xvt_dwin_draw_rect(win, &update);
    RCT client{}, meet{};
    xvt_vobj_get_client_rect(win, &client);
    if (!xvt_rect_intersect(&meet, &client, &update) || !vLines)
        return;
    // The top is rounded down and the bottom up, so partly touched rows are painted too: with
    // lines of 15, an update from 32 to 50 gives rows 2 to 4.
    int first = update.top / vData.lineHeight;
    int last = (update.bottom + vData.lineHeight - 1) / vData.lineHeight;
    // Row rowsInView (from 0) is the partial one below the last whole row, hence this cap and not
    // one less.
    if (last > vData.rowsInView)
        last = vData.rowsInView;
    int total = static_cast<int>(vLines->size());
    for (int r = first < 0 ? 0 : first; r <= last; r++) {
        int line = vData.firstLine + r;
        // Tested against the buffer itself, not vData.lineCount: UpdateTraceDspType may have
        // emptied the buffer before TraceRefreshView counts again. This bound keeps the index
        // below valid.
        if (line > total || r >= vData.rowsInView + 1)
            break;
        RCT row{};
        // Horizontal scrolling moves the text's start left of the window: with firstCol 5 and a
        // width of 8, left is -32 and the fifth character begins at 0.
        row.left = xvt_coord(-(vData.firstCol - 1) * vData.charWidth);
        row.right = xvt_coord((vData.colsInView + 2) * vData.charWidth);
        row.top = xvt_coord(r * vData.lineHeight);
        row.bottom = xvt_coord(row.top + vData.lineHeight);
        bool selected = line == vData.selected;
        if (selected) {
            // A copy, so that vData.tools keeps the normal colours for the rows that follow.
            DRAW_CTOOLS sel = vData.tools;
            sel.pen.color = vData.selText;
            sel.fore_color = vData.selText;
            sel.brush.color = vData.selBack;
            sel.back_color = vData.selBack;
            xvt_dwin_set_draw_ctools(win, &sel);
        }
        xvt_dwin_draw_rect(win, &row);
        const std::string &text = (*vLines)[static_cast<size_t>(line - 1)];
        // The text is placed by its baseline, which is the row's bottom less the font's descent.
        if (!text.empty())
            xvt_dwin_draw_text(win, row.left, row.bottom - vData.descent, text.c_str(), static_cast<int>(text.size()));
        if (selected)
            xvt_dwin_set_draw_ctools(win, &vData.tools);
    }
}

// Invalidates the old line before and the new one after the change, then looks for a code address
// in the new line's text. As that may issue a command, callers first have to make sure that the
// interpreter is idle or accept the command being handled.
void SelectLine(WINDOW win, int line) {
    InvalidateLine(win, vData.selected);
    vData.selected = line;
    InvalidateLine(win, line);
    if (vLines && line >= 1 && line <= static_cast<int>(vLines->size()))
        TraceShowLineAddress(win, (*vLines)[static_cast<size_t>(line - 1)].c_str());
}

// Sends a made-up scroll event through the window's own handler, so keyboard moves take the same
// path through TraceScroll as the scroll bar and keep thumb, position and picture together.
void SendScroll(WINDOW win, int what) {
    EVENT ev{};
    ev.type = E_VSCROLL;
    ev.v.scroll.what = what;
    xvt_win_dispatch_event(win, &ev);
}

// Copies the list the trace display holds at the moment, not vLines, which may also hold lines of
// earlier listings.
void CopyLatest() {
    XXLineList **list = PSlistFDspWin(DSP_TRACE);
    if (!list || !*list)
        return;
    SLIST s = xvt_slist_create();
    if (!s)
        return;
    for (const std::string &line : (*list)->lines)
        xvt_slist_add_at_elt(s, nullptr, line.c_str(), 0);
    clipboard_put_slist(s, 1, 0);
    xvt_slist_destroy(s);
}

void TraceKeyDown(WINDOW win, int key) {
    // Checked ahead of all keys, since moving the selection can issue a command.
    if (CmdInterpreterBusy()) {
        xvt_scr_beep();
        return;
    }
    switch (key) {
    case 3:
    case K_COPY: CopyLatest(); break;
    // The listing cannot be edited, so cut and paste are refused with a beep.
    case 22:
    case 24:
    case K_CUT:
    case K_PASTE: xvt_scr_beep(); break;
    case K_UP:
        if (vData.selected > 1) {
            SelectLine(win, vData.selected - 1);
            if (vData.selected < vData.firstLine)
                SendScroll(win, SC_LINE_UP);
        }
        break;
    case K_DOWN:
        if (vData.selected < vData.lineCount) {
            SelectLine(win, vData.selected + 1);
            if (vData.selected >= vData.firstLine + vData.rowsInView)
                SendScroll(win, SC_LINE_DOWN);
        }
        break;
    case K_HELP:
    case K_F1: qpk_help(TRACEWIN_RID); break;
    default: break;
    }
}

void TraceMouse(WINDOW win, const EVENT *ev) {
    int row = ev->v.mouse.where.v / vData.lineHeight;
    // A click in the partial row at the bottom counts for the last whole row: y 365 with lines of
    // 15 gives row 24, held to 23 when 24 rows fit.
    if (row > vData.rowsInView - 1)
        row = vData.rowsInView - 1;
    // Needed when no whole row fits: the limit above then yields -1.
    if (row < 0)
        row = 0;
    int line = vData.firstLine + row;
    // A click on the selected line does not issue its command again, and one below the last line
    // is ignored.
    if (line != vData.selected && line <= vData.lineCount)
        SelectLine(win, line);
}

void TracePopupMenu(WINDOW win, PNT where) {
    popup_t *popup = popup_new("Trace");
    if (!popup)
        return;
    int caps = Capabilities();
    int idle = !CmdInterpreterBusy();
    int ok = application_is_loaded(v) && idle;
    // The last argument follows shownType, the kind listed, and not wantedType, which may still be
    // waiting for a relisting. The ids are those SetTraceWindowType translates.
    popup_add_item(popup, 1006, "&High Level", ok && (caps & 4), 1, vData.shownType == 4);
    popup_add_item(popup, 1007, "&Assembly", ok && (caps & 2), 1, vData.shownType == 2);
    popup_add_item(popup, 1009, "&Raw", ok && (caps & 1), 1, vData.shownType == 1);
    popup_add_separator(popup);
    // Unlike the kinds, the setup needs no loaded application, just an idle interpreter.
    popup_add_item(popup, 1001, "&Setup...", idle && EmCustomTraceAvailable(), 0, 0);
    MENU_ITEM *tree = popup_make_menu(popup);
    if (tree) {
        xvt_menu_popup(tree, win, where, 1, 0);
        xvt_res_free_menu_tree(tree);
    }
    popup_delete(popup);
}

void TraceScroll(WINDOW win, const EVENT *ev) {
    bool vertical = ev->type == E_VSCROLL;
    int inView = vertical ? vData.rowsInView : vData.colsInView;
    int total = vertical ? vData.lineCount : vData.longest;
    // A reference, so the assignment further down changes firstLine or firstCol in the record
    // itself.
    int &first = vertical ? vData.firstLine : vData.firstCol;
    int to = list_scroll_target(ev->v.scroll.what, ev->v.scroll.pos, first, inView, total);
    if (to < 0)
        return;
    int change = to - first;
    // Paints what is still pending at the old position; otherwise the scroll below would move
    // stale pixels along with the good ones.
    xvt_dwin_update(win);
    if (change == 0)
        return;
    // Set before the pixels move, as TraceDraw paints the strip laid bare from the new position.
    first = to;
    xvt_sbar_set_pos(win, vertical ? VSCROLL : HSCROLL, first);
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT area = client;
    area.bottom = xvt_coord(vData.rowsInView * vData.lineHeight);
    // The picture moves against the position: three lines further down at a height of 15 shifts it
    // by -45, that is, up.
    if (vertical)
        xvt_dwin_scroll_rect(win, &area, 0, -change * vData.lineHeight);
    else
        xvt_dwin_scroll_rect(win, &area, -change * vData.charWidth, 0);
}

void ChooseKind() {
    int caps = Capabilities();
    // A choice that is still possible stays. Initially wantedType is 0, which matches no bit, so a
    // kind is picked.
    if (vData.wantedType & caps)
        return;
    // Source is preferred, then raw, then instructions, the last also when caps is 0. Wanting 4
    // with caps 3 gives 1.
    vData.wantedType = static_cast<short>(caps & 4 ? 4 : caps & 1 ? 1 : 2);
}

void Create(WINDOW win) {
    // The toolkit delivers the creation, and EmitEvents delivers it again to
    // a window opened hidden: the second finds the window registered.
    if (AbstractWinIdFXvtWinHandle(win) == AWI_TRACE)
        return;
    window_hooks.XXDspCtrace = [](int w) { XXDspCtrace(w); };
    xvt_vobj_set_data(win, reinterpret_cast<long>(&vData));
    vData.rowsInView = vData.colsInView = vData.lineCount = vData.longest = vData.selected = 0;
    vData.firstLine = vData.firstCol = 1;
    // Divisors for painting and mouse clicks; 1 keeps them valid until the first size event
    // measures the font.
    vData.lineHeight = vData.charWidth = 1;
    delete vLines;
    vLines = new std::vector<std::string>;
    // Comes before the registration, so events that this command causes for the window are still
    // passed over by W_TRACE_eh.
    if (GdiTraceAvailable() && !GetBoolRes("trace_is_on"))
        HandleWinCmdInput(win, "te");
    register_window(win, AWI_TRACE, nullptr, 1);
    // 0 is no kind, while ChooseKind leaves 1, 2 or 4 wanted; the two differ, so
    // UpdateTraceDspType does not return early as up to date.
    vData.shownType = 0;
    vData.jumping = 0;
    vData.window = win;
    xWinCreate(win, "Trace");
    reset_halt_request(0);
    ChooseKind();
    UpdateTraceDspType(win);
    UpdateControls(win);
    TraceRefreshView();
}

void Destroy(WINDOW win) {
    // Freed and nulled before any command is issued, so a listing that arrives during the closing
    // is dropped by XXDisplayTrace.
    delete vLines;
    vLines = nullptr;
    if (GetBoolRes("trace_is_on")) {
        // When the instrument cannot be called now, the command is skipped and just the setting is
        // cleared.
        if (fCanDoGdiCallsNow())
            HandleWinCmdInput(win, "td");
        else
            SetBoolRes("trace_is_on", 0);
    }
    register_window(win, AWI_TRACE, nullptr, 0);
    xWinDestroy(win);
}

// An address literal: "0x" or "$" and hex digits, or decimal digits.
size_t Literal(const std::string &s, size_t i) {
    // Returns the index after the literal, or i itself if there is none, which is how callers
    // detect failure. "0x1F+4" from 0 gives 4; a bare "0x" gives 0. i may equal the length but not
    // exceed it, or compare throws.
    size_t start = i;
    if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
        i += 2;
        size_t d = i;
        while (i < s.size() && isxdigit(static_cast<unsigned char>(s[i])))
            i++;
        return i > d ? i : start;
    }
    if (i < s.size() && s[i] == '$') {
        size_t d = ++i;
        while (i < s.size() && isxdigit(static_cast<unsigned char>(s[i])))
            i++;
        return i > d ? i : start;
    }
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i])))
        i++;
    return i;
}

// Same convention as Literal: an unchanged index means no identifier. A digit cannot come first,
// so numbers are left to Literal.
size_t Identifier(const std::string &s, size_t i) {
    if (i >= s.size() || !(isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_'))
        return i;
    while (i < s.size() && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
        i++;
    return i;
}

// Whether the piece is a plain position: a literal or a symbol (with a
// line "#n"), then at most one offset "+n" or "-n". Nothing in it can
// assign, call or step.
bool PlainPosition(const std::string &p) {
    // For "main#12+4" the index goes 4, 7, 9, the full length, so it is accepted. "main++" fails
    // for want of digits after the sign.
    size_t i = Identifier(p, 0);
    if (i > 0) {
        if (i < p.size() && p[i] == '#') {
            size_t j = Literal(p, i + 1);
            if (j == i + 1)
                return false;
            i = j;
        }
    } else {
        i = Literal(p, 0);
        if (i == 0)
            return false;
    }
    if (i < p.size() && (p[i] == '+' || p[i] == '-')) {
        size_t j = Literal(p, i + 1);
        if (j == i + 1)
            return false;
        i = j;
    }
    // Whatever is left over refuses the piece: "a=1" stops at 1, and "main+4+2" stops at the
    // second offset.
    return i == p.size();
}

std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

TraceWinData *trace_win_data(void) { return &vData; }
// Callers should ask anew rather than keep the pointer: closing the window frees the vector and
// opening makes another.
const std::vector<std::string> *trace_win_lines(void) { return vLines; }

int trace_win_limit(void) {
    int n = GetIntRes("init_trace_out_max");
    if (n < 1)
        return 1;
    return n > TRACEWIN_MAX_LINES ? TRACEWIN_MAX_LINES : n;
}

// Records the choice without listing; UpdateTraceDspType does that. The setting holds the menu id,
// wantedType the kind: 1006 gives 4, 1009 gives 1, others 2.
void SetTraceWindowType(int id) {
    SetIntRes("tracecfg_tmode", id);
    vData.wantedType = static_cast<short>(id == 1006 ? 4 : id == 1009 ? 1 : 2);
}

void UpdateTraceDspType(void *arg) {
    WINDOW win = static_cast<WINDOW>(arg);
    if (vData.wantedType == vData.shownType)
        return;
    // wantedType stays as chosen, so a later call with the interpreter idle still relists.
    if (CmdInterpreterBusy()) {
        xvt_scr_beep();
        return;
    }
    // No trace window has been created yet, so there is no title, buffer or selection to reset.
    if (!vData.window) {
        SetCmdInterpreterBusy();
        UpdateControls(win);
        vData.shownType = vData.wantedType;
        ResetTraceOptimNrInstr();
        DspCtraceUpdate();
        SetCmdInterpreterRdy();
        UpdateControls(win);
        return;
    }
    try {
        RecoveryPoint rp;
        SetCmdInterpreterBusy();
        UpdateControls(win);
        // Must precede DspCtraceUpdate, because XXDspCtrace reads shownType to decide what to
        // fetch.
        vData.shownType = vData.wantedType;
        // XXDisplayTrace appends, so without this the lines of the old kind would stay in front of
        // the new ones.
        if (vLines)
            vLines->clear();
        if (WINDOW tw = OpenTraceWin())
            xvt_vobj_set_title(tw, Title(vData.shownType));
        TraceClearSelection(OpenTraceWin());
        ResetTraceOptimNrInstr();
        DspCtraceUpdate();
        SetCmdInterpreterRdy();
        UpdateControls(win);
    } catch (const QpkUnwind &) {
        // The failure path has to release the interpreter as well; left busy, the window would
        // answer keys and closing with a beep.
        SetCmdInterpreterRdy();
        UpdateControls(win);
        // Shows the lines the trace display holds despite the error; with none, the emptied view
        // is refreshed.
        XXLineList **list = PSlistFDspWin(DSP_TRACE);
        XXDisplayTrace(OpenTraceWin(), list ? *list : nullptr);
    }
}

int XXDspCtrace(int w) {
    if (WINDOW src = XvtWinHandleFAbstractWinId(AWI_SOURCE))
        xvt_dwin_update(src);
    const char *status = nullptr;
    int count = GetTraceOptimNrInstr(vData.shownType, victMax, &status);
    if (status && *status)
        Xprintf("%s", status);
    // Given the count even when it is 0; the trace itself runs just for a positive one.
    SetTrace(static_cast<int16_t>(count), vData.shownType);
    if (count > 0)
        DoTrace();
    return w;
}

void XXDisplayTrace(XvtWindow *, const XXLineList *lines) {
    if (!vLines)
        return;
    if (lines)
        vLines->insert(vLines->end(), lines->lines.begin(), lines->lines.end());
    // Read at each listing, so a changed setting takes effect with the next one. With a limit of
    // 1000 and 1200 lines, the first 200 go.
    size_t limit = static_cast<size_t>(trace_win_limit());
    if (vLines->size() > limit)
        vLines->erase(vLines->begin(), vLines->begin() + static_cast<long>(vLines->size() - limit));
    TraceRefreshView();
}

void TraceRefreshView(void) {
    WINDOW win = OpenTraceWin();
    if (!win || !application_is_loaded(v))
        return;
    // Raised for the length of the refresh and lowered at its end; a return added in between would
    // leave it set.
    vfWinUpdate = 1;
    vWinUpdate = DSP_TRACE;
    if (vData.selected > vData.lineCount)
        vData.selected = vData.lineCount;
    int count = vLines ? static_cast<int>(vLines->size()) : 0;
    int longest = 0;
    if (vLines)
        for (const std::string &s : *vLines)
            if (static_cast<int>(s.size()) > longest)
                longest = static_cast<int>(s.size());
    // The view jumps to the end when the line count or the longest line changes; otherwise the
    // user's scroll position is kept.
    if (count != vData.lineCount || longest != vData.longest) {
        vData.lineCount = count;
        vData.longest = longest;
        // Puts the last line at the bottom: 100 lines in 24 rows start at 77, while 10 lines give
        // -13, held to 1.
        int first = count - vData.rowsInView + 1;
        vData.firstLine = first < 1 ? 1 : first;
        UpdateBars(win);
    }
    // Repaints all even with equal counts, since the text of the lines may differ.
    xvt_dwin_invalidate_rect(win, nullptr);
    vfWinUpdate = 0;
}

void TraceShowLineAddress(WINDOW win, const char *text) {
    if (!text || !*text)
        return;
    vData.jumping = 1;
    std::string copy = text;
    size_t start = 0;
    // For "a.c:main#12" the piece "a.c" is refused at its dot and "main#12" is tried next. The <=
    // admits the empty piece after a final colon, which is refused too.
    while (start <= copy.size()) {
        size_t end = copy.find(':', start);
        std::string piece = copy.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ADRT address = ADRT_NONE;
        if (TraceParseCodeAddress(piece.c_str(), &address)) {
            char line[128];
            snprintf(line, sizeof line, "%s ei", SbFAdr(address));
            HandleWinCmdInput(win, line);
            break;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    vData.jumping = 0;
}

int TraceParseCodeAddress(const char *text, ADRT *address) {
    if (!text || *text == '.')
        return 0;
    std::string piece = Trim(text);
    // This check comes before ParseExpr so that trace text that happens to look like an assignment
    // or a call is not evaluated.
    if (piece.empty() || !PlainPosition(piece))
        return 0;
    try {
        RecoveryPoint rp;
        SER se{};
        if (!ParseExpr(piece.c_str(), &se, 1) || !fFSeValidAddress(&se, 0))
            return 0;
        // Asked before Coerce converts the expression; one that was not constant still needs
        // ValFSe before its address can be read.
        int fConst = IsConstSe(&se);
        Coerce(vseCodeAdr, &se);
        if (!fConst)
            ValFSe(nullptr, &se);
        *address = AdrFValueSe(&se);
        return 1;
    } catch (const QpkUnwind &) {
        return 0;
    }
}

long invoke_win509(void *data, long show) {
    // Without the resource file: its rectangle and flags.
    RCT r{180, 276, 540, 836};
    long flags = WSF_SIZE | WSF_CLOSE | WSF_HSCROLL | WSF_VSCROLL | WSF_ICONIZABLE;
    return reinterpret_cast<long>(CreateWindowAtStoredPlace("window_trace", TRACEWIN_RID, &r, "Trace", flags, EM_ALL,
                                                            W_TRACE_eh, reinterpret_cast<long>(data), show != 0));
}

long W_TRACE_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    // Handled ahead of the registration test because Create is what registers the window.
    if (ev->type == E_CREATE) {
        Create(win);
        return 0;
    }
    // Passes over events that come before Create has registered the window or after Destroy has
    // withdrawn it.
    if (AbstractWinIdFXvtWinHandle(win) != AWI_TRACE)
        return 0;
    switch (ev->type) {
    case E_DESTROY:
        Destroy(win);
        break;
    case E_FOCUS:
        if (ev->v.active)
            UpdateControls(win);
        break;
    case E_SIZE:
        // A size event raised while one is being handled is ignored, which stops the handling from
        // nesting.
        if (vSizing == 0) {
            vSizing++;
            // Colours first: TraceSetFont copies them into the drawing tools.
            ReadColors();
            TraceSetFont(win);
            xvt_dwin_invalidate_rect(win, nullptr);
            SetWindowToInitialized(win);
            vSizing--;
        }
        break;
    case E_UPDATE:
        ReadColors();
        TraceDraw(win, ev->v.update.rct);
        break;
    case E_CLOSE:
        // Closing is refused while a command runs; otherwise the destruction brings E_DESTROY,
        // where the cleanup is done.
        if (CmdInterpreterBusy())
            xvt_scr_beep();
        else
            xvt_vobj_destroy(win);
        break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            TracePopupMenu(win, ev->v.mouse.where);
        else
            TraceMouse(win, ev);
        break;
    case E_CHAR:
        TraceKeyDown(win, ev->v.chr.ch);
        break;
    case E_VSCROLL:
    case E_HSCROLL:
        TraceScroll(win, ev);
        break;
    case E_COMMAND:
        do_MB_COMMAND(win, static_cast<int>(ev->v.cmd.tag), ev->v.cmd.shift, ev->v.cmd.control);
        break;
    case E_CONTROL:
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Unrecognized control in \"%s\"", kName);
        break;
    case E_HELP:
        qpk_help(TRACEWIN_RID);
        break;
    case E_USER:
        if (ev->v.user.id == 17)
            TraceClearSelection(win);
        break;
    default:
        break;
    }
    return 0;
}
