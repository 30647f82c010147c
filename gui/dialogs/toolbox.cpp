// The toolbox: a small floating window of up to 16 buttons, each labelled
// with a macro name, whose press runs its label as a command line (so the
// interpreter expands that macro), and its set-up dialog, which assigns
// macro names to the 16 places. The assignment lives in the settings
// "R_TBOX_01" .. "R_TBOX_16", with each assigned macro's body beside it.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cmd/display/desktop.h"
#include "cmd/shell_hooks.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/openers.h"
#include "gui/shell/outbuf.h"
#include "support/res.h"

namespace {

// The place loops run from 1 to this number, and the control ids rely on it too: 6 to 21 in the
// set-up dialog and 3 to 18 in the toolbox are 16 consecutive ids each.
constexpr int kPlaces = 16;
// Counts characters without the terminator, so label buffers are one char larger.
constexpr std::size_t kLabelMax = 31;

// Places count from 1 and are padded to two digits: place 3 gives "R_TBOX_03".
std::string LabelKey(int place) {
    char key[24];
    std::snprintf(key, sizeof key, "R_TBOX_%02d", place);
    return key;
}

// Key of the setting that holds the macro's body: place 3 gives "tbox_03_macro".
std::string MacroKey(int place) {
    char key[32];
    std::snprintf(key, sizeof key, "tbox_%02d_macro", place);
    return key;
}

std::string Label(int place) { return GetRes(LabelKey(place).c_str()); }

// --- Set-up dialog --------------------------------------------------------------------

enum { kOk = 1, kCancel = 2, kClear = 3, kAssign = 4, kHelp = 5, kFirstPlace = 6, kLastPlace = 21, kMacros = 22 };

// Working copy of the assignment while the set-up dialog is open. Edits stay here until OK calls
// Store, so Cancel or closing leaves the settings as they were. SetupCreate allocates it and hangs
// it on the dialog as window data; the dialog's E_DESTROY deletes it.
struct ToolboxSetupState {
    char labels[kPlaces][kLabelMax + 1];
    char chosen[kLabelMax + 1];
    short focusId;  // -1: no place has the focus
    // Index into labels, meaningful only while focusId is not -1. Control 9 is the fourth place
    // and gives index 3.
    int focusIndex;
};

// Cuts the text to kLabelMax characters; the target must have room for kLabelMax + 1.
void CopyLabel(char *to, const std::string &from) { std::snprintf(to, kLabelMax + 1, "%s", from.c_str()); }

// Callers check first that a place has the focus. The control is given the stored label rather
// than the text passed in, so the user sees the cut form that OK will save.
void SetPlace(WINDOW dlg, ToolboxSetupState *s, const char *text) {
    CopyLabel(s->labels[s->focusIndex], text);
    dlg_set_text(dlg, s->focusId, s->labels[s->focusIndex]);
}

// Using the macro list takes the keyboard focus away from the place being edited. This gives it
// back, so that the dialog shows which place Assign and Clear will act on.
void RefocusPlace(const ToolboxSetupState *s, WINDOW dlg) {
    if (s->focusId >= 0)
        if (WINDOW c = dlg_ctl(dlg, s->focusId))
            xvt_scr_set_focus_vobj(c);
}

// The macro of that name, passed through DqStr2Str; empty when none is.
std::string MacroBody(const UDFCopy *macros, const char *name) {
    // The comparison is case-sensitive, and the first macro of that name wins.
    for (const UDFCopy *m = macros; m; m = m->next)
        if (m->name && std::strcmp(m->name, name) == 0)
            return DqStr2Str(m->body ? m->body : "");
    return "";
}

// Writes all 16 places, including empty ones, so a cleared place overwrites its former label and
// body with empty strings. A label that matches no macro is kept, with an empty body.
void Store(const ToolboxSetupState *s) {
    UDFCopy *macros = getUDFs();
    for (int place = 1; place <= kPlaces; place++) {
        const char *label = s->labels[place - 1];
        SetRes(LabelKey(place).c_str(), label);
        SetRes(MacroKey(place).c_str(), *label ? MacroBody(macros, label).c_str() : "");
    }
    // The list is needed until the last body has been looked up; MacroBody returns a string of its
    // own, so nothing points into the list after this.
    freeUDFs(macros);
    // An open toolbox reads its labels back from the settings when it gets this event, so it is
    // sent only after all places are written.
    if (TOOLBOX_DLG) {
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = TOOLBOX_USER_REBUILD;
        xvt_win_dispatch_event(TOOLBOX_DLG, &ev);
    }
}

void SetupCreate(WINDOW dlg) {
    // The braces zero the whole state, so every label and the chosen name start as empty strings.
    auto *s = new (std::nothrow) ToolboxSetupState{};
    if (!s) {
        xvt_vobj_destroy(dlg);
        return;
    }
    s->focusId = -1;
    xvt_vobj_set_data(dlg, reinterpret_cast<long>(s));
    for (int place = 1; place <= kPlaces; place++) {
        CopyLabel(s->labels[place - 1], Label(place));
        dlg_set_text(dlg, place + kFirstPlace - 1, s->labels[place - 1]);
    }
    WINDOW list = dlg_ctl(dlg, kMacros);
    UDFCopy *macros = getUDFs();
    // Noted before the list is freed, because the controls are enabled from it afterwards. With no
    // macros defined, the list, Clear, Assign and all places are disabled, and OK, Cancel and Help
    // are left as they are.
    bool any = macros != nullptr;
    if (list) {
        xvt_list_clear(list);
        for (const UDFCopy *m = macros; m; m = m->next)
            xvt_list_add(list, -1, m->name ? m->name : "");
    }
    freeUDFs(macros);
    for (int id : {kMacros, kClear, kAssign})
        dlg_enable(dlg, id, any);
    for (int id = kFirstPlace; id <= kLastPlace; id++)
        dlg_enable(dlg, id, any);
}

// Handles one control event of the set-up dialog. Assigning takes two things in either order: a
// place that has had the focus and a macro name picked in the list. Until both exist, Assign does
// nothing.
void SetupControl(WINDOW dlg, EVENT *ev) {
    auto *s = reinterpret_cast<ToolboxSetupState *>(xvt_vobj_get_data(dlg));
    int id = ev->v.ctl.id;
    if (!s) {
        xvt_vobj_destroy(dlg);
        return;
    }
    // An event from a place only marks it as the target of later Assign, Clear or double-click
    // actions; its label does not change.
    if (id >= kFirstPlace && id <= kLastPlace) {
        s->focusId = (short)id;
        s->focusIndex = id - kFirstPlace;
        RefocusPlace(s, dlg);
        return;
    }
    switch (id) {
    case kMacros: {
        WINDOW list = dlg_ctl(dlg, kMacros);
        int row = list ? xvt_list_get_sel_index(list) : -1;
        char name[256] = "";
        // With no row selected, or when the row can't be read, the earlier choice stays in force.
        if (row >= 0 && xvt_list_get_elt(list, row, name, sizeof name))
            CopyLabel(s->chosen, name);
        // A double click picks and assigns in one step, provided that a place is already marked.
        if (ev->v.ctl.ci.v.lbox.dbl_click && s->chosen[0] && s->focusId >= 0)
            SetPlace(dlg, s, s->chosen);
        RefocusPlace(s, dlg);
        break;
    }
    case kAssign:
        if (s->chosen[0] && s->focusId >= 0)
            SetPlace(dlg, s, s->chosen);
        break;
    case kClear:
        if (s->focusId >= 0)
            SetPlace(dlg, s, "");
        break;
    case kOk:
        // Must come before the destroy call, since E_DESTROY deletes the state that Store reads.
        Store(s);
        xvt_vobj_destroy(dlg);
        break;
    case kCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(109);
        break;
    default:
        dlg_unrecognized_control("D_TBOX_SETUP", DLG_ROUTE_POST_ERROR);
        break;
    }
}

// --- Toolbox window -------------------------------------------------------------------

enum { kTboxIgnored = 1, kTboxClose = 2, kFirstButton = 3, kLastButton = 18 };

// Takes the command line from the button's own text, not from the settings, so what runs is what
// the user sees.
void RunButton(WINDOW win, int id) {
    std::string label = dlg_text(win, id);
    if (label.empty())
        return;
    // A longer label came from the settings: run cut, it would be another
    // command line.
    if (label.size() > kLabelMax) {
        xvt_dm_post_error("The toolbox button \"%s\" is longer than %zu characters and is not run.", label.c_str(),
                          kLabelMax);
        return;
    }
    // The window's data is the opener that invoke_dlg110 passed at creation; the command line is
    // handed to that window.
    HandleWinCmdInput(reinterpret_cast<WINDOW>(xvt_vobj_get_data(win)), label.c_str());
}

}  // namespace

// --- The toolbox's services ------------------------------------------------------------

int count_visible_pbuttons(void) {
    // A place counts when its label setting is not empty, whether or not a macro of that name
    // exists.
    int n = 0;
    for (int place = 1; place <= kPlaces; place++)
        n += !Label(place).empty();
    return n;
}

// Sets titles and visibility but moves nothing. When the set of labels changes,
// layout_toolbox_buttons has to follow, or the buttons shown keep their old rectangles.
void show_toolbox_buttons(WINDOW win) {
    for (int place = 1; place <= kPlaces; place++) {
        WINDOW c = dlg_ctl(win, place + kFirstButton - 1);
        if (!c)
            continue;
        std::string label = Label(place);
        if (!label.empty())
            xvt_vobj_set_title(c, label.c_str());
        xvt_vobj_set_visible(c, !label.empty());
    }
}

// Fills rects, which must hold count entries, column by column from the top left. With 16 buttons
// in 200 by 128, fit is 8, so there are (16 + 7) / 8 = 2 columns of 8 rows, each button 100 by 16;
// button 9 starts the second column at left 100.
void toolbox_layout(int count, int width, int height, RCT *rects) {
    int fit = std::max(1, height / 16);
    // A count of 0 is raised to 1 to keep the divisions below valid; the loop still uses the real
    // count and then writes nothing.
    int n = std::max(1, count);
    int columns = 1, rows = n;
    if (n >= fit) {
        columns = (n + fit - 1) / fit;
        rows = fit;
    }
    // The minimum of 32 by 16 applies even when the window is too small, and the swap keeps a
    // button from being taller than wide.
    int bw = std::max(32, width / columns), bh = std::max(16, height / rows);
    if (bh > bw)
        std::swap(bw, bh);
    // Positions are summed as long and clamped to SHRT_MAX when stored, because the rectangle's
    // fields are short and a large sum would wrap to a negative coordinate.
    long left = 0, top = 0;
    for (int k = 1; k <= count; k++) {
        RCT &r = rects[k - 1];
        r.left = (short)std::min<long>(left, SHRT_MAX);
        r.top = (short)std::min<long>(top, SHRT_MAX);
        r.right = (short)std::min<long>(left + bw, SHRT_MAX);
        r.bottom = (short)std::min<long>(top + bh, SHRT_MAX);
        if (k % rows == 0) {
            left += bw;
            top = 0;
        } else {
            top += bh;
        }
    }
}

void layout_toolbox_buttons(WINDOW win, int width, int height) {
    RCT rects[kPlaces];
    toolbox_layout(count_visible_pbuttons(), width, height, rects);
    // Rectangles are handed out without gaps: if only places 1, 4 and 9 have labels, they get
    // rectangles 0, 1 and 2. The test for an empty label must match the one in
    // count_visible_pbuttons, or k would run past the rectangles filled in.
    int k = 0;
    for (int place = 1; place <= kPlaces; place++) {
        if (Label(place).empty())
            continue;
        if (WINDOW c = dlg_ctl(win, place + kFirstButton - 1))
            xvt_vobj_move(c, &rects[k]);
        k++;
    }
}

// Saves the window's rectangle under the key that invoke_dlg110 reads when the toolbox is next
// opened.
void SetToolboxRct(WINDOW win) {
    if (!win)
        return;
    RCT r{};
    GetWindowRct(win, &r);
    SetRctRes("toolbox_dialog", &r);
}

long D_TBOX_SETUP_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        SetupCreate(dlg);
        break;
    case E_DESTROY:
        delete reinterpret_cast<ToolboxSetupState *>(xvt_vobj_get_data(dlg));
        // Cleared so that no later event finds the deleted state; SetupControl tests for null.
        xvt_vobj_set_data(dlg, 0);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        SetupControl(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

long W_TBOX_eh(WINDOW win, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        // Registers the window so that Store can reach the open toolbox.
        TOOLBOX_DLG = win;
        show_toolbox_buttons(win);
        break;
    case E_SIZE:
        layout_toolbox_buttons(win, ev->v.size.width, ev->v.size.height);
        break;
    case E_CONTROL: {
        int id = ev->v.ctl.id;
        if (id >= kFirstButton && id <= kLastButton)
            RunButton(win, id);
        else if (id == kTboxClose)
            xvt_vobj_destroy(win);
        else if (id != kTboxIgnored)
            dlg_unrecognized_control("W_TBOX", DLG_ROUTE_POST_ERROR);
        break;
    }
    case E_CLOSE:
        // The rectangle has to be read while the window still exists.
        SetToolboxRct(win);
        xvt_vobj_destroy(win);
        break;
    case E_USER:
        if (ev->v.user.id == TOOLBOX_USER_REBUILD) {
            // New labels bring no E_SIZE of their own, so the buttons are laid out again here for
            // the present client size.
            show_toolbox_buttons(win);
            RCT client{};
            xvt_vobj_get_client_rect(win, &client);
            layout_toolbox_buttons(win, client.right - client.left, client.bottom - client.top);
        }
        break;
    case E_DESTROY:
        // Clears the registration only if it is still this window's, so that the end of one
        // toolbox does not unregister another.
        if (TOOLBOX_DLG == win)
            TOOLBOX_DLG = nullptr;
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg109(void *parent) {
    return reinterpret_cast<long>(dlg_open(109, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_TBOX_SETUP_eh, 0));
}

// Opens the toolbox and returns its window as a long, or 0 when the definition can't be loaded or
// the window can't be created. The opener becomes the window's data, which RunButton uses as the
// target for commands.
long invoke_dlg110(void *opener) {
    WIN_DEF *def = xvt_res_get_win_def(110);
    if (!def)
        return 0;
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    RCT saved{};
    bool restore = GetRctRes("toolbox_dialog", &saved) == 0;
    if (restore) {
        def[0].flags = (def[0].flags | 0x10) & ~0x100L;
    } else {
        // Without a saved rectangle, fewer than 8 labels shrink the window to 16 per button: 5
        // labels give a height of 80, for which toolbox_layout makes one column of 5. With 8 or
        // more, the definition's own height stays.
        int n = count_visible_pbuttons();
        // A toolbox of no labels keeps the height of one button.
        if (n < 8)
            def[0].rct.bottom = (short)(def[0].rct.top + 16 * std::max(1, n));
    }
    WINDOW win = xvt_win_create_def(def, task, EM_ALL, W_TBOX_eh, reinterpret_cast<long>(opener));
    xvt_res_free_win_def(def);
    if (win && restore) {
        PositionWindow(win, &saved);
        xvt_vobj_set_visible(win, true);
    }
    return reinterpret_cast<long>(win);
}
