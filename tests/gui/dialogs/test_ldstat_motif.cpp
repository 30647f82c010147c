// The load statistics dialog from the resource file (tests' Xvfb) on the
// recording back end: only changed figures are written (none on a refresh
// that changed nothing, zeros not on opening), the program's title line, and
// the two ways of opening it (the menu replaces an open dialog, a load only
// raises it).
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exec/process.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "loader/hooks.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/timer.h"

namespace {

class LoadStats : public ::testing::Test {
protected:
    GuiUp gui;
    PRR *savedV = nullptr;
    char *savedProgram = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(true);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        notify_set_visible(1);
        if (!vrgPr)
            InitProcessTable(1);
        savedV = v;
        v = vrgPr[0];
        savedProgram = v->sbProgram;
        v->sbProgram = nullptr;
        std::memset(v->loadStats, 0, sizeof v->loadStats);
    }
    void TearDown() override {
        if (LDSTAT_DLG)
            xvt_vobj_destroy(LDSTAT_DLG);
        free(v->sbProgram);
        v->sbProgram = savedProgram;
        std::memset(v->loadStats, 0, sizeof v->loadStats);
        v = savedV;
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    WINDOW OpenForLoad() {
        WINDOW dlg = reinterpret_cast<WINDOW>(invoke_dlg152(nullptr, 1));
        EXPECT_NE(dlg, nullptr);
        EXPECT_EQ(dlg, LDSTAT_DLG);
        return dlg;
    }
    static std::string Text(int id) {
        char buf[1024] = "";
        WINDOW c = xvt_win_get_ctl(LDSTAT_DLG, id);
        return c && xvt_vobj_get_title(c, buf, sizeof buf) ? buf : "<none>";
    }
    // The controls written since the last look.
    static int Writes() {
        int n = 0;
        for (const std::string &l : xvt_test_log_take())
            n += l.rfind("win_title ", 0) == 0;
        return n;
    }
};

TEST_F(LoadStats, OpeningWritesOnlyFiguresThatAreNotZeroAndAnUnchangedRefreshWritesNothing) {
    // The resource's own texts of two figure controls, as a fresh dialog has them.
    WINDOW first = OpenForLoad();
    std::string plain12 = Text(12), plain44 = Text(44);
    xvt_vobj_destroy(first);
    v->loadStats[PR_STAT_LOCALS] = 7;  // the third figure: controls 18 and 19
    OpenForLoad();
    EXPECT_EQ(Text(18), "7");
    EXPECT_EQ(Text(19), "7");
    EXPECT_EQ(Text(12), plain12) << "a zero figure is not written";
    EXPECT_EQ(Text(44), plain44);
    EXPECT_EQ(Text(37), "Stack delta :");
    Writes();
    DispLoadStatistics();
    EXPECT_EQ(Writes(), 0);
    // One figure that is also part of the memory sums: its two controls and
    // the two sums, nothing else.
    v->loadStats[PR_STAT_FURTHER] = 12;
    DispLoadStatistics();
    EXPECT_EQ(Writes(), 4);
    for (int id : {44, 45, 47, 48})
        EXPECT_EQ(Text(id), "12") << id;
    DispLoadStatistics();
    EXPECT_EQ(Writes(), 0);
}

TEST_F(LoadStats, TheProgramLineEndsWithTheNamesLastCharactersOrThreeHyphens) {
    OpenForLoad();
    std::string none = Text(49);
    ASSERT_GE(none.size(), 6u);
    EXPECT_EQ(none.substr(none.size() - 6), " - ---");
    xvt_vobj_destroy(LDSTAT_DLG);

    std::string name = "/very/long/";
    for (int i = 0; i < 40; i++)
        name += "directory/";
    name += "program_END.abs";
    v->sbProgram = strdup(name.c_str());
    OpenForLoad();
    std::string title = Text(49);
    EXPECT_EQ(title.size(), 299u);
    EXPECT_EQ(title.substr(title.size() - 15), "program_END.abs");
    EXPECT_EQ(title.find(" - "), none.size() - 6) << "the resource's own text comes first";
}

TEST_F(LoadStats, TheMenuReplacesAnOpenDialogALoadOnlyRaisesIt) {
    WINDOW loadOne = OpenForLoad();
    EXPECT_EQ(OpenForLoad(), loadOne);
    // The menu's dialog runs modally; it is closed with its button 1.
    xvt_test_script_dialog(152, 1);
    invoke_dlg152(nullptr, 0);
    EXPECT_FALSE(xvt_win_is_valid(loadOne));
    EXPECT_EQ(LDSTAT_DLG, nullptr);
    DispLoadStatistics();  // harmless when closed
}

TEST_F(LoadStats, UnknownControlsAreReported) {
    WINDOW dlg = OpenForLoad();
    xvt_test_boxes_take();
    EVENT ev{};
    ev.type = E_CONTROL;
    ev.v.ctl.id = 12;
    load_statistics_eh(dlg, &ev);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unrecognized control in \"D_LOADSTATS\""), std::string::npos);
    ev.v.ctl.id = 1;
    load_statistics_eh(dlg, &ev);
    EXPECT_EQ(LDSTAT_DLG, nullptr);
}

// The loader's refreshes come hundreds of times a second: right after one
// the next is left to a timer 50 ms on, which shows the last figures.
TEST_F(LoadStats, TheLoadersRefreshesEndWithTheLastFigures) {
    OpenForLoad();
    loader_hooks.load_statistics();
    v->loadStats[PR_STAT_LOCALS] = 7;
    loader_hooks.load_statistics();
    v->loadStats[PR_STAT_LOCALS] = 9;
    loader_hooks.load_statistics();
    EXPECT_NE(Text(18), "9") << "refreshed right after a refresh";
    timer_advance(60);
    EXPECT_EQ(Text(18), "9");
    EXPECT_EQ(Text(19), "9");
    Writes();
    timer_advance(60);
    EXPECT_EQ(Writes(), 0) << "a second timer";
}

}  // namespace
