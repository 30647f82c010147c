// Code coverage as the instrument records it: switching, reading words for
// an address or a range, percentages, and the search for the next covered or
// not covered source line or address.
#include "exec/cover.h"

#include <algorithm>

#include "exec/hooks.h"
#include "exec/process.h"
#include "exec/profile_switch.h"
#include "instrument/gdi.h"
#include "support/error.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"

namespace {

ToolSwitch vCoverage = {"coverage_is_on", gdi_DiCoverageSwitchOn, kToolNever};

// Positions examined by the searches; the GUI is pumped every 32, counted
// across searches.
uint32_t vcCoveragePaced;

void Pace(void) {
    if (++vcCoveragePaced % 32 == 0)
        exec_hooks.events();
}

[[noreturn]] void RaiseInstrumentError(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    UError("%s", text ? text : "");
}

bool Qualifies(ADRT adr, int16_t covered) {
    uint32_t word = GetCoverageInfoFAdr(adr);
    return covered ? (word & 1) != 0 : word == 0;
}

int32_t LastLineIn(PRR *prr, int32_t first, int32_t lim, int32_t last) {
    for (int32_t i = first; i < lim; i++) {
        SymLineEntry *e = sym_line_entry(prr, i);
        if (e && e->line > last)
            last = e->line;
    }
    return last;
}

// The highest line number of the module's line entries and its functions'
// ones; 0 without lines.
int32_t LastLine(PRR *prr, const SymModule *m) {
    int32_t last = LastLineIn(prr, m->ilineFirst, m->ilineLim, 0);
    for (SymProcedure *pd = sym_first_function_of_module(m); pd && !sym_is_end_of_module_functions(prr, m, pd);
         pd = sym_next_function(pd))
        last = LastLineIn(prr, pd->ilineFirst, pd->ilineLim, last);
    return last;
}

int SearchSource(PRR *prr, int16_t direction, int16_t covered) {
    SymModule *m = prr->pfdCur;
    const char *file = prr->sbCurSrc;
    if (m && prr->iline >= 0) {
        // The view line may lie anywhere in the 32-bit range ("2147483647 p"):
        // a search starts no further out than just past the module's last line.
        int32_t last = LastLine(prr, m);
        int64_t limit = direction > 0 ? last : 0;
        int64_t from = std::min<int64_t>(prr->iline, (int64_t)last + 1);
        for (int64_t line = from + direction; direction > 0 ? line <= limit : line >= limit;
             line += direction) {
            ADRT first = sym_get_adrs_of_src_line_in_srcfile(prr, m, file, line);
            if (first == ADRT_NONE || first == sym_get_adrs_of_src_line_in_srcfile(prr, m, file, line + 1))
                continue;
            if (Qualifies(first, covered)) {
                prr->iline = (int32_t)line;
                prr->dLineOffset = 0;
                ShowPosition(0);
                exec_hooks.set_default_command(1);
                return 1;
            }
            Pace();
        }
    }
    ShowPosition(0);
    return 0;
}

int SearchCode(PRR *prr, int16_t direction, int16_t covered) {
    ADRT shown = prr->adrShown;
    if (shown == ADRT_NONE)
        return 0;
    SymModule *m = sym_search_module_by_address(prr, shown);
    if (!m)
        return 0;
    ADRT limit = direction > 0 ? sym_module_end_address(m) : sym_module_start_address(m);
    if (limit == ADRT_NONE)
        return 0;
    uint32_t lim = OffsetFAdrt(limit);
    for (ADRT a = AdrtAddOffset(shown, direction);; a = AdrtAddOffset(a, direction)) {
        uint32_t off = OffsetFAdrt(a);
        if (direction > 0 ? off > lim : off < lim)
            break;
        if (Qualifies(a, covered)) {
            SetPosition(a);
            ShowPosition(95);
            return 1;
        }
        Pace();
        // The space's first or last offset ends the walk: it would wrap.
        if (direction > 0 ? off == AdrtMaskFMemSpace(MemSpaceFAdrt(a)) : off == 0)
            break;
    }
    SetPosition(shown);
    ShowPosition(95);
    return 0;
}

}  // namespace

int CoverageAvailable(void) {
    return v && v->features.fCoverage == 1 ? 1 : 0;
}

void EnableCoverage(void) {
    if (CoverageAvailable())
        ToolSwitchOn(&vCoverage);
}

void DisableCoverage(void) {
    if (CoverageAvailable())
        ToolSwitchOff(&vCoverage);
}

void ResetCoverage(void) {
    if (CoverageAvailable())
        ToolSwitchReset(&vCoverage);
}

uint32_t GetCoverageInfoFAdr(ADRT adr) {
    if (!CoverageAvailable() || !GetBoolRes("coverage_is_on") || adr == ADRT_NONE)
        return 0;
    uint32_t word = 0;
    if (gdi_DiCoverageGetInfo(DiAddrTFAdrt(adr), 1, &word) == DI_ERR_FATAL)
        RaiseInstrumentError();
    return word;
}

int GetCoverageInfoFAdrRange(ADRT start, ADRT end, uint32_t *buffer) {
    if (!buffer || start == ADRT_NONE || end == ADRT_NONE)
        return 0;
    uint32_t first = OffsetFAdrt(start), lim = OffsetFAdrt(end);
    // An end before the start is an empty range, never a wrapped huge one.
    if (lim <= first)
        return 1;
    DiReturnT rc = gdi_DiCoverageGetInfo(DiAddrTFAdrt(start), lim - first, buffer);
    if (rc == DI_ERR_FATAL)
        RaiseInstrumentError();
    return rc == DI_OK;
}

uint32_t GetCoveragePercent(const uint32_t *words, uint32_t index, uint32_t count, uint32_t mask) {
    if (!words || count == 0)
        return 0;
    uint32_t hits = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t w = words[index + i];
        if (mask ? (w & mask) == mask : w == 0)
            hits++;
    }
    return (hits * 100u) / count;
}

int ShowNPCoveragePosition(PRR *prr, int16_t direction, int16_t covered) {
    if (!prr || (direction != 1 && direction != -1))
        return 0;
    if (exec_hooks.source_window_active())
        return SearchSource(prr, direction, covered);
    return SearchCode(prr, direction, covered);
}
