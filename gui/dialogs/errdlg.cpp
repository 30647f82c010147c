// The error dialogs: a start-up error that the user may mend (target
// configuration, communication) before the start is tried again, and a
// run-time error whose operation may be retried until it succeeds. Both are
// modal and centred; leaving the program is asked once more.
#include "gui/dialogs/errdlg.h"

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
        dlg_set_text(dlg, kRetryText, again);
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
        dlg_set_text(dlg, kInitText, reinterpret_cast<const char *>(xvt_vobj_get_data(dlg)));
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
        dlg_set_text(dlg, kRetryText, request ? request->text : "");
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
