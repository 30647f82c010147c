// The progress indicator: the one progress window of the core's long
// operations, opened, moved and closed through the GUI services' progress
// window. Owns its handle, which the load commands' windows share.
#include "cmd/progress.h"

#include "cmd/cmd.h"
#include "cmd/shell_hooks.h"
#include "support/output.h"

PROBAR vhProgress = nullptr;

static const char *text_or_empty(const char *text) { return text ? text : ""; }

void progress_init_indicator(const char *title, const char *action, const char *subject,
                             const char *name, int fTimeLeft, int fCancel, int low, int high)
{
    title = text_or_empty(title);
    action = text_or_empty(action);
    subject = text_or_empty(subject);
    if (!vhProgress)
        vhProgress = shell_hooks.probar_create(title, text_or_empty(name));
    if (vhProgress) {
        shell_hooks.probar_set_window_title(vhProgress, title);
        shell_hooks.probar_set_action(vhProgress, action);
        shell_hooks.probar_set_subject(vhProgress, subject);
        shell_hooks.probar_display_est_time_left_prompt(vhProgress, fTimeLeft);
        shell_hooks.probar_set_est_time_left(vhProgress, fTimeLeft ? "--:--:--" : "");
        shell_hooks.probar_enable_cancel_button(vhProgress, fCancel);
        shell_hooks.probar_set_range(vhProgress, low, high);
        shell_hooks.probar_set_new_position(vhProgress, low);
    }
    WriteMsg("%s %s\n", action, subject);
}

// Without an open window (a caller that skipped the opening, or one closed
// by an abandoned command) there is nothing to move.
void progress_indicator(int position, const char *text)
{
    if (!vhProgress)
        return;
    shell_hooks.probar_set_new_position(vhProgress, position);
    shell_hooks.probar_set_est_time_left(vhProgress, text_or_empty(text));
}

const char *progress_terminate_indicator(const char *name)
{
    if (vhProgress)
        shell_hooks.probar_close(vhProgress, text_or_empty(name));
    vhProgress = nullptr;
    return name;
}
