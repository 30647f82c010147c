// What a reader of a breakpoint sees, as one text per breakpoint, for tests
// that compare two breakpoints (or two admins) field by field: the options
// named, the listing's text and the hit count a stop writes.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "exec/bp.h"

namespace bp_testing {

// "name=value;" for each option ("<none>" when the breakpoint gives no
// value), then "|" the listing's text and "|hits=" the hit count.
inline std::string SeenThrough(bp_breakpoint_t *bp, const std::vector<const char *> &options)
{
    std::string s;
    for (const char *n : options) {
        char *t = bp_breakpoint_get_option(bp, n);
        s += std::string(n) + "=" + (t ? t : "<none>") + ";";
        free(t);
    }
    char *line = bp_breakpoint_stringify(bp);
    s += std::string("|") + (line ? line : "") + "|hits=" + std::to_string(bp->hit_count);
    free(line);
    return s;
}

// The admin's breakpoints in list order, each as seen reads it.
inline std::vector<std::string> SeenAll(bp_admin_t *admin, const std::function<std::string(bp_breakpoint_t *)> &seen)
{
    std::vector<std::string> all;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        all.push_back(seen(bp));
    return all;
}

}  // namespace bp_testing
