// Display windows and screen layout: the descriptors of windows 0 to 23,
// their creation and destruction, GUI window registration, the split of the
// character screen into ring, source and command areas, and the simulated-I/O
// screens side by side in the ring area.
//
// Owns the descriptors and the layout globals.
#include <cstring>

#include "cmd/cmd.h"
#include "cmd/display/dspint.h"
#include "cmd/shell_hooks.h"
#include "cpu/cpu.h"
#include "exec/trace.h"
#include "support/error.h"
#include "support/res.h"
#include "target/target.h"

// Indexed by window number throughout the display code. DspInit fills the entries and DspFinish
// empties them, while the flags, pending scroll and output buffer in between are shared with the
// update and text code.
DspWinDesc vrgDspWin[DSP_WINDOWS];

int32_t cScreenLines, cScreenCols;
// These three add up to cScreenLines, and the ring, source and command areas lie on the screen in
// that order from the top.
int16_t cRingLines, cSrcLines, cCmdLines;
// The ring, source and command counts are one less than their areas: a ring area of 5 lines gives
// vcRingLines 4. vcAsmLines follows vcSrcLines but stops at 24, the number of addresses the
// assembly view holds.
int16_t vcRingLines, vcSrcLines, vcCmdLines, vcAsmLines, vcPopUpLines;
int16_t cRegCols, cStackCols, cDataCols;
int32_t cTraceCols = 76;
int32_t cLinesAtrace;
int16_t cAnaSpecLines, cDspSpecLines, cTraceWidth;
int16_t vWinRing = DSP_DATA;
int16_t vWinActive = -1;
int16_t cSIOScreens;
// A permutation of 12 to 15. The first cSIOScreens entries are the screens in use, from left to
// right, and the rest are free.
int16_t rgSIOWin[4] = {12, 13, 14, 15};
int16_t rgSIOCols[4];
int16_t fInitHlpWin, fInitAnaWin;

static int fColorDisplay;

namespace {

const char kQuit[] = "Press 'q' to quit";

// What never changes of a window: names and labels, its virtual window's
// owner and size, its fill routine.
struct WinStatic {
    const char *top;     // top label, or null
    const char *bottom;  // bottom label, or null
    int vwOwner;         // window whose virtual window it shows; -1 none
    void (*fill)(int);
};

// The position in the table is the window number, so entries must not be reordered. Without a fill
// routine DspUpdateWin leaves the window alone.
const WinStatic kWin[DSP_WINDOWS] = {
    {nullptr, nullptr, -1, nullptr},
    {"SOURCE", nullptr, 1, nullptr},
    {"ASSEMBLY", nullptr, 2, nullptr},
    {"DATA", nullptr, 3, nullptr},
    {nullptr, nullptr, 4, DspFillClear},  // top label: sbRegWinLabel
    {"STACK", nullptr, 5, nullptr},
    {nullptr, nullptr, -1, nullptr},
    {"DATA", nullptr, 3, DspFillMonitors},
    {nullptr, nullptr, 8, DspFillRegisters},
    {"STACK", nullptr, 5, DspFillStack},
    {"C TRACE", nullptr, 10, DspFillTrace},
    {nullptr, nullptr, -1, nullptr},
    {nullptr, nullptr, -1, nullptr},
    {nullptr, nullptr, -1, nullptr},
    {nullptr, nullptr, -1, nullptr},
    {nullptr, nullptr, -1, nullptr},
    {"MACROS", kQuit, -1, DspFillMacros},
    {"BREAKPOINTS", kQuit, -1, DspFillBreakpoints},
    {"HELP", " -(up) +(down) t(top) b(bottom) q(quit)", 18, nullptr},
    {"REFERENCE", kQuit, -1, nullptr},
    {"Analysis", " q(quit)", 20, nullptr},
    {"Analysis Specification", " [BS](previous) [TAB](next) -(up) +(down) q(quit)", -1,
     DspFillAnaSpec},
    {"Display Specification", " -(up) +(down) q(quit)", -1, DspFillDspSpec},
    {"ANALYZER TRACE", " -(up) +(down) t(top) b(bottom) q(quit)", 23, nullptr},
};

// An owner has its virtual window created and deleted for it. Windows 7 and 9 borrow those of 3
// and 5.
bool OwnsVw(int w) { return kWin[w].vwOwner == w; }

// Must name the same windows that GeometryOf gives a parent, because DspFinish uses it to close
// children first.
bool IsSubWindow(int w) { return (w >= 7 && w <= 9) || (w >= 12 && w <= 15); }

// Asked only for windows that own a virtual window. cLinesAtrace must be set before window 23 is
// created.
int VwLines(int w) {
    switch (w) {
    case 4: return 6;
    case 8: return cLinesComReg;
    case 10: return 60;
    case 18: return cHelpLines;
    case 20: return 5;
    case 23: return cLinesAtrace + 2;
    default: return 24;
    }
}

struct Geometry {
    int lines, cols, row, col, parent;
};

// The start column is the sum of the widths to the left. With widths 26, 27 and 27 the third
// screen starts at column 53.
int SIOOffset(int j) {
    int off = 0;
    for (int i = 0; i < j; i++)
        off += rgSIOCols[i];
    return off;
}

// Computes from the layout globals at the time of the call, so these must be up to date before a
// window is opened or moved.
Geometry GeometryOf(int w) {
    switch (w) {
    case 0: return {cCmdLines, cScreenCols, cSrcLines + cRingLines, 0, -1};
    case 1: case 2: return {cSrcLines, cScreenCols, cRingLines, 0, -1};
    // Windows 7 and 8 are each one column wider than their counts, which uses up the 2 that
    // DspInit takes off cDataCols. If cRegCols were 20 on 80 columns, the stack would get 24 and
    // the data 34, and the windows 35 + 21 + 24 = 80.
    case 7: return {cRingLines, cDataCols + 1, 0, 0, 6};
    case 8: return {cRingLines, cRegCols + 1, 0, cDataCols + 1, 6};
    case 9: return {cRingLines, cStackCols, 0, cDataCols + cRegCols + 2, 6};
    case 12: case 13: case 14: case 15: {
        // The place of a screen is looked up, not derived from its number, because DspSIOScrDel
        // reorders rgSIOWin.
        int j = 0;
        while (j < 4 && rgSIOWin[j] != w)
            j++;
        return {cRingLines, j < 4 ? rgSIOCols[j] : 0, 0, j < 4 ? SIOOffset(j) : 0, 11};
    }
    case 16: case 17: case 18: case 19:
        return {cScreenLines - 4, cScreenCols - 4, 2, 2, -1};
    case 20: return {9, 20, 2, 2, -1};
    case 21: return {cAnaSpecLines, cTraceWidth, 2, 2, -1};
    case 22: return {cDspSpecLines, cTraceWidth, 1, 2, -1};
    case 23: return {cScreenLines - 4, static_cast<int>(cTraceCols), 1, 2, -1};
    default: return {cRingLines, cScreenCols, 0, 0, -1};  // 3 to 6, 10, 11
    }
}

// Normal and highlight colours of a colour display; hfg -1: no highlight.
struct Colors {
    int fg, bg, hfg, hbg;
};

Colors ColorsOf(int w) {
    switch (w) {
    case 0: return {15, 1, 14, 1};
    case 1: case 2: return {15, 0, 15, 1};
    case 3: case 7: return {15, 3, -1, -1};
    case 4: case 8: case 10: return {0, 7, -1, -1};
    case 5: case 9: case 17: return {15, 13, -1, -1};
    case 11: case 12: case 13: case 14: case 15: return {0, 7, 0, 7};
    case 16: case 19: return {1, 7, -1, -1};
    case 18: return {1, 7, 7, 1};
    case 20: case 21: case 22: case 23: return {15, 2, 15, 1};
    // A negative foreground tells DspInit to leave the colours of the window as they are.
    default: return {-1, -1, -1, -1};  // 6
    }
}

void SetDefaultSplit(void) {
    cRingLines = 5;
    int rest = cScreenLines - 5;
    // An odd line goes to the source area: 24 lines leave 19 after the ring, 9 for commands and 10
    // for source.
    cCmdLines = static_cast<int16_t>(rest / 2);
    cSrcLines = static_cast<int16_t>(rest - cCmdLines);
}

void MoveWin(int w) {
    Geometry g = GeometryOf(w);
    WWMoveResize(vrgDspWin[w].ww, g.lines, g.cols, g.row, g.col);
}

// Splits the simulated-I/O area among the screens in use.
void SplitSIO(void) {
    // With no screen in use the first entry still gets the full width, so the area is not left
    // with four windows of no width.
    int n = cSIOScreens > 0 ? cSIOScreens : 1;
    int used = 0;
    for (int j = 0; j < 4; j++) {
        if (j < n) {
            // Dividing what is left, not the total, makes the widths add up to the full screen: 80
            // columns for three screens give 80/3 = 26, then 54/2 = 27, then 27.
            rgSIOCols[j] = static_cast<int16_t>((cScreenCols - used) / (n - j));
            used += rgSIOCols[j];
        } else {
            rgSIOCols[j] = 0;
        }
    }
    for (int j = 0; j < 4; j++) {
        int w = rgSIOWin[j];
        if (j < n) {
            WWSetBorder(vrgDspWin[w].ww);
        }
        // Free screens are moved too, which takes them to width 0. Those in use are cleared
        // afterwards, so adding or removing a screen empties the others as well.
        MoveWin(w);
        if (j < n) {
            WWClear(vrgDspWin[w].ww);
            shell_hooks.XXClear(&vrgDspWin[w].out);
        }
    }
}

}  // namespace

// The window must be open already. The descriptor keeps the pair of colours that was last applied.
void DspApplyColor(int w, int fg, int bg) {
    DspWinDesc &d = vrgDspWin[w];
    d.fg = static_cast<int16_t>(fg);
    d.bg = static_cast<int16_t>(bg);
    WWSetColor(d.ww, 'T', 'N', fg, bg);
}

// Works out the layout, opens the windows and then sets them up; returns 0, or -1 if the screen is
// too small or a window cannot be created. The layout must come first because GeometryOf and
// VwLines read it.
int DspInit(void) {
    if (!WWInit())
        return -1;
    vWinActive = -1;
    fColorDisplay = fWWIsColor();
    int lines = 0, cols = 0;
    WWSize(&lines, &cols);
    // Seven lines are the least that give every area something: 5 for the ring, 1 for source and 1
    // for commands.
    if (lines < 7 || cols < 27)
        return -1;
    cScreenCols = cols > 160 ? 160 : cols;
    cScreenLines = lines > 72 ? 72 : lines;

    SetDefaultSplit();
    vcCmdLines = static_cast<int16_t>(cCmdLines - 1);
    vcSrcLines = static_cast<int16_t>(cSrcLines - 1);
    vcAsmLines = vcSrcLines < 24 ? vcSrcLines : 24;
    vcRingLines = 4;
    vcPopUpLines = static_cast<int16_t>(cScreenLines - 8);

    cRegCols = static_cast<int16_t>(cRegColsMin & 0xffff);
    // The stack gets two fifths of what the registers leave, and the data window gets the
    // remainder.
    cStackCols = static_cast<int16_t>(((cScreenCols - cRegCols) * 2) / 5);
    cDataCols = static_cast<int16_t>(cScreenCols - cStackCols - cRegCols - 2);

    cAnaSpecLines = static_cast<int16_t>(cScreenLines < 26 ? cScreenLines - 2 : 22);
    cDspSpecLines = static_cast<int16_t>(cScreenLines < 12 ? cScreenLines - 2 : 10);
    if (cScreenCols > 80) {
        cTraceWidth = 76;
        cTraceCols = 76;
    } else {
        cTraceWidth = static_cast<int16_t>(cScreenCols - 4);
        cTraceCols = cScreenCols - 4;
    }
    cLinesAtrace = victMax < 1024 ? victMax : 1024;

    cSIOScreens = 0;
    for (int j = 0; j < 4; j++) {
        rgSIOWin[j] = static_cast<int16_t>(12 + j);
        rgSIOCols[j] = j == 0 ? static_cast<int16_t>(cScreenCols) : 0;
    }

    for (int w = 0; w < DSP_WINDOWS; w++) {
        DspWinDesc &d = vrgDspWin[w];
        d = DspWinDesc{};
        if (OwnsVw(w)) {
            d.vw = VWCreate(VwLines(w));
            if (!d.vw)
                return -1;
            // DspFinish deletes virtual windows by this flag, so it is set as soon as there is
            // one, although the second loop builds the flags again.
            d.flags = fOwnsVw;
        } else if (kWin[w].vwOwner >= 0) {
            // Works because windows are opened in ascending order and an owner has a lower number
            // than its borrower. The same holds for the parents 6 and 11 below.
            d.vw = vrgDspWin[kWin[w].vwOwner].vw;
        }
        Geometry g = GeometryOf(w);
        WW parent = g.parent >= 0 ? vrgDspWin[g.parent].ww : nullptr;
        d.ww = WWOpen(g.lines, g.cols, g.row, g.col, parent, d.vw, 0, 0, 0, 0, 0);
        if (!d.ww)
            return -1;
    }

    for (int w = 0; w < DSP_WINDOWS; w++) {
        DspWinDesc &d = vrgDspWin[w];
        d.fill = kWin[w].fill;
        d.scroll = 0;
        d.flags = 0;
        if (OwnsVw(w))
            d.flags |= fOwnsVw;
        if (w >= 16)
            d.flags |= fPopUp;
        // Windows 3 to 9 start out due, so those with a fill routine are filled at their first
        // update.
        if (w >= 3 && w <= 9)
            d.flags |= fUpdate;
        // The register label can change later, so it comes from sbRegWinLabel and not from the
        // table.
        const char *top = (w == 4 || w == 8) ? sbRegWinLabel : kWin[w].top;
        if (top)
            WWLabel(d.ww, top, 'T');
        if (kWin[w].bottom)
            WWLabel(d.ww, kWin[w].bottom, 'B');
        if (w == 18 || w == 19 || w == 20 || w == 23)
            WWSetEcho(d.ww, 0);
        else if (w == 21 || w == 22)
            WWSetEcho(d.ww, 1);
        if (fColorDisplay) {
            Colors c = ColorsOf(w);
            if (c.fg >= 0) {
                DspApplyColor(w, c.fg, c.bg);
                if (c.hfg >= 0)
                    WWSetColor(d.ww, 'T', 'H', c.hfg, c.hbg);
            }
        }
    }

    DspResetViews();
    vfWindows = 1;
    // Has to follow the loop above, which resets all flags and would wipe out the fBgRefresh bits
    // set here.
    DspSetBgmodeUpdateFResources(0);
    return 0;
}

void DspFinish(int) {
    // Sub-windows are closed too, before their parents: a back end that
    // closes children with their parent must not see them again, and one
    // that does not (the null one) would otherwise lose their handles.
    for (int pass = 0; pass < 2; pass++) {
        for (int w = 0; w < DSP_WINDOWS; w++) {
            // Pass 0 takes the sub-windows and pass 1 all others, so each window is closed once.
            if (IsSubWindow(w) != (pass == 0))
                continue;
            DspWinDesc &d = vrgDspWin[w];
            // Borrowers just drop their pointer. 7 and 9 are closed in pass 0, while the virtual
            // windows they show still exist; 3 and 5 delete them in pass 1.
            if (d.flags & fOwnsVw)
                VWDelete(d.vw);
            d.vw = nullptr;
            WWClose(d.ww);
            d.ww = nullptr;
            d.flags = 0;
            delete d.out.lines;
            d.out.lines = nullptr;
            d.out.len = 0;
            d.out.line[0] = '\0';
        }
    }
    WWFinish();
    DspResetViews();
    cSIOScreens = 0;
    fInitHlpWin = 0;
    fInitAnaWin = 0;
}

// Connects a GUI window to the output buffer of its descriptor, or disconnects it when fRegister
// is 0. Other kinds are ignored, and win is returned in every case.
WINDOW RegisterWin(WINDOW win, int kind, void *listCtrl, int fRegister) {
    int w;
    switch (kind) {
    case AWI_SOURCE: w = DSP_SRC; break;
    case AWI_TRACE: w = DSP_TRACE; break;
    case AWI_STACK: w = DSP_CSTACK; break;
    case AWI_REGISTER: w = DSP_CREG; break;
    case AWI_DATA: w = DSP_CDATA; break;
    default: return win;
    }
    XXOutputBuffer &out = vrgDspWin[w].out;
    if (fRegister) {
        out.win = win;
        out.listCtrl = listCtrl;
    } else {
        out.win = nullptr;
    }
    // The window starts from an empty list either way (it reads the lines
    // through PSlistFDspWin and draws its own): the old one goes.
    delete out.lines;
    out.lines = nullptr;
    return win;
}

// Gives the address of the list pointer, not the list. The address stays valid, but the list
// behind it is deleted by RegisterWin and DspFinish, so callers should read it anew each time.
XXLineList **PSlistFDspWin(int w) {
    if (w < 0 || w >= DSP_WINDOWS)
        return nullptr;
    return &vrgDspWin[w].out.lines;
}

void DspResize(int16_t ring, int16_t src) {
    // A negative argument means "not given". The cases are recorded now because ring and src are
    // overwritten below.
    bool fBoth = ring >= 0 && src >= 0;
    bool fDefault = ring < 0 && src < 0;
    bool fSrcOnly = ring < 0 && src >= 0;
    if (fDefault) {
        cCmdLines = static_cast<int16_t>((cScreenLines - 5) / 2);
        ring = 5;
        src = static_cast<int16_t>(cScreenLines - 5 - cCmdLines);
    } else if (src < 0) {
        src = cSrcLines;
    }
    int effRing = fSrcOnly ? cRingLines : ring;
    // Keeps at least 3 lines for the command window: on 24 lines, ring and source together may
    // take 21.
    if (effRing + src > cScreenLines - 3)
        UError("The window would be too large; total lines must not be greater than %d",
               static_cast<int>(cScreenLines));
    if (!fSrcOnly) {
        cSrcLines = src;
        cRingLines = ring;
        cCmdLines = static_cast<int16_t>(cScreenLines - ring - src);
        // These are the windows of the ring area. MoveWin reads cRingLines, so the new value is
        // stored first; when only the source size changes they can stay where they are.
        for (int w = 3; w <= 15; w++)
            MoveWin(w);
    } else {
        cSrcLines = src;
        cCmdLines = static_cast<int16_t>(cScreenLines - cRingLines - src);
    }
    vcCmdLines = static_cast<int16_t>(cCmdLines - 1);
    vcSrcLines = static_cast<int16_t>(src - 1);
    vcAsmLines = vcSrcLines < 24 ? vcSrcLines : 24;
    vcRingLines = static_cast<int16_t>(cRingLines - 1);
    WWMoveResize(vrgDspWin[1].ww, src, cScreenCols, cRingLines, 0);
    // No taller than 25 lines, since the view holds 24 instructions. If all 24 fit, there is
    // nothing to recentre.
    WWMoveResize(vrgDspWin[2].ww, vcAsmLines + 1, cScreenCols, cRingLines, 0);
    if (vcAsmLines < 24)
        DspAsmRecentre();
    MoveWin(0);
    if (fSrcOnly) {
        WWRefresh(vrgDspWin[0].ww);
    } else {
        DspTouch(vWinRing);
        DspTouch(0);
    }
    // Forgets the top line of the source view unless only the ring size was given, in which case
    // the source area kept its height.
    if (fDefault || fSrcOnly || fBoth)
        vilnSrcTop = -1;
}

int DspWinSize(int w) {
    switch (w) {
    case 0: return vcCmdLines;
    case 1: return vcSrcLines;
    case 2: return vcAsmLines;
    case 16: case 17: case 18: case 19: return vcPopUpLines;
    default: return vcRingLines;
    }
}

// Takes the next free screen and returns its window number, which DspSIOScrDel expects later, or
// -1 when all four are in use. The count is raised before SplitSIO, which divides the area by it.
int DspSIOScreen(const char *label) {
    if (cSIOScreens > 3)
        return -1;
    int w = rgSIOWin[cSIOScreens];
    WWLabel(vrgDspWin[w].ww, label ? label : "", 'T');
    cSIOScreens++;
    SplitSIO();
    return w;
}

void DspSIOScrDel(int w) {
    int j = 0;
    while (j < 4 && rgSIOWin[j] != w)
        j++;
    // A window that is not a screen in use is ignored.
    if (j == 4 || j >= cSIOScreens)
        return;
    // Closes the gap and puts the freed window last, so the ones in use stay in front. Removing 13
    // from 12, 13, 14, 15 with three in use gives 12, 14, 15, 13, with 12 and 14 still in use.
    for (; j < 3; j++)
        rgSIOWin[j] = rgSIOWin[j + 1];
    rgSIOWin[3] = static_cast<int16_t>(w);
    WWLabel(vrgDspWin[w].ww, "", 'T');
    cSIOScreens--;
    SplitSIO();
}
