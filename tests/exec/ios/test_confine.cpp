// Names the target program chooses stay beneath the root directory of its
// file system, whatever ".." or symbolic links they hold.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "exec/ios.h"
#include "exec/ios_confine.h"
#include "host_record.h"

namespace fs = std::filesystem;

namespace {

// T/r is the root; T/secret and T/rx/y lie outside it.
struct ConfineTest : ::testing::Test {
    // The directory top holds everything a test makes, and root is the part of it the target may
    // reach. What lies between the two is there to be refused.
    std::string top, root;

    static void put(const std::string &path, const std::string &text) {
        std::ofstream(path) << text;
    }

    void SetUp() override {
        char tmpl[] = "/tmp/qpk_confine_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        top = tmpl;
        root = top + "/r";
        fs::create_directories(root + "/sub");
        // The name begins with the root's own, "r", so a check that compares only leading
        // characters would take "rx" for a part of the root.
        fs::create_directories(top + "/rx");
        put(root + "/a", "in a");
        put(root + "/sub/b", "in b");
        put(top + "/secret", "secret");
        put(top + "/rx/y", "rx y");
        // Two links lead to the secret file, one absolute and one relative, and "outdir" leads to
        // the directory above the root. "in" and "indir" stay inside and must keep working.
        fs::create_symlink(top + "/secret", root + "/out");
        fs::create_symlink("../secret", root + "/up");
        fs::create_symlink("a", root + "/in");
        fs::create_symlink("sub", root + "/indir");
        fs::create_symlink(top, root + "/outdir");
        // Root and working directory are global settings of the stream module, so TearDown clears
        // both before it deletes the tree.
        ios_set_root_directory(root.c_str());
        ios_set_current_working_directory(root.c_str());
    }

    void TearDown() override {
        ios_set_root_directory(nullptr);
        ios_set_current_working_directory(nullptr);
        fs::remove_all(top);
    }

    // The text of the file that fd reads; closes fd.
    static std::string drain(int fd) {
        std::string text;
        char buf[64];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<size_t>(n));
        close(fd);
        return text;
    }

    // The inode of path, to compare directories opened as O_PATH.
    static ino_t inode(const std::string &path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    }
    static ino_t inode(int fd) {
        struct stat st {};
        EXPECT_EQ(fstat(fd, &st), 0);
        return st.st_ino;
    }
};

struct OpenCase {
    const char *cwd; // beneath the root; "" for the root itself
    const char *path;
    const char *text; // what is read, or null when refused
    int error;
    // A name whose text alone leads out is refused with no host call; one that needs the file
    // system to decide shows at least one.
    bool host; // whether a host call was made
};

// Leading slashes mean the root, and ".." is worked out from the working directory: "../a" in
// "sub" is the root's "a", while "../../secret" climbs above it. Refusals give EACCES, but a name
// that stays inside and does not exist keeps its own ENOENT.
TEST_F(ConfineTest, OpensBeneathTheRootAndRefusesEveryWayOut) {
    const OpenCase cases[] = {
        {"", "a", "in a", 0, true},
        {"", "/a", "in a", 0, true},
        {"", "\\a", "in a", 0, true},
        {"", "sub/../a", "in a", 0, true},
        {"", "in", "in a", 0, true},
        {"", "indir/b", "in b", 0, true},
        {"sub", "b", "in b", 0, true},
        {"sub", "../a", "in a", 0, true},
        {"sub", "/a", "in a", 0, true},
        {"", "../x", nullptr, EACCES, false},
        {"", "../rx/y", nullptr, EACCES, false},
        {"", "/../secret", nullptr, EACCES, false},
        {"", "//secret", nullptr, EACCES, false},
        {"sub", "../../secret", nullptr, EACCES, false},
        // What the text keeps (a last "..") and symbolic links the kernel
        // refuses.
        {"", "sub/../..", nullptr, EACCES, true},
        {"", "out", nullptr, EACCES, true},
        {"", "up", nullptr, EACCES, true},
        {"", "outdir/secret", nullptr, EACCES, true},
        {"", "nosuch", nullptr, ENOENT, true},
    };
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(std::string(c.cwd) + " : " + c.path);
        std::string cwd = *c.cwd ? root + "/" + c.cwd : root;
        ios_set_current_working_directory(cwd.c_str());
        // Made anew for each case, so its list holds the calls of this one open.
        HostRecord rec;
        errno = 0;
        int fd = ios_confined_open(c.path, O_RDONLY, 0600);
        // Kept at once, because the checks that follow may change errno.
        int error = errno;
        EXPECT_EQ(!rec.calls.empty(), c.host);
        if (c.text) {
            ASSERT_GE(fd, 0) << strerror(error);
            EXPECT_EQ(drain(fd), c.text);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(error, c.error);
        }
    }
}

// The new file gets exactly the mode passed, 0600: reading and writing for its owner.
TEST_F(ConfineTest, CreatesFilesBeneathTheRoot) {
    int fd = ios_confined_open("/new.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "x", 1), 1);
    close(fd);
    EXPECT_TRUE(fs::exists(root + "/new.txt"));
    EXPECT_EQ(fs::status(root + "/new.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A link leading out is not followed to create a file there either.
    fs::create_symlink(top + "/made", root + "/dangling");
    // The link's target does not exist, so following it with O_CREAT would make a file outside the
    // root.
    EXPECT_EQ(ios_confined_open("dangling", O_WRONLY | O_CREAT, 0600), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(fs::exists(top + "/made"));
}

// With no root set, absolute names reach anything the host allows. ios_confined_parent hands over
// two things the caller must release: the directory's descriptor and the allocated last component.
TEST_F(ConfineTest, WithoutARootNamesAreUsedAsGiven) {
    ios_set_root_directory(nullptr);
    int fd = ios_confined_open((top + "/secret").c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(drain(fd), "secret");

    char *last = nullptr;
    int dir = ios_confined_parent((top + "/rx/y").c_str(), &last);
    ASSERT_GE(dir, 0);
    EXPECT_STREQ(last, "y");
    EXPECT_EQ(inode(dir), inode(top + "/rx"));
    close(dir);
    free(last);

    ios_set_current_working_directory(top.c_str());
    char *cwd = ios_confined_chdir("rx");
    ASSERT_NE(cwd, nullptr);
    EXPECT_EQ(std::string(cwd), top + "/rx");
    free(cwd);
}

// Two files are called "y": the target's in "rx" with 4 bytes and one in the debugger's current
// directory with 12. Reading the text, and comparing the size for the parent call, shows which one
// a relative name reached.
TEST_F(ConfineTest, WithoutARootRelativeNamesAreTheWorkingDirectorysNotTheDebuggers) {
    ios_set_root_directory(nullptr);
    ios_set_current_working_directory((top + "/rx").c_str());
    // The debugger's own directory holds a "y" of its own.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir((root + "/sub").c_str()), 0);
    put(root + "/sub/y", "debugger's y");
    struct Case {
        const char *path;
        const char *text;
    } cases[] = {{"y", "rx y"}, {"./y", "rx y"}, {"../rx/y", "rx y"}, {"../secret", "secret"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        int fd = ios_confined_open(c.path, O_RDONLY, 0);
        ASSERT_GE(fd, 0) << strerror(errno);
        EXPECT_EQ(drain(fd), c.text);
        char *last = nullptr;
        int dir = ios_confined_parent(c.path, &last);
        ASSERT_GE(dir, 0) << strerror(errno);
        struct stat st {};
        // Uses the pair as the at-calls do: the last component is looked up from the directory's
        // descriptor, not from the current directory.
        EXPECT_EQ(fstatat(dir, last, &st, 0), 0);
        EXPECT_EQ(st.st_size, static_cast<off_t>(strlen(c.text)));
        close(dir);
        free(last);
    }
    // Goes back before TearDown deletes the tree that holds the present directory.
    ASSERT_EQ(chdir(here), 0);
}

struct ParentCase {
    const char *path;
    const char *dir; // beneath the root, "" the root; null when refused
    const char *last;
    int error;
};

// A path is split into an open directory and the name to use in it: "sub/b" gives "sub" and "b",
// and "sub/" gives "sub" and ".". The last component is checked too, so "out" is refused although
// its parent is the root, while "missing" passes because the caller may be about to create it.
TEST_F(ConfineTest, ParentDirectoryAndLastComponentForTheAtCalls) {
    const ParentCase cases[] = {
        {"sub/b", "sub", "b", 0},
        {"/a", "", "a", 0},
        {"\\sub\\b", "", "sub\\b", 0}, // only a leading '\' is the root
        {"a", "", "a", 0},
        {"sub/", "sub", ".", 0},
        {".", "", ".", 0},
        {"in", "", "in", 0},           // a link that stays inside
        {"missing", "", "missing", 0}, // for a file to be made
        {"indir/b", "sub", "b", 0},
        {"../x", nullptr, nullptr, EACCES},
        {"..", nullptr, nullptr, EACCES},
        {"sub/../..", nullptr, nullptr, EACCES},
        {"out", nullptr, nullptr, EACCES},
        {"up", nullptr, nullptr, EACCES},
        {"outdir/secret", nullptr, nullptr, EACCES},
        {"nodir/x", nullptr, nullptr, ENOENT},
    };
    for (const ParentCase &c : cases) {
        SCOPED_TRACE(c.path);
        // Not null on purpose: a refusal must set it to null, so that a caller may free it either
        // way.
        char *last = reinterpret_cast<char *>(1);
        errno = 0;
        int dir = ios_confined_parent(c.path, &last);
        if (!c.dir) {
            EXPECT_EQ(dir, -1);
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(last, nullptr);
            continue;
        }
        ASSERT_GE(dir, 0) << strerror(errno);
        EXPECT_STREQ(last, c.last);
        EXPECT_EQ(inode(dir), inode(*c.dir ? root + "/" + c.dir : root));
        close(dir);
        free(last);
    }
}

TEST_F(ConfineTest, TheLexicalWayOutMakesNoHostCallForTheAtCalls) {
    HostRecord rec;
    char *last = nullptr;
    EXPECT_EQ(ios_confined_parent("../rx/y", &last), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(rec.calls.empty());
}

// Deletes through the descriptor and name alone, as the file-system requests can, and the file
// outside is untouched.
TEST_F(ConfineTest, TheAtCallsActOnTheConfinedFile) {
    char *last = nullptr;
    int dir = ios_confined_parent("sub/b", &last);
    ASSERT_GE(dir, 0);
    EXPECT_EQ(vIosHost.unlinkat(dir, last, 0), 0);
    close(dir);
    free(last);
    EXPECT_FALSE(fs::exists(root + "/sub/b"));
    EXPECT_TRUE(fs::exists(top + "/secret"));
}

struct ChdirCase {
    const char *cwd;
    const char *path;
    const char *result; // beneath the root, "" the root; null when refused
    int error;
};

// Unlike an open, a change of directory whose text climbs too far is not refused but stops at the
// root: "../.." from the root gives the root. A link leading out is still refused, and one that
// stays inside keeps its own name in the result, "indir" and not "sub".
TEST_F(ConfineTest, WorkingDirectoryChangesStayBeneathTheRoot) {
    const ChdirCase cases[] = {
        {"", "sub", "sub", 0},
        {"", "/sub", "sub", 0},
        {"sub", "..", "", 0},
        {"", "../..", "", 0}, // a name leading out ends in the root
        {"sub", "/../..", "", 0},
        {"", "indir", "indir", 0},
        {"", "outdir", nullptr, EACCES},
        {"", "a", nullptr, ENOTDIR},
        {"", "nosuch", nullptr, ENOENT},
    };
    for (const ChdirCase &c : cases) {
        SCOPED_TRACE(std::string(c.cwd) + " : " + c.path);
        std::string cwd = *c.cwd ? root + "/" + c.cwd : root;
        // Set for each case, so that no case depends on the one before.
        ios_set_current_working_directory(cwd.c_str());
        errno = 0;
        char *dir = ios_confined_chdir(c.path);
        if (!c.result) {
            EXPECT_EQ(dir, nullptr);
            EXPECT_EQ(errno, c.error);
            continue;
        }
        ASSERT_NE(dir, nullptr) << strerror(errno);
        EXPECT_EQ(std::string(dir), *c.result ? root + "/" + c.result : root);
        // The new path is allocated for the caller, who frees it; a refusal returns null and
        // leaves the reason in errno.
        free(dir);
    }
}

} // namespace
