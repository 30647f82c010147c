// The file-system simulation's streams, as the tests see them: host files
// opened beneath the root through the confined resolver, and terminal
// windows whose keyboard input and output the tests set and read.
#pragma once

#include <string>
#include <vector>

namespace fakeio {
struct Stream {
    bool in_use = false;
    bool enabled = true;
    int fd = -1;
    int flags = 0;
    int binary = 0;
    std::string terminal;
};
extern std::vector<Stream> streams;
// Target flags of the last ios_open, terminal names of ios_wopen.
extern int openFlags;
extern std::vector<std::string> windows;
// Keyboard input of the terminal windows, and what they showed.
extern std::string keyboard;
extern std::string shown;
// A terminal read raises a halt request (Ctrl-C) and delivers what was
// typed before it; a write raises one and completes.
extern bool haltInRead, haltInWrite;
extern bool restart;
void Reset();
}  // namespace fakeio
