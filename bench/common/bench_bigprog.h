// A large absolute file for the loader benchmarks, written with the fixture
// writer: modules of 25 functions with 20 line entries and one local each.
#pragma once

#include "tools/ieee695/i3w.h"

enum { BENCH_BIGPROG_FUNCTIONS = 25, BENCH_BIGPROG_LINES = 20 };  // per module; one local per function

// Module i is named "<module><i>.c", its function f "<function><i>_<f>",
// every local "<local>".
I3wBytes bench_big_program(int modules, const char *module, const char *function, const char *local);
