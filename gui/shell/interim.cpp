// Minimal bodies of the application shell's message boxes and dialogs until
// the GUI is built. With no GUI every box is printed instead.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "support/compiler.h"

// Prints the text (errors and fatal errors on stderr, notes and questions on
// stdout, each ending with a line end) and answers with the default button.
QPK_INTERIM int notify(int level, int, int defaultButton, const char *fmt, ...) {
    FILE *fp = level >= NOTIFY_ERROR ? stderr : stdout;
    if (fmt) {
        char text[4096];
        va_list ap;
        va_start(ap, fmt);
        if (vsnprintf(text, sizeof text, fmt, ap) < 0)
            text[0] = '\0';
        va_end(ap);
        size_t len = strlen(text);
        fputs(text, fp);
        if (len == 0 || text[len - 1] != '\n')
            fputc('\n', fp);
        fflush(fp);
    }
    switch (defaultButton) {
    case NOTIFY_BTN_YES:
        return NOTIFY_ANS_YES;
    case NOTIFY_BTN_NO:
        return NOTIFY_ANS_NO;
    default:
        return NOTIFY_ANS_OK;
    }
}

QPK_INTERIM int notify_prints_instead_of_pops_up(void) { return 1; }

// No dialogs: every dialog answers 0 (for the start-up error: do not go on).
QPK_INTERIM int invoke(int, void *) { return 0; }

// No toolbar or menus yet, and so no deferred menu command.
QPK_INTERIM void UpdateControls(void *) {}
QPK_INTERIM void zrnmenu_exec_enqueued_command(void) {}
