// Input histories: the numbered settings of the fields that keep theirs, the
// memory store of the run, and the list controls and combo boxes they fill.
#include "gui/shell/history.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/rgui.h"
#include "gui/shell/notify.h"
#include "support/res.h"

const HistoryDef vHistoryDefs[] = {
    {101, 8, "load_application_file", 0},   {154, 6, "load_application_argcv", 0},
    {107, 13, "macro_file", 0},             {117, 6, "exec_func_name", 0},
    {117, 8, "exec_func_param", 0},         {133, 5, "find_line", 0},
    {134, 5, "find_addr", 0},               {135, 5, "search_string", 0},
    {143, 4, "expression_evalution", 10},   {157, 5, "modfiy_variable_name", 0},
    {157, 7, "modfiy_variable_value", 0},   {161, 32, "mws_start_address", 0},
    {162, 6, "mbt_start_address", 0},       {162, 8, "mbt_end_address", 0},
    {162, 10, "mbt_to_address", 0},         {163, 6, "mbfs_start_address", 0},
    {163, 8, "mbfs_end_address", 0},        {163, 10, "mbfs_expression", 0},
    {165, 20, "data_coverage_prefix", 0},   {103, 1204, "qpkpback_file", 0},
    {103, 1205, "emupback_file", 0},        {106, 1215, "record_file", 0},
    {106, 1217, "cmdio_log_file", 0},       {106, 1004, "rawio_log_file", 0},
    {106, 1002, "GDI_log_file", 0},         {901, 1, "window_source_line", 0},
    {901, 2, "window_source_address", 0},   {179, 25, "log_file", 0},
    {205, 10, "ioscfg_filename", 0},        {182, 7, "ios_options_rootdir", 0},
    {184, 12, "fiocfg_address", 0},         {184, 14, "fiocfg_length", 0},
    {204, 6, "stream_file", 0},             {207, 6, "symbol_browser_pattern", 0},
    {0, 0, nullptr, 0},
};

namespace {

const char kNoSlist[] = "Quorvex internal error: Can't create slist";

std::string EntryName(const char *key, int i) { return std::string(key) + std::to_string(i); }

// Entry i of the key's history; a missing setting reads empty.
std::string Entry(const char *key, int i) {
    const char *value = GetRes(EntryName(key, i).c_str());
    return value ? value : "";
}

void SetEntry(const char *key, int i, const std::string &value) {
    if (Entry(key, i) != value)
        SetRes(EntryName(key, i).c_str(), value.c_str());
}

// The entries 1 .. n up to the first empty one.
std::vector<std::string> Entries(const char *key, int n) {
    std::vector<std::string> entries;
    if (!key)
        return entries;
    for (int i = 1; i <= n; i++) {
        std::string value = Entry(key, i);
        if (value.empty())
            break;
        entries.push_back(value);
    }
    return entries;
}

bool IsListEdit(WINDOW ctl) { return ctl && xvt_vobj_get_type(ctl) == WC_LISTEDIT; }

// --- The memory store ---

struct ControlNode {
    int control;
    vcts_t *values;
};
struct DialogNode {
    int dialog;
    std::vector<ControlNode> controls;
};
std::vector<DialogNode> *vHistoryStore = nullptr;

bool Contains(vcts_t *values, const char *text) {
    for (int i = 0; i < vct_size(values); i++) {
        const char *value = vcts_get(values, (unsigned)i);
        if (value && strcasecmp(value, text) == 0)
            return true;
    }
    return false;
}

}  // namespace

const char *history_push_resource(const char *text, const char *key, int n) {
    if (!text || !key)
        return text;
    // The settings hold one line: such a value lives in the run's history only.
    if (strpbrk(text, "\r\n"))
        return text;
    if (Entry(key, 1) == text)
        return text;
    // Every copy of the text leaves its place (the entries after it move
    // up), the text goes first and the entries move down by one; what falls
    // past n is dropped. Gaps move along with the entries.
    int m = n > 1 ? n : 1;
    std::vector<std::string> entries;
    for (int i = 1; i <= m; i++) {
        std::string value = Entry(key, i);
        if (value != text)
            entries.push_back(value);
    }
    entries.insert(entries.begin(), text);
    entries.resize((size_t)m);
    for (int i = m; i >= 1; i--)
        SetEntry(key, i, entries[(size_t)i - 1]);
    return text;
}

const char *history_get_latest_resource_entry(const char *key) {
    if (!key)
        return "";
    const char *value = GetRes(EntryName(key, 1).c_str());
    return value ? value : "";
}

SLIST history_get_slist_from_resource(const char *key, int n, int *count) {
    if (count)
        *count = 0;
    SLIST list = xvt_slist_create();
    if (!list) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kNoSlist);
        return nullptr;
    }
    for (const std::string &value : Entries(key, n)) {
        if (!xvt_slist_add_at_elt(list, nullptr, value.c_str(), 0L))
            break;
        if (count)
            ++*count;
    }
    return list;
}

vcts_t *history_get_vct_from_resource(const char *key, int n, int *count) {
    if (count)
        *count = 0;
    vcts_t *values = vct_new(n > 0 ? n : 1);
    if (!values) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kNoSlist);
        return nullptr;
    }
    for (const std::string &value : Entries(key, n)) {
        if (vcts_append(values, value.c_str(), 0) < 0)
            break;
        if (count)
            ++*count;
    }
    return values;
}

void history_ctl_add_from_resource(WINDOW ctl, const char *key, int n) {
    if (!IsListEdit(ctl) || !key)
        return;
    for (const std::string &value : Entries(key, n))
        xvt_list_add(ctl, -1, value.c_str());
}

void history_init_admin(void) {
    if (!vHistoryStore)
        vHistoryStore = new std::vector<DialogNode>();
    vHistoryStore->reserve(10);
}

const HistoryDef *HistoryDefFIds(int dialog, int control) {
    for (const HistoryDef *row = vHistoryDefs; row->key; row++)
        if (row->dialog == dialog && row->control == control)
            return row;
    return nullptr;
}

int HistoryMax(const HistoryDef *row) { return row && row->max > 0 ? row->max : 5; }

vcts_t *history_get_vct(int dialog, int control) {
    if (!vHistoryStore)
        return nullptr;
    DialogNode *node = nullptr;
    for (DialogNode &d : *vHistoryStore)
        if (d.dialog == dialog)
            node = &d;
    if (!node) {
        vHistoryStore->push_back(DialogNode{dialog, {}});
        node = &vHistoryStore->back();
    }
    for (ControlNode &c : node->controls)
        if (c.control == control)
            return c.values;
    vcts_t *values = vct_new(5);
    if (!values)
        return nullptr;
    node->controls.push_back(ControlNode{control, values});
    return values;
}

SLIST history_get_slist(int dialog, int control) {
    vcts_t *values = history_get_vct(dialog, control);
    if (!values)
        return nullptr;
    SLIST list = xvt_slist_create();
    if (!list)
        return nullptr;
    for (int i = 0; i < vct_size(values); i++)
        if (const char *value = vcts_get(values, (unsigned)i))
            xvt_slist_add_at_elt(list, nullptr, value, 0L);
    return list;
}

void history_ctl_add(WINDOW ctl, int dialog, int control) {
    if (!IsListEdit(ctl))
        return;
    const HistoryDef *row = HistoryDefFIds(dialog, control);
    if (row)
        history_ctl_add_from_resource(ctl, row->key, HistoryMax(row));
    else
        history_ctl_add_from_vct(ctl, history_get_vct(dialog, control));
}

void history_ctl_add_from_vct(WINDOW ctl, vcts_t *values) {
    if (!IsListEdit(ctl))
        return;
    for (int i = 0; i < vct_size(values); i++)
        if (const char *value = vcts_get(values, (unsigned)i))
            xvt_list_add(ctl, -1, value);
}

void history_ctl_add_from_slist(WINDOW ctl, const char *text) {
    if (IsListEdit(ctl) && text)
        xvt_list_add(ctl, -1, text);
}

const char *history_add_value(WINDOW ctl, const char *text, int dialog, int control) {
    if (!text || !*text)
        return text;
    vcts_t *values = history_get_vct(dialog, control);
    if (!values || Contains(values, text))
        return text;
    if (ctl)
        xvt_list_add(ctl, 0, text);
    vcts_insert(values, 0, text, 0);
    if (const HistoryDef *row = HistoryDefFIds(dialog, control))
        history_push_resource(text, row->key, HistoryMax(row));
    return text;
}

void history_win_ctl_add(Widget combo, int dialog, int control) {
    history_win_ctl_add_vct(combo, history_get_vct(dialog, control));
}

void history_win_ctl_add_vct(Widget combo, vcts_t *values) {
    for (int i = 0; i < vct_size(values); i++)
        if (const char *value = vcts_get(values, (unsigned)i))
            history_win_ctl_add_value(combo, value);
}

void history_win_ctl_add_value(Widget combo, const char *text) {
    if (combo && text)
        rgui_combo_add_text(combo, -1, text);
}

void history_win_add_value(Widget combo, const char *text, int dialog, int control) {
    if (!text || !*text)
        return;
    vcts_t *values = history_get_vct(dialog, control);
    if (!values || Contains(values, text))
        return;
    history_win_ctl_add_value(combo, text);
    vcts_insert(values, 0, text, 0);
}
