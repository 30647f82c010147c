// Temporary file names: the letter sequence, directory joining, and that a
// name is created exclusively, so files or links already there are skipped.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/util.h"

namespace {

// Removes a directory of plain files and links.
void remove_dir(const std::string &path)
{
    if (DIR *d = opendir(path.c_str())) {
        while (struct dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                unlink((path + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(path.c_str());
}

// A private directory, removed with what the test left in it.
struct TempDir {
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/qpk_tn_XXXXXX";
        if (mkdtemp(tmpl) != nullptr)
            path = tmpl;
    }
    ~TempDir()
    {
        if (!path.empty())
            remove_dir(path);
    }
};

bool ends_with(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Ends a fresh child: the re-executed test made its own directory, which no
// destructor removes after _exit.
[[noreturn]] void child_exit(const char *dir, int code)
{
    remove_dir(dir);
    _exit(code);
}

// Letter counters of the first names of a process.
std::string counter(int n)
{
    std::string s;
    for (int v = n; v > 0; v = (v - 1) / 26)
        s += char('a' + (v - 1) % 26);
    return s;
}

// The sequence starts with the process, so it is checked in a fresh copy of
// the test program (death-test re-execution); the child exits 0 when all
// went as expected and reports the first mismatch otherwise.
void sequence_in_fresh_process(const char *dir)
{
    std::string pid = std::to_string((unsigned long)getpid());
    for (int i = 1; i <= 30; i++) {
        char *name = tempname(dir, "xx", ".tmp");
        if (name == nullptr) {
            std::fprintf(stderr, "name %d: none\n", i);
            child_exit(dir, 1);
        }
        std::string want = std::string(dir) + "/xx" + pid + counter(i) + ".tmp";
        if (want != name) {
            std::fprintf(stderr, "name %d: got %s, want %s\n", i, name, want.c_str());
            child_exit(dir, 2);
        }
        std::free(name);
    }
    child_exit(dir, 0);
}

// In a fresh process: the first name ends in a; a file planted with the next
// name (b) and a dangling link with the one after (c) are both passed over
// untouched, and the file that is handed out (d) exists, is empty, regular
// and private.
void planted_names_in_fresh_process(const char *dir)
{
    std::string base = std::string(dir) + "/xx" + std::to_string((unsigned long)getpid());
    char *first = tempname(dir, "xx", ".tmp");
    if (first == nullptr || base + "a.tmp" != first)
        child_exit(dir, 1);
    std::free(first);

    std::string planted = base + "b.tmp", link = base + "c.tmp", target = std::string(dir) + "/target";
    FILE *f = std::fopen(planted.c_str(), "w");
    if (f == nullptr)
        child_exit(dir, 2);
    std::fputs("planted", f);
    std::fclose(f);
    if (symlink(target.c_str(), link.c_str()) != 0)
        child_exit(dir, 3);

    char *name = tempname(dir, "xx", ".tmp");
    if (name == nullptr || base + "d.tmp" != name) {
        std::fprintf(stderr, "got %s\n", name != nullptr ? name : "(none)");
        child_exit(dir, 4);
    }
    struct stat st;
    if (lstat(name, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 || (st.st_mode & 077) != 0)
        child_exit(dir, 5);
    if (access(target.c_str(), F_OK) == 0 || errno != ENOENT)
        child_exit(dir, 6); // the link was followed
    if (lstat(planted.c_str(), &st) != 0 || st.st_size != 7)
        child_exit(dir, 7);
    std::free(name);
    child_exit(dir, 0);
}

class TempnameDeathTest : public ::testing::Test {
protected:
    std::string saved_style_ = GTEST_FLAG_GET(death_test_style);
    TempnameDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    ~TempnameDeathTest() override { GTEST_FLAG_SET(death_test_style, saved_style_); }
};

TEST_F(TempnameDeathTest, LettersRunFromAToZThenAaThenBa)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    EXPECT_EQ(counter(1), "a");
    EXPECT_EQ(counter(26), "z");
    EXPECT_EQ(counter(27), "aa");
    EXPECT_EQ(counter(28), "ba");
    EXPECT_EXIT(sequence_in_fresh_process(dir.path.c_str()), ::testing::ExitedWithCode(0), "");
}

TEST_F(TempnameDeathTest, ExistingFilesAndLinksAreNeverHandedOut)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    EXPECT_EXIT(planted_names_in_fresh_process(dir.path.c_str()), ::testing::ExitedWithCode(0), "");
}

TEST(Tempname, DirectoryJoining)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string pid = std::to_string((unsigned long)getpid());

    char *a = tempname((dir.path + "/").c_str(), "p", ".s");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a).rfind(dir.path + "/p" + pid, 0), 0u) << a; // no second '/'
    EXPECT_TRUE(ends_with(a, ".s"));
    EXPECT_EQ(access(a, F_OK), 0);

    char *b = tempname(dir.path.c_str(), "p", ".s");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(b).rfind(dir.path + "/p" + pid, 0), 0u) << b;
    EXPECT_STRNE(a, b);

    char *t = tempname(nullptr, "qpk_tn_", ".tmp");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t).rfind("/tmp/qpk_tn_" + pid, 0), 0u) << t;
    unlink(t);

    // An empty directory gives a name relative to the working directory.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    char *r = tempname("", "r", ".s");
    bool here = r != nullptr && access(r, F_OK) == 0;
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r).rfind("r" + pid, 0), 0u) << r;
    EXPECT_TRUE(here);
    std::free(r);
    std::free(a);
    std::free(b);
    std::free(t);
}

TEST(Tempname, Refusals)
{
    EXPECT_EQ(tempname("/tmp", nullptr, ".s"), nullptr);
    EXPECT_EQ(tempname("/tmp", "p", nullptr), nullptr);
    // A directory that does not exist gives no name, and no endless search.
    EXPECT_EQ(tempname("/nonexistent/qpk/dir", "p", ".s"), nullptr);
}

} // namespace
