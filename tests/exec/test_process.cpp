// Process table and process record: construction with the defaults, binding
// programs to records (reuse by name, taking an unloaded record, refusing a
// second program), sizing the symbol tables from the counting pass, freeing
// them, and clearing every record at shutdown.
//
// The loader's driver is replaced here (ProcessIeeeRecords) by one that
// reports the counts a test asks for, and the breakpoint admin and shell
// event services by counters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/bp_qpk.h"
#include "value/se.h"
#include "loader/ieee_testing.h"
#include "loader/symarr.h"
#include "support/error.h"

namespace {

// What the stand-in driver reports, and what the stand-ins saw.
struct Fake {
    // Pass 2 adds these four counts to the record's header, so a test sets them before it loads.
    int32_t symbols = 0, lines = 0, functions = 0, aux = 0;
    int16_t cpu = 0;
    // Results of pass 2 and of the later pass. The tests use 1 for success and a negative value
    // for a failed pass.
    int result2 = 1, result3 = 1;
    // All ones is also the value the record holds for an address that is not set, so by default
    // the program has no start address.
    ADRT entry = 0xFFFFFFFFu;
    int passes = 0;
    int adminsMade = 0, adminsFreed = 0;
    std::vector<std::string> events;
} fake;

}  // namespace

// Replaces the driver at link time, so the file's contents never reach the counts. Pass 2 does the
// counting; whatever other pass is asked for delivers the start address.
int ProcessIeeeRecords(PRR *prr, int pass)
{
    fake.passes++;
    if (pass == 2) {
        // Added rather than assigned, because the header may already hold entries of the loader's
        // own. With fake.symbols = 10 the symbol table ends up at 3 + 10 + 1.
        prr->hdr.isymMax += fake.symbols;
        prr->hdr.ilineMax += fake.lines;
        prr->hdr.ipdMax += fake.functions;
        prr->hdr.iauxMax += fake.aux;
        prr->hdr.icpuTarget = fake.cpu;
        return fake.result2;
    }
    prr->hdr.entrypoint = fake.entry;
    return fake.result3;
}

void bp_qpk_init_admin(PRR *prr)
{
    fake.adminsMade++;
    // The record's own address serves as a non-null token. Nothing here looks through the pointer;
    // tests only compare it and count its release.
    prr->bpAdmin = reinterpret_cast<bp_admin_t *>(prr);
}

void bp_qpk_free_admin(PRR *prr)
{
    // Counts a release only when there is an admin to release, so freeing twice in a row raises
    // the counter once.
    if (prr->bpAdmin)
        fake.adminsFreed++;
    prr->bpAdmin = nullptr;
}

void dde_report_event(const char *event, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // Text beyond 255 characters is cut off, which matters for events that carry a whole path.
    char text[256];
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    fake.events.push_back(std::string(event) + " " + text);
}

// The other hooks of the same interface, so that its do-nothing bodies
// (which define the event too) are never linked in.
bp_breakpoint_t *dde_report_breakpoint_hit(bp_breakpoint_t *bp) { return bp; }
bp_breakpoint_t *dde_report_breakpoints_changed(bp_breakpoint_t *bp, const char *, void *) { return bp; }

namespace {

// The process table lives in globals (v, vpr, vrgPr, vcPrMax), so the fixture has to bring them
// back to the state before InitProcessTable after each test.
class ProcessTable : public ::testing::Test {
protected:
    OutputCapture out;
    std::vector<std::string> files;

    ProcessTable() { fake = Fake(); }
    ~ProcessTable() override
    {
        // Must run while the table still exists: it releases what the records own, and the loop
        // below then frees the records themselves.
        ClearProcesses();
        // Goes over every slot, since ClearProcesses stops at the first empty one. An empty slot
        // is null, which free accepts.
        for (int i = 0; i < vcPrMax; i++)
            free(vrgPr[i]);
        free(vrgPr);
        vrgPr = nullptr;
        vcPrMax = 0;
        // Both pointed into the records just freed; left as they were, they would dangle into the
        // next test.
        v = vpr = nullptr;
        for (const std::string &f : files)
            std::remove(f.c_str());
        ieee_init(0);
    }
    // A written absolute file named name (in the test's directory).
    std::string File(const std::string &name)
    {
        // The process id in the name keeps test programs running at the same time from overwriting
        // each other's files.
        std::string path = std::string(testing::TempDir()) + "qpk_" + std::to_string(getpid()) + "_" + name;
        EXPECT_TRUE(i3w_save(path, i3w_write(i3w_least_program())));
        files.push_back(path);
        return path;
    }
    // Runs f; the text of the user error it raised, or "" when none.
    std::string Error(const std::function<void()> &f)
    {
        // Drops earlier output, so the text returned belongs to f alone.
        out.clear();
        try {
            // Declared inside the try block, so it is gone again before the handler reads the
            // output.
            RecoveryPoint rp;
            f();
        } catch (const QpkUnwind &) {
            return out.text();
        }
        return "";
    }
    PRR *Load(const std::string &path)
    {
        // When this raises an error, the assignment below is not reached and v and vpr keep their
        // values. The tests of refused files rely on that to look at the record through v.
        PRR *p = PrFInitPr(path.c_str(), PR_FORMAT_IEEE695);
        vpr = v = p;
        return p;
    }
};

TEST_F(ProcessTable, ARecordIsCreatedWithItsDefaults)
{
    EXPECT_EQ(InitProcessTable(1), 1);
    ASSERT_NE(v, nullptr);
    // A start-up record exists, but no program is bound to it yet: only v is set.
    EXPECT_EQ(vpr, nullptr);
    EXPECT_EQ(IndexToPRR(0), v);
    EXPECT_EQ(IndexToPRR(-1), nullptr);
    EXPECT_EQ(IndexToPRR(1), nullptr);
    EXPECT_EQ(ProcessAdminInitReady(), 1);
    EXPECT_EQ(application_is_loaded(v), 0);
    EXPECT_EQ(application_is_loaded(nullptr), 0);
    const PRR &r = *v;
    EXPECT_EQ(r.pid, 0);
    // All ones stands for "no address" throughout the record, since 0 is a valid address.
    EXPECT_EQ(r.adrPC, 0xFFFFFFFFu);
    EXPECT_EQ(r.adrUsp, 0xFFFFFFFFu);
    EXPECT_EQ(r.adrFP, 0xFFFFFFFFu);
    EXPECT_EQ(r.iline, -1);
    EXPECT_EQ(r.adrMainEntry, 0xFFFFFFFFu);
    EXPECT_EQ(r.adrTopOfStack, 0xFFFFFFFFu);
    EXPECT_EQ(r.hdr.entrypoint, 0xFFFFFFFFu);
    EXPECT_EQ(r.adrExitProgram, 0xFFFFFFFFu);
    EXPECT_EQ(r.adrStrBufStart, 0xFFFFFFFFu);
    EXPECT_EQ(r.adrStrBufEnd, 0xFFFFFFFFu);
    EXPECT_EQ(r.absFormat, PR_FORMAT_IEEE695);
    EXPECT_EQ(r.pcpu, vcpuTarget);
    EXPECT_EQ(r.pq.scheme, 4);
    EXPECT_EQ(r.pq.pqLow, 1);
    EXPECT_EQ(r.pq.pqLim, 11);
    ASSERT_NE(r.rgfd, nullptr);
    EXPECT_EQ(r.rgfd[0].adrStart, 0xFFFFFFFFu);
    EXPECT_EQ(r.rgfd[0].adrEnd, 0xFFFFFFFFu);
    EXPECT_EQ(r.hdr.ifdMax, 0);
    EXPECT_EQ(r.sym.cbElement, (int32_t)sizeof(SymRecord));
    EXPECT_EQ(r.aux.cbElement, (int32_t)sizeof(SymAuxEntry));
    EXPECT_EQ(r.line.cbElement, (int32_t)sizeof(SymLineEntry));
    EXPECT_EQ(r.pd.cbElement, (int32_t)sizeof(SymProcedure));
    // Table bounds are -1 until a load sizes the tables; after a load pd.lo is 0.
    EXPECT_EQ(r.sym.lo, -1);
    EXPECT_EQ(r.pd.lim, -1);
    EXPECT_EQ(r.iregStack, -1);
    EXPECT_NE(r.pseSpare, nullptr);
    EXPECT_EQ(r.bpAdmin, (bp_admin_t *)v);
    EXPECT_EQ(ProcessSymTabAccessGranted(v), 1);
}

TEST_F(ProcessTable, LoadingSizesTheTablesFromTheCountingPass)
{
    InitProcessTable(1);
    PRR *first = v;
    fake.symbols = 10;
    fake.lines = 4;
    fake.functions = 2;
    fake.aux = 6;
    fake.entry = 0x8000100;
    std::string path = File("prog.abs");
    PRR *p = Load(path);
    EXPECT_EQ(p, first);  // the empty start-up record is taken
    EXPECT_EQ(fake.passes, 2);
    EXPECT_EQ(p->pid, 1);
    EXPECT_STREQ(p->sbProgram, path.c_str());
    EXPECT_STREQ(p->sbSymFile, path.c_str());
    EXPECT_EQ(application_is_loaded(p), 1);
    EXPECT_EQ(p->fpAbs, nullptr);
    EXPECT_EQ(p->fSymLock, 0);
    // Each table has room for one entry more than its count. Symbols also get 3 fixed entries,
    // giving 14, and aux entries 56, giving 63.
    EXPECT_EQ(p->sym.cacheMax, 3 + 10 + 1);
    EXPECT_EQ(p->line.cacheMax, 4 + 1);
    EXPECT_EQ(p->pd.cacheMax, 2 + 1);
    EXPECT_EQ(p->aux.cacheMax, 56 + 6 + 1);
    EXPECT_EQ(p->pd.lo, 0);
    EXPECT_NE(p->sym.base, nullptr);
    EXPECT_EQ(p->cfdAlloc, 1);
    EXPECT_EQ(p->loadStats[PR_STAT_LAST_MODULE], 0u);
    EXPECT_EQ(p->loadStats[PR_STAT_FUNCTIONS], 2u);
    EXPECT_EQ(p->loadStats[PR_STAT_MODULE_BYTES], sizeof(SymModule));
    // The statistics count the spare entry as well: 4 + 1 lines here, and 56 + 6 + 1 aux entries
    // below.
    EXPECT_EQ(p->loadStats[PR_STAT_LINE_BYTES], 5 * sizeof(SymLineEntry));
    EXPECT_EQ(p->loadStats[PR_STAT_AUX_BYTES], 63 * sizeof(SymAuxEntry));
    EXPECT_EQ(p->rgfd[0].adrStart, 0u);
    // No function "main": the program starts at its start address.
    EXPECT_EQ(p->adrMainEntry, 0x8000100u);
    // Neither exit address nor buffer in the file, no "_end_", no "F_lc_".
    EXPECT_EQ(p->adrExitProgram, 0xFFFFFFFFu);
    EXPECT_EQ(p->adrStrBufStart, 0xFFFFFFFFu);
    EXPECT_EQ(p->adrStrBufNext, 0xFFFFFFFFu);
}

TEST_F(ProcessTable, ASecondProgramIsRefusedWhileOneIsLoaded)
{
    InitProcessTable(1);
    Load(File("one.abs"));
    std::string two = File("two.abs");
    // With a single slot the message names the loaded program as the obstacle; with several slots
    // it gives the limit instead.
    EXPECT_EQ(Error([&] { PrFInitPr(two.c_str(), 1); }), "A program is already loaded\n");
    EXPECT_EQ(v->pid, 1);
}

TEST_F(ProcessTable, TooManyProcessesWithSeveralSlots)
{
    InitProcessTable(2);
    // Slot 0 holds the unloaded start-up record and slot 1 is empty, so the first program goes to
    // slot 1 and the second takes over slot 0.
    PRR *a = Load(File("one.abs"));
    PRR *b = Load(File("two.abs"));
    // An empty slot goes before the unloaded start-up record.
    EXPECT_EQ(IndexToPRR(1), a);
    EXPECT_EQ(IndexToPRR(0), b);
    std::string three = File("three.abs");
    EXPECT_EQ(Error([&] { PrFInitPr(three.c_str(), 1); }), "Too many processes (> 2)\n");
}

TEST_F(ProcessTable, ReloadingTheSameProgramKeepsTheRecordsState)
{
    InitProcessTable(1);
    std::string path = File("prog.abs");
    PRR *p = Load(path);
    p->asrt.count = 3;  // state the reload keeps
    // A pid of 0 marks the record as unloaded. Without this the second load would be refused, even
    // for the same file.
    p->pid = 0;         // as the load command does before it reloads
    int made = fake.adminsMade, freed = fake.adminsFreed;
    PRR *q = Load(path);
    EXPECT_EQ(q, p);
    EXPECT_EQ(q->asrt.count, 3);
    // The breakpoint admin is not part of the kept state: it is released and made anew exactly
    // once per reload.
    EXPECT_EQ(fake.adminsMade, made + 1);
    EXPECT_EQ(fake.adminsFreed, freed + 1);
    // The first load reports nothing, as it had no symbols to destroy. The reload names the
    // program whose symbols went.
    EXPECT_EQ(fake.events, (std::vector<std::string>{"DestroyedAllSymbols \"" + path + "\""}));
}

TEST_F(ProcessTable, TheNameMatchesWithoutItsExtension)
{
    InitProcessTable(1);
    PRR *p = Load(File("prog.abs"));
    p->asrt.count = 3;
    p->pid = 0;
    std::string other = File("prog.cld");
    PRR *q = Load(other);
    EXPECT_EQ(q, p);
    EXPECT_EQ(q->asrt.count, 3);
    // Only the state is kept; the name becomes that of the file loaded last.
    EXPECT_STREQ(q->sbProgram, other.c_str());
}

TEST_F(ProcessTable, AnotherProgramGetsTheRecordConstructedAnew)
{
    InitProcessTable(1);
    PRR *p = Load(File("prog.abs"));
    p->asrt.count = 3;
    p->pid = 0;
    PRR *q = Load(File("other.abs"));
    EXPECT_EQ(q, p);
    // The marker value 3 is gone although the address is the same, so the record was constructed
    // again in place.
    EXPECT_EQ(q->asrt.count, 0);
    EXPECT_EQ(q->pid, 1);
}

TEST_F(ProcessTable, ABadCpuTypeIsRefused)
{
    InitProcessTable(1);
    fake.cpu = 59;
    std::string path = File("cpu.abs");
    EXPECT_EQ(Error([&] { Load(path); }), "Symbol file " + path + " is not formatted correctly\n\n");
    // A refused file leaves no tables, no open file and no pid behind, so the record can take
    // another program.
    EXPECT_EQ(v->sym.base, nullptr);
    EXPECT_EQ(v->fpAbs, nullptr);
    EXPECT_EQ(v->pid, 0);
}

TEST_F(ProcessTable, AFailedPassIsNotAnIeeeFile)
{
    InitProcessTable(1);
    std::string path = File("bad.abs");
    fake.result2 = -3;
    EXPECT_EQ(Error([&] { Load(path); }), "Symbol file " + path + " is not in IEEE-695 format or too short\n");
    // Lets the counting pass succeed, so that the second load gets as far as the later pass. It
    // reuses the record the first failure left.
    fake.result2 = 1;
    fake.result3 = -9;
    EXPECT_EQ(Error([&] { Load(path); }), "Symbol file " + path + " is not in IEEE-695 format or too short\n");
}

TEST_F(ProcessTable, AMissingFileCannotBeOpened)
{
    InitProcessTable(1);
    std::string path = std::string(testing::TempDir()) + "qpk_" + std::to_string(getpid()) + "_no-such-file.abs";
    EXPECT_EQ(Error([&] { Load(path); }),
              "Cannot open absolute file \"" + path + "\": No such file or directory.\n");
}

TEST_F(ProcessTable, ClearingAtShutdownReleasesEveryRecord)
{
    InitProcessTable(3);
    Load(File("one.abs"));  // slot 1; slot 0 keeps the start-up record
    ASSERT_EQ(IndexToPRR(2), nullptr);
    int freed = fake.adminsFreed;
    // Slot 0 and slot 1 are cleared and the empty slot 2 ends the walk, hence 2.
    EXPECT_EQ(ClearProcesses(), 2);  // stops at the first empty slot
    EXPECT_EQ(fake.adminsFreed, freed + 2);
    for (int i = 0; i < 2; i++) {
        // The records themselves survive the clearing and stay in the table; only what they own is
        // released. That is why the fixture frees them separately.
        PRR *p = IndexToPRR(i);
        EXPECT_EQ(p->sbProgram, nullptr);
        EXPECT_EQ(p->sbSymFile, nullptr);
        EXPECT_EQ(p->sym.base, nullptr);
        EXPECT_EQ(p->rgfd, nullptr);
        EXPECT_EQ(p->pseSpare, nullptr);
        EXPECT_EQ(p->hdr.entrypoint, 0xFFFFFFFFu);
        EXPECT_EQ(p->fSymLock, 0);
    }
    // Two records are cleared but just one held a program's symbols, so there is one event.
    EXPECT_EQ(fake.events.size(), 1u);
}

TEST_F(ProcessTable, SelectingAProcessByName)
{
    InitProcessTable(2);
    std::string one = File("one.abs");
    PRR *a = Load(one);
    // Makes the second program current, so the selection below has to change v to pass.
    Load(File("two.abs"));
    EXPECT_EQ(SelectProcess(one.c_str()), a);
    EXPECT_EQ(v, a);
    EXPECT_EQ(Error([&] { SelectProcess("nothing"); }), "Can't select process nothing\n");
}

TEST_F(ProcessTable, LockAndPosition)
{
    InitProcessTable(1);
    ProcessLockSymTabAccess(v);
    EXPECT_EQ(ProcessSymTabAccessGranted(v), 0);
    ProcessUnlockSymTabAccess(v);
    EXPECT_EQ(ProcessSymTabAccessGranted(v), 1);
    // Every field gets a value that differs from its cleared one, so a field that was left out
    // would show.
    v->adrPC = 5;
    v->adrShown = 6;
    v->iline = 7;
    v->dLineOffset = 2;
    v->posWord = 9;
    // A string literal: clearing may drop this pointer but must not free it.
    v->sbCurSrc = "x.c";
    ClearCurrentExecPosition(v);
    EXPECT_EQ(v->adrPC, 0xFFFFFFFFu);
    EXPECT_EQ(v->adrShown, 0xFFFFFFFFu);
    EXPECT_EQ(v->iline, -1);
    EXPECT_EQ(v->dLineOffset, 0);
    EXPECT_EQ(v->posWord, 0);
    EXPECT_EQ(v->sbCurSrc, nullptr);
}

}  // namespace
