// What the tests under the tests' Xvfb share: the display the fixture
// started (its name is in QPK_XVFB_DIR/display) and a monotonic clock in
// milliseconds for their deadlines.
#pragma once

#include <chrono>
#include <fstream>
#include <string>

namespace xvfb_testing {

// The fixture's display name, "" when it has not started.
inline std::string DisplayName() {
    std::ifstream in(std::string(QPK_XVFB_DIR) + "/display");
    std::string name;
    std::getline(in, name);
    return name;
}

inline long Ms() {
    using namespace std::chrono;
    return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace xvfb_testing
