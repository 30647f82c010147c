// Fakes and fixture of the command frame's tests (see frame_testing.h).
#include "frame_testing.h"

#include <cstdlib>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "exec/process.h"
#include "exec/run.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "support/sys.h"
#include "target/target.h"
#include "cmd/shell_hooks.h"

namespace frame {
// The fakes below append to both lists, and SetUp empties them, so a test sees only its own lines,
// in the order they came.
std::vector<std::string> echoes;
std::vector<std::string> history;
int execState = 1;
}  // namespace frame

// A null pointer is recorded as the text "(null)": a std::string cannot be built from null, and a
// test can still see that null was passed.
void CmdOutput(const char *text) { frame::echoes.push_back(text ? text : "(null)"); }

// Mode and text are joined in one entry, so mode 2 with "go" is kept as "2:go" and one comparison
// checks both.
void XXAddHistory(int mode, const char *text) {
    frame::history.push_back(std::to_string(mode) + ":" + (text ? text : "(null)"));
}

// A negative state fails the call and leaves *status untouched. Otherwise 0 gives DI_WAIT_RUNNING,
// and other values give cause 1.
static DiReturnT FakeExecGetStatus(DiExitStatusT *status) {
    if (frame::execState < 0)
        return DI_ERR_COMMUNICATION;
    status->dnCause = frame::execState ? 1u : (DiUInt32T)DI_WAIT_RUNNING;
    return DI_OK;
}

// Holds the real table entry between SetUp and TearDown.
static decltype(DigdiEntryTable.DiExecGetStatus) savedExecGetStatus;

void FrameTest::SetUp() {
    CmdTest::SetUp();
    InitSe();
    // The table outlives a test, so record 0 may come back used. That is why its fields are reset
    // by hand here.
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    v->pid = 0;
    v->flags = 0;
    v->iline = -1;
    v->pfdCur = nullptr;
    // Allocated once and left with the record: TearDown does not free it, and later tests find it
    // in place.
    if (!v->pseSpare)
        v->pseSpare = static_cast<SER *>(calloc(1, sizeof(SER)));
    frame::echoes.clear();
    frame::history.clear();
    frame::execState = 1;
    // Must come before the next assignment, or the fake itself would be saved and "restored".
    savedExecGetStatus = DigdiEntryTable.DiExecGetStatus;
    DigdiEntryTable.DiExecGetStatus = FakeExecGetStatus;
    capture = PrintCapture{};
    print_hook = print_hook_capture_output;
    print_hook_data = &capture;
    vcmdDef = 0;
    vcSecPause = 0;
    vfRecord = 0;
    vfpRecord = nullptr;
    reset_halt_request(0);
}

void FrameTest::TearDown() {
    DigdiEntryTable.DiExecGetStatus = savedExecGetStatus;
    // The hook goes before the buffer is freed, so nothing prints into released memory.
    print_hook = nullptr;
    print_hook_data = nullptr;
    free(capture.text);
    capture = PrintCapture{};
    if (vfpRecord)
        fclose(vfpRecord);
    vfpRecord = nullptr;
    vfRecord = 0;
    vcmdDef = 0;
    SetProgramLoaded(false);
    v = vrgPr ? vrgPr[0] : nullptr;
    CmdTest::TearDown();
}

std::string FrameTest::Output() {
    std::string s = capture.text ? capture.text : "";
    free(capture.text);
    // Forgets the freed pointer, so that TearDown does not free it again and the next output
    // starts empty.
    capture = PrintCapture{};
    return s;
}

void FrameTest::SetProgramLoaded(bool loaded) {
    if (v)
        v->pid = loaded ? 1 : 0;
}

void FrameTest::OpenRecordFile() {
    vfpRecord = tmpfile();
    // On failure this leaves only this function, with vfRecord still 0.
    ASSERT_NE(vfpRecord, nullptr);
    vfRecord = 1;
}

std::string FrameTest::RecordFileText() {
    if (!vfpRecord)
        return "";
    // The current position is taken as the length, so the file must stand at its end, as it does
    // after writing.
    long end = ftell(vfpRecord);
    std::string s(static_cast<size_t>(end), '\0');
    rewind(vfpRecord);
    size_t got = fread(s.data(), 1, s.size(), vfpRecord);
    s.resize(got);
    // Back to the end: later records append, and C requires a seek between reading and writing the
    // same stream.
    fseek(vfpRecord, 0, SEEK_END);
    return s;
}

// The dispatcher's tests look at the frame of the step commands, not at
// the steps, which have no target here: a step does nothing.
int SingleStep(int, int) { return 0; }

// The fakes above answer the interpreter's calls up through its hook tables.
namespace {
// The constructor of the static object fills the hook before main, so no test has to install it.
struct InstallFakes {
    InstallFakes() {
        window_hooks.XXAddHistory = XXAddHistory;
    }
} installFakes;
}  // namespace
