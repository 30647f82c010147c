// Simulated I/O: stream set-up and its refusals, and sio.asm's requests
// served at _simi and _simo while the program runs on the simulator.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exec/bp_qpk.h"
#include "exec/fss.h"
#include "exec/ios.h"
#include "exec/sio.h"
#include "gui/datawin/datawin.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "cpu/frame.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "tests/exec/sio/program_sim.h"

#ifdef SIM_LIBRARY

namespace {

// A file that cannot be opened also reads as "", so comparing with "" does not prove that the file
// exists.
std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The temporary stream is destroyed at the end of the statement, so
// the text is on disk before the next line runs.
void Spit(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct SioTest : ProgramTest {
    std::string dir;

    void SetUp() override
    {
        // Only the base set-up runs here; each test calls Open itself because the tests use
        // different programs.
        BpTest::SetUp();
        // The file-system simulation has nothing to say about these programs.
        SetFssStatus(0, 0, 0);
        // mkdtemp writes the final name over the X characters, so the template must be a writable
        // array.
        char tmpl[] = "/tmp/qpk_sio_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ios_init_admin(nullptr);
        // A stream's mapping is kept per application: each test is one of
        // its own.
        SetRes("load_application_file", dir.c_str());
    }
    void TearDown() override
    {
        // The streams go first, while the process record, its breakpoint admin and the simulator
        // still exist; ProgramTest::TearDown takes those away.
        DeleteAllSIO();
        ios_free_all();
        terminal_close_all();
        DeleteRes("load_application_file");
        ProgramTest::TearDown();
        ios_init_admin(nullptr);
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    std::string File(const char *name) { return dir + "/" + name; }
    // What the screen streams' terminal window "SIO" showed since the last
    // call.
    std::string Shown()
    {
        std::string all = terminal_output("SIO");
        // terminal_output returns the whole text, and shown counts the characters already handed
        // out. If the window now holds less than that, the start is clamped to its end and the
        // result is "": with 5 seen and 3 present, substr(3) is empty.
        std::string fresh = all.substr(shown < all.size() ? shown : all.size());
        shown = all.size();
        return fresh;
    }
    size_t shown = 0;
    // Returns the error text, "" when the stream was accepted. Format 0 is the default, which
    // ListSIO shows as c.
    std::string Set(unsigned n, const std::string &name, int input, int format = 0)
    {
        return Raised([&] { SetSIO(n, name.c_str(), input, format); });
    }
    // A lone request: the routine called once with stream, buffer and
    // length in its registers.
    void Once(bool input, uint32_t stream, ADRT buffer, uint32_t len)
    {
        // The registers are set before RunFrom, which itself changes only the program counter. Its
        // result of 1 says that the target started, not that the request was served, so each test
        // checks the effect itself.
        SetReg(11, stream);
        SetReg(25, OffsetFAdrt(buffer));
        SetReg(14, len);
        EXPECT_EQ(RunFrom(input ? "Lin_once" : "Lout_once"), 1);
    }
    // The buffer holds one character per target word, so k counts characters as well as words.
    ADRT Line(int k = 0) { return AdrtAddOffset(Label("Fline"), k); }
    void PutBytes(std::initializer_list<uint32_t> bytes)
    {
        int k = 0;
        for (uint32_t b : bytes)
            Poke(Line(k++), b);
    }
    // Each note is followed by "|", so a repeated note shows up twice and "" means that there was
    // none. The rfind with position 0 tests whether the text starts with the phrase.
    std::string Boxes()
    {
        std::string all;
        // The end of the program has its own box; the notes are what counts.
        for (const std::string &b : bptest::boxes)
            if (b.rfind("Execution halted because the end", 0) != 0)
                all += b + "|";
        return all;
    }
};

TEST_F(SioTest, StreamsZeroToSevenAreSetUpAndEachRefusalKeepsTheTable)
{
    Open(ProgramPath("sio.abs"));
    for (unsigned n = 0; n < 8; n++)
        EXPECT_EQ(Set(n, File(("o" + std::to_string(n)).c_str()), 0), "") << n;
    // Stream 3 is refused although o3b is a new name: it is the stream number that must be free,
    // not the file.
    struct {
        unsigned n;
        const char *name;
        int format;
        const char *error;
    } refused[] = {
        {8, "o8", 0, "Simulated I/O stream out of range"},
        {3, "o3b", 0, "Stream already active"},
    };
    for (const auto &r : refused)
        EXPECT_EQ(Set(r.n, File(r.name), 0, r.format), r.error) << r.n;
    // Stream 7 is freed so that the next two refusals come from the format and the path, not from
    // an active stream. The Set that then succeeds shows that neither refusal left the stream
    // occupied.
    DeleteSIO(7);
    EXPECT_EQ(Set(7, File("o7b"), 0, 'q'), "Unsupported format type (q)");
    EXPECT_EQ(Set(7, dir + "/none/o7", 0), "Cannot open file (" + dir + "/none/o7)");
    EXPECT_EQ(Set(7, File("o7c"), 0), "");
    DeleteSIO(0);
    EXPECT_EQ(Set(0, File("i0"), 1), "Cannot open file (" + File("i0") + ")");
    // The same call that failed above succeeds once the file exists, so the earlier refusal did
    // not use up stream 0.
    Spit(File("i0"), "x\n");
    EXPECT_EQ(Set(0, File("i0"), 1), "");
    bptest::printed.clear();
    ListSIOAll();
    EXPECT_NE(bptest::printed.find("stream: 7  file output format: c  \n"), std::string::npos)
        << bptest::printed;
}

TEST_F(SioTest, APromptOfFifteenCharactersFitsSixteenDoNot)
{
    Open(ProgramPath("sio.abs"));
    ASSERT_EQ(Set(0, File("o"), 0), "");
    EXPECT_EQ(Raised([] { PromptSIO(0, "123456789012345"); }), "");
    EXPECT_EQ(Raised([] { PromptSIO(0, "1234567890123456"); }), "Prompt too long (> 15)");
    // The prompt is short enough here; stream 4 was never set up, and that is what is refused.
    EXPECT_EQ(Raised([] { PromptSIO(4, "p"); }), "No such stream");
}

TEST_F(SioTest, OneBreakpointPerDirectionWhileItHasStreams)
{
    Open(ProgramPath("sio.abs"));
    // An empty file is enough, since the streams are only set up and the program never runs. Both
    // input streams may name the same file.
    Spit(File("a"), "");
    ASSERT_EQ(Set(0, File("a"), 1), "");
    ASSERT_EQ(Set(1, File("a"), 1), "");
    EXPECT_EQ(Count("internal=SIO"), 1);
    ASSERT_EQ(Set(2, File("o"), 0), "");
    EXPECT_EQ(Count("internal=SIO"), 2);
    // Stream 1 still reads, so the input breakpoint stays and the count is still 2. Deleting the
    // last stream of a direction removes its breakpoint.
    DeleteSIO(0);
    EXPECT_EQ(Count("internal=SIO"), 2);
    DeleteSIO(1);
    EXPECT_EQ(Count("internal=SIO"), 1);
    DeleteSIO(2);
    EXPECT_EQ(Count("internal=SIO"), 0);
}

TEST_F(SioTest, WithoutTheRoutineThereIsNoStreamOfItsDirection)
{
    Open(ProgramPath("sio_nosimi.abs"));
    // The file exists, so the refusal can only be due to the missing routine.
    Spit(File("in"), "x\n");
    EXPECT_EQ(Set(0, File("in"), 1),
              "Your application must call the function _simi() to use simulated input");
    EXPECT_EQ(Count("internal=SIO"), 0);
    bptest::printed.clear();
    ListSIOAll();
    EXPECT_EQ(bptest::printed, "No simulated I/O active\n");
    // The directions are independent: output needs _simo and not _simi.
    EXPECT_EQ(Set(0, File("out"), 0), "");
}

TEST_F(SioTest, TheProgramCopiesTheLinesOfOneStreamToAnother)
{
    Open(ProgramPath("sio.abs"));
    Spit(File("in.txt"), "first line\nsecond\n\tthird\n");
    ASSERT_EQ(Set(0, File("in.txt"), 1), "");
    ASSERT_EQ(Set(1, File("out.txt"), 0), "");
    EXPECT_EQ(RunFrom("F_start"), 1);
    EXPECT_EQ(Slurp(File("out.txt")), "first line\nsecond\n\tthird\n");
    EXPECT_EQ(Boxes(), "");
    // The end of the input stays until a reset rewinds the file.
    EXPECT_EQ(RunFrom("F_start"), 1);
    EXPECT_EQ(Slurp(File("out.txt")), "first line\nsecond\n\tthird\n");
    // Only the input starts again. The output file goes on where it was, so the second copy lands
    // behind the first.
    ResetSIO();
    EXPECT_EQ(RunFrom("F_start"), 1);
    EXPECT_EQ(Slurp(File("out.txt")), "first line\nsecond\n\tthird\nfirst line\nsecond\n\tthird\n");
}

TEST_F(SioTest, InputCutToTheLengthCarriesNoNul)
{
    Open(ProgramPath("sio.abs"));
    Spit(File("in"), "abcde\n12\n");
    ASSERT_EQ(Set(0, File("in"), 1), "");
    // The filler 0x55 occurs in none of the input, so a word that still holds it was not written.
    PutBytes({0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
    // Of "abcde" four characters are stored and the fifth word stays 0x55. The rest of the line,
    // 'e', is dropped: the next request starts at "12".
    Once(true, 0, Line(), 4);
    EXPECT_EQ((std::vector<uint32_t>{Word(Line(0)), Word(Line(1)), Word(Line(2)), Word(Line(3)), Word(Line(4))}),
              (std::vector<uint32_t>{'a', 'b', 'c', 'd', 0x55}));
    // The next line fits, with its NUL.
    Once(true, 0, Line(), 4);
    // The newline is replaced by the NUL in word 2; the 'd' in word 3 is left over from the first
    // request.
    EXPECT_EQ((std::vector<uint32_t>{Word(Line(0)), Word(Line(1)), Word(Line(2)), Word(Line(3))}),
              (std::vector<uint32_t>{'1', '2', 0, 'd'}));
}

TEST_F(SioTest, HexadecimalAndOctalFormatsConvertBothWays)
{
    Open(ProgramPath("sio.abs"));
    ASSERT_EQ(Set(1, File("x"), 0, 'x'), "");
    ASSERT_EQ(Set(2, File("o"), 0, 'o'), "");
    PutBytes({0x41, 0x0A});
    Once(false, 1, Line(), 2);
    Once(false, 2, Line(), 2);
    // Each byte is written with a fixed width and a trailing space: 0x0A becomes "0a " in
    // hexadecimal and "012 " in octal.
    EXPECT_EQ(Slurp(File("x")), "41 0a ");
    EXPECT_EQ(Slurp(File("o")), "101 012 ");
    Spit(File("ix"), "41 0a ff\n");
    ASSERT_EQ(Set(3, File("ix"), 1, 'x'), "");
    PutBytes({0x55, 0x55, 0x55, 0x55, 0x55});
    // Four bytes: two items are parsed, the others are zero.
    Once(true, 3, Line(), 4);
    // The zeros end at the requested length of four, so word 4 keeps its filler.
    EXPECT_EQ((std::vector<uint32_t>{Word(Line(0)), Word(Line(1)), Word(Line(2)), Word(Line(3)), Word(Line(4))}),
              (std::vector<uint32_t>{0x41, 0x0A, 0, 0, 0x55}));
}

TEST_F(SioTest, ScreenOutputShowsLinesAndHexUnits)
{
    Open(ProgramPath("sio.abs"));
    ASSERT_EQ(Set(1, "screen", 0), "");
    ASSERT_EQ(Set(2, "screen", 0, 'x'), "");
    struct {
        unsigned stream;
        std::vector<uint32_t> bytes;
        // A carriage return shows as a line end of its own, so "\r\n" gives two. A tab passes
        // through, and the bytes 1, 0x7f and 7 each become one space.
        std::string shown;
    } cases[] = {
        {1, {'a', '\r', '\n', 'b'}, "a\n\nb"},
        {1, {'t', '\t', 1, 0x7f, 7, '\n'}, "t\t   \n"},
        {2, {0x41, 0x0A}, "41 0a "},
    };
    for (const auto &c : cases) {
        for (size_t k = 0; k < c.bytes.size(); k++)
            Poke(Line((int)k), c.bytes[k]);
        Once(false, c.stream, Line(), (uint32_t)c.bytes.size());
        EXPECT_EQ(Shown(), c.shown) << c.stream;
    }
}

TEST_F(SioTest, ScreenInputEndsTheLineTheUserTyped)
{
    Open(ProgramPath("sio.abs"));
    ASSERT_EQ(Set(0, "screen", 1), "");
    // The line is fed before the program runs, so the request finds it complete.
    terminal_feed("SIO", "hi\n", 3);
    PutBytes({0x55, 0x55, 0x55, 0x55});
    Once(true, 0, Line(), 8);
    // The typed newline is not stored: 'h', 'i' and a NUL fill three of the eight words allowed,
    // and the fourth is untouched.
    EXPECT_EQ((std::vector<uint32_t>{Word(Line(0)), Word(Line(1)), Word(Line(2)), Word(Line(3))}),
              (std::vector<uint32_t>{'h', 'i', 0, 0x55}));
    // The window receives just the line end, not a second copy of the typed characters.
    EXPECT_EQ(Shown(), "\n");
}

TEST_F(SioTest, ARequestOverFiveHundredTwelveBytesIsRefused)
{
    Open(ProgramPath("sio.abs"));
    ASSERT_EQ(Set(1, File("o"), 0), "");
    PutBytes({'a', 0});
    // One byte over the limit: the request is refused as a whole, and not even the first 512 bytes
    // are written.
    Once(false, 1, Line(), 513);
    EXPECT_EQ(Boxes(), "Sim I/O request too long (>512 bytes)|");
    EXPECT_EQ(Slurp(File("o")), "");
    bptest::boxes.clear();
    // Exactly 512 is accepted. Output ends at the NUL in the second word, so only "a" is written.
    // The boxes were cleared because Boxes joins all that have collected.
    Once(false, 1, Line(), 512);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(Slurp(File("o")), "a");
}

TEST_F(SioTest, EveryRequestUsesItsOwnBufferAndLength)
{
    Open(ProgramPath("sio.abs"));
    ASSERT_EQ(Set(1, File("o"), 0), "");
    PutBytes({'a', 'b', 'c', 0});
    Once(false, 1, Line(), 4);
    // The second request starts at word 1 with length 1 and adds "b" to the "abc" of the first. An
    // address or length kept from the first request would give another text.
    Once(false, 1, Line(1), 1);
    EXPECT_EQ(Slurp(File("o")), "abcb");
    bptest::printed.clear();
    ListSIOAll();
    // The list shows the address and length of the latest request, not of the first.
    EXPECT_EQ(bptest::printed, "stream: 1  file output format: c  adr: " +
                                   std::string(SbFAdr(Line(1))) + " len: 1\n");
}

TEST_F(SioTest, AnInputStreamCalledForOutputIsRefused)
{
    Open(ProgramPath("sio.abs"));
    Spit(File("in"), "line\n");
    ASSERT_EQ(Set(0, File("in"), 1), "");
    // Stream 1 is there so that _simo has its breakpoint; with an input stream alone the output
    // call would not be served.
    ASSERT_EQ(Set(1, File("o"), 0), "");
    PutBytes({'a', 0});
    Once(false, 0, Line(), 2);
    EXPECT_EQ(Boxes(), "Cannot output to input stream\n|");
    // The line is still there for the input routine.
    Once(true, 0, Line(), 8);
    EXPECT_EQ(Word(Line(0)), (uint32_t)'l');
}

TEST_F(SioTest, AnUnknownStreamIsIgnoredAndTheTargetRunsOn)
{
    Open(ProgramPath("sio.abs"));
    ASSERT_EQ(Set(1, File("o"), 0), "");
    PutBytes({'a', 0});
    // Stream 6 was never set up, but stream 1 keeps the breakpoint at _simo, so the request does
    // reach the stream look-up.
    Once(false, 6, Line(), 2);
    EXPECT_TRUE(IsExitAddress(v->adrPC, 1));
    EXPECT_EQ(Slurp(File("o")), "");
}

TEST_F(SioTest, RoutinesWithoutParameterSymbolsGetANotePerStop)
{
    Open(ProgramPath("sio_noparams.abs"));
    Spit(File("in"), "one\ntwo\n");
    ASSERT_EQ(Set(0, File("in"), 1), "");
    ASSERT_EQ(Set(1, File("o"), 0), "");
    PutBytes({'z', 0});
    // The same call is made twice to show that the note is repeated at each stop. Nothing is
    // written, and the program still runs to its end.
    Once(false, 1, Line(), 2);
    Once(false, 1, Line(), 2);
    const std::string note =
        "Simulated I/O: parameter \"stream\" not found.\nObject compiled without debug information?\n|";
    EXPECT_EQ(Boxes(), note + note);
    EXPECT_TRUE(IsExitAddress(v->adrPC, 1));
    EXPECT_EQ(Slurp(File("o")), "");
}

TEST_F(SioTest, RoutinesWithoutLinesLeaveTheTargetStoppedThere)
{
    Open(ProgramPath("sio_nolines.abs"));
    ASSERT_EQ(Set(1, File("o"), 0), "");
    PutBytes({'z', 0});
    // The target does start, so Once still sees 1, but it then stays at the first address of _simo
    // instead of reaching the program's end.
    Once(false, 1, Line(), 2);
    EXPECT_NE(Boxes().find("no line information"), std::string::npos) << Boxes();
    SymProcedure *simo = sym_search_function_by_name(v, "_simo");
    ASSERT_NE(simo, nullptr);
    EXPECT_EQ(v->adrPC, sym_function_start_address(simo));
    EXPECT_EQ(Slurp(File("o")), "");
}

TEST_F(SioTest, AReloadReplantsOrDropsTheStreamsOfAGoneRoutine)
{
    Open(ProgramPath("sio.abs"));
    Spit(File("in"), "x\n");
    ASSERT_EQ(Set(0, File("in"), 1), "");
    ASSERT_EQ(Set(1, File("o"), 0), "");
    bptest::printed.clear();
    // With the same symbols both routines are found again, so both breakpoints are back in the
    // admin.
    ReloadBpAdmin(v);
    EXPECT_EQ(bptest::printed, "Updating simulated I/O streams\n");
    EXPECT_EQ(Count("internal=SIO"), 2);

    // The other program's tables in place of the first's, the streams kept
    // (a load through the command releases the record, and its streams).
    PrFreeSymbolTables(v);
    free(v->sbProgram);
    v->sbProgram = strdup(ProgramPath("sio_nosimi.abs").c_str());
    {
        RecoveryPoint rp;
        try {
            // Only the symbol tables change. The simulator keeps the first program's image, which
            // does not matter because nothing runs after this.
            PrLoadSymbols(v, PR_FORMAT_IEEE695);
        } catch (const QpkUnwind &) {
            FAIL() << "sio_nosimi.abs did not load";
        }
    }
    bptest::printed.clear();
    ReloadBpAdmin(v);
    EXPECT_EQ(bptest::printed,
              "Updating simulated I/O streams\n"
              "_simi() is not present anymore: cannot re-install input streams\n");
    // The remaining breakpoint is the one for output. The list below shows that input stream 0 is
    // gone as well, not merely without a breakpoint.
    EXPECT_EQ(Count("internal=SIO"), 1);
    bptest::printed.clear();
    ListSIOAll();
    EXPECT_EQ(bptest::printed, "stream: 1  file output format: c  \n");
}

}  // namespace

#endif
