// The kernel-awareness client's error reporter: every failure of the client
// is reported here, and the library chooses (call-back 49) whether a report
// is kept quiet, shown in a box, or ends the program.
#include "gui/shell/notify.h"
#include "rtos/kdi.h"
#include "support/error.h"

int kdi_error_mode = KDI_ERRORS_QUIET;

int (*kdi_report)(int level, const char *text) = kdi_report_error;

int kdi_report_error(int level, const char *text) {
    if (!text)
        text = "";
    if (level < KDI_LEVEL_NOTICE || level > KDI_LEVEL_FATAL) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text);
        return kdi_report_error(KDI_LEVEL_FATAL, "Unknown error level\n");
    }
    if (level == KDI_LEVEL_FATAL || kdi_error_mode == KDI_ERRORS_STRICT)
        Death("%s", text);
    if (kdi_error_mode == KDI_ERRORS_MESSAGES)
        // A notice is a note, an error an error box.
        notify(level == KDI_LEVEL_NOTICE ? NOTIFY_NOTE : NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s",
               text);
    return level == KDI_LEVEL_NOTICE ? 0 : 1;
}
