// The tests' Xvfb for Google Test programs: DISPLAY pointed at it in one
// assertion. Include it before the X headers, which define names that
// Google Test uses.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/xvfb.h"

namespace xvfb_testing {

// Points DISPLAY at the fixture's display (its name in *name when given);
// a failure that says where the name was looked for when it has not started.
inline ::testing::AssertionResult UseXvfbDisplay(std::string *name = nullptr) {
    std::string display = DisplayName();
    if (display.empty())
        return ::testing::AssertionFailure() << "no Xvfb display in " << QPK_XVFB_DIR;
    setenv("DISPLAY", display.c_str(), 1);
    if (name)
        *name = display;
    return ::testing::AssertionSuccess();
}

}  // namespace xvfb_testing
