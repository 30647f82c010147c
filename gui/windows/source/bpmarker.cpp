// The breakpoint library's call-back when a breakpoint is added or removed:
// the rows that show a code breakpoint's marker are repainted, nothing else.
#include <cstdlib>
#include <strings.h>

#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "gui/windows/source/srcwin.h"

bp_breakpoint_t *XXRefreshBpMarker(bp_breakpoint_t *bp, const char *, void *) {
    if (!bp || !src.is_open)
        return bp;
    char *type = bp_breakpoint_get_option(bp, "type");
    bool code = type && strcasecmp(type, "code") == 0;
    free(type);
    if (!code)
        return bp;
    ADRT adr = bp_qpk_get_breakpoint_ADRT(bp);
    if (src.window_type == 0) {
        int32_t line = -1;
        SymModule *module = adr != ADRT_NONE ? src_services.srcline_by_address(&line, adr) : nullptr;
        if (module && module == src.view_file)
            InvalidateSrcLine(line);
    }
    if (!src.in_event && adr != ADRT_NONE) {
        int i = AsmIndexOfAddress(adr);
        if (i >= 0 && AsmLineVisible(i))
            InvalidateAsmLine(src.window, i);
    }
    return bp;
}
