// The built-in transforms, in the order the dispatcher tries them.
#include "plot/qel_builtin.h"
#include "plot/qel_transform.h"

const qel_transform_builtin qel_transform_builtins[] = {
    {"x_t", qel_builtin_x_t},
    {"x_y", qel_builtin_x_y},
    {"fft", qel_builtin_fft},
    {"fft_pairs", qel_builtin_fft_pairs},
    {"complex_fft", qel_builtin_complex_fft},
    {"complex_fft_pairs", qel_builtin_complex_fft_pairs},
    {"multi_fft", qel_builtin_multi_fft},
    {"multi_complex_fft", qel_builtin_multi_complex_fft},
    {nullptr, nullptr},
};
