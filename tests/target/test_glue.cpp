// The target glue: the S-record memory-space hooks over a fake image reader,
// the breakpoint mode and download preparation over a fake direct-command
// channel, the link-kind questions, the application names and the register
// snapshots over the fake register file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "exec/dicmd.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "instrument/session.h"
#include "loader/image.h"
#include "support/res.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "test_target_fakes.h"

// --- Fake image reader --------------------------------------------------------------

namespace {
// State behind the hexrdr_ functions below. SetUp assigns a fresh value, so each test starts with
// Motorola input and no refused hook.
struct FakeReader {
    bool motorola = true;
    std::string record;
    ADRT output = 0;
    int refuse = 0;  // hook number whose installation is refused
} gReader;
std::vector<std::string> gCommands;
std::map<std::string, std::string> gAnswers;  // commands the instrument accepts
}  // namespace

int hexrdr_input_fmt_is_Motorola_S(hexrdr_t *) { return gReader.motorola; }
char *hexrdr_get_input_record_buffer(hexrdr_t *, int *length, ADRT *address) {
    *length = (int)gReader.record.size();
    *address = 0;
    // The pointer leads into gReader.record itself and is valid only until that string changes.
    return gReader.record.data();
}
ADRT hexrdr_get_output_record_address(hexrdr_t *) { return gReader.output; }
void hexrdr_set_output_record_address(hexrdr_t *, ADRT a) { gReader.output = a; }
// A result of 0 reports a failed installation. The numbers 1, 2 and 3 stand for the input, output
// and release hook, in the order of these three functions.
int hexrdr_set_input_record_hook(hexrdr_hook_fn) { return gReader.refuse != 1; }
int hexrdr_set_ready_for_output_hook(hexrdr_hook_fn) { return gReader.refuse != 2; }
int hexrdr_set_release_hook_context(hexrdr_release_fn) { return gReader.refuse != 3; }

// The instrument's direct commands: recorded; answered when listed.
char *di_do_command(const char *command) {
    gCommands.push_back(command);
    // Keys match as prefixes: the single key "set_breakpoint_mode" answers both
    // "set_breakpoint_mode_available" and "set_breakpoint_mode normal". A command that matches no
    // key gets null.
    for (const auto &[prefix, answer] : gAnswers)
        if (strncmp(command, prefix.c_str(), prefix.size()) == 0)
            return strdup(answer.c_str());
    return nullptr;
}

namespace {

class GlueTest : public TargetTest {
  protected:
    void SetUp() override {
        TargetTest::SetUp();
        gReader = FakeReader{};
        gCommands.clear();
        gAnswers.clear();
        savedV_ = v;
        rec_ = PRR{};
        v = &rec_;
    }
    void TearDown() override {
        // Must happen before rec_ goes away with the fixture, or v would dangle. It also undoes a
        // test that set v to null.
        v = savedV_;
        DeleteRes("#dont_configure_on_download");
        TargetTest::TearDown();
    }
    // Runs one record through the input hook and then an output record at
    // offset 0x100 of space 1 through the output hook.
    ADRT Through(const char *record, void **context) {
        gReader.record = record;
        dsp_hexrdr_input_record_hook(nullptr, context);
        // The address is reset to space 1 for each record, so any other space in the result was
        // put there by the output hook through hexrdr_set_output_record_address.
        gReader.output = AdrtFMemSpaceOffset(1, 0x100);
        dsp_hexrdr_ready_for_output_hook(nullptr, context);
        return gReader.output;
    }
    PRR rec_;
    PRR *savedV_ = nullptr;
};

// In "S0030001FB" the type S0 is followed by the length 03, the address 0001 and the checksum FB.
// Address 1 must give space 2 and address 2 space 3; 0 and 4 keep space 1 silently, while 3 keeps
// it with a message.
TEST_F(GlueTest, TheS0AddressFieldSelectsTheMemorySpaceOfTheData) {
    struct Row {
        const char *record;
        int space;
        const char *message;
    } rows[] = {
        {"S0030001FB", 2, ""},
        {"S0030002FA", 3, ""},
        {"S0030000FC", 1, ""},
        {"S0030004F8", 1, ""},
        {"S0030003F9", 1, "Unknown memory space(3) in S0 record\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.record);
        // A new null context for each row keeps the space selected by one record from reaching the
        // next.
        void *context = nullptr;
        OutputCapture out;
        ADRT a = Through(row.record, &context);
        EXPECT_EQ(MemSpaceFAdrt(a), row.space);
        EXPECT_EQ(OffsetFAdrt(a), 0x100u);
        EXPECT_EQ(out.Text(), row.message);
        // The release hook gets the address of the pointer, because it has to clear it as well.
        dsp_hexrdr_release_hook_context(nullptr, &context);
        EXPECT_EQ(context, nullptr);
    }
}

TEST_F(GlueTest, WithoutAnS0RecordTheAddressesStayAsTheReaderMadeThem) {
    void *context = nullptr;
    // Space 3 differs from the usual starting space 1, so a hook that forced a default space would
    // show up as a changed address.
    gReader.output = AdrtFMemSpaceOffset(3, 0x100);
    gReader.record = "S1050010AABB8F";
    dsp_hexrdr_input_record_hook(nullptr, &context);
    dsp_hexrdr_ready_for_output_hook(nullptr, &context);
    EXPECT_EQ(gReader.output, AdrtFMemSpaceOffset(3, 0x100));
    dsp_hexrdr_release_hook_context(nullptr, &context);

    gReader.motorola = false;
    void *other = nullptr;
    // This record selects space 2 in a Motorola file. In any other format the input hook must not
    // even create a context.
    gReader.record = "S0030001FB";
    dsp_hexrdr_input_record_hook(nullptr, &other);
    EXPECT_EQ(other, nullptr);
    // A record shorter than its address field is left alone.
    gReader.motorola = true;
    gReader.record = "S0";
    dsp_hexrdr_input_record_hook(nullptr, &other);
    gReader.output = AdrtFMemSpaceOffset(1, 5);
    dsp_hexrdr_ready_for_output_hook(nullptr, &other);
    EXPECT_EQ(gReader.output, AdrtFMemSpaceOffset(1, 5));
    dsp_hexrdr_release_hook_context(nullptr, &other);
}

TEST_F(GlueTest, AnInstrumentWithoutBreakpointModesIsLeftAlone) {
    EXPECT_EQ(set_breakpoint_mode(7), 7);
    // gAnswers is empty, so the availability query gets null. A single recorded command proves
    // that no mode was sent after it.
    EXPECT_EQ(gCommands, std::vector<std::string>{"set_breakpoint_mode_available"});
}

TEST_F(GlueTest, WithoutTheProgramsLabelsTheNormalModeIsSet) {
    // This one entry serves the query and the mode command alike, through the prefix match in
    // di_do_command.
    gAnswers["set_breakpoint_mode"] = "ok";
    EXPECT_EQ(set_breakpoint_mode(1), 1);
    EXPECT_EQ(gCommands, (std::vector<std::string>{"set_breakpoint_mode_available",
                                                   "set_breakpoint_mode normal"}));
}

TEST_F(GlueTest, PreparingADownloadInstallsTheThreeHooks) {
    SetRes("#dont_configure_on_download", "");
    // The inner check shows that the first argument comes back; the outer one shows that no error
    // was raised on the way.
    EXPECT_EQ(UErrorText([] { EXPECT_EQ(EmDownloadInit(42, nullptr), 42); }), "<no error>");
    // Both commands get null here, and the preparation still has to finish. The vector also fixes
    // their order.
    EXPECT_EQ(gCommands, (std::vector<std::string>{"set_breakpoint_mode normal",
                                                   "set_breakpoint_mode_available"}));
    for (int hook = 1; hook <= 3; hook++) {
        SCOPED_TRACE(hook);
        // With refuse at 2, for example, only the output hook's installation returns 0, and the
        // message must name hook(2).
        gReader.refuse = hook;
        EXPECT_EQ(UErrorText([] { EmDownloadInit(0, nullptr); }),
                  "Hex reader hook(" + std::to_string(hook) + ") function installation failed.");
    }
}

TEST_F(GlueTest, LinkKindQuestions) {
    struct Row {
        uint32_t mask;
        int lan, setup;
    } rows[] = {{0x9, 1, 0}, {0x8, 1, 1}, {0x1, 0, 1}, {0x0, 0, 0}, {0x2000, 0, 0}};
    // In these rows bit 0x8 alone decides the LAN answer. Setup is required when exactly one of
    // 0x8 and 0x1 is set: 0x9 has both and gives 0, 0x2000 has neither and gives 0.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask);
        rec_.features.dccCommTypes = row.mask;
        EXPECT_EQ(EmLanAvailable(), row.lan);
        EXPECT_EQ(EmInitCommSetupRequired(), row.setup);
    }
    // Without a record the question must answer 0 instead of reading through the null pointer.
    // TearDown puts v back.
    v = nullptr;
    EXPECT_EQ(EmLanAvailable(), 0);
}

TEST_F(GlueTest, TheSecondAndThirdApplicationNamesShareOneBuffer) {
    const char *mfk = nullptr, *name = nullptr, *name2 = nullptr, *ab = nullptr;
    EmApplName(&mfk, &name, &name2, &ab);
    // EXPECT_EQ and EXPECT_NE compare the pointers here, not the characters, which is how the
    // shared buffer is proved.
    EXPECT_EQ(name, name2);
    EXPECT_NE(mfk, name);
    EXPECT_STREQ(name, get_application_name("name"));
    // Every output pointer may be null; the call only has to return.
    EmApplName(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(GlueTest, NeutralHooksAndProcedureCalls) {
    EXPECT_EQ(EmReset(17), 17);
    EXPECT_EQ(ProcAvailable(), 0);
    EXPECT_STREQ(EmTargetPrompt(), "");
    EXPECT_EQ(UErrorText([] { DoProc(); }), "Command line procedure call not supported.");
}

// --- Register snapshots ------------------------------------------------------------

std::string ProgramDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    if (dir && *dir) return dir;
    std::error_code ec;
    // With the error_code overload a failed read does not throw: the path is then empty, and so is
    // the result.
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

int gSupported[GLUE_REGS];

TEST_F(GlueTest, ASnapshotLeavesOutRegistersWithoutWriteAccess) {
    SetRes("qpkstartup_etc_dir", ProgramDir().c_str());
    // Both resources have to be set before InitCpuReg, which finds the register file by directory
    // and CPU name.
    SetRes("cpu_type", "56301");
    InitCpuReg();
    // The session is global, so it is copied here and put back at the end; otherwise later tests
    // would see this test's register table.
    GdiSessionStateT saved = vGdiSession;
    for (int &x : gSupported) x = 1;
    gSupported[7] = 0;  // not offered by the instrument
    vGdiSession.supported = gSupported;
    vGdiSession.supportedCount = GLUE_REGS;
    tfake::regs[6] = 0x66;
    tfake::regs[7] = 0x77;
    RegValue snap[GLUE_REGS];
    // The fill pattern marks untouched entries: a status that still reads 0xABABABAB was not
    // written by SaveRegs.
    memset(snap, 0xAB, sizeof snap);
    SaveRegs(snap);
    EXPECT_EQ(UInt32FVal(&snap[6].value), 0x66u);
    EXPECT_EQ(snap[7].status, (int32_t)0xABABABAB);   // not supported
    EXPECT_EQ(snap[50].status, (int32_t)0xABABABAB);  // FP: read only
    EXPECT_EQ(snap[53].status, (int32_t)0xABABABAB);  // hidden
    // Drops earlier writes, so that the loop below sees only those of RestoreRegs.
    tfake::regWrites.clear();
    RestoreRegs(snap);
    for (const auto &w : tfake::regWrites) {
        EXPECT_NE(w.first, 7);
        EXPECT_NE(w.first, 50);
        EXPECT_NE(w.first, 53);
    }
    // The loop above would also pass on an empty list; this check rules that out.
    EXPECT_FALSE(tfake::regWrites.empty());
    vGdiSession = saved;
    FreeCpuReg();
    DeleteRes("qpkstartup_etc_dir");
}

}  // namespace
