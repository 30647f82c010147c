// Graph windows: the open windows by name with their graph_win_data, the
// messages the graph engine posts to them, and the window of resource 529
// with its toolbar, drawing area, scroll bars, zoom, coordinate read-out,
// refresh ("update") and set-up.
//
// Messages wait in one queue in posting order and are applied at the next
// event pump, as user event 3 of the window; one whose window has gone is
// freed. A record without a drawing area (a graph window kept as data while
// no GUI is up, sgw_nw_get_window) answers the fixed measures of sgw.h.
#include "gui/analysis/sgw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/daw_settings.h"
#include "gui/analysis/drawwin.h"
#include "gui/framework/color.h"
#include "gui/framework/popup.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvtcm.h"
#include "plot/hooks.h"
#include "support/res.h"
#include "support/timer.h"

namespace {

// Keeps one record per graph window name and hands it out through two openers: one backs the
// record with an invisible window that has no drawing area, the other builds the full window from
// its resource. Both list the record before creating the window and share this list, so a name
// already open in either form is returned as it is. Destroying the window is what ends a record,
// through the destroy event of its handler. Zoom commands, scrolling, resizing and recomputing
// messages all end in ApplyView, which settles the scroll bars and then recalculates the contents.
// The busy flag stops size and scroll events raised by that work from starting it again.
std::vector<graph_win_data *> vWindows;  // open graph windows

// The queue owns the message from posting until the pump takes the entry out or drop_posted_for
// frees it.
struct Posted {
    WINDOW window;
    graph_win_user_data *message;
};
std::deque<Posted> vPosted;  // posting order
// Nonzero while a timer for pump_posted is pending, so that any number of posts share one timer.
int fPumpArmed;

// Run before a record is freed. An entry left behind would wait for the pump, and would reach the
// wrong window if its handle value were used again by then.
void drop_posted_for(WINDOW window) {
    for (auto it = vPosted.begin(); it != vPosted.end();) {
        if (it->window == window) {
            qel_free_graph_win_user_data(it->message);
            it = vPosted.erase(it);
        } else {
            ++it;
        }
    }
}

// Only unlinks the record; the caller still has to destroy it. A record that is not in the list is
// no error.
void forget(graph_win_data *r) {
    vWindows.erase(std::remove(vWindows.begin(), vWindows.end(), r), vWindows.end());
}

// Records whose window went without telling (a toolkit reset) go too.
void drop_stale(void) {
    for (auto it = vWindows.begin(); it != vWindows.end();) {
        if (xvt_win_is_valid((*it)->window)) {
            ++it;
            continue;
        }
        // The window handle is read from the record here, so the queue has to be cleared before
        // the record is destroyed on the next line.
        drop_posted_for((*it)->window);
        sgw_destroy_graph_win_data(*it);
        it = vWindows.erase(it);
    }
}

// Names must match exactly, case included. Because stale records are freed first, a record pointer
// kept from earlier may be dead after this call if its window has gone.
graph_win_data *find_by_name(const char *name) {
    drop_stale();
    for (graph_win_data *r : vWindows)
        if (r->name && strcmp(r->name, name) == 0)
            return r;
    return nullptr;
}

graph_win_data *find_by_window(WINDOW window) {
    // A record is listed before it has a window, so a search for null would otherwise match one
    // that is still being created.
    if (!window)
        return nullptr;
    for (graph_win_data *r : vWindows)
        if (r->window == window)
            return r;
    return nullptr;
}

// The range 0 to 1 is a placeholder: while an axis has no scroll bar, sgw_zoom takes the whole
// virtual size as the view. The scroll bar flags are left alone on purpose, because ApplyView
// compares them with the zoom to find out whether the layout must change; nw_handler, which has no
// layout, clears them itself.
void reset_view(graph_win_data *r) {
    r->x_zoom = r->y_zoom = 1.0;
    r->x_virtual_size = r->y_virtual_size = SGW_VIRTUAL_SIZE;
    r->x_view_low = r->y_view_low = 0;
    r->x_view_high = r->y_view_high = 1;
}

// One message per call, oldest first, including those posted meanwhile.
void pump_posted(void *, int) {
    // Cleared before the loop, so a post made while a message is being applied can arm a new
    // timer. If this loop has already taken that message, the later call finds the queue empty and
    // does nothing.
    fPumpArmed = 0;
    while (!vPosted.empty()) {
        // The entry is copied and removed before it is dispatched, because the handler may post
        // more messages or destroy the window, and both change the queue.
        Posted p = vPosted.front();
        vPosted.pop_front();
        // Checked for each message, since applying an earlier one may have closed the window.
        if (!find_by_window(p.window)) {
            qel_free_graph_win_user_data(p.message);
            continue;
        }
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = SGW_USER_EVENT;
        ev.v.user.ptr = p.message;
        // A result of -1 is taken to mean that the handler did not get the message, so it is freed
        // here; after any other result it is no longer the pump's to free.
        if (xvt_win_dispatch_event(p.window, &ev) == -1)
            qel_free_graph_win_user_data(p.message);
    }
}

// The new record is not listed yet: the caller either adds it to vWindows or destroys it. Units of
// 1.0 per pixel give the coordinate read-out a usable scale before any data arrives.
graph_win_data *new_record(const char *name) {
    graph_win_data *r = sgw_new_graph_win_data(name);
    if (!r)
        return nullptr;
    r->x_zoom = r->y_zoom = 1.0;
    r->x_units_per_pixel = r->y_units_per_pixel = 1.0;
    return r;
}

// --- The windowless graph windows ----------------------------------------------

long nw_handler(WINDOW win, EVENT *ev) {
    // Null for events that arrive while the window is being created, because the opener stores the
    // handle only after xvt_win_create returns; hence the tests of r below.
    graph_win_data *r = find_by_window(win);
    switch (ev->type) {
    case E_USER:
        if (ev->v.user.id == SGW_USER_EVENT) {
            auto *message = static_cast<graph_win_user_data *>(ev->v.user.ptr);
            int what = sgw_add_user_data_to_graph_win_data(r, message);
            // A plain redraw result needs no action, as there is no picture. The view goes back to
            // the full range before the calculation, which works from the record's view fields.
            if (r && what == GRAPH_APPLY_RECOMPUTE && !r->busy) {
                reset_view(r);
                r->x_scrollbar_present = r->y_scrollbar_present = 0;
                r->busy = 1;
                sgw_calculate_screen_contents(r);
                r->busy = 0;
            }
        }
        break;
    case E_DESTROY:
        // Queue first, then list, then record: once the record is freed, no look-up can return it
        // any more.
        drop_posted_for(win);
        if (r) {
            forget(r);
            sgw_destroy_graph_win_data(r);
        }
        break;
    default:
        break;
    }
    return 0;
}

// --- The window's parts --------------------------------------------------------

enum {
    // The area starts at 45 because the toolbar takes rows 0 to 42 and Paint draws a grey and a
    // black line in rows 43 and 44.
    SGW_RID = 529, SGW_FONT_RID = 10, SGW_AWI = 21, SGW_TOOLBAR_ID = 4, SGW_AREA_ID = 3,
    SGW_HBAR_ID = 1, SGW_VBAR_ID = 2, SGW_READOUT_ID = 7, SGW_TOOLBAR_HEIGHT = 43, SGW_AREA_TOP = 45,
};
// Zooming in is offered while the factor is below this, and a zoom to the selection is cut down to
// it. From 1, eleven plain steps give about 45; the twelfth gives about 64, after which the button
// and menu item are disabled.
constexpr double SGW_ZOOM_MAX = 50;
// The two are reciprocals (1.4142 x 0.70711356 is 1), so one step out undoes one step in, and two
// steps in nearly double the scale.
constexpr double kZoomIn = 1.4142, kZoomOut = 0.7071135624381276;

struct Button {
    int id, command;
};
// Toolbar buttons and the menu commands they stand for.
const Button kButtons[] = {{402, 5010}, {397, 5003}, {398, 5004}, {395, 5005},
                           {399, 5006}, {400, 5007}, {396, 5008}, {401, 5009}};

// Null when the window or the control does not exist. Outer and Place both accept that null, so
// their callers need no test of their own.
WINDOW Bar(const graph_win_data *r, int id) { return r->window ? xvt_win_get_ctl(r->window, id) : nullptr; }

// The rectangle is in the parent's coordinates; a null window gives an all-zero one.
RCT Outer(WINDOW w) {
    RCT rc{};
    if (w)
        xvt_vobj_get_outer_rect(w, &rc);
    return rc;
}

RCT Client(WINDOW w) {
    RCT rc{};
    if (w)
        xvt_vobj_get_client_rect(w, &rc);
    return rc;
}

// At least 1, even if the toolkit reports no size, so that a bar that is laid out never gets zero
// thickness.
int HBarHeight(void) { return std::max(1L, xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_HSCROLL_HEIGHT)); }
int VBarWidth(void) { return std::max(1L, xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_VSCROLL_WIDTH)); }

// The rectangle is relative to the drawing area, so callers add the area's left and top to get
// window coordinates. It needs a record that has a drawing area.
RCT GraphArea(const graph_win_data *r) {
    RCT g{};
    draw_window_get_graph_area(r->drawing_area, &g);
    return g;
}

// Edges that would cross, as in a very small window, are pulled together into an empty rectangle
// instead of an inverted one.
void Place(WINDOW w, int left, int top, int right, int bottom) {
    if (!w)
        return;
    RCT rc;
    xvt_rect_set(&rc, left, top, std::max(left, right), std::max(top, bottom));
    xvt_vobj_move(w, &rc);
}

// Gives the drawing its new size and then moves the control to match. GraphArea has to be read
// after this call, as the graph's extent depends on the size of the area.
void SizeArea(graph_win_data *r, const RCT &a) {
    draw_window_resize(r->drawing_area, a.right - a.left, a.bottom - a.top);
    xvt_vobj_move(r->drawing_area, &a);
}

void SetButton(const graph_win_data *r, int id, bool enabled) {
    if (WINDOW b = r->toolbar ? toolbar_get_ctl_window(r->toolbar, id) : nullptr)
        toglbutn_set_state(b, enabled ? TB_UP : TB_DISABLED);
}

// At zoom 1 only the two zoom-in buttons are enabled: there is nothing to zoom out of. Set-up
// (402) and update (401) do not depend on the zoom and are not touched. sgw_popup_menu repeats
// these limits and must be kept in step.
void UpdateToolbarStates(const graph_win_data *r) {
    SetButton(r, 397, r->x_zoom < SGW_ZOOM_MAX);
    SetButton(r, 398, r->x_zoom > 1);
    SetButton(r, 395, r->x_zoom > 1);
    SetButton(r, 399, r->y_zoom < SGW_ZOOM_MAX);
    SetButton(r, 400, r->y_zoom > 1);
    SetButton(r, 396, r->y_zoom > 1);
}

// Steps 1 to 5 of a zoom: bar presence, layout, toolbar, bars, recompute.
void ApplyView(graph_win_data *r) {
    // A bar is wanted exactly when its axis is zoomed above 1. Going from 1 to 1.4142 differs from
    // the stored flag and leads to a new layout; the next step in does not, and only moves the
    // bar. The flags are stored before the layout call because sgw_layout_scroll_bars reads the
    // new values from the record.
    int x = r->x_zoom > 1, y = r->y_zoom > 1;
    int x_changed = x != r->x_scrollbar_present, y_changed = y != r->y_scrollbar_present;
    r->x_scrollbar_present = x;
    r->y_scrollbar_present = y;
    // Without a bar the view counts as the full virtual size, so the range returns to its
    // placeholder and a later zoom starts from low 0.
    if (x_changed && !x) {
        r->x_view_low = 0;
        r->x_view_high = 1;
    }
    if (y_changed && !y) {
        r->y_view_low = 0;
        r->y_view_high = 1;
    }
    if (x_changed || y_changed)
        sgw_layout_scroll_bars(r, x_changed, y_changed);
    UpdateToolbarStates(r);
    // The bar is set from the record and never the other way round; its proportion is the view's
    // width in virtual units. With a size of 1000 and a view of 147 to 854, the position is 147
    // and the proportion 707.
    if (x)
        if (WINDOW b = Bar(r, SGW_HBAR_ID)) {
            xvt_sbar_set_range(b, HVSCROLL, 0, r->x_virtual_size);
            xvt_sbar_set_pos(b, HVSCROLL, r->x_view_low);
            xvt_sbar_set_proportion(b, HVSCROLL, r->x_view_high - r->x_view_low);
        }
    if (y)
        if (WINDOW b = Bar(r, SGW_VBAR_ID)) {
            xvt_sbar_set_range(b, HVSCROLL, 0, r->y_virtual_size);
            xvt_sbar_set_pos(b, HVSCROLL, r->y_view_low);
            xvt_sbar_set_proportion(b, HVSCROLL, r->y_view_high - r->y_view_low);
        }
    // Runs even if nothing about the bars changed, since the visible range may have. The busy flag
    // is not tested here; the zoom command, the scroll code and the size event set it before they
    // get this far.
    sgw_calculate_screen_contents(r);
}

// Also null for a windowless record, because the menu commands work on the drawing area.
graph_win_data *RecordOf(WINDOW win) {
    graph_win_data *r = find_by_window(win);
    return r && r->drawing_area ? r : nullptr;
}

void ShowReadout(graph_win_data *r, const char *text) {
    if (WINDOW f = r->toolbar ? xvt_win_get_ctl(r->toolbar, SGW_READOUT_ID) : nullptr)
        xvt_vobj_set_title(f, text);
}

void Paint(WINDOW win, graph_win_data *r) {
    // The colours are looked up at every paint, so a changed setting takes effect at the next
    // update: the record and drawing tools are renewed and the picture is drawn again before the
    // frame around it.
    COLOR back = gui_color("sgraph", "text.background"), fore = gui_color("sgraph", "text.foreground");
    if (back != r->text_back_color || fore != r->text_fore_color) {
        r->text_back_color = back;
        r->text_fore_color = fore;
        draw_window_reset_tools(r->drawing_area);
        draw_window_clear(r->drawing_area);
        sgw_redraw(r);
    }
    xvt_dwin_clear(win, back);
    RCT c = Client(win);
    CPEN pen{1, PAT_SOLID, P_SOLID, COLOR_GRAY};
    xvt_dwin_set_cpen(win, &pen);
    // A PNT holds the row first and the column second, so this starts a horizontal line at the
    // left edge of row 43.
    xvt_dwin_draw_set_pos(win, PNT{SGW_TOOLBAR_HEIGHT, 0});
    xvt_dwin_draw_line(win, PNT{SGW_TOOLBAR_HEIGHT, c.right});
    pen.color = COLOR_BLACK;
    xvt_dwin_set_cpen(win, &pen);
    xvt_dwin_draw_set_pos(win, PNT{SGW_TOOLBAR_HEIGHT + 1, 0});
    xvt_dwin_draw_line(win, PNT{SGW_TOOLBAR_HEIGHT + 1, c.right});
    COLOR face = gui_color("sgraph", "3Dface");
    pen.color = face;
    xvt_dwin_set_cpen(win, &pen);
    CBRUSH brush{PAT_SOLID, face};
    xvt_dwin_set_cbrush(win, &brush);
    RCT rc;
    // The horizontal bar is only as wide as the graph, not the window. The strips to its left and
    // right are filled with the face colour so that they look like part of the bar.
    if (r->x_scrollbar_present) {
        RCT b = Outer(Bar(r, SGW_HBAR_ID));
        xvt_rect_set(&rc, 0, b.top, b.left, c.bottom);
        if (!xvt_rect_is_empty(&rc))
            xvt_dwin_draw_rect(win, &rc);
        xvt_rect_set(&rc, b.right, b.top, c.right, c.bottom);
        if (!xvt_rect_is_empty(&rc))
            xvt_dwin_draw_rect(win, &rc);
    }
    if (r->y_scrollbar_present) {
        RCT b = Outer(Bar(r, SGW_VBAR_ID));
        xvt_rect_set(&rc, b.left, b.top, c.right, c.bottom);
        if (!xvt_rect_is_empty(&rc))
            xvt_dwin_draw_rect(win, &rc);
    }
}

void Toolbar(WINDOW win, int id) {
    if (IgnoreButtonCommand(id)) {
        xvt_scr_beep();
        return;
    }
    // Buttons are translated into menu commands, so the toolbar and the popup menu run the same
    // code in sgw_do_menu_command.
    for (const Button &b : kButtons)
        if (b.id == id) {
            sgw_do_menu_command(win, b.command);
            return;
        }
    notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Unknown toolbar event");
}

// Negative when the record is null, has no name, or its name belongs to no configured window;
// callers then have no resources to work with.
int DawSlot(const graph_win_data *r) { return r && r->name ? daw_window_number_from_name(r->name) : -1; }

// DawKey(2, "window") gives "daw.2.window". The result is cut at 63 characters, so new keys must
// stay short.
std::string DawKey(int n, const char *key) {
    char buf[64];
    snprintf(buf, sizeof buf, "daw.%d.%s", n, key);
    return buf;
}

}  // namespace

// --- Records and messages ------------------------------------------------------------

graph_win_data *sgw_nw_get_window(const char *name, const sgw_rect *rect) {
    if (!name)
        return nullptr;
    graph_win_data *r = find_by_name(name);
    if (!r) {
        r = new_record(name);
        if (!r)
            return nullptr;
        reset_view(r);
        // On failure below, the record is still without a window handle, so the handler cannot
        // have found and freed it; unlinking and destroying it here is the only release.
        vWindows.push_back(r);
        WINDOW win = xvt_win_create(W_DOC, nullptr, name, 0, NULL_WIN, WSF_INVISIBLE, EM_ALL, nw_handler, 0);
        if (!win) {
            forget(r);
            sgw_destroy_graph_win_data(r);
            return nullptr;
        }
        r->window = win;
    }
    // Applies to a window that was already open as well as to a new one.
    if (rect)
        sgw_position_window(r->window, rect);
    return r;
}

graph_win_data *sgw_get_window(const char *name, const sgw_rect *rect) {
    if (!name)
        return nullptr;
    // An open window is at most moved; unlike a new one, it is not brought into focus.
    if (graph_win_data *r = find_by_name(name)) {
        if (rect)
            sgw_position_window(r->window, rect);
        return r;
    }
    graph_win_data *r = new_record(name);
    if (!r)
        return nullptr;
    // Must come before the creation, because sgw_window_eh ignores every event, the create event
    // included, whose record is not in the list.
    vWindows.push_back(r);
    RCT stored{};
    // Any rectangle passed in, even an empty one, rules out the stored position: 0 x 0 leaves the
    // window where the resource puts it. The stored one is used only for a configured window whose
    // position resource could be read.
    bool placed = rect && rect->width > 0 && rect->height > 0;
    int n = daw_window_number_from_name(name);
    bool saved = !rect && n >= 0 && GetRctRes(DawKey(n, "window").c_str(), &stored) == 0;
    WIN_DEF *def = xvt_res_get_win_def(SGW_RID);
    WINDOW win = nullptr;
    if (def) {
        if (rect || saved) {
            // Created hidden, so the window appears once at its final place and does not jump
            // there; it is shown further down, after it has been positioned.
            def->flags |= WSF_INVISIBLE;
            def->flags &= ~WSF_ICONIZED;
        }
        WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
        // The record travels as the window's data. The create event runs inside this call and
        // stores the window handle, toolbar and drawing area in the record.
        win = xvt_win_create_def(def, task, EM_ALL, sgw_window_eh, reinterpret_cast<long>(r));
        xvt_res_free_win_def(def);
    }
    // The order of the tests matters: if the window was destroyed during its creation, the record
    // has been freed too, and the validity test keeps it from being read. A valid window that is
    // not in the record means that the create event did not do its work.
    if (!win || !xvt_win_is_valid(win) || r->window != win) {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        // Unless its destruction took the record already.
        if (std::find(vWindows.begin(), vWindows.end(), r) != vWindows.end()) {
            forget(r);
            sgw_destroy_graph_win_data(r);
        }
        return nullptr;
    }
    if (placed)
        sgw_position_window(win, rect);
    else if (saved)
        PositionWindow(win, &stored);
    if (rect || saved)
        xvt_vobj_set_visible(win, true);
    BringWindowInFocus(win);
    return r;
}

void sgw_close_window(const char *name) {
    graph_win_data *r = name ? find_by_name(name) : nullptr;
    // The record is not freed here; the handler does that when the destroy event arrives. Record
    // pointers held by the caller must not be used afterwards.
    if (r)
        xvt_vobj_destroy(r->window);
}

graph_win_data *sgw_search_win_by_name(const char *name) { return name ? find_by_name(name) : nullptr; }

// A result of 1 means that the queue has taken over the message. On 0 nothing was stored, and the
// message remains the caller's.
int sgw_send_user_event(WINDOW window, graph_win_user_data *message) {
    if (!window || !message || !find_by_window(window))
        return 0;
    if (!fPumpArmed) {
        // The flag is set only after the timer was obtained, so a failure here does not stop the
        // next post from trying again.
        if (!timer_call(0, 0, pump_posted, nullptr))
            return 0;
        fPumpArmed = 1;
    }
    vPosted.push_back(Posted{window, message});
    return 1;
}

int sgw_position_window(WINDOW window, const sgw_rect *rect) {
    if (!window || !rect || rect->width < 1 || rect->height < 1)
        return 0;
    RCT rct;
    // The far edges are added in 64 bits and capped: x 2147483000 with width 1000 would make
    // 2147484000 and becomes 2147483647 instead of wrapping to a negative edge.
    xvt_rect_set(&rct, rect->x, rect->y, (int)std::min<int64_t>((int64_t)rect->x + rect->width, INT32_MAX),
                 (int)std::min<int64_t>((int64_t)rect->y + rect->height, INT32_MAX));
    xvt_vobj_move(window, &rct);
    return 1;
}

int sgw_get_attribute(graph_win_data *r, const char *name, long *value) {
    if (!r || !name || !value)
        return 0;
    WINDOW a = r->drawing_area;
    // Built anew at each call, so the values are current. The y range is turned over because the
    // record counts it from the top: with a size of 1000, a view of 200 to 500 is reported as 500
    // to 800. An unknown name returns 0 and leaves the output unchanged.
    const struct {
        const char *name;
        long value;
    } rows[] = {
        {"draw-area-x-size", a ? draw_window_get_draw_area_x_size(a) : SGW_NOGUI_AREA_WIDTH},
        {"draw-area-y-size", a ? draw_window_get_draw_area_y_size(a) : SGW_NOGUI_AREA_HEIGHT},
        {"x-scrollbar-present", r->x_scrollbar_present},
        {"x-scrollbar-size", r->x_virtual_size},
        {"x-scrollbar-low", r->x_view_low},
        {"x-scrollbar-high", r->x_view_high},
        {"y-scrollbar-present", r->y_scrollbar_present},
        {"y-scrollbar-size", r->y_virtual_size},
        // Counted from the origin of the data, as x is.
        {"y-scrollbar-low", (long)r->y_virtual_size - r->y_view_high},
        {"y-scrollbar-high", (long)r->y_virtual_size - r->y_view_low},
        {"selection-available", a ? draw_window_selected(a) : 0},
        {"selection-start", a ? draw_window_get_sel_start(a) : 0},
        {"selection-end", a ? draw_window_get_sel_end(a) : 0},
    };
    for (const auto &row : rows)
        if (strcmp(row.name, name) == 0) {
            *value = row.value;
            return 1;
        }
    return 0;
}

int sgw_get_text_attribute(graph_win_data *r, const char *name, const char *text, long *value) {
    if (!r || !name || !value)
        return 0;
    // With a picture, the measures come from the font set in it; otherwise the fixed ones serve,
    // and a text's width is its byte count times one character width. Asking for "width" without a
    // text fails like an unknown name.
    draw_window_model *m = r->drawing_area ? draw_window_get_model(r->drawing_area) : nullptr;
    int leading = 0, ascent = SGW_NOGUI_ASCENT, descent = SGW_NOGUI_DESCENT;
    if (m && m->pixmap)
        xvt_dwin_get_font_metrics(m->pixmap, &leading, &ascent, &descent);
    if (strcmp(name, "leading") == 0)
        *value = leading;
    else if (strcmp(name, "ascent") == 0)
        *value = ascent;
    else if (strcmp(name, "descent") == 0)
        *value = descent;
    else if (strcmp(name, "width") == 0 && text)
        *value = m && m->pixmap ? xvt_dwin_get_text_width(m->pixmap, text, -1)
                                : (long)strlen(text) * SGW_NOGUI_CHAR_WIDTH;
    else
        return 0;
    return 1;
}

// --- Zoom and scroll -----------------------------------------------------------------

namespace {

// The x factor and new view width of a zoom to the selection; false when the
// graph area or the band has no width.
bool ToSelection(graph_win_data *r, long v, double *f, long *n) {
    // The band's edges are pixels within the graph, v is the current view width in virtual units.
    // With a graph 400 wide, a band from 100 to 200 and v 1000, the factor is 4, the low end moves
    // up by 250 and the new width is 250.
    RCT g = GraphArea(r);
    int w = g.right - g.left;
    int s = draw_window_get_sel_start(r->drawing_area), e = draw_window_get_sel_end(r->drawing_area);
    if (w <= 0 || s == e)
        return false;
    *f = (double)w / std::abs(s - e);
    // Keeps the resulting zoom at the limit: at zoom 20 a factor of 4 would give 80, so it becomes
    // 2.5. The view then starts at the band's left edge but reaches beyond its right one.
    if (*f * r->x_zoom > SGW_ZOOM_MAX)
        *f = SGW_ZOOM_MAX / r->x_zoom;
    r->x_view_low += (int)std::floor((double)v * std::min(s, e) / w);
    // The edges have been read by now, and the band would no longer mark the same data after the
    // zoom.
    draw_window_unselect(r->drawing_area);
    *n = (long)std::floor(v / *f);
    return true;
}

}  // namespace

void sgw_zoom(graph_win_data *r, double fx, double fy, int to_selection) {
    if (!r)
        return;
    // Changes only the record; nothing moves or is redrawn until ApplyView runs. A factor of 1
    // leaves its axis alone, and with to_selection the x factor passed in is ignored.
    if (fx != 1 || to_selection) {
        long v = r->x_scrollbar_present ? (long)r->x_view_high - r->x_view_low : r->x_virtual_size;
        double f = fx;
        long n = 0;
        bool zoom = true;
        if (to_selection) {
            zoom = ToSelection(r, v, &f, &n);
        } else {
            // Keeps the middle of the view in place. From a full range of 1000, a factor of 1.4142
            // gives a width of 707 and a low end of 500 - 353 = 147, so the view is 147 to 854.
            // Near the start the low end stops at 0.
            n = (long)std::floor(v / f);
            r->x_view_low = (int)std::max(0L, r->x_view_low + v / 2 - n / 2);
        }
        if (zoom) {
            long high = (long)r->x_view_low + n;
            r->x_view_high = high > 0 ? (int)high : 1;
            // The zoom never falls below 1; at 1, ApplyView removes the bar and resets the range,
            // so the view computed here no longer matters.
            r->x_zoom = std::max(r->x_zoom * f, 1.0);
        }
    }
    if (fy != 1) {
        long v = r->y_scrollbar_present ? (long)r->y_view_high - r->y_view_low : r->y_virtual_size;
        long n = (long)std::floor(v / fy);
        r->y_view_low = (int)std::max(0L, r->y_view_low + v / 2 - n / 2);
        long high = (long)r->y_view_low + n;
        r->y_view_high = high > 0 ? (int)high : 1;
        r->y_zoom = std::max(r->y_zoom * fy, 1.0);
    }
}

void sgw_zoom_command(graph_win_data *r, double fx, double fy, int to_selection) {
    if (!r)
        return;
    // Moving the area and bars can raise size and scroll events for this window; with the flag
    // set, both are ignored until the new view is in place.
    r->busy = 1;
    sgw_zoom(r, fx, fy, to_selection);
    ApplyView(r);
    r->busy = 0;
}

void sgw_scroll(graph_win_data *r, int bar, int what, int pos) {
    if (!r || r->busy)
        return;
    r->busy = 1;
    bool horizontal = bar == SGW_HBAR_ID;
    RCT b = Outer(Bar(r, bar));
    int extent = horizontal ? b.right - b.left : b.bottom - b.top;
    // A bar squeezed to nothing still steps by the whole range.
    long step = std::max(SGW_VIRTUAL_SIZE / std::max(extent, 1), 1);
    int &low = horizontal ? r->x_view_low : r->y_view_low;
    int &high = horizontal ? r->x_view_high : r->y_view_high;
    int size = horizontal ? r->x_virtual_size : r->y_virtual_size;
    // The view's width is kept through the scroll; only its position changes.
    long v = (long)high - low, n = low;
    switch (what) {
    case SC_LINE_UP: n = low - step; break;
    case SC_LINE_DOWN: n = low + step; break;
    case SC_PAGE_UP: n = low - v; break;
    case SC_PAGE_DOWN: n = low + v; break;
    case SC_THUMB:
    case SC_THUMBTRACK: n = pos; break;
    default: break;
    }
    // The view stops at both ends. With a size of 1000, paging down from 147 to 854 asks for 854
    // but gets 293, which shows 293 to 1000. The limit of 0 is applied last and wins if the view
    // is wider than the range.
    n = std::max(0L, std::min(n, (long)size - v));
    low = (int)n;
    high = (int)std::max(n + v, 1L);
    ApplyView(r);
    r->busy = 0;
}

void sgw_resize(graph_win_data *r, int width, int height) {
    if (!r || !r->drawing_area)
        return;
    RCT a = Outer(r->drawing_area);
    // The left and top edges of the area stay; only the far ones follow the window. At a width of
    // 600 with a vertical bar of 16, the area ends at 584 and the bar fills 584 to 600.
    int right = r->y_scrollbar_present ? width - VBarWidth() : width;
    int bottom = r->x_scrollbar_present ? height - HBarHeight() : height;
    a.right = xvt_coord(std::max<int>(a.left, right));
    a.bottom = xvt_coord(std::max<int>(a.top, bottom));
    SizeArea(r, a);
    // Read after the resize, since the bars are as long as the graph itself, not as the whole
    // area.
    RCT g = GraphArea(r);
    if (r->x_scrollbar_present)
        Place(Bar(r, SGW_HBAR_ID), a.left + g.left, a.bottom, a.left + g.right, a.bottom + HBarHeight());
    if (r->y_scrollbar_present)
        Place(Bar(r, SGW_VBAR_ID), a.right, a.top + g.top, a.right + VBarWidth(), a.top + g.bottom);
    ApplyView(r);
}

void sgw_layout_scroll_bars(graph_win_data *r, int x_changed, int y_changed) {
    if (!r || !r->drawing_area)
        return;
    RCT a = Outer(r->drawing_area), c = Client(r->window);
    // Only the edge of an axis whose bar came or went is moved. With a client bottom of 400 and a
    // bar height of 16, the area ends at 383 and the bar runs from 384 to 400.
    if (x_changed) {
        if (r->x_scrollbar_present)
            a.bottom = xvt_coord(std::max<int>(a.top, c.bottom - HBarHeight() - 1));
        else
            a.bottom = c.bottom;
    }
    if (y_changed) {
        if (r->y_scrollbar_present)
            a.right = xvt_coord(std::max<int>(a.left, c.right - VBarWidth() - 1));
        else
            a.right = c.right;
    }
    SizeArea(r, a);
    RCT g = GraphArea(r);
    if (x_changed)
        if (WINDOW b = Bar(r, SGW_HBAR_ID)) {
            if (r->x_scrollbar_present)
                Place(b, a.left + g.left, a.bottom + 1, a.left + g.right, a.bottom + 1 + HBarHeight());
            // The bar controls are not created and destroyed with the zoom; they are hidden and
            // disabled while unused, so that they take no input.
            xvt_vobj_set_enabled(b, r->x_scrollbar_present);
            xvt_vobj_set_visible(b, r->x_scrollbar_present);
        }
    if (y_changed)
        if (WINDOW b = Bar(r, SGW_VBAR_ID)) {
            if (r->y_scrollbar_present)
                Place(b, a.right + 1, a.top + g.top, a.right + 1 + VBarWidth(), a.top + g.bottom);
            xvt_vobj_set_enabled(b, r->y_scrollbar_present);
            xvt_vobj_set_visible(b, r->y_scrollbar_present);
        }
}

void sgw_place_scroll_bars(graph_win_data *r) {
    if (!r || !r->drawing_area || !r->window)
        return;
    // Lines the bars up with the graph after its margins have changed. Each bar keeps its
    // thickness and its distance from the area; only its start and length along the axis are set,
    // from the left margin for x and upwards from the bottom margin for y.
    RCT a = Outer(r->drawing_area), g = GraphArea(r);
    draw_window_model *m = draw_window_get_model(r->drawing_area);
    if (!m)
        return;
    if (r->x_scrollbar_present)
        if (WINDOW b = Bar(r, SGW_HBAR_ID)) {
            RCT o = Outer(b);
            Place(b, a.left + m->left_margin, o.top, a.left + m->left_margin + (g.right - g.left), o.bottom);
        }
    if (r->y_scrollbar_present)
        if (WINDOW b = Bar(r, SGW_VBAR_ID)) {
            RCT o = Outer(b);
            int bottom = a.bottom - m->bottom_margin;
            Place(b, o.left, bottom - (g.bottom - g.top), o.right, bottom);
        }
}

// --- Read-out, popup, set-up, update -------------------------------------------------

const char *sgw_format_readout_value(double value, double lo, double hi, char *buf, size_t size) {
    // The format follows the size of the axis, not the value, so the number of decimals stays
    // steady while the mouse moves. On an axis from 0 to 50, 12.345 shows as 12.3; up to 5000,
    // 1234 is rounded to 1230; up to 50000, to 1200. Very small, very large or infinite axes use
    // the exponent form.
    double e = std::max({std::fabs(lo), std::fabs(hi), std::fabs(hi - lo)});
    if (!std::isfinite(e) || e < 0.001 || e >= 100000)
        snprintf(buf, size, "%.2e", value);
    else if (e < 0.01)
        snprintf(buf, size, "%.5f", value);
    else if (e < 0.1)
        snprintf(buf, size, "%.4f", value);
    else if (e < 1)
        snprintf(buf, size, "%.3f", value);
    else if (e < 10)
        snprintf(buf, size, "%.2f", value);
    else if (e < 100)
        snprintf(buf, size, "%.1f", value);
    else if (e < 1000)
        snprintf(buf, size, "%.0f", value);
    else if (e < 10000)
        snprintf(buf, size, "%.0f", std::floor(value / 10 + 0.5) * 10);
    else
        snprintf(buf, size, "%.0f", std::floor(value / 100 + 0.5) * 100);
    return buf;
}

long sgw_draw_area_callback(WINDOW ctl, EVENT *ev, void *data) {
    auto *r = static_cast<graph_win_data *>(data);
    // The area holds a bare pointer to the record, which may have been freed, so it is looked up
    // in the list before it is read. The result is 0 for the events used up here and 1 for the
    // rest.
    if (!ev || !r || std::find(vWindows.begin(), vWindows.end(), r) == vWindows.end())
        return 1;
    // The area takes no keys of its own: a key typed over the picture is
    // the window's (its help keys).
    if (ev->type == E_CHAR) {
        if (r->window)
            xvt_win_dispatch_event(r->window, ev);
        return 0;
    }
    if (ev->type == E_MOUSE_DOWN && ev->v.mouse.button == XVT_BUTTON_RIGHT && draw_window_popup_allowed(ctl)) {
        RCT o = Outer(ctl);
        // The mouse position is relative to the drawing area, while the menu is placed in the
        // window, so the area's origin is added.
        PNT p{xvt_coord((long)ev->v.mouse.where.v + o.top), xvt_coord((long)ev->v.mouse.where.h + o.left)};
        draw_window_cross_hair_set_enabled(ctl, 0);
        sgw_popup_menu(r, p);
        draw_window_cross_hair_set_enabled(ctl, 1);
        return 0;
    }
    if (ev->type != E_MOUSE_MOVE)
        return 1;
    if (draw_window_draw_is_outside_graph_area(ctl, ev)) {
        // The field is blanked once on leaving the graph; further moves outside cost nothing.
        if (r->readout_shown) {
            ShowReadout(r, " ");
            r->readout_shown = 0;
        }
        return 1;
    }
    RCT g = GraphArea(r);
    // The position is held inside the graph. Rows grow downwards and y values upwards, so y counts
    // from the bottom: the last row, bottom - 1, reads one unit above the low end of the axis.
    int column = std::clamp<int>(ev->v.mouse.where.h, g.left, g.right);
    int row = std::clamp<int>(ev->v.mouse.where.v, g.top, std::max<int>(g.top, g.bottom - 1));
    double x = r->x_axis_low + r->x_units_per_pixel * (column - g.left);
    double y = r->y_axis_low + r->y_units_per_pixel * (g.bottom - row);
    // Skips formatting and redrawing the field when the mouse has moved without changing the value
    // pair.
    if (r->readout_shown && x == r->last_readout_x && y == r->last_readout_y)
        return 1;
    char xs[64], ys[64], text[160];
    sgw_format_readout_value(x, r->x_axis_low, r->x_axis_high, xs, sizeof xs);
    sgw_format_readout_value(y, r->y_axis_low, r->y_axis_high, ys, sizeof ys);
    snprintf(text, sizeof text, "(%s, %s)", xs, ys);
    ShowReadout(r, text);
    r->readout_shown = 1;
    r->last_readout_x = x;
    r->last_readout_y = y;
    return 1;
}

void sgw_popup_menu(graph_win_data *r, PNT where) {
    if (!r || !r->window)
        return;
    // While the command interpreter is busy the zoom items are disabled, whatever the zoom; set-up
    // remains available.
    int busy = CmdInterpreterBusy();
    popup_t *menu = popup_new("Graph");
    if (!menu)
        return;
    popup_add_item(menu, 5003, "X Zoom in", !busy && r->x_zoom < SGW_ZOOM_MAX, 0, 0);
    popup_add_item(menu, 5004, "X Zoom out", !busy && r->x_zoom > 1, 0, 0);
    popup_add_item(menu, 5005, "X Unzoom", !busy && r->x_zoom > 1, 0, 0);
    popup_add_item(menu, 5006, "Y Zoom in", !busy && r->y_zoom < SGW_ZOOM_MAX, 0, 0);
    popup_add_item(menu, 5007, "Y Zoom out", !busy && r->y_zoom > 1, 0, 0);
    popup_add_item(menu, 5008, "Y Unzoom", !busy && r->y_zoom > 1, 0, 0);
    popup_add_separator(menu);
    popup_add_item(menu, 5010, "Setup ...", 1, 0, 0);
    // The chosen item does not come back from this call but as a command event of the window, with
    // the tags given above. Both the menu tree and the popup it was made from have to be released.
    if (MENU_ITEM *tree = popup_make_menu(menu)) {
        xvt_menu_popup(tree, r->window, where, 1, 0);
        xvt_res_free_menu_tree(tree);
    }
    popup_delete(menu);
}

void sgw_setup(graph_win_data *r) {
    int n = DawSlot(r);
    if (n < 0)
        return;
    // The user is asked only when the resource says that the dialogs did not define this window;
    // any answer but OK leaves everything as it was.
    if (GetIntRes(DawKey(n, "defined_by_setup").c_str()) == 0 &&
        notify(NOTIFY_QUESTION, NOTIFY_BTN_OK | NOTIFY_BTN_CANCEL, NOTIFY_BTN_OK,
               "This window was not configured using the dialogs. Continue anyway?") != NOTIFY_ANS_OK)
        return;
    std::string name = r->name;
    daw_copy_resources_from_window_to_cfg(name.c_str());
    invoke_dlg175(r->window);
}

void sgw_update(graph_win_data *r) {
    int n = DawSlot(r);
    if (n < 0)
        return;
    // Without at least one stored command there is nothing to run, and the user is told so.
    if (GetIntRes(DawKey(n, "update_command.n_commands").c_str()) < 1) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "No update is defined for this window");
        return;
    }
    // The update runs as a command line: for a window named flow it is update "flow", with the
    // quotes keeping a name with spaces in one piece.
    std::string line = std::string("update \"") + r->name + "\"";
    HandleWinCmdInput(r->window, line.c_str());
}

void sgw_do_menu_command(WINDOW window, int id) {
    graph_win_data *r = RecordOf(window);
    if (!r)
        return;
    switch (id) {
    case 5003:
        // With a band selected, the zoom goes to the band and the step factor is not used.
        sgw_zoom_command(r, kZoomIn, 1, draw_window_selected(r->drawing_area));
        break;
    case 5004: sgw_zoom_command(r, kZoomOut, 1, 0); break;
    // The reciprocal brings the zoom back to 1 in one step: at zoom 4 the factor is 0.25.
    // ApplyView then takes the bar away.
    case 5005: sgw_zoom_command(r, 1 / r->x_zoom, 1, 0); break;
    case 5006: sgw_zoom_command(r, 1, kZoomIn, 0); break;
    case 5007: sgw_zoom_command(r, 1, kZoomOut, 0); break;
    case 5008: sgw_zoom_command(r, 1, 1 / r->y_zoom, 0); break;
    case 5009: sgw_update(r); break;
    case 5010: sgw_setup(r); break;
    default: break;
    }
}

WINDOW sgw_create_toolbar(WINDOW win, graph_win_data *r) {
    if (!r)
        return nullptr;
    RCT rect;
    xvt_rect_set(&rect, 0, 0, 330, SGW_TOOLBAR_HEIGHT);
    r->toolbar = toolbar_create(SGW_TOOLBAR_ID, &rect, ToolbarProplist, ToolbarPropcount, win, 0, 143, "",
                                my_toolbar_eh);
    if (!r->toolbar)
        return nullptr;
    // Follows the rightmost control added so far, so that the read-out can be placed beside it.
    WINDOW last = nullptr;
    for (const Button &b : kButtons) {
        // The table's order is the order on screen; this gap separates the x zoom buttons from the
        // y zoom buttons. Reordering the table moves the gap along with button 399.
        if (b.id == 399)
            last = toolbar_add_control(r->toolbar, TOOLBAR_SPACER, 0, 0, "", "");
        if (WINDOW ctl = toolbar_add_control(r->toolbar, TOOLBAR_PICTURE, b.id, b.id, "", DescriptionFButtonID(b.id))) {
            xvtcm_set_handler(ctl, my_picbutton_eh);
            last = ctl;
        }
    }
    for (int i = 0; i < 4; i++)
        if (WINDOW s = toolbar_add_control(r->toolbar, TOOLBAR_SPACER, 0, 0, "", ""))
            last = s;
    RCT after = Outer(last);
    int left = after.right + 4;
    // Used if no font can be made: a text height of 13 gives a field 17 high, whose top is at (43
    // - 17) / 2 = 13, centred in the toolbar.
    int leading = 0, ascent = 10, descent = 3;
    if (XVT_FNTID font = xvt_font_create()) {
        xvt_font_set_family(font, "system");
        xvt_font_set_size(font, 10);
        xvt_font_get_metrics(font, &leading, &ascent, &descent);
        xvt_font_destroy(font);
    }
    int text_height = leading + ascent + descent;
    int top = std::max(0, (SGW_TOOLBAR_HEIGHT - (text_height + 4)) / 2);
    xvt_rect_set(&rect, left, top, left + 200, top + text_height + 4);
    WINDOW field = xvt_ctl_create(WC_TEXT, &rect, "", r->toolbar, 0, 0, SGW_READOUT_ID);
    if (XVT_FNTID font = field ? xvt_font_create() : nullptr) {
        xvt_font_set_family(font, "system");
        xvt_font_set_size(font, 10);
        xvt_ctl_set_font(field, font);
        xvt_font_destroy(font);
    }
    return r->toolbar;
}

long sgw_window_eh(WINDOW win, EVENT *ev) {
    // Events that belong to the toolkit's custom controls are taken out first and do not reach the
    // code below.
    if (!ev || xvtcm_parent_event(win, ev))
        return 0;
    auto *created = reinterpret_cast<graph_win_data *>(xvt_vobj_get_data(win));
    // The window's data is trusted only during creation, when the record does not know its window
    // yet. Later the record is found through the list, so an event arriving after its release is
    // ignored.
    graph_win_data *r = ev->type == E_CREATE ? created : find_by_window(win);
    if (!r || std::find(vWindows.begin(), vWindows.end(), r) == vWindows.end())
        return 0;
    switch (ev->type) {
    case E_CREATE: {
        if (XVT_FNTID font = xvt_res_get_font(SGW_FONT_RID)) {
            xvt_dwin_set_font(win, font);
            xvt_font_destroy(font);
        }
        // Set before the parts are built, because Bar and find_by_window depend on it.
        r->window = win;
        sgw_create_toolbar(win, r);
        RCT c = Client(win), a;
        xvt_rect_set(&a, 0, SGW_AREA_TOP, c.right, std::max<int>(SGW_AREA_TOP, c.bottom));
        r->drawing_area = draw_window_create(SGW_AREA_ID, &a, 0, win, "WINDOW", sgw_draw_area_callback, r);
        // The area takes over the font given to the window above, so this has to follow both that
        // step and the creation of the area.
        if (XVT_FNTID font = xvt_dwin_get_font(win)) {
            draw_window_set_font(r->drawing_area, font);
            xvt_font_destroy(font);
        }
        r->x_scrollbar_present = r->x_zoom > 1;
        r->y_scrollbar_present = r->y_zoom > 1;
        for (int id : {SGW_HBAR_ID, SGW_VBAR_ID})
            if (WINDOW b = Bar(r, id)) {
                bool shown = id == SGW_HBAR_ID ? r->x_scrollbar_present : r->y_scrollbar_present;
                xvt_vobj_set_visible(b, shown);
                xvt_vobj_set_enabled(b, shown);
            }
        UpdateToolbarStates(r);
        r->x_units_per_pixel = r->y_units_per_pixel = 1.0;
        xvt_vobj_set_title(win, r->name);
        register_window(win, SGW_AWI, nullptr, 1);
        break;
    }
    case E_DESTROY:
        // The window is signed off while its record still exists; the record is freed last, and
        // nothing after this may use it.
        register_window(win, SGW_AWI, nullptr, 0);
        drop_posted_for(win);
        forget(r);
        sgw_destroy_graph_win_data(r);
        break;
    case E_FOCUS:
        if (ev->v.active) {
            MoveWindowToTopOfOpenWindowsList(win);
            UpdateControls(win);
        }
        break;
    case E_SIZE:
        // Size events raised by the window's own layout work, or repeating the last size, are
        // skipped.
        if (!r->busy && (ev->v.size.width != r->last_client_width || ev->v.size.height != r->last_client_height)) {
            r->busy = 1;
            sgw_resize(r, ev->v.size.width, ev->v.size.height);
            r->last_client_width = ev->v.size.width;
            r->last_client_height = ev->v.size.height;
            r->busy = 0;
        }
        SetWindowToInitialized(win);
        break;
    case E_UPDATE: Paint(win, r); break;
    case E_CLOSE: xvt_vobj_destroy(win); break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            sgw_popup_menu(r, ev->v.mouse.where);
        break;
    case E_CHAR:
        if (ev->v.chr.ch == K_F1 || ev->v.chr.ch == K_HELP)
            qpk_help(SGW_RID);
        break;
    case E_HELP: qpk_help(SGW_RID); break;
    case E_COMMAND:
        // The window's own popup commands act on this window; the menu
        // bar's dispatcher would give them to the newest graph window.
        if (ev->v.cmd.tag >= 5003 && ev->v.cmd.tag <= 5010)
            sgw_do_menu_command(win, (int)ev->v.cmd.tag);
        else
            do_MB_COMMAND(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, ev->v.cmd.control);
        break;
    case E_CONTROL:
        if (ev->v.ctl.id == SGW_HBAR_ID || ev->v.ctl.id == SGW_VBAR_ID)
            sgw_scroll(r, ev->v.ctl.id, ev->v.ctl.ci.v.scroll.what, ev->v.ctl.ci.v.scroll.pos);
        break;
    case E_USER:
        if (ev->v.user.id == SGW_USER_EVENT) {
            auto *message = static_cast<graph_win_user_data *>(ev->v.user.ptr);
            int what = sgw_add_user_data_to_graph_win_data(r, message);
            if (what == GRAPH_APPLY_RECOMPUTE) {
                // The reset makes both zooms 1, so the factors below are 1 as well and sgw_zoom
                // changes nothing. The call is made for its ApplyView, which removes bars that are
                // no longer needed and recalculates the contents.
                reset_view(r);
                sgw_zoom_command(r, 1 / r->x_zoom, 1 / r->y_zoom, 0);
                sgw_redraw(r);
            } else if (what == GRAPH_APPLY_REDRAW) {
                sgw_redraw(r);
            }
        } else if (ev->v.user.id == SGW_TOOLBAR_ID) {
            // The toolbar reports its buttons as a user event that carries the toolbar's own id,
            // which sets them apart from the graph messages.
            auto *te = static_cast<TOOLBAR_EVENT *>(ev->v.user.ptr);
            if (te)
                Toolbar(win, te->id);
        }
        break;
    default:
        break;
    }
    return 0;
}

// --- Installation ---------------------------------------------------------------------

namespace {

graph_win_data *gui_get_window(const char *name, const graph_win_rect *rect) {
    // The graph engine has its own rectangle type, so the fields are copied across; a null
    // rectangle is passed on as null, as it lets a stored position be used.
    if (!rect)
        return sgw_get_window(name, nullptr);
    sgw_rect r{rect->x, rect->y, rect->width, rect->height};
    return sgw_get_window(name, &r);
}

}  // namespace

void sgw_install_hooks(void) {
    // Only the opener is exchanged; posting and measuring already serve both kinds of window. A
    // name opened before this call keeps its windowless record until it is closed.
    plot_hooks.get_window = gui_get_window;
}
