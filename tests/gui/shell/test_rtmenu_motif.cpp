// Run-time menu items rebuilt from the menu-bar resource on Motif under the
// tests' Xvfb: a removal re-creates the kept items' paths in a fresh menu
// bar, the kept item keeps its tag and the elements along its path reuse
// theirs, so rebuilds never use up the tags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

namespace {

long Handler(WINDOW win, EVENT *ev) {
    if (ev->type == E_CREATE)
        register_window(win, AWI_COMMAND, nullptr, 1);
    else if (ev->type == E_DESTROY)
        register_window(win, AWI_COMMAND, nullptr, 0);
    return 0;
}

const MENU_ITEM *Find(const MENU_ITEM *level, const char *text) {
    for (; level && level->tag; level++)
        if (level->text && strcmp(level->text, text) == 0)
            return level;
    return nullptr;
}

int Nop(int) { return 0; }

TEST(RtMenuMotif, ARebuildKeepsTheOtherKindsAndTheirTags) {
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
    ASSERT_TRUE(xvt_test_open_motif());
    // The program's resource file, wherever the test runs.
    xvt_res_register_base_name(QPK_UID_DIR "/qpk");
    MenuItemsReset();
    RCT r{100, 100, 300, 400};
    WINDOW win = xvt_win_create(W_DOC, &r, "Command", 1052, nullptr, WSF_NONE, EM_ALL, Handler, 0);
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(XvtWinHandleFAbstractWinId(AWI_COMMAND), win);
    MENU_ITEM *bar = xvt_menu_get_tree(win);
    ASSERT_NE(bar, nullptr);
    xvt_res_free_menu_tree(bar);
    RuntimeMenuItem mine[] = {{"View|Probe|+Default", Nop, 0, 0, 0}};
    menu_add_items(1, mine);
    ASSERT_GT(mine[0].tag, 0);
    KdiMenuItem kdi[] = {{"Kernel|&Tasks", [](void *) {}, nullptr}};
    AddKdiMenuItems(1, kdi);
    int kdiTag = zrnmenu_get_tag_from_title("Kernel|&Tasks");
    ASSERT_GT(kdiTag, 0);

    int kernelTag = 0;
    for (int round = 0; round < 3; round++) {
        RemoveMenuItems(MENU_ITEMS_CALLBACK);
        MENU_ITEM *tree = xvt_menu_get_tree(win);
        ASSERT_NE(tree, nullptr);
        const MENU_ITEM *view = Find(tree, "View");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Find(view->child, "Probe"), nullptr);
        const MENU_ITEM *kernel = Find(tree, "Kernel");
        std::string tops;
        for (const MENU_ITEM *it = tree; it->tag; it++)
            tops += std::string(it->text ? it->text : "?") + "/" + std::to_string(it->tag) + " ";
        ASSERT_NE(kernel, nullptr) << tops;
        EXPECT_EQ(kernel - tree, view - tree + 1);
        const MENU_ITEM *tasks = Find(kernel->child, "Tasks");
        ASSERT_NE(tasks, nullptr);
        EXPECT_EQ(tasks->tag, kdiTag);
        EXPECT_EQ(tasks->mkey, 'T');
        if (round == 0)
            kernelTag = kernel->tag;
        EXPECT_EQ(kernel->tag, kernelTag) << "round " << round;
        xvt_res_free_menu_tree(tree);
    }
    EXPECT_EQ(zrnmenu_get_tag_from_title("Kernel|&Tasks"), kdiTag);
    xvt_vobj_destroy(win);
    MenuItemsReset();
    xvt_res_register_base_name("qpk");
}

}  // namespace
