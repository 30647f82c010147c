// The source window's selection and the commands on a line or on the
// selection: the selected text, its inversion on the screen, the clipboard
// copy, breakpoints set and deleted from a line, the breakpoint dialog,
// find-function, search and the data breakpoint.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/cmd.h"
#include "cmd/defaults.h"
#include "cpu/disfe.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/windows/source/srcact.h"
#include "gui/windows/windows.h"
#include "instrument/services.h"
#include "record/process.h"
#include "symbols/symbols.h"
#include "target/target.h"

namespace {

// --- The core's answers -----------------------------------------------------------------

int CoreSectionRange(ADRT adr, ADRT *start, ADRT *end) {
    // Failure of any condition gives 0, and start and end must then not be relied on.
    return v && adr != ADRT_NONE && sym_get_code_section_range(v, adr, start, end) ? 1 : 0;
}
ADRT CorePrecedingStart(ADRT adr) {
    // Starting with adr itself means the caller gets adr back when the lookup stores no label.
    ADRT start = adr;
    precedingLabelFAdr(adr, &start);
    return start;
}

// Carries the search through the enumeration's void pointer. The numbers array belongs to the
// caller and holds max entries; count is how many are filled.
struct LineNumbers {
    const char *file;
    int32_t line;
    int *numbers;
    int max, count;
};

int32_t CollectOnLine(bp_breakpoint_t *bp, void *data) {
    auto *s = static_cast<LineNumbers *>(data);
    address_t start = bp_breakpoint_get_start_adr(bp);
    ADRT a = ADRTFaddress_t(&start);
    // A full array drops further matches instead of overrunning; the callback still returns 0, as
    // it does on every path.
    if (a == ADRT_NONE || !s->file || s->count >= s->max)
        return 0;
    SymModule *module = nullptr;
    const char *file = sym_search_module_srcfile_by_address(v, &module, a);
    int32_t line = -1;
    // The breakpoint's address is translated back to file and line, and both must match. File
    // names are compared exactly, so a different spelling of the same path does not match.
    if (!file || !sym_search_module_srcline_by_address(v, &line, a) || strcmp(file, s->file) != 0 || line != s->line)
        return 0;
    char *number = bp_breakpoint_get_option(bp, "number");
    if (number)
        s->numbers[s->count++] = atoi(number);
    // The option string is released here on both paths; free accepts null.
    free(number);
    return 0;
}

int CoreNumbersAtLine(SymModule *module, const char *file, int32_t line, int *numbers, int max) {
    if (!v || !v->bpAdmin)
        return 0;
    // Without a file name the module's name stands in for it; if both are missing, CollectOnLine
    // rejects every breakpoint.
    if (!file && module)
        file = sym_module_name(module);
    LineNumbers s{file, line, numbers, max, 0};
    bp_admin_enumerate_matching_breakpoints(v->bpAdmin, "type=code", CollectOnLine, &s);
    return s.count;
}

// Returns -1 for no breakpoint or no number, so callers must accept 0 as a real number.
int CoreNumberAtAddress(ADRT adr) {
    if (!v || !v->bpAdmin || adr == ADRT_NONE)
        return -1;
    bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_address(v->bpAdmin, address_tFADRT(adr));
    if (!bp)
        return -1;
    char *number = bp_breakpoint_get_option(bp, "number");
    int n = number ? atoi(number) : -1;
    free(number);
    return n;
}

int CoreFunctionExists(const char *name) { return v && name && sym_search_function_by_name(v, name) ? 1 : 0; }

// Filled by position, so the entries must follow the member order of SrcActServices. The window
// code calls through src_act, which starts as a copy of this table and can be put back by
// SrcActServicesReset.
const SrcActServices kCoreAct = {
    CoreSectionRange,   CorePrecedingStart, AsmAdrFBackwardDisassembly, CoreNumbersAtLine,
    CoreNumberAtAddress, CoreFunctionExists, GdiDataBpAvailable,        SbExprFAdr,
    SrcCoreWatchValue,  SrcCoreAddDataItem,
};

PNT Point(int x, int y) {
    PNT p;
    p.h = static_cast<short>(x);
    p.v = static_cast<short>(y);
    return p;
}

int TextRight() { return src.text_left + src.cols_in_view * src.char_width; }

// Draws with whatever tools are set; InvertSrcRange sets the XOR mode first. An empty or reversed
// span draws nothing.
void FillCells(WINDOW win, int x1, int x2, int y) {
    if (x2 <= x1)
        return;
    RCT r{};
    xvt_rect_set(&r, x1, y, x2, y + src.line_height);
    xvt_dwin_draw_rect(win, &r);
}

// Shows or removes the selection (inverting twice restores the look).
void InvertSelection(WINDOW win) {
    // A start line of -1 is the mark for no selection throughout this code.
    if (!win || src.sel_start_line == -1)
        return;
    // Selection lines are file lines in source mode and cache rows in disassembly, so the first
    // visible one must come from the same numbering.
    int first = src.window_type == 0 ? src.first_line : src.asm_first_visible;
    int last_top = src.text_top + (src.lines_in_view - 1) * src.line_height;
    int y1 = src.text_top + (src.sel_start_line - first) * src.line_height;
    if (y1 > last_top)
        return;
    // A selection that starts above the window is drawn from the left edge of the first visible
    // line. Otherwise column 5 with first_col 1 begins 4 cells in.
    PNT from = y1 < src.text_top ? Point(src.text_left, src.text_top)
                                 : Point(src.text_left + (src.sel_start_col - src.first_col) * src.char_width, y1);
    int y2 = src.text_top + (src.sel_end_line - first) * src.line_height;
    if (y2 < src.text_top)
        return;
    // The end column is included, hence the + 1: columns 5 to 8 cover cells 4 to 7. An end below
    // the window is cut at the right edge of the last line.
    PNT to = y2 > last_top ? Point(TextRight(), last_top)
                           : Point(src.text_left + (src.sel_end_col - src.first_col + 1) * src.char_width, y2);
    InvertSrcRange(win, from, to);
}

// Counterpart of the calloc in do_search, handed over with the record as free_fn.
void FreeRecord(XXSearchRecord *record) { free(record); }

}  // namespace

SrcActServices src_act = kCoreAct;

void SrcActServicesReset(void) { src_act = kCoreAct; }

// Gives the text of a line as the selection sees it and returns its length. The line is a file
// line or a cache row, depending on window_type, and the buffer is emptied first.
int SrcSelLineText(long line, char *buf, int size) {
    if (!buf || size <= 0)
        return 0;
    buf[0] = '\0';
    if (src.window_type == 0) {
        char raw[288];
        raw[0] = '\0';
        src_services.get_src_line(line, raw, static_cast<int>(sizeof raw));
        raw[sizeof raw - 1] = '\0';
        return SrcLineText(line, raw, buf, static_cast<size_t>(size));
    }
    const char *text = AsmLineText(static_cast<int>(line));
    // A row without text yields an empty string, and long text is cut to size - 1 characters; the
    // length is taken after that cut.
    snprintf(buf, static_cast<size_t>(size), "%s", text ? text : "");
    return static_cast<int>(strlen(buf));
}

// Joins the selected parts of all lines without adding a separator, cut to size - 1 characters and
// always terminated. The result is the length, 0 when nothing is selected.
int XXGetSelectedText(WINDOW, char *text, int size) {
    if (!text || size <= 0)
        return 0;
    text[0] = '\0';
    if (src.sel_start_line == -1)
        return 0;
    int n = 0;
    auto put = [&](const char *from, int count) {
        for (int i = 0; i < count && from[i] && n < size - 1; i++)
            text[n++] = from[i];
    };
    char line[SRCWIN_LINE_MAX + 1];
    for (long l = src.sel_start_line; l <= src.sel_end_line && n < size - 1; l++) {
        int len = SrcSelLineText(l, line, sizeof line);
        // Columns count from 1 and the end is included: columns 3 to 5 of "abcdef" give from 2 and
        // upto 5, which copies "cde". A start beyond the end of a short line adds nothing.
        int from = l == src.sel_start_line ? std::max(src.sel_start_col - 1, 0) : 0;
        int upto = l == src.sel_end_line ? std::min(src.sel_end_col, len) : len;
        if (from < len && upto > from)
            put(line + from, upto - from);
    }
    text[n] = '\0';
    return n;
}

// Inverts from one point to another in reading order, taking either point first. Since it draws
// with XOR, a second call with the same points removes the effect, so calls have to come in pairs
// with unchanged scroll position.
void InvertSrcRange(WINDOW win, PNT from, PNT to) {
    if (!win || src.line_height <= 0)
        return;
    if (to.v < from.v || (to.v == from.v && to.h < from.h))
        std::swap(from, to);
    DRAW_CTOOLS saved{}, tools{};
    xvt_dwin_get_draw_ctools(win, &saved);
    tools = saved;
    xvt_vobj_set_attr(win, ATTR_XOR_BACK_COLOR, static_cast<long>(xvt_vobj_get_attr(win, ATTR_BACK_COLOR)));
    tools.pen.pat = PAT_HOLLOW;
    tools.brush.pat = PAT_SOLID;
    tools.mode = M_XOR;
    xvt_dwin_set_draw_ctools(win, &tools);
    // Parts scrolled off to the left are cut at text_left, so the margin is not inverted.
    int x = std::max<int>(from.h, src.text_left);
    int x_end = std::max<int>(to.h, src.text_left);
    int y = from.v;
    // Across several lines the first runs to the right edge, those between are filled whole, and
    // the last starts at text_left.
    if (from.v != to.v) {
        FillCells(win, x, TextRight(), y);
        for (y += src.line_height; y < to.v; y += src.line_height)
            FillCells(win, src.text_left, TextRight(), y);
        x = src.text_left;
        y = to.v;
    }
    FillCells(win, x, x_end, y);
    // The caller's drawing tools are put back; otherwise later painting would still use XOR.
    xvt_dwin_set_draw_ctools(win, &saved);
}

void InvertSrcSelection(WINDOW win) { InvertSelection(win); }

void ClearShownSrcSelection(WINDOW win) {
    // The inversion reads the selection's lines and columns, so it must come before they are
    // cleared.
    InvertSelection(win);
    ClearSrcSelection();
}

// Builds one list entry per selected line, unlike XXGetSelectedText, which runs them together.
void CopySrcSelection(void) {
    if (src.sel_start_line == -1)
        return;
    SLIST lines = xvt_slist_create();
    if (!lines) {
        notify(2, 0, 0, "out of memory");
        return;
    }
    int partial = 0;
    char line[SRCWIN_LINE_MAX + 2];
    for (long l = src.sel_start_line; l <= src.sel_end_line; l++) {
        int len = SrcSelLineText(l, line, static_cast<int>(sizeof line) - 1);
        // The end is cut before the start is applied, so both columns still count from the line's
        // beginning. For columns 3 to 5 of "abcdef", the line becomes "abcde" and the entry "cde".
        if (l == src.sel_end_line && src.sel_end_col < len) {
            line[std::max(src.sel_end_col, 0)] = '\0';
            partial = 1;
        }
        const char *from = line;
        // A start column past the remaining text gives an empty entry, so the pointer never leaves
        // the string.
        if (l == src.sel_start_line && src.sel_start_col > 0)
            from = src.sel_start_col - 1 < static_cast<int>(strlen(line)) ? line + src.sel_start_col - 1 : "";
        if (!xvt_slist_add_at_elt(lines, nullptr, from, 0)) {
            notify(2, 0, 0, "out of memory");
            // Leaves only the loop: the lines collected so far still go to the clipboard, and the
            // list is still destroyed.
            break;
        }
    }
    clipboard_put_slist(lines, 1, partial);
    xvt_slist_destroy(lines);
}

// Deletes what is found at the line or address, and sets a new breakpoint only when nothing was
// found. In source mode all the collected breakpoints of the line go at once.
void ToggleBreakpoint(const char *source, const char *, int line, long address) {
    WINDOW win = src.window;
    ADRT adr = static_cast<ADRT>(address);
    // Nothing viewed: no line and no address to set a breakpoint at.
    if (!src.is_open || (src.window_type == 0 ? line <= 0 || !src.view_file : adr == ADRT_NONE))
        return;
    char text[64];
    if (src.window_type == 0) {
        // The line's numbers first: a deletion that is only queued must not
        // make the loop find the same breakpoint again.
        int numbers[64];
        int n = src_act.bp_numbers_at_line(src.view_file, source, line, numbers, 64);
        for (int i = 0; i < n; i++) {
            snprintf(text, sizeof text, "break delete %d", numbers[i]);
            src_services.command(win, text);
        }
        if (n > 0)
            return;
    } else {
        int number = src_act.bp_number_at_address(adr);
        if (number >= 0) {
            snprintf(text, sizeof text, "break delete %d", number);
            src_services.command(win, text);
            return;
        }
    }
    // Reached only when no breakpoint was found; both modes set the new one by address, not by
    // line.
    const char *where = src_act.address_text(adr);
    snprintf(text, sizeof text, "break %s", where ? where : "");
    src_services.command(win, text);
}

void EditBreakpoint(WINDOW win, int, long address) {
    if (!src.is_open)
        return;
    // Zeroed memory matters: first stays 0 when there is no breakpoint administration to ask.
    auto *record = static_cast<InvokeBpDlgArg *>(calloc(1, sizeof(InvokeBpDlgArg)));
    if (!record) {
        notify(2, 0, 0, "Could not edit the breakpoints because there is not enough memory.");
        return;
    }
    record->parent = win ? xvt_vobj_get_attr(win, ATTR_X_WIDGET) : 0;
    if (v && v->bpAdmin)
        record->first = reinterpret_cast<long>(
            bp_admin_get_breakpoint_by_address(v->bpAdmin, address_tFADRT(static_cast<ADRT>(address))));
    invoke(185, record);
    // The record lives only for the duration of the invoke call.
    free(record);
}

void do_findfunc(WINDOW win) {
    if (!XXIsSelectedText())
        return;
    char name[288];
    XXGetSelectedText(win, name, sizeof name);
    // Large enough for the longest name: 287 characters plus "e " and the terminator make 290. The
    // command is sent only if the function exists.
    char command[300];
    snprintf(command, sizeof command, "e %s", name);
    if (src_act.function_exists(name))
        src_services.command(win, command);
    else
        notify(0, 0, 0,
               "Cannot find the function \"%s\". Either it is not a function or the module containing the function is "
               "not compiled with the \"-g\" option.",
               name);
}

void do_search(WINDOW win, int direction) {
    auto *record = static_cast<XXSearchRecord *>(calloc(1, sizeof(XXSearchRecord)));
    if (!record)
        return;
    // At most 200 characters are taken. With no selection the text becomes empty and the search
    // still starts.
    XXGetSelectedText(win, record->text, 201);
    record->direction = direction;
    // The record goes to XXSearch together with its release function and is not freed here.
    record->free_fn = FreeRecord;
    XXSearch(win, record, 0);
}

void do_databp(WINDOW win) {
    if (!src_act.data_bp_available()) {
        notify(2, 0, 0, "Cannot set any data breakpoints because they are not supported by the target.");
        return;
    }
    // Without a selection there is no expression to use, so the breakpoint dialog opens instead,
    // with no breakpoint preselected.
    if (!XXIsSelectedText()) {
        auto *record = static_cast<InvokeBpDlgArg *>(calloc(1, sizeof(InvokeBpDlgArg)));
        if (!record)
            return;
        record->parent = win ? xvt_vobj_get_attr(win, ATTR_X_WIDGET) : 0;
        invoke(185, record);
        free(record);
        return;
    }
    char expr[115];
    XXGetSelectedText(win, expr, sizeof expr);
    // The selection becomes part of a command line: it must be one
    // expression, never a second command.
    if (!SrcDataExpressionOk(expr))
        return;
    // The longest expression, 114 characters, still fits with the text around it. Selecting
    // "count" sends "&count bd b".
    char command[140];
    snprintf(command, sizeof command, "&%s bd b", expr);
    src_services.command(win, command);
}
