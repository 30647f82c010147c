// What the fuzz targets of window definitions share: the definition store's
// entries, and emptying the store between inputs.
#pragma once

#include <cstdlib>
#include <vector>

#include "gui/framework/containers.h"
#include "gui/framework/wd.h"

namespace wd_fuzzing {

// The store's entries, in the table's order.
inline std::vector<wd_entry_t *> StoreEntries() {
    static std::vector<wd_entry_t *> *out;
    std::vector<wd_entry_t *> entries;
    out = &entries;
    htb_foreach(wd_store(), [](void *element) {
        out->push_back((wd_entry_t *)element);
        return 1;
    });
    return entries;
}

// Takes every entry out of the store, releasing the store's references.
inline void EmptyStore() {
    for (wd_entry_t *e : StoreEntries()) {
        htb_remove(wd_store(), e);
        wd_unref(e->def);
        std::free(e->name);
        std::free(e);
    }
}

}  // namespace wd_fuzzing
