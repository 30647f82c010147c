// The fakes and the fixture of the run tests (see run_testing.h). Strong
// definitions here replace the interim bodies of the interpreter, the
// breakpoint library and the shell for this test program.
#include "run_testing.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "exec/bp_qpk.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "value/se.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "instrument/bgmode.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/guard.h"
#include "instrument/hooks.h"
#include "instrument/run.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"

namespace fake {
// The variables of this namespace are shared by the fakes and the tests. RunTest::SetUp puts each
// one back before a test, so a test writes its script after that.
std::vector<std::string> messages;
std::string output;
std::vector<std::string> boxes;
std::vector<std::string> commands;
// A command line equal to this text fails in FDoCommand; other lines succeed.
std::string failingCommand;
std::vector<std::string> questions;
int yesNoAnswer = 1;
int bgUpdates;
std::vector<int> controlUpdates;
int steppingOffBp;
int sioContinue;
int sioCalls;
// The fake time in milliseconds. Only GetStatus and Sleep move it on, so timing results do not
// depend on the machine.
long nowMs;
std::vector<long> sleeps;
std::vector<long> events;

// The answers to the status polls, in order. The last one stays: with A and B queued the polls
// give A, B, B and so on.
std::deque<DiExitStatusT> statuses;
// The time one status poll costs. At 0 only Sleep moves the clock, and a loop that polls without
// sleeping would see no time pass.
long pollMs = 1;
int polls;
bool stopRequested;
// Makes the instrument accept a stop request and run on, for tests of a target that does not obey.
bool ignoreStop;
DiReturnT statusAnswer = DI_OK;
std::vector<std::string> calls;
std::map<uint32_t, uint32_t> regs;
DiFeaturesT features;
const char *errorText = "the fake says no";
DiReturnT startAnswer = DI_OK;
} // namespace fake

// --- The interpreter's services ---------------------------------------------------

void DspPrint(int w, const char *text, int) {
    if (w == 0 && text) fake::messages.push_back(text);
}

// Questions and other boxes are kept apart: a question is recorded and answered from yesNoAnswer
// before the box list is reached. Text beyond 4095 characters is cut.
int notify(int level, int, int defaultButton, const char *fmt, ...) {
    char text[4096] = "";
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
    }
    // The interpreter's yes/no questions are answered here.
    if (level == NOTIFY_QUESTION) {
        fake::questions.push_back(text);
        return fake::yesNoAnswer ? NOTIFY_ANS_YES : NOTIFY_ANS_NO;
    }
    // The level goes in front as a number, so a test checks level and text in one comparison.
    fake::boxes.push_back(std::to_string(level) + ":" + text);
    // Death's box ends the program: its text goes where a death test looks.
    if (level >= NOTIFY_FATAL) fprintf(stderr, "%s\n", text);
    return defaultButton == NOTIFY_BTN_YES ? NOTIFY_ANS_YES : NOTIFY_ANS_OK;
}

// As the dispatcher does, a command line leaves the read position and the
// command start on its own text and sets the default command.
int16_t FDoCommand(const char *text) {
    fake::commands.push_back(text ? text : "");
    vsbCmdStart = text;
    // Points at the closing zero, as if the whole line had been read: six characters in for "step
    // 2".
    vsbCmd = text ? text + strlen(text) : nullptr;
    vcmdDef = 0;
    // Raised last, so the line is already recorded and the read position already moved when a
    // caller handles the error.
    if (text && fake::failingCommand == text) UError("the command failed");
    return 0;
}

// Defined with the fake FDoCommand, so the dispatcher's module stays out.
int16_t vcmdDef = 0;
const char *vsbCmdStart = nullptr;

// Notes the fake time of each call, which lets a test check how far apart the event rounds are.
void EventsZRN(void) {
    fake::events.push_back(fake::nowMs);
}

void DspBGUpdate(int, int) {
    fake::bgUpdates++;
}

// The controls' refresh the instrument layer asks for (its hook).
static void FakeUpdateControls(void) {
    // Stores whether the interpreter was busy at this moment, so a test sees both the number of
    // refreshes and the state each one would have shown.
    fake::controlUpdates.push_back(CmdInterpreterBusy());
}

int FSteppingOffBp(void) {
    return fake::steppingOffBp;
}

void DoSIO(ADRT, ADRT, ADRT, ADRT, int *cont) {
    fake::sioCalls++;
    *cont = fake::sioContinue;
}

// Splits the milliseconds: 1234567 becomes 1234 seconds and 567 milliseconds.
int fake::GetTime(ts_t *t) {
    t->seconds = nowMs / 1000;
    t->milliseconds = nowMs % 1000;
    return 0;
}

// Returns at once and moves the clock on instead: an interval of 2 s and 50 ms is recorded as 2050
// and added to the time.
int fake::Sleep(const ts_t *interval) {
    long ms = interval->seconds * 1000 + interval->milliseconds;
    sleeps.push_back(ms);
    nowMs += ms;
    return 0;
}

// --- The fake breakpoint admin ----------------------------------------------------

namespace fbp {
std::vector<bp_breakpoint_t *> all;
bp_breakpoint_t *current;

// A target id of 0 means not installed yet. The list owns the record, so callers must not delete
// it; Remove or Clear does.
bp_breakpoint_t *Add(ADRT adr, std::map<std::string, std::string> options, uint32_t targetId,
                     int count) {
    auto *bp = new bp_breakpoint_t{adr, std::move(options), count, targetId != 0, targetId};
    all.push_back(bp);
    return bp;
}

// Compares pointers only and does not look into bp, so it can be asked about a breakpoint that may
// be gone.
bool Exists(const bp_breakpoint_t *bp) {
    for (bp_breakpoint_t *b : all)
        if (b == bp) return true;
    return false;
}

// All items of the comma-separated list must hold. "name" asks for the option, "name=value" for
// that exact value, and a leading "!" turns the item round: "!kind=go" holds when kind is missing
// or has another value. A null list has no items and so matches every breakpoint.
static bool Match(const bp_breakpoint_t *bp, const char *options) {
    std::stringstream items(options ? options : "");
    std::string item;
    while (std::getline(items, item, ',')) {
        bool negated = !item.empty() && item[0] == '!';
        if (negated) item.erase(0, 1);
        size_t eq = item.find('=');
        std::string name = item.substr(0, eq);
        auto it = bp->options.find(name);
        bool hit = it != bp->options.end() &&
                   (eq == std::string::npos || it->second == item.substr(eq + 1));
        if (hit == negated) return false;
    }
    return true;
}

int Matching(const char *options) {
    int n = 0;
    for (bp_breakpoint_t *b : all)
        n += Match(b, options);
    return n;
}

// The instrument is told first, while the target id can still be read. The current pointer is
// dropped if it is this record, since it would otherwise point at freed memory.
static void Remove(bp_breakpoint_t *bp) {
    if (bp->installed) gdi_DiBreakpointClear(bp->targetId);
    if (current == bp) current = nullptr;
    for (size_t i = 0; i < all.size(); i++)
        if (all[i] == bp) all.erase(all.begin() + (long)i);
    delete bp;
}

// Frees the records without telling the instrument, so no BreakpointClear call is recorded.
void Clear() {
    for (bp_breakpoint_t *b : all)
        delete b;
    all.clear();
    current = nullptr;
}
} // namespace fbp

// Forgets the old current breakpoint first, so an unknown id leaves none. A hit also counts one
// pass off the breakpoint, so this must be called once per stop.
int bp_admin_set_current_breakpoint_by_target_id(bp_admin_t *, uint32_t id) {
    fbp::current = nullptr;
    for (bp_breakpoint_t *b : fbp::all)
        if (b->installed && b->targetId == id) {
            fbp::current = b;
            b->count--;
            return 0;
        }
    return 8;
}

// Does for an address what the lookup by id does, including the count. If two installed
// breakpoints share the address, the one added first is taken.
int bp_admin_set_current_breakpoint_by_address_t(bp_admin_t *, address_t adr) {
    for (bp_breakpoint_t *b : fbp::all)
        if (b->installed && b->adr == ADRTFaddress_t(&adr)) {
            fbp::current = b;
            b->count--;
            return 0;
        }
    fbp::current = nullptr;
    return 8;
}

bp_breakpoint_t *bp_admin_get_current_breakpoint(bp_admin_t *) {
    return fbp::current;
}

// True once the count is used up. With a count of 2 the first hit leaves 1 and is passed over; the
// second leaves 0 and stops.
int bp_admin_stopped_at_breakpoint(bp_admin_t *) {
    return fbp::current && fbp::current->count <= 0;
}

// A temporary breakpoint stays until its count is used up. Afterwards the current breakpoint is
// null and pointers to it are invalid.
int bp_admin_clear_current_breakpoint_if_temporary(bp_admin_t *) {
    bp_breakpoint_t *b = fbp::current;
    if (b && b->count <= 0 && b->options.count("temporary")) fbp::Remove(b);
    return 0;
}

int bp_admin_remove_matching_breakpoints(bp_admin_t *, const char *options) {
    int removed = 0;
    // Goes from the end down, because Remove erases from the same list: only entries already
    // visited move.
    for (size_t i = fbp::all.size(); i-- > 0;)
        if (fbp::Match(fbp::all[i], options)) {
            fbp::Remove(fbp::all[i]);
            removed++;
        }
    // Finding nothing to remove gives 8, the code the lookups above use for no match.
    return removed ? 0 : 8;
}

int bp_admin_remove_breakpoint(bp_admin_t *, bp_breakpoint_t *bp) {
    // Ignores a breakpoint that is no longer in the list, so it is not freed twice.
    if (fbp::Exists(bp)) fbp::Remove(bp);
    return 0;
}

int bp_breakpoint_has_matching_options(bp_breakpoint_t *bp, const char *options) {
    return fbp::Match(bp, options);
}

// Gives a malloc copy that the caller must free, or null when the option is not set.
char *bp_breakpoint_get_option(bp_breakpoint_t *bp, const char *name) {
    auto it = bp->options.find(name);
    return it == bp->options.end() ? nullptr : strdup(it->second.c_str());
}

// A missing option is off. One that is present is on unless its value is exactly "false", so even
// "0" counts as on.
int bp_breakpoint_get_bool_option(bp_breakpoint_t *bp, const char *name) {
    auto it = bp->options.find(name);
    return it != bp->options.end() && it->second != "false";
}

int bp_breakpoint_set_option(bp_breakpoint_t *bp, const char *name, const char *value) {
    bp->options[name] = value ? value : "";
    return 0;
}

char *bp_breakpoint_stringify(bp_breakpoint_t *bp) {
    return strdup(("listing of " + std::to_string(bp->targetId)).c_str());
}

// Goes through the real GdiInstallBp, so the request reaches the fake instrument and its id comes
// back. On failure the record stays uninstalled and unchanged.
int bp_breakpoint_install(bp_breakpoint_t *bp) {
    DiBpMethodT method = DI_BPM_SOFTWARE;
    uint32_t id = 0;
    if (!GdiInstallBp(DiAddrTFAdrt(bp->adr), 1, &method, &id)) return 1;
    bp->installed = true;
    bp->targetId = id;
    return 0;
}

// Only adds the record, with no target id; it takes effect after bp_breakpoint_install.
bp_breakpoint_t *bp_qpk_add_internal_breakpoint_at_ADRT(bp_admin_t *, ADRT adr, const char *kind) {
    return fbp::Add(adr, {{"internal", kind}}, 0);
}

ADRT bp_qpk_get_breakpoint_ADRT(bp_breakpoint_t *bp) {
    return bp->adr;
}

// The records get no admin of the library: the fake one above stands in.
void bp_qpk_init_admin(PRR *prr) {
    prr->bpAdmin = nullptr;
}

void bp_qpk_free_admin(PRR *prr) {
    prr->bpAdmin = nullptr;
}

// The fake breakpoints never reach target memory.
int bp_admin_withdraw_breakpoints_at_address(bp_admin_t *, address_t) {
    return 8;
}

// --- The fake instrument -----------------------------------------------------------

namespace fake {

DiExitStatusT Status(uint32_t cause, uint32_t bpId, const char *reason) {
    return DiExitStatusT{cause, bpId, reason};
}

static std::string Hex(uint64_t x) {
    char text[32];
    snprintf(text, sizeof text, "0x%llX", (unsigned long long)x);
    return text;
}

// The call is recorded even when startAnswer makes it fail. A stop asked for before the start is
// forgotten, so it cannot end the new run.
static DiReturnT Start(const std::string &call) {
    calls.push_back(call);
    stopRequested = false;
    return startAnswer;
}

// Counts the poll and moves the clock before anything else, so failed polls take time too. A
// failing statusAnswer comes first, then a requested stop, then the queued statuses.
static DiReturnT GetStatus(DiExitStatusT *status) {
    polls++;
    nowMs += pollMs;
    if (statusAnswer != DI_OK) return statusAnswer;
    if (stopRequested) {
        *status = Status(DI_WAIT_USER);
        return DI_OK;
    }
    if (statuses.empty()) {
        *status = Status(DI_WAIT_UNKNOWN);
        return DI_OK;
    }
    *status = statuses.front();
    if (statuses.size() > 1) statuses.pop_front();
    return DI_OK;
}

void InstallInstrument() {
    // Clears the whole table first, so nothing of another instrument is left; entries not set
    // below stay null. The lambdas capture nothing, as they must turn into plain function
    // pointers, and so keep their state in this namespace.
    DigdiEntryTable = DigdiEntryTableT{};
    DigdiEntryTable.DiErrorGetMessage = [](const char **text) {
        *text = errorText;
        return DI_OK;
    };
    DigdiEntryTable.DiExecContinue = [] { return Start("Continue"); };
    DigdiEntryTable.DiExecContinueBackground = [] { return Start("Background"); };
    DigdiEntryTable.DiExecSingleStep = [](DiUInt32T n) {
        return Start("SingleStep " + std::to_string(n));
    };
    DigdiEntryTable.DiExecContinueUntil = [](DiAddrT a) {
        return Start("ContinueUntil " + Hex(UInt32FVal(&a.dvOffset)));
    };
    DigdiEntryTable.DiExecStop = [] {
        if (!ignoreStop) stopRequested = true;
        return DI_OK;
    };
    DigdiEntryTable.DiExecGetStatus = GetStatus;
    DigdiEntryTable.DiRegisterRead = [](DiUInt32T n, DiRegisterValueT *value) {
        *value = DiRegisterValueT{};
        // A register that was not written before is created here with the value 0.
        value->dvValue = ValFUInt32(regs[n]);
        return DI_OK;
    };
    DigdiEntryTable.DiRegisterWrite = [](DiUInt32T n, DiRegisterValueT value) {
        regs[n] = UInt32FVal(&value.dvValue);
        return DI_OK;
    };
    DigdiEntryTable.DiMemoryRead = [](DiAddrT, DiMemValueT *units, DiUInt32T n) {
        for (DiUInt32T i = 0; i < n; i++)
            units[i] = DiMemValueT{};
        return DI_OK;
    };
    DigdiEntryTable.DiMemoryWrite = [](DiAddrT, DiMemValueT *, DiUInt32T) { return DI_OK; };
    DigdiEntryTable.DiBreakpointSet = [](DiBreakpointIdT *id, DiBreakpointT bp) {
        // The number goes on for the life of the program, so only the first breakpoint of the
        // whole run gets 100. Tests should read the id and not expect a fixed one.
        static uint32_t next = 100;
        calls.push_back("BreakpointSet " + Hex(UInt32FVal(&bp.u.Code.daBp.dvOffset)));
        id->dnBpId = next++;
        id->dbBreakpoint = bp;
        return DI_OK;
    };
    DigdiEntryTable.DiBreakpointClear = [](DiUInt32T id) {
        calls.push_back("BreakpointClear " + std::to_string(id));
        return DI_OK;
    };
    // Copies the features once. A test that changes fake::features later must install again or
    // change v->features itself.
    if (v) v->features = features;
}

void RemoveInstrument() {
    DigdiEntryTable = DigdiEntryTableT{};
}

} // namespace fake

// --- The fixture ---------------------------------------------------------------------

namespace {

const char *CaptureOutput(const char *text, void *) {
    fake::output += text;
    return text;
}

} // namespace

void RunTest::SetUp() {
    instrument_hooks.update_controls = FakeUpdateControls;
    InitSe();
    SetRes("qpkstartup_etc_dir", getenv("QPK_BUILD_DIR") ? getenv("QPK_BUILD_DIR") : ".");
    SetRes("cpu_type", "56301");
    InitCpuReg();
    if (!vrgPr) InitProcessTable(1);
    savedV = v;
    // Must come before InstallInstrument, which writes the features into the record v points at.
    v = vrgPr[0];
    v->flags = 0;
    fake::messages.clear();
    fake::output.clear();
    fake::boxes.clear();
    fake::commands.clear();
    fake::failingCommand.clear();
    fake::questions.clear();
    fake::yesNoAnswer = 1;
    fake::bgUpdates = 0;
    fake::controlUpdates.clear();
    fake::steppingOffBp = 0;
    fake::sioContinue = 0;
    fake::sioCalls = 0;
    // Each test starts at 1000 s; with pollMs at 1 the first status poll makes it 1000001 ms.
    fake::nowMs = 1000000;
    fake::sleeps.clear();
    fake::events.clear();
    fake::statuses.clear();
    fake::pollMs = 1;
    fake::polls = 0;
    fake::stopRequested = false;
    fake::ignoreStop = false;
    fake::statusAnswer = DI_OK;
    fake::calls.clear();
    fake::regs.clear();
    // Starts from no features and switches on the ones a plain run needs, before InstallInstrument
    // copies them.
    fake::features = DiFeaturesT{};
    fake::features.fSingleStep = 1;
    fake::features.fContinueUntil = 1;
    fake::features.dnNrCpus = 1;
    fake::errorText = "the fake says no";
    fake::startAnswer = DI_OK;
    fake::InstallInstrument();
    vGdiWaitClock = GdiWaitClockT{fake::GetTime, fake::Sleep};
    // The clock has just been set back, so a deadline left by an earlier test could lie far in the
    // future.
    vGdiWait.eventsDeadlineValid = 0;
    vcmdDef = 0;
    vsbCmd = nullptr;
    print_hook = CaptureOutput;
    vfWindows = 1;
}

void RunTest::TearDown() {
    vfWindows = 0;
    print_hook = nullptr;
    GdiRestoreSigintHandler();
    // Gives the wait code its real clock back; the fake one would return from each wait at once.
    vGdiWaitClock = GdiWaitClockT{ts_gettime, ts_wait};
    // The background state belongs to the program and not to the fixture, so it would carry over
    // into the next test.
    vBgMode = BgModeState{};
    vBgTicks = 0;
    fbp::Clear();
    fake::RemoveInstrument();
    ClearProcesses();
    v = savedV;
    FreeCpuReg();
    DeleteRes("cpu_type");
    DeleteRes("qpkstartup_etc_dir");
}

// Looks for one whole entry with exactly this text. DspPrint adds an entry per call, so a message
// printed in two pieces is not found as one.
bool RunTest::Said(const std::string &message) const {
    for (const std::string &m : fake::messages)
        if (m == message) return true;
    return false;
}
