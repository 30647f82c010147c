// The background refresh interval dialog (171): the interval in seconds with
// its spin control, the switch that turns the periodic refresh off, and the
// kinds of window refreshed while the target runs in the background. All of
// it is settings; OK stores them and has the display layer read them again.
#include <string>

#include "cmd/display/display.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/dialogs/profile_dlgs.h"
#include "gui/shell/help.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "support/res.h"

namespace {

enum {
    kOk = 1, kCancel = 2, kHelp = 3, kDisabled = 4, kInterval = 5, kSpin = 9,
    kSource = 10, kAssembly = 11, kStack = 12, kData = 13, kRegister = 14, kTrace = 15, kMemory = 17,
};

const char kIntervalRes[] = "bgnd_exec_update_interval";
const char kDisabledRes[] = "bgnd_exec_update_disabled";

struct Refresh {
    int id;
    const char *setting;
};
const Refresh kRefresh[] = {
    {kSource, "bgnd_exec_refresh_hll_source"}, {kAssembly, "bgnd_exec_refresh_assembly"},
    {kStack, "bgnd_exec_refresh_stack"},       {kData, "bgnd_exec_refresh_data"},
    {kMemory, "bgnd_exec_refresh_memory"},     {kRegister, "bgnd_exec_refresh_register"},
    {kTrace, "bgnd_exec_refresh_trace"},
};

void ShowNumber(WINDOW dlg, long value) {
    dlg_set_text(dlg, kInterval, std::to_string(value).c_str());
}

void Create(WINDOW dlg) {
    if (WINDOW sb = dlg_ctl(dlg, kSpin))
        xvt_sbar_set_range(sb, HVSCROLL, 0, 100);
    const char *stored = GetRes(kIntervalRes);
    long interval = stored && *stored ? GetLongRes(kIntervalRes) : 2;
    ShowNumber(dlg, interval);
    bool off = GetBoolRes(kDisabledRes) || interval < 1;
    dlg_check(dlg, kDisabled, off);
    dlg_enable(dlg, kInterval, !off);
    for (const Refresh &r : kRefresh)
        dlg_check(dlg, r.id, GetBoolRes(r.setting) != 0);
    dlg_enable(dlg, kTrace, vfGdiKdiSymTabOk && GdiTraceAvailable() != 0);
}

void Spin(WINDOW dlg, int what) {
    int direction = what == SC_LINE_UP ? 1 : what == SC_LINE_DOWN ? -1 : 0;
    ShowNumber(dlg, interval_spin(dlg_text(dlg, kInterval).c_str(), direction));
    if (WINDOW field = dlg_ctl(dlg, kInterval))
        xvt_scr_set_focus_vobj(field);
    if (WINDOW sb = dlg_ctl(dlg, kSpin))
        xvt_sbar_set_pos(sb, HVSCROLL, 0);
}

void Accept(WINDOW dlg) {
    if (dlg_checked(dlg, kDisabled)) {
        SetBoolRes(kDisabledRes, 1);
    } else {
        std::string text;
        if (!dlg_text_within(dlg, kInterval, kIntervalTextMax, "interval", &text))
            return;
        long interval = 0;
        if (!interval_parse(text.c_str(), &interval)) {
            xvt_dm_post_error("Only interval values larger than 0 are allowed");
            return;
        }
        SetLongRes(kIntervalRes, interval);
        SetBoolRes(kDisabledRes, 0);
    }
    for (const Refresh &r : kRefresh)
        SetBoolRes(r.setting, dlg_checked(dlg, r.id));
    DspSetBgmodeUpdateFResources(0);
    xvt_vobj_destroy(dlg);
}

void Control(WINDOW dlg, const EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kOk:
        Accept(dlg);
        break;
    case kCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(171);
        break;
    case kDisabled:
        toggle_check_button(dlg, kDisabled);
        dlg_enable(dlg, kInterval, !dlg_checked(dlg, kDisabled));
        break;
    case kSpin:
        Spin(dlg, ev->v.ctl.ci.v.scroll.what);
        break;
    case kSource:
    case kAssembly:
    case kStack:
    case kData:
    case kRegister:
    case kTrace:
    case kMemory:
        toggle_check_button(dlg, ev->v.ctl.id);
        break;
    case kInterval:
        break;
    default:
        dlg_unrecognized_control("D_UPDATEINTERVAL", DLG_ROUTE_POST_ERROR);
        break;
    }
}

}  // namespace

long D_UPDATEINTERVAL_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        Control(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg171(void *parent) {
    // Placed beside the parent when there is one, else where the resource says.
    WINDOW p = static_cast<WINDOW>(parent);
    if (p)
        return (long)dlg_open(171, p, DLG_BESIDE_PARENT, D_UPDATEINTERVAL_eh, (long)p);
    WIN_DEF *def = xvt_res_get_dlg_def(171);
    if (!def)
        return 0;
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, D_UPDATEINTERVAL_eh, 0);
    xvt_res_free_win_def(def);
    return (long)dlg;
}
