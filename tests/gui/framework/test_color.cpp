// The colour table and the drawing helpers on the recording back end: the
// lookups per display type, the overrides of init_gui_color without a
// display, the coordinates the helpers draw at, greyed images and texts
// shortened with "...".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/framework/color.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/str.h"

namespace {

class Color : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        gui_color_reset();
        gui_color_set_display_type(-1);
    }
    void TearDown() override {
        gui_color_set_display_type(-1);
        gui_color_reset();
    }
    WINDOW Window() {
        RCT r;
        xvt_rect_set(&r, 0, 0, 300, 200);
        return xvt_win_create(W_DOC, &r, "Color Test", 0, nullptr, 0, EM_ALL, [](WINDOW, EVENT *) -> long { return 0; }, 0);
    }
    // The log's drawing lines, the window numbers left out.
    static std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (const std::string &l : xvt_test_log_take()) {
            size_t sp = l.find(' ');
            if (sp == std::string::npos)
                continue;
            std::string op = l.substr(0, sp);
            if (op != "line" && op != "rect" && op != "text")
                continue;
            size_t sp2 = l.find(' ', sp + 1);
            out.push_back(op + l.substr(sp2));
        }
        return out;
    }
};

TEST_F(Color, LookupsByClassElementAndDisplayType) {
    struct Case {
        const char *cls, *element;
        int type;
        COLOR want;
    } cases[] = {
        {"progress", "foreground", 5, COLOR_BLACK},         // no progress.foreground row
        {"progress", "bar.foreground", 5, 0x00000080UL},    // progress.bar.foreground, navy
        {"button", "3Dshadow", 5, COLOR_BLACK},             // button.3Dshadow, not 3Dshadow's dark grey
        {nullptr, "3Dshadow", 5, COLOR_DKGRAY},
        {"", "3Dshadow", 5, COLOR_DKGRAY},
        {"BUTTON", "3dSHADOW", 1, COLOR_BLACK},             // names compare without case
        {nullptr, "no.such.element", 0, COLOR_WHITE},
        {nullptr, "no.such.element", 1, COLOR_LTGRAY},
        {nullptr, "no.such.element", 2, COLOR_LTGRAY},
        {nullptr, "no.such.element", 4, COLOR_LTGRAY},
        {nullptr, "no.such.element", 5, COLOR_LTGRAY},
        {nullptr, "no.such.element", 3, COLOR_WHITE},
        {nullptr, "no.such.element", 9, COLOR_WHITE},
        {"button", nullptr, 0, COLOR_LTGRAY},
        {nullptr, nullptr, 5, COLOR_LTGRAY},
        {nullptr, "progress.bar.foreground", 3, COLOR_BLUE},
        {nullptr, "progress.bar.foreground", 0, COLOR_BLACK},
    };
    for (const Case &c : cases) {
        gui_color_set_display_type(c.type);
        EXPECT_EQ(gui_color(c.cls, c.element), c.want)
            << (c.cls ? c.cls : "(null)") << " " << (c.element ? c.element : "(null)") << " type " << c.type;
    }
}

TEST_F(Color, SetPreferredColorAddressesOneColumnAndRefusesRowsOutsideTheTable) {
    // Row 12 is 3Dshadow; type 7 is one of the "other" types, like 3.
    EXPECT_EQ(set_preferred_color(12, 7, COLOR_RED), 12);
    gui_color_set_display_type(3);
    EXPECT_EQ(gui_color(nullptr, "3Dshadow"), COLOR_RED);
    gui_color_set_display_type(5);
    EXPECT_EQ(gui_color(nullptr, "3Dshadow"), COLOR_DKGRAY);
    // The default row is the table's last.
    EXPECT_EQ(set_preferred_color(GUI_COLOR_DEFAULT_ROW, 4, COLOR_GREEN), GUI_COLOR_DEFAULT_ROW);
    EXPECT_EQ(gui_color(nullptr, "unknown"), COLOR_GREEN);
    for (int row : {-1, GUI_COLOR_DEFAULT_ROW + 1, 1000, -1000})
        EXPECT_EQ(set_preferred_color(row, 5, COLOR_MAGENTA), -1) << row;
    for (const char *e : {"background", "foreground", "3Dlight", "unknown"})
        EXPECT_NE(gui_color(nullptr, e), COLOR_MAGENTA) << e;
}

TEST_F(Color, WithoutADisplayTheBackgroundKindsTakeAttribute100AndTheSeparatorRuleHolds) {
    gui_color_set_display_type(5);
    // The toolkit's background for windows is the task window's.
    WINDOW task = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    ASSERT_TRUE(xvt_win_is_valid(task));
    xvt_vobj_set_attr(task, ATTR_BACK_COLOR, (long)COLOR_WHITE);
    // A 3Dlight of its own tells where the separator's colour comes from.
    set_preferred_color(10, 5, COLOR_CYAN);
    init_gui_color();
    const COLOR white = COLOR_WHITE;
    EXPECT_EQ(gui_color(nullptr, "background"), white);               // kind 6
    EXPECT_EQ(gui_color(nullptr, "text.background"), white);          // kind 5
    EXPECT_EQ(gui_color(nullptr, "progress.bar.background"), white);  // kind 2
    EXPECT_EQ(gui_color(nullptr, "3Dface"), white);                   // kind 2
    EXPECT_EQ(gui_color(nullptr, "3Dshadow"), COLOR_DKGRAY);          // kind 3 keeps its own
    // text.background became white, the separator's built-in white too: it
    // takes 3Dlight so the line stays visible.
    EXPECT_EQ(gui_color(nullptr, "text.separatorline"), COLOR_CYAN);
    // Other display types' columns are untouched.
    gui_color_set_display_type(1);
    EXPECT_EQ(gui_color(nullptr, "3Dface"), COLOR_LTGRAY);
    EXPECT_EQ(gui_color(nullptr, "text.separatorline"), COLOR_WHITE);
}

TEST_F(Color, TextrectAnchorsInTheRectangleAndRestoresTheClip) {
    WINDOW w = Window();
    // The recording font: 8 pixels a character, ascent 10, descent 3.
    RCT r;
    xvt_rect_set(&r, 10, 20, 110, 60);  // W 100, H 40; "abcd" is 32 wide
    struct Case {
        const char *anchor;
        int x, y;
    } cases[] = {
        {"center", 10 + 34, 20 + 13 + 10}, {nullptr, 44, 43}, {"bogus", 44, 43},
        {"n", 44, 30},  {"s", 44, 20 + 40 - 13 + 10}, {"e", 110 - 32 - 1, 43},
        {"w", 10, 43},  {"ne", 77, 30}, {"nw", 10, 30}, {"SE", 77, 57}, {"sw", 10, 57},
    };
    RCT outer;
    xvt_rect_set(&outer, 1, 2, 3, 4);
    for (const Case &c : cases) {
        xvt_dwin_set_clip(w, &outer);
        xvt_test_log_take();
        draw_textrect(w, &r, c.anchor, "abcd");
        std::vector<std::string> log = xvt_test_log_take();
        std::string want = "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ") \"abcd\"";
        bool found = false;
        for (const std::string &l : log)
            found = found || (l.rfind("text ", 0) == 0 && l.find(want) != std::string::npos);
        EXPECT_TRUE(found) << (c.anchor ? c.anchor : "(null)") << " wants " << want;
        EXPECT_TRUE(w->clipOn);
        EXPECT_EQ(w->clip.left, 1);
        EXPECT_EQ(w->clip.bottom, 4);
    }
    xvt_vobj_destroy(w);
}

TEST_F(Color, FramesDrawTheirBevelsOnePixelInsideInTheirOrder) {
    WINDOW w = Window();
    RCT r;
    xvt_rect_set(&r, 0, 0, 10, 10);
    // A bevel on (L,T,R,B): (R-1,T+1) to (L+1,T+1) to (L+1,B-1), then
    // (L+2,B-1) to (R-1,B-1) to (R-1,T+1).
    auto bevel = [](int L, int T, int R, int B) {
        auto p = [](int h, int v) { return "(" + std::to_string(h) + "," + std::to_string(v) + ")"; };
        return std::vector<std::string>{
            "line " + p(R - 1, T + 1) + "-" + p(L + 1, T + 1), "line " + p(L + 1, T + 1) + "-" + p(L + 1, B - 1),
            "line " + p(L + 2, B - 1) + "-" + p(R - 1, B - 1), "line " + p(R - 1, B - 1) + "-" + p(R - 1, T + 1)};
    };
    auto cat = [](std::vector<std::string> a, const std::vector<std::string> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char *style;
        std::vector<std::string> want;
    } cases[] = {
        {"raised", bevel(0, 0, 10, 10)},
        {"Sunken", bevel(0, 0, 10, 10)},
        {"groove", cat(bevel(0, 0, 10, 10), bevel(1, 1, 9, 9))},
        {"ridge", cat(bevel(2, 2, 8, 8), bevel(0, 0, 10, 10))},
        {"flat", {}},
        {"bogus", {}},
    };
    DRAW_CTOOLS before;
    xvt_dwin_get_draw_ctools(w, &before);
    for (const Case &c : cases) {
        xvt_test_log_take();
        draw_frame(w, &r, c.style, nullptr);
        std::vector<std::string> got = Drawn();
        EXPECT_EQ(got, c.want) << c.style;
        DRAW_CTOOLS after;
        xvt_dwin_get_draw_ctools(w, &after);
        EXPECT_EQ(after.pen.color, before.pen.color) << c.style;
        EXPECT_EQ(after.pen.width, before.pen.width) << c.style;
        EXPECT_EQ(after.brush.pat, before.brush.pat) << c.style;
    }
    // Disabled: the outline only, in 3Dshadow.
    gui_color_set_display_type(5);
    xvt_test_log_take();
    draw_frame(w, &r, "disabled", nullptr);
    std::vector<std::string> got = Drawn();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].substr(0, 4), "rect");
    EXPECT_NE(got[0].find("pen 0x08404040"), std::string::npos) << got[0];
    xvt_vobj_destroy(w);
}

TEST_F(Color, EllipsisKeepsTheBeginningTheEndOrBothEnds) {
    WINDOW w = Window();
    const int ch = xvt_dwin_get_text_width(w, "x", 1);  // 8 on the recording font
    struct Case {
        const char *mode, *text;
        int chars;
        const char *want;
    } cases[] = {
        {"left", "Hello world", 6, "Hel..."},
        {"right", "Hello world", 6, "...rld"},
        {"middle", "Hello world", 6, "H...ld"},
        {nullptr, "Hello world", 6, "H...ld"},
        {"left", "Hello world", 2, ""},   // "..." does not fit
        {"right", "Hello world", 2, ""},
        {"middle", "Hello world", 2, ""},
        {"left", "Hello world", 0, ""},
        {"right", "Hello world", 0, ""},
        {"middle", "Hello world", 0, ""},
        {"left", "Hello world", 3, ""},   // "..." exactly as wide: not narrower
        {"left", "Hello world", 4, "H..."},
        {"right", "Hello world", 4, "...d"},
        {"left", "Hello world", 11, "Hello world"},
        {"left", "H", 6, "H"},
        {"right", "H", 2, ""},
        {"left", "", 6, ""},
        {"left", "Hello", 3 /* +1 px */, "..."},
    };
    str_t *out = str_new(10);
    for (const Case &c : cases) {
        int width = c.chars * ch + (std::string(c.text) == "Hello" ? 1 : 0);
        str_set(out, "junk");
        draw_text_ellipsis(w, width, c.mode, c.text, out);
        EXPECT_STREQ(str(out), c.want) << (c.mode ? c.mode : "(null)") << " " << c.text << " " << c.chars;
    }
    str_set(out, "junk");
    draw_text_ellipsis(nullptr, 100, "left", "Hello", out);
    EXPECT_STREQ(str(out), "");
    str_set(out, "junk");
    draw_text_ellipsis(w, 100, "left", nullptr, out);
    EXPECT_STREQ(str(out), "");
    draw_text_ellipsis(w, 100, "left", "Hello", nullptr);
    str_delete(out);
    xvt_vobj_destroy(w);
}

TEST_F(Color, DisabledImagesGreyDarkPixelsAndLightBelowRight) {
    // One black pixel: dark grey, no neighbour for the highlight.
    XVT_IMAGE one = xvt_image_create(XVT_IMAGE_RGB, 1, 1, 0);
    xvt_image_set_pixel(one, PNT{0, 0}, COLOR_BLACK);
    XVT_IMAGE g1 = draw_image_disable(one);
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(xvt_image_get_pixel(g1, PNT{0, 0}), XVT_COLOR_RGB(COLOR_DKGRAY));
    EXPECT_EQ(xvt_image_get_pixel(one, PNT{0, 0}), XVT_COLOR_RGB(COLOR_BLACK));  // the source stays

    // 3 x 3 RGB: dark on the diagonal's first two, red counts as dark, a
    // bright colour does not.
    XVT_IMAGE rgb = xvt_image_create(XVT_IMAGE_RGB, 3, 3, 0);
    for (short y = 0; y < 3; y++)
        for (short x = 0; x < 3; x++)
            xvt_image_set_pixel(rgb, PNT{y, x}, COLOR_WHITE);
    xvt_image_set_pixel(rgb, PNT{0, 0}, COLOR_BLACK);
    xvt_image_set_pixel(rgb, PNT{1, 1}, COLOR_RED);
    xvt_image_set_pixel(rgb, PNT{2, 0}, XVT_MAKE_COLOR(200, 127, 0));  // largest component 200: light
    XVT_IMAGE g = draw_image_disable(rgb);
    const COLOR D = XVT_COLOR_RGB(COLOR_DKGRAY), L = XVT_COLOR_RGB(COLOR_LTGRAY), W = XVT_COLOR_RGB(COLOR_WHITE);
    // (0,0) dark; below-right (1,1) is dark grey already, so no highlight;
    // (1,1) dark with (2,2) white.
    const COLOR want[3][3] = {{D, L, L}, {L, D, L}, {L, L, W}};
    for (short y = 0; y < 3; y++)
        for (short x = 0; x < 3; x++)
            EXPECT_EQ(xvt_image_get_pixel(g, PNT{y, x}), want[y][x]) << x << "," << y;

    // A palette image keeps its indices' walk and gets the three-colour palette.
    XVT_IMAGE pal = xvt_image_create(XVT_IMAGE_CL8, 3, 3, 0);
    xvt_image_set_ncolors(pal, 4);
    xvt_image_set_clut(pal, 0, COLOR_WHITE);
    xvt_image_set_clut(pal, 1, COLOR_BLUE);
    xvt_image_set_clut(pal, 2, XVT_MAKE_COLOR(10, 20, 30));
    xvt_image_set_clut(pal, 3, COLOR_YELLOW);
    const int idx[3][3] = {{1, 0, 3}, {0, 0, 0}, {2, 3, 0}};
    for (short y = 0; y < 3; y++)
        for (short x = 0; x < 3; x++)
            xvt_image_set_pixel(pal, PNT{y, x}, (COLOR)idx[y][x]);
    XVT_IMAGE gp = draw_image_disable(pal);
    ASSERT_EQ(xvt_image_get_format(gp), XVT_IMAGE_CL8);
    ASSERT_EQ(xvt_image_get_ncolors(gp), 3);
    EXPECT_EQ(xvt_image_get_clut(gp, 0), COLOR_DKGRAY);
    EXPECT_EQ(xvt_image_get_clut(gp, 1), COLOR_LTGRAY);
    EXPECT_EQ(xvt_image_get_clut(gp, 2), COLOR_WHITE);
    // (0,0) blue: dark, (1,1) below-right becomes 2; (2,0) dark, no (3,1).
    const COLOR wantIdx[3][3] = {{0, 1, 1}, {1, 2, 1}, {0, 1, 1}};
    for (short y = 0; y < 3; y++)
        for (short x = 0; x < 3; x++)
            EXPECT_EQ(xvt_image_get_pixel(gp, PNT{y, x}), wantIdx[y][x]) << x << "," << y;
    EXPECT_EQ(draw_image_disable(nullptr), nullptr);
    for (XVT_IMAGE im : {one, g1, rgb, g, pal, gp})
        xvt_image_destroy(im);
}

} // namespace
