// Dialogs 174 (the list of data-analysis windows) and 175 (one window's
// configuration). 175 edits the template set "daw.cfg" only; the window
// itself changes when a check of the template (its update commands
// generated) succeeds. The backup slot keeps what the window was when 175
// opened, for Cancel after Apply.
#include "gui/analysis/daw_dlg.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "cmd/daw_settings.h"
#include "gui/analysis/sgw.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/openers.h"
#include "support/res.h"

namespace {

// Gives the control's text, or an empty string when the control is missing or its title can't be
// read. The buffer bounds the length reported through `length`, so it never exceeds 4095.
std::string Text(WINDOW dlg, int id, size_t *length = nullptr) {
    char buf[4096] = "";
    WINDOW c = dlg_ctl(dlg, id);
    std::string s = c && xvt_vobj_get_title(c, buf, sizeof buf) ? buf : "";
    if (length)
        *length = s.size();
    return s;
}
// -1 stands for a missing control as well; callers either test for a negative index or clamp it to
// 0.
int Selected(WINDOW dlg, int id) {
    WINDOW c = dlg_ctl(dlg, id);
    return c ? xvt_list_get_sel_index(c) : -1;
}
// An empty result covers no selection, no control and a failed read alike, so callers that must
// tell them apart test Selected first.
std::string SelectedText(WINDOW dlg, int id) {
    WINDOW c = dlg_ctl(dlg, id);
    int i = c ? xvt_list_get_sel_index(c) : -1;
    char buf[512] = "";
    return i >= 0 && xvt_list_get_elt(c, i, buf, sizeof buf) ? buf : "";
}
void Select(WINDOW dlg, int id, int index) {
    if (WINDOW c = dlg_ctl(dlg, id))
        xvt_list_set_sel(c, index, true);
}
// Appends the names in table order after clearing, so a list position equals the index in the
// null-terminated table. Loading and storing both depend on that equality.
void Fill(WINDOW dlg, int id, const char *const *names) {
    WINDOW c = dlg_ctl(dlg, id);
    if (!c)
        return;
    xvt_list_clear(c);
    for (; *names; names++)
        xvt_list_add(c, -1, *names);
}
// The match is exact, including case. Callers turn the -1 for an unknown value into 0, the first
// entry.
int IndexOf(const char *const *names, const std::string &value) {
    for (int i = 0; names[i]; i++)
        if (value == names[i])
            return i;
    return -1;
}

std::string Cfg(const char *key) { return GetRes((std::string("daw.cfg.") + key).c_str()); }
void SetCfg(const char *key, const std::string &value) {
    SetRes((std::string("daw.cfg.") + key).c_str(), value.c_str());
}

// --- Dialog 175 ----------------------------------------------------------------

enum { kOk = 1, kCancel = 2, kHelp = 3, kDefaults = 4, kStoreClose = 5, kApply = 6 };
enum { kName = 8, kMode = 10, kFlavour1 = 11, kType1 = 17, kFlavour2 = 28, kType2 = 34,
       kFFTWindow = 63, kMultiType = 94, kFrameSize = 98 };

// The position is what the resources hold: "0" by address, "1" symbolic. Holds compares f1 and f2
// with the same numbers.
const char *const kFlavours[] = {"By address", "Symbolic", nullptr};

struct ListSetting {
    int id;
    const char *key;
    const char *const *(*names)(void);  // null: the element types
};
// Wraps a plain table in a function so that it fits the `names` pointer of ListSetting.
const char *const *ElementTypes(void) { return daw_element_types; }
const char *const *Flavours(void) { return kFlavours; }
// The flavour lists are stored as an index, the others as the text of the chosen name;
// IsFlavourList separates the two on load and store.
const ListSetting kLists[] = {
    {kMode, "processing_mode", daw_get_processing_modes},
    {kFlavour1, "data_source.1.flavour", Flavours},
    {kType1, "data_source.1.type", ElementTypes},
    {kFlavour2, "data_source.2.flavour", Flavours},
    {kType2, "data_source.2.type", ElementTypes},
    {kFFTWindow, "FFT.window", daw_get_FFT_windows},
    {kMultiType, "multi.type", daw_get_multi_FFT_display_modes},
    {kFrameSize, "multi.framesize", daw_get_multi_FFT_frame_sizes},
};
bool IsFlavourList(int id) { return id == kFlavour1 || id == kFlavour2; }

struct Setting {
    int id;
    const char *key;
};
// daw_cfg_store_controls gathers the texts in this order and writes them back by the same index. A
// text field missing here is neither loaded nor stored, and an event from it is reported as
// unrecognized.
const Setting kFields[] = {
    {13, "data_source.1.address"},     {15, "data_source.1.address_imag"},
    {19, "data_source.1.interleave"},  {20, "data_source.1.interleave_imag"},
    {22, "data_source.1.address_expression"}, {24, "data_source.1.n_elements"},
    {30, "data_source.2.address"},     {32, "data_source.2.address_imag"},
    {36, "data_source.2.interleave"},  {37, "data_source.2.interleave_imag"},
    {39, "data_source.2.address_expression"}, {41, "data_source.2.n_elements"},
    {46, "x-t.offset"},                {48, "x-t.increment"},
    {51, "eye.display_size"},          {53, "eye.offset"},
    {55, "eye.increment"},             {60, "eye.zero_cross_level"},
    {57, "eye.zero_cross_delay"},      {65, "FFT.sample_frequency"},
    {67, "FFT.reference_level"},       {72, "history_size"},
    {80, "display.min_x"},             {82, "display.max_x"},
    {84, "display.min_y"},             {86, "display.max_y"},
    {90, "display.min_power"},         {92, "display.max_power"},
    {96, "multi.overlap"},
};

// A check box, the fields it governs, and whether checking enables them.
struct CheckSetting {
    int id;
    const char *key;
    // Ids of the governed text fields; 0 marks an unused place.
    int fields[2];
    // True: the fields are usable while the box is checked. False, as for autoscaling: they are
    // usable while it is unchecked, since the limits then come from the user.
    bool enables;
};
const CheckSetting kChecks[] = {
    {58, "eye.zero_cross_detection_enabled", {60, 57}, true},
    {68, "FFT.show_phase_enabled", {0, 0}, true},
    {71, "history_enabled", {72, 0}, true},
    {77, "display.autoscale_x", {80, 82}, false},
    {78, "display.autoscale_y", {84, 86}, false},
    {88, "display.autoscale_power", {90, 92}, false},
};
const CheckSetting *FindCheck(int id) {
    for (const CheckSetting &c : kChecks)
        if (c.id == id)
            return &c;
    return nullptr;
}
void ApplyCheck(WINDOW dlg, const CheckSetting &c) {
    // Equality covers both directions. Box 77 has enables false, so checking it gives true ==
    // false, and fields 80 and 82 are disabled; unchecking gives false == false and enables them.
    bool on = dlg_checked(dlg, c.id) == c.enables;
    for (int f : c.fields)
        if (f)
            dlg_enable(dlg, f, on);
}

// These four act as one radio group. Position i matches daw_get_display_styles()[i] and the
// 1-based style number i + 1.
const int kStyles[] = {73, 74, 75, 76};  // "line", "plus", "cross", "bars"

// When a control shows, by the mode's list index m and the flavours.
enum Rule { kAlways, kNever, kS1Addr, kS1AddrComplex, kS1Sym, kXY, kXYS2Addr, kXYS2Sym, kXT, kEye,
            kFFT, kFFTPhase, kNonFFT, kWaterfall };
struct Visibility {
    Rule rule;
    std::vector<int> ids;
};
// An id belongs to one group only. In two groups, daw_cfg_visibility would let the later one win
// while daw_cfg_control_visible answers from the first.
const Visibility kVisibility[] = {
    {kAlways, {8, 10, 11, 24, 27, 71, 72}},
    {kS1Addr, {12, 13, 16, 17, 18, 19, 25}},
    {kS1AddrComplex, {14, 15, 20}},
    {kS1Sym, {21, 22, 26}},
    {kXY, {28, 40, 41, 44}},
    {kXYS2Addr, {29, 30, 33, 34, 35, 36, 42}},
    {kNever, {31, 32, 37}},
    {kXYS2Sym, {38, 39, 43}},
    {kXT, {45, 46, 47, 48, 49}},
    {kEye, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61}},
    {kFFT, {62, 63, 64, 65, 66, 67, 69, 88, 89, 90, 91, 92, 93}},
    {kFFTPhase, {68}},
    {kNonFFT, {73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87}},
    {kWaterfall, {94, 95, 96, 97, 98}},
};
// m is the index in daw_get_processing_modes(), so reordering those modes means changing the
// numbers here. With m = 6 and f1 = 0, the address, complex, FFT and waterfall groups show, while
// phase (3 and 4 only) and the non-FFT display group stay hidden.
bool Holds(Rule r, int m, int f1, int f2) {
    switch (r) {
    case kAlways: return true;
    case kNever: return false;
    case kS1Addr: return f1 == 0;
    case kS1AddrComplex: return f1 == 0 && (m == 4 || m == 6);
    case kS1Sym: return f1 == 1;
    case kXY: return m == 1;
    case kXYS2Addr: return m == 1 && f2 == 0;
    case kXYS2Sym: return m == 1 && f2 == 1;
    case kXT: return m == 0;
    case kEye: return m == 2;
    case kFFT: return m >= 3 && m <= 6;
    case kFFTPhase: return m == 3 || m == 4;
    case kNonFFT: return m >= 0 && m <= 2;
    case kWaterfall: return m == 5 || m == 6;
    }
    return false;
}

// mode and the flavours mirror the three lists that decide visibility, while the other edits stay
// in the controls until they are stored. name is taken once at creation and remains the target of
// every copy to the window.
struct CfgState {
    int mode = 0, flavour1 = 0, flavour2 = 0;
    std::string name;
    // Set by a successful Apply; without it Cancel has nothing to restore.
    bool applied = false;
};
// Exists from E_CREATE to E_DESTROY, and there is one slot, so two of these dialogs can't be open
// with separate state.
std::unique_ptr<CfgState> vCfg;

// Anything but 1 counts as by address: an empty text, a word or "2" all give 0, which keeps the
// result a valid list index.
int FlavourOf(const char *key) {
    int f = atoi(Cfg(key).c_str());
    return f == 1 ? 1 : 0;
}
void ReadChoices(CfgState &s) {
    s.mode = std::max(0, IndexOf(daw_get_processing_modes(), Cfg("processing_mode")));
    s.flavour1 = FlavourOf("data_source.1.flavour");
    s.flavour2 = FlavourOf("data_source.2.flavour");
}

std::string TooLong(void) {
    return "Field text longer than " + std::to_string(DAW_MAX_FIELD) + " characters";
}

// The text goes through "%s" because it may quote what the user typed, and a percent sign there
// must not act as a format.
void ShowError(const std::string &text) { xvt_dm_post_error("%s", text.c_str()); }

// The name is quoted to reach the command as one argument; SetupAdd turns away names that
// daw_valid_window_name refuses, quotes among them.
void Refresh(const std::string &name) {
    HandleWinCmdInput(nullptr, ("update \"" + name + "\"").c_str());
}

// Store and check; the window is only changed when both pass.
bool StoreCheckCopy(WINDOW dlg) {
    // A refused text stops here with the template untouched. If the later consistency check fails,
    // the template already holds the new values, but the window still has its old ones.
    if (!daw_cfg_store_controls(dlg))
        return false;
    std::string error = daw_cfg_resources_consistency_check();
    if (!error.empty()) {
        ShowError(error);
        return false;
    }
    // Set before the copy so that the window's resources receive the flag too.
    SetCfg("defined_by_setup", "1");
    daw_copy_resources_from_cfg_to_window(vCfg->name.c_str());
    return true;
}

void CfgControl(WINDOW dlg, int id) {
    if (!vCfg)
        return;
    switch (id) {
    case kOk:
    case kStoreClose:
        if (StoreCheckCopy(dlg)) {
            // Copied out first, because the dialog's E_DESTROY frees vCfg and Refresh still needs
            // the name afterwards.
            std::string name = vCfg->name;
            xvt_vobj_destroy(dlg);
            // Only OK sends the update command; kStoreClose leaves the window's resources changed
            // without it.
            if (id == kOk)
                Refresh(name);
        }
        return;
    case kApply:
        if (StoreCheckCopy(dlg))
            vCfg->applied = true;
        return;
    case kCancel: {
        std::string name = vCfg->name;
        // Restoring makes sense only if Apply changed the window and it still exists; a negative
        // number means that no window has this name any more.
        bool restore = vCfg->applied && daw_window_number_from_name(name.c_str()) >= 0;
        if (restore) {
            // The copy functions work only between a window and the template, so the backup
            // travels through the template. That overwrites the edits there, which Cancel discards
            // anyway.
            daw_copy_resources_from_window_to_cfg(DAW_RESERVED_NAME);
            daw_copy_resources_from_cfg_to_window(name.c_str());
        }
        daw_destroy_window_resources(DAW_RESERVED_NAME);
        xvt_vobj_destroy(dlg);
        if (restore)
            Refresh(name);
        return;
    }
    case kHelp:
        qpk_help(DAWCFG_DLG_RID);
        return;
    case kDefaults:
        daw_set_default_cfg_resources();
        // The defaults may change the mode and flavours, so the mirrored choices are read again
        // before visibility is worked out from them.
        ReadChoices(*vCfg);
        daw_cfg_load_controls(dlg);
        daw_cfg_visibility(dlg, vCfg->mode, vCfg->flavour1, vCfg->flavour2);
        return;
    case kMode:
    case kFlavour1:
    case kFlavour2: {
        // No selection counts as the first entry, which keeps the index within what Holds expects.
        int i = std::max(0, Selected(dlg, id));
        (id == kMode ? vCfg->mode : id == kFlavour1 ? vCfg->flavour1 : vCfg->flavour2) = i;
        daw_cfg_visibility(dlg, vCfg->mode, vCfg->flavour1, vCfg->flavour2);
        return;
    }
    default:
        break;
    }
    // The handler flips the box itself and then brings the governed fields in line. ApplyCheck
    // reads the box, so it must come second.
    if (const CheckSetting *c = FindCheck(id)) {
        dlg_check(dlg, id, !dlg_checked(dlg, id));
        ApplyCheck(dlg, *c);
        return;
    }
    for (int style : kStyles)
        if (style == id) {
            for (int other : kStyles)
                dlg_check(dlg, other, other == id);
            return;
        }
    // Text fields and the remaining lists need no action when they change, as their contents are
    // read on store. An id found in neither table is reported.
    bool passive = false;
    for (const Setting &f : kFields)
        passive |= f.id == id;
    for (const ListSetting &l : kLists)
        passive |= l.id == id;
    if (!passive || id < 1 || id > 98)
        xvt_dm_post_error("Unrecognized control in \"D_DAWCFG\"");
}

// --- Dialog 174 ----------------------------------------------------------------

enum { kSetupOk = 1, kSetupCancel = 2, kSetupHelp = 3, kNameField = 5, kAdd = 6, kList = 8,
       kDelete = 9, kConfigure = 10 };

struct SetupState {
    // initial holds the names present at opening, removed those of them deleted since. Names added
    // in this session appear only in the list control.
    std::vector<std::string> initial, removed;
};
std::unique_ptr<SetupState> vSetup;
std::string vConfigureName;  // set when 175 is to open after 174 closes

// Window names that differ only in case count as the same name throughout this dialog.
bool SameName(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
bool HasName(const std::vector<std::string> &names, const std::string &name) {
    for (const std::string &n : names)
        if (SameName(n, name))
            return true;
    return false;
}

// The list control itself is the record of the user's edits, so the names are read back from it
// when they are applied.
std::vector<std::string> ListNames(WINDOW dlg) {
    std::vector<std::string> out;
    WINDOW c = dlg_ctl(dlg, kList);
    int n = c ? xvt_list_count_all(c) : 0;
    for (int i = 0; i < n; i++) {
        char buf[512] = "";
        if (xvt_list_get_elt(c, i, buf, sizeof buf))
            out.push_back(buf);
    }
    return out;
}

void SetupEnabling(WINDOW dlg) {
    bool selected = Selected(dlg, kList) >= 0;
    dlg_enable(dlg, kDelete, selected);
    dlg_enable(dlg, kConfigure, selected);
}

void SetupAdd(WINDOW dlg) {
    size_t length = 0;
    std::string text = Text(dlg, kNameField, &length);
    // A text of only blanks leaves first at npos, and the test on the next line then avoids a
    // substr call that would throw. Otherwise "  fft1 " has first 2 and last 5, giving "fft1".
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    std::string name = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    // The untrimmed length is what counts, so surrounding blanks can push a text over the limit.
    if (length > DAW_MAX_FIELD) {
        ShowError(TooLong());
        // Selects the whole text so that the user can type over it; the other refusals do the
        // same.
        xvt_ctl_set_text_sel(dlg_ctl(dlg, kNameField), 0, SHRT_MAX);
        return;
    }
    if (name.empty())
        return;
    if (HasName(ListNames(dlg), name)) {
        xvt_dm_post_error("Window name: %s, already defined\nChange name", name.c_str());
        xvt_ctl_set_text_sel(dlg_ctl(dlg, kNameField), 0, SHRT_MAX);
        return;
    }
    if (!daw_valid_window_name(name.c_str())) {
        xvt_dm_post_error("Window name: %s, not allowed (no quotes, backslashes or control "
                          "characters)\nChange name",
                          name.c_str());
        xvt_ctl_set_text_sel(dlg_ctl(dlg, kNameField), 0, SHRT_MAX);
        return;
    }
    WINDOW list = dlg_ctl(dlg, kList);
    if (list) {
        xvt_list_add(list, -1, name.c_str());
        // The name was appended, so it is the last entry; selecting it makes Delete and Configure
        // available for it.
        xvt_list_set_sel(list, xvt_list_count_all(list) - 1, true);
    }
    dlg_set_text(dlg, kNameField, "");
    dlg_enable(dlg, kAdd, false);
    SetupEnabling(dlg);
    if (WINDOW c = dlg_ctl(dlg, kConfigure))
        xvt_scr_set_focus_vobj(c);
}

void SetupDelete(WINDOW dlg) {
    int i = Selected(dlg, kList);
    if (i < 0)
        return;
    // Read before the removal, after which the index no longer points at this name.
    std::string name = SelectedText(dlg, kList);
    xvt_list_rem(dlg_ctl(dlg, kList), i);
    // Only windows that existed at opening have resources to destroy. A name added and deleted in
    // the same session just leaves the list.
    if (HasName(vSetup->initial, name) && !HasName(vSetup->removed, name))
        vSetup->removed.push_back(name);
    SetupEnabling(dlg);
}

void SetupConfigure(WINDOW dlg) {
    // Applied before the template is filled, because a newly added window gets its resources only
    // here.
    daw_setup_apply(vSetup->initial, vSetup->removed, ListNames(dlg));
    // Closed either way: the list has been applied.
    if (Selected(dlg, kList) >= 0) {
        // A name left here tells invoke_dlg174 to open dialog 175 once this one has closed.
        vConfigureName = SelectedText(dlg, kList);
        daw_copy_resources_from_window_to_cfg(vConfigureName.c_str());
    }
    xvt_vobj_destroy(dlg);
}

void SetupControl(WINDOW dlg, EVENT *ev) {
    if (!vSetup)
        return;
    switch (ev->v.ctl.id) {
    case kSetupOk:
        daw_setup_apply(vSetup->initial, vSetup->removed, ListNames(dlg));
        xvt_vobj_destroy(dlg);
        break;
    case kSetupCancel:
        // Adding and deleting touch only the list and vSetup, so closing without applying discards
        // them.
        xvt_vobj_destroy(dlg);
        break;
    case kSetupHelp:
        qpk_help(DAW_SETUP_DLG_RID);
        break;
    case kNameField:
        // Blanks alone enable Add, but SetupAdd then returns without adding anything.
        dlg_enable(dlg, kAdd, !Text(dlg, kNameField).empty());
        break;
    case kAdd:
        SetupAdd(dlg);
        break;
    case kList:
        // A double click on an entry acts like Configure; a single click only updates the buttons.
        if (ev->v.ctl.ci.v.lbox.dbl_click && Selected(dlg, kList) >= 0)
            SetupConfigure(dlg);
        else
            SetupEnabling(dlg);
        break;
    case kDelete:
        SetupDelete(dlg);
        break;
    case kConfigure:
        SetupConfigure(dlg);
        break;
    default:
        xvt_dm_post_error("Unrecognized control in \"D_DAW_SETUP\"");
        break;
    }
}

void SetupCreate(WINDOW dlg) {
    vSetup = std::make_unique<SetupState>();
    // Names are read from "daw.0.name" up to one below this count, and empty ones are skipped.
    int c = GetIntRes("n_data_analysis_windows");
    for (int i = 0; i < c; i++) {
        std::string name = GetRes(("daw." + std::to_string(i) + ".name").c_str());
        if (!name.empty())
            vSetup->initial.push_back(name);
    }
    // Sorted by character code, so capitals come before small letters; the list shows the same
    // order.
    std::sort(vSetup->initial.begin(), vSetup->initial.end());
    if (WINDOW list = dlg_ctl(dlg, kList))
        for (const std::string &n : vSetup->initial)
            xvt_list_add(list, -1, n.c_str());
    dlg_enable(dlg, kAdd, false);
    SetupEnabling(dlg);
}

// The parent is passed twice, as the owning window and as the handler's data value. The result is
// the dialog handle as a number.
long OpenDlg(long rid, void *parent, EVENT_HANDLER handler) {
    WINDOW dlg = dlg_open(rid, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, handler, reinterpret_cast<long>(parent));
    return reinterpret_cast<long>(dlg);
}

}  // namespace

bool daw_cfg_control_visible(int id, int mode, int flavour1, int flavour2) {
    for (const Visibility &v : kVisibility)
        for (int i : v.ids)
            if (i == id)
                return Holds(v.rule, mode, flavour1, flavour2);
    // An id in no group, such as 9 or a push button, is not governed by the mode and counts as
    // visible.
    return true;
}

void daw_cfg_visibility(WINDOW dlg, int mode, int flavour1, int flavour2) {
    for (const Visibility &v : kVisibility) {
        // One answer serves the whole group, and only controls whose state differs are switched.
        bool on = Holds(v.rule, mode, flavour1, flavour2);
        for (int id : v.ids)
            if (WINDOW c = dlg_ctl(dlg, id); c && xvt_vobj_is_visible(c) != on)
                xvt_vobj_set_visible(c, on);
    }
}

void daw_cfg_load_controls(WINDOW dlg) {
    dlg_set_text(dlg, kName, Cfg("name").c_str());
    for (const ListSetting &l : kLists) {
        std::string value = Cfg(l.key);
        // A value that matches no name selects the first entry, so opening and storing unchanged
        // replaces an unknown name with that one.
        int i = IsFlavourList(l.id) ? FlavourOf(l.key) : IndexOf(l.names(), value);
        Select(dlg, l.id, std::max(0, i));
    }
    // Style numbers start at 1, hence the i + 1 below: number 3 checks kStyles[2], id 75. An
    // unknown style falls back to the first.
    int style = std::max(1, daw_display_style_number(Cfg("display.style").c_str()));
    for (int i = 0; i < 4; i++)
        dlg_check(dlg, kStyles[i], i + 1 == style);
    for (const CheckSetting &c : kChecks) {
        dlg_check(dlg, c.id, atoi(Cfg(c.key).c_str()) != 0);
        // Must follow the check above, since it derives the enabling from the box's current state.
        ApplyCheck(dlg, c);
    }
    for (const Setting &f : kFields)
        dlg_set_text(dlg, f.id, Cfg(f.key).c_str());
}

bool daw_cfg_store_controls(WINDOW dlg) {
    // Every text is taken before anything is written: a refused one leaves
    // the template as it was.
    std::vector<std::string> texts;
    for (const Setting &f : kFields) {
        size_t length = 0;
        std::string t = Text(dlg, f.id, &length);
        if (length > DAW_MAX_FIELD) {
            ShowError(TooLong() + ": " + t.substr(0, 40) + "...");
            return false;
        }
        // A line break would not fit a one-line resource value, so the text is refused before
        // anything is written.
        if (t.find_first_of("\r\n") != std::string::npos) {
            ShowError("Syntax error in: " + t);
            return false;
        }
        texts.push_back(t);
    }
    for (const ListSetting &l : kLists) {
        int i = std::max(0, Selected(dlg, l.id));
        if (IsFlavourList(l.id))
            SetCfg(l.key, std::to_string(i));
        else {
            const char *const *names = l.names();
            int n = 0;
            while (names[n])
                n++;
            // An empty table leaves the key as it is; an index past the end takes the first name.
            if (n)
                SetCfg(l.key, names[i < n ? i : 0]);
        }
    }
    const char *const *styles = daw_get_display_styles();
    for (int i = 0; i < 4; i++)
        if (dlg_checked(dlg, kStyles[i]))
            SetCfg("display.style", styles[i]);
    for (const CheckSetting &c : kChecks)
        SetCfg(c.key, dlg_checked(dlg, c.id) ? "1" : "0");
    // texts has one entry for each of kFields, in the same order, because any refusal has already
    // returned.
    for (size_t i = 0; i < texts.size(); i++)
        SetCfg(kFields[i].key, texts[i]);
    return true;
}

long D_DAWCFG_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        vCfg = std::make_unique<CfgState>();
        // The template must be filled before the dialog opens; this name decides which window the
        // edits go to.
        vCfg->name = Cfg("name");
        ReadChoices(*vCfg);
        // The lists need their entries before daw_cfg_load_controls can select one by index.
        for (const ListSetting &l : kLists)
            Fill(dlg, l.id, l.names());
        daw_cfg_load_controls(dlg);
        daw_cfg_visibility(dlg, vCfg->mode, vCfg->flavour1, vCfg->flavour2);
        // Saves the template as it was at opening under the reserved name; Cancel copies it back
        // from there.
        daw_copy_resources_from_cfg_to_window(DAW_RESERVED_NAME);
        break;
    case E_CLOSE:
        // Closing the dialog by its frame counts as Cancel, including the restore after an Apply.
        CfgControl(dlg, kCancel);
        break;
    case E_CONTROL:
        CfgControl(dlg, ev->v.ctl.id);
        break;
    case E_DESTROY:
        // The template lasts only as long as the dialog, so each opening needs it filled again.
        daw_destroy_cfg_resources();
        vCfg.reset();
        break;
    default:
        break;
    }
    return 0;
}

long D_DAW_SETUP_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        SetupCreate(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        SetupControl(dlg, ev);
        break;
    case E_DESTROY:
        vSetup.reset();
        break;
    default:
        break;
    }
    return 0;
}

// Removal comes first so that a name deleted and added again starts afresh. With initial {A, B},
// removed {B} and list {A, B, C}, B is closed and destroyed, A is skipped, then B and C are
// created.
void daw_setup_apply(const std::vector<std::string> &initial, const std::vector<std::string> &removed,
                     const std::vector<std::string> &list) {
    for (const std::string &name : removed) {
        sgw_close_window(name.c_str());
        daw_destroy_window_resources(name.c_str());
    }
    for (const std::string &name : list) {
        if (HasName(initial, name) && !HasName(removed, name))
            continue;
        // A failure is reported for that name alone, and the remaining names are still created.
        if (!daw_add_new_window_resources(name.c_str()))
            xvt_dm_post_error("Window name: %s, cannot create resources", name.c_str());
    }
}

long invoke_dlg174(void *parent) {
    // Drops a name left from an earlier run, which would otherwise open 175 after a plain Cancel.
    vConfigureName.clear();
    long answer = OpenDlg(DAW_SETUP_DLG_RID, parent, D_DAW_SETUP_eh);
    // This relies on dlg_open returning only after the dialog has closed, with SetupConfigure
    // having set the name by then.
    if (!vConfigureName.empty()) {
        vConfigureName.clear();
        // 175 takes the window's name from the template, which SetupConfigure has filled, so no
        // name is passed. The caller still gets the answer of 174.
        invoke_dlg175(parent);
    }
    return answer;
}

long invoke_dlg175(void *parent) { return OpenDlg(DAWCFG_DLG_RID, parent, D_DAWCFG_eh); }
