// The call-backs that need no target: the slash quoting of expressions, the
// library's settings and the refusals that keep them sound, the error mode,
// the reporter and the messages.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gui/shell/notify.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "support/res.h"

// Message boxes, as (level, text), also printed (a dying child shows them).
namespace {
// The notify below adds to this list and the KdiReporter fixture empties it before each of its
// tests, so an expected count never includes boxes from an earlier test.
std::vector<std::pair<int, std::string>> vBoxes;
}

// Takes the place of the shell's message box and answers at once: OK when OK is the default
// button, NO for every other default. A null format gives an empty text, and a text over 4095
// characters is cut.
int notify(int level, int, int defaultButton, const char *fmt, ...) {
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    vBoxes.emplace_back(level, text);
    fprintf(stderr, "%s\n", text);
    return defaultButton == NOTIFY_BTN_OK ? NOTIFY_ANS_OK : NOTIFY_ANS_NO;
}

namespace {

TEST(KdiQuoteSlashes, DoublesOnlyTheSlashesOfPlainText) {
    // A slash inside single or double quotes stays single, and a backslash shields the character
    // after it. In "a\"/b"/ the escaped quote does not end the string, so the first slash is still
    // quoted and only the last one is doubled.
    const std::pair<const char *, const char *> cases[] = {
        {"a/b", "a//b"},
        {"a/b/c", "a//b//c"},
        {"", ""},
        {"\"a/b\"/c", "\"a/b\"//c"},
        {"'/'/x", "'/'//x"},
        {"\\/x", "\\/x"},
        {"\"a\\\"/b\"/", "\"a\\\"/b\"//"},
        {"'a\\'/b'/", "'a\\'/b'//"},
        {"\"it's/\"/", "\"it's/\"//"},
        {"'say \"/\"'/", "'say \"/\"'//"},
    };
    for (const auto &[in, out] : cases) {
        char *q = kdi_quote_slashes(in);
        ASSERT_NE(q, nullptr);
        EXPECT_STREQ(q, out) << in;
        // The result is heap memory that the caller releases with free, even for an empty input;
        // only a null input gives null.
        free(q);
    }
    EXPECT_EQ(kdi_quote_slashes(nullptr), nullptr);
}

struct KdiSettings : ::testing::Test {
    void TearDown() override {
        // Settings outlive a test, so every short name used here is deleted, or a later test would
        // read its value.
        for (const char *name : {"foo", "kdi_foo", "kdi_\\foo", "kdi_bar"})
            DeleteRes(name);
    }
};

TEST_F(KdiSettings, NamesGetThePrefixUnlessTheyBeginWithABackslash) {
    SetRes("foo", "plain");
    SetRes("kdi_foo", "prefixed");
    EXPECT_STREQ(kdi_cb_get_setting("\\foo"), "plain");
    EXPECT_STREQ(kdi_cb_get_setting("foo"), "prefixed");
    // An empty value counts as not set: the call-back answers null, just as for an unknown name.
    SetRes("kdi_foo", "");
    EXPECT_EQ(kdi_cb_get_setting("foo"), nullptr);
    EXPECT_EQ(kdi_cb_get_setting("nosuch"), nullptr);

    EXPECT_EQ(kdi_cb_set_setting("bar", "1 2 3"), 0u);
    EXPECT_STREQ(GetRes("kdi_bar"), "1 2 3");
    EXPECT_EQ(kdi_cb_set_setting("\\foo", "again"), 0u);
    EXPECT_STREQ(GetRes("foo"), "again");
}

TEST_F(KdiSettings, DeletingAlwaysUsesThePrefix) {
    SetRes("foo", "kept");
    SetRes("kdi_\\foo", "gone");
    const char *name = "\\foo";
    // Unlike reading and setting, deleting does not strip the backslash: "\foo" removes kdi_\foo
    // and leaves foo alone. Success is the caller's own pointer handed back, compared here by
    // address.
    EXPECT_EQ(kdi_cb_delete_setting(name), name);
    EXPECT_STREQ(GetRes("foo"), "kept");
    EXPECT_STREQ(GetRes("kdi_\\foo"), "");
}

TEST_F(KdiSettings, NamesAndValuesThatWouldBreakTheSettingsFileAreRefused) {
    std::string longName(252, 'n');  // "kdi_" and 252 characters make 256
    std::string fits(251, 'n');
    EXPECT_EQ(kdi_cb_get_setting(longName.c_str()), nullptr);
    EXPECT_EQ(kdi_cb_set_setting(longName.c_str(), "x"), 2u);
    EXPECT_EQ(kdi_cb_delete_setting(longName.c_str()), nullptr);
    // A backslash name gets no prefix, so here the 256 characters after it are too many by
    // themselves.
    EXPECT_EQ(kdi_cb_set_setting(("\\" + std::string(256, 'n')).c_str(), "x"), 2u);
    EXPECT_EQ(kdi_cb_set_setting(fits.c_str(), "x"), 0u);
    EXPECT_STREQ(kdi_cb_get_setting(fits.c_str()), "x");
    DeleteRes(("kdi_" + fits).c_str());

    // A colon ends the name in a "name: value" line, control characters would spoil the line, and
    // a lone backslash leaves no name at all.
    for (const char *name : {"a:b", "a\nb", "a\tb", "\\", "\\x:y", "a\x7f"})
        EXPECT_EQ(kdi_cb_set_setting(name, "x"), 2u) << name;
    // A line break inside a value would start a new line, so the last value could slip in a
    // cpu_type setting of its own.
    for (const char *value : {"1\n", "1\r2", "\ncpu_type: DSP56301"})
        EXPECT_EQ(kdi_cb_set_setting("bar", value), 2u);
    EXPECT_STREQ(GetRes("kdi_bar"), "");
    EXPECT_EQ(kdi_cb_set_setting(nullptr, "x"), 2u);
    EXPECT_EQ(kdi_cb_get_setting(nullptr), nullptr);
}

struct KdiReporter : ::testing::Test {
    void SetUp() override {
        vBoxes.clear();
        kdi_error_mode = KDI_ERRORS_QUIET;
    }
    void TearDown() override { kdi_error_mode = KDI_ERRORS_QUIET; }
};

TEST_F(KdiReporter, TheLibrarysModeIsKeptAndUnknownModesAreQuiet) {
    const std::pair<uint32_t, int> cases[] = {{1, 1}, {2, 2}, {0, 0}, {7, 0}, {0xffffffffu, 0}};
    for (const auto &[mode, stored] : cases) {
        // The answer echoes the mode asked for even when another is stored: 7 comes back as 7
        // while quiet, 0, is kept.
        EXPECT_EQ(kdi_cb_set_error_mode(mode), mode);
        EXPECT_EQ(kdi_error_mode, stored) << mode;
    }
}

TEST_F(KdiReporter, QuietAndMessageModes) {
    EXPECT_EQ(kdi_report(KDI_LEVEL_NOTICE, "n"), 0);
    EXPECT_EQ(kdi_report(KDI_LEVEL_ERROR, "Internal error"), 1);
    EXPECT_TRUE(vBoxes.empty());

    kdi_cb_set_error_mode(KDI_ERRORS_MESSAGES);
    EXPECT_EQ(kdi_report(KDI_LEVEL_NOTICE, "a notice"), 0);
    // The %s must arrive untouched, which shows that the message is passed as an argument and not
    // as the format.
    EXPECT_EQ(kdi_report(KDI_LEVEL_ERROR, "Internal error %s"), 1);
    ASSERT_EQ(vBoxes.size(), 2u);
    EXPECT_EQ(vBoxes[0], std::make_pair((int)NOTIFY_NOTE, std::string("a notice")));
    EXPECT_EQ(vBoxes[1], std::make_pair((int)NOTIFY_ERROR, std::string("Internal error %s")));
}

TEST_F(KdiReporter, StrictModeFatalReportsAndUnknownLevelsEndTheProgram) {
    // The threadsafe style runs the test program anew for each child, and the patterns are matched
    // against what the child prints to stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kdi_cb_set_error_mode(KDI_ERRORS_STRICT);
            kdi_report(KDI_LEVEL_ERROR, "Internal error");
        },
        ::testing::ExitedWithCode(1), "QPK error - Internal error\n");
    EXPECT_EXIT(kdi_report(KDI_LEVEL_FATAL, "Out of memory! %d"), ::testing::ExitedWithCode(1),
                "QPK error - Out of memory! %d\n");
    // The message itself is shown first and the complaint about the level after it, so the text is
    // not lost.
    EXPECT_EXIT(kdi_report(5, "what level"), ::testing::ExitedWithCode(1),
                "^what level\nQPK error - Unknown error level\n");
}

TEST_F(KdiReporter, AMessageIsAnErrorBox) {
    EXPECT_EQ(kdi_cb_show_message("50% done"), 0u);
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0], std::make_pair((int)NOTIFY_ERROR, std::string("50% done")));
    EXPECT_EQ(kdi_cb_not_available(), 2u);
}

}  // namespace
