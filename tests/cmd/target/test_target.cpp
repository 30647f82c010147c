// The target-control commands as typed lines, on a fake instrument of the
// test's own: two CPUs whose current one and execution states the test
// sets, named state sets and direct commands that are recorded, and kernel
// tasks that can be selected.
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/targetcmd.h"
#include "exec/bp.h"
#include "exec/process.h"
#include "frame_testing.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/session.h"
#include "cmd/resdep.h"
#include "target/target.h"
#include "target/adr.h"
#include "cpu/glue.h"

namespace {

// All the fake entry points below read and write this one record. SetUp replaces it with a fresh
// one, so counts and recorded calls start from nothing in each test.
struct FakeInstrument {
    DiUInt32T current = 0;          // the selected CPU
    // Must not exceed the two entries of the array below, which is indexed by the selected CPU.
    DiUInt32T cpus = 2;             // CPUs 0 .. cpus-1 can be selected
    bool running[2] = {false, false};
    int continues = 0;
    std::vector<std::string> calls;  // state-set and direct-command calls
    std::string direct;              // the last direct command
};
// The entry table holds plain function pointers, which cannot carry an object, so the fakes reach
// their state through this global.
FakeInstrument fi;

DiReturnT FakeCpuSelect(DiUInt32T id) {
    // A refused number leaves the selection as it was.
    if (id >= fi.cpus)
        return DI_ERR_PARAM;
    fi.current = id;
    return DI_OK;
}
DiReturnT FakeCpuCurrent(DiUInt32T *id) {
    *id = fi.current;
    return DI_OK;
}
DiReturnT FakeExecGetStatus(DiExitStatusT *status) {
    // The status is that of the CPU selected at this moment, so a command has to select a CPU
    // before asking whether it runs.
    status->dnCause = fi.running[fi.current] ? (DiUInt32T)DI_WAIT_RUNNING : 0x80u;
    return DI_OK;
}
DiReturnT FakeExecContinue(void) {
    fi.continues++;
    fi.running[fi.current] = true;
    return DI_OK;
}
DiReturnT FakeStateOpen(DiUInt32T *handle, const char *name) {
    // The call is recorded before the handle is computed from the number of calls, so the first
    // open returns 41, and no two opens in a test share a handle.
    fi.calls.push_back(std::string("open ") + name);
    *handle = 40 + (DiUInt32T)fi.calls.size();
    return DI_OK;
}
DiReturnT FakeStateSave(DiUInt32T handle, DiUInt32T index) {
    fi.calls.push_back("save " + std::to_string(handle) + " " + std::to_string(index));
    return DI_OK;
}
DiReturnT FakeStateRestore(DiUInt32T handle, DiUInt32T index) {
    fi.calls.push_back("restore " + std::to_string(handle) + " " + std::to_string(index));
    return DI_OK;
}
DiReturnT FakeStateClose(DiUInt32T handle, DiBoolT flag) {
    fi.calls.push_back("close " + std::to_string(handle) + " " + std::to_string((int)flag));
    return DI_OK;
}
DiReturnT FakeDirectCommand(const char *text, DiUserInfoT *) {
    fi.direct = text;
    return DI_OK;
}
DiReturnT FakeDirectReadNoWait(DiUInt32T, char *, DiUInt32T *n) {
    *n = 0;
    return DI_OK;
}

}  // namespace

// The kernel library selects only the task "idle".
std::string vsbSelectedTask;
// These definitions stand outside the unnamed namespace because code in other source files has to
// link to them.
void ksRequireTaskContexts(void) {}
int ksKernelSelectTaskContext(const char *task) {
    // Recorded before the comparison, so a test can see the name even when the selection is
    // refused.
    vsbSelectedTask = task;
    return std::strcmp(task, "idle") == 0;
}

namespace {

// Puts the fakes into the global entry table for the length of one test. Whatever SetUp changes in
// the table, the process features and the globals is put back by TearDown, because later tests in
// the same program share them.
class TargetCmds : public FrameTest {
protected:
    DigdiEntryTableT saved{};
    int16_t savedInit = 0;
    void SetUp() override {
        FrameTest::SetUp();
        fi = FakeInstrument{};
        // The whole table is copied before any entry is replaced, so a single assignment restores
        // it, including entries that a test replaces itself.
        saved = DigdiEntryTable;
        DigdiEntryTable.DiCpuSelect = FakeCpuSelect;
        DigdiEntryTable.DiCpuCurrent = FakeCpuCurrent;
        DigdiEntryTable.DiExecGetStatus = FakeExecGetStatus;
        DigdiEntryTable.DiExecContinue = FakeExecContinue;
        DigdiEntryTable.DiStateOpen = FakeStateOpen;
        DigdiEntryTable.DiStateSave = FakeStateSave;
        DigdiEntryTable.DiStateRestore = FakeStateRestore;
        DigdiEntryTable.DiStateClose = FakeStateClose;
        DigdiEntryTable.DiDirectCommand = FakeDirectCommand;
        DigdiEntryTable.DiDirectReadNoWait = FakeDirectReadNoWait;
        // The words ec and eC exist only when the instrument has several CPUs; the number agrees
        // with the default in the fake.
        v->features.dnNrCpus = 2;
        v->features.fInstrumentMenu = 1;  // state sets offered
        savedInit = vfEmInitExecuted;
        vsbSelectedTask.clear();
        // Drops anything written so far, so that the first Run returns only the text of its own
        // line.
        Output();
    }
    void TearDown() override {
        // State names outlive a command line, and a name left behind would spoil the counts in the
        // next test.
        FreeStateNames();
        v->features.dnNrCpus = 0;
        v->features.fInstrumentMenu = 0;
        vfEmInitExecuted = savedInit;
        DigdiEntryTable = saved;
        FrameTest::TearDown();
    }
    std::string Run(const std::string &line) {
        HandleCmdInputWoLockingGdi(line.c_str());
        return Output();
    }
    // What the line wrote to the message window, which only window mode
    // has.
    std::string RunForMessages(const std::string &line) {
        // Window mode is on only while the line runs. Text for the command window is not returned
        // here; it stays for the next call of Output.
        vfWindows = 1;
        fake::prints.clear();
        HandleCmdInputWoLockingGdi(line.c_str());
        vfWindows = 0;
        return fake::WindowText(0);
    }
};

TEST_F(TargetCmds, HandingOverToTheCurrentCpuIsRefused) {
    // The CPU number is written in front of the command word.
    EXPECT_EQ(Run("0 eC"), "next CPU should not be current CPU 0\n");
    fi.current = 1;
    EXPECT_EQ(Run("1 eC"), "next CPU should not be current CPU 1\n");
    EXPECT_EQ(fi.continues, 0);
}

TEST_F(TargetCmds, HandingOverStartsTheCurrentCpuAndGoesOnWithTheNext) {
    Run("1 eC");
    EXPECT_EQ(fi.continues, 1);
    // The running mark falls on CPU 0, which proves that the continue was issued while CPU 0 was
    // still selected and that the switch to CPU 1 came after it.
    EXPECT_TRUE(fi.running[0]);
    EXPECT_FALSE(fi.running[1]);
    EXPECT_EQ(fi.current, 1u);
}

// Every refusal after the switch leaves the current CPU selected again.
TEST_F(TargetCmds, HandingOverRefusalsSwitchBack) {
    EXPECT_EQ(Run("eC"), "eC needs a CPU number\n");
    fi.running[1] = true;
    EXPECT_EQ(Run("1 eC"), "CPU 1 is already running, can't start current CPU 0\n");
    EXPECT_EQ(fi.current, 0u);
    std::string out = Run("5 eC");
    // Compares just the last 20 characters, the length of this message with its newline, and
    // leaves open what is printed before it. The fake refuses 5 because it has only CPUs 0 and 1.
    EXPECT_EQ(out.substr(out.size() - 20), "Cannot select CPU 5\n") << out;
    EXPECT_EQ(fi.current, 0u);
    EXPECT_EQ(fi.continues, 0);
}

TEST_F(TargetCmds, CpuWordsShowAndSelect) {
    EXPECT_EQ(RunForMessages("ec"), "Current cpu: 0\n");
    Run("1 ec");
    EXPECT_EQ(fi.current, 1u);
    EXPECT_EQ(RunForMessages("ec"), "Current cpu: 1\n");
    // A single-CPU instrument has neither word.
    v->features.dnNrCpus = 0;
    // With the words gone, neither half of the line prints or selects anything.
    EXPECT_EQ(Run("ec; 1 eC"), "");
}

TEST_F(TargetCmds, StateSetsOpenSaveRestoreAndClose) {
    Run("di_state open first");
    Run("di_state save first, 3");
    Run("di_state restore first 2");
    Run("di_state close first, 1");
    // The open is the first recorded call, so its handle is 41. The number after a name may follow
    // a comma or just a space.
    EXPECT_EQ(fi.calls, (std::vector<std::string>{"open first", "save 41 3", "restore 41 2",
                                                  "close 41 1"}));
    // Closing with 1 also removes the name from the list; closing with 0, as below, keeps it.
    EXPECT_EQ(StateNameCount(), 0);
    // Opened again, a name keeps its one entry with the new handle.
    Run("di_state open a; di_state open a; di_state close a, 0");
    EXPECT_EQ(StateNameCount(), 1);
    // Four calls came before, so the two opens return 45 and 46; the close must use the newer
    // handle.
    EXPECT_EQ(fi.calls.back(), "close 46 0");
}

TEST_F(TargetCmds, StateSetArgumentErrors) {
    Run("di_state open a");
    // The number is checked before the name: "save x, -1" complains about the number although x is
    // unknown too. An unknown form such as "other" is passed over silently and the rest of the
    // line still runs.
    struct Case {
        const char *line, *out;
    } cases[] = {
        {"di_state save x, -1", "Bad number\n"},
        {"di_state save a, -1", "Bad number\n"},
        {"di_state save a", "Bad number\n"},
        {"di_state restore a,", "Bad number\n"},
        {"di_state save x, 1", "unknown name:x\n"},
        {"di_state close x", "unknown name:x\n"},
        {"di_state close a, 2", "Bad argument: expecting 0 or 1\n"},
        {"di_state other a; \"after\"", "after\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.line), c.out) << c.line;
    // Only the open at the start reached the instrument; every faulty line stopped before a call.
    EXPECT_EQ(fi.calls.size(), 1u);
}

TEST_F(TargetCmds, WithoutStateSetsEveryFormDoesNothing) {
    v->features.fInstrumentMenu = 0;
    EXPECT_EQ(Run("di_state save x, -1; \"after\""), "after\n");
    EXPECT_TRUE(fi.calls.empty());
}

// The command goes to the instrument with a newline; a text longer than the
// line buffer is cut at it, never written past it.
TEST_F(TargetCmds, TransCmdSendsTheTextWithANewlineAndCutsLongOnes) {
    vfEmInitExecuted = 1;
    TransCmd("reg pc", 6);
    EXPECT_EQ(fi.direct, "reg pc\n");
    // A text of exactly TRANS_CMD_MAX characters must pass uncut, with the newline added on top of
    // that length.
    std::string fits(TRANS_CMD_MAX, 'a');
    TransCmd(fits.c_str(), (int)fits.size());
    EXPECT_EQ(fi.direct, fits + "\n");
    // Has to be longer than TRANS_CMD_MAX, or nothing would be cut.
    std::string longer(300, 'b');
    TransCmd(longer.c_str(), (int)longer.size());
    EXPECT_EQ(fi.direct, std::string(TRANS_CMD_MAX, 'b') + "\n");
}

// Transparent mode is there once the core is up on an instrument that takes
// direct commands; the line goes to it only after a load.
TEST_F(TargetCmds, TransparencyFollowsTheInstrumentsDirectCommands) {
    struct Case {
        int core, direct, loaded;
        const char *out, *sent;
    } cases[] = {
        {0, 1, 1, "Transparency mode commands not supported\n", ""},
        {1, 0, 1, "Transparency mode commands not supported\n", ""},
        {1, 1, 0, "Must load application first to establish communications\n", ""},
        {1, 1, 1, "", "reg pc\n"},
    };
    // The fixture does not restore these two values, so the test does. The loop uses EXPECT and
    // not ASSERT, so a failing row cannot return early and skip the restoring.
    int savedCore = vfGdiKdiSymTabOk;
    DiBoolT savedDirect = v->features.fDirectCommands;
    for (const Case &c : cases) {
        vfGdiKdiSymTabOk = c.core;
        v->features.fDirectCommands = (DiBoolT)c.direct;
        vfEmInitExecuted = (int16_t)c.loaded;
        // The fake keeps the last command sent, so without this a row that sends nothing would
        // still see the text of an earlier one.
        fi.direct.clear();
        // Whether the mode is offered does not depend on a load; only sending the line does.
        EXPECT_EQ(TransOK() != 0, c.core && c.direct) << c.core << c.direct;
        EXPECT_EQ(Run("o reg pc"), c.out) << c.core << c.direct << c.loaded;
        EXPECT_EQ(fi.direct, c.sent) << c.core << c.direct << c.loaded;
    }
    vfGdiKdiSymTabOk = savedCore;
    v->features.fDirectCommands = savedDirect;
}

TEST_F(TargetCmds, TaskSelection) {
    EXPECT_EQ(Run("et"), "Task ID not specified\n");
    // A bare word is not accepted as a task name; it has to be a quoted string.
    EXPECT_EQ(Run("et idle"), "Task ID not specified\n");
    EXPECT_EQ(Run("et \"worker\"; \"after\""), "after\n");
    // The fake refuses "worker", yet the name was passed on and the rest of the line ran.
    EXPECT_EQ(vsbSelectedTask, "worker");
}

TEST_F(TargetCmds, OutputRouting) {
    // "vio" is the same command as "dio".
    for (std::string word : {"dio", "vio"}) {
        EXPECT_EQ(Run(word), "DIO input and output: terminal windows\n") << word;
        // Application output cannot go to DDE clients on this host.
        EXPECT_EQ(Run(word + " DDE; " + word), "DIO input and output: terminal windows\n") << word;
        EXPECT_EQ(Run(word + " screen; " + word), "DIO input and output: terminal windows\n") << word;
        // The error goes to the message window and does not end the line: "after" is read
        // separately from the command output below.
        EXPECT_EQ(RunForMessages(word + " x; \"after\""),
                  "Error: Only \"screen\" and \"DDE\" are valid arguments.\n")
            << word;
        EXPECT_EQ(Output(), "after\n") << word;
    }
}

TEST_F(TargetCmds, XXTogglesCommunicationDebuggingAndEndsTheDefaultCommand) {
    vfCommDebug = 0;
    vcmdDef = 4;
    EXPECT_EQ(Run("XX; \"after\""), "after\n");
    EXPECT_EQ(vfCommDebug, 1);
    EXPECT_EQ(vcmdDef, 0);
    EXPECT_EQ(Run("XX"), "");
    EXPECT_EQ(vfCommDebug, 0);
    // Each XX flips the flag, so three of them starting from 0 end at 1.
    EXPECT_EQ(Run("XX; XX; XX"), "");
    EXPECT_EQ(vfCommDebug, 1);
    vfCommDebug = 0;
}

TEST_F(TargetCmds, BackgroundRunsNeedAnInstrumentThatOffersThem) {
    v->features.fBackground = 0;
    // The refusal drops the rest of the line, while wt with nothing running lets it go on.
    EXPECT_EQ(Run("CB; \"not reached\""), "Background mode not available\n");
    EXPECT_EQ(Run("wt; \"nothing to wait for\""), "nothing to wait for\n");
}

TEST_F(TargetCmds, AddDDEMenuEntryIsRefused) {
    EXPECT_EQ(Run("AddDDEMenuEntry x y; \"after\""),
              "The AddDDEMenuEntry command is not supported on this platform.\n");
}

// Gives each test an empty breakpoint list of its own and a known view address, which takes the
// part of the cursor for bena and bdis without a number.
class BreakpointEnabling : public TargetCmds {
protected:
    bp_admin_t *savedAdmin = nullptr;
    void SetUp() override {
        TargetCmds::SetUp();
        savedAdmin = v->bpAdmin;
        v->bpAdmin = bp_admin_create();
        v->adrShown = AdrtFMemSpaceOffset(1, 0x120);
    }
    void TearDown() override {
        // Destroys the test's own list before the saved one is put back; the pointers returned by
        // Add must not be used after this.
        bp_admin_destroy(v->bpAdmin);
        v->bpAdmin = savedAdmin;
        TargetCmds::TearDown();
    }
    // The address is handed over as text, so the string has to live until the call returns.
    bp_breakpoint_t *Add(ADRT a) {
        std::string addr = std::string("addr=") + SbFAdr(a);
        const char *texts[] = {addr.c_str()};
        return bp_admin_add_breakpoint(v->bpAdmin, "code", texts, 1);
    }
};

TEST_F(BreakpointEnabling, UnknownBreakpointsAreRefused) {
    EXPECT_EQ(Run("bena"), "No breakpoint present at cursor\n");
    EXPECT_EQ(Run("5 bena"), "Breakpoint 5 does not exist\n");
    EXPECT_EQ(Run("5 bdis"), "Breakpoint 5 does not exist\n");
    // A breakpoint at an address other than the view's does not count as being at the cursor.
    Add(AdrtFMemSpaceOffset(1, 0x200));
    EXPECT_EQ(Run("bdis"), "No breakpoint present at cursor\n");
}

TEST_F(BreakpointEnabling, ByNumberOrEveryOneAtTheView) {
    bp_breakpoint_t *here1 = Add(v->adrShown);
    bp_breakpoint_t *here2 = Add(v->adrShown);
    bp_breakpoint_t *other = Add(AdrtFMemSpaceOffset(1, 0x200));
    ASSERT_TRUE(here1 && here2 && other);
    // Without a number, both breakpoints at the view's address are switched off and the one at
    // 0x200 stays on; with a number, only that one changes, even though another shares its
    // address.
    EXPECT_EQ(Run("bdis"), "");
    EXPECT_FALSE(bp_breakpoint_get_bool_option(here1, "enabled"));
    EXPECT_FALSE(bp_breakpoint_get_bool_option(here2, "enabled"));
    EXPECT_TRUE(bp_breakpoint_get_bool_option(other, "enabled"));
    std::string line = std::to_string(here2->number) + " bena";
    EXPECT_EQ(Run(line.c_str()), "");
    EXPECT_FALSE(bp_breakpoint_get_bool_option(here1, "enabled"));
    EXPECT_TRUE(bp_breakpoint_get_bool_option(here2, "enabled"));
}

}  // namespace
