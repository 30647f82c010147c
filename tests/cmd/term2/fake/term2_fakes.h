// Fakes of the window registry, the message boxes, the command line entry,
// the instrument's list of execution environments and the settings file's
// writer, for the tests of the desktop save and the start-up stages.
#pragma once

#include <string>
#include <vector>

#include "gui/shell/winadm.h"

namespace term2 {

// The message boxes shown (their texts), and the command lines run.
extern std::vector<std::string> boxes;
extern std::vector<std::string> lines;
// Calls of WriteRes.
extern int writes;

// The open windows the registry reports, newest first, each with its
// rectangle.
struct FakeWindow {
    WINDOW win;
    int id;
    RCT rct;
};
extern std::vector<FakeWindow> open;

// What the instrument's environment list answers.
extern int envResult;  // DI_OK or an error
extern std::vector<const char *> envs;

void Reset();

}  // namespace term2
