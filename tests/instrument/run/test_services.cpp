// The smaller instrument services against the fake instrument: trace frames
// and their status lines, trace fetches, CPU selection, direct commands and
// their answers, expression values and label texts for the instrument, the
// three call-backs and their registration, instrument breakpoints and the
// execution state.
#include <cstring>

#include "cmd/connect.h"
#include "expr/parser.h"
#include "value/se.h"
#include "instrument/bgmode.h"
#include "instrument/gdi.h"
#include "instrument/guard.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "target/val.h"
#include "testing/demo.h"
#include "testing/uerror.h"

#include "run_testing.h"

namespace {

using fake::Status;

// --- Trace ---------------------------------------------------------------------------

DiTraceNewFramesT frames;
// The type most recently passed to the instrument, for checking how trace kinds are translated.
DiTraceTypeT lastType;

// The replacement functions in these tests are lambdas without captures, because the entry table
// holds plain function pointers. What they answer and record therefore goes through variables at
// file level.
struct ServicesTest : RunTest {
    void SetUp() override {
        RunTest::SetUp();
        frames = DiTraceNewFramesT{};
        DigdiEntryTable.DiTraceGetNrOfNewFrames = [](DiTraceTypeT type, DiUInt32T,
                                                     DiTraceNewFramesT *out) {
            lastType = type;
            *out = frames;
            return DI_OK;
        };
    }
};

TEST_F(ServicesTest, TheTraceStatusLineSaysWhatTheBufferHolds) {
    struct Row {
        // The count returned is the smaller of the new frames and the 100 asked for: 500 gives
        // 100, 40 gives 40 and 0 gives 0.
        DiUInt32T newFrames;
        DiBoolT overflow;
        const char *line;
        int count;
    } rows[] = {
        {500, 1, "--- Trace buffer overflow ---\n", 100},
        {40, 0, "--- Continue ---\n", 40},
        {0, 0, "--- Trace buffer empty ---\n", 0},
    };
    for (const Row &row : rows) {
        frames = DiTraceNewFramesT{row.newFrames, row.overflow};
        const char *text = nullptr;
        EXPECT_EQ(GdiGetTraceOptimNrInstr(2, 100, &text), row.count);
        EXPECT_STREQ(text, row.line);
    }
}

TEST_F(ServicesTest, AfterAResetTheRequestedCountComesOnce) {
    frames = DiTraceNewFramesT{3, 0};
    GdiResetTraceOptimNrInstr();
    // The instrument reports only 3 new frames, but the first query after the reset answers with
    // the full request. The second is limited to 3 again. Both pass null for the status line,
    // which is allowed.
    EXPECT_EQ(GdiGetTraceOptimNrInstr(1, 100, nullptr), 100);
    EXPECT_EQ(GdiGetTraceOptimNrInstr(1, 100, nullptr), 3);
}

TEST_F(ServicesTest, TraceKindsMapToTheInstrumentsTypesAndOthersAreRefused) {
    // The kinds are not passed on as they are: 1 stays 1, while 4 becomes type 0. The kind 3 ends
    // in a user error.
    GdiGetTraceOptimNrInstr(1, 10, nullptr);
    EXPECT_EQ(lastType, 1u);
    GdiGetTraceOptimNrInstr(4, 10, nullptr);
    EXPECT_EQ(lastType, 0u);
    EXPECT_EQ(UErrorText([] { GdiGetTraceOptimNrInstr(3, 10, nullptr); }),
              "GetTraceOptimNrInstr: Unrecognized iTraceType");
    // A negative request gives 0 and not a negative count.
    EXPECT_EQ(GdiGetTraceOptimNrInstr(1, -1, nullptr), 0);
}

// Takes the place of the array allocator to play a failed allocation.
void *NoMemory(int, int16_t) {
    return nullptr;
}

TEST_F(ServicesTest, TraceAddressesComeAsAddressWordsAndAFailedFetchIsAUserError) {
    DigdiEntryTable.DiTraceGetInstructions = [](DiUInt32T, DiInstrTraceT *trace) {
        // The instrument may deliver fewer entries than the 8 asked for; the result is the number
        // delivered.
        trace->dnNrEntries = 2;
        trace->pditEntries[0].dnMemSpace = 1;
        trace->pditEntries[0].dvAddress = ValFUInt32(0x123);
        trace->pditEntries[1].dnMemSpace = 1;
        trace->pditEntries[1].dvAddress = ValFUInt32(0x124);
        return DI_OK;
    };
    ADRT addresses[8] = {};
    EXPECT_EQ(GdiGetTrace(8, addresses), 2);
    // Memory space and offset are joined into one address word, so space 1 with 0x123 equals
    // P(0x123).
    EXPECT_EQ(addresses[0], P(0x123));
    EXPECT_EQ(addresses[1], P(0x124));

    // An array that cannot be had is the user's error, not the program's end.
    auto saved = vGdiTraceArrayAlloc;
    vGdiTraceArrayAlloc = NoMemory;
    EXPECT_EQ(UErrorText([&] { GdiGetTrace(8, addresses); }), "GdiGetTrace: Not enough memory");
    // Put back before the next check, which would otherwise report the missing memory again and
    // never reach the instrument's error.
    vGdiTraceArrayAlloc = saved;

    DigdiEntryTable.DiTraceGetInstructions = [](DiUInt32T, DiInstrTraceT *) {
        return DI_ERR_STATE;
    };
    EXPECT_EQ(UErrorText([&] { GdiGetTrace(8, addresses); }),
              "GdiGetTrace: gdi_DiTraceGetInstructions() failed: the fake says no");
}

// --- CPUs, direct commands --------------------------------------------------------------

TEST_F(ServicesTest, ASingleCpuInstrumentHasNoneToSelect) {
    // Even the CPU that is already current cannot be selected when there is only one.
    EXPECT_EQ(GdiSelectCpu(0), 0);
    EXPECT_EQ(fake::messages, std::vector<std::string>{"Only have one CPU"});
    EXPECT_EQ(GdiCurrentCpuNumber(), 0u);

    // With two CPUs the call reaches the instrument, and the choice is remembered in the session.
    v->features.dnNrCpus = 2;
    DigdiEntryTable.DiCpuSelect = [](DiUInt32T) { return DI_OK; };
    EXPECT_EQ(GdiSelectCpu(1), 1);
    EXPECT_EQ(vGdiSession.selectedCpu, 1u);
}

std::string answer;
// How much of the answer has been handed over. It also shows whether the instrument was read at
// all.
size_t answerAt;

TEST_F(ServicesTest, ADirectCommandsAnswerIsPrintedInPiecesOf255Characters) {
    DigdiEntryTable.DiDirectCommand = [](const char *, DiUserInfoT *info) {
        // The command has to arrive with the kind DI_UI_ADDRESS; with another kind it would be
        // refused and the test would fail.
        return info->duiKind == DI_UI_ADDRESS ? DI_OK : DI_ERR_PARAM;
    };
    DigdiEntryTable.DiDirectReadNoWait = [](DiUInt32T, char *buffer, DiUInt32T *n) {
        size_t left = answer.size() - answerAt;
        // An instrument that hands over one byte more than was asked for.
        *n = (DiUInt32T)(left < 256 ? left : 256);
        memcpy(buffer, answer.data() + answerAt, *n);
        answerAt += *n;
        return DI_OK;
    };
    // The first read hands over 256 bytes, of which 255 are printed and the last "a" is dropped.
    // The second hands over the four bytes of "tail". The extra byte must neither be printed nor
    // spoil the next piece.
    answer = std::string(256, 'a') + "tail";
    answerAt = 0;
    GdiDirectCommandAndReadNoWait("version");
    EXPECT_EQ(fake::messages,
              (std::vector<std::string>{"o: " + std::string(255, 'a') + "\n", "o: tail\n"}));

    // With miscellaneous call-backs the answer comes through them instead.
    fake::messages.clear();
    answerAt = 0;
    v->features.dcCallbacks = DI_CB_MISCELLANEOUS;
    GdiDirectCommandAndReadNoWait("version");
    EXPECT_TRUE(fake::messages.empty());
    // The answer was not fetched at all, so nothing was read and thrown away.
    EXPECT_EQ(answerAt, 0u);
}

TEST_F(ServicesTest, ARefusedDirectCommandIsAUserError) {
    // The refusal comes from the command itself, before any answer could be read.
    DigdiEntryTable.DiDirectCommand = [](const char *, DiUserInfoT *) { return DI_ERR_PARAM; };
    EXPECT_EQ(UErrorText([] { GdiDirectCommandAndReadNoWait("bogus"); }),
              "Direct command to target failed: the fake says no");
}

// --- Expression values and label texts -----------------------------------------------

} // namespace

// The parser's answers by text, for the expression call-back.
static SymRecord vTag12 = {"big", 4, 0, 0}; // 4 units of X memory: 12 bytes
// At the same three bytes per unit this one takes 6 bytes; the two sizes lie on either side of
// what a result can hold.
static SymRecord vTag6 = {"small", 2, 0, 0};

// Defined outside the unnamed namespace, so that the call-back code links to it in place of a real
// parser. Known texts give a prepared value and the answer 1; others give 0 and leave the result
// untouched.
int ParseExpr(const char *text, SER *result, int) {
    std::string t = text;
    SER se = *vseInit;
    if (t == "int") {
        se = *vseInt;
        se.val = NhtFInt32(-2);
    } else if (t == "dbl") {
        se = *vseDouble;
    } else if (t == "ptr") {
        se = *vseInt;
        se.ty[0] |= 1u << 9; // pointer at level 0
        // The value of the pointer is the address 0x44 in X memory, which must come back as memory
        // space 2 with offset 0x44.
        SetValueAdrSe(&se, X(0x44));
    } else if (t == "big" || t == "small") {
        // Both structures differ only in their tag, and so only in size.
        SetBasicTypeSe(&se, btStruct);
        SetLocKindSe(&se, lkData);
        se.adr = X(0x10);
        se.tyRef = t == "big" ? &vTag12 : &vTag6;
    } else {
        return 0;
    }
    *result = se;
    return 1;
}

// A fixed number, so that the test sees only how a floating value is turned into text.
double DoubleFSe(const SER *) {
    return 2.5;
}

namespace {

TEST_F(ServicesTest, ExpressionsAnswerByTheirTypes) {
    DiExprResultT r{};
    EXPECT_EQ(GdiUdEvalExpression("int", &r), DI_OK);
    EXPECT_EQ(r.derKind, DI_EXPR_VALUE);
    // The value -2 ends in the byte 0xFE in two's complement, and b[7] holds that lowest byte.
    EXPECT_EQ(r.u.dvValue.b[7], 0xFE);

    EXPECT_EQ(GdiUdEvalExpression("dbl", &r), DI_OK);
    // A floating value is answered as text and not as a number.
    EXPECT_EQ(r.derKind, DI_EXPR_TEXT);
    EXPECT_STREQ(r.u.szText, "2.5");

    EXPECT_EQ(GdiUdEvalExpression("ptr", &r), DI_OK);
    EXPECT_EQ(r.derKind, DI_EXPR_ADDRESS);
    EXPECT_EQ(r.u.daAddress.dnMemSpace, 2u);
    EXPECT_EQ(UInt32FVal(&r.u.daAddress.dvOffset), 0x44u);

    EXPECT_EQ(GdiUdEvalExpression("small", &r), DI_OK);
    // A structure that is small enough counts as success, but with no value in the result.
    EXPECT_EQ(r.derKind, DI_EXPR_NONE);

    // Too large a structure is a nonfatal error, whereas a text that cannot be parsed is a wrong
    // parameter.
    EXPECT_EQ(GdiUdEvalExpression("big", &r), DI_ERR_NONFATAL);
    EXPECT_EQ(GdiUdEvalExpression("no such thing", &r), DI_ERR_PARAM);
}

TEST_F(ServicesTest, AnAddressWithoutALabelIsItsAddressWordInUpperCaseHex) {
    const char *text = nullptr;
    // The space sits above the offset in the address word: 2 << 27 is 0x10000000, and with 0xABC
    // added the text is 0x10000ABC.
    DiAddrT a{2, ValFUInt32(0xabc)};
    EXPECT_EQ(GdiUdAddressToSymbol(a, 1, &text), 0);
    EXPECT_STREQ(text, "0x10000ABC");
}

TEST_F(ServicesTest, ACodeAddressNamesTheLabelBelowIt) {
    std::string why;
    if (!LoadDemo(why)) GTEST_SKIP() << why;
    SER se{};
    ASSERT_EQ(sym_search_global(v, "F_exit", &se), 1);
    // One past the label, so the name found has to carry the distance as "+1".
    DiAddrT a = DiAddrTFAdrt(AdrtAddOffset(se.adr, 1));
    const char *text = nullptr;
    GdiUdAddressToSymbol(a, 1, &text);
    EXPECT_STREQ(text, "F_exit+1");
    // Data addresses are never named.
    GdiUdAddressToSymbol(a, 0, &text);
    EXPECT_EQ(std::string(text).rfind("0x", 0), 0u) << text;
}

// --- Call-backs ---------------------------------------------------------------------------

using ServicesDeathTest = ServicesTest;

TEST_F(ServicesDeathTest, ACallBackOfTheWrongKindIsFatal) {
    // In this style the child process runs the test afresh from the start, which does not depend
    // on the state of other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DiExprResultT r{};
    DiReturnT code{};
    // The function checks the kind it is called with, and a wrong one ends the program with code 1
    // instead of returning an error.
    EXPECT_EXIT(GdiEvalExpression(DI_CB_LOG, "int", &r, &code), ::testing::ExitedWithCode(1),
                "Internal error: callback mismatch in GdiEvalExpression");
    const char *text = nullptr;
    EXPECT_EXIT(GdiAddressToSymbol(DI_CB_EVAL_EXPR, DiAddrT{}, 1, &text, &code),
                ::testing::ExitedWithCode(1),
                "Internal error: callback mismatch in GdiAddressToSymbol");
}

TEST_F(ServicesTest, TheCallBacksAnswerWithTheirKinds) {
    DiExprResultT r{};
    // Starts as an error, so that DI_OK must have been written by the call-back. The return value
    // is the kind; the outcome comes through this pointer.
    DiReturnT code = DI_ERR_FATAL;
    EXPECT_EQ(GdiEvalExpression(DI_CB_EVAL_EXPR, "int", &r, &code), DI_CB_EVAL_EXPR);
    EXPECT_EQ(code, DI_OK);
    EXPECT_EQ(r.derKind, DI_EXPR_VALUE);
    const char *text = nullptr;
    code = DI_ERR_FATAL;
    EXPECT_EQ(GdiAddressToSymbol(DI_CB_ADDRTOSYMBOL, DiAddrT{1, ValFUInt32(5)}, 0, &text, &code),
              DI_CB_ADDRTOSYMBOL);
    EXPECT_EQ(code, DI_OK);
    // Space 1 gives 1 << 27 = 0x8000000, plus 5. The text has no leading zeros.
    EXPECT_STREQ(text, "0x8000005");
    // Each call-back has to lower the depth it raised, or later code would believe it is still
    // inside one.
    EXPECT_EQ(vGdiGuard.callbackDepth, 0);
}

// The -1 tells "never reported" apart from a report made at depth 0.
int depthAtReport = -1;
std::string reported;
const char *Reported(const char *text, void *) {
    reported += text;
    depthAtReport = vGdiGuard.callbackDepth;
    return text;
}

TEST_F(ServicesTest, TheCommunicationLogIsWrittenAndAWriteErrorReportedAfterTheCallBack) {
    FILE *fp = tmpfile();
    vfpLog = fp;
    vfCommLog = 1;
    // The length rules and not the end of the string: 5 of the 8 characters are written.
    EXPECT_EQ(GdiCommLog(DI_CB_LOG, 5, "abcdefgh"), DI_CB_LOG);
    // The stream was written to and must be repositioned before it is read.
    rewind(fp);
    // Zeroed and larger than the text, so the five bytes read form a terminated string.
    char got[16] = {};
    EXPECT_EQ(fread(got, 1, sizeof got, fp), 5u);
    EXPECT_STREQ(got, "abcde");
    fclose(fp);
    vfpLog = nullptr;
    SetLog(nullptr, 1);  // every block is flushed

    // /dev/full takes the bytes into the buffer and refuses them at the flush.
    fp = fopen("/dev/full", "w");
    ASSERT_NE(fp, nullptr);
    vfpLog = fp;
    // The name appears in the error text checked below.
    snprintf(vsbLog, sizeof vsbLog, "%s", "comm.log");
    PrintHookFn saved = print_uerror_hook;
    print_uerror_hook = Reported;
    reported.clear();
    EXPECT_EQ(GdiCommLog(DI_CB_LOG, 3, "xyz"), DI_CB_LOG);
    print_uerror_hook = saved;
    EXPECT_EQ(reported, "Error writing to log file: comm.log");
    // The report came once the call-back had been left, not from within it.
    EXPECT_EQ(depthAtReport, 0);
    EXPECT_EQ(vGdiGuard.callbackDepth, 0);
    // Cleared before the file is closed, so that nothing can write to a closed stream.
    vfpLog = nullptr;
    vfCommLog = 0;
    fclose(fp);
}

std::vector<DiCallbackT> registered;

TEST_F(ServicesTest, TheThreeCallBacksAreRegisteredForTheirKinds) {
    DigdiEntryTable.DiGdiGetFeatures = [](DiFeaturesT *f) {
        *f = DiFeaturesT{};
        // Registration follows the features the library reports for itself; these three kinds are
        // the ones it asks for.
        f->dcCallbacks = DI_CB_LOG | DI_CB_EVAL_EXPR | DI_CB_ADDRTOSYMBOL;
        return DI_OK;
    };
    DigdiEntryTable.DiGdiAddCallback = [](DiCallbackT kind, DiCallbackFnT fn) {
        registered.push_back(kind);
        // All functions are registered under one general pointer type, so the compiler cannot
        // notice a mix-up. This check ties each kind to its function; a wrong pairing would be
        // fatal at the first call.
        DiCallbackFnT want = kind == DI_CB_LOG ? reinterpret_cast<DiCallbackFnT>(GdiCommLog)
                             : kind == DI_CB_EVAL_EXPR
                                 ? reinterpret_cast<DiCallbackFnT>(GdiEvalExpression)
                                 : reinterpret_cast<DiCallbackFnT>(GdiAddressToSymbol);
        EXPECT_EQ(fn, want);
        return DI_OK;
    };
    registered.clear();
    GdiConnectGdiDll2Qpk(v);
    EXPECT_EQ(registered,
              (std::vector<DiCallbackT>{DI_CB_LOG, DI_CB_EVAL_EXPR, DI_CB_ADDRTOSYMBOL}));
}

// --- Breakpoints, state, capabilities ----------------------------------------------------

DiBreakpointT lastPlaced;

TEST_F(ServicesTest, PlacedBreakpointsCarryTheInstrumentsIdAndMethod) {
    DigdiEntryTable.DiBreakpointSet = [](DiBreakpointIdT *id, DiBreakpointT bp) {
        lastPlaced = bp;
        id->dnBpId = 77;
        id->dbBreakpoint = bp;
        // The instrument is free to use another method than the one asked for and says so in the
        // breakpoint it returns.
        id->dbBreakpoint.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
        return DI_OK;
    };
    DiBpMethodT method = DI_BPM_HARDWARE;
    uint32_t id = 0;
    EXPECT_EQ(GdiInstallBp(DiAddrTFAdrt(P(0x40)), 1, &method, &id), 1);
    EXPECT_EQ(id, 77u);
    // Asked for as a hardware breakpoint and placed as a software one: the caller's variable is
    // overwritten with what was really used.
    EXPECT_EQ(method, DI_BPM_SOFTWARE);

    EXPECT_EQ(GdiInstallDataBp(X(0x123456), DI_BP_WRITE, 2, 9, &id), 1);
    EXPECT_EQ(lastPlaced.dbkKind, DI_BP_WRITE);
    EXPECT_EQ(lastPlaced.u.Data.daBp.dnMemSpace, 2u);
    // The offset arrives whole and apart from the memory space, which is checked as 2 above.
    EXPECT_EQ(UInt32FVal(&lastPlaced.u.Data.daBp.dvOffset), 0x123456u);
    EXPECT_EQ(UInt32FVal(&lastPlaced.u.Data.dnValue), 9u);

    DigdiEntryTable.DiBreakpointSet = [](DiBreakpointIdT *, DiBreakpointT) { return DI_ERR_PARAM; };
    // A refusal gives 0 and a message box, not a user error, so the caller goes on.
    EXPECT_EQ(GdiInstallCyclesBp(ValFUInt32(5), &id), 0);
    EXPECT_EQ(fake::boxes,
              std::vector<std::string>{"2:Placing cycles breakpoint failed: the fake says no"});
}

TEST_F(ServicesTest, TheExecutionStateFollowsTheStatus) {
    fake::statuses = {Status(DI_WAIT_RUNNING)};
    // The answers are 0 for running, 1 for stopped and 2 when the status cannot be read.
    EXPECT_EQ(GdiTargetExecutionState(), 0);
    fake::statuses = {Status(DI_WAIT_CODEBP)};
    EXPECT_EQ(GdiTargetExecutionState(), 1);
    // A simulated background step counts as running.
    vBgMode.simulationActive = 1;
    EXPECT_EQ(GdiTargetExecutionState(), 0);
    vBgMode.simulationActive = 0;
    fake::statusAnswer = DI_ERR_COMMUNICATION;
    EXPECT_EQ(GdiTargetExecutionState(), 2);
    EXPECT_EQ(fake::messages,
              std::vector<std::string>{"GdiTargetExecutionState: Could not get "
                                       "GDI execution status: the fake says no.\n"});
    // Without an instrument nothing runs.
    fake::RemoveInstrument();
    EXPECT_EQ(GdiTargetExecutionState(), 1);
}

TEST_F(ServicesTest, TheCapabilitiesComeFromTheFeatures) {
    // Nothing is offered without fTrace. With it the answer is 6, and fTraceKind1 adds 1 to make
    // 7.
    EXPECT_EQ(GdiTraceAvailable(), 0);
    v->features.fTrace = 1;
    EXPECT_EQ(GdiTraceAvailable(), 6);
    v->features.fTraceKind1 = 1;
    EXPECT_EQ(GdiTraceAvailable(), 7);
    v->features.dccCommTypes = DI_COMM_TCPIP;
    EXPECT_EQ(GdiCommSetupRequired(), 1);
    v->features.fBackground = 1;
    EXPECT_EQ(GdiBackgrModeAvailable(), 0); // no library loaded
    PRR *saved = v;
    // Without a process record the queries answer 0 and must not reach for the features.
    v = nullptr;
    EXPECT_EQ(GdiTraceAvailable(), 0);
    EXPECT_EQ(GdiCommSetupRequired(), 0);
    v = saved;
}

} // namespace
