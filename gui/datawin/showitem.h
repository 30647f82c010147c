// The item engine of the data (expression) windows: the lines of a window
// as groups of one top-level expression with its member, element and
// closing lines, their exact texts, their evaluation, expansion, removal and
// re-evaluation, and the refresh of every data window after a stop. No
// toolkit call here: a window's drawing is reached through the view hooks,
// which the window sets and which do nothing without one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"

struct SER;

enum ShowItemKind { SI_SCALAR = 0, SI_STRUCT = 1, SI_POINTER = 2, SI_CLOSE = 3, SI_ARRAY = 4 };

struct ShowItem {
    ShowItem *next = nullptr, *prev = nullptr;
    ShowItem *parent = nullptr;     // structure or array line above a member line
    ShowItem *derefPtr = nullptr;   // of a dereference item: its pointer line
    ShowItem *deref = nullptr;      // of a pointer line: its dereference item
    std::string name;               // expression/format, member name or [i]; empty for a closing line
    std::vector<std::string> lines;
    int width = 0;
    int kind = SI_SCALAR;
    char mark = ' ';
    bool hasFormat = false;
    std::string format;             // own display format of a member or element line
    int locals = 0, current = 1, watch = 0;
    int count() const { return (int)lines.size(); }
};

struct ShowWinData {
    int rows = 0, columns = 0;
    int topOffset = 0, leftOffset = 0;
    int topLine = 1, hpos = 1;
    int lineHeight = 1, descent = 0, charWidth = 1;
    int total = 0, widest = 0;
    int selected = 0, editorLine = 0;
    ShowItem *first = nullptr, *last = nullptr;
    ShowWinData *nextWin = nullptr, *prevWin = nullptr;
    WINDOW win = nullptr;
    WINDOW toolbar = nullptr;
    int index = 0;
    int suspended = 0, pending = 0;
};

// What the engine asks of a window's view; every entry may be null (no
// window: nothing to draw).
struct ShowView {
    void (*redraw)(ShowWinData *wd);                      // the whole client area
    void (*redraw_lines)(ShowWinData *wd, int from, int to);  // lines from..to (1-based)
    void (*sync)(ShowWinData *wd);                        // the scroll bars from the record
    ShowWinData *(*open)(void);                           // a new data window (null: the window kind 4)
    void (*destroy)(ShowWinData *wd);                     // takes the window down
};

// The current data window's record (SHOWWIN's), the record of a window,
// a new data window made current (null when none opened), and the current
// one set.
extern ShowWinData *ShowCurData;
ShowWinData *ShowDataOf(WINDOW win);
ShowWinData *ShowOpenWindow(void);
void ShowMakeCurrent(ShowWinData *wd);
void ShowExpandItem(ShowWinData *wd, ShowItem *line);
void ShowContractItem(ShowWinData *wd, ShowItem *line);
void ShowAddDataItemByCmd(const char *text);
void ShowDeleteDataItemByCmd(int n);
void ShowDisplayDataItemsByCmd(void);
extern int vfBypassDlg;
extern ShowView show_view;

// Module state of all data windows.
extern ShowWinData *ShowFirstWin;   // data window #1 (index 0), head of the chain
extern int ShowAddressFlag;         // value lines carry their location
extern int ShowFilling;             // an item is being evaluated
extern int ShowMakingLocals;        // the automatic locals are being made

// Redraw suspension, saved and restored by its scope: a step inside one
// that is running leaves the drawing to it.
struct ShowSuspend {
    ShowWinData *wd;
    int saved;
    explicit ShowSuspend(ShowWinData *w);
    ~ShowSuspend();
    ShowSuspend(const ShowSuspend &) = delete;
    ShowSuspend &operator=(const ShowSuspend &) = delete;
};
void ShowRedraw(ShowWinData *wd);
void ShowRedrawLine(ShowWinData *wd, int line);

// The item that holds line n (from 1) and the lines before it; null when
// there is none.
ShowItem *FindItem(ShowWinData *wd, int line, int *before);
// The first line number of the item.
int ShowLineOf(ShowWinData *wd, const ShowItem *item);
// The top-level item above a line.
ShowItem *ShowTopOf(ShowItem *item);
// Number of parents above the line.
int ShowDepth(const ShowItem *item);

// Previous-expansion lines handed from an item to its re-evaluation.
typedef std::vector<ShowItem *> ShowPrev;

// Evaluates text into a new item before `before` (null: appended); see the
// comment at the definition for the flags.
ShowItem *ShowCreateItem(ShowWinData *wd, const char *text, ShowItem *before, ShowPrev *prev, ShowItem *parent,
                         int watch, int keep, int expanded);
ShowItem *ShowLinkItem(ShowWinData *wd, const char *name, ShowItem *parent, ShowItem *before, char mark,
                       std::vector<std::string> lines, int kind);
// Writes a member or element line again from its full expression in the
// display format, before `before` below parent (a structure as its
// expansion); null, writing nothing, when the expression fails.
ShowItem *ShowRewriteMember(ShowWinData *wd, const char *full, const std::string &name, const std::string &format,
                            ShowItem *parent, ShowItem *before, int depth);
// The expression that denotes the line (its depth in *depth when given).
std::string form_full_name(const ShowItem *line, int *depth);
void ShowRefreshItem(ShowWinData *wd, ShowItem *line);
void ShowRemoveItem(ShowWinData *wd, ShowItem *line);
void ShowUnlinkLine(ShowWinData *wd, ShowItem *line);
void ShowRemoveExpansion(ShowWinData *wd, ShowItem *line);
void ShowDeleteAllLines(ShowWinData *wd);
// Re-evaluates the watched items of every data window and marks the others OLD.
void InvalidateShowWindow(void);
int is_unavailable_name(const char *text);
// Writes the mark as the item's mark and the first character of its first line.
void ShowSetMark(ShowWinData *wd, ShowItem *item, char mark);
// Writes text into the first line of the item from column 2 (the tag).
void ShowSetTag(ShowWinData *wd, ShowItem *item, const char *tag);

// The expression texts a user hands in are one expression: no ";" and no
// line break. 0 and the reason in a box otherwise.
int ShowOneExpression(const char *text);

// The chain of data windows: a window's record joins at the end (its index
// the number before it) and leaves renumbering the later ones.
void ShowAttach(ShowWinData *wd);
void ShowDetach(ShowWinData *wd);

struct SymProcedure;
// The automatic locals: the window that shows them and the function and
// frame they were made for (ShowAutoLocals is in datawin.h).
extern ShowWinData *AutoLocalsWindow;
extern SymProcedure *ShowLocalsFunction;
extern uint32_t ShowLocalsFrame;

// The current scope set to the function at the PC while it lives (on: only
// when set).
struct ShowScopeAtPc {
    SymProcedure *saved;
    bool active;
    explicit ShowScopeAtPc(int on);
    ~ShowScopeAtPc();
    ShowScopeAtPc(const ShowScopeAtPc &) = delete;
    ShowScopeAtPc &operator=(const ShowScopeAtPc &) = delete;
};

// The request D_MODVAR (157) works on: the asking data window, the
// variable's expression (replaced when the user edits it), the initial
// value; accepted: in, the value was typed; out, OK or Show was used;
// nameChanged: out, the name was edited or Show was used.
struct ModVarRequest {
    WINDOW window;
    std::string name;
    std::string value;
    int accepted;
    int nameChanged;
};
long D_MODVAR_eh(WINDOW dlg, EVENT *ev);
// The default display formats and the address display (158).
long D_FORMTYPE_eh(WINDOW dlg, EVENT *ev);
// The name and value a Modify of the line starts with.
ModVarRequest ShowModVarRequestFor(ShowWinData *wd, ShowItem *line, const char *text);
// How the data window opens its dialogs (invoke by resource id); tests put
// their own in place.
extern long (*show_invoke)(int rid, void *arg);
// The expression dialog (143) opened on the line as the format chooser
// (mode 10) or the evaluation window (11).
void ShowNewExpr(WINDOW win, WINDOW from);
// The in-place value editor of the data windows while it is open, else null.
WINDOW ShowEditorField(void);
struct popup_t;
// The data windows' popup menu "Data" as the interpreter's state and the
// settings make it now (the caller deletes it with popup_delete).
popup_t *ShowPopupItems(void);
