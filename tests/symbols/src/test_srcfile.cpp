// Source files: the search for a recorded name, opening and indexing a
// module's source, its temporary snapshot, the checks of a first opening
// (a newer source, a replacement beside it, a vanished snapshot), and
// reading lines for the window and the command output.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "symbols/symsrc.h"
#include "cpu/frame.h"
#include "tests/symbols/src/src_testing.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Line(long n, int size = 1024)
{
    std::string buf((size_t)size, '\0');
    EXPECT_EQ(GetSrcLine(n, buf.data(), size), n);
    return buf.c_str();
}

struct SourceFiles : SrcTest {
    int mod = -1;
    // A module whose one function has code for lines 1 to 3 at P:0x100,
    // 0x104 and 0x108, recorded as coming from file.
    SymModule *Module(const char *file = "a/b/f.c")
    {
        mod = b.module(file, P(0x100), P(0x200));
        b.srcfile(P(0x100), file);
        b.function("f", P(0x100), P(0x200));
        b.line(1, 0);
        b.line(2, 4);
        b.line(3, 8);
        b.end_function();
        b.end_module();
        Build();
        return b.mod(mod);
    }
    std::string Abs(const std::string &rel) { return dir.dir + "/" + rel; }
};

// Whole recorded path below every directory, then as given, before the
// bare file name below every directory and in the working directory.
TEST_F(SourceFiles, TheRecordedPathIsTriedWholeBeforeItsFileName)
{
    struct {
        std::vector<std::string> files;
        const char *found;  // relative to the case's directory; null: not found
    } cases[] = {
        {{"d2/f.c"}, "d2/f.c"},
        {{"a/b/f.c", "d2/f.c"}, "a/b/f.c"},
        {{"d1/a/b/f.c", "a/b/f.c", "d2/f.c"}, "d1/a/b/f.c"},
        {{"d2/a/b/f.c", "d1/f.c"}, "d2/a/b/f.c"},
        {{"f.c", "d3/f.c"}, "f.c"},
        {{"d1/b/f.c"}, nullptr},
    };
    int n = 0;
    for (auto &c : cases) {
        std::string root = "case" + std::to_string(n++);
        for (auto &f : c.files)
            Write(root + "/" + f, "x\n");
        ASSERT_EQ(chdir(Abs(root).c_str()), 0);
        ResetSrcSearchPath();
        InstallSrcSearchPath((Abs(root + "/d1") + ";" + Abs(root + "/d2")).c_str());
        char name[256] = "a/b/f.c";
        FILE *fp = FpFSb(name, sizeof name, "r");
        if (!c.found) {
            EXPECT_EQ(fp, nullptr);
            EXPECT_STREQ(vsbFilename, "File \"f.c\" not found");
            EXPECT_STREQ(name, "a/b/f.c");
            continue;
        }
        ASSERT_NE(fp, nullptr) << root << ": " << vsbFilename;
        fclose(fp);
        std::string want = c.found[0] == 'd' ? Abs(root + "/" + c.found) : c.found;
        EXPECT_EQ(std::string(name), want) << root;
        EXPECT_EQ(std::string(vsbFilename), want) << root;
    }
    ASSERT_EQ(chdir(dir.dir.c_str()), 0);
}

TEST_F(SourceFiles, OpeningFindsIndexesAndSnapshotsTheSource)
{
    Write("d1/keep", "");
    Write("d2/f.c", "one\ntwo\r\nthree");  // CRLF line, no final newline
    InstallSrcSearchPath((Abs("d1") + ";" + Abs("d2")).c_str());
    SymModule *m = Module();
    EXPECT_EQ(Line(1), "(Source file not found.)\n");

    ASSERT_EQ(OpenIfdSource(m, nullptr), 1) << vsbFilename;
    EXPECT_EQ(v->pfdCur, m);
    EXPECT_STREQ(v->sbCurSrc, "a/b/f.c");
    EXPECT_EQ(std::string(m->sbFile), Abs("d2/f.c"));
    EXPECT_EQ(NumLines(m), 3);
    EXPECT_EQ(m->cLines, 4);
    EXPECT_EQ(v->iline, 1);
    EXPECT_EQ(v->ppdCur, b.fn(0));
    EXPECT_EQ(Line(1), "one\n");
    EXPECT_EQ(Line(2), "two \n");
    EXPECT_EQ(Line(3), "three");
    EXPECT_EQ(Line(0), "(Unable to read line 0).\n");
    EXPECT_EQ(Line(4), "(Unable to read line 4).\n");
    EXPECT_EQ(Line(2, 3), "t\n");  // cut at the buffer

    // The snapshot: a private file of TMPDIR, read from now on.
    ASSERT_TRUE(m->flags & SYMMOD_TEMP_COPY);
    ASSERT_NE(m->sbTmpCopy, nullptr);
    std::string copy = m->sbTmpCopy;
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(dir.dir));
    EXPECT_EQ(fs::path(copy).filename().string().rfind("xx", 0), 0u);
    EXPECT_EQ(fs::path(copy).extension(), ".tmp");
    struct stat st;
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Slurp(copy), "one\ntwo\r\nthree");
    Write("d2/f.c", "ONE\nTWO\nTHREE\n");
    EXPECT_EQ(Line(1), "one\n");

    // Opened again while current: nothing is searched or rebuilt.
    EXPECT_EQ(OpenIfdSource(m, nullptr), 1);
    EXPECT_EQ(std::string(m->sbTmpCopy), copy);
}

TEST_F(SourceFiles, AnEmptyFileHasOneEntryAndNoLines)
{
    Write("a/b/f.c", "");
    SymModule *m = Module();
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    EXPECT_EQ(m->cLines, 1);
    EXPECT_EQ(NumLines(m), 0);
    EXPECT_EQ(Line(1), "(Unable to read line 1).\n");
}

TEST_F(SourceFiles, AMissingSourceLeavesNoCurrentModule)
{
    SymModule *m = Module();
    EXPECT_EQ(OpenIfdSource(m, nullptr), 0);
    EXPECT_EQ(v->pfdCur, nullptr);
    EXPECT_EQ(v->sbCurSrc, nullptr);
    EXPECT_STREQ(vsbFilename, "File \"f.c\" not found");
}

// The module's own name stands for its current file, also when the module
// records its files by other names.
TEST_F(SourceFiles, TheModuleNameOpensTheSelectedFile)
{
    Write("a.c", "text\n");
    mod = b.module("m", P(0x100), P(0x200), false, "a.c");
    b.srcfile(P(0x100), "a.c");
    b.function("f", P(0x100), P(0x200));
    b.line(1, 0);
    b.end_function();
    b.end_module();
    Build();
    ASSERT_EQ(OpenIfdSource(b.mod(mod), "m"), 1);
    EXPECT_EQ(Line(1), "text\n");
    EXPECT_EQ(OpenIfdSource(b.mod(mod), "unknown.c"), 0);  // not one of its files
    EXPECT_EQ(v->pfdCur, b.mod(mod));
}

// The top of the user stack comes from the run-time module, made current
// as any module is; without its source the default address is taken.
TEST_F(SourceFiles, TheTopOfStackIsLookedUpInTheRunTimeModule)
{
    int lc = b.module("F_lc_", P(0x100), P(0x200), true);
    b.end_module();
    b.global("F_lc_bs", AdrtFMemSpaceOffset(2, 0x400));
    Build();
    ADRT top = 0;
    EXPECT_EQ(GetTopOfStack(&top), 1);
    EXPECT_EQ(top, AdrtFMemSpaceOffset(2, 0x400));
    EXPECT_EQ(v->pfdCur, b.mod(lc));

    b = SymBuild{};
    b.module("F_lc_", P(0x100), P(0x200));
    b.function("start", P(0x100), P(0x200));
    b.line(1, 0);  // lines, but no source to be found
    b.end_function();
    b.end_module();
    Build();
    EXPECT_EQ(GetTopOfStack(&top), 1);
    EXPECT_EQ(v->pfdCur, nullptr);
    EXPECT_EQ(top, AdrtFMemSpaceOffset(get_stack_mem_space(), 0));
}

TEST_F(SourceFiles, ANameEndingInOlIsTriedWithC)
{
    Write("x.c", "text\n");
    SymModule *m = Module("x.ol");
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    EXPECT_STREQ(m->sbFile, "x.c");
}

TEST_F(SourceFiles, ASourceNewerThanTheProgramIsReadFromTheFileBesideIt)
{
    vfWindows = 1;
    Write("a/b/f.c", "edited\n");
    Write("a/b/f.c#", "as compiled\n");
    SymModule *m = Module();
    v->timeFile = 1;
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    EXPECT_EQ(Line(1), "as compiled\n");
    EXPECT_EQ(srcfake::window, "Warning: Using a/b/f.c# instead of a/b/f.c\n");
    EXPECT_STREQ(m->sbFile, "a/b/f.c#");
    v->pfdCur = nullptr;
    srcfake::window.clear();
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    EXPECT_EQ(srcfake::window, "");  // once
    EXPECT_EQ(Line(1), "as compiled\n");
}

TEST_F(SourceFiles, ASourceNewerThanTheProgramIsReported)
{
    vfWindows = 1;
    Write("a/b/f.c", "edited\n");
    SymModule *m = Module();
    v->timeFile = 1;
    free(v->sbProgram);
    v->sbProgram = strdup("prog.abs");
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    EXPECT_EQ(srcfake::window, "Warning: a/b/f.c is younger than prog.abs\n");
    EXPECT_EQ(Line(1), "edited\n");
}

TEST_F(SourceFiles, AVanishedSnapshotIsReportedAndTheSourceUsed)
{
    vfWindows = 1;
    Write("a/b/f.c", "first\n");
    SymModule *m = Module();
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    std::string copy = m->sbTmpCopy;
    ASSERT_EQ(remove(copy.c_str()), 0);
    Write("a/b/f.c", "second\n");
    v->pfdCur = nullptr;  // another module was shown meanwhile
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    EXPECT_EQ(srcfake::window, "Warning: temporary file \"" + copy + "\" (copy of \"a/b/f.c\") vanished!\n");
    EXPECT_EQ(Line(1), "second\n");
    EXPECT_TRUE(m->flags & SYMMOD_TEMP_COPY);  // a fresh snapshot
    ASSERT_NE(m->sbTmpCopy, nullptr);
    EXPECT_EQ(Slurp(m->sbTmpCopy), "second\n");
}

TEST_F(SourceFiles, PrintLineWritesNumbersAddressesAndWholeLines)
{
    Write("a/b/f.c", "one\ntwo\r\nthree");
    SymModule *m = Module();
    EXPECT_EQ(Error([] { PrintLine(1, 1, 0, 0, 0); }), "Address outside range of known addresses");
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    Output();
    PrintLine(1, 5, 1, 1, 0);
    EXPECT_EQ(Output(), "  1:(_P:0x100):\tone\n  2:(_P:0x104):\ttwo\n  3:(_P:0x108):\tthree\n");
    EXPECT_EQ(v->iline, 3);
    PrintLine(-7, 1, 0, 0, 0);
    EXPECT_EQ(Output(), "\tone\n");
    EXPECT_EQ(v->iline, 1);
    EXPECT_EQ(Error([] { PrintLine(5, 1, 0, 0, 0); }),
              "Source file \"a/b/f.c\" contains fewer lines than expected");
    vfWinUpdate = 1;
    PrintLine(4, 1, 0, 0, 0);
    EXPECT_EQ(Output(), " Source file or source line missing\n");
    vfWinUpdate = 0;
    PrintLine(2, 2, 1, 1, 1);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(srcfake::calls, (std::vector<std::string>{"src 2 1 two\n", "src 3 0 three\n"}));
}

// A line longer than the line buffer is cut, and the next line still reads
// as the next line.
TEST_F(SourceFiles, ALongLineIsCutWithoutShiftingTheNextOne)
{
    Write("a/b/f.c", std::string(2000, 'x') + "\nnext\n");
    SymModule *m = Module();
    ASSERT_EQ(OpenIfdSource(m, nullptr), 1);
    Output();
    PrintLine(1, 2, 0, 0, 0);
    EXPECT_EQ(Output(), "\t" + std::string(1022, 'x') + "\n\tnext\n");
}

TEST_F(SourceFiles, OpenIpdMakesAFunctionCurrentAtItsBody)
{
    Write("a/b/f.c", "one\ntwo\nthree\n");
    SymModule *m = Module();
    EXPECT_EQ(OpenIpd(b.fn(0), 0, nullptr), b.fn(0));
    EXPECT_EQ(v->pfdCur, m);
    EXPECT_EQ(vfpSrc, nullptr);  // only made current
    EXPECT_EQ(v->iline, 2);      // the entry line has offset 0
    EXPECT_EQ(v->adrShown, P(0x104));
    ADRT at = P(0x108);
    OpenIpd(b.fn(0), 1, &at);
    EXPECT_NE(vfpSrc, nullptr);
    EXPECT_EQ(v->ppdCur, b.fn(0));
    OpenIpd(nullptr, 1, nullptr);
    EXPECT_EQ(v->pfdCur, nullptr);
    EXPECT_EQ(v->ppdCur, nullptr);
}

TEST_F(SourceFiles, PatternIndexFollowsTheSearchCase)
{
    struct {
        const char *text, *pattern;
        unsigned char mode;
        int index;
    } cases[] = {
        {"hello world", "world", 0, 6},
        {"hello world", "World", 0, -1},
        {"hello world", "World", 0x20, 6},
        {"abc", "abcd", 0, -1},
        {"abc", "", 0, 0},
        {"", "a", 0, -1},
    };
    for (auto &c : cases) {
        vcaseMod = c.mode;
        EXPECT_EQ(IFSbSb(c.text, c.pattern), c.index) << c.text << " / " << c.pattern;
    }
    vcaseMod = 0;
}

}  // namespace
