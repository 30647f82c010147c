// Minimal bodies of the application shell's message boxes, dialogs and
// window administration until the GUI is built. With no GUI every box is
// printed instead, and no GUI window is ever open: the display windows'
// collectors only gather lines.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"

namespace {

int DefaultAnswer(int defaultButton) {
    switch (defaultButton) {
    case NOTIFY_BTN_YES:
        return NOTIFY_ANS_YES;
    case NOTIFY_BTN_NO:
        return NOTIFY_ANS_NO;
    default:
        return NOTIFY_ANS_OK;
    }
}

// One line of the terminal, read a byte at a time so that nothing behind it
// is taken from the command loop; false at the end of input.
bool ReadTerminalLine(std::string *line) {
    line->clear();
    for (;;) {
        char c;
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        if (line->size() < 256)
            *line += c;
    }
}

// A question on a terminal: "y" or "n" (either case, blanks around it
// ignored), an empty line or the end of input for the default; anything
// else asks again.
int AskTerminal(int defaultButton) {
    std::string line;
    for (;;) {
        if (!ReadTerminalLine(&line))
            return DefaultAnswer(defaultButton);
        size_t b = line.find_first_not_of(" \t\r");
        size_t e = line.find_last_not_of(" \t\r");
        std::string word = b == std::string::npos ? "" : line.substr(b, e - b + 1);
        if (word.empty())
            return DefaultAnswer(defaultButton);
        if (word == "y" || word == "Y")
            return NOTIFY_ANS_YES;
        if (word == "n" || word == "N")
            return NOTIFY_ANS_NO;
        fputs("Please answer y or n: ", stdout);
        fflush(stdout);
    }
}

}  // namespace

// Prints the text (errors and fatal errors on stderr, notes and questions on
// stdout, each ending with a line end). A Yes/No question on a terminal reads
// the answer; otherwise (a pipe, or only one button) the default is taken.
QPK_INTERIM int notify(int level, int buttons, int defaultButton, const char *fmt, ...) {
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
    if ((buttons & (NOTIFY_BTN_YES | NOTIFY_BTN_NO)) && isatty(STDIN_FILENO))
        return AskTerminal(defaultButton);
    return DefaultAnswer(defaultButton);
}

QPK_INTERIM int notify_prints_instead_of_pops_up(void) { return 1; }

// The toolkit's internal-error report: a fatal box.
QPK_INTERIM void xvt_interr(unsigned code) { notify(NOTIFY_FATAL, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Quorvex internal error: %u", code); }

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
// No cell window is ever open.
QPK_INTERIM void cell_for_all_class_windows(const char *, void (*)(WINDOW, void *), void *) {}

// --- The window command lines and the busy pointer ------------------------
// The queue is the interpreter's (cmd/cmdqueue.h); a pointer does not exist.
#include "cmd/cmd.h"
#include "gui/shell/cmdqueue.h"
#include "instrument/gdi.h"

// A command line of a window: queued while a command runs, else run after
// the lines queued before it.
QPK_INTERIM int HandleWinCmdInput(WINDOW win, const char *text) {
    if (CmdInterpreterBusy()) {
        if (!cmd_queue_append_entry(text, nullptr, nullptr, nullptr)) {
            notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Internal error");
        }
        return 0;
    }
    while (cmd_queue_handle_entry()) {
    }
    SetCmdInterpreterBusy();
    int rc;
    if (gdi_GotInterfaceAccess()) {
        struct Held {
            ~Held() { gdi_ReleaseInterfaceLock(); }
        } held;
        rc = HandleCmdInputWoLockingGdi(text);
    } else {
        rc = cmd_queue_append_entry(text, nullptr, nullptr, nullptr) ? 1 : 0;
    }
    SetCmdInterpreterRdy();
    UpdateControls(win);
    return rc;
}

QPK_INTERIM void mouse_pointer_suspended(void) {}
QPK_INTERIM void mouse_pointer_activated(void) {}

// --- Window kinds, toolbar, menus and status bar without a GUI ---------------

#include "gui/shell/menu.h"

namespace {
// The rectangle-setting names of the window kinds, by abstract window id.
const char *const kWinSettingName[] = {
    "window_source", "window_trace", "window_stack", "window_register", "window_data",
    "window_command", "window_tasks", "window_mailboxes", "window_queues", "window_pipes",
    "window_semaphores", "window_eventgroups", "window_signals", "window_timers",
    "window_hisrs", "window_partition_memory", "window_dynamic_memory", "window_resources",
    "window_miscellaneous", "none", "window_symreg", "none", "terminal",
};
enum { kWinKinds = sizeof kWinSettingName / sizeof kWinSettingName[0] };
}  // namespace

QPK_INTERIM int ValidAbstractWinId(int id) { return id >= 0 && id < kWinKinds; }

QPK_INTERIM int getWindowStatus(int id, WINDOW *win, char *name, int *fOpen) {
    if (win)
        *win = nullptr;
    if (fOpen)
        *fOpen = 0;
    if (name)
        name[0] = '\0';
    if (id < 0 || id >= kWinKinds)
        return -1;
    if (name)
        snprintf(name, WIN_SETTING_NAME_MAX, "%s", kWinSettingName[id]);
    return 0;
}

QPK_INTERIM int WinHasMultipleInstances(int id) {
    return id == 3 || id == 4 || id == 19 || id == 20 || id == 21 || id == 22;
}

QPK_INTERIM OpenWindowNode *GetFirstOpenWindow(OpenWindowIter *it) {
    if (it)
        *it = nullptr;
    return nullptr;
}
QPK_INTERIM OpenWindowNode *GetNextOpenWindow(OpenWindowIter *) { return nullptr; }

QPK_INTERIM void GetWindowRct(WINDOW, RCT *rct) {
    if (rct)
        *rct = RCT{0, 0, 0, 0};
}
// No display: there is no screen size to keep.
QPK_INTERIM void SetScreenRctRes(void) {}

QPK_INTERIM WINDOW bar_container = nullptr;
QPK_INTERIM WINDOW TOOLBOX_DLG = nullptr;
QPK_INTERIM void UpdateToolbarControls(WINDOW) {}

// The kernel-awareness library's menu items, kept for the menu bars to come.
namespace {
std::vector<KdiMenuItem> &KdiMenuItems() {
    static std::vector<KdiMenuItem> items;
    return items;
}
}  // namespace

QPK_INTERIM void AddKdiMenuItems(int count, const KdiMenuItem *items) {
    if (!items || count <= 0)
        return;
    try {
        KdiMenuItems().insert(KdiMenuItems().end(), items, items + count);
    } catch (const std::bad_alloc &) {
    }
}

QPK_INTERIM void RemoveMenuItems(int kind) {
    if (kind == MENU_ITEMS_KERNEL)
        KdiMenuItems().clear();
}
// No toolbar to animate steps from.
QPK_INTERIM int AnimateMode(void) { return 0; }
QPK_INTERIM void ClrAnimateMode(void) {}

// --- Progress windows: nothing is shown without the GUI -----------------------
#include "gui/shell/probar.h"

struct ProbarWindow {
    int unused;
};

// One window object stands for every window, so that a handle is never null.
QPK_INTERIM PROBAR probar_create(const char *, const char *) {
    static ProbarWindow window;
    return &window;
}
QPK_INTERIM void probar_set_window_title(PROBAR, const char *) {}
QPK_INTERIM void probar_set_action(PROBAR, const char *) {}
QPK_INTERIM void probar_set_subject(PROBAR, const char *) {}
QPK_INTERIM void probar_display_est_time_left_prompt(PROBAR, int) {}
QPK_INTERIM void probar_set_est_time_left(PROBAR, const char *) {}
QPK_INTERIM void probar_enable_cancel_button(PROBAR, int) {}
QPK_INTERIM void probar_set_range(PROBAR, long, long) {}
QPK_INTERIM void probar_set_new_position(PROBAR, long) {}
QPK_INTERIM void probar_close(PROBAR, const char *) {}
