// Definitions read from the resource file on the recording back end: the
// fixture's records, windows created from changed records, menus, images and
// fonts, and what the reader says about ids and classes it cannot serve.
// Mrm needs an X display to open the file, so these run under the tests'
// Xvfb, but no window is ever shown there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

// LeakSanitizer looks this hook up by its plain C name, hence extern "C"; under a C++ mangled name
// the list would be ignored. Each line hides leaks whose allocation stack passes through that
// library, so memory our code obtains through Xt, Motif or Mrm goes unreported too.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {

struct Msg {
    unsigned long id;
    std::string text;
};
std::vector<Msg> msgs;

// Copies the id and text out of the message, so a test can examine them after the call that raised
// it has returned.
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
// Stores the EVENT by value, so the fields held in the struct itself can be read after the
// dispatch ends. Anything an event merely points to is not kept alive by this.
long Keep(WINDOW, EVENT *ev) {
    got.push_back(*ev);
    return 0;
}

class XvtRes : public ::testing::Test {
protected:
    // The display comes first: a failed ASSERT here leaves SetUp and gtest then skips the test
    // body, so no read is tried without a server. The handler goes on last, after both lists are
    // emptied, so the counts in a test start at zero and hold just what its own calls raise.
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        // Mrm puts the registered base name in place of %U when it searches this path, which is
        // how "xvt_fixture" and "no_such_file" lead to different results with the same setting.
        setenv("UIDPATH", QPK_XVT_FIXTURE_DIR "/%U", 1);
        xvt_test_reset(true);
        xvt_res_register_base_name("xvt_fixture");
        // Both lists are globals that outlive the fixture object, so an earlier test's entries
        // would otherwise be counted here.
        msgs.clear();
        got.clear();
        xvt_errmsg_push_handler(Catch, nullptr);
    }
    void TearDown() override { xvt_errmsg_pop_handler(); }
};

// One expected control. The rectangles in the table are written top, left, bottom, right, the
// reverse pairing of xvt_rect_set, which takes left, top first: {260, 10, 290, 90} is a button 80
// wide and 30 high.
struct Want {
    int type, id;
    RCT rct;
    const char *text;
    long flags;
};

TEST_F(XvtRes, DialogRecordsHoldKindsIdsRectsTitlesAndFlags) {
    // Element 0 describes the dialog itself, the controls follow from element 1, and a record of
    // type W_NONE ends the array.
    WIN_DEF *def = xvt_res_get_dlg_def(9001);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def[0].wtype, W_MODAL);
    EXPECT_EQ(def[0].rct.left, 100);
    EXPECT_EQ(def[0].rct.top, 80);
    EXPECT_EQ(def[0].rct.right, 500);
    EXPECT_EQ(def[0].rct.bottom, 380);
    EXPECT_STREQ(def[0].text, "Fixture dialog");
    EXPECT_EQ(def[0].flags, 0);
    // Compared by position, so the order matters as well as the content. Id 16 is left out on
    // purpose: the reader drops that control and closes the gap, which puts 17 straight after 15.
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
        // A dialog's editable text of several lines is a field to type into.
        {WC_EDIT, 18, {255, 300, 295, 390}, "lines", CTL_FLAG_MULTILINE},
    };
    size_t n = 0;
    while (def[1 + n].wtype != W_NONE)
        n++;
    // Has to be an ASSERT: the loop below indexes want with the same i, and a longer definition
    // would run past the table.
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
    // With the count above, this shows that the skipped control was the sole thing the reader
    // complained about.
    EXPECT_EQ(msgs.size(), 1u);
}

TEST_F(XvtRes, WindowRecordTakesTypeFlagsAndMenuBarFromTheExportedIntegers) {
    WIN_DEF *def = xvt_res_get_win_def(9101);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def[0].wtype, W_DOC);
    // Whole values are compared, so a stray extra flag fails as surely as a missing one.
    EXPECT_EQ(def[0].flags, WSF_SIZE | WSF_CLOSE);
    EXPECT_EQ(def[0].menu_rid, 9201);
    EXPECT_STREQ(def[0].text, "Fixture window");
    EXPECT_EQ(def[1].wtype, WC_PUSHBUTTON);
    EXPECT_EQ(def[1].ctl_id, 5);
    // One control and then the end mark; the button with id 5 is the one later tests look up in
    // the created window.
    EXPECT_EQ(def[2].wtype, W_NONE);
    xvt_res_free_win_def(def);
}

TEST_F(XvtRes, UnknownIdGivesNullAndOneMessage) {
    EXPECT_EQ(xvt_res_get_dlg_def(4242), nullptr);
    EXPECT_EQ(xvt_res_get_win_def(9001), nullptr);  // a dialog, not a window
    EXPECT_EQ(xvt_res_get_menu(4242), nullptr);
    EXPECT_EQ(xvt_res_get_image(4242), nullptr);
    EXPECT_EQ(xvt_res_get_font(4242), nullptr);
    // Five reads return null, yet three messages carry this id. The test pins the total and,
    // below, the wording of the first one, which names the record by kind and id.
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_MISSING), 3);
    // Guards msgs[0]: the EXPECT above lets the test go on even when nothing was caught.
    ASSERT_FALSE(msgs.empty());
    EXPECT_NE(msgs[0].text.find("xvt_dlg_4242"), std::string::npos);
}

// The first control with an id wins. The later one is dropped rather than replacing it, so "First"
// stays in element 1 and the end mark follows at once.
TEST_F(XvtRes, RepeatedControlIdIsRefusedWithAMessage) {
    WIN_DEF *def = xvt_res_get_dlg_def(9002);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def[0].wtype, W_MODELESS);
    EXPECT_STREQ(def[1].text, "First");
    EXPECT_EQ(def[2].wtype, W_NONE);
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_REPEATED), 1);
    xvt_res_free_win_def(def);
}

// A definition is fetched once per file: every read gives the caller its
// own copy, equal to the first, with the reader's messages given again, and
// a change of file reads the new one.
TEST_F(XvtRes, ADefinitionReadAgainIsAnEqualCopyWithItsMessages) {
    WIN_DEF *first = xvt_res_get_dlg_def(9001);
    ASSERT_NE(first, nullptr);
    // These are shallow copies: once the definition is freed their text pointers no longer hold,
    // so the strings are copied apart into texts and compared from there.
    std::vector<WIN_DEF> kept;
    std::vector<std::string> texts;
    for (WIN_DEF *d = first; d->wtype != W_NONE; d++) {
        kept.push_back(*d);
        texts.emplace_back(d->text);
    }
    // Both changes are made before the free. If the reader handed out its own stored records, the
    // altered type or the '?' would turn up in the second read.
    first[0].wtype = W_MODELESS;  // the caller's to change
    first[1].text[0] = '?';
    xvt_res_free_win_def(first);
    WIN_DEF *again = xvt_res_get_dlg_def(9001);
    ASSERT_NE(again, nullptr);
    size_t n = 0;
    for (WIN_DEF *d = again; d->wtype != W_NONE; d++, n++) {
        // Stops before kept[n] and texts[n] are read out of range, should the second copy be
        // longer; a shorter one is caught by the count after the loop.
        ASSERT_LT(n, kept.size());
        SCOPED_TRACE("record " + std::to_string(n));
        EXPECT_EQ(d->wtype, kept[n].wtype);
        EXPECT_EQ(d->ctl_id, kept[n].ctl_id);
        EXPECT_EQ(d->flags, kept[n].flags);
        EXPECT_EQ(d->rct.left, kept[n].rct.left);
        EXPECT_EQ(d->rct.bottom, kept[n].rct.bottom);
        EXPECT_EQ(texts[n], d->text);
    }
    EXPECT_EQ(n, kept.size());
    xvt_res_free_win_def(again);
    // One skipped separator for each of the two reads so far. The count must be taken before the
    // third read below, which goes through the same record.
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_SKIPPED), 2);
    xvt_res_register_base_name("no_such_file");
    EXPECT_EQ(xvt_res_get_dlg_def(9001), nullptr);
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_FILE), 1);
    // Going back to the first name must make the id readable again, so the failed lookup under the
    // other name may not stick.
    xvt_res_register_base_name("xvt_fixture");
    WIN_DEF *back = xvt_res_get_dlg_def(9001);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back[0].text, "Fixture dialog");
    xvt_res_free_win_def(back);
}

TEST_F(XvtRes, MissingFileGivesNullAndAMessage) {
    xvt_res_register_base_name("no_such_file");
    EXPECT_EQ(xvt_res_get_dlg_def(9001), nullptr);
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_FILE), 1);
}

// Several rounds are needed, since a first read alone would not show whether the file can be
// opened again after being closed.
TEST_F(XvtRes, ReopeningPerReadGivesTheSameRecords) {
    xvt_res_keep_open(false);
    for (int i = 0; i < 3; i++) {
        WIN_DEF *def = xvt_res_get_dlg_def(9001);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def[1].ctl_id, 1);
        xvt_res_free_win_def(def);
    }
    // The switch is not part of the fixture's own steps, so the test puts it back itself.
    xvt_res_keep_open(true);
}

TEST_F(XvtRes, ChangedRectAndInvisibleFlagGiveAHiddenWindowThere) {
    WIN_DEF *def = xvt_res_get_win_def(9101);
    ASSERT_NE(def, nullptr);
    RCT r;
    // Arguments run left, top, right, bottom, which is why left is expected as 300 and bottom as
    // 500 further down.
    xvt_rect_set(&r, 300, 200, 700, 500);
    def[0].rct = r;
    // The bits are changed one by one so that the size and close flags read from the file survive.
    def[0].flags |= WSF_INVISIBLE;
    def[0].flags &= ~WSF_ICONIZED;
    WINDOW w = xvt_win_create_def(def, nullptr, EM_ALL, Keep, 77);
    // Freed before the window is used, so everything below also proves that creation took what it
    // needs from the definition.
    xvt_res_free_win_def(def);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(xvt_vobj_is_visible(w));
    RCT out;
    xvt_vobj_get_outer_rect(w, &out);
    EXPECT_EQ(out.left, 300);
    EXPECT_EQ(out.bottom, 500);
    // A null parent at creation makes the window a child of the task window.
    EXPECT_EQ(xvt_vobj_get_parent(w), (WINDOW)xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW));
    // The definition is gone; the window and its control work on.
    WINDOW go = xvt_win_get_ctl(w, 5);
    ASSERT_NE(go, nullptr);
    // Sixteen bytes suffice: "Fixture window" has 14 characters and its terminator makes 15.
    char title[16];
    EXPECT_STREQ(xvt_vobj_get_title(go, title, sizeof title), "Go");
    EXPECT_STREQ(xvt_vobj_get_title(w, title, sizeof title), "Fixture window");
    // Drops the events of creation, so the press below is the one entry left and got[0] is sure to
    // be it.
    got.clear();
    xvt_be_ctl_pressed(go);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].v.ctl.id, 5);
    EXPECT_EQ(xvt_vobj_get_data(w), 77);
    // Its menu bar came from the file too.
    MENU_ITEM *menu = xvt_menu_get_tree(w);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu[0].tag, 9210);
    // The tree is handed to the caller to free; the window keeps its own menu and is still used
    // afterwards.
    xvt_res_free_menu_tree(menu);
    xvt_vobj_set_visible(w, true);
    EXPECT_TRUE(xvt_vobj_is_visible(w));
    xvt_vobj_destroy(w);
}

TEST_F(XvtRes, DialogByResourceIdEndsByItsScript) {
    WIN_DEF *def = xvt_res_get_dlg_def(9001);
    ASSERT_NE(def, nullptr);
    // The script must be set before the dialog is created. The dialog is modal, so the create call
    // returns only once it has ended: the script presses control 1, the handler destroys the
    // dialog, and then control comes back here.
    xvt_test_script_dialog(9001, 1);
    struct Seen {
        static long Handler(WINDOW dlg, EVENT *ev) {
            got.push_back(*ev);
            if (ev->type == E_CONTROL && ev->v.ctl.id == 1)
                xvt_vobj_destroy(dlg);
            return 0;
        }
    };
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, Seen::Handler, 0);
    xvt_res_free_win_def(def);
    EXPECT_NE(dlg, nullptr);
    // The handle returned is not null but already dead, so it serves to tell success from failure
    // and for nothing else.
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    // Creation, the press and destruction make three. More events may come between, so just the
    // count's lower bound and the two ends are fixed.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front().type, E_CREATE);
    EXPECT_EQ(got.back().type, E_DESTROY);
    EXPECT_EQ(CountMsgs(XVT_MSG_MODAL_LEFT_OPEN), 0);
}

TEST_F(XvtRes, WindowByResourceIdAndUnknownIdGivesNull) {
    WINDOW w = xvt_win_create_res(9101, nullptr, EM_ALL, Keep, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(xvt_win_get_ctl(w, 5), nullptr);
    xvt_vobj_destroy(w);
    EXPECT_EQ(xvt_win_create_res(4242, nullptr, EM_ALL, Keep, 0), nullptr);
    EXPECT_EQ(CountMsgs(XVT_MSG_RES_MISSING), 1);
}

TEST_F(XvtRes, MenuBarIsAFreshTreeWithItsItems) {
    MENU_ITEM *bar = xvt_res_get_menu(9201);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar[0].tag, 9210);
    EXPECT_STREQ(bar[0].text, "File");
    EXPECT_EQ(bar[0].mkey, 'F');
    EXPECT_EQ(bar[1].tag, 9220);
    // A tag of 0 ends a level of the tree, here after two menus; each child array ends the same
    // way.
    EXPECT_EQ(bar[2].tag, 0);
    const MENU_ITEM *file = bar[0].child;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file[0].tag, 9211);
    EXPECT_EQ(file[0].flags, MF_ENABLED);
    // Tested as a bit, unlike its neighbours, so other flags on a separator do not matter.
    EXPECT_TRUE(file[1].flags & MF_SEPARATOR);
    EXPECT_EQ(file[2].tag, 9212);
    EXPECT_EQ(file[2].flags, MF_ENABLED | MF_CHECKABLE | MF_CHECKED);
    ASSERT_NE(file[3].child, nullptr);
    EXPECT_EQ(file[3].child[0].tag, 9214);
    EXPECT_EQ(file[3].child[0].flags, 0);
    EXPECT_EQ(file[4].tag, 0);
    // Read while the first tree is still held. Were that one freed earlier, the allocator could
    // return the same address and the comparison would prove nothing.
    MENU_ITEM *again = xvt_res_get_menu(9201);
    EXPECT_NE(again, bar);
    xvt_res_free_menu_tree(bar);
    xvt_res_free_menu_tree(again);
}

TEST_F(XvtRes, ImageAndMaskAndFont) {
    XVT_IMAGE im = xvt_res_get_image(9301);
    ASSERT_NE(im, nullptr);
    short w = 0, h = 0;
    xvt_image_get_dimensions(im, &w, &h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 5);
    // XVT_COLOR_RGB leaves only the colour part to compare. The three points cover a black, a red
    // and a background pixel.
    EXPECT_EQ(XVT_COLOR_RGB(xvt_image_get_pixel(im, PNT{2, 2})), 0x000000UL);
    EXPECT_EQ(XVT_COLOR_RGB(xvt_image_get_pixel(im, PNT{1, 1})), 0xFF0000UL);
    EXPECT_EQ(XVT_COLOR_RGB(xvt_image_get_pixel(im, PNT{0, 0})), 0xFFFFFFUL);  // the background
    xvt_image_destroy(im);
    XVT_IMAGE mask = xvt_res_get_image(9302);
    ASSERT_NE(mask, nullptr);
    // The point that is black in the image above comes out white in the mask.
    EXPECT_EQ(XVT_COLOR_RGB(xvt_image_get_pixel(mask, PNT{2, 2})), 0xFFFFFFUL);
    xvt_image_destroy(mask);
    XVT_FNTID font = xvt_res_get_font(9401);
    ASSERT_NE(font, nullptr);
    char family[32];
    xvt_font_get_family(font, family, sizeof family);
    EXPECT_STREQ(family, "fixed");
    EXPECT_GT(xvt_font_get_size(font), 0);
    xvt_font_destroy(font);
}

}  // namespace
