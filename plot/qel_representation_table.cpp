// The built-in pictures, in the order the dispatcher tries them.
#include "plot/qel_builtin.h"
#include "plot/qel_render.h"

const qel_representation_builtin qel_representation_builtins[] = {
    {"show_x_t", qel_show_x_t},
    {"show_x_y", qel_show_x_y},
    {"show_plus", qel_show_plus},
    {"show_cross", qel_show_cross},
    {"show_bars", qel_show_bars},
    {"show_fft_pairs", qel_show_fft_pairs},
    {"show_multi_bars", qel_show_multi_bars},
    {"show_multi_lines", qel_show_multi_lines},
    {"show_multi_grid", qel_show_multi_grid},
    {nullptr, nullptr},
};
