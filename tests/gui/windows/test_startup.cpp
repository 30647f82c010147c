// The start-up as the command window's state machine, on the recording back
// end with recording stages: the paths the settings choose through the
// states (emulator playbacks before or after the autostart, the debugger
// playback last), and the shared target checks on the window's road, where
// the question has a Cancel and OK opens the start-up options dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/nw.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/testing/fake_interp.h"
#include "gui/windows/cmdwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "instrument/session.h"
#include "record/process.h"
#include "support/res.h"
#include "target/di.h"
#include "target/target.h"

namespace {

// What the recording stages saw, in order.
std::vector<std::string> vStages;
// What the last recording stage returns to the start-up. Tests set it before Open; with 0 the
// emulator playback is passed over even when its autostart setting is on, as the "no transparent
// mode" row shows.
int vTransOk;

void RecordStage(const char *name) { vStages.push_back(name); }

// The lambdas are matched to the fields of StartupStages by position, so their order must follow
// that type. They capture nothing and reach the tests through vStages and vTransOk.
const StartupStages kRecording = {
    [](WINDOW) { RecordStage("core"); },
    [](int rid, void *) -> long {
        // The id is part of the entry, so a test can tell which window was asked for and how
        // often: two register windows leave "open 511" twice.
        vStages.push_back("open " + std::to_string(rid));
        return 0;
    },
    [](WINDOW) { RecordStage("kdi"); },
    [](WINDOW) { RecordStage("autostart"); },
    // The interpreter's playback command, as "<" would run it.
    [](WINDOW) {
        // Unlike the other stages this one also does real work after recording itself, because the
        // debugger lines have to reach the fake interpreter for the tests to compare them.
        RecordStage("playback");
        XXPlayback(0, GetRes("qpkpback_file"), GetBoolRes("qpkpback_continuous"));
    },
    [] { return vTransOk; },
};

// Puts the recording stages in place of the real ones for one test and gives each test empty
// settings, an empty record and a machine in state 0. Tests fill in the settings first and call
// Open afterwards, since creating the window already runs part of the start-up.
class Startup : public ::testing::Test {
  protected:
    // Lives as long as the fixture object. A test that calls SetUp and TearDown itself therefore
    // keeps the same fake, and nothing in those two methods empties its recorded lines.
    fake_interp::Scope fake;
    // Copied when the fixture is constructed, not in SetUp, so a repeated SetUp cannot mistake the
    // recording stages for the ones to put back.
    StartupStages saved = startup_stages;
    WINDOW win = nullptr;
    std::vector<std::string> files;

    // Also called by hand for each row of the path table, so it must be repeatable: it sets every
    // value afresh and relies on nothing from the call before.
    void SetUp() override {
        xvt_test_reset(false);
        DeleteAllRes();
        SetIntRes("init_history_max", 100);
        vStages.clear();
        vTransOk = 0;
        startup_stages = kRecording;
        // A 7 left by an earlier window would make TickUntilSteady stop before its first tick.
        w513_state = 0;
    }
    void TearDown() override {
        // The handle may name a window that is already gone, so it is checked before being
        // destroyed.
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        // The path table runs TearDown by hand and the framework runs it once more at the end; the
        // cleared handle keeps the second run away from the destroyed window.
        win = nullptr;
        startup_stages = saved;
        // Repeats until the interpreter no longer reports busy, so that a playback cut short by a
        // test does not hold up the next one.
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        HackW513State(0);
        xvt_test_reset(false);
        DeleteAllRes();
        for (const std::string &f : files)
            std::remove(f.c_str());
    }
    // On return the machine has already gone as far as it can without a timer tick or a key, which
    // is why tests check w513_state and vStages right after it. A failed ASSERT here leaves only
    // this helper; the calling test goes on.
    void Open() {
        win = reinterpret_cast<WINDOW>(invoke_win513(nullptr));
        ASSERT_NE(win, nullptr);
    }
    std::string File(const std::string &name, const std::string &content) {
        // Test programs run side by side and share the temporary folder:
        // each process writes files of its own.
        std::string path = testing::TempDir() + "startup_" + std::to_string(getpid()) + "_" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a playback opens it. Binary mode keeps each newline a single
        // byte.
        std::ofstream(path, std::ios::binary) << content;
        files.push_back(path);
        return path;
    }
    // The emulator history's lines (the emulator lines that ran).
    std::vector<std::string> EmulatorHistory() {
        std::vector<std::string> lines;
        // Index 1 is the emulator's history; the lines are copied into strings, so the result does
        // not depend on the list afterwards.
        SLIST h = CmdWinRecord()->history[1];
        for (SLIST_ELT e = xvt_slist_get_first(h); e; e = xvt_slist_get_next(h, e))
            lines.push_back(xvt_slist_get(h, e, nullptr));
        return lines;
    }
    // Timer ticks of the window until the machine is steady (at most n).
    void TickUntilSteady(int n) {
        // The bound keeps a machine that waits for a key from hanging the test. Running out of
        // ticks is not reported, so callers check w513_state themselves.
        for (int i = 0; i < n && w513_state != 7; i++)
            xvt_test_clock_advance(100);
    }
};

// One row of settings with the stages expected at two moments, after Open and once steady. The
// difference between the two lists is what had to wait: in the continuous emulator row only "core"
// has run after creation, and "kdi" and "autostart" follow when the playback is over.
struct PathCase {
    const char *name;
    int transOk;
    bool emuAutostart, emuContinuous, debuggerAutostart;
    // In the rows below 1 is the continuous emulator playback, 3 the step-by-step one after the
    // autostart, 5 the debugger playback and 7 the steady state.
    int stateAfterCreation;
    std::vector<std::string> stagesAfterCreation;
    std::vector<std::string> stagesAtTheEnd;
    std::vector<std::string> debuggerLines;  // the debugger lines that ran
};

TEST_F(Startup, TheSettingsChooseThePathThroughTheStates) {
    const std::vector<std::string> all{"core", "kdi", "autostart"};
    const std::vector<std::string> withPlayback{"core", "kdi", "autostart", "playback"};
    const PathCase cases[] = {
        {"no playbacks", 0, false, false, false, 7, all, all, {}},
        // Before any window of the previous run and before the autostart.
        {"continuous emulator playback", 1, true, true, false, 1, {"core"}, all, {}},
        // After the autostart, a line per Return.
        {"step-by-step emulator playback", 1, true, false, false, 3, all, all, {}},
        {"no transparent mode", 0, true, true, false, 7, all, all, {}},
        {"debugger playback", 0, false, false, true, 5, withPlayback, withPlayback, {"x", "y"}},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has called SetUp once already; calling it again for each row gives every
        // row its own settings and window.
        SetUp();
        std::string emu = File("emu.cmd", "one\ntwo\n");
        std::string dbg = File("dbg.cmd", "x\ny\n");
        vTransOk = c.transOk;
        SetBoolRes("emupback_autostart", c.emuAutostart);
        SetBoolRes("emupback_continuous", c.emuContinuous);
        SetRes("emupback_file", emu.c_str());
        SetBoolRes("qpkpback_autostart", c.debuggerAutostart);
        // The same in every row, so the debugger's lines need no Return and timer ticks alone
        // bring the machine from state 5 to 7.
        SetBoolRes("qpkpback_continuous", 1);
        SetRes("qpkpback_file", dbg.c_str());
        Open();
        EXPECT_EQ(w513_state, c.stateAfterCreation);
        EXPECT_EQ(vStages, c.stagesAfterCreation);
        if (c.stateAfterCreation == 3) {
            // Each emulator line waits for Return.
            for (int i = 0; i < 2; i++) {
                // The file has two lines, so two Returns are sent; the ticks after the loop then
                // bring the machine to state 7.
                EVENT ev{};
                ev.type = E_CHAR;
                ev.v.chr.ch = '\r';
                xvt_win_dispatch_event(win, &ev);
            }
        }
        TickUntilSteady(10);
        EXPECT_EQ(w513_state, 7);
        EXPECT_EQ(vStages, c.stagesAtTheEnd);
        std::vector<std::string> emulatorLines;
        // Both conditions are needed: the "no transparent mode" row has the autostart on but
        // vTransOk 0, and its emulator history must stay empty.
        if (c.transOk && c.emuAutostart)
            emulatorLines = {"one", "two"};
        EXPECT_EQ(EmulatorHistory(), emulatorLines);
        // The fake's lines add up over the rows. Only the last row expects any, so the rows before
        // it compare with an empty list; a row placed after it would still find "x" and "y".
        EXPECT_EQ(fake.interp.lines, c.debuggerLines);
        TearDown();
    }
}

TEST_F(Startup, TheFirstTickAfterTheStartUpRunsTheEditLine) {
    Open();
    // In a playback state Return would step the playback instead of entering the edit line, so the
    // test stops here unless the machine is steady.
    ASSERT_EQ(w513_state, 7);
    xvt_vobj_set_title(xvt_win_get_ctl(win, CMDWIN_EDIT), "break main");
    EVENT ev{};
    ev.type = E_CHAR;
    ev.v.chr.ch = '\r';
    xvt_win_dispatch_event(win, &ev);
    // Return by itself must not reach the interpreter; the line is handed over at the next timer
    // tick, and the machine is in state 7 again afterwards.
    EXPECT_TRUE(fake.interp.lines.empty());
    xvt_test_clock_advance(100);
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"break main"});
    EXPECT_EQ(w513_state, 7);
}

TEST_F(Startup, HaltDuringTheContinuousEmulatorPlaybackGoesOnStepByStepThenToTheAutostart) {
    vTransOk = 1;
    SetBoolRes("emupback_autostart", 1);
    SetBoolRes("emupback_continuous", 1);
    SetRes("emupback_file", File("emu.cmd", "one\ntwo\nthree\n").c_str());
    Open();
    ASSERT_EQ(w513_state, 1);
    // The first halt does not end the playback but turns it from continuous to step by step. No
    // Return follows, so the five ticks run out with the state still 1.
    XXStopPlayback();
    TickUntilSteady(5);
    EXPECT_EQ(w513_state, 1) << "a step-by-step playback waits for Return";
    // The second halt gives up the rest of the file, and the machine reaches state 7 within this
    // call, without another tick.
    XXStopPlayback();
    EXPECT_EQ(w513_state, 7);
    EXPECT_EQ(vStages, (std::vector<std::string>{"core", "kdi", "autostart"}));
}

TEST_F(Startup, TheWindowsOfThePreviousRunOpenAgainBeforeKernelAwarenessAndTheAutostart) {
    for (const char *name : {"window_source", "window_stack", "window_register", "window_data", "window_trace",
                             "toolbox_dialog"})
        SetIntRes(name, 1);
    // The count and the numbered entries belong together: two register windows with entries 0 and
    // 1 give two "open 511" stages.
    SetIntRes("window_register.n_windows", 2);
    // Each saved register window has its set name.
    SetRes("window_register0.data", "");
    SetRes("window_register1.data", "B");
    Open();
    // The trace window needs an instrument that traces.
    EXPECT_EQ(vStages, (std::vector<std::string>{"core", "open 503", "open 510", "open 511", "open 511", "open 512",
                                                 "open 110", "kdi", "autostart"}));
}

TEST_F(Startup, ADamagedRegisterWindowCountOpensOnlyTheWindowsTheSettingsHoldAndSaysSoOnce) {
    SetIntRes("window_register", 1);
    // The count says 3000, but only entries 0 and 2 exist. The gap at 1 shows that the search does
    // not end at the first missing entry: both windows open, and the note names 2.
    SetIntRes("window_register.n_windows", 3000);
    SetRes("window_register0.data", "");
    SetRes("window_register2.data", "B");
    // Without the GUI up the note is printed.
    testing::internal::CaptureStdout();
    Open();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vStages, (std::vector<std::string>{"core", "open 511", "open 511", "kdi", "autostart"}));
    const std::string note = "The settings count 3000 register windows but hold 2; the rest was ignored.\n";
    size_t at = printed.find(note);
    ASSERT_NE(at, std::string::npos) << printed;
    // Searching again from just behind the first hit proves that the note was printed once and not
    // for each missing window.
    EXPECT_EQ(printed.find(note, at + 1), std::string::npos) << printed;
}

TEST_F(Startup, WithoutTheGuiAClosedCommandWindowIsNoError) {
    // The windowless front end runs in the GUI's life-cycle states too.
    int savedState = qpk_state;
    qpk_state = 2;
    XXAddHistory(0, "break main");
    EXPECT_TRUE(xvt_test_boxes_take().empty());
    // Put back by hand, because this fixture does not save qpk_state; the EXPECT above does not
    // leave the test, so this line is reached even when it fails.
    qpk_state = savedState;
}

// Records the events a window gets, by their type.
std::vector<std::string> vEvents;

long RecordEvents(WINDOW, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE: vEvents.push_back("create"); break;
    case E_SIZE:
        vEvents.push_back("size " + std::to_string(ev->v.size.width) + "x" + std::to_string(ev->v.size.height));
        break;
    case E_UPDATE: vEvents.push_back("update"); break;
    default: break;
    }
    return 0;
}

TEST_F(Startup, AWindowCreatedHiddenIsBroughtIntoShapeThenShown) {
    RCT r{10, 10, 210, 110};
    WINDOW hidden = xvt_win_create(W_DOC, &r, "hidden", 0, nullptr, WSF_INVISIBLE, EM_ALL, RecordEvents, 0);
    ASSERT_NE(hidden, nullptr);
    // Drops whatever the creation itself sent, so that the list shows only what EmitEvents sends.
    vEvents.clear();
    RCT client{};
    xvt_vobj_get_client_rect(hidden, &client);
    EXPECT_EQ(EmitEvents(hidden, 0, 1), hidden);
    // Built from the client rectangle the toolkit reports and not from r, so the test does not
    // assume that the two are equally large.
    const std::string size = "size " + std::to_string(xvt_rect_get_width(&client)) + "x" +
                             std::to_string(xvt_rect_get_height(&client));
    // Must stop the test when there are fewer events, since begin() + 3 would then lie past the
    // end. More than three are allowed, and only the first three are compared.
    ASSERT_GE(vEvents.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(vEvents.begin(), vEvents.begin() + 3),
              (std::vector<std::string>{"create", size, "update"}));
    EXPECT_TRUE(xvt_vobj_is_visible(hidden));
    xvt_vobj_destroy(hidden);
}

// The target checks on the command window's road: its dialog and its redo
// of the set-up are recorded.
int vDialogs, vRedos;
// The CPU type the recorded dialog stores, or null for a dialog that is closed without changing
// anything.
const char *vDialogSetsCpu;

// Starts from the window's real road and replaces only the dialog and the redo, so the question
// itself is still asked the way the command window asks it.
StartupRoad RecordingRoad() {
    StartupRoad road = StartupGuiRoad(nullptr);
    road.ask_target = [](void *) {
        vDialogs++;
        if (vDialogSetsCpu)
            SetRes("cpu_type", vDialogSetsCpu);
    };
    road.after_dialog = [] { vRedos++; };
    return road;
}

// Runs the target checks with the GUI marked as up, so that notes become boxes the tests can
// collect. The globals it changes are copied at construction or in SetUp and put back in TearDown;
// table tests call Reset between rows.
class TargetChecks : public ::testing::Test {
  protected:
    PRR *savedV = v;
    ShellHooks savedHooks = shell_hooks;
    int savedVisible = 0;
    GuiUp up;
    void SetUp() override {
        savedVisible = notify_set_visible(1);
        shell_hooks.notify = notify;
        shell_hooks.notify_prints_instead_of_pops_up = notify_prints_instead_of_pops_up;
        Reset();
        up.Enter();
    }
    // The toolkit's reset gives the task window a new record: it is made
    // the running application's again.
    void Reset() {
        xvt_test_reset(false);
        xvt_be_task_window()->handler = [](WINDOW, EVENT *) -> long { return 0; };
        DeleteAllRes();
        DeleteAllVolatileTargetConfigRes();
        vDialogs = vRedos = 0;
        vDialogSetsCpu = nullptr;
        // No process record unless a test provides one; TearDown puts the earlier pointer back.
        v = nullptr;
    }
    void TearDown() override {
        v = savedV;
        shell_hooks = savedHooks;
        notify_set_visible(savedVisible);
        up.Leave();
        xvt_test_reset(false);
        DeleteAllVolatileTargetConfigRes();
        DeleteAllRes();
    }
};

struct QuestionCase {
    const char *name;
    std::vector<int> presses;  // 0 OK, 1 Cancel
    const char *dialogSetsCpu;
    int questions, dialogs;
};

TEST_F(TargetChecks, AnUnacceptableCpuTypeIsAskedForUntilItIsAcceptableOrCancelled) {
    const QuestionCase cases[] = {
        {"Cancel goes on without another check", {1}, nullptr, 1, 0},
        {"OK opens the dialog, which sets it right", {0}, "DSP56303", 1, 1},
        {"OK, the dialog leaves it, then Cancel", {0, 1}, nullptr, 2, 1},
    };
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Two types are acceptable and the setting names a third, so each row starts with a
        // question. In the second row OK opens the dialog, which stores DSP56303; the next check
        // accepts it, leaving one question and one dialog.
        SetVolatileTargetConfigRes("cpu_type", "DSP56303 DSP56309");
        SetRes("cpu_type", "DSP56301");
        vDialogSetsCpu = c.dialogSetsCpu;
        // The answers are queued before the check runs, because it asks its questions within the
        // one call.
        for (int press : c.presses)
            xvt_test_script_ask(press);
        nw_check_target(RecordingRoad());
        std::vector<std::string> boxes = xvt_test_boxes_take();
        EXPECT_EQ(boxes, std::vector<std::string>((size_t)c.questions, "Please specify the CPU Type"));
        EXPECT_EQ(vDialogs, c.dialogs);
        // The set-up is redone once after each dialog and not at all after Cancel alone.
        EXPECT_EQ(vRedos, c.dialogs);
    }
}

TEST_F(TargetChecks, AMissingConfigurationOrLibraryIsAskedForAfterItsNote) {
    const std::string note =
        "You will be asked to configure the target because\nthe desktop of an earlier Quorvex session has not "
        "been saved.";
    // An absolute name that exists stands for the instrument library.
    const std::string library = testing::TempDir() + "startup_instrument.so";
    // An empty file is enough here, since the check only has to find the name.
    std::ofstream(library) << "";
    struct Case {
        const char *name;
        bool configuration;
        std::string module;
        bool coreUp;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no configuration", false, library, false, {note}},
        {"a library that is not there", true, library + ".gone", false, {note}},
        {"configuration and library", true, library, false, {}},
        {"the core is up already", false, "", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.configuration)
            SetRes("qpkstartup_target_cfg", "board.tcfg");
        SetVolatileTargetConfigRes("debug_instrument_module", c.module.c_str());
        int savedCoreUp = vfGdiKdiSymTabOk;
        vfGdiKdiSymTabOk = c.coreUp;
        startup_check_target_config(RecordingRoad());
        vfGdiKdiSymTabOk = savedCoreUp;
        EXPECT_EQ(xvt_test_boxes_take(), c.boxes);
        // Each note is followed by exactly one dialog, so the number of boxes is also the number
        // of dialogs.
        EXPECT_EQ(vDialogs, (int)c.boxes.size());
    }
    std::remove(library.c_str());
}

TEST_F(TargetChecks, MissingCommunicationParametersOpenTheCommunicationDialogOnlyWhenNeeded) {
    PRR record{};
    record.features.dccCommTypes = DI_COMM_RS232;
    const std::string atStart =
        "You will be asked to enter the communication parameters because\nthe desktop of an earlier Quorvex "
        "session has not been saved.";
    struct Case {
        const char *name;
        bool instrument;
        const char *link, *port, *baud;
        // Selects the wording of the note: 1 gives the text about the unsaved desktop, 0 the plain
        // request used later in a session.
        int fStartup;
        std::vector<std::string> boxes;
    } cases[] = {
        {"serial, no port", true, "", "", "9600", 1, {atStart}},
        {"serial, no baud rate, later", true, "serial", "/dev/ttyS0", "", 0,
         {"Please enter the appropiate communication parameters.\n"}},
        {"serial, complete", true, "", "/dev/ttyS0", "9600", 1, {}},
        {"parallel, no port", true, "parallel", "/dev/ttyS0", "9600", 1, {atStart}},
        {"no instrument that needs them", false, "", "", "", 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // There is no Reset between the rows; v and the three settings are written anew in each
        // one, so nothing carries over. The parallel row is still asked although a serial port and
        // a baud rate are set.
        v = c.instrument ? &record : nullptr;
        SetRes("em_comm_dlinktype", c.link);
        SetRes("em_comm_ioport", c.port);
        SetRes("em_comm_baud", c.baud);
        startup_enforce_IO_config(nullptr, c.fStartup);
        EXPECT_EQ(xvt_test_boxes_take(), c.boxes);
    }
}

}  // namespace
