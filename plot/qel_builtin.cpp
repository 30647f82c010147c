// The dispatchers of the built-in transforms and pictures.
#include <cstring>

#include "plot/qel_builtin.h"

// Each dispatcher walks its table in order up to the row without a name and passes the call to the
// first row whose name matches, so that row's answer becomes its own. A null name is refused
// first, since strcmp must not be given one.
int qel_do_compiled_transform_script(qel_eval_context *context, int count,
                                     const compiled_script_arg *view, const char *name) {
    if (!name)
        return 0;
    for (const qel_transform_builtin *row = qel_transform_builtins; row->name; row++)
        if (strcmp(row->name, name) == 0)
            return row->run(context, count, view);
    return 0;
}

int qel_do_compiled_graph_representation_script(qel_eval_context *context, int count,
                                                const compiled_script_arg *view, const char *name,
                                                const double *x, int x_count, const double *y,
                                                int y_count) {
    if (!name)
        return 0;
    // The first match returns even when its routine answers 0, so a later row under the same name
    // is not tried.
    for (const qel_representation_builtin *row = qel_representation_builtins; row->name; row++)
        if (strcmp(row->name, name) == 0)
            return row->run(context, count, view, x, x_count, y, y_count);
    return 0;
}
