// Memory windows: their records, grid, texts and colours, toolbar and
// popup, user events (a new record, posted refreshes), the refreshes the
// display layer and the toolbars ask for, and the attribute accessors.
// Reading, scrolling and editing are in memwin_io.cpp.
#include "gui/datawin/memwin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/cover.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/memwin_int.h"
#include "gui/framework/color.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "support/error.h"
#include "support/res.h"
#include "target/target.h"
#include "value/se.h"

const char kMemoryWindowClass[] = "memory_window";

// Modes in the order x c o d e f g r R.
const MemoryTypeMode MemoryTypeModeTable[MEMORY_TYPES] = {
    {"unsigned char", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"unsigned short", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"unsigned int", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"unsigned long", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"char", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"short", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"int", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"long", {1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"float", {0, 0, 0, 0, 1, 1, 1, 0, 0}},
    {"double", {0, 0, 0, 0, 1, 1, 1, 0, 0}},
    {"_fract", {0, 0, 0, 0, 0, 0, 0, 1, 0}},
    {"long _fract", {0, 0, 0, 0, 0, 0, 0, 0, 1}},
};

int memory_type_mode_valid(const char *type, const char *mode) {
    static const char letters[] = "xcodefgrR";
    if (!type || !mode || std::strlen(mode) != 1)
        return 0;
    const char *at = std::strchr(letters, mode[0]);
    if (!at)
        return 0;
    for (const MemoryTypeMode &row : MemoryTypeModeTable)
        if (std::strcmp(row.type, type) == 0)
            return row.modes[at - letters];
    return 0;
}

// --- Records -------------------------------------------------------------------------

char *memwin_copy(const char *text) {
    char *c = strdup(text ? text : "");
    if (!c)
        Death("Can't malloc");
    return c;
}

void memwin_placeholder(MemoryElement *e, int offsetDelta) {
    e->cell_id = cell_generate_unique_id();
    e->end_address = ADRT_NONE;
    e->coverage = 0;
    e->offset += offsetDelta;
    e->text = memwin_copy("---");
    e->tag = 0;
    e->reference = nullptr;
    e->reference_tag = 0;
}

void memwin_free_texts(MemoryElement *e) {
    free(e->text);
    free(e->reference);
    e->text = e->reference = nullptr;
}

int memwin_clamp_count(int n) { return n < 1 ? 1 : n > MEMORY_MAX_COUNT ? MEMORY_MAX_COUNT : n; }

namespace {

void Retitle(void);

void FreeWindowData(void *p) {
    auto *d = static_cast<MemoryWindowData *>(p);
    for (int i = 0; i < d->rows * d->columns; i++)
        memwin_free_texts(&d->elements[i]);
    free(d->elements);
    free(d);
    Retitle();
}

}  // namespace

MemoryWindowData *memwin_new_window_data(const char *type, const char *mode, int rows, int columns) {
    auto *d = static_cast<MemoryWindowData *>(calloc(1, sizeof(MemoryWindowData)));
    if (!d)
        Death("Can't malloc");
    d->rc.free_function = FreeWindowData;
    snprintf(d->type, sizeof d->type, "%s", type ? type : "");
    snprintf(d->mode, sizeof d->mode, "%s", mode ? mode : "");
    d->rows = memwin_clamp_count(rows);
    d->columns = memwin_clamp_count(columns);
    d->elements = static_cast<MemoryElement *>(calloc((size_t)d->rows * (size_t)d->columns, sizeof(MemoryElement)));
    if (!d->elements)
        Death("Can't malloc");
    for (int i = 0; i < d->rows * d->columns; i++) {
        MemoryElement *e = &d->elements[i];
        e->address = AdrtFMemSpaceOffset(1, 0);
        e->offset = 0;
        memwin_placeholder(e, -1);
    }
    return d;
}

namespace {

MemoryWindowOptions *NewOptions(int autoRefresh, int highlight) {
    auto *o = static_cast<MemoryWindowOptions *>(calloc(1, sizeof(MemoryWindowOptions)));
    if (!o)
        Death("Can't malloc");
    o->rc.free_function = free;
    o->flags = autoRefresh ? 0x80000000u : 0;
    o->highlight = highlight;
    return o;
}

bool IsMemoryRecord(CellData *r) { return r && r->class_name && std::strcmp(r->class_name, kMemoryWindowClass) == 0; }

void CollectWindow(WINDOW win, void *data) {
    if (IsMemoryRecord(cell_data_of_window(win)))
        static_cast<std::vector<WINDOW> *>(data)->push_back(win);
}

std::vector<WINDOW> MemoryWindows(void) {
    std::vector<WINDOW> all;
    cell_for_all_class_windows(kMemoryWindowClass, CollectWindow, &all);
    return all;
}

void SetTitle(CellData *r, int number) {
    char title[32];
    if (number == 0)
        snprintf(title, sizeof title, "Memory");
    else
        snprintf(title, sizeof title, "%s #%d", "Memory", number);
    cell_set_attribute(r, CELL_ATTR_TITLE, reinterpret_cast<intptr_t>(title));
}

void Retitle(void) {
    std::vector<WINDOW> all = MemoryWindows();
    for (size_t i = 0; i < all.size(); i++)
        SetTitle(cell_data_of_window(all[i]), all.size() == 1 ? 0 : (int)i + 1);
}

}  // namespace

MemoryWindowData *memory_window_data(WINDOW win) {
    CellData *r = win ? cell_data_of_window(win) : nullptr;
    if (!IsMemoryRecord(r))
        return nullptr;
    return static_cast<MemoryWindowData *>(cell_get_call_back_data(r, CELL_CB_TEXT));
}

MemoryWindowOptions *memory_window_options(WINDOW win) {
    CellData *r = win ? cell_data_of_window(win) : nullptr;
    return IsMemoryRecord(r) ? static_cast<MemoryWindowOptions *>(r->client_data) : nullptr;
}

int memory_window_count(void) { return (int)MemoryWindows().size(); }

WINDOW memory_window_nth(int i) {
    std::vector<WINDOW> all = MemoryWindows();
    return i >= 0 && i < (int)all.size() ? all[(size_t)i] : nullptr;
}

// --- Texts and colours -------------------------------------------------------------------

namespace {

void CellText(int column, int row, char *buffer, void *data) {
    auto *d = static_cast<MemoryWindowData *>(data);
    buffer[0] = 0;
    if (!d || column < 0 || row < 0 || column > d->columns || row > d->rows)
        return;
    if (row == 0) {
        if (column == 0)
            snprintf(buffer, CELL_TEXT_MAX, " address ");
        else if (d->column_step == 0)
            snprintf(buffer, CELL_TEXT_MAX, " + ???");
        else
            snprintf(buffer, CELL_TEXT_MAX, " + %x", (unsigned)(d->column_step * (column - 1)));
        return;
    }
    if (column == 0) {
        const MemoryElement &e = d->elements[(row - 1) * d->columns];
        snprintf(buffer, CELL_TEXT_MAX, "%s", e.offset == 0 ? SbExprFAdr(e.address) : "---");
        return;
    }
    const MemoryElement &e = d->elements[(row - 1) * d->columns + column - 1];
    snprintf(buffer, CELL_TEXT_MAX, "%s", e.text ? e.text : "");
}

// The coverage colour setting of the bits; the kit's black when it holds no
// number.
COLOR CoverageColor(uint32_t bits, const char *which) {
    static const char *const names[] = {"x", "r", "rx", "w", "wx", "rw", "rwx"};
    char name[64];
    snprintf(name, sizeof name, "coverage_color_%s_%s", names[bits - 1], which);
    const char *value = GetRes(name);
    long c = 0;
    char tail = 0;
    if (!value || sscanf(value, "%ld%c", &c, &tail) != 1)
        return COLOR_BLACK;
    return (COLOR)c;
}

uint32_t CoverageClass(uint32_t bits) { return (bits & 8) ? 7 : (bits & 7); }

// The colour of a data cell, or 0 (and false) for the normal one.
bool HighlightColor(int column, int row, MemoryWindowData *d, bool fore, COLOR *out) {
    if (!d || !d->cell_data || column < 1 || row < 1 || column > d->columns || row > d->rows)
        return false;
    auto *o = static_cast<MemoryWindowOptions *>(d->cell_data->client_data);
    if (!o)
        return false;
    const MemoryElement &e = d->elements[(row - 1) * d->columns + column - 1];
    switch (o->highlight) {
    case MEMORY_HIGHLIGHT_CHANGES:
    case MEMORY_HIGHLIGHT_ACCUMULATE:
        if (e.reference && e.text && std::strcmp(e.reference, e.text) != 0) {
            *out = gui_color("rawdata", fore ? "selection.itemtext" : "selection.itembackground");
            return true;
        }
        return false;
    case MEMORY_HIGHLIGHT_COVERAGE: {
        uint32_t k = CoverageClass(e.coverage);
        if (!k)
            return false;
        *out = CoverageColor(k, fore ? "fore" : "back");
        return true;
    }
    default: return false;
    }
}

COLOR Foreground(int column, int row, void *data) {
    auto *d = static_cast<MemoryWindowData *>(data);
    COLOR c = 0;
    if (HighlightColor(column, row, d, true, &c))
        return c;
    return (COLOR)cell_get_attribute(d ? d->cell_data : nullptr, CELL_ATTR_TEXT_COLOR);
}

COLOR Background(int column, int row, void *data) {
    auto *d = static_cast<MemoryWindowData *>(data);
    COLOR c = 0;
    if (HighlightColor(column, row, d, false, &c))
        return c;
    return (COLOR)cell_get_attribute(d ? d->cell_data : nullptr, CELL_ATTR_AREA_BACK_COLOR);
}

// --- Input -------------------------------------------------------------------------------

bool BeepWhileBusy(void) {
    if (!CmdInterpreterBusy())
        return false;
    xvt_scr_beep();
    return true;
}

void EditReturn(WINDOW win, int column, int row, const char *text, void *) {
    if (!BeepWhileBusy())
        memory_window_commit_edit(win, column, row, text, MEMORY_READ_RETURN);
}

void EditTab(WINDOW win, int column, int row, const char *text, void *) {
    if (!BeepWhileBusy())
        memory_window_commit_edit(win, column, row, text, MEMORY_READ_TAB);
}

void EditEscape(WINDOW win, int, int, const char *, void *) { cell_destroy_editfield(win); }

void Down(WINDOW win, int column, int row, int, int, void *) {
    if (row < 1)
        return;
    cell_move_editfield(win, column, row, 1);
    if (CellData *r = cell_data_of_window(win); r && r->edit_field)
        xvt_scr_set_focus_vobj(r->edit_field);
}

void LineUp(WINDOW win, int, void *) { memory_window_line_up(win); }
void LineDown(WINDOW win, int, void *) { memory_window_line_down(win); }
void PageUp(WINDOW win, int, void *) { memory_window_page_up(win); }
void PageDown(WINDOW win, int, void *) { memory_window_page_down(win); }
void KeyPageUp(WINDOW win, EVENT *, void *) { memory_window_page_up(win); }
void KeyPageDown(WINDOW win, EVENT *, void *) { memory_window_page_down(win); }
void Thumb(WINDOW win, int, void *) { cell_set_attribute(cell_data_of_window(win), CELL_ATTR_VPOS, 0x2000); }

long MousePrefilter(WINDOW win, EVENT *ev, void *) {
    if (!cell_is_right_mouse_down_event(ev))
        return 0;
    cell_do_local_popup(win, ev);
    return 1;
}

void Help(WINDOW, void *) { qpk_help(530); }

void Copy(WINDOW win, void *data) { memory_window_copy_rows(win, data); }

long UserEvent(WINDOW win, EVENT *ev, void *);

// --- Toolbar and popup ------------------------------------------------------------------

void DialogButton(WINDOW win, EVENT *, int command) {
    int kind = command == 387 ? 0 : command == 388 ? 3 : command == 389 ? 2 : command == 390 ? 1 : 4;
    mem_win_dialog_launch(win, kind);
}

void RefreshButton(WINDOW win, EVENT *, int) { memwin_send_refresh(win, win); }

bool Pressed(EVENT *ev) {
    auto *tb = ev && ev->type == E_USER ? static_cast<const TOOLBAR_EVENT *>(ev->v.user.ptr) : nullptr;
    return tb && (tb->state == TB_DOWN || tb->state == TB_DOWN_PRESSED);
}

void Snapshot(MemoryWindowData *d) {
    for (int i = 0; d && i < d->rows * d->columns; i++) {
        MemoryElement &e = d->elements[i];
        free(e.reference);
        e.reference = memwin_copy(e.text);
        e.reference_tag = e.tag;
    }
}

void ToggleButton(WINDOW win, EVENT *ev, int command) {
    bool down = Pressed(ev);
    int mode = 0;
    if (command == 602)
        mode = down && CoverageAvailable() ? MEMORY_HIGHLIGHT_COVERAGE : MEMORY_HIGHLIGHT_NONE;
    else if (command == 604)
        mode = down ? MEMORY_HIGHLIGHT_CHANGES : MEMORY_HIGHLIGHT_NONE;
    else {
        mode = down ? MEMORY_HIGHLIGHT_ACCUMULATE : MEMORY_HIGHLIGHT_CHANGES;
        Snapshot(memory_window_data(win));
    }
    memory_window_set_highlight_mode(win, mode);
    if (cell_data_of_window(win))
        xvt_dwin_invalidate_rect(win, nullptr);
}

struct ToggleStates {
    int coverage, changes, accumulate;
};

ToggleStates StatesOf(int mode) {
    switch (mode) {
    case MEMORY_HIGHLIGHT_CHANGES: return {CELL_BUTTON_RELEASED, CELL_BUTTON_PRESSED, CELL_BUTTON_RELEASED};
    case MEMORY_HIGHLIGHT_ACCUMULATE: return {CELL_BUTTON_RELEASED, CELL_BUTTON_PRESSED, CELL_BUTTON_PRESSED};
    case MEMORY_HIGHLIGHT_COVERAGE: return {CELL_BUTTON_PRESSED, CELL_BUTTON_RELEASED, CELL_BUTTON_DISABLED};
    default: return {CELL_BUTTON_RELEASED, CELL_BUTTON_RELEASED, CELL_BUTTON_DISABLED};
    }
}

int ItemState(WINDOW, int, void *) { return CmdInterpreterBusy() ? CELL_ITEM_DISABLED : CELL_ITEM_ENABLED; }
int ToolbarItemState(WINDOW, int, void *) {
    return GetBoolRes("mem_toolbar_hidden") ? CELL_ITEM_UNCHECKED : CELL_ITEM_CHECKED;
}
void ItemSelected(WINDOW win, int shift, int control, int tag, void *) { do_MB_COMMAND(win, tag, shift, control); }
int NoToolbarVeto(CellData *, void *) { return 1; }

// The width of a data column in characters.
int DataColumnChars(const MemoryWindowData *d) {
    static const char *const samples[] = {"0x808080e980c08080", "-5000000000.0 // 3", "-5000000.0 // 3",
                                          "-5000.0 // 3",       "-1.0 // 3",          "-1.0 // 3000",
                                          "-1.0 // 3000000",    "-1.0 // 3000000000"};
    char text[64];
    int chars = snprintf(text, sizeof text, " + %x", (unsigned)(8 * (d->columns - 1)));
    DisplayMode mode{};
    try {
        RecoveryPoint guard;
        SetMode(&mode, d->mode, 1);
    } catch (const QpkUnwind &) {
        return chars;
    }
    for (const char *sample : samples) {
        char expression[128];
        snprintf(expression, sizeof expression, "(%s) (%s)", d->type, sample);
        SER se{};
        if (ParseExpr(expression, &se, 1) != 1)
            continue;
        int status = 0;
        char *shown = catch_DisplaySe_status(&se, &mode, &status);
        if (shown && status == 0 && (int)std::strlen(shown) > chars)
            chars = (int)std::strlen(shown);
        free(shown);
    }
    return chars;
}

// The longest address text of the spaces, at least " address ".
std::string AddressSample(void) {
    std::string longest = " address ";
    for (int s = 1; s <= get_RMEM_max(); s++) {
        std::string t = SbExprFAdr(AdrtFMemSpaceOffset(s, get_ADDRESS_BUS_MASK(1)));
        if (t.size() > longest.size())
            longest = t;
    }
    return longest;
}

}  // namespace

void memwin_set_layout(CellData *r, MemoryWindowData *d) {
    cell_destroy_width_description(r);
    cell_destroy_height_description(r);
    std::string sample = AddressSample();
    int chars = DataColumnChars(d);
    cell_add_width_description(r, 1, 2, 1, sample.c_str());
    cell_add_width_description(r, 1, 3, chars, "m");
    cell_add_width_description(r, d->columns - 1, 1, chars, "m");
    cell_add_width_description(r, 1, 2, 0, nullptr);
    cell_add_height_description(r, 1, 2, 1);
    cell_add_height_description(r, 1, 3, 1);
    cell_add_height_description(r, d->rows - 1, 1, 1);
    cell_add_height_description(r, 1, 2, 0);
}

void memwin_install_call_backs(CellData *r, MemoryWindowData *d) {
    auto cb = [](auto f) { return reinterpret_cast<CellCallbackFn>(f); };
    cell_set_call_back(r, CELL_CB_BACK_COLOR, cb(Background), d);
    cell_set_call_back(r, CELL_CB_TEXT_COLOR, cb(Foreground), d);
    cell_set_call_back(r, CELL_CB_TEXT, cb(CellText), d);
    cell_set_call_back(r, CELL_CB_EDIT_RETURN, cb(EditReturn), nullptr);
    cell_set_call_back(r, CELL_CB_EDIT_TAB, cb(EditTab), nullptr);
    cell_set_call_back(r, CELL_CB_EDIT_ESCAPE, cb(EditEscape), nullptr);
    cell_set_call_back(r, CELL_CB_DOWN_0, cb(Down), d);
    cell_set_call_back(r, CELL_CB_VSCROLL_LINE_UP, cb(LineUp), nullptr);
    cell_set_call_back(r, CELL_CB_VSCROLL_LINE_DOWN, cb(LineDown), nullptr);
    cell_set_call_back(r, CELL_CB_VSCROLL_PAGE_UP, cb(PageUp), nullptr);
    cell_set_call_back(r, CELL_CB_VSCROLL_PAGE_DOWN, cb(PageDown), nullptr);
    cell_set_call_back(r, CELL_CB_VSCROLL_THUMB, cb(Thumb), nullptr);
    cell_set_call_back(r, CELL_CB_MOUSE_PREFILTER, cb(MousePrefilter), nullptr);
    cell_set_call_back(r, CELL_CB_USER_EVENT, cb(UserEvent), nullptr);
    cell_set_call_back(r, CELL_CB_KEY_PAGE_UP, cb(KeyPageUp), nullptr);
    cell_set_call_back(r, CELL_CB_KEY_PAGE_DOWN, cb(KeyPageDown), nullptr);
    cell_set_call_back(r, CELL_CB_HELP, cb(Help), nullptr);
    cell_set_call_back(r, CELL_CB_COPY, cb(Copy), d);
    d->cell_data = r;
}

CellData *memory_window_new_data(MemoryWindowData *d, int autoRefresh, int highlight, int toolbarState) {
    std::vector<WINDOW> open = MemoryWindows();
    CellData *r = new_cell_data();
    if (!r)
        return nullptr;
    MemoryWindowOptions *o = NewOptions(autoRefresh, highlight);
    cell_set_attribute(r, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>(kMemoryWindowClass));
    if (open.size() == 1)
        SetTitle(cell_data_of_window(open[0]), 1);
    SetTitle(r, open.empty() ? 0 : (int)open.size() + 1);
    cell_set_attribute(r, CELL_ATTR_SEPARATOR_MARGIN, 1);
    memwin_install_call_backs(r, d);
    memwin_set_layout(r, d);
    cell_set_attribute(r, CELL_ATTR_CLIENT_DATA, reinterpret_cast<intptr_t>(o));
    cell_set_attribute(r, CELL_ATTR_TOOLBAR_HEIGHT, 45);
    cell_set_call_back(r, CELL_CB_CREATE_TOOLBAR, reinterpret_cast<CellCallbackFn>(cell_create_toolbar), nullptr);
    cell_set_attribute(r, CELL_ATTR_TOOLBAR, toolbarState);
    cell_set_call_back(r, CELL_CB_BUTTON_ROW_VETO, reinterpret_cast<CellCallbackFn>(NoToolbarVeto), nullptr);
    ToggleStates s = StatesOf(highlight);
    bool coverage = CoverageAvailable() != 0;
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 387, 0, CELL_BUTTON_RELEASED, DialogButton);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 388, 1, CELL_BUTTON_RELEASED, DialogButton);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 389, 0, CELL_BUTTON_RELEASED, DialogButton);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 390, 0, CELL_BUTTON_RELEASED, DialogButton);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 391, 0, CELL_BUTTON_RELEASED, DialogButton);
    if (coverage)
        cell_add_button_record(r, CELL_BUTTON_TOGGLE, 602, 1, s.coverage, ToggleButton);
    cell_add_button_record(r, CELL_BUTTON_TOGGLE, 604, coverage ? 0 : 1, s.changes, ToggleButton);
    cell_add_button_record(r, CELL_BUTTON_TOGGLE, 605, 0, s.accumulate, ToggleButton);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 392, 1, CELL_BUTTON_RELEASED, RefreshButton);
    cell_set_attribute(r, CELL_ATTR_ORIGIN_X, 0);
    cell_set_attribute(r, CELL_ATTR_ORIGIN_Y, 0);
    cell_set_attribute(r, CELL_ATTR_PAD_TOP, 0);
    cell_set_attribute(r, CELL_ATTR_PAD_BOTTOM, 0);
    cell_set_attribute(r, CELL_ATTR_PAD_LEFT, 2);
    cell_set_attribute(r, CELL_ATTR_PAD_RIGHT, 2);
    cell_set_attribute(r, CELL_ATTR_MIN_WIDTH, 200);
    cell_set_attribute(r, CELL_ATTR_MIN_HEIGHT, 60);
    cell_set_attribute(r, CELL_ATTR_VRANGE_LOW, 0);
    cell_set_attribute(r, CELL_ATTR_VRANGE_HIGH, 0x4000);
    cell_set_attribute(r, CELL_ATTR_VPOS, 0x2000);
    cell_set_attribute(r, CELL_ATTR_VPROP, 0);
    cell_add_popup_item(r, 1278, "&Fill...", ItemState, ItemSelected, nullptr);
    cell_add_popup_item(r, 1279, "S&ingle Fill...", ItemState, ItemSelected, nullptr);
    cell_add_popup_item(r, 1280, "&Copy...", ItemState, ItemSelected, nullptr);
    cell_add_popup_item(r, 1281, "&Search...", ItemState, ItemSelected, nullptr);
    cell_add_popup_item(r, 1, nullptr, nullptr, nullptr, nullptr);
    cell_add_popup_item(r, 3054, "&Toolbar", ToolbarItemState, ItemSelected, nullptr);
    cell_add_popup_item(r, 1218, "Set&up...", ItemState, ItemSelected, nullptr);
    return r;
}

// --- Highlighting -------------------------------------------------------------------------

int dwin_feature_restricted_highlight_mode(int mode) {
    switch (mode) {
    case MEMORY_HIGHLIGHT_CHANGES:
    case MEMORY_HIGHLIGHT_ACCUMULATE: return mode;
    case MEMORY_HIGHLIGHT_COVERAGE: return CoverageAvailable() ? mode : MEMORY_HIGHLIGHT_NONE;
    default: return MEMORY_HIGHLIGHT_NONE;
    }
}

int dwin_feature_restricted_resource_highlight_mode(int mode) {
    int m = dwin_feature_restricted_highlight_mode(mode);
    return m == MEMORY_HIGHLIGHT_ACCUMULATE ? MEMORY_HIGHLIGHT_CHANGES : m;
}

void memory_window_set_highlight_mode(WINDOW win, int mode) {
    MemoryWindowOptions *o = memory_window_options(win);
    if (!o)
        return;
    o->highlight = dwin_feature_restricted_highlight_mode(mode);
    CellData *r = cell_data_of_window(win);
    ToggleStates s = StatesOf(o->highlight);
    cell_set_toggle_button_state(r, 602, s.coverage);
    cell_set_toggle_button_state(r, 604, s.changes);
    cell_set_toggle_button_state(r, 605, s.accumulate);
    if (o->highlight == MEMORY_HIGHLIGHT_COVERAGE && !GetBoolRes("coverage_is_on"))
        HandleWinCmdInput(win, "ce");
}

int dwin_n_coverage_buttons_down(void) {
    int n = 0;
    for (WINDOW w : MemoryWindows())
        if (MemoryWindowOptions *o = memory_window_options(w); o && o->highlight == MEMORY_HIGHLIGHT_COVERAGE)
            n++;
    return n;
}

// --- User events and refreshes --------------------------------------------------------------

namespace {

struct PostedFunction {
    RefCounted rc;
    void (*function)(WINDOW win, void *argument);
    void *argument;  // RefCounted, held
};

void FreePosted(void *p) {
    auto *f = static_cast<PostedFunction *>(p);
    release_reference(f->argument);
    free(f);
}

void RefreshFunction(WINDOW, void *argument) {
    auto target = reinterpret_cast<WINDOW>(cell_get_any_val(static_cast<CellAnyVal *>(argument)));
    if (!target)
        refresh_data_window(nullptr, nullptr);
    else if (memory_window_data(target))
        refresh_data_window(target, nullptr);
}

void InstallNewData(WINDOW win, MemoryWindowData *d) {
    CellData *r = cell_data_of_window(win);
    if (!r)
        return;
    memwin_install_call_backs(r, d);
    memwin_set_layout(r, d);
    cell_set_data_and_window_stuff(win, r);
    xvt_dwin_invalidate_rect(win, nullptr);
}

long UserEvent(WINDOW win, EVENT *ev, void *) {
    if (ev->v.user.id == 1) {
        auto *f = static_cast<PostedFunction *>(ev->v.user.ptr);
        if (f && f->function)
            f->function(win, f->argument);
        release_reference(f);
        return 1;
    }
    if (ev->v.user.id == 0) {
        auto *d = static_cast<MemoryWindowData *>(ev->v.user.ptr);
        if (d)
            InstallNewData(win, d);
        release_reference(d);
        if (cell_data_of_window(win))
            send_same_size_event(win);
        return 1;
    }
    return 0;
}

}  // namespace

void memwin_send_refresh(WINDOW win, WINDOW target) {
    auto *f = static_cast<PostedFunction *>(calloc(1, sizeof(PostedFunction)));
    CellAnyVal *holder = new_destroyable_any_val_handle(reinterpret_cast<intptr_t>(target));
    if (!f || !holder) {
        free(f);
        release_reference(increment_reference_count(holder));
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s",
               "Cannot handle the last command because there is not enough memory.");
        return;
    }
    f->rc.free_function = FreePosted;
    f->function = RefreshFunction;
    f->argument = increment_reference_count(holder);
    increment_reference_count(f);
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = 1;
    ev.v.user.ptr = f;
    if (xvt_win_dispatch_event(win, &ev) == -1) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s",
               "Quorvex internal error: USER event failed on memory window.");
        release_reference(f);
    }
}

int memwin_send_new_data(WINDOW win, MemoryWindowData *d) {
    increment_reference_count(d);
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = 0;
    ev.v.user.ptr = d;
    if (xvt_win_dispatch_event(win, &ev) == -1) {
        release_reference(d);
        return 0;
    }
    return 1;
}

void refresh_all_data_windows(int onlyAuto) {
    if (TMA_inside_single_write())
        return;
    for (WINDOW w : MemoryWindows()) {
        MemoryWindowOptions *o = memory_window_options(w);
        if (o && (!onlyAuto || (o->flags & 0x80000000u)))
            memwin_send_refresh(w, w);
    }
}

void set_all_data_windows_refresh_mode(int flag) {
    for (WINDOW w : MemoryWindows())
        if (MemoryWindowOptions *o = memory_window_options(w))
            o->flags = flag ? (o->flags | 0x80000000u) : (o->flags & ~0x80000000u);
}

// --- Attributes ------------------------------------------------------------------------------

namespace {

bool Records(WINDOW win, MemoryWindowData **d, MemoryWindowOptions **o) {
    *d = memory_window_data(win);
    *o = memory_window_options(win);
    if (*d && *o)
        return true;
    notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", "Memory window attribute access on non-memory window!\n");
    return false;
}

}  // namespace

intptr_t data_window_get_attribute(WINDOW win, int attribute) {
    MemoryWindowData *d;
    MemoryWindowOptions *o;
    if (!Records(win, &d, &o))
        return 0;
    switch (attribute) {
    case 0: return reinterpret_cast<intptr_t>(d->type);
    case 1: return reinterpret_cast<intptr_t>(d->mode);
    case 2: return d->rows;
    case 3: return d->columns;
    case 4: return (o->flags & 0x80000000u) ? 1 : 0;
    case 5: return o->highlight;
    default: return 0;
    }
}

void data_window_set_attribute(WINDOW win, int attribute, intptr_t value) {
    MemoryWindowData *d;
    MemoryWindowOptions *o;
    if (!Records(win, &d, &o))
        return;
    switch (attribute) {
    case 0:
    case 1:
    case 2:
    case 3: Death("Illegal attempt to set data window attribute");
    case 4: o->flags = value ? (o->flags | 0x80000000u) : (o->flags & ~0x80000000u); break;
    case 5: o->highlight = (int32_t)value; break;
    default: break;
    }
}

ADRT data_window_get_first_address(WINDOW win) {
    MemoryWindowData *d = memory_window_data(win);
    if (!d) {
        MemoryWindowOptions *o;
        Records(win, &d, &o);
        return AdrtFMemSpaceOffset(1, 0);
    }
    if (d->rows > 0 && d->columns > 0 && d->elements[0].offset == 0)
        return d->elements[0].address;
    return AdrtFMemSpaceOffset(1, 0);
}

ADRT data_window_active_cell_address(WINDOW win) {
    MemoryWindowData *d = memory_window_data(win);
    CellData *r = cell_data_of_window(win);
    if (!d || !r)
        return AdrtFMemSpaceOffset(1, 0);
    int c = r->edit_column, row = r->edit_row, k = 0;
    if (r->edit_field && c >= 0 && c <= d->columns && row >= 1 && row <= d->rows)
        k = (row - 1) * d->columns + (c >= 1 ? c - 1 : 0);
    return d->elements[k].offset == 0 ? d->elements[k].address : AdrtFMemSpaceOffset(1, 0);
}

// --- Copy --------------------------------------------------------------------------------------

void memory_window_copy_rows(WINDOW, void *data) {
    auto *d = static_cast<MemoryWindowData *>(data);
    if (!d)
        return;
    SLIST lines = xvt_slist_create();
    for (int i = 0; i < d->rows; i++) {
        std::string line = SbExprFAdr(d->elements[i * d->columns].address);
        for (int j = 0; j < d->columns; j++) {
            const char *t = d->elements[i * d->columns + j].text;
            line += '\t';
            line += t ? t : "";
        }
        xvt_slist_add_at_elt(lines, nullptr, line.c_str(), 0);
    }
    clipboard_put_slist(lines, 1, 0);
    xvt_slist_destroy(lines);
}
