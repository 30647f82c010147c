// User macros: the expansion of command lines with arguments, protection
// marks and quotes, the expander's errors, definition, listing, deletion
// and the macro file that reads back to the same bodies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expr/expr_testing.h"
#include "expr/hooks.h"
#include "expr/macro.h"
#include "expr/token.h"
#include "gui/shell/notify.h"
#include "support/output.h"

namespace {

// The question box: the answer the test chose, and the question asked.
int vAnswer = NOTIFY_ANS_NO;
std::string vQuestion;

}  // namespace

// Questions get the chosen answer; every other box is printed, as without
// a GUI (the fatal tests read the text).
int notify(int level, int, int, const char *fmt, ...)
{
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    if (level == NOTIFY_QUESTION) {
        vQuestion = text;
        return vAnswer;
    }
    fprintf(level >= NOTIFY_ERROR ? stderr : stdout, "%s\n", text);
    return NOTIFY_ANS_OK;
}

namespace {

class Macro : public ::testing::Test {
protected:
    PrintCapture cap{};
    std::string dir;
    void SetUp() override
    {
        InitUDF();
        DeleteAllUDF();
        print_hook = print_hook_capture_output;
        print_hook_data = &cap;
        char tmpl[] = "/tmp/qpk_macro_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        DeleteAllUDF();
        print_hook = nullptr;
        print_hook_data = nullptr;
        free(cap.text);
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    std::string Output()
    {
        std::string s = cap.text ? std::string(cap.text, (size_t)cap.length) : "";
        free(cap.text);
        cap = PrintCapture{};
        return s;
    }
    // The expansion of src, or the error's text.
    static std::string Expand(const std::string &src)
    {
        static char dst[UDF_CB_EXPANSION];
        std::string error = UErrorText([&] { UDFSbFCmdSb(src.c_str(), dst); });
        return error == "<no error>" ? std::string(dst) : error;
    }
    void Define()
    {
        InsertUDF("m", "print $1 + $2");
        InsertUDF("n", "step");
        Output();
    }
};

TEST_F(Macro, CommandLinesExpand)
{
    Define();
    InsertUDF("q", "echo \"$1\" $1");  // a quoted parameter is not replaced
    InsertUDF("s", "say \"$2\"");      // nor counted: s takes no arguments
    struct Case {
        const char *src, *expansion;
    } cases[] = {
        {"x + y", "x + y"},
        {"m(a, b(c,d)); m(a , b)", "print a + b(c,d); print a  + b"},
        {"m (\"x,)\", (1,2))", "print \"x,)\" + (1,2)"},
        {"n!; n!!; n.x; \"n\"", "n; step!; n.x; \"n\""},
        // "!=" stays a comparison.
        {"print n!=0, n!!=1", "print step!=0, step!=1"},
        // A protected word stays protected when later passes run.
        {"n!; m(n, 1)", "n; print step + 1"},
        {"q(z); s", "echo \"$1\" z; say \"$2\""},
        // An escaped quote does not end a quoted stretch.
        {"print \"a\\\" n\" n", "print \"a\\\" n\" step"},
        // Names of registers, specials, members and digits of numbers are
        // no macro uses.
        {"$n + x.n + (y).n + 0xn", "$n + x.n + (y).n + 0xn"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Expand(c.src), c.expansion) << c.src;
}

TEST_F(Macro, ExpansionErrors)
{
    Define();
    InsertUDF("r", "r");
    InsertUDF("big", std::string(300, 'x').c_str());
    std::string many;
    for (int i = 0; i < 20; i++)
        many += "big ";
    struct Case {
        std::string src;
        const char *error;
    } cases[] = {
        {"m(a)", "not enough args"},
        {"m(a,)", "not enough args"},
        {"m(a, b", "not enough args"},
        {"m(a,b,c)", "too many args"},
        {"m a, b", "missing '('"},
        {"r", "expansion looping"},
        {std::string(5000, 'a'), "expansion too large"},
        {many, "expansion too large"},
    };
    // The text "Macro expansion error: " stands for each message's "%s".
    for (const Case &c : cases)
        EXPECT_EQ(Expand(c.src), std::string("Macro expansion error:  ") + c.error) << c.src.substr(0, 40);
    // The source's last character fits exactly.
    EXPECT_EQ(Expand(std::string(4095, 'a')).size(), 4095u);
}

TEST_F(Macro, DefiningDeletingAndListing)
{
    Define();
    PrintUDFNames();
    EXPECT_EQ(Output(), "m                print $1 + $2\n"
                        "n                step\n");
    InsertUDF("m", "next");
    InsertUDF("a_name_of_twenty_ch", "x");
    EXPECT_EQ(Output(), "Redefining macro: m\n");
    PrintUDFNames();
    EXPECT_EQ(Output(), "a_name_of_twenty_ch  x\n"
                        "m                next\n"
                        "n                step\n");
    PrintUDFBody("n");
    EXPECT_EQ(Output(), "step\n");
    EXPECT_EQ(GetUDFList()->maxArg, 0);
    EXPECT_EQ(UErrorText([] { DeleteUDF("zz"); }), "Unknown macro \"zz\"");
    EXPECT_EQ(UErrorText([] { PrintUDFBody("zz"); }), "Unknown macro \"zz\"");
    DeleteUDF("m");
    EXPECT_EQ(Expand("m"), "m");
    DeleteAllUDF();
    PrintUDFNames();
    EXPECT_EQ(Output(), "No macros defined\n");
    // A deleted name can be defined again.
    InsertUDF("m", "$3 $1");
    EXPECT_EQ(GetUDFList()->maxArg, 3);
    EXPECT_EQ(Expand("m(a,b,c)"), "c a");
}

namespace paging {
std::vector<std::string> events;  // labels shown, keys read and lines printed, in order
std::string keys;                 // the keys to read, one per read ('\n' when used up)
int pageLines;
int PageLines(void) { return pageLines; }
void Label(const char *text) { events.push_back(std::string("label ") + text); }
int Key(void)
{
    int key = keys.empty() ? '\n' : keys[0];
    if (!keys.empty())
        keys.erase(0, 1);
    events.push_back(std::string("key ") + (char)key);
    return key;
}
const char *Line(const char *text, void *)
{
    events.push_back(text);
    return text;
}
}  // namespace paging

TEST_F(Macro, InWindowModeTheListIsPagedInTheMacrosPopUp)
{
    const ExprHooks saved = expr_hooks;
    expr_hooks.macros_page_lines = paging::PageLines;
    expr_hooks.macros_label = paging::Label;
    expr_hooks.macros_key = paging::Key;
    int16_t savedWindows = vfWindows;
    for (const char *name : {"a", "b", "c", "d", "e"})
        InsertUDF(name, "x");
    print_hook = paging::Line;
    const std::string more = "label Press <space> for more, 'q' to quit", quit = "label Press 'q' to quit";
    auto line = [](const char *name) { return std::string(name) + "                x\n"; };
    struct Case {
        int16_t windows;
        int pageLines;
        const char *keys;
        std::vector<std::string> events;
    } cases[] = {
        // Pages of two: a key after each full one, and one at the end.
        {1, 2, " \n", {line("a"), line("b"), more, "key  ", line("c"), line("d"), more, "key \n", line("e"),
                        quit, "key \n"}},
        {1, 2, "Q", {line("a"), line("b"), more, "key Q", quit}},
        {1, 4, "xq", {line("a"), line("b"), line("c"), line("d"), more, "key x", line("e"), quit, "key q"}},
        // A page that holds the whole list asks only at the end.
        {1, 5, "", {line("a"), line("b"), line("c"), line("d"), line("e"), quit, "key \n"}},
        // Without windows the list is printed whole, with no key.
        {0, 2, "q", {line("a"), line("b"), line("c"), line("d"), line("e")}},
    };
    for (const Case &c : cases) {
        vfWindows = c.windows;
        paging::pageLines = c.pageLines;
        paging::keys = c.keys;
        paging::events.clear();
        PrintUDFNames();
        EXPECT_EQ(paging::events, c.events) << c.pageLines << " " << c.keys;
    }
    vfWindows = savedWindows;
    expr_hooks = saved;
    print_hook = print_hook_capture_output;
}

TEST_F(Macro, EchoPrintsTheRestOfTheLine)
{
    const char *line = "echo hello; world";
    const char *pos = line + 5;
    EchoUDF(&pos);
    EXPECT_EQ(Output(), "hello; world\n");
    EXPECT_EQ(*pos, '\0');
}

TEST_F(Macro, TheMacroFileReadsBackToTheSameBodies)
{
    const std::string bodies[] = {
        "print \"x=%d\\n\", x",
        "p a^b; p c\\d",
        "tab\there",
    };
    InsertUDF("b", bodies[1].c_str());
    InsertUDF("a", bodies[0].c_str());
    InsertUDF("c", bodies[2].c_str());
    std::string path = dir + "/macros.cmd";
    SaveAllUDF(path.c_str());
    std::ifstream in(path);
    std::string line;
    const char *names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(std::getline(in, line));
        std::string head = std::string("set ") + names[i] + " \"";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        // The string constant as the tokenizer reads it back.
        const char *cursor = line.c_str() + head.size() - 1;
        char text[257];
        int16_t length = 0;
        ASSERT_EQ(TkFStr(&cursor, text, sizeof text, &length), tkString) << line;
        EXPECT_EQ(std::string(text, (size_t)length), bodies[i]) << line;
        EXPECT_EQ(*cursor, '\0') << line;
    }
    EXPECT_FALSE(std::getline(in, line));
}

TEST_F(Macro, SavingRefusesAndAsks)
{
    std::string path = dir + "/m.cmd";
    EXPECT_EQ(UErrorText([&] { SaveAllUDF(path.c_str()); }), "No macros to save; file not created");
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    InsertUDF("m", "step");
    EXPECT_EQ(UErrorText([] { SaveAllUDF(""); }), "A filename must be specified to the \"save\" command");
    EXPECT_EQ(UErrorText([] { SaveAllUDF(nullptr); }), "A filename must be specified to the \"save\" command");
    { std::ofstream(path) << "keep\n"; }
    vAnswer = NOTIFY_ANS_NO;
    SaveAllUDF(path.c_str());
    EXPECT_EQ(vQuestion, "Macro file \"" + path + "\" exists; do you wish to overwrite it? ");
    std::stringstream kept;
    kept << std::ifstream(path).rdbuf();
    EXPECT_EQ(kept.str(), "keep\n");
    vAnswer = NOTIFY_ANS_YES;
    SaveAllUDF(path.c_str());
    std::stringstream saved;
    saved << std::ifstream(path).rdbuf();
    EXPECT_EQ(saved.str(), "set m \"step\"\n");
    vAnswer = NOTIFY_ANS_NO;
}

TEST_F(Macro, AFileThatCannotBeWrittenIsReported)
{
    InsertUDF("m", "step");
    vAnswer = NOTIFY_ANS_YES;
    EXPECT_EQ(UErrorText([&] { SaveAllUDF(dir.c_str()); }), "Cannot open file \"" + dir + "\"");
    // A full device takes the open but not the text: no silent success.
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(UErrorText([] { SaveAllUDF("/dev/full"); }), "Cannot write file \"/dev/full\"");
    }
    vAnswer = NOTIFY_ANS_NO;
}

}  // namespace
