// The data coverage dialog on the recording back end with a symbol table
// and coverage words of the test: the access flags of globals and of a
// module's statics, the filter by prefix under the case mode, a list shown
// again without a second symbol walk, the run-time library's stack and heap
// areas scanned (or left empty without its module) and an overlong filter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/dialogs/coverage_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/util.h"
#include "tests/symbols/symbols_testing.h"

namespace {

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }
ADRT X(uint32_t off) { return AdrtFMemSpaceOffset(2, off); }

// Coverage words by address. An address without an entry reads as 0, which the dialog shows as
// "---". The map is shared by the whole run, so SetUp empties it.
std::map<ADRT, uint32_t> vWords;
// Goes up by one for each range read, so a test can tell a list that was computed again from one
// that was merely shown again.
int vRangeReads = 0;

// Stands in for the coverage memory. The end is exclusive and words[0] belongs to start, so start
// 0x10 and end 0x13 fill three words. The index uses offsets alone, so both ends must lie in the
// same memory space.
void ReadRange(ADRT start, ADRT end, uint32_t *words) {
    vRangeReads++;
    // Looking with count first keeps a plain read from inserting empty entries into the map.
    for (ADRT a = start; OffsetFAdrt(a) < OffsetFAdrt(end); a = AdrtAddOffset(a, 1))
        words[OffsetFAdrt(a) - OffsetFAdrt(start)] = vWords.count(a) ? vWords[a] : 0;
}
uint32_t ReadWord(ADRT a) { return vWords.count(a) ? vWords[a] : 0; }

// Joins the symbol-table fixture with a dialog built in memory. A test calls Build for symbols and
// words, then Open, then presses controls and compares the rows. Build must come first, because
// Calculate works on the symbols and on the current module that it sets.
struct DataCoverage : SymTest {
    GuiUp gui;
    WINDOW dlg = nullptr;
    CovReadRange savedRange = nullptr;
    CovReadWord savedWord = nullptr;
    std::vector<WIN_DEF> def;
    SymBuild built;
    int mainMod = 0;
    unsigned char savedCase = 0;

    void SetUp() override {
        SymTest::SetUp();
        xvt_test_reset(false);
        gui.Enter();
        notify_set_visible(1);
        history_init_admin();
        // Each setter returns the reader it replaces, which TearDown puts back so that later tests
        // are not left with these fakes.
        savedRange = covdlg_set_range_reader(ReadRange);
        savedWord = covdlg_set_word_reader(ReadWord);
        savedCase = vcaseMod;
        vWords.clear();
        vRangeReads = 0;
    }
    void TearDown() override {
        // A test that stopped at a failed assertion leaves its dialog open. The lookup by title
        // confirms that the handle still names a live window before it is destroyed.
        if (dlg && xvt_test_find_window("Probe") == dlg)
            xvt_vobj_destroy(dlg);
        covdlg_set_range_reader(savedRange);
        covdlg_set_word_reader(savedWord);
        vcaseMod = savedCase;
        gui.Leave();
        xvt_test_reset(false);
        SymTest::TearDown();
    }
    // Makes one module with two statics, and three globals outside it. With withLc it adds the
    // library module, whose four symbols bound the stack area 0x100 to 0x1ff and the heap area
    // 0x200 to 0x2ff.
    void Build(bool withLc) {
        SymBuild b;
        mainMod = b.module("main.c", P(0x100), P(0x200));
        b.function("main", P(0x100), P(0x200));
        b.line(1, 0);
        b.end_function();
        b.static_var("s_hidden", X(0x40));
        b.static_var("s_seen", X(0x41));
        b.end_module();
        if (withLc) {
            b.module("F_lc_", P(0x300), P(0x310), true);
            b.global("F_lc_bs", X(0x100));
            b.global("F_lc_es", X(0x1ff));
            b.global("F_lc_bh", X(0x200));
            b.global("F_lc_eh", X(0x2ff));
            b.end_module();
        }
        b.global("gcount", X(0x10));
        b.global("gflag", X(0x11));
        b.global("Gother", X(0x12));
        build(b);
        built = b;
        // The statics choice lists the module selected here.
        v->pfdCur = built.mod(mainMod);
        // Gother at 0x12 and s_hidden at 0x40 get no word on purpose, so each list also has a row
        // without any access.
        vWords[X(0x10)] = 4;  // written
        vWords[X(0x11)] = 2;  // read
        vWords[X(0x41)] = 8;  // all three
    }
    void Open() {
        // The definition holds plain pointers to these texts and lives on in the fixture after
        // Open returns, so the arrays are static.
        static char title[] = "Probe", empty[] = "";
        def = {{0, W_MODELESS, RCT{0, 0, 400, 400}, title, 0, 0, 0}};
        // The running top edge of the next control: a 20-high control advances it by 22, so the
        // first button spans 0 to 20 and the second 22 to 42.
        short y = 0;
        for (int id : {1, 2, 3, 4})
            def.push_back({0, WC_PUSHBUTTON, RCT{y, 0, (short)(y + 20), 80}, empty, 0, 0, id}), y += 22;
        for (int id : {10, 11, 12, 13, 14, 15})
            def.push_back({0, WC_TEXT, RCT{y, 0, (short)(y + 20), 80}, empty, 0, 0, id}), y += 22;
        for (int id : {17, 18})
            def.push_back({0, WC_RADIOBUTTON, RCT{y, 0, (short)(y + 20), 80}, empty, 0, 0, id}), y += 22;
        def.push_back({0, WC_EDIT, RCT{y, 0, (short)(y + 20), 200}, empty, 0, 0, 20}), y += 22;
        def.push_back({0, WC_LBOX, RCT{y, 0, (short)(y + 60), 200}, empty, 0, 0, 22}), y += 62;
        def.push_back({0, WC_LBOX, RCT{y, 0, (short)(y + 60), 390}, empty, 0, 0, 25});
        // The W_NONE entry ends the definition; the opener is given no count.
        def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
        dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, D_DATACOV_eh, 0);
        ASSERT_NE(dlg, nullptr);
        // Drops any box raised while opening, so that a test counts just those it causes itself.
        xvt_test_boxes_take();
    }
    // Calls the handler directly with the event a click would send, so the result is ready when
    // Press returns.
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        D_DATACOV_eh(dlg, &ev);
    }
    // Setting the text is followed by a control event for the field, as typing into it would
    // cause.
    void Filter(const std::string &text) {
        dlg_set_text(dlg, 20, text.c_str());
        Press(20);
    }
    // An unreadable row becomes an empty string instead of being dropped, so the number of rows
    // stays right. A missing list gives no rows.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        WINDOW list = dlg_ctl(dlg, 25);
        char buf[256];
        for (int i = 0; list && i < xvt_list_count_all(list); i++)
            rows.push_back(xvt_list_get_elt(list, i, buf, sizeof buf) ? buf : "");
        return rows;
    }
    // Clearing the handle keeps TearDown from destroying the window a second time.
    void Close() {
        xvt_vobj_destroy(dlg);
        dlg = nullptr;
    }
};

TEST_F(DataCoverage, GlobalsShowTheirAccessesAndTheAreasStayEmptyWithoutTheLibrary) {
    Build(false);
    Open();
    Press(17);
    Filter("");
    Press(1);
    // Capitals sort before small letters, so Gother leads. Word 4 at 0x10 gives "-w-" and word 2
    // at 0x11 gives "r--".
    EXPECT_EQ((std::vector<std::string>{" --- Gother", " -w- gcount", " r-- gflag"}), Rows());
    for (int id : {10, 11, 12, 13, 14, 15})
        EXPECT_EQ("", dlg_text(dlg, id)) << id;
    EXPECT_TRUE(dlg_enabled(dlg, 1));
    Close();
}

// With case mode 0 the filter "g" leaves out Gother and "GC" finds nothing; with 32 both match
// regardless of case.
TEST_F(DataCoverage, TheFilterIsAPrefixUnderTheCaseMode) {
    Build(false);
    struct {
        unsigned char casemod;
        const char *filter;
        std::vector<std::string> rows;
    } cases[] = {
        {0, "g", {" -w- gcount", " r-- gflag"}},
        {32, "g", {" --- Gother", " -w- gcount", " r-- gflag"}},
        {0, "GC", {}},
        {32, "GC", {" -w- gcount"}},
    };
    for (const auto &c : cases) {
        vcaseMod = c.casemod;
        Open();  // a new opening computes afresh
        Press(17);
        Filter(c.filter);
        Press(1);
        EXPECT_EQ(c.rows, Rows()) << c.filter << " " << (int)c.casemod;
        Close();
    }
}

TEST_F(DataCoverage, TheSameChoiceAndFilterShowTheListAgainWithoutAWalk) {
    Build(false);
    Open();
    Press(17);
    Filter("g");
    Press(1);
    // The count after the first Calculate is the mark: an unchanged choice and filter must leave
    // it alone, a changed filter must raise it.
    int reads = vRangeReads;
    ASSERT_GT(reads, 0);
    Press(1);
    EXPECT_EQ(reads, vRangeReads);
    EXPECT_EQ(2u, Rows().size());
    Filter("gc");
    Press(1);
    EXPECT_GT(vRangeReads, reads);
    EXPECT_EQ((std::vector<std::string>{" -w- gcount"}), Rows());
    Close();
}

TEST_F(DataCoverage, StaticsOfTheSelectedModule) {
    Build(false);
    Open();
    Press(18);
    Filter("");
    Press(1);
    // Word 8 at 0x41 sets all three letters for s_seen.
    EXPECT_EQ((std::vector<std::string>{" --- s_hidden", " rwx s_seen"}), Rows());
    Press(17);  // back to the globals for the next tests of this run
    Close();
}

// The used stack word at 0x180 becomes the stack's reach in control 14, and the used heap word at
// 0x240 the heap's in control 15. Controls 10, 12 and 13 show the bounds taken from the library's
// symbols.
TEST_F(DataCoverage, TheStackIsScannedUpAndTheHeapDown) {
    Build(true);
    vWords[X(0x180)] = 4;  // the stack reached 0x180
    vWords[X(0x240)] = 2;  // the heap came down to 0x240
    Open();
    Press(17);
    Filter("");
    Press(1);
    EXPECT_EQ(SbFAdr(X(0x100)), dlg_text(dlg, 10));
    EXPECT_EQ(SbFAdr(X(0x1ff)), dlg_text(dlg, 12));
    EXPECT_EQ(SbFAdr(X(0x180)), dlg_text(dlg, 14));
    EXPECT_EQ(SbFAdr(X(0x2ff)), dlg_text(dlg, 13));
    EXPECT_EQ(SbFAdr(X(0x240)), dlg_text(dlg, 15));
    Close();
}

TEST_F(DataCoverage, AStopWaitingInTheQueueEndsTheStackScanAndTheNextCalculateScansAgain) {
    Build(true);
    vWords[X(0x180)] = 4;
    Open();
    Press(17);
    Filter("");
    EVENT stop{};
    stop.type = E_CONTROL;
    stop.v.ctl.id = 2;
    stop.v.ctl.win = dlg_ctl(dlg, 2);
    // The stop is queued before Calculate starts, so the scan meets it when it looks at the queue.
    // Press would deliver it too early, with no scan running.
    xvt_test_queue_event(dlg, &stop);
    Press(1);
    EXPECT_EQ("", dlg_text(dlg, 14));  // stopped: no result
    EXPECT_EQ(SbFAdr(X(0x200)), dlg_text(dlg, 15));  // the heap scan ran: nothing used
    EXPECT_TRUE(dlg_enabled(dlg, 1));
    EXPECT_FALSE(dlg_enabled(dlg, 2));
    // The queued stop is used up, so this run completes, although choice and filter are the same
    // as before.
    Press(1);
    EXPECT_EQ(SbFAdr(X(0x180)), dlg_text(dlg, 14));
    Close();
}

TEST_F(DataCoverage, AnOverlongFilterIsRefusedAndNothingIsComputed) {
    Build(false);
    Open();
    // 64 characters are too many for the filter. The refusal comes before any coverage is read,
    // hence one box, no rows and no range reads.
    Filter(std::string(64, 'g'));
    Press(1);
    EXPECT_EQ(1u, xvt_test_boxes_take().size());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(0, vRangeReads);
    // No control has the id 77, so the handler falls through to its report.
    Press(77);
    EXPECT_EQ((std::vector<std::string>{"Unrecognized control in \"D_DATACOV\""}), xvt_test_boxes_take());
    Close();
}

}  // namespace
