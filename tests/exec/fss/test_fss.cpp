// The file-system simulation on the simulator: fss.asm calls its break
// routine with a request the test placed in _fss_buffer, as the target's C
// library would, and the reply and the host files are compared with what
// the host itself says.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "exec/fss.h"
#include "exec/fss_host.h"
#include "exec/fss_redir.h"
#include "exec/ios.h"
#include "exec/ios_host.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "value/se.h"
#include "gui/datawin/datawin.h"
#include "instrument/memcache.h"
#include "instrument/run.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/res.h"
#include "support/sys.h"
#include "symbols/symbols.h"
#include "cpu/frame.h"
#include "cpu/glue.h"
#include "target/target.h"
#include "tests/exec/ios/host_record.h"
#include "tests/exec/sio/program_sim.h"

#ifdef SIM_LIBRARY

namespace fs = std::filesystem;

namespace {

// The target's word is 24 bits wide, so a reply of -1 shows up as this value.
const uint32_t kAllOnes = 0xFFFFFF;

// A file that does not exist reads as an empty string here, so tests for absence use fs::exists
// instead.
std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary: it is flushed and closed at the end of the statement, before a
// request looks at the file.
void Spit(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Units of a request: the words, then a name one character per unit with
// its NUL; word 0 becomes the size.
std::vector<uint32_t> Req(std::vector<uint32_t> words, const std::string &name = "", bool named = false)
{
    // The size goes in front first so the call id becomes word 1. Req({3}, "new") gives 6, 3, 'n',
    // 'e', 'w', 0.
    words.insert(words.begin(), 0);
    // An empty name normally adds nothing; named forces the lone NUL that a request with an empty
    // name carries.
    if (named || !name.empty()) {
        // unsigned char keeps a byte above 0x7F from being sign-extended into the unit.
        for (unsigned char c : name)
            words.push_back(c);
        words.push_back(0);
    }
    words[0] = (uint32_t)words.size();
    return words;
}

// T/r is the root R with R/a, R/sub and R/link (to T/outside); T/victim and
// T/outside/secret lie outside it.
struct FssTest : ProgramTest {
    std::string top, root;

    void SetUp() override
    {
        BpTest::SetUp();
        char tmpl[] = "/tmp/qpk_fss_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        top = tmpl;
        root = top + "/r";
        fs::create_directories(root + "/sub");
        fs::create_directories(top + "/outside");
        Spit(root + "/a", "in a");
        Spit(top + "/victim", "victim");
        Spit(top + "/outside/secret", "secret");
        // The link lies inside the root but leads out of it, for the tests of confinement.
        fs::create_symlink(top + "/outside", root + "/link");
        ios_init_admin(root.c_str());
        // A stream's mapping and state are kept per application: each test
        // is an application of its own.
        SetRes("load_application_file", top.c_str());
        // The arguments are enabled, log all and log errors. A test that wants logging sets them
        // again before Activate.
        SetFssStatus(1, 0, 0);
    }
    void TearDown() override
    {
        // Streams are closed while their files and the root still exist; the directory tree goes
        // last.
        ios_free_all();
        DeleteRes("load_application_file");
        terminal_close_all();
        reset_halt_request(0);
        ProgramTest::TearDown();
        // Root, working directory and service status outlive a test, so they are put back;
        // otherwise the next names would resolve beneath a directory that is about to be removed.
        ios_init_admin(nullptr);
        ios_set_root_directory(nullptr);
        ios_set_current_working_directory(nullptr);
        SetFssStatus(1, 0, 0);
        fs::remove_all(top);
    }
    void Activate(const char *abs = "fss.abs")
    {
        Open(ProgramPath(abs));
        if (IsSkipped() || HasFatalFailure())
            return;
        // Symbols are looked up in the loaded program, so the service is set up after Open. A
        // skipped or failed Open leaves nothing to set up.
        ReloadFssAdmin();
        bptest::printed.clear();
    }
    ADRT Buffer(uint32_t unit = 0)
    {
        SER se{};
        EXPECT_EQ(sym_search_global(v, "_fss_buffer", &se), 1);
        return AdrtAddOffset(se.adr, (int32_t)unit);
    }
    // Where the target stops for a request.
    ADRT BreakRoutine()
    {
        SymProcedure *pd = sym_search_function_by_name(v, "_fss_break");
        EXPECT_NE(pd, nullptr);
        return pd ? AdrFPreamble(sym_function_start_address(pd)) : ADRT_NONE;
    }
    ADRT Scratch(uint32_t unit = 0) { return AdrtAddOffset(Label("Fscratch"), (int32_t)unit); }
    uint32_t Unit(uint32_t k) { return Word(Buffer(k)); }
    // What the service printed, without the position shown when the
    // program ends.
    static std::string Log()
    {
        std::string out;
        std::istringstream in(bptest::printed);
        // getline removes the line end and it is added again, so the result can be compared with
        // whole lines; those beginning with _P: are left out.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("_P:", 0) != 0)
                out += line + "\n";
        return out;
    }
    // The request served as the program calls the break routine; the reply's
    // words 0 to 2.
    std::vector<uint32_t> Serve(const std::vector<uint32_t> &units)
    {
        // Only the units given are written; whatever an earlier request or reply left behind them
        // stays in the buffer.
        for (size_t k = 0; k < units.size(); k++)
            Poke(Buffer((uint32_t)k), units[k]);
        EXPECT_EQ(RunFrom("F_start"), 1);
        return {Unit(0), Unit(1), Unit(2)};
    }
    // The reply's result and target errno, the result sign-extended.
    std::pair<int, int> Result(const std::vector<uint32_t> &units)
    {
        std::vector<uint32_t> r = Serve(units);
        // Word 0 held the request's size and becomes 0xFFFF once the reply is in place.
        EXPECT_EQ(r[0], 0xFFFFu);
        // Bit 23 is the sign: 0xFFFFFF becomes 0xFFFFFFFF, which is -1, while 0x000002 stays 2.
        auto sx = [](uint32_t w) { return (int)(w & 0x800000 ? w | 0xFF000000 : w); };
        return {sx(r[1]), sx(r[2])};
    }
    int OpenStream(const std::string &name, uint32_t flags)
    {
        auto [r, e] = Result(Req({1, flags}, name));
        EXPECT_GE(r, 0) << name << " errno " << e;
        return r;
    }
    // The go command from where the target stopped; 1 when it started.
    int Go()
    {
        // Pending writes must reach the target before it runs, and cached memory must be dropped
        // because the program changes it. The same is done after the stop so that the reply is
        // read from the target.
        mem_flush_cache();
        mem_invalidate_cache();
        ReadState();
        int stopped = 0;
        int started = RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr);
        if (started)
            GdiWaiter(4, v->pid, FSteppingOffBp(), nullptr);
        mem_flush_cache();
        mem_invalidate_cache();
        ReadState();
        return started;
    }
    void Close(int stream) { EXPECT_EQ(Result(Req({2, (uint32_t)stream})), std::make_pair(0, 0)); }
};

// ---- activation -------------------------------------------------------------------

TEST_F(FssTest, ActivationFindsTheBreakRoutineAndTheBuffer)
{
    struct {
        const char *abs;
        int logAll;
        bool enabled;
        const char *printed;
        int breakpoints;
    } cases[] = {
        {"fss.abs", 0, true, "FSS activated, Log: disabled, Error log: disabled\n", 1},
        {"fss_label.abs", 0, true, "FSS activated, Log: disabled, Error log: disabled\n", 1},
        {"fss_nobuf.abs", 0, true, "FSS not activated: can't find symbol: _fss_buffer\n", 0},
        {"fss.abs", 0, false, "", 0},
    };
    for (const auto &c : cases) {
        SetFssStatus(c.enabled, c.logAll, 0);
        Open(ProgramPath(c.abs));
        if (IsSkipped())
            return;
        ReloadFssAdmin();
        EXPECT_EQ(bptest::printed, c.printed) << c.abs;
        EXPECT_EQ(Count("internal=FSS"), c.breakpoints) << c.abs;
        // The base class functions are called, not FssTest's own, so the debugger is set up afresh
        // for the next case while the directory tree stays.
        ProgramTest::TearDown();
        BpTest::SetUp();
    }
    // The disabled case has to be last, because this reads the choice that SetFssStatus stored for
    // it.
    EXPECT_EQ(GetRes("fss_enabled") ? std::string(GetRes("fss_enabled")) : "", "FALSE");
}

TEST_F(FssTest, LoggingAllShowsBothAddresses)
{
    SetFssStatus(1, 1, 1);
    Open(ProgramPath("fss.abs"));
    if (IsSkipped())
        return;
    ReloadFssAdmin();
    SymProcedure *pd = sym_search_function_by_name(v, "_fss_break");
    ASSERT_NE(pd, nullptr);
    std::string brk = SbFAdr(AdrFPreamble(sym_function_start_address(pd)));
    std::string buf = SbFAdr(Buffer());
    EXPECT_EQ(bptest::printed, "FSS activated, Log: enabled, Error log: enabled\n"
                               "FSS: breakpoint at address: " + brk + "\n"
                               "FSS: IO buffer  at address: " + buf + "\n");
}

// ---- the requests against the host ------------------------------------------------

TEST_F(FssTest, AWrittenFileHoldsTheBytesAndReadsBackAsTheHostHasThem)
{
    Activate();
    // create|truncate|write, binary
    int s = OpenStream("bin", 0x8000 | 0x100 | 0x200 | 1);
    // In binary mode a unit carries three bytes, lowest first: 0x030201 becomes 01 02 03 in the
    // file.
    EXPECT_EQ(Result(Req({6, (uint32_t)s, 0x030201, 0x060504})), std::make_pair(2, 0));
    Close(s);
    EXPECT_EQ(Slurp(root + "/bin"), std::string("\x01\x02\x03\x04\x05\x06", 6));

    int t = OpenStream("text", 0x100 | 0x200 | 1);
    // In text mode only the low byte of a unit is written: 0x123441 gives 'A' (0x41) and 0x000062
    // gives 'b'.
    EXPECT_EQ(Result(Req({6, (uint32_t)t, 0x123441, 0x000062})), std::make_pair(2, 0));
    Close(t);
    EXPECT_EQ(Slurp(root + "/text"), "Ab");

    s = OpenStream("bin", 0x8000);
    // The count is in units: ten are asked for, the six bytes of the file fill two.
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 10})), std::make_pair(2, 0));
    EXPECT_EQ(Unit(3), 0x030201u);
    EXPECT_EQ(Unit(4), 0x060504u);
    // At the end of the file: 0 units.
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 10})), std::make_pair(0, 0));
    Close(s);

    Spit(root + "/ab", "ab");
    t = OpenStream("ab", 0);
    // Call 5 reads into target memory at the given address instead of the buffer. The file is open
    // in text mode, so two characters take two units.
    EXPECT_EQ(Result(Req({5, (uint32_t)t, 8, OffsetFAdrt(Scratch())})), std::make_pair(2, 0));
    EXPECT_EQ(Word(Scratch(0)), 0x61u);
    EXPECT_EQ(Word(Scratch(1)), 0x62u);
    Close(t);

    // Write from target memory, then seek and read back.
    Poke(Scratch(0), 'x');
    Poke(Scratch(1), 'y');
    t = OpenStream("xy", 0x100 | 2);
    EXPECT_EQ(Result(Req({7, (uint32_t)t, 2, OffsetFAdrt(Scratch())})), std::make_pair(2, 0));
    // The offset is a long of two units, low first, followed by the origin. The new position comes
    // back as a long in units 3 and 4.
    EXPECT_EQ(Result(Req({9, (uint32_t)t, 1, 0, 0})), std::make_pair(1, 0));
    EXPECT_EQ(Unit(3), 1u);
    EXPECT_EQ(Unit(4), 0u);
    EXPECT_EQ(Result(Req({4, (uint32_t)t, 5})), std::make_pair(1, 0));
    EXPECT_EQ(Unit(3), (uint32_t)'y');
    Close(t);
    EXPECT_EQ(Slurp(root + "/xy"), "xy");
}

TEST_F(FssTest, AStreamMappedByTheCommandLineWritesAndReadsItsHostFile)
{
    Activate();
    int s = OpenStream("own", 0x100 | 0x200 | 1);
    ASSERT_LT(s, FSS_REDIRECT_STREAMS);
    std::string mapped = top + "/mapped";
    Spit(mapped, "kl");
    int slot = FssFreeFileSlot();
    ASSERT_NE(slot, 0);
    // Opened with "r+" because the stream both reads and writes without truncating: after 'k' is
    // read, "Ab" replaces the 'l' and extends the file, leaving "kAb".
    FssFileSlot(slot)->fp = FssOpenHostFile(nullptr, mapped.c_str(), "r+");
    ASSERT_NE(FssFileSlot(slot)->fp, nullptr);
    FssFileSlot(slot)->cRef = 0;
    FssRedirectStream(s, slot);
    // Text: one character per unit, its low byte.
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 1})), std::make_pair(1, 0));
    EXPECT_EQ(Unit(3), (uint32_t)'k');
    EXPECT_EQ(Result(Req({6, (uint32_t)s, 0x123441, 0x000062})), std::make_pair(2, 0));
    // A transfer the host refuses is the target's failure: a file opened
    // for reading only cannot be written, a bad file number (target 5).
    int other = OpenStream("other", 0x100 | 0x200 | 1);
    ASSERT_LT(other, FSS_REDIRECT_STREAMS);
    int readOnly = FssFreeFileSlot();
    ASSERT_NE(readOnly, 0);
    FssFileSlot(readOnly)->fp = FssOpenHostFile(nullptr, mapped.c_str(), "r");
    ASSERT_NE(FssFileSlot(readOnly)->fp, nullptr);
    FssFileSlot(readOnly)->cRef = 0;
    FssRedirectStream(other, readOnly);
    EXPECT_EQ(Result(Req({6, (uint32_t)other, 0x000041})), std::make_pair(-1, 5));
    // The redirected files are closed before the comparison, so that what was written through fp
    // is in the file when Slurp reads it.
    close_FSS_redirected_files();
    Close(other);
    EXPECT_EQ(Slurp(mapped), "kAb");
    // The stream's own file got nothing.
    EXPECT_EQ(Slurp(root + "/own"), "");
    Close(s);
}

TEST_F(FssTest, StatFillsTheStatusFieldsAndLeavesUnitSeven)
{
    Activate();
    // A name of one character: the request ends before unit 7.
    Spit(root + "/h", std::string(100, 'h'));
    struct stat st{};
    ASSERT_EQ(stat((root + "/h").c_str(), &st), 0);
    // A pattern in the reply area shows which units the service writes; unit 7 must still hold it
    // afterwards.
    for (uint32_t k = 3; k < 14; k++)
        Poke(Buffer(k), 0xABCDEF);
    EXPECT_EQ(Result(Req({8}, "h")), std::make_pair(0, 0));
    EXPECT_EQ(Unit(3), (uint32_t)st.st_dev & kAllOnes);
    EXPECT_EQ(Unit(4), (uint32_t)st.st_mode);
    EXPECT_EQ(Unit(5), (uint32_t)st.st_nlink);
    EXPECT_EQ(Unit(6), 100u);
    EXPECT_EQ(Unit(7), 0xABCDEFu);
    auto lng = [&](uint32_t k) { return Unit(k) | (uint64_t)Unit(k + 1) << 24; };
    // The service passes times on as unsigned 32-bit values, so the host's are cut in the same
    // way.
    EXPECT_EQ(lng(8), (uint64_t)(uint32_t)st.st_atime);
    EXPECT_EQ(lng(10), (uint64_t)(uint32_t)st.st_mtime);
    EXPECT_EQ(lng(12), (uint64_t)(uint32_t)st.st_ctime);
    EXPECT_EQ(Result(Req({8}, "none")), std::make_pair(-1, 2));
}

TEST_F(FssTest, SeekAndAccessAnswerAsTheHostDoes)
{
    Activate();
    Spit(root + "/ten", "0123456789");
    int s = OpenStream("ten", 0);
    struct {
        uint32_t offset;
        uint32_t origin;
        std::pair<int, int> result;
    } seeks[] = {
        {4, 0, {4, 0}},
        {2, 1, {6, 0}},
        {0xFFFFFF, 2, {9, 0}},  // -1 from the end (a long of two units: low word first)
        {0, 7, {-1, 13}},
    };
    // The seeks build on each other in a file of ten bytes: 4 from the start, 2 further to 6, then
    // one before the end at 9. Origin 7 is invalid and gives target errno 13.
    for (const auto &c : seeks) {
        // A negative offset needs its sign in the high unit as well, otherwise 0xFFFFFF would be a
        // large positive number.
        uint32_t high = c.offset == 0xFFFFFF ? 0xFFFFFF : 0;
        EXPECT_EQ(Result(Req({9, (uint32_t)s, c.offset, high, c.origin})), c.result) << c.offset;
    }
    Close(s);
    EXPECT_EQ(Result(Req({9, (uint32_t)s, 0, 0, 0})), std::make_pair(-1, 5));

    chmod((root + "/ten").c_str(), 0400);
    struct {
        uint32_t mode;
        const char *name;
    } checks[] = {{0, "ten"}, {4, "ten"}, {2, "ten"}, {0, "none"}, {4, "sub"}};
    for (const auto &c : checks) {
        std::string path = root + "/" + c.name;
        errno = 0;
        int host = access(path.c_str(), (int)c.mode);
        int err = host ? errno : 0;
        // The host's own access call gives the expected answer; its errno is translated, since the
        // target numbers errors differently.
        std::pair<int, int> expect = {host, host ? fss_translate_errno(err) : 0};
        if (getuid() == 0 && c.mode == 2)
            continue;  // root may write anything
        EXPECT_EQ(Result(Req({12, c.mode}, c.name)), expect) << c.name << " " << c.mode;
    }
}

TEST_F(FssTest, WindowNamesAndOpenFlags)
{
    Activate();
    std::vector<std::string> windows;
    // A digit after FSS_window names the terminal "FSS 3", a text after the colon is taken as it
    // is, and the bare name falls back to "FSS 0".
    for (const char *name : {"FSS_window3", "FSS_window:con", "FSS_window"}) {
        int w = Result(Req({1, 0}, name)).first;
        const char *terminal = ios_get_terminal(w, IOS_FSS);
        windows.push_back(terminal ? terminal : "(none)");
    }
    EXPECT_EQ(windows, (std::vector<std::string>{"FSS 3", "con", "FSS 0"}));

    // Access value 3 is opened for reading and writing, which the host's descriptor confirms; the
    // translation likewise turns the low bits 3 into 2.
    int s = OpenStream("a", 3 | 0x1000);
    EXPECT_EQ(fcntl(ios_get_host_file_descr(s, IOS_FSS), F_GETFL) & O_ACCMODE, O_RDWR);
    EXPECT_EQ(fss_translate_open_flags(0xFFFF), 0xCF9C | 2);
    // One unit overwrites the first character of "in a", so reading back from the start gives "An
    // a".
    EXPECT_EQ(Result(Req({6, (uint32_t)s, 'A'})), std::make_pair(1, 0));
    EXPECT_EQ(Result(Req({9, (uint32_t)s, 0, 0, 0})), std::make_pair(0, 0));
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 4})), std::make_pair(4, 0));
    EXPECT_EQ((std::vector<uint32_t>{Unit(3), Unit(4), Unit(5), Unit(6)}),
              (std::vector<uint32_t>{'A', 'n', ' ', 'a'}));
}

TEST_F(FssTest, TheWorkingDirectoryStaysInsideTheRoot)
{
    Activate();
    auto cwd = [&] {
        std::vector<uint32_t> r = Serve(Req({10, 0}));
        std::string text;
        // The reply's text is read up to its NUL, but not beyond unit 258, the last of the buffer.
        for (uint32_t k = 3; k < 259 && Unit(k); k++)
            text += (char)Unit(k);
        return std::to_string((int)r[1]) + " " + text;
    };
    EXPECT_EQ(cwd(), "1 /");
    EXPECT_EQ(Result(Req({11}, "sub")), std::make_pair(0, 0));
    EXPECT_EQ(cwd(), "1 /sub");
    // Relative names now resolve in R/sub.
    int s = OpenStream("made", 0x100 | 1);
    Close(s);
    EXPECT_TRUE(fs::exists(root + "/sub/made"));
    // From /sub two steps up would leave the root. The walk stops at the root and still succeeds.
    EXPECT_EQ(Result(Req({11}, "../..")), std::make_pair(0, 0));
    EXPECT_EQ(cwd(), "1 /");
    EXPECT_EQ(Result(Req({11}, "none")).first, -1);
    EXPECT_EQ(cwd(), "1 /");
    // The host's own directory never moved.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_NE(std::string(here).rfind(root, 0), 0u);
}

TEST_F(FssTest, WithoutARootRelativeNamesFollowTheTargetsWorkingDirectory)
{
    Activate();
    // With no root set, names are not confined and the test can see which directory they start
    // from: the target's own or the debugger process's.
    ios_init_admin(nullptr);
    ios_set_current_working_directory(root.c_str());
    // The debugger itself works elsewhere, where a "f" would be made by
    // mistake.
    struct Cd {
        // back is initialised before the constructor body changes the directory. The destructor
        // returns there before TearDown removes the tree.
        fs::path back = fs::current_path();
        explicit Cd(const std::string &dir) { fs::current_path(dir); }
        ~Cd() { fs::current_path(back); }
    } cd(top + "/outside");
    EXPECT_EQ(Result(Req({11}, "sub")), std::make_pair(0, 0));
    int s = OpenStream("f", 0x100 | 0x200 | 1);
    EXPECT_EQ(Result(Req({6, (uint32_t)s, 'x'})), std::make_pair(1, 0));
    Close(s);
    EXPECT_EQ(Slurp(root + "/sub/f"), "x");
    EXPECT_EQ(Result(Req({8}, "f")), std::make_pair(0, 0));
    EXPECT_EQ(Unit(6), 1u);
    EXPECT_EQ(Result(Req({12, 4}, "f")), std::make_pair(0, 0));
    // The rename request passes address and length for both names, so "f" and "g" are single units
    // with no NUL.
    Poke(Scratch(0), 'f');
    Poke(Scratch(1), 'g');
    EXPECT_EQ(Result(Req({13, OffsetFAdrt(Scratch(0)), 1, OffsetFAdrt(Scratch(1)), 1})), std::make_pair(0, 0));
    EXPECT_TRUE(fs::exists(root + "/sub/g"));
    EXPECT_EQ(Result(Req({3}, "g")), std::make_pair(0, 0));
    EXPECT_FALSE(fs::exists(root + "/sub/g"));
    EXPECT_EQ(Result(Req({8}, "../a")), std::make_pair(0, 0));
    EXPECT_EQ(Unit(6), 4u);
    EXPECT_FALSE(fs::exists(top + "/outside/f"));
    EXPECT_FALSE(fs::exists(top + "/outside/g"));
}

TEST_F(FssTest, AWorkingDirectoryTooLongForTheBufferIsRefused)
{
    Activate();
    std::string deep = root;
    // Six names of 50 characters with their slashes make 306, more than the 256 units the buffer
    // has after its header, so the answer is ERANGE, 24 on the target.
    for (int i = 0; i < 6; i++)
        deep += "/" + std::string(50, (char)('a' + i));
    fs::create_directories(deep);
    ios_set_current_working_directory(deep.c_str());
    EXPECT_EQ(Result(Req({10, 0})), std::make_pair(-1, 24));
}

TEST_F(FssTest, LogLinesFollowTheLoggingChoice)
{
    SetFssStatus(1, 1, 1);
    Activate();
    Result(Req({1, 0x100 | 1}, "new"));
    ASSERT_TRUE(ios_stream_is_created(0, IOS_FSS));
    // The descriptor number is up to the host, so it is read while the stream is open and put into
    // the expected lines.
    std::string fd = std::to_string(ios_get_host_file_descr(0, IOS_FSS));
    Result(Req({2, 0}));
    Result(Req({3}, "new"));
    Result(Req({3}, "new"));
    // The stream is closed by now. The log shows the host's errno, 9 for EBADF, while the reply to
    // the target would carry 5.
    Result(Req({9, 0, 0, 0, 0}));
    EXPECT_EQ(Log(), "FSS: open root(" + root + ") dest(new)\n"
                               "FSS: open(new, 257, (S_IREAD|S_IWRITE)); host-retval=" + fd +
                                   " retval=0 errno=0\n"
                               "FSS: close(0); host-fd=" + fd + " retval=0 errno=0\n"
                               "FSS: unlink(new); retval=0 errno=0\n"
                               "FSS: unlink(new); retval=-1 errno=2\n"
                               "FSS: lseek(0, 0, 0); retval=-1 errno=9\n");
    bptest::printed.clear();
    // With only the error log on, the successful open and unlink print nothing, and the failing
    // calls that follow print a line each.
    SetFssStatus(1, 0, 1);
    Result(Req({1, 0x100 | 1}, "new"));
    Result(Req({3}, "new"));
    EXPECT_EQ(Log(), "");
    Result(Req({3}, "new"));
    Result(Req({8}, "new"));
    EXPECT_EQ(Log(), "FSS: unlink(new); retval=-1 errno=2\n"
                               "FSS: stat(new, &buf); retval=-1 errno=2\n");
}

TEST_F(FssTest, EveryRequestHasItsLogLine)
{
    SetFssStatus(1, 1, 0);
    Activate();
    Spit(root + "/f", "abc");
    Poke(Scratch(0), 'f');
    Poke(Scratch(1), 'g');
    int s = OpenStream("f", 2);
    bptest::printed.clear();
    Result(Req({4, (uint32_t)s, 2}));
    Result(Req({6, (uint32_t)s, 'z'}));
    Result(Req({8}, "f"));
    Result(Req({12, 4}, "f"));
    Result(Req({11}, "sub"));
    Serve(Req({10, 0}));
    // Back to the root, because the rename below names f and g relative to the working directory.
    Result(Req({11}, "/"));
    Result(Req({13, OffsetFAdrt(Scratch(0)), 1, OffsetFAdrt(Scratch(1)), 1}));
    Serve(Req({14, (uint32_t)s}));
    EXPECT_EQ(Log(), "FSS: read(0, buffer, 2); retval=2 errno=0\n"
                     "FSS: write(0, buffer, 1); retval=1 errno=0\n"
                     "FSS: stat(f, &buf); retval=0 errno=0\n"
                     "FSS: access(f,4); host-mode=4 retval=0 errno=0\n"
                     "FSS: chdir root(" + root + ") dest(sub)\n"
                     "FSS: chdir(" + root + "/sub); retval=0, errno=0\n"
                     "FSS: getcwd()=\"/sub\"; errno=0\n"
                     "FSS: chdir root(" + root + ") dest(/)\n"
                     "FSS: chdir(" + root + "); retval=0, errno=0\n"
                     "FSS: rename(f,g); retval=0 errno=0\n"
                     "FSS: -1 = insize(0); errno=9 \n");
    EXPECT_TRUE(fs::exists(root + "/g"));
}

TEST_F(FssTest, TheKeyboardInputSizeIsTheTerminalWindows)
{
    Activate();
    int w = Result(Req({1, 0}, "FSS_window:kbd")).first;
    ASSERT_GE(w, 0);
    terminal_feed("kbd", "abc", 3);
    Serve(Req({14, (uint32_t)w}));
    EXPECT_EQ((std::vector<uint32_t>{Unit(1), Unit(2), Unit(3), Unit(4)}), (std::vector<uint32_t>{0, 0, 3, 0}));
    // Without a window: -1, a 32-bit value in the long (0xFFFFFFFF).
    int f = OpenStream("a", 0);
    Serve(Req({14, (uint32_t)f}));
    EXPECT_EQ((std::vector<uint32_t>{Unit(1), Unit(2), Unit(3), Unit(4)}),
              (std::vector<uint32_t>{kAllOnes, 5, kAllOnes, 0xFF}));
    terminal_close_all();
}

TEST_F(FssTest, AResetClosesEveryStreamTheTargetOpened)
{
    SetFssStatus(1, 1, 0);
    Activate();
    int a = OpenStream("a", 0);
    int w = Result(Req({1, 0}, "FSS_window2")).first;
    std::string fd = std::to_string(ios_get_host_file_descr(a, IOS_FSS));
    bptest::printed.clear();
    ResetFss();
    EXPECT_FALSE(ios_stream_is_created(a, IOS_FSS));
    EXPECT_FALSE(ios_stream_is_created(w, IOS_FSS));
    EXPECT_EQ(Log(), "FSS: close(0); host-fd=" + fd + " retval=0 errno=0\n"
                     "FSS: close(1); retval=0 errno=0\n");
}

// ---- framing ------------------------------------------------------------------------

TEST_F(FssTest, ARequestOfAnIllegalSizeIsAnsweredAsInvalid)
{
    SetFssStatus(1, 0, 1);
    Activate();
    struct {
        uint32_t size;
        bool served;
    } cases[] = {{1, false}, {2, true}, {259, true}, {260, false}};
    // The limits are 2, the size word and the call id, and 259, three header units and 256 of
    // data.
    for (const auto &c : cases) {
        bptest::printed.clear();
        // Only the size word claims 260. Writing that many units would go past the buffer, so
        // three are poked; the small sizes get three too, because the call id in unit 1 has to be
        // there.
        std::vector<uint32_t> req(c.size > 259 ? 3 : std::max<uint32_t>(c.size, 3), 0);
        req[0] = c.size;
        req[1] = 10;  // getcwd
        std::vector<uint32_t> r = Serve(req);
        if (c.served) {
            EXPECT_EQ(Log(), "") << c.size;
            EXPECT_EQ(r[1], 1u) << c.size;
        } else {
            EXPECT_EQ(Log(),
                      "FSS failure: Illegal size of request buffer: " + std::to_string(c.size) + "\n");
            EXPECT_EQ(r, (std::vector<uint32_t>{0xFFFF, kAllOnes, 13})) << c.size;
        }
    }
}

TEST_F(FssTest, ARequestTooShortForItsCallIsAnIllegalSize)
{
    SetFssStatus(1, 0, 1);
    Activate();
    Spit(root + "/a", "in a");
    int s = OpenStream("a", 2);
    // The table and the checks below rely on stream 0 being this one: a stream 1 would then have
    // to come from a request that should have been refused.
    ASSERT_EQ(s, 0);
    // One unit short of what each call reads; behind the request lies what
    // an earlier request left there (here 77 in every unit: no stream).
    const struct {
        uint32_t callId;
        uint32_t size;
    } cases[] = {{1, 3}, {2, 2}, {3, 2}, {4, 3}, {5, 4},  {6, 2},  {7, 4},
                 {8, 2}, {9, 5}, {11, 2}, {12, 3}, {13, 5}, {14, 2}};
    for (const auto &c : cases) {
        bptest::printed.clear();
        std::vector<uint32_t> req(8, 77);
        req[0] = c.size;
        req[1] = c.callId;
        EXPECT_EQ(Serve(req), (std::vector<uint32_t>{0xFFFF, kAllOnes, 13})) << c.callId;
        EXPECT_EQ(Log(), "FSS failure: Illegal size of request buffer: " + std::to_string(c.size) + "\n")
            << c.callId;
    }
    // Nothing was opened, closed or touched on the way.
    EXPECT_FALSE(ios_stream_is_created(1, IOS_FSS));
    EXPECT_TRUE(ios_stream_is_created(s, IOS_FSS));
    EXPECT_EQ(Slurp(root + "/a"), "in a");
    // An open that carries only the name's NUL is the host's empty name.
    EXPECT_EQ(Result(Req({1, 2}, "", true)), std::make_pair(-1, 2));
    EXPECT_FALSE(ios_stream_is_created(1, IOS_FSS));
    // A request of just the size its call needs is served.
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 4})), std::make_pair(4, 0));
    EXPECT_EQ(Result(Req({2, (uint32_t)s})), std::make_pair(0, 0));
}

TEST_F(FssTest, AnUnknownCallIdIsAnErrorReply)
{
    SetFssStatus(1, 0, 1);
    Activate();
    // ENOSYS has no number on the target, so both the result and the errno are -1.
    EXPECT_EQ(Serve(Req({15})), (std::vector<uint32_t>{0xFFFF, kAllOnes, kAllOnes}));
    EXPECT_EQ(Log(), "FSS faillure: Illegal call_id: 15\n"
                               "FSS: Can't convert host errno: " + std::to_string(ENOSYS) +
                                   " to target errno\n");
    std::pair<int, int> table[] = {{0, 0}, {EACCES, 8}, {ENAMETOOLONG, 22}, {ELOOP, 21}, {ERANGE, 24},
                                   {EBADF, 5}, {EFAULT, 9}, {ENOMEM, 7}, {EOVERFLOW, -1}};
    for (auto [host, target] : table)
        EXPECT_EQ(fss_translate_errno(host), target) << host;
}

// ---- halts ----------------------------------------------------------------------------

// Ctrl-C as the terminal delivers it, to the debugger's thread while it
// lives: at once, or from another thread after a pause (while a request
// waits for the keyboard).
struct CtrlC {
    SigHandler saved;
    std::thread later;
    CtrlC() : saved(set_signal(SIGINT, Fixer)) {}
    void After(int ms)
    {
        // Taken here, in the calling thread; inside the lambda pthread_self would name the new
        // thread and the signal would go to the wrong one.
        pthread_t self = pthread_self();
        later = std::thread([self, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            pthread_kill(self, SIGINT);
        });
    }
    ~CtrlC()
    {
        // The thread is joined before the old handler comes back, otherwise a late SIGINT would
        // meet the wrong handler.
        if (later.joinable())
            later.join();
        set_signal(SIGINT, saved);
        // What the command loop does with it before the next command.
        ServiceInterruptRequest();
    }
};

// The GUI is up while it lives: its terminal windows can be typed into.
struct GuiUp {
    int (*saved)(void) = ground_hooks.boxes_print;
    // A read waits for keys while boxes_print answers 0; without this the read of an empty window
    // fails at once, as a later test shows.
    GuiUp() { ground_hooks.boxes_print = [] { return 0; }; }
    ~GuiUp() { ground_hooks.boxes_print = saved; }
};

TEST_F(FssTest, CtrlCInATerminalReadLeavesTheRequestForTheNextRun)
{
    GuiUp gui;
    Activate();
    int s = Result(Req({1, 0}, "FSS_window1")).first;
    ASSERT_GE(s, 0);
    std::vector<uint32_t> req = Req({4, (uint32_t)s, 5});
    {
        CtrlC ctrlC;
        // 200 ms gives the run time to reach the break routine and wait for keys before the signal
        // comes.
        ctrlC.After(200);
        // Result would expect a reply, so Serve is used and the words are checked by hand.
        Serve(req);
    }
    EXPECT_TRUE(ios_have_to_restart_aborted_ios_call(IOS_FSS));
    // Unanswered: the size is still the request's, the target stopped at
    // the break routine.
    EXPECT_EQ(Unit(0), req[0]);
    EXPECT_EQ(Unit(1), 4u);
    ReadState();
    EXPECT_EQ(v->adrPC, BreakRoutine());
    // The next go serves it first, with what was typed meanwhile, and the
    // program runs on to its end.
    terminal_feed("FSS 1", "ok", 2);
    EXPECT_EQ(Go(), 1);
    EXPECT_FALSE(ios_have_to_restart_aborted_ios_call(IOS_FSS));
    EXPECT_TRUE(IsExitAddress(v->adrPC, 1));
    EXPECT_EQ((std::vector<uint32_t>{Unit(0), Unit(1), Unit(3), Unit(4)}),
              (std::vector<uint32_t>{0xFFFF, 2, 'o', 'k'}));
}

TEST_F(FssTest, WithoutTheGuiAReadOfAnEmptyWindowFailsAtOnceWithTheReason)
{
    Activate();
    int s = Result(Req({1, 0}, "FSS_window1")).first;
    ASSERT_GE(s, 0);
    bptest::window.clear();
    // Were the read to wait for the window, only this would end it.
    CtrlC ctrlC;
    // The signal comes two seconds in, later than the one-second limit below, so a read that
    // waited would fail the time check instead of hanging. The destructor joins the thread, which
    // makes the test last that long.
    ctrlC.After(2000);
    auto start = std::chrono::steady_clock::now();
    // The target's EIO is 4.
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 5})), (std::pair<int, int>{-1, 4}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(ios_have_to_restart_aborted_ios_call(IOS_FSS));
    // The target got its answer and ran on to its end.
    EXPECT_EQ(bptest::window, "Cannot read FSS stream " + std::to_string(s) +
                                  ": its input is a terminal window, and there are no windows without the GUI.\n"
                                  "End of program reached\n");
    // What was typed is still read.
    terminal_feed("FSS 1", "ok", 2);
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 5})).first, 2);
}

TEST_F(FssTest, AHaltAfterKeysWereTypedAnswersThemAndStops)
{
    Activate();
    int s = Result(Req({1, 0}, "FSS_window1")).first;
    ASSERT_GE(s, 0);
    terminal_feed("FSS 1", "k", 1);
    // The Halt comes while the read is served, once the target has stopped
    // at the break: set before the run, it could stop the run short of it.
    static void *(*hostAlloc)(size_t);
    hostAlloc = fss_host.alloc;
    // The allocation is used as a point inside the serving of the request: it raises the halt and
    // then does its normal work.
    fss_host.alloc = [](size_t bytes) -> void * {
        flag_halt_request(1);
        return hostAlloc(bytes);
    };
    Serve(Req({4, (uint32_t)s, 5}));
    fss_host.alloc = hostAlloc;
    // The halt was used up by the stop and will not end the next run as well.
    EXPECT_FALSE(halt_requested());
    EXPECT_FALSE(ios_have_to_restart_aborted_ios_call(IOS_FSS));
    EXPECT_EQ((std::vector<uint32_t>{Unit(0), Unit(1), Unit(3)}), (std::vector<uint32_t>{0xFFFF, 1, 'k'}));
    ReadState();
    EXPECT_EQ(v->adrPC, BreakRoutine());
}

TEST_F(FssTest, CtrlCInAnyOtherRequestStopsTheTargetAfterTheReply)
{
    Activate();
    int s = OpenStream("w", 0x100 | 1);
    static ssize_t (*hostWrite)(int, const void *, size_t);
    hostWrite = vIosHost.write;
    // The signal is raised before the bytes are written and the write still goes on, so the reply
    // has to be complete although Ctrl-C came first.
    vIosHost.write = [](int fd, const void *buf, size_t count) -> ssize_t {
        raise(SIGINT);
        return hostWrite(fd, buf, count);
    };
    {
        CtrlC ctrlC;
        Serve(Req({6, (uint32_t)s, 'z'}));
        vIosHost.write = hostWrite;
    }
    EXPECT_EQ(Unit(0), 0xFFFFu);
    EXPECT_EQ(Unit(1), 1u);
    ReadState();
    EXPECT_EQ(v->adrPC, BreakRoutine());
    EXPECT_EQ(Slurp(root + "/w"), "z");
}

// ---- target-chosen counts, names and streams ------------------------------------------

TEST_F(FssTest, ClosedStreamsAndCountsBeyondTheirSpaceAreRefused)
{
    Activate();
    Spit(root + "/big", std::string(600, 'b'));
    int s = OpenStream("big", 0);
    // The buffer holds at most 256 units after its header: a short read.
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 0xFFFFFF})), std::make_pair(256, 0));
    // 0x100 units from 0xFFFFF0 would run past 0xFFFFFF, the end of the 24-bit address range,
    // which is answered with EFAULT, 9 on the target.
    EXPECT_EQ(Result(Req({5, (uint32_t)s, 0x100, 0xFFFFF0})), std::make_pair(-1, 9));
    EXPECT_EQ(Result(Req({7, (uint32_t)s, 0x100, 0xFFFFF0})), std::make_pair(-1, 9));
    Close(s);
    struct {
        std::vector<uint32_t> req;
    } closed[] = {{Req({4, (uint32_t)s, 1})}, {Req({5, (uint32_t)s, 1, 0})}, {Req({6, (uint32_t)s, 'x'})},
                  {Req({7, (uint32_t)s, 1, 0})}, {Req({2, (uint32_t)s})}, {Req({4, 77, 1})}};
    // Five of the requests name a stream that was just closed, the last one number 77, which was
    // not opened.
    for (const auto &c : closed)
        EXPECT_EQ(Result(c.req), std::make_pair(-1, 5)) << c.req[1];
    // A stream that is open but disabled moves nothing either.
    s = OpenStream("big", 2);
    // The stream stays open; merely its enabled state is cleared, and the file must keep its 600
    // bytes unchanged.
    ios_stream_set_enabled(s, IOS_FSS, 0);
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 1})), std::make_pair(-1, 5));
    EXPECT_EQ(Result(Req({6, (uint32_t)s, 'x'})), std::make_pair(-1, 5));
    EXPECT_EQ(Slurp(root + "/big"), std::string(600, 'b'));
}

TEST_F(FssTest, AFailedAllocationAnswersOutOfMemory)
{
    Activate();
    Spit(root + "/big", "data");
    int s = OpenStream("big", 0);
    // The whole table is kept and put back, as the requests after it need working memory.
    FssHostT saved = fss_host;
    fss_host.alloc = [](size_t) -> void * { return nullptr; };
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 4})), std::make_pair(-1, 7));
    EXPECT_EQ(Result(Req({6, (uint32_t)s, 'x'})), std::make_pair(-1, 7));
    fss_host = saved;
    // The failed read must not have moved the file position: all four characters are still there.
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 4})), std::make_pair(4, 0));
}

TEST_F(FssTest, ANameFillsTheWholeRequest)
{
    Activate();
    // 100 + 1 + 155 makes 256 characters; with the NUL, the size and the call id that is 259
    // units, the largest request served. Two parts are needed since one host file name cannot be
    // that long.
    std::string dir(100, 'd'), file(155, 'f');
    fs::create_directories(root + "/" + dir);
    Spit(root + "/" + dir + "/" + file, "x");
    std::vector<uint32_t> req = Req({3}, dir + "/" + file);
    ASSERT_EQ(req.size(), 259u);
    EXPECT_EQ(Result(req), std::make_pair(0, 0));
    EXPECT_FALSE(fs::exists(root + "/" + dir + "/" + file));
}

// ---- confinement --------------------------------------------------------------------------

TEST_F(FssTest, NoNameLeavesTheRoot)
{
    Activate();
    // Collects the host calls made from here on, so the end of the test can show that no outside
    // path was even tried.
    HostRecord record;
    // The three ways out are directly up, down and then up past the root, and through the symbolic
    // link.
    const char *escapes[] = {"../victim", "sub/../../victim", "link/secret"};
    for (const char *name : escapes) {
        std::string n = name;
        Poke(Scratch(0), 'a');
        Poke(Scratch(1), 0);
        // The rename cases pass the name by address and length, so it is also written to target
        // memory, away from the "a" at unit 0.
        for (size_t k = 0; k < n.size(); k++)
            Poke(Scratch(0x100 + (uint32_t)k), (unsigned char)n[k]);
        uint32_t at = OffsetFAdrt(Scratch(0x100)), len = (uint32_t)n.size();
        uint32_t a = OffsetFAdrt(Scratch(0));
        struct {
            const char *what;
            std::vector<uint32_t> req;
        } cases[] = {
            {"open", Req({1, 2}, n)},
            {"open-create", Req({1, 0x100 | 0x200 | 1}, n)},
            {"unlink", Req({3}, n)},
            {"stat", Req({8}, n)},
            {"access", Req({12, 0}, n)},
            {"chdir", Req({11}, n)},
            {"rename-from", Req({13, at, len, a, 1})},
            {"rename-to", Req({13, a, 1, at, len})},
        };
        for (const auto &c : cases) {
            std::pair<int, int> r = Result(c.req);
            if (std::string(c.what) == "chdir") {
                // A way out ends in the root, or fails.
                EXPECT_TRUE(r == std::make_pair(0, 0) || r.first == -1) << name;
                // After the chdir the target is asked where it is: the path must begin at / and
                // contain no "..".
                EXPECT_EQ(Serve(Req({10, 0}))[1], 1u);
                std::string text;
                for (uint32_t k = 3; Unit(k); k++)
                    text += (char)Unit(k);
                EXPECT_EQ(text.rfind("/", 0), 0u) << text;
                EXPECT_EQ(text.find(".."), std::string::npos) << text;
                // The next name has to start from the root again, whatever the chdir did.
                ios_set_current_working_directory(root.c_str());
                continue;
            }
            // Target errno 8 is EACCES: an escape is refused as forbidden, not reported as
            // missing.
            EXPECT_EQ(r, std::make_pair(-1, 8)) << c.what << " " << name;
        }
    }
    EXPECT_EQ(Slurp(top + "/victim"), "victim");
    EXPECT_EQ(Slurp(top + "/outside/secret"), "secret");
    for (const std::string &call : record.calls) {
        EXPECT_EQ(call.find("victim"), std::string::npos) << call;
        EXPECT_EQ(call.find(top + "/outside"), std::string::npos) << call;
    }
    // An absolute name is the root's.
    EXPECT_EQ(Result(Req({8}, "/a")), std::make_pair(0, 0));
    EXPECT_EQ(Unit(6), 4u);
    int s = OpenStream("/a", 0);
    EXPECT_EQ(Result(Req({4, (uint32_t)s, 4})), std::make_pair(4, 0));
    EXPECT_EQ(Unit(3), (uint32_t)'i');
}

TEST_F(FssTest, AProgramThatTriesToLeaveTheRootStaysInside)
{
    // Here the program makes its requests itself and stores two units for each, result and errno,
    // at Fresults.
    Activate("fss_escape.abs");
    HostRecord record;
    EXPECT_EQ(RunFrom("F_start"), 1);
    ASSERT_TRUE(IsExitAddress(v->adrPC, 1));
    // Seven requests per name (open, unlink, stat, access, chdir, rename
    // from and to it), three names, then the stat of /a.
    const char *what[] = {"open", "unlink", "stat", "access", "chdir", "rename from", "rename to"};
    ADRT results = Label("Fresults");
    for (int name = 0; name < 3; name++)
        for (int k = 0; k < 7; k++) {
            // For the second name's chdir (name 1, k 4) this is 2 * (7 + 4) = 22.
            uint32_t at = (uint32_t)(2 * (7 * name + k));
            if (k == 4 && Word(AdrtAddOffset(results, (int32_t)at)) == 0)
                continue;  // a chdir that ends in the root
            EXPECT_EQ(Word(AdrtAddOffset(results, (int32_t)at)), kAllOnes) << what[k] << " " << name;
            EXPECT_EQ(Word(AdrtAddOffset(results, (int32_t)at + 1)), 8u) << what[k] << " " << name;
        }
    // Units 42 and 43 follow the 21 requests of two units: the stat of /a, which must succeed.
    EXPECT_EQ(Word(AdrtAddOffset(results, 42)), 0u);
    EXPECT_EQ(Word(AdrtAddOffset(results, 43)), 0u);
    EXPECT_EQ(Slurp(top + "/victim"), "victim");
    EXPECT_EQ(Slurp(top + "/outside/secret"), "secret");
    EXPECT_TRUE(fs::exists(root + "/a"));
    for (const std::string &call : record.calls) {
        EXPECT_EQ(call.find("victim"), std::string::npos) << call;
        EXPECT_EQ(call.find(top + "/outside"), std::string::npos) << call;
    }
    EXPECT_EQ(std::string(ios_get_current_working_directory()).rfind(root, 0), 0u);
}

}  // namespace

#endif
