// A terminal window on Motif under the tests' Xvfb, reached the way the
// target's streams reach it: a stream opened on terminal "T" and written to
// through the stream layer shows its bytes (a reverse-video cell in the
// reverse colours on the screen), and a key pressed with XTest comes back
// through a read of the stream.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/keysym.h>

#include <string>

#include "exec/ios.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/termwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "gui/framework/rgui.h"
#include "support/path.h"
#include "support/res.h"

namespace {

using xvfb_testing::Ms;

class TermWinMotif : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        // The window's definition from the program's resource file.
        std::string program = std::string(QPK_UID_DIR) + "/test";
        relpath(program.c_str(), nullptr, nullptr);
        rgui_app_register_name("qpk");
        DeleteAllRes();
        terminal_install_hooks();
        ios_init_admin(nullptr);
    }
    void TearDown() override
    {
        if (WINDOW w = terminal_find_window("T"))
            xvt_vobj_destroy(w);
        ios_free_all();
        DeleteAllRes();
        xvt_test_run_for(5);
    }
    // Handles X events until done() holds or the deadline passes.
    template <typename F> bool Until(F done)
    {
        long deadline = Ms() + 10000;
        while (!done()) {
            if (Ms() > deadline)
                return false;
            xvt_test_run_for(20);
        }
        return true;
    }
    int Write(int n, const std::string &bytes)
    {
        int count = static_cast<int>(bytes.size()), error = 0;
        return ios_write(n, IOS_FIO, &count, bytes.data(), &error);
    }
};

TEST_F(TermWinMotif, WrittenBytesShowAndATypedKeyIsRead)
{
    int n = ios_wopen(IOS_FIO, "T");
    ASSERT_GE(n, 0);
    ios_stream_set_enabled(n, IOS_FIO, 1);
    // The cursor hidden, then a plain blank, a blank in reverse video and
    // an R in reverse video.
    std::string bytes = "\x1b[?25l \x1b[7m R\x1b[0m";
    ASSERT_EQ(Write(n, bytes), static_cast<int>(bytes.size()));
    WINDOW w = terminal_find_window("T");
    ASSERT_NE(w, nullptr);
    TerminalWindow *tw = terminal_window_data(w);
    ASSERT_NE(tw, nullptr);
    std::string row(tw->vt.chars, 4);
    EXPECT_EQ(row, "  R ");
    EXPECT_EQ(tw->vt.attrs[0], 0);
    EXPECT_EQ(tw->vt.attrs[1], VIO_REVERSE);
    EXPECT_EQ(tw->vt.attrs[2], VIO_REVERSE);

    ASSERT_TRUE(Until([&] { return xvt_test_x_is_mapped(w); }));
    ASSERT_NE(tw->pmap, nullptr);
    // The reverse blank is the text colour, the plain one the background,
    // as the window shows them.
    PNT plain{1, 1};
    PNT reverse{1, static_cast<short>(tw->char_width + 1)};
    unsigned long fore = XVT_COLOR_RGB(tw->fore), back = XVT_COLOR_RGB(tw->back);
    ASSERT_NE(fore, back);
    EXPECT_TRUE(Until([&] { return xvt_test_x_pixel(w, reverse) == fore && xvt_test_x_pixel(w, plain) == back; }))
        << std::hex << xvt_test_x_pixel(w, reverse) << " " << xvt_test_x_pixel(w, plain);

    // A key pressed on the window is what the next read of the stream gets.
    xvt_test_x_key(w, XK_z);
    ASSERT_TRUE(Until([&] { return vio_get_kbd_buffer_size(w) == 1; }));
    char got[8] = {};
    int count = 4, error = -1;
    EXPECT_EQ(ios_read(n, IOS_FIO, &count, got, &error), 1);
    EXPECT_EQ(std::string(got), "z");
    EXPECT_EQ(vio_get_kbd_buffer_size(w), 0);
    // Echoed after the R.
    EXPECT_EQ(tw->vt.chars[3], 'z');
}

} // namespace
