// Switching an instrument facility (coverage, trace, profiling) on and off
// with its setting. The setting outlives the session, the instrument's state
// does not: a setting of TRUE left from an earlier session does not keep the
// first switch-on of a new session from reaching the instrument.
#pragma once

#include <cstdint>

#include "instrument/gdi.h"
#include "support/output.h"
#include "support/res.h"

constexpr uint32_t kToolNever = UINT32_MAX;

struct ToolSwitch {
    const char *setting;            // "coverage_is_on", ...
    DiReturnT (*fn)(DiBoolT on);    // the guarded instrument entry
    uint32_t session;               // session in which it was last switched on; kToolNever none
};

inline void ToolSwitchReport(DiReturnT rc) {
    if (rc != DI_ERR_FATAL)
        return;
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    WriteMsg("%s\n", text ? text : "");
}

inline void ToolSwitchOn(ToolSwitch *t) {
    if (GetBoolRes(t->setting) && t->session == gdi_SessionNumber())
        return;
    ToolSwitchReport(t->fn(1));
    SetBoolRes(t->setting, 1);
    t->session = gdi_SessionNumber();
}

inline void ToolSwitchOff(ToolSwitch *t) {
    if (!GetBoolRes(t->setting))
        return;
    ToolSwitchReport(t->fn(0));
    SetBoolRes(t->setting, 0);
    t->session = kToolNever;
}

// Off and on again, which clears the instrument's data; answers unchecked.
inline void ToolSwitchReset(ToolSwitch *t) {
    if (!GetBoolRes(t->setting))
        return;
    t->fn(0);
    t->fn(1);
    t->session = gdi_SessionNumber();
}
