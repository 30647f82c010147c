// Process table and process record: construction, allocation and reuse of
// records, loading a program's symbols in the loader's two passes, freeing
// the symbol tables and clearing every record at shutdown.
#include "exec/process.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "instrument/hooks.h"
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "exec/sio.h"
#include "expr/monitor.h"
#include "value/se.h"
#include "expr/special.h"
#include "value/ty.h"
#include "loader/ieee.h"
#include "loader/ieeeconv.h"
#include "loader/image.h"
#include "record/strstore.h"
#include "loader/symarr.h"
#include "support/error.h"
#include "support/sys.h"
#include "support/util.h"
#include "symbols/symbld.h"
#include "symbols/symsrc.h"
#include "cpu/frame.h"
#include "cpu/glue.h"
#include "symbols/hooks.h"

namespace {

enum { ABS_BUFFER = 16384, MAX_CPU_TYPE = 59 };

void ResetWindows(PRR *prr)
{
    for (SymArrayWindow *w : {&prr->aux, &prr->line, &prr->sym, &prr->pd}) {
        w->lo = -1;
        w->lim = -1;
    }
}

// A module array of one zeroed record (start and end none).
void OneModule(PRR *prr)
{
    free(prr->rgfd);
    prr->rgfd = (SymModule *)calloc(1, sizeof(SymModule));
    if (!prr->rgfd)
        Death("Not enough memory");
    prr->rgfd[0] = SymModule{};
    prr->rgfd[0].adrStart = prr->rgfd[0].adrEnd = 0xFFFFFFFFu;
    prr->cfdAlloc = 1;
}

// The text before the first ".".
std::string Stem(const char *name)
{
    const char *dot = strchr(name, '.');
    return dot ? std::string(name, (size_t)(dot - name)) : std::string(name);
}

void FreeSpareValue(PRR *prr)
{
    free(prr->pseSpare);
    prr->pseSpare = nullptr;
}

void FreeRecordState(PRR *prr)
{
    FreeAssert(prr);
    FreeLv(prr);
    FreeDoProc(prr);
    FreeSpareValue(prr);
}

// The release sequence of a record's program (PrFAlloc and ClearProcesses).
void ReleaseProgram(PRR *prr, bool fromAlloc)
{
    if (fromAlloc)
        EmFinishProcess();
    v = prr;
    if (prr->sbProgram && *prr->sbProgram)
        symbol_hooks.report_event("DestroyedAllSymbols", prr->sbProgram);
    free(prr->sbSymFile);
    prr->sbSymFile = nullptr;
    free(prr->sbProgram);
    prr->sbProgram = nullptr;
    prr->fSymLock = 1;
    ClearCurrentExecPosition(prr);
    if (prr->fpAbs) {
        fclose(prr->fpAbs);
        prr->fpAbs = nullptr;
    }
    PrFreeSymbolTables(prr);
    prr->hdr = PrSymHeader{};
    prr->hdr.ifdMax = 0;
    ResetWindows(prr);
    memset(prr->loadStats, 0, sizeof prr->loadStats);
    prr->fSymLock = 0;
    prr->hdr.entrypoint = 0xFFFFFFFFu;
    DeleteAllSIO();
    bp_qpk_free_admin(prr);
}

// Counts are bounded so that count + 1 elements stay within an int.
int32_t CacheMax(int32_t count)
{
    if (count < 0 || count >= INT32_MAX / 2)
        ieee_symtab_inconsistent();
    return count + 1;
}

void *AllocWindow(SymArrayWindow &w, int32_t count, bool *failed)
{
    w.lim = w.cacheMax = CacheMax(count);
    if ((size_t)w.cacheMax > SIZE_MAX / (size_t)w.cbElement) {
        *failed = true;
        return nullptr;
    }
    w.base = calloc((size_t)w.cacheMax, (size_t)w.cbElement);
    if (!w.base)
        *failed = true;
    return w.base;
}

// Sizing pass: count, then allocate every array exactly.
void SizeSymbolTables(PRR *prr)
{
    vIeeeAction = 2;
    InitSymArrays(2, "", 0, 0);
    if (ProcessIeeeRecords(prr, 2) < 0)
        UError("Symbol file %s is not in IEEE-695 format or too short%s", prr->sbSymFile, "");
    PrSymHeader &h = prr->hdr;
    if (h.icpuTarget < 0 || h.icpuTarget >= MAX_CPU_TYPE)
        UError("Symbol file %s is not formatted correctly\n", prr->sbSymFile);
    if (h.ifdMax < 1 || h.ifdMax >= INT32_MAX / 2)
        ieee_symtab_inconsistent();
    free(prr->rgfd);
    prr->cfdAlloc = 0;
    prr->rgfd = (SymModule *)calloc((size_t)h.ifdMax, sizeof(SymModule));
    if (!prr->rgfd)
        UError("Too many modules");
    prr->cfdAlloc = h.ifdMax;
    bool failed = false;
    AllocWindow(prr->sym, h.isymMax, &failed);
    AllocWindow(prr->line, h.ilineMax, &failed);
    AllocWindow(prr->aux, h.iauxMax, &failed);
    AllocWindow(prr->pd, h.ipdMax, &failed);
    prr->pd.lo = 0;
    if (failed)
        UError("Cannot allocate memory for symbol table\n");
    uint32_t *st = prr->loadStats;
    st[PR_STAT_LAST_MODULE] = (uint32_t)(h.ifdMax - 1);
    st[PR_STAT_FUNCTIONS] = (uint32_t)h.ipdMax;
    st[PR_STAT_MODULE_BYTES] = (uint32_t)((size_t)h.ifdMax * sizeof(SymModule));
    st[PR_STAT_FUNCTION_BYTES] = (uint32_t)((size_t)prr->pd.cacheMax * (size_t)prr->pd.cbElement);
    st[PR_STAT_SYMBOL_BYTES] = (uint32_t)((size_t)prr->sym.cacheMax * (size_t)prr->sym.cbElement);
    st[PR_STAT_AUX_BYTES] = (uint32_t)((size_t)prr->aux.cacheMax * (size_t)prr->aux.cbElement);
    st[PR_STAT_LINE_BYTES] = (uint32_t)((size_t)prr->line.cacheMax * (size_t)prr->line.cbElement);
    st[PR_STAT_STACK_DELTA_BYTES] = 0;
    st[PR_STAT_FURTHER] = 0;
}

// Address of a global, or none.
ADRT GlobalAddress(PRR *prr, const char *name)
{
    SER se{};
    if (!sym_search_global(prr, name, &se))
        return 0xFFFFFFFFu;
    return se.adr;
}

// Exit address and the expressions' string buffer.
void FindExitAndBuffer(PRR *prr)
{
    const PrSymHeader &h = prr->hdr;
    if (h.adrExit || h.adrStrBufStart) {
        prr->adrExitProgram = h.adrExit;
        prr->adrStrBufStart = prr->adrStrBufNext = h.adrStrBufStart;
        prr->adrStrBufEnd = h.adrStrBufEnd;
        return;
    }
    SymProcedure *end = sym_search_function_by_name(prr, "_end_");
    prr->adrExitProgram = end ? end->adr : 0xFFFFFFFFu;
    SymModule *lc = sym_search_module_by_name(prr, "F_lc_");
    if (lc) {
        OpenIfdSource(lc, "F_lc_");
        if (prr->pfdCur) {
            prr->adrStrBufStart = prr->adrStrBufNext = GlobalAddress(prr, "F_lc_ub_qpkbuffer");
            prr->adrStrBufEnd = GlobalAddress(prr, "F_lc_ue_qpkbuffer");
        }
    }
}

void CloseAbsFile(PRR *prr, char *&buffer)
{
    if (prr->fpAbs) {
        fclose(prr->fpAbs);
        prr->fpAbs = nullptr;
    }
    free(buffer);
    buffer = nullptr;
}

}  // namespace

namespace {

void NoIrqDebugging(PRR *) {}
void NoSettings(void) {}
const char *Main(void) { return "main"; }

// Constant: the table holds its defaults before any installer runs, whatever
// the order of the start-up objects.
constexpr ProcessHooks kProcessDefaults = {NoIrqDebugging, NoSettings, Main};

}  // namespace

const ProcessHooks process_hook_defaults = kProcessDefaults;
ProcessHooks process_hooks = kProcessDefaults;

int InitProcessTable(int n)
{
    vcPrMax = (int16_t)n;
    free(vrgPr);
    vrgPr = (PRR **)calloc(vcPrMax > 0 ? (size_t)vcPrMax : 1, sizeof(PRR *));
    if (!vrgPr)
        Death("Not enough memory");
    vpr = nullptr;
    v = PrFAlloc("");
    return n;
}

void InitProcessRecord(PRR *prr)
{
    *prr = PRR{};
    prr->absFormat = PR_FORMAT_IEEE695;
    prr->hdr.entrypoint = 0xFFFFFFFFu;
    prr->adrPC = prr->adrUsp = prr->adrFP = prr->adrAP = 0xFFFFFFFFu;
    prr->iline = -1;
    prr->adrSpare1 = prr->adrMainEntry = prr->adrShown = prr->adrTopOfStack = prr->adrSpare2 = 0xFFFFFFFFu;
    prr->ppdCur = nullptr;
    prr->pfdCur = nullptr;
    OneModule(prr);
    prr->hdr.ifdMax = 0;
    prr->pcpu = vcpuTarget;
    // The scheme of this target's memory model.
    InitPtrQualifiers(prr, 4);
    bp_qpk_init_admin(prr);
    InitAssert(prr);
    prr->adrExitProgram = prr->adrSpare3 = 0xFFFFFFFFu;
    prr->wSpare1 = 0;
    prr->adrStrBufEnd = prr->adrStrBufNext = prr->adrStrBufStart = 0xFFFFFFFFu;
    InitLv(prr);
    sym_InitLabelFAdrHashtable(prr);
    prr->sbProgram = nullptr;
    prr->timeFile = 0;
    prr->fpAbs = nullptr;
    int ndir = vidirMac < 0 ? 0 : vidirMac > (int)PR_MAX_SRCDIR ? (int)PR_MAX_SRCDIR : vidirMac;
    prr->idirMac = (int16_t)ndir;
    for (int i = 0; i < ndir; i++)
        prr->rgSbDir[i] = vrgSbDir[i];
    prr->aux.cbElement = (int32_t)sizeof(SymAuxEntry);
    prr->line.cbElement = (int32_t)sizeof(SymLineEntry);
    prr->sym.cbElement = (int32_t)sizeof(SymRecord);
    prr->pd.cbElement = (int32_t)sizeof(SymProcedure);
    ResetWindows(prr);
    prr->pseSpare = (SER *)calloc(1, sizeof(SER));
    if (!prr->pseSpare)
        Death("Not enough memory");
    prr->iregStack = -1;
    instrument_hooks.read_features(prr);
    process_hooks.settle_irq_debugging(prr);
}

void PrResetRecord(PRR *prr)
{
    ReleaseProgram(prr, false);
    FreeRecordState(prr);
    free(prr->rgfd);
    InitProcessRecord(prr);
}

PRR *PrFAlloc(const char *name)
{
    int empty = -1, candidate = -1;
    std::string stem = Stem(name ? name : "");
    for (int i = 0; vrgPr && i < vcPrMax; i++) {
        PRR *p = vrgPr[i];
        if (!p) {
            if (empty < 0)
                empty = i;
            continue;
        }
        if (p->pid != 0)
            continue;
        if (p->sbProgram && FSbCmp(Stem(p->sbProgram).c_str(), stem.c_str())) {
            ReleaseProgram(p, true);
            bp_qpk_init_admin(p);
            return p;
        }
        candidate = i;
    }
    if (empty < 0 && candidate < 0) {
        if (vcPrMax == 1)
            UError("A program is already loaded");
        UError("Too many processes (> %d)", (int)vcPrMax);
    }
    if (empty >= 0) {
        PRR *p = (PRR *)calloc(1, sizeof(PRR));
        if (!p)
            Death("Not enough memory");
        vrgPr[empty] = p;
        InitProcessRecord(p);
        return p;
    }
    PRR *p = vrgPr[candidate];
    ReleaseProgram(p, true);
    FreeRecordState(p);
    free(p->rgfd);
    InitProcessRecord(p);
    DeleteAllMon();
    return p;
}

PRR *PrFInitPr(const char *name, int format)
{
    PRR *prr = PrFAlloc(name);
    free(prr->sbProgram);
    prr->sbProgram = nullptr;
    prr->sbProgram = SbFAlloc(name);
    PrLoadSymbols(prr, format);
    process_hooks.check_settings();
    EmInitProcess(prr);
    return prr;
}

int ClearProcesses(void)
{
    int n = 0;
    for (int i = 0; vrgPr && i < vcPrMax && vrgPr[i]; i++) {
        PRR *p = vrgPr[i];
        ReleaseProgram(p, false);
        FreeRecordState(p);
        n++;
    }
    return n;
}

PRR *SelectProcess(const char *name)
{
    for (int i = 0; vrgPr && i < vcPrMax; i++) {
        PRR *p = vrgPr[i];
        if (p && p->sbProgram && FSbCmp(p->sbProgram, name)) {
            v = p;
            return p;
        }
    }
    UError("Can't select process %s", name);
}

void PrLoadSymbols(PRR *prr, int format)
{
    PRR *saved = v;
    v = prr;
    prr->hdr = PrSymHeader{};
    ClearCurrentExecPosition(prr);
    prr->hdr.ifdMax = 0;
    OneModule(prr);
    ResetWindows(prr);
    memset(prr->loadStats, 0, sizeof prr->loadStats);
    // The file is opened with the extension of the format asked for.
    prr->absFormat = format;
    char *buffer = nullptr;
    try {
        OpenAndGetFileInfoFPrExec(prr);
        buffer = (char *)malloc(ABS_BUFFER);
        if (buffer && setvbuf(prr->fpAbs, buffer, _IOFBF, ABS_BUFFER) != 0) {
            free(buffer);
            buffer = nullptr;
        }
        prr->fSymLock = 1;
        ieee_init(0);
        SizeSymbolTables(prr);
        vIeeeAction = 3;
        InitSymArrays(3, "temp", 0xFFFFFFFFu, 0);
        if (ProcessIeeeRecords(prr, 3) < 0)
            UError("Symbol file %s is not in IEEE-695 format or too short%s", prr->sbSymFile, "");
    } catch (...) {
        // Leave no half-built tables behind; the record stays current.
        vIeeeAction = 0;
        CloseAbsFile(prr, buffer);
        PrFreeSymbolTables(prr);
        OneModule(prr);
        prr->hdr = PrSymHeader{};
        prr->hdr.entrypoint = 0xFFFFFFFFu;
        ResetWindows(prr);
        ieee_init(0);
        throw;
    }
    vIeeeAction = 0;
    prr->rgfd[0].adrStart = 0;
    Dozuv_Odo_dump_all(prr);
    ClearCurrentExecPosition(prr);
    prr->fSymLock = 0;
    CloseAbsFile(prr, buffer);

    SymProcedure *main = sym_search_function_by_name(prr, process_hooks.entry_function());
    if (main)
        prr->adrMainEntry = AdrFPreamble(main->adr);
    else
        prr->adrMainEntry = prr->hdr.entrypoint;
    ADRT top;
    prr->adrTopOfStack = GetTopOfStack(&top) ? top : 0xFFFFFFFFu;
    IsExitAddress(0xFFFFFFFFu, 1);
    FindExitAndBuffer(prr);
    prr->pid = 1;
    InitOs(prr);
    v = saved;
}

void PrFreeSymbolTables(PRR *prr)
{
    symbld_destroy_symtab_dep_tables(prr);
    if (prr->rgfd) {
        if (vfpSrc) {
            if (v)
                v->pfdCur = nullptr;
            fclose(vfpSrc);
            vfpSrc = nullptr;
        }
        // Every record the array holds: a load that failed part-way may have
        // filled one beyond the modules it counted so far. The array is
        // allocated zeroed, so records never filled hold nothing to free.
        for (int32_t i = 0; i < prr->cfdAlloc; i++) {
            SymModule *m = &prr->rgfd[i];
            free(m->rgLn);
            m->rgLn = nullptr;
            if ((m->flags & SYMMOD_TEMP_COPY) && m->sbTmpCopy)
                remove(m->sbTmpCopy);
            free(m->sbTmpCopy);
            m->sbTmpCopy = nullptr;
            destroy_BackgroundTree(m);
            destroy_SourceTree(m);
        }
        free(prr->rgfd);
        prr->rgfd = nullptr;
        prr->cfdAlloc = 0;
    }
    free(prr->aux.base);
    prr->aux.base = nullptr;
    free(prr->line.base);
    prr->line.base = nullptr;
    if (prr->sym.base) {
        SymRecord *sym = (SymRecord *)prr->sym.base;
        for (int32_t i = 0; i < prr->sym.cacheMax; i++)
            symbld_FreeLifetimeList(&sym[i]);
        free(sym);
        prr->sym.base = nullptr;
    }
    if (prr->pd.base) {
        SymProcedure *pd = (SymProcedure *)prr->pd.base;
        for (int32_t i = 0; i < prr->pd.cacheMax; i++)
            if (pd[i].pfi)
                symbld_FreeStackDeltaList(&pd[i]);
        FreeIeeeExtRecords(0);
        free(pd);
        prr->pd.base = nullptr;
    }
    prr->aux.cacheMax = prr->line.cacheMax = prr->sym.cacheMax = prr->pd.cacheMax = 0;
    prr->psymCur = nullptr;
    ieeeconv_free_range_roots(prr);
    ieeeconv_free_name_roots(prr);
    ieeeconv_free_StringTree(prr);
    prr->sbCurSrc = nullptr;
    FreeSymbolTableStrings(prr);
    sym_InitLabelFAdrHashtable(prr);
}
