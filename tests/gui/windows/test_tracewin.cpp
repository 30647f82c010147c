// The trace window on the recording back end with the recording fake of
// the interpreter, over the demo's symbols and our simulator: the kind by
// menu id, titles, the trace switched on and off with the window, the
// bounded buffer showing its last page, the code address of a selected line
// (and pieces that are never evaluated), and copying the latest listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "cpu/reg.h"
#include "gui/shell/clipboard.h"
#include "gui/windows/tracewin.h"
#include "gui/windows/windows.h"
#include "instrument/session.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "target/target.h"
#include "tests/gui/windows/reg_testing.h"

#ifdef SIM_LIBRARY

namespace {

// Adds a demo program, an instrument that can trace and a window to the register fixture. The
// trace starts switched off, so opening the window has something to switch on.
struct TraceWin : RegWin {
    WINDOW win = nullptr;
    int savedReady = 0;

    void SetUp() override {
        RegWin::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that method, so the failure has
        // to be noticed here before the demo is loaded.
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        savedReady = vfGdiKdiSymTabOk;
        vfGdiKdiSymTabOk = 1;
        // Both trace features are on by default; the raw-only test clears fTrace and leaves
        // fTraceKind1.
        v->features.fTrace = 1;
        v->features.fTraceKind1 = 1;
        SetBoolRes("trace_is_on", false);
        // What the core's start-up sets.
        SetIntRes("init_trace_out_max", 100);
    }
    void TearDown() override {
        // The window goes first, while the core still counts as up and the registers exist,
        // because closing it can switch the trace off.
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        vfGdiKdiSymTabOk = savedReady;
        // This is the address of the slot that holds the latest trace listing. The slot owns the
        // listing, so it is deleted and cleared to keep it from the next test.
        XXLineList **list = PSlistFDspWin(DSP_TRACE);
        delete *list;
        *list = nullptr;
        RegWin::TearDown();
    }
    void Open() {
        win = reinterpret_cast<WINDOW>(invoke(TRACEWIN_RID, nullptr));
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(XvtWinHandleFAbstractWinId(AWI_TRACE), win);
    }
    static XXLineList Listing(int n, const char *prefix = "line ") {
        XXLineList l;
        for (int i = 1; i <= n; i++)
            l.lines.push_back(prefix + std::to_string(i));
        return l;
    }
    std::string Title() {
        char buf[200];
        return xvt_vobj_get_title(win, buf, sizeof buf);
    }
    // The command expected when a line's address is shown. It is built with the debugger's own
    // address formatter, so the tests do not depend on how an address is printed.
    static std::string Ei(uint32_t offset) { return std::string(SbFAdr(AdrtFMemSpaceOffset(1, offset))) + " ei"; }
};

TEST_F(TraceWin, TheKindFollowsTheMenuIdAndTheIdIsStoredUnchanged) {
    struct Case {
        int id;
        int type;
        const char *title;
    } cases[] = {
        {1006, 4, "Trace Source"}, {1009, 1, "Trace RAW"}, {1007, 2, "Trace Instructions"},
        {0, 2, "Trace Instructions"}, {1234, 2, "Trace Instructions"},
    };
    Open();
    for (const Case &c : cases) {
        // Checked in two steps: this call stores the id and the wanted kind, and
        // UpdateTraceDspType then brings the shown kind and the title into line. Id 1234 falls
        // back to kind 2 but is still stored as 1234.
        SetTraceWindowType(c.id);
        EXPECT_EQ(GetIntRes("tracecfg_tmode"), c.id);
        EXPECT_EQ(trace_win_data()->wantedType, c.type) << c.id;
        UpdateTraceDspType(win);
        EXPECT_EQ(trace_win_data()->shownType, c.type) << c.id;
        EXPECT_EQ(Title(), c.title) << c.id;
    }
}

TEST_F(TraceWin, AnInstrumentWithOnlyRawTraceOpensInRawKind) {
    // With fTrace off only the raw kind is left, so the window must open as kind 1 although id
    // 1007 asks for instructions.
    v->features.fTrace = 0;
    SetTraceWindowType(1007);
    Open();
    EXPECT_EQ(trace_win_data()->shownType, 1);
    EXPECT_EQ(Title(), "Trace RAW");
}

TEST_F(TraceWin, OpeningWithTheTraceOffSwitchesItOnAndClosingOff) {
    Open();
    EXPECT_EQ(Lines(), std::vector<std::string>{"te"});
    Lines().clear();
    // The fake records "te" without carrying it out, so the setting is changed by hand to let the
    // closing window find the trace on.
    SetBoolRes("trace_is_on", true);
    xvt_vobj_destroy(win);
    // The instrument cannot be called from here: the trace is only recorded
    // as off.
    if (fCanDoGdiCallsNow()) {
        EXPECT_EQ(Lines(), std::vector<std::string>{"td"});
    } else {
        EXPECT_TRUE(Lines().empty());
        EXPECT_FALSE(GetBoolRes("trace_is_on"));
    }
    // With the trace on already nothing is switched.
    SetBoolRes("trace_is_on", true);
    Lines().clear();
    Open();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TraceWin, TheBufferKeepsItsLimitAndShowsTheLastPage) {
    SetIntRes("init_trace_out_max", 100);
    Open();
    // 60 and 90 lines make 150; with a limit of 100 the oldest 50 are dropped, so the buffer runs
    // from "old 51" to "new 90".
    XXLineList first = Listing(60, "old "), second = Listing(90, "new ");
    XXDisplayTrace(win, &first);
    XXDisplayTrace(win, &second);
    const std::vector<std::string> *lines = trace_win_lines();
    ASSERT_EQ(lines->size(), 100u);
    EXPECT_EQ(lines->front(), "old 51");
    EXPECT_EQ(lines->back(), "new 90");
    TraceWinData *d = trace_win_data();
    ASSERT_GT(d->rowsInView, 0);
    // Line numbers start at 1: with 20 rows in view, for example, the first line shown would be 81
    // and the last 100.
    EXPECT_EQ(d->firstLine, 100 - d->rowsInView + 1);
    // Fewer lines than rows: from the first line.
    xvt_vobj_destroy(win);
    Open();
    XXLineList few = Listing(3);
    XXDisplayTrace(win, &few);
    EXPECT_EQ(trace_win_data()->firstLine, 1);
}

TEST_F(TraceWin, TheLimitIsHeldWithinReason) {
    struct Case {
        const char *value;
        // The limit is kept between 1 and TRACEWIN_MAX_LINES. The 70000 row shows that values
        // beyond 16 bits pass unchanged.
        int limit;
    } cases[] = {{"100", 100}, {"0", 1}, {"-7", 1}, {"", 1}, {"70000", 70000}, {"99999999", TRACEWIN_MAX_LINES}};
    for (const Case &c : cases) {
        SetRes("init_trace_out_max", c.value);
        EXPECT_EQ(trace_win_limit(), c.limit) << c.value;
    }
}

TEST_F(TraceWin, ALinesFirstCodeAddressPieceIsExamined) {
    Open();
    Lines().clear();
    struct Case {
        // The line is cut at its colons and the first piece that is a code address counts: in the
        // "./demo.c:0x20:" row the file name is passed over and 0x20 is shown. Marker lines issue
        // no command.
        const char *line;
        std::vector<std::string> issued;
    } cases[] = {
        {"_P:0x105:                jmp F_exit", {Ei(0x105)}},
        {"./demo.c:0x20:    rts", {Ei(0x20)}},
        {".hidden:.0x30: nop", {}},
        {"--- Trace buffer overflow ---", {}},
        {"--- Continue ---", {}},
        {"--- Trace buffer empty ---", {}},
        {"no colon here", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        Lines().clear();
        TraceShowLineAddress(win, c.line);
        EXPECT_EQ(Lines(), c.issued) << c.line;
    }
    // A symbol names its address.
    Lines().clear();
    ADRT exitAdr = ADRT_NONE;
    // The address comes from the parser and is not written out, so the test holds wherever the
    // demo places F_exit.
    ASSERT_TRUE(TraceParseCodeAddress("F_exit", &exitAdr));
    TraceShowLineAddress(win, "F_exit:                  stop");
    EXPECT_EQ(Lines(), std::vector<std::string>{std::string(SbFAdr(exitAdr)) + " ei"});
}

TEST_F(TraceWin, PiecesThatCouldChangeTheTargetAreNeverEvaluated) {
    int x0 = Reg("X0");
    Put(x0, 0x1234);
    // Assignments, an increment, a function call and a comma expression are refused by their form.
    // X0 is read back afterwards, since a refusal that came after evaluation would already have
    // changed it.
    for (const char *piece : {"$X0=0", "$X0++", "x=0", "F_exit(1)", "0x10=5", "1,$X0=2"}) {
        ADRT a = ADRT_NONE;
        EXPECT_FALSE(TraceParseCodeAddress(piece, &a)) << piece;
    }
    RegValue r = GetReg(x0);
    // X0 is a 24-bit register, so only the low 24 bits are compared.
    EXPECT_EQ(UInt32FVal(&r.value) & 0xffffff, 0x1234u);
}

TEST_F(TraceWin, SelectingWithTheKeysShowsTheLinesAddress) {
    Open();
    XXLineList l;
    l.lines = {"_P:0x10: nop", "_P:0x11: nop", "--- Continue ---"};
    XXDisplayTrace(win, &l);
    Lines().clear();
    EVENT key{};
    key.type = E_CHAR;
    key.v.chr.ch = K_UP;
    xvt_win_dispatch_event(win, &key);
    EXPECT_EQ(trace_win_data()->selected, 0);
    key.v.chr.ch = K_DOWN;
    xvt_win_dispatch_event(win, &key);
    xvt_win_dispatch_event(win, &key);
    xvt_win_dispatch_event(win, &key);
    xvt_win_dispatch_event(win, &key);
    // Up with nothing selected leaves 0. Four Downs on three lines stop at 3, and only two
    // commands appear, because the "Continue" line has no address.
    EXPECT_EQ(trace_win_data()->selected, 3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{Ei(0x10), Ei(0x11)}));
    // The source window's view moved: the selection goes.
    send_user_event2xvt_window(win, 17, nullptr);
    EXPECT_EQ(trace_win_data()->selected, 0);
}

TEST_F(TraceWin, CtrlCCopiesOnlyTheLatestListing) {
    Open();
    XXLineList old = Listing(5, "old ");
    XXDisplayTrace(win, &old);
    XXLineList **list = PSlistFDspWin(DSP_TRACE);
    // The copy is taken from this slot, not from the window's buffer. The buffer holds the five
    // old lines as well, but only the two new ones may reach the clipboard.
    delete *list;
    *list = new XXLineList;
    (*list)->lines = {"new 1", "new 2"};
    XXDisplayTrace(win, *list);
    EVENT key{};
    key.type = E_CHAR;
    key.v.chr.ch = 3;
    xvt_win_dispatch_event(win, &key);
    char *text = clipboard_get_text_data(0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "new 1\nnew 2\n");
    // The text belongs to the caller and goes back through the clipboard's own release function.
    clipboard_free_gotten_data(text);
}

}  // namespace

#endif
