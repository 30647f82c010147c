// The built-in transforms, in the order the dispatcher tries them.
#include "plot/qel_builtin.h"

const qel_transform_builtin qel_transform_builtins[] = {
    {nullptr, nullptr},
};
