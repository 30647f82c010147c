// Definitions read from the resource file on the recording back end: the
// fixture's records, windows created from changed records, menus, images and
// fonts, and what the reader says about ids and classes it cannot serve.
// Mrm needs an X display to open the file, so these run under the tests'
// Xvfb, but no window is ever shown there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {

struct Msg {
    unsigned long id;
    std::string text;
};
std::vector<Msg> msgs;

bool Catch(XVT_ERRMSG m, void *) {
    msgs.push_back(Msg{xvt_errmsg_get_msg_id(m), xvt_errmsg_get_text(m)});
    return true;
}

int CountMsgs(unsigned long id) {
    int n = 0;
    for (const Msg &m : msgs)
        n += m.id == id;
    return n;
}

std::vector<EVENT> got;
[[maybe_unused]] long Keep(WINDOW, EVENT *ev) {
    got.push_back(*ev);
    return 0;
}

class XvtRes : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(QPK_XVFB_DIR) + "/display");
        std::string name;
        std::getline(in, name);
        ASSERT_FALSE(name.empty()) << "no Xvfb display in " << QPK_XVFB_DIR;
        setenv("DISPLAY", name.c_str(), 1);
        setenv("UIDPATH", QPK_XVT_FIXTURE_DIR "/%U", 1);
        xvt_test_reset(true);
        xvt_res_register_base_name("xvt_fixture");
        msgs.clear();
        got.clear();
        xvt_errmsg_push_handler(Catch, nullptr);
    }
    void TearDown() override { xvt_errmsg_pop_handler(); }
};

struct Want {
    int type, id;
    RCT rct;
    const char *text;
    long flags;
};

TEST_F(XvtRes, DialogRecordsHoldKindsIdsRectsTitlesAndFlags) {
    WIN_DEF *def = xvt_res_get_dlg_def(9001);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def[0].wtype, W_MODAL);
    EXPECT_EQ(def[0].rct.left, 100);
    EXPECT_EQ(def[0].rct.top, 80);
    EXPECT_EQ(def[0].rct.right, 500);
    EXPECT_EQ(def[0].rct.bottom, 380);
    EXPECT_STREQ(def[0].text, "Fixture dialog");
    EXPECT_EQ(def[0].flags, 0);
    const Want want[] = {
        {WC_PUSHBUTTON, 1, {260, 10, 290, 90}, "OK", 0},
        {WC_PUSHBUTTON, 2, {260, 100, 290, 180}, "Cancel", 0},
        {WC_RADIOBUTTON, 3, {10, 10, 34, 100}, "One", 0},
        {WC_RADIOBUTTON, 4, {40, 10, 64, 100}, "Two", 0},
        {WC_CHECKBOX, 5, {70, 10, 94, 100}, "Check", CTL_FLAG_DISABLED},
        {WC_TEXT, 6, {10, 120, 30, 220}, "Label:", 0},
        {WC_LISTBUTTON, 7, {40, 120, 70, 240}, "", 0},
        {WC_LISTEDIT, 8, {40, 250, 70, 370}, "", 0},
        {WC_EDIT, 9, {80, 120, 108, 270}, "text", 0},
        {WC_LBOX, 10, {110, 10, 190, 110}, "", CTL_FLAG_MULTIPLE},
        {WC_LBOX, 11, {120, 120, 180, 220}, "", 0},
        {WC_HSCROLL, 12, {200, 10, 216, 210}, "", 0},
        {WC_VSCROLL, 13, {10, 380, 210, 396}, "", 0},
        {WC_GROUPBOX, 14, {110, 230, 190, 370}, "Group", 0},
        {WO_TE, 15, {200, 230, 250, 370}, "", 0},
        {WC_PUSHBUTTON, 17, {260, 200, 290, 280}, "Hidden", CTL_FLAG_INVISIBLE},
    };
    size_t n = 0;
    while (def[1 + n].wtype != W_NONE)
        n++;
    ASSERT_EQ(n, std::size(want));
    for (size_t i = 0; i < n; i++) {
        const WIN_DEF &d = def[1 + i];
        SCOPED_TRACE("control " + std::to_string(want[i].id));
        EXPECT_EQ(d.wtype, want[i].type);
        EXPECT_EQ(d.ctl_id, want[i].id);
        EXPECT_EQ(d.rct.top, want[i].rct.top);
        EXPECT_EQ(d.rct.left, want[i].rct.left);
        EXPECT_EQ(d.rct.bottom, want[i].rct.bottom);
        EXPECT_EQ(d.rct.right, want[i].rct.right);
        EXPECT_STREQ(d.text, want[i].text);
        EXPECT_EQ(d.flags, want[i].flags);
    }
    xvt_res_free_win_def(def);
    // The separator named as control 16 is a class the toolkit has no kind for.
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_SKIPPED), 1);
    EXPECT_EQ(msgs.size(), 1u);
}

TEST_F(XvtRes, WindowRecordTakesTypeFlagsAndMenuBarFromTheExportedIntegers) {
    WIN_DEF *def = xvt_res_get_win_def(9101);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def[0].wtype, W_DOC);
    EXPECT_EQ(def[0].flags, WSF_SIZE | WSF_CLOSE);
    EXPECT_EQ(def[0].menu_rid, 9201);
    EXPECT_STREQ(def[0].text, "Fixture window");
    EXPECT_EQ(def[1].wtype, WC_PUSHBUTTON);
    EXPECT_EQ(def[1].ctl_id, 5);
    EXPECT_EQ(def[2].wtype, W_NONE);
    xvt_res_free_win_def(def);
}

TEST_F(XvtRes, UnknownIdGivesNullAndOneMessage) {
    EXPECT_EQ(xvt_res_get_dlg_def(4242), nullptr);
    EXPECT_EQ(xvt_res_get_win_def(9001), nullptr);  // a dialog, not a window
    EXPECT_EQ(xvt_res_get_menu(4242), nullptr);
    EXPECT_EQ(xvt_res_get_image(4242), nullptr);
    EXPECT_EQ(xvt_res_get_font(4242), nullptr);
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_MISSING), 3);
    ASSERT_FALSE(msgs.empty());
    EXPECT_NE(msgs[0].text.find("xvt_dlg_4242"), std::string::npos);
}

TEST_F(XvtRes, RepeatedControlIdIsRefusedWithAMessage) {
    WIN_DEF *def = xvt_res_get_dlg_def(9002);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def[0].wtype, W_MODELESS);
    EXPECT_STREQ(def[1].text, "First");
    EXPECT_EQ(def[2].wtype, W_NONE);
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_REPEATED), 1);
    xvt_res_free_win_def(def);
}

TEST_F(XvtRes, MissingFileGivesNullAndAMessage) {
    xvt_res_register_base_name("no_such_file");
    EXPECT_EQ(xvt_res_get_dlg_def(9001), nullptr);
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_FILE), 1);
}

TEST_F(XvtRes, ReopeningPerReadGivesTheSameRecords) {
    xvt_res_keep_open(false);
    for (int i = 0; i < 3; i++) {
        WIN_DEF *def = xvt_res_get_dlg_def(9001);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def[1].ctl_id, 1);
        xvt_res_free_win_def(def);
    }
    xvt_res_keep_open(true);
}

}  // namespace
