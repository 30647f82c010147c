// Memory window settings and the launch command on the demo in our
// simulator's memory: saving and restoring the open windows, broken saved
// entries, the stored and built-in defaults, and the launch command's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/cover.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/memwin.h"
#include "gui/datawin/memwin_res.h"
#include "gui/shell/cell/cellwin.h"
#include "platform/xvt/xvt.h"
#include "support/res.h"
#include "target/target.h"
#include "tests/gui/datawin/memsim.h"

namespace {

// Checks the two text forms of a memory window, the launch line and the saved settings, by opening
// windows from them and reading the attributes back. Launching also stores the window's values as
// defaults for the next one, so the order of launches within a test matters. Saving writes the
// windows open at that moment; the tests therefore save first, close the windows, and then
// restore. Messages collect until Boxes fetches them, which also empties the collection.
class MemRes : public MemSim {
protected:
    void TearDown() override {
        for (int i = memory_window_count() - 1; i >= 0; i--)
            xvt_vobj_destroy(memory_window_nth(i));
        MemSim::TearDown();
    }
    // For the text attributes 0 (type) and 1 (mode), whose pointers come back as integers. The
    // counts 2 and 3 must not go through here.
    static std::string Attr(WINDOW w, int a) { return reinterpret_cast<const char *>(data_window_get_attribute(w, a)); }
    static std::string Res(const std::string &name) {
        const char *v = GetRes(name.c_str());
        // A missing setting becomes a readable text, since a std::string cannot be made from null.
        return v ? v : "(none)";
    }
    // The window a launch line opened, checked for its shape.
    void ExpectWindow(int rows, int columns, const char *type, const char *mode, ADRT first) {
        // A failed assertion leaves this helper alone, not the calling test.
        ASSERT_EQ(memory_window_count(), 1);
        WINDOW w = memory_window_nth(0);
        EXPECT_EQ(data_window_get_attribute(w, 2), rows);
        EXPECT_EQ(data_window_get_attribute(w, 3), columns);
        EXPECT_EQ(Attr(w, 0), type);
        EXPECT_EQ(Attr(w, 1), mode);
        EXPECT_EQ(data_window_get_first_address(w), first);
    }
    // For tests with several windows: picks one by its index and leaves the count to the caller.
    static void ExpectWindowAt(int i, int rows, int columns, const char *type, ADRT first) {
        WINDOW w = memory_window_nth(i);
        ASSERT_TRUE(w);
        EXPECT_EQ(data_window_get_attribute(w, 2), rows);
        EXPECT_EQ(data_window_get_attribute(w, 3), columns);
        EXPECT_EQ(Attr(w, 0), type);
        EXPECT_EQ(data_window_get_first_address(w), first);
    }
};

TEST_F(MemRes, TheLaunchLineOpensTheWindowItDescribes) {
    // A value runs to its semicolon, so the type may contain a space. An address without a memory
    // space means program memory, hence P(0x100).
    EXPECT_EQ(handle_launch_memory_window_by_command("launch_memory_window start_address=0x100;base_type=unsigned "
                                                     "short;display_mode=d;n_rows=4;n_columns=8;"),
              1);
    ExpectWindow(4, 8, "unsigned short", "d", P(0x100));
}

TEST_F(MemRes, TextAfterTheLastSemicolonIsIgnored) {
    // The final n_columns=3 has no semicolon and is dropped, so the built-in 8 columns hold.
    EXPECT_EQ(handle_launch_memory_window_by_command(
                  "launch_memory_window start_address=0x100;base_type=unsigned short;display_mode=d;n_rows=4;n_columns=3"),
              1);
    ExpectWindow(4, 8, "unsigned short", "d", P(0x100));
}

TEST_F(MemRes, LaunchLinesThatOpenNothing) {
    // A bad number, an unknown key, a rectangle of three numbers and a foreign command give 0. The
    // bare command and the empty line give 1 although no window opens, so the result alone says
    // nothing about windows.
    struct Case {
        const char *line;
        int result;
    } cases[] = {
        {"launch_memory_window n_rows=x;", 0},
        {"launch_memory_window colour=red;", 0},
        {"launch_memory_window initial_rectangle=1,2,3;", 0},
        {"launch_memory_window", 1},
        {"   launch_memory_window", 1},
        {"other_command n_rows=4;", 0},
        {"", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(handle_launch_memory_window_by_command(c.line), c.result) << c.line;
        EXPECT_EQ(memory_window_count(), 0) << c.line;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MemRes, CountsOutsideOneToAHundredAreClamped) {
    // -5 becomes 1 and 100000 becomes 100. The fields not given take the built-in values: unsigned
    // int, mode x, program address 0.
    EXPECT_EQ(handle_launch_memory_window_by_command("launch_memory_window n_rows=-5;n_columns=100000;"), 1);
    ExpectWindow(1, 100, "unsigned int", "x", P(0));
}

TEST_F(MemRes, AnIncompatibleTypeAndModeIsRefusedWithItsMessage) {
    // The line itself is well formed, so the result is 1; the refusal comes when the window is to
    // open and shows in the box.
    EXPECT_EQ(handle_launch_memory_window_by_command("launch_memory_window base_type=float;display_mode=x;"), 1);
    EXPECT_EQ(memory_window_count(), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Cannot show the memory because the display modes \"float\" and \"x\" are incompatible."}));
}

TEST_F(MemRes, AStartAddressThatDoesNotParseIsRefusedWithItsMessage) {
    // Here too the result is 1, because the address text is judged after the line has been
    // accepted.
    EXPECT_EQ(handle_launch_memory_window_by_command("launch_memory_window start_address=no_such_thing;"), 1);
    EXPECT_EQ(memory_window_count(), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Cannot show the memory because the start address \"no_such_thing\" cannot be parsed."}));
}

// The start text follows the cast: "&g_pt + 1" is one int past g_pt (at
// _X:0x10), not one structure past it.
TEST_F(MemRes, TheStartTextIsAddedToAsAnIntPointer) {
    // An int takes one address here, so 0x10 + 1 gives 0x11.
    ASSERT_EQ(handle_launch_memory_window_by_command("launch_memory_window start_address=&g_pt + 1;"), 1);
    ASSERT_EQ(memory_window_count(), 1);
    EXPECT_EQ(data_window_get_first_address(memory_window_nth(0)), X(0x11));
}

TEST_F(MemRes, CoverageKeysWithoutCoverageLeaveHighlightingOff) {
    if (CoverageAvailable())
        GTEST_SKIP() << "the instrument records coverage";
    EXPECT_EQ(handle_launch_memory_window_by_command("launch_memory_window data_coverage_state=1;"), 1);
    ASSERT_EQ(memory_window_count(), 1);
    // Attribute 5 is the highlight mode. It stays 0 although the line asked for coverage, while
    // the setting below still reads TRUE.
    EXPECT_EQ(data_window_get_attribute(memory_window_nth(0), 5), 0);
    EXPECT_EQ(Res("coverage_is_on"), "TRUE");
}

TEST_F(MemRes, ApplyingStoresTheDefaultsTheNextWindowTakes) {
    ASSERT_EQ(handle_launch_memory_window_by_command(
                  "launch_memory_window start_address=_X:0x20;base_type=char;display_mode=d;n_rows=2;n_columns=3;"),
              1);
    // Opens a second window from the defaults the first one stored; char, 3 columns and _X:0x20
    // come from that line.
    EXPECT_EQ(launch_memory_window_by_resource(0), 1);
    ASSERT_EQ(memory_window_count(), 2);
    WINDOW second = memory_window_nth(1);
    EXPECT_EQ(Attr(second, 0), "char");
    EXPECT_EQ(data_window_get_attribute(second, 3), 3);
    EXPECT_EQ(data_window_get_first_address(second), X(0x20));
    // Without a complete set of defaults the built-in ones hold.
    DeleteRes("memory_window.defaults.start_address");
    MemWinSetupData *s = new_memory_window_setup(nullptr, 161);
    EXPECT_STREQ(s->type, "int");
    // The record keeps the sign apart from the type, where a window's attribute would read
    // "unsigned int".
    EXPECT_EQ(s->is_unsigned, 1);
    EXPECT_STREQ(s->mode, "x");
    EXPECT_EQ(s->rows, 6);
    EXPECT_EQ(s->columns, 8);
    EXPECT_STREQ(s->start, SbExprFAdr(P(0)));
    // No dialog takes this record over, so a reference is taken and released here to dispose of
    // it.
    release_reference(increment_reference_count(s));
}

TEST_F(MemRes, SavingWritesEveryOpenWindowAndRestoringOpensThemAgain) {
    ASSERT_EQ(handle_launch_memory_window_by_command(
                  "launch_memory_window start_address=_X:0x40;base_type=unsigned short;display_mode=d;n_rows=3;"
                  "n_columns=5;highlight_mode=1;"),
              1);
    // Gives just the address and the rows; the type and the 5 columns come from the first window's
    // defaults.
    ASSERT_EQ(handle_launch_memory_window_by_command("launch_memory_window start_address=_Y:0x10;n_rows=2;"), 1);
    // Set to 2 here, the mode reads 1 both in the saved entry and in the restored window.
    memory_window_set_highlight_mode(memory_window_nth(0), 2);
    set_memory_window_resources();
    EXPECT_EQ(Res("memory_window.n_windows"), "2");
    EXPECT_EQ(Res("memory_window0.base_type"), "unsigned short");
    EXPECT_EQ(Res("memory_window0.n_columns"), "5");
    EXPECT_EQ(Res("memory_window0.highlight_mode"), "1");
    EXPECT_EQ(Res("memory_window0.start_address"), SbExprFAdr(X(0x40)));
    EXPECT_EQ(Res("memory_window1.start_address"), SbExprFAdr(Y(0x10)));
    // Besides its dotted fields an entry has this setting of its own, which marks it as present.
    EXPECT_EQ(Res("memory_window0"), "1");
    EXPECT_NE(Res("memory_window.defaults.initial_position.rectangle"), "(none)");
    // Closed after saving, or restoring would add to the open windows and the count would be 4.
    for (int i = memory_window_count() - 1; i >= 0; i--)
        xvt_vobj_destroy(memory_window_nth(i));

    get_memory_window_resources();
    ASSERT_EQ(memory_window_count(), 2);
    ExpectWindowAt(0, 3, 5, "unsigned short", X(0x40));
    // The second launch took the first one's stored defaults.
    ExpectWindowAt(1, 2, 5, "unsigned short", Y(0x10));
    EXPECT_EQ(data_window_get_attribute(memory_window_nth(0), 5), 1);
    // Restoring uses the entries up: their settings are gone once the windows are open.
    EXPECT_FALSE(ResHasValue("memory_window0.base_type"));
    EXPECT_FALSE(ResHasValue("memory_window1"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MemRes, ABrokenSavedEntryIsReportedAndSkipped) {
    // Covers values that are missing, empty, unreadable or too long; the type name has 38
    // characters.
    struct Case {
        const char *key, *value;  // null: the setting is removed
    } cases[] = {
        {"n_rows", "many"},          {"base_type", nullptr},  {"start_address", "no_such_thing"},
        {"display_mode", "xxxxxxxx"}, {"base_type", "a type name far longer than thirty-one"},
        {"rectangle", nullptr},      {"highlight_mode", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(handle_launch_memory_window_by_command("launch_memory_window start_address=_X:0x40;"), 1);
        ASSERT_EQ(handle_launch_memory_window_by_command("launch_memory_window start_address=_X:0x80;"), 1);
        // Both entries are saved intact and just the first is damaged below, so the second shows
        // that restoring carries on past a bad one.
        set_memory_window_resources();
        for (int i = memory_window_count() - 1; i >= 0; i--)
            xvt_vobj_destroy(memory_window_nth(i));
        std::string name = std::string("memory_window0.") + c.key;
        if (c.value)
            SetRes(name.c_str(), c.value);
        else
            DeleteRes(name.c_str());
        // Discards earlier messages, so that the comparison sees those of the restoring alone.
        Boxes();
        get_memory_window_resources();
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"Quorvex internal error: Scrambled memory window entry in ini file"}));
        ASSERT_EQ(memory_window_count(), 1);
        EXPECT_EQ(data_window_get_first_address(memory_window_nth(0)), X(0x80));
        // The broken entry stays.
        EXPECT_TRUE(ResHasValue("memory_window0.n_columns"));
        // The next case needs an empty list, so that its first window is saved as memory_window0
        // again.
        xvt_vobj_destroy(memory_window_nth(0));
    }
}

TEST_F(MemRes, ADamagedCountOpensTheSavedEntriesAndSaysOnceThatTheRestWasIgnored) {
    ASSERT_EQ(handle_launch_memory_window_by_command("launch_memory_window start_address=_X:0x40;"), 1);
    ASSERT_EQ(handle_launch_memory_window_by_command("launch_memory_window start_address=_X:0x80;"), 1);
    set_memory_window_resources();
    for (int i = memory_window_count() - 1; i >= 0; i--)
        xvt_vobj_destroy(memory_window_nth(i));
    // Two entries exist, so reading must stop there with one message rather than one for each of
    // the 99998 absent entries.
    SetRes("memory_window.n_windows", "100000");
    // An entry of the file that lost a field still says so, once.
    DeleteRes("memory_window1.n_rows");
    Boxes();
    get_memory_window_resources();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "The settings count 100000 memory windows but hold 2; the rest was ignored.",
                           "Quorvex internal error: Scrambled memory window entry in ini file"}));
    ASSERT_EQ(memory_window_count(), 1);
    EXPECT_EQ(data_window_get_first_address(memory_window_nth(0)), X(0x40));
}

}  // namespace
