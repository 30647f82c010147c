// Memory window settings: saving the open windows and opening them again at
// the next start, the set-up record and its OK action (the one road by which
// a memory window is made or reconfigured), the menu's new memory window and
// the launch command of the kernel-awareness libraries.
#include "gui/datawin/memwin_res.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/display/desktop.h"
#include "cmd/display/winstate.h"
#include "exec/cover.h"
#include "expr/parser.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/memwin_int.h"
#include "gui/shell/geometry.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "support/error.h"
#include "support/res.h"
#include "support/winres.h"
#include "target/target.h"
#include "value/se.h"

namespace {

void Box(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

void FreeSetup(void *p) {
    auto *s = static_cast<MemWinSetupData *>(p);
    free(s->type);
    free(s->mode);
    free(s->start);
    release_reference(s->ok_data);
    free(s);
}

char *Dup(const char *text) { return text ? memwin_copy(text) : nullptr; }

void SetText(char **field, const char *text) {
    char *copy = Dup(text);
    free(*field);
    *field = copy;
}

// The type text without "unsigned " and the flag it sets.
void SplitType(MemWinSetupData *s, const char *type) {
    static const char prefix[] = "unsigned ";
    type = type ? type : "";
    s->is_unsigned = std::strncmp(type, prefix, sizeof prefix - 1) == 0;
    SetText(&s->type, s->is_unsigned ? type + sizeof prefix - 1 : type);
}

std::string BaseType(const MemWinSetupData *s) {
    return std::string(s->is_unsigned ? "unsigned " : "") + (s->type ? s->type : "");
}

bool Number(const char *text, int *value) { return text && sscanf(text, "%d", value) == 1; }

// The address of an address expression, evaluated silently.
bool EvaluateAddress(const char *format, const char *text, ADRT *address) {
    if (!text || std::strlen(text) > MEMORY_TEXT_MAX)
        return false;
    char expression[MEMORY_TEXT_MAX + 32];
    snprintf(expression, sizeof expression, format, text);
    SER se{};
    if (ParseExpr(expression, &se, 1) != 1)
        return false;
    *address = AdrFValueSe(&se);
    return true;
}

void BuiltInDefaults(MemWinSetupData *s) {
    s->is_unsigned = 1;
    SetText(&s->type, "int");
    SetText(&s->mode, "x");
    s->rows = 6;
    s->columns = 8;
    SetText(&s->start, SbExprFAdr(AdrtFMemSpaceOffset(1, 0)));
    s->auto_refresh = 1;
    s->highlight = 0;
}

bool StoredDefaults(MemWinSetupData *s) {
    const char *type = GetRes("memory_window.defaults.base_type");
    const char *mode = GetRes("memory_window.defaults.display_mode");
    const char *start = GetRes("memory_window.defaults.start_address");
    const char *autoRefresh = GetRes("memory_window.defaults.do_auto_refresh");
    const char *highlight = GetRes("memory_window.defaults.highlight_mode");
    int rows = GetIntRes("memory_window.defaults.n_rows"), columns = GetIntRes("memory_window.defaults.n_columns");
    if (!memory_type_mode_valid(type, mode) || rows <= 0 || columns <= 0 || !start || !*start || !autoRefresh ||
        !*autoRefresh || !highlight || !*highlight)
        return false;
    SplitType(s, type);
    SetText(&s->mode, mode);
    s->rows = rows;
    s->columns = columns;
    SetText(&s->start, start);
    s->auto_refresh = GetIntRes("memory_window.defaults.do_auto_refresh");
    s->highlight = GetIntRes("memory_window.defaults.highlight_mode");
    return true;
}

// The set-up dialog again with the record (it owns the reference then);
// the reference goes when no dialog opens.
void Reopen(MemWinSetupData *s) {
    if (!invoke(s->dialog, s))
        release_reference(s);
}

void StoreDefaults(const MemWinSetupData *s, const std::string &type) {
    try {
        RecoveryPoint guard;
        SetRes("memory_window.defaults.base_type", type.c_str());
        SetRes("memory_window.defaults.display_mode", s->mode);
        SetIntRes("memory_window.defaults.n_rows", s->rows);
        SetIntRes("memory_window.defaults.n_columns", s->columns);
        SetRes("memory_window.defaults.start_address", s->start ? s->start : "");
        SetIntRes("memory_window.defaults.do_auto_refresh", s->auto_refresh);
        SetIntRes("memory_window.defaults.highlight_mode", s->highlight);
    } catch (const QpkUnwind &) {
        // A start text the settings cannot keep is not stored.
    }
}

}  // namespace

MemWinSetupData *new_memory_window_setup(WINDOW win, int dialog) {
    auto *s = static_cast<MemWinSetupData *>(calloc(1, sizeof(MemWinSetupData)));
    if (!s)
        Death("Can't malloc");
    s->rc.free_function = FreeSetup;
    if (win && memory_window_data(win)) {
        SetText(&s->start, SbExprFAdr(data_window_get_first_address(win)));
        SplitType(s, reinterpret_cast<const char *>(data_window_get_attribute(win, 0)));
        SetText(&s->mode, reinterpret_cast<const char *>(data_window_get_attribute(win, 1)));
        s->rows = (int32_t)data_window_get_attribute(win, 2);
        s->columns = (int32_t)data_window_get_attribute(win, 3);
        s->auto_refresh = (int32_t)data_window_get_attribute(win, 4);
        s->highlight = (int32_t)data_window_get_attribute(win, 5);
        s->window = win;
    } else if (!StoredDefaults(s)) {
        BuiltInDefaults(s);
    }
    s->dialog = dialog;
    s->ok = memory_window_setup_apply;
    return s;
}

int memory_window_setup_apply(MemWinSetupData *s, void *, const char *) {
    if (!s)
        return 0;
    std::string type = BaseType(s);
    ADRT address = 0;
    if (!EvaluateAddress("((int *) %s)", s->start ? s->start : "", &address)) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot show the memory because the start address \"%s\" cannot be parsed.", s->start ? s->start : "");
        Reopen(s);
        return 0;
    }
    if (!memory_type_mode_valid(type.c_str(), s->mode)) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot show the memory because the display modes \"%s\" and \"%s\" are incompatible.", type.c_str(),
               s->mode ? s->mode : "");
        Reopen(s);
        return 0;
    }
    s->rows = memwin_clamp_count(s->rows);
    s->columns = memwin_clamp_count(s->columns);
    StoreDefaults(s, type);
    if (s->window) {
        if (memory_window_data(s->window))
            raw_data_change_values(s->window, address, type.c_str(), s->mode, s->highlight, s->rows, s->columns,
                                   s->auto_refresh);
    } else {
        RCT rect;
        if (GetRctRes("memory_window.defaults.initial_position", &rect) != 0)
            xvt_rect_set(&rect, kMemwinDefaultRect[0], kMemwinDefaultRect[1], kMemwinDefaultRect[2],
                         kMemwinDefaultRect[3]);
        int toolbar = GetBoolRes("mem_toolbar_hidden") ? 1 : 2;
        new_raw_data_window(address, type.c_str(), s->mode, s->rows, s->columns, &rect, s->auto_refresh, toolbar,
                            s->highlight);
    }
    release_reference(s);
    return 1;
}

void mem_win_setup_set_base_type(MemWinSetupData *s, const char *type) {
    if (s)
        SplitType(s, type);
}

void mem_win_setup_set_string(MemWinSetupData *s, int which, const char *text) {
    if (!s)
        return;
    if (which == 0)
        SetText(&s->type, text);
    else if (which == 1)
        SetText(&s->mode, text);
    else if (which == 2)
        SetText(&s->start, text);
}

const char *mem_win_setup_get_string(MemWinSetupData *s, int which) {
    if (!s)
        return nullptr;
    return which == 0 ? s->type : which == 1 ? s->mode : which == 2 ? s->start : nullptr;
}

void mem_win_setup_set_int(MemWinSetupData *s, int which, int value) {
    if (!s)
        return;
    switch (which) {
    case 0: s->is_unsigned = value; break;
    case 1: s->rows = value; break;
    case 2: s->columns = value; break;
    case 3: s->auto_refresh = value; break;
    case 4: s->highlight = value; break;
    default: break;
    }
}

int mem_win_setup_get_int(MemWinSetupData *s, int which) {
    if (!s)
        return 0;
    switch (which) {
    case 0: return s->is_unsigned;
    case 1: return s->rows;
    case 2: return s->columns;
    case 3: return s->auto_refresh;
    case 4: return s->highlight;
    default: return 0;
    }
}

int mem_win_setup_do_callback(MemWinSetupData *s, void *, const char *text) {
    if (!s || !s->ok)
        return 1;
    return s->ok(s, s->ok_data, text);
}

WINDOW mem_win_setup_get_parent(MemWinSetupData *s) { return s && s->ok ? s->window : nullptr; }

void clean_mem_win_setup_data(MemWinSetupData *s) { release_reference(s); }

long launch_memory_window_by_resource(int) {
    MemWinSetupData *s = new_memory_window_setup(nullptr, 161);
    increment_reference_count(s);
    return memory_window_setup_apply(s, nullptr, nullptr);
}

// --- Saving and restoring ---------------------------------------------------------

namespace {

std::string Key(int i, const char *key) {
    char name[64];
    snprintf(name, sizeof name, "memory_window%d.%s", i, key);
    return name;
}

std::string Prefix(int i) {
    char name[32];
    snprintf(name, sizeof name, "memory_window%d", i);
    return name;
}

}  // namespace

void set_memory_window_resources(void) {
    int written = 0;
    for (int k = 0; WINDOW win = memory_window_nth(k); k++) {
        MemoryWindowData *d = memory_window_data(win);
        MemoryWindowOptions *o = memory_window_options(win);
        if (!d || !o)
            continue;
        int i = written++;
        if (i == 0)
            SetWindowStateRes(win, "memory_window.defaults.initial_position");
        SetIntRes(Key(i, "n_rows").c_str(), d->rows);
        SetIntRes(Key(i, "n_columns").c_str(), d->columns);
        SetRes(Key(i, "base_type").c_str(), d->type);
        SetRes(Key(i, "display_mode").c_str(), d->mode);
        SetRes(Key(i, "start_address").c_str(), SbExprFAdr(data_window_get_first_address(win)));
        SetIntRes(Key(i, "auto_refresh").c_str(), (o->flags & 0x80000000u) ? 1 : 0);
        SetIntRes(Key(i, "toolbar_state").c_str(), (int)cell_data_of_window(win)->toolbar_state);
        SetIntRes(Key(i, "highlight_mode").c_str(), dwin_feature_restricted_resource_highlight_mode(o->highlight));
        SetWindowStateRes(win, Prefix(i).c_str());
    }
    SetIntRes("memory_window.n_windows", written);
}

void get_memory_window_resources(void) {
    int n = 0;
    if (!Number(GetRes("memory_window.n_windows"), &n))
        return;
    static const char *const keys[] = {"base_type",    "display_mode",  "n_rows",         "n_columns", "auto_refresh",
                                       "toolbar_state", "highlight_mode", "start_address", "top",       "left",
                                       "bottom",        "right"};
    // A damaged count is bounded by the entries the settings hold: an index
    // without a single setting is no entry, and all of those are told once.
    std::vector<int> held = win_res_stored_instances("memory_window", n);
    if ((int)held.size() < n)
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "The settings count %d memory windows but hold %d; the rest was ignored.", n, (int)held.size());
    for (int i : held) {
        RCT rect;
        int rows = 0, columns = 0, autoRefresh = 0, toolbar = 0, highlight = 0;
        const char *type = GetRes(Key(i, "base_type").c_str());
        const char *mode = GetRes(Key(i, "display_mode").c_str());
        ADRT address = 0;
        bool usable = GetRctRes(Prefix(i).c_str(), &rect) == 0 && Number(GetRes(Key(i, "n_rows").c_str()), &rows) &&
                      Number(GetRes(Key(i, "n_columns").c_str()), &columns) && type && *type &&
                      std::strlen(type) <= MEMORY_TYPE_MAX && mode && *mode && std::strlen(mode) <= MEMORY_MODE_MAX &&
                      Number(GetRes(Key(i, "auto_refresh").c_str()), &autoRefresh) &&
                      Number(GetRes(Key(i, "toolbar_state").c_str()), &toolbar) &&
                      Number(GetRes(Key(i, "highlight_mode").c_str()), &highlight) &&
                      EvaluateAddress("((int *) (%s))", GetRes(Key(i, "start_address").c_str()), &address);
        if (!usable) {
            Box("Quorvex internal error: Scrambled memory window entry in ini file");
            continue;
        }
        std::string t = type, m = mode;
        new_raw_data_window(address, t.c_str(), m.c_str(), rows, columns, &rect, autoRefresh, toolbar,
                            dwin_feature_restricted_highlight_mode(highlight));
        for (const char *key : keys)
            DeleteRes(Key(i, key).c_str());
        DeleteRes(Prefix(i).c_str());
        DeleteRes(Key(i, "rectangle").c_str());
    }
}
