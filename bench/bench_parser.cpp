// Parsing and evaluating expressions over the demo program's symbol tables,
// as a command does it: the text scanned and parsed, names looked up, target
// memory read through the block cache (emptied before every evaluation, as
// after a run). Two memories: fake target memory answering at once (the
// parser's own cost), and our simulator stopped in fill_table at line 33
// (instrument reads per evaluation). Reports evaluations per second and
// instrument memory reads per evaluation for each kind of expression.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "common/bench_demo.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "testing/demo.h"

namespace {

long vcReads;
DigdiEntryTableT vsim;  // the simulator's entry points

DiReturnT CountingRead(DiAddrT at, DiMemValueT *units, DiUInt32T n)
{
    vcReads++;
    return vsim.DiMemoryRead(at, units, n);
}

DiReturnT FakeRead(DiAddrT, DiMemValueT *units, DiUInt32T n)
{
    vcReads++;
    for (DiUInt32T i = 0; i < n; i++) {
        units[i] = DiMemValueT{};
        units[i].dvValue.b[7] = (uint8_t)(i & 7);
    }
    return DI_OK;
}

DiReturnT FakeStopped(DiExitStatusT *status)
{
    *status = DiExitStatusT{};
    status->dnCause = DI_WAIT_CODEBP;
    return DI_OK;
}

// The demo downloaded into the simulator and run to the first stop at line
// 33 (in fill_table, k = 0).
bool Setup(std::string &why)
{
    static int state;  // 0 not tried, 1 ready, 2 failed
    static std::string reason;
    if (state) {
        why = reason;
        return state == 1;
    }
    state = 2;
    if (!BenchOpenDemo(reason)) {
        why = reason;
        return false;
    }
    SymModule *demo = sym_search_module_by_name(v, "demo.c");
    ADRT at = demo ? sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", 33) : ADRT_NONE;
    RegValue pc{};
    pc.value = ValFUInt32(OffsetFAdrt(v->hdr.entrypoint));
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = DiAddrTFADRT(at);
    bp.u.Code.dnSize = 1;
    bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
    DiBreakpointIdT id{};
    DiExitStatusT st{};
    if (at == ADRT_NONE || PutReg(REG_PC, pc) != 1 || gdi_DiBreakpointSet(&id, bp) != DI_OK) {
        reason = "no breakpoint at line 33";
        why = reason;
        return false;
    }
    mem_flush_cache();
    mem_invalidate_cache();
    gdi_DiExecContinue();
    for (int i = 0; i < 2000 && gdi_DiExecGetStatus(&st) == DI_OK && st.dnCause == DI_WAIT_RUNNING; i++) {
    }
    gdi_DiBreakpointClear(id.dnBpId);
    mem_invalidate_cache();
    ReadState();
    v->adrAP = ADRT_NONE;
    v->stackLevel = 0;
    SetPosition(v->adrPC);
    if (st.dnCause != DI_WAIT_CODEBP || !v->ppdCur) {
        reason = "the demo did not stop at line 33";
        why = reason;
        return false;
    }
    vsim = DigdiEntryTable;
    state = 1;
    return true;
}

void Evaluate(benchmark::State &state, const char *text, bool fake)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    DigdiEntryTable = vsim;
    DigdiEntryTable.DiMemoryRead = fake ? FakeRead : CountingRead;
    if (fake)
        DigdiEntryTable.DiExecGetStatus = FakeStopped;
    vcReads = 0;
    long evaluations = 0;
    try {
        RecoveryPoint rp;
        for (auto _ : state) {
            mem_invalidate_cache();
            vsbCmd = text;
            TkNext();
            SER r;
            SeFExpr(&r);
            benchmark::DoNotOptimize(r);
            evaluations++;
        }
    } catch (const QpkUnwind &) {
        state.SkipWithError("the expression was refused");
    }
    DigdiEntryTable = vsim;
    state.counters["evals/s"] = benchmark::Counter((double)evaluations, benchmark::Counter::kIsRate);
    state.counters["reads/eval"] = evaluations ? (double)vcReads / (double)evaluations : 0;
}

const char *const kLiteral = "1 + 2 * 3";
const char *const kMember = "g_pt.x + 1";
const char *const kIndex = "g_table[k]";
const char *const kCast = "(long)1000000 * 42";

void BM_Literal(benchmark::State &s) { Evaluate(s, kLiteral, true); }
void BM_Member(benchmark::State &s) { Evaluate(s, kMember, true); }
void BM_Index(benchmark::State &s) { Evaluate(s, kIndex, true); }
void BM_Cast(benchmark::State &s) { Evaluate(s, kCast, true); }
void BM_SimMember(benchmark::State &s) { Evaluate(s, kMember, false); }
void BM_SimIndex(benchmark::State &s) { Evaluate(s, kIndex, false); }
void BM_SimLiteral(benchmark::State &s) { Evaluate(s, kLiteral, false); }

}  // namespace

BENCHMARK(BM_Literal);
BENCHMARK(BM_Cast);
BENCHMARK(BM_Member);
BENCHMARK(BM_Index);
BENCHMARK(BM_SimLiteral);
BENCHMARK(BM_SimMember);
BENCHMARK(BM_SimIndex);

BENCHMARK_MAIN();
