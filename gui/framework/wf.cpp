// Windows built from definitions: wf_new sizes, places and numbers a toolkit
// window from a stored window definition; the window's event handler builds
// the root frame and the controls at creation and relays size, update,
// focus, mouse, menu and control events to the frames, menus and variables
// afterwards. Each window owns the registry variables below its prefix,
// "gui.window." and its numbered title.
#include "gui/framework/wf.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "gui/framework/fr.h"
#include "gui/framework/gs.h"
#include "gui/framework/popup.h"
#include "gui/framework/wd.h"
#include "gui/framework/wt.h"
#include "platform/xvt/xvtcm.h"

namespace {

// The records of the windows alive, so that another window's data word is
// never taken for one.
std::unordered_set<wf_window_t *> live;

// The pointer is looked up in live before rec->window is read, since the data word may belong to a
// window that wf_new did not make. Comparing the window also rejects a record whose Create has not
// run yet, so the functions built on this one give their empty answers until then.
wf_window_t *Record(WINDOW win) {
    if (!win)
        return nullptr;
    wf_window_t *rec = (wf_window_t *)xvt_vobj_get_data(win);
    return rec && live.count(rec) && rec->window == win ? rec : nullptr;
}

// Names that start with "~" are taken relative to the window's prefix; others pass unchanged. The
// name must not be null, which the callers check.
const char *Resolve(WINDOW win, const char *name) {
    return name[0] == '~' ? vr_concat(wf_vars(win), name) : name;
}

// The window's variables: the prefix itself and the names below prefix
// and ".", not those of other windows whose titles begin alike ("T #2").
void DeleteVariables(const char *prefix) {
    if (!prefix || !prefix[0])
        return;
    vr_delete_name(prefix);
    std::string below = std::string(prefix) + ".";
    vr_delete(below.c_str());
}

void SizeHints(wf_window_t *rec) {
    Display *dpy = (Display *)xvt_vobj_get_attr(rec->window, ATTR_X_DISPLAY);
    if (!dpy)
        return;
    // The X window may not have been available in Create, so it is asked for again until there is
    // one.
    if (!rec->xwindow)
        rec->xwindow = (Window)xvt_vobj_get_attr(rec->window, ATTR_NATIVE_WINDOW);
    if (!rec->xwindow)
        return;
    // Window managers read size hints from the toplevel window, not from the inner window the
    // toolkit hands out.
    Window top = wf_motif_get_toplevel(dpy, rec->xwindow);
    int minW = rec->minWidth, minH = rec->minHeight;
    // The minimum is the larger of what the frames need and what the definition asks. With a
    // defined width of 200, frames needing 260 give 260 and frames needing 120 give 200.
    if (rec->root) {
        fr_minxy(rec->root, &minW, &minH);
        if (minW == 0 || minW < rec->minWidth)
            minW = rec->minWidth;
        if (minH == 0 || minH < rec->minHeight)
            minH = rec->minHeight;
    }
    if (!minW && !minH && !rec->maxWidth && !rec->maxHeight)
        return;
    XSizeHints hints{};
    long supplied = 0;
    // The present hints are read first so that those set by others survive the write below.
    // Without any to read, nothing is written.
    if (!XGetWMNormalHints(dpy, top, &hints, &supplied))
        return;
    if (minW || minH) {
        hints.min_width = minW;
        hints.min_height = minH;
        hints.flags |= PMinSize;
    }
    if (rec->maxWidth || rec->maxHeight) {
        // PMaxSize covers both directions, so a side without a limit gets the display's size. A
        // maximum below the minimum is raised to it: maximum 300 with minimum 360 gives 360.
        int screen = DefaultScreen(dpy);
        int maxW = rec->maxWidth ? (rec->maxWidth < minW ? minW : rec->maxWidth) : DisplayWidth(dpy, screen);
        int maxH = rec->maxHeight ? (rec->maxHeight < minH ? minH : rec->maxHeight) : DisplayHeight(dpy, screen);
        hints.max_width = maxW;
        hints.max_height = maxH;
        hints.flags |= PMaxSize;
    }
    XSetWMNormalHints(dpy, top, &hints);
}

void Create(WINDOW win, wf_window_t *rec) {
    // Must come first: Record accepts the window only from here on, and wf_vars, wf_set and the
    // like depend on it while the controls are built and the user callback runs.
    rec->window = win;
    rec->xwindow = (Window)xvt_vobj_get_attr(win, ATTR_NATIVE_WINDOW);
    // The window's own reference, released in Destroy; wf_new drops its reference once the window
    // has been created.
    wd_ref(rec->def);
    RCT client;
    xvt_vobj_get_client_rect(win, &client);
    rec->root = fr_new(win, "", "", "", &client, 1);
    const char *bar = rec->def->window.menubar;
    // A "#" menu bar was already given to xvt_win_create as a resource number, so just named menus
    // are built here.
    if (bar && bar[0] != '#') {
        wd_def_t *menu = wd_get(bar);
        if (menu) {
            // The menu-command map does not own its definitions, so this reference keeps the menu
            // alive even if its name leaves the store while the window is open.
            rec->menubar = wd_ref(menu);
            MENU_ITEM *tree = mn_build_menu(win, menu);
            if (tree) {
                xvt_menu_set_tree(win, tree);
                xvt_res_free_menu_tree(tree);
            }
        }
    }
    if (rec->root)
        wt_build_children(rec->root, rec->def, rec);
    vr_listen("request", gr_listen_request, win);
    if (rec->user)
        rec->user(win, rec->root, rec->prefix, rec->userData);
}

void Destroy(WINDOW win, wf_window_t *rec) {
    wt_window_gone(rec);
    DeleteVariables(rec->prefix);
    // The prefix is still set while the frames go, so variables they touch land below it and the
    // second deletion catches them.
    if (rec->root)
        fr_delete(rec->root, 1, 1);
    rec->root = nullptr;
    // Deleting the frames may have set some again.
    DeleteVariables(rec->prefix);
    std::free(rec->prefix);
    rec->prefix = nullptr;
    vr_drop("request", gr_listen_request, win);
    wd_unref(rec->contextMenu);
    wd_unref(rec->menubar);
    wd_unref(rec->def);
    // Leaving live before the memory is freed makes Record and Handler refuse this window, even
    // while its data word still holds the old address.
    live.erase(rec);
    std::free(rec);
    xvt_vobj_set_data(win, 0);
}

long Handler(WINDOW win, EVENT *ev) {
    // Record cannot be used here: at E_CREATE the record's window is still unset and would not
    // match.
    wf_window_t *rec = (wf_window_t *)xvt_vobj_get_data(win);
    if (!rec || !live.count(rec) || !ev)
        return 0;
    if (ev->type == E_CREATE) {
        Create(win, rec);
        return 0;
    }
    if (rec->window != win)
        return 0;
    if (xvtcm_parent_event(win, ev))
        return 0;
    switch (ev->type) {
    case E_DESTROY:
        Destroy(win, rec);
        break;
    case E_FOCUS:
        if (!rec->root)
            break;
        // Losing the focus counts only when this window is no longer the focused top window.
        if (ev->v.active)
            vr_set("gui.focus", "#t");
        else if (xvt_scr_get_focus_topwin() != win)
            vr_set("gui.focus", "#f");
        break;
    case E_SIZE:
        if (rec->root) {
            RCT client;
            xvt_vobj_get_client_rect(win, &client);
            // Frames are repacked first, then the hints are worked out from their minimum. Create
            // sets no hints, so the first size event is what brings them in.
            fr_repack(rec->root, &client, 1);
            SizeHints(rec);
        }
        break;
    case E_UPDATE:
        if (rec->root)
            fr_draw(rec->root);
        break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            cm_request(win, ev->v.mouse.where, nullptr);
        break;
    case E_COMMAND:
        mn_handle_command(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, 0, ev->v.cmd.control);
        // The handler may have closed the window.
        if ((rec = Record(win)) != nullptr) {
            // The context menu's definition is held until its command has been handled. Clearing
            // the field keeps Destroy from releasing the same reference again.
            wd_unref(rec->contextMenu);
            rec->contextMenu = nullptr;
        }
        break;
    case E_CONTROL:
        wt_control_event(win, ev);
        break;
    default:
        // A close request included: the window stays.
        break;
    }
    return 0;
}

// Numbers title among the windows of its title: "T", "T #2", ...; the
// cascade offset the number gives.
int Number(const wd_def_t *def, std::string &title) {
    // Without WD_COUNT, the first "T" sets the mark "gui.window.T" and keeps its title. A second
    // one, opened while the mark exists, becomes "T #2" and stores 2, the next "T #3". Closing the
    // first removes the mark, so "T" is free again unless a count was stored; a stored count only
    // goes up here. With WD_COUNT the count starts at 1 with the first window, whether or not that
    // is still open.
    std::string countName = "gui.window-count." + title;
    str_t *count = vr_get(countName.c_str());
    long n;
    if (def->window.flags & WD_COUNT) {
        n = count ? vr_to_long(count) + 1 : 1;
    } else if (count && str_len(count) > 0) {
        n = vr_to_long(count) + 1;
    } else {
        std::string mark = "gui.window." + title;
        if (!vr_get(mark.c_str())) {
            vr_set(mark.c_str(), "#t");
            return 0;
        }
        n = 2;
    }
    vr_set(countName.c_str(), vr_from_long(n, nullptr));
    if (n <= 1)
        return 0;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " #%ld", n);
    title += suffix;
    // The offset starts over every eight windows: number 2 moves one step, number 8 seven steps,
    // number 9 none.
    return (int)(xvt_vobj_get_attr(NULL_WIN, ATTR_CASCADE_STEP) * ((n - 1) % 8));
}

// The size within the definition's limits: a minimum wins over a maximum.
int Limit(int size, int min, int max) {
    // Zero means no limit. Size 50 with minimum 100 and maximum 80 gives 100.
    if (min && size < min)
        return min;
    if (max && size > max)
        return max;
    return size;
}

// The far edge of a side that starts at from; a size no rectangle holds (a
// definition's limits go up to INT_MAX) ends at the last coordinate.
int FarEdge(int from, int size) {
    // The sum is made in long long because 50 + INT_MAX would overflow an int.
    return (int)std::clamp<long long>((long long)from + size, INT_MIN, INT_MAX);
}

}  // namespace

WINDOW wf_new(const char *name, const char *title, const RCT *rct, wf_user_callback_t user, long data) {
    wd_def_t *def = name ? wd_get(name) : nullptr;
    if (!def || def->kind != WD_WINDOW)
        return nullptr;
    // Held across window creation, during which the user callback may take the definition out of
    // the store.
    wd_ref(def);
    std::string t = title ? title : def->title ? def->title : "Quorvex";

    int left = 50, top = 50, width = 150, height = 150;
    if (rct) {
        left = rct->left;
        top = rct->top;
        width = rct->right - rct->left;
        height = rct->bottom - rct->top;
    }
    width = Limit(width, def->min_x, def->max_x);
    height = Limit(height, def->min_y, def->max_y);

    uint32_t flags = def->window.flags;
    const char *bar = def->window.menubar;
    long style = 0;
    int menuBar = 0;
    // "#12" passes resource number 12. A name found in the store passes 100, and Create then
    // installs that menu's own tree; an unknown name gives a window without a menu bar.
    if (!bar)
        style |= WSF_NO_MENUBAR;
    else if (bar[0] == '#')
        menuBar = std::atoi(bar + 1);
    else if (wd_get(bar))
        menuBar = 100;
    else
        style |= WSF_NO_MENUBAR;

    bool modal = flags & WD_MODAL;
    WINDOW parent = (modal || (flags & WD_FLOATING) || !vr_to_bool(vr_get("gui.task-window")))
                        ? (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_SCREEN_WINDOW)
                        : (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    // Modal windows ignore the resize, close and iconize flags.
    if (!modal) {
        if (flags & WD_RESIZE)
            style |= WSF_SIZE;
        if (flags & WD_CLOSE)
            style |= WSF_CLOSE;
        if (flags & WD_ICONIZE)
            style |= WSF_ICONIZABLE;
    }

    // Number may extend t, so it has to run before the prefix and the window title are made from
    // it.
    int offset = Number(def, t);
    left += offset;
    top += offset;
    std::string prefix = "gui.window." + t;

    // Zeroed memory matters: a null window marks a record whose Create has not run, and root,
    // menubar and contextMenu start out empty.
    wf_window_t *rec = (wf_window_t *)std::calloc(1, sizeof *rec);
    char *p = rec ? strdup(prefix.c_str()) : nullptr;
    if (!p) {
        std::free(rec);
        wd_unref(def);
        return nullptr;
    }
    rec->def = def;
    rec->prefix = p;
    rec->user = user;
    rec->userData = data;
    rec->minWidth = def->min_x;
    rec->minHeight = def->min_y;
    rec->maxWidth = def->max_x;
    rec->maxHeight = def->max_y;
    // Must precede xvt_win_create, as Handler drops events, E_CREATE included, for records that
    // are not in live.
    live.insert(rec);

    RCT r;
    xvt_rect_set(&r, left, top, FarEdge(left, width), FarEdge(top, height));
    WINDOW win = xvt_win_create(modal ? W_MODAL : W_DOC, &r, t.c_str(), menuBar, parent, style, EM_ALL, Handler,
                                (long)rec);
    // Once E_CREATE has arrived, the record belongs to the window and Destroy frees it. The test
    // of live comes first because Destroy may already have freed the record, and then rec->window
    // must not be read.
    if (!win && live.count(rec) && !rec->window) {
        // Never created: nothing holds the record.
        live.erase(rec);
        std::free(rec->prefix);
        std::free(rec);
    }
    wd_unref(def);
    return win;
}

wf_window_t *wf_data(WINDOW win) { return Record(win); }

fr_t *wf_frame(WINDOW win) {
    wf_window_t *rec = Record(win);
    return rec ? rec->root : nullptr;
}

long wf_user(WINDOW win) {
    wf_window_t *rec = Record(win);
    return rec ? rec->userData : 0;
}

// The text belongs to the record and lasts until Destroy frees it; copy it to keep it longer.
const char *wf_vars(WINDOW win) {
    wf_window_t *rec = Record(win);
    return rec && rec->prefix ? rec->prefix : "";
}

void wf_set(WINDOW win, const char *name, const char *value) {
    if (name && value)
        vr_set(Resolve(win, name), value);
}

void wf_setf(WINDOW win, const char *name, const char *value) {
    if (name && value)
        vr_setf(Resolve(win, name), value);
}

str_t *wf_get(WINDOW win, const char *name) { return name ? vr_get(Resolve(win, name)) : nullptr; }

void wf_listen(WINDOW win, const char *name, vr_callback_t listener, void *data) {
    if (name)
        vr_listen(Resolve(win, name), listener, data);
}

// A "~" name is resolved anew through the record, so it finds the variable it was registered under
// only while the window is alive.
void wf_drop(WINDOW win, const char *name, vr_callback_t listener, void *data) {
    if (name)
        vr_drop(Resolve(win, name), listener, data);
}

int wf_is_maximized(WINDOW) { return 0; }

long wf_install_app_wide_event_hook(long hook) { return hook; }

// Climbs from xwin itself to the nearest window that has a name. If none has one, the result is
// the last window reached, at the top the root; a null display gives xwin back.
Window wf_motif_get_toplevel(Display *display, Window xwin) {
    Window w = xwin;
    while (display && w) {
        char *name = nullptr;
        if (XFetchName(display, w, &name)) {
            if (name)
                XFree(name);
            return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &n))
            return w;
        // Xlib allocates the child list for the caller, so it is freed on each step although only
        // the parent is wanted.
        if (children)
            XFree(children);
        if (!parent || w == root)
            return w;
        w = parent;
    }
    return w;
}
