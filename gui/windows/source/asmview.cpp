// The disassembly views' line cache: the texts are display window 2's line
// list, written by the display layer; beside each text a node with its
// address. The cache is filled from an address, grows at its end, loses
// lines at its front beyond 201 and is refilled when the wanted address
// lies outside it. Spare nodes after asm_last are reused.
#include <algorithm>
#include <cstdio>
#include <new>

#include "cmd/cmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "gui/windows/source/srcwin.h"
#include "record/process.h"
#include "support/error.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"

namespace {

// The display layer may have no list for the window, so callers must expect null. The list's texts
// and the nodes from asm_lines to asm_last are parallel: index i means the same line in both.
XXLineList *Lines() {
    XXLineList **p = PSlistFDspWin(DSP_ASM);
    return p ? *p : nullptr;
}

void InvalidateWhole(WINDOW w) {
    if (w)
        invalidate_win(w);
}

}  // namespace

// Counts up to asm_last, not to the end of the chain, so spare nodes are left out. With asm_last
// null the cache is empty even when asm_lines still holds nodes.
int AsmCachedLineCount(void) {
    int n = 0;
    for (AsmCacheNode *p = src.asm_lines; p && src.asm_last; p = p->next) {
        n++;
        if (p == src.asm_last)
            break;
    }
    return n;
}

AsmCacheNode *AsmNodeAtIndex(int i) {
    if (i < 0 || !src.asm_last)
        return nullptr;
    for (AsmCacheNode *p = src.asm_lines; p; p = p->next) {
        // The test uses i before the decrement: for i = 2 two nodes are passed and the third is
        // returned.
        if (i-- == 0)
            return p;
        if (p == src.asm_last)
            break;
    }
    return nullptr;
}

ADRT AsmAddressAtIndex(int i) {
    AsmCacheNode *n = AsmNodeAtIndex(i);
    return n ? n->address : ADRT_NONE;
}

// Gives the first line with exactly this address, or -1. An address in the middle of an
// instruction matches no line.
int AsmIndexOfAddress(ADRT adr) {
    if (adr == ADRT_NONE || !src.asm_last)
        return -1;
    int i = 0;
    for (AsmCacheNode *p = src.asm_lines; p; p = p->next, i++) {
        if (p->address == adr)
            return i;
        if (p == src.asm_last)
            break;
    }
    return -1;
}

// The pointer goes into the list's own string, so it holds only until that line is replaced or
// lines are dropped.
const char *AsmLineText(int i) {
    XXLineList *l = Lines();
    if (!l || i < 0 || static_cast<size_t>(i) >= l->lines.size())
        return nullptr;
    return l->lines[static_cast<size_t>(i)].c_str();
}

int AsmLineVisible(int i) {
    // After a refill asm_first_visible still belongs to the old contents, so no line counts as
    // visible until SetAsmCursor has chosen a new top. An index of -1 is never visible either.
    return !src.asm_rebuilt && src.asm_first_visible >= 0 && i >= src.asm_first_visible &&
           i < src.asm_first_visible + src.lines_in_view;
}

void InvalidateAsmLine(WINDOW win, int i) {
    if (!win)
        return;
    RCT r{};
    xvt_vobj_get_client_rect(win, &r);
    int row = i - src.asm_first_visible - src.first_line;
    r.top = xvt_coord(src.text_top + static_cast<long>(row) * src.line_height);
    r.bottom = xvt_coord(r.top + src.line_height);
    if (r.top < r.bottom && r.left < r.right)
        xvt_dwin_invalidate_rect(win, &r);
}

void ResetAsmViewState(void) {
    src.asm_first_visible = src.asm_last_index = -1;
    src.view_address = src.asm_first_address = src.asm_end_address = ADRT_NONE;
    src.first_line = 0;
    src.asm_cursor = 0;
    // Only the end mark is cleared. The nodes stay chained at asm_lines, and AppendAsmCacheLine
    // fills them again from the head.
    src.asm_last = nullptr;
    src.asm_rebuilt = 0;
}

// Follows the chain to its null end, so the spare nodes after asm_last are freed too.
void FreeAsmCache(void) {
    AsmCacheNode *p = src.asm_lines;
    while (p) {
        AsmCacheNode *next = p->next;
        delete p;
        p = next;
    }
    src.asm_lines = src.asm_last = nullptr;
}

namespace {

void DropFirstNode() {
    AsmCacheNode *first = src.asm_lines;
    if (!first)
        return;
    // When the only used node goes, the cache becomes empty and whatever follows it is spare;
    // asm_last must not point to the deleted node.
    if (src.asm_last == first)
        src.asm_last = nullptr;
    src.asm_lines = first->next;
    delete first;
}

}  // namespace

void AppendAsmCacheLine(ADRT adr, const char *file, const SymModule *module, long line) {
    AsmCacheNode *n = nullptr;
    // Three cases: an empty cache with spare nodes starts again at the head, a spare after
    // asm_last is taken next, and otherwise a new node is linked. A reused node keeps its next
    // pointer, so the remaining spares stay reachable.
    if (!src.asm_last && src.asm_lines) {
        n = src.asm_lines;
    } else if (src.asm_last && src.asm_last->next) {
        n = src.asm_last->next;
    } else {
        n = new (std::nothrow) AsmCacheNode{};
        if (!n) {
            notify(2, 0, 0, "Cannot show more assembly lines because there is not enough memory.");
            return;
        }
        if (!src.asm_lines)
            src.asm_lines = n;
        else
            src.asm_last->next = n;
    }
    n->address = adr;
    n->file = file;
    n->module = module;
    n->line = line;
    src.asm_last = n;
}

// Texts and nodes are removed in pairs to keep their indices equal. The top row and the cursor
// move down by n with them, so they stay on the same lines unless those were dropped, when they
// stop at 0.
void DropFirstAsmLines(int n) {
    src.asm_first_visible = std::max(src.asm_first_visible - n, 0);
    src.asm_cursor = std::max(src.asm_cursor - n, 0);
    XXLineList *l = Lines();
    for (int k = 0; k < n && l && !l->lines.empty(); k++) {
        l->lines.erase(l->lines.begin());
        DropFirstNode();
    }
}

namespace {

void AfterFill() {
    src.asm_first_address = AsmAddressAtIndex(0);
    // An empty cache also gives 0 here, so a last index of 0 does not prove that a line exists.
    src.asm_last_index = std::max(AsmCachedLineCount() - 1, 0);
}

}  // namespace

void FillAsmCache(WINDOW win, ADRT address, int count, int continuation, int clear) {
    // Only the call that found the interpreter idle sets it ready again; a nested fill leaves the
    // busy state to its caller.
    bool wasIdle = !CmdInterpreterBusy();
    if (wasIdle) {
        SetCmdInterpreterBusy();
        UpdateControls(win);
    }
    try {
        // An error while disassembling unwinds to the catch below, which clears the display
        // window. The busy state is then still undone at the end.
        RecoveryPoint rp;
        src.asm_end_address = src_services.append_asm_lines(address, count, continuation, clear, AppendAsmCacheLine,
                                                            src.window_type == 1 ? 1 : 0);
        AfterFill();
        if (src.asm_last_index > SRCWIN_ASM_MAX - 1) {
            // With a limit of 201, a last index of 203 means 204 lines, so 3 are dropped from the
            // front.
            int excess = src.asm_last_index - (SRCWIN_ASM_MAX - 1);
            if (XXIsSelectedText()) {
                // A selection that starts in the dropped lines cannot be kept. Any other is
                // shifted so that it covers the same text.
                if (src.sel_start_line < excess) {
                    ClearSrcSelection();
                } else {
                    src.sel_start_line -= excess;
                    src.sel_end_line -= excess;
                }
            }
            DropFirstAsmLines(excess);
            // The first address and the last index changed with the drop and must be read again.
            AfterFill();
        }
    } catch (const QpkUnwind &) {
        DspClear(DSP_ASM);
    }
    if (wasIdle) {
        SetCmdInterpreterRdy();
        UpdateControls(win);
    }
}

void ResetAsmScrollbars(WINDOW win) {
    if (!win)
        return;
    // The vertical bar does not show a place in the program. Its thumb rests in the middle,
    // leaving room to move both ways: 30 lines of 16 pixels give a range of 0 to 480 and position
    // 240.
    int r = std::max(src.lines_in_view * src.line_height, src.lines_in_view);
    xvt_sbar_set_pos(win, HSCROLL, 1);
    xvt_sbar_set_range(win, VSCROLL, 0, r);
    xvt_sbar_set_proportion(win, VSCROLL, src.lines_in_view);
    xvt_sbar_set_pos(win, VSCROLL, r / 2);
    xvt_sbar_set_range(win, HSCROLL, 1, std::max(src.max_line_length, 2));
    xvt_sbar_set_proportion(win, HSCROLL, std::max(std::min(src.cols_in_view, src.max_line_length) - 1, 1));
    xvt_sbar_set_pos(win, HSCROLL, src.first_col);
}

void ShowAsmAddress(WINDOW win, ADRT address) {
    if (address == ADRT_NONE) {
        ResetAsmViewState();
        // Must follow the reset, which clears this flag.
        src.asm_rebuilt = 1;
        return;
    }
    // An address a little past the end is reached by growing the cache one line at a time, which
    // keeps the lines already there. The loop also ends when a fill no longer moves the end
    // address.
    if (src.asm_end_address != ADRT_NONE && address >= src.asm_end_address &&
        src_services.near_enough(src.asm_end_address, address, src.lines_in_view)) {
        ADRT end = ADRT_NONE;
        while (address >= src.asm_end_address && src.asm_end_address != end) {
            end = src.asm_end_address;
            FillAsmCache(win, src.asm_end_address, 1, 1, 0);
        }
        // The lines grown may step over the address without one starting there. Forgetting both
        // bounds forces the refill below, which starts exactly at the address.
        if (AsmIndexOfAddress(address) < 0)
            src.asm_first_address = src.asm_end_address = ADRT_NONE;
    }
    if (src.asm_first_address == ADRT_NONE || src.asm_end_address == ADRT_NONE ||
        address < src.asm_first_address || address >= src.asm_end_address) {
        // A few lines more than the view holds: 30 visible lines ask for 33, a single one for 3.
        int n = src.lines_in_view + std::min(src.lines_in_view + 1, 3);
        FillAsmCache(win, address, n, 0, 1);
        src.asm_rebuilt = 1;
    }
}

void SetAsmCursor(int i, int minimal) {
    // Read before the index is clamped, so an index outside the cache gives ADRT_NONE as the view
    // address while the cursor still lands on a valid row.
    src.view_address = AsmAddressAtIndex(i);
    ADRT a = src.view_address;
    i = std::max(0, std::min(i, src.asm_last_index));
    if (!src.is_open)
        return;
    WINDOW w = src.window;
    int old = src.asm_cursor;
    src.asm_cursor = i;
    if (i != old && AsmLineVisible(old))
        InvalidateAsmLine(w, old);
    int lines = src.lines_in_view;
    // Without minimal, the bottom row does not count as good enough, and the view scrolls to keep
    // one line of context below the cursor.
    if (AsmLineVisible(i) && (i < src.asm_first_visible + lines - 1 || minimal)) {
        InvalidateAsmLine(w, i);
    } else {
        int top;
        int m = minimal ? 1 : 2;
        if (i < src.asm_first_visible)
            top = i;
        else if (i >= src.asm_first_visible + lines - m)
            top = i == src.asm_last_index ? src.asm_last_index - lines + 1 : i + m - lines;
        else
            top = src.asm_first_visible;
        // A cache shorter than the view would give a negative top.
        top = std::max(top, 0);
        if (src.asm_rebuilt) {
            ClearSrcSelection();
            src.asm_first_visible = top;
            src.asm_rebuilt = 0;
            InvalidateWhole(w);
        } else {
            int d = top - src.asm_first_visible;
            if (d != 0) {
                // Pending repaints must be done while asm_first_visible still matches the screen;
                // after the change they would draw other lines into the old rows.
                xvt_dwin_update(w);
                src.asm_first_visible += d;
                RCT r{};
                xvt_vobj_get_client_rect(w, &r);
                r.top = src.text_top;
                r.bottom = xvt_coord(src.text_top + static_cast<long>(lines) * src.line_height);
                xvt_dwin_scroll_rect(w, &r, 0, -d * src.line_height);
            }
            // The top has already moved by d here, so after scrolling forward the last d rows are
            // the strip just uncovered, and the cursor's line needs its own repaint only above it.
            if (i < src.asm_first_visible + lines - d)
                InvalidateAsmLine(w, i);
        }
    }
    SymModule *module = nullptr;
    src.view_source = src_services.srcfile_by_address(&module, src.view_address);
    src.view_file = module;
    int32_t line = -1;
    SymModule *lineModule = src_services.srcline_by_address(&line, src.view_address);
    if (lineModule != src.view_file) {
        // Symbol data that disagree: nothing is viewed rather than a wrong file.
        notify(2, 0, 0, "Internal inconsistency (w503-1)");
        src.view_file = nullptr;
        src.view_source = nullptr;
        line = -1;
    }
    src.view_line = static_cast<int>(line);
    UpdateSrcPositionBar(w, src.view_file, src.view_line, src.view_address);
    // Puts the thumb back in the middle after each move, as ResetAsmScrollbars does.
    xvt_sbar_set_pos(w, VSCROLL, lines * src.line_height / 2);
    src_services.set_cur_address(a);
    if (src.view_file)
        src_services.open_source(src.view_file, src.view_source);
    else if (v) {
        v->pfdCur = nullptr;
        v->sbCurSrc = src.view_source;
    }
    src_services.set_cur_line(src.view_line);
    if (i != old)
        send_user_event2abstract_window(1, 17, nullptr);
}

void XXSetAsmViewPosition(ADRT address, int minimal) {
    if (src.in_event)
        return;
    ADRT before = src.view_address;
    // While this is set, the XX functions here return at once, so calls that come back from the
    // services during the move cannot start another one.
    src.in_event = 1;
    if (src.is_open)
        SetAsmCursor(AsmIndexOfAddress(address), minimal);
    else
        src.view_address = address;
    // An open window has sent event 17 from SetAsmCursor if the cursor moved; for a closed one it
    // is sent below when the address changed.
    src.in_event = 0;
    if (!src.is_open && before != address)
        send_user_event2abstract_window(1, 17, nullptr);
}

void XXSetAsmExecPosition(ADRT address) {
    if (src.in_event)
        return;
    ADRT old = src.asm_exec_address;
    src.asm_exec_address = address;
    if (src.is_open) {
        // Repaints the row that loses the execution mark. An old address no longer cached gives
        // -1, which is not visible.
        int i = AsmIndexOfAddress(old);
        if (old != ADRT_NONE && AsmLineVisible(i))
            InvalidateAsmLine(src.window, i);
    }
}

// Formats the line again and replaces its text only; the node stays, and repainting is left to
// XXRefreshAsmLine.
void XXReplaceAsmLine(ADRT address) {
    XXLineList *l = Lines();
    if (src.in_event || !l)
        return;
    int i = AsmIndexOfAddress(address);
    if (i < 0 || static_cast<size_t>(i) >= l->lines.size())
        return;
    char buf[1024];
    sPrintPos(buf, sizeof buf, address, 1224);
    std::string text = buf;
    // The list holds one line per entry, so the line end of the formatted text must go.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    l->lines[static_cast<size_t>(i)] = text;
}

void XXRefreshAsmLine(ADRT address) {
    if (src.in_event || !src.is_open)
        return;
    int i = AsmIndexOfAddress(address);
    if (i >= 0 && AsmLineVisible(i))
        InvalidateAsmLine(src.window, i);
}

void empty_asm_window_cache(void) { ResetSrcViewState(); }
