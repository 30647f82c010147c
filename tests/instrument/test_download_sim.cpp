// The download into our simulator: the demo program word for word with one
// memory write per load record and no reads, an S-record file whose S0
// record names X, records without a memory space, and the program counter
// taken from the process record afterwards.
#include <map>

#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "loader/image.h"
#include "tests/instrument/download_testing.h"
#include "tests/testing/demo.h"
#include "tests/testing/countmem.h"

#ifdef SIM_LIBRARY

namespace {

// The 24-bit value sits in bytes 5 to 7 of the target value, high byte first: 0x12, 0x34, 0x56
// give 0x123456.
uint32_t Word(const DiMemValueT &u)
{
    return (uint32_t)u.dvValue.b[5] << 16 | (uint32_t)u.dvValue.b[6] << 8 | u.dvValue.b[7];
}

struct SimDownloadTest : DownloadTest {
    void SetUp() override
    {
        // The demo is found next to the program also when the tests run by hand.
        if (!getenv("QPK_BUILD_DIR"))
            setenv("QPK_BUILD_DIR", BuildDir().c_str(), 1);
        DownloadTest::SetUp();
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr),
                  DI_OK);
        // The counters are zeroed after the library is open, so accesses made while opening it do
        // not enter a test's totals.
        countmem::Install();
        countmem::writes = countmem::reads = 0;
        v->features = DiFeaturesT{};
        vfDnSomething = 0;
    }
    void TearDown() override
    {
        // The interface is closed while its library is still loaded; the unloading comes after it.
        gdi_DiGdiClose(0);
        _digdi_dllclose();
        DownloadTest::TearDown();
    }
    // Reads n units straight through the debug interface. A failed read is reported by EXPECT, so
    // the test goes on with whatever the units then hold.
    std::vector<uint32_t> Read(ADRT a, int n)
    {
        std::vector<DiMemValueT> units((size_t)n);
        EXPECT_EQ(gdi_DiMemoryRead(DiAddrTFAdrt(a), units.data(), (DiUInt32T)n), DI_OK);
        std::vector<uint32_t> words;
        for (const DiMemValueT &u : units)
            words.push_back(Word(u));
        return words;
    }
    // The register value has the same byte layout as a memory unit, see Word.
    uint32_t Pc()
    {
        RegValue r = GetReg(REG_PC);
        return (uint32_t)r.value.b[5] << 16 | (uint32_t)r.value.b[6] << 8 | r.value.b[7];
    }
};

TEST_F(SimDownloadTest, TheDemoArrivesWordForWordOneWritePerRecord)
{
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    v->adrPC = P(0x123);
    gMessages.clear();
    EXPECT_EQ(DidDnSomethingCmdOnce(), 0);
    // Cleared again after the first query, so that the 1 expected further down comes from the
    // download.
    vfDnSomething = 0;
    std::string path = DemoAbsPath();
    EXPECT_EQ(UErrorText([&] { Download(path.c_str(), RecordProgress, 0, 0, 0, 1); }), "<no error>");
    // The counts are copied before the checks start, because Read goes to the target's memory too.
    long writes = countmem::writes, reads = countmem::reads;
    EXPECT_EQ(DidDnSomethingCmdOnce(), 1);
    EXPECT_EQ(Pc(), 0x123u);
    EXPECT_EQ(gMessages, std::vector<std::string>{});

    // Every load record, read again and compared with the target.
    ASSERT_EQ(copen(path.c_str(), "@", 0, nullptr), '@');
    long records = 0, words = 0;
    ADRT at = 0;
    char *data = nullptr;
    // cread gives the byte count of a record and sets its address and data; zero or less ends the
    // loop. Three bytes make one unit, so 96 bytes are 32 units.
    for (int n; (n = cread(&at, &data)) > 0; records++) {
        SCOPED_TRACE(records);
        ASSERT_EQ(n % 3, 0);
        std::vector<uint32_t> got = Read(at, n / 3);
        for (int i = 0; i < n / 3; i++) {
            // These bytes come high byte first, unlike the S-record data and the DnPutRecord data
            // in the tests below.
            const uint8_t *b = (const uint8_t *)data + 3 * i;
            ASSERT_EQ(got[(size_t)i], (uint32_t)b[0] << 16 | (uint32_t)b[1] << 8 | b[2])
                << "unit " << i;
        }
        words += n / 3;
    }
    cclose();
    // Without these two lower bounds an empty file would pass, since 0 writes equal 0 records.
    EXPECT_GT(records, 0);
    EXPECT_GT(words, 100);
    EXPECT_EQ(writes, records);
    EXPECT_EQ(reads, 0) << "reads while downloading";
}

TEST_F(SimDownloadTest, AnS0RecordThatNamesXPutsTheDataThere)
{
    // P memory at the same offset is saved first, so data that landed in P instead of X would show
    // up in the comparison at the end.
    std::vector<uint32_t> before = Read(P(0x20), 2);
    // The record carries each word low byte first: 0x56, 0x34, 0x12 must arrive as 0x123456.
    WriteFile("x.s", SRec(0, 0x0001) + "\n" + SRec(1, 0x20, {0x56, 0x34, 0x12, 0xCC, 0xBB, 0xAA}) +
                         "\n" + SRec(9, 0) + "\n");
    EXPECT_EQ(UErrorText([] { Download("x.s", RecordProgress, 0, 0, 0, 0); }), "<no error>");
    EXPECT_EQ(Read(AdrtFMemSpaceOffset(2, 0x20), 2), (std::vector<uint32_t>{0x123456, 0xAABBCC}));
    EXPECT_EQ(Read(P(0x20), 2), before);
    EXPECT_EQ(gMessages, std::vector<std::string>{});
}

TEST_F(SimDownloadTest, RecordsWithoutAMemorySpaceGoToPWithOneWarning)
{
    std::string text;
    // Four records of one word each, at 0x40 to 0x43, with the values 0 to 3. All four lack a
    // memory space, yet one warning is expected.
    for (uint32_t i = 0; i < 4; i++)
        text += SRec(1, 0x40 + i, {(uint8_t)i, 0, 0}) + "\n";
    WriteFile("p.s", text + SRec(9, 0) + "\n");
    v->adrPC = P(0x77);
    EXPECT_EQ(UErrorText([] { Download("p.s", RecordProgress, 0, 0, 0, 1); }), "<no error>");
    EXPECT_EQ(gMessages, std::vector<std::string>{
                             "Warning: Forced code/data without memory space to \"_P\" space\n"});
    EXPECT_EQ(Read(P(0x40), 4), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Pc(), 0x77u);
    // A forced space takes them all.
    gMessages.clear();
    EXPECT_EQ(UErrorText([] { Download("p.s", RecordProgress, 0, 0, 3, 0); }), "<no error>");
    EXPECT_EQ(Read(AdrtFMemSpaceOffset(3, 0x40), 4), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(SimDownloadTest, ARecordOfMoreThan1024UnitsInOneWrite)
{
    std::vector<uint8_t> data(3 * 1025);
    // i * 13 alone repeats every 256 bytes. The added i / 256 makes each such block differ (byte 0
    // is 0, byte 256 is 1), so a block stored in the wrong place is noticed.
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (uint8_t)(i * 13 + i / 256);
    EXPECT_EQ(DnPutRecord(P(0x1000), data.data(), 1025, 3, 1), DI_OK);
    EXPECT_EQ(countmem::writes, 1);
    std::vector<uint32_t> got = Read(P(0x1000), 1025);
    // DnPutRecord takes the low byte first: the first unit is made of 0, 13 and 26 and reads back
    // as 0x1A0D00.
    for (size_t i = 0; i < 1025; i++)
        ASSERT_EQ(got[i], (uint32_t)data[3 * i + 2] << 16 | (uint32_t)data[3 * i + 1] << 8 |
                              data[3 * i])
            << i;
}

}  // namespace

#endif
