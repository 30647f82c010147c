// The target identification window from the resource file (tests' Xvfb) on
// the recording back end: the instrument's texts or the notes for none, tabs
// drawn as six blanks, one line more making the window one line taller, and
// texts of any length laid out within the window sizes.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <string>
#include <vector>

#include "exec/process.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"

namespace {

// Drives the target identification window through its own event handler and checks what it draws,
// how tall it becomes and when it closes. Open puts two texts into the features of the global
// process record v, opens the window and returns its client height; Drawn then sends an update and
// reads the drawn texts back from the recording log. SetUp points v at the first record of the
// process table, and TearDown puts both the features and v back.
class TargetId : public ::testing::Test {
protected:
    GuiUp gui;
    PRR *savedV = nullptr;
    DiFeaturesT savedFeatures{};
    WINDOW win = nullptr;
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
        savedFeatures = v->features;
    }
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        // The features go back through v while it still points at the changed record; with v
        // restored first they would overwrite another one.
        v->features = savedFeatures;
        v = savedV;
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    // Opens the window on these texts; its client height.
    int Open(const char *identification, const char *version) {
        // A test may open several windows in turn and win holds only the latest, so the one before
        // is destroyed first.
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        v->features.szIdentification = identification;
        v->features.szVersion = version;
        win = reinterpret_cast<WINDOW>(invoke_dlg153(nullptr));
        EXPECT_NE(win, nullptr);
        if (!win)
            return -1;
        EXPECT_TRUE(xvt_vobj_is_visible(win));
        RCT client{};
        xvt_vobj_get_client_rect(win, &client);
        return client.bottom - client.top;
    }
    // The texts drawn on an update.
    std::vector<std::string> Drawn() {
        // Empties the log of what opening the window wrote, so that only lines from this update
        // are returned.
        xvt_test_log_take();
        EVENT ev{};
        ev.type = E_UPDATE;
        D_VLAB_TARGET_eh(win, &ev);
        std::vector<std::string> texts;
        for (const std::string &l : xvt_test_log_take())
            if (l.rfind("text ", 0) == 0)
                texts.push_back(l.substr(l.find('"')));
        return texts;
    }
};

TEST_F(TargetId, TabsAreDrawnAsSixBlanksAndEachLineMakesTheWindowOneLineTaller) {
    int one = Open("Sim\t56300", "v1");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"\"Sim      56300\"", "\"v1\""}));
    int two = Open("Sim\nsecond line", "v1");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"\"Sim\"", "\"second line\"", "\"v1\""}));
    int three = Open("Sim\nsecond line", "v1\nv2");
    // The client height is 67 plus one line height per line: if a line took 15, one would be 97,
    // two 112 and three 127.
    ASSERT_GT(one, 67);
    EXPECT_EQ(two - one, three - two) << "one line height per line";
    EXPECT_EQ(one - 67, 2 * (two - one)) << "two lines at the start";
}

TEST_F(TargetId, WithoutTextsTheNotesAreShownAndEnterClosesTheWindow) {
    Open(nullptr, "");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"\"No identification specified.\"", "\"No version number.\""}));
    EVENT ev{};
    ev.type = E_CHAR;
    ev.v.chr.ch = 13;
    D_VLAB_TARGET_eh(win, &ev);
    EXPECT_FALSE(xvt_win_is_valid(win));
}

TEST_F(TargetId, VeryLongAndManyLinedTextsStayWithinTheWindowSizes) {
    // Even at one unit per character or line, 100000 and 50000 would both pass 32767, the largest
    // signed 16-bit value.
    std::string wide(100000, 'w'), tall;
    for (int i = 0; i < 50000; i++)
        tall += "x\n";
    int height = Open(wide.c_str(), tall.c_str());
    EXPECT_GT(height, 0);
    EXPECT_LE(height, 32767);
    RCT outer{};
    xvt_vobj_get_outer_rect(win, &outer);
    // A coordinate that wrapped round would put an edge before its opposite.
    EXPECT_GE(outer.right, outer.left);
    EXPECT_GE(outer.bottom, outer.top);
    xvt_test_boxes_take();
    EVENT ev{};
    ev.type = E_CONTROL;
    ev.v.ctl.id = 4;
    D_VLAB_TARGET_eh(win, &ev);
    EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{"Unrecognized control in \"D_VLAB_TARGET\""});
    ev.v.ctl.id = 1;
    D_VLAB_TARGET_eh(win, &ev);
    EXPECT_FALSE(xvt_win_is_valid(win));
}

}  // namespace
