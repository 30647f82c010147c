// The argument view as the built-ins read it: an entry outside the count or
// of another kind than asked is absent, an absent number reads 0 and an
// absent buffer no values.
#include "plot/qel_transform.h"

const compiled_script_arg *qel_view_entry(int count, const compiled_script_arg *view, int n,
                                          int kind) {
    if (!view || n < 1 || n > count || view[n].kind != kind)
        return nullptr;
    return &view[n];
}

int qel_view_has(int count, const compiled_script_arg *view, int n, int kind) {
    return qel_view_entry(count, view, n, kind) != nullptr;
}

double qel_view_number(int count, const compiled_script_arg *view, int n) {
    const compiled_script_arg *e = qel_view_entry(count, view, n, QEL_VIEW_NUMBER);
    return e ? e->number : 0;
}

int qel_view_buffer(int count, const compiled_script_arg *view, int n, const double **values) {
    const compiled_script_arg *e = qel_view_entry(count, view, n, QEL_VIEW_BUFFER);
    if (!e || !e->values || e->count <= 0) {
        *values = nullptr;
        return 0;
    }
    *values = e->values;
    return e->count;
}
