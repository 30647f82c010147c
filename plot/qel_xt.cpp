// The plain transforms: a buffer over an evenly stepped x axis, and one
// buffer over another.
#include "plot/qel_graph.h"
#include "plot/qel_transform.h"

// Arguments count from 1 in the view. A mismatch returns 0 before a pair is added, but pairs added
// before a later failure are not taken back here.
int qel_builtin_x_t(qel_eval_context *context, int count, const compiled_script_arg *view) {
    if (count < 3 || !qel_view_has(count, view, 1, QEL_VIEW_BUFFER) ||
        !qel_view_has(count, view, 2, QEL_VIEW_NUMBER) || !qel_view_has(count, view, 3, QEL_VIEW_NUMBER))
        return 0;
    const double *values;
    int n = qel_view_buffer(count, view, 1, &values);
    double start = qel_view_number(count, view, 2), increment = qel_view_number(count, view, 3);
    // Multiplying by j instead of summing keeps rounding errors from piling up: start 10 and
    // increment 0.5 give x = 11.5 at j = 3.
    for (int j = 0; j < n; j++)
        if (!qel_add_data_pair(context, start + j * increment, values[j]))
            return 0;
    return 1;
}

int qel_builtin_x_y(qel_eval_context *context, int count, const compiled_script_arg *view) {
    if (count < 2 || !qel_view_has(count, view, 1, QEL_VIEW_BUFFER) ||
        !qel_view_has(count, view, 2, QEL_VIEW_BUFFER))
        return 0;
    const double *x, *y;
    int nx = qel_view_buffer(count, view, 1, &x);
    int ny = qel_view_buffer(count, view, 2, &y);
    // The shorter buffer sets the length: 5 and 3 elements give 3 pairs.
    for (int j = 0; j < nx && j < ny; j++)
        if (!qel_add_data_pair(context, x[j], y[j]))
            return 0;
    return 1;
}
