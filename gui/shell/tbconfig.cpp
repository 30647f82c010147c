// The toolbar configuration dialog: the 90 placeable buttons in their
// toolbar order, ten rows at a time, each shown or hidden by its check box
// and moved up, down, to the top or to the bottom; OK stores the order in
// the configuration settings and rebuilds the task toolbar.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/toolbar.h"
#include "support/res.h"

namespace {

enum {
    CTL_OK = 1, CTL_CANCEL = 2, CTL_DEFAULT = 3, CTL_HELP = 4, CTL_TOP = 5, CTL_UP = 6, CTL_DOWN = 7,
    CTL_BOTTOM = 8, CTL_ROW0 = 9, ROWS = 10, CTL_SBAR = 19, LAST_FIRST = TOOLBAR_INDEXES - ROWS
};
// A piece of the configuration text is stored once it is longer than this.
constexpr size_t kPiece = 150;

struct State {
    int first = 0, selected = 0;
    unsigned char shown[TOOLBAR_INDEXES] = {};
    short order[TOOLBAR_INDEXES] = {};
};

std::map<WINDOW, std::unique_ptr<State>> vStates;

State *StateOf(WINDOW dlg) {
    auto it = vStates.find(dlg);
    return it == vStates.end() ? nullptr : it->second.get();
}

WINDOW Row(WINDOW dlg, int row) { return xvt_win_get_ctl(dlg, CTL_ROW0 + row); }

void ShowRow(WINDOW dlg, const State &st, int row) {
    WINDOW ctl = Row(dlg, row);
    if (!ctl)
        return;
    int index = st.order[st.first + row];
    xvt_ctl_set_checked(ctl, st.shown[index] != 0);
    xvt_vobj_set_title(ctl, BuiltinDescriptionFButtonID(ToolbarIdFIndex(index)));
}

void Focus(WINDOW dlg, int row) {
    if (WINDOW ctl = Row(dlg, row))
        xvt_scr_set_focus_vobj(ctl);
}

void SetScrollBar(WINDOW dlg, const State &st) {
    if (WINDOW sb = xvt_win_get_ctl(dlg, CTL_SBAR))
        xvt_sbar_set_pos(sb, HVSCROLL, st.first);
}

void SelectedDescription(const State &st) {
    StatbarMessage(BuiltinDescriptionFButtonID(ToolbarIdFIndex(st.order[st.first + st.selected])));
}

void Move(State *st, int from, int to) {
    short index = st->order[from];
    if (from < to)
        std::memmove(&st->order[from], &st->order[from + 1], sizeof st->order[0] * (size_t)(to - from));
    else
        std::memmove(&st->order[to + 1], &st->order[to], sizeof st->order[0] * (size_t)(from - to));
    st->order[to] = index;
}

void WriteConfig(const State &st) {
    std::string piece;
    int setting = 1;
    auto store = [&] {
        if (setting <= TOOLBAR_CONFIG_SETTINGS) {
            char name[32];
            std::snprintf(name, sizeof name, "task_toolbar_config%d", setting);
            SetRes(name, piece.c_str());
        }
        setting++;
        piece.clear();
    };
    for (int i = 0; i < TOOLBAR_INDEXES; i++) {
        char pair[16];
        std::snprintf(pair, sizeof pair, "%d %d ", st.order[i], st.shown[st.order[i]]);
        piece += pair;
        if (piece.size() > kPiece)
            store();
    }
    if (!piece.empty())
        store();
    // An older, longer configuration must not leave its tail behind.
    for (; setting <= TOOLBAR_CONFIG_SETTINGS; setting++) {
        char name[32];
        std::snprintf(name, sizeof name, "task_toolbar_config%d", setting);
        DeleteRes(name);
    }
}

void Destroy(WINDOW dlg) {
    vStates.erase(dlg);
    StatbarMessage("");
    xvt_vobj_destroy(dlg);
}

}  // namespace

void ToolbarConfigShowRows(WINDOW dlg) {
    State *st = StateOf(dlg);
    if (!st)
        return;
    for (int k = 0; k < ROWS; k++)
        ShowRow(dlg, *st, k);
    SelectedDescription(*st);
    Focus(dlg, st->selected);
}

void ToolbarConfigInit(WINDOW dlg, const char *text) {
    auto st = std::make_unique<State>();
    bool seen[TOOLBAR_INDEXES] = {};
    int n = 0;
    ToolbarConfigWalk(text, [&](int index, char flag) {
        if (index >= 0 && index < TOOLBAR_INDEXES && !seen[index]) {
            seen[index] = true;
            st->order[n++] = (short)index;
            st->shown[index] = flag == '1';
        }
        return n < TOOLBAR_INDEXES;
    });
    for (int index = 0; index < TOOLBAR_INDEXES; index++)
        if (!seen[index])
            st->order[n++] = (short)index;
    vStates[dlg] = std::move(st);
    if (WINDOW sb = xvt_win_get_ctl(dlg, CTL_SBAR)) {
        xvt_sbar_set_range(sb, HVSCROLL, 0, TOOLBAR_INDEXES - 1);
        xvt_sbar_set_proportion(sb, HVSCROLL, 9);
        xvt_sbar_set_pos(sb, HVSCROLL, 0);
    }
    ToolbarConfigShowRows(dlg);
}

void ToolbarConfigFree(WINDOW dlg) { vStates.erase(dlg); }

std::string ToolbarConfigOrder(WINDOW dlg) {
    State *st = StateOf(dlg);
    std::string out;
    if (!st)
        return out;
    for (int i = 0; i < TOOLBAR_INDEXES; i++)
        out += std::to_string(st->order[i]) + (st->shown[st->order[i]] ? "+ " : " ");
    return out;
}

int ToolbarConfigPosition(WINDOW dlg, int *selected) {
    State *st = StateOf(dlg);
    if (!st)
        return -1;
    if (selected)
        *selected = st->selected;
    return st->first;
}

void ToolbarConfigControl(WINDOW dlg, int id, const CONTROL_INFO *ci) {
    State *st = StateOf(dlg);
    if (!st)
        return;
    int pos = st->first + st->selected;
    switch (id) {
    case CTL_OK:
        // The dialog goes first, so that the new buttons are not made
        // under it.
        WriteConfig(*st);
        Destroy(dlg);
        CreateToolbar();
        return;
    case CTL_CANCEL:
        Destroy(dlg);
        return;
    case CTL_DEFAULT:
        ToolbarConfigFree(dlg);
        ToolbarConfigInit(dlg, sbDefaultToolbar.c_str());
        return;
    case CTL_HELP:
        qpk_help(156);
        return;
    case CTL_TOP:
        Move(st, pos, 0);
        st->first = st->selected = 0;
        SetScrollBar(dlg, *st);
        ToolbarConfigShowRows(dlg);
        return;
    case CTL_BOTTOM:
        Move(st, pos, TOOLBAR_INDEXES - 1);
        st->first = LAST_FIRST;
        st->selected = ROWS - 1;
        SetScrollBar(dlg, *st);
        ToolbarConfigShowRows(dlg);
        return;
    case CTL_UP:
    case CTL_DOWN: {
        bool up = id == CTL_UP;
        int edgeRow = up ? 0 : ROWS - 1;
        if (pos == (up ? 0 : TOOLBAR_INDEXES - 1)) {
            Focus(dlg, edgeRow);
            return;
        }
        int other = up ? pos - 1 : pos + 1;
        std::swap(st->order[pos], st->order[other]);
        if (st->selected == edgeRow) {
            st->first += up ? -1 : 1;
            SetScrollBar(dlg, *st);
            ToolbarConfigShowRows(dlg);
        } else {
            ShowRow(dlg, *st, st->selected);
            st->selected += up ? -1 : 1;
            ShowRow(dlg, *st, st->selected);
            Focus(dlg, st->selected);
        }
        return;
    }
    case CTL_SBAR: {
        if (!ci)
            return;
        int d = 0;
        switch (ci->v.scroll.what) {
        case SC_LINE_UP: d = -1; break;
        case SC_LINE_DOWN: d = 1; break;
        case SC_PAGE_UP: d = -ROWS; break;
        case SC_PAGE_DOWN: d = ROWS; break;
        case SC_THUMB:
        case SC_THUMBTRACK: d = ci->v.scroll.pos - st->first; break;
        default: return;
        }
        int n = st->first + d;
        if (n < 0) {
            st->first = st->selected = 0;
        } else if (n >= LAST_FIRST) {
            st->first = LAST_FIRST;
            st->selected = ROWS - 1;
        } else {
            st->first = n;
            st->selected = std::max(0, std::min(ROWS - 1, st->selected - d));
        }
        ToolbarConfigShowRows(dlg);
        SetScrollBar(dlg, *st);
        return;
    }
    default:
        if (id >= CTL_ROW0 && id < CTL_ROW0 + ROWS) {
            WINDOW ctl = Row(dlg, id - CTL_ROW0);
            st->selected = id - CTL_ROW0;
            int index = st->order[st->first + st->selected];
            st->shown[index] = ctl ? !xvt_ctl_is_checked(ctl) : !st->shown[index];
            if (ctl)
                xvt_ctl_set_checked(ctl, st->shown[index] != 0);
            SelectedDescription(*st);
            return;
        }
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Unrecognized control in \"D_CONFIG_TOOLBAR\"");
        return;
    }
}

long ToolbarConfigDlg_eh(WINDOW dlg, EVENT *ev) {
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_CREATE:
        ToolbarConfigInit(dlg, ToolbarConfigText().c_str());
        break;
    case E_CLOSE:
        Destroy(dlg);
        break;
    case E_DESTROY:
        ToolbarConfigFree(dlg);
        break;
    case E_CONTROL:
        ToolbarConfigControl(dlg, ev->v.ctl.id, &ev->v.ctl.ci);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg156(void *arg) {
    WINDOW parent = static_cast<WINDOW>(arg);
    WIN_DEF *def = xvt_res_get_dlg_def(156);
    if (!def)
        return 0;
    if (parent)
        PositionDlg(parent, def);
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, ToolbarConfigDlg_eh, 0);
    xvt_res_free_win_def(def);
    return (long)dlg;
}
