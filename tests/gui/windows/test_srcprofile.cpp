// The source window's profile column after a profiling run of the demo in
// our simulator: what each display mode writes beside a line or an
// instruction, checked against what the demo does (how often its loops
// run) and against the other modes, and the column's refresh drawing the
// same texts as the paint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/profile.h"
#include "gui/windows/source/srcwin.h"
#include "instrument/bind.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"
#include "tests/gui/windows/reg_testing.h"
#include "tests/testing/demo_run.h"

#ifdef SIM_LIBRARY

namespace {

struct SrcProfile : RegWin {
    WINDOW win = nullptr;
    SymModule *demo = nullptr;
    const char *file = nullptr;
    DigdiEntryTableT saved{};

    void SetUp() override {
        RegWin::SetUp();
        if (HasFatalFailure())
            return;
        // The drawing is logged from here on.
        xvt_test_reset(true);
        gui.Enter();
        saved = DigdiEntryTable;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        ASSERT_EQ(gdi_DiGdiGetFeatures(&v->features), DI_OK);
        bp_qpk_init_admin(v);
        SymProcedure *main = sym_search_function_by_name(v, "main");
        ASSERT_NE(main, nullptr);
        demo = sym_search_module_by_address(v, main->adr);
        file = sym_search_srcfile_by_module_address(v, demo, main->adr);
        ASSERT_NE(file, nullptr);
        // demo.c lies beside demo.abs.
        InstallSrcSearchPath(DemoBuildDir().c_str());
        SetRes("profiling_is_on", "FALSE");
        EnableProfiling();
        SER se{};
        ASSERT_EQ(sym_search_global(v, "F_exit", &se), 1);
        RunDemoTo(se.adr);
        SrcWinServicesReset();
        SetBoolRes("source_display_profiling", 1);
    }
    void TearDown() override {
        if (saved.DiGdiOpen)
            DigdiEntryTable = saved;
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        ResetSrcViewState();
        free(src.window_title);
        src = SrcWinState{};
        if (v && v->bpAdmin) {
            bp_admin_destroy(v->bpAdmin);
            v->bpAdmin = nullptr;
        }
        // The record outlives the fixture: the next tests find no instrument's features.
        if (v)
            v->features = DiFeaturesT{};
        DeleteRes("profiling_is_on");
        ResetSrcSearchPath();
        RegWin::TearDown();
    }
    ADRT LineStart(int32_t line) { return sym_get_adrs_of_src_line_in_srcfile(v, demo, file, line); }
    // The window in a view, around source line 25 or its first address, in
    // profile mode `mode`, painted once.
    void Open(int view, int mode) {
        SetIntRes("source_profile_display_mode", mode);
        src.view_mode = view;
        win = reinterpret_cast<WINDOW>(invoke_win503(nullptr, 1));
        ASSERT_NE(win, nullptr);
        // Tall enough for every line of the demo's functions.
        RCT r{};
        xvt_rect_set(&r, 0, 0, 700, 760);
        xvt_vobj_move(win, &r);
        xvt_vobj_set_visible(win, true);
        ASSERT_TRUE(src.profiling_display);
        ASSERT_EQ(src.profile_mode, mode);
        if (view == 0) {
            ASSERT_EQ(OpenIfdSource(demo, file), 1);
            XXShowSource(demo, file);
            XXSetViewPosition(25, 0);
        } else {
            XXExposeTxt(-1, LineStart(20), 1);
        }
        xvt_dwin_update(win);
    }
    // The profile texts in the log by row: the texts drawn at the column.
    std::map<int, std::string> Column(const std::vector<std::string> &log) {
        std::map<int, std::string> rows;
        char x[32];
        snprintf(x, sizeof x, " (%d,", src.profile_x);
        for (const std::string &l : log) {
            size_t at = l.find(x);
            if (l.rfind("text ", 0) != 0 || at == std::string::npos)
                continue;
            int y = atoi(l.c_str() + at + strlen(x));
            size_t q = l.find('"');
            std::string text = l.substr(q + 1, l.size() - q - 2);
            int row = (y + 1 + src.font_descent - src.text_top) / src.line_height - 1;
            rows[row] = text;
        }
        return rows;
    }
    // The texts of a full repaint, by source line (source view) or by cache
    // index.
    std::map<int, std::string> Painted() {
        xvt_test_log_take();
        invalidate_win(win);
        xvt_dwin_update(win);
        std::map<int, std::string> byLine;
        for (auto &[row, text] : Column(xvt_test_log_take()))
            byLine[src.window_type == 0 ? src.first_line + row : src.asm_first_visible + row] = text;
        return byLine;
    }
    // The lines of a function that have code.
    std::vector<int> LinesOf(const char *name) {
        SymProcedure *pd = sym_search_function_by_name(v, name);
        std::vector<int> lines;
        for (int l = 1; l <= 60; l++) {
            ADRT a = LineStart(l);
            if (sym_HLL_line_has_code(v, demo, file, l) && sym_search_function_by_address(v, a) == pd)
                lines.push_back(l);
        }
        return lines;
    }
    static double Number(const std::string &t) { return strtod(t.c_str(), nullptr); }
};

TEST_F(SrcProfile, CountsAreHowOftenTheLinesRanAndLinesWithoutCodeGetNothing) {
    Open(0, 3);
    ASSERT_LE(src.first_line, 15);
    ASSERT_GE(src.first_line + src.lines_in_view - 1, 36);
    std::map<int, std::string> texts = Painted();
    // square is called 28 times by the loop and once by main; the loop body
    // runs 0 + 1 + ... + 7 times, fill_table's 8 times.
    struct Case {
        int line;
        const char *text;
    } const cases[] = {{17, "    29"}, {25, "    28"}, {33, "     8"}};
    for (const Case &c : cases)
        EXPECT_EQ(texts[c.line], c.text) << c.line;
    for (int line = src.first_line; line < src.first_line + src.lines_in_view && line <= src.shown_line_count;
         line++) {
        bool code = sym_HLL_line_has_code(v, demo, file, line) != 0;
        EXPECT_EQ(texts.count(line) != 0, code) << line;
    }
}

TEST_F(SrcProfile, PercentagesOfTheFunctionAddUpToItAndOfTheProgramStayBelow) {
    Open(0, 1);
    std::map<int, std::string> ofFunction = Painted();
    src.profile_mode = 0;
    std::map<int, std::string> ofProgram = Painted();
    src.profile_mode = 2;
    std::map<int, std::string> times = Painted();
    double programSum = 0;
    for (const char *name : {"square", "sum_squares", "fill_table"}) {
        SCOPED_TRACE(name);
        std::vector<int> lines = LinesOf(name);
        ASSERT_FALSE(lines.empty());
        double sum = 0, timeSum = 0;
        for (int l : lines) {
            ASSERT_EQ(ofFunction[l].back(), '%') << l << " [" << ofFunction[l] << "]";
            sum += Number(ofFunction[l]);
            timeSum += Number(times[l]);
            programSum += Number(ofProgram[l]);
            // A share of the program is a smaller share than of its function.
            EXPECT_LT(Number(ofProgram[l]), Number(ofFunction[l]) + 0.001) << l;
        }
        EXPECT_NEAR(sum, 100.0, 0.01 * static_cast<double>(lines.size()));
        // The absolute times divide the function as the percentages do.
        ASSERT_GT(timeSum, 0);
        for (int l : lines)
            EXPECT_NEAR(Number(times[l]) / timeSum * 100.0, Number(ofFunction[l]), 1.0) << l;
    }
    EXPECT_GT(programSum, 0);
    EXPECT_LT(programSum, 100.0);
    // Every text fits the column the paint made for it.
    for (auto &[line, text] : times)
        EXPECT_LE(xvt_dwin_get_text_width(win, text.c_str(), -1), src.profile_width) << line;
}

TEST_F(SrcProfile, InstructionViewsCountByAddressAndSkipTheMixedViewsSourceLines) {
    for (int view : {2, 1}) {
        SCOPED_TRACE(view);
        Open(view, 3);
        std::map<int, std::string> texts = Painted();
        int rows = 0;
        for (int i = src.asm_first_visible; i < src.asm_first_visible + src.lines_in_view; i++) {
            AsmCacheNode *n = AsmNodeAtIndex(i);
            if (!n)
                break;
            rows++;
            EXPECT_EQ(texts.count(i) != 0, n->address != ADRT_NONE) << i;
        }
        EXPECT_GT(rows, 10);
        int at = AsmIndexOfAddress(LineStart(25));
        ASSERT_GE(at, src.asm_first_visible);
        ASSERT_LT(at, src.asm_first_visible + src.lines_in_view);
        EXPECT_EQ(texts[at], "    28");
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

TEST_F(SrcProfile, TheColumnsRefreshDrawsThePaintsTexts) {
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        Open(0, mode);
        xvt_test_log_take();
        invalidate_win(win);
        xvt_dwin_update(win);
        std::map<int, std::string> painted = Column(xvt_test_log_take());
        ASSERT_GT(painted.size(), 10u);
        UpdateProfileInfo();
        std::vector<std::string> log = xvt_test_log_take();
        EXPECT_EQ(Column(log), painted);
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

TEST_F(SrcProfile, AFailingInstrumentLeavesTheColumnEmptyAndTheLinesDrawn) {
    Open(0, 0);
    DigdiEntryTable.DiProfileGetInfo = [](DiProfileT *) { return DI_ERR_FATAL; };
    xvt_test_log_take();
    invalidate_win(win);
    xvt_dwin_update(win);
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_TRUE(Column(log).empty());
    bool lineDrawn = false;
    for (const std::string &l : log)
        lineDrawn = lineDrawn || (l.rfind("text ", 0) == 0 && l.find("total += square(i);") != std::string::npos);
    EXPECT_TRUE(lineDrawn);
    UpdateProfileInfo();
    EXPECT_TRUE(Column(xvt_test_log_take()).empty());
    EXPECT_TRUE(xvt_test_boxes_take().empty());
}

}  // namespace

#endif
