// Shared set-up of the breakpoint-library tests: a fresh admin per test, a
// recorder of callbacks, readers that turn the library's heap texts into
// strings, and the expression evaluator replaced by one that knows plain
// numbers and nothing else ("fail" never evaluates).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "exec/bp.h"
#include "support/str.h"

namespace bptest {
// Texts written through WriteMsg while vfWindows is set.
extern std::string window;
// Message boxes shown (DisplayNote, DisplayMsg), and Xprintf text.
extern std::vector<std::string> boxes;
extern std::string printed;
// Callback calls, one text each: "<event> <number>" for admin lists and
// "bp <event> <number>" for a breakpoint's own list.
extern std::vector<std::string> events;
// Expressions evaluated.
extern int evaluations;

bp_breakpoint_t *AdminRecorder(bp_breakpoint_t *bp, const char *event, void *data);
bp_breakpoint_t *BreakpointRecorder(bp_breakpoint_t *bp, const char *event, void *data);
}  // namespace bptest

// A heap text of the library as a string; "<none>" for none. Frees it.
inline std::string Take(char *text)
{
    std::string s = text ? text : "<none>";
    free(text);
    return s;
}

inline std::string ErrorText()
{
    return bp_error_text ? str(bp_error_text) : "";
}

struct BpTest : ::testing::Test {
    bp_admin_t *admin = nullptr;

    void SetUp() override;
    void TearDown() override;

    bp_breakpoint_t *Add(const char *type, std::initializer_list<const char *> options = {});
    // Applies option texts in change mode.
    void Set(bp_breakpoint_t *bp, std::initializer_list<const char *> options);
    std::string Opt(bp_breakpoint_t *bp, const char *name) { return Take(bp_breakpoint_get_option(bp, name)); }
    std::string Line(bp_breakpoint_t *bp) { return Take(bp_breakpoint_stringify(bp)); }
    // Records the admin's three event lists.
    void RecordAdmin();
};
