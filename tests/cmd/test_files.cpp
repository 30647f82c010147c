// Plain file services: existence tests, the configuration directory lookup,
// absolute names, library paths and the absolute target configuration name.
#include <gtest/gtest.h>

#include "testing/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "support/files.h"
#include "support/path.h"
#include "support/res.h"

namespace {

struct FileServices : ::testing::Test {
    TestDir scratch;
    std::string &dir = scratch.dir;
    void SetUp() override
    {
        scratch.enter("files");
        if (HasFatalFailure())
            return;
        InitRes();
        DeleteAllRes();
        std::filesystem::create_directories("bin");
        std::filesystem::create_directories("etc");
        std::filesystem::create_directories("work");
        // The program directory that the etc lookup and library paths use.
        relpath((dir + "/bin/qpk").c_str(), nullptr, nullptr);
    }
    void TearDown() override
    {
        DeleteAllRes();
        scratch.leave();
    }
    static void touch(const std::string &p) { std::ofstream(p) << "x\n"; }
};

std::string take(char *p)
{
    std::string s = p ? p : "<null>";
    free(p);
    return s;
}

TEST_F(FileServices, SilentExistsWantsAReadableRegularFile)
{
    touch("f");
    EXPECT_EQ(silent_exists("f"), 1);
    EXPECT_EQ(silent_exists((dir + "/f").c_str()), 1);
    EXPECT_EQ(silent_exists("etc"), 0);
    EXPECT_EQ(silent_exists("missing"), 0);
    EXPECT_EQ(silent_exists(""), 0);
    EXPECT_EQ(silent_exists(nullptr), 0);
    std::filesystem::permissions("f", std::filesystem::perms::owner_write);
    EXPECT_EQ(silent_exists("f"), 0); // the owner-read bit decides, even for root
}

TEST_F(FileServices, WorkingDirectoryComesBeforeTheEtcDirectory)
{
    touch("etc/both.cfg");
    touch("both.cfg");
    touch("etc/only.cfg");
    EXPECT_EQ(take(etc_abs_filename("both.cfg")), dir + "/both.cfg");
    // Without the setting: "../etc/" beside the program directory.
    EXPECT_EQ(take(etc_abs_filename("only.cfg")), dir + "/etc/only.cfg");
    EXPECT_EQ(etc_abs_filename("missing.cfg"), nullptr);
    EXPECT_EQ(etc_abs_filename(""), nullptr);
    // With the setting (with or without its '/').
    std::filesystem::create_directories("myetc");
    touch("myetc/only.cfg");
    SetRes("qpkstartup_etc_dir", (dir + "/myetc").c_str());
    EXPECT_EQ(take(etc_abs_filename("only.cfg")), dir + "/myetc/only.cfg");
    SetRes("qpkstartup_etc_dir", (dir + "/myetc/").c_str());
    EXPECT_EQ(take(etc_abs_filename("only.cfg")), dir + "/myetc/only.cfg");
    EXPECT_EQ(take(etc_abs_filename("both.cfg")), dir + "/both.cfg");
}

TEST_F(FileServices, EtcFopenOpensWhatItFinds)
{
    std::ofstream("etc/reg.dat") << "data";
    for (int flag : {0, 1}) {
        FILE *fp = etc_fopen("reg.dat", "r", flag);
        ASSERT_NE(fp, nullptr);
        char buf[8] = {};
        EXPECT_EQ(fread(buf, 1, sizeof buf, fp), 4u);
        EXPECT_STREQ(buf, "data");
        fclose(fp);
    }
    EXPECT_EQ(etc_fopen("none.dat", "r", 0), nullptr);
}

TEST_F(FileServices, AbsPathName)
{
    EXPECT_EQ(take(AbsPathName("")), "");
    EXPECT_EQ(take(AbsPathName("  work/x")), dir + "/work/x");
    EXPECT_EQ(take(AbsPathName("../y")), dir.substr(0, dir.rfind('/')) + "/y");
    EXPECT_EQ(take(AbsPathName("/abs/z")), "/abs/z");
    ASSERT_EQ(chdir("work"), 0);
    EXPECT_EQ(take(AbsPathName("x")), dir + "/work/x"); // follows the working directory
}

TEST_F(FileServices, LibraryPathPrefersTheProgramDirectory)
{
    char buf[1024];
    EXPECT_STREQ(DllPathNameFfname("libsim", buf, sizeof buf), "libsim.so");
    EXPECT_STREQ(DllPathNameFfname("libsim.so", buf, sizeof buf), "libsim.so");
    EXPECT_STREQ(DllPathNameFfname("lib.so.1", buf, sizeof buf), "lib.so.1.so");
    touch("bin/libsim.so");
    EXPECT_EQ(std::string(DllPathNameFfname("libsim", buf, sizeof buf)), dir + "/bin/libsim.so");
    EXPECT_EQ(std::string(DllPathNameFfname("libsim.so", buf, sizeof buf)), dir + "/bin/libsim.so");
    char small[8];
    EXPECT_STREQ(DllPathNameFfname("libsim", small, sizeof small), "/tmp/qp");
    std::string longname(1020, 'l');
    EXPECT_EQ(std::string(DllPathNameFfname(longname.c_str(), buf, sizeof buf)), longname);
    std::string shorter(1019, 'l');
    EXPECT_EQ(std::string(DllPathNameFfname(shorter.c_str(), buf, sizeof buf)), shorter + ".so");
    std::string huge(3000, 'h');
    EXPECT_EQ(std::string(DllPathNameFfname(huge.c_str(), buf, sizeof buf)), huge.substr(0, 1023));
}

TEST_F(FileServices, TargetConfigNameBecomesAbsolute)
{
    touch("work/t.cfg");
    SetRes("qpkstartup_target_cfg", "work/t.cfg");
    ensure_absolute_tcfg_filename();
    EXPECT_EQ(std::string(GetRes("qpkstartup_target_cfg")), dir + "/work/t.cfg");
    ResClearChanges();
    ensure_absolute_tcfg_filename(); // already absolute: not stored again
    EXPECT_EQ(ResChanges(), 0);
    SetRes("qpkstartup_target_cfg", "nowhere.cfg");
    ensure_absolute_tcfg_filename();
    EXPECT_STREQ(GetRes("qpkstartup_target_cfg"), "nowhere.cfg");
    touch("etc/in_etc.cfg");
    SetRes("qpkstartup_target_cfg", "in_etc.cfg");
    ensure_absolute_tcfg_filename();
    EXPECT_EQ(std::string(GetRes("qpkstartup_target_cfg")), dir + "/etc/in_etc.cfg");
}

TEST_F(FileServices, TheEtcDirectoryHelpers)
{
    touch("etc/only-in-etc");
    touch("here");
    EXPECT_EQ(etc_dir(), nullptr);
    EXPECT_EQ(etc_silent_file_exists("only-in-etc"), 1);
    EXPECT_EQ(etc_silent_file_exists("missing"), 0);
    char *full = nullptr;
    FILE *fp = etc_fopen_reporting_abs_filename("only-in-etc", "r", 0, &full);
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_EQ(take(full), dir + "/etc/only-in-etc");
    EXPECT_EQ(etc_fopen_reporting_abs_filename("missing", "r", 0, &full), nullptr);
    EXPECT_EQ(full, nullptr);
    // A name present here wins whatever the setting says.
    SetRes("qpkstartup_etc_dir", (dir + "/work").c_str());
    EXPECT_STREQ(etc_dir(), (dir + "/work").c_str());
    EXPECT_EQ(take(etc_abs_filename("here")), dir + "/here");
    EXPECT_EQ(etc_silent_file_exists("only-in-etc"), 0);
    EXPECT_EQ(take(BinAbsPathName("x.so")), dir + "/bin/x.so");
}

TEST_F(FileServices, EnvironmentValuesWithTheirPrefix)
{
    char buf[64];
    setenv("qpk56_h34test", "value", 1);
    EXPECT_STREQ(sbFEnv(buf, "_h34test", "def"), "value");
    unsetenv("qpk56_h34test");
    EXPECT_STREQ(sbFEnv(buf, "_h34test", "def"), "def");
}

} // namespace
