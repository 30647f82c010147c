// Settings files: the line format, reading and writing "qpk.ini" (order,
// round trip, replacement as a whole), target configuration files and the
// one-value look-up.
#include <gtest/gtest.h>

#include "testing/scratch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/xvt/xvt_fsys.h"
#include "support/res.h"
#include "support/resfile.h"

namespace {

// Puts the settings readers and the writer to work on real files and compares the store, the bytes
// in the files and the names left in the directory. Each fixture test starts with an empty store
// in a scratch directory that is also recorded as the start-up directory, where "qpk.ini" is read
// and written whatever the current directory is. The changed mark links the steps: a save needs it
// set, clears it on success and keeps it on failure. Target configuration files fill volatile
// "#cfg_" names, which a save leaves out, and then plain names that have no value yet.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream is closed at the end of the statement, so the whole text is in the file
// before the code under test opens it. An existing file is overwritten.
void spit(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch directory that is both the working and the start-up directory,
// and an empty store.
struct Files : ::testing::Test {
    TestDir scratch;
    // Refers to the member above, so it shows the directory name as soon as enter has set it.
    std::string &dir = scratch.dir;
    void SetUp() override
    {
        scratch.enter("res");
        // A fatal assertion inside enter returns only from enter. Going on would record whatever
        // directory happens to be current as the start-up directory.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(xvt_fsys_record_startup_dir(), 1);
        InitRes();
        DeleteAllRes();
        ResClearChanges();
    }
    void TearDown() override
    {
        DeleteAllRes();
        scratch.leave();
    }
    // Lists names with a leading dot too, so a leftover temporary file shows up. Sorted because
    // directory iteration has no set order.
    std::vector<std::string> names_in_dir()
    {
        std::vector<std::string> v;
        for (auto &e : std::filesystem::directory_iterator(dir))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Name and value are given as a pointer and a length, so the length must bound the copy: what
// follows in the line is not part of them.
std::string name_of(const ResLine &l) { return std::string(l.name, l.name_len); }
std::string value_of(const ResLine &l) { return std::string(l.value, l.value_len); }

TEST(ResLineFormat, ClassifiesLines)
{
    // The first colon ends the name, which loses blanks at both ends; the value loses only leading
    // ones, so "\ta b\t: c : d \n" gives "a b" and "c : d ". A quoted value runs from the first
    // quote to the last, so "a"b"c gives a"b and drops the c; with a single quote it runs to the
    // line end.
    struct {
        const char *line;
        ResLineKind kind;
        const char *name, *value;
    } cases[] = {
        {"  em_comm_baud  :   19200\n", RES_LINE_SETTING, "em_comm_baud", "19200"},
        {"a:b\n", RES_LINE_SETTING, "a", "b"},
        {"a:b", RES_LINE_SETTING, "a", "b"},
        {"\ta b\t: c : d \n", RES_LINE_SETTING, "a b", "c : d "},
        {"x: \"  quoted  \" rest\n", RES_LINE_SETTING, "x", "  quoted  "},
        {"x: \"a\"b\"c\n", RES_LINE_SETTING, "x", "a\"b"},
        {"x: \"only one\n", RES_LINE_SETTING, "x", "only one"},
        {"x: \"\n", RES_LINE_SETTING, "x", ""},
        {"x:\n", RES_LINE_SETTING, "x", ""},
        {"x: v\r\n", RES_LINE_SETTING, "x", "v"},       // a CRLF is a line end
        {"x: \"q\"\r\n", RES_LINE_SETTING, "x", "q"},
        {"x: v\r\r\n", RES_LINE_SETTING, "x", "v\r"},  // one CRLF only
        {"x: a\rb\n", RES_LINE_SETTING, "x", "a\rb"},
        {"x:\r\n", RES_LINE_SETTING, "x", ""},
        {"x: v\n\n", RES_LINE_SETTING, "x", "v\n"}, // only one line feed is removed
        {":value\n", RES_LINE_IGNORED, nullptr, nullptr},
        {"  :value\n", RES_LINE_IGNORED, nullptr, nullptr},
        {"no colon\n", RES_LINE_IGNORED, nullptr, nullptr},
        {"\n", RES_LINE_IGNORED, nullptr, nullptr},
        {"", RES_LINE_IGNORED, nullptr, nullptr},
        {"! a: comment\n", RES_LINE_IGNORED, nullptr, nullptr},
        {"!>x = y\n", RES_LINE_IGNORED, nullptr, nullptr}, // no scripts asked for
    };
    for (auto &c : cases) {
        ResLine l = res_parse_line(c.line, 0);
        EXPECT_EQ(l.kind, c.kind) << c.line;
        // Ignored cases hold null texts, which must not be compared with a std::string.
        if (c.kind == RES_LINE_SETTING && l.kind == c.kind) {
            EXPECT_EQ(name_of(l), c.name) << c.line;
            EXPECT_EQ(value_of(l), c.value) << c.line;
        }
    }
    // With scripts asked for, blanks may come before "!>", and the value is the rest of the line
    // with its line feed. A blank between '!' and '>' makes it a comment.
    ResLine s = res_parse_line("  !>x = y\n", 1);
    EXPECT_EQ(s.kind, RES_LINE_SCRIPT);
    EXPECT_EQ(value_of(s), "x = y\n");
    EXPECT_EQ(res_parse_line("! >x\n", 1).kind, RES_LINE_IGNORED);
}

// Reading adds to the store instead of replacing it, so "kept" survives. It also clears the mark
// that storing "kept" had set, and "!>" lines in this file are not run as scripts.
TEST_F(Files, ReadMarksNothingChangedAndLaterLinesWin)
{
    spit("qpk.ini", "! comment\n!>x = y\na: 1\nb : two words \na: 3\n:bad\nnothing\n");
    SetRes("kept", "k");
    EXPECT_EQ(ReadRes(1), 1);
    EXPECT_STREQ(GetRes("a"), "3");
    EXPECT_STREQ(GetRes("b"), "two words ");
    EXPECT_STREQ(GetRes("kept"), "k");
    EXPECT_EQ(ResHasValue("x"), 0);
    EXPECT_EQ(ResHasValue("qpkstartup_target_cfg"), 1); // stored again, empty
    EXPECT_EQ(ResChanges(), 0);
    // With the file gone and nothing marked changed, WriteRes must not create it again.
    std::filesystem::remove("qpk.ini");
    WriteRes();
    EXPECT_FALSE(std::filesystem::exists("qpk.ini"));
}

// A missing file still counts as success, but nothing is touched: the mark stays set and no target
// file name is stored, unlike after a real read.
TEST_F(Files, MissingFileLeavesTheStoreAsItWas)
{
    SetRes("a", "1");
    EXPECT_EQ(ReadRes(1), 1);
    EXPECT_STREQ(GetRes("a"), "1");
    EXPECT_EQ(ResChanges(), 1);
    EXPECT_EQ(ResHasValue("qpkstartup_target_cfg"), 0);
}

TEST_F(Files, WritesSortedLinesWithoutHashNames)
{
    SetRes("zeta", "last");
    SetRes("Alpha", "first");
    SetRes("#cfg_em_comm_baud", "9600");
    SetRes("#DO_LOOP", "1");
    SetRes("#load_application_autostart", "FALSE");
    SetRes("qpkstartup_target_cfg", "/t.cfg");
    SetPersistentTargetConfigRes("em_comm_baud", "19200");
    SetRes("mid", "a: b");
    WriteRes();
    // Lines come in strcmp order, with '/' before capitals before small letters. "a: b" needs no
    // protection, since only the first colon of a line splits it.
    EXPECT_EQ(slurp("qpk.ini"), "/t.cfg&cfg_em_comm_baud: 19200\n"
                                "Alpha: first\n"
                                "mid: a: b\n"
                                "qpkstartup_target_cfg: /t.cfg\n"
                                "zeta: last\n");
    EXPECT_EQ(ResChanges(), 0);
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"qpk.ini"});
}

// Both directions work in the start-up directory and then return to the one that was current
// before the call.
TEST_F(Files, WritesInTheStartupDirectory)
{
    std::filesystem::create_directory("elsewhere");
    ASSERT_EQ(chdir("elsewhere"), 0);
    SetRes("a", "1");
    WriteRes();
    EXPECT_FALSE(std::filesystem::exists("qpk.ini"));
    EXPECT_EQ(slurp(dir + "/qpk.ini"), "a: 1\n");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir) / "elsewhere");
    DeleteAllRes();
    EXPECT_EQ(ReadRes(1), 1); // reads in the start-up directory too
    EXPECT_STREQ(GetRes("a"), "1");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir) / "elsewhere");
}

TEST_F(Files, EveryStorableValueReadsBackIdentical)
{
    // The reader strips leading blanks, takes quotes as delimiters and drops a carriage return
    // before the line feed. Values such as "  leading blanks", "\"quoted\"" and "carriage\r"
    // therefore read back whole only if the writer protects them.
    const char *values[] = {
        "",           "plain",      "  leading blanks", "\tleading tab", "trailing  ",
        "\"",         "\"quoted\"", "\"half",           "a\"b\"c",       "ends with quote\"",
        "c:\\x:y",    ": colon",    "carriage\r",       "\rfirst",       "mid\rdle",
        " \" mixed ", "\xc3\xa4\x01\x7f",
    };
    int i = 0;
    for (const char *v : values)
        SetRes(("v" + std::to_string(i++)).c_str(), v);
    std::string long_value(100000, 'x');
    // A reader that took long lines in pieces could mistake this colon for the end of a name.
    long_value[2047] = ':';
    SetRes("long", long_value.c_str());
    const char *names[] = {"inner blanks", "quote\"name", "cr\rname", "bang!", "x\t\ty"};
    for (const char *n : names)
        SetRes(n, n);
    WriteRes();
    DeleteAllRes();
    ReadRes(1);
    i = 0;
    for (const char *v : values)
        EXPECT_STREQ(GetRes(("v" + std::to_string(i++)).c_str()), v) << "value " << i - 1;
    EXPECT_EQ(GetRes("long"), long_value);
    for (const char *n : names)
        EXPECT_STREQ(GetRes(n), n);
    // Nothing else came in: the settings and the stored target file name.
    EXPECT_EQ(ResCount(), i + 2 + 5);
}

TEST_F(Files, LongLinesAreReadWhole)
{
    std::string value(5000, 'v');
    // Replaces 8 characters by 8, so the length stays 5000. If the line were cut near this place,
    // the rest could pass for a setting named "bad".
    value.replace(2046, 8, "bad: set");
    spit("qpk.ini", "n: " + value + "\nafter: 1\n");
    ReadRes(1);
    EXPECT_EQ(GetRes("n"), value);
    EXPECT_STREQ(GetRes("after"), "1");
    EXPECT_EQ(ResHasValue("bad"), 0);
}

// Files written on another system: the values come without the carriage
// returns of the line ends, in "qpk.ini" and target configuration files.
TEST_F(Files, WindowsLineEndsGiveNoCarriageReturns)
{
    // Only the line end goes: the blank after the 3 is part of the value and stays.
    spit("qpk.ini", "a: 1\r\nb: \"2\"\r\nc: 3 \r\n");
    ReadRes(1);
    EXPECT_STREQ(GetRes("a"), "1");
    EXPECT_STREQ(GetRes("b"), "2");
    EXPECT_STREQ(GetRes("c"), "3 ");
    spit("t.cfg", "em_comm_baud: 19200\r\ndebug_instrument_module: simulator\r\n");
    EXPECT_EQ(ReadAndInterpretTargetConfigResourceFile("t.cfg", 1), 1);
    EXPECT_STREQ(GetRes("#cfg_em_comm_baud"), "19200");
    char buf[32];
    EXPECT_EQ(GrepResourceFromFile("debug_instrument_module", "t.cfg", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "simulator");
}

// A failed save leaves the old file as it was and no temporary behind, keeps
// the settings marked changed and tells why; the program goes on.
struct FailedSave {
    int result;
    std::string message;
};

// The capture surrounds just this one save, so the message holds nothing printed earlier. It has
// to be ended each time before another can start.
FailedSave save()
{
    testing::internal::CaptureStderr();
    int result = WriteRes();
    return {result, testing::internal::GetCapturedStderr()};
}

// Child of the file size test (the limit is the process's): exits 0 when the
// save failed as it should.
void write_beyond_file_size_limit()
{
    // By default this signal ends the process. Ignored, it lets the write fail with "File too
    // large", so the writer can report it.
    signal(SIGXFSZ, SIG_IGN);
    // A line here takes about 48 bytes, so the second one already passes the limit of 64.
    struct rlimit rl = {64, 64};
    setrlimit(RLIMIT_FSIZE, &rl);
    for (int i = 0; i < 50; i++)
        SetRes(("setting" + std::to_string(i)).c_str(), "a value long enough to pass the limit");
    int result = WriteRes();
    // The child reports through its exit code: 0 only if the save returned 0 and the settings are
    // still marked changed.
    exit(result == 0 && ResChanges() ? 0 : 1);
}

TEST_F(Files, FailedWriteKeepsTheOldFileAndGoesOn)
{
    const std::string before = "old: content\n";
    spit("qpk.ini", before);
    // The child has its own copy of the store, so its 50 settings never reach this process. The
    // directory is shared, so the checks below see what its save did to the files.
    EXPECT_EXIT(write_beyond_file_size_limit(), testing::ExitedWithCode(0),
                "Unable to write out configuration resources: File too large");
    EXPECT_EQ(slurp("qpk.ini"), before);
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"qpk.ini"});

    // qpk.ini as a directory: the rename fails.
    std::filesystem::remove("qpk.ini");
    // The entry inside lets the last check show that the directory was left alone with its
    // contents.
    std::filesystem::create_directories("qpk.ini/inner");
    SetRes("a", "1");
    FailedSave f = save();
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.message, "Unable to write out configuration resources: Is a directory\n");
    EXPECT_EQ(ResChanges(), 1);
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"qpk.ini"});
    EXPECT_TRUE(std::filesystem::is_directory("qpk.ini/inner"));
    // Once the cause is gone, the next save writes what the failed one kept.
    std::filesystem::remove_all("qpk.ini");
    // Nothing is stored between the two saves; the mark that the failed one kept is what makes
    // this one write.
    EXPECT_EQ(WriteRes(), 1);
    EXPECT_EQ(slurp("qpk.ini"), "a: 1\n");
    EXPECT_EQ(ResChanges(), 0);
}

// A settings file on a full file system, and one that discards what it gets:
// devices are written into, never replaced.
TEST_F(Files, ADeviceIsWrittenIntoNotReplaced)
{
    namespace fs = std::filesystem;
    if (!fs::is_character_file("/dev/full") || !fs::is_character_file("/dev/null"))
        GTEST_SKIP() << "no /dev/full or /dev/null";
    // Every write to /dev/full fails for lack of space, and the link makes the settings file end
    // at that device.
    fs::create_symlink("/dev/full", "qpk.ini");
    SetRes("a", "1");
    FailedSave f = save();
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.message, "Unable to write out configuration resources: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(ResChanges(), 1);
    fs::remove("qpk.ini");
    fs::create_symlink("/dev/null", "qpk.ini");
    // The mark is still set from the failed save, so this call does write, and /dev/null accepts
    // it.
    EXPECT_EQ(WriteRes(), 1);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink("qpk.ini"));
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"qpk.ini"});
}

TEST_F(Files, AReadOnlyDirectoryKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    const std::string before = "old: content\n";
    spit("qpk.ini", before);
    // Without write permission no file can be made or renamed in the directory, though "qpk.ini"
    // itself stays writable. Its unchanged content shows that the writer does not fall back to
    // writing in place.
    std::filesystem::permissions(dir, std::filesystem::perms(0555));
    SetRes("a", "1");
    FailedSave f = save();
    // Given back before the checks, so that the scratch directory can be removed whatever their
    // outcome.
    std::filesystem::permissions(dir, std::filesystem::perms(0755));
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.message, "Unable to write out configuration resources: Permission denied\n");
    EXPECT_EQ(slurp("qpk.ini"), before);
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"qpk.ini"});
}

// A "qpk.ini" that is a symbolic link (also a chain of relative ones) is
// saved through it: the file at its end gets the settings, the links stay.
TEST_F(Files, ALinkedSettingsFileIsSavedThroughTheLink)
{
    namespace fs = std::filesystem;
    fs::create_directories("real");
    fs::create_directories("sub");
    spit("real/settings.ini", "a: 0\n");
    fs::permissions("real/settings.ini", fs::perms(0600));
    fs::create_symlink("sub/link", "qpk.ini");
    // A relative target counts from the directory that holds the link: "../real/settings.ini" seen
    // from "sub" is "real/settings.ini". Resolving it from the working directory would miss the
    // file.
    fs::create_symlink("../real/settings.ini", "sub/link");
    SetRes("a", "1");
    EXPECT_EQ(WriteRes(), 1);
    EXPECT_TRUE(fs::is_symlink("qpk.ini"));
    EXPECT_TRUE(fs::is_symlink("sub/link"));
    EXPECT_EQ(slurp("real/settings.ini"), "a: 1\n");
    EXPECT_EQ(fs::status("real/settings.ini").permissions(), fs::perms(0600));
    EXPECT_EQ(fs::directory_iterator("real")->path().filename(), "settings.ini");
    // A single entry means that no temporary file was left beside the real one.
    EXPECT_EQ(std::distance(fs::directory_iterator("real"), fs::directory_iterator()), 1);
    DeleteAllRes();
    ReadRes(1);
    EXPECT_STREQ(GetRes("a"), "1");

    // A link to a file not made yet makes it.
    fs::remove("qpk.ini");
    fs::create_symlink("real/fresh.ini", "qpk.ini");
    SetRes("b", "2");
    EXPECT_EQ(WriteRes(), 1);
    EXPECT_TRUE(fs::is_symlink("qpk.ini"));
    // "a" and the empty target file name came in with the ReadRes above; only "b" is new.
    EXPECT_EQ(slurp("real/fresh.ini"), "a: 1\nb: 2\nqpkstartup_target_cfg: \n");

    // A link that leads to itself is a failed save.
    fs::remove("qpk.ini");
    fs::create_symlink("qpk.ini", "qpk.ini");
    SetRes("c", "3");
    FailedSave f = save();
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.message, "Unable to write out configuration resources: Too many levels of symbolic links\n");
    EXPECT_TRUE(fs::is_symlink("qpk.ini"));
}

// The mode 0640 has to be carried over, since a newly made file gets its mode from the process's
// umask.
TEST_F(Files, WriteKeepsTheFileMode)
{
    spit("qpk.ini", "a: 0\n");
    std::filesystem::permissions("qpk.ini", std::filesystem::perms(0640));
    SetRes("a", "1");
    WriteRes();
    EXPECT_EQ(std::filesystem::status("qpk.ini").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(slurp("qpk.ini"), "a: 1\n");
}

// The script line puts the volatile baud rate into "copy", which gives 19200 only if the file's
// settings are stored before the script runs.
const char tcfg_text[] = "em_comm_baud: 19200\n"
                         "em_comm_tcphost: target.local\n"
                         "ksm_dll_name: kdi.so\n"
                         "! comment\n"
                         "!>copy = {#cfg_em_comm_baud}\n"
                         "cpu_type: 56301\n";

// Each value goes to a "#cfg_" name, and a plain name is filled in only where it had none:
// "em_comm_baud" keeps 9600 while "em_comm_tcphost" is taken over. "ksm_dll_name" is stored under
// "#cfg_radm" as well, where GetKsmFilename finds it. The CPU step replaces the plain "cpu_type"
// and keeps the old one in "#cfg_cpu_typewas".
TEST_F(Files, TargetConfigValuesAreVolatile)
{
    spit("t.cfg", tcfg_text);
    SetRes("em_comm_baud", "9600"); // a plain value of its own stays
    SetRes("cpu_type", "56303");
    EXPECT_EQ(ReadAndInterpretTargetConfigResourceFile("t.cfg", 1), 1);
    EXPECT_STREQ(GetRes("qpkstartup_target_cfg"), "t.cfg");
    EXPECT_STREQ(GetRes("#cfg_em_comm_baud"), "19200");
    EXPECT_STREQ(GetRes("em_comm_baud"), "9600");
    EXPECT_STREQ(GetRes("em_comm_tcphost"), "target.local");
    EXPECT_STREQ(GetRes("#cfg_radm"), "kdi.so");
    EXPECT_STREQ(GetRes("#cfg_ksm_dll_name"), "kdi.so");
    EXPECT_STREQ(GetKsmFilename(), "kdi.so");
    EXPECT_STREQ(GetRes("copy"), "19200"); // the script saw the file's values
    EXPECT_STREQ(GetRes("#cfg_cpu_typewas"), "56303");
    EXPECT_STREQ(GetRes("cpu_type"), "56301");
    EXPECT_EQ(ResHasValue("em_comm_check"), 0);
}

TEST_F(Files, PersistentValueOfTheCurrentFileIsDroppedByTheFile)
{
    spit("t.cfg", "em_comm_baud: 19200\n");
    // Must be set before the persistent values, whose keys contain this name.
    SetRes("qpkstartup_target_cfg", "t.cfg");
    SetPersistentTargetConfigRes("em_comm_baud", "38400");
    SetPersistentTargetConfigRes("em_comm_timeout", "5");
    ReadAndInterpretTargetConfigResourceFile("t.cfg", 0);
    EXPECT_STREQ(GetTargetConfigRes("em_comm_baud"), "19200");
    EXPECT_STREQ(GetTargetConfigRes("em_comm_timeout"), "5");
    // The fill-in step takes persistent values too, so the plain name gets 5 although the file
    // does not mention it.
    EXPECT_STREQ(GetRes("em_comm_timeout"), "5");
}

TEST_F(Files, CpuTypeOfSeveralNamesIsNotApplied)
{
    // Two names in one value leave the CPU undecided, so the plain "cpu_type" stays 56311 and no
    // previous type is recorded.
    spit("t.cfg", "cpu_type: 56301 56303\n");
    SetRes("cpu_type", "56311");
    ReadAndInterpretTargetConfigResourceFile("t.cfg", 1);
    EXPECT_STREQ(GetRes("cpu_type"), "56311");
    EXPECT_EQ(ResHasValue("#cfg_cpu_typewas"), 0);
    // Without the CPU step a single name is not applied either.
    DeleteAllVolatileTargetConfigRes();
    spit("t.cfg", "cpu_type: 56301\n");
    ReadAndInterpretTargetConfigResourceFile("t.cfg", 0);
    EXPECT_STREQ(GetRes("cpu_type"), "56311");
    // No plain value: the file's value is taken by the fill-in step.
    DeleteRes("cpu_type");
    ReadAndInterpretTargetConfigResourceFile("t.cfg", 1);
    EXPECT_STREQ(GetRes("cpu_type"), "56301");
    EXPECT_STREQ(GetRes("#cfg_cpu_typewas"), "56301"); // the fill-in ran first
}

// A null path does nothing and succeeds. An empty one also succeeds but is stored as the current
// name. A missing file fails, yet its name has been stored by then.
TEST_F(Files, TargetConfigPaths)
{
    EXPECT_EQ(ReadAndInterpretTargetConfigResourceFile(nullptr, 1), 1);
    EXPECT_EQ(ResHasValue("qpkstartup_target_cfg"), 0);
    EXPECT_EQ(ReadAndInterpretTargetConfigResourceFile("", 1), 1);
    EXPECT_EQ(ResHasValue("qpkstartup_target_cfg"), 1);
    EXPECT_EQ(ReadAndInterpretTargetConfigResourceFile("missing.cfg", 1), 0);
    EXPECT_STREQ(GetRes("qpkstartup_target_cfg"), "missing.cfg");
    // The file is found in the configuration directory as well.
    SetRes("qpkstartup_etc_dir", (dir + "/etc").c_str());
    std::filesystem::create_directory("etc");
    spit("etc/e.cfg", "em_comm_baud: 57600\n");
    EXPECT_EQ(ReadAndInterpretTargetConfigResourceFile("e.cfg", 1), 1);
    EXPECT_STREQ(GetRes("#cfg_em_comm_baud"), "57600");
}

TEST_F(Files, ReadResReadsTheTargetConfigurationItNames)
{
    spit("t.cfg", tcfg_text);
    // The relative name ends up stored as a full path in the start-up directory. The 56303 read
    // here is the plain value that the target file's 56301 then replaces.
    spit("qpk.ini", "qpkstartup_target_cfg: t.cfg\ncpu_type: 56303\n");
    ReadRes(1);
    EXPECT_EQ(GetRes("qpkstartup_target_cfg"), dir + "/t.cfg");
    EXPECT_STREQ(GetRes("#cfg_em_comm_baud"), "19200");
    EXPECT_STREQ(GetRes("em_comm_baud"), "19200");
    EXPECT_STREQ(GetRes("cpu_type"), "56301");
    EXPECT_STREQ(GetRes("#cfg_cpu_typewas"), "56303");
    EXPECT_EQ(ResChanges(), 0);
    // Only plain names are saved; the script's plain "copy" is.
    SetRes("force", "1");
    WriteRes();
    std::string saved = slurp("qpk.ini");
    EXPECT_EQ(saved.find('#'), std::string::npos);
    EXPECT_NE(saved.find("copy: 19200\n"), std::string::npos);
}

TEST_F(Files, GrepFindsTheFirstExactName)
{
    // Neither the script line nor the name with a capital D matches, and the search stops at
    // "simulator" before it reaches "second".
    spit("t.cfg", "!>debug_instrument_module = x\nDebug_instrument_module: no\n"
                  "debug_instrument_module: simulator\ndebug_instrument_module: second\n");
    char buf[32] = "junk";
    EXPECT_EQ(GrepResourceFromFile("debug_instrument_module", "t.cfg", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "simulator");
    // Five bytes take four characters and the terminating null. A cut value still counts as found,
    // and so does a call with no buffer at all.
    char small[5];
    EXPECT_EQ(GrepResourceFromFile("debug_instrument_module", "t.cfg", small, sizeof small), 1);
    EXPECT_STREQ(small, "simu");
    EXPECT_EQ(GrepResourceFromFile("debug_instrument_module", "t.cfg", nullptr, 0), 1);
    EXPECT_EQ(GrepResourceFromFile("target_dependent_module", "t.cfg", buf, sizeof buf), 0);
    EXPECT_EQ(GrepResourceFromFile("x", "missing.cfg", buf, sizeof buf), 0);
    EXPECT_EQ(GrepResourceFromFile("x", "", buf, sizeof buf), 0);
    // The look-ups that found nothing emptied the buffer, so no older value is left in it.
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ResCount(), 0); // the store is not touched
}

} // namespace

namespace {

// The toolkit's directory stack that the readers and the writer rely on.
TEST_F(Files, DirectoryStackBalancesEverySave)
{
    namespace fs = std::filesystem;
    fs::create_directories("a/b");
    ASSERT_EQ(chdir("a"), 0);
    EXPECT_STREQ(xvt_fsys_startup_dir(), dir.c_str());
    // Saves nest: this one keeps "a", the next one "a/b", and the restores give them back in
    // reverse order.
    EXPECT_EQ(xvt_fsys_save_dir(), 1);
    EXPECT_EQ(xvt_fsys_set_dir_startup(), 1);
    EXPECT_EQ(fs::current_path(), fs::path(dir));
    ASSERT_EQ(chdir("a/b"), 0);
    EXPECT_EQ(xvt_fsys_save_dir(), 1);
    EXPECT_EQ(xvt_fsys_set_dir_startup(), 1);
    EXPECT_EQ(xvt_fsys_restore_dir(), 1);
    EXPECT_EQ(fs::current_path(), fs::path(dir) / "a/b");
    EXPECT_EQ(xvt_fsys_restore_dir(), 1);
    EXPECT_EQ(fs::current_path(), fs::path(dir) / "a");
    EXPECT_EQ(xvt_fsys_restore_dir(), 0); // nothing saved
    // Saves past the stack's depth fail, yet each restore still pops its own.
    int ok = 0;
    for (int i = 0; i < 40; i++)
        ok += xvt_fsys_save_dir();
    // Fewer than 40 successes show that the stack ran full within the loop.
    EXPECT_LT(ok, 40);
    EXPECT_EQ(xvt_fsys_set_dir_startup(), 1);
    for (int i = 0; i < 40; i++)
        xvt_fsys_restore_dir();
    // All 40 restores were needed to get back here: the overflowed saves were counted as well, so
    // the last restore takes the first save, made in "a".
    EXPECT_EQ(fs::current_path(), fs::path(dir) / "a");
    EXPECT_EQ(xvt_fsys_restore_dir(), 0);
}

} // namespace
