// The menu layer on the recording back end: what a menu command sets (the
// built-in table, attached items, "gui.menu"), with the key variables
// first; and the toolkit menus built from menu definitions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/gs.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

// Each set of a watched variable as "name=value", with the key variables'
// values at that moment.
std::vector<std::string> seen;
// The keys are read inside the listener, at the moment of the set; reading them after the command
// would not show that they were set first. Shift and control held with command 1234 gives
// "gui.menu=#1234 #t#f#t", and a key variable without text shows as "-".
void Watch(const char *name, str_t *value, void *) {
    if (!value)
        return;
    std::string keys;
    for (const char *k : {"gui.keys.shift", "gui.keys.alt", "gui.keys.control"})
        keys += str(vr_get(k)) ? str(vr_get(k)) : "-";
    seen.push_back(std::string(name) + "=" + (str(value) ? str(value) : "") + " " + keys);
}

// SetUp and TearDown both walk this list, so a name added here is listened to and also dropped
// again.
const char *watched[] = {"gui.request", "gui.menu", "sel", "gui.window.W.sel", "chosen"};

class Mn : public testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        seen.clear();
        for (const char *v : watched)
            vr_listen(v, Watch, nullptr);
    }
    void TearDown() override {
        for (const char *v : watched) {
            // A listener is dropped by the same name, function and data it was registered with.
            // This comes before the deletion, so Watch is no longer registered when the variable
            // goes.
            vr_drop(v, Watch, nullptr);
            vr_delete(v);
        }
        vr_delete("gui.keys.");
    }
};

// The command id the parser gave the first item of a stored menu.
int FirstItem(const char *menu) {
    // Gives 0 when the menu is not stored or has no items; the size is checked before the first
    // child is fetched.
    wd_def_t *d = wd_get(menu);
    return d && vct_size(d->menu.children) > 0 ? ((wd_def_t *)vct_get(d->menu.children, 0))->menu.id : 0;
}

TEST_F(Mn, CommandsSetTheirVariablesAfterTheKeys) {
    // The first pair of brackets holds the menu's own attributes, empty here, and the second its
    // items. The three items differ in what they name: a window variable, nothing but a title, and
    // a global variable.
    ASSERT_EQ(wd_define("mn-items = menu [][menu [ title 'Sel', var '~sel', value '3' ],"
                        "menu [ title 'Bare' ], menu [ title 'Global', var 'chosen', value 'it' ]]"),
              1);
    wd_def_t *items = wd_get("mn-items");
    ASSERT_NE(items, nullptr);
    // The parser hands out the command ids, so they are read from the stored items and not written
    // into the table.
    auto id = [&](int i) { return ((wd_def_t *)vct_get(items->menu.children, (unsigned)i))->menu.id; };
    WINDOW task = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    // A command of the built-in table sets gui.request, and an attached item sets its own
    // variable. An id that is neither ends up in gui.menu as "#" and the number, sign included, as
    // with -32768. The attached item without a variable sets gui.menu too, but to "#t" and not to
    // its id.
    const struct {
        int id;
        int shift, alt, control;
        std::vector<std::string> sets;
    } cases[] = {
        // Forced sets: a repeated command is seen each time.
        {32010, 0, 0, 0, {"gui.request=help-about #f#f#f"}},
        {32010, 1, 0, 0, {"gui.request=help-about #t#f#f"}},
        {32009, 0, 1, 1, {"gui.request=quit #f#t#t"}},
        {1234, 1, 0, 1, {"gui.menu=#1234 #t#f#t"}},
        {1234, 1, 0, 1, {"gui.menu=#1234 #t#f#t"}},
        {-32768, 0, 0, 0, {"gui.menu=#-32768 #f#f#f"}},
        // The end row of the table names nothing: the keys only.
        {-1, 1, 1, 1, {}},
        // Attached items: "~" is the window's; the task window has no prefix.
        {id(0), 0, 0, 0, {"sel=3 #f#f#f"}},
        {id(1), 0, 0, 1, {"gui.menu=#t #f#f#t"}},
        {id(2), 0, 0, 0, {"chosen=it #f#f#f"}},
    };
    for (const auto &c : cases) {
        seen.clear();
        mn_handle_command(task, c.id, c.shift, c.alt, c.control);
        EXPECT_EQ(seen, c.sets) << c.id;
        // Checked apart from seen because command -1 sets no watched variable: its list stays
        // empty, and these lines show that the keys were stored all the same.
        EXPECT_STREQ(str(vr_get("gui.keys.shift")), c.shift ? "#t" : "#f") << c.id;
        EXPECT_STREQ(str(vr_get("gui.keys.alt")), c.alt ? "#t" : "#f") << c.id;
        EXPECT_STREQ(str(vr_get("gui.keys.control")), c.control ? "#t" : "#f") << c.id;
    }
    // Two commands and then the end row. A command added to the table moves the end row and this
    // index with it.
    EXPECT_EQ(mn_commands[2].id, -1);
    wd_undefine("mn-items");
}

// A listener of the item's variable that releases the item's definition
// while the command is carried out.
void Undefine(const char *, str_t *value, void *) {
    if (value)
        wd_undefine("mn-self");
}

TEST_F(Mn, AnItemThatIsReleasedByItsOwnListenerIsCarriedOutOnce) {
    ASSERT_EQ(wd_define("mn-self = menu [][menu [ title 'Once', var 'chosen', value 'gone' ]]"), 1);
    int id = FirstItem("mn-self");
    // Registered in addition to Watch, which the fixture already has on "chosen". The definition
    // goes away while mn_handle_command is still at work, so the command must not depend on the
    // stored item afterwards.
    vr_listen("chosen", Undefine, nullptr);
    mn_handle_command(NULL_WIN, id, 0, 0, 0);
    // One entry means that the command, its item now gone, did not go on to set gui.menu as it
    // does for an unknown id.
    EXPECT_EQ(seen, (std::vector<std::string>{"chosen=gone #f#f#f"}));
    EXPECT_EQ(wd_get("mn-self"), nullptr);
    // Undefining the menu also takes its items' ids out of the lookup, without a call of
    // mn_detach.
    EXPECT_EQ(mn_lookup(id), nullptr);
    // TearDown drops Watch and not this listener, so the test has to remove it itself.
    vr_drop("chosen", Undefine, nullptr);
}

TEST_F(Mn, AnItemWithATildeVariableSetsItInTheWindowOfTheCommand) {
    ASSERT_EQ(wd_define("W = window [ title 'W' ] mn-w = menu [][menu [ title 'Sel', var '~sel', value '3' ]]"), 1);
    WINDOW w = wf_new("W", nullptr, nullptr, nullptr, 0);
    ASSERT_NE(w, nullptr);
    // "gui.window.W", numbered when an earlier test left a "W" behind.
    std::string prefix = wf_vars(w);
    ASSERT_EQ(prefix.rfind("gui.window.W", 0), 0u) << prefix;
    mn_handle_command(w, FirstItem("mn-w"), 0, 0, 0);
    // Read from the store and not from seen: the watched name is the one without a number, and a
    // numbered prefix would make the set pass unheard.
    EXPECT_STREQ(str(vr_get((prefix + ".sel").c_str())), "3");
    // The global "sel" exists (the fixture watches it) but was not set.
    EXPECT_STREQ(str(vr_get("sel")), "");
    xvt_vobj_destroy(w);
    wd_undefine("W");
    wd_undefine("mn-w");
}

TEST_F(Mn, AttachKeepsTheFirstDefinition) {
    // Two definitions in one text still give 1, so the result tells success and is not a count.
    ASSERT_EQ(wd_define("mn-a = menu [ title 'a' ] mn-b = menu [ title 'b' ]"), 1);
    EXPECT_EQ(mn_attach(5000, wd_get("mn-a")), 5000);
    // The id comes back even when the attachment is not taken, and also for a null definition. The
    // return value therefore does not tell whether anything changed; mn_lookup does.
    EXPECT_EQ(mn_attach(5000, wd_get("mn-b")), 5000);
    EXPECT_EQ(mn_attach(5000, nullptr), 5000);
    EXPECT_EQ(mn_lookup(5000), wd_get("mn-a"));
    mn_detach(5000);
    EXPECT_EQ(mn_lookup(5000), nullptr);
    wd_undefine("mn-a");
    wd_undefine("mn-b");
}

// --- Toolkit menus from definitions ----------------------------------------------

struct Entry {
    std::string text;  // "|" for a separator
    // Kept as the toolkit has them, so that two separators with different flags compare unequal
    // although both have the text "|".
    unsigned short flags;
    bool child;
    bool operator==(const Entry &o) const { return text == o.text && flags == o.flags && child == o.child; }
};
// Lets a failed comparison print its entries. The flags are written in hexadecimal, and the stream
// is set back to decimal for what follows.
std::ostream &operator<<(std::ostream &os, const Entry &e) {
    return os << "{" << e.text << "," << std::hex << e.flags << std::dec << "," << e.child << "}";
}

// A tag of 0 ends a menu, and a null menu gives an empty list. A missing text is written as
// "(null)", which keeps it apart from the empty text that the title "(" leaves.
std::vector<Entry> Entries(const MENU_ITEM *m) {
    std::vector<Entry> out;
    for (; m && m->tag != 0; m++)
        out.push_back({(m->flags & MF_SEPARATOR) ? "|" : (m->text ? m->text : "(null)"), m->flags,
                       m->child != nullptr});
    return out;
}

// Bits that are combined: E | C | K is an enabled item with its check mark set, E | C the same
// item unchecked, and 0 a greyed one.
const unsigned short E = MF_ENABLED, C = MF_CHECKABLE, K = MF_CHECKED, S = MF_SEPARATOR;

TEST_F(Mn, MenuItemsFromDefinitions) {
    vr_set("mn.on", "#t");
    vr_set("mn.off", "#f");
    // A leading "(" greys an item and is not part of its text. A literal true in "enable" flips
    // that state: "A" goes from enabled to 0 and "(A" from 0 to enabled, while a literal false
    // leaves both as they were. The name of a variable is not such a literal, so 'mn.on' leaves
    // "A" enabled.
    const struct {
        const char *item;
        std::vector<Entry> entries;
    } cases[] = {
        {"menu [ title 'Open' ]", {{"Open", E, false}}},
        {"menu [ title '(Open' ]", {{"Open", 0, false}}},
        {"menu [ ]", {{"|", S, false}}},
        {"menu [ title '-' ]", {{"|", S | E, false}}},
        {"menu [ title '(' ]", {{"", 0, false}}},
        // "enable" is a literal that inverts the greying.
        {"menu [ title 'A', enable '#f' ]", {{"A", E, false}}},
        {"menu [ title 'A', enable 'FALSE' ]", {{"A", E, false}}},
        {"menu [ title 'A', enable '#t' ]", {{"A", 0, false}}},
        {"menu [ title 'A', enable 'True' ]", {{"A", 0, false}}},
        {"menu [ title '(A', enable '#t' ]", {{"A", E, false}}},
        {"menu [ title '(A', enable '#f' ]", {{"A", 0, false}}},
        {"menu [ title 'A', enable 'mn.on' ]", {{"A", E, false}}},
        // "check": a truth form is literal, anything else a variable.
        {"menu [ title 'A', check '#t' ]", {{"A", E | C | K, false}}},
        {"menu [ title 'A', check 'false' ]", {{"A", E | C, false}}},
        {"menu [ title 'A', check 'mn.on' ]", {{"A", E | C | K, false}}},
        {"menu [ title 'A', check 'mn.off' ]", {{"A", E | C, false}}},
        {"menu [ title 'A', check 'mn.missing' ]", {{"A", E | C, false}}},
        // "visible" names a variable that must read true.
        {"menu [ title 'A', visible 'mn.on' ]", {{"A", E, false}}},
        {"menu [ title 'A', visible 'mn.off' ]", {}},
        {"menu [ title 'A', visible 'mn.missing' ]", {}},
        {"menu [ title 'A', visible '~mn.on' ]", {{"A", E, false}}},
        {"menu [ title 'Sub' ][ menu [ title 'In' ] ]", {{"Sub", E, true}}},
        {"menu [ title 'Sub' ][ ]", {{"Sub", E, false}}},
    };
    for (const auto &c : cases) {
        // The "End" item keeps the menu from being empty when the item under test is hidden, and
        // shows that the items after it are still built.
        std::string text = std::string("mn-t = menu [][") + c.item + ", menu [ title 'End' ]]";
        ASSERT_EQ(wd_define(text.c_str()), 1) << c.item;
        MENU_ITEM *m = mn_build_menu(NULL_WIN, wd_get("mn-t"));
        ASSERT_NE(m, nullptr) << c.item;
        std::vector<Entry> want = c.entries;
        want.push_back({"End", E, false});
        EXPECT_EQ(Entries(m), want) << c.item;
        // Tags are the items' command ids.
        wd_def_t *first = (wd_def_t *)vct_get(wd_get("mn-t")->menu.children, 0);
        // A hidden item has no entry of its own; m[0] is then "End", whose tag is another item's
        // id.
        if (!c.entries.empty()) {
            EXPECT_EQ(m[0].tag, first->menu.id) << c.item;
        }
        // The built tree belongs to the caller and is freed apart from the definition, which stays
        // in the store.
        xvt_res_free_menu_tree(m);
    }
    wd_undefine("mn-t");
    vr_delete("mn.");
}

TEST_F(Mn, SubmenusAreBuiltTheSameWay) {
    ASSERT_EQ(wd_define("mn-s = menu [][menu [ title 'Outer' ][ menu [ title '(Grey' ], menu [ ],"
                        " menu [ title 'Deep' ][ menu [ title 'Deepest', check '#t' ] ] ] ]"),
              1);
    MENU_ITEM *m = mn_build_menu(NULL_WIN, wd_get("mn-s"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Entries(m), (std::vector<Entry>{{"Outer", E, true}}));
    EXPECT_EQ(Entries(m[0].child), (std::vector<Entry>{{"Grey", 0, false}, {"|", S, false}, {"Deep", E, true}}));
    // Index 2 is "Deep": the greyed item and the separator come before it, as a separator takes up
    // an entry like any other item.
    EXPECT_EQ(Entries(m[0].child[2].child), (std::vector<Entry>{{"Deepest", E | C | K, false}}));
    xvt_res_free_menu_tree(m);
    wd_undefine("mn-s");
}

TEST_F(Mn, NoMenuForOtherKindsAndMenusWithoutItems) {
    ASSERT_EQ(wd_define("mn-n1 = menu [ title 'empty' ] mn-n2 = button [ title 'b' ] mn-n3 = menu [][]"), 1);
    for (const char *n : {"mn-n1", "mn-n2", "mn-n3"}) {
        // Makes sure that the definition is stored, so the null menu below comes from its kind or
        // its lack of items and not from a missing name.
        ASSERT_NE(wd_get(n), nullptr) << n;
        EXPECT_EQ(mn_build_menu(NULL_WIN, wd_get(n)), nullptr) << n;
        wd_undefine(n);
    }
    EXPECT_EQ(mn_build_menu(NULL_WIN, nullptr), nullptr);
}

// Entries and levels of a built tree.
void Measure(const MENU_ITEM *m, int depth, long *entries, int *deepest) {
    // The top menu counts as depth 1, and the caller starts the maximum at 0. Unlike Entries, this
    // needs a menu that is not null.
    if (depth > *deepest)
        *deepest = depth;
    for (; m->tag != 0; m++) {
        ++*entries;
        if (m->child)
            Measure(m->child, depth + 1, entries, deepest);
    }
}

// Menus holding stored menus by reference: twice each, forty times over,
// would be a tree of 2^40 items; one inside the other, 3000 deep.
TEST_F(Mn, SharedAndChainedMenusBuildABoundedTree) {
    ASSERT_EQ(wd_define("mn-b0 = menu [ title 'leaf' ] mn-c0 = menu [ title 'leaf' ]"), 1);
    // Each menu names the one before it twice, so the entries double with each level while the
    // store gains a single definition: mn-b2 would be built with 2 + 4 = 6 entries.
    for (int k = 1; k <= 40; k++) {
        std::string text = "mn-b" + std::to_string(k) + " = menu [ title 'b' ][ mn-b" + std::to_string(k - 1) +
                           ", mn-b" + std::to_string(k - 1) + " ]";
        ASSERT_EQ(wd_define(text.c_str()), 1) << k;
    }
    for (int k = 1; k <= 3000; k++) {
        std::string text = "mn-c" + std::to_string(k) + " = menu [ title 'c' ][ mn-c" + std::to_string(k - 1) + " ]";
        ASSERT_EQ(wd_define(text.c_str()), 1) << k;
    }
    // The shared menus are held by the number of command ids, both ends included, and the chain by
    // the nesting limit. The other figure of each case is what its full tree would have anyway.
    const struct {
        const char *name;
        long maxEntries;
        int maxDepth;
    } cases[] = {
        {"mn-b40", WD_LAST_COMMAND_ID - WD_FIRST_COMMAND_ID + 1, 40},
        {"mn-c3000", 3000, WD_MAX_NESTING},
    };
    for (const auto &c : cases) {
        MENU_ITEM *m = mn_build_menu(NULL_WIN, wd_get(c.name));
        ASSERT_NE(m, nullptr) << c.name;
        long entries = 0;
        int deepest = 0;
        Measure(m, 1, &entries, &deepest);
        // Guards against a limit that cuts too much. The chain has one entry per level, so for it
        // this also means more than 40 levels.
        EXPECT_GT(entries, 40) << c.name;
        EXPECT_LE(entries, c.maxEntries) << c.name;
        EXPECT_LE(deepest, c.maxDepth) << c.name;
        xvt_res_free_menu_tree(m);
    }
    // From the outermost menu inwards, so that a menu is undefined before the one it refers to.
    for (int k = 40; k >= 0; k--)
        wd_undefine(("mn-b" + std::to_string(k)).c_str());
    for (int k = 3000; k >= 0; k--)
        wd_undefine(("mn-c" + std::to_string(k)).c_str());
}

} // namespace
