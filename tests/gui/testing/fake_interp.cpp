/*
 * Swaps the command queue's interpreter for one that records each line, runs its scripted action
 * and only then looks up the answer; all scopes share one record, so only one may live at a time.
 */
#include "gui/testing/fake_interp.h"

#include "cmd/cmdqueue.h"

namespace fake_interp {
namespace {
Interp vInterp;
int (*vSaved)(const char *);

int Run(const char *text) {
    std::string line = text ? text : "<null>";
    vInterp.lines.push_back(line);
    auto d = vInterp.during.find(line);
    if (d != vInterp.during.end())
        d->second();
    auto a = vInterp.answers.find(line);
    return a == vInterp.answers.end() ? 1 : a->second;
}
}  // namespace

Scope::Scope() : interp(vInterp) {
    vInterp = Interp{};
    vSaved = cmd_queue_interpreter;
    cmd_queue_interpreter = Run;
}

Scope::~Scope() { cmd_queue_interpreter = vSaved; }

}  // namespace fake_interp
