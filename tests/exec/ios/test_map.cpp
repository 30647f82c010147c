// Streams mapped to terminal windows, as the windows see it.
#include "gui/datawin/datawin.h"
#include "ios_testing.h"
#include "support/res.h"

namespace {

using MapTest = IosTest;

TEST_F(MapTest, ChangingTheMappingTellsTheNewWindowThenTheOld) {
    terminal_feed("A", "", 0);
    terminal_feed("B", "", 0);
    ASSERT_EQ(ios_wopen(IOS_FIO, "A"), 0);
    // The notices pile up in one text, so each check cuts off what stood there before its call and
    // looks only at what that call added.
    std::string before = terminal_notices();
    ios_set_terminal(0, IOS_FIO, "B");
    EXPECT_EQ(std::string(terminal_notices()).substr(before.size()), "B\nA\n");
    EXPECT_STREQ(GetRes("CXapp.abs&FIO0&terminal"), "B");
    before = terminal_notices();
    // Without this deletion the check for "B" after the repeated call would pass even if that call
    // stored nothing.
    DeleteRes("CXapp.abs&FIO0&terminal");
    ios_set_terminal(0, IOS_FIO, "B"); // the same: stored again, nobody told
    EXPECT_EQ(terminal_notices(), before);
    EXPECT_STREQ(GetRes("CXapp.abs&FIO0&terminal"), "B");
    // A null name unmaps the stream. There is no new window to tell, so only the old one, B, gets
    // a notice.
    ios_set_terminal(0, IOS_FIO, nullptr);
    EXPECT_EQ(std::string(terminal_notices()).substr(before.size()), "B\n");
    EXPECT_FALSE(ResHasValue("CXapp.abs&FIO0&terminal"));
    EXPECT_EQ(ios_has_unmapped_streams(), 1);
}

TEST_F(MapTest, ClosingAWindowClosesDisablesOrUnmapsItsStreams) {
    ASSERT_EQ(ios_wopen(IOS_FIO, "W"), 0); // without a file
    ASSERT_EQ(ios_wopen(IOS_FSS, "X"), 0);
    ASSERT_EQ(ios_wopen(IOS_FSS, "W"), 1);
    int f = ios_open(IOS_FIO, "f.txt", 0x100 | 2, nullptr, nullptr); // with a file
    ios_set_terminal(f, IOS_FIO, "W");
    ASSERT_EQ(ios_wopen(IOS_DIO, "W"), 0);
    ios_terminal_close_mapped_streams("W");
    // FIO 0 has nothing but the window, so it is closed through the stream command. FIO f also has
    // a file and only loses its window.
    EXPECT_EQ(iostest::commands, std::vector<std::string>{"ios_close 0"});
    EXPECT_EQ(Messages(), "FSS stream 1 disabled.\n");
    EXPECT_EQ(ios_stream_is_enabled(1, IOS_FSS), 0);
    EXPECT_STREQ(ios_get_terminal(1, IOS_FSS), "W");
    EXPECT_STREQ(GetRes("CXapp.abs&FSS1&enabled"), "FALSE");
    EXPECT_EQ(ios_get_terminal(f, IOS_FIO), nullptr);
    EXPECT_EQ(ios_stream_is_created(f, IOS_FIO), 1);
    // The stream command closes FIO streams only: a DIO stream is closed here.
    EXPECT_EQ(ios_stream_is_created(0, IOS_DIO), 0);
    // FSS 0 is mapped to X and shows that streams of other windows are left alone.
    EXPECT_EQ(ios_stream_is_enabled(0, IOS_FSS), 1);
}

TEST_F(MapTest, TheListOfAWindowsStreamsStopsAtTheBufferSize) {
    ASSERT_EQ(ios_wopen(IOS_FIO, "W"), 0);
    for (int n = 0; n < 3; n++)
        ASSERT_EQ(ios_wopen(IOS_FSS, n == 2 ? "W" : "X"), n);
    const struct {
        int size;
        const char *list;
    } cases[] = {{64, "FIO 0,FSS 2"}, {8, "FIO 0"}, {6, ""}, {7, "FIO 0"}, {1, ""}};
    // An entry needs one byte more than its text and the ending zero. "FIO 0" has 5 characters, so
    // size 6 still gives an empty list and size 7 gives the entry. At size 8 the second entry no
    // longer fits and is left out whole.
    for (const auto &c : cases) {
        char buf[64] = "junk";
        ios_terminal_get_mapped_streams("W", buf, c.size);
        EXPECT_STREQ(buf, c.list) << c.size;
    }
    char buf[8] = "junk";
    // A null window leaves the buffer untouched, whereas a size too small for any entry writes an
    // empty string over "junk".
    ios_terminal_get_mapped_streams(nullptr, buf, 8);
    EXPECT_STREQ(buf, "junk");
}

TEST_F(MapTest, AWindowAsksWhetherItIsTheOnlyEndOfItsStreams) {
    int f = ios_open(IOS_FIO, "f.txt", 0x100 | 2, nullptr, nullptr);
    ios_set_terminal(f, IOS_FIO, "W");
    ASSERT_EQ(ios_wopen(IOS_FIO, "W"), f + 1);
    EXPECT_EQ(ios_terminal_has_mapped_streams("W"), 0); // the first FIO stream decides
    ASSERT_EQ(ios_wopen(IOS_DIO, "W"), 0);
    EXPECT_EQ(ios_terminal_has_mapped_streams("W"), 1);
    EXPECT_EQ(ios_terminal_has_mapped_streams(nullptr), 0);
}

TEST_F(MapTest, ARenamedWindowKeepsItsStreams) {
    ASSERT_EQ(ios_wopen(IOS_FIO, "Old"), 0);
    ASSERT_EQ(ios_wopen(IOS_DIO, "Old"), 0);
    ASSERT_EQ(ios_wopen(IOS_DIO, "Other"), 1);
    ios_streams_update_terminal_name("New", "Old");
    EXPECT_STREQ(ios_get_terminal(0, IOS_FIO), "New");
    EXPECT_STREQ(ios_get_terminal(0, IOS_DIO), "New");
    EXPECT_STREQ(ios_get_terminal(1, IOS_DIO), "Other");
    EXPECT_STREQ(GetRes("CXapp.abs&DIO0&terminal"), "New");
    // An empty old name must not match: DIO 1 stays on "Other".
    ios_streams_update_terminal_name("X", "");
    EXPECT_STREQ(ios_get_terminal(1, IOS_DIO), "Other");
    // Registering changes the stream's window and file but not the stored setting, which still
    // says "Other" below. The renaming above changed both.
    ios_register_stream_mappings(1, IOS_DIO, "Quiet", "q.txt");
    EXPECT_STREQ(ios_get_terminal(1, IOS_DIO), "Quiet");
    EXPECT_STREQ(ios_get_file_name(1, IOS_DIO), "q.txt");
    EXPECT_STREQ(GetRes("CXapp.abs&DIO1&terminal"), "Other");
}

TEST_F(MapTest, AnFssStreamOnAWindowTakesItsTerminalSetting) {
    SetRes("CXapp.abs&FSS0&terminal", "Mine");
    terminal_feed("Mine", "", 0);
    // The name passed in is "FSS 0", yet the stored setting decides and the stream lands on
    // "Mine". The FIO stream below keeps the name it was given.
    ASSERT_EQ(ios_wopen(IOS_FSS, "FSS 0"), 0);
    EXPECT_STREQ(ios_get_terminal(0, IOS_FSS), "Mine");
    ASSERT_EQ(ios_wopen(IOS_FIO, "Given"), 0);
    EXPECT_STREQ(ios_get_terminal(0, IOS_FIO), "Given");
}

} // namespace
