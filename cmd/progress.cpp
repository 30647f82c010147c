// The progress indicator: the one progress window of the core's long
// operations, opened, moved and closed through the GUI services' progress
// window. Owns its handle, which the load commands' windows share.
#include "cmd/progress.h"

#include "cmd/cmd.h"
#include "gui/shell/probar.h"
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
        vhProgress = probar_create(title, text_or_empty(name));
    if (vhProgress) {
        probar_set_window_title(vhProgress, title);
        probar_set_action(vhProgress, action);
        probar_set_subject(vhProgress, subject);
        probar_display_est_time_left_prompt(vhProgress, fTimeLeft);
        probar_set_est_time_left(vhProgress, fTimeLeft ? "--:--:--" : "");
        probar_enable_cancel_button(vhProgress, fCancel);
        probar_set_range(vhProgress, low, high);
        probar_set_new_position(vhProgress, low);
    }
    WriteMsg("%s %s\n", action, subject);
}

// Without an open window (a caller that skipped the opening, or one closed
// by an abandoned command) there is nothing to move.
void progress_indicator(int position, const char *text)
{
    if (!vhProgress)
        return;
    probar_set_new_position(vhProgress, position);
    probar_set_est_time_left(vhProgress, text_or_empty(text));
}

const char *progress_terminate_indicator(const char *name)
{
    if (vhProgress)
        probar_close(vhProgress, text_or_empty(name));
    vhProgress = nullptr;
    return name;
}
