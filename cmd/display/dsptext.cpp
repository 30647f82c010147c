// Text output into display windows, the source-window hooks, and the
// disassembly (optionally mixed with source) that the GUI's disassembly
// view is built from.
//
// Owns the shared formatted-line buffer and the source and assembly view
// states of the character back end (with the null back end only their
// bookkeeping remains).
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cmd/display/dspint.h"
#include "cmd/shell_hooks.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "platform/xvt/xvt.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "target/adr.h"
#include "cpu/disfe.h"

enum { CB_DSP_LINE = 1024 };

// Source view: displayed module and file, first, last and top lines.
static SymModule *vpfdSrcView;
static const char *vsbSrcViewFile;
static long vilnSrcFirst = -1, vilnSrcLast = -1;
long vilnSrcTop = -1;

// Assembly view: ring of 24 instruction addresses and its indices, and the
// address after the last instruction in it.
ADRT vrgAsmAdr[24];
int16_t viAsmLast = -1;
static int16_t viAsmTop, viAsmCursor;
static ADRT vadrAsmNext = ADRT_NONE;

void DspResetViews(void) {
    vpfdSrcView = nullptr;
    vsbSrcViewFile = nullptr;
    vilnSrcFirst = vilnSrcLast = vilnSrcTop = -1;
    for (ADRT &a : vrgAsmAdr)
        a = ADRT_NONE;
    viAsmLast = -1;
    viAsmTop = viAsmCursor = 0;
    vadrAsmNext = ADRT_NONE;
}

static bool ValidWin(int w) { return w >= 0 && w < DSP_WINDOWS; }

static bool Suppressed(int w) { return (vrgDspWin[w].flags & fSuppress) != 0; }

static void AsmPush(ADRT adr) {
    if (viAsmLast < 23) {
        vrgAsmAdr[++viAsmLast] = adr;
        return;
    }
    memmove(vrgAsmAdr, vrgAsmAdr + 1, sizeof vrgAsmAdr - sizeof vrgAsmAdr[0]);
    vrgAsmAdr[23] = adr;
    WWScroll(vrgDspWin[DSP_ASM].ww, 1);
}

void DspAsmRecentre(void) {
    if (viAsmLast < 0 || vcAsmLines <= 0)
        return;
    int top = viAsmCursor - (vcAsmLines - 1) / 2;
    if (top > viAsmLast + 1 - vcAsmLines)
        top = viAsmLast + 1 - vcAsmLines;
    if (top < 0)
        top = 0;
    viAsmTop = static_cast<int16_t>(top);
}


const char *DspFormatLine(const char *text, int fNewline) {
    static char buf[CB_DSP_LINE + 1];
    int n = 0;
    bool full = false;
    auto put = [&](char c) {
        if (full)
            return;
        buf[n++] = c;
        if (n == CB_DSP_LINE) {
            buf[CB_DSP_LINE - 1] = '\n';
            full = true;
        }
    };
    for (const char *p = text ? text : ""; *p && !full; p++) {
        switch (*p) {
        case '\t':
            for (int k = 8 - n % 8; k > 0; k--)
                put(' ');
            break;
        case '\a':
            xvt_scr_beep();
            break;
        case '\r':
        case '\f':
            put(' ');
            break;
        default:
            put(*p);
        }
    }
    if (fNewline)
        put('\n');
    buf[n] = '\0';
    return buf;
}

static void AddLine(int w, const char *line) {
    shell_hooks.XXAddStr(&vrgDspWin[w].out, line, w == DSP_CMD);
    WWAddStr(vrgDspWin[w].ww, line);
}

void DspPrint(int w, const char *text, int) {
    if (!ValidWin(w) || !text)
        return;
    char buf[CB_DSP_LINE];
    snprintf(buf, sizeof buf, "%s", text);
    char *p = buf;
    while (*p) {
        char *nl = strchr(p, '\n');
        char *next = nl ? nl + 1 : p + strlen(p);
        char save = *next;
        *next = '\0';
        AddLine(w, DspFormatLine(p, 0));
        *next = save;
        p = next;
    }
    if (!vfWinUpdate)
        WWRefresh(vrgDspWin[w].ww);
}

void DspClear(int w) {
    if (!ValidWin(w) || Suppressed(w))
        return;
    DspWinDesc &d = vrgDspWin[w];
    shell_hooks.XXClear(&d.out);
    WWClear(d.ww);
    if (w == DSP_SRC) {
        vilnSrcFirst = vilnSrcLast = vilnSrcTop = -1;
        vpfdSrcView = nullptr;
        vsbSrcViewFile = nullptr;
        window_hooks.XXExposeTxt(-1, ADRT_NONE, 0);
    } else if (w == DSP_ASM) {
        window_hooks.XXExposeTxt(-1, ADRT_NONE, 0);
    }
    if (!vfWinUpdate) {
        WWRefresh(d.ww);
        shell_hooks.XXUpdateWin(&d.out);
    }
}

int DspSrcViewWin(void) { return window_hooks.active_HLL_SrcWindow() ? DSP_SRC : DSP_ASM; }

int TxtDisplay(void) { return DspSrcViewWin(); }

void DspClearTxt(void) { DspClear(DspSrcViewWin()); }

void DspWriteSrc(const char *text, long line, int more) {
    const char *fmt = DspFormatLine(text, 0);
    char buf[CB_DSP_LINE];
    // Bounded: the prefix plus a full formatted line would not fit.
    if (snprintf(buf, sizeof buf, "%5ld:  %c%.*s", line, '|', 1015, fmt) < 0)
        buf[0] = '\0';
    if (!more) {
        size_t len = strlen(buf);
        size_t cut = cScreenCols > 1 ? static_cast<size_t>(cScreenCols - 1) : 0;
        if (len > cut) {
            // The line end survives the cut, so the line is finished.
            bool nl = buf[len - 1] == '\n';
            buf[cut] = '\0';
            if (nl && cut + 1 < sizeof buf) {
                buf[cut] = '\n';
                buf[cut + 1] = '\0';
            }
        }
    }
    AddLine(DSP_SRC, buf);
}

void DspMarkTxt(const char *file, long line, ADRT pc, int kind, int on) {
    if (Suppressed(DSP_SRC) || Suppressed(DSP_ASM))
        return;
    window_hooks.XXMarkTxt(line, file, pc, static_cast<int16_t>(kind), static_cast<int16_t>(on));
}

void DspExposeTxt(const char *, long line, ADRT adr, int force) {
    if (Suppressed(DSP_SRC) || Suppressed(DSP_ASM))
        return;
    window_hooks.XXExposeTxt(line, adr, force);
}

void DspStatTxt(const char *text) {
    WWLabel(vrgDspWin[DSP_CMD].ww, text ? text : "", 'T');
    WWRefresh(vrgDspWin[DSP_CMD].ww);
}

int DspSrcCols(void) { return static_cast<int16_t>(cScreenCols); }

int fDspVisible(long, const char *, const SymModule *, ADRT) { return 1; }

ADRT precedingLabelFAdr(ADRT addr, ADRT *start) {
    ADRT found = addr;
    if (v && addr != ADRT_NONE) {
        ADRT before = AdrtAddOffset(addr, -1);
        int32_t line = 0, delta = 0;
        if (sym_get_function_and_HLL_source_line(v, &line, &delta, before) && line > 0)
            found = AdrtAddOffset(before, -delta);
    }
    if (start)
        *start = found;
    return addr;
}

namespace {

// The position of the process record that DspAppendAsmLines puts back.
struct SavedPos {
    SymModule *module;
    const char *file;
    SymProcedure *function;
    int32_t line;
    uint16_t lineOffset;
    ADRT shown;
    int16_t fWinUpdate, winUpdate;
};

SavedPos SavePos(void) {
    SavedPos s{};
    if (v) {
        s.module = v->pfdCur;
        s.file = v->sbCurSrc;
        s.function = v->ppdCur;
        s.line = v->iline;
        s.lineOffset = v->dLineOffset;
        s.shown = v->adrShown;
    }
    s.fWinUpdate = vfWinUpdate;
    s.winUpdate = vWinUpdate;
    return s;
}

void RestorePos(const SavedPos &s) {
    vfWinUpdate = s.fWinUpdate;
    vWinUpdate = s.winUpdate;
    if (!v)
        return;
    v->pfdCur = nullptr;
    if (s.module)
        OpenIfdSource(s.module, s.file);
    v->ppdCur = s.function;
    v->iline = s.line;
    v->dLineOffset = s.lineOffset;
    v->adrShown = s.shown;
}

// Prints the source lines that begin at addr (mixed mode).
void SourceLinesAt(ADRT addr, DspAsmLineFn fn) {
    SymLineEntry entry{};
    int16_t delta = 0;
    if (!v || !sym_get_function_and_info_of_line(v, &entry, &delta, addr) || delta != 0 ||
        entry.line == 0)
        return;
    SymModule *module = nullptr;
    const char *file = nullptr;
    int32_t first = 0, last = 0;
    int reordered = 0;
    if (!sym_get_srcline_range_in_srcfile(v, addr, &module, &file, &first, &last, &reordered))
        return;
    SetPosition(addr);
    if (o_src_merge_limit > 0 && last - first + 1 > o_src_merge_limit)
        first = last - o_src_merge_limit + 1;
    char prefix[32];
    auto Prefix = [&](long line) {
        if (o_src_line_nr)
            window_hooks.srcwin_get_line_number_string(prefix, sizeof prefix, line);
        else
            snprintf(prefix, sizeof prefix, " ");
        Xprintf("%s", prefix);
    };
    if (!OpenIfdSource(module, file)) {
        Prefix(entry.line);
        Xprintf(" No source file present\n");
        if (fn)
            fn(ADRT_NONE, file, module, entry.line);
        return;
    }
    if (reordered) {
        Prefix(first);
        Xprintf("(reordered)\n");
        if (fn)
            fn(ADRT_NONE, file, module, entry.line);
        return;
    }
    for (long line = first; line <= last; line++) {
        Prefix(line);
        PrintLine(line, 1, 0, 0, 0);
        if (fn)
            fn(ADRT_NONE, file, module, line);
    }
}

}  // namespace

ADRT DspAppendAsmLines(ADRT addr, int count, int, int fClear, DspAsmLineFn fn, int mode) {
    const SavedPos saved = SavePos();
    try {
        RecoveryPoint rp;
        vfWinUpdate = 1;
        vWinUpdate = DSP_ASM;
        if (fClear)
            DspClear(DSP_ASM);
        prepPrintPos("", 0);
        for (int i = 0; i < count; i++) {
            if (mode == 1)
                SourceLinesAt(addr, fn);
            PrintPos(addr, 0x4c8);
            Xprintf("\n");
            AsmPush(addr);
            if (fn)
                fn(addr, nullptr, nullptr, -1);
            addr = AdrtAddOffset(addr, vcbInst);
        }
        easePrintPos();
    } catch (const QpkUnwind &u) {
        void (*old)(int) = signal(SIGINT, SIG_IGN);
        vfWinUpdate = 0;
        DspClear(DSP_ASM);
        easePrintPos();
        RestorePos(saved);
        signal(SIGINT, old);
        UnwindTo(u.code);
    }
    RestorePos(saved);
    vadrAsmNext = addr;
    return addr;
}

// --- Character-window views -------------------------------------------------------
//
// They serve a character back end; with the null one only their state is
// kept. The source view shows at most 24 lines of the current module's
// source, the assembly view the ring of 24 instructions with a cursor.

namespace {

enum { VIEW_LINES = 24 };

int SrcViewLines(void) { return vcSrcLines < VIEW_LINES ? (vcSrcLines > 0 ? vcSrcLines : 1) : VIEW_LINES; }

struct MarkScope {
    const SymModule *module;
    long first, last;  // source lines shown (-1 none)
};

// A breakpoint that lies in what a view shows is marked there.
int32_t MarkBreakpoint(bp_breakpoint_t *bp, void *data) {
    const MarkScope &scope = *static_cast<const MarkScope *>(data);
    ADRT a = bp_qpk_get_breakpoint_ADRT(bp);
    int32_t line = -1;
    SymModule *module = v ? sym_search_module_srcline_by_address(v, &line, a) : nullptr;
    bool inSource = module && module == scope.module && line >= scope.first && line <= scope.last;
    bool inAsm = false;
    for (int i = 0; i <= viAsmLast && !inAsm; i++)
        inAsm = vrgAsmAdr[i] == a;
    if (inSource || inAsm) {
        SymModule *fileModule = nullptr;
        const char *file = v ? sym_search_module_srcfile_by_address(v, &fileModule, a) : nullptr;
        DspMarkTxt(file, line, a, 2, 1);
    }
    return 0;
}

// The cursor's address becomes the current position: its source file
// opened and its function looked up.
void AsmPositionAtCursor(void) {
    ADRT a = vrgAsmAdr[viAsmCursor];
    if (!v || a == ADRT_NONE)
        return;
    int32_t line = -1;
    SymModule *byLine = sym_search_module_srcline_by_address(v, &line, a);
    SymModule *byFile = nullptr;
    sym_search_module_srcfile_by_address(v, &byFile, a);
    if (byLine != byFile)
        Death("Internal mixup: inconsistency between sym_search_module_srcline_by_address() and "
              "sym_search_module_srcfile_by_address()");
    SetPosition(a);
}

// The visible lines of the assembly view: the cursor line drawn with "-"
// in the first column, the others with " "; the status text of the
// position goes to the command window's label.
void AsmDraw(void) {
    WW ww = vrgDspWin[DSP_ASM].ww;
    for (int i = viAsmTop; i <= viAsmLast && i < viAsmTop + vcAsmLines; i++)
        WWOverwrite(ww, i - viAsmTop, 0, i == viAsmCursor ? "-" : " ", 0);
    DspShowBpMarks();
    DspStatTxt(v ? sbStatFIfdIpd(v->pfdCur, v->ppdCur) : "");
}

// The ring filled anew with 24 instructions from adr on.
void AsmRefill(ADRT adr) {
    for (ADRT &a : vrgAsmAdr)
        a = ADRT_NONE;
    viAsmLast = -1;
    viAsmTop = viAsmCursor = 0;
    DspAppendAsmLines(adr, VIEW_LINES, 0, 1, nullptr, o_mixedasm ? 1 : 0);
}

}  // namespace

// Scrolling moves the cursor. Before the first line the view is refilled
// from further back (from the start of the source line before it); past the
// last line the missing instructions are appended.
void DspAsmScroll(int n) {
    if (viAsmLast < 0)
        return;
    int c = viAsmCursor + n;
    if (c < 0) {
        ADRT first = vrgAsmAdr[0];
        ADRT start = first;
        precedingLabelFAdr(first, &start);
        ADRT from = AsmAdrFBackwardDisassembly(first, start, -c);
        if (from == ADRT_NONE || from == first)
            UError("Can't disassemble further back");
        AsmRefill(from);
        // The cursor goes where the old first line now is, moved by what
        // was asked beyond it.
        int at = 0;
        while (at < viAsmLast && vrgAsmAdr[at] != first)
            at++;
        c = at + c;
    } else if (c > viAsmLast && vadrAsmNext != ADRT_NONE) {
        int missing = c - viAsmLast;
        int before = viAsmLast;
        DspAppendAsmLines(vadrAsmNext, missing, 0, 0, nullptr, o_mixedasm ? 1 : 0);
        // A full ring dropped its oldest lines for the new ones.
        if (before + missing > VIEW_LINES - 1)
            c = VIEW_LINES - 1;
    }
    if (c < 0)
        c = 0;
    if (c > viAsmLast)
        c = viAsmLast;
    viAsmCursor = static_cast<int16_t>(c);
    if (viAsmCursor < viAsmTop || viAsmCursor >= viAsmTop + vcAsmLines)
        DspAsmRecentre();
    AsmPositionAtCursor();
    AsmDraw();
}

void DspShowBpMarks(void) {
    PRR *pr = v;
    if (!pr || !pr->bpAdmin)
        return;
    MarkScope scope{vpfdSrcView, vilnSrcFirst, vilnSrcLast};
    bp_admin_enumerate_matching_breakpoints(pr->bpAdmin, "type=code,!internal", MarkBreakpoint, &scope);
}

void DspExposeSrc(SymModule *module, const char *file, long line) {
    if (!module || line < 0)
        return;
    bool sameFile = module == vpfdSrcView && (file == vsbSrcViewFile || (file && vsbSrcViewFile &&
                                                                         strcmp(file, vsbSrcViewFile) == 0));
    if (!sameFile || line < vilnSrcFirst || line > vilnSrcLast) {
        int n = SrcViewLines();
        long top = line - (n - 1) / 2;
        if (top < 1)
            top = 1;
        vpfdSrcView = module;
        vsbSrcViewFile = file;
        vilnSrcTop = vilnSrcFirst = top;
        vilnSrcLast = top + n - 1;
    }
    DspShowBpMarks();
}

void DspSrcOverwrite(long line, int col, const char *text) {
    if (vilnSrcFirst < 0 || line < vilnSrcFirst || line > vilnSrcLast || !text)
        return;
    WWOverwrite(vrgDspWin[DSP_SRC].ww, static_cast<int>(line - vilnSrcTop), col, text, 0);
}

void DspAsmOverwrite(int line, int col, const char *text) {
    if (line < viAsmTop || line > viAsmLast || line >= viAsmTop + vcAsmLines || !text)
        return;
    WWOverwrite(vrgDspWin[DSP_ASM].ww, line - viAsmTop, col, text, 0);
}
