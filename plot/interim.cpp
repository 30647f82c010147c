// Minimal bodies of the plot library's services until the library is
// built: each says so and refuses, so the command reports its failure.
#include "cmd/output.h"
#include "cmd/plotcmd.h"
#include "support/compiler.h"

namespace {
int not_built(void) {
    Xprintf("Plot scripts and graph windows are not built yet\n");
    return 0;
}
}  // namespace

QPK_INTERIM int qel_buffer_append(const char *, const char *, const char *) { return not_built(); }
QPK_INTERIM int qel_buffer_delete(const char *) { return not_built(); }
QPK_INTERIM int qel_buffer_memory_get(const char *, const char *, const char *) { return not_built(); }
QPK_INTERIM int qel_buffer_raw_memory_get(const char *, const char *, const char *, const char *,
                                          const char *) {
    return not_built();
}
QPK_INTERIM int qel_graph_window_position_window(const char *, const char *, const char *,
                                                 const char *, const char *) {
    return not_built();
}
QPK_INTERIM int qel_graph_window_set(const char *, const char *, char **, int) { return not_built(); }
QPK_INTERIM int qel_graph_window_set_debug_mode(const char *) { return not_built(); }
QPK_INTERIM int qel_graph_window_set_screen_script(const char *, const char *, char **, int, int) {
    return not_built();
}

#include "plot/qel_graph.h"

// No graph-window data exists yet: a run has nowhere to leave its results.
QPK_INTERIM int qel_add_data_pair(qel_eval_context *, double, double) { return 0; }
QPK_INTERIM int qel_script_append(qel_eval_context *, const char *) { return 0; }
QPK_INTERIM int qel_get_attribute(qel_eval_context *, const char *, long *) { return 0; }
QPK_INTERIM int qel_get_text_attribute(qel_eval_context *, const char *, const char *, long *) {
    return 0;
}
