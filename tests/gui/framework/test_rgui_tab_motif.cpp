// Tab controls of the Motif dialog layer under the tests' Xvfb: the generic
// tabbed dialog 12000 laid out and grown around its faces, the table of
// tabs with its bad input, and a real click on a tab reaching the dialog.
#include "tests/gui/framework/rgui_motif_util.h"

#include <Xm/PushB.h>

#include <cstring>
#include <map>

#include "platform/widgets/tabbook.h"

namespace {

using namespace rgui_test;

class RguiTab : public RguiMotif {
protected:
    // A tab book on a modeless dialog, which receives its page changes.
    Widget NewBook() {
        dialog = rgui_dialog_create_modeless(owner, 185, Handler, 0);
        EXPECT_NE(dialog, nullptr);
        return dialog ? rgui_tab_create(dialog, 8, 8) : nullptr;
    }
    void TearDown() override {
        if (dialog && rgui_dialog_find(dialog))
            rgui_dialog_destroy(dialog);
        RguiMotif::TearDown();
    }
    Widget dialog = nullptr;
};

struct Geometry {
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
std::ostream &operator<<(std::ostream &os, const Place &p) { return os << "(" << p.x << "," << p.y << ")"; }

std::ostream &operator<<(std::ostream &os, const Geometry &g) {
    return os << "(" << g.x << "," << g.y << " " << g.width << "x" << g.height << (g.managed ? "" : " unmanaged")
              << ")";
}

Geometry Of(Widget w) {
    Geometry g;
    if (!w)
        return g;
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

Snapshot Take(Widget d) {
    Snapshot s;
    s.book = Of(rgui_tab_get_notebook_handle(d));
    s.dialog = Of(d);
    for (int id : {1, 2, 3, 12001})
        if (Widget c = rgui_window_get_child(d, id))
            s.wrappers[id] = Of(XtParent(c));
    return s;
}

struct Seen {
    int type;
    void *context;
};

// ---- the generic tabbed dialog -------------------------------------------------------

struct GenericRun {
    std::vector<Seen> seen;
    Snapshot laidOut, firstFace, allFaces, mapped;
    Widget dialog = nullptr;
    Widget faces[3] = {};
    rgui_tab_dialog_params_t *params = nullptr;
    int value = 0;
    std::string title;
    rgui_tab_dialog_params_t atCreate{};
};
GenericRun *run;

int UserHandler(Widget w, rgui_event_t *ev) {
    run->seen.push_back(Seen{ev->type, ev->context});
    if (ev->type != M_CREATE)
        return 0;
    run->dialog = w;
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
        run->faces[i] = rgui_tab_create_face(book, i, 220 + i, Handler, 0, nullptr);
        if (i == 0)
            run->firstFace = Take(w);
    }
    run->allFaces = Take(w);
    rgui_tab_set_sel(book, 0);
    return 0;
}

TEST_F(RguiTab, TheGenericDialogGrowsAroundItsFacesAndPassesEveryEventOn) {
    GenericRun r;
    run = &r;
    Watchdog(&r.dialog);
    int step = 0;
    Drive([&, step]() mutable {
        if (step == 0 && r.dialog && IsUp(r.dialog) && IsUp(r.faces[0])) {
            xvt_test_run_for(20);
            r.mapped = Take(r.dialog);
            Click(rgui_window_get_child(r.dialog, 1));
            step = 1;
        } else if (step == 1) {
            for (const Seen &s : r.seen)
                if (s.type == M_CONTROL) {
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
    EXPECT_EQ(r.title, "I/O Simulation Setup");

    // Every event reached the user handler with the parameter record.
    ASSERT_FALSE(r.seen.empty());
    EXPECT_EQ(r.seen.front().type, M_CREATE);
    EXPECT_EQ(r.seen.back().type, M_DESTROY);
    bool control = false;
    for (const Seen &s : r.seen) {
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

}  // namespace
