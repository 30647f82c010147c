// Ordered containers: list order against tree lookups, the generic (ID,
// value) flavour, misuse reports through the error handler, the default
// handler's exits, and a model check of random edits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/dblavl.h"

namespace {

// Tests a container that keeps its elements in a linked list, in an order the caller picks, and
// also in an AVL tree for lookups. DblAvlTest uses the generic form, which pairs an ID with a
// value pointer, and DblAvlRecTest adds a container of Rec records that carry their own links.
// capture_handler collects error reports and returns g_answer, so a test can steer what a call
// does after a report. ids and keys walk the list and check it against the tree, so they serve as
// consistency checks as well as results.
std::vector<std::pair<int, std::string>> g_reports;
// The handler's answer. After non-zero some calls give up at once, while after 0 they go on and
// report again.
int g_answer = 1;

int capture_handler(int level, const char *message)
{
    // The text is copied into a string, so it need not outlive the call.
    g_reports.emplace_back(level, message);
    return g_answer;
}

// Holds addresses, so tests check which object was destroyed and not just an equal one.
std::vector<void *> g_values_destroyed;

void note_value(void *value)
{
    g_values_destroyed.push_back(value);
}

// Every element of the list must be in the tree and the counts must agree.
std::vector<uint32_t> ids(const dbl_avl_t *c)
{
    std::vector<uint32_t> out;
    DLL_list_t *list = list_from_dbl_avl(c);
    // The limit ends the loop if the links form a ring, so a damaged list fails a check instead of
    // hanging the test.
    for (void *e = DLL_get_head(list); e && out.size() < 1000; e = DLL_get_next(list, e)) {
        uint32_t id = dbl_avl_get_ID_from_generic(static_cast<dbl_avl_generic_t *>(e));
        // The lookup must give the very element from the list, not merely one with the same ID.
        EXPECT_EQ(dbl_avl_find_generic_by_ID(c, id), e) << "list element " << id << " not in tree";
        out.push_back(id);
    }
    // The loop shows that listed elements are in the tree; equal counts then rule out tree entries
    // missing from the list.
    EXPECT_EQ(avl_count_nodes(avl_root_from_dbl_avl(c)), out.size());
    return out;
}

int reports_of(int level)
{
    return static_cast<int>(std::count_if(g_reports.begin(), g_reports.end(),
                                          [&](const auto &r) { return r.first == level; }));
}

class DblAvlTest : public ::testing::Test {
protected:
    int a = 1, b = 2, c = 3, d = 4;
    dbl_avl_t *g = nullptr;
    void SetUp() override
    {
        g_reports.clear();
        g_values_destroyed.clear();
        g_answer = 1;
        // Installed before the container is created, so that reports from the creation are caught
        // too.
        dbl_avl_set_error_handler(capture_handler);
        g = create_generic_dbl_avl(note_value);
        ASSERT_NE(g, nullptr);
    }
    void TearDown() override
    {
        destroy_generic_dbl_avl(g);
        // Passing null brings back the default handler. The check also means that a test which
        // installs another handler must put capture_handler back before it ends.
        EXPECT_EQ(dbl_avl_set_error_handler(nullptr), capture_handler);
    }
    // 5, 4, 3 holding a, c, b.
    void fill()
    {
        // ID 0 is not stored, so the first two values go to the end and give 5, 3. Placing 4
        // before 3 then gives 5, 4, 3.
        ASSERT_EQ(dbl_avl_insert_value_after(g, 5, &a, 0), 1);
        ASSERT_EQ(dbl_avl_insert_value_after(g, 3, &b, 0), 1);
        ASSERT_EQ(dbl_avl_insert_value_before(g, 4, &c, 3), 1);
    }
};

TEST_F(DblAvlTest, ListOrderIsTheCallersWhileLookupsGoByID)
{
    EXPECT_EQ(dbl_avl_insert_value_after(g, 5, &a, 0), 1);
    EXPECT_EQ(dbl_avl_insert_value_after(g, 3, &b, 0), 1);
    // 5 stays ahead of 3, so the list is not sorted by ID.
    EXPECT_EQ(ids(g), (std::vector<uint32_t>{5, 3}));
    EXPECT_EQ(dbl_avl_find_value(g, 5), &a);
    EXPECT_EQ(dbl_avl_find_value(g, 3), &b);
    EXPECT_EQ(dbl_avl_insert_value_before(g, 4, &c, 3), 1);
    EXPECT_EQ(ids(g), (std::vector<uint32_t>{5, 4, 3}));
    EXPECT_EQ(dbl_avl_insert_value_before(g, 9, &d, 77), 1); // no ref: at the head
    EXPECT_EQ(ids(g), (std::vector<uint32_t>{9, 5, 4, 3}));
    EXPECT_EQ(dbl_avl_find_value(g, 6), nullptr);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_TRUE(g_values_destroyed.empty());
}

TEST_F(DblAvlTest, IDsCompareAsUnsignedNumbers)
{
    // Compared as signed numbers, 0xFFFFFFFF would be -1 and 0x80000000 the smallest of all, and
    // neither check of the two ends would hold.
    EXPECT_EQ(dbl_avl_insert_value_after(g, 0xFFFFFFFFu, &a, 0), 1);
    EXPECT_EQ(dbl_avl_insert_value_after(g, 1, &b, 0), 1);
    EXPECT_EQ(dbl_avl_insert_value_after(g, 0x80000000u, &c, 0), 1);
    AVT *root = avl_root_from_dbl_avl(g);
    EXPECT_EQ(dbl_avl_get_ID_from_generic(static_cast<dbl_avl_generic_t *>(avl_least(root))), 1u);
    EXPECT_EQ(dbl_avl_get_ID_from_generic(static_cast<dbl_avl_generic_t *>(avl_largest(root))),
              0xFFFFFFFFu);
    EXPECT_EQ(dbl_avl_find_value(g, 0x80000000u), &c);
}

TEST_F(DblAvlTest, ADuplicateIDIsRefusedAndItsValueDestroyed)
{
    // The default handler writes to the error output, which makes the two reports of one refused
    // insertion visible as text.
    dbl_avl_set_error_handler(default_debug_error);
    ASSERT_EQ(dbl_avl_insert_value_after(g, 5, &a, 0), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dbl_avl_insert_value_after(g, 5, &b, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Internal error\nInternal error\n");
    // The container destroys the value it refuses, so the caller must not use &b as its own
    // afterwards. The stored &a is untouched.
    EXPECT_EQ(g_values_destroyed, std::vector<void *>{&b});
    EXPECT_EQ(dbl_avl_find_value(g, 5), &a);
    EXPECT_EQ(ids(g), std::vector<uint32_t>{5});
    // TearDown expects to find this handler in place.
    dbl_avl_set_error_handler(capture_handler);
}

TEST_F(DblAvlTest, DeleteValueUnlinksAndDestroysOnce)
{
    fill();
    EXPECT_EQ(dbl_avl_delete_value(g, 4), g);
    EXPECT_EQ(ids(g), (std::vector<uint32_t>{5, 3}));
    EXPECT_EQ(g_values_destroyed, std::vector<void *>{&c});
    EXPECT_EQ(dbl_avl_find_value(g, 4), nullptr);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(DblAvlTest, DeletingAnUnknownIDReportsAndChangesNothing)
{
    fill();
    // With 1 the call stops after its first report; with 0 a second one follows. The container
    // comes back unchanged in both cases.
    for (int answer : {1, 0}) {
        g_reports.clear();
        g_answer = answer;
        EXPECT_EQ(dbl_avl_delete_value(g, 8), g);
        EXPECT_EQ(reports_of(1), answer ? 1 : 2);
        EXPECT_EQ(g_reports.front().second, "Internal error");
    }
    EXPECT_EQ(ids(g), (std::vector<uint32_t>{5, 4, 3}));
    EXPECT_TRUE(g_values_destroyed.empty());
}

TEST_F(DblAvlTest, DestroyingTheContainerDestroysEveryValueOnce)
{
    fill();
    EXPECT_EQ(destroy_generic_dbl_avl(g), 0);
    // TearDown destroys g again, so it must not keep the old pointer.
    g = nullptr;
    // Both sides are sorted because the order of destruction is not part of the check.
    std::sort(g_values_destroyed.begin(), g_values_destroyed.end());
    std::vector<void *> want{&a, &b, &c};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(g_values_destroyed, want);
    EXPECT_EQ(destroy_dbl_avl(nullptr), 0);
}

TEST_F(DblAvlTest, MissingContainersAndElements)
{
    // These accessors answer null or 0 for a missing argument without a report, unlike the lookups
    // further down.
    EXPECT_EQ(avl_root_from_dbl_avl(nullptr), nullptr);
    EXPECT_EQ(compare_func_from_dbl_avl(nullptr), nullptr);
    EXPECT_EQ(list_from_dbl_avl(nullptr), nullptr);
    EXPECT_EQ(dbl_avl_get_ID_from_generic(nullptr), 0u);
    EXPECT_EQ(dbl_avl_get_value_from_generic(nullptr), nullptr);
    EXPECT_NE(compare_func_from_dbl_avl(g), nullptr);
    EXPECT_TRUE(g_reports.empty());

    EXPECT_EQ(dbl_avl_find(nullptr, &a), nullptr);
    EXPECT_EQ(dbl_avl_find_value(nullptr, 1), nullptr);
    EXPECT_EQ(reports_of(1), 2);

    // Giving up at once when the handler answers non-zero, else one more
    // report.
    for (int answer : {1, 0}) {
        g_reports.clear();
        g_answer = answer;
        EXPECT_EQ(dbl_avl_insert_value_before(nullptr, 1, &a, 0), 0);
        EXPECT_EQ(dbl_avl_insert_after(nullptr, nullptr, &a), 0);
        // Two refused calls give one report apiece for answer 1 and two apiece for answer 0, so 2
        // or 4.
        EXPECT_EQ(reports_of(1), answer ? 2 : 4);
    }
    g_answer = 1;
    g_reports.clear();
    EXPECT_EQ(dbl_avl_delete_value(nullptr, 1), nullptr);
    EXPECT_EQ(dbl_avl_delete_element(nullptr, &a), nullptr);
    EXPECT_EQ(reports_of(1), 2);
    // With no container there is no destroy function to call, so the value stays with the caller.
    EXPECT_TRUE(g_values_destroyed.empty());
}

// A container of the caller's own records, keyed by an int.
struct Rec {
    int key;
    // The list runs through the record itself, so a record must not move while stored, and its one
    // pair of links serves one list at a time.
    DLL_links_t links;
};

int cmp_rec(const void *key, const void *element)
{
    // The key is a Rec too, so a search needs a record with its key set; links play no part.
    int x = static_cast<const Rec *>(key)->key, y = static_cast<const Rec *>(element)->key;
    return (x > y) - (x < y);
}

void destroy_rec(void *element, void *context)
{
    // Only notes the key and frees nothing, because the records belong to the fixture or the test.
    static_cast<std::vector<int> *>(context)->push_back(static_cast<Rec *>(element)->key);
}

DLL_links_t *rec_links(void *element)
{
    // A null element gives null links instead of an address computed from null.
    return element ? &static_cast<Rec *>(element)->links : nullptr;
}

class DblAvlRecTest : public DblAvlTest {
protected:
    Rec r[10];
    std::vector<int> destroyed;
    dbl_avl_t *k = nullptr;
    void SetUp() override
    {
        // The base class goes first so that its error handler is in place when k is created.
        DblAvlTest::SetUp();
        for (int i = 0; i < 10; i++)
            r[i] = Rec{i, {nullptr, nullptr}};
        k = create_dbl_avl(cmp_rec, destroy_rec, &destroyed, rec_links);
        ASSERT_NE(k, nullptr);
    }
    void TearDown() override
    {
        // k goes before the base TearDown, while the handler is still installed and the destroyed
        // vector still exists.
        destroy_dbl_avl(k);
        DblAvlTest::TearDown();
    }
    std::vector<int> keys()
    {
        std::vector<int> out;
        // The fixture has ten records, so 20 is reached only if the links form a ring.
        for (void *e = DLL_get_head(k->list); e && out.size() < 20; e = DLL_get_next(k->list, e)) {
            EXPECT_EQ(dbl_avl_find(k, e), e);
            out.push_back(static_cast<Rec *>(e)->key);
        }
        EXPECT_EQ(avl_count_nodes(avl_root_from_dbl_avl(k)), out.size());
        return out;
    }
};

TEST_F(DblAvlRecTest, ElementsGoBeforeOrAfterAPosition)
{
    // A null position means the end for insert_after and the head for insert_before. The list
    // grows as 5, then 5 1, then 7 5 1, then 7 2 5 1, and finally 7 2 5 9 1.
    EXPECT_EQ(dbl_avl_insert_after(k, nullptr, &r[5]), 1);
    EXPECT_EQ(dbl_avl_insert_after(k, nullptr, &r[1]), 1);
    EXPECT_EQ(dbl_avl_insert_before(k, nullptr, &r[7]), 1);
    EXPECT_EQ(dbl_avl_insert_after(k, &r[7], &r[2]), 1);
    EXPECT_EQ(dbl_avl_insert_before(k, &r[1], &r[9]), 1);
    EXPECT_EQ(keys(), (std::vector<int>{7, 2, 5, 9, 1}));
    // A record that is never stored can serve as the search key; the lookup must return the stored
    // r[9].
    Rec probe{9, {nullptr, nullptr}};
    EXPECT_EQ(dbl_avl_find(k, &probe), &r[9]);
    EXPECT_EQ(compare_func_from_dbl_avl(k), cmp_rec);

    EXPECT_EQ(dbl_avl_delete_element(k, &r[5]), k);
    EXPECT_EQ(keys(), (std::vector<int>{7, 2, 9, 1}));
    EXPECT_EQ(destroyed, std::vector<int>{5});
    EXPECT_TRUE(g_reports.empty());

    destroy_dbl_avl(k);
    k = nullptr;
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 5, 7, 9}));
}

TEST_F(DblAvlRecTest, RefusedInsertionsReportTwiceAndDestroyAForeignElement)
{
    ASSERT_EQ(dbl_avl_insert_after(k, nullptr, &r[3]), 1);
    Rec twin{3, {nullptr, nullptr}};
    Rec stray{4, {nullptr, nullptr}};
    // A refused element is destroyed unless it is null or already stored. Destroying r[3] on its
    // second insertion would leave the container holding a destroyed element. With a bad position
    // it is the new r[6] that goes, not stray.
    struct Case {
        const char *what;
        void *pos, *e;
        std::vector<int> destroyed;
    } cases[] = {
        {"null element", nullptr, nullptr, {}},
        {"the stored element again", nullptr, &r[3], {}},
        {"an equal element", nullptr, &twin, {3}},
        {"a position outside the container", &stray, &r[6], {6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int answer : {1, 0}) {
            g_answer = answer;
            g_reports.clear();
            destroyed.clear();
            EXPECT_EQ(dbl_avl_insert_before(k, c.pos, c.e), 0);
            // Both answers give two reports here, unlike the calls without a container.
            EXPECT_EQ(reports_of(1), 2);
            EXPECT_EQ(destroyed, c.destroyed);
            // twin has key 3 as well, so its entry in destroyed could be mistaken for r[3]; this
            // shows that r[3] is still stored.
            EXPECT_EQ(keys(), std::vector<int>{3});
        }
    }
}

TEST_F(DblAvlRecTest, DeletingAnElementThatIsNotStoredChangesNothing)
{
    ASSERT_EQ(dbl_avl_insert_after(k, nullptr, &r[3]), 1);
    ASSERT_EQ(dbl_avl_insert_after(k, nullptr, &r[4]), 1);
    Rec twin{3, {nullptr, nullptr}};
    // twin equals the stored r[3] but is a different object, so a matching key alone must not
    // delete anything.
    for (void *e : {static_cast<void *>(&twin), static_cast<void *>(&r[8]), (void *)nullptr}) {
        g_reports.clear();
        EXPECT_EQ(dbl_avl_delete_element(k, e), k);
        EXPECT_EQ(reports_of(1), 1);
    }
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(keys(), (std::vector<int>{3, 4}));
}

TEST_F(DblAvlRecTest, TheIDOperationsRefuseAContainerOfAnotherKind)
{
    ASSERT_EQ(dbl_avl_insert_after(k, nullptr, &r[3]), 1);
    // k holds Rec records and not ID and value pairs, so reading them as generic elements would be
    // wrong. Each of the three calls refuses with one report.
    EXPECT_EQ(dbl_avl_find_generic_by_ID(k, 3), nullptr);
    EXPECT_EQ(dbl_avl_insert_value_after(k, 4, &a, 0), 0);
    EXPECT_EQ(dbl_avl_delete_value(k, 3), k);
    EXPECT_EQ(reports_of(1), 3);
    EXPECT_EQ(keys(), std::vector<int>{3});
}

TEST_F(DblAvlTest, CreationNeedsAComparisonAndALinkAccessor)
{
    EXPECT_EQ(create_dbl_avl(nullptr, nullptr, nullptr, rec_links), nullptr);
    EXPECT_EQ(create_dbl_avl(cmp_rec, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(reports_of(1), 2);
}

TEST(DblAvlHandlerTest, SettingAHandlerAnswersThePreviousOne)
{
    // Expects the default handler to be active at the start, which holds because the fixtures
    // restore it.
    EXPECT_EQ(dbl_avl_set_error_handler(capture_handler), default_debug_error);
    EXPECT_EQ(dbl_avl_set_error_handler(nullptr), capture_handler);
    // The previous handler reported here shows that null had installed the default one.
    EXPECT_EQ(dbl_avl_set_error_handler(default_debug_error), default_debug_error);
}

TEST(DblAvlHandlerTest, DefaultHandlerWritesAndAnswersByLevel)
{
    testing::internal::CaptureStderr();
    // Levels 0 and 1 return their own number after writing the message and a line end.
    EXPECT_EQ(default_debug_error(0, "note"), 0);
    EXPECT_EQ(default_debug_error(1, "Internal error"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "note\nInternal error\n");
}

TEST(DblAvlHandlerDeathTest, DefaultHandlerExitsOnLevel2AndUnknownLevels)
{
    EXPECT_EXIT(default_debug_error(2, "Out of memory!"), testing::ExitedWithCode(1),
                testing::StrEq("Out of memory!\n"));
    // A level outside 0 to 2 adds a second message before the same exit with 1.
    EXPECT_EXIT(default_debug_error(3, "boom"), testing::ExitedWithCode(1),
                testing::StrEq("boom\nUnknown error level\n\n"));
    EXPECT_EXIT(default_debug_error(-1, "boom"), testing::ExitedWithCode(1),
                testing::StrEq("boom\nUnknown error level\n\n"));
}

// Random inserts before and after random references and random deletes,
// against a std::list of IDs.
TEST_F(DblAvlTest, RandomEditsMatchAListModel)
{
    // IDs run up to 40 and index this array. Only the addresses matter, so the ints are never set.
    static int values[64];
    for (unsigned seed : {1u, 5u, 31u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<uint32_t> id(1, 40);
        std::uniform_int_distribution<int> op(0, 2);
        std::list<uint32_t> model;
        // The vector is not cleared between seeds, and each seed's leftovers are added when its
        // container is destroyed, so the count is taken as a difference.
        size_t destroyed_before = g_values_destroyed.size();
        size_t expected_destroyed = 0;
        for (int step = 0; step < 1500; step++) {
            uint32_t x = id(rng), ref = id(rng);
            int o = op(rng);
            // Looked up before the edit: at says whether x is a duplicate or can be deleted, and
            // rp where a new entry belongs.
            auto at = std::find(model.begin(), model.end(), x);
            auto rp = std::find(model.begin(), model.end(), ref);
            g_reports.clear();
            if (o == 2) {
                bool present = at != model.end();
                dbl_avl_delete_value(g, x);
                ASSERT_EQ(reports_of(1), present ? 0 : 1);
                if (present) {
                    model.erase(at);
                    expected_destroyed++;
                }
                ASSERT_EQ(ids(g), std::vector<uint32_t>(model.begin(), model.end()));
                continue;
            }
            int stored = o == 0 ? dbl_avl_insert_value_before(g, x, &values[x], ref)
                                : dbl_avl_insert_value_after(g, x, &values[x], ref);
            if (at != model.end()) {
                ASSERT_EQ(stored, 0);
                // A duplicate is refused with two reports and its value destroyed. That is the
                // address the stored element also holds, but note_value only records it, so
                // counting goes on correctly.
                ASSERT_EQ(reports_of(1), 2);
                expected_destroyed++;
            } else {
                ASSERT_EQ(stored, 1);
                // A missing reference means the head for an insert before and the end for an
                // insert after. std::list inserts ahead of the given iterator, so placing x after
                // ref needs std::next: with 5, 3 and ref 5, x lands before 3.
                if (o == 0)
                    model.insert(rp == model.end() ? model.begin() : rp, x);
                else
                    model.insert(rp == model.end() ? model.end() : std::next(rp), x);
            }
            ASSERT_EQ(ids(g), std::vector<uint32_t>(model.begin(), model.end()));
        }
        ASSERT_EQ(g_values_destroyed.size() - destroyed_before, expected_destroyed);
        // Runs after the count check, so values still stored are not counted. The new container
        // gives the next seed an empty start and leaves TearDown something valid to destroy.
        destroy_generic_dbl_avl(g);
        g = create_generic_dbl_avl(note_value);
    }
}

} // namespace
