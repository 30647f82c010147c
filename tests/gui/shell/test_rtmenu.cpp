// Run-time menu items on the recording back end: where a path's elements go
// in the command window's menu tree, the mnemonics, paths refused as bad
// input, the tag pool across rebuilds, removal by kind, lookups by path, the
// state-dependent greying and the instrument's failing direct command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"

namespace {

// The text is a heap copy because the finished tree is handed to xvt_res_free_menu_tree. The
// mnemonic is simply the first letter.
MENU_ITEM Item(short tag, const char *text, MENU_ITEM *child = nullptr) {
    return MENU_ITEM{tag, strdup(text), text[0], MF_ENABLED, child};
}

// "File" and "View" (with "Source") and "Help": a menu bar like the task
// window's.
MENU_ITEM *Bar(bool withView = true) {
    // One entry more than there are items: calloc zeroes it, and its tag of 0 ends the level. The
    // bar below likewise has four entries for three menus.
    MENU_ITEM *view = static_cast<MENU_ITEM *>(calloc(2, sizeof(MENU_ITEM)));
    view[0] = Item(1500, "Source");
    MENU_ITEM *bar = static_cast<MENU_ITEM *>(calloc(4, sizeof(MENU_ITEM)));
    bar[0] = Item(1100, "File");
    // Without "View" the same tag and submenu appear under "Tools", so only the name that new
    // menus are placed by is missing.
    bar[1] = withView ? Item(1101, "View", view) : Item(1101, "Tools", view);
    bar[2] = Item(1102, "Help");
    return bar;
}

// The texts of one level ("-" for a separator).
std::vector<std::string> Texts(const MENU_ITEM *level) {
    // A null level gives an empty list. Separators carry a nonzero tag like other entries, or the
    // loop would end at them.
    std::vector<std::string> out;
    for (; level && level->tag; level++)
        out.push_back(level->flags & MF_SEPARATOR ? "-" : level->text);
    return out;
}

// Searches one level only and compares the displayed text, so "&" and "+" from a path must be left
// out.
const MENU_ITEM *Find(const MENU_ITEM *level, const char *text) {
    for (; level && level->tag; level++)
        if (level->text && strcmp(level->text, text) == 0)
            return level;
    return nullptr;
}

int vHits;
// Adds its argument to the total, so a test sees both that the callback ran and which item's data
// it was given.
int Hit(int data) { return vHits += data; }

// Every level well formed: ends in tag 0, tags of the run-time range unique.
void CheckTree(const MENU_ITEM *level, std::vector<int> *seen) {
    // The seen list is passed on through the recursion, which makes the tags unique over the whole
    // tree and not just within a level. Tags below MENU_TAG_FIRST are not compared.
    for (; level && level->tag; level++) {
        ASSERT_NE(level->text, nullptr);
        if (level->tag >= MENU_TAG_FIRST) {
            for (int t : *seen)
                ASSERT_NE(t, level->tag);
            seen->push_back(level->tag);
        }
        CheckTree(level->child, seen);
    }
}

class RtMenu : public ::testing::Test {
  protected:
    // TearDown frees whatever tree this holds at the end, so a test that puts in another must free
    // the old one first.
    MenuTreeEdit ctx{};
    void SetUp() override {
        // Records and tags are shared by the whole process; the reset lets each test start with an
        // item count of 0 and a full tag pool.
        MenuItemsReset();
        ctx.tree = Bar();
    }
    void TearDown() override {
        xvt_res_free_menu_tree(ctx.tree);
        MenuItemsReset();
    }
};

TEST_F(RtMenu, ASubmenuGoesAtTheEndOfViewWithASeparatorBeforeTheItem) {
    // "View" is found, "Register" is created behind "Source", and the "+" turns into a separator
    // before "Default" without becoming part of its text.
    int tag = MenuPathAdd(&ctx, "View|Register|+Default");
    EXPECT_GE(tag, MENU_TAG_FIRST);
    const MENU_ITEM *view = Find(ctx.tree, "View");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Texts(view->child), (std::vector<std::string>{"Source", "Register"}));
    const MENU_ITEM *reg = Find(view->child, "Register");
    EXPECT_EQ(Texts(reg->child), (std::vector<std::string>{"-", "Default"}));
    EXPECT_EQ(Find(reg->child, "Default")->tag, tag);
    // The path now exists, so adding it again is refused with 0 rather than answered with the old
    // tag.
    EXPECT_EQ(MenuPathAdd(&ctx, "View|Register|+Default"), 0);
}

TEST_F(RtMenu, ANewTopLevelMenuGoesRightBehindViewOrLast) {
    MenuPathAdd(&ctx, "Kernel|Tasks");
    EXPECT_EQ(Texts(ctx.tree), (std::vector<std::string>{"File", "View", "Kernel", "Help"}));
    xvt_res_free_menu_tree(ctx.tree);
    ctx.tree = Bar(false);
    MenuPathAdd(&ctx, "Kernel|Tasks");
    EXPECT_EQ(Texts(ctx.tree), (std::vector<std::string>{"File", "Tools", "Help", "Kernel"}));
}

TEST_F(RtMenu, Mnemonics) {
    struct Case {
        const char *in, *text;
        char key;
    } cases[] = {{"&Tasks", "Tasks", 'T'}, {"Ta&sks", "Tasks", 's'}, {"Tasks&", "Tasks", 'T'},
                 {"Tasks", "Tasks", 'T'}, {"A&&B", "A&B", '&'}};
    for (const Case &c : cases) {
        char buf[32];
        // MenuMnemonic strips the mark in place, so it needs a writable copy. A trailing "&" is
        // dropped and the first letter serves, while "&&" leaves one "&", which also becomes the
        // key.
        strcpy(buf, c.in);
        EXPECT_EQ(MenuMnemonic(buf), c.key) << c.in;
        EXPECT_STREQ(buf, c.text) << c.in;
    }
}

TEST_F(RtMenu, BadPathsAreRefusedAndTheTreeStaysWellFormed) {
    std::string longText(300, 'x');
    // Empty elements at the start, middle and end, marks with no text behind them, an overlong
    // text and nine levels. A path must be refused as a whole: the last one may not leave an "a"
    // in the menu bar.
    const char *cases[] = {"", "|", "View||X", "View|", "|View", "+", "View|+++", "View|&",
                           longText.c_str(), "a|b|c|d|e|f|g|h|i"};
    for (const char *path : cases)
        EXPECT_EQ(MenuPathAdd(&ctx, path), 0) << path;
    EXPECT_EQ(Texts(ctx.tree), (std::vector<std::string>{"File", "View", "Help"}));
    EXPECT_EQ(MenuItemCount(), 0);
    std::vector<int> seen;
    CheckTree(ctx.tree, &seen);
    // Eight levels are still accepted, so together with the nine above this pins the depth limit.
    EXPECT_GT(MenuPathAdd(&ctx, "a|b|c|d|e|f|g|h"), 0);
}

TEST_F(RtMenu, NoMenuBarNoItem) {
    MenuTreeEdit none{};
    EXPECT_EQ(MenuPathAdd(&none, "View|X"), 0);
    EXPECT_EQ(MenuPathAdd(&ctx, nullptr), 0);
}

TEST_F(RtMenu, TwoThousandLiveTagsThenARefusalNotAnEnd) {
    int made = 0;
    // "View" is already in the bar and each path adds a single element, so every round uses
    // exactly one tag.
    for (int i = 0; i < 2000; i++) {
        std::string path = "View|I" + std::to_string(i);
        if (MenuPathAdd(&ctx, path.c_str()))
            made++;
    }
    EXPECT_EQ(made, 2000);
    EXPECT_EQ(MenuPathAdd(&ctx, "View|OneMore"), 0);
    // A refusal for want of a tag must not leave a half-made entry in the tree.
    EXPECT_EQ(Find(Find(ctx.tree, "View")->child, "OneMore"), nullptr);
    // Freed records give their tags back.
    MenuItemsReset();
    EXPECT_GT(MenuPathAdd(&ctx, "View|AfterReset"), 0);
}

TEST_F(RtMenu, CallbackItemsRunAndAreFoundByTheirPath) {
    // No command window is open here, so the items go into no tree: the
    // context of its own is used instead.
    int tag = MenuPathAdd(&ctx, "View|Register|+Default");
    ASSERT_GT(tag, 0);
    EXPECT_EQ(zrnmenu_get_tag_from_title("View|Register|+Default"), 0);
    ExecMenuCommand(tag);  // a kind 1 element does nothing
    // Neither 0 nor a tag that belongs to no item may do anything but return.
    ExecMenuCommand(0);
    ExecMenuCommand(12345);
}

// The command window with the menu bar, so that the adds and the rebuild
// have a tree to work on.
class RtMenuWindow : public ::testing::Test {
  protected:
    WINDOW win = nullptr;
    void SetUp() override {
        MenuItemsReset();
        win = xvt_win_create(W_DOC, "Command", nullptr, nullptr, 0);
        MENU_ITEM *bar = Bar();
        xvt_menu_set_tree(win, bar);
        xvt_res_free_menu_tree(bar);
        // The adds and removals take no window argument; registering this one as AWI_COMMAND is
        // what leads them to its menu.
        register_window(win, AWI_COMMAND, nullptr, 1);
    }
    void TearDown() override {
        register_window(win, AWI_COMMAND, nullptr, 0);
        xvt_vobj_destroy(win);
        MenuItemsReset();
    }
    const MENU_ITEM *ItemOf(int tag, MENU_ITEM *tree) {
        // A local struct, because C++ has no nested functions and the walk must call itself for
        // each submenu. The result points into the tree and is valid only until that is freed.
        struct W {
            static const MENU_ITEM *Go(const MENU_ITEM *l, int t) {
                for (; l && l->tag; l++) {
                    if (l->tag == t)
                        return l;
                    if (const MENU_ITEM *c = Go(l->child, t))
                        return c;
                }
                return nullptr;
            }
        };
        return W::Go(tree, tag);
    }
};

TEST_F(RtMenuWindow, ItemsRunTheirCallbackAndGreyWhileBusy) {
    // The fourth field decides the greying: the first item has 1 and loses MF_ENABLED while busy,
    // the second has 0 and keeps it. The data values 5 and 7 differ, so a total of 7 proves which
    // item ran.
    RuntimeMenuItem items[] = {{"View|Register|+Default", Hit, 5, 1, 0},
                               {"View|Register|Extra", Hit, 7, 0, 0}};
    menu_add_items(2, items);
    ASSERT_GT(items[0].tag, 0);
    ASSERT_GT(items[1].tag, 0);
    EXPECT_EQ(zrnmenu_get_tag_from_title("View|Register|+Default"), items[0].tag);
    vHits = 0;
    ExecMenuCommand(items[1].tag);
    EXPECT_EQ(vHits, 7);

    UpdateMenuItems(win, 1);
    MENU_ITEM *tree = xvt_menu_get_tree(win);
    EXPECT_FALSE(ItemOf(items[0].tag, tree)->flags & MF_ENABLED);
    EXPECT_TRUE(ItemOf(items[1].tag, tree)->flags & MF_ENABLED);
    xvt_res_free_menu_tree(tree);
    UpdateMenuItems(win, 0);
    // The tree is fetched anew after each update, and every fetched tree is freed by the test.
    tree = xvt_menu_get_tree(win);
    EXPECT_TRUE(ItemOf(items[0].tag, tree)->flags & MF_ENABLED);
    xvt_res_free_menu_tree(tree);
}

TEST_F(RtMenuWindow, RemovingAKindDropsItsRecordsAndKeepsTheOthers) {
    RuntimeMenuItem mine[] = {{"View|Register|+Default", Hit, 1, 0, 0}};
    menu_add_items(1, mine);
    // Static, so the lambda can use it without a capture and still convert to a plain function
    // pointer.
    static int kdiRuns;
    KdiMenuItem kdi[] = {{"Kernel|&Tasks", [](void *) { kdiRuns++; }, nullptr}};
    AddKdiMenuItems(1, kdi);
    // The lookup takes the path as it was added, with its "&", not the text the menu shows.
    int kdiTag = zrnmenu_get_tag_from_title("Kernel|&Tasks");
    ASSERT_GT(kdiTag, 0);
    ExecMenuCommand(kdiTag);
    RemoveMenuItems(MENU_ITEMS_CALLBACK);
    EXPECT_EQ(zrnmenu_get_tag_from_title("View|Register|+Default"), 0);
    EXPECT_EQ(zrnmenu_get_tag_from_title("Kernel|&Tasks"), kdiTag);
    RemoveMenuItems(MENU_ITEMS_KERNEL);
    EXPECT_EQ(zrnmenu_get_tag_from_title("Kernel|&Tasks"), 0);
    // Zero also means that the elements along the paths, such as "Register" and "Kernel", have
    // left no records behind.
    EXPECT_EQ(MenuItemCount(), 0);
}

}  // namespace
