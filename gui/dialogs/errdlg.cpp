// The error dialogs: a start-up error that the user may mend (target
// configuration, communication) before the start is tried again, and a
// run-time error whose operation may be retried until it succeeds. Both are
// modal and centred; leaving the program is asked once more. The message
// is the reason the user must act on, so the dialog grows to show all of it.
#include "gui/dialogs/errdlg.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "cmd/shell_hooks.h"
#include "cpu/glue.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "support/error.h"

namespace {

const char kExitQuestion[] = "Are you sure you want to exit Quorvex?";

bool ReallyExit() {
    return notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_NO, "%s", kExitQuestion) ==
           NOTIFY_ANS_YES;
}

int32_t vExitChosen = 0;

// Shows the message in the control, which grows (and the dialog with it)
// until every line of the message fits; the controls listed as below it
// move down by what it grew, and the dialog stays centred. Line ends around
// the message are dropped: they would only add empty lines.
void ShowMessage(WINDOW dlg, int id, const char *message, std::initializer_list<int> below) {
    std::string text = message ? message : "";
    size_t first = text.find_first_not_of('\n');
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of('\n') + 1 - first);
    dlg_set_text(dlg, id, text.c_str());
    WINDOW c = dlg_ctl(dlg, id);
    if (!c)
        return;
    // Drawn in the font it is measured in: the label's own default may be
    // another one.
    if (XVT_FNTID font = xvt_font_create()) {
        xvt_ctl_set_font(c, font);
        xvt_font_destroy(font);
    }
    int widest = 0, lines = 0;
    for (size_t at = 0; at <= text.size(); lines++) {
        size_t end = std::min(text.find('\n', at), text.size());
        widest = std::max(widest, xvt_dwin_get_text_width(c, text.data() + at, (int)(end - at)));
        at = end + 1;
    }
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(c, &leading, &ascent, &descent);
    // Larger than a screen would not help; the margins are the label's own.
    const int kWidest = 1000, kTallest = 700, kMargin = 8;
    RCT r{};
    xvt_vobj_get_outer_rect(c, &r);
    int grow = std::max(0, std::min(widest, kWidest) + kMargin - (r.right - r.left));
    int high = std::min(lines * (leading + ascent + descent), kTallest);
    int taller = std::max(0, high + kMargin - (r.bottom - r.top));
    if (!grow && !taller)
        return;
    // The dialog first: its controls are kept within it.
    RCT outer{};
    xvt_vobj_get_outer_rect(dlg, &outer);
    outer.left = (short)(outer.left - grow / 2);
    outer.top = (short)(outer.top - taller / 2);
    outer.right = (short)(outer.right + grow - grow / 2);
    outer.bottom = (short)(outer.bottom + taller - taller / 2);
    xvt_vobj_move(dlg, &outer);
    int bottom = r.bottom;
    r.right = (short)(r.right + grow);
    r.bottom = (short)(r.bottom + taller);
    xvt_vobj_move(c, &r);
    for (int other : below)
        if (WINDOW o = dlg_ctl(dlg, other)) {
            RCT q{};
            xvt_vobj_get_outer_rect(o, &q);
            if (q.top >= bottom) {
                q.top = (short)(q.top + taller);
                q.bottom = (short)(q.bottom + taller);
                xvt_vobj_move(o, &q);
            }
        }
}

// --- Start-up error ---------------------------------------------------------------

enum { kContinue = 1, kExit = 2, kTargetCfg = 3, kComm = 4, kInitText = 5, kInitHelp = 8 };

void InitControl(WINDOW dlg, int id) {
    switch (id) {
    case kContinue:
        xvt_vobj_destroy(dlg);
        break;
    case kExit:
        if (ReallyExit()) {
            vExitChosen = 1;
            xvt_vobj_destroy(dlg);
        }
        break;
    case kTargetCfg:
        invoke_dlg149(dlg);
        break;
    case kComm:
        invoke_dlg114(dlg);
        break;
    case kInitHelp:
        qpk_help(159);
        break;
    default:
        dlg_unrecognized_control("D_INITERROR", DLG_ROUTE_POST_ERROR);
        break;
    }
}

// --- Retry --------------------------------------------------------------------------

enum { kRetry = 1, kRetryExit = 2, kRetryText = 3, kRetryHelp = 5 };

void RetryControl(WINDOW dlg, int id) {
    auto *request = reinterpret_cast<RetryRequest *>(xvt_vobj_get_data(dlg));
    switch (id) {
    case kRetry: {
        if (!request || !request->retry) {
            xvt_vobj_destroy(dlg);
            break;
        }
        // Disabled while the retry runs: a second press cannot re-enter it.
        if (!dlg_enabled(dlg, kRetry))
            break;
        dlg_enable(dlg, kRetry, false);
        const char *again = request->retry();
        if (!again) {
            xvt_vobj_destroy(dlg);
            break;
        }
        ShowMessage(dlg, kRetryText, again, {kRetryHelp});
        dlg_enable(dlg, kRetry, true);
        break;
    }
    case kRetryExit:
        if (ReallyExit()) {
            xvt_vobj_destroy(dlg);
            Death("Exiting");
        }
        break;
    case kRetryHelp:
        qpk_help(160);
        break;
    default:
        dlg_unrecognized_control("D_RETRY", DLG_ROUTE_POST_ERROR);
        break;
    }
}

}  // namespace

long D_INITERROR_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        ShowMessage(dlg, kInitText, reinterpret_cast<const char *>(xvt_vobj_get_data(dlg)), {kInitHelp});
        dlg_enable(dlg, kComm, EmCommSetupRequired() != 0);
        vExitChosen = 0;
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);  // as continue: the start is tried again
        break;
    case E_CONTROL:
        InitControl(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

long D_RETRY_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE: {
        auto *request = reinterpret_cast<RetryRequest *>(xvt_vobj_get_data(dlg));
        ShowMessage(dlg, kRetryText, request ? request->text : "", {kRetryHelp});
        if (!request || !request->retry)
            dlg_set_label(dlg, kRetry, "OK");
        break;
    }
    case E_CLOSE:
        break;  // only its buttons end it
    case E_CONTROL:
        RetryControl(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg159(void *message) {
    vExitChosen = 0;
    WINDOW dlg = dlg_open(159, NULL_WIN, DLG_CENTRED, D_INITERROR_eh, reinterpret_cast<long>(message));
    return vExitChosen ? 0 : reinterpret_cast<long>(dlg);
}

long retry_dialog_run(RetryRequest *request) {
    return reinterpret_cast<long>(dlg_open(160, NULL_WIN, DLG_CENTRED, D_RETRY_eh, reinterpret_cast<long>(request)));
}

long invoke_dlg160(void *runError) {
    const auto *data = static_cast<const RunErrorDlgData *>(runError);
    RetryRequest request{data && data->text ? data->text : "", nullptr};
    return retry_dialog_run(&request);
}
