// Fuzz target of the run-time menu paths the instrument and kernel
// libraries hand in: each input line is one path added to a menu bar with
// File, View and Help. Whatever the paths, the tree stays well formed
// (every level ends in tag 0, every item has a text, no tag twice, no level
// deeper than a path may go), tags stay in their range and nothing leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "cmd/shell_hooks.h"
#include "gui/shell/menu.h"
#include "platform/xvt/xvt.h"

namespace {

int Quiet(int, int, int def, const char *, ...) { return def; }

MENU_ITEM *Bar() {
    MENU_ITEM *view = static_cast<MENU_ITEM *>(calloc(2, sizeof(MENU_ITEM)));
    view[0] = MENU_ITEM{1500, strdup("Source"), 'S', MF_ENABLED, nullptr};
    MENU_ITEM *bar = static_cast<MENU_ITEM *>(calloc(4, sizeof(MENU_ITEM)));
    bar[0] = MENU_ITEM{1100, strdup("File"), 'F', MF_ENABLED, nullptr};
    bar[1] = MENU_ITEM{1101, strdup("View"), 'V', MF_ENABLED, view};
    bar[2] = MENU_ITEM{1102, strdup("Help"), 'H', MF_ENABLED, nullptr};
    return bar;
}

void Check(const MENU_ITEM *level, int depth, std::set<int> *tags) {
    if (depth > MENU_PATH_DEPTH + 1)
        abort();
    for (; level && level->tag; level++) {
        if (!level->text || !tags->insert(level->tag).second)
            abort();
        Check(level->child, depth + 1, tags);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    shell_hooks.notify = Quiet;
    MenuItemsReset();
    MenuTreeEdit ctx{nullptr, Bar()};
    std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string path = text.substr(start, end - start);
        int tag = MenuPathAdd(&ctx, path.c_str());
        if (tag && (tag < MENU_TAG_FIRST || tag > MENU_TAG_LAST))
            abort();
        start = end + 1;
    }
    std::set<int> tags;
    Check(ctx.tree, 0, &tags);
    xvt_res_free_menu_tree(ctx.tree);
    MenuItemsReset();
    return 0;
}
