// The built-in pictures, in the order the dispatcher tries them.
#include "plot/qel_builtin.h"

const qel_representation_builtin qel_representation_builtins[] = {
    {nullptr, nullptr},
};
