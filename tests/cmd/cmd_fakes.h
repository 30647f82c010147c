// Recording fakes of the services that the error and output layers call
// (message boxes, dialogs, display windows, the staged shutdown, the
// instrument's cancel entry), and a fixture that resets them and the routing
// globals around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

struct NotifyCall {
    int level, buttons, defaultButton;
    std::string fmt, text;
};
struct InvokeCall {
    int dlg;
    std::string text;
    int code;  // run-time error dialog only
};
struct DspCall {
    int w;
    std::string text;
    int third;
};
struct DspReadCall {
    int w;
    std::string prompt;
    bool hasBuffer;
    int size, flag;
};

namespace fake {
extern std::vector<NotifyCall> notifies;
extern int popups;  // 0: boxes are printed (no GUI), 1: boxes pop up
extern int notifyAnswer;  // what notify answers; 0: OK
extern std::vector<InvokeCall> invokes;
extern int invokeAnswer;
extern void (*onInvoke)(int dlg);
extern std::vector<DspCall> prints;
extern std::vector<DspReadCall> reads;
extern int shutdowns;
extern void (*onShutdown)();
extern int cancels;
extern int cancelAnswer;
extern const char *instrumentError;

void Reset();
// Concatenated text printed into display window w.
std::string WindowText(int w);
}  // namespace fake

// Resets fakes and routing globals; offers an output file to read back.
class CmdTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens a temporary output file and switches output logging on.
    void OpenOutputFile();
    // What the output file holds.
    std::string OutputFileText();
};
