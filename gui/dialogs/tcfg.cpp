// The target configuration dialog: the configuration file, the execution
// environment, the instrument configuration item, the CPU and the source
// folders.
//
// Choosing a file loads it at once (its script lines run) and releases the
// instrument; OK stores the choices and reconnects, Cancel goes back to the
// configuration the dialog opened with. The file names and their titles are
// kept as two parallel lists and an entry of list 4 is always translated by
// its position, so a long title cut for display, or two files with one
// title, still lead to the right file.
#include "gui/dialogs/tcfg.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "cmd/connect.h"
#include "cmd/pump.h"
#include "cmd/resdep.h"
#include "cmd/startup.h"
#include "cpu/cpu.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/app.h"
#include "gui/shell/bfd.h"
#include "gui/shell/help.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/shell/targetcfg.h"
#include "instrument/session.h"
#include "record/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path.h"
#include "support/res.h"
#include "support/resfile.h"
#include "support/vct.h"
#include "symbols/symsrc.h"
#include "target/target.h"

namespace {

// The control ids of the dialog resource; tcfg_dialog_eh switches on them and the helpers below
// take them as id. The numbering has gaps: an event from an id without a name here ends in the
// handler's default case.
enum {
    kOk = 1, kCancel = 2, kHelp = 3, kConfigs = 4, kTitles = 5, kBrowse = 6, kCpus = 8, kEnvLabel = 9, kEnvs = 10,
    kItemLabel = 11, kItems = 12, kLocBrowse = 13, kLocLabel = 14, kLocText = 15, kFolders = 17, kInits = 19,
    kFolderEdit = 21
};
// kTextMax is a length without the terminator, so buffers are declared with kTextMax + 1.
// kTitleShown shortens what the list displays and leaves the stored titles whole.
enum { kTextMax = 1023, kTitleShown = 255 };

const char *const kName = "D_STARTUP_OPTS";

// One state serves the one open dialog. Create replaces it with a fresh one, and E_DESTROY empties
// the lists but leaves the names and flags until the next opening.
TcfgDialogState vState;

// Copies the texts, so the strings outlive the list. The SLIST stays with the caller, who still
// has to destroy it.
std::vector<std::string> FromSlist(SLIST list) {
    std::vector<std::string> out;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        out.emplace_back(xvt_slist_get(list, e, nullptr));
    return out;
}

// Both arguments are passed on whatever fmt holds; a format with a single %s leaves b unused.
// Plain texts go through "%s", so a percent sign in them is not taken as a conversion.
void Note(const char *fmt, const char *a, const char *b = "") {
    notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, fmt, a, b);
}
void Error(const char *fmt, const char *a = "", const char *b = "") {
    notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, fmt, a, b);
}

// Turns a missing resource into an empty string, so callers test one case for "not set" and can
// compare without a null check.
std::string Res(const char *name) {
    const char *r = GetRes(name);
    return r ? r : "";
}
// The same for the loaded target configuration. It answers for the configuration in memory, so
// after a load or the initialisation editor the result can differ from an earlier call.
std::string TargetRes(const char *name) {
    const char *r = GetTargetConfigRes(name);
    return r ? r : "";
}

// --- Lists of controls -----------------------------------------------------------

void FillList(WINDOW dlg, int id, const std::vector<std::string> &items, size_t cut = 0) {
    WINDOW c = dlg_ctl(dlg, id);
    if (!c)
        return;
    xvt_list_suspend(c);
    xvt_list_clear(c);
    // Entries are added in the order of items, so a position in the control is also an index into
    // the vector. A cut of 0 shows texts whole; with 255 a title of 300 bytes shows its first 255
    // and keeps its position.
    for (const std::string &s : items)
        xvt_list_add(c, -1, (cut && s.size() > cut ? s.substr(0, cut) : s).c_str());
    xvt_list_resume(c);
}

int Selected(WINDOW dlg, int id) {
    WINDOW c = dlg_ctl(dlg, id);
    return c ? xvt_list_get_sel_index(c) : -1;
}

// Gives an empty text for a missing control, for no selection and for a failed read alike. Callers
// take an empty answer as "nothing chosen" and then leave the stored setting as it is.
std::string SelectedText(WINDOW dlg, int id) {
    WINDOW c = dlg_ctl(dlg, id);
    int i = c ? xvt_list_get_sel_index(c) : -1;
    if (i < 0)
        return "";
    char buf[kTextMax + 1] = "";
    return xvt_list_get_elt(c, i, buf, sizeof buf) ? buf : "";
}

void Select(WINDOW dlg, int id, int index) {
    WINDOW c = dlg_ctl(dlg, id);
    if (!c)
        return;
    // The old selection goes first, so an index outside the list, -1 above all, leaves nothing
    // selected. Callers use -1 on purpose to clear a list.
    xvt_list_set_all_sel(c, false);
    if (index >= 0 && index < xvt_list_count_all(c))
        xvt_list_set_sel(c, index, true);
}

// Finds the first exact, case-sensitive match, or -1. Several callers turn the -1 into entry 0,
// others use it as "not listed yet".
int IndexOf(const std::vector<std::string> &list, const std::string &text) {
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == text)
            return (int)i;
    return -1;
}

// Selects the entry of the list control equal to text; false when none is.
bool SelectText(WINDOW dlg, int id, const std::string &text) {
    WINDOW c = dlg_ctl(dlg, id);
    if (!c || text.empty())
        return false;
    char buf[kTextMax + 1];
    // Compares against what the control holds, not against vState, so it also works for the CPU
    // list, whose texts are not kept in the state. Without a match the selection stays untouched.
    for (int i = 0, n = xvt_list_count_all(c); i < n; i++)
        if (xvt_list_get_elt(c, i, buf, sizeof buf) && text == buf) {
            Select(dlg, id, i);
            return true;
        }
    return false;
}

// --- Files and titles --------------------------------------------------------------

// What stat said of each file the last listing found, for the titles read
// right after it: each file is asked once per opening, not twice.
std::map<std::string, struct stat> vListed;

// The configuration files of dir, "*.cfg" then "*.tcfg", each kind in name
// order: one reading of the directory for both kinds.
void AddFilesOf(std::vector<std::string> &out, const char *dir) {
    if (!dir || !*dir)
        return;
    DIR *d = opendir(dir);
    if (!d)
        return;
    // The directory is read in no particular order, so the two kinds are collected apart and
    // sorted afterwards; otherwise a second reading would be needed to put "*.cfg" first.
    std::vector<std::string> kinds[2];
    while (struct dirent *e = readdir(d)) {
        // The kinds cannot overlap: "a.tcfg" does not match "*.cfg", since that pattern wants the
        // dot right before "cfg". Matching is case-sensitive, and -1 marks a name to skip.
        int kind = fnmatch("*.cfg", e->d_name, 0) == 0 ? 0 : fnmatch("*.tcfg", e->d_name, 0) == 0 ? 1 : -1;
        if (kind < 0)
            continue;
        struct stat st;
        // stat follows symbolic links, so a link to a regular file is listed, while a directory
        // named "x.cfg" or a dangling link is left out.
        if (stat((std::string(dir) + "/" + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        char *full = catpath(dir, e->d_name);
        if (!full)
            continue;
        // The string catpath returned is copied and then freed. The copy is also the key in
        // vListed, so GrepTitle finds the stat result under exactly the path that is listed.
        kinds[kind].emplace_back(full);
        free(full);
        vListed[kinds[kind].back()] = st;
    }
    closedir(d);
    // Sorting happens within a kind, and a path already in out is skipped. If both searched
    // directories are the same and yield equal paths, the second pass therefore adds nothing.
    for (std::vector<std::string> &files : kinds) {
        std::sort(files.begin(), files.end());
        for (const std::string &f : files)
            if (IndexOf(out, f) < 0)
                out.push_back(f);
    }
}

// Lists the etc directory before the default one. The titles are not touched, so a caller has to
// rebuild them afterwards, or the two parallel lists no longer match.
void BuildFileNames() {
    vState.files.clear();
    vListed.clear();
    AddFilesOf(vState.files, etc_dir());
    AddFilesOf(vState.files, get_default_dir());
}

// The titles read from files named by absolute paths, with what the file
// was when read: the dialog lists every configuration file each time it
// opens, and reads a file again only when it has changed (or is gone).
struct ReadTitle {
    // Device and inode tell whether the path still leads to the same file, for instance after
    // another file was renamed over it; size and times tell whether that file was written since.
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime, ctime;
    bool found;  // the file gave a title
    std::string title;
};
// Outlives the dialog: E_DESTROY does not clear it, which is what spares the reading at the next
// opening. The key is the absolute path.
std::map<std::string, ReadTitle> vTitles;

// The change time is compared besides the modification time, because a tool can set the latter
// back after writing but the former moves on. Nanoseconds count too, so two writes within one
// second can be told apart.
bool SameFile(const ReadTitle &t, const struct stat &st) {
    return t.dev == st.st_dev && t.ino == st.st_ino && t.size == st.st_size &&
           t.mtime.tv_sec == st.st_mtim.tv_sec && t.mtime.tv_nsec == st.st_mtim.tv_nsec &&
           t.ctime.tv_sec == st.st_ctim.tv_sec && t.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// The title line of the file; false when it has none (or cannot be read).
bool GrepTitle(const std::string &file, std::string *title) {
    struct stat st;
    auto listed = vListed.find(file);
    if (listed != vListed.end())
        st = listed->second;
    // A relative path is not cached, since what it names depends on the working directory. The
    // short-circuit order matters: st is read by S_ISREG only after the listing or a successful
    // stat has filled it.
    bool known = file[0] == '/' && (listed != vListed.end() || stat(file.c_str(), &st) == 0) && S_ISREG(st.st_mode);
    if (known) {
        auto it = vTitles.find(file);
        // A hit also answers for files without a title: found is then false and the title empty,
        // so such files are not read again either.
        if (it != vTitles.end() && SameFile(it->second, st)) {
            *title = it->second.title;
            return it->second.found;
        }
    }
    char buf[kTextMax + 1] = "";
    // A title line with an empty value counts as no title, and TitleOf then falls back to the
    // path.
    bool found = GrepResourceFromFile("title", file.c_str(), buf, sizeof buf) && buf[0];
    *title = found ? buf : "";
    // A file changed within the last seconds could change again within
    // the file system's clock tick, unseen: it is read again next time.
    time_t settled = time(nullptr) - 2;
    // With the clock at 1000, settled is 998: a file changed at 997 is remembered, one changed at
    // 998 is not. st was taken before the read, so a write in between shows up as different times
    // at the next comparison.
    if (known && st.st_mtim.tv_sec < settled && st.st_ctim.tv_sec < settled)
        vTitles[file] = ReadTitle{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, found, *title};
    return found;
}

// Picks the text shown for a file: the title in memory when the file is the one named by
// "qpkstartup_target_cfg", else the title line in the file, else the path itself. The fallback
// keeps an entry visible even when its file has no title.
std::string TitleOf(const std::string &file) {
    if (!file.empty() && file == Res("qpkstartup_target_cfg")) {
        std::string loaded = TargetRes("title");
        if (!loaded.empty())
            return loaded;
    }
    std::string title;
    if (!file.empty() && GrepTitle(file, &title))
        return title;
    return file;
}

bool ShowsTitles(WINDOW dlg) { return dlg_checked(dlg, kTitles); }

// Refilling clears the control and with it the selection, so callers select an entry again
// afterwards. Paths are shown whole, titles cut.
void ShowConfigs(WINDOW dlg) {
    if (ShowsTitles(dlg))
        FillList(dlg, kConfigs, vState.titles, kTitleShown);
    else
        FillList(dlg, kConfigs, vState.files);
}

// The file of the selected entry of list 4; empty when none is selected.
std::string SelectedFile(WINDOW dlg) {
    // Goes by position and not by text, which works as long as files is in the order the control
    // was filled. The upper bound covers a control that holds more entries than the list.
    int i = Selected(dlg, kConfigs);
    return i >= 0 && (size_t)i < vState.files.size() ? vState.files[(size_t)i] : "";
}

// --- Peeking the instrument ------------------------------------------------------

bool Peek(const std::string &env) {
    // The old results are dropped before the call, so a failed peek cannot leave entries of the
    // former instrument behind with peeked set.
    vState.envs.clear();
    vState.items.clear();
    vState.peeked = false;
    SLIST envs = nullptr, items = nullptr;
    // An empty environment is handed over as null. Both lists are copied and destroyed whatever
    // the result is, so a failure needs no clean-up of its own.
    int ok = PeekGdiConfigsExecEnvs(!fCanDoGdiCallsNow(), env.empty() ? nullptr : env.c_str(), &envs, &items);
    vState.envs = FromSlist(envs);
    vState.items = FromSlist(items);
    xvt_slist_destroy(envs);
    xvt_slist_destroy(items);
    // tcfg_apply_and_connect reads this flag: without a successful peek it stores neither an
    // environment nor an item.
    vState.peeked = ok != 0;
    return vState.peeked;
}

// The instrument is finished and released once per opening.
void ReleaseInstrument() {
    // The flag is reset along with the call, so a second load in the same opening does not finish
    // the instrument twice.
    if (vfDidCallEmInit) {
        GdiFinish();
        vfDidCallEmInit = 0;
    }
    // connectionClosed records that this dialog closed the connection. It blocks a second closing
    // and tells both OK and Cancel to call Reconnect before the dialog goes.
    if (fCanDoGdiCallsNow() && !vState.connectionClosed) {
        CloseTargetConnection();
        vState.connectionClosed = true;
    }
}

void FillEnvironments(WINDOW dlg) {
    FillList(dlg, kEnvs, vState.envs);
    bool any = !vState.envs.empty();
    dlg_enable(dlg, kEnvLabel, any);
    dlg_enable(dlg, kEnvs, any);
    // The stored environment is selected if the instrument offers it, else the first one. With an
    // empty list the index is -1 and both the label and the list are disabled.
    int i = IndexOf(vState.envs, Res("gdi_execution_environment"));
    Select(dlg, kEnvs, any ? (i >= 0 ? i : 0) : -1);
}

// Has to follow a change of the loaded configuration, because the module's name is read from it.
// The task window title is redrawn at the same time.
void ReloadTargetModule() {
    reload_target_dependent_stuff(TargetRes("target_dependent_module").c_str());
    RedisplayTaskwinTitle(1);
}

// Connects with the configuration now in memory, so callers finish loading and storing before they
// call it. A failed preparation ends in Death, as there is no instrument to go on with.
void Reconnect() {
    display_loading_GDI_dll_message("Connecting GDI exec. env.");
    if (GdiPrepare(glob_argc, glob_argv, DllEventsZRN) != 0)
        Death("Unexpected failure - Exiting Quorvex");
    GdiConnectGdiDll2Qpk(v);
    hide_loading_GDI_dll_message();
    // The connection is new, so the steps these two flags mark as done no longer count as done.
    vfEmInitExecuted = 0;
    vfInitZrnResDepCalled = 0;
}

// Selects the file's entry; the first entry when it is not listed.
void SelectFileEntry(WINDOW dlg, const std::string &file) {
    int i = IndexOf(vState.files, file);
    Select(dlg, kConfigs, i >= 0 ? i : 0);
}

void ShowFolders(WINDOW dlg) { FillList(dlg, kFolders, vState.folders); }

std::vector<std::string> SplitFolders(const std::string &text) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        // Blanks, semicolons and tabs all separate, and a run of them makes no empty piece: "/a;;
        // /b" gives "/a" and "/b".
        if (c == ' ' || c == ';' || c == '\t') {
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last folder has no separator behind it, so it is added after the loop; a trailing
    // separator has left piece empty and adds nothing.
    if (!piece.empty())
        out.push_back(piece);
    return out;
}

// Writes "/a;/b" for two folders and an empty string for none. The semicolon is one of the
// separators SplitFolders accepts when the dialog opens again.
std::string JoinFolders(const std::vector<std::string> &folders) {
    std::string out;
    for (const std::string &f : folders) {
        if (!out.empty())
            out += ';';
        out += f;
    }
    return out;
}

// The call-backs are lambdas without captures, passed as plain functions, so they reach the dialog
// through this variable. It is null while no dialog is open.
WINDOW vDialog = nullptr;  // for the folder editor's call-back

// A load failed: back to the current file, or nothing selected.
void Revert(WINDOW dlg) {
    if (vState.current.empty()) {
        Select(dlg, kConfigs, -1);
        return;
    }
    // The file is loaded again and not just selected, since a load that failed late has already
    // replaced the configuration in memory. The name is copied because tcfg_load assigns
    // vState.current while it still uses its argument.
    std::string current = vState.current;
    tcfg_ensure_listed(dlg, current.c_str());
    if (!tcfg_load(dlg, current.c_str(), 0)) {
        Select(dlg, kConfigs, -1);
        vState.current.clear();
    }
}

// Follows a successful tcfg_load and brings the controls in line with it. A browsed file may lie
// outside both searched directories, so it is put in the list first.
void Loaded(WINDOW dlg, const std::string &file) {
    tcfg_ensure_listed(dlg, file.c_str());
    FillEnvironments(dlg);
    tcfg_fill_cpu_lists(dlg);
}

void Create(WINDOW dlg) {
    vDialog = dlg;
    vState = TcfgDialogState{};
    // Noted before any load, since loading changes this resource. Cancel returns to this name and
    // OK compares with it.
    vState.opening = Res("qpkstartup_target_cfg");
    // A missing or empty setting is given the value 1, so titles are shown the first time; a
    // stored 0 is kept.
    if (GetRes("qpkstartup_tcfg_titles") == nullptr || !*GetRes("qpkstartup_tcfg_titles"))
        SetBoolRes("qpkstartup_tcfg_titles", 1);
    dlg_check(dlg, kTitles, GetBoolRes("qpkstartup_tcfg_titles") != 0);
    BuildFileNames();
    tcfg_build_titles();
    ShowConfigs(dlg);
    Select(dlg, kConfigs, -1);
    // The file is loaded with initial set: its script lines do not run again and the instrument is
    // not released, only the library is checked and the peek made. An opening file that is unset
    // or gone leaves nothing selected.
    if (!vState.opening.empty() && etc_silent_file_exists(vState.opening.c_str())) {
        vState.current = vState.opening;
        tcfg_ensure_listed(dlg, vState.current.c_str());
        if (!tcfg_load(dlg, vState.current.c_str(), 1)) {
            Select(dlg, kConfigs, -1);
            vState.current.clear();
        }
    } else {
        Note("%s", "Select a Target Configuration first\n");
    }
    // The location controls stay disabled for the whole life of the dialog.
    for (int id : {kLocLabel, kLocText, kLocBrowse})
        dlg_enable(dlg, id, false);
    // Runs after both branches, so the lists and their enabled state are also right when no file
    // was loaded and there is nothing to offer.
    tcfg_fill_cpu_lists(dlg);
    FillEnvironments(dlg);
    vState.folders = SplitFolders(Res("qpkstartup_source_dirs"));
    ShowFolders(dlg);
}

void Cancel(WINDOW dlg) {
    // A reload is needed when another file is current, or when the initialisation editor ran with
    // the instrument released, even if the file name is still the same.
    if (vState.current != vState.opening || vState.reloadOnCancel) {
        if (vState.opening.empty() || !etc_silent_file_exists(vState.opening.c_str()) ||
            !tcfg_load(dlg, vState.opening.c_str(), 0))
            Death("Cannot start without proper configuration - Exiting");
        ReloadTargetModule();
    }
    // Tested after the reload above, because tcfg_load may itself release the instrument and set
    // the flag.
    if (vState.connectionClosed)
        Reconnect();
    // Read after the reload as well, so the name checked belongs to the configuration the program
    // goes on with.
    std::string lib = TargetRes("debug_instrument_module");
    if (link_GDI_dynamically() && !GdiDllExists(lib.c_str()))
        Death("Cannot start since GDI DLL \"%s\" is missing - Exiting", lib.c_str());
    vState.items.clear();
    vState.envs.clear();
    xvt_vobj_destroy(dlg);
}

void TitlesToggled(WINDOW dlg) {
    // Titles and paths share their positions, so the index taken before the refill selects the
    // same file afterwards. Entry 3 by title is entry 3 by path.
    int at = Selected(dlg, kConfigs);
    toggle_check_button(dlg, kTitles);
    // Differing sizes mean the lists are not parallel, and a position would lead to the wrong
    // file; the titles are rebuilt before they are shown.
    if (ShowsTitles(dlg) && vState.titles.size() != vState.files.size())
        tcfg_build_titles();
    ShowConfigs(dlg);
    Select(dlg, kConfigs, at);
}

void EnvironmentChosen(WINDOW dlg) {
    std::string env = SelectedText(dlg, kEnvs);
    // Peek overwrites vState.envs, so the list is saved and put back on both paths; the control
    // was filled from it and is not refilled here. After a failure peeked stays false and the CPU
    // list is left as it was.
    std::vector<std::string> envs = vState.envs;
    if (!Peek(env)) {
        Error("%s", "Error reading this execution environment's configurations");
        vState.envs = envs;
        return;
    }
    vState.envs = envs;  // list 10 keeps its entries
    tcfg_fill_cpu_lists(dlg);
}

// The item decides the CPU: the type derived from its text is selected if the CPU list has it. If
// nothing can be derived, or the type is not listed, the CPU choice stays.
void ItemChosen(WINDOW dlg) {
    const char *cpu = cpu_derive_CPU_type_from_GDI_config_item(SelectedText(dlg, kItems).c_str());
    if (cpu && *cpu)
        SelectText(dlg, kCpus, cpu);
}

void CpuChosen(WINDOW dlg) {
    std::string cpu = SelectedText(dlg, kCpus), item = SelectedText(dlg, kItems);
    if (cpu.empty() || item.empty())
        return;
    const char *derived = cpu_derive_CPU_type_from_GDI_config_item(item.c_str());
    // The item already fits this CPU and is kept. Without this test an item whose text differs
    // from the CPU name would be swapped for another entry although it is right.
    if (derived && cpu == derived)
        return;
    // Looks for an item named exactly like the CPU and otherwise falls back to the first one.
    if (!SelectText(dlg, kItems, cpu))
        Select(dlg, kItems, 0);
}

void Initialisations(WINDOW dlg) {
    if (vState.busy)
        return;
    // Keeps OK, a file selection and a second call of the editor from running while this one is
    // under way; they return at once when they find the flag set. It is reset at the end.
    vState.busy = true;
    std::string chosen = SelectedFile(dlg);
    std::string cpu = SelectedText(dlg, kCpus);
    if (!cpu.empty())
        SetVolatileTargetConfigRes("cpu_type", cpu.c_str());
    // The library name is noted before the editor runs, because the recheck has to tell whether
    // the editor changed it.
    std::string lib = TargetRes("debug_instrument_module");
    if (lib.size() > kTextMax)
        lib.resize(kTextMax);
    if (invoke(528, const_cast<char *>(chosen.c_str()))) {
        // When the new library cannot be used, its name is set back to the former one, so the
        // configuration in memory names the library it had before.
        if (!tcfg_recheck_instrument(dlg, chosen.c_str(), lib.c_str()))
            SetVolatileTargetConfigRes("debug_instrument_module", lib.c_str());
        // With the instrument released, Cancel has to load the opening file again even if no other
        // file was chosen.
        vState.reloadOnCancel = vState.connectionClosed;
        FillEnvironments(dlg);
        tcfg_fill_cpu_lists(dlg);
    }
    // The directories are read again, since files may have changed while the editor was open. The
    // titles are emptied and rebuilt right after, to keep them parallel to the new list.
    BuildFileNames();
    vState.titles.clear();
    tcfg_build_titles();
    ShowConfigs(dlg);
    tcfg_ensure_listed(dlg, chosen.c_str());
    vState.busy = false;
}

void DropEditorCopy() {
    // An open folder editor still works on this copy through &vState.editing, so it is deleted
    // only once that editor is closed.
    if (vState.editing && !bfd_dialog()) {
        vcts_delete(vState.editing);
        vState.editing = nullptr;
    }
}

void EditFolders(WINDOW dlg) {
    DropEditorCopy();
    if (vState.editing) {  // the editor is open: it is raised
        bfd_browse_for_folders(dlg, "Select folder:", "Selected folders to search for source files:",
                               &vState.editing, nullptr, nullptr);
        return;
    }
    // The editor gets its own copy. vState.folders changes in the first call-back alone; the
    // second does nothing, which leaves the former folders in place.
    vcts_t *folders = vct_new(0);
    for (const std::string &f : vState.folders)
        vcts_append(folders, f.c_str(), 0);
    vState.editing = folders;
    bfd_browse_for_folders(dlg, "Select folder:", "Selected folders to search for source files:", &vState.editing,
                           [](WINDOW, Widget) {
                               vState.folders.clear();
                               for (int i = 0, n = vct_size(vState.editing); i < n; i++)
                                   if (const char *f = vcts_get(vState.editing, (unsigned)i))
                                       vState.folders.emplace_back(f);
                               tcfg_refresh_source_folders(vDialog);
                           },
                           [](WINDOW, Widget) {});
}

}  // namespace

// --- The operations other parts call -------------------------------------------

TcfgDialogState &tcfg_state(void) { return vState; }

void tcfg_build_titles(void) {
    vState.titles.clear();
    for (const std::string &f : vState.files)
        vState.titles.push_back(TitleOf(f));
    // Only a listing just made tells how the files are now.
    vListed.clear();
}

void tcfg_ensure_listed(WINDOW dlg, const char *file) {
    // Copied first, as the caller's pointer may lead into a string that the loads and list changes
    // touch. A null name becomes an empty one.
    std::string name = file ? file : "";
    if (IndexOf(vState.files, name) < 0) {
        vState.files.insert(vState.files.begin(), name);
        // Tested after the insertion: with 5 files now and 4 titles the lists were parallel, and
        // one title at the front keeps them so. Any other difference means a rebuild.
        if (vState.titles.size() + 1 == vState.files.size())
            vState.titles.insert(vState.titles.begin(), TitleOf(name));
        else
            tcfg_build_titles();
        ShowConfigs(dlg);
    }
    SelectFileEntry(dlg, name);
}

int tcfg_load(WINDOW, const char *file, int initial) {
    char lib[kTextMax + 1] = "";
    // The two checks on the library come before anything is changed, so a file that fails them
    // leaves the loaded configuration and the connection as they were.
    if (!GrepResourceFromFile("debug_instrument_module", file, lib, sizeof lib) || !lib[0]) {
        Note("Target config. \"%s\" contains no GDI DLL/shared library setting.", file);
        return 0;
    }
    if (!GdiDllExists(lib)) {
        Note("DLL/shared library \"%s\" is not found (\"%s\")", lib, file);
        return 0;
    }
    // At the opening the file counts as loaded already, so this part is skipped. Otherwise the
    // volatile values go first, or settings of the former file would remain where the new one has
    // none.
    if (!initial) {
        DeleteAllVolatileTargetConfigRes();
        if (!ReadAndInterpretTargetConfigResourceFile(file, 0)) {
            Error("Target config. file \"%s\" is unreadable", file);
            return 0;
        }
        // Released only after the file could be read, so an unreadable file does not cost the
        // connection.
        ReleaseInstrument();
    }
    if (!Peek(Res("gdi_execution_environment"))) {
        if (link_GDI_dynamically())
            Error("Could not get configurations from \"%s\" (\"%s\")", TargetRes("debug_instrument_module").c_str(),
                  file);
        else
            Error("Could not get configurations from \"%s\"", file);
        return 0;
    }
    // Set on full success alone. After a later failure it still names the former file, which is
    // how Revert knows what to load.
    vState.current = file;
    return 1;
}

void tcfg_fill_cpu_lists(WINDOW dlg) {
    // The module comes first, because the CPU types asked for next depend on the target it was
    // loaded for.
    ReloadTargetModule();
    SLIST supported = CoreCpuTypesSlist();
    int count = 0;
    SLIST own = get_target_cfg_cpu_list(supported, &count);
    // The configuration's own CPU list wins if it has entries; otherwise all supported types are
    // offered. Both lists are copied before they are destroyed.
    std::vector<std::string> cpus = count > 0 ? FromSlist(own) : FromSlist(supported);
    xvt_slist_destroy(own);
    xvt_slist_destroy(supported);
    FillList(dlg, kCpus, cpus);
    std::string want = Res("cpu_type");
    // A single CPU named by the configuration is selected whatever "cpu_type" says. Otherwise the
    // stored type is taken if listed, else the first.
    if (count == 1) {
        Select(dlg, kCpus, 0);
    } else if (!cpus.empty()) {
        int i = IndexOf(cpus, want);
        Select(dlg, kCpus, i >= 0 ? i : 0);
    }
    FillList(dlg, kItems, vState.items);
    bool any = !vState.items.empty();
    dlg_enable(dlg, kItemLabel, any);
    dlg_enable(dlg, kItems, any);
    if (!any)
        return;
    int i = IndexOf(vState.items, Res("gdi_features_config_item"));
    if (i >= 0) {
        // The stored item outranks the stored CPU: the type derived from it replaces the selection
        // made above. If the item is not listed, the first one is selected and the CPU is left
        // alone.
        const char *cpu = cpu_derive_CPU_type_from_GDI_config_item(vState.items[(size_t)i].c_str());
        if (cpu && *cpu)
            SelectText(dlg, kCpus, cpu);
        Select(dlg, kItems, i);
    } else {
        Select(dlg, kItems, 0);
    }
}

void tcfg_select_configuration(WINDOW dlg) {
    if (vState.busy)
        return;
    vState.busy = true;
    std::string chosen = SelectedFile(dlg);
    // Selecting the current file again does nothing; it would otherwise run the script lines and
    // release the instrument for no change.
    if (!chosen.empty() && chosen != vState.current) {
        if (tcfg_load(dlg, chosen.c_str(), 0))
            Loaded(dlg, chosen);
        else
            Revert(dlg);
    }
    vState.busy = false;
}

void tcfg_browse(WINDOW dlg) {
    std::string start = SelectedFile(dlg);
    // The question is repeated until a file loads, the user gives up or picks the current file. A
    // failed load first goes back to the current file, so giving up afterwards leaves a consistent
    // dialog.
    for (;;) {
        char path[kTextMax + 1] = "";
        if (browse_for_filename("Find Target Configuration", start.c_str(), start.c_str(), path, sizeof path, "cfg",
                                0, 0) <= 0)
            return;
        if (!etc_silent_file_exists(path)) {
            Error("Target config. file \"%s\" not found\n", path);
            continue;
        }
        if (vState.current == path)
            return;
        if (tcfg_load(dlg, path, 0)) {
            Loaded(dlg, path);
            return;
        }
        Revert(dlg);
    }
}

int tcfg_recheck_instrument(WINDOW, const char *chosen, const char *before) {
    std::string lib = TargetRes("debug_instrument_module");
    // The same library needs no new peek, and the lists in vState stay valid.
    if (lib == before)
        return 1;
    if (lib.empty()) {
        Note("Target config. \"%s\" contains no GDI DLL/shared library setting.", chosen);
        return 0;
    }
    if (!GdiDllExists(lib.c_str())) {
        Note("DLL/shared library \"%s\" is not found", lib.c_str());
        return 0;
    }
    // Reached once the new library is known to exist, so a bad name leaves the connection open.
    ReleaseInstrument();
    if (!Peek(TargetRes("gdi_execution_environment"))) {
        if (link_GDI_dynamically())
            Error("Could not get configurations from \"%s\" (\"%s\")", lib.c_str(), chosen);
        else
            Error("Could not get configurations from \"%s\"", chosen);
        return 0;
    }
    return 1;
}

void tcfg_refresh_source_folders(WINDOW dlg) { ShowFolders(dlg); }

int tcfg_apply_and_connect(WINDOW dlg) {
    if (vState.busy)
        return 0;
    vState.busy = true;
    std::string selected = SelectedFile(dlg);
    // Loading a file writes "qpkstartup_target_cfg", so the change is seen
    // against the file the dialog opened with.
    bool fileChanged = selected != vState.opening;
    if (selected.empty() || !etc_silent_file_exists(selected.c_str())) {
        Error("%s", "No target configuration file selected");
        vState.busy = false;
        return 0;
    }
    // Refused before anything is stored: a cut list would lose folders.
    std::string folders = JoinFolders(vState.folders);
    // A joined list of 1023 bytes is accepted, one of 1024 is refused and the dialog stays open.
    if (folders.size() > kTextMax) {
        Error("The source folders take more than %s characters; remove some.", "1023");
        vState.busy = false;
        return 0;
    }
    SetRes("qpkstartup_target_cfg", selected.c_str());
    bool cpuChanged = false, itemChanged = false, envChanged = false;
    std::string cpu = SelectedText(dlg, kCpus);
    if (!cpu.empty()) {
        // Compared before SetRes; afterwards the values would be equal and a change would go
        // unseen. The same order is kept for the item and the environment below.
        cpuChanged = cpu != Res("cpu_type");
        SetRes("cpu_type", cpu.c_str());
    }
    SetBoolRes("qpkstartup_tcfg_titles", ShowsTitles(dlg));
    if (vState.peeked) {
        std::string item = SelectedText(dlg, kItems);
        if (!item.empty()) {
            itemChanged = item != Res("gdi_features_config_item");
            SetRes("gdi_features_config_item", item.c_str());
        }
        std::string env = SelectedText(dlg, kEnvs);
        if (!env.empty()) {
            envChanged = env != Res("gdi_execution_environment");
            SetRes("gdi_execution_environment", env.c_str());
        }
    }
    vState.items.clear();
    vState.envs.clear();
    if (folders != Res("qpkstartup_source_dirs")) {
        // The old search path is cleared before the new one is installed, so folders taken out of
        // the list are no longer searched. An empty list ends with the reset.
        ResetSrcSearchPath();
        SetRes("qpkstartup_source_dirs", folders.c_str());
        if (!folders.empty())
            InstallSrcSearchPath(folders.c_str());
    } else {
        SetRes("qpkstartup_source_dirs", folders.c_str());
    }
    // A new CPU, and below a new file, environment or item, marks the matching initialisation as
    // not done. This holds even when the connection stayed open and Reconnect does not run.
    if (cpuChanged)
        vfInitZrnResDepCalled = 0;
    if (fileChanged || envChanged || itemChanged)
        vfEmInitExecuted = 0;
    if (vState.connectionClosed)
        Reconnect();
    // Reset before the window goes, since no code after the destruction touches the state.
    vState.busy = false;
    xvt_vobj_destroy(dlg);
    return 1;
}

long tcfg_dialog_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(dlg);
        break;
    case E_DESTROY:
        // Comes before the lists are cleared and keeps the copy if the folder editor is still
        // open.
        DropEditorCopy();
        vState.files.clear();
        vState.titles.clear();
        vState.envs.clear();
        vState.items.clear();
        if (vDialog == dlg)
            vDialog = nullptr;
        break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case kOk:
            tcfg_apply_and_connect(dlg);
            break;
        case kCancel:
            Cancel(dlg);
            break;
        case kHelp:
            qpk_help(149);
            break;
        case kConfigs:
            tcfg_select_configuration(dlg);
            break;
        case kTitles:
            TitlesToggled(dlg);
            break;
        case kBrowse:
            tcfg_browse(dlg);
            break;
        case kCpus:
            CpuChosen(dlg);
            break;
        case kEnvs:
            EnvironmentChosen(dlg);
            break;
        case kItems:
            ItemChosen(dlg);
            break;
        // Listed without an action, so that these known ids do not reach the report of
        // unrecognized controls.
        case kLocBrowse:
        case kLocText:
        case kFolders:
            break;
        case kInits:
            Initialisations(dlg);
            break;
        case kFolderEdit:
            EditFolders(dlg);
            break;
        default:
            dlg_unrecognized_control(kName, DLG_ROUTE_NOTIFY);
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg149(void *parent) {
    // Answering anything but Yes returns 0 before the dialog exists, so the target is not touched.
    if (notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_YES,
               "To edit your target settings Quorvex needs to initialize your target.\n\nDo you want to edit your "
               "target settings?") != NOTIFY_ANS_YES)
        return 0;
    return reinterpret_cast<long>(
        dlg_open(149, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, tcfg_dialog_eh, reinterpret_cast<long>(parent)));
}
