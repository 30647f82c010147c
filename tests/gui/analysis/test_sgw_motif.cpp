// A whole graph window on Motif under the tests' Xvfb, made from the
// program's resource file, its pixels read back from the X server: the 3D
// face fills the client area beside the scroll bars while a zoom shows
// them, and the picture covers it again once both axes are unzoomed. The
// help keys typed over the picture reach the window's help.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/analysis/sgw.h"
#include "gui/framework/color.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "support/timer.h"
#include "tests/gui/testing/notes.h"

namespace {

using xvfb_testing::Ms;

// The row of "3Dface" in the colour table.
enum { kFaceRow = 11 };
// A face colour that nothing else in the window has.
const COLOR kFace = XVT_MAKE_COLOR(0x20, 0xC0, 0x60);

class SgwMotif : public ::testing::Test {
protected:
    graph_win_data *r = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        DeleteAllRes();
        winadm_install_hooks();
        gui_color_reset();
        set_preferred_color(kFaceRow, gui_color_display_type(), kFace);
        ASSERT_EQ(gui_color("sgraph", "3Dface"), kFace);
        sgw_rect at{40, 40, 480, 360};
        r = sgw_get_window("w", &at);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(Until([&] { return xvt_test_x_is_mapped(r->window); }));
    }
    void TearDown() override {
        sgw_close_window("w");
        xvt_test_run_for(5);
        gui_color_reset();
        DeleteAllRes();
        xvt_res_register_base_name("qpk");
    }
    // Runs the graph engine's posted messages and the X events until done.
    template <typename F> bool Until(F done) {
        long deadline = Ms() + 10000;
        for (;;) {
            timer_tick();
            xvt_test_run_for(10);
            if (done())
                return true;
            if (Ms() > deadline)
                return false;
        }
    }
    void Draw(const char *text) {
        auto *m = static_cast<graph_win_user_data *>(calloc(1, sizeof(graph_win_user_data)));
        m->kind = 2;
        m->drawing_text = strdup(text);
        ASSERT_EQ(sgw_send_user_event(r->window, m), 1);
    }
    RCT Client() {
        RCT c{};
        xvt_vobj_get_client_rect(r->window, &c);
        return c;
    }
    RCT Area() {
        RCT a{};
        xvt_vobj_get_outer_rect(r->drawing_area, &a);
        return a;
    }
    bool Face(int h, int v) { return xvt_test_x_pixel(r->window, PNT{(short)v, (short)h}) == kFace; }
};

TEST_F(SgwMotif, TheFaceFillsBesideTheShownBarsOnly) {
    // A graph area with margins on every side, so that the bars, which
    // run along it, leave room beside them.
    Draw("clear\ngraph_area 40,30,300,200\n");
    RCT c = Client();
    ASSERT_TRUE(Until([&] { return r->drawing_text != nullptr; }));
    // Unzoomed the picture reaches the client's edges: no face anywhere.
    EXPECT_TRUE(Until([&] { return !Face(c.right - 2, c.bottom - 2) && !Face(4, c.bottom - 2); }));

    // X zoomed: left and right of the horizontal bar, down to the bottom.
    sgw_do_menu_command(r->window, 5003);
    ASSERT_EQ(r->x_scrollbar_present, 1);
    EXPECT_TRUE(Until([&] { return Face(4, c.bottom - 2) && Face(c.right - 2, c.bottom - 2); }))
        << "no face beside the horizontal bar";

    // Y zoomed as well: below the vertical bar, at the client's right edge
    // above the horizontal bar, and the corner beside both.
    sgw_do_menu_command(r->window, 5006);
    ASSERT_EQ(r->y_scrollbar_present, 1);
    RCT a = Area();
    EXPECT_TRUE(Until([&] { return Face(c.right - 2, a.bottom - 4) && Face(c.right - 2, c.bottom - 2); }))
        << "no face beside the vertical bar";

    // Both unzoomed: the picture has the whole area back.
    sgw_do_menu_command(r->window, 5005);
    sgw_do_menu_command(r->window, 5008);
    EXPECT_TRUE(Until([&] {
        return !Face(c.right - 2, c.bottom - 2) && !Face(4, c.bottom - 2) && !Face(c.right - 2, a.bottom - 4);
    })) << "the face stayed after the unzoom";
}

std::vector<std::string> &vNotes = notes_testing::Notes();

// Without a browser beside the program, every help request says so: the
// note counts the requests that reached the help.
TEST_F(SgwMotif, TheHelpKeysOverThePictureAskForHelp) {
    ShellHooks saved = shell_hooks;
    shell_hooks.notify = notes_testing::Record;
    struct Case {
        int key;
        bool help;
    } cases[] = {{K_F1, true}, {K_HELP, true}, {K_F1 + 1, false}, {'h', false}, {K_UP, false}};
    for (const Case &c : cases) {
        vNotes.clear();
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = c.key;
        ev.v.chr.virtual_key = c.key > 255;
        xvt_win_dispatch_event(r->drawing_area, &ev);
        EXPECT_EQ(vNotes.size(), c.help ? 1u : 0u) << c.key;
        if (!vNotes.empty()) {
            EXPECT_NE(vNotes[0].find("Help browser"), std::string::npos) << vNotes[0];
        }
    }
    shell_hooks = saved;
}

}  // namespace
