// The Load Program dialog: a form over the "load_application_" settings.
// Option 19 (debug what is on the target, load nothing) disables every load
// option while it is checked; "go to main" needs the program reset, so the
// two are kept together. OK stores and then loads through the interpreter.
#include "gui/shell/loadprog.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/load.h"
#include "cpu/glue.h"
#include "exec/bp_res.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/invoke.h"
#include "gui/shell/menu.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "record/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/res.h"

// Keeps the user's choices in the dialog's controls until they are stored: Fill copies the
// settings into the controls, clicks change only the controls, and Store copies them back. Control
// ties these together by control id, and OK runs Store, then destroys the dialog, then calls Load,
// because Store needs the controls and Load needs only the parent window. That parent travels as
// the dialog's application data. The load itself is called through the pointer below.
void (*vLoadProgramCall)(void) = LoadProgram;

namespace {

// These values are both the ids that arrive in control events and the keys for dlg_ctl, so they
// can change only together with the dialog's resource. An id without a case in Control, such as 5
// or 18, ends in its error box.
enum {
    kOk = 1, kCancel = 2, kStore = 3, kHelp = 4, kBrowse = 6, kFile = 8, kBiasLabel = 9, kBias = 10,
    kDownload = 11, kSignal = 12, kTargetReset = 13, kGotoMain = 14, kBreakOnExit = 15, kNoDemangle = 16,
    kAutostart = 17, kDebugOnly = 19, kCommSetup = 21, kStartupOptions = 22, kEmuOptions = 23,
    kStatistics = 24, kProgramReset = 25
};

// Pairs a check box with its setting, so that Fill and Store work from the same list and a new
// option needs its name written once there.
struct BoolSetting {
    int ctl;
    const char *name;
};
// In the order they are stored.
const BoolSetting kBools[] = {
    {kDownload, "load_application_download"},         {kSignal, "load_application_signal"},
    {kTargetReset, "load_application_target_reset"},  {kProgramReset, "load_application_program_reset"},
    {kGotoMain, "load_application_goto_main"},        {kBreakOnExit, "load_application_break_on_exit"},
    {kNoDemangle, "load_application_c++_nd"},         {kAutostart, "load_application_autostart"},
    {kDebugOnly, "load_application_debug_~abs"},      {kStatistics, "load_application_statistics"},
};

// Answers an empty string when the control is missing or its title can't be read. The buffer
// limits the text to 4095 characters.
std::string Text(WINDOW dlg, int id) {
    char buf[4096] = "";
    WINDOW c = dlg_ctl(dlg, id);
    return c && xvt_vobj_get_title(c, buf, sizeof buf) ? buf : "";
}

void SelectFile(WINDOW dlg) {
    if (WINDOW c = dlg_ctl(dlg, kFile))
        xvt_ctl_set_text_sel(c, 0, SHRT_MAX);
}

// While option 19 is checked nothing is loaded, so no load option applies.
void ApplyDebugOnly(WINDOW dlg) {
    // Only the enabling changes. The check marks stay as they were, so unchecking option 19 brings
    // the earlier choices back, and Store still saves the boxes that are disabled.
    bool load = !dlg_checked(dlg, kDebugOnly);
    for (int id : {kBrowse, kFile, kBiasLabel, kBias, kDownload, kSignal, kTargetReset, kProgramReset, kGotoMain,
                   kNoDemangle, kAutostart, kStatistics})
        dlg_enable(dlg, id, load);
    // Kept out of the loop because it has a condition of its own; in the loop, unchecking option
    // 19 would enable it even where break on exit isn't available.
    dlg_enable(dlg, kBreakOnExit, load && BreakOnExitAvailable());
}

void Fill(WINDOW dlg) {
    if (WINDOW file = dlg_ctl(dlg, kFile)) {
        history_ctl_add(file, LOADPROG_DLG_RID, kFile);
        std::string name = GetRes("load_application_file");
        // The name comes from the setting, else from the latest history entry, else it is the
        // default directory as a starting point for typing.
        if (name.empty())
            name = history_get_latest_resource_entry("load_application_file");
        if (name.empty())
            name = get_default_dir();
        xvt_vobj_set_title(file, name.c_str());
        SelectFile(dlg);
    }
    std::string bias = GetRes("load_application_bias");
    if (!bias.empty())
        if (WINDOW c = dlg_ctl(dlg, kBias))
            xvt_vobj_set_title(c, bias.c_str());
    // Break on exit and option 19 are missing from this list on purpose: each depends on more than
    // its setting and is handled below.
    for (int id : {kDownload, kSignal, kTargetReset, kProgramReset, kGotoMain, kNoDemangle, kAutostart, kStatistics})
        for (const BoolSetting &b : kBools)
            if (b.ctl == id)
                dlg_check(dlg, id, GetBoolRes(b.name) != 0);
    // The settings can hold a pair the dialog doesn't allow. With go to main at 1 and program
    // reset at 0, both boxes come up checked.
    if (dlg_checked(dlg, kGotoMain))
        dlg_check(dlg, kProgramReset, true);
    // Where it isn't available the box is unchecked whatever the setting says, and the next Store
    // then saves 0.
    dlg_check(dlg, kBreakOnExit, GetBoolRes("load_application_break_on_exit") && BreakOnExitAvailable());
    dlg_enable(dlg, kNoDemangle, true);
    // A target process already held is what is debugged; there is no
    // choice of loading nothing.
    if (v && v->pid != 0) {
        // Cleared before the box is filled from it. A stored 1 would otherwise leave option 19
        // checked and disabled, with the load options locked and no way to free them.
        SetBoolRes("load_application_debug_~abs", 0);
        dlg_enable(dlg, kDebugOnly, false);
    }
    dlg_check(dlg, kDebugOnly, GetBoolRes("load_application_debug_~abs") != 0);
    // Reads the box just set, so it has to follow it.
    ApplyDebugOnly(dlg);
    dlg_enable(dlg, kCommSetup, EmCommSetupRequired() != 0);
    dlg_enable(dlg, kEmuOptions, TransOK() != 0);
    SelectFile(dlg);
}

void Store(WINDOW dlg) {
    std::string typed = Text(dlg, kFile);
    // The path comes back as a malloc'd string that is ours to free, or as null, in which case the
    // text is kept as typed. It is copied before the free.
    char *abs = AbsPathName(typed.c_str());
    std::string file = abs ? abs : typed;
    std::free(abs);
    history_add_value(dlg_ctl(dlg, kFile), file.c_str(), LOADPROG_DLG_RID, kFile);
    // The breakpoints belong to the program loaded so far: they are saved
    // under its name before the name changes.
    bp_res_save_to_resources(v);
    SetRes("load_application_file", file.c_str());
    SetRes("load_application_bias", Text(dlg, kBias).c_str());
    for (const BoolSetting &b : kBools)
        SetBoolRes(b.name, dlg_checked(dlg, b.ctl) ? 1 : 0);
}

// The busy mark and the controls come back however the load ends: an error
// unwinds to the recovery point here.
void Load(WINDOW parent) {
    SetCmdInterpreterBusy();
    UpdateControls(parent);
    try {
        // Stands inside the try block, so that an unwind to this point lands in the catch below
        // and the lines after it still run.
        RecoveryPoint guard;
        vLoadProgramCall();
    } catch (const QpkUnwind &) {
    }
    SetCmdInterpreterRdy();
    UpdateControls(parent);
}

void Browse(WINDOW dlg) {
    char path[4096] = "";
    std::string start = Text(dlg, kFile);
    // The filter is "abs" only when v is set and its format isn't ELF; with no v it is "elf".
    const char *type = v && v->absFormat != PR_FORMAT_ELF ? "abs" : "elf";
    int rc = browse_for_filename("Find Application", start.c_str(), start.c_str(), path, sizeof path, type, 0, 0);
    // A positive answer carries a path and a negative one an illegal name; 0 leaves the field as
    // it was.
    if (rc > 0) {
        if (WINDOW c = dlg_ctl(dlg, kFile))
            xvt_vobj_set_title(c, path);
    } else if (rc < 0) {
        xvt_dm_post_error("Cannot load the program because the returned filename is not legal.");
    }
}

void Control(WINDOW dlg, int id) {
    // Fetched first, because the dialog can't be asked for it once it is destroyed.
    WINDOW parent = reinterpret_cast<WINDOW>(xvt_vobj_get_data(dlg));
    switch (id) {
    case kOk:
        // Nothing will be loaded, so the file need not exist, and Load is not called.
        if (dlg_checked(dlg, kDebugOnly)) {
            Store(dlg);
            xvt_vobj_destroy(dlg);
            break;
        }
        // A missing file leaves the dialog open with nothing stored, so the name can be corrected.
        if (!exists(Text(dlg, kFile).c_str()))
            break;
        Store(dlg);
        xvt_vobj_destroy(dlg);
        Load(parent);
        break;
    case kStore:
        if (!exists(Text(dlg, kFile).c_str()))
            break;
        Store(dlg);
        xvt_vobj_destroy(dlg);
        break;
    case kCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(LOADPROG_DLG_RID);
        break;
    case kBrowse:
        Browse(dlg);
        break;
    // Edits need no action, since the text is read when it is stored.
    case kFile:
    case kBias:
        break;
    case kDownload:
    case kSignal:
    case kTargetReset:
    case kBreakOnExit:
    case kNoDemangle:
    case kAutostart:
    case kStatistics:
        dlg_check(dlg, id, !dlg_checked(dlg, id));
        break;
    case kGotoMain:
        dlg_check(dlg, id, !dlg_checked(dlg, id));
        // Go to main pulls program reset on with it: from both unchecked, one click checks both.
        // Unchecking it leaves program reset alone.
        if (dlg_checked(dlg, kGotoMain) && !dlg_checked(dlg, kProgramReset))
            dlg_check(dlg, kProgramReset, true);
        break;
    case kProgramReset:
        dlg_check(dlg, id, !dlg_checked(dlg, id));
        // The other half of the rule: taking program reset away also takes go to main. Checking it
        // changes nothing else.
        if (!dlg_checked(dlg, kProgramReset) && dlg_checked(dlg, kGotoMain))
            dlg_check(dlg, kGotoMain, false);
        break;
    case kDebugOnly:
        dlg_check(dlg, id, !dlg_checked(dlg, id));
        ApplyDebugOnly(dlg);
        break;
    case kCommSetup:
        invoke(114, dlg);
        break;
    case kStartupOptions:
        invoke(149, dlg);
        break;
    case kEmuOptions:
        invoke(113, dlg);
        break;
    default:
        xvt_dm_post_error("Unrecognized control in \"D_LOAD_PROGRAM\"");
        break;
    }
}

}  // namespace

long D_LOAD_PROGRAM_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Fill(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        Control(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

// The parent goes in twice, as the window to be placed beside and as the application data that
// Control later hands to Load.
long invoke_dlg101(void *parent) {
    WINDOW dlg = dlg_open(LOADPROG_DLG_RID, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_LOAD_PROGRAM_eh,
                          reinterpret_cast<long>(parent));
    return reinterpret_cast<long>(dlg);
}
