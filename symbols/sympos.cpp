// Positions (see sympos.h): setting the current position from an address,
// the position text with its flag bits, the source window's status line
// and mark, data-address and disassembler label texts, and the text search
// in the current source file. Every text is built in a fixed buffer and cut
// there.
#include "symbols/sympos.h"

#include <cstdio>
#include <cstring>

#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "support/util.h"
#include "symbols/symsrc.h"
#include "cpu/disfe.h"
#include "symbols/hooks.h"

uint32_t vdadrMax = 1024;

namespace {

// The mark: the line the source window highlights. The file name is kept
// as a copy: the pooled text it came from goes with the tables.
int32_t vilnMark = -1;
char vsbMarkText[CB_POS_TEXT];
const char *vsbMarkFile;
SymModule *vfdMark;

char vsbStat[CB_STAT_TEXT];

// Where PrintPos writes with POS_TO_BUFFER.
char *vsbPosTarget;
size_t vcbPosTarget;

enum { CB_FIND_LINE = 1024, STAT_COLS_MAX = 132 };

// A position text: appended pieces, cut at the buffer; the separator last
// appended can be taken back.
struct PosText {
    char buf[CB_POS_TEXT];
    size_t len = 0;
    bool sepLast = false;

    PosText() { buf[0] = '\0'; }
    void add(const char *s)
    {
        size_t n = s ? strlen(s) : 0;
        if (n > sizeof buf - 1 - len)
            n = sizeof buf - 1 - len;
        memcpy(buf + len, s, n);
        len += n;
        buf[len] = '\0';
        sepLast = false;
    }
    void sep(const char *s)
    {
        size_t before = len;
        add(s);
        sepLast = len > before;
    }
    void dropSep()
    {
        if (sepLast && len) {
            buf[--len] = '\0';
            sepLast = false;
        }
    }
    void set(const char *s)
    {
        len = 0;
        buf[0] = '\0';
        add(s);
    }
};

struct SavedPos {
    SymProcedure *pd;
    SymModule *fd;
    const char *src;
    int32_t line;
    uint16_t offset;
    ADRT shown;
};

SavedPos Save()
{
    return SavedPos{v->ppdCur, v->pfdCur, v->sbCurSrc, v->iline, v->dLineOffset, v->adrShown};
}

// The saved module and file are reopened, then the rest put back.
void Restore(const SavedPos &s)
{
    v->pfdCur = nullptr;
    if (s.fd)
        OpenIfdSource(s.fd, s.src);
    else
        v->sbCurSrc = s.src;
    v->ppdCur = s.pd;
    v->iline = s.line;
    v->dLineOffset = s.offset;
    v->adrShown = s.shown;
}

const char *Local(ADRT ctx, ADRT a)
{
    const char *s = sym_search_local_label_by_address(v, ctx, a);
    return s ? s : "";
}

const char *Global(ADRT a)
{
    const char *s = sym_search_global_label_by_address(v, a);
    return s ? s : "";
}

// The function and line when adr starts a line of a function with lines.
bool LineStart(ADRT adr, SymProcedure **pd, int32_t *line)
{
    SymLineEntry e{};
    int16_t delta = 0;
    *pd = sym_get_function_and_info_of_line(v, &e, &delta, adr);
    if (!*pd || !sym_function_has_source_lines(v, *pd) || delta != 0)
        return false;
    *line = e.line;
    return true;
}

void AddFunctionLine(PosText &t, const SymProcedure *pd, int32_t line)
{
    t.add(sym_function_name(pd));
    t.add("#");
    if (line != -1) {
        char n[16];
        snprintf(n, sizeof n, "%ld", (long)line);
        t.add(n);
    }
}

// The window steps of ShowPosition.
void ShowInWindow(int manual)
{
    symbol_hooks.expose_source(v->sbCurSrc, v->iline, v->adrShown, manual);
    if (v->iline != -1 && symbol_hooks.mark_visible(vilnMark, vsbMarkFile, vfdMark, v->adrPC))
        symbol_hooks.mark_source(vsbMarkFile, vilnMark, v->adrPC, 1, 1);
    symbol_hooks.source_status(sbStatFIfdIpd(v->pfdCur, v->ppdCur));
}

int PrintPosBody(ADRT adr, int flags)
{
    PosText t;
    if (adr == ADRT_NONE) {
        adr = v->adrShown;
    } else {
        SetPosition(adr);
        if (flags == 0)
            return 0;
    }
    const bool scratch = v->pfdCur && v->pfdCur == &v->fdScratch;
    const int src = scratch || sym_function_has_source_lines(v, v->ppdCur);

    if (!o_symbols && (flags & (POS_FILE | POS_FUNCTION | POS_LINE | POS_GLOBAL))) {
        t.add(SbFAdr(adr));
        t.sep(":");
        flags &= ~(POS_FILE | POS_FUNCTION | POS_LINE | POS_GLOBAL);
    }
    if (flags & POS_FILE) {
        if (v->pfdCur) {
            const char *file = v->pfdCur->sbFile ? v->pfdCur->sbFile : "";
            t.add(file);
            if (*file)
                t.sep(":");
        } else {
            flags = (flags & ~POS_FUNCTION) | POS_GLOBAL;
        }
    }
    if ((flags & POS_FUNCTION) && !scratch) {
        if (src) {
            t.add(sym_function_name(v->ppdCur));
            t.sep("#");
        } else if (v->ppdCur) {
            SymProcedure *pd = sym_search_function_by_address(v, adr);
            if (pd) {
                uint32_t d = OffsetFAdrt(adr) - OffsetFAdrt(pd->adr);
                size_t before = t.len;
                if (d == 0) {
                    t.add(sym_function_name(pd));
                } else if (d < vdadrMax) {
                    t.add(sym_function_name(pd));
                    t.add("+");
                    t.add(SbFAdr(d));
                } else {
                    t.add(SbFAdr(adr));
                }
                if (t.len > before)
                    t.sep(":");
            }
        } else {
            flags |= POS_GLOBAL;
        }
    }
    if (flags & POS_GLOBAL) {
        const char *label = Global(adr);
        t.add(*label ? label : SbFAdr(adr));
        t.sep(":");
    }
    if (src && (flags & POS_LINE)) {
        if (v->iline != -1) {
            char n[16];
            snprintf(n, sizeof n, "%ld", (long)v->iline);
            t.add(n);
        }
        if (v->dLineOffset) {
            t.add("+");
            t.add(SbFOffset(v->dLineOffset));
        }
        if (v->iline != -1 || v->dLineOffset)
            t.sep(":");
    }
    if (flags & POS_SHOW) {
        if (src && !(flags & POS_DISASM)) {
            Xprintf("%s", t.buf);
            if (v->pfdCur)
                PrintLine(v->iline, 1, 0, 0, 0);
            else
                Xprintf(" No source file present\n");
        } else {
            if (flags & POS_LABEL) {
                bool done = false;
                if (o_symbols) {
                    const char *label = Local(adr, adr);
                    if (!*label)
                        label = Global(adr);
                    SymProcedure *pd;
                    int32_t line;
                    if (*label) {
                        t.set(label);
                        t.add(":");
                        done = true;
                    } else if (o_mixedasm && LineStart(adr, &pd, &line)) {
                        t.set("");
                        AddFunctionLine(t, pd, line);
                        t.add(":");
                        done = true;
                    }
                }
                if (!done) {
                    t.set(SbFAdr(adr));
                    t.add(":");
                }
            }
            PrintInstruction(t.buf, o_asmhex, adr);
            if (flags & POS_NEWLINE)
                Xprintf("\n");
        }
    } else {
        t.dropSep();
        if (flags & POS_NEWLINE)
            t.add("\n");
        if ((flags & POS_TO_BUFFER) && vsbPosTarget)
            safe_strncpy(vsbPosTarget, t.buf, vcbPosTarget);
        else
            Xprintf("%s", t.buf);
    }
    return src;
}

// Reads lines [from, to] (forwards) and answers the first that holds the
// pattern, -1 when none.
int32_t FindForwards(const SymModule *m, int32_t from, int32_t to, const char *pattern, bool first)
{
    if (from > to)
        return -1;
    long offset = (long)m->rgLn[from];
    if (!vfpSrc || fseek(vfpSrc, offset, SEEK_SET) != 0) {
        if (first)
            UError("Bad seek in Find - offset %ld", offset);
        UError("Bad seek in Find");
    }
    char text[CB_FIND_LINE];
    for (int32_t l = from; l <= to; l++) {
        if (!ReadSrcLine(vfpSrc, text, (int)sizeof text))
            UError("Bad read in Find");
        if (IFSbSb(text, pattern) >= 0)
            return l;
    }
    return -1;
}

int32_t FindBackwards(const SymModule *m, int32_t from, int32_t to, const char *pattern, bool first)
{
    char text[CB_FIND_LINE];
    for (int32_t l = from; l >= to; l--) {
        long offset = (long)m->rgLn[l];
        if (!vfpSrc || fseek(vfpSrc, offset, SEEK_SET) != 0) {
            if (first)
                UError("Bad seek in Find - offset %ld", offset);
            UError("Bad seek in Find");
        }
        if (!ReadSrcLine(vfpSrc, text, (int)sizeof text))
            UError("Bad read in Find");
        if (IFSbSb(text, pattern) >= 0)
            return l;
    }
    return -1;
}

}  // namespace

void SetPosition(ADRT adr)
{
    if (adr == ADRT_NONE || !v)
        return;
    SymLineEntry e{};
    int16_t delta = 0;
    SymProcedure *pd = sym_get_function_and_info_of_line(v, &e, &delta, adr);
    if (pd) {
        ADRT at = sym_search_function_by_address(v, adr) == pd ? adr : pd->adr;
        SymModule *m = nullptr;
        const char *file = sym_search_module_srcfile_by_address(v, &m, at);
        if (m) {
            OpenIfdSource(m, file);
        } else {
            v->pfdCur = nullptr;
            v->sbCurSrc = nullptr;
        }
    } else {
        v->pfdCur = nullptr;
        v->sbCurSrc = nullptr;
    }
    v->ppdCur = pd;
    v->stackLevel = -1;
    v->adrShown = adr;
    v->iline = pd && sym_function_has_source_lines(v, pd) ? e.line : -1;
    v->dLineOffset = (uint16_t)delta;
}

int PrintPos(ADRT adr, int flags)
{
    if (!v)
        return 0;
    if (!(flags & POS_KEEP))
        return PrintPosBody(adr, flags);
    SavedPos saved = Save();
    int src;
    try {
        src = PrintPosBody(adr, flags);
    } catch (...) {
        Restore(saved);
        throw;
    }
    Restore(saved);
    return src;
}

int sPrintPos(char *buf, size_t size, ADRT adr, int flags)
{
    if (buf && size)
        buf[0] = '\0';
    char *savedTarget = vsbPosTarget;
    size_t savedSize = vcbPosTarget;
    vsbPosTarget = buf;
    vcbPosTarget = buf ? size : 0;
    int src;
    try {
        src = PrintPos(adr, flags | POS_TO_BUFFER);
    } catch (...) {
        vsbPosTarget = savedTarget;
        vcbPosTarget = savedSize;
        throw;
    }
    vsbPosTarget = savedTarget;
    vcbPosTarget = savedSize;
    return src;
}

void ShowPosition(int flags)
{
    if (!vfWindows) {
        PrintPos(ADRT_NONE, flags);
        return;
    }
    PrintPos(ADRT_NONE, flags + POS_KEEP);
    ShowInWindow(0);
}

void ShowPositionManually(int flags)
{
    if (!vfWindows) {
        PrintPos(ADRT_NONE, flags);
        return;
    }
    PrintPos(ADRT_NONE, flags + POS_KEEP);
    ShowInWindow(1);
}

void ShowSrcWinPos(void)
{
    if (vfWindows && v)
        ShowInWindow(0);
}

const char *sbStatFIfdIpd(const SymModule *module, const SymProcedure *pd)
{
    const char *file = module ? sym_module_name(module) : "No Source File";
    const char *func = pd ? sym_function_name(pd) : "No Function";
    int cols = symbol_hooks.source_columns();
    if (cols < 0)
        cols = 0;
    if (cols > STAT_COLS_MAX)
        cols = STAT_COLS_MAX;
    size_t half = (size_t)cols / 2;
    const char *filePrefix = "", *funcPrefix = "";
    size_t flen = strlen(file), plen = strlen(func);
    if (flen > half) {
        file += flen - half;
        flen = half;
        if (half >= 4)
            filePrefix = "... ";
    }
    if (plen > half) {
        size_t cut = plen - half;
        file += cut < flen ? cut : flen;
        if (half >= 4)
            funcPrefix = "... ";
    }
    snprintf(vsbStat, sizeof vsbStat, " File: %s%s  Func: %s%s", filePrefix, file, funcPrefix, func);
    return vsbStat;
}

void SetMark(int32_t line)
{
    if (!v)
        return;
    if (line != v->iline)
        Death("TODO: iln must be v->iln in SetMark calls\n");
    vilnMark = v->iline;
    vsbMarkFile = v->sbCurSrc ? safe_strncpy(vsbMarkText, v->sbCurSrc, sizeof vsbMarkText) : nullptr;
    vfdMark = v->pfdCur;
}

void ShowMark(void)
{
    if (v && symbol_hooks.mark_visible(vilnMark, vsbMarkFile, vfdMark, v->adrPC))
        symbol_hooks.mark_source(vsbMarkFile, vilnMark, v->adrPC, 1, 1);
}

int32_t Find(const char *pattern, int backwards)
{
    SymModule *m = v ? v->pfdCur : nullptr;
    if (!m || !sym_module_has_source_lines(m))
        UError("There is no source file known for this address.");
    if (!pattern)
        pattern = "";
    int32_t last = m->rgLn ? NumLines(m) : 0;
    // A current line outside the file (none, or line 0) searches from line 1.
    int32_t cur = v->iline;
    if (cur < 1)
        cur = 0;
    if (cur > last)
        cur = last;
    int32_t found;
    if (!backwards) {
        found = FindForwards(m, cur + 1, last, pattern, true);
        if (found < 0)
            found = FindForwards(m, 1, cur, pattern, false);
    } else {
        found = FindBackwards(m, cur - 1, 1, pattern, true);
        if (found < 0)
            found = FindBackwards(m, last, cur > 1 ? cur : 1, pattern, false);
    }
    if (found < 0)
        UError("No Match - %s", pattern);
    v->iline = found;
    if (!vfWindows) {
        PrintPos(ADRT_NONE, POS_LINE | POS_SHOW | POS_NEWLINE);
    } else {
        PrintPos(ADRT_NONE, POS_KEEP);
        ShowInWindow(0);
    }
    return found;
}

int sPrintDataPos(char *buf, size_t size, ADRT ctx, ADRT adr, int kind, int distance, int showAdr,
                  int useSymbols)
{
    if (!buf || !size)
        return 0;
    buf[0] = '\0';
    if (useSymbols && v) {
        uint32_t off = OffsetFAdrt(adr);
        for (int k = 0; k < distance && (uint32_t)k <= off; k++) {
            ADRT a = AdrtAddOffset(adr, -k);
            const char *label = kind == 1 ? Local(ctx, a) : kind == 0 ? Global(a) : "";
            if (!*label)
                continue;
            if (k == 0) {
                snprintf(buf, size, "%s", label);
                return 2;
            }
            snprintf(buf, size, "%s%+d", label, k);
            return 3;
        }
    }
    if (showAdr) {
        snprintf(buf, size, "%s", SbFAdr(adr));
        return 1;
    }
    return 0;
}

int PrintDataPos(ADRT ctx, ADRT adr, int kind, int distance, int showAdr)
{
    char buf[CB_POS_TEXT];
    int code = sPrintDataPos(buf, sizeof buf, ctx, adr, kind, distance, showAdr, o_symbols);
    Xprintf("%s", buf);
    return code;
}

int GetSymbolicAsmAddress(const DiAddrT *ctx, const DiAddrT *adr, char *buf, int size)
{
    if (!o_symbols || !v || !ctx || !adr || !buf || size <= 0)
        return 0;
    buf[0] = '\0';
    ADRT c = ADRTFDiAddrT(*ctx), a = ADRTFDiAddrT(*adr);
    const char *label = Local(c, a);
    if (!*label)
        label = Global(a);
    if (*label) {
        safe_strcat(buf, (size_t)size, label);
        return *buf != '\0';
    }
    SymProcedure *pd;
    int32_t line;
    if (o_mixedasm && LineStart(a, &pd, &line)) {
        PosText t;
        AddFunctionLine(t, pd, line);
        safe_strcat(buf, (size_t)size, t.buf);
        return *buf != '\0';
    }
    return 0;
}

void call_scopeless(void (*callback)(void *), void *argument)
{
    if (!v) {
        if (callback)
            callback(argument);
        return;
    }
    PRR *p = v;
    SymProcedure *pd = p->ppdCur;
    SymModule *fd = p->pfdCur;
    int32_t line = p->iline, entry = p->posWord;
    const char *src = p->sbCurSrc;
    ADRT pc = p->adrPC, shown = p->adrShown;
    ClearCurrentExecPosition(p);
    auto restore = [&] {
        p->ppdCur = pd;
        p->pfdCur = fd;
        p->iline = line;
        p->posWord = entry;
        p->sbCurSrc = src;
        p->adrPC = pc;
        p->adrShown = shown;
    };
    try {
        if (callback)
            callback(argument);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

const char *prepPrintPos(const char *prefix, int)
{
    return prefix;
}

int easePrintPos(void)
{
    return 0;
}
