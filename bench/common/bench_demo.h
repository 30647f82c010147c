// The demo program in our simulator for the benchmarks: the register model
// of a DSP56301, the simulator library opened, a process record with the
// demo's symbols and its image downloaded; every kind of output discarded.
#pragma once

#include <string>

// Set up once per process; false with the reason, again on later calls.
bool BenchOpenDemo(std::string &why);

// BenchOpenDemo, then (once) what a run from a breakpoint needs: the
// instrument's features and the breakpoint admin; false with the reason.
bool BenchOpenDemoForRuns(std::string &why);
