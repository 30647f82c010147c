// The logging wrappers: the two lines of each call, compared exactly, with
// fakes in the forwarders' entry table standing in for the instrument; the
// wrapper form (arguments and codes passed through, the log tested before and
// after the call); null pointers; and the lines of calls made from signal
// handlers.
#include <csignal>

#include "calllog/gdilog.h"
#include "calllog_testing.h"

namespace {

// What the fake instrument saw and answers.
struct FakeInstrument {
    // Counts the fakes' passes through Answer. Fakes that return a code of their own aren't
    // counted.
    int calls = 0;
    DiReturnT answer = DI_OK;
    void (*during)() = nullptr; // run inside the call, as a call-back would
};
// Global because the fakes are lambdas stored as plain function pointers, which can't capture.
// SetUp resets it for each test.
FakeInstrument fake;

// The common end of most fakes. The answer is read after the hook has run, so the hook sees the
// call as still in progress, just as a real call-back would.
DiReturnT Answer() {
    fake.calls++;
    if (fake.during) fake.during();
    return fake.answer;
}

// Each test puts fakes into DigdiEntryTable, calls a gdilog_ wrapper and compares the text it
// logged. The argument checks inside some fakes show that the wrapper passed the values on
// unchanged.
class LogWrappers : public CallLogTest {
  protected:
    void SetUp() override {
        CallLogTest::SetUp();
        // Clears the count, the answer and the hook, so a failing code or a hook set by one test
        // can't act in the next.
        fake = FakeInstrument{};
    }
    // Both lines of one call, then nothing else logged.
    void ExpectLines(const std::string &before, const std::string &after) {
        // Take hands over the text logged since the last Take, in buffered mode too. The
        // comparison is exact, so an extra line from the call fails here, and the next call starts
        // from an empty text.
        EXPECT_EQ(Take(), before + "\n" + after + "\n");
    }
};

// Turns any number into a return code, which lets the tests answer with codes that have no name.
DiReturnT Code(DiUInt32T n) {
    return static_cast<DiReturnT>(n);
}

// --- The wrapper form -----------------------------------------------------------

TEST_F(LogWrappers, OffOrSuspendedLogsNothingButStillCallsAndPassesTheCodeOn) {
    // The fake checks its argument itself, because with the log off there is no text that could
    // show what was passed on.
    DigdiEntryTable.DiExecSingleStep = [](DiUInt32T n) {
        EXPECT_EQ(n, 16u);
        return Answer();
    };
    fake.answer = Code(0xffffffff);
    gdilog_suspend_logging();
    EXPECT_EQ(gdilog_DiExecSingleStep(16), Code(0xffffffff));
    // Resumes before stopping, so the second call runs with a log that is stopped and no longer
    // suspended. The two ways to silence the log are thus tested apart. The count of 2 below shows
    // that both calls still reached the instrument.
    gdilog_resume_logging();
    gdilog_stop_logging();
    fake.answer = DI_ERR_CANCEL;
    EXPECT_EQ(gdilog_DiExecSingleStep(16), DI_ERR_CANCEL);
    EXPECT_EQ(fake.calls, 2);
    EXPECT_EQ(Current().text, "");
}

TEST_F(LogWrappers, UnknownCodesAreLoggedAsUnknownAndReturnedUnchanged) {
    DigdiEntryTable.DiStateSave = [](DiUInt32T, DiUInt32T) { return Answer(); };
    // 8 is the first code past the named ones and 0xffffffff the largest. The log may only say
    // "unknown", but the caller has to get the exact number back.
    for (DiUInt32T code : {8u, 0xffffffffu}) {
        fake.answer = Code(code);
        EXPECT_EQ(gdilog_DiStateSave(1, 0), Code(code));
        ExpectLines("> DiStateSave(dnStateHandle = 0x00000001, dnIndex = 0x00000000)",
                    "< DiStateSave return_value = unknown");
    }
}

// The log is tested afresh after the call: a change made by a call-back
// decides the after-call line.
TEST_F(LogWrappers, ALogChangedDuringTheCallDecidesTheAfterCallLine) {
    // The four steps build on each other: each starts with the log in the state in which the hook
    // before it left it. Moving or removing one changes what the next should print.
    DigdiEntryTable.DiGdiSetConfig = [](const char *) { return Answer(); };
    fake.during = [] { gdilog_suspend_logging(); };
    gdilog_DiGdiSetConfig("clock=100");
    EXPECT_EQ(Take(), "> DiGdiSetConfig(szConfig = \"clock=100\")\n");

    // The log is still suspended from the step above, so the before-call line is missing. The hook
    // resumes it during the call, and the after-call line appears alone.
    fake.during = [] { gdilog_resume_logging(); };
    gdilog_DiGdiSetConfig("a");
    EXPECT_EQ(Take(), "< DiGdiSetConfig return_value = DI_OK\n");

    fake.during = [] { gdilog_stop_logging(); };
    gdilog_DiGdiSetConfig("b");
    // The stop closes the stream during the call, so it holds the before-call line and gets
    // nothing more.
    EXPECT_EQ(Current().text, "> DiGdiSetConfig(szConfig = \"b\")\n");
    EXPECT_TRUE(Current().closed);

    // The call begins with no log at all. The hook opens a new one, whose first and only line is
    // the after-call line of a call it never saw begin.
    fake.during = [] { gdilog_start_logging("during.log"); };
    gdilog_DiGdiSetConfig("c");
    EXPECT_EQ(Text(), "< DiGdiSetConfig return_value = DI_OK\n");
}

// A call-back's markers, and the lines of the calls it makes, stand between
// the two lines of the call during which the instrument called back.
TEST_F(LogWrappers, CallBackLinesStandInsideTheCallInProgress) {
    DigdiEntryTable.DiExecContinue = []() { return Answer(); };
    // Returns its code directly and doesn't go through Answer. Answer would run the hook again,
    // and since the hook itself calls DiCpuSelect, the two would call each other without end.
    DigdiEntryTable.DiCpuSelect = [](DiUInt32T) { return DI_ERR_NOTSUPPORTED; };
    fake.during = [] {
        gdilog_EnterCallback(DI_CB_BREAK | DI_CB_LOG);
        gdilog_DiCpuSelect(2);
        gdilog_LeaveCallback(DI_CB_BREAK | DI_CB_LOG);
    };
    gdilog_DiExecContinue();
    EXPECT_EQ(Take(), "> DiExecContinue()\n"
                      "> callback(type = DI_CB_BREAK | DI_CB_LOG)\n"
                      "> DiCpuSelect(dnCpuId = 0x00000002)\n"
                      "< DiCpuSelect return_value = DI_ERR_NOTSUPPORTED\n"
                      "< callback type = DI_CB_BREAK | DI_CB_LOG\n"
                      "< DiExecContinue return_value = DI_OK\n");
}

// 0x4000 is the first bit past the fourteen named ones, so it prints as DI_CB_NONE. 0x80000001 has
// an unnamed high bit and a named low one, and only the named one is shown. Both markers must
// agree on the names.
TEST_F(LogWrappers, CallBackMarkers) {
    const struct {
        DiUInt32T type;
        const char *names;
    } cases[] = {
        {0x40, "DI_CB_LOG"},    {0x200, "DI_CB_EVAL_EXPR"},  {0, "DI_CB_NONE"},
        {0x4000, "DI_CB_NONE"}, {0x80000001, "DI_CB_BREAK"},
    };
    for (const auto &c : cases) {
        gdilog_EnterCallback(c.type);
        gdilog_LeaveCallback(c.type);
        ExpectLines(std::string("> callback(type = ") + c.names + ")",
                    std::string("< callback type = ") + c.names);
    }
    // The markers obey suspension as the wrappers do, so neither of the two may appear.
    gdilog_suspend_logging();
    gdilog_EnterCallback(0x40);
    gdilog_LeaveCallback(0x40);
    EXPECT_EQ(Take(), "");
}

// In direct mode each piece of a line is written and flushed by itself. The counts pin this:
// joining or splitting pieces would leave the text the same but change the nine writes and nine
// flushes.
TEST_F(LogWrappers, AnEntryMarkerReachesTheFileInNinePieces) {
    gdilog_EnterCallback(0x3);
    EXPECT_EQ(Current().writes.size(), 9u);
    EXPECT_EQ(Current().flushes, 9);
    EXPECT_EQ(Current().text, "> callback(type = DI_CB_BREAK | DI_CB_EXCEPTION)\n");
}

TEST_F(LogWrappers, BufferedModeWritesTheSameText) {
    DigdiEntryTable.DiRegisterClassDelete = [](DiUInt32T) { return DI_ERR_STATE; };
    // Turns direct mode off. The two lines then stay in memory after the call, which the empty
    // list of writes shows, until Take inside ExpectLines brings them out. Both lines leave in a
    // single write.
    gdilog_set_direct_flushing_of_log(0);
    gdilog_DiRegisterClassDelete(0x55);
    EXPECT_TRUE(Current().writes.empty());
    ExpectLines("> DiRegisterClassDelete(dnRegClassId = 0x00000055)",
                "< DiRegisterClassDelete return_value = DI_ERR_STATE");
    EXPECT_EQ(Current().writes.size(), 1u);
}

// --- Registers --------------------------------------------------------------------

TEST_F(LogWrappers, RegisterWriteAndRead) {
    // Static, because a lambda without captures can use static locals but not ordinary ones. The
    // fake leaves here what it received, and the test reads it after the call.
    static DiUInt32T number;
    static DiRegisterValueT written;
    DigdiEntryTable.DiRegisterWrite = [](DiUInt32T n, DiRegisterValueT v) {
        number = n;
        written = v;
        return Answer();
    };
    gdilog_DiRegisterWrite(0x12, MemVal(0x34, 0));
    EXPECT_EQ(number, 0x12u);
    // The low byte of a value sits last in its eight bytes, so 0x34 is found at index 7.
    EXPECT_EQ(written.dvValue.b[7], 0x34);
    ExpectLines("> DiRegisterWrite(dnRegNumber = 0x00000012, drvValue = value = { "
                "0x0000000000000034, DI_VS_DEFINED })",
                "< DiRegisterWrite return_value = DI_OK");

    // A code and a state that both lack a name, each with its own fallback text: "unknown" for the
    // code and "Status?" for the state.
    fake.answer = Code(9);
    gdilog_DiRegisterWrite(1, MemVal(0, 7));
    ExpectLines("> DiRegisterWrite(dnRegNumber = 0x00000001, drvValue = value = { "
                "0x0000000000000000, Status? })",
                "< DiRegisterWrite return_value = unknown");

    DigdiEntryTable.DiRegisterRead = [](DiUInt32T, DiRegisterValueT *v) {
        *v = MemVal(0xdc, 2);
        return Answer();
    };
    // The before-call line shows what the caller's record held, and the after-call line what the
    // instrument put there. The two values and states differ (0xabc with 3, then 0xdc with 2), so
    // a line printed from the wrong moment would be noticed.
    DiRegisterValueT r = MemVal(0xabc, 3);
    // The answer is still 9 from the write above and has to be put back.
    fake.answer = DI_OK;
    gdilog_DiRegisterRead(7, &r);
    ExpectLines("> DiRegisterRead(dnRegNumber = 0x00000007, drvValue = value = { "
                "0x0000000000000abc, DI_VS_UNKNOWN }<not dumped>)",
                "< DiRegisterRead drvValue = value = { 0x00000000000000dc, DI_VS_UNINITIALIZED "
                "}<not dumped>, return_value = DI_OK");

    // The register value is printed after a failing call as well. The before-call line now shows
    // 0xdc, left in the record by the call before.
    fake.answer = DI_ERR_PARAM;
    gdilog_DiRegisterRead(7, &r);
    ExpectLines("> DiRegisterRead(dnRegNumber = 0x00000007, drvValue = value = { "
                "0x00000000000000dc, DI_VS_UNINITIALIZED }<not dumped>)",
                "< DiRegisterRead drvValue = value = { 0x00000000000000dc, DI_VS_UNINITIALIZED "
                "}<not dumped>, return_value = DI_ERR_PARAM");
}

TEST_F(LogWrappers, RegisterClasses) {
    // The new id, 9, isn't part of the after-call line. It shows up in the before-call line of the
    // next call, and the caller's variable is checked directly.
    DigdiEntryTable.DiRegisterClassCreate = [](DiUInt32T *id, DiUInt32T *, DiUInt32T) {
        *id = 9;
        return Answer();
    };
    DiUInt32T id = 0x77, regs[] = {3, 4, 5};
    // Three register ids are passed, but the log shows just the first, 3, without braces. With a
    // count of 0 below, the same argument becomes an empty list and nothing is read from the
    // array.
    gdilog_DiRegisterClassCreate(&id, regs, 3);
    ExpectLines("> DiRegisterClassCreate(pdnRegClassId = 0x00000077, pdnRegisterId = 0x00000003, "
                "dnRegisterIdEntries = 0x00000003)",
                "< DiRegisterClassCreate return_value = DI_OK");
    EXPECT_EQ(id, 9u);

    gdilog_DiRegisterClassCreate(&id, regs, 0);
    ExpectLines("> DiRegisterClassCreate(pdnRegClassId = 0x00000009, pdnRegisterId = {  }, "
                "dnRegisterIdEntries = 0x00000000)",
                "< DiRegisterClassCreate return_value = DI_OK");

    DigdiEntryTable.DiRegisterClassWrite = [](DiUInt32T, DiRegisterValueT *) { return Answer(); };
    // Stores 0x99 in the first value, and the after-call line of a class read must still hold
    // nothing but the return code.
    DigdiEntryTable.DiRegisterClassRead = [](DiUInt32T, DiRegisterValueT *v) {
        v[0] = MemVal(0x99, 0);
        return Answer();
    };
    // The class calls take no count, so the log can't tell how many values there are. It prints
    // the first and marks the rest with "<not dumped>".
    DiRegisterValueT values[] = {MemVal(0x10, 0), MemVal(0x20, 1), MemVal(0x30, 4)};
    gdilog_DiRegisterClassWrite(0x55, values);
    ExpectLines("> DiRegisterClassWrite(dnRegClassId = 0x00000055, pdrvClassValue = value = { "
                "0x0000000000000010, DI_VS_DEFINED }<not dumped>)",
                "< DiRegisterClassWrite return_value = DI_OK");
    gdilog_DiRegisterClassRead(0x55, values);
    ExpectLines("> DiRegisterClassRead(dnRegClassId = 0x00000055, pdrvClassValue = value = { "
                "0x0000000000000010, DI_VS_DEFINED }<not dumped>)",
                "< DiRegisterClassRead return_value = DI_OK");
}

// --- Memory -----------------------------------------------------------------------

TEST_F(LogWrappers, MemoryWriteAndRead) {
    DigdiEntryTable.DiMemoryWrite = [](DiAddrT, DiMemValueT *, DiUInt32T) { return Answer(); };
    // The third item has the state 9, which has no name, to show that one odd item prints
    // "Status?" and leaves the list whole.
    DiMemValueT w[] = {MemVal(0x12, 0), MemVal(0xff, 3), MemVal(0, 9)};
    gdilog_DiMemoryWrite(Addr(2, 0x12), w, 3);
    ExpectLines("> DiMemoryWrite(daTarget = value = { 0x02, 0x0000000000000012 }, pdmvBuffer = { "
                "{ 0x0000000000000012, DI_VS_DEFINED }, { 0x00000000000000ff, DI_VS_UNKNOWN }, "
                "{ 0x0000000000000000, Status? } }, dnBufferItems = 0x00000003)",
                "< DiMemoryWrite return_value = DI_OK");
    // The buffer is valid but the count is 0. The list must come out empty, without the first item
    // being read.
    gdilog_DiMemoryWrite(Addr(2, 0x12), w, 0);
    ExpectLines("> DiMemoryWrite(daTarget = value = { 0x02, 0x0000000000000012 }, pdmvBuffer = "
                "{  }, dnBufferItems = 0x00000000)",
                "< DiMemoryWrite return_value = DI_OK");

    // Gives each item its own value and state: item i gets 0x100 + i and state i. An item printed
    // twice, skipped or out of order would change the text. The buffer is logged after the call
    // only, behind the return code, since its content means nothing before the read.
    DigdiEntryTable.DiMemoryRead = [](DiAddrT a, DiMemValueT *b, DiUInt32T n) {
        EXPECT_EQ(a.dnMemSpace, 1u);
        for (DiUInt32T i = 0; i < n; i++)
            b[i] = MemVal(0x100 + i, i);
        return Answer();
    };
    DiMemValueT r[3] = {};
    gdilog_DiMemoryRead(Addr(1, 0xffff), r, 3);
    ExpectLines("> DiMemoryRead(daTarget = value = { 0x01, 0x000000000000ffff }, dnBufferItems = "
                "0x00000003)",
                "< DiMemoryRead return_value = DI_OK, pdmvBuffer = { { 0x0000000000000100, "
                "DI_VS_DEFINED }, { 0x0000000000000101, DI_VS_FLOATING }, { 0x0000000000000102, "
                "DI_VS_UNINITIALIZED } }");
    // A read that fails still logs its buffer, here as an empty list because no items were asked
    // for.
    fake.answer = DI_ERR_PARAM;
    gdilog_DiMemoryRead(Addr(1, 0xffff), r, 0);
    ExpectLines("> DiMemoryRead(daTarget = value = { 0x01, 0x000000000000ffff }, dnBufferItems = "
                "0x00000000)",
                "< DiMemoryRead return_value = DI_ERR_PARAM, pdmvBuffer = {  }");
}

// One transfer is one line however long; it reaches the file in several
// writes, each a whole number of pieces.
TEST_F(LogWrappers, ALongWriteIsOneLineInSeveralWrites) {
    DigdiEntryTable.DiMemoryWrite = [](DiAddrT, DiMemValueT *, DiUInt32T) { return Answer(); };
    // Buffered mode is what makes the count of writes meaningful here, because direct mode would
    // write each piece separately anyway.
    gdilog_set_direct_flushing_of_log(0);
    std::vector<DiMemValueT> w(600, MemVal(1, 0));
    gdilog_DiMemoryWrite(Addr(1, 0), w.data(), 600);
    // Take comes before the writes are counted, so that the last part of the text is out of the
    // buffer too. The 600 items alone come to 23398 characters: 37 for each item and 2 for each of
    // the 599 separators.
    std::string text = Take();
    EXPECT_GT(Current().writes.size(), 1u);
    std::string item = "{ 0x0000000000000001, DI_VS_DEFINED }";
    std::string items;
    // Rebuilds the list as the log should show it, with ", " before each item except the first.
    // The count at the end of the line, 600, is 0x258.
    for (int i = 0; i < 600; i++)
        items += (i ? ", " : "") + item;
    EXPECT_EQ(text,
              "> DiMemoryWrite(daTarget = value = { 0x01, 0x0000000000000000 }, pdmvBuffer = { " +
                  items +
                  " }, dnBufferItems = 0x00000258)\n< DiMemoryWrite return_value = DI_OK\n");
}

TEST_F(LogWrappers, Downloads) {
    DigdiEntryTable.DiMemoryDownload = [](DiBoolT f, DiDownloadCommandT, DiDownloadFormatT,
                                          char *) {
        // The flag must arrive as 0xff and not be turned into 1, although the log shows it as
        // TRUE.
        EXPECT_EQ(f, 0xff);
        return Answer();
    };
    char text[] = "S0030000FC";
    gdilog_DiMemoryDownload(0xff, DI_DNLD_DATA, DiDownloadFormatT{}, text);
    ExpectLines("> DiMemoryDownload(fUseAuxiliaryPath = TRUE, ddcDownloadCommand = <not dumped>, "
                "ddfDownloadFormat = <not dumped>, pchBuffer = \"S0030000FC\")",
                "< DiMemoryDownload return_value = DI_OK");
    // A new fake is needed, as the first one insists on a flag of 0xff.
    DigdiEntryTable.DiMemoryDownload = [](DiBoolT, DiDownloadCommandT, DiDownloadFormatT, char *) {
        return DI_ERR_COMMUNICATION;
    };
    // The cast keeps the low byte, which is 0, so the log prints FALSE. The null buffer in the
    // same call prints "(null)".
    unsigned flag = 0x100;
    gdilog_DiMemoryDownload(static_cast<DiBoolT>(flag), DI_DNLD_ABANDON, DiDownloadFormatT{},
                            nullptr);
    ExpectLines("> DiMemoryDownload(fUseAuxiliaryPath = FALSE, ddcDownloadCommand = <not dumped>, "
                "ddfDownloadFormat = <not dumped>, pchBuffer = (null))",
                "< DiMemoryDownload return_value = DI_ERR_COMMUNICATION");
}

TEST_F(LogWrappers, MemoryMaps) {
    // The map is passed by value and logged as "<not dumped>", so this check is what shows that
    // its content gets through. Its table is null with a count of 2, which does no harm because
    // the log doesn't look inside.
    DigdiEntryTable.DiMemorySetMap = [](DiMemoryMapT m) {
        EXPECT_EQ(m.dnEntries, 2u);
        return Answer();
    };
    DigdiEntryTable.DiMemoryGetMap = [](DiMemoryMapT *) { return Answer(); };
    DigdiEntryTable.DiMemorySetCpuMap = [](DiMemoryCpuMapT) { return Answer(); };
    DigdiEntryTable.DiMemoryGetCpuMap = [](DiMemoryCpuMapT *) { return Answer(); };
    DiMemoryMapT map{2, nullptr};
    DiMemoryCpuMapT cpu{};
    gdilog_DiMemorySetMap(map);
    ExpectLines("> DiMemorySetMap(dmmMap = <not dumped>)", "< DiMemorySetMap return_value = DI_OK");
    gdilog_DiMemoryGetMap(&map);
    ExpectLines("> DiMemoryGetMap(pdmmMap = <not dumped>)",
                "< DiMemoryGetMap return_value = DI_OK");
    gdilog_DiMemorySetCpuMap(cpu);
    ExpectLines("> DiMemorySetCpuMap(dmtcMap = <not dumped>)",
                "< DiMemorySetCpuMap return_value = DI_OK");
    gdilog_DiMemoryGetCpuMap(&cpu);
    ExpectLines("> DiMemoryGetCpuMap(pdmtcMap = <not dumped>)",
                "< DiMemoryGetCpuMap return_value = DI_OK");
}

// --- Session ----------------------------------------------------------------------

TEST_F(LogWrappers, SessionOpenAndClose) {
    DigdiEntryTable.DiGdiOpen = [](DiUInt32T, DiUInt32T, DiUInt32T, char **, DiProcessEventsT) {
        return Answer();
    };
    // With a count of 0 the argument list leaves no item in the line, not even "(null)", and the
    // text goes straight on to UdProcessEvents. 294 is 0x126.
    gdilog_DiGdiOpen(294, 294, 0, nullptr, nullptr);
    ExpectLines("> DiGdiOpen(dnGdiVersionH = 0x00000126, dnGdiVersionL = 0x00000126, dnArgc = "
                "0x00000000, UdProcessEvents = <not dumped>)",
                "< DiGdiOpen return_value = DI_OK");
    char a0[] = "qpk", a2[] = "";
    // Each argument gets an item of its own with its index. The null entry prints "(null)" and the
    // empty string prints "\"\"", so the two can be told apart.
    char *argv[] = {a0, nullptr, a2};
    gdilog_DiGdiOpen(294, 294, 3, argv, nullptr);
    ExpectLines("> DiGdiOpen(dnGdiVersionH = 0x00000126, dnGdiVersionL = 0x00000126, dnArgc = "
                "0x00000003, szArgv[0] = \"qpk\", szArgv[1] = (null), szArgv[2] = \"\", "
                "UdProcessEvents = <not dumped>)",
                "< DiGdiOpen return_value = DI_OK");
    // A null table with a count of 2 gives one item for the whole table and none per index.
    gdilog_DiGdiOpen(294, 294, 2, nullptr, nullptr);
    ExpectLines("> DiGdiOpen(dnGdiVersionH = 0x00000126, dnGdiVersionL = 0x00000126, dnArgc = "
                "0x00000002, szArgv = (null), UdProcessEvents = <not dumped>)",
                "< DiGdiOpen return_value = DI_OK");

    DigdiEntryTable.DiGdiClose = [](DiBoolT f) {
        // As with downloads, the flag goes through as it is, here 2, and only its text is reduced
        // to TRUE.
        EXPECT_EQ(f, 2);
        return Answer();
    };
    gdilog_DiGdiClose(2);
    ExpectLines("> DiGdiClose(fClose = TRUE)", "< DiGdiClose return_value = DI_OK");
}

TEST_F(LogWrappers, FeaturesConfigurationAndLinkSetUp) {
    DigdiEntryTable.DiGdiGetFeatures = [](DiFeaturesT *) { return Answer(); };
    DiFeaturesT features{};
    gdilog_DiGdiGetFeatures(&features);
    ExpectLines("> DiGdiGetFeatures(pdfFeatures = <not dumped>)",
                "< DiGdiGetFeatures pdfFeatures = <not dumped>, return_value = DI_OK");

    DigdiEntryTable.DiGdiSetConfig = [](const char *) { return Answer(); };
    gdilog_DiGdiSetConfig(nullptr);
    ExpectLines("> DiGdiSetConfig(szConfig = (null))", "< DiGdiSetConfig return_value = DI_OK");

    // Changes one field of the caller's record during the call. The set-up is logged on both
    // lines, so the unit number is 0 before the call and 1 after it, while the SCSI id stays 2.
    DigdiEntryTable.DiGdiInitIO = [](DiCommSetupT *s) {
        s->u.Scsi.dnLogicalUnitNumber = 1;
        return Answer();
    };
    DiCommSetupT setup{};
    setup.dccType = DI_COMM_SCSI;
    setup.u.Scsi.dnScsiId = 2;
    gdilog_DiGdiInitIO(&setup);
    ExpectLines("> DiGdiInitIO(pdcCommSetup = {dccType = DI_COMM_SCSI, fCheckConnection = FALSE, "
                "u = {SCSI = {dnScsiId = 0x00000002, dnLogicalUnitNumber = 0x00000000}}})",
                "< DiGdiInitIO pdcCommSetup = {dccType = DI_COMM_SCSI, fCheckConnection = FALSE, "
                "u = {SCSI = {dnScsiId = 0x00000002, dnLogicalUnitNumber = 0x00000001}}}, "
                "return_value = DI_OK");
}

TEST_F(LogWrappers, RegisterAndMemorySpaceMaps) {
    DigdiEntryTable.DiGdiInitRegisterMap = [](DiUInt32T, GdiRegisterMapEntry *m, DiUInt32T) {
        // The second call passes a null map with a count of 3, so the fake must test the pointer
        // before it writes. In the first call it sets the support flag, which turns from FALSE to
        // TRUE between the two lines.
        if (m) m[0].fGdiSupport = 1;
        return Answer();
    };
    GdiRegisterMapEntry map[] = {{"pc", 0, 0}};
    gdilog_DiGdiInitRegisterMap(1, map, 0);
    ExpectLines("> DiGdiInitRegisterMap(dnEntries = 0x00000001, pdriRegister = { { szRegName = "
                "\"pc\", dnRegNumber = 0x00000000, fGdiSupport = FALSE }}, dnProgramCounter = "
                "0x00000000)",
                "< DiGdiInitRegisterMap pdriRegister = { { szRegName = \"pc\", dnRegNumber = "
                "0x00000000, fGdiSupport = TRUE }}, return_value = DI_OK");
    gdilog_DiGdiInitRegisterMap(3, nullptr, 0);
    ExpectLines("> DiGdiInitRegisterMap(dnEntries = 0x00000003, pdriRegister = (null), "
                "dnProgramCounter = 0x00000000)",
                "< DiGdiInitRegisterMap pdriRegister = (null), return_value = DI_OK");

    DigdiEntryTable.DiGdiInitMemorySpaceMap = [](DiUInt32T, GdiMemorySpaceMapEntry *) {
        return Answer();
    };
    // The entries aren't logged, so a zeroed array is enough. The count still appears.
    GdiMemorySpaceMapEntry spaces[3] = {};
    gdilog_DiGdiInitMemorySpaceMap(3, spaces);
    ExpectLines("> DiGdiInitMemorySpaceMap(dnEntries = 0x00000003, dmiMemSpace = <not dumped>)",
                "< DiGdiInitMemorySpaceMap return_value = DI_OK");
}

TEST_F(LogWrappers, CallBackRegistrationAndSynchronisation) {
    DigdiEntryTable.DiGdiAddCallback = [](DiCallbackT, DiCallbackFnT) { return Answer(); };
    gdilog_DiGdiAddCallback(DI_CB_MISCELLANEOUS, nullptr);
    ExpectLines("> DiGdiAddCallback(dcCallbackType = DI_CB_MISCELLANEOUS, Callback = <not dumped>)",
                "< DiGdiAddCallback return_value = DI_OK");
    // Callback types are bits, and two may be asked for at once. The cast makes the value 0x5, for
    // which the enumeration need not have a name of its own, and the log names both bits.
    gdilog_DiGdiAddCallback(static_cast<DiCallbackT>(0x5), nullptr);
    ExpectLines("> DiGdiAddCallback(dcCallbackType = DI_CB_BREAK | DI_CB_SYNCHRONIZE, Callback = "
                "<not dumped>)",
                "< DiGdiAddCallback return_value = DI_OK");

    DigdiEntryTable.DiGdiSynchronize = [](DiBoolT *f) {
        // The pointer is tested because the second call passes null. The fake sets the flag to 1,
        // but the after-call line has no item for it: the log shows only what the caller's flag
        // held before the call.
        if (f) *f = 1;
        return Answer();
    };
    DiBoolT update = 0;
    gdilog_DiGdiSynchronize(&update);
    ExpectLines("> DiGdiSynchronize(pfUpdate = FALSE)", "< DiGdiSynchronize return_value = DI_OK");
    gdilog_DiGdiSynchronize(nullptr);
    ExpectLines("> DiGdiSynchronize(pfUpdate = (null))", "< DiGdiSynchronize return_value = DI_OK");
}

// --- Direct commands and error texts -----------------------------------------------

TEST_F(LogWrappers, DirectCommandsAndAnswers) {
    // Sets the count to 4. The after-call line repeats the menu item argument but not the count,
    // so the 4 isn't seen in the log.
    DigdiEntryTable.DiDirectAddMenuItem = [](DiUInt32T *n, DiMenuItemT **) {
        *n = 4;
        return Answer();
    };
    DiUInt32T count = 0;
    DiMenuItemT *items = nullptr;
    gdilog_DiDirectAddMenuItem(&count, &items);
    ExpectLines("> DiDirectAddMenuItem(pdnNrEntries = 0x00000000, pdmiMenuItem = <not dumped>)",
                "< DiDirectAddMenuItem pdmiMenuItem = <not dumped>, return_value = DI_OK");

    DigdiEntryTable.DiDirectCommand = [](const char *, DiUserInfoT *) { return Answer(); };
    // An empty command and a null one must stay apart in the log: "\"\"" for this call and
    // "(null)" for the next.
    gdilog_DiDirectCommand("", nullptr);
    ExpectLines("> DiDirectCommand(szCommand = \"\", pduiUserInfo = <not dumped>)",
                "< DiDirectCommand return_value = DI_OK");
    gdilog_DiDirectCommand(nullptr, nullptr);
    ExpectLines("> DiDirectCommand(szCommand = (null), pduiUserInfo = <not dumped>)",
                "< DiDirectCommand return_value = DI_OK");

    // Changes the buffer and the count, and neither may show in the after-call line. The changed
    // count is seen in the next call, whose before-call line has 1 in place of 3.
    DigdiEntryTable.DiDirectReadNoWait = [](DiUInt32T, char *b, DiUInt32T *n) {
        b[0] = 'x';
        *n = 1;
        return Answer();
    };
    char buffer[8] = "old";
    DiUInt32T read = 3;
    // The before-call line shows what the buffer held on entry. Its size, 8, is the upper limit
    // for the text, and the NUL after "old" ends it sooner.
    gdilog_DiDirectReadNoWait(sizeof buffer, buffer, &read);
    ExpectLines("> DiDirectReadNoWait(dnNrToRead = 0x00000008, pcBuffer = \"old\", dnNrRead = "
                "0x00000003)",
                "< DiDirectReadNoWait return_value = DI_OK");
    // Read no further than the buffer's size, with or without a NUL in it.
    char full[4] = {'a', 'b', 'c', 'd'};
    gdilog_DiDirectReadNoWait(sizeof full, full, &read);
    ExpectLines("> DiDirectReadNoWait(dnNrToRead = 0x00000004, pcBuffer = \"abcd\", dnNrRead = "
                "0x00000001)",
                "< DiDirectReadNoWait return_value = DI_OK");
}

TEST_F(LogWrappers, ErrorMessages) {
    DigdiEntryTable.DiErrorGetMessage = [](const char **t) {
        *t = "link down";
        return Answer();
    };
    const char *text = nullptr;
    gdilog_DiErrorGetMessage(&text);
    // The text of the argument before the call isn't compared. The test checks the 34 characters
    // that lead up to it and then looks for the rest of the log, starting at the closing bracket.
    std::string log = Take();
    EXPECT_EQ(log.substr(0, 34), "> DiErrorGetMessage(pszErrorMsg = ");
    EXPECT_NE(
        log.find(")\n< DiErrorGetMessage pszErrorMsg = \"link down\", return_value = DI_OK\n"),
        std::string::npos)
        << log;

    // This fake succeeds without storing a message, so the pointer stays null and the after-call
    // line must print "(null)".
    DigdiEntryTable.DiErrorGetMessage = [](const char **) { return Answer(); };
    text = nullptr;
    gdilog_DiErrorGetMessage(&text);
    log = Take();
    EXPECT_NE(log.find("< DiErrorGetMessage pszErrorMsg = (null), return_value = DI_OK\n"),
              std::string::npos);
}

// --- Breakpoints and execution ------------------------------------------------------

TEST_F(LogWrappers, BreakpointsShowWhatWasAskedAndWhatWasSet) {
    // Answers with a record that differs from the request: software was asked for, and hardware is
    // what was set. The before-call line prints the request, and the after-call line prints the
    // returned record with its id.
    DigdiEntryTable.DiBreakpointSet = [](DiBreakpointIdT *id, DiBreakpointT bp) {
        id->dnBpId = 0x11;
        id->dbBreakpoint = bp;
        id->dbBreakpoint.u.Code.dbmBpMethod = DI_BPM_HARDWARE;
        return Answer();
    };
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = Addr(1, 0x1234);
    bp.u.Code.dnSize = 1;
    bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
    // The caller's record isn't printed before the call, as it is pure output. It first appears in
    // the after-call line.
    DiBreakpointIdT id{};
    gdilog_DiBreakpointSet(&id, bp);
    ExpectLines("> DiBreakpointSet(dbBreakpoint = code = {daBp = value = { 0x01, "
                "0x0000000000001234 }, dnSize = 0x00000001, dbmBpMethod = software })",
                "< DiBreakpointSet pdnBreakpointId = { dnBpId = 0x00000011, dbBreakpoint = code = "
                "{daBp = value = { 0x01, 0x0000000000001234 }, dnSize = 0x00000001, dbmBpMethod = "
                "hardware } }, return_value = DI_OK");

    DigdiEntryTable.DiBreakpointClear = [](DiUInt32T) { return Answer(); };
    DigdiEntryTable.DiBreakpointClearAll = []() { return Answer(); };
    gdilog_DiBreakpointClear(0x11);
    ExpectLines("> DiBreakpointClear(dnBreakpointId = 0x00000011)",
                "< DiBreakpointClear return_value = DI_OK");
    gdilog_DiBreakpointClearAll();
    ExpectLines("> DiBreakpointClearAll()", "< DiBreakpointClearAll return_value = DI_OK");
}

// Calls without arguments still print an empty pair of brackets in the before-call line, which is
// what marks the end of the name. The step count 16 appears as 0x10.
TEST_F(LogWrappers, ExecutionCalls) {
    DigdiEntryTable.DiExecSingleStep = [](DiUInt32T) { return Answer(); };
    DigdiEntryTable.DiExecContinueUntil = [](DiAddrT) { return Answer(); };
    DigdiEntryTable.DiExecContinue = []() { return Answer(); };
    DigdiEntryTable.DiExecContinueBackground = []() { return Answer(); };
    DigdiEntryTable.DiExecResetChild = []() { return Answer(); };
    gdilog_DiExecSingleStep(16);
    ExpectLines("> DiExecSingleStep(dnNrInstructions = 0x00000010)",
                "< DiExecSingleStep return_value = DI_OK");
    gdilog_DiExecContinueUntil(Addr(1, 0x100));
    ExpectLines("> DiExecContinueUntil(adrUntil = value = { 0x01, 0x0000000000000100 })",
                "< DiExecContinueUntil return_value = DI_OK");
    gdilog_DiExecContinue();
    ExpectLines("> DiExecContinue()", "< DiExecContinue return_value = DI_OK");
    gdilog_DiExecContinueBackground();
    ExpectLines("> DiExecContinueBackground()", "< DiExecContinueBackground return_value = DI_OK");
    gdilog_DiExecResetChild();
    ExpectLines("> DiExecResetChild()", "< DiExecResetChild return_value = DI_OK");
}

// Has static storage, so the pointer that the fake stores in the status stays valid when the
// wrapper reads it after the fake has returned.
const char vReason[] = "halted by the user";

// The reason is followed only when the call succeeded: the caller's record may
// hold any pointer, and a failing instrument may leave one behind.
TEST_F(LogWrappers, StatusPollsFollowOnlyAReasonTheCallSet) {
    DigdiEntryTable.DiExecGetStatus = [](DiExitStatusT *s) {
        s->dnCause = DI_WAIT_CODEBP;
        s->dnBpId = 3;
        s->szReason = vReason;
        return Answer();
    };
    DiExitStatusT status{};
    // The null reason prints as the number 0x00000000 before the call, where it isn't followed.
    // After the successful call the same field is printed as a string.
    gdilog_DiExecGetStatus(&status);
    ExpectLines("> DiExecGetStatus(pdesExitStatus = { cause = (0x0) DI_WAIT_RUNNING, bp_id = "
                "0x00000000, reason = 0x00000000 })",
                "< DiExecGetStatus pdesExitStatus = { cause = (0x4) DI_WAIT_CODEBP, bp_id = "
                "0x00000003, reason = \"halted by the user\" }, return_value = DI_OK");

    // A stale reason from an earlier poll that this call does not set.
    DigdiEntryTable.DiExecGetStatus = [](DiExitStatusT *s) {
        // Sets the cause alone. The after-call line still expects "(null)" for the reason, so the
        // wrapper has to clear the field before it makes the call. The breakpoint id isn't cleared
        // and keeps the 3 of the first poll.
        s->dnCause = DI_WAIT_RUNNING;
        return Answer();
    };
    // An address that can't be read: following it would most likely crash the test. The
    // before-call line has to print it as the number 0x00000010.
    status.szReason = reinterpret_cast<const char *>(0x10);
    gdilog_DiExecGetStatus(&status);
    ExpectLines("> DiExecGetStatus(pdesExitStatus = { cause = (0x4) DI_WAIT_CODEBP, bp_id = "
                "0x00000003, reason = 0x00000010 })",
                "< DiExecGetStatus pdesExitStatus = { cause = (0x0) DI_WAIT_RUNNING, bp_id = "
                "0x00000003, reason = (null) }, return_value = DI_OK");

    // A failing call: the reason is shown as a number, never followed.
    DigdiEntryTable.DiExecGetStatus = [](DiExitStatusT *s) {
        // Leaves a bad pointer behind and then fails. The pointer test is there for the last call
        // of this test, which passes a null status through the same fake.
        if (s) s->szReason = reinterpret_cast<const char *>(0x20);
        return DI_ERR_COMMUNICATION;
    };
    gdilog_DiExecGetStatus(&status);
    std::string log = Take();
    EXPECT_NE(
        log.find("< DiExecGetStatus pdesExitStatus = { cause = (0x0) DI_WAIT_RUNNING, bp_id = "
                 "0x00000003, reason = 0x00000020 }, return_value = DI_ERR_COMMUNICATION\n"),
        std::string::npos)
        << log;

    gdilog_DiExecGetStatus(nullptr);
    ExpectLines("> DiExecGetStatus(pdesExitStatus = (null))",
                "< DiExecGetStatus pdesExitStatus = (null), return_value = DI_ERR_COMMUNICATION");
}

// --- Trace, coverage, profiling ------------------------------------------------------

TEST_F(LogWrappers, TraceCoverageAndProfiling) {
    // Most of these calls have arguments that the log marks as "<not dumped>". What counts is
    // whether the marker stands on one line or on both: records filled in by the instrument, such
    // as the trace and the new frames, are repeated after the call, and the coverage words aren't.
    DigdiEntryTable.DiTraceSwitchOn = [](DiBoolT) { return Answer(); };
    DigdiEntryTable.DiCoverageSwitchOn = [](DiBoolT) { return Answer(); };
    DigdiEntryTable.DiProfilingSwitchOn = [](DiBoolT) { return Answer(); };
    DigdiEntryTable.DiTraceGetInstructions = [](DiUInt32T, DiInstrTraceT *) { return Answer(); };
    DigdiEntryTable.DiTracePrintRawInfo = [](DiUInt32T, DiTraceTypeT, DiPrintRawTraceT) {
        return Answer();
    };
    DigdiEntryTable.DiTraceGetNrOfNewFrames = [](DiTraceTypeT, DiUInt32T, DiTraceNewFramesT *) {
        return Answer();
    };
    DigdiEntryTable.DiCoverageGetInfo = [](DiAddrT, DiUInt32T, DiUInt32T *) { return Answer(); };

    gdilog_DiTraceSwitchOn(1);
    ExpectLines("> DiTraceSwitchOn(fOn = TRUE)", "< DiTraceSwitchOn return_value = DI_OK");
    gdilog_DiCoverageSwitchOn(0);
    ExpectLines("> DiCoverageSwitchOn(fOn = FALSE)", "< DiCoverageSwitchOn return_value = DI_OK");
    // 0xff is neither 0 nor 1 and must print as TRUE.
    gdilog_DiProfilingSwitchOn(0xff);
    ExpectLines("> DiProfilingSwitchOn(fOn = TRUE)", "< DiProfilingSwitchOn return_value = DI_OK");
    DiInstrTraceT trace{};
    gdilog_DiTraceGetInstructions(32, &trace);
    ExpectLines("> DiTraceGetInstructions(dnNrInstr = 0x00000020, pditInstrTrace = <not dumped>)",
                "< DiTraceGetInstructions pditInstrTrace = <not dumped>, return_value = DI_OK");
    gdilog_DiTracePrintRawInfo(3, 1, nullptr);
    ExpectLines("> DiTracePrintRawInfo(dnNrFrames = 0x00000003, dttTraceType = <not dumped>, "
                "PrintRawTrace = <not dumped>)",
                "< DiTracePrintRawInfo return_value = DI_OK");
    DiTraceNewFramesT frames{};
    gdilog_DiTraceGetNrOfNewFrames(0, 64, &frames);
    ExpectLines(
        "> DiTraceGetNrOfNewFrames(dttTraceType = <not dumped>, dnNrMaxFrames = 0x00000040, "
        "pdnfNewFrames = <not dumped>)",
        "< DiTraceGetNrOfNewFrames pdnfNewFrames = <not dumped>, return_value = DI_OK");
    // Left without values on purpose: neither the fake nor the log reads it, which the "<not
    // dumped>" in the line confirms.
    DiUInt32T words[8];
    gdilog_DiCoverageGetInfo(Addr(1, 0x200), 256, words);
    ExpectLines("> DiCoverageGetInfo(daStart = value = { 0x01, 0x0000000000000200 }, dnSize = "
                "0x00000100, pdcCoverage = <not dumped>)",
                "< DiCoverageGetInfo return_value = DI_OK");

    // Fills in the results through the table of pointers. They are missing from the before-call
    // line and come last in each entry after the call: 1000 as 0x3e8 and 7 as 0x7.
    DigdiEntryTable.DiProfileGetInfo = [](DiProfileT *p) {
        p->ppdpeEntries[0]->dvResult = Val(1000);
        p->ppdpeEntries[1]->dvResult = Val(7);
        return Answer();
    };
    // The first field is 1 in both entries, so entry 0 prints as "0, 1" and the index can be told
    // from the field.
    DiProfileEntryT e0{1, Val(0x100), 0x20, Val(0)}, e1{1, Val(0x180), 0x8, Val(0)};
    DiProfileEntryT *entries[] = {&e0, &e1};
    DiProfileT profile{2, entries};
    gdilog_DiProfileGetInfo(&profile);
    ExpectLines("> DiProfileGetInfo(dpProfile = { dnEntries = 0x00000002, { 0, 1 0x100 0x20 }, "
                "{ 1, 1 0x180 0x8 } })",
                "< DiProfileGetInfo return_value = DI_OK, dpProfile = { dnEntries = 0x00000002, "
                "{ 0, 1 0x100 0x20, 0x3e8 }, { 1, 1 0x180 0x8, 0x7 } }");
}

// --- Target states --------------------------------------------------------------------

TEST_F(LogWrappers, TargetStates) {
    // Replaces the handle 7 with 5. The log shows only the handle from before the call, so the new
    // one is checked in the caller's variable.
    DigdiEntryTable.DiStateOpen = [](DiUInt32T *h, const char *) {
        *h = 5;
        return Answer();
    };
    DigdiEntryTable.DiStateRestore = [](DiUInt32T, DiUInt32T) { return DI_ERR_PARAM; };
    DigdiEntryTable.DiStateClose = [](DiUInt32T, DiBoolT) { return Answer(); };
    DiUInt32T handle = 7;
    gdilog_DiStateOpen(&handle, "state1");
    ExpectLines("> DiStateOpen(pdnStateHandle = 0x00000007, szStateName = \"state1\")",
                "< DiStateOpen return_value = DI_OK");
    EXPECT_EQ(handle, 5u);
    handle = 0;
    gdilog_DiStateOpen(&handle, nullptr);
    ExpectLines("> DiStateOpen(pdnStateHandle = 0x00000000, szStateName = (null))",
                "< DiStateOpen return_value = DI_OK");
    gdilog_DiStateRestore(1, 2);
    ExpectLines("> DiStateRestore(dnStateHandle = 0x00000001, dnIndex = 0x00000002)",
                "< DiStateRestore return_value = DI_ERR_PARAM");
    gdilog_DiStateClose(1, 0);
    ExpectLines("> DiStateClose(dnStateHandle = 0x00000001, fDelete = FALSE)",
                "< DiStateClose return_value = DI_OK");
}

// --- Environments, CPUs, versions ------------------------------------------------------

TEST_F(LogWrappers, EnvironmentsCpusAndVersions) {
    DigdiEntryTable.DiMeeEnumExecEnv = [](DiExecEnvListT *) { return Answer(); };
    DigdiEntryTable.DiMeeConnect = [](DiUInt32T) { return Answer(); };
    DigdiEntryTable.DiMeeSelect = [](DiUInt32T) { return Answer(); };
    DigdiEntryTable.DiMeeGetFeatures = [](DiUInt32T, DiFeaturesT *) { return Answer(); };
    DigdiEntryTable.DiMeeDisconnect = [](DiUInt32T, DiBoolT) { return Answer(); };
    // Moves the port base from 0x280 to 0x300 during the call. The rest of the set-up must print
    // the same on both lines.
    DigdiEntryTable.DiMeeInitIO = [](DiUInt32T, DiCommSetupT *s) {
        s->u.Isa.dnPortBase = 0x300;
        return Answer();
    };
    DiExecEnvListT envs{};
    gdilog_DiMeeEnumExecEnv(&envs);
    ExpectLines("> DiMeeEnumExecEnv(pdExecEnv = <not dumped>)",
                "< DiMeeEnumExecEnv return_value = DI_OK");
    gdilog_DiMeeConnect(1);
    ExpectLines("> DiMeeConnect(dnExecId = 0x00000001)", "< DiMeeConnect return_value = DI_OK");
    DiFeaturesT features{};
    gdilog_DiMeeGetFeatures(1, &features);
    ExpectLines("> DiMeeGetFeatures(dnExecId = 0x00000001, pdfFeatures = <not dumped>)",
                "< DiMeeGetFeatures pdfFeatures = <not dumped>, return_value = DI_OK");
    DiCommSetupT setup{};
    setup.dccType = DI_COMM_ISA_BUS;
    setup.fCheckConnection = 1;
    setup.u.Isa.dnPortBase = 0x280;
    setup.u.Isa.dnMemBase = 0xd0000;
    gdilog_DiMeeInitIO(1, &setup);
    ExpectLines("> DiMeeInitIO(dnExecId = 0x00000001, pdcCommSetup = {dccType = DI_COMM_ISA_BUS, "
                "fCheckConnection = TRUE, u = {ISA = {dnPortBase = 0x00000280, dnMemBase = "
                "0x000d0000}}})",
                "< DiMeeInitIO pdcCommSetup = {dccType = DI_COMM_ISA_BUS, fCheckConnection = TRUE, "
                "u = {ISA = {dnPortBase = 0x00000300, dnMemBase = 0x000d0000}}}, return_value = "
                "DI_OK");
    gdilog_DiMeeSelect(1);
    ExpectLines("> DiMeeSelect(dnExecId = 0x00000001)", "< DiMeeSelect return_value = DI_OK");
    gdilog_DiMeeDisconnect(1, 0);
    ExpectLines("> DiMeeDisconnect(dnExecId = 0x00000001, fClose = FALSE)",
                "< DiMeeDisconnect return_value = DI_OK");

    DigdiEntryTable.DiCpuSelect = [](DiUInt32T) { return DI_ERR_NOTSUPPORTED; };
    // The caller's 7 is what the log shows. The 3 stored here doesn't appear, as the after-call
    // line carries the return code alone.
    DigdiEntryTable.DiCpuCurrent = [](DiUInt32T *n) {
        *n = 3;
        return Answer();
    };
    gdilog_DiCpuSelect(2);
    ExpectLines("> DiCpuSelect(dnCpuId = 0x00000002)",
                "< DiCpuSelect return_value = DI_ERR_NOTSUPPORTED");
    DiUInt32T cpu = 7;
    gdilog_DiCpuCurrent(&cpu);
    ExpectLines("> DiCpuCurrent(dnCpuId = 0x00000007)", "< DiCpuCurrent return_value = DI_OK");

    DigdiEntryTable.DiCommGetAcceptableSettings = [](DiCommT, const char *, char ***, void *) {
        return Answer();
    };
    // The address 0x2000 isn't meant to be read. The argument is logged as a pointer, so its
    // number is printed and nothing is fetched from there.
    gdilog_DiCommGetAcceptableSettings(DI_COMM_RS232, "szPortName",
                                       reinterpret_cast<char ***>(0x2000), nullptr);
    ExpectLines("> DiCommGetAcceptableSettings(dccType = DI_COMM_RS232, szAttr = \"szPortName\", "
                "pszEntries = 0x00002000, pReserved = 0x00000000)",
                "< DiCommGetAcceptableSettings return_value = DI_OK");
    gdilog_DiCommGetAcceptableSettings(DI_COMM_PARALLEL, nullptr, nullptr, nullptr);
    ExpectLines("> DiCommGetAcceptableSettings(dccType = , szAttr = (null), pszEntries = "
                "0x00000000, pReserved = 0x00000000)",
                "< DiCommGetAcceptableSettings return_value = DI_OK");

    DigdiEntryTable.DiGdiVersion = [](DiUInt32T *v) {
        *v = 294;
        return Answer();
    };
    DigdiEntryTable.DiProcess = [](void *) { return Answer(); };
    DiUInt32T version = 0;
    gdilog_DiGdiVersion(&version);
    std::string log = Take();
    // Only the first 30 characters, up to the argument's value, and the part from the closing
    // bracket on are checked. The after-call line must show the version stored by the fake, 294 or
    // 0x126.
    EXPECT_EQ(log.substr(0, 30), "> DiGdiVersion(dnGdiVersion = ");
    EXPECT_NE(log.find(")\n< DiGdiVersion dnGdiVersion = 0x00000126, return_value = DI_OK\n"),
              std::string::npos);
    gdilog_DiProcess(nullptr);
    ExpectLines("> DiProcess(information = 0x00000000)", "< DiProcess return_value = DI_OK");
}

// A null pointer where the log would read prints "(null)", and the call is
// still made with it.
TEST_F(LogWrappers, NullPointersPrintNull) {
    // These fakes ignore their pointers, unlike those of the same calls in other tests, which
    // write through them. Without that, the null arguments below would crash the fakes themselves.
    DigdiEntryTable.DiRegisterRead = [](DiUInt32T, DiRegisterValueT *) { return Answer(); };
    DigdiEntryTable.DiRegisterClassCreate = [](DiUInt32T *, DiUInt32T *, DiUInt32T) {
        return Answer();
    };
    DigdiEntryTable.DiMemoryRead = [](DiAddrT, DiMemValueT *, DiUInt32T) { return Answer(); };
    DigdiEntryTable.DiCpuCurrent = [](DiUInt32T *) { return Answer(); };
    DigdiEntryTable.DiDirectReadNoWait = [](DiUInt32T, char *, DiUInt32T *) { return Answer(); };
    DigdiEntryTable.DiBreakpointSet = [](DiBreakpointIdT *, DiBreakpointT) { return Answer(); };
    DigdiEntryTable.DiProfileGetInfo = [](DiProfileT *) { return Answer(); };

    gdilog_DiRegisterRead(1, nullptr);
    ExpectLines("> DiRegisterRead(dnRegNumber = 0x00000001, drvValue = (null))",
                "< DiRegisterRead drvValue = (null), return_value = DI_OK");
    gdilog_DiRegisterClassCreate(nullptr, nullptr, 2);
    ExpectLines("> DiRegisterClassCreate(pdnRegClassId = (null), pdnRegisterId = (null), "
                "dnRegisterIdEntries = 0x00000002)",
                "< DiRegisterClassCreate return_value = DI_OK");
    // The count of 4 must not lead the log into the missing buffer.
    gdilog_DiMemoryRead(Addr(1, 0), nullptr, 4);
    ExpectLines("> DiMemoryRead(daTarget = value = { 0x01, 0x0000000000000000 }, dnBufferItems = "
                "0x00000004)",
                "< DiMemoryRead return_value = DI_OK, pdmvBuffer = (null)");
    gdilog_DiCpuCurrent(nullptr);
    ExpectLines("> DiCpuCurrent(dnCpuId = (null))", "< DiCpuCurrent return_value = DI_OK");
    gdilog_DiDirectReadNoWait(16, nullptr, nullptr);
    ExpectLines("> DiDirectReadNoWait(dnNrToRead = 0x00000010, pcBuffer = (null), dnNrRead = "
                "(null))",
                "< DiDirectReadNoWait return_value = DI_OK");
    // A zeroed breakpoint has kind 0, for which the log has no form, so it prints "<not dumped>".
    // The null is the other argument, the record to be filled in.
    gdilog_DiBreakpointSet(nullptr, DiBreakpointT{});
    ExpectLines("> DiBreakpointSet(dbBreakpoint = <not dumped>)",
                "< DiBreakpointSet pdnBreakpointId = (null), return_value = DI_OK");
    gdilog_DiProfileGetInfo(nullptr);
    ExpectLines("> DiProfileGetInfo(dpProfile = (null))",
                "< DiProfileGetInfo return_value = DI_OK, dpProfile = (null)");
    // Seven wrappers were called, and each must have reached its fake exactly once in spite of the
    // nulls.
    EXPECT_EQ(fake.calls, 7);
}

// --- Calls made from signal handlers ----------------------------------------------------

size_t vLengthSeen;
size_t vWritesSeen;

// Measures what the cancel did to the log while still in the handler and leaves the results in the
// two globals. The checks are made later in the test body, outside the handler.
void CancelFromHandler(int) {
    size_t length = static_cast<size_t>(vGdiLogState.length);
    size_t writes = logfake::io.streams.back().writes.size();
    gdilog_DiGdiCancel();
    // Nothing was formatted, buffered or written by the handler.
    vLengthSeen = static_cast<size_t>(vGdiLogState.length) - length;
    // The numbers are unsigned, so a count that went down would wrap to a huge value. A result of
    // 0 therefore means that nothing changed in either direction.
    vWritesSeen = logfake::io.streams.back().writes.size() - writes;
}

// The second Ctrl-C during a long call: the handler asks the instrument to
// cancel; the cancel's lines are written after the interrupted call returns,
// inside that call's pair of lines.
TEST_F(LogWrappers, ACancelFromASignalHandlerIsLoggedAfterTheInterruptedCall) {
    DigdiEntryTable.DiGdiCancel = []() { return DI_OK; };
    DigdiEntryTable.DiMemoryDownload = [](DiBoolT, DiDownloadCommandT, DiDownloadFormatT, char *) {
        // raise returns only after the handler has run, so the cancel falls at a known point:
        // inside the download, between its two lines.
        raise(SIGINT);
        return Answer();
    };
    struct sigaction sa {
    }, old{};
    sa.sa_handler = CancelFromHandler;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &sa, &old), 0);
    // Runs once in direct and once in buffered mode. In both, the handler must leave buffer and
    // stream alone, and the text must come out the same.
    for (int direct : {1, 0}) {
        gdilog_set_direct_flushing_of_log(direct);
        char text[] = "S1";
        EXPECT_EQ(gdilog_DiMemoryDownload(0, DI_DNLD_DATA, DiDownloadFormatT{}, text), DI_OK);
        EXPECT_EQ(vLengthSeen, 0u);
        EXPECT_EQ(vWritesSeen, 0u);
        EXPECT_EQ(Take(), "> DiMemoryDownload(fUseAuxiliaryPath = FALSE, ddcDownloadCommand = <not "
                          "dumped>, ddfDownloadFormat = <not dumped>, pchBuffer = \"S1\")\n"
                          "> DiGdiCancel()\n"
                          "< DiGdiCancel return_value = DI_OK\n"
                          "< DiMemoryDownload return_value = DI_OK\n");
    }
    // Puts the earlier handling of SIGINT back for the tests that follow. The checks in the loop
    // are EXPECTs, which don't leave the function, so this line is reached even when they fail.
    sigaction(SIGINT, &old, nullptr);
}

TEST_F(LogWrappers, AStopIsLoggedAtTheNextSafePoint) {
    DigdiEntryTable.DiExecStop = []() { return DI_ERR_COMMUNICATION; };
    DigdiEntryTable.DiCpuSelect = [](DiUInt32T) { return DI_OK; };
    // The stop call passes its code back at once but writes nothing, not even when it is made
    // outside a handler. Its two lines are kept until the next ordinary call.
    EXPECT_EQ(gdilog_DiExecStop(), DI_ERR_COMMUNICATION);
    EXPECT_EQ(Current().text, "");
    // The kept lines are written ahead of this call's own, so the log keeps the order in which the
    // calls were made.
    gdilog_DiCpuSelect(0);
    EXPECT_EQ(Take(), "> DiExecStop()\n"
                      "< DiExecStop return_value = DI_ERR_COMMUNICATION\n"
                      "> DiCpuSelect(dnCpuId = 0x00000000)\n"
                      "< DiCpuSelect return_value = DI_OK\n");

    // A stop of the log writes what is still recorded.
    gdilog_DiExecStop();
    // No fake is put in place for this call in the test, and the code expected for it is
    // DI_ERR_STATE. Two calls are now waiting, and the stop below must write both in order before
    // it closes the log.
    gdilog_DiGdiCancel();
    gdilog_stop_logging();
    EXPECT_EQ(Current().text, "> DiExecStop()\n"
                              "< DiExecStop return_value = DI_ERR_COMMUNICATION\n"
                              "> DiGdiCancel()\n"
                              "< DiGdiCancel return_value = DI_ERR_STATE\n");

    // Made while the log was off: never written.
    gdilog_DiExecStop();
    // The new log must begin with the CPU call. A stop recorded while no log was open would
    // otherwise turn up here as its first lines.
    gdilog_start_logging("later.log");
    gdilog_DiCpuSelect(0);
    EXPECT_EQ(Text(), "> DiCpuSelect(dnCpuId = 0x00000000)\n< DiCpuSelect return_value = DI_OK\n");
}

} // namespace
