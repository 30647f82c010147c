// The progress indicator on a faked progress window: one window opened and
// reused, its texts, range and time-left label, the note of every opening,
// the bar moved, and the window closed and forgotten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/progress.h"
#include "cmd/shell_hooks.h"

// The faked progress window's record.
struct ProbarWindow {
    int unused;
};

namespace {

// The notes written to the command window since the last look.
std::string vnotes;

}  // namespace

// The display layer's command window, which takes the notes.
void DspPrint(int, const char *text, int) { vnotes += text; }

namespace {

// Every call the progress window got, as text.
std::vector<std::string> vcalls;
ProbarWindow vwin;  // the faked window

void Note(const std::string &call) { vcalls.push_back(call); }

}  // namespace

PROBAR probar_create(const char *title, const char *name)
{
    Note(std::string("create ") + title + " " + name);
    return &vwin;
}
void probar_set_window_title(PROBAR, const char *t) { Note(std::string("title ") + t); }
void probar_set_action(PROBAR, const char *t) { Note(std::string("action ") + t); }
void probar_set_subject(PROBAR, const char *t) { Note(std::string("subject ") + t); }
void probar_display_est_time_left_prompt(PROBAR, int f) { Note("prompt " + std::to_string(f)); }
void probar_set_est_time_left(PROBAR, const char *t) { Note(std::string("left ") + t); }
void probar_enable_cancel_button(PROBAR, int f) { Note("cancel " + std::to_string(f)); }
void probar_set_range(PROBAR, long lo, long hi)
{
    Note("range " + std::to_string(lo) + ".." + std::to_string(hi));
}
void probar_set_new_position(PROBAR, long p) { Note("at " + std::to_string(p)); }
void probar_close(PROBAR win, const char *name)
{
    Note(std::string("close ") + name + (win == &vwin ? "" : " (another window)"));
}

namespace {

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcalls.clear();
        vnotes.clear();
        vhProgress = nullptr;
        vfWindows = 1;
    }
    void TearDown() override
    {
        progress_terminate_indicator("end");
        vfWindows = 0;
    }
    std::string Notes() { return vnotes; }
};

TEST_F(Progress, OpeningSetsEveryPartAndWritesTheNote)
{
    progress_init_indicator("Download", "Downloading", "demo.abs", "dn_window", 1, 1, 0, 200);
    EXPECT_EQ(vcalls, (std::vector<std::string>{
                          "create Download dn_window", "title Download", "action Downloading",
                          "subject demo.abs", "prompt 1", "left --:--:--", "cancel 1", "range 0..200",
                          "at 0"}));
    EXPECT_EQ(Notes(), "Downloading demo.abs\n");
    EXPECT_EQ(vhProgress, &vwin);
}

TEST_F(Progress, ASecondOpeningReusesTheWindowWithNewTextsAndRange)
{
    progress_init_indicator("Load", "Loading", "a.abs", "load_window", 1, 0, 0, 10);
    vcalls.clear();
    // Without the time-left option the label is hidden and its text empty.
    progress_init_indicator("Download", "", "b.abs", "dn_window", 0, 0, 5, 50);
    EXPECT_EQ(vcalls, (std::vector<std::string>{"title Download", "action ", "subject b.abs", "prompt 0",
                                                "left ", "cancel 0", "range 5..50", "at 5"}));
    EXPECT_EQ(Notes(), "Loading a.abs\n b.abs\n");
}

TEST_F(Progress, TheBarMovesAndTheWindowClosesOnce)
{
    progress_init_indicator("T", "A", "S", "w", 1, 0, 0, 100);
    vcalls.clear();
    progress_indicator(40, "00:01:02");
    EXPECT_EQ(progress_terminate_indicator("w"), std::string("w"));
    EXPECT_EQ(vhProgress, nullptr);
    // Closed, nothing is left to move or close; a new opening creates anew.
    progress_indicator(50, "x");
    EXPECT_STREQ(progress_terminate_indicator("dummy"), "dummy");
    progress_init_indicator("T2", "A", "S", "w2", 0, 0, 0, 1);
    EXPECT_EQ(vcalls.size(), 12u);
    EXPECT_EQ((std::vector<std::string>(vcalls.begin(), vcalls.begin() + 4)),
              (std::vector<std::string>{"at 40", "left 00:01:02", "close w", "create T2 w2"}));
}

TEST_F(Progress, NullTextsAreEmptyTexts)
{
    progress_init_indicator(nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0);
    progress_indicator(0, nullptr);
    EXPECT_EQ(vcalls.front(), "create  ");
    EXPECT_EQ(vcalls.back(), "left ");
    EXPECT_EQ(Notes(), " \n");
}

// An abandoned command closes the window by the name "dummy".
TEST_F(Progress, AnAbandonedCommandClosesTheWindow)
{
    progress_init_indicator("T", "A", "S", "w", 0, 0, 0, 1);
    vcalls.clear();
    TerminateCommandProgress();
    EXPECT_EQ(vcalls, (std::vector<std::string>{"close dummy"}));
    EXPECT_EQ(vhProgress, nullptr);
}

}  // namespace

// The fakes above answer the interpreter's calls up through its hook tables.
namespace {
struct InstallFakes {
    InstallFakes() {
        shell_hooks.probar_create = probar_create;
        shell_hooks.probar_set_window_title = probar_set_window_title;
        shell_hooks.probar_set_action = probar_set_action;
        shell_hooks.probar_set_subject = probar_set_subject;
        shell_hooks.probar_display_est_time_left_prompt = probar_display_est_time_left_prompt;
        shell_hooks.probar_set_est_time_left = probar_set_est_time_left;
        shell_hooks.probar_enable_cancel_button = probar_enable_cancel_button;
        shell_hooks.probar_set_range = probar_set_range;
        shell_hooks.probar_set_new_position = probar_set_new_position;
        shell_hooks.probar_close = probar_close;
    }
} installFakes;
}  // namespace
