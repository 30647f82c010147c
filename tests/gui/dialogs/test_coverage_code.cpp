// The code coverage dialog on the recording back end with a symbol table of
// the test and the coverage words of the test: coverage off, a calculation
// run through, one stopped by a Stop press that waits in the event queue
// and then continued, modules without a known range, functions reaching
// past their module, the mean in the title and the function shown when its
// row is selected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gui/dialogs/coverage_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/res.h"
#include "tests/gui/testing/fake_interp.h"
#include "tests/symbols/symbols_testing.h"

namespace {

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }

std::map<uint32_t, uint32_t> vWords;  // coverage words by offset; 0 elsewhere
// Pairs of start and end, the end exclusive. Tests use them to check which words were asked for
// and how often.
std::vector<std::pair<uint32_t, uint32_t>> vRead;  // ranges read

// Takes the place of the real coverage reader. The end is exclusive, so 0x200 to 0x210 fills 16
// words, and words[0] belongs to start.
void ReadRange(ADRT start, ADRT end, uint32_t *words) {
    uint32_t s = OffsetFAdrt(start), e = OffsetFAdrt(end);
    vRead.push_back({s, e});
    for (uint32_t a = s; a < e; a++) {
        auto it = vWords.find(a);
        words[a - s] = it == vWords.end() ? 0 : it->second;
    }
}

// Here last is included, unlike the end of ReadRange: 0x100 to 0x10f marks 16 words.
void Executed(uint32_t first, uint32_t last) {
    for (uint32_t a = first; a <= last; a++)
        vWords[a] = 1;
}

// Each test starts with four modules in the symbol table and coverage switched on, but no dialog
// yet. Settings that the dialog reads on opening, such as coverage_is_on or the current module,
// are therefore changed before Open.
struct CodeCoverage : SymTest {
    GuiUp gui;
    WINDOW dlg = nullptr;
    CovReadRange savedReader = nullptr;
    std::vector<WIN_DEF> def;
    std::vector<std::string> texts;
    int alpha = 0, beta = 0, broken = 0;

    void SetUp() override {
        SymTest::SetUp();
        xvt_test_reset(false);
        gui.Enter();
        notify_set_visible(1);
        savedReader = covdlg_set_range_reader(ReadRange);
        vWords.clear();
        vRead.clear();
        SetBoolRes("coverage_is_on", 1);

        SymBuild b;
        // The end of a module is exclusive: 0x100 to 0x140 makes 64 words.
        alpha = b.module("alpha.c", P(0x100), P(0x140));
        b.function("fa", P(0x100), P(0x120));
        b.end_function();
        b.function("one", P(0x120), P(0x121));
        b.end_function();
        b.function("wide", P(0x130), P(0x160));  // reaches past its module
        b.end_function();
        b.end_module();
        beta = b.module("beta.c", P(0x200), P(0x210));
        b.function("fb", P(0x200), P(0x210));
        b.end_function();
        b.end_module();
        b.module("gamma.c", P(0x300), P(0x310));
        b.function("fg", P(0x300), P(0x310));
        b.end_function();
        b.end_module();
        broken = b.module("broken.c", P(0x400), P(0x410));
        b.end_module();
        build(b);
        // This copy of the builder stays with the fixture, so that a test can reach a module by
        // its number, as with built.mod(beta).
        built = b;
        // The module is built with a full range and then loses its end. It stays in the list, but
        // its share cannot be computed.
        built.mod(broken)->adrEnd = ADRT_NONE;
        // The old name is released with free, so the new one has to come from the heap as well,
        // hence strdup instead of the literal.
        free(v->sbProgram);
        v->sbProgram = strdup("prog.abs");
        v->pfdCur = built.mod(alpha);
        v->ppdCur = nullptr;

        // For alpha this gives 16 words here and 8 from the next line, 24 * 100 / 64 = 37 after
        // cutting the fraction.
        Executed(0x100, 0x10f);  // alpha: 24 of 64, fa 16 of 32
        Executed(0x138, 0x13f);  // wide: 8 of its 16 words inside alpha
        Executed(0x200, 0x20f);  // beta: all
        Executed(0x300, 0x303);  // gamma: 4 of 16
    }
    void TearDown() override {
        // A test may have closed the dialog itself, and a window must not be destroyed twice. It
        // is destroyed here if the window found by title is still the one that was opened.
        if (dlg && xvt_test_find_window("Code Coverage") == dlg)
            xvt_vobj_destroy(dlg);
        covdlg_set_range_reader(savedReader);
        DeleteRes("coverage_is_on");
        gui.Leave();
        xvt_test_reset(false);
        SymTest::TearDown();
    }
    // Builds the window from a definition in memory, so no resource file is needed. The texts are
    // static and def is a member, so both outlive this call. The entry with W_NONE ends the array.
    void Open() {
        static char title[] = "Code Coverage", empty[] = "";
        static char calc[] = "Calculate", stop[] = "Stop", close[] = "Close", help[] = "Help";
        def = {
            {0, W_MODELESS, RCT{0, 0, 380, 220}, title, 0, 0, 0},
            {0, WC_PUSHBUTTON, RCT{10, 10, 38, 100}, calc, 0, 0, 1},
            {0, WC_PUSHBUTTON, RCT{40, 10, 68, 100}, stop, 0, 0, 2},
            {0, WC_PUSHBUTTON, RCT{70, 10, 98, 100}, close, 0, 0, 3},
            {0, WC_PUSHBUTTON, RCT{100, 10, 128, 100}, help, 0, 0, 4},
            {0, WC_TEXT, RCT{130, 10, 152, 190}, empty, 0, 0, 6},
            {0, WC_LBOX, RCT{160, 10, 246, 190}, empty, 0, 0, 8},
            {0, WC_LBOX, RCT{280, 10, 366, 190}, empty, 0, 0, 10},
            {0, W_NONE, RCT{}, empty, 0, 0, 0},
        };
        dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, D_CODECOV_eh, 0);
        ASSERT_NE(dlg, nullptr);
    }
    // Calls the handler directly, past the event queue, so a press of Calculate returns when the
    // calculation has finished or was stopped.
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        D_CODECOV_eh(dlg, &ev);
    }
    std::vector<std::string> Rows(int id) {
        std::vector<std::string> rows;
        WINDOW list = dlg_ctl(dlg, id);
        char buf[256];
        for (int i = 0; list && i < xvt_list_count_all(list); i++)
            rows.push_back(xvt_list_get_elt(list, i, buf, sizeof buf) ? buf : "");
        return rows;
    }
    // The row of the named module or function: its tail after the name.
    std::string Tail(int id, const std::string &name) {
        for (const std::string &r : Rows(id))
            if (r.compare(0, name.size(), name) == 0 && r.size() > name.size() && r[name.size()] == ' ') {
                // The blank before the first visible character is kept and the rest of the padding
                // dropped, so the result does not depend on the list's width: "alpha.c    37%"
                // gives " 37%". A row counts as found when a blank follows the name, so "f" would
                // not match "fa".
                size_t at = r.find_first_not_of(' ', name.size());
                return at == std::string::npos ? "" : r.substr(at - 1);
            }
        return "<none>";
    }
    // Takes the first row that begins with name, selects it and then sends the event, so the
    // handler sees the new selection. A missing row fails the test and sends nothing.
    void SelectRow(int id, const std::string &name) {
        std::vector<std::string> rows = Rows(id);
        for (size_t i = 0; i < rows.size(); i++)
            if (rows[i].compare(0, name.size(), name) == 0) {
                xvt_list_set_sel(dlg_ctl(dlg, id), (int)i, true);
                Press(id);
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }
    SymBuild built;
};

TEST_F(CodeCoverage, WithCoverageOffOnlyTheNoteIsShown) {
    SetBoolRes("coverage_is_on", 0);
    Open();
    // Discards boxes raised up to here, so that the count below covers the press alone.
    xvt_test_boxes_take();
    Press(1);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("There is no coverage data available.")) << boxes[0];
    EXPECT_TRUE(vRead.empty());
    EXPECT_EQ("prog.abs      ---", dlg_text(dlg, 6));
    EXPECT_EQ(" --- ", Tail(8, "beta.c"));
}

TEST_F(CodeCoverage, ACalculationGivesEveryModuleItsShareAndTheTitleTheMean) {
    Open();
    // Modules in name order, the placeholder left out.
    std::vector<std::string> rows = Rows(8);
    // broken.c was built last but sorts second, which puts gamma.c in the last row.
    ASSERT_EQ(4u, rows.size()) << ::testing::PrintToString(rows);
    EXPECT_EQ(0u, rows[0].find("alpha.c"));
    EXPECT_EQ(0u, rows[3].find("gamma.c"));
    Press(1);
    EXPECT_EQ(" 37%", Tail(8, "alpha.c"));
    EXPECT_EQ(" 100%", Tail(8, "beta.c"));
    EXPECT_EQ(" 25%", Tail(8, "gamma.c"));
    EXPECT_EQ(" --- ", Tail(8, "broken.c"));  // unknown end: not computed, not in the mean
    // The mean is taken over the three computed modules: (37 + 100 + 25) / 3 = 54. Counting
    // broken.c as 0 would give 40.
    EXPECT_EQ("prog.abs       54%", dlg_text(dlg, 6));
    // With nothing left to compute, Calculate stays disabled too; after a stop it is enabled
    // again.
    EXPECT_FALSE(dlg_enabled(dlg, 1));
    EXPECT_FALSE(dlg_enabled(dlg, 2));
    EXPECT_TRUE(dlg_enabled(dlg, 3));
    // Every module's words were read once, none beyond the module.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0x100, 0x140}, {0x200, 0x210}, {0x300, 0x310}}),
              vRead);
    // The functions of the selected module fill list 10. For fa 16 of 32 words were executed. For
    // wide 8 of the 16 words up to 0x13f count; over its full 48 words the share would be 16%.
    SelectRow(8, "alpha.c");
    EXPECT_EQ(" 50%", Tail(10, "fa"));
    EXPECT_EQ(" 0%", Tail(10, "one"));  // one address
    EXPECT_EQ(" 50%", Tail(10, "wide"));  // only its words inside the module count
}

TEST_F(CodeCoverage, AStopWaitingInTheQueueEndsTheCalculationAndCalculateGoesOn) {
    v->pfdCur = built.mod(beta);  // beta.c: the selected module comes first
    Open();
    EVENT stop{};
    stop.type = E_CONTROL;
    stop.v.ctl.id = 2;
    stop.v.ctl.win = dlg_ctl(dlg, 2);
    // Queued before Calculate is pressed, because Press does not return until the calculation
    // ends. The stop takes effect after the first module, so beta.c gets its share and the other
    // two do not.
    xvt_test_queue_event(dlg, &stop);
    Press(1);
    EXPECT_EQ(" 100%", Tail(8, "beta.c"));
    EXPECT_EQ(" --- ", Tail(8, "alpha.c"));
    EXPECT_EQ(" --- ", Tail(8, "gamma.c"));
    // One finished module is not enough for a mean, so the title keeps its dashes until the
    // calculation is complete.
    EXPECT_EQ("prog.abs      ---", dlg_text(dlg, 6));
    EXPECT_TRUE(dlg_enabled(dlg, 1));
    EXPECT_FALSE(dlg_enabled(dlg, 2));
    EXPECT_EQ(1u, vRead.size());
    // Goes on with the modules that have no share yet and keeps the 100% of beta.c, which still
    // enters the mean.
    Press(1);
    EXPECT_EQ(" 37%", Tail(8, "alpha.c"));
    EXPECT_EQ(" 25%", Tail(8, "gamma.c"));
    EXPECT_EQ("prog.abs       54%", dlg_text(dlg, 6));
    EXPECT_EQ(3u, vRead.size());  // beta.c was not read again
}

TEST_F(CodeCoverage, SelectingAFunctionShowsItsCodeOnce) {
    fake_interp::Scope fake;
    Open();
    SelectRow(8, "gamma.c");
    SelectRow(10, "fg");
    // Selecting the same row again must not send a second command, so a single line is expected
    // below.
    SelectRow(10, "fg");
    EXPECT_EQ((std::vector<std::string>{"0x300 ei"}), fake.interp.lines);
}

TEST_F(CodeCoverage, UnknownControlsAreReportedAndTheWindowCloses) {
    Open();
    xvt_test_boxes_take();
    Press(55);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Unrecognized control in \"D_CODECOV\"", boxes[0]);
    EVENT close{};
    close.type = E_CLOSE;
    D_CODECOV_eh(dlg, &close);
    EXPECT_EQ(nullptr, xvt_test_find_window("Code Coverage"));
    // The handler has already destroyed the window, so TearDown must not look at this handle
    // again.
    dlg = nullptr;
}

}  // namespace
