// Display layer: the numbered display windows (0 to 23, and the pseudo
// window 34 "mem"), their layout, text output, names and operations, the
// update machinery that refills them, and the trace-analysis screens.
//
// Every window is a descriptor coupling a character window of the
// character-window interface (cmd/display/ww.h; here always the null back
// end) and a GUI output collector (XXOutputBuffer) that the GUI windows of
// the matching kind read. Window 0 is the command window.
#pragma once

#include <cstdint>

#include "cmd/display/ww.h"
#include "cmd/display/outbuf.h"
#include "support/output.h"

struct SymModule;
typedef uint32_t ADRT;

// Window numbers.
enum {
    DSP_CMD = 0, DSP_SRC = 1, DSP_ASM = 2, DSP_DATA = 3, DSP_REG = 4, DSP_STACK = 5,
    DSP_COMPOSITE = 6, DSP_CDATA = 7, DSP_CREG = 8, DSP_CSTACK = 9, DSP_TRACE = 10,
    DSP_SIO = 11, DSP_SIO0 = 12, DSP_MACROS = 16, DSP_BREAKPOINTS = 17, DSP_HELP = 18,
    DSP_REFERENCE = 19, DSP_ANALYSIS = 20, DSP_ANASPEC = 21, DSP_DSPSPEC = 22,
    DSP_ATRACE = 23, DSP_WINDOWS = 24, DSP_MEM = 34
};

// Flag bits of DspWinDesc::flags.
enum : uint32_t {
    fPopUp = 1u << 31,     // a pop-up window (16 to 23)
    fOwnsVw = 1u << 30,    // vw belongs to this descriptor
    fBgRefresh = 1u << 29, // refreshed during background runs
    fUpdate = 1u << 28,    // to be refilled at the next update
    fSuppress = 1u << 27,  // updates suppressed
};

struct DspWinDesc {
    WW ww;
    XXOutputBuffer out;
    VW vw;               // virtual (scroll-back) window, or null
    int16_t pageLines;   // only 21, 22 and 23
    int16_t scroll;      // pending scroll in lines
    int16_t fg, bg;      // colour numbers 0 to 15
    uint32_t flags;
    void (*fill)(int w); // fill routine, or null
};

// The descriptors, indexed by window number.
extern DspWinDesc vrgDspWin[DSP_WINDOWS];

// The routing flags vfWindows, vfWinUpdate, vWinUpdate and AnaSpec are the
// ground's (support/output.h), which the output and error layers read.

// --- Layout ------------------------------------------------------------------

extern int32_t cScreenLines, cScreenCols;
extern int16_t cRingLines, cSrcLines, cCmdLines;
extern int16_t vcRingLines, vcSrcLines, vcCmdLines, vcAsmLines, vcPopUpLines;
extern int16_t cRegCols, cStackCols, cDataCols;
extern int32_t cTraceCols, cLinesAtrace;
// Heights of the analysis set-up and display set-up windows,
// and the trace listing's width.
extern int16_t cAnaSpecLines, cDspSpecLines, cTraceWidth;
extern int16_t vWinRing, vWinActive;
extern int16_t cSIOScreens;
extern int16_t rgSIOWin[4];
extern int16_t rgSIOCols[4];
extern int16_t fInitHlpWin, fInitAnaWin;

// 0 on success, -1 when the screen is too small or a window cannot be made.
int DspInit(void);
// Closes every window and resets the layer's state.
void DspFinish(int ignored);
// Binds (fRegister) or unbinds a GUI window of kind 0 to 4 to its display
// window; other kinds are ignored. Returns win.
WINDOW RegisterWin(WINDOW win, int kind, void *listCtrl, int fRegister);
// The line-list field of the window's collector (followed by the GUI window
// and list control); null for a number without descriptor.
XXLineList **PSlistFDspWin(int w);
// Heights of the ring and source areas; -1 keeps (both -1: the default).
void DspResize(int16_t ring, int16_t src);
// Lines per page of window w.
int DspWinSize(int w);
// A new simulated-I/O screen labelled label: 12 to 15, or -1 when four are in use.
int DspSIOScreen(const char *label);
void DspSIOScrDel(int w);

// --- Text output and views -----------------------------------------------------

// Appends text to display window w (0 is the command window).
void DspPrint(int w, const char *text, int ignored);
// The formatted line (tabs expanded, control characters replaced, at most
// 1023 characters and a line end) in a buffer shared by all callers.
const char *DspFormatLine(const char *text, int fNewline);
// The clear step: empties window w unless it is suppressed.
void DspClear(int w);
void DspClearTxt(void);
// Writes one numbered source line into the source window; more is set while
// further lines follow.
void DspWriteSrc(const char *text, long line, int more);
// Marks a line of a file in the source window (unless its updates are
// suppressed).
void DspMarkTxt(const char *file, long line, ADRT pc, int kind, int on);
// Brings the source window to a line of a file; fExplicit when the user
// chose the position.
void DspExposeTxt(const char *file, long line, ADRT adr, int fExplicit);
// Shows text as the command window's label.
void DspStatTxt(const char *text);
// Columns of the source window.
int DspSrcCols(void);
// 1 when the GUI source window shows source lines, else 2.
int TxtDisplay(void);
// Whether that line of the file is visible in a display window: always.
int fDspVisible(long line, const char *file, const SymModule *module, ADRT pc);
// Call-back of DspAppendAsmLines: (address, null, null, -1) for an
// instruction, (-1, source file, its module, line) for a source line.
typedef void (*DspAsmLineFn)(ADRT adr, const char *file, const SymModule *module, long line);
// Disassembles count instructions from addr into window 2 (mode 1 with the
// source lines); returns the address after the last one.
ADRT DspAppendAsmLines(ADRT addr, int count, int ignored, int fClear, DspAsmLineFn fn, int mode);
// The start of the source line holding address - 1 into *start (addr
// itself when none); returns addr.
ADRT precedingLabelFAdr(ADRT addr, ADRT *start);
// Resets the source and assembly view states.
void DspResetViews(void);
// The character-window views (no caller in this system). The source view
// comes to a line of module's file: recentred when the line is not shown
// (at most 24 lines). Each marks the code breakpoints that are not internal
// and lie in what the views show (DspShowBpMarks, kind 2). The overwrites
// replace one line of a view from col on when it is shown: a source line
// number, or an index of the assembly view's ring.
void DspExposeSrc(SymModule *module, const char *file, long line);
void DspShowBpMarks(void);
void DspSrcOverwrite(long line, int col, const char *text);
void DspAsmOverwrite(int line, int col, const char *text);
// The assembly view's address ring (24 slots, -1 empty) and its indices.
extern ADRT vrgAsmAdr[24];
extern int16_t viAsmLast;

// --- Names, operations, input ----------------------------------------------------

int DspWinFsb(const char *name);
const char *DspSbFWin(int w);
int AbstractWinIdFDspWin(int w);
void DspActivate(int w);
void DspZoom(void);
void DspExpand(void);
void DspNext(int direction);
void DspScrollUp(int w, int lines);
void DspSetColor(int w, int fForeground, int color, int fCycle);
void DspRedisplayAll(void);
void DspTouch(int w);
void DspLabel(int w, const char *text);
int DspGetChar(int w);
// Reads a line from window w into buf (size bytes) after showing prompt;
// returns buf, or null when there is no buffer or input ended.
char *DspRead(int w, const char *prompt, char *buf, int size, int fKeyTranslation);
void DspSetEcho(int w, int on);
int DspGetColumn(int w);
void DspSyncCursor(int w);
int DspSuspend(int x);
int DspResume(int x);
void DspBeep(void);
void DspHelp(void);
void DspHelpLine(const char *text);

// --- Update control -------------------------------------------------------------

void DspUpdateWin(int w);
// After anything that may have changed the target; fPartial leaves the
// stack and trace windows unmarked.
void DspPostRun(int16_t fPartial);
void DspMonUpdate(void);
void DspCtraceUpdate(void);
void DspRegUpdate(void);
void DspTxtUpdate(void);
// Refreshes the windows chosen for refreshing during background runs (w -1:
// all of them); force refreshes them even when not chosen.
void DspBGUpdate(int w, int force);
void DspSetUpdate(int w, int on);
int DspToggleUpdate(int w);
int DspWillUpdate(int w);
// Names of the windows refreshed during background runs, "," between them.
const char *DspWillUpdateList(void);
void DspSetSuppressUpdate(int w, int on);
int DspSetBgmodeUpdateFResources(int value);
void DspUpdateInterval(void);

// --- Trace analysis (dormant: no command reaches it) --------------------------

void DspAna(void);
void DspATraceLine(const char *text);
void DspTimer(int state);
