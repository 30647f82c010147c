// The interpreter's hook tables into the GUI (shell_hooks.h) and their
// defaults: the answers with no GUI up. Boxes are printed, a Yes/No question
// on a terminal reads its answer, no GUI window is ever open, so the display
// windows' collectors only gather lines and the window refreshes, marks and
// dialogs do nothing.
//
// Owns `shell_hooks`, `window_hooks`, `datawin_hooks`, `analysis_hooks`,
// `dialog_hooks` and the shell's window handles `bar_container`,
// `TOOLBOX_DLG`, `NCMDWIN`.
#include "cmd/shell_hooks.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "cmd/display/dspkit.h"
#include "cmd/display/outbuf.h"
#include "cmd/nw.h"
#include "cmd/playback.h"
#include "expr/monitor.h"
#include "support/output.h"

XvtWindow *bar_container = nullptr;
XvtWindow *TOOLBOX_DLG = nullptr;
void *NCMDWIN = nullptr;

namespace {

// --- Messages and questions ------------------------------------------------------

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

// Prints the text (errors and fatal errors on stderr, notes and questions on
// stdout, each ending with a line end). A Yes/No question on a terminal reads
// the answer; otherwise (a pipe, or only one button) the default is taken.
int default_notify(int level, int buttons, int defaultButton, const char *fmt, ...)
    QPK_PRINTF(4, 5);
int default_notify(int level, int buttons, int defaultButton, const char *fmt, ...) {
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

int default_prints_instead_of_pops_up(void) { return 1; }
// No boxes to hide and no status bar.
void default_set_visible(int) {}
void default_statbar_message(const char *) {}
// No dialogs: every dialog answers 0 (for the start-up error: do not go on).
int default_invoke(int, void *) { return 0; }
// No pointer to change.
void default_pointer(void) {}

// --- Progress windows: nothing is shown -----------------------------------------

// One object stands for every window, so that a handle is never null; the
// handle is only handed back, never looked into (the shell's window record
// is its own).
PROBAR default_probar_create(const char *, const char *) {
    static char window;
    return reinterpret_cast<PROBAR>(&window);
}
void default_probar_text(PROBAR, const char *) {}
void default_probar_flag(PROBAR, int) {}
void default_probar_range(PROBAR, long, long) {}
void default_probar_position(PROBAR, long) {}

// --- External-interface events: nobody listens ------------------------------------

void default_dde_report_event(const char *, const char *, ...) QPK_PRINTF(2, 3);
void default_dde_report_event(const char *, const char *, ...) {}
bp_breakpoint_t *default_dde_report_breakpoint_hit(bp_breakpoint_t *bp) { return bp; }

// --- Toolbar and menus: none yet ---------------------------------------------------

void default_update_toolbar(XvtWindow *) {}
void default_remove_menu_items(int) {}

// --- Window administration: no GUI window is ever open ---------------------------

void default_XXAddStr(XXOutputBuffer *out, const char *text, int fCmdWin) {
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
        window_hooks.CmdOutput(out->line);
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

void default_XXClear(XXOutputBuffer *out) {
    if (!out)
        return;
    delete out->lines;
    out->lines = new XXLineList;
    out->len = 0;
    out->line[0] = '\0';
}

void default_XXUpdateWin(XXOutputBuffer *) {}
XvtWindow *default_window_of_kind(int) { return nullptr; }
void default_display_window(XvtWindow *, int) {}
void default_event_to_kind(int, int) {}
void default_event_to_window(XvtWindow *, int) {}

// The rectangle-setting names of the window kinds, by abstract window id.
const char *const kWinSettingName[] = {
    "window_source", "window_trace", "window_stack", "window_register", "window_data",
    "window_command", "window_tasks", "window_mailboxes", "window_queues", "window_pipes",
    "window_semaphores", "window_eventgroups", "window_signals", "window_timers",
    "window_hisrs", "window_partition_memory", "window_dynamic_memory", "window_resources",
    "window_miscellaneous", "none", "window_symreg", "none", "terminal",
};
enum { kWinKinds = sizeof kWinSettingName / sizeof kWinSettingName[0] };

int default_valid_kind(int id) { return id >= 0 && id < kWinKinds; }

int default_window_status(int id, XvtWindow **win, char *name, int *fOpen) {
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

int default_multiple_instances(int id) {
    return id == 3 || id == 4 || id == 19 || id == 20 || id == 21 || id == 22;
}

OpenWindowNode *default_first_open_window(OpenWindowIter *it) {
    if (it)
        *it = nullptr;
    return nullptr;
}
OpenWindowNode *default_next_open_window(OpenWindowIter *) { return nullptr; }

// No display: every rectangle is empty and there is no screen size to keep.
void default_window_rct(XvtWindow *, RCT *rct) { dspkit_empty_rct(rct); }
void default_set_screen_rct(void) {}

// --- The source, code and command windows: none is open ------------------------

int default_no_window(void) { return 0; }
void default_source_type(int) {}
void default_expose(long, ADRT, int) {}
void default_mark(long, const char *, ADRT, int16_t, int16_t) {}
void default_trace(int) {}
void default_nothing(void) {}

char *default_line_number_string(char *buf, size_t size, long line) {
    if (buf && size > 0)
        snprintf(buf, size, "%*ld ", 5, line);
    return buf;
}

void default_cmd_output(const char *) {}

// The core's own playback file serves: the terminal loop's line source reads
// it, with the single-step question when the playback is not continuous.
void default_playback(int, const char *name, int continuous) {
    SetPlayback(name, 0, (int16_t)(continuous ? 0 : 1));
}

// No command window exists, so it keeps no history.
void default_add_history(int, const char *) {}
void default_enforce_io_config(void *, int) {}

// The external editor is started by the source window, which comes with the
// GUI.
int default_edit_source(void) {
    Xprintf("Editing the source in the external editor comes with the GUI\n");
    return 0;
}

// --- The data windows: none is open -----------------------------------------------

void default_refresh_data(int) {}

// No data window: the items are the data monitors, printed after each run.
void default_add_data_item(const char *text) {
    if (text)
        InsertMon(text, (int)strlen(text));
}
void default_delete_data_item(int label) { DeleteMon(label); }
void default_display_data_items(void) { PrintAllMon(); }

// --- The data-analysis windows: no graph window is open -----------------------------

void default_close_graph(const char *) {}

// --- The dialogs: none is ever open ------------------------------------------------

void default_toolbox_rct(XvtWindow *) {}
void default_dlg152(void *, int) {}

}  // namespace

constexpr ShellHooks kShellDefaults = {
    .notify = default_notify,
    .notify_prints_instead_of_pops_up = default_prints_instead_of_pops_up,
    .notify_set_visible = default_set_visible,
    .StatbarMessage = default_statbar_message,
    .invoke = default_invoke,
    .mouse_pointer_suspended = default_pointer,
    .mouse_pointer_activated = default_pointer,
    .probar_create = default_probar_create,
    .probar_set_window_title = default_probar_text,
    .probar_set_action = default_probar_text,
    .probar_set_subject = default_probar_text,
    .probar_display_est_time_left_prompt = default_probar_flag,
    .probar_set_est_time_left = default_probar_text,
    .probar_enable_cancel_button = default_probar_flag,
    .probar_set_range = default_probar_range,
    .probar_set_new_position = default_probar_position,
    .probar_close = default_probar_text,
    .dde_report_event = default_dde_report_event,
    .dde_report_breakpoint_hit = default_dde_report_breakpoint_hit,
    .UpdateToolbarControls = default_update_toolbar,
    .RemoveMenuItems = default_remove_menu_items,
    .is_quit_OK = nw_is_quit_OK,
    .XXAddStr = default_XXAddStr,
    .XXClear = default_XXClear,
    .XXUpdateWin = default_XXUpdateWin,
    .XvtWinHandleFAbstractWinId = default_window_of_kind,
    .DisplayWindow = default_display_window,
    .send_user_event2abstract_window = default_event_to_kind,
    .send_user_event2xvt_window = default_event_to_window,
    .ValidAbstractWinId = default_valid_kind,
    .getWindowStatus = default_window_status,
    .WinHasMultipleInstances = default_multiple_instances,
    .GetFirstOpenWindow = default_first_open_window,
    .GetNextOpenWindow = default_next_open_window,
    .GetWindowRct = default_window_rct,
    .SetScreenRctRes = default_set_screen_rct,
};

constexpr WindowHooks kWindowDefaults = {
    .active_HLL_SrcWindow = default_no_window,
    .setSrcWindowType = default_source_type,
    .XXExposeTxt = default_expose,
    .XXMarkTxt = default_mark,
    .XXDspCtrace = default_trace,
    .empty_asm_window_cache = default_nothing,
    .InvalidateStackWindow = default_nothing,
    .srcwin_get_line_number_string = default_line_number_string,
    .CmdOutput = default_cmd_output,
    .XXPlayback = default_playback,
    .CmdWinSendingEmulatorCommand = default_no_window,
    .XXAddHistory = default_add_history,
    .startup_enforce_IO_config = default_enforce_io_config,
    .ExecEditSource = default_edit_source,
};

constexpr DataWinHooks kDataWinDefaults = {
    .InvalidateShowWindow = default_nothing,
    .refresh_all_data_windows = default_refresh_data,
    .set_memory_window_resources = default_nothing,
    .ShowAddDataItemByCmd = default_add_data_item,
    .ShowDeleteDataItemByCmd = default_delete_data_item,
    .ShowDisplayDataItemsByCmd = default_display_data_items,
};

constexpr AnalysisHooks kAnalysisDefaults = {
    .sgw_close_window = default_close_graph,
};

constexpr DialogHooks kDialogDefaults = {
    .SetToolboxRct = default_toolbox_rct,
    .invoke_dlg152 = default_dlg152,
};

const ShellHooks shell_hook_defaults = kShellDefaults;
const WindowHooks window_hook_defaults = kWindowDefaults;
const DataWinHooks datawin_hook_defaults = kDataWinDefaults;
const AnalysisHooks analysis_hook_defaults = kAnalysisDefaults;
const DialogHooks dialog_hook_defaults = kDialogDefaults;
ShellHooks shell_hooks = kShellDefaults;
WindowHooks window_hooks = kWindowDefaults;
DataWinHooks datawin_hooks = kDataWinDefaults;
AnalysisHooks analysis_hooks = kAnalysisDefaults;
DialogHooks dialog_hooks = kDialogDefaults;
