// The instrument session against our simulator (and a fake library of
// another interface version): loading and refusing libraries, stopping a
// running target, the link kind chosen from the features, the breakpoint
// method settled from them, and the connection's features and settings.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "exec/dicmd.h"
#include "exec/process.h"
#include "value/se.h"
#include "gui/shell/notify.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/session.h"
#include "support/error.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"

#include "instrument_testing.h"
#include "cmd/shell_hooks.h"

namespace {
// One entry for each box, in the order raised. Tests compare the whole list, so SetUp empties it.
std::vector<std::string> gNotes;
}

// Note and error boxes of this test program: recorded, never shown.
int notify(int, int, int defaultButton, const char *fmt, ...) {
    // vsnprintf cuts longer texts to 1023 characters and the terminator.
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    gNotes.push_back(text);
    // Answers as if the user had accepted the default button, so the calling code carries on
    // without a dialog.
    return defaultButton;
}

// The start-up error dialog of this test program answers "continue", so that
// InitError unwinds to the test's recovery point instead of ending it.
int fake_invoke(int dlg, void *) {
    // Any other dialog gets 0.
    return dlg == DLG_STARTUP_ERROR;
}

#ifdef SIM_LIBRARY

namespace {

// The library's own entry, which PatchedFeatures calls. PrepareSimulator has to set it before
// anything asks for features.
decltype(DigdiEntryTable.DiGdiGetFeatures) gFeatures;
DiUInt32T gHardwareBps, gSoftwarePreferred, gLinks;

// The simulator's features with the fields a test wants changed.
DiReturnT PatchedFeatures(DiFeaturesT *f) {
    // The simulator fills the structure first and the three fields are overwritten after it. In
    // the other order its answer would undo the changes; this way the rest, such as the
    // identification, stays genuine.
    DiReturnT r = gFeatures(f);
    f->dnHardwareBreakpoints = gHardwareBps;
    f->fSoftwareBpPreferred = (DiBoolT)gSoftwarePreferred;
    f->dccCommTypes = gLinks;
    return r;
}

// Gives each test an empty process record as the current one and no loaded library. Tests load one
// through Prepare, or through PrepareSimulator when they want to control the reported features.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitSe();
        saved_ = v;
        rec_ = PRR{};
        v = &rec_;
        gNotes.clear();
        gMessages.clear();
        vfWindows = 1;
    }
    void TearDown() override {
        // Some tests release the library themselves or never get one loaded, so it is released
        // here only if it is still open.
        if (fCanDoGdiCallsNow())
            GdiRelease();
        vfWindows = 0;
        v = saved_;
        for (const char *name : {"breakpoint_method", "em_comm_dlinktype", "em_comm_timeout",
                                 "em_comm_serial_hshake", "em_comm_excl_access"})
            DeleteRes(name);
        DeleteVolatileTargetConfigRes("debug_instrument_module");
    }
    // Returns GdiPrepare's result: 0 when the library is open, 2 when no name was given or the
    // file was not found.
    int Prepare(const char *library) {
        SetVolatileTargetConfigRes("debug_instrument_module", library);
        return GdiPrepare(0, nullptr, nullptr);
    }
    void PrepareSimulator(DiUInt32T hardware = 0, DiUInt32T preferred = 0, DiUInt32T links = 0) {
        ASSERT_EQ(Prepare(SIM_LIBRARY), 0);
        gHardwareBps = hardware;
        gSoftwarePreferred = preferred;
        gLinks = links;
        // Loading fills the entry table, so the entry can be saved and replaced only after
        // Prepare. It must be the library's own: if PatchedFeatures were saved here, it would call
        // itself without end.
        gFeatures = DigdiEntryTable.DiGdiGetFeatures;
        DigdiEntryTable.DiGdiGetFeatures = PatchedFeatures;
    }

    PRR rec_;
    PRR *saved_ = nullptr;
};

TEST_F(SessionTest, WithoutALibraryNameNothingIsLoaded) {
    EXPECT_EQ(Prepare(""), 2);
    EXPECT_EQ(gNotes, std::vector<std::string>{"No debug instrument DLL/shared library specified"});
    EXPECT_EQ(fCanDoGdiCallsNow(), 0);
}

TEST_F(SessionTest, AMissingLibraryIsNamed) {
    EXPECT_EQ(Prepare("/nonexistent/instrument"), 2);
    EXPECT_EQ(gNotes, std::vector<std::string>{
                          "Debug instrument DLL/shared library \"/nonexistent/instrument\" not found"});
}

TEST_F(SessionTest, ALibraryOfAnotherInterfaceVersionIsRefused) {
    std::string path = std::string(FAKEDI_DIR) + "/fakedi_oldversion.so";
    // Refusal has to leave no trace: two notes name the versions, no calls are possible, and the
    // entry table is empty again.
    EXPECT_NE(Prepare(path.c_str()), 0);
    EXPECT_EQ(gNotes, (std::vector<std::string>{"Debug Instrument DLL/shared library version: 125",
                                                "Quorvex expects version 126"}));
    EXPECT_EQ(fCanDoGdiCallsNow(), 0);
    EXPECT_EQ(DigdiEntryTable.DiGdiOpen, nullptr);
}

TEST_F(SessionTest, TheSimulatorOpensAndIsReleasedAgain) {
    EXPECT_EQ(Prepare(SIM_LIBRARY), 0);
    EXPECT_TRUE(gNotes.empty());
    EXPECT_EQ(fCanDoGdiCallsNow(), 1);
    GdiRelease();
    EXPECT_EQ(fCanDoGdiCallsNow(), 0);
    EXPECT_EQ(DigdiEntryTable.DiGdiOpen, nullptr);
}

TEST_F(SessionTest, InitStopsARunningTarget) {
    PrepareSimulator();
    // The target is set running before GdiInit, and the status is asserted, because a stopped
    // target would give GdiInit nothing to stop.
    ASSERT_EQ(gdi_DiExecContinue(), DI_OK);
    DiExitStatusT st{};
    ASSERT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
    ASSERT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_RUNNING);
    GdiInit();
    std::string out;
    // The text may arrive in several pieces, so they are joined before searching.
    for (const std::string &m : gMessages)
        out += m;
    EXPECT_NE(out.find("Stopping target... seems ok now.\n"), std::string::npos) << out;
    EXPECT_STREQ(rec_.features.szIdentification, "DSP563xx simulator");
}

TEST_F(SessionTest, ABreakpointMethodOutsideTheKnownOnesFollowsTheFeatures) {
    // Method "4" is replaced only when there are hardware breakpoints: with 4 of them it becomes
    // "2", or "3" if software ones are preferred, and with none it stays "4". A missing or
    // unreadable setting is replaced in the same way, while "0", "1" and "5" are kept whatever the
    // features say.
    struct Row {
        const char *setting;  // null: none
        DiUInt32T hardware, preferred;
        const char *expect;
    } rows[] = {
        {"4", 4, 0, "2"}, {"4", 4, 1, "3"},  {nullptr, 4, 0, "2"}, {"x", 4, 1, "3"},
        {"1", 4, 1, "1"}, {"5", 4, 0, "5"},  {"0", 4, 1, "0"},     {"4", 0, 1, "4"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.setting ? row.setting : "(none)") + " hw " +
                     std::to_string(row.hardware) + " pref " + std::to_string(row.preferred));
        // GdiInit writes the settled method back to this resource, so without the deletion a row
        // with no setting would see the previous row's result.
        DeleteRes("breakpoint_method");
        if (row.setting)
            SetRes("breakpoint_method", row.setting);
        PrepareSimulator(row.hardware, row.preferred);
        GdiInit();
        const char *now = GetRes("breakpoint_method");
        EXPECT_STREQ(now ? now : "(none)", row.expect);
        // Each row needs a fresh load, because PrepareSimulator saves and patches the entry again.
        GdiRelease();
    }
}

TEST_F(SessionTest, AnUnknownLinkKindPicksTheFirstSupportedOne) {
    // Stays "xon" for all rows, yet a serial link chosen by fallback must come out without
    // handshake.
    SetRes("em_comm_serial_hshake", "xon");
    // "First" is a fixed order of preference, not the lowest bit: the rows give 0x2000, 0x4000,
    // 0x1, 0x8, 0x8000. So 0x8000 | 0x4000 | 0x1 yields 0x4000, although 0x1 is lower. A mask with
    // none of these yields 0, and a known name such as "tcpip" wins over the order.
    struct Row {
        const char *kind;
        DiUInt32T mask, expect;
    } rows[] = {
        {"", 0x8 | 0x1 | 0x8000, 0x1},     {"bogus", 0x8 | 0x8000, 0x8},
        {"", 0x8000 | 0x4000 | 0x1, 0x4000}, {"", 0x2000 | 0x4000, 0x2000},
        {"", 0x8000, 0x8000},              {"", 0x100, 0},
        {"tcpip", 0x8 | 0x1, 0x8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask);
        SetRes("em_comm_dlinktype", row.kind);
        // No library is loaded here; the choice depends only on the features in the current
        // record.
        rec_.features.dccCommTypes = row.mask;
        DiCommSetupT setup;
        GdiSetupCommunication(&setup);
        EXPECT_EQ((DiUInt32T)setup.dccType, row.expect);
        if (row.expect == 0x1) {
            EXPECT_EQ(setup.u.Rs232.drhHandshake, DI_RS232_NONE);
        }
        EXPECT_EQ(setup.fCheckConnection, 0);
    }
}

TEST_F(SessionTest, ConnectingReadsTheFeaturesIntoTheRecord) {
    PrepareSimulator(3);
    // Not the current record: the features have to land in the one passed in, and null simply
    // comes back as null.
    PRR other{};
    EXPECT_EQ(GdiConnectGdiDll2Qpk(&other), &other);
    EXPECT_EQ(other.features.dnHardwareBreakpoints, 3u);
    EXPECT_EQ(GdiConnectGdiDll2Qpk(nullptr), nullptr);
    // A record that got the features has target data to show.
    PRR read{};
    EXPECT_EQ(get_GDI_features(&read), &read);
    EXPECT_EQ(read.features.dnHardwareBreakpoints, 3u);
    EXPECT_EQ(read.fTargetData, 1);
    PRR unloaded{};
    // Once the library is gone the record is still returned, but its features stay empty and it is
    // not marked as having target data.
    GdiRelease();
    EXPECT_EQ(get_GDI_features(&unloaded), &unloaded);
    EXPECT_EQ(unloaded.features.szIdentification, nullptr);
    EXPECT_EQ(unloaded.fTargetData, 0);
}

TEST_F(SessionTest, TheRegisterMapMarksWhatTheInstrumentHas) {
    CpuTarget savedCpu = vacpu56k;
    SetRes("qpkstartup_etc_dir", BuildDir().c_str());
    SetRes("cpu_type", "56301");
    InitCpuReg();
    PrepareSimulator();
    GdiInitRegisterMap();
    EXPECT_EQ(IsInternalRegisterIndexSupportedByGdi(0), 1);
    EXPECT_EQ(IsInternalRegisterIndexSupportedByGdi(16), 1);
    // Register 53 lies within the table but the simulator does not offer it; -1 checks the lower
    // bound.
    EXPECT_EQ(IsInternalRegisterIndexSupportedByGdi(53), 0);
    EXPECT_EQ(IsInternalRegisterIndexSupportedByGdi(-1), 0);
    uint32_t count = 0;
    GdiRegisterMapEntry *map = nullptr;
    GdiGetRegisterMapReturnedByGdi(&count, &map);
    ASSERT_NE(map, nullptr);
    EXPECT_GT(count, 40u);
    EXPECT_STREQ(map[0].szRegName, "PC");
    EXPECT_EQ(map[0].fGdiSupport, 1);
    // The map was allocated for the caller, who has to free it.
    free(map);
    GdiRelease();
    FreeCpuReg();
    DeleteRes("cpu_type");
    DeleteRes("qpkstartup_etc_dir");
    vacpu56k = savedCpu;
}

decltype(DigdiEntryTable.DiGdiInitRegisterMap) gInitRegisterMap;
DiUInt32T gRewrittenNumber;

// The simulator's answer, with the last entry's register number rewritten.
DiReturnT RewritingInitRegisterMap(DiUInt32T n, GdiRegisterMapEntry *map, DiUInt32T pc) {
    DiReturnT r = gInitRegisterMap(n, map, pc);
    // With n at 0, n - 1 would wrap to the largest unsigned number and index far outside the map.
    if (n) {
        map[n - 1].dnRegNumber = gRewrittenNumber;
        // Marked as supported, so that the rewritten number has to be dealt with and is not
        // skipped as absent.
        map[n - 1].fGdiSupport = 1;
    }
    return r;
}

// Numbers past the model would write beyond the supported-register table,
// overflow its length or ask for gigabytes: the map is refused.
TEST_F(SessionTest, ARegisterMapWithNumbersBeyondTheModelIsRefused) {
    CpuTarget savedCpu = vacpu56k;
    SetRes("qpkstartup_etc_dir", BuildDir().c_str());
    SetRes("cpu_type", "56301");
    InitCpuReg();
    PrepareSimulator();
    gInitRegisterMap = DigdiEntryTable.DiGdiInitRegisterMap;
    DigdiEntryTable.DiGdiInitRegisterMap = RewritingInitRegisterMap;
    // Valid numbers run from 0 to viregMax - 1, so viregMax itself is the smallest one that must
    // be refused. At the other end, 0xFFFFFFFF plus one wraps to 0 in 32 bits.
    const DiUInt32T regs = (DiUInt32T)viregMax;
    for (DiUInt32T number : {regs, 0x40000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(number);
        gNotes.clear();
        gRewrittenNumber = number;
        // The refusal unwinds as a user error; Protected catches it so the loop can try the next
        // number.
        EXPECT_EQ(Protected([] { GdiInitRegisterMap(); }), UNWIND_USER_ERROR);
        ASSERT_EQ(gNotes.size(), 1u);
        EXPECT_EQ(gNotes[0].rfind("Specifying registers to the target failed: ", 0), 0u) << gNotes[0];
        EXPECT_NE(gNotes[0].find(std::to_string(number)), std::string::npos) << gNotes[0];
        // The map is refused as a whole: even register 0, which the simulator does have, is not
        // marked.
        EXPECT_EQ(IsInternalRegisterIndexSupportedByGdi(0), 0);
        // Starts at 1 so that the 0 expected below must have been written by the call.
        uint32_t count = 1;
        GdiRegisterMapEntry *map = nullptr;
        GdiGetRegisterMapReturnedByGdi(&count, &map);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(map, nullptr);
    }
    // A number the model has is taken.
    gNotes.clear();
    // The highest valid number, which guards against a limit that is one too strict.
    gRewrittenNumber = regs - 1;
    EXPECT_EQ(Protected([] { GdiInitRegisterMap(); }), 0);
    EXPECT_TRUE(gNotes.empty());
    EXPECT_EQ(IsInternalRegisterIndexSupportedByGdi((int)regs - 1), 1);
    DigdiEntryTable.DiGdiInitRegisterMap = gInitRegisterMap;
    GdiRelease();
    FreeCpuReg();
    DeleteRes("cpu_type");
    DeleteRes("qpkstartup_etc_dir");
    vacpu56k = savedCpu;
}

TEST_F(SessionTest, ARejectedDirectCommandGivesNoAnswer) {
    PrepareSimulator();
    // A command the instrument rejects gives null, not an empty text.
    EXPECT_EQ(di_do_command("set_breakpoint_mode_available"), nullptr);
}

TEST_F(SessionTest, CommunicationSettingsGetTheirLimitsAndDefaults) {
    // The timeout is held between 1 and 100: "250" becomes "100" and "40" is kept. Both "-3" and
    // "0" become "1", but only the negative value draws a warning.
    struct Row {
        const char *timeout, *expect;
        bool warned;
    } rows[] = {{"-3", "1", true}, {"0", "1", false}, {"250", "100", false}, {"40", "40", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.timeout);
        gMessages.clear();
        SetRes("em_comm_timeout", row.timeout);
        // The handshake is removed and the exclusive access emptied for each row, since validation
        // fills in both and the next row would otherwise find the defaults already there.
        DeleteRes("em_comm_serial_hshake");
        SetRes("em_comm_excl_access", "");
        ValidateResFFeatures();
        EXPECT_STREQ(GetRes("em_comm_timeout"), row.expect);
        // No instrument of this interface offers transparent mode.
        EXPECT_STREQ(GetRes("em_comm_serial_hshake"), "none");
        EXPECT_EQ(GetBoolRes("em_comm_excl_access"), 1);
        EXPECT_EQ(!gMessages.empty(), row.warned);
        if (row.warned) {
            EXPECT_EQ(gMessages[0], "Negative timeout interval (-I) value ignored.\n");
        }
    }
    // A handshake that was set explicitly survives validation; "none" only fills a gap.
    SetRes("em_comm_serial_hshake", "rts");
    ValidateResFFeatures();
    EXPECT_STREQ(GetRes("em_comm_serial_hshake"), "rts");
}

}  // namespace

#endif

// The fakes above answer the interpreter's calls up through its hook tables.
namespace {
// The constructor of the static object runs during static initialisation, so the hook is in place
// before the first test.
struct InstallFakes {
    InstallFakes() {
        shell_hooks.invoke = fake_invoke;
    }
} installFakes;
}  // namespace
