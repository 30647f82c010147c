// Minimal bodies of the data-analysis windows until they are built.
//
// Graph windows exist without the GUI: one toolkit window (without a
// display) and one graph_win_data record per name, whose handler applies the
// messages of user event 3 as the real window does; a message posted to it
// waits for the next event pump (a 0 ms framework timer) and messages apply
// in posting order.
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "gui/analysis/sgw.h"
#include "support/compiler.h"
#include "support/timer.h"

namespace {

std::vector<graph_win_data *> vWindows;  // open graph windows

struct Posted {
    WINDOW window;
    graph_win_user_data *message;
};
std::deque<Posted> vPosted;  // posting order
int fPumpArmed;

// Releases the messages still queued for the window.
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

// Records whose window went without telling (a toolkit reset) go too.
void drop_stale(void) {
    for (auto it = vWindows.begin(); it != vWindows.end();) {
        if (xvt_win_is_valid((*it)->window)) {
            ++it;
            continue;
        }
        drop_posted_for((*it)->window);
        sgw_destroy_graph_win_data(*it);
        it = vWindows.erase(it);
    }
}

graph_win_data *find_by_name(const char *name) {
    drop_stale();
    for (graph_win_data *r : vWindows)
        if (r->name && strcmp(r->name, name) == 0)
            return r;
    return nullptr;
}

graph_win_data *find_by_window(WINDOW window) {
    for (graph_win_data *r : vWindows)
        if (r->window == window)
            return r;
    return nullptr;
}

void reset_view(graph_win_data *r) {
    r->x_zoom = r->y_zoom = 1.0;
    r->x_scrollbar_present = r->y_scrollbar_present = 0;
    r->x_virtual_size = r->y_virtual_size = SGW_VIRTUAL_SIZE;
    r->x_view_low = r->y_view_low = 0;
    r->x_view_high = r->y_view_high = 1;
}

void recompute(graph_win_data *r) {
    if (r->busy)
        return;
    r->busy = 1;
    sgw_calculate_screen_contents(r);
    r->busy = 0;
}

long graph_handler(WINDOW win, EVENT *ev) {
    graph_win_data *r = find_by_window(win);
    switch (ev->type) {
    case E_USER:
        if (ev->v.user.id == SGW_USER_EVENT) {
            auto *message = static_cast<graph_win_user_data *>(ev->v.user.ptr);
            int what = sgw_add_user_data_to_graph_win_data(r, message);
            if (r && what == GRAPH_APPLY_RECOMPUTE) {
                reset_view(r);
                recompute(r);
            }
        }
        break;
    case E_DESTROY:
        drop_posted_for(win);
        if (r) {
            for (auto it = vWindows.begin(); it != vWindows.end(); ++it)
                if (*it == r) {
                    vWindows.erase(it);
                    break;
                }
            sgw_destroy_graph_win_data(r);
        }
        break;
    default:
        break;
    }
    return 0;
}

// One message per call, oldest first, including those posted meanwhile.
void pump_posted(void *, int) {
    fPumpArmed = 0;
    while (!vPosted.empty()) {
        Posted p = vPosted.front();
        vPosted.pop_front();
        if (!find_by_window(p.window)) {
            qel_free_graph_win_user_data(p.message);
            continue;
        }
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = SGW_USER_EVENT;
        ev.v.user.ptr = p.message;
        if (xvt_win_dispatch_event(p.window, &ev) == -1)
            qel_free_graph_win_user_data(p.message);
    }
}

void apply_rect(WINDOW win, const sgw_rect *rect) {
    if (!rect || rect->width <= 0 || rect->height <= 0)
        return;
    RCT rct;
    xvt_rect_set(&rct, rect->x, rect->y, (int)((int64_t)rect->x + rect->width),
                 (int)((int64_t)rect->y + rect->height));
    xvt_vobj_move(win, &rct);
}

}  // namespace

QPK_INTERIM graph_win_data *sgw_get_window(const char *name, const sgw_rect *rect) {
    if (!name)
        return nullptr;
    graph_win_data *r = find_by_name(name);
    if (!r) {
        r = sgw_new_graph_win_data(name);
        if (!r)
            return nullptr;
        reset_view(r);
        vWindows.push_back(r);
        WINDOW win = xvt_win_create(W_DOC, nullptr, name, 0, NULL_WIN, WSF_INVISIBLE, EM_ALL,
                                    graph_handler, 0);
        if (!win) {
            vWindows.pop_back();
            sgw_destroy_graph_win_data(r);
            return nullptr;
        }
        r->window = win;
        r->drawing_area = win;
    }
    apply_rect(r->window, rect);
    xvt_vobj_raise(r->window);
    return r;
}

QPK_INTERIM int sgw_send_user_event(WINDOW window, graph_win_user_data *message) {
    if (!window || !message || !find_by_window(window))
        return 0;
    if (!fPumpArmed) {
        if (!timer_call(0, 0, pump_posted, nullptr))
            return 0;
        fPumpArmed = 1;
    }
    vPosted.push_back(Posted{window, message});
    return 1;
}

QPK_INTERIM void sgw_close_window(const char *name) {
    graph_win_data *r = name ? find_by_name(name) : nullptr;
    if (r)
        xvt_vobj_destroy(r->window);
}

QPK_INTERIM int sgw_get_attribute(graph_win_data *r, const char *name, long *value) {
    if (!r || !name || !value)
        return 0;
    const struct {
        const char *name;
        long value;
    } rows[] = {
        {"draw-area-x-size", SGW_NOGUI_AREA_WIDTH},
        {"draw-area-y-size", SGW_NOGUI_AREA_HEIGHT},
        {"x-scrollbar-present", r->x_scrollbar_present},
        {"x-scrollbar-size", r->x_virtual_size},
        {"x-scrollbar-low", r->x_view_low},
        {"x-scrollbar-high", r->x_view_high},
        {"y-scrollbar-present", r->y_scrollbar_present},
        {"y-scrollbar-size", r->y_virtual_size},
        // Counted from the origin of the data, as x is.
        {"y-scrollbar-low", (long)r->y_virtual_size - r->y_view_high},
        {"y-scrollbar-high", (long)r->y_virtual_size - r->y_view_low},
        {"selection-available", 0},
        {"selection-start", 0},
        {"selection-end", 0},
    };
    for (const auto &row : rows)
        if (strcmp(row.name, name) == 0) {
            *value = row.value;
            return 1;
        }
    return 0;
}

QPK_INTERIM int sgw_get_text_attribute(graph_win_data *r, const char *name, const char *text,
                                       long *value) {
    if (!r || !name || !value)
        return 0;
    if (strcmp(name, "leading") == 0)
        *value = 0;
    else if (strcmp(name, "ascent") == 0)
        *value = SGW_NOGUI_ASCENT;
    else if (strcmp(name, "descent") == 0)
        *value = SGW_NOGUI_DESCENT;
    else if (strcmp(name, "width") == 0 && text)
        *value = (long)strlen(text) * SGW_NOGUI_CHAR_WIDTH;
    else
        return 0;
    return 1;
}

// No graph window takes menu commands yet.
QPK_INTERIM void sgw_do_menu_command(WINDOW, int) {}

// The graph window's scroll bars follow its graph area once the window is
// built; until then a drawing area has no bars to move.
QPK_INTERIM void sgw_place_scroll_bars(graph_win_data *) {}
