// The data-analysis windows' answers to the graph engine's calls up
// (plot/hooks.h): the graph windows by name, the messages posted to them
// and the measures a screen script reads.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets the table before main runs: every program gets the windowless graph
// windows (what -nw answers); the GUI start switches the opener to the
// windows of resource 529 (sgw_install_hooks).
#include <type_traits>

#include "gui/analysis/sgw.h"
#include "platform/xvt/xvt.h"
#include "plot/hooks.h"

// The record keeps the toolkit's handles and colours in types of its own
// spelling: they must stay the toolkit's.
static_assert(std::is_same_v<decltype(graph_win_data::window), WINDOW> &&
              std::is_same_v<decltype(graph_win_data::toolbar), WINDOW> &&
              std::is_same_v<decltype(graph_win_data::text_back_color), COLOR>);

namespace {

graph_win_data *nw_get_window(const char *name, const graph_win_rect *rect) {
    if (!rect)
        return sgw_nw_get_window(name, nullptr);
    sgw_rect r{rect->x, rect->y, rect->width, rect->height};
    return sgw_nw_get_window(name, &r);
}

int gui_post_message(graph_win_data *record, graph_win_user_data *message) {
    return sgw_send_user_event(record->window, message);
}

struct Install {
    Install() {
        plot_hooks.get_window = nw_get_window;
        plot_hooks.post_message = gui_post_message;
        plot_hooks.get_attribute = sgw_get_attribute;
        plot_hooks.get_text_attribute = sgw_get_text_attribute;
    }
} install;

}  // namespace
