// The busy window and the save-options dialog.
//
// The busy window must stay up long enough to be read, but the debugger's
// start must not wait for that: a window closed young is destroyed by a
// one-second toolkit timer instead of a sleep.
//
// The save-options dialog stores its groups in order and stops at the first
// group whose file the user does not want after all; what was stored before
// stays stored, so OK again carries on from there.
#include "gui/dialogs/busy.h"

#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cpu/glue.h"
#include "exec/bp_res.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "instrument/bgmode.h"
#include "record/process.h"
#include "support/files.h"
#include "support/path.h"
#include "support/res.h"
#include "support/resfile.h"

// Runs two independent dialogs. For the busy window, BusyEh records the handle and the opening
// time in vBusy and vOpenedAt on creation, and busy_window_close uses them to choose between
// destroying the window at once and arming a timer that BusyEh answers. For the save-options
// dialog, invoke_dlg151 resets vSave, Fill loads the controls from the stored resources,
// save_options_control reacts to presses and Store writes the controls back. The table kGroups
// drives filling, storing and the routing of box and field events, and vSave carries the outcome
// back to invoke_dlg151.
int (*busy_window_clock)(ts_t *now) = ts_gettime;

namespace {

// --- Busy window ------------------------------------------------------------------

enum { kBusyRid = 521, kBusyText = 1, kLingerMs = 1000, kYoungSeconds = 2 };

WINDOW vBusy = nullptr;
ts_t vOpenedAt{};
// Id of the pending linger timer, negative when there is none. BusyEh matches timer events against
// it, and busy_window_close reads it to see that a close is already under way.
long vLingerTimer = -1;

long BusyEh(WINDOW win, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        vBusy = win;
        // When the clock fails, the opening time becomes zero instead of keeping the one left by
        // an earlier window.
        if (busy_window_clock(&vOpenedAt) != 0)
            vOpenedAt = ts_t{};
        break;
    case E_DESTROY:
        // The comparison keeps the end of a window that is no longer the current one from clearing
        // the state of its successor.
        if (vBusy == win) {
            vBusy = nullptr;
            vLingerTimer = -1;
        }
        break;
    case E_CLOSE:
        xvt_vobj_destroy(win);
        break;
    case E_TIMER:
        if (win == vBusy && ev->v.timer.id == vLingerTimer)
            xvt_vobj_destroy(win);
        break;
    default:
        break;
    }
    return 0;
}

// The definition is fetched before the old window is destroyed, so a missing one returns null and
// leaves an open busy window alone. The new handle reaches vBusy through BusyEh's E_CREATE, not
// from here. A null or empty title keeps the title of the definition.
WINDOW OpenBusy(WINDOW parent, const char *title) {
    WIN_DEF *def = xvt_res_get_dlg_def(kBusyRid);
    if (!def)
        return nullptr;
    // A window still lingering from before gives way to the new one.
    if (vBusy)
        xvt_vobj_destroy(vBusy);
    WINDOW win = dlg_open_def(def, parent, DLG_BESIDE_PARENT, BusyEh, 0);
    xvt_res_free_win_def(def);
    if (win && title && *title)
        xvt_vobj_set_title(win, title);
    return win;
}

// --- Save options -----------------------------------------------------------------

enum {
    kOk = 1, kCancel = 2, kBrowse = 3, kHelp = 4, kDesktop = 5, kMacroSave = 6, kMacroFile = 7, kMacroLoad = 8,
    kBusyNote1 = 25, kBusyNote2 = 26, kSaveRid = 151, kPathMax = 1024
};

// One remembered file: box switches its feature on, field holds its path, and flag and file name
// the resources that store the two. histDialog and histControl select the history that the field
// offers and adds to. question is a format that takes the path first and then the wording chosen
// by StillWanted.
struct Group {
    int box;  // check box
    int field;
    const char *flag, *file;
    int histDialog, histControl;
    const char *browseTitle, *pattern;  // null pattern: the program's own kind
    const char *question;
};

// The macro group must stay first, because GroupOfBox returns entry 0 for the autoload box. Store
// asks its questions in this order. Offered and Store also test the box ids 14, 20 and 10
// literally, so renumbering a box here means changing them too.
const Group kGroups[] = {
    {kMacroSave, kMacroFile, "macro_autosave", "macro_file", 107, 13, "Enter Macro File", "mac",
     "Could not find the macro file \"%s\". Do you %s?"},
    {10, 11, "load_application_autostart", "load_application_file", 101, 8, "Find Application", nullptr,
     "Could not find the application \"%s\". Do you %s?"},
    {12, 13, "qpkpback_autostart", "qpkpback_file", 103, 1204, "Enter Command File", "cmd",
     "Could not find the Quorvex playback file \"%s\". Do you %s?"},
    {14, 15, "emupback_autostart", "emupback_file", 103, 1205, "Enter Command File", "cmd",
     "Could not find the Emulator playback file \"%s\". Do you %s?"},
    {16, 17, "record_autostart", "record_file", 106, 1215, "Enter Command File", "cmd",
     "Could not find the record commands file \"%s\". Do you %s?"},
    {18, 19, "cmdio_log_autostart", "cmdio_log_file", 106, 1217, "Enter Log File", "log",
     "Could not find the command I/O log file \"%s\". Do you %s?"},
    {20, 21, "rawio_log_autostart", "rawio_log_file", 106, 1004, "Enter Log File", "log",
     "Could not find the raw I/O log file \"%s\". Do you %s?"},
    {22, 23, "GDI_log_autostart", "GDI_log_file", 106, 1002, "Enter Log File", "log",
     "Could not find the GDI accesses log file \"%s\". Do you %s?"},
};

struct SaveState {
    int result = 1;
    bool exiting = false;
    const Group *target = nullptr;  // the field Browse fills
} vSave;

const Group *GroupOfBox(int id) {
    // The macro file has two boxes, autosave and autoload, but one field; the table holds just the
    // autosave box, so autoload is mapped by hand.
    if (id == kMacroLoad)
        return &kGroups[0];
    for (const Group &g : kGroups)
        if (g.box == id)
            return &g;
    return nullptr;
}

const Group *GroupOfField(int id) {
    for (const Group &g : kGroups)
        if (g.field == id)
            return &g;
    return nullptr;
}

// Whether a group's feature can be chosen at all with this instrument.
bool Offered(const Group &g) {
    // The Emulator playback group depends on TransOK and the raw I/O log group on
    // EmCommSetupRequired; the other groups are offered unconditionally.
    if (g.box == 14)
        return TransOK() != 0;
    if (g.box == 20)
        return EmCommSetupRequired() != 0;
    return true;
}

bool FieldWanted(WINDOW dlg, const Group &g) {
    // Either macro box is enough to need the file name, so clearing one of them leaves the field
    // usable while the other is still checked.
    if (g.field == kMacroFile)
        return dlg_checked(dlg, kMacroSave) || dlg_checked(dlg, kMacroLoad);
    return dlg_checked(dlg, g.box) && Offered(g);
}

const char *PatternOf(const Group &g) {
    // Only the application group has no fixed pattern. Its extension depends on the current
    // absolute file format, and a null v takes the same branch as a format other than IEEE695.
    if (g.pattern)
        return g.pattern;
    return qpk_filename_extension(v && v->absFormat == PR_FORMAT_IEEE695 ? 39 : 40);
}

void Fill(WINDOW dlg) {
    if (!vSave.exiting)
        dlg_set_label(dlg, kOk, "Save");
    dlg_check(dlg, kDesktop, GetBoolRes("desktop_options_save") != 0);
    dlg_check(dlg, kMacroLoad, GetBoolRes("macro_autoload") != 0);
    for (const Group &g : kGroups) {
        dlg_check(dlg, g.box, GetBoolRes(g.flag) != 0);
        if (WINDOW field = dlg_ctl(dlg, g.field))
            history_ctl_add(field, g.histDialog, g.histControl);
        const char *file = GetRes(g.file);
        dlg_set_text(dlg, g.field, file ? file : "");
    }
    // FieldWanted reads the check boxes back from the dialog, so their states have to be set
    // before the fields are enabled.
    for (const Group &g : kGroups) {
        dlg_enable(dlg, g.box, Offered(g));
        dlg_enable(dlg, g.field, FieldWanted(dlg, g));
    }
    dlg_enable(dlg, kBrowse, false);
    vSave.target = nullptr;
    if (CmdInterpreterBusy() || bgmode_qpk_in_background_mode()) {
        WINDOW note = dlg_ctl(dlg, kBusyNote2);
        if (note) {
            RCT outer{}, noteRct{};
            xvt_vobj_get_outer_rect(dlg, &outer);
            xvt_vobj_get_outer_rect(note, &noteRct);
            RCT client{};
            xvt_vobj_get_client_rect(dlg, &client);
            // Grows the dialog when the second note would be cut off, leaving 8 units below it.
            // With a client bottom of 200 and a note bottom of 230, want is 238 and the outer
            // bottom moves down by 38.
            short want = (short)(noteRct.bottom + 8);
            if (client.bottom < want) {
                outer.bottom = (short)(outer.bottom + (want - client.bottom));
                xvt_vobj_move(dlg, &outer);
            }
        }
        dlg_show(dlg, kBusyNote1, true);
        dlg_show(dlg, kBusyNote2, true);
    }
}

void Target(WINDOW dlg, const Group *g) {
    vSave.target = g;
    dlg_enable(dlg, kBrowse, g != nullptr);
}

// The id must belong to a group, since g is used unchecked; save_options_control tests that first.
// The toggle comes before FieldWanted, which has to see the new state. If the field is wanted
// afterwards it gets the focus and becomes Browse's target, otherwise Browse is disabled.
void BoxPressed(WINDOW dlg, int id) {
    toggle_check_button(dlg, id);
    const Group *g = GroupOfBox(id);
    bool on = FieldWanted(dlg, *g);
    dlg_enable(dlg, g->field, on);
    if (on) {
        dlg_select_all(dlg, g->field);
        gui_scr_set_focus_vobj(dlg_ctl(dlg, g->field));
        Target(dlg, g);
    } else {
        Target(dlg, nullptr);
    }
}

void Browse(WINDOW dlg) {
    const Group *g = vSave.target;
    // The desktop box clears the target without disabling the Browse button, so a press can arrive
    // here with no field to fill.
    if (!g)
        return;
    std::string start = dlg_text(dlg, g->field);
    // Cut to 1023 characters, so that the start path and its terminator fit a buffer of kPathMax.
    if (start.size() >= kPathMax)
        start.resize(kPathMax - 1);
    char path[kPathMax] = "";
    if (browse_for_filename(g->browseTitle, start.c_str(), start.c_str(), path, sizeof path, PatternOf(*g), 0, 0) > 0)
        dlg_set_text(dlg, g->field, path);
}

std::string Absolute(const std::string &typed) {
    // An empty field stays empty instead of being turned into some directory's path; Store relies
    // on this to record "no file".
    if (typed.empty())
        return typed;
    // The result is a heap string released here; when it is null the path is kept as typed.
    char *abs = AbsPathName(typed.c_str());
    std::string out = abs ? abs : typed;
    std::free(abs);
    return out;
}

// Asks whether the missing file is wanted all the same; false: stop.
bool StillWanted(const Group &g, const std::string &path) {
    if (exists(path.c_str()))
        return true;
    const char *goal = vSave.exiting ? "still want to exit Quorvex" : "continue saving the configuration";
    return notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_YES, g.question, path.c_str(), goal) ==
           NOTIFY_ANS_YES;
}

// Stores every group in order; false when the user stopped at one.
bool Store(WINDOW dlg) {
    bool desktop = dlg_checked(dlg, kDesktop);
    if (!desktop) {
        // The run's changes are not wanted: back to what the file holds.
        DeleteAllRes();
        ReadRes(1);
    }
    // Has to follow the reread above, as do the group settings below, or the reread would discard
    // them.
    SetBoolRes("desktop_options_save", desktop);
    // Each call starts again from the first group. A group's question comes before its own
    // resources are set, so the group the user stops at is left unwritten.
    for (const Group &g : kGroups) {
        std::string typed = dlg_text(dlg, g.field);
        bool on = dlg_checked(dlg, g.box);
        if (g.box == kMacroSave) {
            bool load = dlg_checked(dlg, kMacroLoad);
            // The macro file is asked about only when it is to be loaded and not also saved; with
            // autosave checked a missing file raises no question.
            if (load && !on && !StillWanted(g, typed))
                return false;
            std::string file = Absolute(typed);
            SetBoolRes(g.flag, on);
            SetRes(g.file, file.c_str());
            history_add_value(dlg_ctl(dlg, g.field), file.c_str(), g.histDialog, g.histControl);
            // Autoload without a file name is dropped unless autosave is on too. With an empty
            // field, load alone stores false, while load and save together store true.
            SetBoolRes("macro_autoload", load && (!typed.empty() || on));
            continue;
        }
        if (on && !StillWanted(g, typed))
            return false;
        std::string file = Absolute(typed);
        // A checked box with an empty field is stored as off, even after the user agreed to go on.
        SetBoolRes(g.flag, on && !typed.empty());
        if (g.box == 10)
            bp_res_save_to_resources(v);
        SetRes(g.file, file.c_str());
        history_add_value(dlg_ctl(dlg, g.field), file.c_str(), g.histDialog, g.histControl);
    }
    return true;
}

}  // namespace

// --- Busy window ------------------------------------------------------------------

void busy_window_open_modeless(const char *title) {
    OpenBusy(reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW)), title);
}

WINDOW invoke_dlg521(WINDOW parent) { return OpenBusy(parent, nullptr); }

WINDOW busy_window(void) { return vBusy; }

void busy_window_set_text(const char *text) {
    // Without an open window the text is dropped, but the pending events are still handled.
    if (vBusy)
        dlg_set_text(vBusy, kBusyText, text);
    EventsZRN();
}

void busy_window_close(void) {
    // A second close while the timer is pending does nothing, so one window never gets two timers.
    if (!vBusy || vLingerTimer >= 0)
        return;
    ts_t now{};
    // Compares the seconds fields alone: opened at second 100 and closed at 101, the window
    // lingers; closed at 102, it goes at once. If the clock fails, the window does not count as
    // young.
    bool young = busy_window_clock(&now) == 0 && now.seconds - vOpenedAt.seconds < kYoungSeconds;
    if (young) {
        vLingerTimer = xvt_timer_create(vBusy, kLingerMs);
        // If no timer could be created, control falls through and the window is destroyed
        // immediately rather than staying up for good.
        if (vLingerTimer >= 0)
            return;
    }
    xvt_vobj_destroy(vBusy);
}

// --- Save options -----------------------------------------------------------------

void save_options_control(WINDOW dlg, int id) {
    switch (id) {
    case kOk:
        // A refused question leaves the dialog open with its controls as they were.
        if (!Store(dlg))
            break;
        vSave.result = 4;
        xvt_vobj_destroy(dlg);
        break;
    case kCancel:
        vSave.result = 1;
        xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(kSaveRid);
        break;
    case kBrowse:
        Browse(dlg);
        break;
    case kDesktop:
        toggle_check_button(dlg, id);
        vSave.target = nullptr;
        break;
    default:
        if (GroupOfBox(id)) {
            BoxPressed(dlg, id);
        } else if (const Group *g = GroupOfField(id)) {
            // A field whose feature is off does not become the Browse target.
            if (FieldWanted(dlg, *g))
                Target(dlg, g);
        } else {
            dlg_unrecognized_control("D_SAVE_OPTIONS", DLG_ROUTE_NOTIFY);
        }
        break;
    }
}

long save_options_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Fill(dlg);
        break;
    case E_CLOSE:
        vSave.result = 1;
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        save_options_control(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

int invoke_dlg151(void *parent, int exiting) {
    // Must precede dlg_open: Fill reads exiting while the dialog is being created, and a result
    // left by an earlier run must not survive.
    vSave = SaveState{};
    vSave.exiting = exiting != 0;
    bool found = false;
    // vSave.result is read right after this call, which therefore relies on dlg_open returning
    // once the dialog is finished.
    dlg_open(kSaveRid, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, save_options_eh,
             reinterpret_cast<long>(parent), &found);
    // Quitting is never blocked by a missing definition.
    return found ? vSave.result : 4;
}
