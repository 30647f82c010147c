// Popup menus on the recording back end: the toolkit menus they make
// (mnemonics, separators, submenus), the definition text they publish and
// what the definition parser reads back from it, the listeners a
// publication registers and drops, and the context menu of a right click.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/fr.h"
#include "gui/framework/gs.h"
#include "gui/framework/popup.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "gui/framework/wt.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

// What reached "gui.request", and the "define" lines handed to the parser
// as the framework's request listener does.
std::vector<std::string> requests;
// Null and empty values return before the push, so requests holds only texts that were really
// published and tests can compare its size.
void ParseDefines(const char *, str_t *value, void *) {
    const char *t = str(value);
    if (!t || !*t)
        return;
    requests.push_back(t);
    // The comparison covers the 6 letters of "define" and the parser gets what follows, leading
    // blank included: "define ctx = menu ..." is passed on as " ctx = menu ...".
    if (std::strncmp(t, "define", 6) == 0)
        wd_define(t + 6);
}

// Calls of the publication's listener: (name, value, data).
struct Call {
    std::string name, value;
    // Compared by address, so a test that passes &first to one publication and &second to another
    // can tell which of them made a call.
    void *data;
    bool operator==(const Call &o) const { return name == o.name && value == o.value && data == o.data; }
};
// Lets a failed EXPECT_EQ on the recorded calls print their fields instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Call &c) {
    return os << "{" << c.name << "," << c.value << "," << c.data << "}";
}
std::vector<Call> calls;
// A call without a value is not recorded. A value object without text is recorded as an empty
// string, since a std::string must not be built from a null pointer.
void Chosen(const char *name, str_t *value, void *data) {
    if (value)
        calls.push_back({name, str(value) ? str(value) : "", data});
}

// The fixture restores only the request listener and the variables named in TearDown. A test that
// publishes menus, stores definitions, adds listeners or sets item variables has to undo that
// itself, because they are global and outlive the test.
class Popup : public testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        requests.clear();
        calls.clear();
        // Must be in place before a test publishes: popup_install_VNGUI_menu only sets text in
        // this variable, and it is this listener that turns the text into a stored definition.
        vr_listen("gui.request", ParseDefines, nullptr);
    }
    void TearDown() override {
        vr_drop("gui.request", ParseDefines, nullptr);
        vr_delete("gui.request");
        vr_delete("gui.context-request");
        // The task window test leaves this at "tw-menu"; deleting it here keeps that name from
        // reaching later tests.
        vr_delete("gui.task-window.context-id");
    }
};

// The command id the parser gave the item titled `title` of a stored menu.
int ItemId(const char *menu, const char *title) {
    // Returns 0 when the menu or the title is not found, so a caller checks for 0 before using the
    // id as a command. The id is the parser's own and need not equal the one given to
    // popup_add_item.
    wd_def_t *d = wd_get(menu);
    if (!d || d->kind != WD_MENU)
        return 0;
    // A stack of menus still to scan replaces recursion. Titles are compared while a parent's
    // children are scanned, so a direct child of the menu is found before a deeper item with the
    // same title.
    std::vector<wd_def_t *> todo{d};
    while (!todo.empty()) {
        wd_def_t *m = todo.back();
        todo.pop_back();
        for (int i = 0; i < vct_size(m->menu.children); i++) {
            wd_def_t *c = (wd_def_t *)vct_get(m->menu.children, (unsigned)i);
            if (c->title && std::strcmp(c->title, title) == 0)
                return c->menu.id;
            // Items are pushed as well as submenus; an item without children just adds nothing
            // when its turn comes.
            todo.push_back(c);
        }
    }
    return 0;
}

// The last three arguments are enabled, checkable and checked: Open is enabled and plain, Close is
// disabled, checkable and checked. The caller owns the popup and deletes it.
popup_t *OpenClose() {
    popup_t *p = popup_new("File");
    popup_add_item(p, 5, "Open", 1, 0, 0);
    popup_add_item(p, 6, "Close", 0, 1, 1);
    return p;
}

// --- Toolkit menus ---------------------------------------------------------------

TEST_F(Popup, MenuEntriesStripMnemonicMarkersAndKeepAFinalOne) {
    // Both & and ~ mark the character after them as the mnemonic and are removed. In "a&&b" the
    // first & marks the second, giving "a&b" with '&' as key. A marker at the end has nothing to
    // mark, so it stays as text and the key is 0.
    const struct {
        const char *title, *text;
        short mkey;
    } cases[] = {
        {"&File", "File", 'F'}, {"E~xit", "Exit", 'x'}, {"Save&", "Save&", 0},
        {"~", "~", 0},          {"a&&b", "a&b", '&'},  {"Plain", "Plain", 0},
        {"", "", 0},
    };
    popup_t *p = popup_new("t");
    // The items all share id 7, which is allowed; the loop below matches entries to cases by
    // position, not by tag.
    for (const auto &c : cases)
        popup_add_item(p, 7, c.title, 1, 0, 0);
    MENU_ITEM *m = popup_make_menu(p);
    ASSERT_NE(m, nullptr);
    size_t i = 0;
    for (const auto &c : cases) {
        EXPECT_STREQ(m[i].text, c.text) << c.title;
        EXPECT_EQ(m[i].mkey, c.mkey) << c.title;
        i++;
    }
    // After the seven cases i is 7, the entry that ends the array; tag 0 is the end mark.
    EXPECT_EQ(m[i].tag, 0);
    xvt_res_free_menu_tree(m);
    popup_delete(p);
}

// Entries keep the order of the add calls: 0 Open, 1 separator, 2 Close, 3 the submenu, 4 the end
// mark. Separators and submenus carry the tag 2000 in place of an item id.
TEST_F(Popup, MenuEntriesOfEachKind) {
    popup_t *p = popup_new("Main");
    popup_add_item(p, 5, "Open", 1, 0, 0);
    popup_add_separator(p);
    popup_add_item(p, 6, "Close", 0, 1, 1);
    popup_t *sub = popup_new("&More");
    popup_add_item(sub, 8, "Deep", 1, 1, 0);
    // From here the submenu belongs to its parent, so only p is deleted at the end.
    popup_add_popup(p, sub);
    MENU_ITEM *m = popup_make_menu(p);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[0].tag, 5);
    EXPECT_EQ(m[0].flags, MF_ENABLED);
    EXPECT_EQ(m[1].tag, 2000);
    EXPECT_EQ(m[1].flags, MF_SEPARATOR);
    EXPECT_STREQ(m[1].text, "-");
    EXPECT_EQ(m[2].tag, 6);
    // No MF_ENABLED here, as Close was added disabled; the check flags do not depend on it.
    EXPECT_EQ(m[2].flags, MF_CHECKABLE | MF_CHECKED);
    EXPECT_EQ(m[3].tag, 2000);
    EXPECT_EQ(m[3].flags, MF_ENABLED);
    EXPECT_STREQ(m[3].text, "More");
    EXPECT_EQ(m[3].mkey, 'M');
    ASSERT_NE(m[3].child, nullptr);
    EXPECT_EQ(m[3].child[0].tag, 8);
    EXPECT_EQ(m[3].child[0].flags, MF_ENABLED | MF_CHECKABLE);
    // Each child array has an end mark of its own.
    EXPECT_EQ(m[3].child[1].tag, 0);
    EXPECT_EQ(m[4].tag, 0);
    xvt_res_free_menu_tree(m);
    popup_delete(p);
    EXPECT_EQ(popup_make_menu(nullptr), nullptr);
}

// Id 9 is used at the top level and two levels down, and id 4 serves as the control that must stay
// as it was.
TEST_F(Popup, ItemChangesReachEveryItemOfTheIdInSubmenusToo) {
    popup_t *p = popup_new("Main");
    popup_add_item(p, 9, "Top", 1, 0, 0);
    popup_add_item(p, 4, "Other", 1, 0, 0);
    popup_t *sub = popup_new("Sub");
    popup_t *subsub = popup_new("SubSub");
    popup_add_item(subsub, 9, "Deep", 1, 0, 0);
    popup_add_popup(sub, subsub);
    popup_add_popup(p, sub);
    // Ids are 16-bit: 65545 is 9.
    popup_set_item_enable(p, 65545, 0);
    // The items were added as not checkable; setting a check makes them checkable too. Clearing it
    // later removes only MF_CHECKED, so MF_CHECKABLE remains.
    popup_set_item_check(p, 9, 1);
    popup_set_item_title(p, 9, "Nine");
    MENU_ITEM *m = popup_make_menu(p);
    ASSERT_NE(m, nullptr);
    // The second address follows the nesting: m[2] is Sub, its child 0 is SubSub, and that one's
    // child 0 is Deep.
    for (const MENU_ITEM *it : {&m[0], &m[2].child[0].child[0]}) {
        EXPECT_EQ(it->tag, 9);
        EXPECT_EQ(it->flags, MF_CHECKABLE | MF_CHECKED);
        EXPECT_STREQ(it->text, "Nine");
    }
    EXPECT_EQ(m[1].flags, MF_ENABLED);
    EXPECT_STREQ(m[1].text, "Other");
    xvt_res_free_menu_tree(m);
    // A toolkit menu is a copy of the popup's state when it was made, so the change is visible
    // only in a menu made afterwards.
    popup_set_item_check(p, 9, 0);
    m = popup_make_menu(p);
    EXPECT_EQ(m[0].flags, MF_CHECKABLE);
    xvt_res_free_menu_tree(m);
    popup_delete(p);
    // Null popups are ignored.
    popup_add_item(nullptr, 1, "x", 1, 0, 0);
    popup_add_separator(nullptr);
    popup_add_popup(nullptr, popup_new("orphan"));
    popup_set_item_enable(nullptr, 1, 1);
    popup_delete(nullptr);
}

// --- Publishing ------------------------------------------------------------------

TEST_F(Popup, PublishedOpenCloseIsThisExactText) {
    popup_t *p = OpenClose();
    EXPECT_STREQ(popup_install_VNGUI_menu("ctx", p, Chosen, nullptr), "ctx");
    ASSERT_EQ(requests.size(), 1u);
    // The menu's title is the published name, not the popup's "File", and each item uses its id as
    // both variable and value. Note the sense of enable: the enabled Open is written '#f' and the
    // disabled Close '#t', and the flags read back below agree with that. The check key appears
    // only for the checkable item.
    EXPECT_EQ(requests[0], "define ctx = menu [title 'ctx'][menu [ title 'Open', var '5', value '5', enable '#f' ],"
                           "menu [ title 'Close', var '6', value '6', enable '#t', check '#t' ]]");
    // Read back, the items are what the popup said.
    wd_def_t *d = wd_get("ctx");
    ASSERT_NE(d, nullptr);
    MENU_ITEM *m = mn_build_menu(NULL_WIN, d);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m[0].text, "Open");
    EXPECT_EQ(m[0].flags, MF_ENABLED);
    EXPECT_STREQ(m[1].text, "Close");
    EXPECT_EQ(m[1].flags, MF_CHECKABLE | MF_CHECKED);
    EXPECT_EQ(m[2].tag, 0);
    xvt_res_free_menu_tree(m);
    // Published again unchanged: the request does not repeat.
    popup_install_VNGUI_menu("ctx", p, Chosen, nullptr);
    EXPECT_EQ(requests.size(), 1u);
    popup_uninstall_VNGUI_menu("ctx");
    popup_delete(p);
}

TEST_F(Popup, PublishedTitlesReadBackUnchanged) {
    // A raw quote would end the string and the rest would be read as
    // definitions ("x" here).
    const char *titles[] = {"it's", "back\\slash", "end\\", "'", "\\'", "a' ], menu [ title 'x", "\"q\"",
                            "tab\there", "&Save"};
    popup_t *p = popup_new("Sub'title");
    // Ids count up from 20, so each title gets a variable of its own.
    short id = 20;
    for (const char *t : titles)
        popup_add_item(p, id++, t, 1, 0, 0);
    // The outermost title is replaced by the published name, so the popup under test is nested one
    // level down to have its own title, with the quote in it, written out.
    popup_t *top = popup_new("top");
    popup_add_popup(top, p);
    popup_install_VNGUI_menu("quoting", top, nullptr, nullptr);
    wd_def_t *d = wd_get("quoting");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(vct_size(d->menu.children), 1);
    wd_def_t *sub = (wd_def_t *)vct_get(d->menu.children, 0);
    EXPECT_STREQ(sub->title, "Sub'title");
    // An exact count shows that no title ended its string early and split into further items, or
    // swallowed the one after it.
    ASSERT_EQ(vct_size(sub->menu.children), (int)(sizeof titles / sizeof titles[0]));
    // The stored definitions are compared, not a toolkit menu: there the & of "&Save" would
    // already have been removed as a mnemonic marker.
    for (int i = 0; i < vct_size(sub->menu.children); i++)
        EXPECT_STREQ(((wd_def_t *)vct_get(sub->menu.children, (unsigned)i))->title, titles[i]);
    EXPECT_EQ(wd_get("x"), nullptr);
    popup_uninstall_VNGUI_menu("quoting");
    popup_delete(top);
}

// The rejected names are, in order: empty, two words, one with an operator, a keyword of the
// language, one starting with a digit, one with a quote, and a complete definition that would
// otherwise be stored as "evil".
TEST_F(Popup, ANameThatIsNoSingleNamePublishesNothing) {
    popup_t *p = OpenClose();
    for (const char *name : {"", "two words", "a=b", "menu", "9lives", "x'y", "evil = window [title 'w'] m"})
        popup_install_VNGUI_menu(name, p, Chosen, nullptr);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(wd_get("evil"), nullptr);
    EXPECT_EQ(popup_install_VNGUI_menu(nullptr, p, Chosen, nullptr), nullptr);
    // The name is returned even when nothing is published, so the return value does not tell
    // whether the menu exists.
    EXPECT_STREQ(popup_install_VNGUI_menu("ok", nullptr, Chosen, nullptr), "ok");
    EXPECT_TRUE(requests.empty());
    // Names with the language's other name characters do publish.
    popup_install_VNGUI_menu("taskwin-popup-menu.v_2", p, Chosen, nullptr);
    EXPECT_NE(wd_get("taskwin-popup-menu.v_2"), nullptr);
    popup_uninstall_VNGUI_menu("taskwin-popup-menu.v_2");
    popup_delete(p);
}

// The path under test is: the parser's command id goes to mn_handle_command, which sets the item's
// variable "5" to its value "5", and that change calls Chosen with the data given at publication.
TEST_F(Popup, AChosenItemCallsTheListenerWithItsIdText) {
    popup_t *p = OpenClose();
    int data = 0;
    popup_install_VNGUI_menu("ctx", p, Chosen, &data);
    int open = ItemId("ctx", "Open");
    ASSERT_NE(open, 0);
    mn_handle_command(NULL_WIN, open, 0, 0, 0);
    EXPECT_EQ(calls, (std::vector<Call>{{"5", "5", &data}}));
    popup_uninstall_VNGUI_menu("ctx");
    popup_delete(p);
    // Uninstalling drops the listeners but the test still deletes the variables, which would
    // otherwise keep their values for later tests.
    vr_delete("5");
    vr_delete("6");
}

TEST_F(Popup, PublishingANameAgainDropsTheListenersOfItsPreviousPublication) {
    int first = 0, second = 0;
    popup_t *p = OpenClose();
    popup_install_VNGUI_menu("ctx", p, Chosen, &first);
    popup_t *q = popup_new("q");
    popup_add_item(q, 6, "Close", 1, 0, 0);
    popup_add_item(q, 7, "Quit", 1, 0, 0);
    // "CTX" names the same publication as "ctx": case is ignored, so this replaces the first one
    // instead of standing beside it.
    popup_install_VNGUI_menu("CTX", q, Chosen, &second);
    for (const char *var : {"5", "6", "7"})
        vr_setf(var, var);
    // Variable 5 belonged only to the first publication and is silent now. Variable 6 is in both,
    // yet it calls once and with &second, so the old listener is gone.
    EXPECT_EQ(calls, (std::vector<Call>{{"6", "6", &second}, {"7", "7", &second}}));
    calls.clear();
    // Uninstalled: no listener and no definition.
    popup_uninstall_VNGUI_menu("ctx");
    EXPECT_EQ(wd_get("ctx"), nullptr);
    for (const char *var : {"5", "6", "7"})
        vr_setf(var, var);
    EXPECT_TRUE(calls.empty());
    // The same text once more is parsed once more.
    popup_install_VNGUI_menu("CTX", q, Chosen, &second);
    EXPECT_NE(wd_get("ctx"), nullptr);
    popup_uninstall_VNGUI_menu("ctx");
    // An unknown name and a null one are both ignored.
    popup_uninstall_VNGUI_menu("never-published");
    popup_uninstall_VNGUI_menu(nullptr);
    popup_delete(p);
    popup_delete(q);
    for (const char *var : {"5", "6", "7"})
        vr_delete(var);
}

// Both publications ask for the same function and data on the same variables. They share one
// listener, so setting "5" gives one call, not two, and it lasts until the second uninstall.
TEST_F(Popup, ListenersSharedByTwoPublicationsStayUntilBothGo) {
    int data = 0;
    popup_t *p = OpenClose();
    popup_install_VNGUI_menu("one", p, Chosen, &data);
    popup_install_VNGUI_menu("two", p, Chosen, &data);
    popup_uninstall_VNGUI_menu("one");
    vr_setf("5", "5");
    EXPECT_EQ(calls, (std::vector<Call>{{"5", "5", &data}}));
    calls.clear();
    popup_uninstall_VNGUI_menu("two");
    vr_setf("5", "5");
    EXPECT_TRUE(calls.empty());
    // A publication after its variable was deleted listens again.
    popup_install_VNGUI_menu("one", p, Chosen, &data);
    // Deleting the variable takes its listener along while "one" is still published. Publishing
    // "two" must therefore register again and not merely count another user of a listener that no
    // longer exists; exactly one call is expected afterwards.
    vr_delete("5");
    popup_install_VNGUI_menu("two", p, Chosen, &data);
    vr_setf("5", "5");
    EXPECT_EQ(calls, (std::vector<Call>{{"5", "5", &data}}));
    popup_uninstall_VNGUI_menu("one");
    popup_uninstall_VNGUI_menu("two");
    popup_delete(p);
    vr_delete("5");
    vr_delete("6");
}

// --- Context menus ---------------------------------------------------------------

std::vector<std::string> contextRequests;
void OnContextRequest(const char *, str_t *value, void *) {
    if (value && str(value))
        contextRequests.push_back(str(value));
}

// The application's way: the menu is defined when it is asked for.
void DefineOnRequest(const char *, str_t *value, void *) {
    // The last condition defines the menu once only. The second press thus finds the same
    // definition, and the item id the test read between the presses still holds.
    if (value && str(value) && std::strcmp(str(value), "late") == 0 && !wd_get("late"))
        wd_define("late = menu [][menu [ title 'Late', var 'late-chosen', value 'yes' ]]");
}

// The test window's event handler. A choice in the popup arrives as E_COMMAND, and without passing
// it on the chosen item's variable would not be set.
long Commands(WINDOW win, EVENT *ev) {
    if (ev->type == E_COMMAND)
        mn_handle_command(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, 0, ev->v.cmd.control);
    return 0;
}

// Counts the log lines that begin with "menu_popup": rfind with position 0 can match only at the
// start, and the comparison adds 1 or 0.
int Popups(const std::vector<std::string> &log) {
    int n = 0;
    for (const std::string &l : log)
        n += l.rfind("menu_popup", 0) == 0;
    return n;
}

TEST_F(Popup, TheTaskWindowWithoutItsContextIdAnnouncesNothing) {
    vr_listen("gui.context-request", OnContextRequest, nullptr);
    contextRequests.clear();
    wd_define("tw-menu = menu [][menu [ title 'Hello' ]]");
    WINDOW task = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    ASSERT_TRUE(xvt_win_is_valid(task));
    // Taking the log also empties it, so the count below covers only the requests made from here
    // on.
    xvt_test_log_take();
    cm_request(task, PNT{10, 10}, nullptr);
    // An empty id is treated like the unset variable of the request before it: no announcement and
    // no menu.
    vr_set("gui.task-window.context-id", "");
    cm_request(task, PNT{10, 10}, nullptr);
    EXPECT_TRUE(contextRequests.empty());
    EXPECT_EQ(Popups(xvt_test_log_take()), 0);
    // With it, the menu of that name pops up at the position.
    vr_set("gui.task-window.context-id", "tw-menu");
    cm_request(task, PNT{10, 20}, nullptr);
    EXPECT_EQ(contextRequests, (std::vector<std::string>{"tw-menu"}));
    std::vector<std::string> log = xvt_test_log_take();
    ASSERT_EQ(Popups(log), 1);
    for (const std::string &l : log) {
        if (l.rfind("menu_popup", 0) == 0) {
            // PNT holds the vertical coordinate first while the log prints the horizontal one
            // first, so PNT{10, 20} shows up as (20,10).
            EXPECT_NE(l.find("(20,10)"), std::string::npos) << l;
        }
    }
    vr_drop("gui.context-request", OnContextRequest, nullptr);
    wd_undefine("tw-menu");
}

TEST_F(Popup, AControlsContextIdOpensItsMenuAndTheChoiceSetsTheItemsVariable) {
    vr_listen("gui.context-request", OnContextRequest, nullptr);
    vr_listen("gui.context-request", DefineOnRequest, nullptr);
    contextRequests.clear();
    ASSERT_EQ(wd_define("cm-button = button [ title 'B', context-id 'late' ]"), 1);
    // Only the definition is filled in; the context id is read from there, so no real control has
    // to be created.
    wt_widget_t widget{};
    widget.def = wd_get("cm-button");
    RCT r;
    xvt_rect_set(&r, 0, 0, 100, 100);
    WINDOW w = xvt_win_create(W_DOC, &r, "cm", 0, nullptr, 0, EM_ALL, Commands, 0);
    ASSERT_NE(w, nullptr);
    xvt_test_log_take();
    EXPECT_EQ(wd_get("late"), nullptr);
    // The first press defines the menu (the listener runs before the
    // lookup); it is dismissed.
    xvt_test_script_popup(0);
    cm_request(w, PNT{5, 5}, &widget);
    EXPECT_EQ(Popups(xvt_test_log_take()), 1);
    EXPECT_EQ(vr_get("late-chosen"), nullptr);
    // The second chooses its only item.
    ASSERT_NE(wd_get("late"), nullptr);
    // Can be read only now, since the first press is what defined the menu.
    int id = ((wd_def_t *)vct_get(wd_get("late")->menu.children, 0))->menu.id;
    // The scripted choice must be set before the request, because the popup is answered during it.
    // An item id chooses that item; the 0 used above dismisses the menu.
    xvt_test_script_popup(id);
    cm_request(w, PNT{5, 5}, &widget);
    EXPECT_EQ(Popups(xvt_test_log_take()), 1);
    EXPECT_STREQ(str(vr_get("late-chosen")), "yes");
    // The name is announced at each press, including the second, when the menu was already
    // defined.
    EXPECT_EQ(contextRequests, (std::vector<std::string>{"late", "late"}));
    vr_drop("gui.context-request", OnContextRequest, nullptr);
    vr_drop("gui.context-request", DefineOnRequest, nullptr);
    vr_delete("late-chosen");
    wd_undefine("late");
    wd_undefine("cm-button");
}

// Six requests give three announcements: an undefined name, a button and a menu without items are
// announced but cannot be shown, while cm-d, the window without a definition and NULL_WIN have no
// name to announce.
TEST_F(Popup, ANameWithoutAMenuIsAnnouncedAndShowsNothing) {
    vr_listen("gui.context-request", OnContextRequest, nullptr);
    contextRequests.clear();
    wd_define("not-a-menu = button [ title 'x' ] empty-menu = menu [ title 'e' ]");
    wd_define("cm-a = button [ context-id 'nowhere' ] cm-b = button [ context-id 'not-a-menu' ]"
              " cm-c = button [ context-id 'empty-menu' ] cm-d = button [ title 'none' ]");
    RCT r;
    xvt_rect_set(&r, 0, 0, 100, 100);
    WINDOW w = xvt_win_create(W_DOC, &r, "cm", 0, nullptr, 0, EM_ALL, Commands, 0);
    xvt_test_log_take();
    for (const char *c : {"cm-a", "cm-b", "cm-c", "cm-d"}) {
        wt_widget_t widget{};
        widget.def = wd_get(c);
        ASSERT_NE(widget.def, nullptr) << c;
        cm_request(w, PNT{5, 5}, &widget);
    }
    // A window that is not built from a definition has no name of its own.
    cm_request(w, PNT{5, 5}, nullptr);
    cm_request(NULL_WIN, PNT{5, 5}, nullptr);
    EXPECT_EQ(contextRequests, (std::vector<std::string>{"nowhere", "not-a-menu", "empty-menu"}));
    EXPECT_EQ(Popups(xvt_test_log_take()), 0);
    vr_drop("gui.context-request", OnContextRequest, nullptr);
    for (const char *c : {"not-a-menu", "empty-menu", "cm-a", "cm-b", "cm-c", "cm-d"})
        wd_undefine(c);
}

// --- Context menus of windows built from definitions -----------------------------

// The control window titled `title` among the frame's members, nested
// frames included.
WINDOW FindControl(fr_t *fr, const char *title) {
    if (!fr)
        return NULL_WIN;
    // Members are searched in order and a nested frame is searched fully before the next member,
    // so the first control with the title wins. Empty member slots are skipped.
    for (fr_member_t *m : fr->members) {
        if (!m)
            continue;
        if (m->kind == FR_WINDOW) {
            char buf[64];
            WINDOW c = (WINDOW)m->object;
            if (xvt_vobj_get_title(c, buf, sizeof buf) && std::strcmp(buf, title) == 0)
                return c;
        } else if (m->kind == FR_FRAME) {
            if (WINDOW c = FindControl((fr_t *)m->object, title))
                return c;
        }
    }
    return NULL_WIN;
}

// The vertical middle goes first, as PNT expects; swapping the two would make the request hit
// another control or none.
PNT Centre(WINDOW c) {
    RCT r;
    xvt_vobj_get_outer_rect(c, &r);
    return PNT{(short)((r.top + r.bottom) / 2), (short)((r.left + r.right) / 2)};
}

TEST_F(Popup, InAWindowFromADefinitionTheControlUnderThePointerChoosesTheMenu) {
    // Own and Inner name menus of their own. Plain, inside the nested frame, and Bare do not, so
    // both fall back to the window's win-menu. The rows expand only in x, which leaves the lower
    // part of the window free of controls.
    ASSERT_EQ(wd_define("cm-win = window [ title 'CM', context-id 'win-menu' ]"
                        "[ ([top,expand-x,fill], button [ title 'Own', context-id 'button-menu' ]),"
                        "  ([top,expand-x,fill], frame [ ] [ ([top,expand-x,fill], checkbox [ title 'Inner',"
                        "      context-id 'box-menu' ]), ([top,expand-x,fill], checkbox [ title 'Plain' ]) ]),"
                        "  ([top,expand-x,fill], button [ title 'Bare' ]) ]"
                        " win-menu = menu [][menu [ title 'W' ]]"
                        " button-menu = menu [][menu [ title 'B' ]]"
                        " box-menu = menu [][menu [ title 'X' ]]"),
              1);
    RCT r;
    xvt_rect_set(&r, 0, 0, 300, 300);
    WINDOW w = wf_new("cm-win", nullptr, &r, nullptr, 0);
    ASSERT_NE(w, nullptr);
    // Lets the events queued by the window's creation run before the controls are located and
    // their rectangles read.
    xvt_app_process_pending_events();
    vr_listen("gui.context-request", OnContextRequest, nullptr);
    const struct {
        const char *control, *menu;
    } cases[] = {{"Own", "button-menu"}, {"Inner", "box-menu"}, {"Plain", "win-menu"}, {"Bare", "win-menu"}};
    for (const auto &c : cases) {
        contextRequests.clear();
        WINDOW ctl = FindControl(wf_frame(w), c.control);
        ASSERT_NE(ctl, NULL_WIN) << c.control;
        // With no control record given, the control has to be found from the point alone.
        cm_request(w, Centre(ctl), nullptr);
        EXPECT_EQ(contextRequests, (std::vector<std::string>{c.menu})) << c.control;
        // The showing menu's definition is held by the window.
        ASSERT_NE(wf_data(w), nullptr);
        EXPECT_EQ(wf_data(w)->contextMenu, wd_get(c.menu)) << c.control;
    }
    // Below every control: the window's own.
    contextRequests.clear();
    cm_request(w, PNT{290, 290}, nullptr);
    EXPECT_EQ(contextRequests, (std::vector<std::string>{"win-menu"}));
    // A control record given wins over the window's.
    wt_widget_t widget{};
    widget.def = wd_get("cm-win");
    ASSERT_EQ(wd_define("cm-given = button [ context-id 'button-menu' ]"), 1);
    widget.def = wd_get("cm-given");
    contextRequests.clear();
    // The same point gave win-menu just before; only the record passed in changes the result.
    cm_request(w, PNT{290, 290}, &widget);
    EXPECT_EQ(contextRequests, (std::vector<std::string>{"button-menu"}));
    // The held definition outlives its redefinition.
    wd_def_t *held = wf_data(w)->contextMenu;
    wd_define("button-menu = menu [][menu [ title 'B2' ]]");
    // The name now leads to a new definition titled B2, but the window keeps a hold on the old
    // one, so its pointer stays valid and its item still reads B.
    EXPECT_EQ(wf_data(w)->contextMenu, held);
    EXPECT_STREQ(((wd_def_t *)vct_get(held->menu.children, 0))->title, "B");
    // The window goes first, while the definitions it was built from and the one it holds are
    // still stored.
    xvt_vobj_destroy(w);
    vr_drop("gui.context-request", OnContextRequest, nullptr);
    for (const char *n : {"cm-win", "win-menu", "button-menu", "box-menu", "cm-given"})
        wd_undefine(n);
}

} // namespace
