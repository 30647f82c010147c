// Playing a command file back, and starting, switching and closing the four
// logs (command record, command input/output, emulator I/O, instrument
// calls). Each dialog comes in flavours chosen by the menu item that opened
// it, each with its own settings and history; OK composes the file command
// of the command language and hands it to the interpreter.
#include <climits>
#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "cmd/playback.h"
#include "cmd/shell_hooks.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/windows/windows.h"
#include "instrument/gdi.h"
#include "support/files.h"
#include "support/res.h"

void (*cmd_dlgs_set_cmd_mode)(int mode) = SetCmdMode;

namespace {

using namespace cmd_dlgs;

constexpr size_t kFileMax = 1023;

struct PlaybackFlavour {
    int menu;
    const char *title, *file, *autostart, *continuous;
    int help, mode;  // the command window's mode the file is meant for
};
const PlaybackFlavour kPlayback[] = {
    {1204, "Quorvex Playback", "qpkpback_file", "qpkpback_autostart", "qpkpback_continuous", 210, 0},
    {1205, "Emulator Playback", "emupback_file", "emupback_autostart", "emupback_continuous", 211, 1},
};

enum Log { RECORD, OUTPUT, COMM, CALLS };
struct LogFlavour {
    int menu;
    const char *title, *file, *autostart, *flush;
    Log log;
    const char *prefix, *browseTitle;
    int help;
};
const LogFlavour kLogs[] = {
    {1215, "Record", "record_file", "record_autostart", "record_force_flushing", RECORD, ">", "Enter Command File", 400},
    {1217, "Log Command Input/Output", "cmdio_log_file", "cmdio_log_autostart", "cmdio_log_force_flushing", OUTPUT,
     ">>", "Enter Log File", 401},
    {1004, "Log Quorvex - Emulator I/O", "rawio_log_file", "rawio_log_autostart", "rawio_log_force_flushing", COMM,
     ">&", "Enter Log File", 402},
    {1002, "Log Quorvex - GDI Accesses", "GDI_log_file", "GDI_log_autostart", "GDI_log_force_flushing", CALLS, ">*",
     "Enter Log File", 403},
};

// The flavour last opened; an unknown menu id keeps it.
const PlaybackFlavour *vPlayback = &kPlayback[0];
bool vPlaybackKnown = true;
const LogFlavour *vLog = &kLogs[0];

enum { kPlay = 1, kPbCancel = 2, kPbBrowse = 3, kPbHelp = 4, kPbFile = 6, kContinuous = 7, kPbAutostart = 8,
       kPbStore = 9 };
enum { kStart = 1, kLogCancel = 2, kClose = 3, kOn = 4, kOff = 5, kLogStore = 6, kLogBrowse = 7, kLogHelp = 8,
       kLogFile = 10, kLogAutostart = 11, kFlush = 12 };

MenuDialogRequest *Request(WINDOW dlg) { return reinterpret_cast<MenuDialogRequest *>(xvt_vobj_get_data(dlg)); }

WINDOW Opener(WINDOW dlg) {
    MenuDialogRequest *req = Request(dlg);
    return req ? req->win : nullptr;
}

std::string Setting(const char *name) {
    const char *v = GetRes(name);
    return v ? v : "";
}

// The field's history and text: the setting, else the newest entry, else
// what the resource file shows.
void FillFile(WINDOW dlg, int rid, int id, int menu, const char *setting) {
    WINDOW c = xvt_win_get_ctl(dlg, id);
    if (!c)
        return;
    history_ctl_add(c, rid, menu);
    std::string name = Setting(setting);
    if (name.empty())
        name = history_get_latest_resource_entry(setting);
    if (!name.empty())
        xvt_vobj_set_title(c, name.c_str());
}

void SelectAll(WINDOW dlg, int id) {
    if (WINDOW c = xvt_win_get_ctl(dlg, id))
        xvt_ctl_set_text_sel(c, 0, SHRT_MAX);
}

// The file field's name when a command can take it.
bool ReadFile(WINDOW dlg, int id, std::string *name) {
    return ReadBounded(dlg, id, kFileMax, name) && FileNameFitsCommand(*name);
}

// The name stored absolute in the setting and the field's history.
void StoreFile(WINDOW dlg, int rid, int id, int menu, const char *setting, const std::string &typed) {
    char *abs = AbsPathName(typed.c_str());
    std::string file = abs ? abs : typed;
    std::free(abs);
    SetRes(setting, file.c_str());
    history_add_value(xvt_win_get_ctl(dlg, id), file.c_str(), rid, menu);
}

void Browse(WINDOW dlg, int id, const char *title, const char *ext, const char *illegal) {
    std::string current;
    ReadText(dlg, id, &current);
    char path[kFileMax + 1] = "";
    int rc = browse_for_filename(title, current.c_str(), current.c_str(), path, sizeof path, ext, 0, 0);
    if (rc == -1)
        xvt_dm_post_error("%s", illegal);
    else if (rc == 1)
        SetText(dlg, id, path);
}

// --- Playback ----------------------------------------------------------------------

void PlaybackCreate(WINDOW dlg) {
    MenuDialogRequest *req = Request(dlg);
    vPlaybackKnown = false;
    for (const PlaybackFlavour &f : kPlayback)
        if (req && f.menu == req->id) {
            vPlayback = &f;
            vPlaybackKnown = true;
        }
    xvt_vobj_set_title(dlg, vPlaybackKnown ? vPlayback->title : "");
    FillFile(dlg, 103, kPbFile, vPlayback->menu, vPlayback->file);
    dlg_check(dlg, kPbAutostart, GetBoolRes(vPlayback->autostart) != 0);
    dlg_check(dlg, kContinuous, Setting(vPlayback->continuous).empty() || GetBoolRes(vPlayback->continuous));
    SelectAll(dlg, kPbFile);
}

void PlaybackOk(WINDOW dlg, bool play) {
    std::string typed;
    if (!ReadFile(dlg, kPbFile, &typed))
        return;
    if (play && !exists(typed.c_str()))
        return;
    const PlaybackFlavour &f = *vPlayback;
    StoreFile(dlg, 103, kPbFile, f.menu, f.file, typed);
    SetBoolRes(f.autostart, dlg_checked(dlg, kPbAutostart));
    SetBoolRes(f.continuous, dlg_checked(dlg, kContinuous));
    std::string command = (GetBoolRes(f.continuous) ? "<" : "<<") + typed;
    WINDOW opener = Opener(dlg);
    xvt_vobj_destroy(dlg);
    if (!play)
        return;
    if (shell_hooks.XvtWinHandleFAbstractWinId(AWI_COMMAND))
        cmd_dlgs_set_cmd_mode(f.mode);
    HandleWinCmdInput(opener, command.c_str());
}

void PlaybackControl(WINDOW dlg, int id) {
    switch (id) {
    case kPlay:
        PlaybackOk(dlg, true);
        break;
    case kPbStore:
        PlaybackOk(dlg, false);
        break;
    case kPbCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kPbBrowse:
        Browse(dlg, kPbFile, "Enter Command File", "cmd",
               "Cannot load the playback file because the returned filename is not legal.");
        break;
    case kPbHelp:
        qpk_help(vPlayback->help);
        break;
    case kContinuous:
    case kPbAutostart:
        toggle_check_button(dlg, id);
        break;
    case kPbFile:
        break;
    default:
        dlg_unrecognized_control("D_PLAYBACK", DLG_ROUTE_NOTIFY);
        break;
    }
}

// --- Logs --------------------------------------------------------------------------

struct LogState {
    bool open, off;
};

LogState ReadLogState(const LogFlavour &f) {
    FILE *fp = nullptr;
    int16_t on = 0;
    const char *name = nullptr;
    switch (f.log) {
    case RECORD:
        fp = vfpRecord, on = vfRecord, name = vsbRecord;
        break;
    case OUTPUT:
        fp = vfpOutput, on = vfOutput, name = vsbOutput;
        break;
    case COMM:
        fp = vfpLog, on = vfCommLog, name = vsbLog;
        break;
    case CALLS: {
        int logging = 0, suspended = 0;
        gdi_logging_status(&logging, &suspended);
        return {logging != 0, logging != 0 && suspended != 0};
    }
    }
    if (fp && name && *name)
        SetRes(f.file, name);
    return {fp != nullptr, fp != nullptr && !on};
}

void LogCreate(WINDOW dlg) {
    MenuDialogRequest *req = Request(dlg);
    for (const LogFlavour &f : kLogs)
        if (req && f.menu == req->id)
            vLog = &f;
    const LogFlavour &f = *vLog;
    LogState state = ReadLogState(f);
    dlg_check(dlg, kFlush, GetBoolRes(f.flush) != 0);
    xvt_vobj_set_title(dlg, f.title);
    FillFile(dlg, 106, kLogFile, f.menu, f.file);
    dlg_check(dlg, kLogAutostart, GetBoolRes(f.autostart) != 0);
    dlg_enable(dlg, kFlush, !state.open);
    dlg_enable(dlg, kStart, !state.open);
    dlg_enable(dlg, kLogStore, !state.open);
    dlg_enable(dlg, kClose, state.open);
    dlg_enable(dlg, kOff, state.open && !state.off);
    dlg_enable(dlg, kOn, state.open && state.off);
    SelectAll(dlg, kLogFile);
}

void LogOk(WINDOW dlg, bool start) {
    const LogFlavour &f = *vLog;
    std::string typed;
    if (!ReadFile(dlg, kLogFile, &typed))
        return;
    SetBoolRes(f.flush, dlg_checked(dlg, kFlush));
    std::string command = std::string(f.prefix) + (GetBoolRes(f.flush) ? "!" : "");
    StoreFile(dlg, 106, kLogFile, f.menu, f.file, typed);
    SetBoolRes(f.autostart, dlg_checked(dlg, kLogAutostart));
    // A lone c, t or f after the prefix is a switch, not a file name.
    if (typed == "c" || typed == "t" || typed == "f")
        command += "./";
    command += typed;
    WINDOW opener = Opener(dlg);
    xvt_vobj_destroy(dlg);
    if (start)
        HandleWinCmdInput(opener, command.c_str());
}

void LogSwitch(WINDOW dlg, char letter) {
    std::string command = std::string(vLog->prefix) + letter;
    WINDOW opener = Opener(dlg);
    xvt_vobj_destroy(dlg);
    HandleWinCmdInput(opener, command.c_str());
}

void LogControl(WINDOW dlg, int id) {
    switch (id) {
    case kStart:
        LogOk(dlg, true);
        break;
    case kLogStore:
        LogOk(dlg, false);
        break;
    case kClose:
        LogSwitch(dlg, 'c');
        break;
    case kOn:
        LogSwitch(dlg, 't');
        break;
    case kOff:
        LogSwitch(dlg, 'f');
        break;
    case kLogCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kLogBrowse:
        Browse(dlg, kLogFile, vLog->browseTitle, vLog->log == RECORD ? "cmd" : "log",
               "Cannot open the log file because the returned filename is not legal.");
        break;
    case kLogHelp:
        qpk_help(vLog->help);
        break;
    case kLogAutostart:
    case kFlush:
        toggle_check_button(dlg, id);
        break;
    case kLogFile:
        break;
    default:
        dlg_unrecognized_control("D_LOG", DLG_ROUTE_NOTIFY);
        break;
    }
}

long Open(int rid, void *arg, EVENT_HANDLER handler) {
    auto *req = static_cast<MenuDialogRequest *>(arg);
    WINDOW dlg = dlg_open(rid, req ? req->win : nullptr, DLG_BESIDE_PARENT, handler, reinterpret_cast<long>(req));
    return reinterpret_cast<long>(dlg);
}

}  // namespace

long D_PLAYBACK_eh(WINDOW dlg, EVENT *ev) { return Dispatch(dlg, ev, PlaybackCreate, PlaybackControl); }

long D_LOG_eh(WINDOW dlg, EVENT *ev) { return Dispatch(dlg, ev, LogCreate, LogControl); }

long invoke_dlg103(void *arg) { return Open(103, arg, D_PLAYBACK_eh); }

long invoke_dlg106(void *arg) { return Open(106, arg, D_LOG_eh); }
