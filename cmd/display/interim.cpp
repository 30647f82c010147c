// Minimal bodies of the display layer until it is built. There are no
// display windows yet: the layer is never up (vfWindows stays 0 unless a
// caller sets it) and only the command window's text has a place to go.
#include <cstdio>

#include "cmd/display/display.h"
#include "support/compiler.h"

QPK_INTERIM int16_t vfWindows = 0;
QPK_INTERIM int16_t vfWinUpdate = 0;
QPK_INTERIM int16_t vWinUpdate = 0;
QPK_INTERIM int16_t AnaSpec = 0;

// The command window's text goes to standard output while the layer counts
// as up; the other windows have no screen, so their text is dropped.
QPK_INTERIM void DspPrint(int w, const char *text, int) {
    if (vfWindows && w == 0 && text) {
        fputs(text, stdout);
        fflush(stdout);
    }
}

// No input back end: the caller's buffer is returned as it was prepared.
QPK_INTERIM char *DspRead(int, const char *, char *buf, int, int) { return buf; }

// No screen to measure: a terminal's 24 lines.
QPK_INTERIM int DspWinSize(int) { return 24; }

// No source window: nothing to write, mark, expose or label.
QPK_INTERIM void DspWriteSrc(const char *, long, int) {}
QPK_INTERIM void DspMarkTxt(const char *, long, ADRT, int, int) {}
QPK_INTERIM void DspExposeTxt(const char *, long, ADRT, int) {}
QPK_INTERIM void DspStatTxt(const char *) {}
// A terminal's width.
QPK_INTERIM int DspSrcCols(void) { return 80; }
QPK_INTERIM int fDspVisible(long, const char *, const SymModule *, ADRT) { return 1; }

// No windows to refresh after a change of the target.
QPK_INTERIM void DspPostRun(int16_t) {}

// No windows refresh during background runs; no command window exists.
QPK_INTERIM void DspBGUpdate(int, int) {}
QPK_INTERIM void *NCMDWIN = nullptr;
QPK_INTERIM int CmdWinPanesShown(void *) { return 0; }
QPK_INTERIM void CmdOutput(const char *) {}
