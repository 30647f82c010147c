// Compiler attributes shared by every module.
#pragma once

// printf-style checking of a function's format argument f and first value a.
#define QPK_PRINTF(f, a) __attribute__((format(printf, f, a)))

// Marks a minimal stand-in body (in a folder's interim.cpp) of a service whose
// subsystem is not built yet. Weak, so a test can link a fake of its own.
#define QPK_INTERIM __attribute__((weak))
