// The register model: the register description files the build writes, the
// defects of a file (each ends the program), the tables and lookups, and the
// pseudo registers over the fake register file of the target tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exec/process.h"
#include "cpu/cpu.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/res.h"
#include "target/dsp563xx_regs.h"
#include "cpu/reg.h"
#include "test_target_fakes.h"

using ::testing::ExitedWithCode;

namespace {

// One register of a file written by a test.
struct FileReg {
    char lead;
    std::string name;
    uint8_t info;
    uint32_t value;
};

uint8_t Info(int kind, int width, bool readable = true, bool writable = true) {
    return (uint8_t)(kind | (width == 1 ? 0 : width / 8) << 3 | (readable ? 0x40 : 0) |
                     (writable ? 0x80 : 0));
}

void Put32(std::string &s, uint32_t x) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s += (char)(x >> shift);
}

// The file image; count and pool size as given when not ~0u.
std::string Image(const std::vector<FileReg> &regs, uint32_t count = ~0u, uint32_t poolSize = ~0u) {
    std::string pool, descr;
    for (const FileReg &r : regs) {
        pool += r.lead;
        pool += r.name;
        pool += '\0';
        descr += (char)r.info;
        Put32(descr, r.value);
    }
    std::string out = "56";
    out += (char)3;
    Put32(out, count == ~0u ? (uint32_t)regs.size() : count);
    Put32(out, poolSize == ~0u ? (uint32_t)pool.size() : poolSize);
    return out + pool + descr;
}

// A model of n registers: all 24-bit instrument registers named R<i>.
std::vector<FileReg> Plain(int n) {
    std::vector<FileReg> regs;
    for (int i = 0; i < n; i++)
        regs.push_back({'$', "R" + std::to_string(i), Info(REG_KIND_INSTRUMENT, 24), 0});
    return regs;
}

// The build directory (the register files): the environment's QPK_BUILD_DIR,
// else the directory of this test program, which the build writes there too.
std::string BuildDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    if (dir && *dir) return dir;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

class RegTest : public TargetTest {
  protected:
    void SetUp() override {
        TargetTest::SetUp();
        build_ = BuildDir();
        char tmpl[] = "/tmp/qpk_reg_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        scratch_ = tmpl;
    }
    void TearDown() override {
        FreeCpuReg();
        v = nullptr;
        DeleteRes("qpkstartup_etc_dir");
        std::filesystem::remove_all(scratch_);
        TargetTest::TearDown();
    }

    // Selects the CPU whose file is "reg" + cpu + ".dat" in dir.
    void Select(const std::string &dir, const char *cpu) {
        SetRes("qpkstartup_etc_dir", dir.c_str());
        SetRes("cpu_type", cpu);
    }
    void LoadCpu(const char *cpu) {
        Select(build_, cpu);
        InitCpuReg();
    }
    // Writes the image as the file of CPU "tests" in the scratch directory.
    void Write(const std::string &image) {
        std::string path = scratch_ + "/regtests.dat";
        FILE *fp = fopen(path.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        ASSERT_EQ(fwrite(image.data(), 1, image.size(), fp), image.size());
        fclose(fp);
        Select(scratch_, "tests");
    }

    std::string build_, scratch_;
};

// --- The files the build writes ---------------------------------------------------------

TEST_F(RegTest, GeneratedFilesDescribeTheTargetRegisters) {
    for (const char *cpu : {"56300", "56301", "56302", "56303", "56304", "56305", "56306", "56307",
                            "56308", "56309", "56xxx"}) {
        SCOPED_TRACE(cpu);
        LoadCpu(cpu);
        ASSERT_EQ(viregMax, DSP_NREGS);
        EXPECT_EQ(vcpuTarget->cReg, DSP_NREGS);
        EXPECT_EQ(vcpuTarget->rgReg, vrgReg);
        for (int i = 0; i < DSP_NREGS; i++) {
            const Dsp563xxReg &r = dsp563xx_regs[i];
            SCOPED_TRACE(i);
            EXPECT_STREQ(RegNameFRegTabIdx(i), r.name);
            EXPECT_EQ(vrgReg[i].name[0], r.hex ? '$' : '#');
            EXPECT_STREQ(vrgReg[i].name + 1, r.name);
            EXPECT_EQ(vrgReg[i].adr, (ADRT)i);
            EXPECT_EQ(SymTypeFSe(&vrgReg[i]), stExprValue);
            EXPECT_EQ(LocKindFSe(&vrgReg[i]), lkRegister);
            EXPECT_EQ(vrgReg[i].sym & (1u << 21), 0u);
            EXPECT_EQ(IsHiddenReg(i), r.kind == DSP_REG_UNUSED);
            if (r.kind == DSP_REG_UNUSED) continue;
            EXPECT_TRUE(IsExecReg(i));
            EXPECT_EQ(GetRegisterWidth(i), r.width);
            EXPECT_EQ(CbFSe(&vrgReg[i]) * 8, r.width);
            int info = get_specialized_register_info(i);
            EXPECT_TRUE(info & REG_INFO_READABLE);
            EXPECT_EQ((info & REG_INFO_WRITABLE) != 0, r.writable);
        }
        FreeCpuReg();
        EXPECT_EQ(viregMax, 0);
        EXPECT_EQ(vcpuTarget->cReg, 0);
        EXPECT_EQ(vcpuTarget->rgReg, nullptr);
    }
}

// --- Defects of a file ------------------------------------------------------------------

TEST_F(RegTest, BrokenFilesFromTheBuildEndTheProgram) {
    struct Row {
        const char *cpu;
        const char *message;
    } rows[] = {
        {"short", "Unexpected end of register file 'regshort\\.dat'"},
        {"magic", "Bad magic number in register file 'regmagic\\.dat'"},
        {"versn", "Register file 'regversn\\.dat' has a bad version number"},
        {"nonul", "Bad register file 'regnonul\\.dat'"},
        {"onebt", "InitCpuReg\\(\\): illegal register size"},
        {"nofil", "Can't open register file 'regnofil\\.dat' for reading"},
    };
    std::string dir = build_ + "/tests/regdat";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.cpu);
        Select(dir, row.cpu);
        EXPECT_EXIT(InitCpuReg(), ExitedWithCode(QPK_EXIT_FATAL),
                    std::string("QPK error - ") + row.message);
    }
}

// Counts, pool sizes and entries are checked against what the file and the
// model's tables hold before anything is allocated or indexed.
TEST_F(RegTest, InconsistentFilesAreRefusedBeforeAnOverrun) {
    std::vector<FileReg> wide = Plain(57);
    wide[5].info = Info(REG_KIND_INSTRUMENT, 48); // the lists show it in 32-bit digits
    std::vector<FileReg> noLead = Plain(57);
    noLead[3].lead = '\0';
    noLead[3].name = "";
    struct Row {
        const char *what;
        std::string image;
        const char *message;
    } rows[] = {
        {"more registers than the model", Image(Plain(63)), "Bad register file 'regtests\\.dat'"},
        {"huge count", Image(Plain(57), 0x80000000u), "Bad register file 'regtests\\.dat'"},
        {"pool beyond the file", Image(Plain(57), ~0u, 0x7FFFFFF0u),
         "Unexpected end of register file 'regtests\\.dat'"},
        {"descriptions cut short", Image(Plain(57)).substr(0, Image(Plain(57)).size() - 2),
         "Unexpected end of register file 'regtests\\.dat'"},
        {"entry without leading character", Image(noLead), "Bad register file 'regtests\\.dat'"},
        {"listed register too wide", Image(wide), "InitCpuReg\\(\\): illegal register size"},
        {"one bit", Image(std::vector<FileReg>{{'$', "R0", Info(REG_KIND_INSTRUMENT, 1), 0}}),
         "InitCpuReg\\(\\): illegal register size"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Write(row.image);
        EXPECT_EXIT(InitCpuReg(), ExitedWithCode(QPK_EXIT_FATAL),
                    std::string("QPK error - ") + row.message);
    }
}

// Each register gets the first unsigned C type of its width; where the
// target has none, an unsigned wide integer of exactly that width.
TEST_F(RegTest, RegisterTypesFollowTheTargetsSizes) {
    struct Row {
        int reg;
        unsigned bt;
    };
    auto check = [](const std::vector<Row> &rows) {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.reg);
            EXPECT_EQ(BasicTypeFSe(&vrgReg[row.reg]), row.bt);
            EXPECT_EQ(CbFSe(&vrgReg[row.reg]) * 8, GetRegisterWidth(row.reg));
            if (row.bt == btNht) {
                EXPECT_EQ(vrgReg[row.reg].val.fSigned, 0);
            }
        }
    };
    // The DSP563xx sizes: char, short and int 24 bits, long 48.
    LoadCpu("56301");
    check({{0, btUChar}, {10, btULong}, {3, btNht}, {16, btNht}});
    FreeCpuReg();
    vacpu56k.cbChar = 1;
    vacpu56k.cbShort = 2;
    vacpu56k.cbLongLong = 7;
    InitSe();
    LoadCpu("56301");
    check({{0, btUInt}, {10, btULong}, {3, btUChar}, {16, btULongLong}});
}

// Every CPU the target-dependent module offers has its file beside qpk, and
// it loads with the module's base-type sizes.
TEST_F(RegTest, FilesForEveryCpuOfTheModule) {
    load_target_dependent_stuff(TDP56K_MODULE);
    InitCpu();
    InitSe();
    int n = 0;
    for (const char *const *name = vrgCpuName; *name; name++, n++) {
        SCOPED_TRACE(*name);
        LoadCpu(*name);
        EXPECT_EQ(viregMax, DSP_NREGS);
        FreeCpuReg();
    }
    EXPECT_GT(n, 1);
}

TEST_F(RegTest, ModelAtTheLimitsLoads) {
    std::vector<FileReg> regs = Plain(62);
    regs[16].info = Info(REG_KIND_INSTRUMENT, 56); // not listed by value
    Write(Image(regs));
    InitCpuReg();
    EXPECT_EQ(viregMax, 62);
    EXPECT_EQ(GetRegisterWidth(16), 56);
    // Loading again replaces the tables.
    Write(Image(Plain(3)));
    InitCpuReg();
    EXPECT_EQ(viregMax, 3);
    EXPECT_STREQ(RegNameFRegTabIdx(3), "OoB");
}

// --- Lookups -------------------------------------------------------------------------------

TEST_F(RegTest, NamesAndIndices) {
    LoadCpu("56301");
    struct {
        int idx;
        const char *name;
    } byIndex[] = {{-1, "OoB"}, {0, "PC"}, {48, "A1B1"}, {61, ""}, {62, "OoB"}, {1000, "OoB"}};
    for (const auto &row : byIndex)
        EXPECT_STREQ(RegNameFRegTabIdx(row.idx), row.name) << row.idx;
    struct {
        const char *name;
        int idx;
    } byName[] = {{"PC", 0},    {"pc", 0xFFFF},  {"Pc", 0xFFFF}, {"B1", 22},
                  {"A1B1", 48}, {"$PC", 0xFFFF}, {"XYZ", 0xFFFF}};
    for (const auto &row : byName)
        EXPECT_EQ(RegTabIdxFRegName(row.name), row.idx) << row.name;
    struct {
        const char *in, *out;
    } display[] = {{"$PC", "PC"}, {"$", "$"}, {"PC", "PC"}, {"#CYC", "#CYC"}};
    for (const auto &row : display)
        EXPECT_STREQ(EmTargetRegNameFSymtabRegName(row.in), row.out) << row.in;
    EXPECT_EQ(regIndexFObjFileIndex(17), 17);
}

TEST_F(RegTest, HexRegistersByNumberOrLeadingDollar) {
    struct {
        ADRT reg;
        const char *name;
        int hex;
    } rows[] = {{0, "PC", 1},    {9, "#SSH", 1}, {10, "#X", 0},  {10, "$X", 1},   {50, "FP", 1},
                {49, "#USP", 1}, {51, "HSP", 1}, {52, "#EP", 0}, {57, "#CYC", 0}, {57, nullptr, 0}};
    for (const auto &row : rows) {
        SER se{};
        se.adr = row.reg;
        se.name = row.name;
        EXPECT_EQ(isHexReg(&se), row.hex) << row.reg << " " << (row.name ? row.name : "(null)");
    }
}

TEST_F(RegTest, IteratorSkipsHiddenRegistersAndStaysAtTheEnd) {
    LoadCpu("56301");
    std::vector<int> seen;
    int idx = -1;
    for (SER *se = RegEntryFrgRegTab(1, &idx); se; se = RegEntryFrgRegTab(0, &idx)) {
        EXPECT_EQ(se, &vrgReg[idx]);
        seen.push_back(idx);
    }
    EXPECT_EQ(idx, 0);
    std::vector<int> expected;
    for (int i = 0; i < DSP_NREGS; i++)
        if (dsp563xx_regs[i].kind != DSP_REG_UNUSED) expected.push_back(i);
    EXPECT_EQ(seen, expected);
    // The last registers are hidden: going on still finds nothing.
    idx = -1;
    EXPECT_EQ(RegEntryFrgRegTab(0, &idx), nullptr);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(RegEntryFrgRegTab(1, &idx), &vrgReg[0]);
}

TEST_F(RegTest, NumbersOutsideTheModelAreHidden) {
    LoadCpu("56301");
    for (int r : {-1, 62, 0x7FFF}) {
        EXPECT_TRUE(IsHiddenReg(r)) << r;
        EXPECT_FALSE(IsExecReg(r)) << r;
        EXPECT_FALSE(IsSFRReg(r)) << r;
        EXPECT_EQ(GetRegisterWidth(r), vcpuTarget->cbRegister * 8) << r;
        EXPECT_EQ(SbFSFRIndex(r), nullptr) << r;
    }
    EXPECT_EQ(GetRegisterWidth(0x10000 | 3), 8) << "only the low 16 bits name the register";
}

// --- Pseudo registers over the fake register file -------------------------------------------

uint32_t Low32(const RegValue &r) {
    return UInt32FVal(&r.value);
}

RegValue Val(uint64_t x) {
    RegValue r{};
    for (int i = 7; i >= 0; i--, x >>= 8)
        r.value.b[i] = (uint8_t)x;
    return r;
}

TEST_F(RegTest, A1B1WritesLowHighThenClearsB0AndA0) {
    LoadCpu("56301");
    EXPECT_EQ(PutReg(REG_A1B1, Val(0x123456ABCDEFull)), 1);
    // Each write hands over the whole value; the register keeps its low 24 bits.
    std::vector<std::pair<int, uint32_t>> written,
        expected = {{REG_B1, 0xABCDEF}, {REG_A1, 0x123456}, {REG_B0, 0}, {REG_A0, 0}};
    for (auto [reg, x] : tfake::regWrites)
        written.push_back({reg, x & 0xFFFFFF});
    EXPECT_EQ(written, expected);
    RegValue r = GetReg(REG_A1B1);
    EXPECT_EQ(UInt32FVal(&r.value), 0x56ABCDEFu);
    EXPECT_EQ(r.value.b[2], 0x12);
    EXPECT_EQ(r.value.b[3], 0x34);
}

TEST_F(RegTest, FrameAndHardwareStackPointersSubtractTheDeltas) {
    LoadCpu("56301");
    PRR prr{};
    prr.iregStack = -1;
    prr.adrPC = 0x100;
    v = &prr;
    SymFrameInfo fi{};
    fi.cbFrame = 5;
    SymProcedure fn{};
    fn.pfi = &fi;
    tfake::function = &fn;
    tfake::delta[0] = 2;
    tfake::delta[1] = 3;
    tfake::regs[31] = 0x400; // R7, the built-in user stack pointer
    tfake::regs[REG_SP] = 7;
    EXPECT_EQ(Low32(GetReg(REG_USP)), 0x400u);
    EXPECT_EQ(Low32(GetReg(REG_FP)), 0x400u - 5 - 3);
    EXPECT_EQ(Low32(GetReg(REG_HSP)), 7u - 2);
    // No function at the position: no frame size.
    tfake::function = nullptr;
    EXPECT_EQ(Low32(GetReg(REG_FP)), 0x400u - 3);
    EXPECT_EQ(UErrorText([] { PutReg(REG_FP, Val(1)); }), "$FP is read only");
    // Register 51 is written as itself.
    EXPECT_EQ(PutReg(REG_HSP, Val(9)), 1);
    EXPECT_EQ(tfake::regs[REG_HSP], 9u);
}

TEST_F(RegTest, RegisterImagesAreFreedTogether) {
    for (int i = 0; i < 3; i++) {
        RegImgRecord *r = static_cast<RegImgRecord *>(calloc(1, sizeof *r));
        r->next = vRegImgList;
        vRegImgList = r;
    }
    EXPECT_EQ(FreeRegImgList(42), 42);
    EXPECT_EQ(vRegImgList, nullptr);
}

} // namespace
