// Minimal input histories until they are built: no memory store, and the
// settings history read as a list.
#include <cstdio>

#include "gui/shell/history.h"
#include "support/compiler.h"
#include "support/res.h"

QPK_INTERIM void history_init_admin(void) {}

QPK_INTERIM SLIST history_get_slist_from_resource(const char *key, int n, int *count) {
    if (count)
        *count = 0;
    SLIST list = xvt_slist_create();
    if (!list || !key)
        return list;
    for (int i = 1; i <= n; i++) {
        char name[512];
        std::snprintf(name, sizeof name, "%s%d", key, i);
        const char *value = GetRes(name);
        if (!value || !*value)
            break;
        xvt_slist_add_at_elt(list, nullptr, value, 0L);
        if (count)
            ++*count;
    }
    return list;
}
