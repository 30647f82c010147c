// The GUI's answer to the symbol tables' event report (symbols/hooks.h): the
// external interface tells its clients.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entry before main.
#include "gui/shell/dde.h"
#include "symbols/hooks.h"

namespace {

void ReportEvent(const char *event, const char *name) { dde_report_event(event, "\"%s\"", name); }

struct Install {
    Install() { symbol_hooks.report_event = ReportEvent; }
} install;

}  // namespace
