// Clipboard text on the recording back end: how lines are joined, how a
// pasted text is trimmed, and the boxes of the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "gui_up.h"

namespace {

using Texts = std::vector<std::string>;

class Clipboard : public ::testing::Test {
protected:
    GuiUp gui;
    void SetUp() override {
        xvt_test_reset(true);
        // With the GUI up, failures show as boxes, which the tests collect with
        // xvt_test_boxes_take.
        gui.Enter();
        notify_set_visible(1);
    }
    void TearDown() override {
        gui.Leave();
        xvt_test_reset(false);
    }
    static std::string Get(int trim) {
        char *text = clipboard_get_text_data(trim);
        // Tells no text at all apart from an empty text, which comes back as "".
        std::string got = text ? text : "(none)";
        clipboard_free_gotten_data(text);
        return got;
    }
};

TEST_F(Clipboard, LinesAreJoinedByTheFlags) {
    const char *lines[] = {"one", "two", "three", nullptr};
    struct Row {
        int newline, noLast;
        const char *text;
    };
    const Row rows[] = {{1, 1, "one\ntwo\nthree"}, {1, 0, "one\ntwo\nthree\n"}, {0, 0, "onetwothree"},
                        {0, 1, "onetwothree"}};
    for (const Row &r : rows) {
        // The return value is the number of characters put, line ends included: 3 + 1 + 3 + 1 + 5
        // = 13 for the first row.
        EXPECT_EQ(clipboard_put_text(lines, r.newline, r.noLast), (int)strlen(r.text));
        EXPECT_EQ(Get(0), r.text);
    }
    SLIST list = xvt_slist_create();
    // The empty middle line still gets its line end, so the text is "a", two newlines and "c",
    // four characters.
    for (const char *line : {"a", "", "c"})
        xvt_slist_add_at_elt(list, nullptr, line, 0L);
    EXPECT_EQ(clipboard_put_slist(list, 1, 1), 4);
    EXPECT_EQ(Get(0), "a\n\nc");
    xvt_slist_destroy(list);
    EXPECT_EQ(xvt_test_boxes_take(), Texts{});
}

// Each tab, CR or LF inside the text becomes one blank, so a CR LF pair gives two. Those at the
// end are dropped, but real blanks at either end stay, as the last row shows.
TEST_F(Clipboard, TrimMakesOneLineOfPlainText) {
    struct Row {
        const char *put, *trimmed;
    };
    const Row rows[] = {{"a\tb\r\n", "a b"}, {"a\r\nb\n\n\t", "a  b"}, {"\t\r\n", ""}, {"plain", "plain"},
                        {" lead\tand trail ", " lead and trail "}};
    for (const Row &r : rows) {
        const char *lines[] = {r.put, nullptr};
        clipboard_put_text(lines, 0, 0);
        EXPECT_EQ(Get(1), r.trimmed) << r.put;
        EXPECT_EQ(Get(0), r.put);
    }
}

TEST_F(Clipboard, AnotherClientsTextEndsAtItsFirstNul) {
    ASSERT_TRUE(xvt_cb_open(true));
    // Seven bytes with no NUL at the end: the only NUL is at index 2, and the text stops there.
    char *data = xvt_cb_alloc_data(7);
    memcpy(data, "ab\0cd\t\n", 7);
    ASSERT_TRUE(xvt_cb_put_data(CB_TEXT, nullptr, 7, data));
    ASSERT_TRUE(xvt_cb_close());
    EXPECT_EQ(Get(0), "ab");
    EXPECT_EQ(Get(1), "ab");
}

TEST_F(Clipboard, AnEmptyClipboardGivesNothingWithoutABox) {
    EXPECT_EQ(clipboard_get_text_data(1), nullptr);
    EXPECT_EQ(xvt_test_boxes_take(), Texts{});
}

TEST_F(Clipboard, AClipboardInUseIsAnErrorBox) {
    const char *lines[] = {"x", nullptr};
    // The test holds the clipboard open itself, so the put and the get below both fail, each with
    // its own box.
    ASSERT_TRUE(xvt_cb_open(false));
    EXPECT_EQ(clipboard_put_text(lines, 1, 0), -1) << "never a box's answer";
    EXPECT_EQ(clipboard_get_text_data(0), nullptr);
    xvt_cb_close();
    EXPECT_EQ(xvt_test_boxes_take(), (Texts{"error opening clipboard", "error opening clipboard"}));
}

TEST_F(Clipboard, AMegabyteComesBackExact) {
    std::string big(1 << 20, 'x');
    // Sets a letter at every 97th place. The letter changes from one to the next (a, t, m and so
    // on), so a lost or shifted block would not compare equal.
    for (size_t i = 0; i < big.size(); i += 97)
        big[i] = (char)('a' + i % 26);
    const char *lines[] = {big.c_str(), nullptr};
    EXPECT_EQ(clipboard_put_text(lines, 0, 0), 1 << 20);
    EXPECT_EQ(Get(0), big);
}

}  // namespace
