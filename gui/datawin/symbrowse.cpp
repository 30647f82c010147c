// The symbol browser. The tree lives in the dialog layer's tree control; each
// node carries an SbNodeContext the browser owns and frees with the node.
// Folders get one placeholder child and an expand call-back so that a
// program of many symbols opens at once; a folder is filled completely the
// first time it is opened or a search passes through it.
#include "gui/datawin/symbrowse.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "cmd/shell_hooks.h"
#include "cpu/reg.h"
#include "exec/process.h"
#include "expr/display.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "gui/shell/ximage.h"
#include "platform/widgets/listtree.h"
#include "platform/xvt/xvt.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>
#include "support/avl.h"
#include "support/error.h"
#include "support/files.h"
#include "support/res.h"
#include "support/wildcard.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "target/adr.h"
#include "target/target.h"
#include "value/se.h"
#include "value/ty.h"

namespace {

// The numbers are the ids by which the dialog's child widgets are looked up and by which control
// events arrive in Control. kRid names the dialog itself and serves three uses that must agree:
// creating the dialog, opening its help, and keying the search history of the pattern field.
enum {
    kRid = 207,
    kOk = 1,
    kCancel = 2,
    kHelp = 4,
    kTree = 5,
    kPattern = 6,
    kSearch = 7,
    kShowFunctions = 8,
    kShowVariables = 9,
    kShowLabels = 10,
    kShowClasses = 11,
    kTypeInfo = 12,
    kImages = 13,
    kSort = 14,
    kCollapse = 15,
};

// Everything the one open browser knows. Create resets it as a whole and Destroy gives back what
// it owns, so a new member with an initializer here starts clean for each dialog; a member that
// owns something also needs a line in Destroy.
struct State {
    Widget dialog = nullptr;
    Widget tree = nullptr;
    Widget tips = nullptr;
    // Borrowed, not owned: when opened through symbol_browser it is a local variable of that
    // function, so this pointer must be cleared before that call returns.
    SymbolBrowserRequest *request = nullptr;
    // Which groups of nodes the tree currently holds. Later fills read these flags too: a function
    // folder opened after variables were switched on gets parameters and locals through
    // FillFolder.
    int showModules = 0, showFunctions = 0, showVariables = 0, showLabels = 0, showClasses = 0;
    int typeInfo = 0, images = 0, sort = 0;
    // The last pattern searched for, with blanks trimmed. SearchControl compares against it so
    // that repeating a search does not add the same history entry again.
    std::string pattern;
    // A running count per node kind. AddNode stamps each node with the next number, which lets
    // CompareSerials bring back the order of insertion after a sort by name.
    int serials[SB_KINDS] = {};
    // Per node kind the tree's image index of a closed and of an open node
    // (-1 none).
    int closedImage[SB_KINDS] = {}, openImage[SB_KINDS] = {};
    // The buttons' images (their pixmaps live as long as the list).
    rgui_imagelist_t *buttonImages = nullptr;
    // Every node context made and not yet freed: the tree control may be
    // gone before the dialog's M_DESTROY arrives.
    std::unordered_set<SbNodeContext *> contexts;
    // The size Layout last worked for. No real size equals -1, so the first size event is laid
    // out.
    int laidWidth = -1, laidHeight = -1;
    // Closed (hidden) and waiting to be destroyed: controls are ignored.
    bool closing = false;
    // The pending time-out set by Close, 0 when there is none. Destroy removes it, since otherwise
    // it would fire with a widget that may be gone.
    XtIntervalId closeTimer = 0;
};

// A single instance, so one browser exists at a time. Create disposes of a closed one that is
// still waiting, and the event handler compares its dialog with s.dialog before touching this
// state.
State s;

// Returns nonzero for Yes alone; No is the preset button. The text goes through "%s" so that a
// percent sign in it is not taken as a format.
int DefaultQuestion(const char *text)
{
    return notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_NO, "%s", text) == NOTIFY_ANS_YES;
}

void DefaultError(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

void DefaultShowSource(void) { DisplayWindow(nullptr, AWI_SOURCE); }

// Doubles as the test for a folder: IsFolder is true exactly where this gives a text. A new folder
// kind has to be added here, or it is treated as an ordinary node and gets no caption.
const char *FolderText(int kind)
{
    switch (kind) {
    case SB_GLOBAL_FUNCTIONS: return "Global Functions";
    case SB_STATIC_FUNCTIONS: return "Static Functions";
    case SB_GLOBAL_VARIABLES: return "Global Variables";
    case SB_STATIC_VARIABLES: return "Static Variables";
    case SB_GLOBAL_LABELS: return "Global Labels";
    case SB_LOCAL_LABELS: return "Local Labels";
    default: return nullptr;
    }
}

bool IsFolder(int kind) { return FolderText(kind) != nullptr; }

// The kinds that stand for one symbol. Search matches these alone, and TipText and RetextAll use
// the same test, so program, module and folder nodes are passed over there.
bool IsSymbolKind(int kind)
{
    switch (kind) {
    case SB_GLOBAL_FUNCTION:
    case SB_STATIC_FUNCTION:
    case SB_GLOBAL_VARIABLE:
    case SB_STATIC_VARIABLE:
    case SB_PARAMETER:
    case SB_LOCAL:
    case SB_GLOBAL_LABEL:
    case SB_LOCAL_LABEL: return true;
    default: return false;
    }
}

bool IsFunctionKind(int kind) { return kind == SB_GLOBAL_FUNCTION || kind == SB_STATIC_FUNCTION; }

// Gives null for a null item, so callers can pass a selection or a parent without testing it
// first. The context may be null as well and has to be checked.
SbNodeContext *Ctx(ListTreeItem *item)
{
    return item ? static_cast<SbNodeContext *>(rgui_tree_get_context(s.tree, item)) : nullptr;
}

// The value record of a symbol at the current position; false when the
// tables cannot give one.
bool SerOf(SymRecord *sym, SER *out)
{
    if (!sym || !v)
        return false;
    try {
        // The guard and the handler belong together: an error raised in the symbol code arrives as
        // QpkUnwind and becomes a plain false, so one unreadable symbol does not stop the building
        // of the tree.
        RecoveryPoint guard;
        sym_get_SER_of_symbol(v, out, sym, 1, 1, v->adrPC);
        return true;
    } catch (const QpkUnwind &) {
        return false;
    }
}

// The bare name, without type information. Sorting, searching and commands use this rather than
// the text on screen, so they give the same result whether or not declarations are shown. Null
// when the record behind the node is absent, as it is for folders and the program.
const char *NodeName(const SbNodeContext *c)
{
    if (!c)
        return nullptr;
    if (c->kind == SB_MODULE)
        return sym_module_name(c->module);
    if (IsFunctionKind(c->kind))
        return c->function && c->function->psym ? c->function->psym->name : nullptr;
    return c->symbol ? c->symbol->name : nullptr;
}

// A function node carries its procedure and leaves the symbol field null, so its symbol has to be
// fetched through the procedure. Other kinds use the field directly; for modules and folders it is
// null.
SymRecord *SymbolOf(const SbNodeContext *c)
{
    if (!c)
        return nullptr;
    if (IsFunctionKind(c->kind))
        return c->function ? c->function->psym : nullptr;
    return c->symbol;
}

std::string NodeText(const SbNodeContext *c)
{
    const char *name = NodeName(c);
    std::string text = name ? name : "";
    // An empty result matters to the caller: AddNode makes no node for it.
    if (!s.typeInfo || text.empty())
        return text;
    SER se;
    // Labels have no type worth showing and keep their name. A symbol without a value record, a
    // module among them, falls back to its name too.
    if (!SerOf(SymbolOf(c), &se) || SymTypeFSe(&se) == stLabel)
        return text;
    return sb_declaration_text(&se, IsFunctionKind(c->kind) ? SymbolOf(c) : nullptr);
}

std::string LocationText(SymRecord *sym, SER *se)
{
    (void)sym;
    // Turns a storage place into text for the tip. The order of the tests counts: for lkRegister
    // the adr field is a register index, not an address, so it must be dealt with before the
    // general address case below.
    int st = SymTypeFSe(se), lk = LocKindFSe(se);
    if (lk == lkInfo)
        return "<Unknown>";
    if (lk == lkRegister) {
        int reg = (int)se->adr;
        // Three attempts, from best to worst: the address of the register, then its name, and last
        // a text such as "Register [count]" made from the variable's own name.
        ADRT a = AdrFSFRIndex(reg);
        if (a != ADRT_NONE)
            return SbFAdr(a);
        if (const char *t = SbFSFRIndex(reg))
            return t;
        return std::string("Register [") + (se->name ? se->name : "") + "]";
    }
    if (st == stLabel || lk == lkText || lk == lkData || lk == lkBss)
        return SbFAdr(se->adr);
    // Other storage, a variable without a fixed address for example, yields no location text.
    return "";
}

// The tip depends on the kind: the program shows its absolute path, a module its sbName, a symbol
// its place. Folders get an empty tip.
std::string TipText(const SbNodeContext *c)
{
    if (!c)
        return "";
    if (c->kind == SB_PROGRAM) {
        // The path returned here is released with free below, after it has been copied into the
        // string.
        char *abs = v && v->sbProgram ? AbsPathName(v->sbProgram) : nullptr;
        std::string t = abs ? abs : "";
        free(abs);
        return t;
    }
    if (c->kind == SB_MODULE)
        return c->module && c->module->sbName ? c->module->sbName : "";
    if (!IsSymbolKind(c->kind))
        return "";
    SER se;
    std::string tip;
    bool have = SerOf(SymbolOf(c), &se);
    // For a function the start address comes from the procedure and does not need the value
    // record, so the tip has an address even when SerOf fails.
    if (IsFunctionKind(c->kind))
        tip = SbFAdr(sym_function_start_address(c->function));
    else if (have)
        tip = LocationText(SymbolOf(c), &se);
    // The declaration goes into the tip just when the tree text lacks it. With type information
    // off, a variable of unknown place may read "<Unknown>: int count"; with it on, the tip stops
    // after the place.
    if (!s.typeInfo && have)
        tip += ": " + sb_declaration_text(&se, IsFunctionKind(c->kind) ? SymbolOf(c) : nullptr);
    return tip;
}

// Frees the contexts from the leaves upward but leaves the nodes standing, so walking on to the
// next sibling stays valid.
void FreeSubtreeContexts(ListTreeItem *item)
{
    for (ListTreeItem *child = rgui_tree_get_child(s.tree, item); child; child = rgui_tree_get_next(s.tree, child))
        FreeSubtreeContexts(child);
    SbNodeContext *c = Ctx(item);
    // The node's pointer is cleared before the delete so that the tree does not keep an address of
    // freed memory. A node without a context passes through harmlessly, as erasing and deleting
    // null do nothing.
    rgui_tree_set_context(s.tree, item, nullptr);
    s.contexts.erase(c);
    delete c;
}

void DeleteNode(ListTreeItem *item)
{
    if (!item)
        return;
    // Contexts first, nodes second: the contexts are reached through the nodes, and once the tree
    // has dropped those, they could be found in s.contexts alone.
    FreeSubtreeContexts(item);
    rgui_tree_delete(s.tree, item);
}

// A node of the kind under parent; null when its text is empty.
ListTreeItem *AddNode(ListTreeItem *parent, int kind, SymModule *m, SymProcedure *pd, SymRecord *sym,
                      const char *fixedText = nullptr)
{
    // The context is made before the node because NodeText works from it. Until it is entered in
    // s.contexts further down, each early return has to delete it itself.
    auto *c = new (std::nothrow) SbNodeContext{kind, m, pd, sym, 0};
    if (!c)
        return nullptr;
    std::string text = fixedText ? fixedText : NodeText(c);
    if (text.empty()) {
        delete c;
        return nullptr;
    }
    // Counted after the empty-text test, so skipped symbols use up no number. The kind is the
    // index here and for the images, and must therefore be below SB_KINDS.
    c->serial = ++s.serials[kind];
    // The widget draws an image only with both pixmaps: the highlighted
    // state shows the same picture (the highlight is on the text).
    int closed = s.closedImage[kind], open = s.openImage[kind];
    ListTreeItem *item = rgui_tree_add(s.tree, text.c_str(), closed, closed, open, open, c, parent);
    if (!item) {
        delete c;
        return nullptr;
    }
    // From here on the context belongs to the set, and is freed either with its node or when the
    // browser goes.
    s.contexts.insert(c);
    std::string tip = TipText(c);
    if (!tip.empty())
        rgui_tree_set_info_tip(s.tree, item, tip.c_str());
    return item;
}

// --- Children of the folders, in symbol-table order ----------------------------

SymModule *ModuleOfFolder(ListTreeItem *folder)
{
    // Folders directly under the program have no module; for them this gives null, and the global
    // kinds in FolderSymbols do not use the module.
    SbNodeContext *p = Ctx(rgui_tree_get_parent(s.tree, folder));
    return p && p->kind == SB_MODULE ? p->module : nullptr;
}

// Carries the output list and the stop flag through the untyped context pointer of the tree walk.
struct LabelWalk {
    std::vector<SymRecord *> *out;
    bool first;
};

int CollectLabel(void *value, void *context)
{
    auto *w = static_cast<LabelWalk *>(context);
    w->out->push_back(static_cast<SymRecord *>(value));
    // The return value steers the walk: 0 ends it after the first label, which is enough for a
    // placeholder, and 1 goes on.
    return w->first ? 0 : 1;
}

void Labels(AVT *tree, bool firstOnly, std::vector<SymRecord *> *out)
{
    LabelWalk w{out, firstOnly};
    if (tree)
        avl_conditional_contexed_sequential_walk(tree, CollectLabel, &w);
}

// The symbols (or function entries) a folder of that kind holds; only the
// first when first is set (the placeholder).
void FolderSymbols(int kind, SymModule *m, bool first, std::vector<SymRecord *> *syms,
                   std::vector<SymProcedure *> *fns)
{
    if (!v)
        return;
    // The lists are filled in place, so symbols found before an error unwinds are kept and the
    // folder shows at least those.
    try {
        RecoveryPoint guard;
        switch (kind) {
        case SB_GLOBAL_FUNCTIONS:
        case SB_STATIC_FUNCTIONS: {
            SymProcedure *pd = nullptr, *lim = nullptr;
            sym_get_function_range_of_module(v, m, &pd, &lim);
            for (; pd && pd < lim; pd = sym_next_function(pd)) {
                bool external = pd->psym && (pd->psym->type & SYM_TW_E_BIT);
                // One range holds both sorts of function. The external bit of the symbol decides
                // which folder takes it, and the other folder skips it on its own pass.
                if (external == (kind == SB_GLOBAL_FUNCTIONS)) {
                    fns->push_back(pd);
                    // This leaves the loop over the functions, not the switch.
                    if (first)
                        break;
                }
            }
            break;
        }
        case SB_GLOBAL_VARIABLES: {
            SymRecord *from = sym_first_global_symbol(v), *hit = nullptr;
            while (from && !sym_is_end_of_all_symbols(v, from) && sym_search_global_variable(v, from, &hit) &&
                   hit) {
                syms->push_back(hit);
                if (first)
                    break;
                // The next search starts one record past the hit. The walk over static variables
                // below continues from the hit itself, so the two loops cannot be exchanged.
                from = hit + 1;
            }
            break;
        }
        case SB_STATIC_VARIABLES: {
            SymRecord *from = sym_symbol_of_module(m), *hit = nullptr;
            while (from && sym_next_global_static_variable(v, from, &hit) && hit) {
                syms->push_back(hit);
                if (first)
                    break;
                from = hit;
            }
            break;
        }
        case SB_GLOBAL_LABELS: {
            AVT *tree = nullptr;
            sym_get_global_labels_tree(v, &tree);
            Labels(tree, first, syms);
            break;
        }
        case SB_LOCAL_LABELS: {
            AVT *tree = nullptr;
            sym_get_module_labels_tree(v, m, &tree);
            Labels(tree, first, syms);
            break;
        }
        default: break;
        }
    } catch (const QpkUnwind &) {
    }
}

int ChildKind(int folder)
{
    // Relies on the kind numbers: the kind of a folder's entries must come directly after the kind
    // of the folder. Changing the order of those constants breaks every folder without a compile
    // error.
    return folder + 1;
}

// Call-back of the symbol iteration; parent is the function's tree node passed through as an
// untyped pointer. The result is 1 whether or not a node was made, so a nameless parameter does
// not change it.
int AddParameter(SymRecord *sym, void *parent)
{
    AddNode(static_cast<ListTreeItem *>(parent), SB_PARAMETER, nullptr, nullptr, sym);
    return 1;
}

int AddLocal(SymRecord *sym, void *parent)
{
    AddNode(static_cast<ListTreeItem *>(parent), SB_LOCAL, nullptr, nullptr, sym);
    return 1;
}

// Declared ahead because SortChildren needs both comparisons, while their bodies depend on the
// rules in the sorting section further down.
int CompareNames(void *a, void *b);
int CompareSerials(void *a, void *b);

// Unsorted is an order too: with the sort box off, the children go back to the order in which they
// were added.
void SortChildren(ListTreeItem *item)
{
    rgui_tree_sort_children_callback(s.tree, item, s.sort ? CompareNames : CompareSerials);
}

void AddFunctionVariables(ListTreeItem *fnNode)
{
    SbNodeContext *c = Ctx(fnNode);
    if (!c || !c->function || !v)
        return;
    // Nodes are added while the iteration runs, parameters before locals. If an error unwinds
    // midway, the nodes already made stay in the tree.
    try {
        RecoveryPoint guard;
        sym_iterate_over_all_parameters(v, c->function->psym, AddParameter, fnNode);
        sym_iterate_over_all_locals(v, c->function, sym_get_function_HLL_start_address(v, c->function), AddLocal,
                                    fnNode);
    } catch (const QpkUnwind &) {
    }
    // Without sorting nothing needs doing, since the nodes were just added in their natural order.
    if (s.sort)
        SortChildren(fnNode);
}

// Adds the symbols of the folder's kind under it; the number of nodes added.
int FillFolder(ListTreeItem *folder, bool first)
{
    SbNodeContext *c = Ctx(folder);
    if (!c)
        return 0;
    std::vector<SymRecord *> syms;
    std::vector<SymProcedure *> fns;
    // The symbols are gathered completely before a node is made, so the tree is not changed while
    // the symbol tables are being walked.
    FolderSymbols(c->kind, ModuleOfFolder(folder), first, &syms, &fns);
    int added = 0;
    for (SymProcedure *pd : fns)
        if (ListTreeItem *n = AddNode(folder, ChildKind(c->kind), nullptr, pd, nullptr)) {
            added++;
            // The placeholder gets no variables: it is thrown away when the folder is opened, and
            // the work would be lost.
            if (!first && s.showVariables)
                AddFunctionVariables(n);
        }
    for (SymRecord *sym : syms)
        if (AddNode(folder, ChildKind(c->kind), nullptr, nullptr, sym))
            added++;
    // Counts nodes made, not symbols found, because AddNode may refuse one. AddFolder and Fill
    // both take 0 to mean that the folder is empty.
    return added;
}

void ExpandFolder(Widget tree, ListTreeItem *item, void *);

void DeleteChildren(ListTreeItem *item)
{
    // Collected first and deleted afterwards: the link to the next sibling is read from the node,
    // which is gone once it is deleted.
    std::vector<ListTreeItem *> children;
    for (ListTreeItem *c = rgui_tree_get_child(s.tree, item); c; c = rgui_tree_get_next(s.tree, c))
        children.push_back(c);
    for (ListTreeItem *c : children)
        DeleteNode(c);
}

// Fills a folder that still holds only its placeholder.
void Fill(ListTreeItem *item)
{
    rgui_tree_expand_callback_t cb = nullptr;
    // The expand call-back is the mark of an unfilled folder. Modules, symbols and filled folders
    // have none and return here, which makes it cheap to call Fill on any node, as the search
    // does.
    if (!item || !rgui_tree_get_expand_callback(s.tree, item, &cb, nullptr) || !cb)
        return;
    SbNodeContext *c = Ctx(item);
    rgui_tree_suspend(s.tree);
    DeleteChildren(item);
    int added = FillFolder(item, false);
    // Label folders keep the order in which the label tree was walked and are left out of the
    // sort.
    if (c && s.sort && c->kind != SB_GLOBAL_LABELS && c->kind != SB_LOCAL_LABELS)
        SortChildren(item);
    if (added) {
        // Dropping the call-back makes the fill happen once. If it stayed, the next opening would
        // delete the nodes and build them again, and pointers held to them would dangle.
        rgui_tree_set_expand_callback(s.tree, item, nullptr, nullptr);
        rgui_tree_show_images(s.tree, s.images);
    }
    rgui_tree_resume(s.tree);
}

void ExpandFolder(Widget, ListTreeItem *item, void *) { Fill(item); }

// A folder of the kind under parent, kept only when it gets a child.
ListTreeItem *AddFolder(ListTreeItem *parent, int kind)
{
    // The folder must exist before it is filled, because FillFolder reads the kind and the module
    // from its node and its parent. An empty one is therefore removed again rather than avoided.
    ListTreeItem *folder = AddNode(parent, kind, nullptr, nullptr, nullptr, FolderText(kind));
    if (!folder)
        return nullptr;
    // Local labels are the exception to the placeholder scheme: that folder is filled completely
    // right here and gets no expand call-back.
    bool all = kind == SB_LOCAL_LABELS;
    if (FillFolder(folder, !all) == 0) {
        DeleteNode(folder);
        return nullptr;
    }
    if (!all)
        rgui_tree_set_expand_callback(s.tree, folder, ExpandFolder, nullptr);
    return folder;
}

// --- Sorting ---------------------------------------------------------------------

int FolderRank(const SbNodeContext *c)
{
    if (!c)
        return 0;
    return c->kind == SB_GLOBAL_LABELS ? 2 : c->kind == SB_GLOBAL_VARIABLES ? 1 : 0;
}

int CompareNames(void *a, void *b)
{
    auto *x = static_cast<SbNodeContext *>(a), *y = static_cast<SbNodeContext *>(b);
    int rx = FolderRank(x), ry = FolderRank(y);
    if (rx != ry)
        return rx - ry;
    const char *nx = NodeName(x), *ny = NodeName(y);
    // Folders compare as equal, so sorting by name does not arrange the folders of a module
    // alphabetically. The -1 stands for a missing context and is no folder kind.
    if (!nx || !ny || IsFolder(x ? x->kind : -1) || IsFolder(y ? y->kind : -1))
        return 0;
    return strcmp(nx, ny);
}

int CompareSerials(void *a, void *b)
{
    auto *x = static_cast<SbNodeContext *>(a), *y = static_cast<SbNodeContext *>(b);
    int rx = FolderRank(x), ry = FolderRank(y);
    if (rx != ry)
        return rx - ry;
    int sx = x ? x->serial : 0, sy = y ? y->serial : 0;
    // Gives 1, 0 or -1 without a subtraction. Serials are counted per kind, so they tell siblings
    // of the same kind apart; two nodes of different kinds may carry the same number.
    return (sx > sy) - (sx < sy);
}

// --- Building ----------------------------------------------------------------------

ListTreeItem *Root() { return rgui_tree_get_root(s.tree); }

// Visits the item, its later siblings and everything below them, parents before children. The
// first child is fetched before the visit and the next sibling after it, so a visitor must not
// delete the item; DeleteKinds collects its nodes for that reason.
template <typename F> void ForEachNode(ListTreeItem *item, F &&visit)
{
    for (; item; item = rgui_tree_get_next(s.tree, item)) {
        ListTreeItem *child = rgui_tree_get_child(s.tree, item);
        visit(item);
        ForEachNode(child, visit);
    }
}

// Looks at the direct children of the program node and skips the global folders among them. The
// visitor may add children to the module but must not remove the module itself.
template <typename F> void ForEachModule(F &&visit)
{
    for (ListTreeItem *m = rgui_tree_get_child(s.tree, Root()); m; m = rgui_tree_get_next(s.tree, m))
        if (SbNodeContext *c = Ctx(m); c && c->kind == SB_MODULE)
            visit(m);
}

void AddModuleFolders(ListTreeItem *node, bool functions, bool variables, bool labels)
{
    if (functions) {
        AddFolder(node, SB_GLOBAL_FUNCTIONS);
        AddFolder(node, SB_STATIC_FUNCTIONS);
    }
    if (variables)
        AddFolder(node, SB_STATIC_VARIABLES);
    if (labels)
        AddFolder(node, SB_LOCAL_LABELS);
}

// All of these must hold before a tree is built. Without them BuildTree returns at once and the
// tree has no root, which the later code has to allow for.
bool ProgramLoaded() { return v && v->sbProgram && *v->sbProgram && sym_symbols_present(v); }

void BuildTree()
{
    if (!ProgramLoaded())
        return;
    rgui_tree_suspend(s.tree);
    const char *path = v->sbProgram;
    const char *base = strrchr(path, '/');
    // The caption is the file name alone: "/home/demo.elf" shows as "demo.elf", and a path without
    // a slash is shown whole. The full path is in the tip.
    ListTreeItem *root = AddNode(nullptr, SB_PROGRAM, nullptr, nullptr, nullptr, base ? base + 1 : path);
    ListTreeItem *current = nullptr, *first = nullptr;
    if (root) {
        try {
            RecoveryPoint guard;
            for (SymModule *m = sym_first_module(v); m && !sym_is_end_of_modules(v, m); m = sym_next_module(m)) {
                // The scratch module and modules without high-level source are left out, so the
                // tree may show fewer modules than the program has.
                if (m == &v->fdScratch || !sym_is_HLL_module(v, m))
                    continue;
                ListTreeItem *node = AddNode(root, SB_MODULE, m, nullptr, nullptr);
                if (!node)
                    continue;
                if (!first)
                    first = node;
                if (m == v->pfdCur)
                    current = node;
                AddModuleFolders(node, s.showFunctions, s.showVariables, s.showLabels);
            }
        } catch (const QpkUnwind &) {
        }
        // Sorted while the modules are the sole children; the two global folders are added
        // afterwards and so land at the end.
        if (s.sort)
            SortChildren(root);
        if (s.showVariables)
            AddFolder(root, SB_GLOBAL_VARIABLES);
        if (s.showLabels)
            AddFolder(root, SB_GLOBAL_LABELS);
        rgui_tree_set_expanded(s.tree, root, 1);
    }
    rgui_tree_show_images(s.tree, s.images);
    rgui_tree_resume(s.tree);
    // Scrolling is done after the tree has been resumed. The current module comes second so that
    // it wins over the first one when both are set.
    if (s.showModules && first)
        rgui_tree_set_visible(s.tree, first);
    if (current) {
        rgui_tree_set_visible(s.tree, current);
        rgui_tree_set_expanded(s.tree, current, 1);
    }
}

// --- Enabling, choosing -------------------------------------------------------------

bool KindAllowed(int kind, int32_t mask)
{
    switch (kind) {
    case SB_MODULE: return mask & 1;
    case SB_GLOBAL_FUNCTION:
    case SB_STATIC_FUNCTION: return mask & 6;
    case SB_GLOBAL_VARIABLE:
    case SB_STATIC_VARIABLE:
    case SB_PARAMETER:
    case SB_LOCAL: return mask & 0x38;
    case SB_GLOBAL_LABEL:
    case SB_LOCAL_LABEL: return mask & 0xc0;
    case 17:
    case 19: return mask & 0x100;
    default: return false;
    }
}

bool Choosable(const SbNodeContext *c)
{
    // Besides the mask, the node must have something behind it. Folders and the program fail in
    // KindAllowed already. Without a request nothing can be chosen, and Choose relies on that when
    // it uses s.request.
    return c && s.request && KindAllowed(c->kind, s.request->kinds) && (c->module || c->function || c->symbol);
}

std::string ComboText(Widget dialog)
{
    char *t = rgui_combo_get_text(rgui_window_get_child(dialog, kPattern));
    std::string text = t ? t : "";
    // The text belongs to the caller and is returned with XtFree, which accepts null.
    XtFree(t);
    return text;
}

// Has to run after each change to the pattern field or the selection, and after nodes are removed,
// since the selected node may have gone with them.
void UpdateButtons(Widget dialog)
{
    rgui_window_enable(rgui_window_get_child(dialog, kSearch), !ComboText(dialog).empty());
    rgui_window_enable(rgui_window_get_child(dialog, kOk), Choosable(Ctx(rgui_tree_get_sel(s.tree))));
}

void RunAction(const SbNodeContext *c)
{
    // An empty command has two meanings here. If the node's name holds characters a command cannot
    // take, the user is told; otherwise the node simply has no command and nothing happens.
    std::string command = sb_action_command(c);
    if (command.empty()) {
        const char *name = NodeName(c);
        if (name && !sb_name_is_plain(name)) {
            std::string text = std::string("The name \"") + name + "\" cannot be used in a command.";
            symbrowse_error(text.c_str());
        }
        return;
    }
    // The source window is brought up before the command runs.
    symbrowse_show_source();
    HandleWinCmdInput(nullptr, command.c_str());
}

// Closing comes from inside a call-back of one of the dialog's widgets (the
// tree's activation, a button, the close request), and a widget destroyed
// outside an event dispatch is freed at once, under Xt's feet. So the
// dialog is hidden now, which ends a modal loop (symbol_browser destroys it
// then), and destroyed from a time-out when nobody else has.
void DestroyLater(XtPointer client, XtIntervalId *)
{
    // The timer has fired and its id is used up; clearing it keeps Destroy from removing it a
    // second time.
    s.closeTimer = 0;
    auto dialog = static_cast<Widget>(client);
    // Compared by pointer, because the dialog may have been destroyed in the meantime and its
    // state cleared or taken over by another one.
    if (s.dialog == dialog)
        rgui_dialog_destroy(dialog);
}

void Close(Widget dialog)
{
    // A second close request, such as a double click on Cancel, must not set another timer. While
    // the flag is set the event handler also ignores the controls.
    if (s.closing)
        return;
    s.closing = true;
    XtUnmanageChild(dialog);
    s.closeTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(dialog), 0, DestroyLater, dialog);
}

void Choose(Widget dialog, ListTreeItem *item)
{
    SbNodeContext *c = Ctx(item);
    if (!Choosable(c))
        return;
    // With action set, the node is turned into a command and run, and chosen stays null. Otherwise
    // the name is handed back through the request, and an earlier one is freed first.
    if (s.request->action) {
        RunAction(c);
    } else {
        const char *name = NodeName(c);
        free(s.request->chosen);
        s.request->chosen = name ? strdup(name) : nullptr;
    }
    // The view settings are saved on a successful choice. Cancelling closes the dialog without
    // storing them.
    SetBoolRes("sb_typeinfo", s.typeInfo);
    SetBoolRes("sb_icons", s.images);
    SetBoolRes("sb_sort", s.sort);
    Close(dialog);
}

// --- Search --------------------------------------------------------------------------

// The next node in tree order after item, filling item first.
ListTreeItem *NextInOrder(ListTreeItem *item)
{
    // Filling must come before the child is fetched: it deletes the placeholder, and a child
    // pointer taken earlier would be invalid.
    Fill(item);
    if (ListTreeItem *child = rgui_tree_get_child(s.tree, item))
        return child;
    // No child, so the walk climbs until some ancestor has a next sibling. Null means that the end
    // of the tree was reached.
    for (; item; item = rgui_tree_get_parent(s.tree, item))
        if (ListTreeItem *next = rgui_tree_get_next(s.tree, item))
            return next;
    return nullptr;
}

bool Matches(ListTreeItem *item)
{
    SbNodeContext *c = Ctx(item);
    if (!c || !IsSymbolKind(c->kind))
        return false;
    const char *name = NodeName(c);
    // The pattern is compared with the bare name, so type information in the tree text has no
    // influence on the result.
    return name && wi_match(name, s.pattern.c_str());
}

void Search(Widget dialog)
{
    ListTreeItem *root = Root();
    if (!root || s.pattern.empty())
        return;
    // The search begins after the selected node, which is why pressing the button again finds the
    // next match. With nothing or the root selected it begins at the first child of the root.
    ListTreeItem *start = rgui_tree_get_sel(s.tree);
    if (!start || start == root)
        start = rgui_tree_get_child(s.tree, root);
    for (;;) {
        for (ListTreeItem *n = start ? NextInOrder(start) : nullptr; n; n = NextInOrder(n))
            if (Matches(n)) {
                rgui_tree_set_visible(s.tree, n);
                rgui_tree_set_sel(s.tree, n);
                UpdateButtons(dialog);
                return;
            }
        // Asked again after each full pass without a match, so the loop ends with a hit or with
        // the user's No.
        if (!symbrowse_question("No match found. Do you want to continue the search from the root of symbols ?"))
            return;
        start = rgui_tree_get_child(s.tree, root);
        if (!start)
            return;
        // The first module itself never matches; its children come next.
    }
}

void SearchControl(Widget dialog)
{
    std::string text = ComboText(dialog);
    size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    // Blanks at both ends are cut: for " ma* " b is 1 and e is 3, which gives "ma*". If the field
    // holds nothing else, npos selects the empty text and the stored pattern is cleared.
    text = b == std::string::npos ? "" : text.substr(b, e - b + 1);
    if (text.empty()) {
        s.pattern.clear();
        return;
    }
    if (text != s.pattern) {
        s.pattern = text;
        history_win_add_value(rgui_window_get_child(dialog, kPattern), text.c_str(), kRid, kPattern);
    }
    Search(dialog);
}

// --- Show and hide, type information, sorting, collapsing ------------------------------

void DeleteKinds(std::initializer_list<int> kinds)
{
    // Filled parent first, as ForEachNode visits in that order. When an inner node comes up, a
    // doomed ancestor is thus already in the list; deleting both would touch the inner node after
    // it was freed.
    std::vector<ListTreeItem *> doomed;
    ForEachNode(Root(), [&](ListTreeItem *item) {
        SbNodeContext *c = Ctx(item);
        if (!c)
            return;
        for (int k : kinds)
            if (c->kind == k) {
                // Nodes inside a doomed subtree go with it.
                for (ListTreeItem *p = rgui_tree_get_parent(s.tree, item); p; p = rgui_tree_get_parent(s.tree, p))
                    for (ListTreeItem *d : doomed)
                        if (d == p)
                            return;
                doomed.push_back(item);
                return;
            }
    });
    for (ListTreeItem *item : doomed)
        DeleteNode(item);
}

// Brings the tree in line with one check box. The flag is set before nodes are added because
// FillFolder reads it. Hiding deletes the nodes rather than concealing them, and showing builds
// them anew from the symbol tables.
void ShowKinds(int box, int show)
{
    rgui_tree_suspend(s.tree);
    ListTreeItem *root = Root();
    switch (box) {
    case kShowFunctions:
        s.showFunctions = show;
        if (show)
            ForEachModule([](ListTreeItem *m) { AddModuleFolders(m, true, false, false); });
        else
            DeleteKinds({SB_GLOBAL_FUNCTIONS, SB_STATIC_FUNCTIONS});
        break;
    case kShowVariables:
        s.showVariables = show;
        if (show) {
            if (root)
                AddFolder(root, SB_GLOBAL_VARIABLES);
            ForEachModule([](ListTreeItem *m) { AddModuleFolders(m, false, true, false); });
            // Function nodes that exist already need their parameters and locals added now;
            // folders not yet opened get them when they are filled. The nodes are gathered first
            // because adding children during the walk would make it visit the new ones.
            std::vector<ListTreeItem *> functions;
            ForEachNode(root, [&](ListTreeItem *item) {
                if (SbNodeContext *c = Ctx(item); c && IsFunctionKind(c->kind))
                    functions.push_back(item);
            });
            for (ListTreeItem *f : functions) {
                // The open state is noted before children are added and set again afterwards.
                bool open = rgui_tree_is_expanded(s.tree, f);
                AddFunctionVariables(f);
                if (open)
                    rgui_tree_set_expanded(s.tree, f, 1);
            }
        } else {
            DeleteKinds({SB_GLOBAL_VARIABLES, SB_STATIC_VARIABLES, SB_PARAMETER, SB_LOCAL});
        }
        break;
    case kShowLabels:
        s.showLabels = show;
        if (show) {
            if (root)
                AddFolder(root, SB_GLOBAL_LABELS);
            ForEachModule([](ListTreeItem *m) { AddModuleFolders(m, false, false, true); });
        } else {
            DeleteKinds({SB_GLOBAL_LABELS, SB_LOCAL_LABELS});
        }
        break;
    case kShowClasses:
        s.showClasses = show;
        if (!show)
            DeleteKinds({16});
        break;
    }
    // Folders added by a check box come last, so with sorting on the program's children are put in
    // order again.
    if (root && s.sort)
        SortChildren(root);
    rgui_tree_resume(s.tree);
}

void RetextAll()
{
    rgui_tree_suspend(s.tree);
    ForEachNode(Root(), [](ListTreeItem *item) {
        SbNodeContext *c = Ctx(item);
        // Label texts are the bare name in either mode, so labels are passed over, as are nodes
        // that are not symbols.
        if (!c || !IsSymbolKind(c->kind) || c->kind == SB_GLOBAL_LABEL || c->kind == SB_LOCAL_LABEL)
            return;
        std::string text = NodeText(c);
        if (!text.empty())
            rgui_tree_set_text(s.tree, item, text.c_str());
        std::string tip = TipText(c);
        rgui_tree_set_info_tip(s.tree, item, tip.c_str());
    });
    rgui_tree_resume(s.tree);
}

void Resort()
{
    rgui_tree_suspend(s.tree);
    ForEachNode(Root(), [](ListTreeItem *item) {
        SbNodeContext *c = Ctx(item);
        // Works on nodes that are open at this moment; a collapsed node keeps the order it has.
        if (!c || !rgui_tree_is_expanded(s.tree, item))
            return;
        if (c->kind == SB_PROGRAM || (c->kind >= SB_MODULE && c->kind <= SB_GLOBAL_VARIABLES) ||
            c->kind == SB_STATIC_VARIABLES)
            SortChildren(item);
    });
    rgui_tree_resume(s.tree);
}

// Not everything is closed: the program and its modules end up open, whether or not they were
// before, and all other nodes are shut. The tree then shows the modules with their folders.
void Collapse()
{
    rgui_tree_suspend(s.tree);
    ForEachNode(Root(), [](ListTreeItem *item) {
        SbNodeContext *c = Ctx(item);
        bool open = c && (c->kind == SB_PROGRAM || c->kind == SB_MODULE);
        rgui_tree_set_expanded(s.tree, item, open);
    });
    rgui_tree_resume(s.tree);
}

// --- Layout and life cycle ----------------------------------------------------------

int WidthOf(Widget w)
{
    // The width resource leaves out the border, which is drawn on both sides, so it is added
    // twice. A missing widget counts as 0, which lets Layout treat absent controls like empty
    // ones.
    Dimension width = 0, border = 0;
    if (w)
        XtVaGetValues(w, XmNwidth, &width, XmNborderWidth, &border, nullptr);
    return width + 2 * border;
}

int HeightOf(Widget w)
{
    Dimension height = 0, border = 0;
    if (w)
        XtVaGetValues(w, XmNheight, &height, XmNborderWidth, &border, nullptr);
    return height + 2 * border;
}

// As attachments to the dialog's form: the form keeps them when another
// child changes size later (a bare position it would lay out again).
void Place(Widget w, int x, int y, int width, int height)
{
    // Sizes of zero or less are refused, since Dimension is unsigned and a negative number would
    // turn into a huge one.
    if (!w || width <= 0 || height <= 0)
        return;
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, x, XmNtopAttachment, XmATTACH_FORM,
                  XmNtopOffset, y, XmNwidth, (Dimension)width, XmNheight, (Dimension)height, nullptr);
}

void MoveTo(Widget w, int x, int y)
{
    if (w)
        XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, x, XmNtopAttachment, XmATTACH_FORM,
                      XmNtopOffset, y, nullptr);
}

void Layout(Widget dialog, int w, int h)
{
    const int top = 8;
    int x = w - 8;
    // Lays the top row from right to left, with x as the right edge still free. For w = 440 x
    // starts at 432; a button 24 wide is placed at 408, and a gap of 8 leaves x at 400 for the
    // next one. The order of the calls below is therefore the order on screen, reversed.
    auto leftOf = [&](int id, int gap) {
        Widget c = rgui_window_get_child(dialog, id);
        int cw = WidthOf(c);
        x -= cw;
        Place(c, x, top, cw, HeightOf(c));
        x -= gap;
    };
    leftOf(kCollapse, 8);
    leftOf(kSort, 1);
    leftOf(kImages, 1);
    leftOf(kTypeInfo, 8);
    leftOf(kShowLabels, 1);
    leftOf(kShowVariables, 1);
    leftOf(kShowFunctions, 8);
    leftOf(kSearch, 1);
    // The pattern field: the composite, its edit field and its arrow.
    Widget combo = rgui_window_get_child(dialog, kPattern);
    // The pattern field takes what is left between the left margin of 8 and the last button. In a
    // narrow dialog this can be zero or negative; the test below and Place both stop then.
    int comboWidth = x - 8;
    // Its parts first: the row-column keeps a width its children need.
    if (rgui_combo_t *c = rgui_combo_attach(combo); c && c->text && c->arrow && comboWidth > WidthOf(c->arrow)) {
        int arrow = WidthOf(c->arrow);
        XtVaSetValues(c->text, XmNwidth, (Dimension)(comboWidth - arrow), nullptr);
        XtVaSetValues(c->arrow, XmNx, (Position)(comboWidth - arrow), nullptr);
    }
    Place(combo, 8, top, comboWidth, HeightOf(combo));
    if (s.tree) {
        // The tree sits in the clip window of its scrolled window.
        Widget clip = XtParent(s.tree);
        // Attached on all four sides, so the scrolled window does not go
        // back to the size its work area asks for.
        if (Widget sw = clip ? XtParent(clip) : nullptr)
            XtVaSetValues(sw, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, XmNtopAttachment, XmATTACH_FORM,
                          XmNtopOffset, 41, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8,
                          XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 51, nullptr);
    }
    // Help stays at the left edge, while OK and Cancel keep their distance from the right one. All
    // three follow the bottom edge.
    MoveTo(rgui_window_get_child(dialog, kHelp), 8, h - 36);
    MoveTo(rgui_window_get_child(dialog, kOk), w - 202, h - 42);
    MoveTo(rgui_window_get_child(dialog, kCancel), w - 98, h - 36);
}

void AddTips(Widget dialog)
{
    static const struct {
        int id;
        const char *text;
    } kTips[] = {{kPattern, "Search pattern"},
                 {kSearch, "Search symbol name"},
                 {kShowFunctions, "Show/Hide functions"},
                 {kShowVariables, "Show/Hide variables"},
                 {kShowLabels, "Show/Hide labels"},
                 {kShowClasses, "Show/Hide classes"},
                 {kTypeInfo, "Show/Hide type information"},
                 {kImages, "Show/Hide icons"},
                 {kSort, "Sort all items"},
                 {kCollapse, "Collapse"}};
    s.tips = rgui_tooltip_create(dialog);
    if (!s.tips)
        return;
    // Controls missing from the dialog are skipped.
    for (const auto &t : kTips)
        if (Widget c = rgui_window_get_child(dialog, t.id))
            rgui_tooltip_add(s.tips, c, t.text);
}

// The resource images of each node kind: closed and open (0: the closed
// one in both states); each image's mask is at the next id.
const struct {
    int kind;
    long closed, open;
} kNodeImages[] = {
    {SB_PROGRAM, 2124, 0},          {SB_MODULE, 2126, 2128},          {SB_GLOBAL_FUNCTIONS, 2138, 0},
    {SB_GLOBAL_FUNCTION, 2130, 2132}, {SB_STATIC_FUNCTIONS, 2140, 0}, {SB_STATIC_FUNCTION, 2130, 2132},
    {SB_GLOBAL_VARIABLES, 2142, 0}, {SB_GLOBAL_VARIABLE, 2134, 0},    {SB_STATIC_VARIABLES, 2144, 0},
    {SB_STATIC_VARIABLE, 2134, 0},  {SB_PARAMETER, 2148, 0},          {SB_LOCAL, 2146, 0},
    {SB_GLOBAL_LABELS, 2150, 0},    {SB_GLOBAL_LABEL, 2136, 0},       {SB_LOCAL_LABELS, 2152, 0},
    {SB_LOCAL_LABEL, 2136, 0},      {17, 2154, 2156},                 {19, 2158, 2160},
};

// The buttons' images.
const struct {
    int control;
    long image;
} kButtonImages[] = {{kSearch, 2162},   {kShowFunctions, 2130}, {kShowVariables, 2134}, {kShowLabels, 2136},
                     {kTypeInfo, 2164}, {kImages, 2166},        {kSort, 2168},          {kCollapse, 2170}};

// The tree's image index of a resource image with its mask, adding it on
// first use; -1 when the resource file has no such image.
int TreeImage(Widget dialog, long id, std::vector<std::pair<long, int>> *added)
{
    if (id <= 0)
        return -1;
    // Several kinds share a picture, 2130 for both sorts of function for example, and the list
    // makes sure that it is added to the tree once. Failures are remembered as -1 too, so a
    // missing image is not looked up again.
    for (const auto &a : *added)
        if (a.first == id)
            return a.second;
    XImage *image = qpk_image_get_res(dialog, id), *mask = qpk_image_get_res(dialog, id + 1);
    int index = image && mask ? rgui_tree_add_image(s.tree, image, mask) : -1;
    added->push_back({id, index});
    return index;
}

void LoadImages(Widget dialog)
{
    for (int k = 0; k < SB_KINDS; k++)
        s.closedImage[k] = s.openImage[k] = -1;
    std::vector<std::pair<long, int>> added;
    for (const auto &n : kNodeImages) {
        s.closedImage[n.kind] = TreeImage(dialog, n.closed, &added);
        // An open id of 0 reuses the index of the closed image, so the node looks the same in both
        // states.
        s.openImage[n.kind] = n.open ? TreeImage(dialog, n.open, &added) : s.closedImage[n.kind];
    }
    s.buttonImages = rgui_imagelist_create(dialog, 16, 16);
    for (const auto &b : kButtonImages) {
        XImage *image = qpk_image_get_res(dialog, b.image), *mask = qpk_image_get_res(dialog, b.image + 1);
        int index = image ? rgui_imagelist_add(s.buttonImages, image, mask) : -1;
        if (index >= 0)
            rgui_button_set_icon(rgui_window_get_child(dialog, b.control),
                                 rgui_imagelist_get_icon(s.buttonImages, index));
    }
}

void Destroy();

void Create(Widget dialog, SymbolBrowserRequest *request)
{
    // A browser closed and still waiting for its time-out goes first.
    if (s.closing) {
        Widget closed = s.dialog;
        // State first, widget second: Destroy removes the timer and clears s.dialog, so a destroy
        // message that then arrives for the old dialog finds no match and leaves the new state
        // alone.
        Destroy();
        rgui_dialog_destroy(closed);
    }
    // Contexts left from an earlier browser are freed before the assignment below, which would
    // drop the set and leak them.
    for (SbNodeContext *c : s.contexts)
        delete c;
    s = State{};
    s.dialog = dialog;
    s.request = request;
    // Without a request all bits are set, so each group is shown.
    int32_t mask = request ? request->kinds : -1;
    s.showModules = (mask & 1) != 0;
    s.showFunctions = (mask & 6) != 0;
    s.showVariables = (mask & 0x38) != 0;
    s.showLabels = (mask & 0xc0) != 0;
    s.showClasses = (mask & 0x100) != 0;
    // Settings come before the tree is built, because NodeText, TipText and the sorting consult
    // them for each node.
    s.typeInfo = GetBoolRes("sb_typeinfo");
    s.images = GetBoolRes("sb_icons");
    s.sort = GetBoolRes("sb_sort");
    AddTips(dialog);
    // No class nodes exist: its box stays hidden (the dialog layer's show
    // would unmap the whole form around it).
    if (Widget classes = rgui_window_get_child(dialog, kShowClasses))
        XtUnmanageChild(classes);
    rgui_checkbox_set_checked(rgui_window_get_child(dialog, kShowFunctions), s.showFunctions);
    rgui_checkbox_set_checked(rgui_window_get_child(dialog, kShowVariables), s.showVariables);
    rgui_checkbox_set_checked(rgui_window_get_child(dialog, kShowLabels), s.showLabels);
    rgui_checkbox_set_checked(rgui_window_get_child(dialog, kShowClasses), s.showClasses);
    rgui_checkbox_set_checked(rgui_window_get_child(dialog, kTypeInfo), s.typeInfo);
    rgui_checkbox_set_checked(rgui_window_get_child(dialog, kImages), s.images);
    rgui_checkbox_set_checked(rgui_window_get_child(dialog, kSort), s.sort);
    // The order of these three steps is fixed: images are added to an existing tree, and BuildTree
    // takes the image indexes when it creates the nodes.
    s.tree = rgui_tree_create(dialog, kTree, 8, 46, 392, 280);
    LoadImages(dialog);
    BuildTree();
    history_win_ctl_add(rgui_window_get_child(dialog, kPattern), kRid, kPattern);
    rgui_dialog_set_minimum_width_and_height(dialog, 440, 300);
    if (request && request->title)
        rgui_window_set_text(dialog, request->title);
    UpdateButtons(dialog);
}

// Clears the state but does not destroy the dialog widget. It can be called twice: after the first
// call the set is empty and the pointers are null.
void Destroy()
{
    if (s.closeTimer)
        XtRemoveTimeOut(s.closeTimer);
    s.closeTimer = 0;
    s.closing = false;
    // The contexts are freed from the set and not through the tree, whose widget may no longer
    // exist.
    for (SbNodeContext *c : s.contexts)
        delete c;
    s.contexts.clear();
    if (s.buttonImages)
        rgui_imagelist_destroy(s.buttonImages);
    s.buttonImages = nullptr;
    s.tree = nullptr;
    s.tips = nullptr;
    s.dialog = nullptr;
    s.request = nullptr;
}

void Control(Widget dialog, rgui_event_t *ev)
{
    switch (ev->id) {
    case kOk: Choose(dialog, rgui_tree_get_sel(s.tree)); break;
    case kCancel: Close(dialog); break;
    case kHelp: qpk_help(kRid); break;
    case kTree:
        // An event with detail and an item acts on that item just as OK does on the selected one;
        // other tree events merely refresh the buttons.
        if (ev->detail && ev->item)
            Choose(dialog, reinterpret_cast<ListTreeItem *>(ev->item));
        else
            UpdateButtons(dialog);
        break;
    case kPattern: UpdateButtons(dialog); break;
    case kSearch: SearchControl(dialog); break;
    case kShowFunctions:
    case kShowVariables:
    case kShowLabels:
    case kShowClasses:
        ShowKinds(ev->id, rgui_checkbox_is_checked(rgui_window_get_child(dialog, ev->id)));
        // The selected node may just have been deleted, so whether OK is available must be worked
        // out again.
        UpdateButtons(dialog);
        break;
    case kTypeInfo:
        s.typeInfo = rgui_checkbox_is_checked(rgui_window_get_child(dialog, kTypeInfo));
        RetextAll();
        break;
    case kImages:
        s.images = rgui_checkbox_is_checked(rgui_window_get_child(dialog, kImages));
        rgui_tree_show_images(s.tree, s.images);
        break;
    case kSort:
        s.sort = rgui_checkbox_is_checked(rgui_window_get_child(dialog, kSort));
        Resort();
        break;
    case kCollapse: Collapse(); break;
    default: break;
    }
}

}  // namespace

// The questions, errors and the source window go through these three pointers, so another function
// can be put in their place and the browser driven without message boxes. They are called without
// a null test.
int (*symbrowse_question)(const char *text) = DefaultQuestion;
void (*symbrowse_error)(const char *text) = DefaultError;
void (*symbrowse_show_source)(void) = DefaultShowSource;

// Builds a C-like declaration in three parts: storage class and base type in text, then the
// declarator in decl, wrapped around the name from the inside outward, and last the parameter list
// of a function. fn supplies the parameter names and may be null.
std::string sb_declaration_text(SER *se, SymRecord *fn)
{
    std::string text;
    int st = SymTypeFSe(se), lk = LocKindFSe(se);
    if (st == stSeparate || st == stGroupRel || st == stStatic)
        text = "static ";
    else if (st != stGSep && st != stGGRel && (lk == lkRegister || lk == lkRegImage))
        text = "register ";

    unsigned bt = BasicTypeFSe(se);
    bool aggregate = bt == btStruct || bt == btUnion || bt == btClass;
    // A plain struct, union or class is written with its keyword and tag, taking the tag from
    // tyRef before tydefRef. As soon as a pointer, array or function level is present the other
    // branch applies.
    if (aggregate && TqFSe(se, 0) == tqNil) {
        if (se->tyRef || se->tydefRef) {
            text += bt == btStruct ? "struct " : bt == btUnion ? "union " : "class ";
            const char *tag = se->tyRef ? se->tyRef->name : se->tydefRef->name;
            if (tag && *tag)
                text += std::string(tag) + " ";
        }
    } else {
        text += std::string(SbFBt((int)bt)) + " ";
        if ((se->sym & symCirc) || (se->ty[0] & tyCirc))
            text += "_circ ";
        if ((aggregate || bt == btEnum) && se->tyRef && se->tyRef->name && *se->tyRef->name)
            text += std::string(se->tyRef->name) + " ";
    }

    bool isFunction = false;
    int arrays = 0;
    // The highest level that is a function or a pointer decides what is being declared: a
    // function, or a pointer to something. Arrays are merely counted, as their number selects the
    // first bound used below.
    for (int level = 5, decided = 0; level >= 0; level--) {
        int tq = TqFSe(se, level);
        if (tq == tqArray)
            arrays++;
        else if (!decided && tq == tqProc) {
            isFunction = true;
            decided = 1;
        } else if (!decided && tq == tqPtr) {
            decided = 1;
        }
    }

    std::string decl;
    // A function's name is held back until after its return type. For variables in memory the name
    // of the space comes before the name; registers and absolute symbols have none.
    if (!isFunction && se->name) {
        int space = MemSpaceFAdrt(se->adr);
        if (space >= 1 && space <= get_RMEM_max() && lk != lkRegister && lk != lkAbs)
            decl = std::string(GetMemoryCName(space)) + " ";
        decl += se->name;
    }
    bool functionSeen = false;
    int bound = arrays - 1;
    for (int level = 5; level >= 0; level--) {
        int tq = TqFSe(se, level);
        if (tq == tqPtr) {
            const char *q = nullptr;
            GetPtrQualStr(se, (int16_t)level, &q);
            decl = std::string(q ? q : "") + "*" + decl;
            // A pointer to an array or function needs brackets, as the suffix binds tighter than
            // the star. With tqPtr at level 1 and tqArray at level 0 and a bound of 9, p becomes
            // *p, then (*p), then (*p)[10].
            if (level > 0) {
                int lower = TqFSe(se, level - 1);
                if (lower == tqProc || lower == tqArray)
                    decl = "(" + decl + ")";
            }
        } else if (tq == tqProc) {
            // The first function level of a function declaration is left out here; its brackets
            // and parameters are added after the loop.
            if (!(isFunction && !functionSeen))
                decl = "(" + decl + ")()";
            functionSeen = true;
        } else if (tq == tqArray) {
            // Bounds are highest indexes, taken from the back. With two array levels and rgBound
            // of 3 and 7, level 1 uses 7 and gives [8], then level 0 uses 3 and gives [4], so a
            // reads a[8][4]. A negative or unavailable bound prints as [].
            int32_t b = bound >= 0 && bound < 4 ? (int32_t)se->rgBound[bound] : -1;
            bound--;
            decl += b < 0 ? std::string("[]") : "[" + std::to_string((long)b + 1) + "]";
        }
    }
    text += decl;
    if (isFunction) {
        // decl now holds just what belongs to the return type. A function returning a pointer has
        // decl "*", so the text grows to "char *" and then "char *f(". Parameters are listed by
        // name without their types.
        text += se->name ? se->name : "";
        text += "(";
        std::string params;
        if (fn && v) {
            try {
                RecoveryPoint guard;
                sym_iterate_over_all_parameters(
                    v, fn,
                    [](SymRecord *p, void *out) {
                        auto *list = static_cast<std::string *>(out);
                        if (!list->empty())
                            *list += ", ";
                        *list += p->name ? p->name : "";
                        return 1;
                    },
                    &params);
            } catch (const QpkUnwind &) {
            }
        }
        text += params.empty() ? "void" : params;
        text += ")";
    }
    // A bit-field member ends with its width, as in " : 3".
    if (lk == lkBits && st == stMember)
        text += " : " + std::to_string((int)(int16_t)se->cbitField);
    return text;
}

// Names are put into command lines unquoted, or in simple quotes, so blanks, quotes and operators
// must be kept out. "main" and "_tmp$1" pass, "operator+" and "A::f" do not. Null and empty names
// fail, which lets callers pass a lookup result directly.
bool sb_name_is_plain(const char *name)
{
    if (!name || !*name)
        return false;
    for (const char *p = name; *p; p++) {
        // isalnum is undefined for negative values, which a plain char above 127 may have.
        unsigned char c = (unsigned char)*p;
        if (!(std::isalnum(c) || c == '_' || c == '$' || c == '.' || c == '@'))
            return false;
    }
    return true;
}

// Translates a node into a debugger command, or "" when there is none. A module or function named
// main gives "e main", a global variable count gives "count/n", a label start gives "start ei".
std::string sb_action_command(const SbNodeContext *c)
{
    if (!c)
        return "";
    const char *name = nullptr;
    switch (c->kind) {
    case SB_MODULE:
        name = sym_module_name(c->module);
        return sb_name_is_plain(name) ? std::string("e ") + name : "";
    case SB_GLOBAL_FUNCTION:
    case SB_STATIC_FUNCTION:
        name = NodeName(c);
        return sb_name_is_plain(name) ? std::string("e ") + name : "";
    case SB_STATIC_VARIABLE: {
        // Stands for its module: the module whose symbols hold it.
        SymModule *m = nullptr;
        // Found by address: the last module whose own symbol lies at or before the variable. This
        // depends on the modules being walked in the order of their symbols, so the loop runs to
        // the end and does not stop at the first hit.
        if (v && c->symbol)
            for (SymModule *it = sym_first_module(v); it && !sym_is_end_of_modules(v, it); it = sym_next_module(it)) {
                SymRecord *file = sym_symbol_of_module(it);
                if (file && file <= c->symbol)
                    m = it;
            }
        name = m ? sym_module_name(m) : nullptr;
        return sb_name_is_plain(name) ? std::string("e ") + name : "";
    }
    case SB_PARAMETER:
    case SB_LOCAL: {
        // Stands for its function: the one whose symbols enclose it.
        SymProcedure *owner = nullptr;
        // The function's symbol must come before the variable and its end symbol after it. If
        // several functions enclose it, the last one found wins.
        if (v && c->symbol)
            for (SymProcedure *pd = sym_first_function(v); pd && !sym_is_end_of_functions_table(v, pd);
                 pd = sym_next_function(pd))
                if (pd->psym && pd->psym < c->symbol && sym_function_end_symbol(pd->psym) > c->symbol)
                    owner = pd;
        name = owner && owner->psym ? owner->psym->name : nullptr;
        return sb_name_is_plain(name) ? std::string("e ") + name : "";
    }
    case SB_GLOBAL_VARIABLE:
        name = NodeName(c);
        return sb_name_is_plain(name) ? std::string(name) + "/n" : "";
    case SB_GLOBAL_LABEL:
    case SB_LOCAL_LABEL:
        name = NodeName(c);
        if (!sb_name_is_plain(name))
            return "";
        // A label that begins with a dot is put in quotes: .L1 gives ".L1" ei with the quotes
        // included.
        return name[0] == '.' ? "\"" + std::string(name) + "\" ei" : std::string(name) + " ei";
    default: return "";
    }
}

// Null before a browser has been created and after it has been destroyed.
Widget sb_tree(void) { return s.tree; }

// Takes the same way as a press of the search button, trimming, history and questions included.
void sb_search_for(Widget dialog, const char *pattern)
{
    rgui_combo_set_text(rgui_window_get_child(dialog, kPattern), pattern);
    SearchControl(dialog);
}

// The entry point for messages to the dialog. Most cases compare the dialog with s.dialog, so that
// late messages for an earlier one do not disturb the current state.
int symbol_browser_eh(Widget dialog, rgui_event_t *ev)
{
    if (!ev)
        return 0;
    switch (ev->type) {
    case M_CREATE: Create(dialog, static_cast<SymbolBrowserRequest *>(ev->context)); break;
    case M_DESTROY:
        // A dialog whose state has been cleared already, by symbol_browser or by Create, does not
        // match and is ignored.
        if (s.dialog == dialog)
            Destroy();
        break;
    case M_SIZE:
        // Moving the controls makes the layer report the size again: lay
        // out only a size not laid out yet.
        if (s.dialog == dialog && (ev->width != s.laidWidth || ev->id != s.laidHeight)) {
            s.laidWidth = ev->width;
            // For M_SIZE the id field carries the height. Both values are stored before Layout
            // runs, since the size reports it causes arrive with the new size and must find it
            // recorded.
            s.laidHeight = ev->id;
            Layout(dialog, ev->width, ev->id);
        }
        break;
    case M_CONTROL:
        if (s.dialog == dialog && !s.closing)
            Control(dialog, ev);
        break;
    case M_CLOSE:
        // The close request comes to the dialog's shell.
        if (s.dialog && (dialog == s.dialog || dialog == XtParent(s.dialog)))
            Close(s.dialog);
        else
            rgui_dialog_destroy(dialog);
        break;
    default: break;
    }
    return 0;
}

// Runs the browser and returns the chosen name as a string from strdup, which the caller has to
// free. The result is null after Cancel, and also when action is set, because the choice was then
// carried out as a command.
char *symbol_browser(long parent, const char *title, int kind, int action)
{
    // Lives on this stack frame while the dialog reads and writes it through s.request. chosen
    // starts as null, so leaving without a choice returns null.
    SymbolBrowserRequest request{nullptr, title, kind, action};
    // The callers hand the parent's X window: its widget owns the dialog.
    Widget owner = nullptr;
    auto *dpy = reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY));
    if (parent && dpy)
        owner = XtWindowToWidget(dpy, static_cast<Window>(parent));
    // A missing parent, or a window that belongs to no widget of this program, falls back to the
    // top window.
    if (!owner)
        owner = rgui_window_get_topwin();
    Widget dialog = rgui_dialog_create_param(owner, kRid, symbol_browser_eh, 0, &request);
    // The modal loop ends when the dialog is hidden or destroyed. Inside a
    // caller's event dispatch Xt destroys it only when that dispatch ends:
    // the browser's state, which points at request, goes now.
    if (dialog && s.dialog == dialog)
        rgui_dialog_destroy(dialog);
    // Tested a second time on purpose: if the destroy message has been handled already, s.dialog
    // is null and nothing is left to do here.
    if (dialog && s.dialog == dialog)
        Destroy();
    return request.chosen;
}
