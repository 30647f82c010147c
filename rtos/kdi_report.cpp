// The kernel-awareness client's error reporter: every failure of the client
// is reported here, and the library chooses (call-back 49) whether a report
// is kept quiet, shown in a box, or ends the program.
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/ground.h"

int kdi_error_mode = KDI_ERRORS_QUIET;

int (*kdi_report)(int level, const char *text) = kdi_report_error;

int kdi_report_error(int level, const char *text) {
    if (!text)
        text = "";
    if (level < KDI_LEVEL_NOTICE || level > KDI_LEVEL_FATAL) {
        ground_hooks.box(GROUND_BOX_ERROR, text);
        return kdi_report_error(KDI_LEVEL_FATAL, "Unknown error level\n");
    }
    if (level == KDI_LEVEL_FATAL || kdi_error_mode == KDI_ERRORS_STRICT)
        Death("%s", text);
    if (kdi_error_mode == KDI_ERRORS_MESSAGES)
        // A notice is a note, an error an error box.
        ground_hooks.box(level == KDI_LEVEL_NOTICE ? GROUND_BOX_NOTE : GROUND_BOX_ERROR, text);
    return level == KDI_LEVEL_NOTICE ? 0 : 1;
}
