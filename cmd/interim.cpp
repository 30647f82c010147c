// Minimal bodies of the command queue until the application shell drains it
// from its timer: a plain FIFO that whoever owns the loop drains. The queue
// is the interpreter's, as -nw needs it as much as the GUI. Also the
// data-analysis windows' refresh commands, which are the interpreter's too:
// until they are built they say so and refuse.
#include <deque>
#include <new>
#include <string>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/plotcmd.h"
#include "instrument/gdi.h"
#include "support/compiler.h"
#include "support/output.h"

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

// --- The data-analysis windows' refresh commands ----------------------------

namespace {
int not_built(void) {
    Xprintf("Plot scripts and graph windows are not built yet\n");
    return 0;
}
}  // namespace

QPK_INTERIM int daw_add_update_command(const char *, const char *) { return not_built(); }
QPK_INTERIM int daw_add_update_commands(const char *, UDFAppendFn) { return not_built(); }
QPK_INTERIM int daw_clear_update_commands(const char *) { return not_built(); }
