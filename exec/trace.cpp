// Trace listings: the instrument's last executed instructions fetched into a
// table and printed newest first, by address or merged by source line, or
// printed by the instrument itself; and the switching of the recording.
//
// Owns victMax, which the interpreter sets from its settings at start-up.
#include "exec/trace.h"

#include <cstdlib>
#include <memory>

#include "exec/process.h"
#include "exec/profile_switch.h"
#include "instrument/gdi.h"
#include "instrument/services.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"

int16_t victMax = 1024;

namespace {

int16_t vcTraceFrames = 0;
int16_t vTraceMode = 4;

ToolSwitch vTrace = {"trace_is_on", gdi_DiTraceSwitchOn, kToolNever};

void PrintRaw(const char *text) {
    if (text)
        Xprintf("%s", text);
}

struct FreeTable {
    void operator()(ADRT *p) const { free(p); }
};

// The end address of adr's source line, or none when adr is on no line.
ADRT LineEnd(ADRT adr) {
    int32_t line = -1, delta = 0;
    if (!sym_get_function_and_HLL_source_line(v, &line, &delta, adr) || line < 0)
        return ADRT_NONE;
    return sym_get_end_address_of_HLL_source_line(v, adr);
}

}  // namespace

void SetTrace(int16_t count, int16_t mode) {
    vcTraceFrames = count;
    vTraceMode = mode;
}

int16_t TraceCount(void) {
    return vcTraceFrames;
}

int16_t TraceMode(void) {
    return vTraceMode;
}

int MergeTraceLines(ADRT *entries, int count) {
    int out = 0;
    for (int i = 0; i < count;) {
        ADRT end = LineEnd(entries[i]);
        if (end == ADRT_NONE) {
            entries[out++] = entries[i++];
            continue;
        }
        int last = i;
        while (last + 1 < count && LineEnd(entries[last + 1]) == end)
            last++;
        entries[out++] = entries[last];
        i = last + 1;
    }
    return out;
}

void DoTrace(void) {
    if (vcTraceFrames <= 0)
        return;
    if (vTraceMode == 1) {
        GetTraceRaw(PrintRaw, (uint32_t)vcTraceFrames);
        return;
    }
    int capacity = (victMax > 0 ? victMax : 0) + 5;
    std::unique_ptr<ADRT, FreeTable> table(static_cast<ADRT *>(malloc(sizeof(ADRT) * (size_t)capacity)));
    if (!table)
        UError("Cannot allocate trace table (%s)", "init_ctrace_max");
    // The trace window sets its own count: never more than the table holds.
    int16_t want = vcTraceFrames < capacity ? vcTraceFrames : (int16_t)capacity;
    int16_t got = GetTrace(want, table.get());
    if (got < 0)
        got = 0;
    vcTraceFrames = got;
    if (got == 0)
        return;
    ADRT *e = table.get();
    if (vTraceMode == 4) {
        int n = MergeTraceLines(e, got);
        for (int i = n - 1; i >= 0; i--)
            PrintPos(e[i], 63);
    } else {
        for (int i = got - 1; i >= 0; i--)
            PrintPos(e[i], 127);
    }
}

void EnableTrace(void) {
    if (GdiTraceAvailable())
        ToolSwitchOn(&vTrace);
}

void DisableTrace(void) {
    if (GdiTraceAvailable())
        ToolSwitchOff(&vTrace);
}

void ResetTrace(void) {
    if (GdiTraceAvailable())
        ToolSwitchReset(&vTrace);
}
