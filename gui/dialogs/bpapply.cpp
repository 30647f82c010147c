// Applying the breakpoint dialog: the differences between the working copy
// and the live admin become "break delete", "break set" and "break <type>"
// lines run like typed commands, so that every change is executed, logged
// and recorded; and the Preferences face that picks the default kind.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "gui/dialogs/bpdlg.h"
#include "gui/dialogs/distate.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/notify.h"
#include "record/process.h"
#include "support/output.h"
#include "support/res.h"

namespace {

std::string Opt(bp_breakpoint_t *bp, const char *name) {
    char *text = bp_breakpoint_get_option(bp, name);
    std::string s = text ? text : "";
    free(text);
    return s;
}

void ErrorBox(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

// Makes bp current and shows it, after a problem that stops the apply.
void Show(BpDialogContext *ctx, bp_breakpoint_t *bp) {
    ctx->current = bp;
    bp_dialog_update_buttons(ctx);
    bp_dialog_refresh_list(ctx);
    bp_dialog_load_current_breakpoint(ctx);
}

bool Has(const std::vector<uint32_t> &numbers, uint32_t n) {
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

long MaxNumber(bp_admin_t *admin) {
    long max = -1;
    if (!bp_admin_is_valid(admin))
        return max;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        max = std::max(max, static_cast<long>(bp->number));
    return max;
}

std::vector<std::string> Texts(bp_optionslist_t list, int32_t count) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < count; i++)
        texts.emplace_back(list[i] ? list[i] : "");
    return texts;
}

// The primary option of a type: "addr" for CODE and DATA, "value" for the
// other four, none for a type outside the six.
const char *Primary(bp_breakpoint_t *bp) {
    int page = bp_page_of_type(Opt(bp, "type").c_str());
    if (page < 0)
        return nullptr;
    return page <= 1 ? "addr" : "value";
}

std::vector<std::string> Explicit(bp_breakpoint_t *bp, const char *leave_out) {
    bp_optionslist_t list = nullptr;
    int32_t count = bp_breakpoint_get_specified_options(bp, &list, leave_out);
    std::vector<std::string> texts = Texts(list, count);
    bp_optionslist_free(&list, &count);
    return texts;
}

// The primary value as the user gave it: empty when it was never given (the
// library would answer a computed 0 for a count never typed).
std::string GivenPrimary(bp_breakpoint_t *bp, const char *primary) {
    for (bp_option_pair_t *p = bp->specified; p; p = p->next)
        if (p->name && strcmp(p->name, primary) == 0)
            return Opt(bp, primary);
    return "";
}

void Issue(const std::string &line) { HandleWinCmdInput(NULL_WIN, line.c_str()); }

// The plan of one apply: which live breakpoints go, which change, which are
// new, as the two admins stand before anything is issued.
struct Kept {
    bp_breakpoint_t *work;
    // The live record when the plan was made: only prefetched, never read
    // (a line issued before may have changed the list).
    const bp_breakpoint_t *live;
    uint32_t number;
    // The "break set" line that turns the live one into the working one,
    // at `begin` of the plan's text (ended by a NUL); none when alike.
    size_t begin;
    bool changed;
};
struct Plan {
    std::vector<uint32_t> deleted;
    std::vector<Kept> kept, kept_seq;
    std::string text;
    // A sequence's changes also one by one (its values are renumbered at
    // issue), in the order of kept_seq.
    std::vector<std::vector<std::string>> seq_texts;
    std::vector<bp_breakpoint_t *> created, created_seq;
    // The first changed and the first changed sequence breakpoint with an
    // option text a "break" line cannot carry whole, and those texts.
    bp_breakpoint_t *unfit = nullptr, *unfit_seq = nullptr;
    std::string unfit_text, unfit_seq_text;
    // The kept breakpoints no line changes whose working copy was found
    // alike when the plan was made, in list order: the working copy made
    // again after the apply takes them as they are without a second look.
    std::vector<bp_fresh_pair_t> fresh;
};

struct Collecting {
    std::string *text;
    std::vector<std::string> *one_by_one;  // none but for a sequence
    std::string *unfit;                    // the first text that does not fit
};

void AddChange(const char *name, const char *text, void *data) {
    auto *c = static_cast<Collecting *>(data);
    std::string &line = *c->text;
    line += ", ";
    size_t start = line.size();
    line.append(name).append(1, '=').append(text);
    const char *piece = line.c_str() + start;
    if (c->unfit->empty() && !bp_option_text_fits_line(piece))
        c->unfit->assign(piece);
    if (c->one_by_one)
        c->one_by_one->emplace_back(piece);
}

// The live numbers known when the working copy was made. Asked in list
// order, which is rising order, so a cursor answers most questions.
struct KnownNumbers {
    std::vector<uint32_t> sorted;
    size_t at = 0;

    explicit KnownNumbers(const std::vector<uint32_t> &known) : sorted(known) {
        if (!std::is_sorted(sorted.begin(), sorted.end()))
            std::sort(sorted.begin(), sorted.end());
    }
    bool Has(uint32_t n) {
        if (at > 0 && n < sorted[at - 1])
            return std::binary_search(sorted.begin(), sorted.end(), n);
        while (at < sorted.size() && sorted[at] < n)
            at++;
        return at < sorted.size() && sorted[at] == n;
    }
};

// Whether a "type" text was given (which decides the type the option reader
// answers).
bool GivesType(const bp_breakpoint_t *bp) {
    for (const bp_option_pair_t *p = bp->specified; p; p = p->next) {
        const char *n = p->name;
        if (n && (n[0] | 0x20) == 't' && (n[1] | 0x20) == 'y' && (n[2] | 0x20) == 'p' && (n[3] | 0x20) == 'e' &&
            !n[4])
            return true;
    }
    return false;
}

Plan MakePlan(BpDialogContext *ctx) {
    Plan plan;
    if (!bp_admin_is_valid(ctx->live) || !bp_admin_is_valid(ctx->work))
        return plan;
    KnownNumbers known(ctx->known);
    plan.kept.reserve(known.sorted.size());
    plan.text.reserve(48 * known.sorted.size());
    // The working copy keeps the live order: its next breakpoint is almost
    // always the one to compare.
    bp_breakpoint_t *next_work = ctx->work->breakpoints;
    std::string unfit_text;
    // Without a sequence in the admin only a given type text can make one.
    bool sequences = bp_admin_may_hold_sequences(ctx->live);
    // Only breakpoints there when the working copy was made, and not the
    // debugger's own, are deleted or changed.
    for (bp_breakpoint_t *live = ctx->live->breakpoints; live; live = live->next) {
        // The records and their option pairs lie anywhere in the heap: the
        // record after next and the next one's pairs (that record asked
        // for one turn ago) are asked for while this one is compared.
        if (bp_breakpoint_t *n = live->next) {
            __builtin_prefetch(n->next);
            __builtin_prefetch(n->specified);
        }
        if (bp_breakpoint_t *n = next_work ? next_work->next : nullptr) {
            __builtin_prefetch(n->next);
            __builtin_prefetch(n->specified);
        }
        if (live->internal || !known.Has(live->number))
            continue;
        bp_breakpoint_t *work = next_work && next_work->number == live->number
                                    ? next_work
                                    : bp_admin_get_breakpoint_by_number(ctx->work, live->number);
        if (work)
            next_work = work->next;
        if (!work || work == ctx->templ) {
            plan.deleted.push_back(live->number);
            continue;
        }
        bool seq = (sequences || GivesType(live)) && bp_is_sequence_breakpoint(live);
        size_t begin = plan.text.size();
        char number[16];
        plan.text.append("break set ", 10);
        plan.text.append(number, std::to_chars(number, number + sizeof number, live->number).ptr);
        size_t changes = plan.text.size();
        unfit_text.clear();
        if (seq)
            plan.seq_texts.emplace_back();
        Collecting c{&plan.text, seq ? &plan.seq_texts.back() : nullptr, &unfit_text};
        bp_for_each_specified_change(work, live, AddChange, &c);
        bool changed = plan.text.size() > changes;
        if (changed)
            plan.text.push_back('\0');
        else
            plan.text.resize(begin);
        // Both records are at hand now; a line that changes either after
        // all gives it a new stamp, and the remake compares it again.
        if (!changed && !seq && bp_breakpoint_is_fresh_copy(work, live))
            plan.fresh.push_back(bp_fresh_pair_t{work, work->stamp, live->stamp});
        (seq ? plan.kept_seq : plan.kept).push_back(Kept{work, live, live->number, begin, changed});
        bp_breakpoint_t *&unfit = seq ? plan.unfit_seq : plan.unfit;
        if (!unfit && !unfit_text.empty()) {
            unfit = work;
            (seq ? plan.unfit_seq_text : plan.unfit_text) = unfit_text;
        }
    }
    known.at = 0;
    for (bp_breakpoint_t *work = ctx->work->breakpoints; work; work = work->next) {
        if (work == ctx->templ || known.Has(work->number))
            continue;
        (bp_is_sequence_breakpoint(work) ? plan.created_seq : plan.created).push_back(work);
    }
    return plan;
}

// The first breakpoint with an option text that a "break" line cannot carry
// whole; none when every text fits.
bp_breakpoint_t *Unfit(const Plan &plan, std::string *text) {
    if (plan.unfit || plan.unfit_seq) {
        *text = plan.unfit ? plan.unfit_text : plan.unfit_seq_text;
        return plan.unfit ? plan.unfit : plan.unfit_seq;
    }
    for (const auto *list : {&plan.created, &plan.created_seq})
        for (bp_breakpoint_t *work : *list) {
            const char *primary = Primary(work);
            std::vector<std::string> texts = Explicit(work, primary);
            if (primary)
                texts.push_back(GivenPrimary(work, primary));
            for (const std::string &t : texts)
                if (!bp_option_text_fits_line(t.c_str())) {
                    *text = t;
                    return work;
                }
        }
    return nullptr;
}

// The default kind: both admins' options and "breakpoint_method".
void CarryDefaultKind(BpDialogContext *ctx) {
    int32_t type = bp_admin_get_int_option(ctx->work, "DEFAULT_BP_TYPE");
    int only = bp_admin_get_bool_option(ctx->work, "DEFAULT_BP_TYPE_ONLY") > 0;
    int method;
    if (type == 0)
        method = only ? 0 : 2;
    else if (type == 1)
        method = only ? 1 : 3;
    else if (type == 2)
        method = 5, only = 0;
    else
        return;
    bp_admin_set_int_option(ctx->live, "DEFAULT_BP_TYPE", type);
    bp_admin_set_bool_option(ctx->live, "DEFAULT_BP_TYPE_ONLY", only);
    SetIntRes("breakpoint_method", method);
}

// The "break set" line of a changed breakpoint, made in `line`; a
// sequence's texts (`texts`) renumbered by the mapping.
void IssueChanges(const Plan &plan, const Kept &k, const std::vector<std::string> *texts,
                  bp_number_mapping_t *mapping, std::string &line) {
    if (!k.changed)
        return;
    if (!mapping || !texts) {
        HandleWinCmdInput(NULL_WIN, plan.text.c_str() + k.begin);
        return;
    }
    line.assign("break set ");
    line += std::to_string(k.number);
    for (const std::string &c : *texts) {
        if (c.size() > 7 && strncasecmp(c.c_str(), "value", 5) == 0 && c[5] == '=') {
            char *rest = bp_correct_sequence(strdup(c.c_str() + 6), mapping);
            line += std::string(", value=") + (rest ? rest : "");
            free(rest);
        } else {
            line += ", " + c;
        }
    }
    Issue(line);
}

// Issues the creating line of a new breakpoint; records the live number it
// got when the line created one (the highest live number grew).
void IssueNew(BpDialogContext *ctx, bp_breakpoint_t *bp, bp_number_mapping_t **mapping,
              std::map<uint32_t, long> *created) {
    std::string type = Opt(bp, "type");
    const char *primary = Primary(bp);
    std::string value;
    if (!primary) {
        WriteMsg("bp_dialog_apply: Cannot handle type (%s)\n", type.c_str());
        value = "UnkownType";
    } else {
        value = GivenPrimary(bp, primary);
        if (bp_is_sequence_breakpoint(bp) && !value.empty()) {
            char *fixed = bp_correct_sequence(strdup(value.c_str()), *mapping);
            value = fixed ? fixed : "";
            free(fixed);
        }
    }
    if (value.empty())
        return;
    std::string line = "break " + type + " " + value;
    for (const std::string &o : Explicit(bp, primary))
        line += ", " + o;
    long before = MaxNumber(ctx->live);
    Issue(line);
    long after = MaxNumber(ctx->live);
    if (after <= before)
        return;
    (*created)[bp->number] = after;
    if (after != static_cast<long>(bp->number))
        bp_number_mapping_add(mapping, static_cast<int32_t>(bp->number), static_cast<int32_t>(after));
}

}  // namespace

bool bp_option_text_fits_line(const char *text) {
    // Most texts hold none of the characters that matter.
    static const struct Special {
        bool of[256] = {};
        Special() {
            for (unsigned char c : {',', ';', '{', '}', '\n', '\r'})
                of[c] = true;
        }
    } special;
    const char *p = text;
    while (p && *p && !special.of[static_cast<unsigned char>(*p)])
        p++;
    if (!p || !*p)
        return true;
    int depth = 0;
    for (p = text; *p; p++) {
        if (*p == '\n' || *p == '\r')
            return false;
        if (*p == '{')
            depth++;
        else if (*p == '}' && depth > 0)
            depth--;
        else if ((*p == ',' || *p == ';') && depth == 0)
            return false;
    }
    return true;
}

int bp_dialog_apply(BpDialogContext *ctx) {
    if (bp_breakpoint_t *bad = bp_admin_breakpoint_with_invalid_name(ctx->work)) {
        ErrorBox("Invalid breakpoint name");
        Show(ctx, bad);
        return 0;
    }
    if (bp_breakpoint_t *twin = bp_admin_breakpoint_with_duplicate_name(ctx->work)) {
        ErrorBox("Duplicate breakpoint name");
        Show(ctx, twin);
        return 0;
    }
    Plan plan = MakePlan(ctx);
    std::string unfit;
    if (bp_breakpoint_t *bad = Unfit(plan, &unfit)) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "The breakpoint option %s cannot be given in a command",
               unfit.c_str());
        Show(ctx, bad);
        return 0;
    }
    CarryDefaultKind(ctx);
    if (ctx->hwbps_for_stepping >= 0)
        SetBoolRes("use_hwbps_for_stepping", ctx->hwbps_for_stepping);

    uint32_t current_number = ctx->current ? ctx->current->number : 0;
    bool current_is_templ = !ctx->current || ctx->current == ctx->templ;

    for (uint32_t n : plan.deleted)
        Issue("break delete " + std::to_string(n));
    std::string line;
    line.reserve(128);
    for (size_t i = 0; i < plan.kept.size(); i++) {
        // The command looks the next breakpoint up while this line runs.
        if (i + 1 < plan.kept.size()) {
            const char *next = reinterpret_cast<const char *>(plan.kept[i + 1].live);
            for (size_t at = 0; at < sizeof(bp_breakpoint_t); at += 64)
                __builtin_prefetch(next + at);
        }
        IssueChanges(plan, plan.kept[i], nullptr, nullptr, line);
    }
    bp_number_mapping_t *mapping = nullptr;
    std::map<uint32_t, long> created;
    for (bp_breakpoint_t *bp : plan.created)
        IssueNew(ctx, bp, &mapping, &created);
    for (bp_breakpoint_t *bp : plan.created_seq)
        IssueNew(ctx, bp, &mapping, &created);
    // A live sequence breakpoint may have gone meanwhile: looked up again.
    for (size_t i = 0; i < plan.kept_seq.size(); i++)
        if (bp_admin_get_breakpoint_by_number(ctx->live, plan.kept_seq[i].number))
            IssueChanges(plan, plan.kept_seq[i], &plan.seq_texts[i], mapping, line);
    bp_number_mapping_list_free(mapping);

    // A second apply works on what the live admin now holds.
    long keep = -1;
    if (!current_is_templ) {
        auto c = created.find(current_number);
        keep = c != created.end() ? c->second : (Has(ctx->known, current_number) ? current_number : -1);
    }
    // Breakpoints the apply left as they were keep their list lines.
    bp_dialog_context_remake(ctx, keep, plan.fresh.data(), plan.fresh.size());
    bp_dialog_refresh_list_keeping(ctx);
    bp_dialog_load_current_breakpoint(ctx);
    return 1;
}

// ---- the Preferences face -------------------------------------------------------------------

namespace {
enum { kHwOnly = 5, kSwOnly = 6, kThird = 7, kHwPreferred = 8, kSwPreferred = 9, kReserved = 10, kHwSteps = 11 };

BpDialogContext *FaceContext(Widget face, rgui_event_t *ev) {
    if (ev->context)
        return static_cast<BpDialogContext *>(ev->context);
    return static_cast<BpDialogContext *>(rgui_window_get_context(face));
}

bool IsPrefixNoCase(const std::string &text, const char *word) {
    return !text.empty() && text.size() <= strlen(word) && strncasecmp(text.c_str(), word, text.size()) == 0;
}
}  // namespace

void bp_pref_choose(BpDialogContext *ctx, int id) {
    static const struct {
        int id, type, only;
    } kinds[] = {{kHwOnly, 0, 1}, {kSwOnly, 1, 1}, {kThird, 2, 0}, {kHwPreferred, 0, 0}, {kSwPreferred, 1, 0}};
    for (const auto &k : kinds)
        if (k.id == id) {
            bp_admin_set_int_option(ctx->work, "DEFAULT_BP_TYPE", k.type);
            bp_admin_set_bool_option(ctx->work, "DEFAULT_BP_TYPE_ONLY", k.only);
        }
}

int handle_pref_tab_entries(Widget face, rgui_event_t *ev) {
    BpDialogContext *ctx = FaceContext(face, ev);
    switch (ev->type) {
    case M_CREATE: {
        rgui_window_enable(rgui_window_get_child(face, kReserved), 0);
        Widget steps = rgui_window_get_child(face, kHwSteps);
        if (v && v->features.fSingleStep) {
            rgui_window_enable(steps, 0);
        } else {
            rgui_window_enable(steps, 1);
            rgui_checkbox_set_checked(steps, GetBoolRes("use_hwbps_for_stepping"));
        }
        if (!ctx)
            break;
        char *text = bp_admin_get_option(ctx->work, "DEFAULT_BP_TYPE");
        std::string type = text ? text : "";
        free(text);
        bool only = bp_admin_get_bool_option(ctx->work, "DEFAULT_BP_TYPE_ONLY") > 0;
        int button = kThird;
        if (IsPrefixNoCase(type, "hardware"))
            button = only ? kHwOnly : kHwPreferred;
        else if (IsPrefixNoCase(type, "software"))
            button = only ? kSwOnly : kSwPreferred;
        rgui_radiobutton_set_checked(face, kHwOnly, kSwPreferred, button);
        break;
    }
    case M_CONTROL:
        if (!ctx || ctx->loading > 0)
            break;
        if (ev->id >= kHwOnly && ev->id <= kSwPreferred) {
            rgui_radiobutton_set_checked(face, kHwOnly, kSwPreferred, ev->id);
            bp_pref_choose(ctx, ev->id);
        } else if (ev->id == kReserved) {
        } else if (ev->id == kHwSteps) {
            int on = rgui_checkbox_is_checked(rgui_window_get_child(face, kHwSteps)) > 0;
            ctx->hwbps_for_stepping = on;
            bp_admin_set_bool_option(ctx->work, "RESERVE_2HW4SS", on);
        } else {
            WriteMsg("pref_tab: M_CONTROL for (%d)\n", ev->id);
        }
        break;
    case M_DESTROY:
    case M_UPDATE: break;
    default: WriteMsg("pref_tab: %s event\n", stringify_t_event_t(ev->type)); break;
    }
    return 0;
}
