// Start-up defaults: every start-up setting still unset or out of range gets
// its default, and the display and stepping options are copied from the
// settings into the globals the core reads on every use.
#pragma once

// Unset and invalid start-up settings get their defaults.
void DefaultStartupSettings(void);
// The option globals from the settings.
void ApplyDisplaySettings(void);

// Rewrites the printf format src for one 32-bit address argument into dst
// (size bytes, always terminated): one conversion kept with "l" and a
// conversion among "cdioxXu" (else repl), further conversions and "*" dropped.
// Returns the number of changes; 1 when dst is full.
int ConvertAdrFormat(const char *src, char *dst, int size, char repl);
// 1 when fmt is one ConvertAdrFormat can make: at most one conversion with a
// width and precision of at most two digits each, "%%" otherwise.
int AdrFormatIsSafe(const char *fmt);

// Limits of the start-up sizes.
enum : unsigned {
    INIT_ASSERT_LIMIT = 0x1FFFFFF8u,
    INIT_SPECIAL_LIMIT = 0x35E50D6u,
    INIT_CTRACE_LIMIT = 0x3FFFFFF0u
};

// Stepping mode: 1 source step, 2 machine step.
extern int StepType;
