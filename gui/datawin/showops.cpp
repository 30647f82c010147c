// What the user does with the data windows' lines: adding expressions,
// watching, expanding and collapsing, updating and deleting, the locals of
// a frame, and the data monitor commands acting on data window #1.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "cmd/cmd.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/showitem.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "cpu/frame.h"
#include "expr/parser.h"
#include "expr/token.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "value/se.h"
#include "value/ty.h"

WINDOW SHOWWIN = nullptr;
ShowWinData *ShowCurData = nullptr;
int vfBypassDlg = 1;

namespace {

ShowWinData *OpenDefault(void) {
    ShowWinData *before = ShowCurData;
    int count = ShowWindows();
    try {
        DisplayWindow(nullptr, 4);
    } catch (const QpkUnwind &) {
        return nullptr;
    }
    return ShowWindows() > count && ShowCurData != before ? ShowCurData : nullptr;
}

// The busy pattern of an operation on a window's selected line.
struct Busy {
    bool ok = false;
    explicit Busy(ShowWinData *wd) {
        if (CmdInterpreterBusy()) {
            if (qpk_state != 3)
                xvt_scr_beep();
            return;
        }
        ok = true;
        SetCmdInterpreterBusy();
        mouse_pointer_suspended();
        UpdateControls(wd ? wd->win : nullptr);
        window = wd ? wd->win : nullptr;
    }
    ~Busy() {
        if (!ok)
            return;
        mouse_pointer_activated();
        SetCmdInterpreterRdy();
        UpdateControls(window);
    }
    WINDOW window = nullptr;
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
};

// The interpreter marked idle while a command runs an operation.
struct IdleInside {
    bool was = CmdInterpreterBusy();
    IdleInside() {
        if (was)
            SetCmdInterpreterRdy();
    }
    ~IdleInside() {
        if (was && !CmdInterpreterBusy())
            SetCmdInterpreterBusy();
    }
    IdleInside(const IdleInside &) = delete;
    IdleInside &operator=(const IdleInside &) = delete;
};

ShowItem *Selected(ShowWinData *wd) {
    ShowItem *item = FindItem(wd, wd ? wd->selected : 0, nullptr);
    if (item && item->kind == SI_CLOSE && item->parent)
        item = item->parent;
    return item;
}

ShowItem *NextTop(ShowItem *item) {
    ShowItem *after = ShowTopOf(item)->next;
    while (after && after->parent)
        after = after->next;
    return after;
}

void DestroyWindowOf(ShowWinData *wd) {
    if (show_view.destroy)
        show_view.destroy(wd);
}

}  // namespace

int ShowWindows(void) {
    int n = 0;
    for (ShowWinData *w = ShowFirstWin; w; w = w->nextWin)
        n++;
    return n;
}

ShowWinData *ShowDataOf(WINDOW win) {
    for (ShowWinData *w = ShowFirstWin; w; w = w->nextWin)
        if (w->win == win)
            return w;
    return nullptr;
}

ShowWinData *ShowOpenWindow(void) {
    return show_view.open ? show_view.open() : OpenDefault();
}

void ShowMakeCurrent(ShowWinData *wd) {
    ShowCurData = wd;
    SHOWWIN = wd ? wd->win : nullptr;
}

void ShowAddDataItem(WINDOW win, const char *expr, void *before, void *, int watch) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    bool opened = false;
    if (!wd) {
        wd = ShowOpenWindow();
        opened = wd != nullptr;
    } else if (wd->win) {
        xvt_vobj_raise(wd->win);
    }
    if (!wd || !ShowOneExpression(expr))
        return;
    ShowItem *item;
    {
        ShowScopeAtPc scope(watch);
        item = ShowCreateItem(wd, expr, static_cast<ShowItem *>(before), nullptr, nullptr, watch, 0, 0);
    }
    if (!item && opened)
        DestroyWindowOf(wd);
}

// --- The data monitor commands ------------------------------------------------------

void ShowAddDataItemByCmd(const char *text) {
    IdleInside idle;
    ShowWinData *wd = ShowFirstWin;
    bool opened = false;
    if (wd) {
        ShowMakeCurrent(wd);
        if (wd->win)
            xvt_vobj_raise(wd->win);
    } else {
        wd = ShowOpenWindow();
        opened = wd != nullptr;
    }
    if (!wd || !ShowOneExpression(text))
        return;
    Busy busy(wd);
    if (!busy.ok)
        return;
    ShowItem *item;
    {
        ShowScopeAtPc scope(1);
        item = ShowCreateItem(wd, text, nullptr, nullptr, nullptr, 1, 0, 0);
    }
    if (!item && opened)
        DestroyWindowOf(wd);
}

void ShowDeleteDataItemByCmd(int n) {
    ShowWinData *wd = ShowFirstWin;
    if (!wd)
        return;
    int k = 0;
    ShowItem *hit = nullptr;
    for (ShowItem *i = wd->first; i; i = i->next) {
        if (i->parent)
            continue;
        if (k++ == n) {
            hit = i;
            break;
        }
    }
    if (!hit)
        UError("Unknown data monitor id '%d'", n);
    ShowMakeCurrent(wd);
    IdleInside idle;
    ShowRemoveItem(wd, hit);
}

void ShowDisplayDataItemsByCmd(void) {
    ShowWinData *wd = ShowFirstWin;
    if (!wd) {
        Xprintf("No data being monitored in Data Window #1\n");
        return;
    }
    int k = 0;
    for (ShowItem *i = wd->first; i; i = i->next) {
        const std::string &line = i->lines.empty() ? std::string() : i->lines[0];
        if (!i->parent)
            Xprintf("%2d %s\n", k++, line.c_str());
        else
            Xprintf("          %.246s\n", line.c_str());
    }
}

// --- Operations on the selected line ---------------------------------------------------

void ShowWatchItem(WINDOW win) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    ShowItem *item = Selected(wd);
    if (!item)
        return;
    Busy busy(wd);
    if (!busy.ok)
        return;
    if (item->parent) {
        std::string text = form_full_name(item, nullptr) + "/" + (item->hasFormat ? item->format : "n");
        ShowScopeAtPc scope(1);
        ShowCreateItem(wd, text.c_str(), nullptr, nullptr, nullptr, 1, 0, 0);
        return;
    }
    if (!item->watch) {
        item->watch = 1;
        if (item->current) {
            ShowSetTag(wd, item, "WATCH");
        } else {
            ShowScopeAtPc scope(1);
            ShowRefreshItem(wd, item);
        }
    } else if (!item->locals) {
        item->watch = 0;
        ShowSetTag(wd, item, "     ");
    }
}

void ShowUpdateItem(WINDOW win) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    ShowItem *item = Selected(wd);
    if (!item)
        return;
    Busy busy(wd);
    if (!busy.ok)
        return;
    ShowScopeAtPc scope(ShowTopOf(item)->watch);
    ShowRefreshItem(wd, item);
}

void ShowUpdateAll(WINDOW win, int onlyOld) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    if (!wd)
        return;
    ShowSuspend suspend(wd);
    int top = wd->topLine;
    for (ShowItem *i = wd->first; i;) {
        ShowItem *after = NextTop(i);
        if (!(onlyOld && i->current)) {
            ShowScopeAtPc scope(i->watch);
            ShowRefreshItem(wd, i);
        }
        i = after;
    }
    wd->topLine = std::max(1, std::min(top, std::max(1, wd->total - wd->rows + 1)));
    ShowRedraw(wd);
}

void ShowDeleteItem(WINDOW win) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    ShowItem *item = Selected(wd);
    if (!item)
        return;
    Busy busy(wd);
    if (!busy.ok)
        return;
    ShowRemoveItem(wd, item);
}

void ShowDeleteAll(WINDOW win, int redraw) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    if (!wd)
        return;
    ShowDeleteAllLines(wd);
    if (redraw)
        ShowRedraw(wd);
}

void ShowDeleteOld(WINDOW win) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    if (!wd)
        return;
    ShowSuspend suspend(wd);
    for (ShowItem *i = wd->first; i;) {
        if (!i->current) {
            ShowItem *after = NextTop(i);
            ShowRemoveItem(wd, i);
            i = after;
        } else {
            i = i->next;
        }
    }
}

// Expands the '+' line: a pointer's target as a new item after the
// pointer's item, a structure or array in its place.
void ShowExpandItem(ShowWinData *wd, ShowItem *line) {
    if (!wd || !line || line->mark != '+')
        return;
    int depth = 0;
    std::string full = form_full_name(line, &depth);
    if (line->kind == SI_ARRAY) {
        SER se = *vseInit;
        if (ParseExpr(full.c_str(), &se, 1) && TqFSe(&se, 0) == tqArray && (uint64_t)se.rgBound[0] + 1 > 512 &&
            notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_ANS_YES,
                   "The expansion of \"%s\" could take a long time. \nDo you want to continue?",
                   full.c_str()) != NOTIFY_ANS_YES)
            return;
    }
    ShowItem *top = ShowTopOf(line);
    int watch = top->watch;
    if (line->parent && line->parent->kind == SI_ARRAY)
        watch = 0;
    ShowScopeAtPc scope(watch);
    if (line->kind == SI_POINTER) {
        std::string text = "*" + full + "/n";
        ShowItem *deref = ShowCreateItem(wd, text.c_str(), NextTop(line), nullptr, nullptr, watch, 0, 0);
        if (deref) {
            line->deref = deref;
            deref->derefPtr = line;
            ShowSetMark(wd, line, '-');
        }
        return;
    }
    if (line->kind != SI_STRUCT && line->kind != SI_ARRAY)
        return;
    ShowSuspend suspend(wd);
    ShowItem *parent = line->parent;
    ShowItem *after = line->next;
    bool topLevel = !parent;
    std::string name = line->name;
    int locals = line->locals;
    vcNest = depth;
    ShowUnlinkLine(wd, line);
    std::string text = full + "/n";
    int saved = ShowMakingLocals;
    ShowMakingLocals = locals;
    ShowItem *head = ShowCreateItem(wd, text.c_str(), after, nullptr, parent, watch, 1, 1);
    ShowMakingLocals = saved;
    vcNest = 0;
    if (head && !topLevel)
        head->name = name;
}

// Collapses the '-' line back to one line.
void ShowContractItem(ShowWinData *wd, ShowItem *line) {
    if (!wd || !line || line->mark != '-')
        return;
    if (line->kind == SI_POINTER) {
        ShowItem *deref = line->deref;
        ShowSetMark(wd, line, '+');
        for (ShowItem *i = line->next; i && deref; i = i->next)
            if (i == deref) {
                ShowRemoveItem(wd, deref);
                break;
            }
        line->deref = nullptr;
        return;
    }
    if (line->kind != SI_STRUCT && line->kind != SI_ARRAY)
        return;
    std::string name = line->name;
    ShowItem *parent = line->parent;
    int watch = line->watch, locals = line->locals, kind = line->kind;
    std::string first = line->lines.empty() ? std::string() : line->lines[0];
    if (line->kind == SI_STRUCT) {
        size_t at = first.find_first_of(":=");
        if (at != std::string::npos) {
            char c = at + 2 < first.size() ? first[at + 2] : ' ';
            first = first.substr(0, at + 1) + (c == 'u' ? " <union>" : c == 'c' ? " <CLASS>" : " <STRUCT>");
        }
        if (parent && parent->kind == SI_ARRAY) {
            size_t b = name.rfind('[');
            if (b != std::string::npos)
                name = name.substr(b);
        }
    }
    if (!first.empty())
        first[0] = '+';
    ShowSuspend suspend(wd);
    ShowItem *after = line->next;
    while (after && ShowDepth(after) > ShowDepth(line))
        after = after->next;
    ShowRemoveExpansion(wd, line);
    int saved = ShowMakingLocals;
    ShowMakingLocals = locals;
    ShowItem *item = ShowLinkItem(wd, name.c_str(), parent, after, '+', {first}, kind);
    ShowMakingLocals = saved;
    if (item)
        item->watch = watch;
}

// --- Locals ----------------------------------------------------------------------------

void ShowLocals(int level, int watch, int intoAuto) {
    if (!v || v->adrFP == 0) {
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_ANS_OK,
               "Cannot show the local variabes because there is not yet a stack frame.");
        return;
    }
    ShowWinData *busyOn = intoAuto ? nullptr : ShowCurData;
    std::unique_ptr<Busy> busy;
    if (!intoAuto) {
        busy = std::make_unique<Busy>(busyOn);
        if (!busy->ok)
            return;
    }
    // The frames from the PC outwards: their functions, level by level.
    std::vector<SymProcedure *> fns;
    ADRT pc = v->adrPC, fp = v->adrFP, ap = v->adrAP;
    fns.push_back(sym_search_function_by_address(v, pc));
    try {
        RecoveryPoint rp;
        int silent = gfSilentParsing;
        gfSilentParsing = 1;
        for (int i = 0; i < level; i++) {
            NextFrame(&fp, &ap, &pc);
            fns.push_back(fp ? sym_search_function_by_address(v, pc) : nullptr);
        }
        gfSilentParsing = silent;
    } catch (const QpkUnwind &) {
        gfSilentParsing = 0;
        return;
    }
    SymProcedure *fn = fns.back();
    if (!fn)
        return;
    const char *fname = sym_function_name(fn);
    std::string prefix;
    if (level > 0) {
        bool numbered = !fname || !tk_valid_C_identifier(fname) || fn == fns[0];
        for (int i = 1; i < level && !numbered; i++)
            numbered = fns[(size_t)i] == fn;
        prefix = numbered ? std::to_string(level) : std::string(fname);
        prefix += "#";
    }
    SymProcedure *savedScope = v->ppdCur;
    if (level == 0)
        v->ppdCur = fn;
    ShowWinData *wd = intoAuto && AutoLocalsWindow ? AutoLocalsWindow : ShowCurData;
    if (!wd)
        wd = ShowOpenWindow();
    if (wd) {
        bool skipTemps = GetBoolRes("load_application_c++_nd");
        int saved = ShowMakingLocals;
        ShowMakingLocals = intoAuto;
        SymRecord *sym = nullptr, *next = nullptr;
        while (sym_search_next_function_local(v, fn, pc, 1, sym, &next) && next) {
            sym = next;
            const char *name = sym->name;
            if (!name || (skipTemps && strncmp(name, "__T", 3) == 0))
                continue;
            std::string text = prefix + name + "/n";
            ShowCreateItem(wd, text.c_str(), nullptr, nullptr, nullptr, watch, 0, 0);
        }
        ShowMakingLocals = saved;
    }
    v->ppdCur = savedScope;
}
