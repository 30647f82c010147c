// The debugger's GUI application: what runs before the framework creates the
// task window (the process, the settings, the target-dependent module, the
// framework's variables and listeners), the start that brings the debugger
// up once the task window exists, the quit that the framework asks leave
// for, the task window's "View" popup, and the toolkit's error reporters.
//
// The listeners run inside the toolkit's event dispatch: a user error in
// one is shown and ends that listener, never the program. Boxes go through
// the interpreter's hook table, where the shell's notify is installed.
#include "gui/shell/app.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/desktop.h"
#include "cmd/display/dspkit.h"
#include "cmd/optfile.h"
#include "cmd/os.h"
#include "cmd/shell_hooks.h"
#include "cmd/startup.h"
#include "cpu/cpu.h"
#include "cpu/glue.h"
#include "gui/analysis/sgw.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/termwin.h"
#include "gui/framework/popup.h"
#include "gui/framework/rgui.h"
#include "gui/framework/timer.h"
#include "gui/shell/geometry.h"
#include "gui/shell/history.h"
#include "gui/shell/invoke.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/probar.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "gui/shell/ximage.h"
#include "gui/windows/kdi_win.h"
#include "gui/windows/windows.h"
#include "instrument/services.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/timer.h"
#include "support/winres.h"
#include "target/target.h"

// Holds the count in step with glob_argv: app_main stores what InitEnv returns, and Start lowers
// it to the entries that are not null before InitQpkHostExecEnvironment gives the final value.
int glob_argc = 0;
char **glob_argv = nullptr;
int task_toolbar_visible = 1;
int task_statbar_visible = 1;
// app_main overwrites the three names once the target module has answered, but not the two ids. It
// publishes the same 1052 and 148 as "#1052" and "#148" in the framework's variables, so a changed
// id has to change in both places.
XVT_CONFIG xvt_config = {1052, 148, "qpk", "Quorvex", "Quorvex"};
// The listeners and QuitAnswer read this table at each call, so an entry replaced at run time
// takes effect with the next event.
AppDispatch app_dispatch = {do_MB_COMMAND, DoToolbarRequest, invoke_dlg151};

namespace {

// The names EmApplName gives live in its buffers; the framework reads them
// once, when it starts.
const char *vBaseName = "qpk";
const char *vApplName = "Quorvex";
const char *vTitle = "Quorvex";

// Runs work inside a recovery point of its own: a user error is reported
// (by the unwinding call) and the caller goes on.
template <typename F> void Guarded(F work) {
    // The recovery point lives inside the try block, so it is gone before the handler runs. Only
    // QpkUnwind is caught; any other exception passes through. Work done before the unwinding is
    // not undone: a Start cut short leaves qpk_state at 1.
    try {
        RecoveryPoint guard;
        work();
    } catch (const QpkUnwind &) {
    }
}

bool Named(const char *name) { return name && *name && std::strcmp(name, "unknown") != 0; }

WINDOW TaskWindow() { return reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW)); }

// The window "gui.request.xvt-window-id" names; the task window for 0 or
// none.
WINDOW RequestWindow() {
    // The window handle travels through the variable as a plain number, so a missing variable and
    // a stored 0 both end at the task window.
    str_t *id = vr_get("gui.request.xvt-window-id");
    long w = id ? vr_to_long(id) : 0;
    return w ? reinterpret_cast<WINDOW>(w) : TaskWindow();
}

// True when the variable reads exactly "#t".
bool KeyDown(const char *name) {
    // Compares the text itself, so a value such as "1" counts as not pressed;
    // app_gui_menu_listener reads the same variables through vr_to_bool instead.
    str_t *v = vr_get(name);
    return v && std::strcmp(str(v), "#t") == 0;
}

// The quit answer: the exit form of the save-options dialog, then the end
// of the session in the core; 16 bits of its answer.
int QuitAnswer(WINDOW win) {
    // Any answer but OK returns before TermZRN is reached, so a cancelled dialog leaves the
    // session running.
    if (app_dispatch.dlg151(win, 1) != NOTIFY_ANS_OK)
        return 0;
    // The save setting is read only after the dialog has returned OK. The outer cast keeps the low
    // 16 bits of the result, and both callers take 0 as "not ended".
    return (int16_t)TermZRN((int16_t)GetBoolRes("desktop_options_save"));
}

// The GUI is brought up once the task window exists.
void Start() {
    // qpk_state follows the start: 0 from app_main, 1 while this function runs, 2 only when its
    // last step is done.
    qpk_state = 1;
    // A run with a watchdog has nobody to answer a box: from here on a box
    // is shown and left, so that a fatal error (its box, then its end) ends
    // the run with its status at once instead of at the watchdog.
    if (ResHasValue("#timeout") && app_timeout_ms(GetIntRes("#timeout")) > 0)
        xvt_dm_set_unattended(true);
    InitSignals();
    // Closes the gaps in place: {"qpk", null, "-x"} with a count of 3 becomes {"qpk", "-x"} with a
    // count of 2. kept never passes i, so no entry is overwritten before it has been read.
    int kept = 0;
    for (int i = 0; i < glob_argc; i++)
        if (glob_argv[i])
            glob_argv[kept++] = glob_argv[i];
    // When nothing was dropped, this writes at index glob_argc, so the vector must have a slot for
    // the terminator beyond its counted entries, as the argv of main has.
    if (glob_argv)
        glob_argv[kept] = nullptr;
    glob_argc = kept;
    glob_argc = InitQpkHostExecEnvironment(glob_argc, glob_argv);
    if (!timer_init())
        shell_hooks.notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                           "Could not initialize timers. Some functions may not perform correctly.");
    // Has to follow timer_init, because the watchdog is itself a timer_call. A failed timer_init
    // is only reported, and the start goes on.
    app_arm_watchdog();
    WINDOW task = TaskWindow();
    xvt_vobj_set_visible(task, false);
    CreateToolbar();
    // Runs before DisplayWindow, so that the command window is opened when the stored rectangles
    // have already been rewritten.
    app_migrate_rectangles();
    DisplayWindow(nullptr, AWI_COMMAND);
    // From here on a context request for the popup rebuilds it. The direct call that follows
    // publishes the first one, so a menu exists before any request arrives.
    vr_listen("gui.context-request", app_context_request_listener, task);
    build_taskwin_popup_menu(task);
    UpdateGuiMenu();
    history_init_admin();
    qpk_state = 2;
}

void QuitRequest() {
    // A non-zero answer means the session has been ended, and what remains is to shut down and
    // release the images and the registered name. The QuitRequest path leaves "gui.quit-ok" alone
    // in that case.
    int r = QuitAnswer(TaskWindow());
    if (r) {
        ShutdownQpk();
        qpk_image_destroy_data();
        rgui_app_free_name(0);
        return;
    }
    // The refusal goes back to the framework through this variable, since a listener has no return
    // value.
    vr_setf("gui.quit-ok", "#f");
}

}  // namespace

// --- The entry ------------------------------------------------------------------

int app_main(int argc, char **argv) {
    qpk_state = 0;
    // The program entry has expanded the option files; later expansions
    // report here.
    af_set_error_handler("mfk", app_option_file_error);
    glob_argc = argc;
    glob_argv = argv;
    // Taken before InitEnv works on the vector, so it is the program name as passed in; null when
    // there are no arguments.
    main_argv0 = argc > 0 && argv ? argv[0] : nullptr;
    glob_argc = InitEnv(glob_argc, glob_argv);
    InitResources(glob_argc, glob_argv, nullptr);
    // The module must be loaded before EmApplName is asked below, because the target can supply
    // the names. The settings read next need InitResources to have run.
    load_target_dependent_stuff(nullptr);
    task_toolbar_visible = !GetBoolRes("task_toolbar_hidden");
    task_statbar_visible = !GetBoolRes("task_statbar_hidden");
    xvt_vobj_set_attr(NULL_WIN, ATTR_X_MOTIF_13004, 1);
    xvt_vobj_set_attr(NULL_WIN, ATTR_X_SHOW_TASK_WINDOW, 0);
    const char *ab = nullptr;
    EmApplName(&vBaseName, &vApplName, &vTitle, &ab);
    // A target module that names nothing answers "unknown".
    if (!Named(vBaseName))
        vBaseName = "qpk";
    if (!Named(vApplName))
        vApplName = "Quorvex";
    // Comes after the application name has been settled, because the title falls back to it: three
    // answers of "unknown" give "qpk", "Quorvex" and "Quorvex".
    if (!Named(vTitle))
        vTitle = vApplName;
    xvt_config.base_appl_name = vBaseName;
    xvt_config.appl_name = vApplName;
    xvt_config.taskwin_title = vTitle;
    // The resource file is the program's own, whatever the target names.
    rgui_app_register_name("qpk");
    xvt_vobj_set_attr(NULL_WIN, ATTR_ERRMSG_HANDLER, reinterpret_cast<long>(app_xvt_error_hook));
    char id[16];
    std::snprintf(id, sizeof id, "#%d", 1052);
    vr_set("gui.task-window.menubar", id);
    std::snprintf(id, sizeof id, "#%d", 148);
    vr_set("gui.about-box", id);
    vr_set("gui.application-name", vApplName);
    vr_set("gui.short-application-name", vBaseName);
    vr_set("gui.task-window.title", vTitle);
    vr_set("gui.task-window.context-id", "taskwin-popup-menu");
    // These listeners must be in place before the framework starts, since its "start" event is
    // what runs Start. The listener for "gui.context-request" waits until then because its data is
    // the task window.
    vr_listen("gui.event", app_gui_event_listener, nullptr);
    vr_listen("gui.menu", app_gui_menu_listener, nullptr);
    vr_listen("gui.request", app_gui_request_listener, nullptr);
    winadm_install_hooks();
    probar_install_hooks();
    terminal_install_hooks();
    sgw_install_hooks();
    kdi_install_window_hooks();
    // Set at run time, after the Install object in gui/hooks.cpp has filled its entries before
    // main. Through this entry, code that knows only the hook table reaches the same quit dialog
    // as QuitRequest.
    shell_hooks.is_quit_OK = is_quit_OK;
    shell_hooks.invoke = invoke_hook;
    return argc;
}

int app_arm_watchdog(void) {
    if (!ResHasValue("#timeout"))
        return 0;
    long ms = app_timeout_ms(GetIntRes("#timeout"));
    // With no usable time the timer is not even requested. A "#timeout" of 30 asks for 30000 ms,
    // and a request that fails counts as not armed.
    if (ms <= 0 || !timer_call(ms, 0, app_timeout_expired, nullptr))
        return 0;
    // Set only once the timer is running, so a run without a watchdog keeps its ordinary message
    // boxes.
    notify_set_exit(1);
    return 1;
}

void app_migrate_rectangles(void) {
    const char *version = GetRes("ini_version");
    if (version && std::strcmp(version, "1.3") == 0)
        return;
    char name[WIN_SETTING_NAME_MAX];
    WINDOW win;
    int open;
    // Walks the window kinds from id 0 until getWindowStatus answers non-zero, so the ids have to
    // be contiguous for every kind to be visited.
    for (int id = 0; getWindowStatus(id, &win, name, &open) == 0; id++) {
        RCT rct;
        // Reading and writing back the same rectangle is the whole conversion: SetRctRes stores it
        // in the current form. A kind for which GetRctRes does not answer 0 is left as it is.
        if (GetRctRes(name, &rct) == 0)
            SetRctRes(name, &rct);
    }
    // Written last, so a pass that is cut short leaves the old version in place and the next call
    // goes over all kinds again.
    SetRes("ini_version", "1.3");
}

// --- The listeners ----------------------------------------------------------------

void app_gui_event_listener(const char *, str_t *value, void *) {
    if (!value)
        return;
    if (std::strcmp(str(value), "start") == 0)
        Guarded(Start);
    else if (std::strcmp(str(value), "quit-request") == 0)
        Guarded(QuitRequest);
}

void app_gui_menu_listener(const char *, str_t *value, void *) {
    if (!value || str(value)[0] != '#')
        return;
    // "#1245" gives 1245. Text without the "#" or without a number after it is ignored, while
    // anything that follows the digits is not looked at.
    long id = 0;
    if (std::sscanf(str(value) + 1, "%ld", &id) != 1)
        return;
    WINDOW win = RequestWindow();
    int shift = vr_to_bool(vr_get("gui.keys.shift"));
    int control = vr_to_bool(vr_get("gui.keys.control"));
    // The id is narrowed to a signed 16-bit value, so "#40000" would reach the dispatcher as
    // -25536; menu ids have to stay at 32767 or below to arrive unchanged.
    Guarded([&] { app_dispatch.menu(win, (int16_t)id, shift, control); });
}

void app_gui_request_listener(const char *, str_t *value, void *) {
    static const char kPrefix[] = "toolbar.";
    // The size less one leaves out the terminator, so eight characters are compared and skipped:
    // "toolbar.step" hands "step" to the dispatcher.
    if (!value || std::strncmp(str(value), kPrefix, sizeof kPrefix - 1) != 0)
        return;
    // A copy: the dispatcher may set the variable again.
    std::string button = str(value) + sizeof kPrefix - 1;
    WINDOW win = RequestWindow();
    Guarded([&] { app_dispatch.toolbar(win, button.c_str()); });
}

void app_context_request_listener(const char *, str_t *value, void *data) {
    if (value && std::strcmp(str(value), "taskwin-popup-menu") == 0)
        Guarded([&] { build_taskwin_popup_menu(reinterpret_cast<WINDOW>(data)); });
}

// --- The task window's popup ----------------------------------------------------------

popup_t *app_make_taskwin_popup(void) {
    // The states used more than once are sampled here, so that the items of one popup agree with
    // each other. The popup is a snapshot: a later change shows only after it is built again.
    int idle = !CmdInterpreterBusy();
    int loaded = v && application_is_loaded(v);
    // A bit mask that enables the trace items one by one: 4 for source level, 2 for instruction
    // level, 1 for raw. A value of 3 offers instruction level and raw but not source level.
    int trace = GdiTraceAvailable();
    int bg = idle && GdiBackgrModeAvailable();
    popup_t *top = popup_new("View");
    if (!top)
        return nullptr;
    popup_add_item(top, 1237, "Tool&box", 1, 0, 0);

    popup_t *cmd = popup_new("&Command");
    popup_add_item(cmd, 1245, "&Quorvex", 1, 0, 0);
    popup_add_item(cmd, 1246, "&Emulator", TransOK() && idle, 0, 0);
    popup_add_popup(top, cmd);

    popup_t *src = popup_new("&Source");
    popup_add_item(src, 1247, "&Source lines", loaded && idle, 0, 0);
    popup_add_item(src, 1248, "Source &and Disassembly", loaded && idle, 0, 0);
    popup_add_item(src, 1249, "&Disassembly", idle, 0, 0);
    popup_add_popup(top, src);

    popup_t *trc = popup_new("&Trace");
    popup_add_item(trc, 1006, "&Source Level", loaded && idle && (trace & 4), 0, 0);
    popup_add_item(trc, 1007, "&Instruction Level", idle && (trace & 2), 0, 0);
    popup_add_item(trc, 1009, "&Raw", idle && (trace & 1), 0, 0);
    popup_add_popup(top, trc);

    popup_add_item(top, 1241, "Stac&k", 1, 0, 0);

    popup_t *reg = popup_new("&Register");
    popup_add_item(reg, 1293, "&New...", idle, 0, 0);
    // The id is found through the item's menu title, so this text has to match the title in the
    // menu exactly. Without a match the answer is 0, and neither the separator nor the item is
    // added.
    int regDefault = zrnmenu_get_tag_from_title("View|Register|+Default");
    if (regDefault) {
        popup_add_separator(reg);
        popup_add_item(reg, regDefault, "Default", idle, 0, 0);
    }
    int sets = 0;
    SLIST names = slist_from_target_resources("register_set", &sets);
    if (names && sets > 0) {
        for (SLIST_ELT e = xvt_slist_get_first(names); e; e = xvt_slist_get_next(names, e)) {
            const char *name = xvt_slist_get(names, e, nullptr);
            if (!name)
                continue;
            std::string title = std::string("View|Register|") + name;
            int id = zrnmenu_get_tag_from_title(title.c_str());
            if (id)
                popup_add_item(reg, id, name, idle, 0, 0);
        }
    }
    // The list is this function's to destroy, also when it came back with no sets in it.
    if (names)
        xvt_slist_destroy(names);
    popup_add_popup(top, reg);

    popup_t *data = popup_new("&Data");
    popup_add_item(data, 1263, "&New...", idle, 0, 0);
    popup_add_separator(data);
    // ShowAutoLocals splits these three items: when it is set only the first can be enabled, when
    // it is clear only the other two.
    popup_add_item(data, 1275, "D&on`t Watch Locals", loaded && idle && ShowAutoLocals, 0, 0);
    popup_add_item(data, 1276, "Watch &Locals", loaded && idle && !ShowAutoLocals, 0, 0);
    popup_add_item(data, 1277, "&Watch Locals Window", loaded && idle && !ShowAutoLocals, 0, 0);
    popup_add_popup(top, data);

    popup_t *mem = popup_new("&Memory");
    popup_add_item(mem, 1225, "&New...", idle, 0, 0);
    popup_add_popup(top, mem);

    popup_t *term = popup_new("T&erminal");
    popup_add_item(term, 1250, "&New...", idle, 0, 0);
    bool first = true;
    int terminals = win_res_get_window_count("terminal");
    for (int i = 0; i < terminals; i++) {
        const char *name = win_res_get_window_name("terminal", i);
        if (!name || !*name)
            continue;
        // The "+" belongs to the first entry after the separator. first is cleared only when a
        // name has an id, so if "A" has none, "B" is looked up as "View|Terminal|+B" too, and the
        // separator appears only with a real entry below it.
        std::string title = std::string(first ? "View|Terminal|+" : "View|Terminal|") + name;
        int id = zrnmenu_get_tag_from_title(title.c_str());
        if (!id)
            continue;
        if (first)
            popup_add_separator(term);
        first = false;
        popup_add_item(term, id, name, idle, 0, 0);
    }
    popup_add_popup(top, term);

    popup_t *back = popup_new("Back&groud Mode");
    static const char *const kRefresh[] = {
        "Refresh &Source/Disassembly Window", "Refresh Stac&k Window", "Refresh &Register Windows",
        "Refresh &Data Windows", "Refresh &Memory Windows", "Refresh &Trace Window",
        "Refresh &All Selected Windows", "Refresh &All Windows"};
    // The ids run from 1353 to 1360 in the order of kRefresh, so index 3, the data windows, is
    // 1356. Reordering the texts would attach them to other commands.
    for (int i = 0; i < 8; i++)
        popup_add_item(back, 1353 + i, kRefresh[i], bg, 0, 0);
    popup_add_popup(top, back);

    popup_add_separator(top);
    // The toggles below pass their current state as the last argument. The local toolbars'
    // settings say "hidden", hence the negation.
    popup_add_item(top, 3050, "Toolb&ar", 1, 1, task_toolbar_visible);
    popup_add_item(top, 3051, "Stat&us bar", 1, 1, task_statbar_visible);
    popup_t *local = popup_new("Local Toolbars");
    popup_add_item(local, 3053, "&Data", 1, 1, !GetBoolRes("data_toolbar_hidden"));
    popup_add_item(local, 3054, "&Memory", 1, 1, !GetBoolRes("mem_toolbar_hidden"));
    popup_add_item(local, 3055, "&Source", 1, 1, !GetBoolRes("source_toolbar_hidden"));
    popup_add_item(local, 3056, "Stac&k", 1, 1, !GetBoolRes("stack_toolbar_hidden"));
    popup_add_popup(top, local);
    return top;
}

void build_taskwin_popup_menu(WINDOW win) {
    popup_t *menu = app_make_taskwin_popup();
    // Without a new tree nothing is installed, so a menu published earlier stays in use.
    if (!menu)
        return;
    popup_install_VNGUI_menu("taskwin-popup-menu", menu, app_popup_item_listener, win);
    popup_delete(menu);
}

void app_popup_item_listener(const char *name, str_t *value, void *window) {
    long id = 0;
    // The number is taken from the value, and from the item's name only if the value is missing or
    // does not start with a number; with neither, the choice is dropped.
    if (!(value && std::sscanf(str(value), "%ld", &id) == 1) && !(name && std::sscanf(name, "%ld", &id) == 1))
        return;
    int shift = KeyDown("gui.keys.shift");
    int control = KeyDown("gui.keys.control");
    WINDOW win = reinterpret_cast<WINDOW>(window);
    Guarded([&] { app_dispatch.menu(win, (int16_t)(id & 0xffff), shift, control); });
}

// --- Quit and menus -------------------------------------------------------------------

int is_quit_OK(void *window) { return QuitAnswer(reinterpret_cast<WINDOW>(window)); }

int UpdateGuiMenu(void) {
    // The old run-time items go first, then the register and terminal menus are filled again. The
    // controls are then updated once as busy and once as ready, and the interpreter is left marked
    // ready whatever its state was on entry.
    RemoveMenuItems(2);
    UpdateRegisterMenu();
    UpdateTerminalMenu();
    SetCmdInterpreterBusy();
    UpdateControls(nullptr);
    SetCmdInterpreterRdy();
    UpdateControls(nullptr);
    return 0;
}

SLIST slist_from_target_resources(const char *name, int *count) {
    return history_get_slist_from_resource(name, 50, count);
}

// --- Error reporters -------------------------------------------------------------------

void xvt_interr(unsigned code) {
    shell_hooks.notify(NOTIFY_FATAL, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Quorvex internal error: %u", code);
}

bool app_xvt_error_hook(XVT_ERRMSG msg, void *) {
    if (xvt_errmsg_get_sev_id(msg) != SEV_FATAL)
        return true;
    // Only the low 16 bits of the message id are compared, so whatever the upper bits carry does
    // not matter.
    if ((xvt_errmsg_get_msg_id(msg) & 0xffff) == 57010)
        std::fputs("\nNote: Possible video-card color depth problem of the display\n"
                   "      (e.g. 15 and 16 bit color configurations are not supported,\n"
                   "       only 8 bit and true color configurations are supported)\n",
                   stderr);
    return false;
}

char *app_option_file_error_text(int code, const char *path, char *buf, size_t size) {
    if (!buf || size == 0)
        return buf;
    // Caps the text at 255 characters and the terminator even for a larger buffer. In a smaller
    // one snprintf cuts a long path short and still terminates the text.
    if (size > 256)
        size = 256;
    const char *p = path ? path : "";
    switch (code) {
    case 1: std::snprintf(buf, size, "error for file \"%s\"", p); break;
    case 2: std::snprintf(buf, size, "missing terminating quote"); break;
    case 3: std::snprintf(buf, size, "not enough memory available"); break;
    case 4: std::snprintf(buf, size, "option -f used without file"); break;
    case 5: std::snprintf(buf, size, "error while reading file \"%s\"", p); break;
    case 6: std::snprintf(buf, size, "maximum nesting pf command files reached"); break;
    default: std::snprintf(buf, size, "unknown error"); break;
    }
    return buf;
}

void app_option_file_error(int code, const char *path) {
    char text[256];
    app_option_file_error_text(code, path, text, sizeof text);
    // The text goes in as an argument and not as the format, so a percent sign in a path is shown
    // as it is.
    shell_hooks.notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Command line expansion error: %s", text);
}

long app_timeout_ms(long seconds) {
    if (seconds < 1)
        return 0;
    // The timer list takes delays up to INT_MAX milliseconds; capped before
    // the product could overflow.
    if (seconds > INT_MAX / 1000)
        return INT_MAX;
    return seconds * 1000L;
}

void app_timeout_expired(void *, int) {
    Xprintf("FATAL: Timer expired!\n");
    // An unattended run that ran out of time failed.
    ShutdownQpk();
    // The shutdown has to stand before this call, which ends the run with the fatal status.
    dspkit_exit(QPK_EXIT_FATAL);
}
