// What the display layer's modules share among themselves: the fill
// routines, the colour groups and the assembly-view scroll.
#pragma once

#include "cmd/display/display.h"

void DspFillClear(int w);     // 4: the clear step only
void DspFillMonitors(int w);  // 7
void DspFillRegisters(int w); // 8
void DspFillStack(int w);     // 9
void DspFillTrace(int w);     // 10
void DspFillMacros(int w);    // 16
void DspFillBreakpoints(int w); // 17
void DspFillAnaSpec(int w);   // 21
void DspFillDspSpec(int w);   // 22

// Applies window w's colour pair (and its highlight) to the character window.
void DspApplyColor(int w, int fg, int bg);
// Scrolls window w by n lines as a pending or direct scroll does.
void DspScrollWin(int w, int n);
// Scrolls the assembly view by n lines: its cursor moves (the view refilled
// from further back, or lines appended, past its ends) and the cursor's
// address becomes the position.
void DspAsmScroll(int n);
// Re-centres the assembly view after its height changed.
void DspAsmRecentre(void);
// Top line of the source view; -1 recentres it at the next display.
extern long vilnSrcTop;
// The window standing for the source view (1 or 2).
int DspSrcViewWin(void);
