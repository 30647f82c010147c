// The source window's set-up dialog: the step kind and the columns are set
// here directly; the disassembly and view options go to the interpreter as
// one "opt" command line, so that its option handling stores and applies
// them.
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/dialogs/dlg_common.h"
#include "gui/shell/help.h"
#include "gui/shell/openers.h"
#include "gui/shell/winadm.h"
#include "gui/windows/source/srcact.h"
#include "support/res.h"

namespace {

// The numbers are the control ids: they arrive in ev->v.ctl.id and are passed to the dlg_ helpers,
// so they must agree with the dialog's layout. 6 is not used.
enum {
    ID_OK = 1, ID_CANCEL = 2, ID_HELP = 3, ID_STEP_LINE = 4, ID_STEP_INSTR = 5, ID_SYMBOLS = 7, ID_LINENRS = 8,
    ID_HEX = 9, ID_PIPELINE = 10, ID_AUTOSWITCH = 11, ID_COVERAGE = 12, ID_PROFILE = 13, ID_TIME = 14,
    ID_PERCENT = 15, ID_FUNCTION = 16, ID_CAPTION = 17, ID_COUNT = 18
};

// The mode buttons count only while the profile box is checked, so Create and each click on that
// box call this. The caption is dimmed with them, although it is in no radio group.
void EnableModes(WINDOW dlg, bool on) {
    for (int id : {ID_TIME, ID_PERCENT, ID_FUNCTION, ID_CAPTION, ID_COUNT})
        dlg_enable(dlg, id, on);
}

// Checks the chosen button and unchecks the others of its group. An id outside the group would
// leave the whole group unchecked.
void Radio(WINDOW dlg, std::initializer_list<int> group, int chosen) {
    for (int id : group)
        dlg_check(dlg, id, id == chosen);
}

void Create(WINDOW dlg) {
    // Only 2 selects instruction stepping; any other stored value shows as line stepping, and Ok
    // then writes it back as 1.
    Radio(dlg, {ID_STEP_LINE, ID_STEP_INSTR}, GetIntRes("srcwin_stepmode") == 2 ? ID_STEP_INSTR : ID_STEP_LINE);
    dlg_check(dlg, ID_SYMBOLS, GetBoolRes("srcwin_symbolic_asm"));
    dlg_check(dlg, ID_LINENRS, GetBoolRes("srcwin_src_line_nrs"));
    dlg_check(dlg, ID_HEX, GetBoolRes("srcwin_asm_hex_opcodes"));
    dlg_check(dlg, ID_PIPELINE, GetBoolRes("srcwin_asm_pipeline"));
    dlg_check(dlg, ID_AUTOSWITCH, GetBoolRes("srcwin_autoswitch"));
    // The box is enabled only when the instrument offers coverage. Ok later reads that enabled
    // state to decide whether the box may change anything, so the two must stay in step.
    if (src_services.coverage_available()) {
        dlg_enable(dlg, ID_COVERAGE, true);
        dlg_check(dlg, ID_COVERAGE, GetBoolRes("source_display_coverage"));
    }
    if (src_services.profiling_available()) {
        bool on = GetBoolRes("source_display_profiling");
        dlg_enable(dlg, ID_PROFILE, true);
        EnableModes(dlg, on);
        dlg_check(dlg, ID_PROFILE, on);
        // The stored mode is 0 for percent, 1 for function, 2 for time and 3 for count; any
        // unknown value shows as percent. Ok uses the same coding.
        int mode = GetIntRes("source_profile_display_mode");
        Radio(dlg, {ID_TIME, ID_PERCENT, ID_FUNCTION, ID_COUNT},
              mode == 1 ? ID_FUNCTION : mode == 2 ? ID_TIME : mode == 3 ? ID_COUNT : ID_PERCENT);
    }
}

// A column's box against its setting: the window's switch flips the column
// it shows; while it shows the other state already (a window that was never
// opened shows none), only the setting is written.
void SetColumn(bool on, const char *setting, int16_t shown, void (*toggle)(void)) {
    if (on == (GetBoolRes(setting) != 0))
        return;
    // With on true, the setting off and shown 0, the switch turns the column on and stores the
    // setting. With on false, the setting on and shown 0, the switch would turn the column on, so
    // just the setting is written.
    if ((shown != 0) != on)
        toggle();
    else
        SetBoolRes(setting, on);
}

// Reads every box while the dialog still exists, applies step mode and columns at once, then
// closes the dialog and sends the remaining options.
void Ok(WINDOW dlg) {
    WINDOW parent = reinterpret_cast<WINDOW>(xvt_vobj_get_data(dlg));
    SetIntRes("srcwin_stepmode", dlg_checked(dlg, ID_STEP_LINE) ? 1 : 2);
    bool symbols = dlg_checked(dlg, ID_SYMBOLS), autosw = dlg_checked(dlg, ID_AUTOSWITCH);
    bool hex = dlg_checked(dlg, ID_HEX), pipeline = dlg_checked(dlg, ID_PIPELINE);
    bool linenrs = dlg_checked(dlg, ID_LINENRS);
    // Only a box the instrument offers may change its column.
    if (dlg_enabled(dlg, ID_COVERAGE))
        SetColumn(dlg_checked(dlg, ID_COVERAGE), "source_display_coverage", src.coverage_display, ToggleSrcCoverage);
    bool profile = dlg_checked(dlg, ID_PROFILE);
    if (dlg_enabled(dlg, ID_PROFILE))
        SetColumn(profile, "source_display_profiling", src.profiling_display, ToggleSrcProfiling);
    if (dlg_enabled(dlg, ID_PROFILE) && profile) {
        // With no mode button checked the result is 0, the percent display.
        int mode = dlg_checked(dlg, ID_TIME) ? 2 : dlg_checked(dlg, ID_FUNCTION) ? 1 : dlg_checked(dlg, ID_COUNT) ? 3 : 0;
        if (mode != GetIntRes("source_profile_display_mode")) {
            SetIntRes("source_profile_display_mode", mode);
            // An open window works from its own copy, src.profile_mode, which has to be reloaded
            // before the redraw. For a closed window the stored setting is enough.
            if (src.is_open) {
                SetSrcProfilingMode();
                invalidate_win(src.window);
            }
        }
    }
    // From here on only the local copies of the boxes may be used.
    xvt_vobj_destroy(dlg);
    struct Option {
        bool value;
        const char *setting, *format;
    } const options[] = {
        {autosw, "srcwin_autoswitch", "opt autosrc=%s"},     {symbols, "srcwin_symbolic_asm", "opt symbols=%s"},
        {hex, "srcwin_asm_hex_opcodes", "opt asmhex=%s"},     {pipeline, "srcwin_asm_pipeline", "opt pipeline=%s"},
        {linenrs, "srcwin_src_line_nrs", "opt srclinenrs=%s"},
    };
    std::string line;
    for (const Option &o : options) {
        // A box that agrees with its setting adds nothing, so confirming an unchanged dialog sends
        // no command.
        if (o.value == (GetBoolRes(o.setting) != 0))
            continue;
        char part[40];
        snprintf(part, sizeof part, o.format, o.value ? "on" : "off");
        // Parts are joined by semicolons: symbols switched off and hex switched on give "opt
        // symbols=off;opt asmhex=on". All five at "off" make 82 characters, well within the limit
        // below.
        if (!line.empty())
            line += ";";
        line += part;
    }
    if (!line.empty() && line.size() <= 200)
        src_services.command(parent, line.c_str());
}

// The parent travels as the dialog's data, which is where Ok gets the window that the command is
// sent for.
long Open(long rid, void *parent) {
    WINDOW win = static_cast<WINDOW>(parent);
    return reinterpret_cast<long>(dlg_open(rid, win, DLG_BESIDE_PARENT, D_SRCWIN_SETUP_eh, reinterpret_cast<long>(win)));
}

}  // namespace

// Clicks change only the dialog's own controls; settings are written in Ok alone, so closing or
// cancelling just destroys the dialog.
long D_SRCWIN_SETUP_eh(WINDOW dlg, EVENT *ev) {
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_CREATE: Create(dlg); break;
    case E_CLOSE: xvt_vobj_destroy(dlg); break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case ID_OK: Ok(dlg); break;
        case ID_CANCEL: xvt_vobj_destroy(dlg); break;
        case ID_HELP: qpk_help(519); break;
        case ID_STEP_LINE:
        case ID_STEP_INSTR: Radio(dlg, {ID_STEP_LINE, ID_STEP_INSTR}, ev->v.ctl.id); break;
        case ID_SYMBOLS:
        case ID_LINENRS:
        case ID_HEX:
        case ID_PIPELINE:
        case ID_AUTOSWITCH:
        case ID_COVERAGE: dlg_check(dlg, ev->v.ctl.id, !dlg_checked(dlg, ev->v.ctl.id)); break;
        case ID_PROFILE:
            dlg_check(dlg, ID_PROFILE, !dlg_checked(dlg, ID_PROFILE));
            // Reads the box after it was flipped, so the mode buttons follow its new state.
            EnableModes(dlg, dlg_checked(dlg, ID_PROFILE));
            break;
        case ID_TIME:
        case ID_PERCENT:
        case ID_FUNCTION:
        case ID_COUNT: Radio(dlg, {ID_TIME, ID_PERCENT, ID_FUNCTION, ID_COUNT}, ev->v.ctl.id); break;
        default: break;
        }
        break;
    default: break;
    }
    return 0;
}

long invoke_dlg519(void *parent) { return Open(519, parent); }
long invoke_dlg5191(void *parent) { return Open(5191, parent); }
