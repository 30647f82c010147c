// Process records: the state of one debugged program.
#pragma once

#include <cstdint>

struct PRR {
    // Set to 1 before each command so that assertions may stop a run again.
    int16_t fAssertArmed;
};

// The current process record; null before the process table exists.
extern PRR *v;
