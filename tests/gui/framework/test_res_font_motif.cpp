// The frame title's font from the program's resource file on Motif under
// the tests' Xvfb: a titled frame reads it at every redraw, so reading it
// again and again must keep no more memory than reading it once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "testing/heap.h"
#include "testing/xvfb_fixture.h"

// The leak suppressions of the X libraries are test_timer_motif.cpp's.

namespace {

TEST(ResFont, ReadingTheTitleFontAgainKeepsNoMoreMemory) {
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
    const char *was = getenv("UIDPATH");
    std::string saved = was ? was : "";
    setenv("UIDPATH", QPK_UID_DIR "/%U", 1);
    ASSERT_TRUE(xvt_test_open_motif());
    xvt_res_register_base_name("qpk");
    long rid = xvt_vobj_get_attr(NULL_WIN, ATTR_FRAME_TITLE_FONT_RID);
    auto read = [rid] {
        XVT_FNTID font = xvt_res_get_font(rid);
        char family[64] = "";
        if (font)
            xvt_font_get_family(font, family, sizeof family);
        xvt_font_destroy(font);
        return std::string(family);
    };
    std::string first = read();  // opens the file and loads the font
    EXPECT_FALSE(first.empty());
    long before = heap_testing::LiveBytes();
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(read(), first) << i;
    EXPECT_LT(heap_testing::LiveBytes() - before, 1024);
    if (was)
        setenv("UIDPATH", saved.c_str(), 1);
    else
        unsetenv("UIDPATH");
}

}  // namespace
