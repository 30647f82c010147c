// Window administration: the table of window kinds by abstract window id,
// the list of open windows (newest first) and the lookups between windows
// and kinds, the opening of a window by kind (DisplayWindow), user events
// sent to windows and kinds, and the busy mouse pointer over every window
// while the interpreter works.
//
// Owns the definition table and the open-window list. Walks that call
// window handlers (broadcasts, the pointer) work on a snapshot of the list
// and skip every window that was closed meanwhile.
#include "gui/shell/winadm.h"

#include <chrono>
#include <new>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/outbuf.h"
#include "gui/shell/invoke.h"
#include "gui/shell/menu.h"
#include "gui/windows/windows.h"
#include "instrument/bgmode.h"
#include "support/error.h"
#include "support/output.h"

namespace {

WinDef winDefs[WINDEF_ROWS] = {
    {0, 503, -1, 0, "window_source", 1, 1, 1},
    {1, 509, -1, 0, "window_trace", 0, 0, 1},
    {2, 510, -1, 0, "window_stack", 0, 1, 1},
    {3, 511, -1, 1, "window_register", 0, 1, 1},
    {4, 512, -1, 1, "window_data", 0, 1, 1},
    {5, 513, -1, 0, "window_command", 1, 0, 1},
    {6, 300, -1, 0, "window_tasks", 0, 0, 1},
    {7, 301, -1, 0, "window_mailboxes", 0, 0, 1},
    {8, 302, -1, 0, "window_queues", 0, 0, 1},
    {9, 303, -1, 0, "window_pipes", 0, 0, 1},
    {10, 304, -1, 0, "window_semaphores", 0, 0, 1},
    {11, 305, -1, 0, "window_eventgroups", 0, 0, 1},
    {12, 306, -1, 0, "window_signals", 0, 0, 1},
    {13, 307, -1, 0, "window_timers", 0, 0, 1},
    {14, 308, -1, 0, "window_hisrs", 0, 0, 1},
    {15, 309, -1, 0, "window_partition_memory", 0, 0, 1},
    {16, 310, -1, 0, "window_dynamic_memory", 0, 0, 1},
    {17, 311, -1, 0, "window_resources", 0, 0, 1},
    {18, 312, -1, 0, "window_miscellaneous", 0, 0, 1},
    {19, 525, -1, 1, "none", 0, 1, 1},
    {20, 527, -1, 1, "window_symreg", 0, 1, 1},
    {21, 529, -1, 1, "none", 0, 1, 1},
    {22, 526, -1, 1, "terminal", 0, 1, 0},
};

// A node of the open-window list; the shared record comes first, so that
// callers holding an OpenWindowNode pointer hold the node.
struct Node {
    OpenWindowNode n;
    Node *next;
};
Node *opened_windows_root = nullptr;

Node *NewNode(WINDOW win, int id, short fInitialized) {
    Node *node = new (std::nothrow) Node{{win, id, fInitialized}, nullptr};
    if (!node)
        SysDeath("Can't allocate memory for windowing administration");
    return node;
}

Node *FirstNodeOf(WINDOW win) {
    for (Node *node = opened_windows_root; node; node = node->next)
        if (node->n.win == win)
            return node;
    return nullptr;
}

// Unlinks and frees the window's first node; false when it has none.
bool DropFirstNodeOf(WINDOW win) {
    for (Node **at = &opened_windows_root; *at; at = &(*at)->next) {
        if ((*at)->n.win == win) {
            Node *gone = *at;
            *at = gone->next;
            delete gone;
            return true;
        }
    }
    return false;
}

void Push(Node *node) {
    node->next = opened_windows_root;
    opened_windows_root = node;
}

// True while the window is still open as a window of that kind: what a
// walk over a snapshot asks before it acts on a window.
bool StillOpen(WINDOW win, int id) {
    for (Node *node = opened_windows_root; node; node = node->next)
        if (node->n.win == win && node->n.id == id)
            return true;
    return false;
}

// The open windows, oldest first.
std::vector<OpenWindowNode> Snapshot(void) {
    std::vector<OpenWindowNode> copies;
    try {
        for (Node *node = opened_windows_root; node; node = node->next)
            copies.push_back(node->n);
    } catch (const std::bad_alloc &) {
        SysDeath("Can't allocate memory for windowing administration");
    }
    return std::vector<OpenWindowNode>(copies.rbegin(), copies.rend());
}

// The row of the id, quietly; null when the table lacks it.
WinDef *Row(int id) {
    for (WinDef &row : winDefs)
        if (row.id == id)
            return &row;
    return nullptr;
}

}  // namespace

long winadm_wait_limit_ms = 10000;

// --- The definition table -------------------------------------------------------------

int ValidAbstractWinId(int id) { return id >= 0 && id <= 22; }

WinDef *WinDefFAbstractWinId(int id) {
    WinDef *row = Row(id);
    if (!row)
        WriteMsg("Undefined abstract window id %d in WinDefFAbstractWinId\n", id);
    return row;
}

int WinHasMultipleInstances(int id) {
    WinDef *row = WinDefFAbstractWinId(id);
    return row ? row->fMultiple : 0;
}

int WinUsesCursorColors(int id) {
    WinDef *row = WinDefFAbstractWinId(id);
    return row ? row->fCursorColors : 0;
}

int MaySuspendMousePointer(int id) {
    WinDef *row = WinDefFAbstractWinId(id);
    return row ? row->fMaySuspend : 0;
}

int WindowHasMenuBar(WINDOW win) {
    Node *node = FirstNodeOf(win);
    if (!node)
        return 0;
    WinDef *row = WinDefFAbstractWinId(node->n.id);
    return row ? row->fMenuBar : 0;
}

int AbstractWinIdFMenuId(int menuId) {
    switch (menuId) {
    case 1006: case 1007: case 1009: return 1;
    case 1164: case 1247: case 1248: case 1249: return 0;
    case 1241: return 2;
    case 1245: case 1246: return 5;
    case 1250: return 22;
    case 1263: return 4;
    case 1293: return 3;
    default: break;
    }
    if (menuId >= 3002 && menuId <= 3014)
        return menuId - 3002 + 6;
    return AWI_NONE;
}

// --- The open-window list ---------------------------------------------------------------

WINDOW register_window(WINDOW win, int id, void *data, int open) {
    RegisterWin(win, id, data, open);
    if (!open) {
        DropFirstNodeOf(win);
        return win;
    }
    Push(NewNode(win, id, 0));
    WinDef *row = WinDefFAbstractWinId(id);
    if (row && row->fMenuBar) {
        WINDOW cmdWin = XvtWinHandleFAbstractWinId(AWI_COMMAND);
        if (cmdWin && cmdWin != win) {
            MENU_ITEM *tree = xvt_menu_get_tree(cmdWin);
            if (tree) {
                xvt_menu_set_tree(win, tree);
                xvt_res_free_menu_tree(tree);
            }
        }
    }
    UpdateControls(win);
    return win;
}

WINDOW SetWindowToInitialized(WINDOW win) {
    Node *node = FirstNodeOf(win);
    if (node)
        node->n.fInitialized = 1;
    return win;
}

WINDOW XvtWinHandleFAbstractWinId(int id) {
    for (Node *node = opened_windows_root; node; node = node->next)
        if (node->n.id == id)
            return node->n.win;
    return nullptr;
}

int AbstractWinIdFXvtWinHandle(WINDOW win) {
    Node *node = FirstNodeOf(win);
    return node ? node->n.id : AWI_NONE;
}

int getWindowStatus(int id, WINDOW *win, char *name, int *fOpen) {
    if (win)
        *win = nullptr;
    if (fOpen)
        *fOpen = 0;
    if (name)
        name[0] = '\0';
    if (!ValidAbstractWinId(id))
        return -1;
    WinDef *row = Row(id);
    if (!row)
        return -1;
    if (name)
        snprintf(name, WIN_SETTING_NAME_MAX, "%s", row->rectName);
    WINDOW open = XvtWinHandleFAbstractWinId(id);
    if (win)
        *win = open;
    if (fOpen)
        *fOpen = open ? 1 : 0;
    return 0;
}

OpenWindowNode *GetFirstOpenWindow(OpenWindowIter *it) {
    if (!it)
        return opened_windows_root ? &opened_windows_root->n : nullptr;
    *it = opened_windows_root;
    return opened_windows_root ? &opened_windows_root->n : nullptr;
}

OpenWindowNode *GetNextOpenWindow(OpenWindowIter *it) {
    if (!it || !*it)
        return nullptr;
    Node *next = static_cast<Node *>(*it)->next;
    *it = next;
    return next ? &next->n : nullptr;
}

long ProcessAllOpenWindows(long (*fn)(OpenWindowNode *node)) {
    if (!fn)
        return 0;
    for (OpenWindowNode copy : Snapshot()) {
        long rc = fn(&copy);
        if (rc)
            return rc;
    }
    return 0;
}

void MoveWindowToTopOfOpenWindowsList(WINDOW win) {
    if (!opened_windows_root || opened_windows_root->n.win == win)
        return;
    Node *node = FirstNodeOf(win);
    if (!node)
        return;
    OpenWindowNode keep = node->n;
    DropFirstNodeOf(win);
    Push(NewNode(keep.win, keep.id, keep.fInitialized));
}

void BringWindowInFocus(WINDOW win) {
    if (!xvt_win_is_valid(win))
        return;
    xvt_vobj_set_visible(win, true);
    xvt_vobj_raise(win);
    gui_scr_set_focus_vobj(win);
}

// --- Opening a window by kind -------------------------------------------------------------

namespace {

// Pumps events until the window reports itself initialized. Stops as well
// when the window goes first (it was registered and is gone, or the toolkit
// no longer knows it) and at the wait limit, with a message.
void WaitUntilInitialized(WINDOW win, int id) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(winadm_wait_limit_ms);
    bool seen = false;
    for (;;) {
        Node *node = FirstNodeOf(win);
        if (node) {
            if (node->n.fInitialized)
                return;
            seen = true;
        } else if (seen || !xvt_win_is_valid(win)) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            WriteMsg("Window (abstract window id=%d) did not get ready within %ld ms; no longer waiting\n", id,
                     winadm_wait_limit_ms);
            return;
        }
        EventsZRN();
    }
}

}  // namespace

void DisplayWindow(WINDOW parent, int id) {
    WinDef *row = WinDefFAbstractWinId(id);
    if (!row)
        UError("Failed to start window (abstract window id=%d)", id);
    WINDOW w = XvtWinHandleFAbstractWinId(id);
    if (row->fMultiple || !w) {
        WINDOW owner = row->parent != -1 ? reinterpret_cast<WINDOW>((long)row->parent) : parent;
        WINDOW made = reinterpret_cast<WINDOW>(invoke(row->rid, owner));
        if (!made)
            return;
        WaitUntilInitialized(made, id);
        // Shown or kept hidden as its opener left it.
        if (xvt_win_is_valid(made)) {
            xvt_vobj_raise(made);
            gui_scr_set_focus_vobj(made);
        }
        return;
    }
    switch (id) {
    case AWI_SOURCE:
        UpdateSrcDspType();
        break;
    case AWI_TRACE:
        UpdateTraceDspType(parent);
        break;
    case AWI_DATA:
        w = SHOWWIN;
        break;
    default:
        break;
    }
    BringWindowInFocus(w);
}

// --- User events ---------------------------------------------------------------------------

WINDOW send_user_event2xvt_window(WINDOW win, long id, void *data) {
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = id;
    ev.v.user.ptr = data;
    xvt_win_dispatch_event(win, &ev);
    return win;
}

int send_user_event2abstract_window(int kind, long id, void *data) {
    std::vector<OpenWindowNode> all = Snapshot();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->id == kind && StillOpen(it->win, kind))
            send_user_event2xvt_window(it->win, id, data);
    return kind;
}

// --- The busy mouse pointer -----------------------------------------------------------------

void do_suspend_mouse_ptr(WINDOW win) { xvt_win_set_cursor(win, CURSOR_WAIT); }

void do_activate_mouse_ptr(WINDOW win) {
    xvt_win_set_cursor(win, bgmode_qpk_in_background_mode() ? CURSOR_BACKGROUND : CURSOR_ARROW);
}

namespace {

void PointerOverAll(void (*toolbar)(WINDOW), void (*statbar)(void), void (*window)(WINDOW)) {
    toolbar(bar_container);
    statbar();
    std::vector<OpenWindowNode> all = Snapshot();
    for (const OpenWindowNode &node : all)
        if (StillOpen(node.win, node.id))
            toolbar(node.win);
    for (const OpenWindowNode &node : all)
        if (StillOpen(node.win, node.id) && MaySuspendMousePointer(node.id))
            window(node.win);
}

}  // namespace

void mouse_pointer_suspended(void) {
    PointerOverAll(suspend_toolbar_mouse_ptr, suspend_srcwin_stat_bar, do_suspend_mouse_ptr);
}

void mouse_pointer_activated(void) {
    PointerOverAll(activate_toolbar_mouse_ptr, activate_srcwin_stat_bar, do_activate_mouse_ptr);
    // The interpreter is ready again: so are the items set while it was not.
    RefreshControlsWhenUnblocked();
}

WINDOW gui_zoom_window(WINDOW win) { return win; }
int gui_unzoom_topwin(void) { return 0; }

// --- The interpreter's hooks ------------------------------------------------------------------

namespace {

void HookDisplayWindow(XvtWindow *parent, int id) { DisplayWindow(parent, id); }
void HookEventToKind(int kind, int n) { send_user_event2abstract_window(kind, n, nullptr); }
void HookEventToWindow(XvtWindow *win, int n) { send_user_event2xvt_window(win, n, nullptr); }
void HookWindowRct(XvtWindow *win, RCT *rct) { GetWindowRct(win, rct); }

}  // namespace

void winadm_install_hooks(void) {
    shell_hooks.XvtWinHandleFAbstractWinId = XvtWinHandleFAbstractWinId;
    shell_hooks.DisplayWindow = HookDisplayWindow;
    shell_hooks.send_user_event2abstract_window = HookEventToKind;
    shell_hooks.send_user_event2xvt_window = HookEventToWindow;
    shell_hooks.ValidAbstractWinId = ValidAbstractWinId;
    shell_hooks.getWindowStatus = getWindowStatus;
    shell_hooks.WinHasMultipleInstances = WinHasMultipleInstances;
    shell_hooks.GetFirstOpenWindow = GetFirstOpenWindow;
    shell_hooks.GetNextOpenWindow = GetNextOpenWindow;
    shell_hooks.GetWindowRct = HookWindowRct;
    shell_hooks.SetScreenRctRes = SetScreenRctRes;
    shell_hooks.mouse_pointer_suspended = mouse_pointer_suspended;
    shell_hooks.mouse_pointer_activated = mouse_pointer_activated;
    outbuf_install_hooks();  // the display windows' output buffers
}
