// Per-window settings: instance keys with the class default as fallback,
// the saved instance list, and the string-vector split and join.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/res.h"
#include "support/winres.h"

namespace {

// Settings are shared by the whole process, so they are emptied both before and after each test;
// otherwise a key left by one test could act as a fallback in the next. The fixture owns term1 and
// frees it in TearDown.
struct WinRes : ::testing::Test {
    char *term1 = nullptr;
    void SetUp() override
    {
        InitRes();
        DeleteAllRes();
        term1 = win_res_get_resource_base("terminal", "term1");
    }
    void TearDown() override
    {
        free(term1);
        DeleteAllRes();
    }
};

// Takes over a heap text: copies it, frees it and returns the copy, so a result can be compared
// within one expression. Null becomes "<null>", which keeps a null result apart from an empty
// text.
std::string take(char *p)
{
    std::string s = p ? p : "<null>";
    free(p);
    return s;
}

std::string take(str_t *s)
{
    // The copy has to be made before the delete, since the text is read through s.
    std::string t = s ? str(s) : "<null>";
    str_delete(s);
    return t;
}

TEST_F(WinRes, ResourceBases)
{
    EXPECT_STREQ(term1, "terminal.term1.");
    EXPECT_EQ(take(win_res_get_resource_base("terminal", nullptr)), "terminal.");
    EXPECT_EQ(take(win_res_get_resource_base(nullptr, "x")), "x.");
    EXPECT_EQ(take(win_res_get_resource_base(nullptr, nullptr)), "");
    // The heap copy made by strdup is handed over with the call; the test keeps no pointer to it,
    // and take() frees only the result. The class is the part before the first '.', so
    // "terminal.term1." gives "terminal.Default.".
    EXPECT_EQ(take(win_res_get_default_resource_base(strdup("terminal.term1."))), "terminal.Default.");
    EXPECT_EQ(take(win_res_get_default_resource_base(strdup("terminal"))), "terminal.Default.");
    EXPECT_EQ(win_res_get_default_resource_base(nullptr), nullptr);
}

TEST_F(WinRes, InstanceFallsBackToTheClassDefault)
{
    SetRes("terminal.Default.height", "24");
    EXPECT_EQ(win_res_get_int_resource(term1, "height"), 24);
    // Returns the full key that supplies the value. Nothing is stored under terminal.term1.height
    // yet, so this is the default's key.
    EXPECT_EQ(take(win_res_validate_resource(strdup(term1), "height")), "terminal.Default.height");
    // The setter writes the instance key alone. The default stays at 24, and deleting the instance
    // key below brings it back into view.
    win_res_set_int_resource(term1, "height", 40);
    EXPECT_EQ(win_res_get_int_resource(term1, "height"), 40);
    EXPECT_STREQ(GetRes("terminal.term1.height"), "40");
    EXPECT_STREQ(GetRes("terminal.Default.height"), "24");
    win_res_delete(term1, "height");
    EXPECT_EQ(win_res_get_int_resource(term1, "height"), 24);
    // A base without '.' is its own class.
    EXPECT_EQ(win_res_get_int_resource("terminal", "height"), 24);
    EXPECT_EQ(win_res_get_int_resource(nullptr, "height"), 0);
}

// The fallback depends on whether the instance key exists, not on what it holds. An empty title
// must win over "Terminal", and a stored false over "TRUE"; a getter that took empty or 0 for "not
// set" would fail here.
TEST_F(WinRes, EmptyInstanceValueHidesTheDefault)
{
    SetRes("terminal.Default.title", "Terminal");
    SetRes("terminal.Default.bell", "TRUE");
    EXPECT_EQ(take(win_res_get_string_resource(term1, "title")), "Terminal");
    EXPECT_EQ(win_res_get_bool_resource(term1, "bell"), 1);
    str_t *empty = str_newset("");
    win_res_set_string_resource(term1, "title", empty);
    str_delete(empty);
    win_res_set_bool_resource(term1, "bell", 0);
    EXPECT_EQ(win_res_has_value(term1, "title"), 1);
    EXPECT_EQ(take(win_res_get_string_resource(term1, "title")), "");
    EXPECT_EQ(win_res_get_bool_resource(term1, "bell"), 0);
    EXPECT_EQ(win_res_has_value(term1, "missing"), 0);
    EXPECT_EQ(take(win_res_get_string_resource(nullptr, "title")), "");
    // Without a base the setters use the name alone.
    win_res_set_int_resource(nullptr, "plain", 3);
    EXPECT_STREQ(GetRes("plain"), "3");
}

// The name of a saved instance is stored under class and index with no dot between them
// ("terminal0"), the count under "terminal.n_windows". Those two forms are checked as raw keys, so
// changing them would lose settings already saved.
TEST_F(WinRes, SavedInstances)
{
    win_res_set_window_name("terminal", 0, "term1");
    win_res_set_window_name("terminal", 1, "");
    win_res_set_window_name("terminal", 2, "term3");
    win_res_set_window_count("terminal", 3);
    EXPECT_STREQ(GetRes("terminal.n_windows"), "3");
    EXPECT_STREQ(GetRes("terminal0"), "term1");
    EXPECT_EQ(win_res_get_window_count("terminal"), 3);
    EXPECT_STREQ(win_res_get_window_name("terminal", 2), "term3");
    // An index with nothing stored gives an empty text, while a negative index or a null class
    // gives null. Callers can thus tell "no name" from a wrong request.
    EXPECT_STREQ(win_res_get_window_name("terminal", 7), "");
    EXPECT_EQ(win_res_get_window_name("terminal", -1), nullptr);
    EXPECT_EQ(win_res_get_window_name(nullptr, 0), nullptr);
    vcts_t *v = win_res_get_window_vct("terminal");
    ASSERT_NE(v, nullptr);
    // The count is 3 but the list holds 2, because the empty name at index 1 is left out. A
    // position in the list is therefore not a window index: "term3" is window 2 but element 1.
    ASSERT_EQ(vct_size(v), 2);
    EXPECT_STREQ(vcts_get(v, 0), "term1");
    EXPECT_STREQ(vcts_get(v, 1), "term3");
    vcts_delete(v);
    // A class with no saved instances gives null, not an empty list.
    EXPECT_EQ(win_res_get_window_vct("memory"), nullptr);
    EXPECT_EQ(win_res_get_window_count(nullptr), 0);
}

// A key counts when the class name is followed by a plain decimal index and then by a '.' or the
// end of the key. "memory_window0" and "memory_window0.n_rows" together give a single 0. A leading
// zero ("03"), a trailing letter ("7x"), a number too large and the longer class name
// "memory_windows4" are all passed over.
TEST_F(WinRes, StoredInstancesAreTheIndicesTheSettingsHold)
{
    for (const char *name : {"memory_window0", "memory_window0.n_rows", "memory_window3.base_type",
                             "memory_window12.rectangle", "memory_window.n_windows", "memory_window.defaults.n_rows",
                             "memory_window03", "memory_window7x", "memory_window99999999999", "memory_windows4",
                             "window_register1.data"})
        SetRes(name, "1");
    // Even an empty value makes the instance count as stored: window_register must report 0 as
    // well as 1.
    SetRes("window_register0.data", "");
    // The limit is exclusive: with 12, instance 12 drops out and {0, 3} is left. Results are
    // expected in ascending numeric order.
    struct Case {
        const char *cls;
        int limit;
        std::vector<int> found;
    } cases[] = {
        {"memory_window", 100000, {0, 3, 12}},
        {"memory_window", 12, {0, 3}},
        {"memory_window", 0, {}},
        {"window_register", 3000, {0, 1}},
        {"terminal", 10, {}},
        {"", 10, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(win_res_stored_instances(c.cls, c.limit), c.found) << c.cls << " " << c.limit;
    EXPECT_EQ(win_res_stored_instances(nullptr, 10), std::vector<int>{});
}

TEST(VctsSplitJoin, SplitsSkippingEmptyTokens)
{
    vcts_t *v = vcts_split(",a,,b,", ",");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(vct_size(v), 2);
    EXPECT_STREQ(vcts_get(v, 0), "a");
    EXPECT_STREQ(vcts_get(v, 1), "b");
    EXPECT_EQ(take(vcts_join(v, ';')), "a;b");
    vcts_delete(v);
    // The second argument is a set of separator characters, not one separator text: both the blank
    // and the ';' split here. Joining then uses one character throughout, so the original
    // separators are not kept.
    v = vcts_split("a b;c", " ;");
    EXPECT_EQ(take(vcts_join(v, ';')), "a;b;c");
    vcts_delete(v);
    EXPECT_EQ(vcts_split(nullptr, ","), nullptr);
    EXPECT_EQ(vcts_split("a", nullptr), nullptr);
    // An empty list joins to an empty text, a null list to null.
    v = vct_new(0);
    EXPECT_EQ(take(vcts_join(v, ';')), "");
    vcts_delete(v);
    EXPECT_EQ(vcts_join(nullptr, ';'), nullptr);
}

} // namespace
