// Window names, the operations of the window commands (activate, zoom,
// scroll, colour), the GUI side of an activation, line and key input through
// a display window with the translation of a keyboard back end's special
// keys into command lines, and the small pass-through operations.
#include <cstdio>
#include <cstring>

#include "cmd/display/dspint.h"
#include "cmd/shell_hooks.h"
#include "expr/parser.h"
#include "instrument/services.h"
#include "platform/xvt/xvt.h"
#include "support/error.h"

namespace {

// Carries out the window commands on the descriptors in vrgDspWin and on the GUI windows that
// stand for them. Names become window numbers, and numbers become GUI window kinds, where several
// windows may share one kind. Requests that cannot be met often stop with UError, while many
// operations quietly ignore a number out of range. Line input loops on the command window: a
// special key is either acted on at once or turned into command text, returned as if it had been
// typed. Expanding a window is a toggle whose saved line split lives in file-level state.
struct WinName {
    const char *name;
    int w;
};

const WinName kNames[] = {
    {"cm", 0}, {"s", 1},  {"a", 2},  {"d", 3},  {"r", 4},  {"k", 5},  {"c", 6},  {"cd", 7},
    {"cr", 8}, {"ck", 9}, {"t", 10}, {"i", 11}, {"m", 16}, {"b", 17}, {"h", 18}, {"mem", 34},
};

bool ValidWin(int w) { return w >= 0 && w < DSP_WINDOWS; }

// The GUI command window; UError without it.
WINDOW CommandWindow(void) {
    WINDOW cmd = shell_hooks.XvtWinHandleFAbstractWinId(AWI_COMMAND);
    if (!cmd)
        UError("Command window presence required");
    return cmd;
}

// Expand state of key code 8 and DspExpand.
bool fExpanded;
// Meaningful only while fExpanded is set: the line split and active window to go back to.
int16_t cSavedRing, cSavedSrc, wExpanded;

}  // namespace

// Gives -1 for a null or unknown name. The comparison is exact and case-sensitive, and "ta" ends
// in an error before the table is searched.
int DspWinFsb(const char *name) {
    if (!name)
        return -1;
    if (strcmp(name, "ta") == 0)
        UError("Trace analysis not supported for this processor");
    for (const WinName &n : kNames)
        if (strcmp(name, n.name) == 0)
            return n.w;
    return -1;
}

// The reverse lookup; a window without a table entry, such as 20, gives an empty string, never
// null.
const char *DspSbFWin(int w) {
    for (const WinName &n : kNames)
        if (n.w == w)
            return n.name;
    return "";
}

int AbstractWinIdFDspWin(int w) {
    switch (w) {
    case 0: return AWI_COMMAND;
    case 1: case 2: return AWI_SOURCE;
    case 3: case 7: return AWI_DATA;
    case 4: case 8: return AWI_REGISTER;
    case 5: case 9: return AWI_STACK;
    // The trace window has a GUI kind only while a trace is available, so activating it otherwise
    // is refused as unknown.
    case 10: return GdiTraceAvailable() ? AWI_TRACE : AWI_NONE;
    default: return AWI_NONE;
    }
}

// Source and assembly share one GUI window, so its view type is what tells them apart. Other
// windows leave the type alone.
static void SetViewMode(int w) {
    if (w == DSP_SRC)
        window_hooks.setSrcWindowType(SRCWIN_SOURCE);
    else if (w == DSP_ASM)
        window_hooks.setSrcWindowType(o_mixedasm ? SRCWIN_MIXED : SRCWIN_DISASSEMBLY);
}

void DspActivate(int w) {
    WINDOW cmd = CommandWindow();
    int kind = AbstractWinIdFDspWin(w);
    if (kind == AWI_NONE)
        UError("Unknown window");
    // Done only after both checks, so a refused activation leaves the source window's view type as
    // it was.
    SetViewMode(w);
    shell_hooks.DisplayWindow(cmd, kind);
}

// Shows the GUI window standing for a composite or ring window; UError for
// any other.
static void ShowKindOf(int w) {
    int kind;
    switch (w) {
    case 3: case 7: kind = AWI_DATA; break;
    case 4: case 8: kind = AWI_REGISTER; break;
    case 5: case 9: kind = AWI_STACK; break;
    default:
        CommandWindow();
        // UError must not return here, since kind has no value on this path.
        UError("Unknown window");
    }
    shell_hooks.DisplayWindow(CommandWindow(), kind);
}

void DspZoom(void) { ShowKindOf(vWinActive); }

// The first call gives all but three screen lines to one side: to the source area when the active
// window is the source view, otherwise to the ring. With 25 screen lines that is 22 and 0. The
// next call restores the saved split and reactivates the saved window, even if another has become
// active meanwhile.
void DspExpand(void) {
    int16_t ring, src;
    if (!fExpanded) {
        cSavedRing = cRingLines;
        cSavedSrc = cSrcLines;
        wExpanded = vWinActive;
        if (wExpanded == DspSrcViewWin()) {
            ring = 0;
            src = static_cast<int16_t>(cScreenLines - 3);
        } else {
            src = 0;
            ring = static_cast<int16_t>(cScreenLines - 3);
        }
        if (wExpanded >= 7 && wExpanded <= 9)
            ShowKindOf(wExpanded);
        else if (wExpanded == 6)
            ShowKindOf(6);
        // Set after ShowKindOf, so an error there leaves the state unexpanded and the next call
        // starts afresh.
        fExpanded = true;
    } else {
        ring = cSavedRing;
        src = cSavedSrc;
        fExpanded = false;
        DspActivate(wExpanded);
    }
    DspResize(ring, src);
    if (!(vrgDspWin[DSP_SRC].flags & fSuppress) && !(vrgDspWin[DSP_ASM].flags & fSuppress))
        window_hooks.XXExposeTxt(-1, ADRT_NONE, 1);
}

void DspNext(int direction) {
    xvt_dm_post_error("\"w %c\" command not supported", direction > 0 ? 'n' : 'p');
}

// The assembly view scrolls by moving its cursor, through DspAsmScroll. Windows 3 to 5 and 7 to 9
// also add what WWScroll returns to their running scroll offset; the rest just scroll.
void DspScrollWin(int w, int n) {
    DspWinDesc &d = vrgDspWin[w];
    if (w == DSP_ASM) {
        DspAsmScroll(n);
    } else if ((w >= 3 && w <= 5) || (w >= 7 && w <= 9)) {
        d.scroll = static_cast<int16_t>(d.scroll + WWScroll(d.ww, n));
    } else {
        WWScroll(d.ww, n);
    }
    WWRefresh(d.ww);
}

void DspScrollUp(int w, int lines) {
    if (!ValidWin(w))
        return;
    // Windows 7 and 9 may scroll without a vw; any other window lacking one is refused.
    if (w != 7 && w != 9 && !vrgDspWin[w].vw)
        UError("Cannot scroll that window");
    DspScrollWin(w, lines);
}

// Applies window w's pair to the window alone; fHigh also sets the
// highlight (fSwap: foreground and background exchanged).
static void ApplyOne(int w, int fg, int bg, bool fHigh, bool fSwap) {
    DspApplyColor(w, fg, bg);
    if (fHigh)
        WWSetColor(vrgDspWin[w].ww, 'T', 'H', fSwap ? bg : fg, fSwap ? fg : bg);
}

// Changes one half of a window's colour pair and keeps the other. Windows shown as a group are
// recoloured together, taking the unchanged half from window w, so the whole group ends up with
// the same pair. A direct colour outside 0 to 15 is ignored.
void DspSetColor(int w, int fForeground, int color, int fCycle) {
    if (!ValidWin(w))
        return;
    DspWinDesc &d = vrgDspWin[w];
    int cur = fForeground ? d.fg : d.bg;
    int now;
    if (fCycle)
        now = (cur + 1) % 16;
    else if (color >= 0 && color <= 15)
        now = color;
    else
        return;
    int fg = fForeground ? now : d.fg;
    int bg = fForeground ? d.bg : now;
    switch (w) {
    case 0:
        DspApplyColor(0, fg, bg);
        // The command window's highlight keeps foreground 14 and follows only the background.
        WWSetColor(d.ww, 'T', 'H', 14, bg);
        break;
    case 3: case 7:
        DspApplyColor(3, fg, bg);
        DspApplyColor(7, fg, bg);
        break;
    case 4: case 8:
        DspApplyColor(4, fg, bg);
        DspApplyColor(8, fg, bg);
        break;
    case 5: case 9:
        DspApplyColor(5, fg, bg);
        DspApplyColor(9, fg, bg);
        break;
    case 11: case 12: case 13: case 14: case 15:
        for (int s = 11; s <= 15; s++)
            ApplyOne(s, fg, bg, true, false);
        break;
    case 18:
        ApplyOne(18, fg, bg, true, true);
        ApplyOne(19, fg, bg, true, true);
        break;
    case 20:
        for (int s = 20; s <= 23; s++)
            ApplyOne(s, fg, bg, s != 22, true);
        break;
    case 6:
        // The composite area has no colours of its own.
        if (fForeground)
            d.fg = static_cast<int16_t>(fg);
        else
            d.bg = static_cast<int16_t>(bg);
        break;
    default:
        DspApplyColor(w, fg, bg);
    }
}

void DspRedisplayAll(void) {
    DspTouch(vWinRing);
    DspTouch(DspSrcViewWin());
    DspTouch(DSP_CMD);
}

static void TouchRefresh(int w) {
    WWTouch(vrgDspWin[w].ww);
    WWRefresh(vrgDspWin[w].ww);
}

void DspTouch(int w) {
    if (!ValidWin(w))
        return;
    if (w == 3 || w == 5) {
        // The ring window with the same content (7 for 3, 9 for 5) is only marked here; the
        // refresh covers window w alone.
        WWTouch(vrgDspWin[w + 4].ww);
        TouchRefresh(w);
    } else if (w >= 6 && w <= 9) {
        for (int s = 7; s <= 9; s++)
            WWTouch(vrgDspWin[s].ww);
        // The ring windows are marked one by one, then drawn by a single refresh of the composite
        // area.
        WWRefresh(vrgDspWin[6].ww);
    } else if (w >= 11 && w <= 15) {
        // At least one screen is touched, even when the count is zero.
        int n = cSIOScreens > 0 ? cSIOScreens : 1;
        for (int j = 0; j < n; j++)
            WWTouch(vrgDspWin[rgSIOWin[j]].ww);
        WWRefresh(vrgDspWin[11].ww);
    } else {
        TouchRefresh(w);
    }
}

void DspLabel(int w, const char *text) {
    if (ValidWin(w) && (vrgDspWin[w].flags & fPopUp))
        WWLabel(vrgDspWin[w].ww, text ? text : "", 'B');
}

// Reads one key without echo and maps special key codes to the characters a pager-like caller
// tests for: 9 and 10 give 'q', 63 and 71 give '-'. A window out of range answers with a newline.
int DspGetChar(int w) {
    if (!ValidWin(w))
        return '\n';
    WW ww = vrgDspWin[w].ww;
    char c[1] = {0};
    WWSetEcho(ww, 0);
    WWRefresh(ww);
    int code = WWGetStr(ww, "", c, 1, 0, 0);
    WWSetEcho(ww, 1);
    switch (code) {
    case 9: case 10: return 'q';
    case 63: case 71: return '-';
    case 65: case 73: return 8;
    case 67: case 74: return 9;
    case 69: case 72: return '+';
    case WW_KEY_LINE: return '\n';
    default: return static_cast<unsigned char>(c[0]);
    }
}

// The command line a special key of window w stands for into buf; 1 when
// one was produced, 0 to read again, -1 for end of input.
static int TranslateKey(int w, int code, char *buf, int size) {
    const int R = cRingLines, S = cSrcLines;
    const char *text = nullptr;
    int a = 0, b = 0;
    enum { FIXED, RESIZE, MINUS, PLUS, NONE } kind = NONE;
    switch (code) {
    case 3: return -1;
    case 4: WWRedisplayAll(); return 0;
    case 6: case 66: case 85: text = "help"; kind = FIXED; break;
    case 7: text = "z"; kind = FIXED; break;
    case 8: DspExpand(); return 0;
    case 9: text = "w u"; kind = FIXED; break;
    case 10: text = "w b"; kind = FIXED; break;
    case 12: text = "co f"; kind = FIXED; break;
    case 13: text = "co b"; kind = FIXED; break;
    // The resize keys move a line between the areas or change the source area alone. With R = 10
    // and S = 8, code 56 yields "9 WW 9" and code 58 yields "10 WW 7". The guards keep either
    // count from going below zero.
    case 56: case 82: if (R > 0) { a = R - 1; b = S + 1; kind = RESIZE; } break;
    case 58: case 77: if (S > 0) { a = R; b = S - 1; kind = RESIZE; } break;
    case 59: case 81: if (S > 0) { a = R + 1; b = S - 1; kind = RESIZE; } break;
    // Growing the source area alone is allowed only while both areas together stay under the
    // screen height less three lines.
    case 61: case 78: if (R + S < cScreenLines - 3) { a = R; b = S + 1; kind = RESIZE; } break;
    case 62: case 80: text = "-9999"; kind = FIXED; break;
    case 63: case 71: text = "-"; kind = FIXED; break;
    case 64: case 75: kind = MINUS; break;
    case 65: case 73: text = "w p"; kind = FIXED; break;
    case 67: case 74: text = "w n"; kind = FIXED; break;
    case 68: case 79: text = "+9999"; kind = FIXED; break;
    case 69: case 72: text = "+"; kind = FIXED; break;
    case 70: case 76: kind = PLUS; break;
    default: break;
    }
    if (kind == NONE || size <= 0)
        return 0;
    // Every text is bounded by the caller's buffer.
    switch (kind) {
    case FIXED: snprintf(buf, static_cast<size_t>(size), "%s", text); break;
    case RESIZE: snprintf(buf, static_cast<size_t>(size), "%d WW %d", a, b); break;
    // A page is the window's own size: 12 lines give "-12".
    case MINUS: snprintf(buf, static_cast<size_t>(size), "-%d", DspWinSize(w)); break;
    case PLUS: snprintf(buf, static_cast<size_t>(size), "+%d", DspWinSize(w)); break;
    default: break;
    }
    return 1;
}

// Returns buf, or null for a bad window, a null buf or end of input on the command window. Windows
// other than 0 are read once, whatever key ended the input; window 0 is read again until a line, a
// stop or a translated key arrives.
char *DspRead(int w, const char *prompt, char *buf, int size, int fKeyTranslation) {
    if (!ValidWin(w))
        return nullptr;
    DspWinDesc &d = vrgDspWin[w];
    for (;;) {
        int code = WWGetStr(d.ww, prompt ? prompt : "", buf, size, fWWIsColor(), fKeyTranslation);
        if (w != 0)
            break;
        if (code == WW_KEY_LINE || code == WW_KEY_STOP)
            break;
        // End of input ends the read in any case: reading again would wait
        // for ever.
        if (code == 3)
            return nullptr;
        if (!fKeyTranslation)
            continue;
        if (!buf) {
            if (code == 3)
                return nullptr;
            continue;
        }
        int r = TranslateKey(w, code, buf, size);
        // A translated key returns straight away, so no newline is added to the window for it.
        if (r > 0)
            return buf;
        if (r < 0)
            return nullptr;
    }
    if (!buf)
        return nullptr;
    // An empty command line is handed back without the line break added below.
    if (w == 0 && buf[0] == '\n')
        return buf;
    // The line break goes to the window's output record as well as to the character window,
    // keeping the two in step.
    shell_hooks.XXAddStr(&d.out, "\n", w == 0);
    WWSyncAtColumn0(d.ww);
    WWAddStr(d.ww, "\n");
    return buf;
}

void DspSetEcho(int w, int on) {
    if (ValidWin(w))
        WWSetEcho(vrgDspWin[w].ww, on);
}

int DspGetColumn(int w) { return ValidWin(w) ? WWGetColumn(vrgDspWin[w].ww) : 0; }

void DspSyncCursor(int w) {
    if (ValidWin(w))
        WWSyncCursor(vrgDspWin[w].ww);
}

int DspSuspend(int x) { return x; }
int DspResume(int x) { return x; }

void DspBeep(void) { xvt_scr_beep(); }

void DspHelp(void) { xvt_dm_post_error("help window not supported yet"); }

// The newline is printed separately, so null text still produces an empty line.
void DspHelpLine(const char *text) {
    DspPrint(DSP_HELP, text ? text : "", 0);
    DspPrint(DSP_HELP, "\n", 0);
}
