// The item engine of the data windows: every line is composed here around
// what the value and type printers write, captured through the print hook
// while an item is evaluated, one list element per printed line.
#include "gui/datawin/showitem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cpu/reg.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "expr/token.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/tma.h"
#include "gui/shell/notify.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "target/target.h"
#include "value/se.h"
#include "value/ty.h"

ShowView show_view = {nullptr, nullptr, nullptr, nullptr, nullptr};
ShowWinData *ShowFirstWin = nullptr;
int ShowAddressFlag = 0;
int ShowFilling = 0;
int ShowMakingLocals = 0;

namespace {

// Nesting beyond which structure members are written collapsed: symbol data
// whose types contain themselves never expand without end.
constexpr int kMaxNest = 16;
// Elements written for one array level at most (corrupt bounds).
constexpr long kMaxElements = 65536;
// Columns of indentation a member line written as an item gets at most.
constexpr int kMaxIndent = 53;

// Output of the printers while an item is evaluated, taken line by line.
struct Capture {
    std::string text;
    PrintHookFn fn = print_hook;
    void *data = print_hook_data;
    static const char *Hook(const char *t, void *d) {
        static_cast<Capture *>(d)->text += t;
        return t;
    }
    Capture() {
        print_hook = Hook;
        print_hook_data = this;
    }
    ~Capture() {
        print_hook = fn;
        print_hook_data = data;
    }
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;
    void Out(const char *fmt, ...) QPK_PRINTF(2, 3) {
        char buf[1024];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
    // The lines printed since the last take (at least one).
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            if (nl == std::string::npos) {
                if (start < text.size() || lines.empty())
                    lines.push_back(text.substr(start));
                break;
            }
            lines.push_back(text.substr(start, nl - start));
            start = nl + 1;
        }
        text.clear();
        return lines;
    }
    // One line: line breaks the printers wrote inside become blanks.
    std::vector<std::string> TakeOne() {
        for (char &c : text)
            if (c == '\n')
                c = ' ';
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        std::vector<std::string> one{text};
        text.clear();
        return one;
    }
};

Capture *vcap;  // the capture of the evaluation that runs

struct NestUp {
    NestUp() { vcNest++; }
    ~NestUp() { vcNest--; }
    NestUp(const NestUp &) = delete;
    NestUp &operator=(const NestUp &) = delete;
};

bool IsAggregate(const SER *se) {
    unsigned bt = BasicTypeFSe(se);
    return (bt == btStruct || bt == btUnion || bt == btClass) && TqFSe(se, 0) == tqNil;
}

bool IsPointerLine(SER *se) {
    return DfFSe(se, 1) == dfAddress && TqFSe(se, 0) != tqProc && TqFSe(se, 0) != tqArray && !IsAggregate(se);
}

void Indent(int n) {
    for (int i = 0; i < n; i++)
        vcap->text += ' ';
}

// The location prefix of a value line.
void PrintAddress(const SER *se) {
    if (!ShowAddressFlag)
        return;
    int lk = LocKindFSe(se);
    if (lk == lkRegister || lk == lkRegImage) {
        int r = (int)(se->adr & 0xFFFF);
        if (vcpuTarget && r < (int)vcpuTarget->cReg)
            vcap->Out("<%s> ", RegNameFRegTabIdx(r));
        return;
    }
    if (lk == lkData && SymTypeFSe(se) == stExprValue) {
        vcap->Out("? ");
        return;
    }
    vcap->Out("<%s> ", SbFAdr(se->adr));
}

// The value as the value printer writes it without a name; "?" when it
// cannot be shown.
void PrintValue(SER *se, const DisplayMode *mode) {
    int status = 0;
    char *text = catch_DisplaySe_status(se, mode, &status);
    if (status == 2) {
        free(text);
        UnwindTo(UNWIND_INTERRUPT);
    }
    vcap->text += status ? "?" : text ? text : "";
    free(text);
}

// A format text read with the tokenizer: false when it is no format.
bool ModeFromText(const std::string &format, DisplayMode *mode) {
    *mode = DisplayMode{0, -1, 1};
    if (format.empty())
        return false;
    TokenizerState *st = SaveTokenizerState();
    bool ok = true;
    std::string text = "/" + format;
    try {
        RecoveryPoint rp;
        vsbCmd = text.c_str();
        TkNext();
        GetMode(mode);
    } catch (const QpkUnwind &) {
        ok = false;
    }
    RestoreTokenizerState(st);
    return ok;
}

// The next line of a previous expansion, taken from the list (null: none).
ShowItem *TakePrev(ShowPrev *prev) {
    if (!prev || prev->empty())
        return nullptr;
    ShowItem *p = prev->front();
    prev->erase(prev->begin());
    return p;
}

void FreeLine(ShowItem *p) {
    if (!p)
        return;
    if (p->deref && p->deref->derefPtr == p)
        p->deref->derefPtr = nullptr;
    delete p;
}

void LinkDeref(ShowItem *line, ShowItem *deref) {
    if (!line || !deref)
        return;
    line->deref = deref;
    deref->derefPtr = line;
}

struct Members {
    std::vector<SymRecord *> syms;
    static void Visit(SER *, SymRecord *m, void *d) { static_cast<Members *>(d)->syms.push_back(m); }
};

void PlaceMember(SER *aggregate, SER *member) {
    int space = MemSpaceFAdrt(aggregate->adr);
    if (space >= 1 && space <= get_RMEM_max())
        AdjustFieldOffset(aggregate, member);
}

ShowItem *ShowArrayElements(ShowWinData *wd, SER *se, int fValues, const std::string &name, ShowItem *before,
                            ShowPrev *prev, ShowItem *headParent, int expanded, const std::string &base);

// Writes the expansion of a structure whose head line is being written.
ShowItem *ShowStructMembers(ShowWinData *wd, SER *se, int fValues, const std::string &name, ShowItem *before,
                            ShowPrev *prev, ShowItem *headParent) {
    if (!se->tyRef)
        UError("There is insufficient information to do a structure dump");
    unsigned bt = BasicTypeFSe(se);
    vcap->Out("%s", bt == btUnion ? "union " : bt == btClass ? "class " : "struct ");
    const char *tag = sym_plain_symbol_name(se->tyRef);
    if ((!tag || !*tag) && se->tydefRef)
        tag = sym_plain_symbol_name(se->tydefRef);
    if (tag && *tag)
        vcap->Out("%s ", tag);
    vcap->Out("{");
    ShowSuspend suspend(wd);
    ShowItem *head = ShowLinkItem(wd, name.c_str(), headParent, before, '-', vcap->TakeOne(), SI_STRUCT);
    if (!head)
        return nullptr;
    int headDepth = ShowDepth(head);
    Members members;
    if (v)
        sym_iterate_over_all_struct_members(v, se, Members::Visit, &members);
    {
        NestUp nest;
        for (SymRecord *sym : members.syms) {
            SER m = *vseInit;
            sym_get_SER_of_symbol(v, &m, sym, 1, 0, ADRT_NONE);
            PlaceMember(se, &m);
            const char *mname = m.name ? m.name : "";
            ShowItem *p = TakePrev(prev);
            bool wasExpanded = p && p->mark == '-';
            bool hasFormat = p && p->hasFormat;
            std::string format = hasFormat ? p->format : std::string();
            ShowItem *deref = p ? p->deref : nullptr;
            FreeLine(p);
            DisplayMode mode{0, -1, 1};
            bool own = hasFormat && ModeFromText(format, &mode);
            char mark = ' ';
            int kind = SI_SCALAR;
            int d = headDepth + 1;
            ShowItem *line = nullptr;
            bool nested = false;
            if (IsAggregate(&m)) {
                kind = SI_STRUCT;
                if (wasExpanded && vcNest < kMaxNest && m.tyRef) {
                    vcap->Out("-   ");
                    Indent(4 * (d + 1));
                    PrintAddress(&m);
                    vcap->Out("%s : ", mname);
                    line = ShowStructMembers(wd, &m, fValues, mname, before, prev, head);
                    nested = true;
                } else {
                    mark = '+';
                }
            } else if (TqFSe(&m, 0) == tqArray) {
                kind = SI_ARRAY;
                if (wasExpanded) {
                    vcap->Out("-   ");
                    Indent(4 * (d + 1));
                    PrintAddress(&m);
                    vcap->Out("%s = ", mname);
                    PrintValue(&m, nullptr);
                    std::string base = form_full_name(head, nullptr) + "." + mname;
                    line = ShowArrayElements(wd, &m, fValues, mname, before, prev, head, 1, base);
                    nested = true;
                } else {
                    mark = '+';
                }
            } else if (IsPointerLine(&m)) {
                kind = SI_POINTER;
                mark = deref ? '-' : '+';
            }
            if (!nested) {
                vcap->Out("%c   ", mark);
                Indent(4 * (d + 1));
                if (!fValues) {
                    PxSe(&m, 0, 0);
                } else {
                    PrintAddress(&m);
                    if (own && kind == SI_SCALAR)
                        vcap->Out("%s/%s = ", mname, format.c_str());
                    else
                        vcap->Out("%s = ", mname);
                    PrintValue(&m, own ? &mode : nullptr);
                }
                vcap->Out(";");
                line = ShowLinkItem(wd, mname, head, before, mark, vcap->TakeOne(), kind);
            }
            if (line) {
                line->hasFormat = hasFormat;
                line->format = format;
                if (kind == SI_POINTER)
                    LinkDeref(line, deref);
            }
        }
    }
    Indent(4 * (headDepth + 2));
    vcap->Out("}");
    if (se->name && *se->name)
        vcap->Out(" %s", se->name);
    ShowLinkItem(wd, nullptr, head, before, ' ', vcap->TakeOne(), SI_CLOSE);
    FreeLine(TakePrev(prev));
    return head;
}

// Writes an array's head line (its value is written) and, when expanded,
// its element lines. base is the array's full expression.
ShowItem *ShowArrayElements(ShowWinData *wd, SER *se, int fValues, const std::string &name, ShowItem *before,
                            ShowPrev *prev, ShowItem *headParent, int expanded, const std::string &base) {
    ShowSuspend suspend(wd);
    ShowItem *head = ShowLinkItem(wd, name.c_str(), headParent, before, expanded ? '-' : '+', vcap->TakeOne(),
                                  SI_ARRAY);
    if (!head || !expanded)
        return head;
    int headDepth = ShowDepth(head);
    NestUp nest;
    long upper = TqFSe(se, 0) == tqArray ? (long)(int32_t)se->rgBound[0] : -1;
    upper = std::min(upper, kMaxElements - 1);
    for (long i = 0; i <= upper; i++) {
        char index[32];
        snprintf(index, sizeof index, "[%ld]", i);
        std::string expr = base + index;
        SER e = *vseInit;
        if (!ParseExpr(expr.c_str(), &e, 1))
            continue;
        ShowItem *p = TakePrev(prev);
        bool wasExpanded = p && p->mark == '-';
        bool hasFormat = p && p->hasFormat;
        std::string format = hasFormat ? p->format : std::string();
        ShowItem *deref = p ? p->deref : nullptr;
        FreeLine(p);
        DisplayMode mode{0, -1, 1};
        bool own = hasFormat && ModeFromText(format, &mode);
        int d = headDepth + 1;
        char mark = ' ';
        int kind = SI_SCALAR;
        ShowItem *line = nullptr;
        bool nested = false;
        if (IsAggregate(&e)) {
            kind = SI_STRUCT;
            if (wasExpanded && vcNest < kMaxNest && e.tyRef) {
                vcap->Out("-   ");
                Indent(4 * (d + 1));
                PrintAddress(&e);
                vcap->Out("%s = ", index);
                line = ShowStructMembers(wd, &e, fValues, index, before, prev, head);
                nested = true;
            } else {
                mark = '+';
                if (!fValues) {
                    vcap->Out("+   ");
                    Indent(4 * (d + 1));
                    vcap->Out("%s = ", index);
                    PxSe(&e, 0, 0);
                    line = ShowLinkItem(wd, index, head, before, mark, vcap->TakeOne(), kind);
                    nested = true;
                }
            }
        } else if (TqFSe(&e, 0) == tqArray) {
            kind = SI_ARRAY;
            if (wasExpanded) {
                vcap->Out("-   ");
                Indent(4 * (d + 1));
                PrintAddress(&e);
                vcap->Out("%s = ", index);
                PrintValue(&e, nullptr);
                line = ShowArrayElements(wd, &e, fValues, index, before, prev, head, 1, expr);
                nested = true;
            } else {
                mark = '+';
            }
        } else if (IsPointerLine(&e)) {
            kind = SI_POINTER;
            mark = deref ? '-' : '+';
        }
        if (!nested) {
            vcap->Out("%c   ", mark);
            Indent(4 * (d + 1));
            if (!fValues) {
                vcap->Out("%s = ", index);
                PxSe(&e, 0, 0);
            } else {
                PrintAddress(&e);
                if (own)
                    vcap->Out("%s/%s = ", index, format.c_str());
                else
                    vcap->Out("%s = ", index);
                PrintValue(&e, own ? &mode : nullptr);
            }
            line = ShowLinkItem(wd, index, head, before, mark, vcap->TakeOne(), kind);
        }
        if (line) {
            line->hasFormat = hasFormat;
            line->format = format;
            if (kind == SI_POINTER)
                LinkDeref(line, deref);
        }
    }
    return head;
}

// The expression of a top-level name: up to its format separator, the
// first "/" that is not part of "//".
std::string BaseOfName(const std::string &name) {
    for (size_t i = 0; i < name.size(); i++) {
        if (name[i] != '/')
            continue;
        if (i + 1 < name.size() && name[i + 1] == '/') {
            i++;
            continue;
        }
        return name.substr(0, i);
    }
    return name;
}

bool IsPlainPath(const std::string &s) {
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if (isalnum((unsigned char)c) || c == '_' || c == '.')
            continue;
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '>') {
            i++;
            continue;
        }
        return false;
    }
    return true;
}

void Recount(ShowWinData *wd) {
    int widest = 0;
    for (ShowItem *i = wd->first; i; i = i->next)
        widest = std::max(widest, i->width);
    if (widest != wd->widest) {
        wd->widest = widest;
        if (show_view.sync)
            show_view.sync(wd);
    }
}

int WidthOf(const std::vector<std::string> &lines) {
    size_t w = 0;
    for (const std::string &l : lines)
        w = std::max(w, l.size());
    return (int)w;
}

// Unlinks the record without freeing it, keeping the counts, the selection
// and the view right.
void Detach(ShowWinData *wd, ShowItem *item) {
    int first = ShowLineOf(wd, item);
    int n = item->count();
    bool visible = first + n - 1 >= wd->topLine && first < wd->topLine + std::max(wd->rows, 1);
    if (item->prev)
        item->prev->next = item->next;
    else
        wd->first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        wd->last = item->prev;
    item->next = item->prev = nullptr;
    wd->total -= n;
    if (wd->selected >= first) {
        if (wd->selected > first + n - 1)
            wd->selected -= n;
        else if (first > 1)
            wd->selected = first - 1;
        else
            wd->selected = wd->total > 0 ? 1 : 0;
    }
    if (item->width >= wd->widest)
        Recount(wd);
    if (wd->total <= wd->rows || wd->total == 0)
        wd->topLine = 1;
    else if (wd->topLine > wd->total - wd->rows + 1)
        wd->topLine = std::max(1, wd->total - wd->rows + 1);
    if (visible)
        ShowRedraw(wd);
    if (show_view.sync)
        show_view.sync(wd);
}

}  // namespace

// --- Redraw and lookup -------------------------------------------------------------

ShowSuspend::ShowSuspend(ShowWinData *w) : wd(w), saved(w ? w->suspended : 0) {
    if (wd)
        wd->suspended = 1;
}

ShowSuspend::~ShowSuspend() {
    if (!wd)
        return;
    wd->suspended = saved;
    if (!saved && wd->pending) {
        wd->pending = 0;
        if (show_view.redraw)
            show_view.redraw(wd);
    }
}

void ShowRedraw(ShowWinData *wd) {
    if (!wd)
        return;
    if (wd->suspended) {
        wd->pending = 1;
        return;
    }
    if (show_view.redraw)
        show_view.redraw(wd);
}

void ShowRedrawLine(ShowWinData *wd, int line) {
    if (!wd || line < 1)
        return;
    if (wd->suspended) {
        wd->pending = 1;
        return;
    }
    if (show_view.redraw_lines)
        show_view.redraw_lines(wd, line, line);
}

ShowItem *FindItem(ShowWinData *wd, int line, int *before) {
    int n = 0;
    if (wd && line >= 1)
        for (ShowItem *i = wd->first; i; i = i->next) {
            if (line <= n + i->count()) {
                if (before)
                    *before = n;
                return i;
            }
            n += i->count();
        }
    if (before)
        *before = n;
    return nullptr;
}

int ShowLineOf(ShowWinData *wd, const ShowItem *item) {
    int n = 1;
    for (ShowItem *i = wd ? wd->first : nullptr; i && i != item; i = i->next)
        n += i->count();
    return n;
}

ShowItem *ShowTopOf(ShowItem *item) {
    while (item && item->parent)
        item = item->parent;
    return item;
}

int ShowDepth(const ShowItem *item) {
    int d = 0;
    for (const ShowItem *p = item ? item->parent : nullptr; p; p = p->parent)
        d++;
    return d;
}

void ShowSetMark(ShowWinData *wd, ShowItem *item, char mark) {
    item->mark = mark;
    if (!item->lines.empty() && !item->lines[0].empty())
        item->lines[0][0] = mark;
    ShowRedrawLine(wd, ShowLineOf(wd, item));
}

void ShowSetTag(ShowWinData *wd, ShowItem *item, const char *tag) {
    if (item->lines.empty())
        return;
    std::string &l = item->lines[0];
    size_t n = strlen(tag);
    if (l.size() < 2 + n)
        l.resize(2 + n, ' ');
    l.replace(2, n, tag);
    ShowRedrawLine(wd, ShowLineOf(wd, item));
}

int ShowOneExpression(const char *text) {
    if (text && !strpbrk(text, ";\n\r"))
        return 1;
    std::string shown = text ? text : "";
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    std::replace(shown.begin(), shown.end(), '\r', ' ');
    notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
           "The expression \"%s\" is not valid because a \";\" not allowed in a data expression.", shown.c_str());
    return 0;
}

// --- Items -----------------------------------------------------------------------------

ShowItem *ShowLinkItem(ShowWinData *wd, const char *name, ShowItem *parent, ShowItem *before, char mark,
                       std::vector<std::string> lines, int kind) {
    auto *item = new (std::nothrow) ShowItem;
    if (!item) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot show the expression because there is not enough memory.");
        return nullptr;
    }
    if (lines.empty())
        lines.emplace_back();
    item->name = name ? name : "";
    item->mark = mark;
    item->lines = std::move(lines);
    item->kind = kind;
    item->locals = ShowMakingLocals;
    item->parent = parent;
    item->width = WidthOf(item->lines);
    if (wd->total > 0 && wd->selected > 0)
        ShowRedrawLine(wd, wd->selected);
    if (before) {
        item->next = before;
        item->prev = before->prev;
        if (before->prev)
            before->prev->next = item;
        else
            wd->first = item;
        before->prev = item;
    } else {
        item->prev = wd->last;
        if (wd->last)
            wd->last->next = item;
        else
            wd->first = item;
        wd->last = item;
    }
    int line = ShowLineOf(wd, item);
    wd->selected = line;
    wd->total += item->count();
    wd->widest = std::max(wd->widest, item->width);
    if (line < wd->topLine || line >= wd->topLine + wd->rows) {
        wd->hpos = 1;
        int top = line - wd->rows / 2;
        top = std::min(top, wd->total - wd->rows + 1);
        wd->topLine = std::max(top, 1);
        ShowRedraw(wd);
    } else if (!wd->suspended && show_view.redraw_lines) {
        show_view.redraw_lines(wd, line, wd->topLine + wd->rows - 1);
    } else if (wd->suspended) {
        wd->pending = 1;
    }
    if (show_view.sync)
        show_view.sync(wd);
    return item;
}

// Evaluates text into an item before `before` (null: appended). parent:
// the structure or array line the new line stands below; keep: an existing
// item is re-evaluated (it stays, with "?", when the evaluation fails);
// expanded: an array is written with its elements. prev holds the lines of
// the item's previous expansion, consumed as the new one is written.
ShowItem *ShowCreateItem(ShowWinData *wd, const char *text, ShowItem *before, ShowPrev *prev, ShowItem *parent,
                         int watch, int keep, int expanded) {
    if (!wd)
        return nullptr;
    if (!text)
        text = "";
    bool member = (before && before->parent) || parent;
    bool underArray = parent && parent->kind == SI_ARRAY;
    const char *tag = ShowMakingLocals ? "LOCAL" : watch ? "WATCH" : "     ";
    Capture cap;
    Capture *outer = vcap;
    vcap = &cap;
    int16_t savedUpdate = vfWinUpdate, savedWin = vWinUpdate;
    vfWinUpdate = 1;
    vWinUpdate = 3;
    int savedNest = vcNest;
    TokenizerState *tokens = SaveTokenizerState();
    std::string copy = text;  // the tokenizer reads it while the caller's text may go
    std::string name = copy;
    char mark = ' ';
    int kind = SI_SCALAR;
    bool failed = false, done = false;
    ShowItem *result = nullptr;
    ShowFilling = 1;
    try {
        RecoveryPoint rp;
        if (keep && is_unavailable_name(copy.c_str())) {
            cap.Out("  %s %s : variable unavailable", tag, copy.c_str());
        } else {
            vsbCmd = copy.c_str();
            if (TkNext() == tkEnd) {
                cap.Out("  %s %s : ?", tag, copy.c_str());
                failed = true;
            } else {
                SER se = *vseInit;
                SER *r = SeFExpr(&se);
                DisplayMode mode{0, -1, 1};
                bool noFormat = false;
                if (r && vtk == tkSlash) {
                    if (v && v->pseSpare)
                        *v->pseSpare = se;
                    GetMode(&mode);
                } else {
                    noFormat = !strchr(copy.c_str() + 1, '/');
                }
                if (!r)
                    UnwindTo(UNWIND_USER_ERROR);
                int code = mode.format ? mode.format : DfFSe(&se, 1);
                unsigned bt = BasicTypeFSe(&se);
                int tq0 = TqFSe(&se, 0);
                if (code == dfAggregate || (code == dfType && (bt == btStruct || bt == btClass) && tq0 == tqNil)) {
                    kind = SI_STRUCT;
                    mark = '-';
                } else if (tq0 == tqArray) {
                    kind = SI_ARRAY;
                    mark = expanded ? '-' : '+';
                } else if (code == dfAddress && tq0 != tqProc) {
                    kind = SI_POINTER;
                    mark = '+';
                }
                if (member) {
                    cap.Out("%c       ", mark);
                    Indent(std::min(4 * vcNest, kMaxIndent));
                    PrintAddress(&se);
                    if (underArray) {
                        size_t b = copy.rfind('[');
                        name = b == std::string::npos ? copy : copy.substr(b);
                        name = name.substr(0, name.find('/'));
                        cap.Out("%s = ", name.c_str());
                    } else {
                        name = se.name && *se.name ? se.name : copy;
                        cap.Out("%s : ", name.c_str());
                    }
                } else {
                    cap.Out("%c %s ", mark, tag);
                    PrintAddress(&se);
                    cap.Out("%s : ", copy.c_str());
                    if (noFormat)
                        name = copy + "/n";
                }
                if (SymTypeFSe(&se) == stNil) {
                    cap.Out("?");
                } else if (kind == SI_STRUCT && LocKindFSe(&se) != lkInfo) {
                    result = ShowStructMembers(wd, &se, code == dfAggregate || code != dfType, name, before, prev,
                                               parent);
                    done = true;
                } else if (kind == SI_ARRAY && LocKindFSe(&se) != lkInfo) {
                    PrintValue(&se, &mode);
                    std::string base = BaseOfName(copy);
                    if (parent) {
                        std::string up = form_full_name(parent, nullptr);
                        base = up + (underArray ? name : "." + name);
                    }
                    result = ShowArrayElements(wd, &se, code != dfType, name, before, prev, parent, expanded, base);
                    done = true;
                } else {
                    if (kind == SI_STRUCT)
                        cap.Out("%s", bt == btUnion ? "<union>" : bt == btClass ? "<CLASS>" : "<STRUCT>");
                    else
                        DisplaySe(&se, &mode, 0, 1, 0);
                }
            }
        }
    } catch (const QpkUnwind &) {
        cap.text.clear();
        cap.Out("  %s %s : ?", tag, copy.c_str());
        mark = ' ';
        kind = SI_SCALAR;
        failed = true;
        done = false;
        result = nullptr;
        wd->suspended = 0;
        if (wd->pending) {
            wd->pending = 0;
            if (show_view.redraw)
                show_view.redraw(wd);
        }
    }
    ShowFilling = 0;
    RestoreTokenizerState(tokens);
    vfWinUpdate = savedUpdate;
    vWinUpdate = savedWin;
    vcNest = savedNest;
    if (!done && (!failed || keep)) {
        result = ShowLinkItem(wd, name.c_str(), parent, before, mark, cap.Take(), kind);
    } else if (!done) {
        result = nullptr;
    }
    if (result)
        result->watch = watch;
    vcap = outer;
    return result;
}

std::string form_full_name(const ShowItem *line, int *depth) {
    if (line && line->kind == SI_CLOSE && line->parent)
        line = line->parent;
    std::vector<const ShowItem *> path;
    const ShowItem *top = line;
    while (top && top->parent) {
        path.push_back(top);
        top = top->parent;
    }
    int d = (int)path.size();
    if (depth)
        *depth = d;
    if (!top)
        return std::string();
    std::string base = BaseOfName(top->name);
    std::string out;
    bool arrow = false;
    if (d > 0 && !IsPlainPath(base)) {
        if (base[0] == '*' && IsPlainPath(base.substr(1))) {
            out = base.substr(1);
            arrow = true;
        } else {
            out = "(" + base + ")";
        }
    } else {
        out = base;
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const ShowItem *p = *it;
        if (p->parent->kind == SI_ARRAY) {
            out += p->name.substr(0, p->name.find('/'));
        } else {
            out += arrow ? "->" : ".";
            out += p->name;
        }
        arrow = false;
    }
    return out;
}

void ShowUnlinkLine(ShowWinData *wd, ShowItem *line) {
    if (!wd || !line)
        return;
    Detach(wd, line);
    if (line->deref && line->deref->derefPtr == line)
        line->deref->derefPtr = nullptr;
    if (line->derefPtr && line->derefPtr->deref == line)
        line->derefPtr->deref = nullptr;
    delete line;
}

void ShowRemoveItem(ShowWinData *wd, ShowItem *line) {
    ShowItem *top = ShowTopOf(line);
    if (!wd || !top)
        return;
    ShowSuspend suspend(wd);
    if (top->derefPtr) {
        ShowItem *ptr = top->derefPtr;
        ptr->deref = nullptr;
        top->derefPtr = nullptr;
        ShowSetMark(wd, ptr, '+');
    }
    while (top->next && top->next->parent)
        ShowUnlinkLine(wd, top->next);
    ShowUnlinkLine(wd, top);
}

void ShowRemoveExpansion(ShowWinData *wd, ShowItem *line) {
    if (!wd || !line)
        return;
    ShowSuspend suspend(wd);
    if ((line->kind == SI_STRUCT || line->kind == SI_ARRAY) && line->mark == '-') {
        while (line->next && line->next->parent == line)
            ShowRemoveExpansion(wd, line->next);
    }
    ShowUnlinkLine(wd, line);
}

void ShowDeleteAllLines(ShowWinData *wd) {
    if (!wd)
        return;
    for (ShowItem *i = wd->first; i;) {
        ShowItem *n = i->next;
        delete i;
        i = n;
    }
    wd->first = wd->last = nullptr;
    wd->total = wd->widest = wd->selected = 0;
    wd->topLine = wd->hpos = 1;
    if (show_view.sync)
        show_view.sync(wd);
}

void ShowRefreshItem(ShowWinData *wd, ShowItem *line) {
    ShowItem *item = ShowTopOf(line);
    if (!wd || !item)
        return;
    if (item->kind == SI_STRUCT && item->mark == '+')
        return;
    std::string name = item->name;
    int watch = item->watch, locals = item->locals;
    int expanded = item->mark == '-';
    ShowItem *derefPtr = item->derefPtr, *deref = item->deref;
    item->derefPtr = item->deref = nullptr;
    ShowSuspend suspend(wd);
    ShowItem *after = item->next;
    while (after && after->parent)
        after = after->next;
    ShowPrev prev;
    if (item->next && item->next->parent) {
        while (item->next && item->next->parent) {
            ShowItem *m = item->next;
            Detach(wd, m);
            prev.push_back(m);
        }
        Detach(wd, item);
        delete item;
    } else {
        ShowRemoveItem(wd, item);
    }
    int savedLocals = ShowMakingLocals;
    ShowMakingLocals = locals;
    ShowItem *fresh = ShowCreateItem(wd, name.c_str(), after, &prev, nullptr, watch, 1, expanded);
    ShowMakingLocals = savedLocals;
    for (ShowItem *p : prev)
        FreeLine(p);
    if (fresh) {
        fresh->derefPtr = derefPtr;
        if (derefPtr)
            derefPtr->deref = fresh;
        if (deref && fresh->kind == SI_POINTER) {
            fresh->deref = deref;
            deref->derefPtr = fresh;
            ShowSetMark(wd, fresh, '-');
        } else if (deref) {
            deref->derefPtr = nullptr;
        }
    } else {
        if (derefPtr)
            derefPtr->deref = nullptr;
        if (deref)
            deref->derefPtr = nullptr;
    }
}

int is_unavailable_name(const char *text) {
    if (!text || !(isalpha((unsigned char)text[0]) || text[0] == '_'))
        return 0;
    const char *p = text;
    while (FTkIdentChar((unsigned char)*p))
        p++;
    std::string ident(text, p);
    if (p[0] == '-' && p[1] == '>') {
        p += 2;
        while (FTkIdentChar((unsigned char)*p))
            p++;
    }
    if (!v)
        return 0;
    int gone = 0;
    int silent = gfSilentParsing;
    gfSilentParsing = 1;
    try {
        RecoveryPoint rp;
        if (p[0] == '/' && p[1] != '/') {
            SER se = *vseInit;
            if (!(v->ppdCur && sym_search_local(v, ident.c_str(), v->ppdCur, 0, &se)) &&
                !sym_search_global(v, ident.c_str(), &se) && !sym_search_function_by_name(v, ident.c_str()))
                gone = 1;
        } else if (p[0] == '#') {
            SymProcedure *pd = sym_search_function_by_name(v, ident.c_str());
            ADRT pc = 0, fp = 0, ap = 0;
            if (pd && !PcFpApFIpd(&pc, &fp, &ap, &pd, -1))
                gone = 1;
        }
    } catch (const QpkUnwind &) {
        gone = p[0] == '#';
    }
    gfSilentParsing = silent;
    return gone;
}

// --- The chain of data windows and their refresh ---------------------------------------

void ShowAttach(ShowWinData *wd) {
    int n = 0;
    ShowWinData *last = nullptr;
    for (ShowWinData *w = ShowFirstWin; w; w = w->nextWin) {
        last = w;
        n++;
    }
    wd->index = n;
    wd->prevWin = last;
    wd->nextWin = nullptr;
    if (last)
        last->nextWin = wd;
    else
        ShowFirstWin = wd;
}

void ShowDetach(ShowWinData *wd) {
    for (ShowWinData *w = wd->nextWin; w; w = w->nextWin)
        w->index--;
    if (wd->prevWin)
        wd->prevWin->nextWin = wd->nextWin;
    else if (ShowFirstWin == wd)
        ShowFirstWin = wd->nextWin;
    if (wd->nextWin)
        wd->nextWin->prevWin = wd->prevWin;
    wd->nextWin = wd->prevWin = nullptr;
}

int ShowAutoLocals = 0;
ShowWinData *AutoLocalsWindow = nullptr;
SymProcedure *ShowLocalsFunction = nullptr;
uint32_t ShowLocalsFrame = 0;

namespace {

// The place of the selected line: top-level items up to it and member
// lines after the last of them.
struct Place {
    int items = 0, members = 0;
};

Place PlaceOf(ShowWinData *wd) {
    Place p;
    int line = 0;
    for (ShowItem *i = wd->first; i && line < wd->selected; i = i->next) {
        line += i->count();
        if (i->parent) {
            p.members++;
        } else {
            p.items++;
            p.members = 0;
        }
    }
    return p;
}

void SelectPlace(ShowWinData *wd, Place p) {
    int line = 0, items = 0, members = 0, chosen = 0;
    for (ShowItem *i = wd->first; i; i = i->next) {
        if (i->parent)
            members++;
        else {
            items++;
            members = 0;
        }
        line += i->count();
        if (items == p.items && members == p.members) {
            chosen = line;
            break;
        }
    }
    if (chosen)
        wd->selected = chosen;
}

}  // namespace

ShowScopeAtPc::ShowScopeAtPc(int on) : saved(v ? v->ppdCur : nullptr), active(on && v) {
    if (active && v->adrPC != ADRT_NONE)
        v->ppdCur = sym_search_function_by_address(v, v->adrPC);
}

ShowScopeAtPc::~ShowScopeAtPc() {
    if (active)
        v->ppdCur = saved;
}

void InvalidateShowWindow(void) {
    if (ShowFilling || !ShowFirstWin)
        return;
    ShowAddressFlag = GetBoolRes("data_print_address");
    bool renew = false;
    {
        ShowScopeAtPc scope(1);
        if (ShowAutoLocals && v && v->pid) {
            SymProcedure *fn = v->ppdCur;
            if (fn != ShowLocalsFunction || v->adrFP != ShowLocalsFrame) {
                ShowLocalsFunction = fn;
                ShowLocalsFrame = v->adrFP;
                renew = true;
            }
        }
        for (ShowWinData *wd = ShowFirstWin; wd; wd = wd->nextWin) {
            Place place = PlaceOf(wd);
            int top = wd->topLine;
            bool removed = false, old = false;
            ShowSuspend suspend(wd);
            for (ShowItem *i = wd->first; i;) {
                if (i->locals && renew) {
                    ShowItem *top_ = ShowTopOf(i);
                    ShowItem *after = top_->next;
                    while (after && after->parent)
                        after = after->next;
                    ShowRemoveItem(wd, top_);
                    removed = true;
                    i = after;
                } else if (i->watch && !i->parent) {
                    ShowItem *after = i->next;
                    while (after && after->parent)
                        after = after->next;
                    ShowRefreshItem(wd, i);
                    i = after;
                } else if (i->current) {
                    if (!i->lines.empty()) {
                        std::string &l = i->lines[0];
                        if (l.size() < 5)
                            l.resize(5, ' ');
                        l.replace(2, 3, "OLD");
                    }
                    i->current = 0;
                    old = true;
                    i = i->next;
                } else {
                    i = i->next;
                }
            }
            wd->topLine = std::max(1, std::min(top, std::max(1, wd->total - wd->rows + 1)));
            if (show_view.sync)
                show_view.sync(wd);
            if (!removed)
                SelectPlace(wd, place);
            if (old)
                wd->pending = 1;
        }
    }
    if (renew)
        ShowLocals(0, 1, 1);
}

ShowItem *ShowRewriteMember(ShowWinData *wd, const char *full, const std::string &name, const std::string &format,
                            ShowItem *parent, ShowItem *before, int depth) {
    SER se = *vseInit;
    if (!wd || !ParseExpr(full, &se, 1))
        return nullptr;
    DisplayMode mode{0, -1, 1};
    ModeFromText(format, &mode);
    int code = mode.format ? mode.format : DfFSe(&se, 1);
    unsigned bt = BasicTypeFSe(&se);
    bool structure = code == dfAggregate || (code == dfType && (bt == btStruct || bt == btClass) && IsAggregate(&se));
    char mark = structure ? '-' : code == dfAddress && TqFSe(&se, 0) != tqProc ? '+' : ' ';
    int kind = structure ? SI_STRUCT : mark == '+' ? SI_POINTER : SI_SCALAR;
    Capture cap;
    Capture *outer = vcap;
    vcap = &cap;
    int savedNest = vcNest;
    ShowItem *line = nullptr;
    int silent = gfSilentParsing;
    try {
        RecoveryPoint rp;
        gfSilentParsing = 1;
        vcNest = depth;
        cap.Out("%c   ", mark);
        Indent(4 * (depth + 1));
        PrintAddress(&se);
        cap.Out("%s/%s = ", name.c_str(), format.c_str());
        if (structure && se.tyRef) {
            line = ShowStructMembers(wd, &se, code != dfType, name, before, nullptr, parent);
        } else {
            if (SymTypeFSe(&se) == stNil)
                cap.Out("?");
            else
                PrintValue(&se, &mode);
            cap.Out(";");
            line = ShowLinkItem(wd, name.c_str(), parent, before, mark, cap.TakeOne(), kind);
        }
        gfSilentParsing = silent;
    } catch (const QpkUnwind &) {
        gfSilentParsing = silent;
        line = nullptr;
    }
    vcNest = savedNest;
    vcap = outer;
    if (line) {
        line->hasFormat = true;
        line->format = format;
    }
    return line;
}
