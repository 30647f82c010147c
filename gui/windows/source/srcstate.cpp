// The source window's state record and the display layer's entries into
// it: the view mode and its switching, the viewed source and line, the
// execution mark, the title and position bar, and the toolbar's column
// switches. None of these draws: they change the record and invalidate the
// rows that changed.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/defaults.h"
#include "cmd/shell_hooks.h"
#include "cpu/disfe.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/cover.h"
#include "exec/profile.h"
#include "expr/special.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/winadm.h"
#include "gui/windows/source/srcwin.h"
#include "instrument/session.h"
#include "platform/xvt/xvt_toolbar.h"
#include "record/process.h"
#include "support/res.h"
#include "support/avl.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"
#include "target/target.h"

// The record is used while the window is closed too: positions set then are kept in it.
SrcWinState src;

namespace {

// The adapters from here to CoreBpAtAddress fill the service table below. Those that depend on v
// test it first and answer with a neutral value while it is null: nullptr, 0, -1 or ADRT_NONE.
SymModule *CoreModule() { return v ? v->pfdCur : nullptr; }
const char *CoreSource() { return v ? v->sbCurSrc : nullptr; }
long CoreLine() { return v ? v->iline : -1; }
ADRT CoreAddress() { return v ? v->adrShown : ADRT_NONE; }
SymModule *CoreScratch() { return v ? &v->fdScratch : nullptr; }
void CoreSetLine(long line) {
    if (v)
        v->iline = static_cast<int32_t>(line);
}
void CoreSetAddress(ADRT adr) {
    if (v)
        v->adrShown = adr;
}
int CoreOpen(SymModule *m, const char *file) { return v && m ? OpenIfdSource(m, file) : 0; }
int CoreHasCode(const SymModule *m, const char *file, int32_t line) {
    return v && m ? sym_HLL_line_has_code(v, m, file, line) : 0;
}
ADRT CoreLineAddress(const SymModule *m, const char *file, int32_t line) {
    return v && m ? sym_get_adrs_of_src_line_in_srcfile(v, m, file, line) : ADRT_NONE;
}
const char *CoreFileByAddress(SymModule **m, ADRT adr) {
    *m = nullptr;
    // The caller's module was cleared first, so it reads null when no lookup is made.
    return v && adr != ADRT_NONE ? sym_search_module_srcfile_by_address(v, m, adr) : nullptr;
}
SymModule *CoreLineByAddress(int32_t *line, ADRT adr) {
    *line = -1;
    return v && adr != ADRT_NONE ? sym_search_module_srcline_by_address(v, line, adr) : nullptr;
}
// Gives 0 for no breakpoint, 1 for a disabled and 2 for an enabled one. A missing "enabled" option
// counts as disabled. The option text belongs to the caller of the getter and is freed here.
int BpKind(bp_breakpoint_t *bp) {
    if (!bp)
        return 0;
    char *enabled = bp_breakpoint_get_option(bp, "enabled");
    bool on = enabled && (strcasecmp(enabled, "true") == 0 || strcmp(enabled, "1") == 0 ||
                          strcasecmp(enabled, "yes") == 0);
    free(enabled);
    return on ? 2 : 1;
}
int CoreBpAtLine(SymModule *m, const char *file, int32_t line) {
    return v && m ? BpKind(bp_qpk_breakpoint_at_source_line(m, file, line)) : 0;
}
int CoreBpAtAddress(ADRT adr) {
    if (!v || !v->bpAdmin || adr == ADRT_NONE)
        return 0;
    return BpKind(bp_admin_get_breakpoint_by_address(v->bpAdmin, address_tFADRT(adr)));
}
int CoreCommand(WINDOW win, const char *line) { return HandleWinCmdInput(win, line); }

// The entries are matched by position, so their order must follow the members of SrcWinServices.
const SrcWinServices kCore = {
    CoreModule,      CoreSource,         CoreLine,          CoreAddress,      CoreScratch,
    CoreSetLine,     CoreSetAddress,     NumLines,          CoreOpen,         GetSrcLine,
    CoreHasCode,     CoreLineAddress,    CoreFileByAddress, CoreLineByAddress, CoreBpAtLine,
    CoreBpAtAddress, CoverageAvailable,  ProfilingAvailable, GetCoverageInfoFAdr, DspAppendAsmLines,
    fAsmNextAdrNearEnough, CoreCommand,
};

// The trace window follows the viewed position.
void TellTrace() { send_user_event2abstract_window(1, 17, nullptr); }

void SetScroll(int type, int pos) {
    if (src.is_open && src.window)
        xvt_sbar_set_pos(src.window, type, pos);
}

// Row 0 starts at text_top: with text_top 49 and a line height of 16, row 3 runs from 97 to 113.
// Without a window the left and right edges stay 0, which InvalidateRow takes as an empty
// rectangle and skips.
RCT RowRect(int row) {
    RCT r{};
    if (src.window)
        xvt_vobj_get_client_rect(src.window, &r);
    r.top = static_cast<short>(src.text_top + src.line_height * row);
    r.bottom = static_cast<short>(r.top + src.line_height);
    return r;
}

void InvalidateRow(int row) {
    RCT r = RowRect(row);
    if (r.top < r.bottom && r.left < r.right)
        xvt_dwin_invalidate_rect(src.window, &r);
}

// Switches the view to mode (steps 2 and 3 of a view switch).
void ApplyMode(int mode) {
    // The reset has to come first, because it clears view_file, which the source branch below may
    // set to the scratch module.
    ResetSrcViewState();
    src.window_type = mode;
    SetIntRes("srcwin_viewmode", src.window_type);
    // Source mode leaves o_mixedasm alone, so it still tells which of the two disassembly views an
    // automatic switch should return to.
    if (mode == 1)
        o_mixedasm = 1;
    else if (mode == 2)
        o_mixedasm = 0;
    else if (!src_services.cur_module())
        src.view_file = src_services.scratch_module();
}

// A switch asked for by the display layer: the mode is stored; it is made
// only outside the window's own event handling. True when it was made.
bool AutoSwitch(int mode) {
    src.view_mode = mode;
    SetIntRes("srcwin_viewmode", src.view_mode);
    // Inside event handling the wish stays in view_mode while window_type keeps the old mode; a
    // later UpdateSrcDspType sees the difference and makes the switch.
    if (src.in_event || src.window_type == mode)
        return false;
    ApplyMode(mode);
    // The last argument forbids another automatic switch, so the call back into XXExposeTxt cannot
    // bounce between the modes.
    XXExposeTxt(src_services.cur_line(), src_services.cur_address(), 1);
    return true;
}

}  // namespace

// Callers go through this table and not through the functions directly, so entries can be
// replaced; SrcWinServicesReset puts the core set back.
SrcWinServices src_services = kCore;

// Two null names count as the same source; a null and a non-null name do not.
int SameSource(const char *a, const char *b) {
    if (a == b)
        return 1;
    return a && b && strcmp(a, b) == 0;
}

void SrcWinServicesReset(void) { src_services = kCore; }

int active_HLL_SrcWindow(void) { return src.is_open && src.window_type == 0; }
int active_MIX_SrcWindow(void) { return src.is_open && src.window_type == 1; }

int SrcwinCursorVisible(void) {
    if (!src.is_open)
        return 0;
    if (src.window_type == 0)
        return src.view_file && src.view_line != -1;
    return src.view_address != ADRT_NONE;
}

// Only records the wanted mode; UpdateSrcDspType makes the switch. An id outside the range keeps
// the present mode, which is still written to the setting.
void setSrcWindowType(int id) {
    if (id >= SRCWIN_SOURCE && id <= SRCWIN_DISASSEMBLY)
        src.view_mode = id - SRCWIN_SOURCE;
    SetIntRes("srcwin_viewmode", src.view_mode);
}

void setSrcWindowTypeFromRes(int) {
    const char *text = GetRes("srcwin_viewmode");
    // A missing or empty setting means 1, the mixed view, while a number out of range falls back
    // to 0, the source view.
    src.view_mode = text && *text ? GetIntRes("srcwin_viewmode") : 1;
    if (src.view_mode < 0 || src.view_mode > 2)
        src.view_mode = 0;
}

// A start line of -1 is the mark for "no selection" that XXIsSelectedText tests.
void ClearSrcSelection(void) {
    src.sel_start_line = src.sel_end_line = -1;
    src.sel_start_col = src.sel_end_col = -1;
}

int XXIsSelectedText(void) { return src.sel_start_line != -1; }

// Empties the view so that the next expose builds it from nothing. The selection, scroll position,
// files and disassembly go; view_line and the execution marks are kept.
void ResetSrcViewState(void) {
    ClearSrcSelection();
    src.max_line_length = SRCWIN_LINE_MAX;
    src.first_line = 0;
    src.first_col = 1;
    src.view_file = src.shown_file = nullptr;
    src.view_source = src.shown_source = nullptr;
    src.shown_line_count = 0;
    // The call yields the address of the slot that holds the list, so the slot can be cleared once
    // its list is deleted and no stale pointer remains.
    if (XXLineList **list = PSlistFDspWin(DSP_ASM)) {
        delete *list;
        *list = nullptr;
    }
    FreeAsmCache();
    src.asm_first_visible = src.asm_last_index = -1;
    src.asm_cursor = 0;
    src.view_address = src.asm_first_address = src.asm_end_address = ADRT_NONE;
    src.asm_rebuilt = 0;
}

// Carries out a mode stored earlier by setSrcWindowType or AutoSwitch. It does nothing during
// event handling or when the mode is already in force.
void UpdateSrcDspType(void) {
    if (src.in_event || src.window_type == src.view_mode)
        return;
    ApplyMode(src.view_mode);
    XXExposeTxt(src_services.cur_line(), src_services.cur_address(), 1);
}

// Shows the given position in the current mode. A line of -1 means that there is no source line:
// with o_autosrc set, source view then changes to disassembly, and a real line changes disassembly
// back to source. A nonzero no_switch suppresses both.
void XXExposeTxt(long line, ADRT address, int no_switch) {
    if (src.window_type == 0) {
        // AutoSwitch exposes the core's current position itself when it switches, hence the return
        // right after it.
        if (line == -1 && o_autosrc && !no_switch) {
            AutoSwitch(o_mixedasm ? 1 : 2);
            return;
        }
        XXShowSource(src_services.cur_module(), src_services.cur_source());
        if (src.window_type == 0)
            XXSetViewPosition(line, 0);
    } else {
        if (line != -1 && o_autosrc && !no_switch) {
            AutoSwitch(0);
            return;
        }
        if (src.is_open) {
            ShowAsmAddress(src.window, address);
            src.max_line_length = SRCWIN_LINE_MAX;
            if (src.asm_rebuilt)
                ResetAsmScrollbars(src.window);
        }
        if (address != ADRT_NONE && !src.in_event) {
            // The execution mark is taken off and both the old and the new row are invalidated, so
            // no mark stays painted at the old address. The XXMarkTxt call then moves the cursor
            // there.
            ADRT old = src.asm_exec_address;
            src.asm_exec_address = ADRT_NONE;
            if (src.is_open) {
                int i = AsmIndexOfAddress(old);
                if (old != ADRT_NONE && AsmLineVisible(i))
                    InvalidateAsmLine(src.window, i);
                int j = AsmIndexOfAddress(address);
                if (AsmLineVisible(j))
                    InvalidateAsmLine(src.window, j);
            }
            XXMarkTxt(0, nullptr, address, 0, 1);
        }
    }
    if (src.is_open) {
        if (src_services.coverage_available())
            UpdateCoverageInfo();
        if (src_services.profiling_available())
            UpdateProfileInfo();
    }
}

// Prepares a source but does not yet make it the viewed one: the new names go to shown_file and
// shown_source while view_file and view_source become null. XXSetViewPosition completes the
// change, so it has to follow.
void XXShowSource(SymModule *module, const char *source) {
    if (!src.is_open)
        return;
    // Names are compared by pointer here. The scratch module is set up again even when both
    // pointers are unchanged.
    if (module == src.view_file && source == src.view_source && module != src_services.scratch_module())
        return;
    ClearSrcSelection();
    src.first_col = 1;
    src.first_line = 0;
    src.view_file = nullptr;
    src.view_source = nullptr;
    src.shown_file = module;
    src.shown_source = source;
    src.shown_line_count = module ? src_services.num_lines(module) : 0;
    // A negative line count is treated as an empty source.
    if (src.shown_line_count < 0)
        src.shown_line_count = 0;
    src.max_line_length = SRCWIN_LINE_MAX;
    WINDOW w = src.window;
    // The upper end is kept at 2 or more, so an empty or one-line source still gives a valid
    // range.
    xvt_sbar_set_range(w, VSCROLL, 1, std::max(src.shown_line_count, 2));
    xvt_sbar_set_range(w, HSCROLL, 1, std::max(src.max_line_length, 2));
    // With 40 lines in view and 100 in the source the proportion is 39; with a single line it
    // would be 0 and is raised to 1.
    xvt_sbar_set_proportion(w, VSCROLL, std::max(std::min(src.lines_in_view, src.shown_line_count) - 1, 1));
    xvt_sbar_set_proportion(w, HSCROLL, std::max(std::min(src.cols_in_view, src.max_line_length) - 1, 1));
    xvt_sbar_set_pos(w, VSCROLL, src.first_line);
    xvt_sbar_set_pos(w, HSCROLL, src.first_col);
}

int SrcLineVisible(long line) {
    return src.shown_file == src.view_file && src.shown_source == src.view_source && line > 0 &&
           line >= src.first_line && line <= src.first_line + src.lines_in_view - 1;
}

void InvalidateSrcLine(long line) {
    if (src.is_open && src.window && SrcLineVisible(line))
        InvalidateRow(static_cast<int>(line - src.first_line));
}

// Moves the cursor to a line, scrolling if it is out of view. With minimal 0 the line is centred;
// otherwise the text moves only as far as needed. For a closed window only the line is stored.
void XXSetViewPosition(long line, int minimal) {
    if (!src.is_open) {
        src.view_line = static_cast<int>(line);
        return;
    }
    WINDOW w = src.window;
    // No line to show: the text stays where it is, view_line is kept, and the address and position
    // bar are refreshed for line -1.
    if (line == -1) {
        SetScroll(VSCROLL, src.first_line);
        src.view_address = src_services.line_address(src.view_file, src.view_source, -1);
        UpdateSrcPositionBar(w, src.view_file, -1, src.view_address);
        invalidate_win(w);
        return;
    }
    if (line > src.shown_line_count)
        line = src.shown_line_count;
    if (line < 1)
        line = 1;
    src_services.set_cur_line(line);
    shell_hooks.dde_report_event("ViewedLineNrChanged", "%d", static_cast<int>(line));
    int old = src.view_line;
    // view_line changes before the old row is invalidated, so that row is repainted without the
    // cursor. This must happen before any scrolling, while the old row number still holds.
    if (SrcLineVisible(old) && old != line) {
        src.view_line = static_cast<int>(line);
        InvalidateSrcLine(old);
    }
    if (src.view_file && SrcLineVisible(line)) {
        src.view_line = static_cast<int>(line);
        InvalidateSrcLine(line);
    } else {
        int lines = src.lines_in_view;
        long top;
        if (!minimal)
            top = line - lines / 2;
        else if (line < src.first_line)
            top = line;
        else if (line >= src.first_line + lines)
            top = line - lines + 1;
        else
            top = src.first_line;
        if (top + lines > src.shown_line_count)
            top = src.shown_line_count - lines + 1;
        if (top < 1)
            top = 1;
        if (src.shown_line_count <= lines)
            top = 1;
        long d = top - src.first_line;
        // A move of at most one window height within the same source shifts the painted text;
        // anything else redraws the window.
        if (src.view_file && src.view_file == src.shown_file && d <= lines && d >= -lines) {
            src.view_line = static_cast<int>(line);
            // Pending repaints are done while first_line is still the old top. Left until after
            // the scroll, they would be painted for rows that have moved.
            xvt_dwin_update(w);
            if (d != 0) {
                src.first_line += static_cast<int>(d);
                SetScroll(VSCROLL, src.first_line);
                RCT r{};
                xvt_vobj_get_client_rect(w, &r);
                r.top = src.text_top;
                r.bottom = static_cast<short>(src.text_top + src.line_height * lines);
                // The shift is opposite to the move: going down 3 lines of height 16 moves the
                // pixels by -48.
                xvt_dwin_scroll_rect(w, &r, 0, static_cast<int>(-d * src.line_height));
            }
            InvalidateSrcLine(line);
        } else {
            // Here the source prepared by XXShowSource becomes the viewed one, which lets
            // SrcLineVisible accept its lines again.
            src.view_file = src.shown_file;
            src.view_source = src.shown_source;
            src.first_line = static_cast<int>(top);
            src.view_line = static_cast<int>(line);
            SetScroll(VSCROLL, src.first_line);
            invalidate_win(w);
        }
    }
    src.view_address = src_services.line_address(src.view_file, src.view_source, src.view_line);
    UpdateSrcPositionBar(w, src.view_file, src.view_line, src.view_address);
    // A line without an address leaves the core's current address as it was.
    if (src.view_address != ADRT_NONE)
        src_services.set_cur_address(src.view_address);
    if (src.view_line != old)
        TellTrace();
}

// Either pointer may be null. A view_line of 0 and an address of ADRT_NONE are both reported as
// -1.
void XXGetViewPosition(int *line, long *address) {
    if (line)
        *line = src.view_line == 0 ? -1 : src.view_line;
    if (address)
        *address = src.view_address == ADRT_NONE ? -1L : static_cast<long>(src.view_address);
}

SymModule *XXGetViewModule(void) { return src.view_file; }
const char *XXGetViewFile(void) { return src.view_file ? sym_module_name(src.view_file) : nullptr; }
const char *XXGetViewSource(void) { return src.view_source; }

// For a closed window the view line follows the execution line. For an open one the row that loses
// the mark is invalidated, provided that its source is the one in view.
void XXSetExecPosition(const char *source, long line) {
    src.exec_source = source;
    if (!src.is_open) {
        src.view_line = src.exec_line = static_cast<int>(line);
        return;
    }
    int old = src.exec_line;
    src.exec_line = static_cast<int>(line);
    if (SameSource(source, src.view_source))
        InvalidateSrcLine(old);
}

void XXRefreshLine(long line) { InvalidateSrcLine(line); }

// Kind 0 moves the cursor, kind 1 sets the execution mark when on is 1 and removes it otherwise,
// and kind 2 only repaints the row. Source view goes by line, the two disassembly views by
// address.
void XXMarkTxt(long line, const char *source, ADRT address, int16_t kind, int16_t on) {
    if (src.window_type == 0) {
        switch (kind) {
        case 0: XXSetViewPosition(line, 0); break;
        case 1: {
            src.exec_source = source;
            // 0 stands for no mark: line numbers start at 1, and SrcLineVisible rejects 0.
            int value = on == 1 ? static_cast<int>(line) : 0;
            if (!src.is_open) {
                src.view_line = src.exec_line = value;
            } else {
                int old = src.exec_line;
                src.exec_line = value;
                if (SameSource(source, src.view_source))
                    InvalidateSrcLine(old);
            }
            InvalidateSrcLine(line);
            break;
        }
        case 2: InvalidateSrcLine(line); break;
        default: break;
        }
        return;
    }
    if (address == ADRT_NONE || src.in_event)
        return;
    switch (kind) {
    case 0: {
        ADRT before = src.view_address;
        // While the flag is set, calls that come back into XXMarkTxt, AutoSwitch or
        // UpdateSrcDspType during the cursor move do not move the cursor again or switch the mode.
        src.in_event = 1;
        if (src.is_open)
            SetAsmCursor(AsmIndexOfAddress(address), 0);
        else
            src.view_address = address;
        src.in_event = 0;
        if (!src.is_open && before != address)
            TellTrace();
        break;
    }
    case 1: {
        ADRT old = src.asm_exec_address;
        src.asm_exec_address = on == 1 ? address : ADRT_NONE;
        if (src.is_open) {
            // The row that had the mark and the row at the given address are both invalidated,
            // whether the mark is being set or removed.
            int i = AsmIndexOfAddress(old);
            if (old != ADRT_NONE && AsmLineVisible(i))
                InvalidateAsmLine(src.window, i);
            int j = AsmIndexOfAddress(address);
            if (AsmLineVisible(j))
                InvalidateAsmLine(src.window, j);
        }
        break;
    }
    case 2:
        if (src.is_open) {
            int j = AsmIndexOfAddress(address);
            if (AsmLineVisible(j))
                InvalidateAsmLine(src.window, j);
        }
        break;
    default: break;
    }
}

const char *SrcWinTitleText(char *buf, size_t size) {
    static const char *const kTitles[] = {"Source", "Source and Disassembly", "Disassembly"};
    // An unknown mode is titled as source view, which keeps the index inside the table. Pure
    // disassembly never shows a file name; source view of main.c gives "Source : main.c".
    int t = src.window_type >= 0 && src.window_type <= 2 ? src.window_type : 0;
    if (t != 2 && src.view_source && *src.view_source)
        snprintf(buf, size, "%s : %s", kTitles[t], src.view_source);
    else
        snprintf(buf, size, "%s", kTitles[t]);
    return buf;
}

namespace {

int CollectLabel(void *value, void *context) {
    auto *names = static_cast<std::vector<std::string> *>(context);
    // Records without a name are skipped. The others are copied into the vector, so the list does
    // not depend on the symbol's text afterwards.
    const char *name = value ? sym_plain_symbol_name(static_cast<SymRecord *>(value)) : nullptr;
    if (name && *name)
        names->push_back(name);
    return 1;
}

// The disassembly view's list: the labels of the module holding the address
// and the global labels, by name; the entry of the nearest label before the
// address (a local one first) is selected, else the first.
int FillLabelList(WINDOW list, ADRT address) {
    std::vector<std::string> names;
    AVT *tree = nullptr;
    if (SymModule *m = sym_search_module_by_address(v, address))
        if (sym_get_module_labels_tree(v, m, &tree) && tree)
            avl_contexed_sequential_walk(tree, CollectLabel, &names);
    tree = nullptr;
    if (sym_get_global_labels_tree(v, &tree) && tree)
        avl_contexed_sequential_walk(tree, CollectLabel, &names);
    // Sorting comes before filling the list, so an index into names is also the index of the list
    // entry returned below.
    std::stable_sort(names.begin(), names.end());
    for (const std::string &n : names)
        xvt_list_add(list, -1, n.c_str());
    SymRecord *near = sym_search_local_nearest_label(v, address);
    if (!near)
        near = sym_search_global_nearest_label(v, address);
    // If a local and a global label share the name, the first of the equal entries is selected.
    const char *name = near ? sym_plain_symbol_name(near) : nullptr;
    if (name)
        for (size_t i = 0; i < names.size(); i++)
            if (names[i] == name)
                return static_cast<int>(i);
    // -1 tells the caller to select nothing.
    return names.empty() ? -1 : 0;
}

}  // namespace

void UpdateSrcPositionBar(WINDOW win, SymModule *module, long line, ADRT address) {
    if (!win || !src.is_open)
        return;
    WINDOW bar = src.statbar;
    if (bar) {
        char text[64];
        if (WINDOW c1 = xvt_win_get_ctl(bar, POSBAR_LINE)) {
            if (module && line != -1)
                snprintf(text, sizeof text, "%ld", line);
            else
                text[0] = '\0';
            xvt_vobj_set_title(c1, text);
            // The line field is usable only with a symbol table and a current module; otherwise it
            // is disabled and the text just set is cleared again.
            bool on = vfGdiKdiSymTabOk && src_services.cur_module();
            xvt_vobj_set_enabled(c1, on);
            if (!on)
                xvt_vobj_set_title(c1, "");
        }
        if (WINDOW c2 = xvt_win_get_ctl(bar, POSBAR_ADDRESS))
            xvt_vobj_set_title(c2, address == ADRT_NONE ? "" : SbFAdr(address));
        if (WINDOW c3 = xvt_win_get_ctl(bar, POSBAR_SYMBOLS)) {
            // The functions of the module that holds the address.
            xvt_list_suspend(c3);
            // The list stays suspended while it is emptied and refilled, and is resumed before the
            // selection is set.
            xvt_list_clear(c3);
            int selected = -1;
            if (v && address != ADRT_NONE && src.window_type == 2) {
                selected = FillLabelList(c3, address);
            } else if (v && address != ADRT_NONE) {
                SymModule *m = sym_search_module_by_address(v, address);
                SymProcedure *first = nullptr, *lim = nullptr, *at = sym_search_function_by_address(v, address);
                if (m)
                    sym_get_function_range_of_module(v, m, &first, &lim);
                // lim is one past the last function; if there is no module, first stays null and
                // the loop does not run.
                for (SymProcedure *pd = first; pd && pd < lim; pd++) {
                    SymRecord *sym = sym_symbol_of_function(pd);
                    const char *name = sym ? sym_plain_symbol_name(sym) : nullptr;
                    if (!name || !*name)
                        continue;
                    // Finds the place that keeps the list sorted by name, so no sort is needed
                    // afterwards.
                    int n = xvt_list_count_all(c3), k = 0;
                    char buf[256];
                    while (k < n && strcmp(xvt_list_get_elt(c3, k, buf, sizeof buf), name) < 0)
                        k++;
                    xvt_list_add(c3, k, name);
                    // An entry inserted at or before the selected one pushes it down: with
                    // selection 2, a new name at 1 makes it 3.
                    if (pd == at)
                        selected = k;
                    else if (selected >= k)
                        selected++;
                }
            }
            xvt_list_resume(c3);
            if (selected >= 0)
                xvt_list_set_sel(c3, selected, true);
        }
    }
    char title[1200];
    SrcWinTitleText(title, sizeof title);
    // The last title is kept as an owned copy, so the window and the view selector are touched
    // only when it changes. A mode change always alters the title, so the selector cannot fall
    // behind.
    if (!src.window_title || strcmp(src.window_title, title) != 0) {
        xvt_vobj_set_title(win, title);
        free(src.window_title);
        src.window_title = strdup(title);
        if (bar)
            if (WINDOW c4 = xvt_win_get_ctl(bar, POSBAR_VIEW))
                xvt_list_set_sel(c4, src.window_type, true);
    }
}

// Applies the stored setting and does not flip it. With toolbar_height 30 the text starts at 79
// when the toolbar is shown and at 33 when it is hidden.
void ToggleSrcToolbar(WINDOW win) {
    bool hidden = GetBoolRes("source_toolbar_hidden");
    src.text_top = static_cast<int16_t>(src.toolbar_height + (hidden ? 2 : 48) + 1);
    src.toolbar_visible = hidden ? 0 : 1;
    if (src.toolbar)
        xvt_vobj_set_visible(src.toolbar, !hidden);
    if (win) {
        invalidate_win(win);
        // The window keeps its size, but text_top has moved, so a size event with the present
        // client size is sent to have the window's handler work out its layout again.
        EVENT ev{};
        ev.type = E_SIZE;
        RCT r{};
        xvt_vobj_get_client_rect(win, &r);
        ev.v.size.width = r.right;
        ev.v.size.height = r.bottom;
        xvt_win_dispatch_event(win, &ev);
    }
}

namespace {

// Flips a column and stores the new state, which is all that happens for a closed window. An open
// one also gets its toolbar button set and is redrawn.
void ToggleColumn(int16_t *flag, const char *setting, int button, const char *on_setting, const char *command) {
    *flag = *flag ? 0 : 1;
    SetBoolRes(setting, *flag);
    if (!src.is_open)
        return;
    if (src.toolbar && src.toolbar_visible)
        if (WINDOW b = toolbar_get_ctl_window(src.toolbar, button))
            xvt_ctl_set_checked(b, *flag != 0);
    // Showing a column whose instrument is off also sends the command for it; hiding the column
    // sends nothing.
    if (*flag && !GetBoolRes(on_setting))
        src_services.command(src.window, command);
    invalidate_win(src.window);
}

}  // namespace

void ToggleSrcCoverage(void) {
    ToggleColumn(&src.coverage_display, "source_display_coverage", 601, "coverage_is_on", "ce");
}

void ToggleSrcProfiling(void) {
    ToggleColumn(&src.profiling_display, "source_display_profiling", 603, "profiling_is_on", "pe");
}

int SrcCoverageDisplayOn(void) { return src.coverage_display; }
int SrcProfilingDisplayOn(void) { return src.profiling_display; }
void SetSrcProfilingMode(void) { src.profile_mode = GetIntRes("source_profile_display_mode"); }

void UpdateSrcToolbar(WINDOW) {
    if (src.toolbar && src.toolbar_visible) {
        auto show = [](int id, bool on) {
            if (WINDOW b = toolbar_get_ctl_window(src.toolbar, id))
                xvt_vobj_set_visible(b, on);
        };
        // One pair of step buttons is visible at a time, chosen by StepType.
        bool source_step = StepType == 1;
        show(306, source_step);
        show(307, source_step);
        show(308, !source_step);
        show(309, !source_step);
        bool cov = src_services.coverage_available(), prof = src_services.profiling_available();
        // A column whose instrument is no longer available is switched off. The flag is set at
        // this point, so the toggle can only clear it, and the stored setting is cleared with it.
        if (src.coverage_display && !cov)
            ToggleSrcCoverage();
        if (src.profiling_display && !prof)
            ToggleSrcProfiling();
        show(601, cov);
        show(603, prof);
        // Without coverage the profile button stands in the coverage
        // button's place; it goes back to its own when coverage returns.
        WINDOW b601 = toolbar_get_ctl_window(src.toolbar, 601), b603 = toolbar_get_ctl_window(src.toolbar, 603);
        if (b601 && b603) {
            static WINDOW placed = nullptr;
            static RCT own{};
            // The button's own place is read once for each new control, before it is first moved.
            // Reading it later could take the coverage button's place for its own.
            if (placed != b603) {
                xvt_vobj_get_outer_rect(b603, &own);
                placed = b603;
            }
            RCT to = own;
            if (!cov)
                xvt_vobj_get_outer_rect(b601, &to);
            RCT now{};
            xvt_vobj_get_outer_rect(b603, &now);
            // The button is moved only when its rectangle really differs, so repeated updates
            // leave it alone.
            if (now.left != to.left || now.top != to.top || now.right != to.right || now.bottom != to.bottom)
                xvt_vobj_move(b603, &to);
        }
    }
    // The step selector is on the position bar, so it is updated even while the toolbar is hidden.
    if (src.statbar)
        if (WINDOW c5 = xvt_win_get_ctl(src.statbar, POSBAR_STEP))
            xvt_list_set_sel(c5, StepType == 1 ? 0 : 1, true);
}
