// The dialog layer's tree controls in the symbol browser's dialog under the
// tests' Xvfb: names and events, images by state (records read and pixels
// drawn), real clicks and double clicks, opening and closing, texts,
// sorting by contexts, deleting with the records, the item tips with their
// delay, and the neutral answers to bad input.
#include "tests/gui/framework/rgui_motif_util.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/ScrolledW.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/widgets/listtree.h"
#include "support/avl.h"
#include "support/str.h"

namespace {

using namespace rgui_test;

// Plain 24-bit pixel values, passed to Image and compared with what PixelAt reads back. As the
// four differ, one pixel tells which image index the tree has drawn.
constexpr unsigned long kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff, kYellow = 0xffff00;

// Tests share a tree with id 5 in dialog 207, four coloured images and a handler that notes the
// tree's M_CONTROL events in items. Most checks come in two kinds: the fields of the ListTree
// items and records are read directly, and Shows confirms that the same state has reached the
// screen.
class RguiTree : public RguiMotif {
protected:
    void SetUp() override {
        RguiMotif::SetUp();
        UseFile(QPK_UID_DIR, "qpk");
        d = rgui_dialog_create_modeless(owner, 207, Handler, 0);
        ASSERT_NE(d, nullptr);
        tree = rgui_tree_create(d, 5, 210, 80, 200, 280);
        ASSERT_NE(tree, nullptr);
        // PixelAt reads the tree's window with XGetImage, which needs a viewable window, so both
        // dialog and tree have to be on the screen before a test begins.
        ASSERT_TRUE(Viewable(d));
        ASSERT_TRUE(Viewable(tree));
        // The order matters: AddImages adds the images in this sequence, which ties index 0 to red
        // and so on up to index 3 for yellow.
        for (unsigned long c : {kRed, kGreen, kBlue, kYellow})
            images.push_back(Image(c));
        // One mask serves the four images. The pixel set here is in the corner, while Shows looks
        // at the middle of the image.
        mask = Image(0);
        XPutPixel(mask, 0, 0, 1);
        items.clear();
        // The pixmaps are copied while the event is being handled, since a later click may change
        // them in the item. The copy shows which images were in place when the event arrived. The
        // handler holds this fixture's pointer, so TearDown removes it first.
        OnEvent() = [this](Widget, rgui_event_t *ev) {
            if (ev->type == M_CONTROL)
                items.push_back(Seen{ev->id, ev->detail, (ListTreeItem *)ev->item,
                                     ev->item ? ((ListTreeItem *)ev->item)->pixmap : 0,
                                     ev->item ? ((ListTreeItem *)ev->item)->highlightPixmap : 0});
        };
    }
    void TearDown() override {
        // The pointer away from the tree: the next test starts without a
        // tip or a pending click.
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), 0, 0, CurrentTime);
        // XSync sends the motion and waits until the server has dealt with it; False keeps the
        // events that result in the queue.
        XSync(dpy, False);
        OnEvent() = nullptr;
        if (d)
            rgui_dialog_destroy(d);
        // The loop runs after the destroy and before the images are freed. The fixture owns these
        // XImages, so they outlive the tree that was given them.
        xvt_test_run_for(5);
        for (XImage *im : images)
            XDestroyImage(im);
        images.clear();
        if (mask)
            XDestroyImage(mask);
        RguiMotif::TearDown();
    }


    // The four images as indices 0 red, 1 green, 2 blue, 3 yellow.
    void AddImages() {
        // The indices must be 0 to 3 in order, as the tests name images by number. A failed
        // assertion here leaves only this helper; the test that called it goes on.
        for (int i = 0; i < 4; i++)
            ASSERT_EQ(rgui_tree_add_image(tree, images[(size_t)i], mask), i);
    }

    // The image list doesn't exist until the first image has been added, so this is for use after
    // AddImages.
    Pixmap Icon(int index) { return rgui_imagelist_get_icon(rgui_tree_find(tree)->images, index); }

    // Closed red/green, open blue/yellow.
    ListTreeItem *Add(const char *text, ListTreeItem *parent = nullptr, void *context = nullptr) {
        // In each pair the first index is for the plain item and the second for the highlighted
        // one: closed takes 0 or 1, open takes 2 or 3. Without a parent the item becomes a root.
        return rgui_tree_add(tree, text, 0, 1, 2, 3, context, parent);
    }

    unsigned long PixelAt(int x, int y) {
        XImage *im = XGetImage(dpy, XtWindow(tree), x, y, 1, 1, AllPlanes, ZPixmap);
        // With all its bits set this value can't equal a masked 24-bit colour, so a failed read
        // counts as no match and Shows keeps waiting.
        if (!im)
            return ~0ul;
        // Bits above the 24 colour bits are dropped: 0xffff0000 becomes 0xff0000 and compares
        // equal to kRed.
        unsigned long p = XGetPixel(im, 0, 0) & 0xffffff;
        XDestroyImage(im);
        return p;
    }

    // The colour drawn in the middle of the item's image, once the tree has
    // drawn it.
    bool Shows(ListTreeItem *it, unsigned long colour) {
        // The item's x is the left edge of its text. The image ends 2 pixels before that and 8
        // more lead to its middle: x = 40 reads column 30. The item's position is read again at
        // each try, so a layout that comes late is still followed.
        return WaitFor([&] { return PixelAt(it->x - 2 - 8, it->y + it->height / 2) == colour; }, 2000);
    }

    // Turns an item's place in the tree into a point on the screen, dx pixels right of where its
    // text begins and halfway down its row. With the tree's left edge at 300, x = 40 and dx = 4
    // this gives 344.
    void ScreenPoint(ListTreeItem *it, int dx, int *sx, int *sy) {
        rgui_rect_t r;
        rgui_window_get_screen_rect(tree, &r);
        *sx = r.left + it->x + dx;
        *sy = r.top + it->y + it->height / 2;
    }

    // With times = 2 the tree sees a double click: two events are reported, the first with detail
    // 0 and the second with detail 1.
    void ClickItem(ListTreeItem *it, int times = 1) {
        int sx, sy;
        ScreenPoint(it, 4, &sx, &sy);
        for (int i = 0; i < times; i++)
            ClickAt(sx, sy);
    }

    // Moves the server's real pointer, so the tree gets its motion and crossing events through the
    // event loop. Motion in the tip fixture skips that way.
    void PointAt(ListTreeItem *it) {
        int sx, sy;
        ScreenPoint(it, 4, &sx, &sy);
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), sx, sy, CurrentTime);
        XSync(dpy, False);
    }

    // Counts the records and not the items: an item added straight with ListTreeAdd isn't in this
    // number until something makes a record for it.
    size_t Records() { return avl_count_nodes(rgui_tree_find(tree)->items); }

    // One M_CONTROL event of the tree with the item's two pixmaps as they were at that moment.
    struct Seen {
        int id, detail;
        ListTreeItem *item;
        Pixmap pixmap, highlight;
    };

    Widget d = nullptr, tree = nullptr;
    // Owned by the fixture and freed in TearDown, as is the mask.
    std::vector<XImage *> images;
    XImage *mask = nullptr;
    std::vector<Seen> items;
};

TEST_F(RguiTree, IsNamedAfterTheDialogAndFoundById) {
    EXPECT_STREQ(XtName(tree), "control_207_5");
    EXPECT_EQ(rgui_window_get_child(d, 5), tree);
    // The star lets Xt search at any depth below the dialog, so the test doesn't depend on how
    // deep the form sits.
    Widget form = XtNameToWidget(d, "*control_207_5_form");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(XmIsScrolledWindow(form));
    // The id can be read back from the form's name too; the ending after the number doesn't
    // disturb it.
    EXPECT_EQ(rgui_control_id_from_name(XtName(form)), 5);
    EXPECT_NE(rgui_tree_find(tree), nullptr);

    // Names under dialogs named otherwise; the id is taken as 16-bit.
    struct {
        // The name's middle part is what follows the last underscore of the parent's name:
        // rgui_dlg_185 gives 185, a_b_c gives c, and plain, having none, is used whole. An id
        // keeps its low 16 bits: 70000 - 65536 = 4464.
        const char *dialog;
        int id;
        const char *name;
    } cases[] = {{"rgui_dlg_185", 3, "control_185_3"},
                 {"plain", 3, "control_plain_3"},
                 {"a_b_c", 70000, "control_c_4464"},
                 {"", 7, "control_7"}};
    Widget shell = NewShell();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        Widget parent = XtVaCreateManagedWidget(c.dialog, xmFormWidgetClass, shell, nullptr);
        Widget t = rgui_tree_create(parent, c.id, 0, 0, 100, 100);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(XtName(t), c.name);
        // The form is the grandparent because Motif's ScrolledWindow keeps its work window inside
        // a clip widget of its own.
        EXPECT_EQ(std::string(XtName(XtParent(XtParent(t)))), std::string(c.name) + "_form");
        XtDestroyWidget(parent);
        EXPECT_EQ(rgui_tree_find(t), nullptr);  // the record went with the widget
    }
}

TEST_F(RguiTree, AClickReportsTheItemUnderId5AfterItsImagesChanged) {
    AddImages();
    rgui_tree_show_images(tree, 1);
    ListTreeItem *a = Add("alpha"), *b = Add("beta");
    // Waiting until the first item is drawn makes sure that the tree has been laid out before a
    // click is aimed at an item's position.
    ASSERT_TRUE(Shows(a, kRed));
    ClickItem(b);
    ASSERT_TRUE(WaitFor([&] { return !items.empty(); }));
    EXPECT_EQ(items[0].id, 5);
    EXPECT_EQ(items[0].detail, 0);
    EXPECT_EQ(items[0].item, b);
    // This is the pixmap noted during the event: the highlighted image was already in place when
    // the handler ran, and not only after it.
    EXPECT_EQ(items[0].highlight, Icon(1));
    EXPECT_EQ(rgui_tree_get_sel(tree), b);
    EXPECT_TRUE(Shows(b, kGreen));  // highlighted: the closed highlighted image
    // The highlight belongs to the clicked item alone; its neighbour keeps the plain image.
    EXPECT_TRUE(Shows(a, kRed));
    EXPECT_EQ(Log().back().control, tree);
}

TEST_F(RguiTree, ADoubleClickOnALeafLeavesItClosedAndCallsItsCallBack) {
    AddImages();
    rgui_tree_show_images(tree, 1);
    ListTreeItem *leaf = Add("leaf");
    ListTreeItem *parent = Add("parent");
    Add("child", parent);
    struct Call {
        ListTreeItem *item;
        int open;
        void *data;
    };
    // The call-back is a plain function pointer, so its lambda can't capture anything and has to
    // reach the list through a static. A static outlives the test, hence the clear on the next
    // line.
    static std::vector<Call> calls;
    calls.clear();
    auto expand = [](Widget t, ListTreeItem *it, void *data) {
        // The open state is asked from inside the call-back, which shows whether the item had
        // already changed when the call was made.
        calls.push_back(Call{it, rgui_tree_is_expanded(t, it), data});
    };
    int tag = 0;
    ASSERT_EQ(rgui_tree_set_expand_callback(tree, leaf, expand, &tag), 1);
    ASSERT_EQ(rgui_tree_set_expand_callback(tree, parent, expand, &tag), 1);

    ClickItem(leaf, 2);
    ASSERT_TRUE(WaitFor([&] { return items.size() >= 2; }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].item, leaf);
    // A leaf has nothing to open, yet its call-back runs; it finds the item closed.
    EXPECT_EQ(calls[0].open, 0);
    EXPECT_EQ(calls[0].data, &tag);
    EXPECT_EQ(rgui_tree_is_expanded(tree, leaf), 0);
    EXPECT_EQ(items[1].detail, 1);
    EXPECT_EQ(items[1].id, 5);
    EXPECT_EQ(items[1].item, leaf);
    // The double click leaves the leaf on its closed pair, 0 and 1. Being selected, it is drawn
    // with the second of them, green.
    EXPECT_EQ(items[1].pixmap, Icon(0));
    EXPECT_EQ(items[1].highlight, Icon(1));
    EXPECT_TRUE(Shows(leaf, kGreen));

    // A parent opens with its open images, and closes again; the call-back
    // runs both times.
    items.clear();
    ClickItem(parent, 2);
    ASSERT_TRUE(WaitFor([&] { return items.size() >= 2; }));
    EXPECT_EQ(rgui_tree_is_expanded(tree, parent), 1);
    EXPECT_EQ(items[1].pixmap, Icon(2));
    EXPECT_EQ(items[1].highlight, Icon(3));
    // Open and selected at once, so the fourth image is the one on the screen.
    EXPECT_TRUE(Shows(parent, kYellow));
    ASSERT_EQ(calls.size(), 2u);
    // The parent is already open when its call-back runs, and in the second round below it is
    // already closed.
    EXPECT_EQ(calls[1].open, 1);
    // Emptied so that items[1] is again the second click of the coming pair.
    items.clear();
    ClickItem(parent, 2);
    ASSERT_TRUE(WaitFor([&] { return items.size() >= 2; }));
    EXPECT_EQ(rgui_tree_is_expanded(tree, parent), 0);
    EXPECT_EQ(items[1].pixmap, Icon(0));
    EXPECT_TRUE(Shows(parent, kGreen));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].open, 0);
}

TEST_F(RguiTree, ImagesAddedWhileHiddenAppearOnEveryRootWhenShown) {
    AddImages();
    std::vector<ListTreeItem *> all;
    // Each root is followed by its child, so the roots are at 0, 2 and 4 and all[2] is the root
    // "two".
    for (const char *root : {"one", "two", "three"}) {
        ListTreeItem *r = Add(root);
        all.push_back(r);
        all.push_back(Add("kid", r));
    }
    // Added past the dialog layer, this item has no record and therefore no image indices; showing
    // the images must pass over it.
    ListTreeItem *bare = ListTreeAdd(tree, nullptr, "no record");
    for (ListTreeItem *it : all) {
        EXPECT_EQ(it->pixmap, (Pixmap)XmUNSPECIFIED_PIXMAP);
        EXPECT_EQ(it->highlightPixmap, (Pixmap)XmUNSPECIFIED_PIXMAP);
    }
    // Opening works while the images are hidden; the state is kept, and show_images then picks the
    // pair to match it.
    rgui_tree_set_expanded(tree, all[2], 1);  // "two" open: its open images
    EXPECT_EQ(rgui_tree_show_images(tree, 1), 1);
    // Only position 2 is open and gets images 2 and 3. The others get 0 and 1, including the
    // children of closed roots, which aren't visible at this time.
    for (size_t i = 0; i < all.size(); i++) {
        SCOPED_TRACE(i);
        bool open = i == 2;
        EXPECT_EQ(all[i]->pixmap, Icon(open ? 2 : 0));
        EXPECT_EQ(all[i]->highlightPixmap, Icon(open ? 3 : 1));
    }
    EXPECT_EQ(bare->pixmap, (Pixmap)XmUNSPECIFIED_PIXMAP);
    EXPECT_TRUE(Shows(all[4], kRed));  // the third root
    EXPECT_TRUE(Shows(all[2], kBlue));

    EXPECT_EQ(rgui_tree_show_images(tree, 0), 1);
    for (ListTreeItem *it : all)
        EXPECT_EQ(it->pixmap, (Pixmap)XmUNSPECIFIED_PIXMAP);
    // Added while hidden: no pixmaps even with indices; set_image records.
    ListTreeItem *late = Add("late");
    EXPECT_EQ(late->pixmap, (Pixmap)XmUNSPECIFIED_PIXMAP);
    // Hidden images don't stop set_image: it returns 1 and keeps the indices, which take effect
    // when the images are shown. The opposite holds for set_expanded_image, which refuses while
    // hidden.
    EXPECT_EQ(rgui_tree_set_image(tree, late, 1, 0), 1);
    EXPECT_EQ(late->pixmap, (Pixmap)XmUNSPECIFIED_PIXMAP);
    rgui_tree_show_images(tree, 1);
    EXPECT_EQ(late->pixmap, Icon(1));
    EXPECT_EQ(late->highlightPixmap, Icon(0));
}

TEST_F(RguiTree, TheFirstImageOfATreeShowingImagesIsUsedAtOnce) {
    // A new tree has no image list; the first add_image makes it. Showing is switched on before
    // that, so the wish has to be remembered until there is a list to use.
    EXPECT_EQ(rgui_tree_find(tree)->images, nullptr);
    rgui_tree_show_images(tree, 1);
    AddImages();
    // The active list is the one the pixmaps are taken from, and here it was set by adding an
    // image and not by a further call of show_images.
    EXPECT_EQ(rgui_tree_find(tree)->active, rgui_tree_find(tree)->images);
    ListTreeItem *it = Add("now");
    EXPECT_EQ(it->pixmap, Icon(0));
    EXPECT_TRUE(Shows(it, kRed));
}

TEST_F(RguiTree, SetExpandedOpensAndClosesWithoutTheCallBack) {
    AddImages();
    rgui_tree_show_images(tree, 1);
    ListTreeItem *p = Add("p");
    Add("c", p);
    static int called;
    called = 0;
    // The call-back is stored only to prove that it isn't called: opening and closing from the
    // program leaves the count at 0, while a double click would raise it.
    rgui_tree_set_expand_callback(tree, p, [](Widget, ListTreeItem *, void *) { called++; }, nullptr);
    EXPECT_EQ(rgui_tree_set_expanded(tree, p, 1), 1);
    EXPECT_EQ(rgui_tree_is_expanded(tree, p), 1);
    EXPECT_EQ(p->pixmap, Icon(2));
    EXPECT_EQ(p->highlightPixmap, Icon(3));
    EXPECT_TRUE(Shows(p, kBlue));
    // Open already: nothing changes, not even pixmaps set by hand.
    p->pixmap = Icon(1);
    // Image 1 was put on by hand as a marker. Were the open images applied again to an item
    // already open, it would turn back into image 2. The 5 counts as open like a 1.
    EXPECT_EQ(rgui_tree_set_expanded(tree, p, 5), 1);
    EXPECT_EQ(p->pixmap, Icon(1));
    EXPECT_EQ(rgui_tree_set_expanded(tree, p, 0), 1);
    EXPECT_EQ(rgui_tree_is_expanded(tree, p), 0);
    // This time the state does change, so the closed image is applied and the marker is gone.
    EXPECT_EQ(p->pixmap, Icon(0));
    EXPECT_EQ(called, 0);

    // Opening keeps a pixmap whose open index gives none.
    ListTreeItem *half = rgui_tree_add(tree, "half", 0, 1, 2, -1, nullptr, nullptr);
    EXPECT_EQ(rgui_tree_set_expanded(tree, half, 1), 1);
    EXPECT_EQ(half->pixmap, Icon(2));
    // Index 2 gives a pixmap for the plain image, but -1 gives none for the highlighted one, so
    // that keeps the closed image 1.
    EXPECT_EQ(half->highlightPixmap, Icon(1));

    ListTreeItem *bare = ListTreeAdd(tree, nullptr, "bare");
    // Without a record the item isn't opened at all, even in ListTree's own field. Unlike
    // get_image, this call doesn't make a record.
    EXPECT_EQ(rgui_tree_set_expanded(tree, bare, 1), 0);
    EXPECT_EQ(bare->open, 0);
}

TEST_F(RguiTree, ImageIndicesReadAndSet) {
    AddImages();
    ListTreeItem *bare = ListTreeAdd(tree, nullptr, "bare");
    // Start values that none of the expected answers equal, so an output left unwritten would be
    // noticed.
    int n = 9, h = 9;
    EXPECT_EQ(rgui_tree_get_image(tree, bare, &n, &h), 1);  // a record made with -1
    EXPECT_EQ(n, -1);
    EXPECT_EQ(h, -1);
    // Asking for the images has a side effect: the item now has a record although nothing was set.
    EXPECT_NE(rgui_tree_find_item(tree, bare), nullptr);
    // Either output may be left out by passing null.
    EXPECT_EQ(rgui_tree_get_expanded_image(tree, bare, nullptr, &h), 1);
    EXPECT_EQ(h, -1);

    // Open images are refused while no pixmap comes of them (hidden).
    ListTreeItem *it = Add("it");
    EXPECT_EQ(rgui_tree_set_expanded_image(tree, it, 3, 2), 0);
    // The refused call must not have stored its indices, so the pair from Add is still 2 and 3.
    rgui_tree_get_expanded_image(tree, it, &n, &h);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(h, 3);
    rgui_tree_show_images(tree, 1);
    // The list holds indices 0 to 3, so both -1 and 9 miss it. One hit would be enough, as the
    // call with 1 and -1 below shows.
    EXPECT_EQ(rgui_tree_set_expanded_image(tree, it, -1, 9), 0);  // neither index gives one
    EXPECT_EQ(rgui_tree_set_expanded_image(tree, it, 3, 2), 1);
    rgui_tree_get_expanded_image(tree, it, &n, &h);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(it->pixmap, Icon(0));  // closed: still its closed images
    rgui_tree_set_expanded(tree, it, 1);
    EXPECT_EQ(it->pixmap, Icon(3));
    EXPECT_EQ(rgui_tree_set_expanded_image(tree, it, 1, -1), 1);  // open: the one found goes on
    EXPECT_EQ(it->pixmap, Icon(1));
    // The -1 found no pixmap, so the highlighted one from before stays.
    EXPECT_EQ(it->highlightPixmap, Icon(2));

    // The closed images go on whatever the state.
    EXPECT_EQ(rgui_tree_set_image(tree, it, 2, -1), 1);
    EXPECT_EQ(it->pixmap, Icon(2));
    // Here -1 clears the pixmap, whereas set_expanded_image leaves the old one standing. The item
    // is open and still takes its closed images.
    EXPECT_EQ(it->highlightPixmap, (Pixmap)XmUNSPECIFIED_PIXMAP);
    rgui_tree_get_image(tree, it, &n, &h);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(h, -1);
}

TEST_F(RguiTree, TextsAreCopiedIntoTheBuffer) {
    ListTreeItem *seven = Add("seventh"), *empty = Add("");
    // The size counts the terminator: 4 leaves room for "sev" and 8 just holds the seven letters
    // of "seventh". Sizes below 1 and a null item return 0.
    struct {
        ListTreeItem *item;
        int size;
        int result;
        const char *text;
    } cases[] = {{seven, 4, 1, "sev"}, {seven, 8, 1, "seventh"}, {seven, 100, 1, "seventh"}, {seven, 1, 1, ""},
                 {empty, 4, 1, ""},    {seven, 0, 0, "?"},        {seven, -3, 0, "?"},      {nullptr, 4, 0, "?"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        // The question mark shows whether the buffer was written: after a refused call it must
        // still be there.
        char buf[16] = "?";
        EXPECT_EQ(rgui_tree_get_text(tree, c.item, buf, c.size), c.result);
        EXPECT_STREQ(buf, c.text);
    }
    EXPECT_EQ(rgui_tree_get_text(tree, seven, nullptr, 4), 0);
    EXPECT_EQ(rgui_tree_set_text(tree, seven, nullptr), 0);
    EXPECT_EQ(rgui_tree_set_text(tree, seven, "eighth"), 1);
    char buf[16];
    rgui_tree_get_text(tree, seven, buf, sizeof buf);
    EXPECT_STREQ(buf, "eighth");
}

TEST_F(RguiTree, NavigationAndSelection) {
    // The declarations run from left to right, so the roots are a and b, and a has the children c
    // and c2 in that order.
    ListTreeItem *a = Add("a"), *b = Add("b"), *c = Add("c", a), *c2 = Add("c2", a);
    EXPECT_EQ(rgui_tree_get_root(tree), a);
    EXPECT_EQ(rgui_tree_get_next(tree, a), b);
    EXPECT_EQ(rgui_tree_get_prev(tree, b), a);
    EXPECT_EQ(rgui_tree_get_child(tree, a), c);
    EXPECT_EQ(rgui_tree_get_next(tree, c), c2);
    EXPECT_EQ(rgui_tree_get_parent(tree, c2), a);
    EXPECT_EQ(rgui_tree_get_parent(tree, a), nullptr);
    EXPECT_EQ(rgui_tree_get_sel(tree), nullptr);
    // With nothing selected there is nothing to delete, and the call says so with 0.
    EXPECT_EQ(rgui_tree_delete_sel(tree), 0);
    EXPECT_EQ(rgui_tree_set_sel(tree, c2), 1);
    EXPECT_EQ(rgui_tree_get_sel(tree), c2);
    EXPECT_EQ(rgui_tree_set_visible(tree, c2), 1);
    EXPECT_EQ(rgui_tree_is_expanded(tree, a), 1);  // made visible: its parent opened
    EXPECT_EQ(rgui_tree_delete_sel(tree), 1);
    // The selected c2 was deleted, which makes c the last child; the selection doesn't move on to
    // a neighbour.
    EXPECT_EQ(rgui_tree_get_next(tree, c), nullptr);
    EXPECT_EQ(rgui_tree_get_sel(tree), nullptr);
    EXPECT_EQ(Count(M_CONTROL), 0);  // set without notification
}

// Compares two contexts as numbers, with null counting as -1 and so coming before the numbers used
// here. The contexts are small, so a plain difference gives the sign: 3 and 1 give 2, and the 3
// goes behind.
int ByNumber(void *x, void *y) {
    int a = x ? *static_cast<int *>(x) : -1, b = y ? *static_cast<int *>(y) : -1;
    return a - b;
}

TEST_F(RguiTree, ChildrenSortByTheirContextsWithRecordsMissing) {
    static int numbers[] = {3, 1, 2};
    ListTreeItem *p = Add("p");
    ListTreeItem *three = Add("x", p, &numbers[0]);
    // Without a record this child has no context, so the compare function gets null for it, as it
    // does for the child whose record has none.
    ListTreeItem *bare = ListTreeAdd(tree, p, "bare");
    ListTreeItem *one = Add("y", p, &numbers[1]);
    ListTreeItem *none = Add("z", p);  // a record, no context
    ListTreeItem *two = Add("w", p, &numbers[2]);
    EXPECT_EQ(rgui_tree_sort_children_callback(tree, p, ByNumber), 1);
    std::vector<ListTreeItem *> order;
    for (ListTreeItem *it = rgui_tree_get_child(tree, p); it; it = rgui_tree_get_next(tree, it))
        order.push_back(it);
    // By number the children are 3, -1, 1, -1 and 2 in the order they were added. The two with -1
    // are equal and keep that order, so bare stays before none.
    EXPECT_EQ(order, (std::vector<ListTreeItem *>{bare, none, one, two, three}));

    EXPECT_EQ(rgui_tree_sort_children(tree, p), 1);  // by texts
    order.clear();
    for (ListTreeItem *it = rgui_tree_get_child(tree, p); it; it = rgui_tree_get_next(tree, it))
        order.push_back(it);
    // The variables are named after their numbers, but this sort goes by the texts: bare, w, x, y,
    // z.
    EXPECT_EQ(order, (std::vector<ListTreeItem *>{bare, two, three, one, none}));

    // A compare that sorts again is refused inside, and the outer sort ends.
    static Widget self;
    // Statics again, because the compare function is a plain pointer and can't capture the tree or
    // the parent.
    static ListTreeItem *parent;
    static int inner;
    self = tree, parent = p, inner = -1;
    EXPECT_EQ(rgui_tree_sort_children_callback(tree, p,
                                               [](void *x, void *y) {
                                                   // The -1 means not tried yet. The first compare
                                                   // starts the inner sort and stores its answer, 0, so
                                                   // later compares don't start another one.
                                                   if (inner < 0)
                                                       inner = rgui_tree_sort_children_callback(self, parent, ByNumber);
                                                   return ByNumber(x, y);
                                               }),
              1);
    EXPECT_EQ(inner, 0);
    // The refusal lasts only while a sort is running; the outer one has ended and the next is
    // accepted.
    EXPECT_EQ(rgui_tree_sort_children_callback(tree, p, ByNumber), 1);  // free again
    EXPECT_EQ(rgui_tree_sort_children_callback(tree, p, nullptr), 0);
}

TEST_F(RguiTree, DeletingAParentForgetsEveryDescendant) {
    // Only the addresses matter: each item gets a context of its own that can be told from the
    // others.
    static int ctx[6];
    ListTreeItem *keep = Add("keep", nullptr, &ctx[0]);
    ListTreeItem *p = Add("p", nullptr, &ctx[1]);
    ListTreeItem *c1 = Add("c1", p, &ctx[2]);
    ListTreeItem *g = Add("g", c1, &ctx[3]);
    Add("g2", g, &ctx[4]);
    Add("c2", p, &ctx[5]);
    // The parent p has four descendants on three levels. Deleting it has to take five records and
    // leave the one of keep.
    ASSERT_EQ(Records(), 6u);
    EXPECT_EQ(rgui_tree_get_context(tree, g), &ctx[3]);
    EXPECT_EQ(rgui_tree_delete(tree, p), 1);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(rgui_tree_get_context(tree, keep), &ctx[0]);
    EXPECT_EQ(rgui_tree_get_root(tree), keep);
    EXPECT_EQ(rgui_tree_get_next(tree, keep), nullptr);
}

TEST_F(RguiTree, ClearDeletesEveryRootAndItsRecords) {
    // Three roots with a child each make six records; clear has to go on past the first root and
    // down to the children.
    for (const char *r : {"a", "b", "c"}) {
        ListTreeItem *it = Add(r);
        Add("kid", it);
    }
    ASSERT_EQ(Records(), 6u);
    EXPECT_EQ(rgui_tree_clear(tree), 1);
    EXPECT_EQ(rgui_tree_get_root(tree), nullptr);
    EXPECT_EQ(Records(), 0u);
    EXPECT_EQ(rgui_tree_clear(tree), 0);  // nothing to delete
}

TEST_F(RguiTree, ContextsTipsAndCallBacksNeedARecord) {
    ListTreeItem *bare = ListTreeAdd(tree, nullptr, "bare");
    int x = 0;
    EXPECT_EQ(rgui_tree_get_context(tree, bare), nullptr);
    // Setting a tip or a call-back needs a record that is there already and doesn't make one, so
    // both are refused until set_context has been called.
    EXPECT_EQ(rgui_tree_set_info_tip(tree, bare, "tip"), 0);
    EXPECT_EQ(rgui_tree_set_expand_callback(tree, bare, nullptr, nullptr), 0);
    EXPECT_EQ(rgui_tree_set_context(tree, bare, &x), tree);  // makes the record
    EXPECT_EQ(rgui_tree_get_context(tree, bare), &x);
    EXPECT_EQ(rgui_tree_set_info_tip(tree, bare, "first"), 1);
    EXPECT_EQ(rgui_tree_set_info_tip(tree, bare, "second, longer"), 1);
    // The second text is longer than the first, so the store has to grow as well as be
    // overwritten.
    EXPECT_STREQ(str(rgui_tree_find_item(tree, bare)->tip), "second, longer");
    EXPECT_EQ(rgui_tree_set_info_tip(tree, bare, nullptr), 0);
    rgui_tree_expand_callback_t cb = nullptr;
    void *data = &x;
    EXPECT_EQ(rgui_tree_get_expand_callback(tree, bare, &cb, &data), 0);  // none stored
    // The address of data itself is the stored value, which is why data is later expected to hold
    // its own address.
    EXPECT_EQ(rgui_tree_set_expand_callback(tree, bare, [](Widget, ListTreeItem *, void *) {}, &data), 1);
    // The output for the data may be null, but the one for the function may not, as the last check
    // shows.
    EXPECT_EQ(rgui_tree_get_expand_callback(tree, bare, &cb, nullptr), 1);
    EXPECT_NE(cb, nullptr);
    EXPECT_EQ(rgui_tree_get_expand_callback(tree, bare, &cb, &data), 1);
    EXPECT_EQ(data, (void *)&data);
    EXPECT_EQ(rgui_tree_get_expand_callback(tree, bare, nullptr, &data), 0);
}

TEST_F(RguiTree, NullAndUnregisteredTreesGiveNeutralAnswers) {
    // One real item with one record: the record count after the refused calls must still be 1.
    ListTreeItem *it = Add("it");
    int n = 0;
    char buf[4];
    EXPECT_EQ(rgui_tree_create(nullptr, 1, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(rgui_tree_register(d, nullptr), 0);
    EXPECT_EQ(rgui_tree_destroy(nullptr), nullptr);
    EXPECT_EQ(rgui_tree_add(nullptr, "x", 0, 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(rgui_tree_delete(nullptr, it), 0);
    EXPECT_EQ(rgui_tree_delete(tree, nullptr), 0);
    EXPECT_EQ(rgui_tree_delete_sel(nullptr), 0);
    EXPECT_EQ(rgui_tree_clear(nullptr), 0);
    EXPECT_EQ(rgui_tree_get_sel(nullptr), nullptr);
    EXPECT_EQ(rgui_tree_set_sel(nullptr, it), 0);
    EXPECT_EQ(rgui_tree_set_text(nullptr, it, "x"), 0);
    EXPECT_EQ(rgui_tree_get_text(nullptr, it, buf, 4), 0);
    EXPECT_EQ(rgui_tree_get_root(nullptr), nullptr);
    // The four functions have the same signature, so one loop can call each with a null tree and
    // then with a null item.
    for (auto nav : {rgui_tree_get_parent, rgui_tree_get_child, rgui_tree_get_prev, rgui_tree_get_next}) {
        EXPECT_EQ(nav(nullptr, it), nullptr);
        EXPECT_EQ(nav(tree, nullptr), nullptr);
    }
    EXPECT_EQ(rgui_tree_set_visible(nullptr, it), 0);
    EXPECT_EQ(rgui_tree_suspend(nullptr), 0);
    EXPECT_EQ(rgui_tree_resume(nullptr), 0);
    EXPECT_EQ(rgui_tree_get_context(nullptr, it), nullptr);
    EXPECT_EQ(rgui_tree_set_context(nullptr, it, &n), nullptr);
    EXPECT_EQ(rgui_tree_set_context(tree, nullptr, &n), nullptr);
    EXPECT_EQ(rgui_tree_is_expanded(nullptr, it), 0);
    EXPECT_EQ(rgui_tree_set_expanded(nullptr, it, 1), 0);
    // Failure is -1 here, since 0 is the index of the first image added.
    EXPECT_EQ(rgui_tree_add_image(nullptr, images[0], mask), -1);
    EXPECT_EQ(rgui_tree_add_image(tree, nullptr, mask), -1);
    EXPECT_EQ(rgui_tree_add_image(tree, images[0], nullptr), -1);
    EXPECT_EQ(rgui_tree_show_images(nullptr, 1), 0);
    EXPECT_EQ(rgui_tree_get_image(nullptr, it, &n, &n), 0);
    EXPECT_EQ(rgui_tree_get_image(tree, nullptr, &n, &n), 0);
    EXPECT_EQ(rgui_tree_set_image(nullptr, it, 0, 0), 0);
    EXPECT_EQ(rgui_tree_set_expanded_image(nullptr, it, 0, 0), 0);
    EXPECT_EQ(rgui_tree_sort_children(nullptr, it), 0);
    EXPECT_EQ(rgui_tree_sort_children(tree, nullptr), 0);
    EXPECT_EQ(rgui_tree_sort_children_callback(nullptr, it, ByNumber), 0);
    EXPECT_EQ(Records(), 1u);

    // A ListTree made elsewhere: items but no records until registered.
    Widget other = XtVaCreateManagedWidget("other", listtreeWidgetClass, d, nullptr);
    // Adding works on any ListTree, but without registration there is nowhere to keep the context
    // and the indices, so they are lost for this item.
    ListTreeItem *o = rgui_tree_add(other, "o", 0, 0, 0, 0, &n, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(rgui_tree_get_context(other, o), nullptr);
    EXPECT_EQ(rgui_tree_add_image(other, images[0], mask), -1);
    EXPECT_EQ(rgui_tree_show_images(other, 1), 0);
    // On a registered tree this call would make a record for an item that has none; here it has no
    // registry to put one in.
    EXPECT_EQ(rgui_tree_get_image(other, o, &n, &n), 0);
    EXPECT_EQ(rgui_tree_set_image(other, o, 0, 0), 0);
    EXPECT_EQ(rgui_tree_register(d, d), 0);  // no ListTree
    EXPECT_EQ(rgui_tree_register(d, other), 1);
    EXPECT_EQ(rgui_tree_register(d, other), 1);  // once is enough
    // This 0 is a success, the first index in the tree's new list, where the same call gave -1
    // before registration.
    EXPECT_EQ(rgui_tree_add_image(other, images[0], mask), 0);
    ListTreeItem *o2 = rgui_tree_add(other, "o2", 0, 0, 0, 0, &n, nullptr);
    // Items added after registration get their records as usual, context included.
    EXPECT_EQ(rgui_tree_get_context(other, o2), &n);
    EXPECT_EQ(rgui_tree_destroy(other), other);
    EXPECT_EQ(rgui_tree_find(other), nullptr);
}

TEST_F(RguiTree, SuspendedTreesLayOutOnceWhenResumed) {
    ListTreeItem *first = Add("first");
    // Outside a suspension an added item has its place at once, so this value can serve for
    // comparison.
    int y0 = first->y;
    EXPECT_EQ(rgui_tree_suspend(tree), 1);
    ListTreeItem *second = Add("second");
    EXPECT_EQ(second->height, 0);  // not laid out yet
    EXPECT_EQ(rgui_tree_resume(tree), 1);
    EXPECT_GT(second->y, y0);
    // ListTree finds an item from its vertical position; getting the second one back shows that
    // the new layout is in use and not only stored.
    EXPECT_EQ(ListTreeGetItem(tree, second->y), second);
}

// ---- item tips ----------------------------------------------------------------

class RguiTreeTip : public RguiTree {
protected:
    // Adds three items to the tree, two with tips and one without, and looks up the tree's record,
    // where the tests follow the delay, the item and the shell of the tip.
    void SetUp() override {
        RguiTree::SetUp();
        a = Add("alpha item");
        b = Add("beta item");
        c = Add("gamma, no tip");
        // The dot and the star separate parts in X resource names; a tip text has to come through
        // with them unchanged.
        rgui_tree_set_info_tip(tree, a, "tip of a.b*c");
        rgui_tree_set_info_tip(tree, b, "tip of beta");
        rec = rgui_tree_find(tree);
        ASSERT_NE(rec, nullptr);
    }
    // Reads the tip from the shell's single child. A question mark stands for a shell with some
    // other number of children.
    std::string TipText() {
        if (!rec->tip_shell)
            return "";
        // Xt hands out its own array of children, so it must not be freed; the text is a copy and
        // is released with XtFree, which accepts null.
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(rec->tip_shell, XtNchildren, &kids, XtNnumChildren, &n, nullptr);
        if (n != 1)
            return "?";
        char *t = rgui_window_get_text(kids[0]);
        std::string out = t ? t : "";
        XtFree(t);
        return out;
    }

    // The shell is made by the time-out, so the pointer is read from the record at each try and
    // not once beforehand.
    bool TipUp() { return WaitFor([&] { return rec->tip_shell && IsUp(rec->tip_shell); }); }

    // A motion event delivered straight to the handler at tree coordinates.
    void Motion(int x, int y) {
        // The coordinates are relative to the tree's window, like an item's x and y. As the
        // handler is called directly, its effect can be checked on the next line without running
        // the loop, and the real pointer stays where it is.
        XEvent ev{};
        ev.type = MotionNotify;
        ev.xmotion.window = XtWindow(tree);
        ev.xmotion.x = x;
        ev.xmotion.y = y;
        Boolean go = True;
        rgui_tree_pointer_handler(tree, rec, &ev, &go);
    }

    ListTreeItem *a = nullptr, *b = nullptr, *c = nullptr;
    // Belongs to the tree and dies with it. A test that makes a new tree has to look up the record
    // again.
    rgui_tree_t *rec = nullptr;
};

TEST_F(RguiTreeTip, ATipShowsBelowRightOfThePointerAfterTheDelay) {
    PointAt(a);
    ASSERT_TRUE(WaitFor([&] { return rec->tip_timer != 0; }));
    EXPECT_EQ(rec->tip_item, a);
    EXPECT_EQ(rec->tip_shell, nullptr);  // not before the delay
    ASSERT_TRUE(TipUp());
    // The time-out clears its own id when it fires, so 0 means that no delay is running.
    EXPECT_EQ(rec->tip_timer, 0u);
    EXPECT_EQ(TipText(), "tip of a.b*c");
    EXPECT_STREQ(XtName(rec->tip_shell), "shell");
    WidgetList kids = nullptr;
    XtVaGetValues(rec->tip_shell, XtNchildren, &kids, nullptr);
    EXPECT_STRNE(XtName(kids[0]), "tip of a.b*c");  // the text is no widget name
    Window root, child;
    int px, py, wx, wy;
    unsigned m;
    // The pointer's place is asked from the server in root coordinates, the same ones the shell's
    // position is turned into below.
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &px, &py, &wx, &wy, &m);
    int sx = 0, sy = 0;
    // The translated point lies inside the border, so the border's width is taken off to get the
    // outer corner. With the pointer at 300 and a border of 1 it is 317 - 1 = 316.
    XTranslateCoordinates(dpy, XtWindow(rec->tip_shell), DefaultRootWindow(dpy), 0, 0, &sx, &sy, &child);
    Dimension border = 0;
    XtVaGetValues(rec->tip_shell, XtNborderWidth, &border, nullptr);
    EXPECT_EQ(sx - border, px + 16);  // the shell's outer corner
    EXPECT_EQ(sy - border, py + 16);

    // The next item's tip replaces it at once, without a delay.
    Widget old = rec->tip_shell;
    PointAt(b);
    ASSERT_TRUE(WaitFor([&] { return rec->tip_item == b; }));
    EXPECT_NE(rec->tip_shell, nullptr);
    EXPECT_EQ(rec->tip_timer, 0u);
    EXPECT_EQ(TipText(), "tip of beta");
    // The next tip gets a shell of its own; the old one isn't given a new text.
    EXPECT_NE(rec->tip_shell, old);

    // Leaving the tree takes it down.
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), 0, 0, CurrentTime);
    XSync(dpy, False);
    EXPECT_TRUE(WaitFor([&] { return rec->tip_shell == nullptr; }));
}

TEST_F(RguiTreeTip, TheTipFollowsThePointerOverTheItems) {
    // Beside the text on the same row: the tip goes.
    Motion(a->x + 3, a->y + 2);
    ASSERT_NE(rec->tip_timer, 0u);
    ASSERT_TRUE(TipUp());
    // One pixel past the right edge of the text: x = 40 and a width of 60 give 101. The row is
    // still a's, but only the text itself counts as the item.
    Motion(a->x + a->width + 1, a->y + 2);
    EXPECT_EQ(rec->tip_shell, nullptr);
    EXPECT_EQ(rec->tip_timer, 0u);
    // An item without a tip: the delay runs and shows nothing.
    Motion(c->x + 3, c->y + 2);
    ASSERT_NE(rec->tip_timer, 0u);
    EXPECT_EQ(rec->tip_item, c);
    // That the id returns to 0 shows that the time-out did run and found no text to show.
    EXPECT_TRUE(WaitFor([&] { return rec->tip_timer == 0; }));
    EXPECT_EQ(rec->tip_shell, nullptr);
    // Moving on within one item starts the delay anew.
    Motion(b->x + 3, b->y + 2);
    Motion(b->x + 5, b->y + 2);
    EXPECT_NE(rec->tip_timer, 0u);
    ASSERT_TRUE(TipUp());
    EXPECT_EQ(TipText(), "tip of beta");
    // Shown for b, then over an item without a tip: down, nothing new.
    Motion(c->x + 3, c->y + 2);
    EXPECT_EQ(rec->tip_shell, nullptr);
    // With a tip already up the change is made at once, so no delay starts for c. Above, where no
    // tip was up, the same item did start one.
    EXPECT_EQ(rec->tip_timer, 0u);
}

TEST_F(RguiTreeTip, LeavingBeforeTheDelayShowsNoTip) {
    Motion(a->x + 3, a->y + 2);
    ASSERT_NE(rec->tip_timer, 0u);
    XEvent ev{};
    // The handler takes crossing events as well as motion; this one goes to it directly, and the
    // pending delay is cancelled before it returns.
    ev.type = LeaveNotify;
    ev.xcrossing.window = XtWindow(tree);
    Boolean go = True;
    rgui_tree_pointer_handler(tree, rec, &ev, &go);
    EXPECT_EQ(rec->tip_timer, 0u);
    // The loop runs on for a while so that a time-out still pending could fire and be noticed.
    xvt_test_run_for(250);
    EXPECT_EQ(rec->tip_shell, nullptr);
}

TEST_F(RguiTreeTip, ATreeDestroyedWithATipPendingOrShownLeavesNothingBehind) {
    // Pending: the delay goes with the record (a time-out left would run on
    // freed memory).
    Motion(a->x + 3, a->y + 2);
    ASSERT_NE(rec->tip_timer, 0u);
    EXPECT_EQ(rgui_tree_destroy(tree), tree);
    EXPECT_EQ(rgui_tree_find(tree), nullptr);
    // A time-out that survived the record would get its chance to run here.
    xvt_test_run_for(250);

    // Shown: the popup goes too, also when the dialog takes the tree along.
    tree = rgui_tree_create(d, 6, 210, 80, 200, 280);
    ListTreeItem *it = Add("again");
    rgui_tree_set_info_tip(tree, it, "again");
    xvt_test_run_for(20);
    // The old record went with the old tree, so rec has to be set anew before Motion passes it to
    // the handler.
    rec = rgui_tree_find(tree);
    Motion(it->x + 3, it->y + 2);
    ASSERT_TRUE(TipUp());
    Widget shell = rec->tip_shell;
    bool gone = false;
    // Once destroyed the shell can't be looked at, so its own destroy call-back reports the end
    // through a flag. The flag is a local variable and has to live until the loop has run below.
    XtAddCallback(shell, XtNdestroyCallback, [](Widget, XtPointer flag, XtPointer) { *(bool *)flag = true; },
                  &gone);
    rgui_dialog_destroy(d);
    // TearDown must not destroy this dialog again; the same holds for the third one at the end.
    d = nullptr;
    xvt_test_run_for(5);
    EXPECT_TRUE(gone);
    EXPECT_EQ(rgui_tree_find(tree), nullptr);

    // And a pending delay when the dialog goes.
    d = rgui_dialog_create_modeless(owner, 207, Handler, 0);
    ASSERT_TRUE(Viewable(d));
    tree = rgui_tree_create(d, 5, 210, 80, 200, 280);
    it = Add("third");
    rgui_tree_set_info_tip(tree, it, "third");
    xvt_test_run_for(20);
    rec = rgui_tree_find(tree);
    Motion(it->x + 3, it->y + 2);
    // The dialog has to go while this delay is still running, so the test makes sure of that
    // first.
    ASSERT_NE(rec->tip_timer, 0u);
    rgui_dialog_destroy(d);
    d = nullptr;
    xvt_test_run_for(250);
    EXPECT_EQ(rgui_tree_find(tree), nullptr);
}

}  // namespace
