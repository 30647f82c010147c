// What the user does with the data windows' lines: adding expressions,
// watching, expanding and collapsing, updating and deleting, the locals of
// a frame, and the data monitor commands acting on data window #1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "cmd/cmd.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/showitem.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/invoke.h"
#include "gui/shell/openers.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "cpu/frame.h"
#include "expr/parser.h"
#include "expr/token.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "target/target.h"
#include "expr/display.h"
#include "value/se.h"
#include "value/ty.h"

// Carries out what the user or a monitor command asks of the data windows' lines, and runs the
// dialogs for changing a variable and for the default display formats. An operation finds its
// window record from the window handle, or takes ShowCurData when the handle is null; the monitor
// commands take ShowFirstWin instead. Operations on one line then resolve the selected line, claim
// the interpreter through Busy and leave the evaluation and the line list to the item engine.
// ShowScopeAtPc surrounds evaluations so that watched items are read in the scope at the PC.
// Commands that already run inside the interpreter, and dialogs opened from a busy operation, are
// wrapped in IdleInside. ShowLocals feeds the engine one expression per local variable, and
// SetWatchingLocals uses it to fill the automatic locals window.
WINDOW SHOWWIN = nullptr;
ShowWinData *ShowCurData = nullptr;
int vfBypassDlg = 1;

namespace {

// Success is judged by effect: a window counts as opened only when the chain has grown and the
// current record has changed. An unwind out of DisplayWindow is taken as no window, so callers
// only have to test for null.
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
    // A caller must test ok and return when it is false: the interpreter is then running something
    // else and nothing has been claimed. The beep is left out while qpk_state is 3.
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
        // The handle is kept rather than the record, so the destructor can update the controls
        // without reading wd again.
        window = wd ? wd->win : nullptr;
    }
    // Releases only what the constructor claimed; a refused Busy must not mark the interpreter
    // ready under the operation that really holds it.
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
    // Remembers the state on entry, so that an IdleInside made while the interpreter is idle
    // changes nothing on either end.
    bool was = CmdInterpreterBusy();
    IdleInside() {
        if (was)
            SetCmdInterpreterRdy();
    }
    // Busy is put back only if it was set on entry and nothing has set it since. With a Busy
    // declared after this object, that one is destroyed first and leaves the interpreter ready,
    // and this then restores the command's own busy state.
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

// Skips the rest of the item's member, element and closing lines, which all have a parent. A
// dereference item has none, so it counts as a top-level item of its own and can be the result for
// its pointer's item.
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

// A null win would match a record whose window is not set, so the operations here test the handle
// first and use ShowCurData for null.
ShowWinData *ShowDataOf(WINDOW win) {
    for (ShowWinData *w = ShowFirstWin; w; w = w->nextWin)
        if (w->win == win)
            return w;
    return nullptr;
}

ShowWinData *ShowOpenWindow(void) {
    return show_view.open ? show_view.open() : OpenDefault();
}

// SHOWWIN and ShowCurData must name the same window; changing them together here keeps them in
// step.
void ShowMakeCurrent(ShowWinData *wd) {
    ShowCurData = wd;
    SHOWWIN = wd ? wd->win : nullptr;
}

void ShowAddDataItem(WINDOW win, const char *expr, void *before, void *, int watch) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    bool opened = false;
    if (!wd) {
        wd = ShowOpenWindow();
        // Remembers that the window was made for this expression alone, so that it can be taken
        // down again if the evaluation yields no item.
        opened = wd != nullptr;
    } else if (wd->win) {
        xvt_vobj_raise(wd->win);
    }
    if (!wd || !ShowOneExpression(expr))
        return;
    ShowItem *item;
    {
        // The inner block ends the scope change before the window may be destroyed below.
        ShowScopeAtPc scope(watch);
        item = ShowCreateItem(wd, expr, static_cast<ShowItem *>(before), nullptr, nullptr, watch, 0, 0);
    }
    if (!item && opened)
        DestroyWindowOf(wd);
}

// --- The data monitor commands ------------------------------------------------------

void ShowAddDataItemByCmd(const char *text) {
    // Must come before Busy: the command itself runs with the interpreter marked busy, and Busy
    // would refuse the operation otherwise.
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
        // Monitored items are created watched, so they are always evaluated in the scope at the
        // PC.
        ShowScopeAtPc scope(1);
        item = ShowCreateItem(wd, text, nullptr, nullptr, nullptr, 1, 0, 0);
    }
    if (!item && opened)
        DestroyWindowOf(wd);
}

// The id counts top-level items from 0, the same numbering ShowDisplayDataItemsByCmd prints. With
// the lines s, s.x and y, where s.x is a member of s, id 1 is y. A negative id matches nothing and
// ends in the error.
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
        // Only the first text line of an item is printed; an item without text prints as an empty
        // line but still uses up its number.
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
    // A member line can't be watched by itself, because watching belongs to the top-level item.
    // Its full expression is added as a new watched item at the end instead, with the line's own
    // format or "n": s.x without a format becomes "s.x/n". The member line stays as it is.
    if (item->parent) {
        std::string text = form_full_name(item, nullptr) + "/" + (item->hasFormat ? item->format : "n");
        ShowScopeAtPc scope(1);
        ShowCreateItem(wd, text.c_str(), nullptr, nullptr, nullptr, 1, 0, 0);
        return;
    }
    if (!item->watch) {
        item->watch = 1;
        // A current item already shows the right value, so writing the tag is enough. One marked
        // old is evaluated again, in the scope at the PC because it is now watched.
        if (item->current) {
            ShowSetTag(wd, item, "WATCH");
        } else {
            ShowScopeAtPc scope(1);
            ShowRefreshItem(wd, item);
        }
    } else if (!item->locals) {
        // Automatic locals never get here and so stay watched. The five blanks cover exactly the
        // five letters of "WATCH".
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
    // A member line has its watch state looked up on its top-level item, so the whole group is
    // evaluated in one scope.
    ShowScopeAtPc scope(ShowTopOf(item)->watch);
    ShowRefreshItem(wd, item);
}

void ShowUpdateAll(WINDOW win, int onlyOld) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    if (!wd)
        return;
    // Drawing is held back during the loop, so the window is redrawn once at the end and not for
    // each item.
    ShowSuspend suspend(wd);
    int top = wd->topLine;
    for (ShowItem *i = wd->first; i;) {
        // Taken before the refresh, so that the walk does not have to read i afterwards.
        ShowItem *after = NextTop(i);
        if (!(onlyOld && i->current)) {
            ShowScopeAtPc scope(i->watch);
            ShowRefreshItem(wd, i);
        }
        i = after;
    }
    // Returns to the old scroll position as far as the new line count allows. With 10 rows and 30
    // lines the last top line is 21, so a saved 25 becomes 21; with only 5 lines the inner max
    // gives 1.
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
            // The successor is looked up while the old item is still linked, and it lies beyond
            // all lines of the group being removed.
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
    // form_full_name also reports the nesting depth, which the structure and array case passes on
    // through vcNest.
    int depth = 0;
    std::string full = form_full_name(line, &depth);
    if (line->kind == SI_ARRAY) {
        // The question comes before any line is touched, so answering No leaves the window
        // unchanged. A bound of 511 gives 512 elements and expands at once; 512 gives 513 and
        // asks. If the expression does not parse as an array, there is no question and the
        // expansion goes on.
        SER se = *vseInit;
        if (ParseExpr(full.c_str(), &se, 1) && TqFSe(&se, 0) == tqArray && (uint64_t)se.rgBound[0] + 1 > 512 &&
            notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_YES,
                   "The expansion of \"%s\" could take a long time. \nDo you want to continue?",
                   full.c_str()) != NOTIFY_ANS_YES)
            return;
    }
    ShowItem *top = ShowTopOf(line);
    int watch = top->watch;
    // Elements of an array are expanded unwatched even below a watched item, so the scope chosen
    // next is not moved to the PC for them.
    if (line->parent && line->parent->kind == SI_ARRAY)
        watch = 0;
    ShowScopeAtPc scope(watch);
    if (line->kind == SI_POINTER) {
        // The target of p is evaluated as "*p/n" and becomes a separate top-level item directly
        // after the item that holds the pointer line.
        std::string text = "*" + full + "/n";
        ShowItem *deref = ShowCreateItem(wd, text.c_str(), NextTop(line), nullptr, nullptr, watch, 0, 0);
        if (deref) {
            // Both links are set together, and the mark turns to '-' only when the target could be
            // evaluated; a failed dereference leaves the line expandable.
            line->deref = deref;
            deref->derefPtr = line;
            ShowSetMark(wd, line, '-');
        }
        return;
    }
    if (line->kind != SI_STRUCT && line->kind != SI_ARRAY)
        return;
    ShowSuspend suspend(wd);
    // Everything still needed from the line is copied before ShowUnlinkLine, since the line is
    // replaced by a newly created item in the same place and is not read again.
    ShowItem *parent = line->parent;
    ShowItem *after = line->next;
    bool topLevel = !parent;
    std::string name = line->name;
    int locals = line->locals;
    vcNest = depth;
    ShowUnlinkLine(wd, line);
    std::string text = full + "/n";
    int saved = ShowMakingLocals;
    // The new lines are made with the old line's locals value in force, so that expanding an
    // automatic local does not turn it into an ordinary item, or the other way round.
    ShowMakingLocals = locals;
    ShowItem *head = ShowCreateItem(wd, text.c_str(), after, nullptr, parent, watch, 1, 1);
    ShowMakingLocals = saved;
    vcNest = 0;
    // The item was created from the full expression, but a member line must carry only its own
    // name, because form_full_name builds the expression from the names of the line and its
    // parents.
    if (head && !topLevel)
        head->name = name;
}

// Collapses the '-' line back to one line.
void ShowContractItem(ShowWinData *wd, ShowItem *line) {
    if (!wd || !line || line->mark != '-')
        return;
    if (line->kind == SI_POINTER) {
        ShowItem *deref = line->deref;
        // The mark is reset first, whether or not the target item is still there.
        ShowSetMark(wd, line, '+');
        // The target may have been deleted separately, so the pointer is only compared against the
        // lines that follow and removed if it is found among them. The search can start at
        // line->next because the target is inserted behind its pointer's item.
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
    // Name, flags and text are saved now because the line goes away with its expansion below.
    std::string name = line->name;
    ShowItem *parent = line->parent;
    int watch = line->watch, locals = line->locals, kind = line->kind;
    std::string first = line->lines.empty() ? std::string() : line->lines[0];
    if (line->kind == SI_STRUCT) {
        // The text after the first ":" or "=" gives way to a short type label, chosen by the first
        // letter of the word behind the separator and one blank. "- s = union u {" becomes "- s =
        // <union>", and the mark is then changed to give "+ s = <union>". Without a separator the
        // text is kept.
        size_t at = first.find_first_of(":=");
        if (at != std::string::npos) {
            char c = at + 2 < first.size() ? first[at + 2] : ' ';
            first = first.substr(0, at + 1) + (c == 'u' ? " <union>" : c == 'c' ? " <CLASS>" : " <STRUCT>");
        }
        if (parent && parent->kind == SI_ARRAY) {
            // An element is named by its last index alone: "a[3]" becomes "[3]" and "m[1][2]"
            // becomes "[2]".
            size_t b = name.rfind('[');
            if (b != std::string::npos)
                name = name.substr(b);
        }
    }
    if (!first.empty())
        first[0] = '+';
    ShowSuspend suspend(wd);
    // Finds the first line that is not nested below this one, before the removal, so that the
    // collapsed line can be linked in the same position.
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
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot show the local variabes because there is not yet a stack frame.");
        return;
    }
    // Filling the automatic locals bypasses the busy check, so it can also run while the
    // interpreter is marked busy. For a user request the Busy object sits in a unique_ptr so that
    // it lasts to the end of the function.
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
    int silent = gfSilentParsing;
    try {
        RecoveryPoint rp;
        // Walking the frames may unwind, so silent parsing is switched back on both ways out.
        gfSilentParsing = 1;
        for (int i = 0; i < level; i++) {
            NextFrame(&fp, &ap, &pc);
            // Once the chain of frames ends the level gets a null function, and a request for that
            // level returns below without adding anything.
            fns.push_back(fp ? sym_search_function_by_address(v, pc) : nullptr);
        }
        gfSilentParsing = silent;
    } catch (const QpkUnwind &) {
        gfSilentParsing = silent;
        return;
    }
    SymProcedure *fn = fns.back();
    if (!fn)
        return;
    const char *fname = sym_function_name(fn);
    std::string prefix;
    if (level > 0) {
        // Chooses between "function#" and "level#" in front of the variable. The function name is
        // used only if it is a valid C identifier and no frame nearer to the PC runs the same
        // function. With f called by f called by main, level 1 gives "1#x", because f is also
        // level 0, while level 2 gives "main#x".
        bool numbered = !fname || !tk_valid_C_identifier(fname) || fn == fns[0];
        for (int i = 1; i < level && !numbered; i++)
            numbered = fns[(size_t)i] == fn;
        prefix = numbered ? std::to_string(level) : std::string(fname);
        prefix += "#";
    }
    SymProcedure *savedScope = v->ppdCur;
    // Only level 0 has no prefix to name its function, so the current scope is set to it while the
    // bare names are evaluated.
    if (level == 0)
        v->ppdCur = fn;
    // Automatic locals go to their own window once it is set, even if another data window is
    // current.
    ShowWinData *wd = intoAuto && AutoLocalsWindow ? AutoLocalsWindow : ShowCurData;
    if (!wd)
        wd = ShowOpenWindow();
    if (wd) {
        bool skipTemps = GetBoolRes("load_application_c++_nd");
        int saved = ShowMakingLocals;
        ShowMakingLocals = intoAuto;
        SymRecord *sym = nullptr, *next = nullptr;
        // The search goes on from the symbol passed in, so sym has to advance before the test that
        // may skip a name; otherwise a skipped local would be found again and again.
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

// --- Modify, reformat, new expressions -----------------------------------------------------

long (*show_invoke)(int rid, void *arg) = invoke;

namespace {

constexpr int kModVarRid = 157;
enum { kMvOk = 1, kMvCancel = 2, kMvHelp = 3, kMvName = 5, kMvValue = 7, kMvShow = 8 };
// Longest name the dialog reads, and the command name=value it builds.
constexpr size_t kMvNameMax = 999, kMvLineMax = 999;

// The value part of a one-line item: after the last ":" or "=", up to the
// first ";" or blank; a string value gives none.
std::string ValueOfLine(const ShowItem *item) {
    if (!item || item->count() != 1 ||
        !(item->kind == SI_SCALAR || item->kind == SI_POINTER || item->kind == SI_ARRAY))
        return std::string();
    const std::string &line = item->lines[0];
    // The last separator is used, since earlier ones may belong to an address or label in front:
    // "0x100: x = 5; more" gives "5". When neither ";" nor a blank follows, the value runs to the
    // end of the line.
    size_t sep = line.find_last_of(":=");
    if (sep == std::string::npos)
        return std::string();
    size_t at = line.find_first_not_of(' ', sep + 1);
    if (at == std::string::npos || line[at] == '"')
        return std::string();
    return line.substr(at, line.find_first_of("; ", at) - at);
}

}  // namespace

ModVarRequest ShowModVarRequestFor(ShowWinData *wd, ShowItem *line, const char *text) {
    ModVarRequest r{wd ? wd->win : nullptr, std::string(), std::string(), 0, 0};
    if (!line)
        return r;
    if (line->parent) {
        r.name = form_full_name(line, nullptr);
    } else {
        r.name = line->name;
        // A top-level name carries its display format, which has no place in an assignment. Only
        // the part after the last slash is cut: "a/b/d" becomes "a/b". A slash in the first
        // position is kept.
        size_t slash = r.name.rfind('/');
        if (slash != std::string::npos && slash > 0)
            r.name.resize(slash);
    }
    if (text) {
        r.value = text;
        // On the way in, accepted tells the dialog that the value was typed by the user and not
        // read from the line.
        r.accepted = 1;
    } else {
        r.value = ValueOfLine(line);
    }
    return r;
}

void ShowModifyItem(WINDOW win, const char *text) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    ShowItem *item = Selected(wd);
    if (!item)
        return;
    Busy busy(wd);
    if (!busy.ok)
        return;
    int watch = ShowTopOf(item)->watch;
    ModVarRequest req = ShowModVarRequestFor(wd, item, text);
    {
        // The dialog passes an assignment to the interpreter while it is open, so the busy state
        // held by this operation is lifted for that time.
        IdleInside idle;
        ShowScopeAtPc scope(watch);
        // req lives on this stack frame and is read right after the call, so the invoker must not
        // return before the dialog is finished with it.
        show_invoke(kModVarRid, &req);
    }
    ShowSuspend suspend(wd);
    if (!req.accepted)
        return;
    // An edited name, or Show, asks for a different expression, so it gets a new item and the
    // selected one is left alone. Otherwise only an unwatched line is evaluated again here.
    if (req.nameChanged) {
        std::string added = req.name + "/n";
        ShowScopeAtPc scope(watch);
        ShowCreateItem(wd, added.c_str(), nullptr, nullptr, nullptr, watch, 0, 0);
    } else if (!watch) {
        ShowRefreshItem(wd, item);
    }
}

long invoke_D_MODVAR(void *arg) {
    auto *req = static_cast<ModVarRequest *>(arg);
    if (!req)
        return 0;
    return reinterpret_cast<long>(dlg_open(kModVarRid, req->window, DLG_BESIDE_PARENT, D_MODVAR_eh,
                                           reinterpret_cast<long>(req)));
}

// The request is reached through the dialog's data value, so the results are written straight into
// the caller's object.
long D_MODVAR_eh(WINDOW dlg, EVENT *ev) {
    auto *req = reinterpret_cast<ModVarRequest *>(xvt_vobj_get_data(dlg));
    if (!ev || !req)
        return 0;
    switch (ev->type) {
    case E_CREATE: {
        if (WINDOW c = xvt_win_get_ctl(dlg, kMvName)) {
            history_ctl_add(c, kModVarRid, kMvName);
            xvt_vobj_set_title(c, req->name.c_str());
        }
        if (WINDOW c = xvt_win_get_ctl(dlg, kMvValue)) {
            history_ctl_add(c, kModVarRid, kMvValue);
            xvt_vobj_set_title(c, req->value.c_str());
            // After a typed start the caret goes behind the first character, so that further
            // typing continues the value; a value taken from the line is selected whole, so that
            // typing replaces it.
            if (req->accepted)
                xvt_ctl_set_text_sel(c, 1, 1);
            else
                xvt_ctl_set_text_sel(c, 0, 32767);
        }
        // From here on both flags are results. Cancel and closing the dialog do not touch them,
        // which ShowModifyItem reads as nothing accepted.
        req->accepted = req->nameChanged = 0;
        break;
    }
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case kMvOk: {
            std::string name, value;
            if (!dlg_text_within(dlg, kMvName, kMvNameMax, "name", &name))
                break;
            // The limit holds for the whole "name=value" text, with one character set aside for
            // the "=": a name of 10 characters leaves 988 for the value. A failed check leaves the
            // dialog open.
            if (!dlg_text_within(dlg, kMvValue, kMvLineMax - 1 - name.size(), "value", &value))
                break;
            if (!ShowOneExpression(name.c_str()) || !ShowOneExpression(value.c_str()))
                break;
            if (name != req->name) {
                req->name = name;
                req->nameChanged = 1;
                history_add_value(xvt_win_get_ctl(dlg, kMvName), name.c_str(), kModVarRid, kMvName);
            }
            if (!value.empty())
                history_add_value(xvt_win_get_ctl(dlg, kMvValue), value.c_str(), kModVarRid, kMvValue);
            std::string line = name + "=" + value;
            // The assignment is handed over before accepted is set and the dialog closes, so that
            // the caller refreshes its line only afterwards.
            HandleWinCmdInput(req->window, line.c_str());
            req->accepted = 1;
            xvt_vobj_destroy(dlg);
            break;
        }
        case kMvCancel:
            xvt_vobj_destroy(dlg);
            break;
        case kMvHelp:
            qpk_help(kModVarRid);
            break;
        case kMvName:
        case kMvValue:
            break;
        case kMvShow:
            // Show sends no assignment. Setting both flags makes ShowModifyItem add the named
            // expression as a new item, even if the name was not edited.
            req->accepted = req->nameChanged = 1;
            req->name = dlg_text(dlg, kMvName);
            xvt_vobj_destroy(dlg);
            break;
        default:
            dlg_unrecognized_control("D_MODVAR", DLG_ROUTE_POST_ERROR);
            break;
        }
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    default:
        break;
    }
    return 0;
}

void ShowReformatItem(WINDOW win) {
    ShowWinData *wd = win ? ShowDataOf(win) : ShowCurData;
    ShowItem *item = Selected(wd);
    if (!item)
        return;
    Busy busy(wd);
    if (!busy.ok)
        return;
    std::string text;
    if (item->parent) {
        // The format is stored on the line as well, so the chooser starts from "n" when the line
        // never had one of its own.
        if (!item->hasFormat) {
            item->hasFormat = true;
            item->format = "n";
        }
        text = item->name + "/" + item->format;
    } else {
        text = item->name.substr(0, 127);
        if (text.find('/') == std::string::npos) {
            notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                   "Cannot reformat using the expression \"%s\" because has an invalid display expression.",
                   text.c_str());
            return;
        }
    }
    ExprEvalRequest req{};
    req.parent = win;
    req.mode = EXPR_MODE_CHOOSER;
    snprintf(req.expr, sizeof req.expr, "%s", text.c_str());
    req.evaluateAtOnce = 1;
    {
        IdleInside idle;
        show_invoke(143, &req);
    }
    if (!req.accepted)
        return;
    std::string back = req.expr;
    // Only the part after the last slash is taken from the answer; changes to the expression
    // itself in the dialog have no effect on the line.
    size_t slash = back.rfind('/');
    if (slash == std::string::npos) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot reformat using the expression \"%s\" because has an invalid display expression.",
               back.c_str());
        return;
    }
    std::string format = back.substr(slash + 1);
    if (!ShowOneExpression(format.c_str()))
        return;
    ShowItem *top = ShowTopOf(item);
    if (!item->parent) {
        size_t own = item->name.rfind('/');
        // Keeps the expression and its slash and replaces the rest: "count/d" with the new format
        // "x" becomes "count/x", which the refresh then evaluates.
        item->name = item->name.substr(0, own + 1) + format;
        ShowScopeAtPc scope(item->watch);
        ShowRefreshItem(wd, item);
        return;
    }
    // A member or element line: written again in its place with the format,
    // as one line (a structure as its expansion).
    ShowSuspend suspend(wd);
    int depth = 0;
    std::string full = form_full_name(item, &depth);
    ShowItem *parent = item->parent;
    std::string name = item->name;
    ShowItem *after = item->next;
    while (after && ShowDepth(after) > ShowDepth(item))
        after = after->next;
    ShowScopeAtPc scope(top->watch);
    SER se = *vseInit;
    // Tried before the old lines are removed: ShowRewriteMember writes nothing for an expression
    // that fails, and the member would then vanish from the window.
    if (!ParseExpr(full.c_str(), &se, 1))
        return;
    ShowRemoveExpansion(wd, item);
    ShowRewriteMember(wd, full.c_str(), name, format, parent, after, depth);
    ShowRedraw(wd);
}

void ShowNewExpr(WINDOW win, WINDOW from) {
    ShowWinData *src = from ? ShowDataOf(from) : nullptr;
    ShowItem *item = src ? Selected(src) : nullptr;
    // Static, because the pointer is handed to a dialog that may keep running after this function
    // returns. Each call overwrites the previous request.
    static ExprEvalRequest req;
    req = ExprEvalRequest{};
    req.parent = win;
    req.mode = EXPR_MODE_WINDOW;
    snprintf(req.expr, sizeof req.expr, "%s", item ? form_full_name(item, nullptr).c_str() : "");
    req.evaluateAtOnce = 1;
    // An evaluation window that is already open is given the new expression as a user event, so no
    // second one is opened.
    if (EXPRESSION_DLG) {
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = EXPRESSION_USER_SHOW;
        ev.v.user.ptr = &req;
        xvt_win_dispatch_event(EXPRESSION_DLG, &ev);
    } else {
        show_invoke(143, &req);
    }
}

// --- The automatic locals -----------------------------------------------------------------

void SetWatchingLocals(int id) {
    // Id 1275 turns the automatic locals off; 1276 and 1277 turn them on, the latter in a window
    // of their own. Asking for the state already in force does nothing.
    bool on = id == 1276 || id == 1277;
    if (id == 1275) {
        if (!ShowAutoLocals)
            return;
        ShowAutoLocals = 0;
    } else if (on) {
        if (ShowAutoLocals)
            return;
        ShowAutoLocals = 1;
        ShowLocalsFunction = nullptr;
    } else {
        return;
    }
    bool opened = false;
    // With no data window at all, one is opened here for either id; opened then keeps 1277 from
    // opening a second.
    if (on && !ShowFirstWin)
        opened = ShowOpenWindow() != nullptr;
    if (!on) {
        for (ShowWinData *w = ShowFirstWin; w; w = w->nextWin) {
            ShowSuspend suspend(w);
            for (ShowItem *i = w->first; i;) {
                // Only top-level locals are removed, each with its group, and every window is
                // searched because locals lines may stand in more than one.
                if (i->locals && !i->parent) {
                    ShowItem *after = NextTop(i);
                    ShowRemoveItem(w, i);
                    i = after;
                } else {
                    i = i->next;
                }
            }
        }
        if (ShowWinData *a = AutoLocalsWindow) {
            // Cleared before the window is renamed or destroyed, so that the global never refers
            // to a record that is gone.
            AutoLocalsWindow = nullptr;
            // A window that still holds other lines stays open and gets an ordinary title back:
            // "Data" when it is the only one, otherwise its number counted from 1. An empty one is
            // taken down.
            if (a->total > 0) {
                if (a->win) {
                    char t[32];
                    if (ShowWindows() == 1)
                        snprintf(t, sizeof t, "Data");
                    else
                        snprintf(t, sizeof t, "Data Window #%d", a->index + 1);
                    xvt_vobj_set_title(a->win, t);
                }
            } else {
                DestroyWindowOf(a);
            }
        }
        return;
    }
    if (id == 1277 && !opened)
        ShowOpenWindow();
    // Has to be set before ShowLocals, which fills this window when called for the automatic
    // locals.
    AutoLocalsWindow = ShowCurData;
    if (!AutoLocalsWindow)
        return;
    ShowLocals(0, 1, 1);
    if (AutoLocalsWindow && AutoLocalsWindow->win) {
        xvt_vobj_set_title(AutoLocalsWindow->win, "All Local Variables");
        UpdateControls(AutoLocalsWindow->win);
    }
}

// --- Default display formats (D_FORMTYPE) -------------------------------------------------

namespace {

constexpr int kFormTypeRid = 158;

struct FormTypeState {
    int str, flt, integer, uns, chr, sixth;
    char address[20];
};

// The control ids of each set of radio buttons. ChoiceOf has to cover the same ranges, or a click
// would be stored without moving the check mark.
const std::vector<int> kGroups[] = {{14, 15, 16}, {28, 29}, {4, 5, 6, 7}, {9, 10, 11, 12}, {18, 19, 20, 21},
                                    {23, 24, 25, 26}};

// Checks id and unchecks the others of its group.
void CheckInGroup(WINDOW dlg, int id) {
    for (const std::vector<int> &g : kGroups) {
        if (std::find(g.begin(), g.end(), id) == g.end())
            continue;
        // Controls that the dialog does not have are left out of the list, and an id that is in no
        // group changes nothing.
        std::vector<WINDOW> ctls;
        for (int c : g)
            if (WINDOW w = xvt_win_get_ctl(dlg, c))
                ctls.push_back(w);
        WINDOW on = xvt_win_get_ctl(dlg, id);
        if (on && !ctls.empty())
            xvt_ctl_check_radio_button(on, ctls.data(), (int)ctls.size());
        return;
    }
}

// Null means the id is not a radio button, and the event handler then goes on to test the other
// controls.
int *ChoiceOf(FormTypeState *s, int id) {
    if (id >= 14 && id <= 16)
        return &s->flt;
    if (id == 28 || id == 29)
        return &s->str;
    if (id >= 4 && id <= 7)
        return &s->integer;
    if (id >= 9 && id <= 12)
        return &s->uns;
    if (id >= 18 && id <= 21)
        return &s->chr;
    if (id >= 23 && id <= 26)
        return &s->sixth;
    return nullptr;
}

// An unchanged value is not written to the settings, so OK without edits leaves them alone.
void SetIfChanged(int32_t *value, int to, const char *setting, const char *text) {
    if (*value == to)
        return;
    *value = to;
    SetRes(setting, text);
}

void ApplyDefaultFormats(WINDOW dlg, FormTypeState *s) {
    switch (s->flt) {
    case 14: SetIfChanged(&viFltDf, 6, "tdefault_flt", "e"); break;
    case 15: SetIfChanged(&viFltDf, 5, "tdefault_flt", "f"); break;
    case 16: SetIfChanged(&viFltDf, 7, "tdefault_flt", "g"); break;
    default: break;
    }
    static const struct {
        int id, df, udf;
        const char *text;
    } kInts[] = {{4, 1, 2, "d"}, {5, 4, 4, "x"}, {6, 3, 3, "o"}, {7, 8, 8, "c"}};
    // Signed and unsigned formats share one choice, and the setting is written if either differs.
    // Control 5 stores 4 in both and "x"; control 4 stores 1 for signed and 2 for unsigned with
    // "d".
    for (const auto &k : kInts)
        if (s->integer == k.id && (viIntDf != k.df || viUintDf != k.udf)) {
            viIntDf = k.df;
            viUintDf = k.udf;
            SetRes("tdefault_int", k.text);
        }
    static const struct {
        int id, df;
        const char *text;
    } kChars[] = {{18, 8, "c"}, {19, 1, "d"}, {20, 4, "x"}, {21, 3, "o"}};
    for (const auto &k : kChars)
        if (s->chr == k.id)
            SetIfChanged(&viCharDf, k.df, "tdefault_char", k.text);
    int noAscii = s->str == 29;
    if (vfNoShowASCII != noAscii) {
        vfNoShowASCII = noAscii;
        SetBoolRes("tdefault_str", noAscii);
    }
    // The old value is read before the check box is stored, since the test at the end compares the
    // two.
    int printAddress = GetBoolRes("data_print_address");
    SetBoolRes("bypass_dlg", dlg_checked(dlg, 32));
    SetBoolRes("data_print_address", dlg_checked(dlg, 33));
    std::string address;
    if (dlg_text_within(dlg, 31, 19, "address format", &address) && address != (vsbFmt)) {
        // The text is put between quotes in an "f" command, where a quote of its own would end it
        // early; such a format is not applied.
        if (address.find('"') == std::string::npos) {
            std::string line = "f \"" + address + "\"";
            HandleWinCmdInput(nullptr, line.c_str());
        }
    }
    // s must not be used after this, because the destroy event frees it.
    xvt_vobj_destroy(dlg);
    // Item lines contain their location as text, so switching addresses on or off requires the
    // data windows to be evaluated again.
    if (printAddress != GetBoolRes("data_print_address"))
        InvalidateShowWindow();
}

}  // namespace

long D_FORMTYPE_eh(WINDOW dlg, EVENT *ev) {
    auto *s = reinterpret_cast<FormTypeState *>(xvt_vobj_get_data(dlg));
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_CREATE: {
        // The dialog is opened with no data, so its state is made here and attached to the window.
        // When that fails s stays null, which the control case tests for and free accepts.
        s = static_cast<FormTypeState *>(calloc(1, sizeof(FormTypeState)));
        if (!s) {
            notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Insufficient heap space to dispatch dialog");
            xvt_vobj_destroy(dlg);
            break;
        }
        xvt_vobj_set_data(dlg, reinterpret_cast<long>(s));
        snprintf(s->address, sizeof s->address, "%s", vsbFmt);
        // Translates the formats in force back to button ids, the reverse of ApplyDefaultFormats.
        // A value without a button falls back to a default, such as 15 for floating point, and OK
        // then stores that default.
        s->flt = viFltDf == 5 ? 15 : viFltDf == 6 ? 14 : viFltDf == 7 ? 16 : 15;
        s->integer = viIntDf == 3 ? 6 : viIntDf == 4 ? 5 : viIntDf == 8 ? 7 : 4;
        s->uns = 9;
        s->chr = viCharDf == 1 ? 19 : viCharDf == 3 ? 21 : viCharDf == 4 ? 20 : 18;
        s->sixth = 23;
        s->str = vfNoShowASCII ? 29 : 28;
        dlg_check(dlg, 32, GetBoolRes("bypass_dlg"));
        dlg_check(dlg, 33, GetBoolRes("data_print_address"));
        for (int id : {s->flt, s->str, s->integer, s->uns, s->chr, s->sixth})
            CheckInGroup(dlg, id);
        dlg_set_text(dlg, 31, s->address);
        // In the groups of 9 and 23 this leaves only the first button available.
        for (int id : {10, 11, 12, 17, 24, 25, 26})
            dlg_enable(dlg, id, false);
        break;
    }
    case E_CONTROL: {
        if (!s)
            break;
        int id = ev->v.ctl.id;
        if (int *choice = ChoiceOf(s, id)) {
            *choice = id;
            CheckInGroup(dlg, id);
        } else if (id == 17 || id == 32 || id == 33) {
            // The check boxes are switched by hand here, and their state is read only when OK is
            // used.
            dlg_check(dlg, id, !dlg_checked(dlg, id));
        } else if (id == 1) {
            ApplyDefaultFormats(dlg, s);
        } else if (id == 2) {
            xvt_vobj_destroy(dlg);
        } else if (id == 3) {
            qpk_help(kFormTypeRid);
        } else if (id != 31) {
            dlg_unrecognized_control("D_FORMTYPE", DLG_ROUTE_NOTIFY);
        }
        break;
    }
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_DESTROY:
        free(s);
        xvt_vobj_set_data(dlg, 0);
        break;
    default:
        break;
    }
    return 0;
}

// Passes 0 as the dialog's data; D_FORMTYPE_eh allocates its own state when the dialog is created.
long invoke_D_FORMTYPE(void *parent) {
    return reinterpret_cast<long>(
        dlg_open(kFormTypeRid, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_FORMTYPE_eh, 0));
}
