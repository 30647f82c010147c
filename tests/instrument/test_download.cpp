// The download against a fake instrument placed in the binding's entry
// table: the commands of the instrument's own download entry for each
// features mask, memory writes for mask 0, failures and the abandon command,
// the program counter put back, the downloaded flag, and the progress
// call-back under a test clock.
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>

#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/hooks.h"
#include "support/error.h"
#include "support/sys.h"
#include "tests/instrument/download_testing.h"

// The progress call-backs in order of arrival, as percent and text.
std::vector<std::pair<int, std::string>> gProgress;

void RecordProgress(int percent, const char *text)
{
    // A std::string must not be built from a null pointer, so a null text is recorded under a
    // visible name.
    gProgress.emplace_back(percent, text ? text : "(null)");
}

namespace {

// One call of the download entry. The text is copied, since the caller's buffer may be reused once
// the call returns.
struct Command {
    DiDownloadCommandT command;
    DiDownloadFormatT format;
    std::string buffer;
};

namespace fk {
std::vector<Command> commands;
std::vector<std::pair<DiAddrT, std::vector<DiMemValueT>>> writes;
std::vector<std::pair<DiUInt32T, DiRegisterValueT>> registers;
// Answers of the next calls; DI_OK once they are used up.
std::vector<DiReturnT> downloadAnswers, writeAnswers;
// The data command during which Ctrl-C is pressed (counted from 1); 0 none.
int interruptAt;
}  // namespace fk

// Hands out the scripted answers in order, one per call. With {DI_OK, DI_ERR_CANCEL} the first
// call succeeds, the second is cancelled and the third succeeds again.
DiReturnT Next(std::vector<DiReturnT> &answers)
{
    if (answers.empty())
        return DI_OK;
    DiReturnT rc = answers.front();
    answers.erase(answers.begin());
    return rc;
}

DiReturnT FakeDownload(DiBoolT, DiDownloadCommandT c, DiDownloadFormatT f, char *buffer)
{
    std::string b;
    // Data may contain zero bytes and is therefore taken by its length. With the other commands
    // the buffer, if there is one, is read as a C string.
    if (buffer)
        b = c == DI_DNLD_DATA ? std::string(buffer, f.dnLength) : std::string(buffer);
    fk::commands.push_back({c, f, b});
    // The command is tested first, so only data commands count down. From 2, the first data
    // command leaves 1 and the second reaches 0 and interrupts. A start value of 0 goes to -1 and
    // does not fire.
    if (c == DI_DNLD_DATA && --fk::interruptAt == 0)
        Fixer(SIGINT);
    return Next(fk::downloadAnswers);
}

DiReturnT FakeWrite(DiAddrT a, DiMemValueT *units, DiUInt32T n)
{
    fk::writes.emplace_back(a, std::vector<DiMemValueT>(units, units + n));
    return Next(fk::writeAnswers);
}

// Showing the position after a download reads the code there.
DiReturnT FakeRead(DiAddrT, DiMemValueT *units, DiUInt32T n)
{
    // Zeroed units give the display after the download defined contents to work on.
    for (DiUInt32T i = 0; i < n; i++)
        units[i] = DiMemValueT{};
    return DI_OK;
}

DiReturnT FakeRegisterWrite(DiUInt32T reg, DiRegisterValueT value)
{
    fk::registers.emplace_back(reg, value);
    return DI_OK;
}

DiReturnT FakeErrorText(const char **text)
{
    *text = "the fake's trouble";
    return DI_OK;
}

// The value is stored most significant byte first, so its low 32 bits are bytes 4 to 7; for 0x10
// only b[7] is set. The casts come before the shifts because a byte of 0x80 or more, shifted by 24
// as an int, would reach the sign bit.
uint32_t Low32(const DiValueT &v)
{
    return (uint32_t)v.b[4] << 24 | (uint32_t)v.b[5] << 16 | (uint32_t)v.b[6] << 8 | v.b[7];
}

// Puts the recording fakes in the entry table for the length of one test. The recordings are
// globals, as the table's plain functions cannot reach the fixture, and so they are cleared before
// each test.
struct FakeDownloadTest : DownloadTest {
    DigdiEntryTableT saved{};
    void SetUp() override
    {
        DownloadTest::SetUp();
        saved = DigdiEntryTable;
        // Starts from an empty table, so that no entry of a really bound library can be reached by
        // accident.
        DigdiEntryTable = DigdiEntryTableT{};
        DigdiEntryTable.DiMemoryDownload = FakeDownload;
        DigdiEntryTable.DiMemoryWrite = FakeWrite;
        DigdiEntryTable.DiMemoryRead = FakeRead;
        DigdiEntryTable.DiRegisterWrite = FakeRegisterWrite;
        DigdiEntryTable.DiErrorGetMessage = FakeErrorText;
        fk::commands.clear();
        fk::writes.clear();
        fk::registers.clear();
        fk::downloadAnswers.clear();
        fk::writeAnswers.clear();
        fk::interruptAt = 0;
        // The value the tests look for with PcWritten(0x42). It differs from the files' addresses
        // and start records, so a match means the old counter was put back.
        v->adrPC = P(0x42);
        // All features zero means format mask 0, so a test that does not call Mask() downloads by
        // memory writes.
        v->features = DiFeaturesT{};
        vfDnSomething = 0;
    }
    void TearDown() override
    {
        DigdiEntryTable = saved;
        DownloadTest::TearDown();
    }
    void Mask(uint32_t mask, uint32_t length = 0)
    {
        v->features.dnDownloadFormats = mask;
        v->features.dnDownloadRecordLength = length;
    }
    // Runs the download; the user error's text, or "<no error>".
    std::string Run(const char *file, int forced = 0, int setStart = 1)
    {
        return UErrorText([&] { Download(file, RecordProgress, 0, 0, forced, setStart); });
    }
    std::vector<DiDownloadCommandT> Kinds()
    {
        std::vector<DiDownloadCommandT> k;
        for (const Command &c : fk::commands)
            k.push_back(c.command);
        return k;
    }
    // 1 when the program counter was written with the offset.
    bool PcWritten(uint32_t offset)
    {
        // A match in any recorded write is enough. Only the low 32 bits of the offset are
        // compared, not the memory space.
        for (auto &[reg, value] : fk::registers)
            if (reg == REG_PC && Low32(value.dvValue) == offset)
                return true;
        return false;
    }
};

// Expected once per download when neither the file nor the caller names a memory space.
const char kForced[] = "Warning: Forced code/data without memory space to \"_P\" space\n";

// An S-record file of three data lines at P:0x10, 0x12 and 0x14 (two units
// each), whose S0 record names P.
std::string SFile(const char *name = "a.s", const std::string &middle = "")
{
    // Six bytes make two units of three bytes, hence addresses two apart. The parameter middle
    // replaces the second data line, which is record 3 of the file, as the S0 line counts as
    // record 1.
    WriteFile(name, SRec(0, 0) + "\n" + SRec(1, 0x10, Count(6)) + "\n" +
                        (middle.empty() ? SRec(1, 0x12, Count(6, 6)) : middle) + "\n" +
                        SRec(1, 0x14, Count(6, 12)) + "\n" + SRec(9, 0x10) + "\n");
    return name;
}

TEST_F(FakeDownloadTest, MaskZeroWritesEveryRecordIntoMemory)
{
    SFile();
    EXPECT_EQ(Run("a.s"), "<no error>");
    EXPECT_TRUE(fk::commands.empty());
    ASSERT_EQ(fk::writes.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(fk::writes[i].first.dnMemSpace, 1u);
        EXPECT_EQ(Low32(fk::writes[i].first.dvOffset), 0x10 + 2 * i);
        ASSERT_EQ(fk::writes[i].second.size(), 2u);
        // S-record units hold their bytes least significant first.
        uint32_t b = (uint32_t)(6 * i);
        // For the second record b is 6: bytes 6, 7 and 8 make the unit 0x080706.
        EXPECT_EQ(Low32(fk::writes[i].second[0].dvValue), (b + 2) << 16 | (b + 1) << 8 | b);
        EXPECT_EQ(fk::writes[i].second[0].dnStatus, 0u);
    }
    EXPECT_TRUE(PcWritten(0x42));
    EXPECT_TRUE(gMessages.empty());  // every record had its space from the S0 record
    EXPECT_EQ(vfDnSomething, 1);
    // Before anything is written there is no rate to estimate from, so the time left starts as
    // dashes.
    EXPECT_EQ(gProgress.front(), std::make_pair(0, std::string("--:--:--")));
    EXPECT_EQ(gProgress.back(), std::make_pair(100, std::string("00:00:00")));
}

TEST_F(FakeDownloadTest, MaskEightSendsStartOneSRecordPerRecordAndEnd)
{
    WriteFile("a.hex", IHex(0, 0x10, Count(6)) + "\n" + IHex(0, 0x12, Count(6, 6)) + "\n" +
                           IHex(5, 0, {0, 0, 0, 0x10}) + "\n" + IHex(1, 0) + "\n");
    Mask(8);
    EXPECT_EQ(Run("a.hex"), "<no error>");
    // Four data commands for two data records: the converted file also gets an S0 header and an S9
    // end record, and these go to the instrument as data too.
    std::vector<DiDownloadCommandT> want{DI_DNLD_START, DI_DNLD_DATA, DI_DNLD_DATA, DI_DNLD_DATA,
                                         DI_DNLD_DATA, DI_DNLD_END};
    ASSERT_EQ(Kinds(), want);
    EXPECT_EQ(fk::commands[0].buffer, "a.hex");
    EXPECT_EQ(fk::commands[0].format.dnLength, 5u);
    // The S0 record has length 03, address 0000 and no data, and its checksum FC is the complement
    // of 03. The S9 record carries the start address 0x10 from the type 5 record.
    std::vector<std::string> lines{"S0030000FC", SRec(1, 0x10, Count(6)), SRec(1, 0x12, Count(6, 6)),
                                   SRec(9, 0x10)};
    for (size_t i = 0; i < lines.size(); i++) {
        const Command &c = fk::commands[i + 1];
        EXPECT_EQ(c.format.dnFormat, 8u);
        EXPECT_EQ(c.buffer, lines[i]);
        EXPECT_EQ(c.format.dnLength, lines[i].size());
    }
    // Command 0 is the start and command 1 the S0 header, so the first real data is command 2.
    EXPECT_EQ(fk::commands[2].format.daAddress.dnMemSpace, 1u);
    EXPECT_EQ(Low32(fk::commands[2].format.daAddress.dvOffset), 0x10u);
    const Command &end = fk::commands.back();
    EXPECT_EQ(end.format.dnFormat, 8u);
    EXPECT_EQ(end.format.daAddress.dnMemSpace, 1u);
    EXPECT_EQ(Low32(end.format.daAddress.dvOffset), 0x10u);
    EXPECT_TRUE(fk::writes.empty());
    EXPECT_EQ(gMessages, std::vector<std::string>{kForced});
}

TEST_F(FakeDownloadTest, MaskOneLetsTheInstrumentReadTheFile)
{
    // Bit 1 takes precedence over bit 8. The named file does not exist, which shows that its name
    // is passed on without the file being opened here.
    Mask(1 | 8);
    EXPECT_EQ(Run("never/opened.abs"), "<no error>");
    ASSERT_EQ(Kinds(), (std::vector<DiDownloadCommandT>{DI_DNLD_START, DI_DNLD_END}));
    EXPECT_EQ(fk::commands[0].format.dnFormat, 1u);
    EXPECT_EQ(fk::commands[0].buffer, "never/opened.abs");
    EXPECT_EQ(fk::commands[1].format.daAddress.dnMemSpace, 1u);
    EXPECT_EQ(Low32(fk::commands[1].format.daAddress.dvOffset), 0u);
    // No records pass through here, so there is nothing to estimate: one call-back at 0 percent,
    // with the file name as its text.
    EXPECT_EQ(gProgress, (std::vector<std::pair<int, std::string>>{{0, "never/opened.abs"}}));
    EXPECT_EQ(gMessages, std::vector<std::string>{kForced});
    EXPECT_EQ(vfDnSomething, 1);

    // A forced space takes the place of the warning.
    fk::commands.clear();
    gMessages.clear();
    EXPECT_EQ(Run("x.abs", 2), "<no error>");
    EXPECT_EQ(fk::commands.back().format.daAddress.dnMemSpace, 2u);
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(FakeDownloadTest, MasksThatOfferNoKnownFormatAreRefused)
{
    SFile();
    // The mask 8 | 32 is refused although 8 alone is accepted, so one known bit in a mask is not
    // enough.
    for (uint32_t mask : {2u, 8u | 32u, 0x80000000u}) {
        SCOPED_TRACE(mask);
        Mask(mask);
        EXPECT_EQ(Run("a.s"), "Cannot download in a given download format");
    }
    // With an acceptable mask the missing file is what stops the download, and still before the
    // instrument is touched.
    Mask(0);
    EXPECT_EQ(Run("none.s"), "Cannot download from given input");
    EXPECT_EQ(Printed(), "Error: can't open \"none.s\": No such file or directory.\n");
    EXPECT_TRUE(fk::commands.empty());
    EXPECT_TRUE(fk::writes.empty());
    EXPECT_EQ(vfDnSomething, 0);
}

TEST_F(FakeDownloadTest, ACancelledWriteAbortsTheDownload)
{
    SFile();
    // The second of three writes is cancelled, and the third must not be attempted.
    fk::writeAnswers = {DI_OK, DI_ERR_CANCEL};
    EXPECT_EQ(Run("a.s", 0, 0), "Download aborted\n");
    EXPECT_EQ(fk::writes.size(), 2u);
    EXPECT_TRUE(fk::commands.empty());  // the instrument took no part
    EXPECT_TRUE(PcWritten(0x42));       // whatever the set-start flag
    EXPECT_EQ(vfDnSomething, 0);

    Mask(128);
    // The answers go to the start, the first record and the second record. The abandon command
    // comes after the list is used up and gets DI_OK.
    fk::downloadAnswers = {DI_OK, DI_OK, DI_ERR_CANCEL};
    EXPECT_EQ(Run("a.s"), "Download aborted\n");
    EXPECT_EQ(Kinds(), (std::vector<DiDownloadCommandT>{DI_DNLD_START, DI_DNLD_DATA, DI_DNLD_DATA,
                                                        DI_DNLD_ABANDON}));
    // Mask 128 sends the bare bytes. The length is given because the data begins with a zero byte,
    // which would end a C string at once.
    EXPECT_EQ(fk::commands[1].buffer, std::string("\x00\x01\x02\x03\x04\x05", 6));
    EXPECT_EQ(vfDnSomething, 0);
}

TEST_F(FakeDownloadTest, InstrumentFailuresAbandonWithItsText)
{
    SFile();
    Mask(128);
    // Each count includes the closing abandon command. A refused start gives 2 and a refused first
    // record 3; in the last row start, three records and the refused end make 5, and the abandon
    // 6.
    struct Row {
        std::vector<DiReturnT> answers;
        const char *message;
        size_t commands;
    } rows[] = {
        {{DI_ERR_STATE}, "Download failure: the fake's trouble\n", 2},
        {{DI_OK, DI_ERR_COMMUNICATION}, "Download failure: the fake's trouble\n", 3},
        {{DI_OK, DI_OK, DI_OK, DI_OK, DI_ERR_PARAM}, "Closing download failure: the fake's trouble\n",
         6},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.message);
        fk::commands.clear();
        fk::downloadAnswers = row.answers;
        EXPECT_EQ(Run("a.s"), row.message);
        ASSERT_EQ(fk::commands.size(), row.commands);
        EXPECT_EQ(fk::commands.back().command, DI_DNLD_ABANDON);
        EXPECT_EQ(vfDnSomething, 0);
    }
}

TEST_F(FakeDownloadTest, CtrlCDuringTheDownloadAbandonsIt)
{
    SFile();
    Mask(128);
    // Every scripted answer is DI_OK, so the failure below comes from the interrupt alone. The
    // third record is never sent.
    fk::interruptAt = 2;
    EXPECT_EQ(Run("a.s"), "Download failure: the fake's trouble\n");
    // Puts SIGINT back to its default for the tests that follow.
    signal(SIGINT, SIG_DFL);
    EXPECT_EQ(Kinds(), (std::vector<DiDownloadCommandT>{DI_DNLD_START, DI_DNLD_DATA, DI_DNLD_DATA,
                                                        DI_DNLD_ABANDON}));
    EXPECT_TRUE(PcWritten(0x42));
    EXPECT_EQ(vfDnSomething, 0);
    // With no file open for reading, cread answers -1.
    EXPECT_EQ(cread(nullptr, nullptr), -1);
}

TEST_F(FakeDownloadTest, AReadErrorFailsTheDownload)
{
    std::string bad = SRec(1, 0x12, Count(6, 6));
    // Flips the lowest bit of the last checksum digit. The bytes add up to 09 + 12 + 33 = 4E in
    // hex, so the right checksum is B1 and the record now ends in B0.
    bad.back() ^= 1;
    SFile("a.s", bad);
    Mask(128);
    EXPECT_EQ(Run("a.s"), "Read error, download has failed.\n");
    EXPECT_EQ(Kinds(), (std::vector<DiDownloadCommandT>{DI_DNLD_START, DI_DNLD_DATA,
                                                        DI_DNLD_ABANDON}));
    // rfind from position 0 can match only at the start, so this tests for a prefix and lets more
    // text follow.
    EXPECT_EQ(Printed().rfind("Error: record 3 is invalid\n", 0), 0u);
    EXPECT_TRUE(PcWritten(0x42));
    EXPECT_EQ(vfDnSomething, 0);
    // The reader is closed again.
    EXPECT_EQ(cread(nullptr, nullptr), -1);
}

TEST_F(FakeDownloadTest, RecordsOfTheAuxiliaryPathKeepWholeUnits)
{
    WriteFile("a.s", SRec(1, 0x100, Count(48)) + "\n" + SRec(9, 0) + "\n");
    v->features.dnDownloadFormats = 2;  // refused, unless the auxiliary path is chosen
    v->features.dnAuxDownloadFormats = 128;
    // Fourteen bytes would split a unit of three, so the limit is cut to 12 bytes, four units. The
    // 48 bytes then go out as four records at 0x100, 0x104, 0x108 and 0x10C, between the start and
    // the end command.
    v->features.dnAuxDownloadRecordLength = 14;
    // This resource selects the auxiliary formats and record length in place of the normal pair.
    SetRes("em_comm_downl_dll", "TRUE");
    EXPECT_EQ(Run("a.s"), "<no error>");
    ASSERT_EQ(fk::commands.size(), 6u);
    for (size_t i = 0; i < 4; i++) {
        const Command &c = fk::commands[i + 1];
        EXPECT_EQ(c.format.dnLength, 12u);
        EXPECT_EQ(Low32(c.format.daAddress.dvOffset), 0x100 + 4 * i);
        EXPECT_EQ((uint8_t)c.buffer[0], 12 * i);
    }
}

TEST_F(FakeDownloadTest, RecordsOfAnUnknownUnitWidthAreRefused)
{
    // Four bytes are one unit of three and one byte over, so the record cannot be cut into whole
    // units.
    WriteFile("a.s", SRec(1, 0x100, Count(4)) + "\n" + SRec(9, 0) + "\n");
    EXPECT_EQ(Run("a.s"),
              "DownLoad: cread() returned number of bytes not a multiple of MAU size");
    EXPECT_TRUE(fk::writes.empty());
    EXPECT_EQ(vfDnSomething, 0);
}

TEST_F(FakeDownloadTest, TheDownloadedFlagIsSetOnceAsked)
{
    // The call returns the flag as it was and then sets it: 0 the first time, 1 the second.
    EXPECT_EQ(DidDnSomethingCmdOnce(), 0);
    EXPECT_EQ(DidDnSomethingCmdOnce(), 1);
    vfDnSomething = 0;
    SFile();
    EXPECT_EQ(Run("a.s"), "<no error>");
    EXPECT_EQ(DidDnSomethingCmdOnce(), 1);
}

TEST_F(FakeDownloadTest, BigRecordsGoThroughTheHeap)
{
    // Static, so that the lambda can use it without a capture and still convert to a function
    // pointer. It outlives the test and is therefore cleared at the start.
    static std::vector<size_t> asked;
    asked.clear();
    dn_calloc = [](size_t n, size_t size) -> void * {
        asked.push_back(n);
        return calloc(n, size);
    };
    std::vector<uint8_t> data(3 * 1025);
    // i * 7 alone repeats every 256 bytes. Adding i / 256 makes each block differ from the one
    // before, so units taken from the wrong block show up.
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (uint8_t)(i * 7 + i / 256);
    // 1024 units are the most that go without an allocation, and one more unit asks for the heap.
    EXPECT_EQ(DnPutRecord(P(0), data.data(), 1024, 3, 0), DI_OK);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(DnPutRecord(P(0), data.data(), 1025, 3, 0), DI_OK);
    EXPECT_EQ(asked, std::vector<size_t>{1025});
    ASSERT_EQ(fk::writes.size(), 2u);
    ASSERT_EQ(fk::writes[1].second.size(), 1025u);
    // The last unit starts at byte 3 * 1024 = 3072. Here the first byte is the most significant,
    // the reverse of the units read from S-records.
    EXPECT_EQ(Low32(fk::writes[1].second[1024].dvValue),
              (uint32_t)data[3072] << 16 | (uint32_t)data[3073] << 8 | data[3074]);
    // When the allocation fails, the record is reported as failed and nothing is written, so the
    // count of writes stays at 2.
    dn_calloc = [](size_t, size_t) -> void * { return nullptr; };
    EXPECT_EQ(DnPutRecord(P(0), data.data(), 1025, 3, 0), -1);
    EXPECT_EQ(fk::writes.size(), 2u);
    dn_calloc = calloc;
}

// --- Progress under a test clock -------------------------------------------------------

namespace clk {
ts_t now;
double step;  // seconds that pass at the next look at the clock
// Runs parallel to gProgress: entry i is the time of call-back i.
std::vector<double> shown;  // the clock at each progress call-back
}  // namespace clk

double Seconds(const ts_t &t)
{
    return (double)t.seconds + (double)t.milliseconds / 1000.0;
}

// Reading the time does not move this clock; only TestTimeout does, so the test controls how long
// each record appears to take.
int TestTime(ts_t *t)
{
    *t = clk::now;
    return 0;
}

// Records come ever slower, so the rate falls and a plain estimate would rise.
int TestTimeout(const ts_t *t)
{
    // The clock moves before the comparison, by whole milliseconds: 100 at the first look with a
    // step of 0.1, then 110, then 120. A time equal to the present one has not yet passed.
    ts_add(&clk::now, 0, (unsigned long)(clk::step * 1000));
    clk::step += 0.01;
    return Seconds(*t) < Seconds(clk::now) ? 1 : 0;
}

void ClockProgress(int percent, const char *text)
{
    clk::shown.push_back(Seconds(clk::now));
    RecordProgress(percent, text);
}

TEST_F(FakeDownloadTest, ProgressAtMostEveryTwoSecondsAndTheTimeLeftNeverRises)
{
    std::string text;
    for (int i = 0; i < 300; i++)
        text += SRec(1, (uint32_t)(2 * i), Count(6)) + "\n";
    WriteFile("a.s", text + SRec(9, 0) + "\n");
    clk::now = ts_t{1000, 0};
    // With steps growing from 0.1 by 0.01, 300 looks at the clock take about 478 seconds, enough
    // for many call-backs two seconds apart.
    clk::step = 0.1;
    clk::shown.clear();
    dn_gettime = TestTime;
    dn_timeout = TestTimeout;
    EXPECT_EQ(UErrorText([] { Download("a.s", ClockProgress, 0, 0, 0, 1); }), "<no error>");
    ASSERT_GT(gProgress.size(), 10u);
    EXPECT_EQ(gProgress.front().second, "--:--:--");
    EXPECT_EQ(gProgress.back(), std::make_pair(100, std::string("00:00:00")));
    // The largest int lets the first estimate pass whatever it is.
    int lastLeft = INT32_MAX, lastPercent = 0;
    // Leaves out the first call-back, which has no time to parse, and the last, whose 100 percent
    // comes when the download ends and not when two seconds are over.
    for (size_t i = 1; i + 1 < gProgress.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_GE(clk::shown[i] - clk::shown[i - 1], 2.0);
        int h = 0, m = 0, s = 0;
        ASSERT_EQ(sscanf(gProgress[i].second.c_str(), "%d:%d:%d", &h, &m, &s), 3);
        int left = 3600 * h + 60 * m + s;
        EXPECT_LE(left, lastLeft);
        EXPECT_GE(gProgress[i].first, lastPercent);
        lastLeft = left;
        lastPercent = gProgress[i].first;
    }
    // The estimates have to go on past the halfway point, not stop early and leave the rest to the
    // closing 100 percent.
    EXPECT_GT(lastPercent, 50);
}

// Every 20 ms on the test clock a record is written: events are let in
// every 50 ms of that work, and a halt asked for meanwhile (a click on the
// progress window's Cancel) stops the download there.
int StepTime(ts_t *t)
{
    // Unlike TestTime, each reading costs 20 ms, so the work itself makes the time pass.
    ts_add(&clk::now, 0, 20);
    *t = clk::now;
    return 0;
}

namespace pmp {
std::vector<double> at;  // the clock at each pump
size_t haltAt;           // the pump that asks for the halt
void Pump()
{
    // Recorded before the comparison, so haltAt counts from 1 and the halt is asked for within
    // that very pump.
    at.push_back(Seconds(clk::now));
    if (at.size() == haltAt)
        flag_halt_request(1);
}
}  // namespace pmp

TEST_F(FakeDownloadTest, EventsComeInEveryFiftyMillisecondsAndAHaltStopsTheDownload)
{
    std::string text;
    for (int i = 0; i < 300; i++)
        text += SRec(1, (uint32_t)(2 * i), Count(6)) + "\n";
    WriteFile("a.s", text + SRec(9, 0) + "\n");
    clk::now = ts_t{1000, 0};
    dn_gettime = StepTime;
    // A time limit that never passes keeps the progress estimates out, so the pumps alone are
    // measured.
    dn_timeout = [](const ts_t *) { return 0; };  // no estimates in between
    auto savedPump = instrument_hooks.pump_events;
    instrument_hooks.pump_events = pmp::Pump;
    pmp::at.clear();
    pmp::haltAt = 5;
    // Drops a halt that may be left from before, which would end the download ahead of the fifth
    // pump.
    reset_halt_request(0);
    std::string error = Run("a.s");
    // Put back before the checks, since a failing ASSERT leaves the test at once.
    instrument_hooks.pump_events = savedPump;
    EXPECT_EQ(error, "Download aborted\n");
    ASSERT_EQ(pmp::at.size(), 5u);
    // Readings fall at 20, 40 and 60 ms after a pump, and 60 is the first to reach 50. That makes
    // three records per pump, and five pumps about 15 records.
    for (size_t i = 1; i < pmp::at.size(); i++)
        // At the first record 50 ms or more after the pump before: 60 ms.
        EXPECT_NEAR(pmp::at[i] - pmp::at[i - 1], 0.06, 0.001) << i;
    // The records up to the fifth pump, about 15, and no more.
    EXPECT_GT(fk::writes.size(), 10u);
    EXPECT_LT(fk::writes.size(), 20u);
    EXPECT_EQ(halt_requested(), 0) << "the request was not taken back";
    EXPECT_EQ(vfDnSomething, 0);
}

}  // namespace
