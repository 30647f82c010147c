// Fuzz target of the window-definition language. The input is a definition
// text. wd_define must skip whatever it cannot parse without running the
// stack out (definitions nest at most WD_MAX_NESTING deep), and what it
// stores must hold together: every menu with a command id is attached under
// it, no menu item lacks one, and once the store is emptied again every
// command id is back in the pool and detached. wd_pp_menu renders the same
// text (to /dev/null). The store is emptied after each input, so the
// sanitizers see any definition, text or id that is not released.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gui/framework/containers.h"
#include "gui/framework/wd.h"
#include "wd_fuzzing.h"

namespace {

std::vector<wd_entry_t *> vEntries;

vct_t *Children(wd_def_t *d) {
    switch (d->kind) {
    case WD_WINDOW: return d->window.children;
    case WD_FRAME: return d->frame.children;
    case WD_MENU: return d->menu.children;
    default: return nullptr;
    }
}

// Checks every definition reachable from the store (each once) and
// collects the command ids in use.
void Check(std::vector<int> &ids) {
    std::vector<wd_def_t *> todo;
    std::set<wd_def_t *> seen;
    for (wd_entry_t *e : vEntries)
        todo.push_back(e->def);
    while (!todo.empty()) {
        wd_def_t *d = todo.back();
        todo.pop_back();
        if (!d || !seen.insert(d).second)
            continue;
        if (d->refs < 1 || d->kind < WD_PLAIN || d->kind > WD_MENU)
            std::abort();
        if (d->kind == WD_MENU) {
            int id = d->menu.id;
            if (id != 0 && (id < WD_FIRST_COMMAND_ID || id > WD_LAST_COMMAND_ID || mn_lookup(id) != d))
                std::abort();
            if (id != 0)
                ids.push_back(id);
        }
        vct_t *children = Children(d);
        for (int i = 0; i < vct_size(children); i++) {
            void *item = vct_get(children, (unsigned)i);
            if (d->kind == WD_MENU) {
                wd_def_t *m = (wd_def_t *)item;
                if (!m || m->kind != WD_MENU || m->menu.id == 0)
                    std::abort();
                todo.push_back(m);
            } else if (item) {
                todo.push_back(((wd_placement_t *)item)->child);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text((const char *)data, size);
    int result = wd_define(text.c_str());
    if (result != 0 && result != 1)
        std::abort();
    wd_pp_menu(text.c_str());

    vEntries = wd_fuzzing::StoreEntries();
    std::vector<int> ids;
    Check(ids);
    wd_fuzzing::EmptyStore();
    vEntries.clear();
    if (htb_load(wd_store()) != 0)
        std::abort();
    for (int id : ids)
        if (mn_lookup(id))
            std::abort();
    // The pool is whole again: the next menu takes the lowest id.
    if (wd_define("fuzz.probe = menu") != 1 || wd_get("fuzz.probe")->menu.id != WD_FIRST_COMMAND_ID)
        std::abort();
    wd_fuzzing::EmptyStore();
    vEntries.clear();
    return 0;
}
