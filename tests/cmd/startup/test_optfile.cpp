// Option files, argument quoting and the identification banner.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cmd/optfile.h"
#include "cmd/startup/startup_testing.h"

namespace {

// Checks how option files are expanded into an argument vector, how arguments are quoted for them
// and how the banner line is laid out. Expand runs af_read_cmd_file on heap copies of its words
// and returns the result, while record_error collects the messages in this shared vector. The
// fixture clears the vector and installs the handler before each test, and its scratch directory
// is the working directory, so option files are named without a path. The banner tests call
// id_header directly or run the built program through a pipe.
std::vector<std::string> errors;

// Returns to the caller, so expansion goes on after an error and the remaining words can still be
// checked.
void record_error(int code, const char *name) {
    char text[600];
    errors.push_back(af_error_message(code, name, text, sizeof text));
}

// Expands words with a handler that records the errors; the words after.
std::vector<std::string> Expand(std::initializer_list<const char *> words) {
    Args args(words);
    int argc = args.argc();
    char **argv = args.argv();
    af_read_cmd_file(&argc, &argv);
    std::vector<std::string> out;
    for (int i = 0; i < argc; i++)
        out.push_back(argv[i] ? argv[i] : "(null)");
    // A replaced vector was allocated by the expansion, so its words and the array are freed here;
    // an unchanged one still belongs to args.
    if (argv != args.argv()) {
        for (int i = 0; i < argc; i++)
            free(argv[i]);
        free(argv);
    }
    return out;
}

struct OptFile : ::testing::Test {
    ScratchDir dir;
    void SetUp() override {
        errors.clear();
        // The expansion settings are global: without a reset, the empty option name set by one
        // test would switch expansion off in the next.
        af_reset();
        af_set_error_handler("mfk", record_error);
    }
    void TearDown() override { af_reset(); }
};

using V = std::vector<std::string>;

TEST_F(OptFile, WordsOfTheFileReplaceTheOption) {
    dir.write("opts", "-a 10\n\"-sd src dir\"\n");
    EXPECT_EQ(Expand({"qpk", "-f", "opts", "x"}), (V{"qpk", "-a", "10", "-sd src dir", "x"}));
    // The file name may also be joined to the option.
    EXPECT_EQ(Expand({"qpk", "-fopts"}), (V{"qpk", "-a", "10", "-sd src dir"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(OptFile, NestedFilesAreExpandedInPlace) {
    dir.write("inner", "b c");
    dir.write("outer", "a -f inner d");
    EXPECT_EQ(Expand({"qpk", "-f", "outer", "e"}), (V{"qpk", "a", "b", "c", "d", "e"}));
}

// Many short words in a file that names itself: every word of every pass
// arrives in order (the vector grows many times over within one pass).
TEST_F(OptFile, ManyShortWordsOfANestedFileAllArrive) {
    std::string text = "-f inner";
    for (int i = 0; i < 50000; i++)
        text += " " + std::to_string(i % 10);
    dir.write("outer", text);
    dir.write("inner", "x y");
    V out = Expand({"qpk", "-f", "outer"});
    // Three words stand ahead of the digits: qpk, and the x and y that replaced "-f inner".
    ASSERT_EQ(out.size(), 3u + 50000u);
    EXPECT_EQ(out[1], "x");
    EXPECT_EQ(out[2], "y");
    for (int i = 0; i < 50000; i++)
        ASSERT_EQ(out[3 + i], std::to_string(i % 10)) << i;
    EXPECT_TRUE(errors.empty());
}

TEST_F(OptFile, OptionWithoutFileIsReportedAndStartUpGoesOn) {
    EXPECT_EQ(Expand({"qpk", "x", "-f"}), (V{"qpk", "x"}));
    EXPECT_EQ(errors, (V{"option -f used without file"}));
}

TEST_F(OptFile, UnreadableFileInsertsNothing) {
    EXPECT_EQ(Expand({"qpk", "-f", "nosuch", "y"}), (V{"qpk", "y"}));
    EXPECT_EQ(errors, (V{"error for file \"nosuch\""}));
}

TEST_F(OptFile, FileNamingItselfStopsAtTheNestingLimit) {
    dir.write("self", "a -f self");
    // One pass gives qpk, a, -f, self and two give qpk, a, a, -f, self, so n passes leave n + 3
    // words.
    V out = Expand({"qpk", "-f", "self"});
    EXPECT_EQ(errors, (V{"maximum nesting of command files reached"}));
    // One "a" per pass and the option left for the pass that did not run.
    EXPECT_EQ(out.size(), 1u + AF_MAX_PASSES + 2u);
}

TEST_F(OptFile, FileNamingItselfTwiceIsBoundedInSize) {
    // Each pass doubles the vector: without a bound 25 passes would build
    // tens of millions of arguments.
    dir.write("twice", "-f twice -f twice");
    V out = Expand({"qpk", "-f", "twice"});
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "not enough memory available");
    // The limit counts bytes, so it is divided by the pointer size to get a number of words.
    EXPECT_LT(out.size(), (size_t)AF_EXPANSION_MAX / sizeof(char *));
}

TEST_F(OptFile, LargeFileNamingItselfTwiceIsBoundedInReading) {
    // Few words but much to read: the words fit long after reading stops.
    dir.write("wide", std::string(200000, ' ') + "-f wide -f wide");
    // Pass n opens the file 2^(n-1) times at about 200 KB each: pass 8 alone would read some 25 MB
    // while the vector still holds 257 words.
    V out = Expand({"qpk", "-f", "wide"});
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "not enough memory available");
    EXPECT_LT(out.size(), 1000u);
}

TEST_F(OptFile, QuotingAndLineJoining) {
    struct Row {
        const char *text;
        V words;
    } rows[] = {
        {"one\\\n    two", {"onetwo"}},                       // joined, leading blanks dropped
        {"'a b' \"c'd\"", {"a b", "c'd"}},
        {"\"x\ny\"", {"x y"}},                                 // a line end in quotes is a blank
        {"'a\\b'", {"a\\b"}},                                  // backslash kept with its character
        {"a\\b", {"a\\b"}},
        {"'p\\\nq'", {"pq"}},                                  // continuation inside quotes
        {"end\\", {"end\\"}},                                  // backslash at the end of the file
        {"ab'c d'ef", {"abc def"}},
        {"\r\n\t  word \r\n", {"word"}},
    };
    for (const Row &r : rows) {
        dir.write("q", r.text);
        V want{"qpk"};
        want.insert(want.end(), r.words.begin(), r.words.end());
        EXPECT_EQ(Expand({"qpk", "-f", "q"}), want) << r.text;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(OptFile, OpenQuoteAndOverlongWordAreReported) {
    dir.write("q", "'never closed");
    // The text read up to the end of the file is still delivered as a word.
    EXPECT_EQ(Expand({"qpk", "-f", "q"}), (V{"qpk", "never closed"}));
    EXPECT_EQ(errors, (V{"missing terminating quote"}));
    errors.clear();
    dir.write("long", std::string(AF_WORD_MAX + 5, 'w'));
    V out = Expand({"qpk", "-f", "long"});
    EXPECT_EQ(errors, (V{"argument too long"}));
    ASSERT_EQ(out.size(), 3u);
    // An overlong word is split, not dropped: the first AF_WORD_MAX characters form one argument
    // and the other five the next.
    EXPECT_EQ(out[1].size(), (size_t)AF_WORD_MAX);
    EXPECT_EQ(out[2], std::string(5, 'w'));
}

TEST_F(OptFile, ToolCallbackKeepsArgumentPairs) {
    dir.write("opts", "z");
    // The returned count covers the option and its values: 2 passes "-keep" and the first "-f"
    // through untouched, 0 leaves a word to the expansion, so only the second "-f" names a file.
    af_set_tool_callback([](char **arg, char **) { return strcmp(*arg, "-keep") == 0 ? 2 : 0; });
    EXPECT_EQ(Expand({"qpk", "-keep", "-f", "-f", "opts"}), (V{"qpk", "-keep", "-f", "z"}));
}

TEST_F(OptFile, ExpansionOffWithoutOptionText) {
    af_set_option_name("");
    EXPECT_EQ(Expand({"qpk", "-f", "opts"}), (V{"qpk", "-f", "opts"}));
}

// Reading back what af_convert_argument made gives the text, whatever quotes
// and backslashes it holds.
TEST_F(OptFile, ConvertedArgumentReadsBackUnchanged) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(35);
    const char alphabet[] = "ab '\"\\ -";
    for (int round = 0; round < 400; round++) {
        std::string text;
        // At least one character: an empty text converts to an empty string without quotes, which
        // is checked after the loop instead.
        int len = 1 + (int)(rng() % 12);
        for (int i = 0; i < len; i++)
            text += alphabet[rng() % (sizeof alphabet - 1)];
        char *quoted = af_convert_argument(text.c_str());
        dir.write("rt", quoted);
        V out = Expand({"qpk", "-f", "rt"});
        ASSERT_EQ(out, (V{"qpk", text})) << "text [" << text << "] quoted [" << quoted << "]";
        free(quoted);
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_STREQ(af_convert_argument(""), "");
    EXPECT_STREQ(af_convert_argument(nullptr), "");
}

TEST(OptFileDefaultHandler, ReportsWithToolNameAndEnds) {
    af_reset();
    af_set_error_handler("mfk", nullptr);
    // With a null handler the default one ends the process, so the call runs in a child.
    EXPECT_EXIT(
        {
            Args args({"qpk", "-f"});
            int argc = args.argc();
            char **argv = args.argv();
            af_read_cmd_file(&argc, &argv);
        },
        ::testing::ExitedWithCode(1), "mfk: option -f used without file");
    af_reset();
}

// --- Banner -----------------------------------------------------------------------

TEST(Banner, ProductAtColumnZeroTrailerEndsAtColumn77) {
    const char *line = id_header();
    // Columns 0 to 76 hold text and column 77 the line end, which makes 78 characters.
    ASSERT_EQ(strlen(line), 78u);
    EXPECT_EQ(line[77], '\n');
    EXPECT_EQ(std::string(line).rfind("DSP56xxx debugger v1.0 r00", 0), 0u);
}

TEST(Banner, VersionSwitchPrintsTheLineAndSucceeds) {
    std::string cmd = BuildDir() + "/qpk -V";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // The output is read to its end first; pclose then waits for the program and returns its wait
    // status.
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out.size(), 78u);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.rfind("DSP56xxx debugger", 0), 0u);
}

TEST(Banner, VersionFromAnOptionFile) {
    ScratchDir dir;
    dir.write("opts", "-V");
    // The child starts in the scratch directory, so it finds opts by its bare name, and BuildDir
    // must be an absolute path here.
    std::string cmd = BuildDir() + "/qpk -f opts";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256];
    size_t n = fread(buf, 1, sizeof buf, p);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
    EXPECT_EQ(n, 78u);
}

// Last of the banner tests: the family text stays set.
TEST(Banner, FamilyAndLongTextsStayInsideTheLine) {
    jvr_set_id_family("Family");
    std::string line = id_header();
    EXPECT_EQ(line.rfind("Family DSP56xxx debugger v1.0 r00", 0), 0u);
    jvr_set_id_family(std::string(120, 'F').c_str());
    line = id_header();
    ASSERT_EQ(line.size(), 78u);
    EXPECT_EQ(line.back(), '\n');
    // The version is still there, so an overlong family text loses its own characters and not the
    // trailer's.
    EXPECT_NE(line.find(" v1.0 r00"), std::string::npos);
}

} // namespace
