// The alive-window registry: registration, lookups by id, window and
// class, event nesting and sequence numbers, the last window of a class to
// see an event kind, walks that change the registry, and the limit of 32
// event kinds. The registry lives for the process: each test registers ids
// of its own and removes them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cell_testing.h"
#include "support/output.h"

using namespace celltest;

namespace {

std::string vOutput;
const char *Capture(const char *text, void *) {
    vOutput += text;
    return text;
}

class AliveRegistry : public ::testing::Test {
public:
    void SetUp() override {
        xvt_test_reset(true);
        vOutput.clear();
        print_hook = Capture;
    }
    void TearDown() override {
        print_hook = nullptr;
        for (int32_t id : ids)
            delete_window_from_alive_windows(id);
        for (WINDOW w : wins)
            xvt_vobj_destroy(w);
        for (CellData *r : recs)
            release_reference(r);
    }
    // A window of the class (null: no data at all) registered under the id.
    WINDOW Register(int32_t id, const char *className, bool withData = true) {
        CellData *r = nullptr;
        if (withData) {
            r = static_cast<CellData *>(increment_reference_count(new_cell_data()));
            cell_set_attribute(r, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>(className));
            recs.push_back(r);
        }
        WINDOW w = OpenWindow(r, false);
        wins.push_back(w);
        add_window_to_alive_windows(w, id);
        ids.push_back(id);
        return w;
    }
    // Ids above those the record counter hands out in a test run.
    static int32_t Id(int n) { return 1000000 + n; }
    std::vector<int32_t> ids;
    std::vector<WINDOW> wins;
    std::vector<CellData *> recs;
};

TEST_F(AliveRegistry, AnIdRegisteredTwiceKeepsItsFirstWindow) {
    WINDOW first = Register(Id(1), "a");
    WINDOW second = Register(Id(1), "b");
    EXPECT_EQ(vOutput, "alive already inserted\n");
    EXPECT_EQ(alive_window_from_window_id(Id(1)), first);
    EXPECT_TRUE(is_cell_window(first));
    EXPECT_FALSE(is_cell_window(second));
    EXPECT_EQ(window_is_alive(Id(1)), 1);
    EXPECT_EQ(delete_window_from_alive_windows(Id(1)), Id(1));
    EXPECT_EQ(window_is_alive(Id(1)), 0);
    EXPECT_EQ(alive_window_from_window_id(Id(1)), nullptr);
    EXPECT_FALSE(is_cell_window(first));
}

TEST_F(AliveRegistry, NestingOfEventKindsDecidesTheTopLevelEvent) {
    Register(Id(2), "a");
    const int32_t id = Id(2);
    struct Step {
        char op;  // E enter, L leave
        int kind;
        int top10;  // is_top_level_event(id, 10) afterwards
    } steps[] = {
        {'E', 10, 1}, {'E', 10, 0}, {'L', 10, 1}, {'E', 2, 0}, {'L', 2, 1}, {'L', 10, 0},
    };
    for (const Step &s : steps) {
        if (s.op == 'E')
            EXPECT_EQ(EnterEvent(id, s.kind), id);
        else
            EXPECT_EQ(LeaveEvent(id, s.kind), id);
        EXPECT_EQ(is_top_level_event(id, 10), s.top10) << s.op << s.kind;
    }
    EXPECT_EQ(is_top_level_event(Id(99), 10), 0);
}

TEST_F(AliveRegistry, EnteredEventsAreStampedAndUnknownIdsConsumeNoNumber) {
    Register(Id(3), "a");
    uint32_t before = cell_get_event_sequence_counter();
    EXPECT_EQ(cell_highest_event_number_seen(Id(3)), 0u);
    EnterEvent(Id(98), 4);
    LeaveEvent(Id(98), 4);
    EXPECT_EQ(cell_get_event_sequence_counter(), before);
    EnterEvent(Id(3), 4);
    EXPECT_EQ(cell_get_event_sequence_counter(), before + 1);
    EXPECT_EQ(cell_highest_event_number_seen(Id(3)), before + 1);
    LeaveEvent(Id(3), 4);
    EXPECT_EQ(cell_highest_event_number_seen(Id(98)), 0u);
    // A window gone while it handled its event: the leave does nothing.
    EnterEvent(Id(3), 4);
    delete_window_from_alive_windows(Id(3));
    LeaveEvent(Id(3), 4);
    EXPECT_EQ(window_is_alive(Id(3)), 0);
}

TEST_F(AliveRegistry, TheLastWindowOfAClassToGetTheFocus) {
    WINDOW w3 = Register(Id(3), "memory_window");
    WINDOW w5 = Register(Id(5), "memory_window");
    WINDOW w4 = Register(Id(4), "KDI_window");
    EXPECT_EQ(cell_last_window_activated("memory_window", 2), nullptr);
    EnterEvent(Id(5), 2);
    LeaveEvent(Id(5), 2);
    EXPECT_EQ(cell_last_window_activated("memory_window", 2), w5);
    EnterEvent(Id(3), 2);
    LeaveEvent(Id(3), 2);
    EXPECT_EQ(cell_last_window_activated("memory_window", 2), w3);
    EnterEvent(Id(4), 2);
    LeaveEvent(Id(4), 2);
    EXPECT_EQ(cell_last_window_activated("memory_window", 2), w3);
    EXPECT_EQ(cell_last_window_activated(nullptr, 2), w4);
    EXPECT_EQ(cell_last_window_activated("other", 2), nullptr);
}

TEST_F(AliveRegistry, ClassQuestionsReadTheClassFromTheWindowsRecord) {
    Register(Id(10), nullptr, false);  // no data: never matches
    WINDOW low = Register(Id(11), "KDI_window");
    WINDOW mem = Register(Id(12), "memory_window");
    struct {
        const char *cls;
        WINDOW first;
    } cases[] = {{nullptr, low}, {"memory_window", mem}, {"KDI_window", low}, {"none", nullptr}};
    for (const auto &c : cases)
        EXPECT_EQ(cell_first_class_window(c.cls), c.first) << (c.cls ? c.cls : "null");
    EXPECT_EQ(cell_WINDOW2window(mem, "memory_window"), Id(12));
    EXPECT_EQ(cell_WINDOW2window(mem, nullptr), Id(12));
    EXPECT_EQ(cell_WINDOW2window(mem, "KDI_window"), 0);
    EXPECT_EQ(cell_WINDOW2window(wins[0], nullptr), 0);
    // The class changes with the record.
    cell_set_attribute(cell_data_of_window(mem), CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>("KDI_window"));
    EXPECT_EQ(cell_first_class_window("memory_window"), nullptr);
}

TEST_F(AliveRegistry, ClassNamesMatchExactlyOrAnyForNull) {
    struct {
        const char *name, *cls;
        int match;
    } cases[] = {{nullptr, nullptr, 1}, {nullptr, "a", 1}, {"a", nullptr, 0},
                 {"a", "a", 1},         {"a", "A", 0},     {"a", "ab", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(cell_class_names_match(c.name, c.cls), c.match);
}

// A walk goes on when its callback deletes the window it is given (or
// another one) and visits windows registered meanwhile with larger ids.
TEST_F(AliveRegistry, AWalkSurvivesChangesOfTheRegistry) {
    for (int n : {20, 21, 22, 23})
        Register(Id(n), "w");
    struct Walk {
        std::vector<int32_t> seen;
        AliveRegistry *test;
    } walk{{}, this};
    for_all_alive_window_ids(
        [](int32_t id, void *data) {
            Walk *w = static_cast<Walk *>(data);
            if (id < Id(20) || id > Id(30))
                return;  // not ours
            w->seen.push_back(id);
            if (id == Id(20))
                delete_window_from_alive_windows(id);  // itself
            if (id == Id(21))
                delete_window_from_alive_windows(Id(22));  // the next one
            if (id == Id(23))
                w->test->Register(Id(24), "w");
        },
        &walk);
    EXPECT_EQ(walk.seen, (std::vector<int32_t>{Id(20), Id(21), Id(23), Id(24)}));
    for_all_alive_window_ids(nullptr, nullptr);
}

// A fresh process maps 32 kinds; the 33rd ends it with the message.
TEST(AliveRegistryDeath, ThirtyTwoEventKindsAndNoMore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int kind = 0; kind < 32; kind++)
                cell_last_window_activated(nullptr, 5000 + kind);
            cell_last_window_activated(nullptr, 5000);  // a known kind again
            fprintf(stderr, "32 accepted\n");
            cell_last_window_activated(nullptr, 7);
        },
        ::testing::ExitedWithCode(0), "32 accepted\nToo many different events\n");
}

}  // namespace
