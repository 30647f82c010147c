// The external editor: the template language, and the child started with
// the expanded command line (a stand-in "editor" script that writes its
// arguments to a file), the ".ol" fallback and the reaper that collects
// only the editors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/windows/source/srcwin.h"
#include "platform/xvt/xvt_test.h"
#include "gui/shell/gui_up.h"
#include "support/res.h"

namespace {

TEST(EditorTemplate, ExpandsAndSplitsIntoWords) {
    struct Case {
        const char *tmpl;
        std::vector<std::string> words;
        const char *text;
    } const cases[] = {
        {"rudedez %d %s", {"rudedez", "42", "/src/demo.c"}, "rudedez 42 /src/demo.c"},
        {"vi +%d %s", {"vi", "+42", "/src/demo.c"}, "vi +42 /src/demo.c"},
        {"ed %D %S %%x %q", {"ed", "42", "/src/demo.c", "%x", "q"}, nullptr},
        {"my\\ editor   -l%d\t %s", {"my editor", "-l42", "/src/demo.c"}, nullptr},
        {"  lead  trail  ", {"lead", "trail"}, nullptr},
        {"cut\\", {"cut"}, nullptr},        // an escape without its character
        {"pct %", {"pct"}, nullptr},        // a "%" without its letter
        {"", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tmpl);
        std::string text;
        std::vector<std::string> words;
        ExpandEditorTemplate(&text, &words, c.tmpl, "/src/demo.c", 42);
        EXPECT_EQ(words, c.words);
        // A null text marks a row where only the words count; the empty template does check that
        // the text comes back empty.
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        for (const std::string &w : words)
            EXPECT_FALSE(w.empty());
    }
}

// Words 0 to 29 are split as usual. The word at index 30 takes everything from "w30" on, with the
// double blanks inside it kept but the trailing ones dropped, so it ends in "w39".
TEST(EditorTemplate, ThirtyOneWordsAtMostTheRestStaysInTheLast) {
    std::string tmpl;
    for (int i = 0; i < 40; i++)
        tmpl += "w" + std::to_string(i) + "  ";
    std::string text;
    std::vector<std::string> words;
    ExpandEditorTemplate(&text, &words, tmpl.c_str(), "p", 1);
    ASSERT_EQ(words.size(), static_cast<size_t>(EDITOR_MAX_WORDS));
    EXPECT_EQ(words[29], "w29");
    EXPECT_EQ(words[30].rfind("w30  w31", 0), 0u) << words[30];
    EXPECT_EQ(words[30].substr(words[30].size() - 3), "w39");
}

class Editor : public ::testing::Test {
  protected:
    std::string dir, out, oldPath;

    void SetUp() override {
        xvt_test_reset(false);
        DeleteAllRes();
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/qpk_editor_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        out = dir + "/argv.txt";
        // The stand-in editor: every argument on a line of its own.
        std::string script = dir + "/rudedez";
        // The script writes to a ".tmp" name and renames it at the end. The rename within one
        // directory is atomic, so Args() sees either no file or the complete one, never half the
        // arguments.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << out
                              << ".tmp\"\nmv \"" << out << ".tmp\" \"" << out << "\"\n";
        chmod(script.c_str(), 0755);
        const char *p = getenv("PATH");
        oldPath = p ? p : "";
        // The script's directory goes first in PATH, so the bare name "rudedez" in a template
        // finds the script before an installed editor of that name.
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
        SrcWinServicesReset();
        src_services.cur_module = []() -> SymModule * { return nullptr; };
        src_services.cur_line = [] { return 17L; };
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        SrcWinServicesReset();
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        DeleteAllRes();
    }
    // The editor's arguments once it has written them (a deadline, no
    // fixed wait).
    std::vector<std::string> Args() {
        // Polls because the editor runs as a separate process. After 20 seconds without the file
        // the result is an empty list, which then fails the caller's comparison.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream in(out);
            if (in) {
                std::vector<std::string> args;
                for (std::string l; std::getline(in, l);)
                    args.push_back(l);
                return args;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
};


TEST_F(Editor, DefaultTemplateGetsTheLineAndTheAbsolutePath) {
    std::string file = dir + "/demo.c";
    std::ofstream(file) << "int main;\n";
    // The service takes a lambda without captures, which can name a static but not a local. The
    // static also keeps the c_str() pointer valid after the lambda returns.
    static std::string name;
    name = file;
    src_services.cur_source = [] { return name.c_str(); };
    EXPECT_EQ(ExecEditSource(), 0);
    EXPECT_EQ(Args(), (std::vector<std::string>{"17", file}));
}

TEST_F(Editor, UserTemplateAndItsFallback) {
    std::string file = dir + "/demo.c";
    std::ofstream(file) << "int main;\n";
    static std::string name;
    name = file;
    src_services.cur_source = [] { return name.c_str(); };
    struct Case {
        std::string editor;
        std::vector<std::string> args;
    } const cases[] = {
        {"rudedez +%d \\-\\ x %s", {"+17", "- x", file}},
        {"no_such_editor_qpk %d", {"17", file}},  // falls through to the built-in one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.editor);
        // Without this, Args() would find the previous row's file at once and return its
        // arguments.
        std::remove(out.c_str());
        SetRes("editor", c.editor.c_str());
        ExecEditSource();
        EXPECT_EQ(Args(), c.args);
    }
}

// Only "prog.c" exists on disk while the current source is named "prog.ol", so the editor must be
// given the name with the extension replaced.
TEST_F(Editor, MissingOlSourceOpensTheCFile) {
    std::ofstream(dir + "/prog.c") << "int x;\n";
    static std::string name;
    name = dir + "/prog.ol";
    src_services.cur_source = [] { return name.c_str(); };
    ExecEditSource();
    EXPECT_EQ(Args(), (std::vector<std::string>{"17", dir + "/prog.c"}));
}

TEST_F(Editor, NoSourceIsAnErrorBox) {
    GuiUp up;
    up.Enter();
    src_services.cur_source = []() -> const char * { return nullptr; };
    EXPECT_EQ(ExecEditSourceOk(), 0);
    // Empties the record of boxes, so the count below covers only what ExecEditSource() shows.
    xvt_test_boxes_take();
    ExecEditSource();
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Cannot edit source file: No source file open."), std::string::npos);
    up.Leave();
}

// Both kinds of children are alive or waiting to be collected at the same time. A reaper that
// waited for any child would swallow the status 7 and leave the waitpid below with nothing to
// return.
TEST_F(Editor, ReaperLeavesOtherChildrenAlone) {
    // A child that is not an editor: its status stays for its owner.
    pid_t other = fork();
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test process.
    if (other == 0)
        _exit(7);
    ASSERT_GT(other, 0);
    static std::string name;
    name = dir + "/demo.c";
    std::ofstream(name) << "x\n";
    src_services.cur_source = [] { return name.c_str(); };
    ExecEditSource();
    ASSERT_FALSE(Args().empty());
    // The editor ends; the reaper runs on its SIGCHLD (and once more here).
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The script may still be exiting after its file appears, so the reaper is called again until
    // no editor is counted or the deadline passes.
    while (EditorChildCount() > 0 && std::chrono::steady_clock::now() < until) {
        ReapChildren(SIGCHLD);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(EditorChildCount(), 0);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
