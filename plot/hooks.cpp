// The defaults of the graph engine's calls up (plot/hooks.h): what a program
// with no graph windows answers.
#include "plot/hooks.h"

namespace {

graph_win_data *no_window(const char *, const graph_win_rect *) { return nullptr; }
int no_post(graph_win_data *, graph_win_user_data *) { return 0; }
int no_attribute(graph_win_data *, const char *, long *) { return 0; }
int no_text_attribute(graph_win_data *, const char *, const char *, long *) { return 0; }

// Constant, so the table is set before any installer runs.
constexpr PlotHooks kDefaults = {no_window, no_post, no_attribute, no_text_attribute};

}  // namespace

const PlotHooks plot_hook_defaults = kDefaults;
PlotHooks plot_hooks = kDefaults;
