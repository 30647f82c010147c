// The register bit-field window (527). A window holds its own copies of the
// register's definitions and of the current description's fields, so that
// the reader may discard its caches (another file, a configuration change)
// while the window is open; the fields' current values are the window's.
// Nothing is written to the target before "Update", which runs a register
// assignment through the command road.
#include "gui/datawin/reginfo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/resdep.h"
#include "cpu/reg.h"
#include "gui/datawin/symreg.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/framework/color.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/services.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_table.h"
#include "support/error.h"
#include "target/target.h"
#include "target/val.h"

namespace {

enum {
    kUpdate = 1, kClose = 2, kHelp = 3, kPrevious = 4, kNext = 5, kRegValue = 8, kValueList = 9,
    kFieldValue = 10, kTable = REGINFO_TABLE
};

struct Definition {
    std::string title, descr;
    int size = 0;
};

struct Slot {
    bool present = false;
    std::string title;
};

struct Field {
    std::string title;
    int first = 0, size = 0;
    Nht value{};
    std::vector<Slot> slots;  // by field value; empty without value lines
};

struct Data {
    // The register name comes first, as the first text of a window's data.
    char *name = nullptr;
    WINDOW win = nullptr;
    reginfo_request_t own{};
    reginfo_request_t *req = nullptr;
    bool inPlace = false;
    std::vector<Definition> defs;
    int cur = -1;
    std::vector<Field> fields;
    int charWidth = 1, lineHeight = 1, descent = 0;
    std::vector<int> listSlots;  // the slot number of each item of the value list
    uint8_t rows[REGINFO_MAX_FIELDS] = {};
    XVT_FNTID font = nullptr;
    int quiet = 0;  // texts set from code: their change events are not the user's
};

// Shared by all bit-field windows.
int vCascadeX = 0, vCascadeY = 0, vCascadeCount = 0;
bool vBusy = false;
std::set<WINDOW> vToClose;

// Windows of this kind, in place ones included (they are not registered).
std::vector<Data *> &Windows() {
    static std::vector<Data *> all;
    return all;
}

Data *Find(WINDOW win) {
    for (Data *d : Windows())
        if (d->win == win)
            return d;
    return nullptr;
}

WINDOW Ctl(Data *d, int id) { return d->win ? xvt_win_get_ctl(d->win, id) : nullptr; }
WINDOW Table(Data *d) { return d->win ? xvtcm_get_ctl_window(d->win, kTable) : nullptr; }

void Enable(Data *d, int id, bool on) {
    if (WINDOW c = id == kTable ? Table(d) : Ctl(d, id))
        xvt_vobj_set_enabled(c, on);
}

void SetText(Data *d, int id, const char *text) {
    if (WINDOW c = Ctl(d, id)) {
        d->quiet++;
        xvt_vobj_set_title(c, text);
        d->quiet--;
    }
}

std::string Hex(const Nht &n) {
    char buf[40];
    if (SbHexFNht(buf, sizeof buf, n, 0, 0) != 0)
        buf[0] = '\0';
    return std::string("0x") + (buf[0] ? buf : "0");
}

// Keeps the low bits bits of the value.
void Mask(Nht *n, int bits) {
    if (bits >= 64 || bits < 0)
        return;
    int full = bits / 8, part = bits % 8;
    for (int i = 0; i < 8; i++) {
        int fromRight = 7 - i;  // byte i holds bits 8*fromRight .. 8*fromRight+7
        if (fromRight < full)
            continue;
        if (fromRight == full && part)
            n->value[i] &= static_cast<uint8_t>((1u << part) - 1);
        else
            n->value[i] = 0;
    }
}

unsigned long long Number(const Nht &n) {
    unsigned long long v = 0;
    for (unsigned char b : n.value)
        v = v << 8 | b;
    return v;
}

Nht FromNumber(unsigned long long v, int size) {
    Nht n{};
    n.ucSize = static_cast<uint8_t>(size);
    for (int i = 7; i >= 0; i--, v >>= 8)
        n.value[i] = static_cast<uint8_t>(v & 0xff);
    return n;
}

// The field's first bit counted from the least significant bit of the
// register; -1 when the field lies outside the register's 64 bits.
int StartBit(const Field &f, int regSize) {
    int start = -1;
    switch (vcpuTarget ? vcpuTarget->bitFieldOrder : 1) {
    case 1: start = f.first; break;
    case 2: start = regSize - f.size - f.first; break;
    default: Death("Internal error: bit-ordering not set.");
    }
    return start < 0 || f.size < 1 || start + f.size > 64 ? -1 : start;
}

int FieldBytesSize(int size) { return std::clamp((size + 7) / 8 * 8, 8, 64); }

// --- Loading ----------------------------------------------------------------------

bool CopyDescription(Data *d, const symreg_descr_t *descr) {
    if (!descr)
        return false;
    std::vector<Field> fields;
    for (int i = 0; i < descr->cFields && i < REGINFO_MAX_FIELDS; i++) {
        const symreg_field_t *s = descr->fields ? descr->fields[i] : nullptr;
        Field f;
        if (s) {
            f.title = s->title ? s->title : s->name ? s->name : "";
            f.first = s->first_bit;
            f.size = s->size;
            if (s->values) {
                // No more slots than the field has values.
                int n = s->cValues;
                if (f.size < 31)
                    n = std::min(n, 1 << f.size);
                for (int k = 0; k < n; k++) {
                    Slot slot;
                    if (s->values[k]) {
                        slot.present = true;
                        slot.title = s->values[k]->title ? s->values[k]->title : s->values[k]->id ? s->values[k]->id : "";
                    }
                    f.slots.push_back(slot);
                }
            }
        }
        f.value = FromNumber(0, FieldBytesSize(f.size));
        fields.push_back(f);
    }
    d->fields = std::move(fields);
    return true;
}

bool Load(Data *d) {
    bool ok = false;
    if (qpksymreg_open_symbolic_register_file()) {
        if (!d->name && d->req->name)
            d->name = strdup(d->req->name);
        d->defs.clear();
        d->cur = -1;
        symreg_register_t *copies = d->name ? symreg_get_register_info_copy(d->name) : nullptr;
        if (copies) {
            symreg_register_t *valid = copies->parent ? symreg_choose_valid_definition(copies) : copies;
            int i = 0;
            for (symreg_register_t *c = copies; c; c = c->next, i++) {
                Definition def;
                def.title = c->title ? c->title : "";
                def.descr = c->descr_id ? c->descr_id : "";
                def.size = symreg_get_register_size(c);
                d->defs.push_back(def);
                if (c == valid)
                    d->cur = i;
            }
            for (symreg_register_t *c = copies; c;) {
                symreg_register_t *next = c->next;
                free(c);
                c = next;
            }
            if (d->cur >= 0) {
                int size = std::clamp(d->defs[(size_t)d->cur].size, 1, 64);
                d->req->value.ucSize = static_cast<uint8_t>(size);
                Mask(&d->req->value, size);
                ok = CopyDescription(d, symreg_get_descr_info(d->defs[(size_t)d->cur].descr.c_str()));
            }
        }
    }
    symreg_close_register_file();
    return ok;
}

// --- Fields and the register value ------------------------------------------------

int LowestSelected(Data *d) {
    for (int r = 0; r < (int)d->fields.size() && r < REGINFO_MAX_FIELDS; r++)
        if (d->rows[r])
            return r;
    return -1;
}

void ShowValueControls(Data *d, int row) {
    WINDOW list = Ctl(d, kValueList), edit = Ctl(d, kFieldValue);
    if (row < 0 || row >= (int)d->fields.size()) {
        if (list)
            xvt_vobj_set_visible(list, false);
        if (edit)
            xvt_vobj_set_visible(edit, false);
        return;
    }
    Field &f = d->fields[(size_t)row];
    if (!f.slots.empty()) {
        if (edit)
            xvt_vobj_set_visible(edit, false);
        if (!list)
            return;
        d->quiet++;
        xvt_list_clear(list);
        d->listSlots.clear();
        unsigned long long value = Number(f.value);
        int select = 0;
        for (size_t k = 0; k < f.slots.size(); k++)
            if (f.slots[k].present) {
                if (k == value)
                    select = static_cast<int>(d->listSlots.size());
                d->listSlots.push_back(static_cast<int>(k));
                xvt_list_add(list, -1, f.slots[k].title.c_str());
            }
        if (!d->listSlots.empty())
            xvt_list_set_sel(list, select, true);
        d->quiet--;
        xvt_vobj_set_visible(list, true);
    } else {
        if (list)
            xvt_vobj_set_visible(list, false);
        SetText(d, kFieldValue, Hex(f.value).c_str());
        if (edit)
            xvt_vobj_set_visible(edit, true);
    }
}

void Redisplay(Data *d) {
    if (WINDOW tbl = Table(d))
        xvt_dwin_invalidate_rect(tbl, nullptr);
}

void ShowRegister(Data *d) { SetText(d, kRegValue, Hex(d->req->value).c_str()); }

// Every field from the register value.
void FieldsFromRegister(Data *d) {
    const Nht &reg = d->req->value;
    for (Field &f : d->fields) {
        uint8_t out[8] = {};
        int start = StartBit(f, reg.ucSize);
        if (start >= 0)
            BitSliceFByteArray(reg.value, 8, out, 8, start, f.size, reg.fSigned ? 1 : 0);
        f.value = Nht{};
        memcpy(f.value.value, out, 8);
        f.value.ucSize = static_cast<uint8_t>(FieldBytesSize(f.size));
    }
    ShowValueControls(d, LowestSelected(d));
    Redisplay(d);
}

void RegisterFromField(Data *d, int row) {
    if (row < 0 || row >= (int)d->fields.size())
        return;
    const Field &f = d->fields[(size_t)row];
    int start = StartBit(f, d->req->value.ucSize);
    if (start >= 0)
        ReplaceBitSliceInByteArray(d->req->value.value, 8, f.value.value, 8, start, f.size);
    ShowRegister(d);
}

void SetFieldValue(Data *d, int row, unsigned long long v) {
    Field &f = d->fields[(size_t)row];
    f.value = FromNumber(v, FieldBytesSize(f.size));
    Mask(&f.value, f.size);
}

// The next value after the field's that has an entry, cyclically; the
// value stays when no slot holds one.
void StepField(Data *d, int row) {
    if (row < 0 || row >= (int)d->fields.size())
        return;
    Field &f = d->fields[(size_t)row];
    size_t n = f.slots.size();
    if (n == 0)
        return;
    unsigned long long cur = Number(f.value);
    size_t from = cur < n ? static_cast<size_t>(cur) + 1 : 0;
    for (size_t i = 0; i < n; i++) {
        size_t k = (from + i) % n;
        if (f.slots[k].present) {
            SetFieldValue(d, row, k);
            RegisterFromField(d, row);
            Redisplay(d);
            return;
        }
    }
}

// --- Typed values ----------------------------------------------------------------

// 1 valid (in *out), 0 empty, -1 refused (after the error box).
int ParseTyped(const char *text, Nht *out) {
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    if (!*p)
        return 0;
    // "0x" alone reads as 0: the text is checked at every key, and it is
    // where a hexadecimal value begins.
    bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const char *digits = hex ? p + 2 : p;
    bool ok = true;
    for (const char *q = digits; *q && ok; q++)
        ok = hex ? isxdigit(static_cast<unsigned char>(*q)) : isdigit(static_cast<unsigned char>(*q));
    if (!ok) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, hex ? "Not a valid hexadecimal value" : "Not a valid value");
        return -1;
    }
    std::string copy(*digits ? digits : "0");
    *out = hex ? NhtFSbHex(copy.c_str()) : NhtFSbDec(copy.data());
    return 1;
}

std::string Title(WINDOW c) {
    char buf[256];
    return c && xvt_vobj_get_title(c, buf, sizeof buf) ? std::string(buf) : std::string();
}

void RegisterTyped(Data *d) {
    Nht v;
    int r = ParseTyped(Title(Ctl(d, kRegValue)).c_str(), &v);
    if (r < 0) {
        ShowRegister(d);
        return;
    }
    if (r == 0)
        return;
    int size = d->req->value.ucSize;
    memcpy(d->req->value.value, v.value, 8);
    Mask(&d->req->value, size);
    FieldsFromRegister(d);
}

void FieldTyped(Data *d) {
    int row = LowestSelected(d);
    if (row < 0)
        return;
    Nht v;
    int r = ParseTyped(Title(Ctl(d, kFieldValue)).c_str(), &v);
    if (r < 0) {
        SetText(d, kFieldValue, Hex(d->fields[(size_t)row].value).c_str());
        return;
    }
    if (r == 0)
        return;
    SetFieldValue(d, row, Number(v));
    Redisplay(d);
    RegisterFromField(d, row);
}

void ValueChosen(Data *d) {
    int row = LowestSelected(d);
    WINDOW list = Ctl(d, kValueList);
    int i = list ? xvt_list_get_sel_index(list) : -1;
    if (row < 0 || i < 0)
        return;
    unsigned long long v = i < (int)d->listSlots.size() ? (unsigned long long)d->listSlots[(size_t)i] : (unsigned long long)i;
    if (v == Number(d->fields[(size_t)row].value))
        return;
    SetFieldValue(d, row, v);
    Redisplay(d);
    RegisterFromField(d, row);
}

// --- Drawing ----------------------------------------------------------------------

// The title in at most three lines of at most width characters, each cut
// at the last blank before the width (or at the width without one).
std::vector<std::string> Lines(const std::string &title, int width) {
    std::vector<std::string> out;
    std::string rest = title;
    width = std::max(width, 1);
    while (out.size() < 2 && (int)rest.size() > width) {
        size_t cut = rest.rfind(' ', (size_t)width);
        if (cut == std::string::npos || cut == 0)
            cut = (size_t)width;
        out.push_back(rest.substr(0, cut));
        size_t next = rest.find_first_not_of(' ', cut);
        rest = next == std::string::npos ? std::string() : rest.substr(next);
    }
    out.push_back(rest);
    return out;
}

std::string BitsText(const Field &f) {
    char buf[32];
    if (f.size <= 1)
        snprintf(buf, sizeof buf, "%3d", f.first);
    else
        snprintf(buf, sizeof buf, "%2d-%d", f.first, f.first + f.size - 1);
    return buf;
}

std::string SettingText(const Field &f) {
    if (f.slots.empty())
        return Hex(f.value);
    unsigned long long v = Number(f.value);
    return v < f.slots.size() && f.slots[(size_t)v].present ? f.slots[(size_t)v].title : "Reserved";
}

// The description and setting columns are 46 characters wide.
constexpr int kColumnChars = 46;

bool Drawable(Data *d, int row) {
    return row >= 0 && row < (int)d->fields.size() && (d->inPlace || vfInitZrnResDepCalled);
}

void DrawRow(WINDOW tbl, int row, const RCT *rct, long data) {
    Data *d = Find(reinterpret_cast<WINDOW>(data));
    if (!d || !Drawable(d, row))
        return;
    const Field &f = d->fields[(size_t)row];
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(tbl, &t);
    bool sel = table_is_selected(tbl, row);
    COLOR fore = gui_color("symreg", "text.foreground"), back = gui_color("symreg", "text.background");
    t.fore_color = sel ? back : fore;
    t.opaque_text = false;
    xvt_dwin_set_draw_ctools(tbl, &t);
    int cw = d->charWidth;
    int x[3] = {rct->left + 5, rct->left + 5 * cw, rct->left + 51 * cw};
    std::vector<std::string> cols[3] = {{BitsText(f)}, Lines(f.title, kColumnChars), Lines(SettingText(f), kColumnChars)};
    for (int c = 0; c < 3; c++)
        for (size_t l = 0; l < cols[c].size(); l++)
            if (!cols[c][l].empty())
                xvt_dwin_draw_text(tbl, x[c], rct->top + (int)(l + 1) * d->lineHeight - d->descent, cols[c][l].c_str(), -1);
}

// --- The window ------------------------------------------------------------------

void EnableSteps(Data *d) {
    Enable(d, kPrevious, d->cur > 0);
    Enable(d, kNext, d->cur >= 0 && d->cur + 1 < (int)d->defs.size());
}

void SetTitle(Data *d) {
    std::string title = std::string(d->name ? d->name : "") + " - " +
                        (d->cur >= 0 ? d->defs[(size_t)d->cur].title : std::string());
    xvt_vobj_set_title(d->win, title.c_str());
}

void CreateTable(Data *d) {
    RCT r;
    xvt_rect_set(&r, 0, 86, 748, 343);
    static const char *const props[] = {"Register Info Table", "INVISIBLE=TRUE", "NOHORZSCROLL=TRUE",
                                        "NOVERTSCROLL=FALSE",  "POS=\"AUTO\"",   "SCALED=FALSE",
                                        "SIZE=\"AUTO\"",       "TRANSLATED=FALSE"};
    WINDOW tbl = table_create(kTable, &r, props, 8, d->win, 2179);
    if (!tbl)
        return;
    table_set_prop_word(tbl, (table_get_prop_word(tbl) & ~0xc1ul) | 0x7042ul);
    d->font = xvt_font_create();
    xvt_font_set_size(d->font, 11);
    table_set_font(tbl, d->font);
    xvt_dwin_set_font(tbl, d->font);
    d->charWidth = std::max(1, xvt_dwin_get_text_width(tbl, "O", 1));
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(tbl, &leading, &ascent, &descent);
    d->descent = descent;
    d->lineHeight = std::max(1, table_get_default_row_height(tbl));
    table_set_row_height(tbl, 3 * d->lineHeight);
    COLOR fore = gui_color("symreg", "text.foreground"), back = gui_color("symreg", "text.background");
    table_set_colors(tbl, fore, fore, fore, back);
    table_set_headings(tbl, "BITS\tDESCRIPTION\tSETTING");
    int widths[] = {5 * d->charWidth, 46 * d->charWidth, 46 * d->charWidth};
    table_set_col_widths(tbl, widths, 3);
    table_set_rows(tbl, (int)std::min<size_t>(d->fields.size(), REGINFO_MAX_FIELDS));
    table_set_row_draw(tbl, DrawRow, reinterpret_cast<long>(d->win));
    xvt_vobj_set_visible(tbl, true);
}

void SelectRow(Data *d, int row) {
    std::fill(std::begin(d->rows), std::end(d->rows), 0);
    if (row >= 0 && row < (int)d->fields.size()) {
        d->rows[row] = 1;
        if (WINDOW tbl = Table(d)) {
            table_deselect_all(tbl);
            table_select_row(tbl, row, true);
        }
    }
}

void Refresh(Data *d) {
    int reg = d->name ? RegTabIdxFRegName(d->name) : -1;
    Nht v = symreg_read_register_value(reg);
    int size = d->req->value.ucSize;
    memcpy(d->req->value.value, v.value, 8);
    Mask(&d->req->value, size);
    FieldsFromRegister(d);
    ShowRegister(d);
}

void Destroy(Data *d) {
    if (d->win && xvt_win_is_valid(d->win))
        xvt_vobj_destroy(d->win);
}

void Update(Data *d) {
    Nht v;
    int r = ParseTyped(Title(Ctl(d, kRegValue)).c_str(), &v);
    if (r < 0) {
        ShowRegister(d);
        return;
    }
    if (r > 0) {
        int size = d->req->value.ucSize;
        memcpy(d->req->value.value, v.value, 8);
        Mask(&d->req->value, size);
    }
    if (d->inPlace) {
        d->req->accepted = 1;
        Destroy(d);
        return;
    }
    char hex[40];
    if (SbHexFNht(hex, sizeof hex, d->req->value, 0, 0) != 0 || !hex[0])
        snprintf(hex, sizeof hex, "0");
    std::string line = std::string("$") + (d->name ? d->name : "") + "=0x" + hex;
    WINDOW win = d->win;
    static const int kLocked[] = {kUpdate, kClose, kPrevious, kNext, kRegValue, kValueList, kFieldValue, kTable};
    for (int id : kLocked)
        Enable(d, id, false);
    vBusy = true;
    // The command road marks the interpreter busy itself; marking it here
    // would only queue the line until later.
    HandleWinCmdInput(win, line.c_str());
    vBusy = false;
    if (Find(win) != d)
        return;
    for (int id : kLocked)
        Enable(d, id, true);
    EnableSteps(d);
    SetTitle(d);
}

void Step(Data *d, int to) {
    if (to < 0 || to >= (int)d->defs.size())
        return;
    if (CopyDescription(d, symreg_get_descr_info(d->defs[(size_t)to].descr.c_str()))) {
        d->cur = to;
        if (WINDOW tbl = Table(d))
            table_set_rows(tbl, (int)std::min<size_t>(d->fields.size(), REGINFO_MAX_FIELDS));
        if (LowestSelected(d) < 0)
            SelectRow(d, 0);
        FieldsFromRegister(d);
        EnableSteps(d);
        SetTitle(d);
    }
    symreg_close_register_file();
}

void Control(Data *d, EVENT *ev) {
    int id = ev->v.ctl.id;
    switch (id) {
    case kUpdate: Update(d); break;
    case kClose:
        d->req->accepted = 0;
        Destroy(d);
        break;
    case kHelp: qpk_help(REGINFO_RID); break;
    case kPrevious: Step(d, d->cur - 1); break;
    case kNext: Step(d, d->cur + 1); break;
    case kRegValue:
        if (!d->quiet && !ev->v.ctl.ci.v.edit.focus_change)
            RegisterTyped(d);
        break;
    case kValueList:
        if (!d->quiet)
            ValueChosen(d);
        break;
    case kFieldValue:
        if (!d->quiet && !ev->v.ctl.ci.v.edit.focus_change)
            FieldTyped(d);
        break;
    default: dlg_unrecognized_control("W_REGINFO", DLG_ROUTE_NOTIFY); break;
    }
}

void TableNotice(Data *d, const TABLE_NOTICE *n) {
    if (!n)
        return;
    switch (n->head.code) {
    case TABLE_SELECT:
        if (n->row >= 0 && n->row < REGINFO_MAX_FIELDS) {
            d->rows[n->row] = n->state ? 1 : 0;
            ShowValueControls(d, LowestSelected(d));
            if (WINDOW edit = Ctl(d, kFieldValue))
                xvt_ctl_set_text_sel(edit, 0, 10000);
        }
        break;
    case TABLE_DESELECT_ALL: std::fill(std::begin(d->rows), std::end(d->rows), 0); break;
    case TABLE_ACTIVATE: StepField(d, n->row); break;
    }
}

void Reload(Data *d) {
    if (!Load(d)) {
        vToClose.insert(d->win);
        return;
    }
    if (WINDOW tbl = Table(d))
        table_set_rows(tbl, (int)std::min<size_t>(d->fields.size(), REGINFO_MAX_FIELDS));
    Refresh(d);
    EnableSteps(d);
    SetTitle(d);
}

// The table takes the width and the room between the register value and
// the value controls below it.
void Size(Data *d) {
    WINDOW tbl = Table(d);
    if (!tbl)
        return;
    RCT c;
    xvt_vobj_get_client_rect(d->win, &c);
    RCT r;
    xvt_rect_set(&r, 0, 86, std::max<int>(c.right, 100), std::max<int>(c.bottom - 97, 86 + 3 * d->lineHeight));
    xvt_vobj_move(tbl, &r);
}

void Create(WINDOW win) {
    vBusy = false;
    auto *req = reinterpret_cast<reginfo_request_t *>(xvt_vobj_get_data(win));
    if (!req) {
        xvt_vobj_destroy(win);
        return;
    }
    Data *d = new Data;
    d->win = win;
    d->inPlace = req->in_place != 0;
    if (d->inPlace) {
        d->req = req;
    } else {
        d->own = *req;
        d->req = &d->own;
    }
    Windows().push_back(d);
    if (!Load(d)) {
        req->failed = 1;
        xvt_vobj_destroy(win);
        return;
    }
    d->own.name = d->name;
    CreateTable(d);
    SelectRow(d, 0);
    FieldsFromRegister(d);
    SelectRow(d, 0);
    EnableSteps(d);
    SetTitle(d);
    ShowRegister(d);
    if (!d->inPlace) {
        SetText(d, kUpdate, "Update");
        SetText(d, kClose, "Close");
        register_window(win, AWI_SYMREGISTER, nullptr, 1);
    }
    Size(d);
    xvt_vobj_set_visible(win, true);
}

void DestroyData(WINDOW win) {
    Data *d = Find(win);
    if (!d)
        return;
    auto &all = Windows();
    all.erase(std::remove(all.begin(), all.end(), d), all.end());
    vToClose.erase(win);
    if (!d->inPlace) {
        register_window(win, AWI_SYMREGISTER, nullptr, 0);
        if (vCascadeCount > 0 && --vCascadeCount == 0)
            vCascadeX = vCascadeY = 0;
    }
    if (d->font)
        xvt_font_destroy(d->font);
    free(d->name);
    delete d;
}

} // namespace

long win_527_eh(WINDOW win, EVENT *ev) {
    if (xvtcm_parent_event(win, ev))
        return 0;
    Data *d = Find(win);
    switch (ev->type) {
    case E_CREATE: Create(win); break;
    case E_DESTROY: DestroyData(win); break;
    case E_SIZE:
        if (d)
            Size(d);
        SetWindowToInitialized(win);
        break;
    case E_UPDATE: {
        DRAW_CTOOLS t;
        xvt_dwin_get_draw_ctools(win, &t);
        xvt_dwin_clear(win, t.back_color);
        break;
    }
    case E_CLOSE:
        if (vBusy)
            xvt_scr_beep();
        else
            xvt_vobj_destroy(win);
        break;
    case E_CHAR:
        if (!d)
            break;
        if (vBusy) {
            xvt_scr_beep();
        } else if (ev->v.chr.ch == '\r' || ev->v.chr.ch == '\n') {
            Update(d);
        } else if (ev->v.chr.ch == 27) {
            d->req->accepted = 0;
            Destroy(d);
        }
        break;
    case E_CONTROL:
        if (d)
            Control(d, ev);
        break;
    case E_USER:
        if (!d)
            break;
        switch (ev->v.user.id) {
        case REGINFO_USER_REFRESH: Refresh(d); break;
        case kTable: TableNotice(d, static_cast<const TABLE_NOTICE *>(ev->v.user.ptr)); break;
        case REGINFO_USER_RELOAD: Reload(d); break;
        case REGINFO_USER_CLOSE: {
            std::set<WINDOW> doomed;
            doomed.swap(vToClose);
            for (WINDOW w : doomed)
                if (Find(w))
                    gui_destroy_window(w);
            break;
        }
        }
        break;
    default: break;
    }
    return 0;
}

long invoke_win527(void *request) {
    auto *req = static_cast<reginfo_request_t *>(request);
    if (!req)
        return 0;
    WIN_DEF *def = xvt_res_get_win_def(REGINFO_RID);
    if (!def)
        return 0;
    req->failed = 0;
    if (!req->in_place) {
        if (req->name)
            for (Data *d : Windows())
                if (!d->inPlace && d->name && !strcmp(d->name, req->name)) {
                    xvt_res_free_win_def(def);
                    BringWindowInFocus(d->win);
                    return reinterpret_cast<long>(d->win);
                }
        def->wtype = W_DOC;
        xvt_rect_offset(&def->rct, vCascadeX, vCascadeY);
        // After every tenth window the next starts at the left again, still
        // one step further down.
        int step = static_cast<int>(xvt_vobj_get_attr(NULL_WIN, ATTR_TITLE_HEIGHT));
        vCascadeX = ++vCascadeCount % 10 == 0 ? 0 : vCascadeX + step;
        vCascadeY += step;
    }
    def->flags |= WSF_INVISIBLE;
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    WINDOW win = xvt_win_create_def(def, task, EM_ALL, win_527_eh, reinterpret_cast<long>(req));
    xvt_res_free_win_def(def);
    if (req->failed || !win || !xvt_win_is_valid(win))
        return 0;
    return reinterpret_cast<long>(win);
}

Nht reginfo_value(WINDOW win) {
    Data *d = Find(win);
    return d ? d->req->value : Nht{};
}

int reginfo_field_count(WINDOW win) {
    Data *d = Find(win);
    return d ? (int)d->fields.size() : 0;
}

unsigned long long reginfo_field_value(WINDOW win, int field) {
    Data *d = Find(win);
    return d && field >= 0 && field < (int)d->fields.size() ? Number(d->fields[(size_t)field].value) : 0;
}

std::string reginfo_row_text(WINDOW win, int row) {
    Data *d = Find(win);
    if (!d || !Drawable(d, row))
        return "";
    const Field &f = d->fields[(size_t)row];
    auto join = [](const std::vector<std::string> &lines) {
        std::string s;
        for (size_t i = 0; i < lines.size(); i++)
            s += (i ? "\n" : "") + lines[i];
        return s;
    };
    return BitsText(f) + "\t" + join(Lines(f.title, kColumnChars)) + "\t" + join(Lines(SettingText(f), kColumnChars));
}
