// Fuzz target of the menu layer. The input is a definition text: every
// stored menu is built into a toolkit menu, which must stay a well-formed
// array (no zero tag before the end, a text on every item that is no
// separator) of bounded size and depth however the menus share each other.
// Then the input's lines become the titles of a popup that is published
// and read back through the definition parser: every title must come back
// unchanged, and nothing but the published menu may be defined by it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/containers.h"
#include "gui/framework/gs.h"
#include "gui/framework/popup.h"
#include "gui/framework/wd.h"
#include "wd_fuzzing.h"

namespace {

std::vector<wd_entry_t *> vEntries;

long Walk(const MENU_ITEM *m, int depth) {
    if (depth > WD_MAX_NESTING)
        std::abort();
    long n = 0;
    for (; m->tag != 0; m++, n++) {
        if (!(m->flags & MF_SEPARATOR) && !m->text)
            std::abort();
        if (m->child)
            n += Walk(m->child, depth + 1);
    }
    return n;
}

void Parse(const char *, str_t *value, void *) {
    const char *t = str(value);
    if (t && std::strncmp(t, "define", 6) == 0)
        wd_define(t + 6);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    vr_listen("gui.request", Parse, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text((const char *)data, size);
    wd_define(text.c_str());
    vEntries = wd_fuzzing::StoreEntries();
    std::vector<wd_entry_t *> entries = vEntries;
    for (wd_entry_t *e : entries) {
        if (MENU_ITEM *m = mn_build_menu(NULL_WIN, e->def)) {
            if (Walk(m, 1) > WD_LAST_COMMAND_ID - WD_FIRST_COMMAND_ID + 1)
                std::abort();
            xvt_res_free_menu_tree(m);
        }
    }
    wd_fuzzing::EmptyStore();
    vEntries.clear();

    // Titles: the input's lines (a NUL ends a title early).
    std::vector<std::string> titles;
    size_t start = 0;
    for (size_t i = 0; i <= text.size() && titles.size() < 64; i++) {
        if (i == text.size() || text[i] == '\n') {
            titles.push_back(std::string(text.c_str() + start));
            start = i + 1;
        }
    }
    popup_t *p = popup_new("sub");
    popup_t *top = popup_new("top");
    for (size_t i = 0; i < titles.size(); i++)
        popup_add_item(p, (int)i + 1, titles[i].c_str(), 1, 0, 0);
    popup_add_popup(top, p);
    popup_install_VNGUI_menu("fuzz.menu", top, nullptr, nullptr);
    wd_def_t *d = wd_get("fuzz.menu");
    if (!d || vct_size(d->menu.children) != 1)
        std::abort();
    wd_def_t *sub = (wd_def_t *)vct_get(d->menu.children, 0);
    if (vct_size(sub->menu.children) != (int)titles.size())
        std::abort();
    for (size_t i = 0; i < titles.size(); i++) {
        const char *t = ((wd_def_t *)vct_get(sub->menu.children, (unsigned)i))->title;
        if (!t || titles[i] != t)
            std::abort();
    }
    vEntries = wd_fuzzing::StoreEntries();
    if (vEntries.size() != 1)
        std::abort();
    popup_uninstall_VNGUI_menu("fuzz.menu");
    popup_delete(top);
    wd_fuzzing::EmptyStore();
    vEntries.clear();
    return 0;
}
