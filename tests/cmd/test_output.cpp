// Output layer: where Xprintf and WriteMsg text goes, the boxes, the capture
// hook and the paging state.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd_fakes.h"
#include "expr/parser.h"
#include "gui/shell/notify.h"
#include "support/output.h"

namespace {

// Tests here set process-wide switches such as vfWindows and print_hook, so they run on the
// command fixture; the CaptureTest cases call the collector directly and do without it.
class OutputTest : public CmdTest {};

// Appended to by CollectHook and shared between tests, so a test clears it before it installs the
// hook.
std::string g_hooked;
void *g_hookData;
// Appending rather than assigning would show a text delivered twice. The data pointer is kept so
// that a test can check which registration the call came through.
const char *CollectHook(const char *text, void *data) {
    g_hooked += text;
    g_hookData = data;
    return text;
}

// --- routing ----------------------------------------------------------------

TEST_F(OutputTest, CommandOutputGoesToCommandWindowAndOutputFile) {
    vfWindows = 1;
    OpenOutputFile();
    Xprintf("pc = %d\n", 42);
    ASSERT_EQ(fake::prints.size(), 1u);
    EXPECT_EQ(fake::prints[0].w, 0);
    EXPECT_EQ(fake::prints[0].text, "pc = 42\n");
    EXPECT_EQ(fake::prints[0].third, 1);
    EXPECT_EQ(OutputFileText(), "pc = 42\n");
}

TEST_F(OutputTest, OutputFileSwitchedOffIsNotWritten) {
    vfWindows = 1;
    OpenOutputFile();
    vfOutput = 0;
    Xprintf("a");
    WriteMsg("b");
    EXPECT_EQ(fake::WindowText(0), "ab");
    EXPECT_EQ(OutputFileText(), "");
}

TEST_F(OutputTest, PrintHookTakesXprintfTextOnly) {
    int token;
    g_hooked.clear();
    print_hook = CollectHook;
    print_hook_data = &token;
    vfWindows = 1;
    OpenOutputFile();
    Xprintf("value %s", "7");
    EXPECT_EQ(g_hooked, "value 7");
    EXPECT_EQ(g_hookData, &token);
    EXPECT_TRUE(fake::prints.empty());
    EXPECT_EQ(OutputFileText(), "");
    // Messages still reach the command window and the output file.
    WriteMsg("note %d\n", 1);
    EXPECT_EQ(g_hooked, "value 7");
    EXPECT_EQ(fake::WindowText(0), "note 1\n");
    EXPECT_EQ(OutputFileText(), "note 1\n");
}

TEST_F(OutputTest, WithoutDisplayLayerTextIsDroppedButPrintHookStillGetsIt) {
    // The file is open but vfWindows is not set, so its staying empty shows that the file depends
    // on the display layer too.
    OpenOutputFile();
    Xprintf("lost");
    WriteMsg("lost too");
    EXPECT_TRUE(fake::prints.empty());
    EXPECT_EQ(OutputFileText(), "");
    g_hooked.clear();
    print_hook = CollectHook;
    Xprintf("kept");
    EXPECT_EQ(g_hooked, "kept");
}

TEST_F(OutputTest, WindowRefillTakesXprintfButNotWriteMsg) {
    vfWindows = 1;
    // With a refill in progress, Xprintf writes to window 5, the one named by vWinUpdate, and
    // WriteMsg still goes to window 0. Neither text is copied to the file.
    vfWinUpdate = 1;
    vWinUpdate = 5;
    OpenOutputFile();
    Xprintf("frame %d\n", 0);
    WriteMsg("warning\n");
    EXPECT_EQ(fake::WindowText(5), "frame 0\n");
    EXPECT_EQ(fake::WindowText(0), "warning\n");
    EXPECT_EQ(OutputFileText(), "");
}

TEST_F(OutputTest, CmdWindowHookTakesCommandWindowTextButNotRefills) {
    g_hooked.clear();
    print_cmdwindow_hook = CollectHook;
    int token;
    print_cmdwindow_hook_data = &token;
    vfWindows = 1;
    OpenOutputFile();
    Xprintf("for the instrument");
    EXPECT_EQ(g_hooked, "for the instrument");
    EXPECT_EQ(g_hookData, &token);
    EXPECT_TRUE(fake::prints.empty());
    EXPECT_EQ(OutputFileText(), "");

    // The hook stays installed. Text for the window being refilled goes past it to window 5, so
    // the collected string must not grow.
    vfWinUpdate = 1;
    vWinUpdate = 5;
    Xprintf("refill");
    EXPECT_EQ(g_hooked, "for the instrument");
    EXPECT_EQ(fake::WindowText(5), "refill");
}

TEST_F(OutputTest, PendingPromptIsEndedByTheFirstOutput) {
    vfWindows = 1;
    vfPromptPending = 1;
    // The first output ends the prompt with one zero-size read on window 0 and clears the flag;
    // the second finds the flag clear and adds no read.
    Xprintf("one");
    Xprintf("two");
    ASSERT_EQ(fake::reads.size(), 1u);
    EXPECT_EQ(fake::reads[0].w, 0);
    EXPECT_EQ(fake::reads[0].prompt, "");
    EXPECT_FALSE(fake::reads[0].hasBuffer);
    EXPECT_EQ(fake::reads[0].size, 0);
    EXPECT_EQ(fake::reads[0].flag, 0);
    EXPECT_EQ(vfPromptPending, 0);

    vfPromptPending = 1;
    WriteMsg("msg");
    EXPECT_EQ(fake::reads.size(), 2u);
    EXPECT_EQ(vfPromptPending, 0);
}

TEST_F(OutputTest, PendingPromptSurvivesARefillAndEndsWithoutWindows) {
    vfWindows = 1;
    vfWinUpdate = 1;
    vWinUpdate = 3;
    vfPromptPending = 1;
    Xprintf("refill");
    EXPECT_TRUE(fake::reads.empty());
    EXPECT_EQ(vfPromptPending, 1);

    // With no window to read from, the flag is still cleared but no read is issued.
    vfWindows = 0;
    WriteMsg("no windows");
    EXPECT_EQ(vfPromptPending, 0);
    EXPECT_TRUE(fake::reads.empty());
}

TEST_F(OutputTest, LongTextsAreCutToTheBuffers) {
    // Longer than both limits: Xprintf keeps 4095 characters, messages and boxes 999, which is one
    // less than 4096 and 1000 and leaves room for the terminating NUL.
    const std::string huge(6000, 'q');
    vfWindows = 1;
    g_hooked.clear();
    print_hook = CollectHook;
    Xprintf("%s", huge.c_str());
    EXPECT_EQ(g_hooked, huge.substr(0, 4095));
    print_hook = nullptr;

    Xprintf("%s", huge.c_str());
    WriteMsg("%s", huge.c_str());
    DisplayMsg("%s", huge.c_str());
    DisplayNote("%s", huge.c_str());
    ASSERT_EQ(fake::prints.size(), 2u);
    EXPECT_EQ(fake::prints[0].text, huge.substr(0, 4095));
    EXPECT_EQ(fake::prints[1].text, huge.substr(0, 999));
    ASSERT_EQ(fake::notifies.size(), 2u);
    EXPECT_EQ(fake::notifies[0].text, huge.substr(0, 999));
    EXPECT_EQ(fake::notifies[1].text, huge.substr(0, 999));
}

// --- boxes ------------------------------------------------------------------

TEST_F(OutputTest, BoxesShowTheTextUnchangedAndPrintNothing) {
    vfWindows = 1;
    OpenOutputFile();
    // The format is expanded once, turning %%s into a literal %s. notify then gets the text as an
    // argument to "%s", so that remainder is not expanded again.
    DisplayMsg("rate 50%%s of %s", "capacity");
    DisplayNote("%s", "%d %n");
    ASSERT_EQ(fake::notifies.size(), 2u);
    EXPECT_EQ(fake::notifies[0].level, NOTIFY_NOTE);
    EXPECT_EQ(fake::notifies[0].text, "rate 50%s of capacity");
    EXPECT_EQ(fake::notifies[1].level, NOTIFY_ERROR);
    EXPECT_EQ(fake::notifies[1].text, "%d %n");
    for (const NotifyCall &c : fake::notifies) {
        EXPECT_EQ(c.fmt, "%s");
        EXPECT_EQ(c.buttons, NOTIFY_BTN_OK);
        EXPECT_EQ(c.defaultButton, NOTIFY_BTN_OK);
    }
    EXPECT_TRUE(fake::prints.empty());
    EXPECT_EQ(OutputFileText(), "");
}

// --- capture ----------------------------------------------------------------

struct Capture : PrintCapture {
    // The aggregate order is capacity, length, text and line-end flag; the object starts without a
    // buffer, and the first capture allocates one.
    explicit Capture(int crlfFlag = 0) : PrintCapture{0, 0, nullptr, crlfFlag} {}
    // The collector's buffer is handed over to this object, which releases it with free; free
    // accepts the null of an unused capture.
    ~Capture() { free(text); }
    // A copy would hold the same text pointer and free it a second time.
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;
};

TEST(CaptureTest, FirstCaptureReservesRoom) {
    Capture c;
    const char *abc = "abc";
    EXPECT_EQ(print_hook_capture_output(abc, &c), abc);
    // Room is (3 + 151) * 3 / 2 = 231 for the first text of three characters.
    EXPECT_EQ(c.capacity, 231);
    EXPECT_EQ(c.length, 3);
    EXPECT_STREQ(c.text, "abc");
}

TEST(CaptureTest, NullTextChangesNothing) {
    Capture c;
    EXPECT_EQ(print_hook_capture_output(nullptr, &c), nullptr);
    EXPECT_EQ(c.text, nullptr);
    EXPECT_EQ(c.length, 0);
}

TEST(CaptureTest, CrLfFlagAddsCarriageReturnsOnlyToBareLineFeeds) {
    struct Case {
        const char *first, *second, *expected;
    } cases[] = {
        {"a\nb\r\n", nullptr, "a\r\nb\r\n"},
        {"\n\n", nullptr, "\r\n\r\n"},
        {"no line end", nullptr, "no line end"},
        {"", "x\n", "x\r\n"},
        // A line feed opening a text gains its carriage return even after one
        // that ended the previous text.
        {"a\r", "\nb", "a\r\r\nb"},
    };
    for (const Case &k : cases) {
        // For "a\nb\r\n" the first line feed is bare and gains a carriage return, while the second
        // already has one in front and stays as it is.
        Capture c(1);
        print_hook_capture_output(k.first, &c);
        if (k.second)
            print_hook_capture_output(k.second, &c);
        EXPECT_STREQ(c.text, k.expected) << k.first;
        EXPECT_EQ(c.length, static_cast<int>(strlen(k.expected))) << k.first;
    }
}

TEST(CaptureTest, GrowsByHalfAgainAndKeepsTheText) {
    Capture c;
    std::string expected;
    const std::string chunk(100, 'k');
    print_hook_capture_output(chunk.c_str(), &c);
    expected += chunk;
    EXPECT_EQ(c.capacity, (100 + 151) * 3 / 2);  // 376
    print_hook_capture_output(chunk.c_str(), &c);
    print_hook_capture_output(chunk.c_str(), &c);
    expected += chunk + chunk;
    EXPECT_EQ(c.capacity, 376);  // 301 bytes still fit
    print_hook_capture_output(chunk.c_str(), &c);
    expected += chunk;
    EXPECT_EQ(c.capacity, (376 + 100 + 1) * 3 / 2);  // the fourth did not
    // The 200 pieces add 690 characters to the 400 present, so the capacity of 715 from the last
    // step is exceeded and the buffer must grow again without losing text.
    for (int i = 0; i < 200; i++) {
        std::string piece = std::to_string(i) + ";";
        print_hook_capture_output(piece.c_str(), &c);
        expected += piece;
    }
    EXPECT_EQ(c.text, expected);
    EXPECT_EQ(c.length, static_cast<int>(expected.size()));
    EXPECT_LT(c.length, c.capacity);
}

TEST(CaptureTest, SizeBeyondIntIsRefusedWithTheWarning) {
    // The buffer is an ordinary array and the sizes are made up, so a refusal must come before the
    // text is written or reallocated. Plain PrintCapture is used because Capture would free the
    // array.
    char held[8] = "held";
    PrintCapture c{INT_MAX - 10, INT_MAX - 20, held, 0};
    const std::string more(100, 'm');
    testing::internal::CaptureStderr();
    EXPECT_EQ(print_hook_capture_output(more.c_str(), &c), more.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: out of memory!\n");
    EXPECT_EQ(c.capacity, INT_MAX - 10);
    EXPECT_EQ(c.length, INT_MAX - 20);
    EXPECT_EQ(c.text, held);
    EXPECT_STREQ(held, "held");
}

TEST_F(OutputTest, CaptureServesAsPrintHook) {
    Capture c(1);
    print_hook = print_hook_capture_output;
    print_hook_data = &c;
    Xprintf("x = %d\n", 1);
    Xprintf("y = %d\n", 2);
    EXPECT_STREQ(c.text, "x = 1\r\ny = 2\r\n");
}

// --- paging -----------------------------------------------------------------

TEST_F(OutputTest, SetMoreFollowsTheMoreOption) {
    struct Case {
        int more;
        bool playback;
        int on, active;
    } cases[] = {
        {0, false, 1, 0}, {1, false, 1, 1}, {2, false, 1, 1}, {1, false, 0, 0},
        {1, true, 1, 0},  {2, true, 1, 1},  {0, true, 1, 0},
    };
    for (const Case &k : cases) {
        // Option 1 pages only when no playback runs, option 2 pages during playback as well, and
        // option 0 or on = 0 leaves paging off.
        o_more = k.more;
        vfpPlayback = k.playback ? tmpfile() : nullptr;
        // The return value is the argument, not the resulting state: with option 0, set_more(1)
        // returns 1 while paging stays off.
        EXPECT_EQ(set_more(k.on), k.on);
        EXPECT_EQ(vfMoreActive, k.active) << "more " << k.more << " playback " << k.playback;
        if (vfpPlayback)
            fclose(vfpPlayback);
        vfpPlayback = nullptr;
    }
}

TEST_F(OutputTest, ResetMoreTurnsPagingOffAndSetsThePageLength) {
    o_more = 1;
    set_more(1);
    EXPECT_EQ(vfMoreActive, 1);
    EXPECT_EQ(vcMoreLines, 24);  // without windows
    EXPECT_EQ(reset_more(9), 9);
    EXPECT_EQ(vfMoreActive, 0);
    vfWindows = 1;
    EXPECT_EQ(recompute_more(4), 4);
    EXPECT_EQ(vcMoreLines, 17);  // the command window's page
}

}  // namespace
