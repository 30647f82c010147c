// The dialog layer's small controls under the tests' Xvfb: radio groups in
// a form with a real click, check boxes without notification, an icon on a
// toggle painted over its indicator (read back from the server), edit
// selections, the spin field, and image lists with their pixmaps.
#include "tests/gui/framework/rgui_motif_util.h"

#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace rgui_test;

// Each test gets its own dialog 185, so a toggle set or an icon attached in one test is not seen
// by the next.
class RguiCtl : public RguiMotif {
protected:
    void SetUp() override {
        RguiMotif::SetUp();
        d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(Viewable(d));
    }
    // d is null here if the test has already destroyed the dialog itself.
    void TearDown() override {
        rgui_dialog_destroy(d);
        RguiMotif::TearDown();
    }


    // Reads one pixel back from the server, from a window or a pixmap alike. A failed read gives
    // all bits set, which no real pixel can equal because those are masked to 24 bits. Comparing
    // the result with RGB values relies on the display's true-colour visual.
    unsigned long PixelOf(Drawable dr, int x, int y) {
        XImage *im = XGetImage(dpy, dr, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!im)
            return ~0ul;
        unsigned long p = XGetPixel(im, 0, 0) & 0xffffff;
        XDestroyImage(im);
        return p;
    }

    Widget d = nullptr;
};

// The range of ids includes both ends, and the result is the id of the set button or -1 if none is
// set. Setting by call is silent, whereas a real click is reported.
TEST_F(RguiCtl, ARadioGroupInAFormKeepsOneSet) {
    EXPECT_EQ(rgui_radiobutton_get_checked(d, 4, 6), -1);
    EXPECT_EQ(rgui_radiobutton_set_checked(d, 4, 6, 5), 1);
    EXPECT_EQ(rgui_radiobutton_get_checked(d, 4, 6), 5);
    EXPECT_EQ(rgui_radiobutton_get_checked(d, 6, 4), -1);  // an empty range
    EXPECT_EQ(Count(M_CONTROL), 0);                        // set without notification
    Widget four = rgui_window_get_child(d, 4);
    Click(four, 8, -1);
    ASSERT_TRUE(WaitFor([&] { return rgui_checkbox_is_checked(four) == 1; }));
    // The extra run lets the rest of the click's events arrive, so that the log below would also
    // show a report from the button that was cleared.
    xvt_test_run_for(20);
    EXPECT_EQ(rgui_radiobutton_get_checked(d, 4, 6), 4);
    EXPECT_EQ(rgui_checkbox_is_checked(rgui_window_get_child(d, 5)), 0);
    EXPECT_EQ(rgui_checkbox_is_checked(rgui_window_get_child(d, 6)), 0);
    EXPECT_GT(Count(M_CONTROL), 0);
    // Button 5 was cleared by the click on 4, but only the clicked button may report.
    for (const Logged &l : Log())
        if (l.type == M_CONTROL) {
            EXPECT_EQ(l.id, 4);
        }
    rgui_radiobutton_set_checked(d, 4, 6, 9);  // outside the range: all clear
    EXPECT_EQ(rgui_radiobutton_get_checked(d, 4, 6), -1);
}

TEST_F(RguiCtl, CheckBoxesAreSetWithoutNotification) {
    Widget t = rgui_window_get_child(d, 13);
    // A value other than 0 counts as set and reads back as 1, not as the 7 passed in.
    EXPECT_EQ(rgui_checkbox_set_checked(t, 7), 1);
    EXPECT_EQ(rgui_checkbox_is_checked(t), 1);
    EXPECT_EQ(rgui_checkbox_set_checked(t, 0), 1);
    EXPECT_EQ(rgui_checkbox_is_checked(t), 0);
    EXPECT_EQ(rgui_checkbox_is_checked(rgui_window_get_child(d, 1)), 0);  // a push button
    // Pending events are handled first; a count taken at once could miss a notification still on
    // its way.
    xvt_test_run_for(5);
    EXPECT_EQ(Count(M_CONTROL), 0);
}

TEST_F(RguiCtl, AnIconOnAToggleIsPaintedAtEightEight) {
    Widget t = rgui_window_get_child(d, 13);
    int depth = DefaultDepth(dpy, DefaultScreen(dpy));
    // The pixmap gets the screen's default depth, since X copies an area only between drawables of
    // the same depth.
    Pixmap pm = XCreatePixmap(dpy, XtWindow(t), 16, 16, (unsigned)depth);
    GC gc = XCreateGC(dpy, pm, 0, nullptr);
    XSetForeground(dpy, gc, 0xff0000);
    XFillRectangle(dpy, pm, gc, 0, 0, 16, 16);
    EXPECT_EQ(rgui_button_set_icon(t, XmUNSPECIFIED_PIXMAP), 0);
    EXPECT_EQ(rgui_button_set_icon(t, pm), 1);
    EXPECT_EQ(rgui_button_get_icon(t), pm);
    Boolean on = True;
    XtVaGetValues(t, XmNindicatorOn, &on, nullptr);
    EXPECT_FALSE(on);
    // A width and height of 0 clear the whole window, and the last argument asks for an Expose
    // event, which makes the toggle paint itself again with the icon.
    XClearArea(dpy, XtWindow(t), 0, 0, 0, 0, True);
    bool painted = WaitFor([&] { return PixelOf(XtWindow(t), 8, 8) == 0xff0000; });
    ASSERT_TRUE(painted) << std::hex << PixelOf(XtWindow(t), 8, 8) << " " << PixelOf(XtWindow(t), 1, 1);
    // The icon is 16 pixels square and starts at 8,8, so it covers 8 to 23 in both directions.
    // 23,23 is its last pixel, while 7,7 and 24,24 lie just outside.
    EXPECT_EQ(PixelOf(XtWindow(t), 23, 23), 0xff0000u);
    EXPECT_NE(PixelOf(XtWindow(t), 24, 24), 0xff0000u);
    EXPECT_NE(PixelOf(XtWindow(t), 7, 7), 0xff0000u);

    Widget ok = rgui_window_get_child(d, 1);
    // A push button accepts the icon with 1, yet asking for it gives the unspecified pixmap,
    // unlike the toggle, which returns what was set.
    EXPECT_EQ(rgui_button_set_icon(ok, pm), 1);
    EXPECT_EQ(rgui_button_get_icon(ok), (Pixmap)XmUNSPECIFIED_PIXMAP);
    EXPECT_EQ(rgui_button_get_image(), 0);
    EXPECT_EQ(rgui_button_set_image(ok, &pm), 1);
    rgui_dialog_destroy(d);  // the entries go with their buttons
    d = nullptr;
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_button_get_icon(t), (Pixmap)XmUNSPECIFIED_PIXMAP);
    XFreeGC(dpy, gc);
    // The test made the pixmap and frees it here, after the toggle that painted it is gone.
    XFreePixmap(dpy, pm);
}

TEST_F(RguiCtl, EditSelectionsAndTheSpinField) {
    Widget field = rgui_window_get_child(d, 3);
    long a = -1, b = -1;
    // A field's selection is the display's PRIMARY: another client taking
    // it between the calls clears it, as it should. The checks count only
    // when the field still owns PRIMARY at their end.
    Atom primary = XInternAtom(dpy, "PRIMARY", False);
    bool owned = false;
    // Each round sets, reads, tries a refused change and reads again, and only then looks at who
    // owns PRIMARY. If the field has lost it, the round's values are dropped and the next round
    // starts over, up to 20 times.
    for (int round = 0; round < 20 && !owned; round++) {
        a = b = -1;
        int set = rgui_edit_set_sel(field, 1, 3);
        int got = rgui_edit_get_sel(field, &a, &b);
        // A negative start is refused as a whole: the earlier selection from 1 to 3 must still
        // stand.
        int refused = rgui_edit_set_sel(field, -1, 2);
        long a2 = -1, b2 = -1;
        rgui_edit_get_sel(field, &a2, &b2);
        owned = XGetSelectionOwner(dpy, primary) == XtWindow(field);
        if (!owned)
            continue;
        EXPECT_EQ(set, 1);
        EXPECT_NE(got, 0);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 3);
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(a2, 1);  // unchanged
        EXPECT_EQ(b2, 3);
    }
    // Fails if no round kept the selection, since then none of the checks in the loop has run.
    EXPECT_TRUE(owned);
    EXPECT_EQ(rgui_edit_set_sel(rgui_window_get_child(d, 1), 0, 1), 0);  // not an edit field
    EXPECT_EQ(rgui_edit_get_sel(field, nullptr, &b), 0);

    Widget spin = rgui_window_get_child(d, 9);
    Widget edit = rgui_window_get_child(spin, 0);
    // The spin field already has its text and a second child, so the call only puts the start
    // value -5 into the text; the child count of 2 confirms it.
    EXPECT_EQ(rgui_edit_create_spin_control(edit, 16, -5), 1);
    char *t = rgui_edit_get_text(edit);
    EXPECT_STREQ(t, "-5");
    XtFree(t);
    Cardinal n = 0;
    XtVaGetValues(spin, XmNnumChildren, &n, nullptr);
    EXPECT_EQ(n, 2u);  // nothing created
    EXPECT_EQ(rgui_text_set_text(edit, "x"), 1);
}

TEST_F(RguiCtl, ImageListsMakeEachPixmapOnceFromACopy) {
    Pixel bg = 0;
    XtVaGetValues(d, XmNbackground, &bg, nullptr);
    XImage *green = Image(0x00ff00), *mask = Image(0), *blue = Image(0x0000ff);
    // A mask pixel of 1 makes that place transparent. Only 0,0 is masked, so it shows the dialog's
    // background while 1,1 keeps the image's green.
    XPutPixel(mask, 0, 0, 1);
    rgui_imagelist_t *list = rgui_imagelist_create(d, 16, 16);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rgui_imagelist_get_image_count(list), 0);
    // Adding returns the new image's index, counted from 0. A missing mask is allowed, but a
    // missing image gives -1 and leaves the count at 2.
    EXPECT_EQ(rgui_imagelist_add(list, green, mask), 0);
    EXPECT_EQ(rgui_imagelist_add(list, blue, nullptr), 1);
    EXPECT_EQ(rgui_imagelist_add(list, nullptr, nullptr), -1);
    EXPECT_EQ(rgui_imagelist_get_image_count(list), 2);
    // The list hands back the very image it was given, not another one with the same content.
    EXPECT_EQ(rgui_imagelist_get_image(list, 1), blue);
    EXPECT_EQ(rgui_imagelist_get_image(list, 2), nullptr);
    Pixmap p0 = rgui_imagelist_get_icon(list, 0);
    ASSERT_NE(p0, (Pixmap)XmUNSPECIFIED_PIXMAP);
    EXPECT_EQ(rgui_imagelist_get_icon(list, 0), p0);  // made once
    EXPECT_EQ(rgui_imagelist_get_icon(list, 5), (Pixmap)XmUNSPECIFIED_PIXMAP);
    EXPECT_EQ(rgui_imagelist_get_icon(list, -1), (Pixmap)XmUNSPECIFIED_PIXMAP);
    EXPECT_EQ(PixelOf(p0, 0, 0), bg & 0xffffff);  // masked: the owner's background
    EXPECT_EQ(PixelOf(p0, 1, 1), 0x00ff00u);
    // The client image is the caller's (a shared cache): never burnt in.
    EXPECT_EQ(XGetPixel(green, 0, 0), 0x00ff00u);
    EXPECT_EQ(rgui_imagelist_destroy(list), 0);

    // A later list (often at the same address) gets its own icons.
    for (int round = 0; round < 3; round++) {
        // Rounds 0 and 2 use blue and round 1 green, so the colour differs from the list before.
        // An icon kept under the old list's address would show up here as the wrong colour.
        rgui_imagelist_t *again = rgui_imagelist_create(d, 16, 16);
        XImage *im = round % 2 ? green : blue;
        ASSERT_EQ(rgui_imagelist_add(again, im, nullptr), 0);
        Pixmap p = rgui_imagelist_get_icon(again, 0);
        ASSERT_NE(p, (Pixmap)XmUNSPECIFIED_PIXMAP) << round;
        EXPECT_EQ(PixelOf(p, 3, 3), round % 2 ? 0x00ff00u : 0x0000ffu) << round;
        rgui_imagelist_destroy(again);
    }
    EXPECT_EQ(rgui_imagelist_create(d, 16, 0), nullptr);
    // The images remain the test's own: they were used again after the first list was destroyed,
    // and are released only once all the lists are gone.
    for (XImage *im : {green, mask, blue})
        XDestroyImage(im);
}

}  // namespace
