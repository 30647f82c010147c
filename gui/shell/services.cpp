// Small services the dialogs and windows share, each a thin layer over the
// toolkit and the settings store.
#include "gui/shell/services.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/framework/color.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_be.h"
#include "support/path.h"
#include "support/res.h"
#include "support/sys.h"

// Turns control ids into toolkit controls, and settings, files and trees into values or new string
// lists that the caller gets to keep. A file choice runs from StartDir, with get_default_dir as
// its fallback, through the toolkit's box into the caller's buffer. The state that outlives a call
// is the static directory text, the two icon bitmaps and the table of windows with icons.
// xWinCreate fills a slot of that table, xWinHasIcon looks it up and xWinDestroy empties it, so a
// window that is created but not destroyed here keeps one of the 64 slots.
#define Box(...) notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, __VA_ARGS__)

// --- Radio buttons and check boxes -----------------------------------------------------

void check_radio_buttons(WINDOW win, int id, const int *ids, int count) {
    if (!win || !ids || count <= 0)
        return;
    // Ids without a control in this window are dropped, so the toolkit gets a group of real
    // controls only.
    std::vector<WINDOW> ctls;
    for (int i = 0; i < count; i++)
        if (WINDOW ctl = xvt_win_get_ctl(win, ids[i]))
            ctls.push_back(ctl);
    WINDOW checked = xvt_win_get_ctl(win, id);
    // An id without a control changes nothing: the button checked before stays checked.
    if (checked)
        xvt_ctl_check_radio_button(checked, ctls.data(), (int)ctls.size());
}

// The 0 for "none" looks the same as a checked control whose id is 0, so a group should not use
// that id.
int get_checked_radio_button(WINDOW win, const int *ids, int count) {
    for (int i = 0; win && ids && i < count; i++) {
        WINDOW ctl = xvt_win_get_ctl(win, ids[i]);
        if (ctl && xvt_ctl_is_checked(ctl))
            return ids[i];
    }
    return 0;
}

void toggle_check_button(WINDOW win, int id) {
    if (WINDOW ctl = win ? xvt_win_get_ctl(win, id) : nullptr)
        xvt_ctl_set_checked(ctl, !xvt_ctl_is_checked(ctl));
}

int GetRadioButtonRes(const char *setting, int count, const int *ids, const char *const *values, int defaultId) {
    // A missing setting leaves value null, which ends the loop before its first step and gives
    // defaultId. So does a stored "-", unless the group itself lists "-" as a value.
    const char *value = setting ? GetRes(setting) : nullptr;
    for (int i = 0; value && ids && values && i < count; i++)
        if (values[i] && strcmp(values[i], value) == 0)
            return ids[i];
    return defaultId;
}

void SetRadioButtonRes(WINDOW win, const char *setting, int count, const int *ids, const char *const *values) {
    if (!setting)
        return;
    const char *value = "-";
    for (int i = 0; win && ids && values && i < count; i++) {
        WINDOW ctl = xvt_win_get_ctl(win, ids[i]);
        if (ctl && xvt_ctl_is_checked(ctl)) {
            // A checked button with a null value stores "-" too. The search still stops there,
            // since the first checked button decides.
            if (values[i])
                value = values[i];
            break;
        }
    }
    SetRes(setting, value);
}

// --- Fonts and colours -----------------------------------------------------------------

void SetCtrlFont(WINDOW ctl) {
    WINDOW cmd = XvtWinHandleFAbstractWinId(AWI_COMMAND);
    if (ctl && cmd)
        xvt_ctl_set_font(ctl, &cmd->font);
}

int InitCtrlFont(WINDOW) { return 1; }

COLOR GetBkgColor(WINDOW win) { return (COLOR)xvt_vobj_get_attr(win, ATTR_BACK_COLOR); }

void gui_set_all_ctls_colors(WINDOW win, const char *className, const char *prefix) {
    // The display type is an attribute of the toolkit as a whole, hence the null window. A zero
    // there leaves the controls with the colours they have.
    if (!win || !xvt_vobj_get_attr(nullptr, ATTR_DISPLAY_TYPE))
        return;
    // The dot belongs to the prefix: "list" asks for "list.foreground", an empty prefix for plain
    // "foreground".
    std::string dot = prefix && *prefix ? std::string(prefix) + "." : "";
    COLOR fore = gui_color(className, (dot + "foreground").c_str());
    COLOR back = gui_color(className, (dot + "background").c_str());
    const XVT_COLOR_COMPONENT colors[] = {
        {XVT_COLOR_FORE, fore}, {XVT_COLOR_BLEND, back}, {XVT_COLOR_BACK, back}, {0, 0}};
    // A copy: setting a control's colours can create or destroy windows
    // under this one (a redraw that opens a window), which moves the list.
    const std::vector<WINDOW> children = win->children;
    // The copied list can hold windows destroyed by an earlier turn of this loop, so each one is
    // checked for validity before anything else is asked of it.
    for (WINDOW child : children)
        if (xvt_win_is_valid(child) && xvt_be_is_control(child))
            xvt_ctl_set_colors(child, colors);
}

// --- Focus and keys ----------------------------------------------------------------------

WINDOW gui_scr_get_focus_topwin(void) { return xvt_scr_get_focus_topwin(); }

WINDOW gui_scr_set_focus_vobj(WINDOW obj) {
    WINDOW top = xvt_scr_get_focus_topwin();
    if (obj && top && obj != top)
        xvt_scr_set_focus_vobj(obj);
    return obj;
}

WINDOW gui_ctl_set_text_sel(WINDOW ctl, int first, int last) {
    if (ctl && xvt_scr_get_focus_vobj())
        xvt_ctl_set_text_sel(ctl, first, last);
    return ctl;
}

int gui_dispatch_char_event_to_win_in_focus(int key, int shift, int control, int virtualKey, int fToControl) {
    WINDOW target = fToControl ? xvt_scr_get_focus_vobj() : xvt_scr_get_focus_topwin();
    if (target) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = key;
        ev.v.chr.shift = shift != 0;
        ev.v.chr.control = control != 0;
        ev.v.chr.virtual_key = virtualKey != 0;
        // A control's events reach the window that holds it.
        WINDOW handler = xvt_be_is_control(target) ? xvt_vobj_get_parent(target) : target;
        xvt_win_dispatch_event(handler, &ev);
    }
    // Pending events are handled before returning, even when nothing had the focus, so handlers
    // may already have run, and windows may be gone, when the caller continues.
    xvt_app_process_pending_events();
    return key;
}

// --- Files ---------------------------------------------------------------------------------

int exists(const char *path) {
    if (!path || !*path) {
        Box("%s", "No file specified");
        return 0;
    }
    // The checks go from general to special, so the box names the first real obstacle. stat
    // follows symbolic links, so a link to a regular file passes, and errno is used at once,
    // before another call can change it.
    struct stat st;
    if (stat(path, &st) != 0) {
        Box("%s: \"%s\"", SbFError(errno), path);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        Box("\"%s\" is not a regular file", path);
        return 0;
    }
    if (access(path, R_OK) != 0) {
        Box("No permission to read \"%s\"", path);
        return 0;
    }
    return 1;
}

SLIST file2slist(const char *path) {
    FILE *fp = path ? fopen(path, "r") : nullptr;
    if (!fp)
        return nullptr;
    SLIST list = xvt_slist_create();
    std::string line;
    int c;
    // True while characters have been read since the last line end. It tells a last line without a
    // line end from the end of the file: "a\n\nb" gives "a", "" and "b", while "a\n" gives just
    // "a".
    bool any = false;
    while (list && (c = getc(fp)) != EOF) {
        any = true;
        if (c != '\n') {
            line += (char)c;
            continue;
        }
        // The text is handed over as a C string, so a zero byte in the file ends that line's
        // element early. A carriage return stays part of the line.
        xvt_slist_add_at_elt(list, nullptr, line.c_str(), 0L);
        line.clear();
        any = false;
    }
    if (list && any)
        xvt_slist_add_at_elt(list, nullptr, line.c_str(), 0L);
    fclose(fp);
    return list;
}

namespace {

// The directory a file box starts in.
std::string StartDir(const char *start) {
    struct stat st;
    if (start && *start && stat(start, &st) == 0 && S_ISDIR(st.st_mode))
        return start;
    // Not a directory itself, so the part before the last slash counts: "/tmp/x.c" gives "/tmp",
    // "/x.c" gives "/", and "x.c" falls through to the current directory. That part is not checked
    // for existence.
    if (start) {
        const char *slash = strrchr(start, '/');
        if (slash)
            return slash == start ? "/" : std::string(start, (size_t)(slash - start));
    }
    const char *dir = get_default_dir();
    return *dir ? dir : ".";
}

}  // namespace

int browse_for_filename(const char *title, const char *start, const char *, char *pathOut, int size,
                        const char *type, int fReportInvalid, int) {
    FILE_SPEC fs{};
    std::string dir = StartDir(start);
    // A directory too long for the file record is replaced by the current one rather than cut,
    // since a cut path could name another directory.
    if (dir.size() > SZ_FDIR)
        dir = ".";
    memcpy(fs.dir.path, dir.c_str(), dir.size() + 1);
    // The record starts zeroed and the copy stops one byte short of the field, so a long type is
    // cut but still ends in a zero byte.
    if (type)
        strncpy(fs.type, type, sizeof fs.type - 1);
    char saved[4096];
    // Running the box may change the process's current directory, on which relative paths
    // elsewhere depend, so it is noted before and restored before the result is looked at.
    bool haveSaved = getcwd(saved, sizeof saved) != nullptr;
    int status = xvt_dm_post_file_open(&fs, title ? title : "");
    if (haveSaved && chdir(saved) != 0) {
        // The directory went away meanwhile: nothing to go back to.
    }
    if (status == FL_CANCEL)
        return 0;
    std::string path;
    if (status == FL_OK) {
        path = fs.dir.path;
        // The slash is added only where it is missing, so a file in the root directory becomes
        // "/name" and not "//name".
        if (path.empty() || path.back() != '/')
            path += '/';
        path += fs.name;
    }
    // The path must be shorter than size to leave room for its zero byte: 9 characters need a size
    // of at least 10. On this way out, as after a cancel, pathOut is left as it was.
    if (status != FL_OK || !pathOut || size <= 0 || path.size() >= (size_t)size) {
        if (fReportInvalid)
            Box("%s", "Invalid filename selected.");
        return -1;
    }
    memcpy(pathOut, path.c_str(), path.size() + 1);
    return 1;
}

const char *get_default_dir(void) {
    static char dir[1024];
    // One byte is held back for the slash added below: the longest text getcwd can store here is
    // 1022 characters, so the slash lands at 1022 and the zero byte at 1023.
    if (!getcwd(dir, sizeof dir - 1)) {
        dir[0] = '\0';
        return dir;
    }
    size_t n = strlen(dir);
    if (n == 0 || dir[n - 1] != '/') {
        dir[n] = '/';
        dir[n + 1] = '\0';
    }
    return dir;
}

SLIST get_slist_of_type_files_from_dir(const char *dir, const char *ext, int fFullPaths) {
    if (!dir)
        return nullptr;
    DIR *d = opendir(*dir ? dir : ".");
    if (!d)
        return nullptr;
    // The match runs without flags, so names starting with a dot count as well; "." and ".." match
    // "*" but fail the regular-file test below.
    std::string pattern = ext ? std::string("*.") + ext : "*";
    SLIST list = xvt_slist_create();
    while (list) {
        struct dirent *e = readdir(d);
        if (!e)
            break;
        if (fnmatch(pattern.c_str(), e->d_name, 0) != 0)
            continue;
        // Directory entries are bare names, so stat needs the directory in front; otherwise it
        // would look in the current directory.
        std::string full = std::string(*dir ? dir : ".") + "/" + e->d_name;
        struct stat st;
        if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (fFullPaths) {
            char *joined = catpath(dir, e->d_name);
            if (joined)
                xvt_slist_add_sorted(list, joined, 0L, false, true);
            free(joined);
        } else {
            xvt_slist_add_sorted(list, e->d_name, 0L, false, true);
        }
    }
    closedir(d);
    return list;
}

// --- String lists ----------------------------------------------------------------------------

const char *search_slist_elt(SLIST list, const char *text, int *index, int fNoCase) {
    // Set before the arguments are checked, so the caller reads -1 after every failed search, even
    // one with a null list.
    if (index)
        *index = -1;
    if (!list || !text)
        return nullptr;
    int i = 0;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e), i++) {
        const char *elt = xvt_slist_get(list, e, nullptr);
        if (elt && (fNoCase ? strcasecmp(elt, text) : strcmp(elt, text)) == 0) {
            if (index)
                *index = i;
            // This is the pointer the list gave, not a copy made here.
            return elt;
        }
    }
    return nullptr;
}

int is_present_in_slist(SLIST list, const char *text, int fNoCase) {
    return search_slist_elt(list, text, nullptr, fNoCase) != nullptr;
}

namespace {
struct TreeWalk {
    SLIST list;
    const char *(*textOf)(void *);
};
int AddValue(void *value, void *context) {
    TreeWalk *walk = static_cast<TreeWalk *>(context);
    const char *text = walk->textOf(value);
    // A value without text becomes an empty element, so positions in the list still match
    // positions in the tree's walk.
    xvt_slist_add_at_elt(walk->list, nullptr, text ? text : "", 0L);
    return 1;
}
}  // namespace

SLIST gui_slist_from_avl_tree(const AVT *tree, const char *(*textOf)(void *value)) {
    // A null textOf gives an empty list, not null; null means the list could not be created.
    SLIST list = xvt_slist_create();
    if (list && textOf) {
        TreeWalk walk{list, textOf};
        avl_contexed_sequential_walk(tree, AddValue, &walk);
    }
    return list;
}

// --- Windows ------------------------------------------------------------------------------------

void gui_destroy_window(WINDOW win) {
    if (win)
        xvt_vobj_destroy(win);
}

long gui_place_title_bar_boxes(long x) { return x; }
long gui_enable_listbox_horizontal_scrolling(long x) { return x; }
long gui_enable_combobox_droppedwidth_sizing(long x) { return x; }

namespace {

// The icons: a ring with a tail, drawn once into X bitmap order (bit 0 of
// each byte the leftmost pixel).
unsigned char vIcon64[64 * 64 / 8];
// These arrays stay zero until xvt_xres_create_table has run. Code that wants the bits goes
// through it or through xvt_xres_icon_bits.
unsigned char vIcon32[32 * 32 / 8];
bool vIconsBuilt = false;

// Draws around the middle of the square. At size 64 the centre is 31.5 and the ring lies between
// the radii 17.92 and 26.88; the tail is a diagonal strip from the centre to the lower right, up
// to dx 30.72. The size must be a multiple of 8, so that rows start on whole bytes.
void xvt_xres_build_icon(unsigned char *bits, int size) {
    memset(bits, 0, (size_t)(size * size / 8));
    double c = size / 2.0 - 0.5, outer = size * 0.42, inner = size * 0.28;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double dx = x - c, dy = y - c, d2 = dx * dx + dy * dy;
            bool ring = d2 <= outer * outer && d2 >= inner * inner;
            bool tail = dx > 0 && dy > 0 && std::abs(dx - dy) < size * 0.06 && dx < size * 0.48;
            // At size 64, the pixel x 10, y 1 is number 74: byte 9, bit 2.
            if (ring || tail)
                bits[(y * size + x) / 8] |= (unsigned char)(1u << (x % 8));
        }
}

// A null win marks a free slot. A pixmap of 0 means the window is remembered but has no bitmap to
// free.
struct IconSlot {
    WINDOW win;
    Pixmap pixmap;
};
IconSlot vIconSlots[64];

// The icon and its name belong to the shell widget the window manager deals with, so this climbs
// from the window's own widget to the nearest shell; null when there is none.
Widget ShellOf(WINDOW win) {
    Widget w = reinterpret_cast<Widget>(xvt_vobj_get_attr(win, ATTR_X_WIDGET));
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

}  // namespace

const char *const *xvt_xres_create_table(void) {
    if (!vIconsBuilt) {
        xvt_xres_build_icon(vIcon64, 64);
        xvt_xres_build_icon(vIcon32, 32);
        vIconsBuilt = true;
    }
    static const char *const table[] = {nullptr};
    return table;
}

// Builds the bitmaps on demand, so it can be called before the table was asked for. Sizes other
// than 32 and 64 give null.
const unsigned char *xvt_xres_icon_bits(int size) {
    xvt_xres_create_table();
    return size == 32 ? vIcon32 : size == 64 ? vIcon64 : nullptr;
}

WINDOW xWinCreate(WINDOW win, const char *iconName) {
    if (!win)
        return win;
    IconSlot *slot = nullptr;
    // The walk goes on past the first free slot, because a later slot may already hold this
    // window, and it must not be entered twice.
    for (IconSlot &s : vIconSlots) {
        if (s.win == win)
            return win;
        if (!slot && !s.win)
            slot = &s;
    }
    if (!slot)
        return win;
    // The slot is taken before the icon is made. A window that leaves early below still counts in
    // xWinHasIcon, and another xWinCreate for it does nothing until xWinDestroy.
    slot->win = win;
    slot->pixmap = 0;
    Display *dpy = reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY));
    Widget shell = dpy ? ShellOf(win) : nullptr;
    if (!shell || !XtIsRealized(shell))
        return win;
    xvt_xres_create_table();
    slot->pixmap = XCreateBitmapFromData(dpy, XtWindow(shell), reinterpret_cast<const char *>(vIcon64), 64, 64);
    if (!slot->pixmap) {
        xvt_dm_post_error("%s", "XCreateBitmapFromData failed");
        return win;
    }
    XtVaSetValues(shell, XtNiconPixmap, slot->pixmap, nullptr);
    XTextProperty prop{};
    if (!XGetWMIconName(dpy, XtWindow(shell), &prop)) {
        xvt_dm_post_error("%s", "XGetWMIconName failed");
        return win;
    }
    if (prop.value)
        XFree(prop.value);
    XTextProperty name{};
    char *text = const_cast<char *>(iconName ? iconName : "");
    if (XStringListToTextProperty(&text, 1, &name)) {
        XSetWMIconName(dpy, XtWindow(shell), &name);
        // The text property's value was allocated by Xlib and is released here once the name is
        // set.
        XFree(name.value);
    }
    return win;
}

void xWinDestroy(WINDOW win) {
    for (IconSlot &s : vIconSlots) {
        // Free slots hold a null win, so without the first test a null argument would match all of
        // them.
        if (!win || s.win != win)
            continue;
        Display *dpy = reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY));
        if (s.pixmap && dpy)
            XFreePixmap(dpy, s.pixmap);
        // Emptying the slot makes it free for another window and keeps the pixmap from being freed
        // twice.
        s = IconSlot{nullptr, 0};
    }
}

int xWinHasIcon(WINDOW win) {
    for (const IconSlot &s : vIconSlots)
        if (win && s.win == win)
            return 1;
    return 0;
}
