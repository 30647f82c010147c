// Minimal bodies of the source, code and command windows until they are
// built: none of them is open, so there is nothing to draw, mark or refresh.
#include <cstdio>

#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM int active_HLL_SrcWindow(void) { return 0; }
QPK_INTERIM void setSrcWindowType(int) {}
QPK_INTERIM void XXExposeTxt(long, ADRT, int) {}
QPK_INTERIM void XXMarkTxt(long, const char *, ADRT, int16_t, int16_t) {}
QPK_INTERIM void XXDspCtrace(int) {}
QPK_INTERIM void empty_asm_window_cache(void) {}
QPK_INTERIM void InvalidateStackWindow(void) {}

QPK_INTERIM char *srcwin_get_line_number_string(char *buf, size_t size, long line) {
    if (buf && size > 0)
        snprintf(buf, size, "%*ld ", 5, line);
    return buf;
}

QPK_INTERIM void *NCMDWIN = nullptr;
QPK_INTERIM int CmdWinPanesShown(void *) { return 0; }
QPK_INTERIM void CmdOutput(const char *) {}
QPK_INTERIM int CmdWinSendingEmulatorCommand(void) { return 0; }

// No command window exists, so it keeps no history.

QPK_INTERIM void XXAddHistory(int, const char *) {}

// No source window exists, so there is no breakpoint marker to repaint.

QPK_INTERIM bp_breakpoint_t *XXRefreshBpMarker(bp_breakpoint_t *bp, const char *, void *)
{
    return bp;
}

// No communication dialog: the parameters stay as the settings have them.
QPK_INTERIM void startup_enforce_IO_config(void *, int) {}

// The external editor is started by the source window, which comes with the
// GUI.
#include "support/output.h"

QPK_INTERIM int ExecEditSource(void)
{
    Xprintf("Editing the source in the external editor comes with the GUI\n");
    return 0;
}
