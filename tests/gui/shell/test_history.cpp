// Input histories: the numbered settings a value moves to the front of, the
// run's history a confirmed value enters, and the list controls they fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/shell/history.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

using Texts = std::vector<std::string>;

// Entry numbers start at 1: for find_line, {"12", "7"} becomes find_line1 = 12 and find_line2 = 7.
// Entries past the end of the vector keep what they held, so a test that needs a shorter history
// has to delete the settings first.
void SetHistory(const char *key, const Texts &values) {
    for (size_t i = 0; i < values.size(); i++)
        SetRes((key + std::to_string(i + 1)).c_str(), values[i].c_str());
}

// Entries 1 .. n as stored (missing ones read empty).
Texts Stored(const char *key, int n) {
    Texts values;
    for (int i = 1; i <= n; i++)
        values.push_back(GetRes((key + std::to_string(i)).c_str()));
    return values;
}

// Row 0 is the top of the list, so the result compares directly with the expected order, newest
// first. Each row is copied into a std::string at once, because buf is gone by the next turn of
// the loop.
Texts ListTexts(WINDOW ctl) {
    Texts texts;
    for (int i = 0; i < xvt_list_count_all(ctl); i++) {
        char buf[256];
        texts.push_back(xvt_list_get_elt(ctl, i, buf, sizeof buf));
    }
    return texts;
}

// The strings are copied and the vector stays the caller's: one from history_get_vct_from_resource
// is deleted by the test, one from history_get_vct is the run's own and is left alone.
Texts VctTexts(vcts_t *values) {
    Texts texts;
    for (int i = 0; i < vct_size(values); i++)
        texts.push_back(vcts_get(values, (unsigned)i));
    return texts;
}

// The run's histories live as long as the program: each test uses fields
// of its own.
class History : public ::testing::Test {
protected:
    WINDOW win = nullptr;
    void SetUp() override {
        xvt_test_reset(false);
        // No setting at all may remain, since several tests compare ResCount() with an exact
        // number.
        DeleteAllRes();
        history_init_admin();
        RCT r{0, 0, 300, 200};
        // Only a parent for the controls. Its handler answers 0 to everything, because the tests
        // call the history functions directly and send no events.
        win = xvt_win_create(W_DOC, &r, "history", 0, nullptr, WSF_NONE, EM_ALL,
                             [](WINDOW, EVENT *) -> long { return 0; }, 0);
    }
    void TearDown() override {
        xvt_test_reset(false);
        DeleteAllRes();
    }
    // The id only tells the control apart within the window. Which history fills it is decided by
    // the dialog and control ids given to history_ctl_add: List(6) is later filled from field
    // 999/1.
    WINDOW List(int id) {
        RCT r{10, 10, 200, 40};
        return xvt_ctl_create(WC_LISTEDIT, &r, "", win, 0, 0, id);
    }
};

TEST_F(History, PushMovesAValueToTheFrontWithoutDuplicates) {
    const Texts abcde{"a", "b", "c", "d", "e"};
    struct Row {
        Texts before;
        const char *push;
        Texts after;
    };
    // A push takes out the later copies of the value, shifts the rest down and cuts at five. With
    // {x, t, y, t, t} and "t", the three copies go, x and y stay, and the result is t, x, y and
    // two empty entries. An empty entry in the middle is shifted like any other value.
    const Row rows[] = {
        {abcde, "b", {"b", "a", "c", "d", "e"}},
        {abcde, "f", {"f", "a", "b", "c", "d"}},
        {abcde, "e", {"e", "a", "b", "c", "d"}},
        {{"b", "a", "c", "d", "e"}, "f", {"f", "b", "a", "c", "d"}},
        {{"a", "b"}, "c", {"c", "a", "b", "", ""}},
        {{}, "x", {"x", "", "", "", ""}},
        {{"a", "b", "a"}, "a", {"a", "b", "a", "", ""}},  // entry 1 already: nothing
        {abcde, "two\nlines", abcde},                       // the settings cannot hold it
        // A value stored twice (a settings file edited by hand) ends up once.
        {{"x", "t", "t"}, "t", {"t", "x", "", "", ""}},
        {{"x", "t", "y", "t", "t"}, "t", {"t", "x", "y", "", ""}},
        {{"a", "", "c", "d", "e"}, "d", {"d", "a", "", "c", "e"}},
    };
    for (const Row &r : rows) {
        // Rows have different lengths, so entries of a longer row before would otherwise show up
        // behind a shorter one.
        DeleteAllRes();
        SetHistory("search_string", r.before);
        // The pushed text is returned even when nothing is stored, as for the value with a line
        // end.
        EXPECT_STREQ(history_push_resource(r.push, "search_string", 5), r.push);
        EXPECT_EQ(Stored("search_string", 5), r.after) << "push " << r.push;
    }
}

TEST_F(History, TheCurrentFirstValueWritesNothing) {
    SetHistory("find_line", {"12", "7"});
    // Sets the change count back to zero, so that the two entries written above are not mistaken
    // for writes of the push.
    ResClearChanges();
    history_push_resource("12", "find_line", 5);
    EXPECT_EQ(ResChanges(), 0);
    EXPECT_EQ(ResCount(), 2);
    EXPECT_STREQ(history_get_latest_resource_entry("find_line"), "12");
    EXPECT_STREQ(history_get_latest_resource_entry("find_addr"), "");
}

TEST_F(History, AnEmptyEntryEndsTheSettingsHistory) {
    SetHistory("load_application_file", {"one.abs", "two.abs", "", "four.abs", "five.abs"});
    // Starts at -1, which no history can have, so the 2 below must have been written by the call.
    int count = -1;
    SLIST list = history_get_slist_from_resource("load_application_file", 5, &count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(xvt_slist_count(list), 2);
    // Lists and vectors built from the settings belong to the caller, so each is destroyed before
    // the variable is used again.
    xvt_slist_destroy(list);
    vcts_t *values = history_get_vct_from_resource("load_application_file", 5, &count);
    EXPECT_EQ(VctTexts(values), (Texts{"one.abs", "two.abs"}));
    EXPECT_EQ(count, 2);
    vcts_delete(values);
    // Never beyond the maximum asked for, nor for no key.
    SetHistory("find_addr", {"1", "2", "3", "4", "5", "6"});
    list = history_get_slist_from_resource("find_addr", 5, &count);
    EXPECT_EQ(count, 5);
    xvt_slist_destroy(list);
    list = history_get_slist_from_resource(nullptr, 5, &count);
    EXPECT_EQ(count, 0);
    xvt_slist_destroy(list);
}

TEST_F(History, TableFieldsFillTheirListsFromTheSettings) {
    SetHistory("load_application_file", {"1.abs", "2.abs", "3.abs", "4.abs", "5.abs", "6.abs"});
    WINDOW ctl = List(8);
    history_ctl_add(ctl, 101, 8);
    // Six entries are stored, but the row for 101/8 has a maximum of five, so 6.abs is left out.
    EXPECT_EQ(ListTexts(ctl), (Texts{"1.abs", "2.abs", "3.abs", "4.abs", "5.abs"}));

    struct Row {
        int dialog, control, max;
        const char *key;
    };
    // A null key marks a pair with no table row. The lookup then gives null, and HistoryMax still
    // answers 5 for it.
    const Row rows[] = {{143, 4, 10, "expression_evalution"}, {101, 8, 5, "load_application_file"},
                        {106, 1002, 5, "GDI_log_file"},       {207, 6, 5, "symbol_browser_pattern"},
                        {143, 5, 5, nullptr},                 {0, 0, 5, nullptr}};
    for (const Row &r : rows) {
        const HistoryDef *def = HistoryDefFIds(r.dialog, r.control);
        EXPECT_EQ(HistoryMax(def), r.max) << r.dialog << "/" << r.control;
        if (r.key)
            EXPECT_STREQ(def ? def->key : "", r.key);
        else
            EXPECT_EQ(def, nullptr);
    }
    int rows34 = 0;
    // The table has no stored length; a row with a null key ends it. Adding or removing a field
    // changes the 34 below.
    for (const HistoryDef *row = vHistoryDefs; row->key; row++)
        rows34++;
    EXPECT_EQ(rows34, 34);
}

TEST_F(History, TheExpressionFieldKeepsTen) {
    // After twelve values entry 1 is x+12 and entry 10 is x+3; x+1 and x+2 have dropped out. Entry
    // 11 is read as well, to show that nothing is written past the maximum. The null control means
    // that only the histories are updated, no list.
    for (int i = 1; i <= 12; i++)
        history_add_value(nullptr, ("x+" + std::to_string(i)).c_str(), 143, 4);
    Texts stored = Stored("expression_evalution", 11);
    EXPECT_EQ(stored[0], "x+12");
    EXPECT_EQ(stored[9], "x+3");
    EXPECT_EQ(stored[10], "");
    EXPECT_EQ(vct_size(history_get_vct(143, 4)), 12) << "the run's history has no bound";
}

TEST_F(History, AddedValuesGoToTheTopOnce) {
    WINDOW ctl = List(5);
    history_add_value(ctl, "Main", 135, 5);
    history_add_value(ctl, "loop", 135, 5);
    // The two values above did write settings; from here on the count must stay at zero.
    ResClearChanges();
    // A case-only difference, an empty text: nothing anywhere.
    history_add_value(ctl, "MAIN", 135, 5);
    history_add_value(ctl, "", 135, 5);
    history_add_value(ctl, nullptr, 135, 5);
    EXPECT_EQ(ResChanges(), 0);
    EXPECT_EQ(ListTexts(ctl), (Texts{"loop", "Main"}));
    EXPECT_EQ(VctTexts(history_get_vct(135, 5)), (Texts{"loop", "Main"}));
    EXPECT_EQ(Stored("search_string", 3), (Texts{"loop", "Main", ""}));

    // A field of no table row keeps its history for the run only.
    history_add_value(nullptr, "7", 999, 1);
    history_add_value(nullptr, "8", 999, 1);
    // The two are search_string1 and search_string2 from field 135/5, so field 999/1 has added no
    // setting.
    EXPECT_EQ(ResCount(), 2);
    WINDOW other = List(6);
    // With no table row there are no settings to read, so the list is filled from the run's
    // history, newest first.
    history_ctl_add(other, 999, 1);
    EXPECT_EQ(ListTexts(other), (Texts{"8", "7"}));
    SLIST list = history_get_slist(999, 1);
    EXPECT_EQ(xvt_slist_count(list), 2);
    xvt_slist_destroy(list);
}

TEST_F(History, AValueWithALineEndIsKeptForTheRunOnly) {
    history_add_value(nullptr, "a\nb", 134, 5);
    // A lone carriage return counts as a line end too, not just a newline.
    history_add_value(nullptr, "c\rd", 134, 5);
    EXPECT_EQ(ResCount(), 0);
    EXPECT_EQ(VctTexts(history_get_vct(134, 5)), (Texts{"c\rd", "a\nb"}));
}

TEST_F(History, OnlyListEditControlsAreFilled) {
    SetHistory("find_line", {"3"});
    RCT r{10, 50, 100, 70};
    WINDOW button = xvt_ctl_create(WC_PUSHBUTTON, &r, "b", win, 0, 0, 9);
    // All three ways of filling a list are tried on a push button, and each must leave it without
    // rows.
    history_ctl_add(button, 133, 5);
    history_ctl_add_from_resource(button, "find_line", 5);
    history_ctl_add_from_slist(button, "x");
    EXPECT_EQ(xvt_list_count_all(button), 0);
    WINDOW ctl = List(5);
    // A null key adds nothing even to a control of the right kind, so the "x" added next is the
    // only row.
    history_ctl_add_from_resource(ctl, nullptr, 5);
    history_ctl_add_from_slist(ctl, "x");
    EXPECT_EQ(ListTexts(ctl), (Texts{"x"}));
}

}  // namespace
