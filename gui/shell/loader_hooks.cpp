// The GUI's answer to the program loader's calls up (loader/hooks.h): the
// load statistics dialog, brought up to date as the passes go on.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entry before
// main.
#include <chrono>

#include "gui/dialogs/dialogs.h"
#include "loader/hooks.h"
#include "support/timer.h"

namespace {

// The loader asks whenever a pass's percentage grows, hundreds of times a
// second on a large file: the open dialog is refreshed at most once per
// 50 ms, and a refresh left out is made by a timer 50 ms on (it runs in
// the load's event pumps or after the load), so the dialog ends with the
// last figures.
using Clock = std::chrono::steady_clock;
constexpr auto kInterval = std::chrono::milliseconds(50);
Clock::time_point vLastRefresh;
bool vRefreshQueued;

void Refresh() {
    vLastRefresh = Clock::now();
    DispLoadStatistics();
}

void QueuedRefresh(void *, int) {
    vRefreshQueued = false;
    Refresh();
}

void LoadStatistics() {
    if (!LDSTAT_DLG)
        return;
    if (Clock::now() - vLastRefresh >= kInterval) {
        Refresh();
        return;
    }
    if (!vRefreshQueued && timer_call(50, 0, QueuedRefresh, nullptr))
        vRefreshQueued = true;
}

struct Install {
    Install() { loader_hooks.load_statistics = LoadStatistics; }
} install;

}  // namespace
