// A recording fake of the command interpreter for GUI tests: every line the
// GUI hands to the interpreter is recorded instead of run, and answers as
// scripted (success unless the line is scripted to fail). A line may also
// run an action while it "runs" (to queue more lines from inside, say).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fake_interp {

struct Interp {
    std::vector<std::string> lines;                        // in the order run
    std::map<std::string, int> answers;                    // 0: the line fails
    std::map<std::string, std::function<void()>> during;   // run while the line runs
};

// Puts the fake in place of the interpreter (and back on destruction).
struct Scope {
    Scope();
    ~Scope();
    Interp &interp;
};

}  // namespace fake_interp
