// Tab controls of the Motif dialog layer under the tests' Xvfb: the generic
// tabbed dialog 12000 laid out and grown around its faces, the table of
// tabs with its bad input, and a real click on a tab reaching the dialog.
#include "tests/gui/framework/rgui_motif_util.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>

#include <cstring>
#include <map>

#include "platform/widgets/tabbook.h"

namespace {

using namespace rgui_test;

// A test that needs a bare book calls NewBook; the tests of the generic dialog do not, and leave
// dialog null.
class RguiTab : public RguiMotif {
protected:
    // A tab book on a modeless dialog, which receives its page changes.
    Widget NewBook() {
        dialog = rgui_dialog_create_modeless(owner, 185, Handler, 0);
        EXPECT_NE(dialog, nullptr);
        return dialog ? rgui_tab_create(dialog, 8, 8) : nullptr;
    }
    void TearDown() override {
        // A test may have destroyed the dialog itself. The registry lookup uses the pointer only
        // as a key, so asking about a freed widget is possible, while destroying it twice is not.
        if (dialog && rgui_dialog_find(dialog))
            rgui_dialog_destroy(dialog);
        RguiMotif::TearDown();
    }
    Widget dialog = nullptr;
};

struct Geometry {
    // The defaults of -1 stand for no widget and match no real geometry, as a width or height is
    // never negative.
    int x = -1, y = -1, width = -1, height = -1;
    bool managed = false;
    bool operator==(const Geometry &o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height && managed == o.managed;
    }
};

// Where a wrapper form is (its size is made when the dialog is realized).
struct Place {
    int x, y;
    bool operator==(const Place &o) const { return x == o.x && y == o.y; }
};
Place At(const Geometry &g) { return Place{g.x, g.y}; }
// GoogleTest prints both sides of a failed comparison with these operators; without them a
// mismatch would show as raw bytes.
std::ostream &operator<<(std::ostream &os, const Place &p) { return os << "(" << p.x << "," << p.y << ")"; }

std::ostream &operator<<(std::ostream &os, const Geometry &g) {
    return os << "(" << g.x << "," << g.y << " " << g.width << "x" << g.height << (g.managed ? "" : " unmanaged")
              << ")";
}

Geometry Of(Widget w) {
    Geometry g;
    if (!w)
        return g;
    // XtVaGetValues writes through the pointers with the exact size of each resource, so the
    // locals must be Position and Dimension. Passing the int members directly would fill only part
    // of them.
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    g = Geometry{x, y, width, height, XtIsManaged(w) != 0};
    return g;
}

// What the generic dialog looks like at one moment: its book, the wrapper of
// each standard control and the dialog itself.
struct Snapshot {
    Geometry book, dialog;
    std::map<int, Geometry> wrappers;
};

// Copies plain numbers, so a snapshot can still be compared after the dialog is destroyed. Each
// control sits in a form of its own, and it is this parent that the layout moves and hides, hence
// XtParent.
Snapshot Take(Widget d) {
    Snapshot s;
    s.book = Of(rgui_tab_get_notebook_handle(d));
    s.dialog = Of(d);
    for (int id : {1, 2, 3, 12001})
        if (Widget c = rgui_window_get_child(d, id))
            s.wrappers[id] = Of(XtParent(c));
    return s;
}

// The context is kept as an address for comparing only.
struct Seen {
    int type;
    void *context;
};

// ---- the generic tabbed dialog -------------------------------------------------------

struct GenericRun {
    // Filled by the handler and the driver while the modal call runs, and checked after it has
    // returned. By then params may only be compared, so the record's contents are copied into
    // atCreate during M_CREATE.
    std::vector<Seen> seen;
    Snapshot laidOut, firstFace, allFaces, mapped, resized;
    Widget dialog = nullptr;
    Widget faces[3] = {};
    rgui_tab_dialog_params_t *params = nullptr;
    int value = 0;
    std::string title;
    rgui_tab_dialog_params_t atCreate{};
};
// The user handler is a plain function and its event context is taken by the parameter record, so
// the test passes its state through this pointer. It has to be set before the dialog is created
// and stay set until the last event.
GenericRun *run;

// The work is done at M_CREATE, and later events are only recorded. The snapshots bracket the
// building: laidOut before any tab exists, firstFace after the first face, allFaces after the
// third.
int UserHandler(Widget w, rgui_event_t *ev) {
    run->seen.push_back(Seen{ev->type, ev->context});
    if (ev->type != M_CREATE)
        return 0;
    run->dialog = w;
    // The context is the record of the call's arguments, not the value the caller passed; that one
    // is reached through the record.
    run->params = static_cast<rgui_tab_dialog_params_t *>(ev->context);
    run->laidOut = Take(w);
    run->atCreate = *run->params;
    char *title = rgui_window_get_text(w);
    run->title = title ? title : "";
    XtFree(title);
    Widget book = rgui_tab_get_notebook_handle(w);
    const char *labels[] = {"Connections", "File I/O", "Options"};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(rgui_tab_add_tab(book, i, labels[i]), i);
        // The three pages use the dialog resources 220, 221 and 222.
        run->faces[i] = rgui_tab_create_face(book, i, 220 + i, Handler, 0, nullptr);
        if (i == 0)
            run->firstFace = Take(w);
    }
    run->allFaces = Take(w);
    // The driver waits for face 0 to be on the screen, so page 0 has to be the active one.
    rgui_tab_set_sel(book, 0);
    return 0;
}

TEST_F(RguiTab, TheGenericDialogGrowsAroundItsFacesAndPassesEveryEventOn) {
    GenericRun r;
    run = &r;
    Watchdog(&r.dialog);
    int step = 0;
    // The steps run in the order 0, 2, 1: wait for the dialog and resize it, wait for the new
    // width and click, then wait for the control event and destroy.
    Drive([&, step]() mutable {
        if (step == 0 && r.dialog && IsUp(r.dialog) && IsUp(r.faces[0])) {
            xvt_test_run_for(20);
            r.mapped = Take(r.dialog);
            XResizeWindow(dpy, XtWindow(XtParent(r.dialog)), 500, 300);
            step = 2;
        } else if (step == 2 && Of(r.dialog).width == 500) {
            xvt_test_run_for(20);
            r.resized = Take(r.dialog);
            Click(rgui_window_get_child(r.dialog, 1));
            step = 1;
        } else if (step == 1) {
            for (const Seen &s : r.seen)
                if (s.type == M_CONTROL) {
                    // Destroying the dialog ends the modal call, which is still waiting below.
                    rgui_dialog_destroy(r.dialog);
                    return true;
                }
        }
        return false;
    });
    EXPECT_EQ(rgui_tab_create_dialog(owner, "I/O Simulation Setup", 100, 100, -3, UserHandler, &r.value), 0);
    StopWatchdog();
    run = nullptr;

    // Laid out: the book 391 x 44 at (8, 8); the buttons in a row at 60
    // from the right, control 1 six pixels higher, control 3 hidden.
    EXPECT_EQ(r.laidOut.book, (Geometry{8, 8, 391, 44, true}));
    EXPECT_EQ(r.laidOut.dialog.width, 400);
    EXPECT_EQ(r.laidOut.dialog.height, 100);
    // The row lies 8 pixels under the book: 8 + 44 + 8 = 60. Control 1 has its top at 54 because
    // it is set 6 higher.
    EXPECT_EQ(At(r.laidOut.wrappers[12001]), (Place{8, 60}));
    EXPECT_EQ(At(r.laidOut.wrappers[2]), (Place{297, 60}));
    EXPECT_EQ(At(r.laidOut.wrappers[1]), (Place{205, 54}));
    for (int id : {1, 2, 12001})
        EXPECT_TRUE(r.laidOut.wrappers[id].managed) << id;
    EXPECT_FALSE(r.laidOut.wrappers[3].managed);

    // The first face of 200 x 150 needs 235 x 185: the book grows in height
    // only, and what lies below it moves down by the growth.
    EXPECT_EQ(r.firstFace.book, (Geometry{8, 8, 391, 185, true}));
    EXPECT_EQ(r.firstFace.dialog.width, 400);
    // The book grew by 185 - 44 = 141, so the dialog goes from 100 to 241, the row from 60 to 201
    // and control 1 from 54 to 195.
    EXPECT_EQ(r.firstFace.dialog.height, 241);
    EXPECT_EQ(At(r.firstFace.wrappers[12001]), (Place{8, 201}));
    EXPECT_EQ(At(r.firstFace.wrappers[2]), (Place{297, 201}));
    EXPECT_EQ(At(r.firstFace.wrappers[1]), (Place{205, 195}));
    // The other faces fit: nothing moves again, also once the dialog shows.
    for (const Snapshot *s : {&r.allFaces, &r.mapped}) {
        EXPECT_EQ(s->book, r.firstFace.book);
        EXPECT_EQ(s->dialog.width, 400);
        EXPECT_EQ(s->dialog.height, 241);
        for (int id : {1, 2, 12001})
            EXPECT_EQ(At(s->wrappers.at(id)), At(r.firstFace.wrappers[id])) << id;
        EXPECT_FALSE(s->wrappers.at(3).managed);
    }
    EXPECT_EQ(r.mapped.wrappers[1], (Geometry{205, 195, 90, 28, true}));
    // Enlarging the shell to 500 x 300 leaves the parts where they were; they are not lined up
    // again from the new right edge.
    for (int id : {1, 2, 12001})
        EXPECT_EQ(At(r.resized.wrappers.at(id)), At(r.firstFace.wrappers[id])) << id;
    EXPECT_EQ(r.title, "I/O Simulation Setup");

    // Every event reached the user handler with the parameter record.
    ASSERT_FALSE(r.seen.empty());
    EXPECT_EQ(r.seen.front().type, M_CREATE);
    EXPECT_EQ(r.seen.back().type, M_DESTROY);
    bool control = false;
    for (const Seen &s : r.seen) {
        // The same record must come with each event, down to M_DESTROY, so a handler can rely on
        // it for the whole life of the dialog.
        EXPECT_EQ(s.context, r.params) << s.type;
        control |= s.type == M_CONTROL;
    }
    EXPECT_TRUE(control);
    EXPECT_EQ(r.atCreate.x, 100);
    EXPECT_EQ(r.atCreate.y, 100);
    EXPECT_EQ(r.atCreate.flags, -3);
    EXPECT_EQ(r.atCreate.handler, &UserHandler);
    EXPECT_EQ(r.atCreate.value, &r.value);
    EXPECT_EQ(rgui_dialog_find(r.dialog), nullptr);
}

// A handler that unmanages its dialog ends the modal run with the dialog
// alive: its later events would carry the finished call's parameters.
TEST_F(RguiTab, AGenericDialogOnlyUnmanagedIsGoneWhenTheCallReturns) {
    GenericRun r;
    run = &r;
    Watchdog(&r.dialog);
    // The lambda captures nothing and so converts to the function pointer the call takes; it
    // reaches the test's state through the namespace variable run.
    static int (*hide)(Widget, rgui_event_t *) = [](Widget w, rgui_event_t *ev) {
        run->seen.push_back(Seen{ev->type, ev->context});
        if (ev->type == M_CREATE)
            run->dialog = w;
        return 0;
    };
    Drive([&]() {
        if (r.dialog && IsUp(r.dialog)) {
            // Unmanaging takes the dialog off the screen and ends the modal loop, but does not
            // destroy it; the call itself has to do that before it returns.
            XtUnmanageChild(r.dialog);
            return true;
        }
        return false;
    });
    EXPECT_EQ(rgui_tab_create_dialog(owner, nullptr, 0, 0, -1, hide, nullptr), 0);
    StopWatchdog();
    xvt_test_run_for(5);
    EXPECT_EQ(rgui_dialog_find(r.dialog), nullptr);
    size_t n = r.seen.size();
    xvt_test_run_for(5);
    EXPECT_EQ(r.seen.size(), n);  // nothing more reaches the user handler
    // Cleared only after the last wait, as a late event would make the handler follow a null
    // pointer.
    run = nullptr;
    // With a null owner the call must return 0 before any handler runs: run is null by now, and
    // the handler uses it without a test.
    EXPECT_EQ(rgui_tab_create_dialog(nullptr, "x", 0, 0, -1, hide, nullptr), 0);
}

// The layout as the user handler sees it at M_CREATE, for each set of
// parts; the handler then closes the dialog.
Snapshot atCreate;
// Destroying the dialog at M_CREATE makes the modal call return without showing it, so the test
// that uses this handler needs neither a driver nor a watchdog.
int SnapAndClose(Widget w, rgui_event_t *ev) {
    if (ev->type == M_CREATE) {
        atCreate = Take(w);
        rgui_dialog_destroy(w);
    }
    return 0;
}

TEST_F(RguiTab, TheFlagsChooseThePartsAndTheButtonsLineUpFromTheRight) {
    struct Case {
        int flags;
        bool book;
        std::map<int, Place> shown;  // the others are unmanaged
    };
    // The rows show what some bits do: 0x01 shows control 1, 0x02 shows control 3 and 0x10 the
    // book. -3 has all bits set but 0x02, so just control 3 is missing. Without the book the row
    // moves up from 60 to 8, and control 1 from 54 to 2.
    const Case cases[] = {
        {-3, true, {{12001, {8, 60}}, {2, {297, 60}}, {1, {205, 54}}}},
        {-1, true, {{12001, {8, 60}}, {3, {297, 60}}, {2, {199, 60}}, {1, {107, 54}}}},
        {0x0F, false, {{12001, {8, 8}}, {3, {297, 8}}, {2, {199, 8}}, {1, {107, 2}}}},
        {0x11, true, {{1, {303, 54}}}},
        {0x02, false, {{3, {297, 8}}}},
        {0, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // Emptied for each case, so that a call which makes no dialog cannot pass on the snapshot
        // of the case before.
        atCreate = Snapshot{};
        EXPECT_EQ(rgui_tab_create_dialog(owner, nullptr, 0, 0, c.flags, SnapAndClose, nullptr), 0);
        const Snapshot &s = atCreate;
        EXPECT_EQ(s.book.managed, c.book);
        if (c.book) {
            EXPECT_EQ(s.book, (Geometry{8, 8, 391, 44, true}));
        }
        EXPECT_EQ(s.dialog.width, 400);
        EXPECT_EQ(s.dialog.height, 100);
        // All four controls exist whatever the flags say; the ones not chosen are only unmanaged.
        ASSERT_EQ(s.wrappers.size(), 4u);
        for (int id : {1, 2, 3, 12001}) {
            auto it = c.shown.find(id);
            EXPECT_EQ(s.wrappers.at(id).managed, it != c.shown.end()) << id;
            if (it != c.shown.end()) {
                EXPECT_EQ(At(s.wrappers.at(id)), it->second) << id;
            }
        }
    }
}

// ---- the table of tabs ---------------------------------------------------------------

TEST_F(RguiTab, TabsGoInTheirSlotsAndBadIndicesMakeNothing) {
    Widget book = NewBook();
    ASSERT_NE(book, nullptr);
    // The name carries the dialog number 12000 and the control id 12005, the id a page change is
    // reported under.
    EXPECT_STREQ(XtName(book), "control_12000_12005");
    EXPECT_EQ(rgui_tab_get_notebook_handle(dialog), book);
    // Counts the real children of the book, to show that a refused tab leaves no stray button
    // behind.
    auto children = [&] {
        Cardinal n = 0;
        XtVaGetValues(book, XmNnumChildren, &n, nullptr);
        return (int)n;
    };
    EXPECT_EQ(rgui_tab_add_tab(book, -1, "Minus"), -1);
    EXPECT_EQ(rgui_tab_add_tab(book, 32768, "Too far"), -1);
    EXPECT_EQ(rgui_tab_add_tab(book, 0, nullptr), -1);
    EXPECT_EQ(children(), 0);
    EXPECT_EQ(rgui_tab_get_num(book), 0);

    // Filling slot 2 first leaves slots 0 and 1 empty. The count is of tabs present, so it is 1
    // and not 3, and the empty slots answer like indices that were never used.
    EXPECT_EQ(rgui_tab_add_tab(book, 2, "Two"), 2);
    EXPECT_EQ(children(), 1);
    EXPECT_EQ(rgui_tab_get_num(book), 1);
    char buf[16] = "untouched";
    for (int empty : {0, 1}) {
        EXPECT_EQ(rgui_tab_get_title(book, empty, buf, sizeof buf), nullptr) << empty;
        EXPECT_EQ(rgui_tab_get_handle(book, empty), nullptr) << empty;
        EXPECT_EQ(rgui_tab_delete_tab(book, empty), 0) << empty;
    }
    EXPECT_STREQ(buf, "untouched");
    ASSERT_NE(rgui_tab_get_title(book, 2, buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "Two");
}

TEST_F(RguiTab, TitlesAreCutToTheBuffer) {
    Widget book = NewBook();
    ASSERT_EQ(rgui_tab_add_tab(book, 0, "File I/O"), 0);
    // "File I/O" has 8 characters and needs 9 bytes. Size 8 keeps 7 characters, size 4 keeps
    // "Fil", and size 1 leaves room for the terminator alone, which still counts as success. A
    // size of 0 or less writes nothing.
    struct {
        int index, size;
        const char *want;  // nullptr: NULL and the buffer untouched
    } cases[] = {
        {0, 4, "Fil"}, {0, 1, ""}, {0, 8, "File I/"}, {0, 9, "File I/O"}, {0, 64, "File I/O"},
        {0, 0, nullptr}, {0, -1, nullptr}, {-1, 64, nullptr}, {1, 64, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.size));
        char buf[64];
        // Filled with x so that a call which must not write can be told by the first byte.
        memset(buf, 'x', sizeof buf);
        char *got = rgui_tab_get_title(book, c.index, buf, c.size);
        if (c.want) {
            EXPECT_EQ(got, buf);
            EXPECT_STREQ(buf, c.want);
        } else {
            EXPECT_EQ(got, nullptr);
            EXPECT_EQ(buf[0], 'x');
        }
    }
    EXPECT_EQ(rgui_tab_get_title(book, 0, nullptr, 4), nullptr);
    EXPECT_EQ(rgui_tab_set_title(book, 0, "Options"), book);
    char buf[16];
    EXPECT_STREQ(rgui_tab_get_title(book, 0, buf, sizeof buf), "Options");
    EXPECT_EQ(rgui_tab_set_title(book, 0, nullptr), book);  // no text: the label stays
    EXPECT_STREQ(rgui_tab_get_title(book, 0, buf, sizeof buf), "Options");
    // The book comes back even though slot 5 has no entry, so the result does not tell whether a
    // title was set.
    EXPECT_EQ(rgui_tab_set_title(book, 5, "Nowhere"), book);
}

TEST_F(RguiTab, DeletingATabTakesItsButtonAndFaceAndKeepsTheSlot) {
    Widget book = NewBook();
    Widget faces[3];
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(rgui_tab_add_tab(book, i, "Tab"), i);
        faces[i] = rgui_tab_create_face(book, i, 220 + i, Handler, 0, nullptr);
        ASSERT_NE(faces[i], nullptr);
        EXPECT_EQ(rgui_tab_get_handle(book, i), faces[i]);
    }
    EXPECT_EQ(rgui_tab_get_num(book), 3);
    Log().clear();
    EXPECT_EQ(rgui_tab_delete_tab(book, 1), 1);
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_tab_get_num(book), 2);
    EXPECT_EQ(rgui_tab_get_handle(book, 1), nullptr);
    EXPECT_EQ(rgui_dialog_find(faces[1]), nullptr);
    // Only the face of the deleted tab is told of its end; the faces in slots 0 and 2 stay alive
    // and silent.
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].type, M_DESTROY);
    EXPECT_EQ(rgui_tab_get_handle(book, 2), faces[2]);
    char buf[8];
    EXPECT_EQ(rgui_tab_get_title(book, 1, buf, sizeof buf), nullptr);
    // Deleting again still returns 1, because the slot keeps an entry, merely an empty one. Index
    // 3 never had an entry and gives 0.
    EXPECT_EQ(rgui_tab_delete_tab(book, 1), 1);  // the emptied entry stays
    EXPECT_EQ(rgui_tab_delete_tab(book, 3), 0);
    EXPECT_EQ(rgui_tab_delete_tab(book, -1), 0);
}

// A new tab in an occupied slot left the old tab on the book and the old
// entry unfreed.
TEST_F(RguiTab, ATabAddedIntoAnOccupiedSlotReplacesTheOldTabAndFace) {
    Widget book = NewBook();
    ASSERT_EQ(rgui_tab_add_tab(book, 0, "Old"), 0);
    Widget face = rgui_tab_create_face(book, 0, 220, Handler, 0, nullptr);
    ASSERT_NE(face, nullptr);
    // The 0 is the index of the tab, not a failure; a refused tab would give -1.
    ASSERT_EQ(rgui_tab_add_tab(book, 0, "New"), 0);
    xvt_test_run_for(2);
    int tabs = 0;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(book, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    // The book's children are its tab buttons and its faces together, so the buttons are counted
    // apart from the total.
    for (Cardinal i = 0; i < n; i++)
        tabs += XmIsPushButton(kids[i]);
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(n, 1u);  // the old face went too
    EXPECT_EQ(rgui_dialog_find(face), nullptr);
    EXPECT_EQ(rgui_tab_get_num(book), 1);
    // The new tab starts without a face and does not inherit the old one.
    EXPECT_EQ(rgui_tab_get_handle(book, 0), nullptr);
    char buf[8];
    EXPECT_STREQ(rgui_tab_get_title(book, 0, buf, sizeof buf), "New");
}

// Faces are dialogs their handlers may destroy; the entry must not destroy
// them again when the tab is deleted or replaced.
TEST_F(RguiTab, AFaceOrTabDestroyedElsewhereIsForgottenByItsEntry) {
    Widget book = NewBook();
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(rgui_tab_add_tab(book, i, "Tab"), i);
        ASSERT_NE(rgui_tab_create_face(book, i, 220 + i, Handler, 0, nullptr), nullptr);
    }
    // The face goes through the dialog layer, not through the tab functions. The entry must drop
    // its pointer, yet the tab itself still counts.
    rgui_dialog_destroy(rgui_tab_get_handle(book, 0));
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_tab_get_handle(book, 0), nullptr);
    EXPECT_EQ(rgui_tab_get_num(book), 2);
    EXPECT_EQ(rgui_tab_delete_tab(book, 0), 1);
    EXPECT_EQ(rgui_tab_get_num(book), 1);
    // A face replaced in its slot keeps living on the book; destroying it
    // later leaves the slot's new face alone.
    Widget first = rgui_tab_get_handle(book, 1);
    Widget second = rgui_tab_create_face(book, 1, 222, Handler, 0, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rgui_tab_get_handle(book, 1), second);
    // The entry already points to the second face, so the end of the first one must clear the slot
    // only if it is the face stored there.
    rgui_dialog_destroy(first);
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_tab_get_handle(book, 1), second);
    Widget tab1 = nullptr;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(book, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    // The button of tab 0 went with its deletion, so the one push button left on the book is that
    // of slot 1.
    for (Cardinal i = 0; i < n; i++)
        if (XmIsPushButton(kids[i]))
            tab1 = kids[i];
    ASSERT_NE(tab1, nullptr);
    // Destroyed behind the back of the tab functions, so the entry has to notice by itself that
    // its button is gone.
    XtDestroyWidget(tab1);
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_tab_get_num(book), 0);
    char buf[8];
    EXPECT_EQ(rgui_tab_get_title(book, 1, buf, sizeof buf), nullptr);
    EXPECT_EQ(rgui_tab_add_tab(book, 1, "Again"), 1);  // replaces the entry, destroys the face
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_dialog_find(second), nullptr);
    EXPECT_EQ(rgui_tab_get_num(book), 1);
}

TEST_F(RguiTab, HandlersAndContextsAreKeptPerTab) {
    Widget book = NewBook();
    ASSERT_EQ(rgui_tab_add_tab(book, 1, "One"), 1);
    int ctx = 0, native = 0, native2 = 0;
    // The setters for handlers return the previous value, so the first call on a new tab gives
    // null.
    EXPECT_EQ(rgui_tab_set_event_handler(book, 1, Handler), nullptr);
    // A null handler is refused and the old one stays, as the next line shows. A null context,
    // further down, is stored like any other value.
    EXPECT_EQ(rgui_tab_set_event_handler(book, 1, nullptr), nullptr);  // refused
    EXPECT_EQ(rgui_tab_get_event_handler(book, 1), &Handler);
    EXPECT_EQ(rgui_tab_set_event_handler(book, 1, Handler), &Handler);
    // The native handler is kept as an opaque pointer, so the addresses of two locals are enough
    // to tell the values apart.
    EXPECT_EQ(rgui_tab_set_native_event_handler(book, 1, &native), nullptr);
    EXPECT_EQ(rgui_tab_set_native_event_handler(book, 1, &native2), &native);
    EXPECT_EQ(rgui_tab_get_native_event_handler(book, 1), &native2);
    EXPECT_EQ(rgui_tab_set_context(book, 1, &ctx), book);
    EXPECT_EQ(rgui_tab_get_context(book, 1), &ctx);
    EXPECT_EQ(rgui_tab_set_context(book, 1, nullptr), book);
    EXPECT_EQ(rgui_tab_get_context(book, 1), nullptr);
    // No entry, a negative index or no tab book: nothing stored, nothing read.
    for (auto [tab, index] : {std::pair{book, 0}, {book, -1}, {book, 9}, {(Widget) nullptr, 1}, {dialog, 1}}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(rgui_tab_set_event_handler(tab, index, Handler), nullptr);
        EXPECT_EQ(rgui_tab_get_event_handler(tab, index), nullptr);
        EXPECT_EQ(rgui_tab_set_native_event_handler(tab, index, &native), nullptr);
        EXPECT_EQ(rgui_tab_get_native_event_handler(tab, index), nullptr);
        // The context setter returns the widget it was given, also when nothing was stored; only
        // the getter shows the difference.
        EXPECT_EQ(rgui_tab_set_context(tab, index, &ctx), tab);
        EXPECT_EQ(rgui_tab_get_context(tab, index), nullptr);
    }
}

TEST_F(RguiTab, NullAndForeignWidgetsGiveTheNeutralResults) {
    Widget d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
    ASSERT_NE(d, nullptr);
    Widget push = rgui_window_get_child(d, 1);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(rgui_tab_create(nullptr, 0, 0), nullptr);
    EXPECT_EQ(rgui_tab_create(push, 0, 0), nullptr);  // no composite
    EXPECT_EQ(rgui_tab_get_notebook_handle(nullptr), nullptr);
    EXPECT_EQ(rgui_tab_get_notebook_handle(d), nullptr);
    char buf[8] = "x";
    // Three kinds of wrong widget: none at all, a button, and a dialog that is no tab book itself
    // and holds none.
    for (Widget tab : {(Widget) nullptr, push, d}) {
        EXPECT_EQ(rgui_tab_add_tab(tab, 0, "A"), -1);
        EXPECT_EQ(rgui_tab_delete_tab(tab, 0), 0);
        EXPECT_EQ(rgui_tab_get_num(tab), 0);
        EXPECT_EQ(rgui_tab_get_title(tab, 0, buf, sizeof buf), nullptr);
        EXPECT_EQ(rgui_tab_get_handle(tab, 0), nullptr);
    }
    EXPECT_EQ(rgui_tab_get_sel(nullptr), -1);
    EXPECT_EQ(rgui_tab_set_sel(nullptr, 0), -1);
    EXPECT_EQ(rgui_tab_create_face(nullptr, 0, 220, Handler, 0, nullptr), nullptr);
    // The next three calls give no result to check; they pass if they return without touching the
    // null widget.
    rgui_tab_destroy(nullptr);
    rgui_tab_fit_face(nullptr, d);
    rgui_tab_dialog_layout(nullptr, nullptr);
    rgui_event_t ev{};
    EXPECT_EQ(rgui_tab_dialog_handler(d, nullptr), 0);
    EXPECT_EQ(rgui_tab_dialog_handler(d, &ev), 0);  // no parameters
    // The single entry is the creation of d itself, so the generic handler passed nothing on to
    // the dialog's own handler.
    EXPECT_TRUE(Log().size() == 1 && Log()[0].type == M_CREATE);
    rgui_dialog_destroy(d);
}

TEST_F(RguiTab, AFaceThatCannotBeMadeIsNull) {
    Widget book = NewBook();
    ASSERT_EQ(rgui_tab_add_tab(book, 0, "A"), 0);
    EXPECT_EQ(rgui_tab_create_face(book, 0, 999, Handler, 0, nullptr), nullptr);
    EXPECT_EQ(rgui_tab_get_handle(book, 0), nullptr);
    ASSERT_EQ(Msgs().size(), 1u);
    EXPECT_EQ(Msgs()[0].id, RGUI_MSG_RESOURCE);
    // A face for a slot without entry is made, kept nowhere, and still fits.
    Widget face = rgui_tab_create_face(book, 4, 221, Handler, 0, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(rgui_tab_get_handle(book, 4), nullptr);
    // The book started at 100 x 100 and has grown to hold the face, although no entry records it.
    EXPECT_EQ(Of(book).width, 235);
    EXPECT_EQ(Of(book).height, 185);
}

// Width and height grow separately, each to the larger of what the book has and what the face
// needs. From 300 x 100 with a need of 235 x 185 the result is 300 x 185.
TEST_F(RguiTab, ABookGrowsToItsLargestFaceAndNeverShrinks) {
    Widget book = NewBook();
    auto size = [&] { return std::pair{Of(book).width, Of(book).height}; };
    EXPECT_EQ(size(), (std::pair{100, 100}));
    Geometry before = Of(dialog);
    ASSERT_NE(rgui_tab_create_face(book, 0, 220, Handler, 0, nullptr), nullptr);
    EXPECT_EQ(size(), (std::pair{235, 185}));
    XtResizeWidget(book, 300, 100, 0);  // wider than needed, too low
    ASSERT_NE(rgui_tab_create_face(book, 1, 221, Handler, 0, nullptr), nullptr);
    EXPECT_EQ(size(), (std::pair{300, 185}));
    // Without an owner the dialog is left alone.
    EXPECT_EQ(Of(dialog).width, before.width);
    EXPECT_EQ(Of(dialog).height, before.height);
}

// ---- pages ---------------------------------------------------------------------------

TEST_F(RguiTab, TheActivePageIsTheSelection) {
    Widget book = NewBook();
    for (int i = 0; i < 3; i++) {
        rgui_tab_add_tab(book, i, "Tab");
        rgui_tab_create_face(book, i, 220 + i, Handler, 0, nullptr);
    }
    Log().clear();
    EXPECT_EQ(rgui_tab_get_sel(book), 0);
    // The result is the page that was selected before the call.
    EXPECT_EQ(rgui_tab_set_sel(book, 1), 0);
    EXPECT_EQ(rgui_tab_get_sel(book), 1);
    EXPECT_EQ(XcgTabBookGetActivePageWidget(book), rgui_tab_get_handle(book, 1));
    // An index without a page returns the current selection, 1, and changes nothing; a negative
    // index returns -1 and changes nothing either.
    EXPECT_EQ(rgui_tab_set_sel(book, 5), 1);  // no such page: nothing changes
    EXPECT_EQ(rgui_tab_get_sel(book), 1);
    EXPECT_EQ(rgui_tab_set_sel(book, -1), -1);
    EXPECT_EQ(rgui_tab_get_sel(book), 1);
    // Returning 1 confirms once more that the two refused calls did not move the selection.
    EXPECT_EQ(rgui_tab_set_sel(book, 2), 1);
    xvt_test_run_for(2);
    EXPECT_TRUE(Log().empty());  // selecting in code sends nothing
}

TEST_F(RguiTab, ARealClickOnATabTellsTheDialogThePageAndItsNumber) {
    Widget book = NewBook();
    const char *labels[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; i++) {
        rgui_tab_add_tab(book, i, labels[i]);
        rgui_tab_create_face(book, i, 220 + i, Handler, 0, nullptr);
    }
    Widget third = nullptr;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(book, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    // The loop keeps the last push button it meets; children are listed in the order they were
    // added, so that is the third tab.
    for (Cardinal i = 0; i < n; i++)
        if (XmIsPushButton(kids[i]))
            third = kids[i];
    ASSERT_NE(third, nullptr);
    intptr_t item = 0;
    // The item is taken in this hook while the event is being delivered, next to the fields read
    // from the log below.
    OnEvent() = [&](Widget, rgui_event_t *ev) {
        if (ev->type == M_CONTROL)
            item = ev->item;
    };
    Log().clear();
    ASSERT_TRUE(Viewable(third));
    Click(third);
    ASSERT_TRUE(WaitFor([] { return Count(M_CONTROL) > 0; }));
    const Logged &l = Log().back();
    EXPECT_EQ(l.w, dialog);
    EXPECT_EQ(l.id, 12005);
    EXPECT_EQ(l.control, book);
    // detail holds 32 bits, so it carries the low half of the face's address on a 64-bit system;
    // the expected value is cut the same way.
    EXPECT_EQ(l.detail, (int32_t)(intptr_t)rgui_tab_get_handle(book, 2));
    // The page number in item counts from 1, so index 2 arrives as 3.
    EXPECT_EQ(item, 3);
    EXPECT_EQ(rgui_tab_get_sel(book), 2);
    // The click selects the page at once, but the windows follow through the X server, so the swap
    // of the two faces is waited for.
    EXPECT_TRUE(WaitFor([&] { return IsUp(rgui_tab_get_handle(book, 2)) && !IsUp(rgui_tab_get_handle(book, 0)); }));
}

TEST_F(RguiTab, AFaceGetsItsOwnEvents) {
    Widget book = NewBook();
    rgui_tab_add_tab(book, 0, "One");
    int ctx = 0;
    Widget face = rgui_tab_create_face(book, 0, 220, Handler, 0, &ctx);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(XtIsManaged(face));
    EXPECT_EQ(XtParent(face), book);
    ASSERT_TRUE(Viewable(rgui_window_get_child(face, 1)));
    Log().clear();
    Click(rgui_window_get_child(face, 1));
    ASSERT_TRUE(WaitFor([] { return Count(M_CONTROL) > 0; }));
    // The click goes to the handler and context of the face, not to those of the dialog around the
    // book.
    EXPECT_EQ(Log().back().w, face);
    EXPECT_EQ(Log().back().id, 1);
    EXPECT_EQ(Log().back().context, &ctx);
    Log().clear();
    // Destroying the book takes its faces along: the face gets one M_DESTROY and leaves the
    // registry, while the dialog stays and no longer finds a book.
    rgui_tab_destroy(book);
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_dialog_find(face), nullptr);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].type, M_DESTROY);
    EXPECT_EQ(Log()[0].w, face);
    EXPECT_EQ(rgui_tab_get_notebook_handle(dialog), nullptr);
}

}  // namespace
