// The breakpoint dialog's shell: the working copy and its template, the list,
// the buttons, the tab switching and the loading of a face.
#include "gui/dialogs/bpdlg.h"

#include <Xm/List.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "expr/token.h"
#include "gui/datawin/datawin.h"
#include "gui/dialogs/distate.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "record/process.h"
#include "support/output.h"
#include "symbols/symbols.h"

char *(*bp_symbol_browser)(long parent, const char *title, int kind, int modal) = symbol_browser;

namespace {

enum { kRid = 185, kOk = 1, kCancel = 2, kApply = 3, kHelp = 4, kDelete = 5, kDeleteAll = 6, kToggle = 7,
       kAnchor = 8, kList = 9, kPageChange = 12005 };

const char *const kTypeNames[6] = {"CODE", "DATA", "INSTRUCTIONS", "CYCLES", "TIMER", "SEQUENCE"};
// The types templates take when a page is chosen.
const char *const kTemplateTypes[6] = {"CODE", "DATA", "INSTRUCTIONS", "CYCLES", "TIME", "SEQUENCE"};

struct Page {
    const char *label;
    int rid;
    rgui_event_handler_t handler;
    void (*loader)(Widget, bp_breakpoint_t *, int);
};
const Page kPages[BP_PAGES] = {
    {"Code", 186, handle_code_tab_entries, bp_code_tab_load_bp},
    {"Data", 187, handle_data_tab_entries, bp_data_tab_load_bp},
    {"Instructions", 188, handle_instr_tab_entries, bp_instr_tab_load_bp},
    {"Cycles", 189, handle_cycles_tab_entries, bp_cycles_tab_load_bp},
    {"Timer", 190, handle_timer_tab_entries, bp_timer_tab_load_bp},
    {"Sequence", 191, handle_seq_tab_entries, bp_seq_tab_load_bp},
    {"Preferences", 192, handle_pref_tab_entries, nullptr},
};

std::string Opt(bp_breakpoint_t *bp, const char *name) {
    char *text = bp_breakpoint_get_option(bp, name);
    std::string s = text ? text : "";
    free(text);
    return s;
}

bool BoolOpt(bp_breakpoint_t *bp, const char *name) { return bp_breakpoint_get_bool_option(bp, name) > 0; }

Widget ListOf(BpDialogContext *ctx) { return ctx->dialog ? rgui_window_get_child(ctx->dialog, kList) : nullptr; }

int32_t CollectNumber(bp_breakpoint_t *bp, void *data) {
    static_cast<std::vector<uint32_t> *>(data)->push_back(bp->number);
    return 0;
}

std::vector<uint32_t> Numbers(bp_admin_t *admin) {
    std::vector<uint32_t> numbers;
    bp_admin_enumerate_breakpoints(admin, CollectNumber, &numbers);
    return numbers;
}

bp_breakpoint_t *AddTemplate(BpDialogContext *ctx, const char *type) {
    bp_optionslist_t list = nullptr;
    int32_t count = 0;
    if (ctx->initial_options)
        bp_optionslist_from_optionsstring(&list, &count, ctx->initial_options);
    bp_breakpoint_t *t = bp_admin_add_breakpoint(ctx->work, type, list, count);
    bp_optionslist_free(&list, &count);
    return t;
}

// The working copy and its template from the live admin.
bool MakeWorkingCopy(BpDialogContext *ctx) {
    ctx->work = bp_admin_duplicate(ctx->live, 2);
    if (!ctx->work)
        return false;
    ctx->known = Numbers(ctx->live);
    ctx->templ = AddTemplate(ctx, "code");
    return ctx->templ != nullptr;
}

Widget FaceOf(BpDialogContext *ctx, int page) { return ctx->tab_book ? rgui_tab_get_handle(ctx->tab_book, page) : nullptr; }

void ErrorBox(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

// The tab book and its seven faces; false after the message of what failed.
bool MakeTabBook(BpDialogContext *ctx, Widget dialog) {
    Widget book = rgui_tab_create(dialog, 7, 7);
    if (!book) {
        ErrorBox("Error creating breakpoints notebook");
        return false;
    }
    ctx->tab_book = book;
    Widget anchor = rgui_window_get_child(dialog, kAnchor);
    XtVaSetValues(book, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 7, XmNleftAttachment, XmATTACH_FORM,
                  XmNleftOffset, 7, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 7, nullptr);
    if (anchor)
        XtVaSetValues(book, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, anchor, XmNbottomOffset, 7,
                      nullptr);
    for (int i = 0; i < BP_PAGES; i++) {
        char text[80];
        if (rgui_tab_add_tab(book, i, kPages[i].label) < 0) {
            snprintf(text, sizeof text, "Error creating '%s' tab", kPages[i].label);
            ErrorBox(text);
            return false;
        }
        if (!rgui_tab_create_face(book, i, kPages[i].rid, kPages[i].handler, 0, ctx)) {
            snprintf(text, sizeof text, "Error creating '%s' face", kPages[i].label);
            ErrorBox(text);
            return false;
        }
    }
    return true;
}

void Close(BpDialogContext *ctx) {
    if (ctx->dialog)
        rgui_dialog_destroy(ctx->dialog);
}

}  // namespace

// ---- the working copy -------------------------------------------------------------------

BpDialogContext *bp_dialog_context_create(bp_admin_t *live, bp_breakpoint_t *bp, const char *options) {
    if (!bp_admin_is_valid(live))
        return nullptr;
    auto *ctx = new BpDialogContext;
    ctx->live = live;
    if (options && *options)
        ctx->initial_options = strdup(options);
    if (!MakeWorkingCopy(ctx)) {
        bp_dialog_context_free(ctx);
        return nullptr;
    }
    if (bp && bp_breakpoint_is_valid(live, bp))
        ctx->current = bp_admin_get_breakpoint_by_number(ctx->work, bp->number);
    if (!ctx->current)
        ctx->current = ctx->templ;
    return ctx;
}

void bp_dialog_context_free(BpDialogContext *ctx) {
    if (!ctx)
        return;
    if (ctx->work)
        bp_admin_destroy(ctx->work);
    free(ctx->initial_options);
    delete ctx;
}

void bp_dialog_context_remake(BpDialogContext *ctx, long keep_number, const bp_fresh_pair_t *fresh,
                              size_t fresh_count) {
    ctx->current = ctx->templ = nullptr;
    // Breakpoints the apply left as they were stay in the working copy.
    if (ctx->work && bp_admin_refresh_duplicate_known(ctx->work, ctx->live, fresh, fresh_count)) {
        // The copy holds the live numbers in the live order now, and its
        // records were just read.
        ctx->known = Numbers(ctx->work);
        ctx->templ = AddTemplate(ctx, "code");
        if (!ctx->templ)
            return;
    } else {
        if (ctx->work)
            bp_admin_destroy(ctx->work);
        ctx->work = nullptr;
        if (!MakeWorkingCopy(ctx))
            return;
    }
    if (keep_number >= 0)
        ctx->current = bp_admin_get_breakpoint_by_number(ctx->work, static_cast<uint32_t>(keep_number));
    if (!ctx->current)
        ctx->current = ctx->templ;
}

// ---- type names and list lines ----------------------------------------------------------

int bp_page_of_type(const char *type) {
    if (!type || !*type)
        return -1;
    size_t n = strlen(type);
    for (int i = 0; i < 6; i++)
        if (n <= strlen(kTypeNames[i]) && strncasecmp(type, kTypeNames[i], n) == 0)
            return i;
    return -1;
}

bool bp_type_is_page(const char *type, int page) { return page >= 0 && page < 6 && bp_page_of_type(type) == page; }

namespace {
// strcasecmp's folding in the C locale, for one character.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The options a list row shows.
enum { kRowType, kRowName, kRowAddr, kRowValue, kRowCount, kRowReset, kRowInternal, kRowFields };
const char *const kRowNames[kRowFields] = {"type", "name", "addr", "value", "count", "reset_count", "internal"};

// The rows are made again after every change, so they read their options
// in one walk of the given pairs and take what is not given straight from
// the record, answering as bp_breakpoint_get_option does for each name.
struct RowOptions {
    bp_breakpoint_t *bp;
    const bp_option_pair_t *given[kRowFields] = {};

    static const int *Codes() {
        static const int codes[kRowFields] = {
            bp_enumerate_option("type"),  bp_enumerate_option("name"),        bp_enumerate_option("addr"),
            bp_enumerate_option("value"), bp_enumerate_option("count"),       bp_enumerate_option("reset_count"),
            bp_enumerate_option("internal")};
        return codes;
    }

    // The field a pair of that name fills; -1 for none. The row's names
    // differ in their first letter, so one comparison decides.
    static int Field(const char *name) {
        int f;
        switch (Fold(name[0])) {
        case 't': f = kRowType; break;
        case 'n': f = kRowName; break;
        case 'a': f = kRowAddr; break;
        case 'v': f = kRowValue; break;
        case 'c': f = kRowCount; break;
        case 'r': f = kRowReset; break;
        case 'i': f = kRowInternal; break;
        default: return -1;
        }
        return strcasecmp(name, kRowNames[f]) == 0 ? f : -1;
    }

    explicit RowOptions(bp_breakpoint_t *b) : bp(b) {
        for (const bp_option_pair_t *p = bp->specified; p; p = p->next) {
            int f = p->name ? Field(p->name) : -1;
            if (f >= 0 && !given[f])
                given[f] = p;
        }
    }

    // The text of a given pair; none when none of that name was given.
    const char *Given(int f) const {
        if (!given[f])
            return nullptr;
        if (given[f]->value)
            return given[f]->value;
        return bp_is_bool_option(Codes()[f]) ? "true" : "";
    }

    // Appends the field's text; whether it had one.
    bool Append(int f, std::string *s) const {
        size_t before = s->size();
        if (const char *text = Given(f)) {
            s->append(text);
        } else if (f == kRowType) {
            s->append(bp_type_name(bp->type, 0));
        } else if (f == kRowName) {
            if (bp->name)
                s->append(bp->name);
        } else if (char *held = bp_breakpoint_get_held_option(bp, Codes()[f])) {
            s->append(held);
            free(held);
        }
        return s->size() > before;
    }

    int Number(int f) const {
        if (const char *text = Given(f))
            return atoi(text);
        if (f == kRowCount)
            return bp->curr_count;
        if (f == kRowReset)
            return bp->reset_count;
        std::string s;
        Append(f, &s);
        return atoi(s.c_str());
    }
};

// Whether text begins with the lower-case ASCII `prefix`, in any case.
bool StartsNoCase(const char *text, const char *prefix) {
    for (; *prefix; text++, prefix++)
        if (Fold(*text) != *prefix)
            return false;
    return true;
}

void AppendNumber(std::string *s, int n) {
    char text[16];
    s->append(text, std::to_chars(text, text + sizeof text, n).ptr);
}
}  // namespace

std::string bp_to_string(bp_breakpoint_t *bp, bool is_template) {
    if (is_template)
        return "    ";
    RowOptions row(bp);
    std::string s = bp->enabled ? "ENA " : "DIS ";
    size_t type = s.size();
    row.Append(kRowType, &s);
    const char *t = s.c_str() + type;
    if (StartsNoCase(t, "seq") || StartsNoCase(t, "cyc"))
        s.resize(type + 3);
    else if (StartsNoCase(t, "instr"))
        s.resize(type + 5);
    s += ' ';
    for (int f : {kRowName, kRowAddr, kRowValue})
        if (row.Append(f, &s))
            s += ' ';
    int count = row.Number(kRowCount), reset = row.Number(kRowReset);
    if (count > 1 || reset > 1) {
        AppendNumber(&s, count);
        s += '/';
        AppendNumber(&s, reset);
    }
    if (bp->internal) {
        s += "internal";
        size_t mark = s.size();
        s += '=';
        if (!row.Append(kRowInternal, &s))
            s.resize(mark);
        s += ' ';
    }
    if (bp->probe_point)
        s += "probe_point ";
    if (bp->temporary)
        s += "temporary ";
    return s;
}

// ---- list and buttons ---------------------------------------------------------------------

void bp_dialog_update_buttons(BpDialogContext *ctx) {
    bp_breakpoint_t *c = ctx->current;
    bool is_templ = !c || c == ctx->templ;
    ctx->can_delete = !is_templ && !bp_breakpoint_has_matching_options(c, "internal");
    ctx->can_toggle = !is_templ;
    ctx->toggle_label = c && BoolOpt(c, "enabled") ? "Disable" : "Enable";
    if (!ctx->dialog)
        return;
    rgui_window_enable(rgui_window_get_child(ctx->dialog, kDelete), ctx->can_delete);
    Widget toggle = rgui_window_get_child(ctx->dialog, kToggle);
    // The button keeps its place and size whatever its label.
    // Setting a label costs a geometry request: only a new one is set.
    if (toggle && ctx->toggle_shown != ctx->toggle_label) {
        Dimension width = 0;
        XtVaGetValues(toggle, XmNwidth, &width, nullptr);
        rgui_button_set_text(toggle, ctx->toggle_label.c_str());
        if (width)
            XtVaSetValues(toggle, XmNwidth, width, nullptr);
        ctx->toggle_shown = ctx->toggle_label;
    }
    rgui_window_enable(toggle, ctx->can_toggle);
}

namespace {
// The stamp a line of bp keeps (see BpDialogContext::line_stamps).
uint64_t LineStamp(const BpDialogContext *ctx, const bp_breakpoint_t *bp) {
    return bp == ctx->templ || bp->type == BP_TYPE_SEQUENCE ? 0 : bp->stamp;
}

// Row i shows text, unselected, in place of what it showed: replaced, not
// deleted and inserted, since a deletion scrolls a list shown down to its
// end back by a row (and the selected row out of view).
void ReplaceRow(Widget list, int i, const char *text) {
    if (!list)
        return;
    if (i >= rgui_lbox_get_count(list)) {
        rgui_lbox_insert_text(list, i, text);
        return;
    }
    XmString s = XmStringCreateSimple(const_cast<char *>(text));
    XmListReplaceItemsPosUnselected(list, &s, 1, i + 1);
    XmStringFree(s);
}

// Row i was just scrolled into view: where the list stands now, so that
// showing the same row again finds nothing to do.
void RememberView(BpDialogContext *ctx, Widget list, int i) {
    if (!list)
        return;
    XtVaGetValues(list, XmNtopItemPosition, &ctx->view_top, XmNvisibleItemCount, &ctx->view_visible, nullptr);
    ctx->view_row = i;
}
}  // namespace

void bp_add_bp_to_breakpoints_list(BpDialogContext *ctx, bp_breakpoint_t *bp) {
    if (!ctx->current)
        ctx->current = ctx->templ;
    ctx->lines.push_back(bp_to_string(bp, bp == ctx->templ));
    ctx->line_numbers.push_back(bp->number);
    ctx->line_stamps.push_back(LineStamp(ctx, bp));
    Widget list = ListOf(ctx);
    int index = static_cast<int>(ctx->lines.size()) - 1;
    rgui_lbox_insert_text(list, index, ctx->lines.back().c_str());
    if (bp == ctx->current) {
        rgui_lbox_set_sel(list, index, 1);
        rgui_lbox_set_view(list, index);
        RememberView(ctx, list, index);
    }
}

namespace {
int32_t CollectLine(bp_breakpoint_t *bp, void *data) {
    auto *ctx = static_cast<BpDialogContext *>(data);
    ctx->lines.push_back(bp_to_string(bp, bp == ctx->templ));
    ctx->line_numbers.push_back(bp->number);
    ctx->line_stamps.push_back(LineStamp(ctx, bp));
    return 0;
}
}  // namespace

void bp_dialog_refresh_list(BpDialogContext *ctx) {
    bp_dialog_update_buttons(ctx);
    if (!ctx->current)
        ctx->current = ctx->templ;
    std::vector<std::string> shown = std::move(ctx->lines);
    ctx->lines.clear();
    ctx->line_numbers.clear();
    ctx->line_stamps.clear();
    ctx->view_row = -1;
    bp_admin_enumerate_breakpoints(ctx->work, CollectLine, ctx);
    Widget list = ListOf(ctx);
    if (!list)
        return;
    // The list ends as emptied and filled again, but only the rows that
    // differ are set: emptied, it would hide its scroll bar, lay itself out
    // and draw everything twice.
    int count = rgui_lbox_get_count(list), n = static_cast<int>(ctx->lines.size());
    bool known = static_cast<int>(shown.size()) == count;
    for (int i = 0; i < std::min(count, n); i++)
        if (!known || shown[static_cast<size_t>(i)] != ctx->lines[static_cast<size_t>(i)])
            ReplaceRow(list, i, ctx->lines[static_cast<size_t>(i)].c_str());
    if (count > n)
        XmListDeleteItemsPos(list, count - n, n + 1);
    for (int i = count; i < n; i++)
        rgui_lbox_insert_text(list, i, ctx->lines[static_cast<size_t>(i)].c_str());
    for (int i = 0; i < n; i++)
        if (ctx->current && ctx->line_numbers[static_cast<size_t>(i)] == ctx->current->number) {
            rgui_lbox_set_sel(list, i, 1);
            rgui_lbox_set_view(list, i);
            RememberView(ctx, list, i);
            return;
        }
    // No row of the current one: none selected, the list at its top.
    XmListDeselectAllItems(list);
    if (n > 0)
        XmListSetPos(list, 1);
}

namespace {
// The lines as they were, found by stamp: in list order, so the next old
// line is almost always the one.
struct Keeping {
    BpDialogContext *ctx = nullptr;
    size_t next = 0;
    std::unordered_map<uint64_t, size_t> by_stamp;  // made at the first miss
    std::vector<uint32_t> numbers;
    std::vector<std::string> lines;
    std::vector<uint64_t> stamps;
    std::vector<long> from;    // the old line each line was taken from; -1: made
    std::vector<bool> taken;   // by old line: moved into the new list

    long Old(uint64_t stamp) {
        const std::vector<uint64_t> &old = ctx->line_stamps;
        if (!stamp || old.size() != ctx->lines.size())
            return -1;
        if (next < old.size() && old[next] == stamp)
            return static_cast<long>(next++);
        if (by_stamp.empty())
            for (size_t i = 0; i < old.size(); i++)
                if (old[i])
                    by_stamp.emplace(old[i], i);
        auto it = by_stamp.find(stamp);
        if (it == by_stamp.end())
            return -1;
        next = it->second + 1;
        return static_cast<long>(it->second);
    }
};
int32_t AddKeptLine(bp_breakpoint_t *bp, void *data) {
    auto *k = static_cast<Keeping *>(data);
    uint64_t stamp = LineStamp(k->ctx, bp);
    long old = k->Old(stamp);
    // A stamp is never taken twice, so an old line goes to one new place.
    if (old >= 0)
        k->taken[static_cast<size_t>(old)] = true;
    k->lines.push_back(old >= 0 ? std::move(k->ctx->lines[static_cast<size_t>(old)])
                                : bp_to_string(bp, bp == k->ctx->templ));
    k->from.push_back(old);
    k->numbers.push_back(bp->number);
    k->stamps.push_back(stamp);
    return 0;
}
}  // namespace

namespace {
// Row i selected alone and scrolled to the bottom of the list, as
// rgui_lbox_set_sel and rgui_lbox_set_view make it; each of them redraws
// the list, so what already shows so (the same row scrolled there last
// time, the list not scrolled or resized since) is left alone.
void ShowRow(BpDialogContext *ctx, Widget list, int i) {
    if (!list)
        return;
    int *pos = nullptr, count = 0;
    bool alone = XmListGetSelectedPos(list, &pos, &count) && count == 1 && pos[0] == i + 1;
    XtFree(reinterpret_cast<char *>(pos));
    if (!alone)
        rgui_lbox_set_sel(list, i, 1);
    int top = 0, visible = 0;
    XtVaGetValues(list, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, nullptr);
    if (ctx->view_row == i && ctx->view_top == top && ctx->view_visible == visible)
        return;
    rgui_lbox_set_view(list, i);
    RememberView(ctx, list, i);
}
}  // namespace

namespace {
// The lines kept where they are when the working copy holds, place for
// place, the breakpoints they were made from as they were then (the usual
// case after an apply): only the lines made every time are made again, and
// set when they differ. False when a breakpoint differs; what was done
// until then is what the full way would do, which then goes on from there.
bool KeepInPlace(BpDialogContext *ctx, Widget list) {
    size_t n = ctx->lines.size();
    if (!bp_admin_is_valid(ctx->work) || ctx->line_stamps.size() != n || ctx->line_numbers.size() != n)
        return false;
    size_t i = 0;
    for (bp_breakpoint_t *bp = ctx->work->breakpoints; bp; bp = bp->next, i++) {
        if (i >= n)
            return false;
        // A stamp is never taken twice: the same one is the same record,
        // unchanged, with the same number.
        uint64_t old = ctx->line_stamps[i];
        if (old && bp->stamp == old)
            continue;
        if (LineStamp(ctx, bp) != 0)
            return false;
        std::string text = bp_to_string(bp, bp == ctx->templ);
        if (text != ctx->lines[i]) {
            ReplaceRow(list, static_cast<int>(i), text.c_str());
            ctx->lines[i] = std::move(text);
        }
        ctx->line_numbers[i] = bp->number;
        ctx->line_stamps[i] = 0;
    }
    return i == n;
}
}  // namespace

void bp_dialog_refresh_list_keeping(BpDialogContext *ctx) {
    bp_dialog_update_buttons(ctx);
    if (!ctx->current)
        ctx->current = ctx->templ;
    Widget shown_list = ListOf(ctx);
    if (KeepInPlace(ctx, shown_list)) {
        for (size_t i = 0; i < ctx->line_numbers.size(); i++)
            if (ctx->current && ctx->line_numbers[i] == ctx->current->number)
                ShowRow(ctx, shown_list, static_cast<int>(i));
        return;
    }
    Keeping k;
    k.ctx = ctx;
    size_t size = ctx->lines.size() + 1;
    k.numbers.reserve(size);
    k.lines.reserve(size);
    k.stamps.reserve(size);
    k.from.reserve(size);
    k.taken.assign(ctx->lines.size(), false);
    size_t shown = ctx->lines.size();
    bp_admin_enumerate_breakpoints(ctx->work, AddKeptLine, &k);
    Widget list = ListOf(ctx);
    if (list && k.lines.size() == shown) {
        for (size_t i = 0; i < k.lines.size(); i++) {
            // Rows that show what they showed stay (an old line still in
            // place is compared; one taken elsewhere has gone from here).
            if (k.from[i] == static_cast<long>(i) || (!k.taken[i] && k.lines[i] == ctx->lines[i]))
                continue;
            ReplaceRow(list, static_cast<int>(i), k.lines[i].c_str());
        }
    } else if (list) {
        rgui_lbox_clear(list);
        for (size_t i = 0; i < k.lines.size(); i++)
            rgui_lbox_insert_text(list, static_cast<int>(i), k.lines[i].c_str());
    }
    ctx->lines = std::move(k.lines);
    ctx->line_numbers = std::move(k.numbers);
    ctx->line_stamps = std::move(k.stamps);
    for (size_t i = 0; i < ctx->line_numbers.size(); i++)
        if (ctx->current && ctx->line_numbers[i] == ctx->current->number)
            ShowRow(ctx, list, static_cast<int>(i));
}

void bp_replace_bp_in_breakpoints_list(BpDialogContext *ctx, bp_breakpoint_t *bp) {
    if (!bp)
        return;
    for (size_t i = 0; i < ctx->line_numbers.size(); i++) {
        if (ctx->line_numbers[i] != bp->number)
            continue;
        ctx->lines[i] = bp_to_string(bp, bp == ctx->templ);
        if (i < ctx->line_stamps.size())
            ctx->line_stamps[i] = LineStamp(ctx, bp);
        Widget list = ListOf(ctx);
        int index = static_cast<int>(i);
        ReplaceRow(list, index, ctx->lines[i].c_str());
        if (bp == ctx->current)
            rgui_lbox_set_sel(list, index, 1);
        return;
    }
}

void bp_dialog_load_current_breakpoint(BpDialogContext *ctx) {
    ctx->loading++;
    bp_breakpoint_t *c = ctx->current;
    if (!c) {
        bp_code_tab_load_bp(FaceOf(ctx, BP_PAGE_CODE), nullptr, 0);
    } else {
        std::string type = Opt(c, "type");
        int page = bp_page_of_type(type.c_str());
        if (page < 0) {
            WriteMsg("bp_dialog_load_current_breakpoint: Cannot handle type (%s)\n", type.c_str());
        } else {
            ctx->page = page;
            if (ctx->tab_book)
                rgui_tab_set_sel(ctx->tab_book, page);
            kPages[page].loader(FaceOf(ctx, page), c, c == ctx->templ);
        }
    }
    bp_dialog_update_buttons(ctx);
    ctx->loading--;
}

// ---- template and current -------------------------------------------------------------------

void bp_retype_new(BpDialogContext *ctx, const char *type) {
    size_t position = ctx->line_numbers.size();
    for (size_t i = 0; i < ctx->line_numbers.size(); i++)
        if (ctx->templ && ctx->line_numbers[i] == ctx->templ->number)
            position = i;
    bool was_current = ctx->current == ctx->templ;
    if (ctx->templ)
        bp_admin_remove_breakpoint(ctx->work, ctx->templ);
    ctx->templ = AddTemplate(ctx, type);
    if (was_current)
        ctx->current = ctx->templ;
    if (ctx->templ && position < ctx->line_numbers.size())
        ctx->line_numbers[position] = ctx->templ->number;
}

bool bp_drop_incomplete(BpDialogContext *ctx) {
    bp_breakpoint_t *c = ctx->current;
    if (!c || c == ctx->templ)
        return false;
    std::string type = Opt(c, "type");
    int page = bp_page_of_type(type.c_str());
    const char *primary = page == 0 || page == 1 ? "addr" : "value";
    if (!Opt(c, primary).empty())
        return false;
    bp_admin_remove_breakpoint(ctx->work, c);
    ctx->current = ctx->templ;
    return true;
}

int bp_shift_new(BpDialogContext *ctx) {
    if (!ctx->current || ctx->current != ctx->templ)
        return 0;
    std::string type = Opt(ctx->templ, "type");
    ctx->templ = AddTemplate(ctx, type.c_str());
    bp_dialog_update_buttons(ctx);
    bp_dialog_refresh_list(ctx);
    return 1;
}

// ---- face helpers ---------------------------------------------------------------------------

bool update_option_text(const char *text, bp_breakpoint_t *bp, const char *option, const char *prefix,
                        const char *suffix) {
    std::string s = text ? text : "";
    for (char &ch : s)
        if (static_cast<unsigned char>(ch) < 32)
            ch = ' ';
    if (!s.empty() && (prefix || suffix))
        s = std::string(prefix ? prefix : "") + s + (suffix ? suffix : "");
    if (!bp)
        return !s.empty();
    char *old = bp_breakpoint_get_option(bp, option);
    if (bp_need_to_set_option(option, s.c_str(), old))
        bp_breakpoint_set_option(bp, option, s.c_str());
    free(old);
    return !s.empty();
}

bool update_option(Widget face, int id, bp_breakpoint_t *bp, const char *option, const char *prefix,
                   const char *suffix) {
    char *text = rgui_window_get_text(rgui_window_get_child(face, id));
    bool ok = update_option_text(text, bp, option, prefix, suffix);
    if (text)
        XtFree(text);
    return ok;
}

void update_bool_option(Widget face, int id, bp_breakpoint_t *bp, const char *option) {
    bool checked = rgui_checkbox_is_checked(rgui_window_get_child(face, id)) > 0;
    bool on = BoolOpt(bp, option);
    if (checked && !on)
        bp_breakpoint_set_option(bp, option, "true");
    else if (!checked && on)
        bp_breakpoint_set_option(bp, option, "false");
}

void bp_face_show_text(Widget field, const char *text) {
    // Setting a field's text redraws it even when it is the same, and a
    // face is loaded again after every apply.
    char *shown = rgui_window_get_text(field);
    bool same = shown && strcmp(shown, text ? text : "") == 0;
    if (shown)
        XtFree(shown);
    if (!same)
        rgui_edit_set_text(field, text);
}

void set_bp_value_in_edit(Widget face, int id, bp_breakpoint_t *bp, const char *option) {
    std::string v = bp ? Opt(bp, option) : "";
    bp_face_show_text(rgui_window_get_child(face, id), v.c_str());
}

bool bp_symbol_name_ok(const char *name) {
    if (!name || !*name)
        return false;
    // The tokenizer's name characters: what the break line reads as one name.
    for (const char *p = name; *p; p++)
        if (!FTkIdentChar(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

void bp_create_symbol_browser(Widget parent, PRR *prr, BpSymbolSetter setter, int mask, void *data) {
    if (!prr || !sym_symbols_present(prr)) {
        ErrorBox("No symbols loaded");
        return;
    }
    // The browser is a picker here (action flag 0): it hands the name back
    // rather than showing the symbol. Its parent goes as the X window, which
    // the browser turns back into the widget that owns it.
    long window = parent && XtIsRealized(parent) ? static_cast<long>(XtWindow(parent)) : 0;
    char *symbol = bp_symbol_browser(window, "Select Symbol for Breakpoint", mask, 0);
    if (!symbol)
        return;
    // A name the command line could not carry as it is never reaches a field.
    if (bp_symbol_name_ok(symbol) && setter)
        setter(0, data, symbol);
    free(symbol);
}

// ---- the dialog -------------------------------------------------------------------------------

void bp_dialog_control(BpDialogContext *ctx, int id, intptr_t item) {
    if (ctx->loading > 0)
        return;
    switch (id) {
    case kOk:
        if (bp_dialog_apply(ctx))
            Close(ctx);
        break;
    case kCancel: Close(ctx); break;
    case kApply: bp_dialog_apply(ctx); break;
    case kHelp: qpk_help(kRid); break;
    case kDelete: {
        bp_breakpoint_t *c = ctx->current;
        if (!c || c == ctx->templ)
            break;
        long next = -1;
        for (size_t i = 0; i + 1 < ctx->line_numbers.size(); i++)
            if (ctx->line_numbers[i] == c->number)
                next = ctx->line_numbers[i + 1];
        bp_admin_remove_breakpoint(ctx->work, c);
        ctx->current = next >= 0 ? bp_admin_get_breakpoint_by_number(ctx->work, static_cast<uint32_t>(next)) : nullptr;
        if (!ctx->current)
            ctx->current = ctx->templ;
        bp_dialog_refresh_list(ctx);
        bp_dialog_load_current_breakpoint(ctx);
        break;
    }
    case kDeleteAll:
        bp_admin_remove_all_but_one_and_internal_breakpoints(ctx->work, ctx->templ);
        ctx->current = ctx->templ;
        bp_dialog_refresh_list(ctx);
        bp_dialog_load_current_breakpoint(ctx);
        break;
    case kToggle:
        if (!ctx->current || ctx->current == ctx->templ)
            break;
        bp_breakpoint_set_option(ctx->current, "enabled", BoolOpt(ctx->current, "enabled") ? "false" : "true");
        bp_dialog_refresh_list(ctx);
        break;
    case kList: {
        // item: the chosen line (0-based); the widget's selection when none.
        int line = static_cast<int>(item);
        if (ctx->dialog) {
            Widget list = ListOf(ctx);
            if (rgui_lbox_get_sel_count(list) != 1)
                break;
            line = rgui_lbox_get_first_sel(list);
        }
        if (line < 0 || static_cast<size_t>(line) >= ctx->line_numbers.size())
            break;
        bp_breakpoint_t *chosen = bp_admin_get_breakpoint_by_number(ctx->work, ctx->line_numbers[line]);
        if (!chosen || chosen == ctx->current)
            break;
        if (chosen != ctx->templ) {
            std::string type = Opt(chosen, "type"), ttype = Opt(ctx->templ, "type");
            if (type != ttype)
                bp_retype_new(ctx, type.c_str());
        }
        ctx->current = chosen;
        bp_dialog_load_current_breakpoint(ctx);
        break;
    }
    case kPageChange: {
        int page = static_cast<int>(item);
        if (page == BP_PAGE_PREFERENCES)
            break;
        if (page < 0 || page > BP_PAGE_SEQUENCE) {
            WriteMsg("bp_dialog_eh: No code to process tab %d\n", page);
            break;
        }
        std::string type = ctx->current ? Opt(ctx->current, "type") : "";
        if (ctx->current && bp_type_is_page(type.c_str(), page))
            break;
        bp_drop_incomplete(ctx);
        if (ctx->templ)
            bp_admin_remove_breakpoint(ctx->work, ctx->templ);
        ctx->templ = AddTemplate(ctx, kTemplateTypes[page]);
        ctx->current = ctx->templ;
        bp_dialog_refresh_list(ctx);
        bp_dialog_load_current_breakpoint(ctx);
        break;
    }
    default: WriteMsg("bp_dialog_eh: M_CONTROL for %d\n", id); break;
    }
}

int bp_dialog_eh(Widget dialog, rgui_event_t *ev) {
    auto *ctx = static_cast<BpDialogContext *>(ev->context);
    if (!ctx)
        ctx = static_cast<BpDialogContext *>(rgui_window_get_context(dialog));
    switch (ev->type) {
    case M_CREATE:
        if (!ctx)
            break;
        ctx->dialog = dialog;
        ctx->toggle_shown.clear();
        ctx->view_row = -1;
        rgui_window_set_context(dialog, ctx);
        if (dialog && !MakeTabBook(ctx, dialog)) {
            ctx->tab_book = nullptr;
            rgui_dialog_destroy(dialog);
            break;
        }
        bp_dialog_refresh_list(ctx);
        bp_dialog_load_current_breakpoint(ctx);
        break;
    case M_CONTROL:
        // The tab book numbers its pages from 1.
        if (ctx)
            bp_dialog_control(ctx, ev->id, ev->id == kPageChange && ev->control ? ev->item - 1 : ev->item);
        break;
    case M_CLOSE: rgui_dialog_destroy(dialog); break;
    case M_DESTROY:
        // The opener frees the context once the modal dialog has returned.
        if (ctx) {
            ctx->dialog = nullptr;
            ctx->tab_book = nullptr;
            ctx->toggle_shown.clear();
            ctx->view_row = -1;
        }
        break;
    case M_UPDATE:
    case M_NONE: break;
    default: WriteMsg("tab_dialog: %s event\n", stringify_t_event_t(ev->type)); break;
    }
    return 0;
}

long invoke_dlg185(void *request) {
    auto *req = static_cast<InvokeBpDlgArg *>(request);
    if (!v || !v->bpAdmin)
        return 0;
    bp_breakpoint_t *bp = req ? reinterpret_cast<bp_breakpoint_t *>(req->first) : nullptr;
    const char *options = req ? reinterpret_cast<const char *>(req->second) : nullptr;
    BpDialogContext *ctx = bp_dialog_context_create(v->bpAdmin, bp, options);
    if (!ctx)
        return 0;
    Widget parent = req ? reinterpret_cast<Widget>(req->parent) : nullptr;
    if (!parent)
        parent = rgui_window_get_topwin();
    rgui_dialog_create_param(parent, kRid, bp_dialog_eh, 0, ctx);
    bp_dialog_context_free(ctx);
    return 0;
}
