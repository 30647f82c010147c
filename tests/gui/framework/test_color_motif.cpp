// The colour table's X resource overrides and the drawing helpers' pixels on
// Motif under the tests' Xvfb.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gui/framework/color.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

// The leak suppressions of the X libraries are test_timer_motif.cpp's.

namespace {


using xvfb_testing::Ms;

// What `xrdb -merge` leaves on the server: the root window's resource
// string, read by the clients that connect afterwards. The connection that
// set it stays open: the server forgets its properties when its last client
// leaves.
Display *SetServerResources(const std::string &name, const std::string &resources) {
    Display *d = XOpenDisplay(name.c_str());
    if (!d)
        return nullptr;
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    (const unsigned char *)resources.data(), (int)resources.size());
    XSync(d, False);
    return d;
}

long Keep(WINDOW, EVENT *) { return 0; }

class ColorMotif : public ::testing::Test {
protected:
    void Open(const std::string &resources) {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay(&name));
        holder = SetServerResources(name, resources);
        ASSERT_NE(holder, nullptr);
        ASSERT_TRUE(xvt_test_open_motif());
        gui_color_reset();
    }
    void TearDown() override {
        if (win)
            xvt_vobj_destroy(win);
        xvt_test_run_for(10);
        if (holder) {
            XDeleteProperty(holder, DefaultRootWindow(holder), XA_RESOURCE_MANAGER);
            XCloseDisplay(holder);
        }
    }
    WINDOW Window() {
        RCT r;
        xvt_rect_set(&r, 20, 20, 260, 200);
        win = xvt_win_create(W_DOC, &r, "Color Pixels", 0, nullptr, 0, EM_ALL, Keep, 0);
        long until = Ms() + 3000;
        while (!xvt_test_x_is_mapped(win) && Ms() < until)
            xvt_test_run_for(10);
        xvt_test_run_for(50);
        return win;
    }
    std::string name;
    Display *holder = nullptr;
    WINDOW win = NULL_WIN;
};

TEST_F(ColorMotif, AResourceOverridesItsRowInTheCurrentDisplayTypesColumnOnly) {
    // Read with an empty program name, a resource applies to every program.
    Open("*topShadowColor: #000000\n*highlightColor: no-such-colour\n");
    ASSERT_EQ(xvt_vobj_get_attr(NULL_WIN, ATTR_DISPLAY_TYPE), 5);
    init_gui_color();
    EXPECT_EQ(gui_color(nullptr, "3Dshadow"), XVT_MAKE_COLOR(0, 0, 0));
    // A colour that does not parse leaves the built-in one.
    EXPECT_EQ(gui_color(nullptr, "3Dhighlight"), COLOR_WHITE);
    EXPECT_EQ(gui_color("button", "3Dhighlight"), COLOR_WHITE);
    gui_color_set_display_type(1);
    EXPECT_EQ(gui_color(nullptr, "3Dshadow"), COLOR_DKGRAY);
    gui_color_set_display_type(0);
    EXPECT_EQ(gui_color(nullptr, "3Dshadow"), COLOR_BLACK);
    gui_color_set_display_type(-1);
}

// A resource colour is plain RGB, the built-in ones carry the toolkit's
// index of a standard colour: a white background from the resources and
// the separator's built-in white are the same colour all the same, and the
// separator takes 3Dlight's so that it stays visible.
TEST_F(ColorMotif, ASeparatorAsWhiteAsTheResourcesBackgroundTakes3Dlight) {
    Open("*background: #ffffff\n");
    set_preferred_color(10, 5, COLOR_CYAN);  // 3Dlight, which no resource here sets
    init_gui_color();
    EXPECT_EQ(XVT_COLOR_RGB(gui_color(nullptr, "text.background")), XVT_COLOR_RGB(COLOR_WHITE));
    EXPECT_EQ(gui_color(nullptr, "text.separatorline"), COLOR_CYAN);
    EXPECT_EQ(gui_color(nullptr, "3Dshadow"), COLOR_DKGRAY);
}

TEST_F(ColorMotif, GrooveTextAndGreyedImagesLandOnTheirPixels) {
    Open("");
    WINDOW w = Window();
    ASSERT_TRUE(xvt_test_x_is_mapped(w));
    xvt_dwin_clear(w, COLOR_GREEN);
    RCT r;
    xvt_rect_set(&r, 20, 20, 30, 30);
    draw_frame(w, &r, "groove", nullptr);
    const unsigned long dk = 0x404040, white = 0xffffff;
    // The sunken bevel's left and top in the shadow, its right and bottom
    // lit; the raised one inside it the other way round.
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{25, 21}), dk);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{21, 25}), dk);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{25, 22}), white);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{22, 25}), white);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{25, 29}), white);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{29, 25}), white);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{25, 28}), dk);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{28, 25}), dk);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{25, 25}), 0x00ff00u);  // not filled
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{25, 20}), 0x00ff00u);  // one pixel inside

    // "se": the baseline at the bottom minus the descent, the right edge
    // one pixel inside.
    xvt_dwin_clear(w, COLOR_WHITE);
    xvt_dwin_set_font_family(w, "helvetica");
    xvt_dwin_set_font_size(w, 14);
    xvt_dwin_set_fore_color(w, COLOR_BLACK);
    int leading, ascent, descent;
    xvt_dwin_get_font_metrics(w, &leading, &ascent, &descent);
    const char *text = "MHWM";
    int width = xvt_dwin_get_text_width(w, text, -1);
    RCT box;
    xvt_rect_set(&box, 40, 40, 200, 120);
    draw_textrect(w, &box, "se", text);
    int base = 120 - descent, rightInk = -1, lowInk = -1;
    for (int y = 40; y < 125; y++)
        for (int x = 35; x < 210; x++)
            if (xvt_test_x_pixel(w, PNT{(short)y, (short)x}) != white) {
                rightInk = std::max(rightInk, x);
                lowInk = std::max(lowInk, y);
            }
    EXPECT_EQ(lowInk, base - 1);  // capitals sit on the baseline
    EXPECT_LE(rightInk, 200 - 2);
    EXPECT_GE(rightInk, 200 - 1 - width / 8);

    // A one-black-pixel image greys to one dark grey pixel; a palette image
    // shows the three greys.
    xvt_dwin_clear(w, COLOR_GREEN);
    XVT_IMAGE one = xvt_image_create(XVT_IMAGE_RGB, 1, 1, 0);
    xvt_image_set_pixel(one, PNT{0, 0}, COLOR_BLACK);
    XVT_IMAGE g = draw_image_disable(one);
    RCT d1{60, 60, 61, 61};
    xvt_dwin_draw_image(w, g, &d1, nullptr);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{60, 60}), dk);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{61, 61}), 0x00ff00u);
    XVT_IMAGE pal = xvt_image_create(XVT_IMAGE_CL8, 3, 3, 0);
    xvt_image_set_ncolors(pal, 2);
    xvt_image_set_clut(pal, 0, COLOR_YELLOW);
    xvt_image_set_clut(pal, 1, COLOR_BLACK);
    xvt_image_set_pixel(pal, PNT{0, 0}, 1);  // dark, lights (1,1)
    XVT_IMAGE gp = draw_image_disable(pal);
    RCT d3{80, 80, 83, 83};
    xvt_dwin_draw_image(w, gp, &d3, nullptr);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{80, 80}), dk);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{80, 81}), 0xc0c0c0u);
    EXPECT_EQ(xvt_test_x_pixel(w, PNT{81, 81}), white);
    for (XVT_IMAGE im : {one, g, pal, gp})
        xvt_image_destroy(im);
}

} // namespace
