// Help through the external browser, with a stand-in browser (a shell script
// in a scratch program directory that logs its command line and whatever
// arrives on the descriptor it was given): one start, later requests on the
// pipe, a new start after the browser has ended, the topics and the help
// file's name, and the boxes of a missing browser, a bad file name and a
// browser that stopped reading.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/shell/app.h"
#include "gui/shell/help.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/path.h"
#include "support/res.h"
#include "tests/gui/testing/notes.h"

namespace {

std::vector<std::string> &vNotes = notes_testing::Notes();

std::string ReadFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls until the condition holds or five seconds have passed.
template <typename F> bool WaitFor(F cond) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A process that has ended (a zombie nobody has collected yet, or gone).
bool Ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state))
        return true;
    return state == "Z" || state == "X";
}

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        char tmpl[] = "/tmp/qpk_help_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        log = dir + "/log";
        program = dir + "/qpk";
        savedArgv = glob_argv;
        argv[0] = program.data();
        argv[1] = nullptr;
        glob_argv = argv;
        savedNotify = shell_hooks.notify;
        shell_hooks.notify = notes_testing::Record;
        vNotes.clear();
        savedEtc = GetRes("qpkstartup_etc_dir") ? GetRes("qpkstartup_etc_dir") : "";
        SetRes("qpkstartup_etc_dir", "/opt/qpk/etc");
    }
    void TearDown() override {
        StopBrowser();
        glob_argv = savedArgv;
        if (savedArgv && savedArgv[0])
            free(relpath(savedArgv[0], nullptr, "x"));
        shell_hooks.notify = savedNotify;
        SetRes("qpkstartup_etc_dir", savedEtc.c_str());
        std::system(("rm -rf " + dir).c_str());
        xvt_test_reset(false);
    }
    // The stand-in browser: reads its descriptor (non-blocking) until told
    // to stop, or reads nothing at all when deaf.
    void InstallBrowser(bool deaf = false) {
        std::string script = dir + "/dezazozo";
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << "echo \"argv $*\" >> " << log << "\n"
            << "fd=$(expr \"${1#-ifd=}\" + 0)\n"
            << "while [ ! -e " << dir << "/stop ]; do\n"
            << (deaf ? "" : "  cat <&$fd >> " + log + " 2>/dev/null\n")
            << "  sleep 0.01\n"
            << "done\n";
        out.close();
        chmod(script.c_str(), 0755);
    }
    void StopBrowser() {
        int pid = help_browser_pid();
        std::ofstream(dir + "/stop").close();
        if (pid > 0)
            WaitFor([&] { return Ended(pid); });
        std::remove((dir + "/stop").c_str());
    }
    bool LogHas(const std::string &text) {
        return WaitFor([&] { return ReadFile(log).find(text) != std::string::npos; });
    }
    std::string dir, log, program, savedEtc;
    char *argv[2];
    char **savedArgv = nullptr;
    decltype(shell_hooks.notify) savedNotify = nullptr;
};

TEST_F(Help, OneBrowserIsStartedAndLaterRequestsGoOverThePipe) {
    InstallBrowser();
    qpk_help(503);
    int pid = help_browser_pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(LogHas(" /opt/qpk/etc/mfkhelp.hlp 38\n")) << ReadFile(log);
    std::string first = ReadFile(log);
    EXPECT_EQ(first.rfind("argv -ifd=", 0), 0u) << first;
    // The descriptor is written with four digits.
    EXPECT_EQ(first.find(' ', 10), 14u) << first;
    qpk_help(148);
    EXPECT_TRUE(LogHas("/opt/qpk/etc/mfkhelp.hlp;11\n")) << ReadFile(log);
    EXPECT_EQ(help_browser_pid(), pid);
    EXPECT_EQ(ReadFile(log).find("argv", 5), std::string::npos) << "started twice";

    // After the browser has ended, the next request starts it again.
    StopBrowser();
    qpk_help(101);
    EXPECT_NE(help_browser_pid(), pid);
    EXPECT_TRUE(LogHas(" /opt/qpk/etc/mfkhelp.hlp 3\n")) << ReadFile(log);
    EXPECT_TRUE(vNotes.empty());
}

TEST_F(Help, WithoutTheBrowserTheUserIsTold) {
    qpk_help(513);
    ASSERT_EQ(vNotes.size(), 1u);
    EXPECT_EQ(vNotes[0], "Help browser \"dezazozo\" not found");
    EXPECT_EQ(help_browser_pid(), -1);
}

TEST_F(Help, AFileNameThatWouldBreakTheRequestLineIsNotSent) {
    InstallBrowser();
    qpk_help(513);
    ASSERT_TRUE(LogHas("argv"));
    SetRes("qpkstartup_etc_dir", "/odd;dir");
    xvt_test_boxes_take();
    qpk_help(503);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Failed to send message to help browser"), std::string::npos) << boxes[0];
    SetRes("qpkstartup_etc_dir", "/opt/qpk/etc");
    qpk_help(148);
    ASSERT_TRUE(LogHas(";11\n"));
    EXPECT_EQ(ReadFile(log).find("odd"), std::string::npos) << ReadFile(log);
}

TEST_F(Help, ABrowserThatStopsReadingNeverBlocksTheDebugger) {
    InstallBrowser(true);
    qpk_help(513);
    ASSERT_TRUE(LogHas("argv"));
    xvt_test_boxes_take();
    std::vector<std::string> boxes;
    // The pipe fills up; the write that does not fit is refused at once.
    for (int i = 0; i < 100000 && boxes.empty(); i++) {
        qpk_help(503);
        boxes = xvt_test_boxes_take();
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find("Failed to send message to help browser"), std::string::npos) << boxes[0];
}

TEST(HelpTopics, GuiIdsMapToTheirTopics) {
    struct Case {
        int id, topic;
    } cases[] = {{311, 11111}, {513, 1}, {503, 38}, {148, 11}, {101, 3}, {9901, 0},
                 {1004, 65},   {300, 291}, {310, 301}, {312, 302}, {176, 303}, {-1, 11111}};
    for (const Case &c : cases)
        EXPECT_EQ(txlt_gui2topic(c.id), c.topic) << c.id;
}

TEST(HelpTopics, TheHelpFileFollowsTheEtcDirectory) {
    std::string saved = GetRes("qpkstartup_etc_dir") ? GetRes("qpkstartup_etc_dir") : "";
    struct Case {
        const char *etc, *path;
    } cases[] = {{"", "mfkhelp.hlp"}, {"/x/etc", "/x/etc/mfkhelp.hlp"}, {"/x/etc/", "/x/etc/mfkhelp.hlp"}};
    for (const Case &c : cases) {
        SetRes("qpkstartup_etc_dir", c.etc);
        EXPECT_EQ(help_file_path(), c.path) << c.etc;
    }
    SetRes("qpkstartup_etc_dir", saved.c_str());
}

TEST(HelpTopics, AWindowTitleNamesTheHelpOfItsKind) {
    struct Case {
        const char *title;
        int id;
    } cases[] = {{"Source: main.c", 503}, {"Disassembly", 503}, {"Command", 513}, {"Trace", 509},
                 {"Stack", 510}, {"Register R", 511}, {"All Local Variables", 512}, {"Data 1", 512},
                 {"Terminal", 526}, {"Command Source", 513}, {"Something else", 513}, {"", 513}};
    for (const Case &c : cases)
        EXPECT_EQ(help_gui_id_of_title(c.title), c.id) << c.title;
}

}  // namespace
