// Window update control: which windows are due for a refill, suppressed, or
// refreshed during background runs; the one routine that refills a window
// (its fill routine prints while vfWinUpdate routes output into it); the
// refresh after runs and during background runs; the fill routines.
#include <cstring>

#include "cmd/cmd.h"
#include "cmd/display/dspint.h"
#include "cmd/display/fill.h"
#include "cmd/shell_hooks.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "expr/stackprint.h"
#include "instrument/bgmode.h"
#include "instrument/services.h"
#include "platform/xvt/xvt.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"
#include "target/target.h"

namespace {

// DSP_MEM has no fBgRefresh bit, so this setting is read and written directly wherever that
// window's refresh state is wanted.
const char kResMemory[] = "bgnd_exec_refresh_memory";

// The background-refresh setting of a window with a descriptor bit; null
// for the others.
const char *BgResOf(int w) {
    // DspSetBgmodeUpdateFResources passes the result straight to GetBoolRes, so a window added to
    // its list needs a case here too. Both members of a pair share one setting.
    switch (w) {
    case 1: return "bgnd_exec_refresh_hll_source";
    case 2: return "bgnd_exec_refresh_assembly";
    case 3: case 7: return "bgnd_exec_refresh_data";
    case 4: case 8: return "bgnd_exec_refresh_register";
    case 5: case 9: return "bgnd_exec_refresh_stack";
    case 10: return "bgnd_exec_refresh_trace";
    default: return nullptr;
    }
}

// The companion of a pair (3-7, 4-8, 5-9), or -1.
int Companion(int w) {
    // The -1 for an unpaired window may go straight into SetBit, which ignores it.
    switch (w) {
    case 3: case 4: case 5: return w + 4;
    case 7: case 8: case 9: return w - 4;
    default: return -1;
    }
}

// The update step's companion (data and stack only).
int UpdateCompanion(int w) {
    // Windows 3 and 7 show one virtual window, and so do 5 and 9, so one refill serves both. 4 and
    // 8 each have their own and are therefore not paired here.
    switch (w) {
    case 3: return 7;
    case 7: return 3;
    case 5: return 9;
    case 9: return 5;
    default: return -1;
    }
}

bool ValidWin(int w) { return w >= 0 && w < DSP_WINDOWS; }

// Window numbers outside the descriptor table are ignored without an error. DspSetUpdate and
// DspSetSuppressUpdate rely on this when Companion gives -1.
void SetBit(int w, uint32_t bit, int on) {
    if (!ValidWin(w))
        return;
    if (on)
        vrgDspWin[w].flags |= bit;
    else
        vrgDspWin[w].flags &= ~bit;
}

bool HasBit(int w, uint32_t bit) { return ValidWin(w) && (vrgDspWin[w].flags & bit); }

// Marking prints nothing. DspUpdateWin tests and clears the mark, so several marks before it runs
// cost one refill.
void MarkDue(int w) { SetBit(w, fUpdate, 1); }

// Applies and clears a pending scroll.
void ApplyScroll(int w) {
    DspWinDesc &d = vrgDspWin[w];
    if (!d.scroll)
        return;
    // The request is used up before anything can go wrong, so one that ends in the error below is
    // not tried again at the next refill.
    int n = d.scroll;
    d.scroll = 0;
    // Windows 7 and 9 are exempt from the check for a virtual window of their own in the
    // descriptor.
    if (w != 7 && w != 9 && !d.vw)
        UError("Cannot scroll that window");
    DspScrollWin(w, n);
}

PRR *CurrentPr(void) { return v; }

}  // namespace

// --- Fill routines ----------------------------------------------------------------

void DspFillClear(int w) { DspClear(w); }

// Like the other fill routines, this expects to be called from DspUpdateWin, whose vfWinUpdate and
// vWinUpdate send the printed output to the window. Printing appends, so the clear has to come
// first.
void DspFillMonitors(int w) {
    DspClear(w);
    DoMon();
}

// Prints no registers itself: after the clear it sends user events to the AWI_REGISTER and
// AWI_SYMREGISTER windows.
void DspFillRegisters(int w) {
    DspClear(w);
    EVENT ev{};
    ev.type = E_USER;
    shell_hooks.send_user_event2abstract_window(AWI_REGISTER, 6);
    ev.v.user.id = 3;
    xvt_win_dispatch_event(shell_hooks.XvtWinHandleFAbstractWinId(AWI_SYMREGISTER), &ev);
}

void DspFillStack(int w) {
    DspClear(w);
    StackTrace(20, 0);
}

void DspFillTrace(int w) {
    DspClear(w);
    if (shell_hooks.XvtWinHandleFAbstractWinId(AWI_TRACE) && !HasBit(DSP_TRACE, fSuppress)) {
        shell_hooks.XXClear(&vrgDspWin[DSP_TRACE].out);
        window_hooks.XXDspCtrace(w);
    }
}

void DspFillMacros(int w) {
    DspClear(w);
    PrintUDFNames();
}

void DspFillBreakpoints(int w) {
    DspClear(w);
    PRR *pr = CurrentPr();
    if (pr)
        bp_qpk_list_breakpoints(pr->bpAdmin);
}

// --- Refills --------------------------------------------------------------------------

void DspUpdateWin(int w) {
    // Leaving here or at the handle test keeps fUpdate set, so a window that is due stays due
    // until it can be refilled.
    if (!ValidWin(w))
        return;
    int kind = AbstractWinIdFDspWin(w);
    if (kind == AWI_NONE || !shell_hooks.XvtWinHandleFAbstractWinId(kind))
        return;
    vWinUpdate = static_cast<int16_t>(w);
    DspWinDesc &d = vrgDspWin[w];
    if (!d.fill)
        return;
    // A suppressed window also keeps its mark, and the refill takes place at the first call after
    // the suppression is lifted.
    if (!(d.flags & fUpdate) || (d.flags & fSuppress))
        return;
    // Cleared before the fill, so that a mark set while the fill routine runs survives for the
    // next call.
    d.flags &= ~fUpdate;
    // While this is set, DspClear and DspPrint leave out their own refresh. The finished contents
    // are shown once, by XXUpdateWin below, after the flag is down again.
    vfWinUpdate = 1;
    d.fill(w);
    vfWinUpdate = 0;
    shell_hooks.XXUpdateWin(&d.out);
    ApplyScroll(w);
    int c = UpdateCompanion(w);
    if (c >= 0) {
        // The companion shows the lines just printed, so its mark is dropped without a second
        // fill. It still needs a touch to be redrawn, and its own pending scroll.
        vrgDspWin[c].flags &= ~fUpdate;
        WWTouch(vrgDspWin[c].ww);
        ApplyScroll(c);
    }
}

void DspPostRun(int16_t fPartial) {
    if (!vfWindows)
        return;
    MarkDue(8);
    MarkDue(6);
    MarkDue(7);
    // After a partial run the stack windows 5 and 9 and the trace window 10 are not marked. The
    // DspUpdateWin(10) below then has an effect only if 10 was already due.
    if (!fPartial) {
        MarkDue(9);
        MarkDue(5);
        MarkDue(10);
    }
    MarkDue(3);
    MarkDue(4);
    DspUpdateWin(8);
    DspUpdateWin(10);
    PRR *pr = CurrentPr();
    if (!pr || !(pr->flags & PR_FLAG_UPDATE_SUPPRESS)) {
        datawin_hooks.InvalidateShowWindow();
        window_hooks.InvalidateStackWindow();
        datawin_hooks.refresh_all_data_windows(1);
    }
    // Just 8 and 10 are refilled above; the other windows marked here keep their marks for later.
    DspTouch(vWinRing);
}

void DspMonUpdate(void) {
    if (!vfWindows)
        return;
    // Both members are marked, but the refill of 7 clears the mark of 3 as well, since they share
    // their lines.
    MarkDue(7);
    MarkDue(3);
    DspUpdateWin(7);
    DspTouch(vWinRing);
}

void DspCtraceUpdate(void) {
    if (!vfWindows)
        return;
    // Done here as well as in the fill routine, because DspUpdateWin returns before filling when
    // no trace window exists.
    if (!HasBit(DSP_TRACE, fSuppress))
        shell_hooks.XXClear(&vrgDspWin[DSP_TRACE].out);
    MarkDue(DSP_TRACE);
    DspUpdateWin(DSP_TRACE);
}

void DspRegWinLabelUpd(void) {
    // The labels are set even while vfWindows is off; only the refill depends on it.
    WWLabel(vrgDspWin[8].ww, sbRegWinLabel, 'T');
    WWLabel(vrgDspWin[4].ww, sbRegWinLabel, 'T');
    if (!vfWindows)
        return;
    MarkDue(8);
    MarkDue(4);
    // Windows 7 to 9 lie inside window 6, so with any of 6 to 9 in the ring area the register
    // window on screen is 8. Otherwise 4 is refilled if it is the one shown, and in all other
    // cases the marks wait.
    if (vWinRing >= 6 && vWinRing <= 9) {
        DspUpdateWin(8);
        DspTouch(vWinRing);
    } else if (vWinRing == 4) {
        DspUpdateWin(4);
        DspTouch(4);
    }
}

// --- Background refresh settings ---------------------------------------------------------

void DspSetUpdate(int w, int on) {
    // Reduced to 0 or 1, so the stored setting has one form for "on".
    on = on ? 1 : 0;
    switch (w) {
    case 1: case 2: case 3: case 4: case 5: case 10:
        SetBoolRes(BgResOf(w), on);
        SetBit(w, fBgRefresh, on);
        break;
    case DSP_MEM:
        SetBoolRes(kResMemory, on);
        break;
    default:
        break;
    }
    // Naming a companion changes only the primary's bit.
    SetBit(Companion(w), fBgRefresh, on);
}

// Answers from the descriptor bit, not from the stored setting, except for DSP_MEM. A window
// without a descriptor gives 0.
int DspWillUpdate(int w) {
    if (w == DSP_MEM)
        return GetBoolRes(kResMemory);
    return HasBit(w, fBgRefresh) ? 1 : 0;
}

int DspToggleUpdate(int w) {
    int now = !DspWillUpdate(w);
    DspSetUpdate(w, now);
    return now;
}

// The result lives in a static buffer that the next call overwrites. With nothing enabled it is an
// empty string.
const char *DspWillUpdateList(void) {
    static char list[64];
    static const int kOrder[] = {17, 6, 3, 18, 11, 5, 4, 2, 1, 10, 16, 20, 34};
    list[0] = '\0';
    size_t len = 0;
    for (int w : kOrder) {
        if (!DspWillUpdate(w))
            continue;
        const char *name = DspSbFWin(w);
        int n = snprintf(list + len, sizeof list - len, "%s%s", len ? "," : "", name);
        // snprintf reports the length it wanted, not what it wrote. With len 60, 4 bytes are left;
        // a comma and a 3-letter name want 4, which does not fit with the terminator, so len grows
        // by 3 to 63. Later calls then have room for just the terminator.
        if (n > 0)
            len += static_cast<size_t>(n) < sizeof list - len ? static_cast<size_t>(n)
                                                             : sizeof list - len - 1;
    }
    return list;
}

void DspSetSuppressUpdate(int w, int on) {
    on = on ? 1 : 0;
    // -1 stands for a whole set of windows, handled by calling this function again for each; the
    // calls for 3, 4 and 5 reach 7, 8 and 9 through Companion.
    if (w == -1) {
        static const int kAll[] = {1, 2, 5, 4, 3, 34, 10};
        for (int s : kAll)
            DspSetSuppressUpdate(s, on);
        return;
    }
    if ((w >= 1 && w <= 5) || w == 10)
        SetBit(w, fSuppress, on);
    SetBit(Companion(w), fSuppress, on);
}

// Sets the bits directly, because DspSetUpdate would write the settings back. SetBit knows nothing
// of pairs, so both members are listed. The argument is handed back unchanged.
int DspSetBgmodeUpdateFResources(int value) {
    static const int kWins[] = {1, 2, 5, 9, 3, 7, 4, 8, 10};
    for (int w : kWins)
        SetBit(w, fBgRefresh, GetBoolRes(BgResOf(w)));
    return value;
}

void DspUpdateInterval(void) { WriteMsg("DspUpdateInterval: not implemented yet\n"); }

// --- Refresh during background runs --------------------------------------------------------

static void RefreshSource(void) {
    int w = DspSrcViewWin();
    if (!HasBit(w, fBgRefresh) || !v)
        return;
    // The position moves to the program counter first, so that the line read from v->iline for the
    // mark belongs to it.
    SetPosition(v->adrPC);
    SetMark(v->iline);
    ShowSrcWinPos();
}

void DspTxtUpdate(void) { RefreshSource(); }

static void RefreshRegisters(void) {
    if (!HasBit(8, fBgRefresh))
        return;
    MarkDue(8);
    DspUpdateWin(8);
    DspTouch(8);
}

void DspRegUpdate(void) { RefreshRegisters(); }

// Refreshes one group of windows, or all groups for w -1; either member of a pair selects its
// group. A nonzero force refreshes a group even if its background refresh is off.
void DspBGUpdate(int w, int force) {
    if (!vfWindows)
        return;
    if (GdiTargetExecutionState() == 1 && !bgmode_simulated_bgmode_active())
        return;
    // Read before any group is refreshed, so that all of them draw from the same state.
    ReadState();
    if (w == -1 || w == 1 || w == 2) {
        // RefreshSource tests the bit itself, so force has to switch it on for the call. Both 1
        // and 2 are set because DspSrcViewWin decides which is used. DspSetUpdate also writes the
        // stored settings, so the old values must be put back afterwards.
        int was1 = DspWillUpdate(1), was2 = DspWillUpdate(2);
        if (force) {
            DspSetUpdate(1, 1);
            DspSetUpdate(2, 1);
        }
        RefreshSource();
        if (force) {
            DspSetUpdate(1, was1);
            DspSetUpdate(2, was2);
        }
    }
    if (w == -1 || w == 10) {
        if (HasBit(10, fBgRefresh) || force) {
            MarkDue(10);
            DspUpdateWin(10);
        }
    }
    if (w == -1 || w == 5 || w == 9) {
        // The bit of 5 stands for the pair, even when the caller named 9; the data group below
        // uses the bit of 3 in the same way.
        if (HasBit(5, fBgRefresh) || force)
            window_hooks.InvalidateStackWindow();
    }
    if (w == -1 || w == 4 || w == 8) {
        int was4 = DspWillUpdate(4), was8 = DspWillUpdate(8);
        if (force) {
            DspSetUpdate(4, 1);
            DspSetUpdate(8, 1);
        }
        RefreshRegisters();
        if (force) {
            DspSetUpdate(4, was4);
            DspSetUpdate(8, was8);
        }
    }
    if (w == -1 || w == 3 || w == 7) {
        if (HasBit(3, fBgRefresh) || force) {
            MarkDue(7);
            MarkDue(3);
            DspUpdateWin(7);
            DspTouch(vWinRing);
            if (shell_hooks.XvtWinHandleFAbstractWinId(AWI_DATA))
                datawin_hooks.InvalidateShowWindow();
        }
    }
    if (w == -1 || w == DSP_MEM) {
        if (GetBoolRes(kResMemory) || force)
            datawin_hooks.refresh_all_data_windows(1);
    }
}
