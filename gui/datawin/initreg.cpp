// The register and memory initialisation window (528). It edits a copy: the
// kept lines of the target configuration file with the values the system
// has for their settings, and the initialisations in display order. Only
// accepting stores them as target-configuration settings; the file is
// written when the user agrees, through a temporary file so that a failed
// write leaves the old file and the window with its changes.
#include "gui/datawin/initreg.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/resdep.h"
#include "cpu/reg.h"
#include "expr/parser.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/framework/color.h"
#include "gui/shell/help.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "instrument/session.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_table.h"
#include "record/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/res.h"
#include "target/val.h"
#include "value/se.h"

namespace {

enum {
    kTable = 1, kAccept = 2, kSaveAs = 3, kCancel = 4, kHelp = 5, kSettingLabel = 6, kSettingValue = 7,
    kSettings = 8, kRegisters = 10, kAddRegisters = 11, kEditValue = 12, kDelete = 13, kToTop = 14, kUp = 15,
    kToBottom = 16, kDown = 17, kAddress = 20, kAddAddress = 21
};

struct State {
    WINDOW win = nullptr;
    std::string file;
    std::vector<InitregEntry> entries;
    std::vector<InitregLine> lines;
    uint8_t rows[INITREG_MAX] = {};  // nonzero: the row is selected
    int current = -1;
    int settingIndex = -1;
    bool rowButtons = false;
    XVT_FNTID font = nullptr;
    bool initChanged = false, settingsChanged = false;
};

State *vS = nullptr;
bool vApplied = false;
// The addresses added, for the whole run.
std::vector<std::string> vAddressHistory;

WINDOW Ctl(int id) { return vS && vS->win ? xvt_win_get_ctl(vS->win, id) : nullptr; }
WINDOW Table() { return vS && vS->win ? xvtcm_get_ctl_window(vS->win, kTable) : nullptr; }

void Enable(int id, bool on) {
    if (WINDOW c = Ctl(id))
        xvt_vobj_set_enabled(c, on);
}

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool Changed() { return vS->initChanged || vS->settingsChanged; }

int Count() { return static_cast<int>(vS->entries.size()); }

// The selected range [*lo, *hi]; false when no row is selected.
bool Range(int *lo, int *hi) {
    *lo = *hi = -1;
    for (int r = 0; r < INITREG_MAX; r++)
        if (vS->rows[r]) {
            if (*lo < 0)
                *lo = r;
            *hi = r;
        }
    if (*lo >= Count())
        *lo = *hi = -1;
    if (*hi >= Count())
        *hi = Count() - 1;
    return *lo >= 0;
}

int Selected() {
    int n = 0;
    for (int r = 0; r < Count() && r < INITREG_MAX; r++)
        n += vS->rows[r] ? 1 : 0;
    return n;
}

void SelectOnly(int lo, int hi) {
    std::fill(std::begin(vS->rows), std::end(vS->rows), 0);
    for (int r = std::max(lo, 0); r <= hi && r < INITREG_MAX; r++)
        vS->rows[r] = 1;
}

void UpdateAccept() { Enable(kAccept, Changed()); }

void UpdateEditButton() {
    int n = Selected();
    Enable(kEditValue, n == 1 || (n == 0 && vS->rowButtons));
}

void SetRowButtons(bool on) {
    if (vS->rowButtons != on) {
        vS->rowButtons = on;
        for (int id = kDelete; id <= kDown; id++)
            Enable(id, on);
    }
    UpdateEditButton();
}

void UpdateAddRegisters() {
    WINDOW list = Ctl(kRegisters);
    Enable(kAddRegisters, list && xvt_list_count_sel(list) > 0 && Count() < INITREG_MAX);
}

// Shows the entries; with a selection scrolled to row and the selected
// range marked, else nothing marked.
void Redisplay(int row, bool showSelection = true) {
    WINDOW tbl = Table();
    if (!tbl)
        return;
    table_set_rows(tbl, Count());
    for (int r = 0; r < Count(); r++)
        table_set_row_text(tbl, r, initreg_row_text(vS->entries[(size_t)r]).c_str());
    table_deselect_all(tbl);
    int lo, hi;
    if (showSelection && Range(&lo, &hi)) {
        table_scroll_to(tbl, std::max(row, 0));
        for (int r = lo; r <= hi; r++)
            table_select_row(tbl, r, true);
    }
    UpdateEditButton();
}

void InitChanged() {
    vS->initChanged = true;
    UpdateAccept();
}

// Reads a 32-bit hexadecimal value ("0x" optional, blanks around); false
// when the text is none or does not fit.
bool ParseHex(const char *text, uint32_t *value) {
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    if (!isxdigit(static_cast<unsigned char>(*p)))
        return false;
    errno = 0;
    char *end = nullptr;
    unsigned long long v = strtoull(p, &end, 16);
    while (end && (*end == ' ' || *end == '\t'))
        end++;
    if (errno || !end || *end || v > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

void EditValue(int row) {
    if (row < 0 || row >= Count())
        return;
    InitregEntry &e = vS->entries[(size_t)row];
    char buf[80];
    snprintf(buf, sizeof buf, "0x%" PRIx32, e.value);
    PromptRequest req{vS->win, e.name.c_str(), buf, (int)sizeof buf, 0};
    invoke(516, &req);
    if (!vS || !req.label || !req.buffer || !req.ok)
        return;
    uint32_t value;
    if (!ParseHex(req.buffer, &value)) {
        xvt_dm_post_error("Not a valid hexadecimal value (at most 0xFFFFFFFF)");
        return;
    }
    InitregEntry &now = vS->entries[(size_t)row];
    now.value = value;
    now.changed = 1;
    SelectOnly(row, row);
    Redisplay(row);
    InitChanged();
}

// Puts new entries before the first selected row (appended without a
// selection) and makes them the selection.
void Insert(const std::vector<InitregEntry> &items) {
    if (items.empty())
        return;
    int lo, hi;
    int at = Range(&lo, &hi) ? lo : Count();
    vS->entries.insert(vS->entries.begin() + at, items.begin(), items.end());
    int last = at + (int)items.size() - 1;
    SelectOnly(at, last);
    Redisplay(last);
    SetRowButtons(true);
    UpdateAddRegisters();
    InitChanged();
}

uint32_t CurrentValue(const char *name) {
    if (!v || !vfGdiKdiSymTabOk || CmdInterpreterBusy())
        return 0;
    uint32_t value = 0;
    try {
        RecoveryPoint guard;
        int reg = RegTabIdxFRegName(name);
        if (reg != 0xFFFF) {
            RegValue r = GetReg(reg);
            value = r.status == 0 ? UInt32FVal(&r.value) : 0;
        }
    } catch (const QpkUnwind &) {
        value = 0;
    }
    return value;
}

void AddRegisters() {
    WINDOW list = Ctl(kRegisters);
    SLIST chosen = list ? xvt_list_get_sel(list) : nullptr;
    if (!chosen)
        return;
    std::vector<InitregEntry> items;
    for (SLIST_ELT e = xvt_slist_get_first(chosen); e && Count() + (int)items.size() < INITREG_MAX;
         e = xvt_slist_get_next(chosen, e)) {
        const char *name = xvt_slist_get(chosen, e, nullptr);
        if (name && *name && strlen(name) <= INITREG_NAME_MAX)
            items.push_back(InitregEntry{name, CurrentValue(name), 0});
    }
    xvt_slist_destroy(chosen);
    Insert(items);
}

void AddAddress() {
    WINDOW field = Ctl(kAddress);
    if (!field)
        return;
    char buf[256];
    std::string text = Trim(xvt_vobj_get_title(field, buf, sizeof buf) ? buf : "");
    bool ok = !text.empty() && text.size() <= INITREG_NAME_MAX && text.find_first_of(" \t") == std::string::npos;
    if (ok) {
        // The assembler's notation (X:0x10, x:$10) is what engineers type.
        char *pre = PreParseExpr(text.c_str());
        std::string expr = "((int *) " + std::string(pre ? pre : text.c_str()) + ")";
        free(pre);
        try {
            RecoveryPoint guard;
            SER result{};
            ok = ParseExpr(expr.c_str(), &result, 1) != 0;
        } catch (const QpkUnwind &) {
            ok = false;
        }
    }
    if (!ok) {
        xvt_dm_post_error("Invalid memory address specified");
        xvt_scr_set_focus_vobj(field);
        return;
    }
    if (Count() >= INITREG_MAX)
        return;
    Insert({InitregEntry{text, 0, 0}});
    vAddressHistory.erase(std::remove(vAddressHistory.begin(), vAddressHistory.end(), text), vAddressHistory.end());
    vAddressHistory.insert(vAddressHistory.begin(), text);
}

void Delete() {
    int lo, hi;
    if (!Range(&lo, &hi))
        return;
    vS->entries.erase(vS->entries.begin() + lo, vS->entries.begin() + hi + 1);
    if (lo > 0)
        SelectOnly(lo - 1, lo - 1);
    else
        SelectOnly(0, -1);
    Redisplay(lo - 1, false);
    if (vS->entries.empty())
        SetRowButtons(false);
    UpdateAddRegisters();
    InitChanged();
}

// Moves the selected range to index `to` of the list without it.
void Move(int to, int showRow) {
    int lo, hi;
    if (!Range(&lo, &hi))
        return;
    std::vector<InitregEntry> block(vS->entries.begin() + lo, vS->entries.begin() + hi + 1);
    vS->entries.erase(vS->entries.begin() + lo, vS->entries.begin() + hi + 1);
    vS->entries.insert(vS->entries.begin() + to, block.begin(), block.end());
    SelectOnly(to, to + (int)block.size() - 1);
    Redisplay(showRow < 0 ? to + (int)block.size() - 1 : showRow);
    InitChanged();
}

void MoveCommand(int id) {
    int lo, hi;
    if (!Range(&lo, &hi))
        return;
    int size = hi - lo + 1;
    switch (id) {
    case kToTop:
        if (lo > 0)
            Move(0, -1);
        break;
    case kUp:
        if (lo > 0)
            Move(lo - 1, lo - 1);
        break;
    case kToBottom:
        if (hi < Count() - 1)
            Move(Count() - size, Count() - 1);
        break;
    case kDown:
        if (hi < Count() - 1)
            Move(lo + 1, hi + 1);
        break;
    }
}

void FillSettings() {
    WINDOW list = Ctl(kSettings);
    if (!list)
        return;
    xvt_list_clear(list);
    for (const InitregLine &l : vS->lines)
        if (l.setting)
            xvt_list_add(list, -1, (l.name + "=" + l.value).c_str());
}

InitregLine *Setting(const std::string &name) {
    for (InitregLine &l : vS->lines)
        if (l.setting && l.name == name)
            return &l;
    return nullptr;
}

void ShowSetting(const std::string &name) {
    InitregLine *l = Setting(name);
    if (WINDOW label = Ctl(kSettingLabel))
        xvt_vobj_set_title(label, (name + ":").c_str());
    if (WINDOW field = Ctl(kSettingValue))
        xvt_vobj_set_title(field, l ? l->value.c_str() : "");
}

void CommitSetting() {
    WINDOW label = Ctl(kSettingLabel), field = Ctl(kSettingValue);
    if (!label || !field)
        return;
    char buf[1024];
    std::string name = xvt_vobj_get_title(label, buf, sizeof buf) ? buf : "";
    name = name.substr(0, name.find(':'));
    std::string value = xvt_vobj_get_title(field, buf, sizeof buf) ? buf : "";
    value.erase(0, value.find_first_not_of(" \t") == std::string::npos ? value.size()
                                                                        : value.find_first_not_of(" \t"));
    InitregLine *l = Setting(name);
    if (!l || l->value == value)
        return;
    l->value = value;
    vS->settingsChanged = true;
    FillSettings();
    if (vS->settingIndex >= 0)
        xvt_list_set_sel(Ctl(kSettings), vS->settingIndex, true);
    UpdateAccept();
}

void BuildRegisterList() {
    WINDOW list = Ctl(kRegisters);
    if (!list || !v)
        return;
    std::vector<std::string> names;
    try {
        RecoveryPoint guard;
        vfInitZrnResDepCalled = 0;
        FreeCpuReg();
        InitCpuReg();
        for (int r = 0; r < viregMax; r++)
            if (IsExecReg(r)) {
                const char *shown = EmTargetRegNameFSymtabRegName(RegNameFRegTabIdx(r));
                if (shown && *shown)
                    names.push_back(shown);
            }
    } catch (const QpkUnwind &) {
        names.clear();
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string &n : names)
        xvt_list_add(list, -1, n.c_str());
}

void CreateTable() {
    RCT r;
    xvt_rect_set(&r, 271, 204, 494, 470);
    static const char *const props[] = {"",         "INVISIBLE=TRUE", "NOHORZSCROLL=TRUE", "NOVERTSCROLL=FALSE",
                                        "POS=\"AUTO\"", "SCALED=FALSE",   "SIZE=\"AUTO\"",       "TRANSLATED=FALSE"};
    WINDOW tbl = table_create(kTable, &r, props, 8, vS->win, 0);
    if (!tbl)
        return;
    table_set_prop_word(tbl, (table_get_prop_word(tbl) & ~(unsigned long)TABLE_SINGLE_SEL) | TABLE_MULTI_SEL);
    vS->font = xvt_font_create();
    xvt_font_set_size(vS->font, 12);
    table_set_font(tbl, vS->font);
    COLOR fore = gui_color("initreg", "text.foreground"), back = gui_color("initreg", "text.background");
    table_set_colors(tbl, fore, fore, fore, back);
    int ch = std::max(1, xvt_dwin_get_text_width(tbl, "0", 1));
    int widths[] = {13 * ch, 12 * ch};
    table_set_col_widths(tbl, widths, 2);
    Redisplay(0);
    xvt_vobj_set_visible(tbl, true);
    xvt_vobj_raise(tbl);
    xvt_scr_set_focus_vobj(tbl);
}

void Destroy() {
    if (vS && vS->win)
        xvt_vobj_destroy(vS->win);
}

void Apply() {
    for (const InitregLine &l : vS->lines)
        if (l.setting)
            SetVolatileTargetConfigRes(l.name.c_str(), l.value.c_str());
    char key[32], value[64];
    for (size_t n = 0; n < vS->entries.size(); n++) {
        snprintf(key, sizeof key, "initreg%zu", n);
        snprintf(value, sizeof value, "%s %" PRIX32, vS->entries[n].name.c_str(), vS->entries[n].value);
        SetVolatileTargetConfigRes(key, value);
    }
    snprintf(value, sizeof value, "%zu", vS->entries.size());
    SetVolatileTargetConfigRes("initregmax", value);
    if (vS->initChanged && !vS->entries.empty())
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Changes to register and/or memory initializations\nwill have effect after a target system reset");
    vApplied = vS->settingsChanged;
    vS->initChanged = vS->settingsChanged = false;
    Destroy();
}

bool Write(const std::string &path) {
    if (initreg_write_file(path.c_str(), initreg_file_text(vS->lines, vS->entries)))
        return true;
    xvt_dm_post_error("Cannot write the target configuration \"%s\": %s", path.c_str(), strerror(errno));
    return false;
}

void Accept() {
    if (!Changed()) {
        Destroy();
        return;
    }
    int answer = notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO | NOTIFY_BTN_CANCEL, NOTIFY_BTN_YES,
                        "Do you want to save the changes to %s?", vS->file.c_str());
    if (answer == NOTIFY_ANS_YES) {
        if (Write(vS->file))
            Apply();
    } else if (answer == NOTIFY_ANS_NO) {
        Apply();
    }
}

void SaveAs() {
    FILE_SPEC fs{};
    std::string dir = ".", name = vS->file;
    size_t slash = vS->file.rfind('/');
    if (slash != std::string::npos) {
        dir = slash == 0 ? "/" : vS->file.substr(0, slash);
        name = vS->file.substr(slash + 1);
    }
    snprintf(fs.dir.path, sizeof fs.dir.path, "%s", dir.c_str());
    snprintf(fs.type, sizeof fs.type, "cfg");
    snprintf(fs.name, sizeof fs.name, "%s", name.c_str());
    char *cwd = getcwd(nullptr, 0);
    int status = xvt_dm_post_file_save(&fs, "Save Target Configuration");
    if (cwd) {
        if (chdir(cwd) != 0) {
            // The directory went meanwhile: stay where the dialog left us.
        }
        free(cwd);
    }
    if (!vS)
        return;
    if (status == FL_CANCEL)
        return;
    if (status != FL_OK || !fs.name[0]) {
        xvt_dm_post_error("error in getting file name");
        return;
    }
    std::string path = fs.dir.path;
    if (path.empty() || path.back() != '/')
        path += "/";
    path += fs.name;
    if (Write(path))
        vS->initChanged = vS->settingsChanged = false;
    UpdateAccept();
}

void CancelCommand() {
    if (!Changed()) {
        vApplied = false;
        Destroy();
        return;
    }
    int answer = notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO | NOTIFY_BTN_CANCEL, NOTIFY_BTN_YES,
                        "Register and/or memory initializations have been changed.\nDo you want to update the "
                        "initializations?");
    if (answer == NOTIFY_ANS_YES) {
        Accept();
    } else if (answer == NOTIFY_ANS_NO) {
        vApplied = false;
        Destroy();
    }
}

void Control(EVENT *ev) {
    int id = ev->v.ctl.id;
    switch (id) {
    case kAccept: Accept(); break;
    case kSaveAs: SaveAs(); break;
    case kCancel: CancelCommand(); break;
    case kHelp: qpk_help(INITREG_RID); break;
    case kSettingValue:
        if (ev->v.ctl.ci.v.edit.focus_change && !ev->v.ctl.ci.v.edit.active)
            CommitSetting();
        break;
    case kSettings: {
        WINDOW list = Ctl(kSettings);
        int i = list ? xvt_list_get_sel_index(list) : -1;
        char buf[1024];
        if (i >= 0 && xvt_list_get_elt(list, i, buf, sizeof buf)) {
            std::string item = buf;
            ShowSetting(item.substr(0, item.find('=')));
            vS->settingIndex = i;
        }
        break;
    }
    case kRegisters:
        UpdateAddRegisters();
        if (ev->v.ctl.ci.v.lbox.dbl_click)
            AddRegisters();
        break;
    case kAddRegisters: AddRegisters(); break;
    case kEditValue: EditValue(vS->current >= 0 ? vS->current : [] {
                         int lo, hi;
                         return Range(&lo, &hi) ? lo : -1;
                     }());
        break;
    case kDelete: Delete(); break;
    case kToTop:
    case kUp:
    case kToBottom:
    case kDown: MoveCommand(id); break;
    case kAddress: {
        char buf[256];
        WINDOW field = Ctl(kAddress);
        Enable(kAddAddress, field && xvt_vobj_get_title(field, buf, sizeof buf) && buf[0]);
        break;
    }
    case kAddAddress: AddAddress(); break;
    default: dlg_unrecognized_control("W_INITREG", DLG_ROUTE_POST_ERROR); break;
    }
}

void TableNotice(const TABLE_NOTICE *n) {
    if (!n)
        return;
    switch (n->head.code) {
    case TABLE_SELECT:
        if (n->row >= 0 && n->row < INITREG_MAX) {
            vS->current = n->row;
            vS->rows[n->row] = n->state ? 1 : 0;
            if (n->row < Count())
                SetRowButtons(true);
            else
                UpdateEditButton();
        }
        break;
    case TABLE_DESELECT_ALL:
        SelectOnly(0, -1);
        vS->current = -1;
        SetRowButtons(false);
        break;
    case TABLE_ACTIVATE: EditValue(n->row); break;
    }
}

void Create(WINDOW win, const char *file) {
    vS->win = win;
    vS->file = file ? file : "";
    vApplied = false;
    if (file && *file)
        vS->lines = initreg_read_file(file);
    vS->entries = initreg_load();
    CreateTable();
    FillSettings();
    for (const InitregLine &l : vS->lines)
        if (l.setting) {
            ShowSetting(l.name);
            break;
        }
    if (WINDOW list = Ctl(kSettings))
        if (xvt_list_count_all(list) > 0)
            xvt_list_set_sel(list, 0, true);
    vS->settingIndex = -1;
    BuildRegisterList();
    Enable(kAddress, v != nullptr);
    Enable(kAddRegisters, false);
    Enable(kAddAddress, false);
    vS->rowButtons = true;
    SetRowButtons(false);
    UpdateAccept();
}

} // namespace

std::vector<InitregLine> initreg_read_file(const char *path) {
    std::vector<InitregLine> lines;
    FILE *fp = path && *path ? etc_fopen(path, "r", 0) : nullptr;
    if (!fp)
        return lines;
    char *buf = nullptr;
    size_t cap = 0;
    ssize_t len;
    while ((len = getline(&buf, &cap, fp)) >= 0) {
        std::string line(buf, (size_t)len);
        line.erase(0, std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.compare(0, 7, "initreg") == 0)
            continue;
        InitregLine l;
        size_t colon = line.find(':');
        if (!line.empty() && line[0] != '!' && line[0] != '\n' && colon != std::string::npos) {
            l.setting = true;
            l.name = line.substr(0, colon);
            l.name.erase(l.name.find_last_not_of(" \t") + 1);
            // The system's value; the file's own when the system has none,
            // so that writing the file back loses nothing.
            const char *value = GetTargetConfigRes(l.name.c_str());
            l.value = value && *value ? value : Trim(line.substr(colon + 1));
            l.text = l.name + ":";
        } else {
            l.text = line;
        }
        lines.push_back(l);
    }
    free(buf);
    fclose(fp);
    return lines;
}

std::vector<InitregEntry> initreg_load(void) {
    std::vector<InitregEntry> entries;
    int max = INITREG_MAX;
    const char *text = GetTargetConfigRes("initregmax");
    if (!text || sscanf(text, "%d", &max) != 1)
        max = INITREG_MAX;
    max = std::clamp(max, 0, (int)INITREG_MAX);
    char key[32];
    for (int n = 0; n < max; n++) {
        snprintf(key, sizeof key, "initreg%d", n);
        const char *setting = GetTargetConfigRes(key);
        if (!setting)
            continue;
        const char *p = setting;
        while (*p == ' ' || *p == '\t')
            p++;
        const char *end = p;
        while (*end && *end != ' ' && *end != '\t')
            end++;
        size_t nameLen = (size_t)(end - p);
        if (nameLen == 0 || nameLen > INITREG_NAME_MAX)
            continue;
        InitregEntry e;
        e.name.assign(p, nameLen);
        uint32_t value = 0;
        if (!ParseHex(end, &value))
            value = 0;
        e.value = value;
        entries.push_back(e);
    }
    return entries;
}

std::string initreg_file_text(const std::vector<InitregLine> &lines, const std::vector<InitregEntry> &entries) {
    std::string out;
    char buf[128];
    for (const InitregLine &l : lines)
        out += l.setting ? l.name + ": " + l.value + "\n" : l.text;
    for (size_t n = 0; n < entries.size(); n++) {
        snprintf(buf, sizeof buf, "%s%zu: %s %" PRIX32 "\n", "initreg", n, entries[n].name.c_str(),
                 entries[n].value);
        out += buf;
    }
    snprintf(buf, sizeof buf, "%s: %zu\n", "initregmax", entries.size());
    out += buf;
    return out;
}

bool initreg_write_file(const char *path, const std::string &text) {
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    std::string tmp = std::string(path) + ".tmp";
    FILE *fp = fopen(tmp.c_str(), "w");
    if (!fp)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), fp) == text.size();
    int err = errno;
    if (fclose(fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tmp.c_str(), path) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(tmp.c_str());
        errno = err;
    }
    return ok;
}

std::string initreg_row_text(const InitregEntry &entry) {
    char buf[128];
    snprintf(buf, sizeof buf, entry.changed ? "%s\t\\c0%10" PRIX32 : "%s\t%10" PRIX32, entry.name.c_str(),
             entry.value);
    return buf;
}

long win_528_eh(WINDOW win, EVENT *ev) {
    if (xvtcm_parent_event(win, ev))
        return 0;
    switch (ev->type) {
    case E_CREATE:
        vS = new State;
        Create(win, reinterpret_cast<const char *>(xvt_vobj_get_data(win)));
        break;
    case E_DESTROY:
        if (vS) {
            if (vS->font)
                xvt_font_destroy(vS->font);
            delete vS;
            vS = nullptr;
        }
        break;
    case E_UPDATE: {
        DRAW_CTOOLS t;
        xvt_dwin_get_draw_ctools(win, &t);
        xvt_dwin_clear(win, t.back_color);
        break;
    }
    case E_CLOSE:
        vApplied = false;
        xvt_vobj_destroy(win);
        break;
    case E_CHAR:
        if (vS && ev->v.chr.ch == '\r' && xvt_scr_get_focus_vobj() == Ctl(kSettingValue))
            CommitSetting();
        break;
    case E_CONTROL:
        if (vS)
            Control(ev);
        break;
    case E_USER:
        if (vS && ev->v.user.id == kTable)
            TableNotice(static_cast<const TABLE_NOTICE *>(ev->v.user.ptr));
        break;
    default:
        break;
    }
    return 0;
}

WINDOW initreg_open(const char *file) {
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    // The file name lives in the window's data while it is open.
    static std::string name;
    name = file ? file : "";
    return xvt_win_create_res(INITREG_RID, task, EM_ALL, win_528_eh, reinterpret_cast<long>(name.c_str()));
}

long invoke_win528(void *file) {
    WINDOW win = initreg_open(static_cast<const char *>(file));
    if (!win)
        return 0;
    if (!xvt_win_run_modal(win) && xvt_win_is_valid(win)) {
        // Nothing will answer it: close it as the close box does.
        xvt_vobj_destroy(win);
        vApplied = false;
    }
    return vApplied ? reinterpret_cast<long>(win) : 0;
}

const std::vector<InitregEntry> &initreg_entries(void) {
    static const std::vector<InitregEntry> none;
    return vS ? vS->entries : none;
}

const std::vector<InitregLine> &initreg_lines(void) {
    static const std::vector<InitregLine> none;
    return vS ? vS->lines : none;
}

bool initreg_applied(void) { return vApplied; }
