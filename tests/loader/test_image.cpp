// The image reader: which names are IEEE-695 files, the records an image
// gives under each output preference, splitting records at the record
// length, start and base addresses, the invalid lines, the open errors, the
// record writers, and the target model's S0 memory-space hooks.
#include <cstring>
#include <filesystem>

#include "exec/process.h"
#include "loader/ieee.h"
#include "loader/image_testing.h"
#include "support/res.h"
#include "support/util.h"
#include "cpu/glue.h"
#include "testing/uerror.h"
#include "tools/ieee695/i3w.h"

namespace {

// Expected addresses are written as a memory space plus an offset in units of that space. Rows
// that expect no memory space use a plain number such as 0x40 instead.
ADRT In(int space, uint32_t offset)
{
    return AdrtFMemSpaceOffset(space, offset);
}

TEST(ImageNames, OnlyAnAbsExtensionInAnyCaseIsIeee695)
{
    // The extension counts only at the very end of the name: prog.abs.bak and prog.abst fail
    // although both contain .abs, and dir.abs/prog fails because the match lies in the directory
    // part.
    struct Row {
        const char *name;
        int ieee;
    } rows[] = {
        {"prog.abs", 1},     {"prog.ABS", 1},  {"prog.aBs", 1},     {"dir.d/prog.abs", 1},
        {"prog.abs.bak", 0}, {"prog.abst", 0}, {"dir.abs/prog", 0}, {"prog", 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(isieee(row.name), row.ieee) << row.name;
}

TEST_F(ImageTest, SRecordsAsRawRecordsEndAtS9WithItsStartAddress)
{
    // One data record of each address width, mixed with input that must leave no trace: a header,
    // a CR LF ending, an empty line and an S5 count. The 0xEE record stands after S9, which ends
    // the input, so three records are expected and not four.
    WriteFile("a.s", SRec(0, 0, {'h', 'd', 'r'}) + "\n" + SRec(1, 0x0100, {1, 2, 3}) + "\r\n" +
                         SRec(2, 0x12345, {4, 5, 6}) + "\n\n" + SRec(3, 0x1234567, {7, 8, 9}) +
                         "\n" + SRec(5, 3) + "\n" + SRec(9, 0x0104) + "\n" +
                         SRec(1, 0x0200, {0xEE}) + "\n");
    OutputCapture out;
    ASSERT_EQ(copen("a.s", "@", 0, nullptr), '@');
    EXPECT_EQ(cislittle(), 1);
    std::vector<Rec> want{{3, 0x0100, "\x01\x02\x03"}, {3, 0x12345, "\x04\x05\x06"},
                          {3, 0x1234567, "\x07\x08\x09"}};
    EXPECT_EQ(ReadAll(), want);
    EXPECT_EQ(cread(nullptr, nullptr), 0);  // stays at its end
    // The start address comes from the S9 record, so it is checked after ReadAll has got that far.
    EXPECT_EQ(cclose(), 0x0104u);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(cread(nullptr, nullptr), -1);  // nothing open
}

TEST_F(ImageTest, RecordsLongerThanTheRecordLengthAreSplit)
{
    // With no memory space set, one address stands for one byte: 40 bytes at a record length of 16
    // come as 16, 16 and the remaining 8, at 0x200, 0x210 and 0x220.
    WriteFile("a.s", SRec(1, 0x0200, Count(40)) + "\n" + SRec(9, 0) + "\n");
    ASSERT_EQ(copen("a.s", "@", 16, nullptr), '@');
    std::vector<Rec> got = ReadAll();
    Bytes b = Count(40);
    std::string all(b.begin(), b.end());
    std::vector<Rec> want{{16, 0x0200, all.substr(0, 16)},
                          {16, 0x0210, all.substr(16, 16)},
                          {8, 0x0220, all.substr(32, 8)}};
    EXPECT_EQ(got, want);

    // Counted in the 24-bit units of the space the data is meant for.
    ASSERT_EQ(copen("a.s", "@", 16, nullptr), '@');
    // This must follow copen, because opening puts the space back to 0, as the end of the test
    // checks. A unit of space 1 takes three bytes, so a record length of 16 is cut to 15 bytes and
    // the address advances by 5 units: 0x200, 0x205, 0x20A. The last record simply takes the 10
    // bytes left, which is not a whole number of units.
    hexrdr_set_plain_unit_space(1);
    want = {{15, 0x0200, all.substr(0, 15)},
            {15, 0x0205, all.substr(15, 15)},
            {10, 0x020A, all.substr(30, 10)}};
    EXPECT_EQ(ReadAll(), want);
    cclose();
    ASSERT_EQ(copen("a.s", "@", 16, nullptr), '@');
    EXPECT_EQ(vHexrdr.plainSpace, 0);  // each open counts bytes again
}

// The load data of an absolute file: a 120-byte record of 24-bit units at
// P:0x100 and one of 6 bytes at X:0x10.
std::string WriteAbsolute(const char *name)
{
    I3wProgram p = i3w_least_program();
    I3wBytes big;
    for (int i = 0; i < 120; i++)
        big.push_back((uint8_t)i);
    // Space 1 is P and space 2 is X. The 120 bytes make 40 units, so the P data covers 0x100 to
    // 0x127. Each byte's value equals its position, so that a lost, repeated or swapped byte shows
    // up in the tests.
    p.loads = {{1, 0x100, big}, {2, 0x10, {1, 2, 3, 4, 5, 6}}};
    p.entry = 0x100;
    EXPECT_TRUE(i3w_save(name, i3w_write(p)));
    return name;
}

// Runs the IEEE-695 tests with the global v pointing at a zeroed program record owned by the
// fixture, and puts the former v back afterwards.
struct ImageIeeeTest : ImageTest {
    PRR rec{};
    PRR *saved = nullptr;
    OutputCapture out;  // the loader's notes on the file
    void SetUp() override
    {
        ImageTest::SetUp();
        saved = v;
        v = &rec;
        // Same address as the entry in WriteAbsolute; the tests expect it back as the start
        // address, from cclose and in the closing S9 record.
        rec.hdr.entrypoint = In(1, 0x100);
    }
    void TearDown() override
    {
        // The order matters: the base teardown still sees v pointing at rec, then a file left open
        // by a test that stopped early is closed, and only then is the old v restored, since rec
        // is destroyed with the fixture.
        ImageTest::TearDown();
        if (rec.fpAbs)
            fclose(rec.fpAbs);
        v = saved;
    }
};

TEST_F(ImageIeeeTest, SplitRecordsKeepWholeUnitsAndAdvanceByUnits)
{
    std::string path = WriteAbsolute("prog.ABS");
    // 48 bytes are 16 units, hence steps of 0x10 and a rest of 24 bytes. 16 bytes are cut to 15,
    // which gives eight records in steps of 5. The 6 bytes of X data come as a record of their
    // own, not joined to the end of the P data. Empty lists mark the row that is checked by count
    // instead.
    struct Row {
        int reclen;
        std::vector<int> sizes;
        std::vector<ADRT> at;
    } rows[] = {
        {48, {48, 48, 24, 6}, {In(1, 0x100), In(1, 0x110), In(1, 0x120), In(2, 0x10)}},
        // 16 bytes hold five whole units.
        {16, {15, 15, 15, 15, 15, 15, 15, 15, 6},
         {In(1, 0x100), In(1, 0x105), In(1, 0x10A), In(1, 0x10F), In(1, 0x114), In(1, 0x119),
          In(1, 0x11E), In(1, 0x123), In(2, 0x10)}},
        // Less than a unit still moves one unit at a time.
        {2, {}, {}},
    };
    for (Row &row : rows) {
        SCOPED_TRACE(row.reclen);
        ASSERT_EQ(copen(path.c_str(), "@", row.reclen, nullptr), '@');
        // Holds 4 while the absolute file is open for reading and must be 0 again after cclose,
        // which the end of the loop body checks for each row.
        EXPECT_EQ(vIeeeAction, 4);
        EXPECT_EQ(cislittle(), 0);
        std::vector<Rec> got = ReadAll();
        std::string data;
        std::vector<int> sizes;
        std::vector<ADRT> at;
        for (const Rec &r : got) {
            sizes.push_back(r.n);
            at.push_back(r.at);
            // Only the P bytes are joined, so whatever the splitting, the result must be the 120
            // bytes 0 to 119 in order.
            if (MemSpaceFAdrt(r.at) == 1)
                data += r.bytes;
        }
        // A record length of 2 is below the three bytes of a unit, so each record holds one unit:
        // 40 from P and 2 from X make 42. The last P record has index 39 and lies at 0x100 + 39 =
        // 0x127.
        if (row.sizes.empty()) {
            EXPECT_EQ(sizes.size(), 42u);
            EXPECT_EQ(at[39], In(1, 0x127));
        } else {
            EXPECT_EQ(sizes, row.sizes);
            EXPECT_EQ(at, row.at);
        }
        ASSERT_EQ(data.size(), 120u);
        for (int i = 0; i < 120; i++)
            ASSERT_EQ((uint8_t)data[(size_t)i], i);
        EXPECT_EQ(cclose(), In(1, 0x100));
        EXPECT_EQ(vIeeeAction, 0);
        EXPECT_EQ(rec.fpAbs, nullptr);
    }
}

TEST_F(ImageIeeeTest, IeeeLoadDataConvertedToSRecords)
{
    std::string path = WriteAbsolute("prog.abs");
    std::vector<ADRT> seen;
    // The callback is a lambda without captures, so it can be passed as a plain function; it
    // reaches the local vector through this static pointer, which has to be set before reading
    // starts.
    static std::vector<ADRT> *progress;
    progress = &seen;
    ASSERT_EQ(copen(path.c_str(), "S:", 0, [](ADRT *a) { progress->push_back(*a); }), 'S');
    std::vector<Rec> got = ReadAll();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], Text("S0030000FC"));
    I3wBytes big;
    for (int i = 0; i < 120; i++)
        big.push_back((uint8_t)i);
    // A record length of 0 leaves the 120 bytes in one record. The S-record text carries just the
    // offset, 0x100 or 0x10; the memory space is found only in the address delivered with the
    // record.
    EXPECT_EQ(got[1], Text(SRec(1, 0x100, big), In(1, 0x100)));
    EXPECT_EQ(got[2], Text(SRec(1, 0x10, {1, 2, 3, 4, 5, 6}), In(2, 0x10)));
    EXPECT_EQ(got[3], Text(SRec(9, 0x100), In(1, 0x100)));
    // The callback reports both data records and the closing start record, but not the S0 header,
    // so there are three addresses for four records.
    EXPECT_EQ(seen, (std::vector<ADRT>{In(1, 0x100), In(2, 0x10), In(1, 0x100)}));
}

TEST_F(ImageTest, IntelHexToSRecordsFramedByHeaderAndStartRecord)
{
    // A 05 record holds the start as one 32-bit number. A 03 record holds segment and offset:
    // 0x0100 * 16 + 0x0010 = 0x1010. The third start, 0x20010, does not fit in the 16 bits of an
    // S9, so the closing record becomes an S8.
    struct Row {
        const char *name;
        std::string startRecord;
        std::string end;
        ADRT start;
    } rows[] = {
        {"05", IHex(5, 0, {0x00, 0x00, 0x12, 0x34}), SRec(9, 0x1234), 0x1234},
        {"03", IHex(3, 0, {0x01, 0x00, 0x00, 0x10}), SRec(9, 0x1010), 0x1010},
        {"05 above 0xFFFF", IHex(5, 0, {0x00, 0x02, 0x00, 0x10}), SRec(8, 0x20010), 0x20010},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The 04 record sets the upper 16 address bits, so 0x0010 becomes 0x10010. The 02 record
        // then replaces that base rather than adding to it: 0x2000 * 16 + 0x0002 = 0x20002.
        // Neither base record is delivered as a record itself.
        WriteFile("a.hex", IHex(4, 0, {0x00, 0x01}) + "\n" + IHex(0, 0x0010, {1, 2, 3, 4}) + "\n" +
                               IHex(2, 0, {0x20, 0x00}) + "\n" + IHex(0, 0x0002, {5, 6}) + "\n" +
                               row.startRecord + "\n" + IHex(1, 0) + "\n");
        ASSERT_EQ(copen("a.hex", "S", 0, nullptr), 'S');
        std::vector<Rec> want{Text("S0030000FC"), Text(SRec(2, 0x10010, {1, 2, 3, 4}), 0x10010),
                              Text(SRec(2, 0x20002, {5, 6}), 0x20002), Text(row.end, row.start)};
        EXPECT_EQ(ReadAll(), want);
        EXPECT_EQ(cclose(), row.start);
    }
}

TEST_F(ImageTest, SRecordsAboveSixtyFourKCannotBecomeIntelHex)
{
    // The last two data records probe the limit: two bytes at 0xFFFF would run on to 0x10000 and
    // are refused, while two bytes at 0xFFFE end exactly at 0xFFFF and are converted.
    WriteFile("a.s", SRec(1, 0x0010, {1, 2}) + "\n" + SRec(2, 0x12000, {3, 4}) + "\n" +
                         SRec(1, 0xFFFF, {5, 6}) + "\n" + SRec(1, 0xFFFE, {7, 8}) + "\n" +
                         SRec(9, 0) + "\n");
    OutputCapture out;
    ASSERT_EQ(copen("a.s", ":", 0, nullptr), ':');
    std::vector<Rec> got = ReadAll();
    std::vector<Rec> want{Text(IHex(0, 0x0010, {1, 2}), 0x10), {-1, 0x12000, ""},
                          {-1, 0xFFFF, ""}, Text(IHex(0, 0xFFFE, {7, 8}), 0xFFFE),
                          Text(":00000001FF")};
    ASSERT_EQ(got.size(), want.size());
    // A refused record is checked by its count of -1 alone. For the others the text is compared,
    // and that contains the address.
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].n, want[i].n) << i;
        if (want[i].n > 0) {
            EXPECT_EQ(got[i].bytes, want[i].bytes) << i;
        }
    }
    // Each refused record gives two lines, the reason and the record's number in the input counted
    // from 1, and reading goes on behind it.
    EXPECT_EQ(out.text(), "Conversion to extended Intel Hex not yet supported\n"
                          "Error: record 2 is invalid\n"
                          "Conversion to extended Intel Hex not yet supported\n"
                          "Error: record 3 is invalid\n");
}

TEST_F(ImageTest, WithoutConversionLinesPassUnchanged)
{
    // The S0 line with address 1 and its own data must survive here; a conversion would put
    // S0030000FC in its place. Only the line ending is dropped, CR included.
    std::string s = SRec(0, 1, {'x'}) + "\n" + SRec(1, 0x10, {1}) + "\r\n" + SRec(9, 0x10) + "\n";
    std::string tek = "/1000200389AED0D10C9EEE36CFFFD03C598D0D3B3E09DC485B0BF9D4582C43B134190F26F8\n"
                      "/0000000000\n";
    WriteFile("a.s", s);
    WriteFile("a.tek", tek);
    // '@' comes first in the list, yet the result is 'S': when the file's own format is listed,
    // its lines are passed through rather than decoded.
    ASSERT_EQ(copen("a.s", "@S:", 0, nullptr), 'S');
    EXPECT_EQ(ReadAll(), (std::vector<Rec>{Text(SRec(0, 1, {'x'})), Text(SRec(1, 0x10, {1})),
                                           Text(SRec(9, 0x10))}));
    EXPECT_EQ(cclose(), 0x10u);
    ASSERT_EQ(copen("a.tek", "/", 0, nullptr), '/');
    EXPECT_EQ(cislittle(), 0);
    // Records arrive without their line ends, so adding a newline to each must rebuild the whole
    // file, closing record included.
    std::string again;
    for (const Rec &r : ReadAll())
        again += r.bytes + "\n";
    EXPECT_EQ(again, tek);
}

TEST_F(ImageTest, OpenFailuresSayWhy)
{
    WriteFile("empty.s", "");
    WriteFile("a.s", SRec(1, 0, {1}) + "\n");
    WriteFile("a.tek", "/0000000000\n");
    WriteFile("a.txt", "hello\n");
    // Each row fails for one reason: no such file, no content, an unknown format, or a known
    // format that cannot be turned into what is asked for. The last message quotes an empty
    // preference, hence its two spaces in a row.
    struct Row {
        const char *path;
        const char *pref;
        const char *message;
    } rows[] = {
        {"none.s", "@", "Error: can't open \"none.s\": No such file or directory.\n"},
        {"empty.s", "@", "Error: empty imagefile or read error\n"},
        {"a.txt", "@", "Error: invalid imagefile \"a.txt\"\n"},
        {"a.tek", "@S:", "Error: no conversion for current input format available\n"},
        {"a.s", "/", "Error: no conversion for / available\n"},
        {"a.s", "", "Error: no conversion for  available\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        OutputCapture out;
        EXPECT_EQ(copen(row.path, row.pref, 0, nullptr), -1);
        EXPECT_EQ(out.text(), row.message);
        // A failed open leaves nothing open, so reading answers -1 and not the 0 that marks the
        // end of an input.
        EXPECT_EQ(cread(nullptr, nullptr), -1);
    }
}

TEST_F(ImageTest, InvalidLinesAreReportedAndReadingGoesOn)
{
    std::string good = SRec(1, 0x20, {9, 8});
    std::string bad = SRec(1, 0x10, {1, 2, 3});
    std::string wrongSum = bad;
    // Swapping the last digit for '0', or for '1' if it is '0' already, makes sure that the
    // checksum really changes.
    wrongSum.back() = wrongSum.back() == '0' ? '1' : '0';
    // Cutting four characters removes the last data byte and the checksum while the count still
    // includes them. Index 6 is a digit of the address. In S1020000FD the checksum fits (02 gives
    // FD), but a count of 2 covers the address alone and leaves no room for the checksum byte.
    struct Row {
        const char *name;
        std::string line;
    } rows[] = {
        {"600 characters", "S1" + std::string(598, '0')},
        {"wrong checksum", wrongSum},
        {"count beyond the line", bad.substr(0, bad.size() - 4)},
        {"no count", "S1"},
        {"a digit that is none", bad.substr(0, 6) + "G" + bad.substr(7)},
        {"count below the address", "S1020000FD"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The header is counted too, so the broken line is record 2 in each message. Header and S9
        // deliver nothing under '@', which leaves two results: -1 for the broken line and then the
        // good record.
        WriteFile("a.s", SRec(0, 0) + "\n" + row.line + "\n" + good + "\n" + SRec(9, 0) + "\n");
        OutputCapture out;
        ASSERT_EQ(copen("a.s", "@", 0, nullptr), '@');
        std::vector<Rec> got = ReadAll();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].n, -1);
        EXPECT_EQ(got[1], (Rec{2, 0x20, "\x09\x08"}));
        EXPECT_EQ(out.text(), "Error: record 2 is invalid\n");
        cclose();
    }
}

TEST_F(ImageTest, BrokenIntelAndStrayLinesAreReported)
{
    // A stray line ends the input, so just the record before it arrives, whereas a malformed line
    // that starts with ':' is skipped and the one after it still arrives. A last line without a
    // newline counts as invalid even if its content is complete. A missing end record is not
    // reported.
    struct Row {
        const char *name;
        std::string text;
        const char *pref;
        int records;  // good records delivered
        const char *message;
    } rows[] = {
        // Not the file's format: reported, and the input ends there.
        {"stray line", IHex(0, 0, {1}) + "\nxyz\n" + IHex(0, 1, {2}) + "\n", "@", 1,
         "Error: record 2 is invalid\n"},
        {"short Intel line", IHex(0, 0, {1}) + "\n:0100\n" + IHex(0, 1, {2}) + "\n", "@", 2,
         "Error: record 2 is invalid\n"},
        {"Intel base with a wrong count", IHex(2, 0, {1, 2, 3}) + "\n" + IHex(0, 1, {2}) + "\n",
         "@", 1, "Error: record 1 is invalid\n"},
        {"unterminated last line", IHex(0, 0, {1}) + "\n" + IHex(0, 1, {2}), "@", 1,
         "Error: record 2 is invalid\n"},
        {"Intel end record", IHex(0, 0, {1}) + "\n" + IHex(1, 0) + "\n" + IHex(0, 1, {2}) + "\n",
         "@", 1, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("a.hex", row.text);
        OutputCapture out;
        ASSERT_EQ(copen("a.hex", row.pref, 0, nullptr), '@');
        int good = 0;
        // Invalid records come back as -1 and are left out of the count.
        for (const Rec &r : ReadAll())
            good += r.n > 0;
        EXPECT_EQ(good, row.records);
        EXPECT_EQ(out.text(), row.message);
        cclose();
    }
}

TEST_F(ImageTest, ProgressFollowsTheFilePosition)
{
    std::string text;
    // All ten lines have the same length, 26 characters and a newline, so the file has 270 bytes
    // and five records read are exactly half of it.
    for (int i = 0; i < 10; i++)
        text += SRec(1, (uint32_t)(0x10 * i), Count(8)) + "\n";
    WriteFile("a.s", text);
    long total = 0, remaining = 0;
    EXPECT_EQ(cprogress(&total, &remaining), -1);
    ASSERT_EQ(copen("a.s", "@", 0, nullptr), '@');
    EXPECT_EQ(cprogress(&total, &remaining), 0);
    EXPECT_EQ(total, (long)text.size());
    // The remaining count is one more than the bytes left: 271 before the first read and still 1
    // at the end, where the progress is 100.
    EXPECT_EQ(remaining, (long)text.size() + 1);
    for (int i = 0; i < 5; i++)
        ASSERT_EQ(cread(nullptr, nullptr), 8);
    EXPECT_EQ(cprogress(&total, &remaining), 50);
    ReadAll();
    EXPECT_EQ(cprogress(&total, &remaining), 100);
    EXPECT_EQ(remaining, 1);
}

TEST_F(ImageTest, TheEtcDirectoryIsSearchedByEtcCopenOnly)
{
    std::filesystem::create_directory("etc");
    WriteFile("etc/e.s", SRec(1, 0x10, {1}) + "\n");
    // The directory is known only through this resource. copen with the bare name must fail all
    // the same, and the capture takes up its error message.
    SetRes("qpkstartup_etc_dir", (dir.dir + "/etc").c_str());
    OutputCapture out;
    EXPECT_EQ(copen("e.s", "@", 0, nullptr), -1);
    EXPECT_EQ(etc_copen("e.s", "@", 0, nullptr), '@');
    EXPECT_EQ(ReadAll(), (std::vector<Rec>{{1, 0x10, "\x01"}}));
    // The resource is not part of the fixture and has to be removed by hand. The checks above are
    // all EXPECT, so a failed one does not skip this line.
    DeleteRes("qpkstartup_etc_dir");
}

TEST_F(ImageTest, TheAbsoluteFileIsOpenedUnderItsBuiltName)
{
    // The contents are no valid program files: the function under test only has to open them, not
    // to read them as such.
    WriteFile("prog.abs", "x");
    WriteFile("prog.elf", "y");
    struct Row {
        const char *program;
        int format;
        const char *name;   // the name opened, or null
        const char *error;
    } rows[] = {
        {"prog", PR_FORMAT_IEEE695, "prog.abs", "<no error>"},
        {"prog", PR_FORMAT_ELF, "prog.elf", "<no error>"},
        {"prog.abs", PR_FORMAT_IEEE695, "prog.abs", "<no error>"},
        {"none", PR_FORMAT_IEEE695, nullptr,
         "Cannot open absolute file \"none.abs\": No such file or directory."},
        {"prog", 7, nullptr, "No valid debug format specified for application"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.program);
        PRR rec{};
        // The name must be on the heap, since it is freed below and a successful open leaves the
        // completed name in this field.
        rec.sbProgram = strdup(row.program);
        rec.absFormat = row.format;
        EXPECT_EQ(UErrorText([&] { OpenAndGetFileInfoFPrExec(&rec); }), row.error);
        if (row.name) {
            EXPECT_STREQ(rec.sbSymFile, row.name);
            EXPECT_STREQ(rec.sbProgram, row.name);
            // Both fields hold the same text but must be separate buffers, because each is freed
            // on its own at the end of the loop.
            EXPECT_NE(rec.sbProgram, rec.sbSymFile);
            ASSERT_NE(rec.fpAbs, nullptr);
            EXPECT_EQ(rec.timeFile, (uint32_t)AgeFSb(row.name));
            fclose(rec.fpAbs);
        } else {
            EXPECT_EQ(rec.fpAbs, nullptr);
        }
        free(rec.sbProgram);
        free(rec.sbSymFile);
    }
}

TEST(ImageWriters, SRecordLinesTakeTheShortestAddress)
{
    char buf[HEXRDR_BUF];
    Bytes d{0xAB, 0xCD};
    struct Row {
        uint32_t address;
        std::string want;
    } rows[] = {
        {0xFFFF, SRec(1, 0xFFFF, d)},
        {0x10000, SRec(2, 0x10000, d)},
        {0xFFFFFF, SRec(2, 0xFFFFFF, d)},
        {0x1000000, SRec(3, 0x1000000, d)},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(hexrdr_get_Motorola_S_record(buf, d.data(), row.address, 2, sizeof buf),
                  (int)row.want.size());
        EXPECT_EQ(buf, row.want);
    }
    OutputCapture out;
    // S1, count, address, two data bytes and checksum make 2 + 2 + 4 + 4 + 2 = 14 characters. The
    // terminating null needs one more, so a size of 14 fails and 15 is just enough.
    EXPECT_EQ(hexrdr_get_Motorola_S_record(buf, d.data(), 0, 2, 14), -1);
    EXPECT_EQ(hexrdr_get_Motorola_S_record(buf, d.data(), 0, 2, 15), 14);
    // The count byte covers address, data and checksum: 2 + 253 + 1 = 256, one more than two hex
    // digits can hold.
    Bytes big = Count(253);
    EXPECT_EQ(hexrdr_get_Motorola_S_record(buf, big.data(), 0, 253, sizeof buf), -1);
    EXPECT_EQ(out.text(), "Error: too large S-Record present\nError: too large S-Record present\n");
    // The count is 3 and the address 0, so the checksum is the complement of 03, which is FC, for
    // both records.
    EXPECT_STREQ(hexrdr_Motorola_S0_record(), "S0030000FC");
    EXPECT_STREQ(hexrdr_Motorola_S9_record(), "S9030000FC");
}

TEST(ImageWriters, IntelHexLinesStayBelowSixtyFourK)
{
    char buf[HEXRDR_BUF];
    Bytes d{0xAB, 0xCD};
    // The writer looks at the start address only: two bytes at 0xFFFF are accepted here, although
    // the conversion while reading refuses such a record.
    ASSERT_EQ(hexrdr_get_Intel_hex_record(buf, d.data(), 0xFFFF, 2, sizeof buf), 15);
    EXPECT_EQ(buf, IHex(0, 0xFFFF, d));
    OutputCapture out;
    EXPECT_EQ(hexrdr_get_Intel_hex_record(buf, d.data(), 0x10000, 2, sizeof buf), -1);
    EXPECT_STREQ(buf, "Cannot dump Intel hex above address 0xffff: No segment support.");
    // The reason is written into the caller's buffer and cut to its size: 7 leaves six letters and
    // the null. Nothing is printed in this case, unlike the record that is too long for its buffer
    // below.
    EXPECT_EQ(hexrdr_get_Intel_hex_record(buf, d.data(), 0x10000, 2, 7), -1);
    EXPECT_STREQ(buf, "Cannot");
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(hexrdr_get_Intel_hex_record(buf, d.data(), 0, 2, 15), -1);
    EXPECT_STREQ(buf, "unknown error");
    EXPECT_EQ(out.text(), "Error: too large Intel Hex record present\n");
    EXPECT_STREQ(hexrdr_Intel_hex_end_record(), ":00000001FF");
}

// The target model's hooks, installed as a download installs them.
struct ImageHookTest : ImageTest {
    void SetUp() override
    {
        ImageTest::SetUp();
        // Present whenever a test here calls EmDownloadInit; TearDown deletes it so that later
        // tests run without it.
        SetRes("#dont_configure_on_download", "");
    }
    void TearDown() override
    {
        DeleteRes("#dont_configure_on_download");
        ImageTest::TearDown();
    }
};

TEST_F(ImageHookTest, TheS0RecordNamesTheMemorySpaceOfTheData)
{
    // The address field of the S0 record selects the space, one higher than its value: 0 gives
    // space 1, 1 gives 2 and 2 gives 3. Without a header the data stays in space 0, with plain
    // byte addresses.
    struct Row {
        std::string header;
        int space;
    } rows[] = {{SRec(0, 0x0001), 2}, {SRec(0, 0x0002), 3}, {SRec(0, 0x0000), 1}, {"", 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.header);
        WriteFile("a.s", (row.header.empty() ? "" : row.header + "\n") + SRec(1, 0x40, Count(6)) +
                             "\n" + SRec(9, 0) + "\n");
        // A record length of 3 splits the six bytes into two records, so that the step between
        // them shows which unit is being counted.
        ASSERT_EQ(copen("a.s", "@", 3, nullptr), '@');
        // Called after copen and before the reading, so that the hooks are in place when ReadAll
        // reaches the S0 record.
        EmDownloadInit(0, nullptr);
        std::vector<Rec> got = ReadAll();
        ASSERT_EQ(got.size(), 2u);
        ADRT base = row.space ? In(row.space, 0x40) : 0x40;
        // Units of the named space hold three bytes.
        EXPECT_EQ(got[0].at, base);
        EXPECT_EQ(got[1].at, row.space ? In(row.space, 0x41) : 0x43);
        cclose();
    }
}

}  // namespace
