// The image reader against an outside oracle, the srecord package: files
// that srec_cat writes from random data read back to the bytes and addresses
// srec_cat's own binary output holds, our S-record and Intel hex output is
// what srec_cmp finds equal to the input, and Tektronix files pass through
// byte for byte.
#include <cstdlib>
#include <map>

#include "loader/image_testing.h"

namespace {

bool Shell(const std::string &command)
{
    // True only if the command ends with status 0, so a tool that is missing and a comparison that
    // finds a difference both count as false.
    return system((command + " 2>/dev/null").c_str()) == 0;
}

struct ImageOracleTest : ImageTest {
    void SetUp() override
    {
        // The skip returns before the base SetUp has run, but TearDown is called even then. That
        // is why it looks at dir.dir first and leaves the base teardown out when no directory was
        // made.
        if (!Shell("command -v srec_cat >/dev/null && command -v srec_cmp >/dev/null"))
            GTEST_SKIP() << "srec_cat and srec_cmp (package srecord) are not installed";
        ImageTest::SetUp();
    }
    void TearDown() override
    {
        if (!dir.dir.empty())
            ImageTest::TearDown();
    }

    // The records of the file under the preference written one a line.
    bool Convert(const std::string &in, const char *pref, const std::string &out)
    {
        int fmt = copen(in.c_str(), pref, 0, nullptr);
        // copen answers with the format it chose, or -1; anything but the wanted format means
        // there is no conversion to judge.
        if (fmt != pref[0])
            return false;
        std::string text;
        bool ok = true;
        for (const Rec &r : ReadAll()) {
            // An invalid record makes the result false but does not stop the loop, so the output
            // file is still written and a failing test can show its beginning.
            ok = ok && r.n > 0;
            text += r.bytes + "\n";
        }
        cclose();
        WriteFile(out, text);
        return ok;
    }
};

struct OracleCase {
    const char *name;
    const char *generate;  // srec_cat's input: the generated data
    const char *format;    // srec_cat's output format options
    const char *reading;   // how srec_cat reads the file back
    // First address of the generated data. It is subtracted for the binary file, which then starts
    // with the first data byte and not with a long run of filler from address 0.
    uint32_t lowest;
    bool intelOut;         // all data lies below 0x10000
};

// The end of a -generate range is exclusive, so the first case has data at 0x1000 to 0x12FF and
// 0x1400 to 0x1432 with a hole between them. The ranges at 0x23000 and 0x33000 need different
// upper address bits, so the reader has to follow a change of base within one file.
const OracleCase kCases[] = {
    {"S1 with a gap", "-generate 0x1000 0x1300 -random -generate 0x1400 0x1433 -random "
                      "-execution-start-address=0x1010",
     "-address-length=2", "", 0x1000, true},
    {"S2", "-generate 0x23000 0x23400 -random -execution-start-address=0x23004",
     "-address-length=3", "", 0x23000, false},
    {"S3", "-generate 0x1234000 0x1234400 -random", "-address-length=4", "", 0x1234000, false},
    {"S3 low", "-generate 0x3000 0x3200 -random", "-address-length=4 -obs=64", "", 0x3000, true},
    {"Intel with 02 records", "-generate 0x23000 0x23400 -random -generate 0x33000 0x33100 -random",
     "-intel -address-length=3", "-intel", 0x23000, false},
    {"Intel with 04 records", "-generate 0x23000 0x23400 -random -execution-start-address=0x23010",
     "-intel -address-length=4", "-intel", 0x23000, false},
    {"Intel low", "-generate 0x2000 0x2400 -random -generate 0x2600 0x2601 -random",
     "-intel -address-length=4 -obs=255", "-intel", 0x2000, true},
};

TEST_F(ImageOracleTest, FilesOfSrecCatReadBackToItsBytes)
{
    for (const OracleCase &c : kCases) {
        SCOPED_TRACE(c.name);
        std::string file = "f.img";
        ASSERT_TRUE(Shell(std::string("srec_cat ") + c.generate + " -o " + file + " " + c.format));
        char offset[32];
        snprintf(offset, sizeof offset, "-offset -0x%X", c.lowest);
        ASSERT_TRUE(Shell("srec_cat " + file + " " + c.reading + " " + offset +
                        " -o f.bin -binary"));
        std::string binary = ReadFile("f.bin");
        ASSERT_FALSE(binary.empty());

        OutputCapture out;
        ASSERT_EQ(copen(file.c_str(), "@", 0, nullptr), '@');
        // Collected by address, so the order and length of the records do not matter; emplace
        // refuses an address that is already there, which exposes a byte delivered twice.
        std::map<uint32_t, uint8_t> image;
        for (const Rec &r : ReadAll()) {
            ASSERT_GT(r.n, 0);
            for (int i = 0; i < r.n; i++)
                ASSERT_TRUE(image.emplace(r.at + (uint32_t)i, (uint8_t)r.bytes[(size_t)i]).second)
                    << "a byte read twice";
        }
        cclose();
        EXPECT_EQ(out.text(), "");
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image.begin()->first, c.lowest);
        // Holes stay zero, as in the binary file of srec_cat. For the first case the size is
        // 0x1432 - 0x1000 + 1 = 0x433, including 0x100 zero bytes for the hole.
        std::string dense(image.rbegin()->first - c.lowest + 1, '\0');
        for (auto [at, b] : image)
            dense[at - c.lowest] = (char)b;
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of the random
        // binary data.
        EXPECT_TRUE(dense == binary) << "sizes " << dense.size() << " and " << binary.size();

        // srec_cmp compares the data by address, so our file may divide the bytes into lines
        // differently from the input.
        ASSERT_TRUE(Convert(file, "S", "out.srec"));
        EXPECT_TRUE(Shell("srec_cmp " + file + " " + c.reading + " out.srec"))
            << ReadFile("out.srec").substr(0, 400);
        // The Intel hex writer has no segment support and refuses addresses above 0xFFFF, so only
        // the low cases can be converted.
        if (c.intelOut) {
            ASSERT_TRUE(Convert(file, ":", "out.hex"));
            EXPECT_TRUE(Shell("srec_cmp " + file + " " + c.reading + " out.hex -intel"))
                << ReadFile("out.hex").substr(0, 400);
        }
    }
}

TEST_F(ImageOracleTest, TektronixFilesComeOutByteForByte)
{
    ASSERT_TRUE(Shell("srec_cat -generate 0x1000 0x1400 -random -execution-start-address=0x1000 "
                    "-o f.tek -tektronix"));
    std::string file = ReadFile("f.tek");
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(copen("f.tek", "/", 0, nullptr), '/');
    std::string again;
    for (const Rec &r : ReadAll()) {
        ASSERT_GT(r.n, 0);
        // Lines come without their newline; with it put back, the result must equal the file,
        // closing record included.
        again += r.bytes + "\n";
    }
    EXPECT_EQ(again, file);
}

}  // namespace
