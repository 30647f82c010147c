// Minimal bodies of the application shell's message boxes, dialogs and
// window administration until the GUI is built. With no GUI every box is
// printed instead, and no GUI window is ever open: the display windows'
// collectors only gather lines.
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

// No boxes to hide and no status bar.
QPK_INTERIM void notify_set_visible(int) {}
QPK_INTERIM void StatbarMessage(const char *) {}

// No dialogs: every dialog answers 0 (for the start-up error: do not go on).
QPK_INTERIM int invoke(int, void *) { return 0; }

// No toolbar or menus yet, and so no deferred menu command.
QPK_INTERIM void UpdateControls(void *) {}
QPK_INTERIM void zrnmenu_exec_enqueued_command(void) {}

// --- Window administration: no GUI window is ever open ------------------------

#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"

QPK_INTERIM void XXAddStr(XXOutputBuffer *out, const char *text, int fCmdWin) {
    if (!out || !text)
        return;
    size_t n = strlen(text);
    size_t room = static_cast<size_t>(XX_LINE_MAX - out->len);
    size_t take = n < room ? n : room;
    memcpy(out->line + out->len, text, take);
    out->len += static_cast<int>(take);
    out->line[out->len] = '\0';
    if (n == 0 || text[n - 1] != '\n')
        return;
    if (fCmdWin) {
        // A line cut at the limit keeps its end.
        if (out->line[out->len - 1] != '\n') {
            out->line[out->len - 1] = '\n';
        }
        CmdOutput(out->line);
    } else {
        if (!out->lines)
            out->lines = new XXLineList;
        std::string line(out->line, static_cast<size_t>(out->len));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        out->lines->lines.push_back(std::move(line));
    }
    out->len = 0;
    out->line[0] = '\0';
}

QPK_INTERIM void XXClear(XXOutputBuffer *out) {
    if (!out)
        return;
    delete out->lines;
    out->lines = new XXLineList;
    out->len = 0;
    out->line[0] = '\0';
}

QPK_INTERIM void XXUpdateWin(XXOutputBuffer *) {}

QPK_INTERIM WINDOW XvtWinHandleFAbstractWinId(int) { return nullptr; }
QPK_INTERIM void DisplayWindow(WINDOW, int) {}
QPK_INTERIM void send_user_event2abstract_window(int, int) {}
QPK_INTERIM void send_user_event2xvt_window(WINDOW, int) {}

// --- The command queue and the busy pointer --------------------------------
// Without the GUI's timer the queue is a plain FIFO that whoever owns the
// loop drains; a pointer does not exist.
#include <deque>
#include <new>
#include <string>

#include "cmd/cmd.h"
#include "gui/shell/cmdqueue.h"
#include "instrument/gdi.h"

namespace {
struct QueuedLine {
    bool fNull;
    std::string text;
    CmdQueueFn before, after;
    void *data;
};

std::deque<QueuedLine> &CmdQueue() {
    static std::deque<QueuedLine> queue;
    return queue;
}
}  // namespace

QPK_INTERIM int cmd_queue_append_entry(const char *text, CmdQueueFn before, CmdQueueFn after,
                                       void *data) {
    try {
        CmdQueue().push_back(QueuedLine{text == nullptr, text ? text : "", before, after, data});
    } catch (const std::bad_alloc &) {
        return 0;
    }
    return 1;
}

QPK_INTERIM int cmd_queue_handle_entry(void) {
    if (CmdQueue().empty() || CmdInterpreterBusy() || !gdi_GotInterfaceAccess())
        return 0;
    QueuedLine line = CmdQueue().front();
    CmdQueue().pop_front();
    SetCmdInterpreterBusy();
    if (line.before)
        line.before(0, line.data);
    int ok = HandleCmdInputWoLockingGdi(line.fNull ? nullptr : line.text.c_str());
    if (line.after)
        line.after(ok ? 0 : 1, line.data);
    SetCmdInterpreterRdy();
    gdi_ReleaseInterfaceLock();
    return 1;
}

QPK_INTERIM void cmd_queue_flush(void) {
    while (!CmdQueue().empty()) {
        QueuedLine line = CmdQueue().front();
        CmdQueue().pop_front();
        if (line.before)
            line.before(2, line.data);
        if (line.after)
            line.after(2, line.data);
    }
}

QPK_INTERIM void mouse_pointer_suspended(void) {}
QPK_INTERIM void mouse_pointer_activated(void) {}
