// Plot-script files: where they are looked for, the size bound, scrambled
// scripts, and the argument lists of screen scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>

#include "exec/process.h"
#include "value/se.h"
#include "value/ty.h"
#include "plot/qel_run.h"
#include "plot/qel_scramble.h"
#include "tests/plot/script_run.h"
#include "tests/testing/scratch.h"

namespace {

// The binary mode and the explicit size keep zero bytes and line ends as given. A failed ASSERT
// leaves this helper, not the test that called it.
void write_file(const std::string &name, const std::string &text)
{
    FILE *f = fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// The tests name their files relative to the current directory, so each one works in a scratch
// directory, entered before it and left after it.
struct QelFile : ::testing::Test {
    TestDir dir;
    void SetUp() override { dir.enter("qelfile"); }
    void TearDown() override { dir.leave(); }
};

TEST_F(QelFile, SizeBound)
{
    // The bound is inclusive: a file of just the maximum size loads, and one byte more is refused.
    write_file("max.qel", std::string(QEL_MAX_SCRIPT_SIZE, 'x'));
    write_file("over.qel", std::string(QEL_MAX_SCRIPT_SIZE + 1, 'x'));
    FILE *f = qel_open_script("max.qel");
    ASSERT_NE(f, nullptr);
    int length = -1;
    // The text comes back in a buffer that the caller frees, with a terminator after its length
    // bytes. The stream stays open for the caller to close.
    char *text = qel_get_script(f, &length, 1);
    fclose(f);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, QEL_MAX_SCRIPT_SIZE);
    EXPECT_EQ(text[length], '\0');
    free(text);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(qel_load_script("over.qel"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "max script size exceeded\n");
    EXPECT_EQ(qel_load_script("missing.qel"), nullptr);
    EXPECT_EQ(qel_get_script(nullptr, &length, 1), nullptr);
}

TEST_F(QelFile, TheQelDirectoryComesFirst)
{
    ASSERT_EQ(mkdir("qel", 0755), 0);
    write_file("x.qel", "outside");
    // The two copies differ in content, so the text that is loaded tells which directory was used.
    write_file("qel/x.qel", "inside");
    write_file("y.qel", "only outside");
    char *text = qel_load_script("x.qel");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "inside");
    free(text);
    // There is no y.qel under qel, so the search falls back to the path as given.
    text = qel_load_script("./y.qel");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "only outside");
    free(text);
    // An absolute path is taken as it stands, and the copy inside qel does not get in its way.
    std::string absolute = dir.dir + "/x.qel";
    text = qel_load_script(absolute.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "outside");
    free(text);
}

TEST_F(QelFile, AnEmptyFileLoadsAndFailsToParse)
{
    write_file("empty.qel", "");
    char *text = qel_load_script("empty.qel");
    // An empty file gives an empty string, while null is kept for a failed load. The complaint
    // comes later, from the parser.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    ScriptRun r = run_script(text);
    free(text);
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.output.find("<WARN> parse statements failed :-(\n\n"), std::string::npos);
}

// Works on its own copy, in place. The last argument 0 scrambles and 1 unscrambles, and the result
// 1 says that a marker line was found.
std::string scrambled(std::string text)
{
    EXPECT_EQ(qel_scramble_text(text.data(), (int)text.size(), 0), 1);
    return text;
}

TEST_F(QelFile, ScrambledScriptsAreUnscrambledFromTheLineAfterTheMarker)
{
    const std::string head = "// a transform\n  //   binary1,77\n";
    const std::string body = "{ outd(42); }\n// trailer\n";
    std::string stored = scrambled(head + body);
    // The lines up to and including the marker stay readable, since the loader needs the marker
    // and its seed to undo the rest.
    EXPECT_EQ(stored.substr(0, head.size()), head);
    EXPECT_NE(stored.substr(head.size()), body);
    write_file("s.qel", stored);
    char *text = qel_load_script("s.qel");
    ASSERT_NE(text, nullptr);
    // The loader unscrambles by itself. The marker stays in the text as an ordinary comment, so
    // the script runs unchanged.
    EXPECT_EQ(std::string(text), head + body);
    ScriptRun r = run_script(text);
    free(text);
    EXPECT_EQ(r.output, "42");
    // A blank line, or any other line, before the marker ends the search.
    for (const std::string &prefix : {std::string("\n"), std::string("{ }\n"), std::string("  \t\n")}) {
        std::string plain = prefix + "// binary1,77\n" + body;
        std::string copy = plain;
        EXPECT_EQ(qel_scramble_text(copy.data(), (int)copy.size(), 1), 0);
        EXPECT_EQ(copy, plain);
    }
    // Comments that are no marker are passed over; the seed matters.
    std::string a = scrambled("// x\n// binary1,77\n" + body);
    std::string b = scrambled("// x\n// binary1,78\n" + body);
    // Offset 18 is the newline that ends the marker line, behind the differing digits 77 and 78,
    // so the difference comes from the scrambled body alone.
    EXPECT_NE(a.substr(18), b.substr(18));
}

TEST_F(QelFile, ScrambleThenUnscrambleIsTheIdentity)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 20; round++) {
        std::string text = "// binary0," + std::to_string(rng() % 100000) + "\n";
        size_t n = rng() % 3000;
        // The bytes include zeros and values above 127, and n may be 0, so scrambling has to go by
        // the length and not by a terminator.
        for (size_t i = 0; i < n; i++)
            text += (char)(rng() & 0xFF);
        std::string copy = text;
        ASSERT_EQ(qel_scramble_text(copy.data(), (int)copy.size(), 0), 1);
        ASSERT_EQ(qel_scramble_text(copy.data(), (int)copy.size(), 1), 1);
        EXPECT_EQ(copy, text);
    }
}

// Numbers are evaluated by the command language's expression evaluator,
// which needs its tables and a process record.
struct QelScriptArgs : ::testing::Test {
    PRR *saved = nullptr;
    std::unique_ptr<PRR> record = std::make_unique<PRR>();
    void SetUp() override
    {
        InitSe();
        // v is the global pointer to the current process record. It is put back in TearDown,
        // before the record owned by this fixture is destroyed.
        saved = v;
        InitPtrQualifiers(record.get(), 4);
        record->adrPC = record->adrFP = record->adrAP = ADRT_NONE;
        record->adrStrBufStart = record->adrStrBufNext = record->adrStrBufEnd = ADRT_NONE;
        v = record.get();
    }
    void TearDown() override
    {
        v = saved;
        InitSe();
    }
};

TEST_F(QelScriptArgs, ScreenScriptArguments)
{
    std::string out;
    PrintHookFn saved = print_hook;
    void *saved_data = print_hook_data;
    // The hook writes into the local string out, so the old hook and its data are put back before
    // the test ends.
    print_hook = script_capture;
    print_hook_data = &out;
    const char *with_buffer[] = {"1", "$b", "2"};
    // One buffer argument refuses the whole list. The result is null, so there is nothing to free.
    EXPECT_EQ(qel_make_script_arg_list(with_buffer, 3), nullptr);
    EXPECT_EQ(out, "No buffers allowed\n");
    out.clear();
    // A leading quote makes a string and needs no closing one, so a lone quote is the empty
    // string. Other texts are evaluated, which turns 2*3 into 6.
    const char *good[] = {"\"t", "2*3", "\""};
    qel_script_arg_list *list = qel_make_script_arg_list(good, 3);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3);
    EXPECT_EQ(list->entries[0].kind, QEL_ARG_STRING);
    EXPECT_STREQ(list->entries[0].string, "t");
    EXPECT_EQ(list->entries[1].kind, QEL_ARG_NUMBER);
    EXPECT_EQ(list->entries[1].number, 6.0);
    EXPECT_STREQ(list->entries[2].string, "");
    qel_free_script_arg_list(list);
    EXPECT_EQ(out, "");
    const char *bad[] = {"\"s", "zz"};
    // The string before the bad expression was fine, yet no partial list is returned.
    EXPECT_EQ(qel_make_script_arg_list(bad, 2), nullptr);
    EXPECT_EQ(out, "Failed to parse \"zz\"\n");
    list = qel_make_script_arg_list(nullptr, 0);
    // No arguments give a list with count 0, which keeps null free to mean failure.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    qel_free_script_arg_list(list);
    qel_free_script_arg_list(nullptr);
    print_hook = saved;
    print_hook_data = saved_data;
}

} // namespace
