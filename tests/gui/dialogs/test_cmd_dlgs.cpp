// The command dialogs' pieces that need no dialog: the go-to line reader
// and the search entry point, which searches at once with a known text and
// otherwise opens the search dialog (a recording opener in its place), on a
// recording fake of the interpreter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "gui/dialogs/cmd_dlgs.h"
#include "gui/shell/invoke.h"
#include "gui/testing/fake_interp.h"
#include "gui/windows/windows.h"
#include "target/target.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

TEST(GotoLine, TheNumberAtTheStartIsTheCommand) {
    // Blanks around the number and a plus sign are dropped, and no number at all means 0. The
    // first character after the number that is not a blank is reported, so "12 3" complains about
    // the 3.
    struct Case {
        const char *text;
        bool ok;
        const char *result;  // the command, or the message
    } cases[] = {
        {"42 ", true, "42"},
        {"  +7\t", true, "7"},
        {"-3", true, "-3"},
        {"", true, "0"},
        {"   ", true, "0"},
        {"4x2", false, "'x' is not a digit"},
        {"x", false, "'x' is not a digit"},
        {"12 3", false, "'3' is not a digit"},
        {"42;q", false, "';' is not a digit"},
        {"99999999999999999999", false, "The line number 99999999999999999999 is out of range."},
        {"-99999999999999999999", false, "The line number -99999999999999999999 is out of range."},
    };
    for (const Case &c : cases) {
        // Both texts start as "unset", so a call that fills in neither the command nor the message
        // is noticed.
        std::string command = "unset", error = "unset";
        EXPECT_EQ(goto_line_command(c.text, &command, &error), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(c.ok ? command : error, c.result) << '"' << c.text << '"';
    }
}

struct Opened {
    int count = 0;
    void *arg = nullptr;
} vOpened;

// Takes the place of the search dialog's opener: it counts the call and keeps the argument, and no
// dialog appears.
long RecordOpen(void *arg) {
    vOpened.count++;
    vOpened.arg = arg;
    return 0;
}

int vFreed;
// The release function that travels in each request. It frees the memory taken by Request and
// counts, so a test can see that a record is released exactly once.
void Free(XXSearchRecord *r) {
    vFreed++;
    std::free(r);
}

// Builds a zeroed record on the heap. Whoever passes it to XXSearch gives it away and must not
// touch it afterwards, because it is released through free_fn.
XXSearchRecord *Request(const char *text, long direction) {
    auto *r = static_cast<XXSearchRecord *>(std::calloc(1, sizeof(XXSearchRecord)));
    std::snprintf(r->text, sizeof r->text, "%s", text);
    r->direction = direction;
    r->free_fn = Free;
    return r;
}

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        // The last text and direction outlive a search, so they are cleared before and after each
        // test.
        search_state_reset();
        vOpened = Opened{};
        vFreed = 0;
        row = invoke_row(135);
        ASSERT_NE(row, nullptr);
        // The row belongs to the program's own table and is changed in place. The whole row is
        // kept, so TearDown can put back both openers with one assignment.
        saved = *row;
        row->open = RecordOpen;
        row->open2 = nullptr;
        win = xvt_win_create(W_DOC, "Source", nullptr, nullptr, 0);
    }
    void TearDown() override {
        *row = saved;
        search_state_reset();
    }
    fake_interp::Scope fake;
    InvokeRow *row = nullptr;
    InvokeRow saved{};
    WINDOW win = nullptr;
};

TEST_F(Search, WithoutAKnownTextTheDialogOpensAlsoWithoutAsking) {
    XXSearch(win, nullptr, 0);
    EXPECT_EQ(vOpened.count, 1);
    EXPECT_EQ(vOpened.arg, win);
    // An empty text in a request is no text either, so with nothing remembered the dialog opens.
    // The request is still released.
    XXSearch(win, Request("", 2), 0);
    EXPECT_EQ(vOpened.count, 2);
    EXPECT_EQ(vFreed, 1);
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(Search, ARequestSetsTextAndDirectionAndIsReleased) {
    // The steps share one search state and must run in this order: each one builds on the text and
    // direction left by those before it. A "/" in the line searches forward, a "?" backward.
    struct Step {
        const char *text;
        long direction;
        int ask;
        std::vector<std::string> lines;  // issued by this step
        int opened;                      // dialogs opened by this step
    } steps[] = {
        {"main", 0, 0, {"/main"}, 0},   // forward at first
        {"", 1, 0, {"?main"}, 0},       // an empty text keeps the last one
        {"loop", 0, 0, {"?loop"}, 0},   // direction 0 keeps backward
        {"x", 7, 0, {"/x"}, 0},         // any other value is forward
        {"y", 1, 1, {}, 1},             // asking opens the dialog instead
    };
    for (const Step &s : steps) {
        fake.interp.lines.clear();
        // The counters run through the whole test, so each step is judged by how much they grew.
        int opened = vOpened.count, freed = vFreed;
        XXSearch(win, Request(s.text, s.direction), s.ask);
        EXPECT_EQ(fake.interp.lines, s.lines) << s.text;
        EXPECT_EQ(vOpened.count - opened, s.opened) << s.text;
        EXPECT_EQ(vFreed - freed, 1) << s.text;
    }
    // The last step only opened the dialog, yet its text and direction were stored.
    EXPECT_EQ(search_command_text(), "?y");
    fake.interp.lines.clear();
    // Without a record the remembered text is searched at once in the remembered direction.
    XXSearch(win, nullptr, 0);
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"?y"});
}

TEST_F(Search, ARequestTextWithoutTerminatorIsTakenUpTo200Characters) {
    auto *r = Request("", 0);
    // Overwrites the terminator as well, so the reader has to stop by its own limit of 200
    // characters and not by finding an end.
    std::memset(r->text, 'a', sizeof r->text);
    XXSearch(win, r, 0);
    ASSERT_EQ(fake.interp.lines.size(), 1u);
    EXPECT_EQ(fake.interp.lines[0], "/" + std::string(200, 'a'));
}

}  // namespace

// --- The macro copy's lines and the macro file reader --------------------------------

namespace {

using Lines = std::vector<std::string>;

TEST(MacroLines, DeletedFirstThenChangedWithTheBodyQuotedOnOneLine) {
    struct Case {
        const char *what;
        // The two flags after name and body are changed and existing. A changed macro that exists
        // is sent with "!", a new one without, and an unchanged one not at all.
        std::vector<UdfEditEntry> working, deleted;
        // The deletions come first, so a macro deleted and made anew is gone when its "set"
        // arrives and needs no "!". In a body a bare quote gets a backslash, one already escaped
        // is left alone, and each line end or tab becomes one blank.
        Lines lines;
    } cases[] = {
        {"an edited macro", {{"m", "s", true, true}}, {}, {"set m! \"s\""}},
        {"a new macro", {{"m", "s", true, false}}, {}, {"set m \"s\""}},
        {"unchanged ones send nothing", {{"a", "x", false, true}}, {}, {}},
        {"deleted and made anew", {{"m", "n", true, false}}, {{"m", "s", false, true}},
         {"unset m!", "set m \"n\""}},
        {"inner quotes", {{"m", "echo \"hi\"", true, false}}, {}, {"set m \"echo \\\"hi\\\"\""}},
        {"an escaped quote stays", {{"m", "echo \\\"x", true, false}}, {}, {"set m \"echo \\\"x\""}},
        {"a first quote is escaped too", {{"m", "\"x", true, false}}, {}, {"set m \"\\\"x\""}},
        {"line ends become blanks", {{"m", "s\nn\r\tq", true, false}}, {}, {"set m \"s n  q\""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(udf_change_lines(c.working, c.deleted), c.lines) << c.what;
}

TEST(MacroLines, ALongBodyIsCutWithoutLeavingAnEscapeOpen) {
    std::string body(5000, 'a');
    Lines lines = udf_change_lines({{"m", body, true, false}}, {});
    ASSERT_EQ(lines.size(), 1u);
    // The body is cut to 3996 bytes, and the closing quote is still added after it.
    EXPECT_EQ(lines[0], "set m \"" + std::string(3996, 'a') + "\"");
    // A quote whose escape would be the last kept byte goes whole.
    body = std::string(3995, 'a') + "\"b";
    lines = udf_change_lines({{"m", body, true, false}}, {});
    EXPECT_EQ(lines[0], "set m \"" + std::string(3995, 'a') + "\"");
    // A long name leaves the line within its room.
    std::string name(200, 'n');
    lines = udf_change_lines({{name, std::string(5000, 'a'), true, true}}, {});
    // A 200-character name with a full 3996-byte body would make 4 + 200 + 3 + 3996 + 1 = 4204
    // bytes, so the body has to give way to the name.
    EXPECT_LE(lines[0].size(), 4095u);
    EXPECT_EQ(lines[0].back(), '"');
}

// Turns the entries into "name=body" texts, so a whole list can be compared at once and in its
// order.
std::vector<std::string> Names(const std::vector<UdfEditEntry> &list) {
    std::vector<std::string> out;
    for (const UdfEditEntry &e : list)
        out.push_back(e.name + "=" + e.body);
    return out;
}

const char kSyntax[] = "\n Macro syntax:\n   set macro_name \"commands\"";

TEST(MacroFile, LinesAreImportedInNameOrderAndBadOnesReported) {
    struct Case {
        const char *what;
        // A bad definition costs only its own line, and reading goes on after it. A line that is
        // not a "set" ends the reading, but the macros read before it are kept. For a name met
        // twice the first definition wins.
        std::string text;
        std::vector<std::string> entries;  // name=body, with "old=x" there before
        Lines messages;
    } cases[] = {
        {"two macros", "set b \"s\"\n  set a \"n;n\"\n", {"a=n;n", "b=s", "old=x"}, {}},
        {"the body ends at the last quote", "set q \"echo \\\"x\\\"\"  \n", {"old=x", "q=echo \\\"x\\\""}, {}},
        {"a line end of CR LF", "set c \"s\"\r\n", {"c=s", "old=x"}, {}},
        {"a macro already there", "set old \"y\"\n", {"old=x"},
         {"Macro 'old' is already defined.\nRetaining old macro definition"}},
        {"the same name twice in the file", "set d \"1\"\nset d \"2\"\n", {"d=1", "old=x"},
         {"Macro 'd' is already defined.\nRetaining old macro definition"}},
        {"no closing quote", "set e \"s\n", {"old=x"},
         {"Skipping macro 'e': empty or invalid definition." + std::string(kSyntax)}},
        {"an empty body", "set e \"\"\nset f \"1\"\n", {"f=1", "old=x"},
         {"Skipping macro 'e': empty or invalid definition." + std::string(kSyntax)}},
        {"no quote", "set e s\n", {"old=x"},
         {"Skipping macro 'e': empty or invalid definition." + std::string(kSyntax)}},
        {"a line longer than the reader takes", "set g \"" + std::string(300, 's') + "\"\nset h \"1\"\n",
         {"h=1", "old=x"}, {"Skipping macro 'g': empty or invalid definition." + std::string(kSyntax)}},
        {"a corrupt line stops the reading", "set i \"1\"\nprint 3\nset j \"2\"\n", {"i=1", "old=x"},
         {"Corrupt macro file, stop reading file" + std::string(kSyntax)}},
        {"an empty line is corrupt too", "\nset j \"2\"\n", {"old=x"},
         {"Corrupt macro file, stop reading file" + std::string(kSyntax)}},
    };
    for (const Case &c : cases) {
        // The list already holds one macro, so each case also shows where new names are sorted in
        // beside it and that its body is not overwritten.
        std::vector<UdfEditEntry> list{{"old", "x", false, true}};
        Lines messages;
        load_macro_definitions(c.text, &list, &messages);
        EXPECT_EQ(Names(list), c.entries) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
        for (const UdfEditEntry &e : list)
            if (e.name != "old") {
                // Imported entries are marked changed but not existing, which makes
                // udf_change_lines send them as new macros, without "!".
                EXPECT_TRUE(e.changed) << c.what;
                EXPECT_FALSE(e.existing) << c.what;
            }
    }
}

TEST(MacroFile, ALongNameIsShownCut) {
    std::string name(400, 'n');
    std::vector<UdfEditEntry> list;
    Lines messages;
    load_macro_definitions("set " + name + " \"x\"\n", &list, &messages);
    ASSERT_EQ(messages.size(), 1u);
    // The message shows 254 of the 400 characters. The macro is refused for its long name although
    // its body "x" would do.
    EXPECT_EQ(messages[0], "Skipping macro '" + name.substr(0, 254) + "': empty or invalid definition." + kSyntax);
    EXPECT_TRUE(list.empty());
}

}  // namespace

// --- The display-format suffix and the result rows ---------------------------------

namespace {

struct Parsed {
    std::string expr;
    int count, size, row;
    char letter;
    // Compares all five values at once. The output operator below lets a failed comparison print
    // them by name.
    bool operator==(const Parsed &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Parsed &p) {
    return os << '"' << p.expr << "\" count " << p.count << " size " << p.size << " row " << p.row << " letter "
              << p.letter;
}

class Suffix : public ::testing::Test {
protected:
    // The target pointer is global and the tests set it, so it is put back after each one.
    void SetUp() override { saved = vcpuTarget; }
    void TearDown() override { vcpuTarget = saved; }
    // Parses from a request whose earlier values are 9, and the letter 'n'.
    Parsed Parse(const char *text, int parse) {
        ExprEvalRequest req{};
        std::snprintf(req.expr, sizeof req.expr, "n/n");
        // The letter is kept outside the request, so it would carry over from the case before.
        // Parsing "n/n" first gives each case the same start.
        parse_display_format_suffix(&req, 1);  // the letter back to 'n'
        std::snprintf(req.expr, sizeof req.expr, "%s", text);
        // No case expects a 9 from its text, so a 9 in the result shows a value that the parser
        // left alone.
        req.count = req.size = req.formatRow = 9;
        parse_display_format_suffix(&req, parse);
        return {req.expr, req.count, req.size, req.formatRow, expr_dlg_format_letter()};
    }
    CpuTarget *saved = nullptr;
};

TEST_F(Suffix, CountLetterAndSizeAreReadAndCutOff) {
    // Without a target there is no fractional type, so "p/r" below falls back to row 0 and the
    // letter 'n'.
    vcpuTarget = nullptr;
    // A suffix is a count, a letter and a size: "buf/4x2" gives 4, 'x' and 2. A double slash does
    // not start one, so "a//b/t" is cut at its last slash. In "p/ 4" the blank stands as an
    // unknown letter, which makes the 4 a size. A count too large stops at 2147483647.
    struct Case {
        const char *text;
        Parsed parsed;
    } cases[] = {
        {"buf/4x2", {"buf", 4, 2, 5, 'x'}},
        {"buf/x", {"buf", 0, 0, 5, 'x'}},
        {"a//b", {"a//b", 9, 9, 9, 'n'}},
        {"a//b/t", {"a//b", 0, 0, 1, 't'}},
        {"p/12", {"p", 12, 0, 9, 'n'}},     // count alone: row and letter stay
        {"p/", {"p", 0, 0, 9, 'n'}},
        {"p/3q8", {"p", 3, 8, 0, 'n'}},      // an unknown letter is Normal
        {"p/ 4", {"p", 0, 4, 0, 'n'}},
        {"p/r", {"p", 0, 0, 0, 'n'}},        // no fractional type: no such row
        {"p/99999999999999x", {"p", 2147483647, 0, 5, 'x'}},
        {"plain", {"plain", 9, 9, 9, 'n'}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Parse(c.text, 1), c.parsed) << c.text;
}

TEST_F(Suffix, WithoutParsingOnlyTheCutIsMade) {
    // The suffix still goes from the text, but the count, size, row and letter keep their earlier
    // values.
    EXPECT_EQ(Parse("buf/4x2", 0), (Parsed{"buf", 9, 9, 9, 'n'}));
    EXPECT_EQ(Parse("a//b", 0), (Parsed{"a//b", 9, 9, 9, 'n'}));
}

TEST_F(Suffix, TheFractionalRowExistsWithTheTargetsFractionalType) {
    // Static, because the global pointer still refers to it after the test body has ended, until
    // TearDown puts the old one back.
    static CpuTarget cpu{};
    cpu.cbFract = 3;
    vcpuTarget = &cpu;
    EXPECT_EQ(Parse("p/r", 1), (Parsed{"p", 0, 0, 13, 'r'}));
}

TEST(ResultRows, LinesBecomeRowsAndLongOnesAreSplit) {
    struct Case {
        const char *what;
        // Pieces are joined until a line end completes a row, so "x = " and "1\n" give one row.
        // Text after the last line end gives none.
        std::vector<std::string> pieces, rows;
    } cases[] = {
        {"no line end", {"x = 1"}, {}},
        {"pieces of one line", {"x = ", "1\n"}, {"x = 1"}},
        {"two lines in one piece", {"a\nb\n"}, {"a", "b"}},
        {"an empty line", {"\n"}, {""}},
        {"a last part without line end", {"a\nb"}, {"a"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expr_result_rows(c.pieces), c.rows) << c.what;
    // A row holds at most 999 characters: 2500 are split into 999, 999 and 502.
    std::vector<std::string> rows = expr_result_rows({std::string(2500, 'z') + "\n"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], std::string(999, 'z'));
    EXPECT_EQ(rows[1], std::string(999, 'z'));
    EXPECT_EQ(rows[2], std::string(502, 'z'));
}

}  // namespace
