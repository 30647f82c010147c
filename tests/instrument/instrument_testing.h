// Shared by the instrument tests: the command window's text (WriteMsg and
// Xprintf in window mode land in gMessages, one entry per piece) and small
// helpers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testing/uerror.h"

extern std::vector<std::string> gMessages;

// The build directory (qpk, the simulator and the register files): the
// environment's QPK_BUILD_DIR, else the directory of this test program,
// which the build writes there too.
std::string BuildDir();

// Runs fn under a recovery point; the unwind code, 0 when it returned.
int Protected(const std::function<void()> &fn);

