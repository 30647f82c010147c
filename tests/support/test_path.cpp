// File names and paths: buildfn, decomppn, the path syntax checks, catpath,
// abspath and relpath.
#include <gtest/gtest.h>

#include "testing/scratch.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/path.h"

namespace {

// Takes the heap text a path service returns.
std::string take(char *p)
{
    EXPECT_NE(p, nullptr);
    std::string s = p ? p : "<null>";
    free(p);
    return s;
}

// A scratch directory made current for the test.
struct ScratchDir : ::testing::Test {
    TestDir scratch;
    std::string &dir = scratch.dir;
    void SetUp() override
    {
        scratch.enter("path");
        if (HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        scratch.leave();
    }
    static void touch(const std::string &p, mode_t mode = 0644)
    {
        std::ofstream(p) << "x";
        chmod(p.c_str(), mode);
    }
};

using BuildFn = ScratchDir;

TEST_F(BuildFn, AddsOrReplacesTheExtension)
{
    EXPECT_EQ(take(buildfn("prog", FT_ELF, 0)), "prog.elf");
    touch("prog");
    EXPECT_EQ(take(buildfn("prog", FT_ELF, 0)), "prog"); // an existing file is taken as it is
    EXPECT_EQ(take(buildfn("prog", FT_ELF, 1)), "prog.elf");
    EXPECT_EQ(take(buildfn("prog.x", FT_ELF, 0)), "prog.x");
    EXPECT_EQ(take(buildfn("prog.x", FT_ELF, 1)), "prog.elf");
    EXPECT_EQ(take(buildfn("prog.x", FT_NOEXT, 1)), "prog");
    EXPECT_EQ(take(buildfn("prog", FT_NOEXT, 1)), "prog");
    EXPECT_EQ(take(buildfn("dir.d/prog", FT_ABS, 1)), "dir.d/prog.abs");
    EXPECT_EQ(take(buildfn("dir.d/prog", FT_ABS, 0)), "dir.d/prog.abs"); // a '.' in the directory is no extension
    EXPECT_EQ(take(buildfn(".profile", 0, 1)), ".c");                   // the leading '.' counts
    EXPECT_EQ(take(buildfn("a.b.c", 3, 1)), "a.b.lis");
}

TEST_F(BuildFn, AFileItsOwnerCannotReadIsNotTakenAsExisting)
{
    touch("secret", 0200);
    EXPECT_EQ(take(buildfn("secret", FT_ELF, 0)), "secret.elf");
}

TEST(BuildFnTypes, InvalidTypesGiveNoName)
{
    EXPECT_EQ(buildfn("a", -1, 1), nullptr);
    EXPECT_EQ(buildfn("a", FT_COUNT, 1), nullptr);
    EXPECT_STREQ(qpk_filename_extension(FT_COUNT), "");
    // The type is taken as 16 bits.
    EXPECT_EQ(take(buildfn("a", 0x10000 + FT_ELF, 1)), "a.elf");
    EXPECT_STREQ(qpk_filename_extension(0x10000 + 5), "asm");
    EXPECT_STREQ(qpk_filename_extension(FT_NOEXT), "");
    EXPECT_STREQ(qpk_filename_extension(28), "X");
}

TEST(BuildFnTypes, TemporaryNamesRunOutAfterTwentySixLetters)
{
    // The letter sequence belongs to the process, so an earlier use may have
    // taken some letters: they go on one by one up to 'z', then names run out.
    std::string prev;
    for (int i = 0; i < 27; i++) {
        std::string n = take(buildfn("ignored", FT_TMPNAME, 0));
        if (n.empty())
            break;
        ASSERT_EQ(n.size(), 14u) << n;
        EXPECT_EQ(n.substr(0, 8), "/tmp/tmp");
        EXPECT_TRUE(n[8] >= 'a' && n[8] <= 'z') << n;
        if (!prev.empty()) {
            EXPECT_EQ(n[8], prev[8] + 1);
            EXPECT_EQ(n.substr(9), prev.substr(9));
        }
        prev = n;
    }
    if (!prev.empty()) {
        EXPECT_EQ(prev[8], 'z');
    }
    EXPECT_EQ(take(buildfn("ignored", FT_TMPNAME, 0)), "");
}

TEST(Decomppn, SplitsAtTheLastSlash)
{
    struct {
        const char *path, *dir, *file;
    } cases[] = {
        {"/a", "/", "a"}, {"a/b/c", "a/b", "c"}, {"c", "", "c"}, {"/", "/", ""}, {"a/", "a", ""}, {"", "", ""},
    };
    for (auto &c : cases) {
        EXPECT_EQ(take(decomppn(FN_DIR, c.path)), c.dir) << c.path;
        EXPECT_EQ(take(decomppn(FN_FN, c.path)), c.file) << c.path;
    }
    EXPECT_EQ(decomppn(3, "a/b"), nullptr);
}

TEST(PathSyntax, ComponentsMustHoldOneToFourteenPrintables)
{
    struct {
        const char *path;
        int file, dir;
    } cases[] = {
        {"/usr/include/stdio.h", 1, 1},
        {"a/../b", 1, 1},
        {"a//b", 0, 0},
        {"a/", 0, 0},
        {"", 0, 1},
        {"/", 0, 1},
        {".", 1, 1},
        {"..", 1, 1},
        {"abcdefghijklmn", 1, 1},  // 14
        {"abcdefghijklmno", 0, 0}, // 15
        {"abcdefghijklmno/x", 0, 0},
        {"x/abcdefghijklmno", 0, 0},
        {"a b/c~d", 1, 1},
        {"a\tb", 0, 0},
        {"a\x7f", 0, 0},
        {"\xc3\xa4", 0, 0},
    };
    for (auto &c : cases) {
        EXPECT_EQ(isfilenm(c.path), c.file) << c.path;
        EXPECT_EQ(isdir(c.path), c.dir) << c.path;
    }
    EXPECT_EQ(chartype('/'), 1);
    EXPECT_EQ(chartype('.'), 2);
    EXPECT_EQ(chartype('a'), 4);
    EXPECT_EQ(chartype(0), 0);
    EXPECT_EQ(chartype(0x80), 5);
    EXPECT_EQ(dn_maxlen(), 14);
    EXPECT_EQ(fn_maxlen(), 14);
    EXPECT_EQ(typ_maxlen(), 13);
}

TEST(Catpath, FoldsDotAndDotDot)
{
    struct {
        const char *dir, *rel, *out;
    } cases[] = {
        {"/a/b", "../c", "/a/c"},
        {"/a/b", "./c", "/a/b/c"},
        {"/a/b", "/x", "/x"},
        {"", "../c", "../c"},
        {"a", "../../c", "../c"},
        {"/a/b", "..", "/a/b/.."},   // a last component is never folded
        {"/a/b/", "../c", "/a/c"},
        {"/", "../x", "/../x"},      // the root cannot be removed
        {"../", "../x", "../../x"},  // nor can "../"
        {"/a//", "../x", "/x"},      // an empty component gives way to the one before it
        {"/a/./", "../x", "/x"},
        {".", "../x", "../x"},
        {"/a/b", "c/./d/../e", "/a/b/c/e"},
        {"/a/b", "", "/a/b/"},
        {"", "", ""},
        {"/a/b/c", "../../../../x", "/../x"},
    };
    for (auto &c : cases)
        EXPECT_EQ(take(catpath(c.dir, c.rel)), c.out) << c.dir << " + " << c.rel;
}

TEST(Abspath, JoinsTheDirectoryOfTheFirstCall)
{
    char *cwd = getcwd(nullptr, 0);
    std::string expect = std::string(cwd) + "/x/y";
    std::string first = take(abspath("x/y"));
    EXPECT_EQ(first, expect);
    // A later change of directory is not seen.
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(take(abspath("x/y")), expect);
    EXPECT_EQ(take(abspath("/z")), "/z");
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
}

using Relpath = ScratchDir;

TEST_F(Relpath, KeepsTheProgramDirectory)
{
    EXPECT_STREQ(relpath("/opt/bin/tool", nullptr, nullptr), "/opt/bin/");
    EXPECT_EQ(take(relpath(nullptr, nullptr, "etc")), "/opt/bin/etc");
    EXPECT_EQ(take(relpath("", "/usr/x/fallback", "../etc/")), "/usr/etc/");
    EXPECT_STREQ(relpath(nullptr, nullptr, nullptr), "/usr/x/");
}

TEST_F(Relpath, SearchesPathForAnExecutable)
{
    const char *oldpath = getenv("PATH");
    std::string saved = oldpath ? oldpath : "";
    std::filesystem::create_directories(dir + "/d1/tool"); // a directory of that name does not count
    std::filesystem::create_directories(dir + "/d2");
    std::filesystem::create_directories(dir + "/d3");
    touch(dir + "/d2/tool", 0644); // not executable
    touch(dir + "/d3/tool", 0755);
    std::string path = dir + "/d1:" + dir + "/d2/:" + dir + "/d3/";
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(std::string(relpath("tool", nullptr, nullptr)), dir + "/d3/");
    setenv("PATH", (dir + "/d3").c_str(), 1);
    EXPECT_EQ(std::string(relpath("tool", nullptr, nullptr)), dir + "/d3/");
    setenv("PATH", (dir + "/d1").c_str(), 1);
    EXPECT_STREQ(relpath("tool", nullptr, nullptr), "");
    // An empty entry stands for the current directory and gets no '/'.
    touch("tool", 0755);
    setenv("PATH", ":/nonexistent", 1);
    EXPECT_STREQ(relpath("tool", nullptr, nullptr), "");
    EXPECT_EQ(take(relpath(nullptr, nullptr, "x")), "x");
    unsetenv("PATH");
    EXPECT_STREQ(relpath("tool", nullptr, nullptr), "");
    setenv("PATH", saved.c_str(), 1);
}

} // namespace
