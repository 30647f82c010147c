// Fuzz target of the registry's readers of rectangles and points. The input
// is a value's text. Whatever it is, the readers must stay inside it and
// answer a record, and reading back what the writers make of that record
// must give the same record again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/framework/vr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text((const char *)data, size);
    str_t *s = str_newset(text.c_str());
    if (!s)
        return 0;
    RCT r = vr_to_rect(s);
    PNT p = vr_to_point(s);
    vr_to_bool(s);
    vr_to_long(s);
    vr_to_double(s);

    vr_from_rect(r, s);
    RCT r2 = vr_to_rect(s);
    if (r2.left != r.left || r2.top != r.top || r2.right != r.right || r2.bottom != r.bottom)
        std::abort();
    vr_from_point(p, s);
    PNT p2 = vr_to_point(s);
    if (p2.h != p.h || p2.v != p.v)
        std::abort();
    str_delete(s);
    return 0;
}
