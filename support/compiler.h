// Compiler attributes shared by every module.
#pragma once

// printf-style checking of a function's format argument f and first value a.
#define QPK_PRINTF(f, a) __attribute__((format(printf, f, a)))
