// The breakpoint dialog's faces without a display: which controls each face
// leaves usable, fields typed into the working copy, the advanced dialogs'
// values stored at OK, and the symbol browser's name reaching the address.
#include "tests/gui/dialogs/bpdlg_testing.h"

#include <cstring>

namespace {

using namespace bpdlg_testing;
using Ids = std::vector<int>;

// FakeKdi reads this at call time, so a test can change the answer between two calls. SetUp puts
// it back to 0 and the mask to -1, but not vBrowserName: a test that sets a name clears it at its
// end.
int vKdi = 0;
int FakeKdi() { return vKdi; }
std::string vBrowserName;
int vBrowserMask = -1;
// Records the kind before looking at the name, so the mask can be checked even when no name is
// chosen. The name goes out as a heap copy, separate from vBrowserName; an empty name gives null,
// as if nothing was picked.
char *FakeBrowser(long, const char *, int kind, int) {
    vBrowserMask = kind;
    return vBrowserName.empty() ? nullptr : strdup(vBrowserName.c_str());
}

// Both hooks are process-wide function pointers, so the fixture keeps the old ones and puts them
// back; otherwise later tests would still call the fakes.
struct BpFace : BpDlg {
    int (*savedKdi)(void) = nullptr;
    char *(*savedBrowser)(long, const char *, int, int) = nullptr;
    void SetUp() override {
        BpDlg::SetUp();
        savedKdi = bp_kdi_loaded;
        savedBrowser = bp_symbol_browser;
        bp_kdi_loaded = FakeKdi;
        bp_symbol_browser = FakeBrowser;
        vKdi = 0;
        vBrowserMask = -1;
    }
    void TearDown() override {
        bp_kdi_loaded = savedKdi;
        bp_symbol_browser = savedBrowser;
        BpDlg::TearDown();
    }
    // Changes page through the dialog's own control event, with the page as its item, so the list
    // and current breakpoint follow as they would on a click.
    void Page(int page) { Control(12005, page); }
    // The assertion returns from this helper only: after a refused value the test is marked failed
    // but runs on.
    void Type(int page, int id, const char *text) { ASSERT_TRUE(bp_face_changed(ctx, page, id, text)); }
    // Calls the face's handler directly with a null widget, so it suits only paths that need no
    // window. The event carries ctx, so Open must have run first.
    int FaceEvent(rgui_event_handler_t handler, int type, int id = 0) {
        rgui_event_t ev{};
        ev.type = type;
        ev.id = static_cast<int16_t>(id);
        ev.context = ctx;
        return handler(nullptr, &ev);
    }
};

TEST_F(BpFace, EachFaceEnablesByTemplateOrdinaryAndInternal) {
    Open();
    // Indexed by page number below, so the order must stay that of the pages: code 0, data 1,
    // instructions 2, cycles 3, time 4, sequence 5.
    bp_breakpoint_t *ordinary[6] = {Work("code", {"addr=L1"}), Work("data", {"addr=L2"}),
                                    Work("instructions", {"value=5"}), Work("cycles", {"value=5"}),
                                    Work("time", {"value=5"}), Work("sequence", {"value=(0)"})};
    bp_breakpoint_t *internal = Work("code", {"addr=L3", "internal=step"});
    // Makes sure "step" reads as a true flag; if it did not, this would be an ordinary code
    // breakpoint and the empty sets below would fail for the wrong reason.
    ASSERT_GT(bp_breakpoint_get_bool_option(internal, "internal"), 0);
    struct Case {
        int page, kdi;
        // Control ids expected to be usable for the blank template, an ordinary breakpoint of the
        // page's type and an internal one. The debugger flag matters only for ordinary breakpoints
        // on pages 0 and 1, where it adds control 6: {3, 4, 5, 7} becomes {3, 4, 5, 6, 7}.
        Ids templ, plain, internal;
    } cases[] = {
        {0, 0, {3, 4}, {3, 4, 5, 7}, {}},       {0, 1, {3, 4}, {3, 4, 5, 6, 7}, {}},
        {1, 0, {3, 4}, {3, 4, 5, 7}, {}},       {1, 1, {3, 4}, {3, 4, 5, 6, 7}, {}},
        {2, 0, {3}, {3, 4, 5, 6}, {}},          {3, 0, {3}, {3, 4, 5, 6}, {}},
        {4, 0, {3}, {3, 4, 5, 6}, {}},          {5, 0, {3, 4}, {3, 4, 5, 6}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " kdi " << c.kdi);
        vKdi = c.kdi;
        EXPECT_EQ(bp_face_enabled(c.page, ctx->templ, true), c.templ);
        EXPECT_EQ(bp_face_enabled(c.page, ordinary[c.page], false), c.plain);
        EXPECT_EQ(bp_face_enabled(c.page, internal, false), c.internal);
    }
}

TEST_F(BpFace, AnAddressTypedIntoTheTemplateMakesABreakpointAndANewBlankLine) {
    struct Case {
        int page;
        const char *line;
    } cases[] = {{0, "ENA CODE L1 "}, {1, "ENA DATA L1 "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        Open();
        Page(c.page);
        // Typing turns the template itself into the breakpoint and puts a new template behind it.
        // The old pointer is kept to show this: it must now be the current breakpoint and no
        // longer the template, and the list grows from one line to two.
        bp_breakpoint_t *was = ctx->templ;
        Type(c.page, 4, "L1");
        EXPECT_EQ(ctx->current, was);
        EXPECT_NE(ctx->templ, was);
        ASSERT_EQ(ctx->lines.size(), 2u);
        // Searching backwards from position 0 can match only there, so this is a prefix test; what
        // follows the address on the line is left open.
        EXPECT_EQ(ctx->lines[0].rfind(c.line, 0), 0u) << ctx->lines[0];
        EXPECT_EQ(ctx->lines[1], "    ");
        EXPECT_EQ(bp_face_enabled(c.page, ctx->current, false), (Ids{3, 4, 5, 7}));
        // The name field then names it on its line, no new line follows.
        Type(c.page, 5, "here");
        EXPECT_EQ(ctx->lines.size(), 2u);
        EXPECT_NE(ctx->lines[0].find("here"), std::string::npos) << ctx->lines[0];
    }
}

TEST_F(BpFace, ANewAddressKeepsADisabledBreakpointDisabledAndOkIssuesTheFields) {
    bp_breakpoint_t *b = Live("code", {"addr=L1", "enabled=false"});
    Open(b);
    Type(0, 4, "L7");
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the
    // digits of "0001" would become part of the \x01 escape.
    Type(0, 6, "0000\x01" "0001");
    // The live breakpoint still has its old values here, so it serves as the reference for the
    // edited working copy.
    EXPECT_EQ(Opt(ctx->current, "enabled"), Opt(b, "enabled"));
    EXPECT_EQ(ctx->lines[0].rfind("DIS CODE L7 ", 0), 0u) << ctx->lines[0];
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    Lines issued = Issued();
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_NE(issued[0].find("addr=L7"), std::string::npos) << issued[0];
    // Being disabled was not changed, so it must not be sent again; only the address and the task
    // id belong in the one command.
    EXPECT_EQ(issued[0].find("enabled"), std::string::npos) << issued[0];
    // A control character typed reaches the option as a blank.
    EXPECT_NE(issued[0].find("task_id=0000 0001"), std::string::npos) << issued[0];
}

TEST_F(BpFace, TheSymbolButtonFillsTheAddressOfItsPagesFace) {
    struct Case {
        int page, mask;
        rgui_event_handler_t handler;
        const char *line;
    } cases[] = {{0, 198, handle_code_tab_entries, "ENA CODE main "}, {1, 254, handle_data_tab_entries, "ENA DATA main "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        Open();
        Page(c.page);
        vBrowserName = "main";
        // Control 3 is the symbol button. The fake answers at once, so the name is already in the
        // working copy when the handler returns.
        FaceEvent(c.handler, M_CONTROL, 3);
        EXPECT_EQ(vBrowserMask, c.mask);
        EXPECT_EQ(Opt(ctx->current, "addr"), "main");
        EXPECT_EQ(ctx->lines[0].rfind(c.line, 0), 0u) << ctx->lines[0];
        // A name the command line could not carry never reaches the field.
        Open();
        Page(c.page);
        vBrowserName = "a b";
        FaceEvent(c.handler, M_CONTROL, 3);
        // A refused name leaves the template current: "a b" must not even create a breakpoint, let
        // alone store an address.
        EXPECT_EQ(ctx->current, ctx->templ);
        EXPECT_EQ(Opt(ctx->current, "addr"), "");
    }
    // SetUp does not reset the name, so without this "a b" would stay for later tests.
    vBrowserName.clear();
}

TEST_F(BpFace, FaceEventsTheyDoNotTakeOnlyTrace) {
    Open();
    struct Case {
        rgui_event_handler_t handler;
        int type, id;
        const char *trace;
    } cases[] = {
        {handle_code_tab_entries, M_CONTROL, 9, "code_tab: M_CONTROL for (9)\n"},
        {handle_code_tab_entries, M_NONE, 0, ""},
        {handle_data_tab_entries, M_NONE, 0, "data_tab: M_NONE event\n"},
        {handle_cycles_tab_entries, M_CONTROL, 9, "handle_cycles_tab_entries: No code to process M_CONTROL for (9)\n"},
        {handle_timer_tab_entries, M_CONTROL, 9, "timer_tab: M_CONTROL for (9)\n"},
        {handle_instr_tab_entries, M_CLOSE, 0, "instr_tab: M_CLOSE event\n"},
        {handle_seq_tab_entries, M_CONTROL, 9, "seq_tab: M_CONTROL for (9)\n"},
    };
    for (const Case &c : cases) {
        // Emptied each round so that the exact comparison sees the text of one event. The handlers
        // differ: for M_NONE the code face writes nothing while the data face writes a line.
        vTrace.clear();
        FaceEvent(c.handler, c.type, c.id);
        EXPECT_EQ(vTrace, c.trace);
    }
}

TEST_F(BpFace, TheCountFacesShowUnsetValuesEmptyAndTypedOnesOnTheLine) {
    // Each type has its own text for a value not set, "0" for the two counts and "0.0" for the
    // timer, and the face shows both as an empty field. For cycles, "100" gives the line "ENA CYC
    // 100 ", and typing "0" afterwards empties the field again.
    struct Case {
        int page;
        const char *type, *unset;
    } cases[] = {{2, "INSTR", "0"}, {3, "CYC", "0"}, {4, "TIME", "0.0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        Open();
        Page(c.page);
        EXPECT_EQ(bp_count_face_value(c.page, ctx->templ), "");
        Type(c.page, 3, "100");
        EXPECT_EQ(bp_count_face_value(c.page, ctx->current), "100");
        EXPECT_EQ(ctx->lines[0].rfind(std::string("ENA ") + c.type + " 100 ", 0), 0u) << ctx->lines[0];
        EXPECT_EQ(ctx->lines.size(), 2u);
        Type(c.page, 3, c.unset);
        EXPECT_EQ(bp_count_face_value(c.page, ctx->current), "");
        // The absolute box disables the advanced dialog's counts.
        EXPECT_TRUE(bp_advanced_load(196 + c.page, ctx->current).counts_enabled);
        Type(c.page, 4, "1");
        EXPECT_FALSE(bp_advanced_load(196 + c.page, ctx->current).counts_enabled);
    }
}

TEST_F(BpFace, TheAdvancedDataDialogStoresTheAccessKind) {
    struct Case {
        bool read, write;
        const char *stored;
    } cases[] = {{true, true, "rw"}, {true, false, "r"}, {false, true, "w"}, {false, false, ""}};
    bp_breakpoint_t *b = Live("data", {"addr=L1", "access_type=w"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Opening again gives a fresh working copy of the live breakpoint, which stays write-only,
        // so each round starts from the same flags whatever the round before stored.
        Open(b);
        BpAdvanced a = bp_advanced_load(196, ctx->current);
        EXPECT_FALSE(a.read);
        EXPECT_TRUE(a.write);
        a.read = c.read;
        a.write = c.write;
        ASSERT_TRUE(bp_advanced_store(ctx, a));
        EXPECT_EQ(Opt(ctx->current, "access_type"), c.stored);
        BpAdvanced back = bp_advanced_load(196, ctx->current);
        EXPECT_EQ(back.read, c.read);
        EXPECT_EQ(back.write, c.write);
    }
}

TEST_F(BpFace, TheAdvancedCodeDialogStoresCountsFlagsMethodAndCommands) {
    bp_breakpoint_t *b = Live("code", {"addr=L1", "count=5"});
    Open(b);
    BpAdvanced a = bp_advanced_load(194, ctx->current);
    EXPECT_EQ(a.count, "5");
    EXPECT_EQ(a.method, bp_breakpoint_get_int_option(ctx->current, "method"));
    // Were the method already 1, setting it would change nothing and the command below would lack
    // its method part.
    ASSERT_NE(a.method, 1);
    EXPECT_FALSE(a.address.empty());
    a.reset_count = "7";
    a.temporary = true;
    a.method = 1;
    a.commands = "cont";
    ASSERT_TRUE(bp_advanced_store(ctx, a));
    ASSERT_EQ(bp_dialog_apply(ctx), 1);
    // Only changed options are sent: count=5 was loaded and stored unaltered, so it is missing.
    // Method 1 is written as "software" and the commands are put in braces.
    EXPECT_EQ(Issued(), (Lines{"break set 0, reset_count=7, temporary=true, method=software, commands={cont}"}));
}

TEST_F(BpFace, CountsOutsideTheSpinRangeAreRefusedAtOk) {
    bp_breakpoint_t *b = Live("cycles", {"value=10"});
    // The accepted range is 1 to 32767, so "0" and "32768" lie just outside it. The others are no
    // number, nothing at all, a number with a tail, a negative one and one too large for 32 bits.
    for (const char *typed : {"0", "32768", "abc", "", "5x", "-3", "99999999999"}) {
        SCOPED_TRACE(typed);
        Open(b);
        BpAdvanced a = bp_advanced_load(199, ctx->current);
        a.count = typed;
        a.temporary = true;
        // Takes away boxes left from before, so the count after the store is that of this refusal
        // alone.
        xvt_test_boxes_take();
        EXPECT_FALSE(bp_advanced_store(ctx, a));
        EXPECT_EQ(xvt_test_boxes_take().size(), 1u);
        // The valid temporary flag was set along with the bad count; that it is still 0 shows a
        // refused store writes nothing, not even the good fields.
        EXPECT_EQ(bp_breakpoint_get_bool_option(ctx->current, "temporary"), 0);
    }
    Open(b);
    BpAdvanced a = bp_advanced_load(199, ctx->current);
    // The upper limit itself is accepted, and blanks around the number do not matter.
    a.count = " 32767 ";
    EXPECT_TRUE(bp_advanced_store(ctx, a));
    EXPECT_EQ(bp_breakpoint_get_int_option(ctx->current, "count"), 32767);
}

}  // namespace
