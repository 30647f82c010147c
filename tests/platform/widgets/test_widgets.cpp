// The tree, tab-book and tooltip widgets on a real X server (the tests'
// Xvfb): clicks go through the server with XTest, so the widgets' own event
// handling is what is tested, and pictures are read back from the screen.
#include <gtest/gtest.h>

#include <Mrm/MrmPublic.h>
#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/widgets/liteclue.h"
#include "platform/widgets/listtree.h"
#include "platform/widgets/tabbook.h"
#include "testing/xvfb.h"

// The X libraries keep allocations for the life of the process (class
// records, resource databases, font caches); leak checking leaves them alone.
extern "C" const char *__lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its unmangled name, hence the extern "C". Each
    // newline-ended entry suppresses leaks whose allocation stack passes through a module of that
    // name.
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {

// Both are set by the first suite that finds a display and are then shared by the later ones. dpy
// stays null when no display could be opened, which the fixture's SetUp checks.
XtAppContext app = nullptr;
Display *dpy = nullptr;

using xvfb_testing::Ms;

// Runs the event loop until done() holds or ms pass; the result of done().
bool PumpUntil(const std::function<bool()> &done, int ms) {
    long end = Ms() + ms;
    for (;;) {
        // XSync sends the buffered requests and waits until the server has handled them, so the
        // events they cause are already queued when XtAppPending looks.
        XSync(dpy, False);
        // XtAppPending reports timers and other input as well as X events, so timeouts run here
        // too.
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
        // The condition is tested before the deadline: an event handled in the last pass still
        // counts, and a wait of 0 ms still gets one full pass.
        if (done())
            return true;
        if (Ms() >= end)
            return false;
        usleep(2000);
    }
}

// The condition never holds, so this runs for the whole time. It serves where a test expects
// nothing to happen and so has no condition to wait for.
void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

// A widget has no window before it is realized. IsViewable needs every ancestor mapped as well,
// but says nothing about other windows covering this one.
bool Viewable(Widget w) {
    if (!XtIsRealized(w))
        return false;
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, XtWindow(w), &a) && a.map_state == IsViewable;
}

void MoveTo(Widget w, int x, int y) {
    int rx, ry;
    Window child;
    // A gadget's record begins with the same position fields as a widget's core, so core.x and
    // core.y can be read although it has no window. XtWindowOfObject below then yields the window
    // of its nearest windowed ancestor.
    if (!XtIsWidget(w)) {  // a gadget: coordinates in its parent's window
        x += w->core.x;
        y += w->core.y;
    }
    XTranslateCoordinates(dpy, XtWindowOfObject(w), DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, -1, rx, ry, 0);
    // The flush only sends the motion. The widgets see it when the caller next pumps the event
    // loop.
    XFlush(dpy);
}

// Press and release go out together with no pumping between them, so two calls in a row reach the
// widget as a double click.
void Click(Widget w, int x, int y) {
    MoveTo(w, x, y);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
}

// The pointer goes to a corner where no test puts a window.
void Park() {
    XTestFakeMotionEvent(dpy, -1, 1270, 1010, 0);
    XFlush(dpy);
}

unsigned long RedPixel() {
    XColor c;
    c.red = 0xFFFF;
    c.green = c.blue = 0;
    c.flags = DoRed | DoGreen | DoBlue;
    // The pixel value depends on the screen's visual, so the server is asked for it. The tests
    // draw and count with the same returned value.
    XAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
    return c.pixel;
}

// Counts the pixels of the colour pixel in a rectangle of w's window.
int CountPixels(Widget w, int x, int y, int width, int height, unsigned long pixel) {
    // The window must be viewable and the rectangle must lie within it, or the server answers with
    // a BadMatch error.
    XImage *img = XGetImage(dpy, XtWindow(w), x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    // The -1 keeps a failed read from passing for an area without such pixels: it fails both a
    // check for 0 and a check for more than 0.
    if (!img)
        return -1;
    int n = 0;
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++)
            n += XGetPixel(img, i, j) == pixel;
    XDestroyImage(img);
    return n;
}

class Widgets : public ::testing::Test {
protected:
    // Derived suites inherit this, so it runs once for each of them; the early return keeps the
    // connection that the first one opened.
    static void SetUpTestSuite() {
        if (dpy)
            return;
        // The display name is the first line of this file. A missing file or an empty line leaves
        // dpy null, and the tests then fail in SetUp with the directory in the message.
        std::ifstream in(std::string(QPK_XVFB_DIR) + "/display");
        std::string name;
        std::getline(in, name);
        if (name.empty())
            return;
        // The toolkit must be initialized before an application context is made, and the context
        // must exist before a display can be opened in it.
        XtToolkitInitialize();
        app = XtCreateApplicationContext();
        int argc = 0;
        dpy = XtOpenDisplay(app, name.c_str(), "widgets", "Widgets", nullptr, 0, &argc, nullptr);
    }

    void SetUp() override {
        ASSERT_NE(dpy, nullptr) << "no Xvfb display in " << QPK_XVFB_DIR;
        // The pointer may still rest where the last test left it. Moving it away before the new
        // shell appears keeps that shell from getting an enter event nobody asked for.
        Park();
        // With XmNallowShellResize the shell considers its children's requests for another size;
        // without it, it would refuse them once realized.
        shell = XtVaAppCreateShell("widgets", "Widgets", applicationShellWidgetClass, dpy, XmNx, 40, XmNy, 40,
                                   XmNwidth, 400, XmNheight, 300, XmNallowShellResize, True, nullptr);
    }

    void TearDown() override {
        // The shell is null when a test has destroyed it itself. Destroying it takes all its
        // descendants along, so the derived fixtures need no TearDown of their own.
        if (shell)
            XtDestroyWidget(shell);
        Pump(5);
    }

    // Realizes the shell and waits until w is on the screen and drawn.
    void Show(Widget w) {
        XtRealizeWidget(shell);
        ASSERT_TRUE(PumpUntil([w] { return Viewable(w); }, 2000));
        // Being viewable only means that the windows are mapped; the extra time lets the Expose
        // events arrive and be drawn.
        Pump(30);
    }

    Widget shell = nullptr;
};

// --- ListTree -----------------------------------------------------------------------------

struct Calls {
    // One entry per callback, holding the items of that call, so the outer size counts calls and
    // not items.
    std::vector<std::vector<ListTreeItem *>> highlights;
    std::vector<ListTreeItem *> activated;
    // Runs parallel to activated: entry i is the item's open flag as it was during callback i.
    std::vector<bool> openAtActivate;
    std::vector<bool> toggledOpen;
};

// The client data is the fixture's Calls. The item pointers are copied out, so the record does not
// depend on the call structure after the return.
void OnHighlight(Widget, XtPointer client, XtPointer call) {
    auto *c = static_cast<Calls *>(client);
    auto *d = static_cast<ListTreeMultiReturnStruct *>(call);
    c->highlights.emplace_back(d->items, d->items + d->count);
}

void OnActivate(Widget, XtPointer client, XtPointer call) {
    auto *c = static_cast<Calls *>(client);
    auto *d = static_cast<ListTreeActivateStruct *>(call);
    c->activated.push_back(d->item);
    c->openAtActivate.push_back(d->item->open);
}

void OnToggle(Widget, XtPointer client, XtPointer call) {
    auto *d = static_cast<ListTreeActivateStruct *>(call);
    // True is recorded only when the item's flag, the call's flag and the reason all tell of an
    // opening. A closing records false, so the tests check the item's own flag besides.
    static_cast<Calls *>(client)->toggledOpen.push_back(d->item->open && d->open && d->reason == XtLISTTREE_TOGGLE);
}

class Tree : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        tree = XtVaCreateManagedWidget("tree", listtreeWidgetClass, shell, XmNwidth, 300, XmNheight, 200, nullptr);
        XtAddCallback(tree, XtNhighlightCallback, OnHighlight, &calls);
        XtAddCallback(tree, XtNactivateCallback, OnActivate, &calls);
        XtAddCallback(tree, XtNtoggleCallback, OnToggle, &calls);
        root = ListTreeAdd(tree, nullptr, "root");
        // The texts are added out of alphabetical order so that a sort has something to change.
        // kids keeps this order of insertion: kids[0] is "charlie", kids[1] "alpha" and kids[2]
        // "bravo", whatever the tree does later.
        for (const char *t : {"charlie", "alpha", "bravo"})
            kids.push_back(ListTreeAdd(tree, root, t));
        // The flag is written straight into the item, so the rows are right only after the refresh
        // that follows. That layout needs no window: tests that look only at positions never call
        // Show.
        root->open = True;
        ListTreeRefresh(tree);
    }

    // A null parent walks the top level. The back link and the parent of each child are checked on
    // the way, so every comparison made through Children or Texts also tests that the list is
    // whole.
    std::vector<ListTreeItem *> Children(ListTreeItem *parent) {
        std::vector<ListTreeItem *> v;
        ListTreeItem *prev = nullptr;
        for (ListTreeItem *c = parent ? parent->firstchild : ListTreeFirstItem(tree); c; c = c->nextsibling) {
            EXPECT_EQ(c->prevsibling, prev);
            EXPECT_EQ(c->parent, parent);
            prev = c;
            v.push_back(c);
        }
        return v;
    }

    std::vector<std::string> Texts(ListTreeItem *parent) {
        std::vector<std::string> v;
        for (ListTreeItem *c : Children(parent))
            v.push_back(c->text);
        return v;
    }

    Widget tree = nullptr;
    ListTreeItem *root = nullptr;
    std::vector<ListTreeItem *> kids;
    Calls calls;
};

TEST_F(Tree, AClickHighlightsTheItemUnderThePointer) {
    Show(tree);
    ListTreeItem *second = kids[1];
    // Three pixels right of the text's start and halfway down the row, so the click lands on the
    // text itself.
    Click(tree, second->x + 3, second->y + second->height / 2);
    ASSERT_TRUE(PumpUntil([&] { return !calls.highlights.empty(); }, 1000));
    ASSERT_EQ(calls.highlights.size(), 1u);
    EXPECT_EQ(calls.highlights[0], std::vector<ListTreeItem *>{second});
    // The callback, the getter and the item's own flag must all agree on the highlighted item.
    ListTreeMultiReturnStruct got;
    ListTreeGetHighlighted(tree, &got);
    ASSERT_EQ(got.count, 1);
    EXPECT_EQ(got.items[0], second);
    EXPECT_TRUE(second->highlighted);
    EXPECT_TRUE(calls.activated.empty());
}

TEST_F(Tree, ADoubleClickTogglesTheOpenFlagBeforeActivating) {
    ListTreeItem *second = kids[1];
    // The child gives the item something to open; new items start closed, which is asserted below.
    ListTreeAdd(tree, second, "leaf");
    ListTreeRefresh(tree);
    Show(tree);
    ASSERT_FALSE(second->open);
    // Nothing is pumped between the two clicks, so both are already on their way when the widget
    // handles the first.
    Click(tree, second->x + 3, second->y + 2);
    Click(tree, second->x + 3, second->y + 2);
    ASSERT_TRUE(PumpUntil([&] { return !calls.activated.empty(); }, 1000));
    EXPECT_EQ(calls.activated[0], second);
    EXPECT_TRUE(calls.openAtActivate[0]);
    EXPECT_TRUE(second->open);
    // The opened child gets the row below its parent.
    ListTreeItem *leaf = second->firstchild;
    ListTreeRefresh(tree);
    // With the leaf shown, kids[2] lies two rows below second, so half the distance is one row.
    // With rows of 20 pixels and second at 40, kids[2] is at 80 and the leaf must be at 80 - 40 /
    // 2 = 60.
    EXPECT_EQ(leaf->y, kids[2]->y - (kids[2]->y - second->y) / 2);
    EXPECT_EQ(ListTreeGetItem(tree, leaf->y + 1), leaf);
}

// Two quick clicks on the box left of an item with children open and close
// it: no highlight, no activation, though they come as fast as a double click.
TEST_F(Tree, AClickOnTheBoxOpensOrClosesTheItemAlone) {
    ListTreeItem *second = kids[1];
    ListTreeAdd(tree, second, "leaf");
    ListTreeRefresh(tree);
    Show(tree);
    // XtVaGetValues writes through the pointer in the resource's own size, so the variable must be
    // a Dimension and not an int.
    Dimension indent = 0;
    XtVaGetValues(tree, XtNindent, &indent, nullptr);
    // The box is centred half an indent left of the text: with an indent of 10 and text at x 30,
    // the click goes to x 25.
    int boxX = second->x - indent / 2, boxY = second->y + second->height / 2;
    Click(tree, boxX, boxY);
    ASSERT_TRUE(PumpUntil([&] { return calls.toggledOpen.size() == 1; }, 1000));
    EXPECT_TRUE(calls.toggledOpen[0]);
    EXPECT_TRUE(second->open);
    Click(tree, boxX, boxY);
    ASSERT_TRUE(PumpUntil([&] { return calls.toggledOpen.size() == 2; }, 1000));
    EXPECT_FALSE(second->open);
    EXPECT_TRUE(calls.highlights.empty());
    EXPECT_TRUE(calls.activated.empty());
    EXPECT_FALSE(second->highlighted);
    // A leaf has no box: a click there highlights it as on its text.
    ListTreeItem *third = kids[2];
    // Closing second took away the leaf's row above third, so third's position is read only after
    // a new layout.
    ListTreeRefresh(tree);
    Click(tree, third->x - indent / 2, third->y + third->height / 2);
    ASSERT_TRUE(PumpUntil([&] { return !calls.highlights.empty(); }, 1000));
    EXPECT_EQ(calls.highlights[0], std::vector<ListTreeItem *>{third});
    EXPECT_EQ(calls.toggledOpen.size(), 2u);
}

TEST_F(Tree, GetItemFindsTheRowAtAVerticalPosition) {
    // The rows from top to bottom as they were inserted; nothing has been sorted here.
    ListTreeItem *rows[] = {root, kids[0], kids[1], kids[2]};
    for (ListTreeItem *it : rows) {
        SCOPED_TRACE(it->text);
        EXPECT_EQ(ListTreeGetItem(tree, it->y), it);
        // The first and the last pixel line both belong to the row: an item at y 20 with height 15
        // is found from 20 to 34.
        EXPECT_EQ(ListTreeGetItem(tree, it->y + it->height - 1), it);
    }
    EXPECT_LT(kids[0]->y, kids[1]->y);
    // Above the first row and far below the last one there is no item, and the answer is null
    // rather than the nearest row.
    EXPECT_EQ(ListTreeGetItem(tree, -5), nullptr);
    EXPECT_EQ(ListTreeGetItem(tree, kids[2]->y + 200), nullptr);
    // Children are indented under their parent.
    EXPECT_GT(kids[0]->x, root->x);
    // A closed parent hides its children.
    root->open = False;
    ListTreeRefresh(tree);
    EXPECT_EQ(ListTreeGetItem(tree, kids[0]->y + 1), nullptr);
}

// As with qsort, the arguments point at array elements, and the elements are themselves item
// pointers, hence the double indirection. Negating strcmp reverses the order.
int Descending(const void *a, const void *b) {
    return -strcmp((*static_cast<ListTreeItem *const *>(a))->text, (*static_cast<ListTreeItem *const *>(b))->text);
}

TEST_F(Tree, ChildrenSortByTextOrByTheCallersOrder) {
    EXPECT_EQ(ListTreeOrderChildren(tree, root), 1);
    EXPECT_EQ(Texts(root), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    EXPECT_EQ(ListTreeUserOrderChildren(tree, root, Descending), 1);
    EXPECT_EQ(Texts(root), (std::vector<std::string>{"charlie", "bravo", "alpha"}));
    // The rows follow the new order.
    EXPECT_EQ(ListTreeGetItem(tree, root->firstchild->nextsibling->y), root->firstchild->nextsibling);
    EXPECT_LT(root->firstchild->y, root->firstchild->nextsibling->y);
}

// A compare function receives nothing but the two items, so the trees it works on and the results
// it finds pass through these globals. The -1 means that it never ran, which differs from the 0 of
// a refused sort.
Widget vOtherTree, vSortedTree;
int vNestedResult = -1;
bool vChangeRefused = false;

int NestingCompare(const void *a, const void *b) {
    // A compare function that sorts again, or changes the tree, is refused.
    vNestedResult = ListTreeUserOrderChildren(vOtherTree, nullptr, Descending);
    ListTreeItem *it = *static_cast<ListTreeItem *const *>(a);
    // True only if all three calls were refused: a null item from the add and 0 from the delete
    // and the sort. The value is rewritten at each comparison, so the test sees that of the last
    // one.
    vChangeRefused = !ListTreeAdd(vSortedTree, it->parent, "intruder") && !ListTreeDelete(vSortedTree, it) &&
                     !ListTreeOrderChildren(vSortedTree, it->parent);
    // The outer sort still gets a proper ascending order, so its result can be checked.
    return strcmp((*static_cast<ListTreeItem *const *>(a))->text, (*static_cast<ListTreeItem *const *>(b))->text);
}

// Gives -1, 0 or 1 at random, whatever the items, so no order can satisfy it.
int Erratic(const void *, const void *) { return rand() % 3 - 1; }

TEST_F(Tree, AUserSortRefusesANestedSortAndStaysWhole) {
    // This tree is never managed or shown; only its list matters. Its two items stand in ascending
    // order, so a nested descending sort that did run would show as "b" in front.
    vOtherTree = XtVaCreateWidget("other", listtreeWidgetClass, shell, nullptr);
    ListTreeAdd(vOtherTree, nullptr, "a");
    ListTreeAdd(vOtherTree, nullptr, "b");
    vSortedTree = tree;
    EXPECT_EQ(ListTreeUserOrderChildren(tree, root, NestingCompare), 1);
    EXPECT_EQ(vNestedResult, 0);
    EXPECT_TRUE(vChangeRefused);
    EXPECT_EQ(Texts(root), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    EXPECT_STREQ(ListTreeFirstItem(vOtherTree)->text, "a");
    // The refusal ended with the sort: the next one runs.
    EXPECT_EQ(ListTreeUserOrderChildren(vOtherTree, nullptr, Descending), 1);
    EXPECT_STREQ(ListTreeFirstItem(vOtherTree)->text, "b");
    // An inconsistent order keeps every child, linked both ways.
    for (int i = 0; i < 200; i++)
        ListTreeAdd(tree, root, "x");
    // A fixed seed makes the erratic answers repeat from run to run with the same C library.
    srand(7);
    EXPECT_EQ(ListTreeUserOrderChildren(tree, root, Erratic), 1);
    // 203 is the three children from SetUp plus the 200 added here.
    EXPECT_EQ(Children(root).size(), 203u);
    // A null compare function is refused with 0.
    EXPECT_EQ(ListTreeUserOrderChildren(tree, root, nullptr), 0);
}

TEST_F(Tree, DeletingTheRootRemovesItsSubtree) {
    ListTreeItem *grandchild = ListTreeAdd(tree, kids[1], "leaf");
    // Highlighting an item deep in the subtree lets the test see that deleting an ancestor also
    // drops it from the highlighted items.
    ListTreeHighlightItem(tree, grandchild);
    // Deleting a middle child relinks its siblings.
    EXPECT_EQ(ListTreeDelete(tree, kids[0]), 1);
    EXPECT_EQ(Children(root), (std::vector<ListTreeItem *>{kids[1], kids[2]}));
    EXPECT_EQ(ListTreeDelete(tree, root), 1);
    EXPECT_EQ(ListTreeFirstItem(tree), nullptr);
    ListTreeMultiReturnStruct got;
    ListTreeGetHighlighted(tree, &got);
    EXPECT_EQ(got.count, 0);
    // Items that are gone, or of another tree, are not deleted again.
    EXPECT_EQ(ListTreeDelete(tree, root), 0);
    EXPECT_EQ(ListTreeDelete(tree, nullptr), 0);
    EXPECT_EQ(ListTreeGetItem(tree, 5), nullptr);
    // The shell is a widget of another class, so the call must return null instead of treating it
    // as a tree.
    EXPECT_EQ(ListTreeAdd(shell, nullptr, "not a tree"), nullptr);
    // A deep chain goes without recursion.
    ListTreeItem *top = ListTreeAdd(tree, nullptr, "top"), *it = top;
    // Deleting this chain recursively would take one stack frame per level: at 100 bytes a frame,
    // 100000 levels need about 10 MB.
    for (int i = 0; i < 100000; i++)
        it = ListTreeAdd(tree, it, "deeper");
    EXPECT_EQ(ListTreeDelete(tree, top), 1);
    EXPECT_EQ(ListTreeFirstItem(tree), nullptr);
}

TEST_F(Tree, AnImageIsDrawnOnlyWhenBothPixmapsAreSet) {
    unsigned long red = RedPixel();
    int depth = DefaultDepth(dpy, DefaultScreen(dpy));
    // The depth is that of the screen, since copying a pixmap to a window needs both to have the
    // same depth.
    Pixmap pm = XCreatePixmap(dpy, DefaultRootWindow(dpy), 16, 16, (unsigned)depth);
    GC gc = XCreateGC(dpy, pm, 0, nullptr);
    XSetForeground(dpy, gc, red);
    XFillRectangle(dpy, pm, gc, 0, 0, 16, 16);
    XFreeGC(dpy, gc);
    kids[0]->pixmap = kids[0]->highlightPixmap = pm;
    kids[1]->pixmap = pm;  // the highlighted one missing
    ListTreeRefresh(tree);
    Show(tree);
    // The image is looked for just left of the text: with the text at x 40, columns 22 to 37 are
    // searched.
    ASSERT_TRUE(PumpUntil([&] { return CountPixels(tree, kids[0]->x - 18, kids[0]->y, 16, 10, red) > 0; }, 1000));
    // This area runs from the window's left edge to the text, so a red pixel anywhere beside the
    // row would fail the test.
    EXPECT_EQ(CountPixels(tree, 0, kids[1]->y, kids[1]->x, kids[1]->height, red), 0);
    EXPECT_EQ(CountPixels(tree, 0, kids[2]->y, kids[2]->x, kids[2]->height, red), 0);
    // The image shifts the text right.
    EXPECT_GT(kids[0]->x, kids[1]->x);
    // The items still refer to the pixmap, so the tree goes before the pixmap is freed. Clearing
    // shell keeps TearDown from destroying it a second time.
    XtDestroyWidget(shell);
    shell = nullptr;
    XFreePixmap(dpy, pm);
}

int vMotions, vLeaves, vFocus;

void Counting(Widget, XtPointer, XEvent *ev, Boolean *) {
    // Each comparison adds 0 or 1, so one handler keeps all three counts; both gaining and losing
    // the focus count as focus events.
    vMotions += ev->type == MotionNotify;
    vLeaves += ev->type == LeaveNotify;
    vFocus += ev->type == FocusIn || ev->type == FocusOut;
}

TEST_F(Tree, PointerAndFocusEventsReachOtherHandlers) {
    // The counters are globals and would otherwise carry over when the test is repeated in one
    // process.
    vMotions = vLeaves = vFocus = 0;
    XtAddEventHandler(tree, PointerMotionMask | LeaveWindowMask | FocusChangeMask, True, Counting, nullptr);
    Show(tree);
    MoveTo(tree, 20, 20);
    // The second move starts and ends inside the window, so it yields motion there and not just an
    // entry.
    MoveTo(tree, 30, 25);
    // The focus is set directly, without relying on a window manager. The window must be viewable
    // for this, which Show has ensured.
    XSetInputFocus(dpy, XtWindow(tree), RevertToParent, CurrentTime);
    // Parking takes the pointer out of the tree, which causes the LeaveNotify waited for below.
    Park();
    ASSERT_TRUE(PumpUntil([] { return vMotions > 0 && vLeaves > 0 && vFocus > 0; }, 1000))
        << vMotions << " " << vLeaves << " " << vFocus;
}

TEST_F(Tree, NothingIsLaidOutWhileRefreshIsOff) {
    ListTreeRefreshOff(tree);
    ListTreeItem *late = ListTreeAdd(tree, root, "late");
    ListTreeRefresh(tree);
    // A width of 0 shows that the item was never laid out, although a refresh was asked for while
    // refreshing was off.
    EXPECT_EQ(late->width, 0);
    // Turning it on lays the tree out by itself: no further refresh is called before the checks.
    ListTreeRefreshOn(tree);
    EXPECT_GT(late->width, 0);
    EXPECT_GT(late->y, kids[2]->y);
}

TEST_F(Tree, ATreeWithoutAFontStillLaysOutAndDraws) {
    // The first null is the font's value, the second ends the argument list.
    XtVaSetValues(tree, XtNfont, nullptr, nullptr);
    ListTreeRenameItem(tree, kids[0], "a much longer name than before");
    ListTreeRefresh(tree);
    Show(tree);
    EXPECT_GT(kids[0]->width, kids[1]->width);
    EXPECT_EQ(ListTreeGetItem(tree, kids[1]->y + 1), kids[1]);
    // A null name is refused with 0.
    EXPECT_EQ(ListTreeRenameItem(tree, kids[0], nullptr), 0);
}

TEST_F(Tree, EnsureVisibleScrollsAndOpensTheWayDown) {
    // The fixture's tree sits directly in the shell and cannot scroll, so one inside a scrolled
    // window takes its place. root and kids belonged to the old tree and must not be used from
    // here on.
    XtDestroyWidget(tree);
    Widget sw = XtVaCreateManagedWidget("sw", xmScrolledWindowWidgetClass, shell, XmNscrollingPolicy, XmAUTOMATIC,
                                        XmNvisualPolicy, XmCONSTANT, XmNscrollBarDisplayPolicy, XmSTATIC, XmNwidth,
                                        200, XmNheight, 120, nullptr);
    tree = XtVaCreateManagedWidget("tree", listtreeWidgetClass, sw, XmNwidth, 150, XmNheight, 80, nullptr);
    ListTreeItem *top = ListTreeAdd(tree, nullptr, "top");
    ListTreeItem *last = nullptr;
    for (int i = 0; i < 40; i++)
        last = ListTreeAdd(tree, top, "item");
    ListTreeRefresh(tree);
    Show(tree);
    // The item is the last of 40 under a closed parent, so it has to be uncovered by opening top
    // before it can be scrolled to.
    ListTreeEnsureVisible(tree, last);
    EXPECT_TRUE(top->open);
    // Scrolling down slides the whole tree up inside its parent, so its own y turns negative.
    ASSERT_TRUE(PumpUntil([&] { return tree->core.y < 0; }, 1000));
    // With automatic scrolling Motif puts a clip window between the scrolled window and the tree,
    // so this parent is the visible area and not sw.
    Widget clip = XtParent(tree);
    EXPECT_GT(tree->core.height, clip->core.height);
    // Adding the tree's offset turns the item's y into a position in the clip window: an item at
    // 560 in a tree at -500 shows at 60. The whole row must lie between 0 and the clip's height.
    EXPECT_GE(last->y + tree->core.y, 0);
    EXPECT_LE(last->y + last->height + tree->core.y, clip->core.height);
}

// --- A tree from the resource file ----------------------------------------------------------

Widget CreateListTree(Widget parent, String name, ArgList args, Cardinal n) {
    // Mrm calls a creation function with the parent, the name, the argument list and its length,
    // in this order. The widget is returned unmanaged.
    return XtCreateWidget(name, listtreeWidgetClass, parent, args, n);
}

TEST_F(Widgets, ATreeInAFixtureDialogIsFoundByItsName) {
    MrmInitialize();
    // The class must be registered before the dialog is fetched, or Mrm could not create the tree
    // in it. The cast goes by way of void (*)(), which GCC takes as a generic function type and
    // does not warn about.
    ASSERT_EQ(MrmRegisterClass(MrmwcUnknown, const_cast<char *>("ListTree"), const_cast<char *>("ListTreeCreate"),
                               reinterpret_cast<Widget (*)()>(reinterpret_cast<void (*)()>(CreateListTree)), listtreeWidgetClass),
              MrmSUCCESS);
    String files[] = {const_cast<char *>(WIDGETS_UID)};
    MrmHierarchy hier = nullptr;
    ASSERT_EQ(MrmOpenHierarchyPerDisplay(dpy, 1, files, nullptr, &hier), MrmSUCCESS);
    Widget dialog = nullptr;
    MrmType cls;
    ASSERT_EQ(MrmFetchWidget(hier, const_cast<char *>("rgui_dlg_207"), shell, &dialog, &cls), MrmSUCCESS);
    // The widgets already exist once the fetch has returned, so the hierarchy can be closed before
    // they are used.
    MrmCloseHierarchy(hier);
    // The asterisk finds the name at any depth below the dialog.
    Widget tree = XtNameToWidget(dialog, "*control_207_5");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(XtClass(tree), listtreeWidgetClass);
    // Nothing here sets a width, so the 200 shows that the arguments from the resource file
    // reached CreateListTree.
    EXPECT_EQ(tree->core.width, 200);
    EXPECT_NE(ListTreeAdd(tree, nullptr, "works"), nullptr);
}

// --- TabBook --------------------------------------------------------------------------------

struct PageCall {
    int page;
    Widget widget;
    // The page the book itself reported while the callback ran, which tells whether the switch
    // came before the call.
    int activeThen;
};

void OnNewPage(Widget w, XtPointer client, XtPointer call) {
    auto *d = static_cast<XcgTabBookCallbackStruct *>(call);
    static_cast<std::vector<PageCall> *>(client)->push_back({d->page, d->page_widget, XcgTabBookGetActivePage(w)});
}

class Tabs : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        // A shell would stretch its only child to its own size; the bulletin board between them
        // lets the book have 360 by 240.
        Widget dialog = XtVaCreateManagedWidget("dialog", xmBulletinBoardWidgetClass, shell, nullptr);
        book = XtVaCreateManagedWidget("book", xcgTabBookWidgetClass, dialog, XmNwidth, 360, XmNheight, 240,
                                       nullptr);
        XtAddCallback(book, XtNnewPageCallback, OnNewPage, &pages);
        for (const char *label : {"One", "Two", "Three"}) {
            XmString s = XmStringCreateLocalized(const_cast<char *>(label));
            // Buttons and faces are paired by their order: the third button opens the third face,
            // although all buttons are created before the first face. The label is copied by the
            // button, so the string can be freed at once.
            tabs.push_back(XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, book, XmNlabelString, s,
                                                   nullptr));
            XmStringFree(s);
        }
        for (int i = 0; i < 3; i++)
            faces.push_back(XtVaCreateManagedWidget("face", xmFormWidgetClass, book, XmNwidth, 200, XmNheight, 150,
                                                    nullptr));
    }

    Widget book = nullptr;
    std::vector<Widget> tabs, faces;
    std::vector<PageCall> pages;
};

TEST_F(Tabs, SettingThePageCallsNothing) {
    Show(book);
    // Pages count from 1, so page n shows faces[n - 1].
    EXPECT_EQ(XcgTabBookGetActivePage(book), 1);
    EXPECT_EQ(XcgTabBookGetActivePageWidget(book), faces[0]);
    EXPECT_TRUE(XcgTabBookSetActivePage(book, 2, nullptr));
    EXPECT_EQ(XcgTabBookGetActivePage(book), 2);
    EXPECT_EQ(XcgTabBookGetActivePageWidget(book), faces[1]);
    // With three pages the valid numbers are 1 to 3. A bad one is refused and leaves the active
    // page as it was.
    for (int bad : {0, 4, -1})
        EXPECT_FALSE(XcgTabBookSetActivePage(book, bad, nullptr)) << bad;
    EXPECT_EQ(XcgTabBookGetActivePage(book), 2);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(faces[1]) && !Viewable(faces[0]) && !Viewable(faces[2]); }, 1000));
    EXPECT_TRUE(pages.empty());
    // On a widget that is no tab book the page is 0, and on a null widget the page widget is null.
    EXPECT_EQ(XcgTabBookGetActivePage(shell), 0);
    EXPECT_EQ(XcgTabBookGetActivePageWidget(nullptr), nullptr);
}

// A dialog sets its page again on every reload: the book shown as it is
// is not laid out and cleared again.
TEST_F(Tabs, SettingThePageShownAgainSendsNothing) {
    Show(book);
    ASSERT_TRUE(XcgTabBookSetActivePage(book, 2, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return Viewable(faces[1]); }, 1000));
    Display *dpy = XtDisplay(book);
    // This is the serial number of the connection's next request. If it is the same after the
    // call, not a single request was made, not even one still waiting in the output buffer.
    unsigned long before = XNextRequest(dpy);
    EXPECT_TRUE(XcgTabBookSetActivePage(book, 2, nullptr));
    EXPECT_EQ(XNextRequest(dpy), before);
    EXPECT_EQ(XcgTabBookGetActivePage(book), 2);
    EXPECT_TRUE(pages.empty());
}

TEST_F(Tabs, ClickingATabCallsTheListWithItsPage) {
    Show(book);
    Widget third = tabs[2];
    Click(third, third->core.width / 2, third->core.height / 2);
    ASSERT_TRUE(PumpUntil([&] { return !pages.empty(); }, 1000));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page, 3);
    EXPECT_EQ(pages[0].widget, faces[2]);
    // The new page was already the active one when the callback ran.
    EXPECT_EQ(pages[0].activeThen, 3);
    EXPECT_TRUE(PumpUntil([&] { return Viewable(faces[2]) && !Viewable(faces[0]); }, 1000));
    // The active tab's press changes nothing.
    Click(third, third->core.width / 2, third->core.height / 2);
    // No event marks that nothing happened, so the whole 100 ms pass before the count is checked.
    Pump(100);
    EXPECT_EQ(pages.size(), 1u);
    // Tabs sit in a row above the pages.
    EXPECT_LT(tabs[0]->core.x, tabs[1]->core.x);
    EXPECT_GE(faces[0]->core.y, tabs[0]->core.y + tabs[0]->core.height);
}

TEST_F(Tabs, ALargerFaceGrowsTheBookWhichNeverShrinks) {
    Show(book);
    XtVaSetValues(faces[1], XmNwidth, 500, XmNheight, 400, nullptr);
    EXPECT_EQ(faces[1]->core.width, 500);
    // The book must hold the face where it sits: a face at x 5 that is 500 wide needs a book at
    // least 505 wide.
    EXPECT_GE(book->core.width, faces[1]->core.x + 500);
    EXPECT_GE(book->core.height, faces[1]->core.y + 400);
    Dimension w = book->core.width, h = book->core.height;
    XtVaSetValues(faces[1], XmNwidth, 100, XmNheight, 80, nullptr);
    EXPECT_EQ(book->core.width, w);
    EXPECT_EQ(book->core.height, h);
    // Its users may size it, too.
    XtVaSetValues(book, XmNwidth, w + 50, nullptr);
    EXPECT_EQ(book->core.width, w + 50);
    // Faces keep their own size.
    EXPECT_EQ(faces[0]->core.width, 200);
    EXPECT_EQ(faces[0]->core.height, 150);
}

TEST_F(Tabs, ABookMadeWithoutASizeFitsItsChildren) {
    Widget bare = XtVaCreateManagedWidget("bare", xcgTabBookWidgetClass, XtParent(book), XmNx, 0, XmNy, 0, nullptr);
    Widget tab = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, bare, nullptr);
    Widget face = XtVaCreateManagedWidget("face", xmFormWidgetClass, bare, XmNwidth, 120, XmNheight, 90, nullptr);
    Show(bare);
    EXPECT_GE(bare->core.width, face->core.x + 120);
    EXPECT_GE(bare->core.height, face->core.y + 90);
    // Even without a given size the page starts below the row of tabs.
    EXPECT_GE(face->core.y, tab->core.height);
    // The sized book kept its size when its faces came.
    EXPECT_EQ(book->core.width, 360);
    EXPECT_EQ(book->core.height, 240);
}

TEST_F(Tabs, ADestroyedPageLeavesTheOthersNumbered) {
    XcgTabBookSetActivePage(book, 3, nullptr);
    XtDestroyWidget(faces[2]);
    XtDestroyWidget(tabs[2]);
    Pump(5);
    // The active page was the one destroyed, so the last one left, page 2, takes over, and 3 is no
    // longer a valid number.
    EXPECT_EQ(XcgTabBookGetActivePage(book), 2);
    EXPECT_EQ(XcgTabBookGetActivePageWidget(book), faces[1]);
    EXPECT_FALSE(XcgTabBookSetActivePage(book, 3, nullptr));
}

// --- LiteClue -------------------------------------------------------------------------------

class Clue : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        form = XtVaCreateManagedWidget("form", xmBulletinBoardWidgetClass, shell, nullptr);
        button = XtVaCreateManagedWidget("watched", xmPushButtonWidgetClass, form, XmNx, 20, XmNy, 20, XmNwidth,
                                         120, XmNheight, 40, nullptr);
        other = XtVaCreateManagedWidget("other", xmPushButtonWidgetClass, form, XmNx, 200, XmNy, 20, XmNwidth, 120,
                                        XmNheight, 40, nullptr);
        // The tip waits 100 ms. The tests allow 1000 ms where it must show and 300 ms where it
        // must not, so a tip that was merely late would still be caught.
        clue = XtVaCreatePopupShell("popup_shell", xcgLiteClueWidgetClass, form, XgcNwaitPeriod, 100, nullptr);
    }

    // Rests the pointer on w; true when the tip showed within ms.
    bool Rest(Widget w, int ms) {
        // A widget notices the pointer when it enters. Without leaving first, a pointer already on
        // w would cause no new entry and no tip.
        Park();
        Pump(20);
        MoveTo(w, 30, 15);
        return PumpUntil([this] { return Viewable(clue); }, ms);
    }

    Widget form = nullptr, button = nullptr, other = nullptr, clue = nullptr;
};

TEST_F(Clue, RestingOnAWatchedWidgetShowsItsText) {
    const char *text = "Run to the cursor";
    // The size is passed here with the final zero counted in; the other calls pass 0, and both
    // forms must work.
    XcgLiteClueAddWidget(clue, button, text, (int)strlen(text) + 1, 0);
    Show(button);
    long start = Ms();
    ASSERT_TRUE(Rest(button, 1000));
    EXPECT_LT(Ms() - start, 1000);
    // It shows next to the pointer, drawn in its foreground.
    Pixel fg;
    XtVaGetValues(clue, XtNforeground, &fg, nullptr);
    // The tip's window can be viewable before its text is drawn, so the pixels are waited for as
    // well.
    ASSERT_TRUE(PumpUntil([&] { return CountPixels(clue, 0, 0, clue->core.width, clue->core.height, fg) > 0; },
                          1000));
    Dimension shortWidth = clue->core.width;
    // Leaving takes it down; a second text replaces the first.
    Park();
    ASSERT_TRUE(PumpUntil([this] { return !Viewable(clue); }, 1000));
    XcgLiteClueAddWidget(clue, button, "Run to the cursor, then stop at the next breakpoint", 0, 0);
    ASSERT_TRUE(Rest(button, 1000));
    // The second text has 51 characters against 17. The 34 more need under two pixels each to pass
    // the 50, so the check holds for nearly any font.
    EXPECT_GT(clue->core.width, shortWidth + 50);
    // Unwatched widgets show nothing.
    Park();
    ASSERT_TRUE(PumpUntil([this] { return !Viewable(clue); }, 1000));
    EXPECT_FALSE(Rest(other, 300));
}

TEST_F(Clue, AnInsensitiveOrDeletedTipShowsNothing) {
    XcgLiteClueAddWidget(clue, button, "tip", 0, 0);
    EXPECT_TRUE(XcgLiteClueGetSensitive(clue, button));
    XcgLiteClueSetSensitive(clue, button, False);
    EXPECT_FALSE(XcgLiteClueGetSensitive(clue, button));
    Show(button);
    EXPECT_FALSE(Rest(button, 300));
    // The entry was kept while insensitive, so the tip works again without the text being given
    // anew.
    XcgLiteClueSetSensitive(clue, button, True);
    ASSERT_TRUE(Rest(button, 1000));
    XcgLiteClueDeleteWidget(clue, button);
    // Nothing is pumped between the deletion and this check, so the tip must have been taken down
    // within the call itself.
    EXPECT_FALSE(Viewable(clue));
    EXPECT_FALSE(XcgLiteClueGetSensitive(clue, button));
    EXPECT_FALSE(Rest(button, 300));
    // Calls on what is no LiteClue are ignored.
    XcgLiteClueAddWidget(form, button, "tip", 0, 0);
    EXPECT_FALSE(XcgLiteClueGetSensitive(form, button));
    // A gadget, having no window, keeps its entry but never shows a tip.
    Widget gadget = XtVaCreateManagedWidget("gadget", xmPushButtonGadgetClass, form, XmNx, 200, XmNy, 100, nullptr);
    XcgLiteClueAddWidget(clue, gadget, "gadget tip", 0, 0);
    EXPECT_TRUE(XcgLiteClueGetSensitive(clue, gadget));
    EXPECT_FALSE(Rest(gadget, 300));
    XtDestroyWidget(gadget);
    Pump(5);
    // Destroying a watched object also removes its entry.
    EXPECT_FALSE(XcgLiteClueGetSensitive(clue, gadget));
}

TEST_F(Clue, EitherSideMayBeDestroyedFirst) {
    XcgLiteClueAddWidget(clue, button, "tip", 0, 0);
    XcgLiteClueAddWidget(clue, other, "other tip", 0, 0);
    Show(button);
    ASSERT_TRUE(Rest(button, 1000));
    // The watched widget goes while its tip is on the screen; the tip must come down and the entry
    // must vanish with it.
    XtDestroyWidget(button);
    Pump(20);
    EXPECT_FALSE(Viewable(clue));
    EXPECT_FALSE(XcgLiteClueGetSensitive(clue, button));
    // Now the tip's shell goes first, while other is still registered with it.
    XtDestroyWidget(clue);
    Pump(20);
    // The surviving widget no longer reports to the shell that went.
    MoveTo(other, 10, 10);
    // Longer than the tip's wait of 100 ms, so a timer left behind would run out within it.
    // Nothing is asserted after this: the test passes when these events are handled without a
    // crash.
    Pump(150);
    Park();
    Pump(20);
}

}  // namespace
