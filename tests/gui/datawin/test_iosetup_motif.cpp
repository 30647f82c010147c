// The I/O simulation set-up dialog on Motif under the tests' Xvfb: the
// tabbed dialog comes up with its three pages, the Connections page lists
// the open streams, the Options page shows the root directory, and OK
// applies the pages and closes the dialog.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <Xm/Xm.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/ios.h"
#include "exec/process.h"
#include "gui/datawin/iofio.h"
#include "gui/datawin/iosetup.h"
#include "gui/framework/rgui.h"
#include "gui/shell/cmdqueue.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/path.h"
#include "support/res.h"
#include "support/winres.h"
#include "symbols/symbld.h"
#include "testing/demo.h"

namespace {

std::function<bool()> vIoStep;
void IoTick(XtPointer app, XtIntervalId *)
{
    if (vIoStep && !vIoStep())
        XtAppAddTimeOut((XtAppContext)app, 20, IoTick, app);
}

class IoSetupMotif : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        dpy = (Display *)xvt_motif_display();
        app = (XtAppContext)xvt_motif_app_context();
        std::string program = std::string(QPK_UID_DIR) + "/test";
        relpath(program.c_str(), nullptr, nullptr);
        rgui_app_register_name("qpk");
        owner = XtVaAppCreateShell("ioOwner", "QpkIoTest", topLevelShellWidgetClass, dpy, XmNwidth, 600,
                                   XmNheight, 500, XmNmappedWhenManaged, False, nullptr);
        XtRealizeWidget(owner);
        DeleteAllRes();
        ios_init_admin(nullptr);
    }
    void TearDown() override
    {
        vIoStep = nullptr;
        xvt_test_run_for(5);
        if (owner)
            XtDestroyWidget(owner);
        xvt_test_run_for(5);
        ios_free_all();
        DeleteAllRes();
        rgui_app_free_name(0);
    }
    Display *dpy = nullptr;
    XtAppContext app = nullptr;
    Widget owner = nullptr;
};

TEST_F(IoSetupMotif, ThePagesComeUpAndOkAppliesThem)
{
    int dio = ios_open(IOS_DIO, "", 0, nullptr, nullptr);
    ASSERT_GE(dio, 0);
    SetRes("ios_root_dir", "/tmp");
    std::vector<std::string> rows, tabs;
    std::string root;
    bool pressed = false;
    long deadline = xvfb_testing::Ms() + 10000;
    vIoStep = [&]() {
        ios_setup_context_t *c = ios_setup_context();
        Widget book = c ? c->notebook : nullptr;
        if (xvfb_testing::Ms() > deadline) {
            ADD_FAILURE() << "the dialog did not come up or stayed open";
            for (Widget w = book; w; w = XtParent(w))
                if (rgui_dialog_find(w) && rgui_dialog_get_resource_id(w) == 12000) {
                    rgui_dialog_destroy(w);
                    break;
                }
            return true;
        }
        if (!book || !c->connections || !XtIsRealized(c->connections))
            return false;
        for (int i = 0; i < rgui_tab_get_num(book); i++) {
            char title[64] = "";
            rgui_tab_get_title(book, i, title, (int)sizeof title);
            tabs.push_back(title);
        }
        for (int i = 0; i < rgui_lbox_get_count(c->connections); i++) {
            char *t = rgui_lbox_get_text(c->connections, i);
            rows.push_back(t ? t : "");
            XtFree(t);
        }
        Widget options = rgui_tab_get_handle(book, 2);
        char *r = rgui_combo_get_text(rgui_window_get_child(options, 7));
        root = r ? r : "";
        XtFree(r);
        for (Widget w = book; w; w = XtParent(w))
            if (rgui_dialog_find(w) && rgui_dialog_get_resource_id(w) == 12000) {
                rgui_event_t ev{};
                ev.type = M_CONTROL;
                ev.id = 1;
                ios_setup_dialog_event_handler(w, &ev);
                pressed = true;
                break;
            }
        return true;
    };
    XtAppAddTimeOut(app, 20, IoTick, app);
    rgui_tab_create_dialog(owner, "I/O Simulation Setup", 100, 100, -3, ios_setup_dialog_event_handler, nullptr);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Connections", "File I/O", "Options"}));
    char row[64];
    snprintf(row, sizeof row, "* %5d    DIO  Open    ", dio);
    EXPECT_EQ(rows, (std::vector<std::string>{row}));
    EXPECT_EQ(root, "/tmp");
    // Closed by OK: the context is gone, the options applied.
    EXPECT_EQ(ios_setup_context(), nullptr);
    EXPECT_STREQ(GetRes("ios_root_dir"), "/tmp");
    EXPECT_STREQ(ios_get_root_directory(), "/tmp");
    EXPECT_TRUE(ios_stream_is_created(dio, IOS_DIO));
}

// A destroy call-back that sets the flag it is given.
void NoteClosed(Widget, XtPointer flag, XtPointer) { *static_cast<bool *>(flag) = true; }

// An M_CONTROL event of the control to the dialog's handler.
void Control(Widget dlg, rgui_event_handler_t handler, void *context, int id)
{
    rgui_event_t ev{};
    ev.type = M_CONTROL;
    ev.id = (int16_t)id;
    ev.context = context;
    handler(dlg, &ev);
}

TEST_F(IoSetupMotif, TheFioStreamDialogAddsAStreamToOpen)
{
    std::vector<std::string> errors;
    auto savedError = iosetup_error;
    static std::vector<std::string> *vErr;
    vErr = &errors;
    iosetup_error = [](const char *t) { vErr->push_back(t); };
    char tmpl[] = "/tmp/qpk_iofio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string file = std::string(tmpl) + "/out.bin";

    // The FIO stream dialog on its own: a write stream on a new file.
    std::vector<ios_stream_entry_t *> streams;
    int added = 0;
    struct {
        std::vector<ios_stream_entry_t *> *streams;
        int *added;
    } sc{&streams, &added};
    Widget fio = rgui_dialog_create_modeless_param(owner, 204, ios_fio_stream_dialog_event_handler, 0, &sc);
    ASSERT_NE(fio, nullptr);
    EXPECT_FALSE(rgui_window_is_enabled(rgui_window_get_child(fio, 1)));  // no file yet
    rgui_combo_set_text(rgui_window_get_child(fio, 6), file.c_str());
    rgui_combo_set_sel(rgui_window_get_child(fio, 9), 2);  // w (write)
    Control(fio, ios_fio_stream_dialog_event_handler, &sc, 9);
    EXPECT_TRUE(rgui_window_is_enabled(rgui_window_get_child(fio, 1)));
    EXPECT_FALSE(rgui_window_is_enabled(rgui_window_get_child(fio, 11)));  // no wrap-around for writing
    // OK adds the stream and closes the dialog: outside an event dispatch
    // the widget is freed at once, so it is not touched again.
    bool closed = false;
    XtAddCallback(fio, XtNdestroyCallback, NoteClosed, &closed);
    Control(fio, ios_fio_stream_dialog_event_handler, &sc, 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]->flags, 0x301);
    EXPECT_EQ(streams[0]->open_now, 1);
    EXPECT_STREQ(streams[0]->file, file.c_str());
    for (ios_stream_entry_t *e : streams)
        ios_stream_entry_free(e);
    streams.clear();
    if (!closed)
        rgui_dialog_destroy(fio);
    // A plain read of a file that is not there is refused.
    added = 0;
    fio = rgui_dialog_create_modeless_param(owner, 204, ios_fio_stream_dialog_event_handler, 0, &sc);
    ASSERT_NE(fio, nullptr);
    closed = false;
    XtAddCallback(fio, XtNdestroyCallback, NoteClosed, &closed);
    rgui_combo_set_text(rgui_window_get_child(fio, 6), file.c_str());
    rgui_combo_set_sel(rgui_window_get_child(fio, 9), 0);
    Control(fio, ios_fio_stream_dialog_event_handler, &sc, 1);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"Cannot find FIO input file\"" + file + "\"."}));
    EXPECT_FALSE(closed);
    if (!closed)
        rgui_dialog_destroy(fio);
    iosetup_error = savedError;
    std::string rm = std::string("rm -rf '") + tmpl + "'";
    EXPECT_EQ(system(rm.c_str()), 0);
}

TEST_F(IoSetupMotif, TheProbePointDialogChecksThePointBeforeOk)
{
    std::vector<std::string> errors;
    auto savedError = iosetup_error;
    static std::vector<std::string> *vErr;
    vErr = &errors;
    iosetup_error = [](const char *t) { vErr->push_back(t); };
    auto *p = static_cast<ios_fio_point_t *>(calloc(1, sizeof(ios_fio_point_t)));
    p->stream = -1;
    p->number = 1;
    ios_fio_dialog_context_t c{};
    c.points.push_back(p);
    c.current = p;
    c.streams.push_back(ios_stream_entry_new(1, 3, IOS_FIO, nullptr, "data.bin", 0));
    Widget dlg = rgui_dialog_create_modeless_param(owner, 184, ios_fio_point_dialog_event_handler, 0, &c);
    ASSERT_NE(dlg, nullptr);
    Widget streams = rgui_window_get_child(dlg, 9);
    EXPECT_EQ(rgui_combo_get_sel(streams), 0);  // "None"
    char *none = rgui_combo_get_lb_text(streams, 0), *three = rgui_combo_get_lb_text(streams, 1);
    EXPECT_STREQ(none, "None");
    EXPECT_STREQ(three, "3 (data.bin)");
    free(none);
    free(three);
    EXPECT_FALSE(rgui_window_is_enabled(rgui_window_get_child(dlg, 12)));
    rgui_combo_set_sel(streams, 1);
    Control(dlg, ios_fio_point_dialog_event_handler, &c, 9);
    EXPECT_TRUE(rgui_window_is_enabled(rgui_window_get_child(dlg, 12)));
    struct {
        const char *address, *length, *error;
    } cases[] = {{"", "4", "No data address specified."},
                 {"1+", "4", "Invalid data address specified."},
                 {"0x10", "", "No data length specified."},
                 {"0x10", "(", "Invalid data length specified."}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.error);
        errors.clear();
        rgui_combo_set_text(rgui_window_get_child(dlg, 12), k.address);
        rgui_combo_set_text(rgui_window_get_child(dlg, 14), k.length);
        Control(dlg, ios_fio_point_dialog_event_handler, &c, 1);
        EXPECT_EQ(errors, (std::vector<std::string>{k.error}));
        EXPECT_EQ(c.accepted, 0);
    }
    errors.clear();
    rgui_combo_set_text(rgui_window_get_child(dlg, 12), "0x10");
    rgui_combo_set_text(rgui_window_get_child(dlg, 14), "4");
    rgui_checkbox_set_checked(rgui_window_get_child(dlg, 19), 1);
    Control(dlg, ios_fio_point_dialog_event_handler, &c, 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(c.accepted, 1);
    EXPECT_EQ(p->stream, 3);
    EXPECT_EQ(p->direction, 0);
    EXPECT_EQ(p->hex, 1);
    EXPECT_EQ(ios_fio_option_text(p), "ios_read 3,0x10,4,x");
    if (rgui_dialog_find(dlg))
        rgui_dialog_destroy(dlg);
    ios_fio_point_free(p);
    for (ios_stream_entry_t *e : c.streams)
        ios_stream_entry_free(e);
    iosetup_error = savedError;
}

// The stream dialog offers the terminal windows the settings know, in their
// order, skipping an instance without a name; editing a stream shows its
// terminal in the field.
TEST_F(IoSetupMotif, TheStreamDialogListsTheKnownTerminals)
{
    win_res_set_window_count("terminal", 3);
    win_res_set_window_name("terminal", 0, "Console");
    win_res_set_window_name("terminal", 2, "Log");
    ios_stream_entry_t *e = ios_stream_entry_new(1, 4, IOS_DIO, "Log", nullptr, 0);
    Widget dlg = rgui_dialog_create_modeless_param(owner, 205, ios_stream_dialog_event_handler, 0, e);
    ASSERT_NE(dlg, nullptr);
    Widget terminals = rgui_window_get_child(dlg, 13);
    std::vector<std::string> listed;
    for (int i = 0;; i++) {
        char *t = rgui_combo_get_lb_text(terminals, i);
        if (!t)
            break;
        listed.push_back(t);
        free(t);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Console", "Log"}));
    char *shown = rgui_combo_get_text(terminals);
    EXPECT_STREQ(shown, "Log");
    XtFree(shown);
    if (rgui_dialog_find(dlg))
        rgui_dialog_destroy(dlg);
    ios_stream_entry_free(e);
}

// "New probe point" runs the breakpoint dialog with "probe_point=true"
// (here a fake that adds the breakpoint it would make): the points are read
// again from the admin, the new one (the highest number) becomes current,
// and the edits of the others stay.
bp_admin_t *vAdmin;

long AddProbePoint(Widget)
{
    bp_admin_va_add_breakpoint(vAdmin, "cycles", "value=9", "probe_point=true", nullptr);
    return 0;
}

TEST_F(IoSetupMotif, ANewProbePointBecomesCurrentAndTheOthersKeepTheirEdits)
{
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    bp_admin_t *saved = v->bpAdmin;
    v->bpAdmin = vAdmin = bp_admin_create();
    ASSERT_NE(vAdmin, nullptr);
    bp_breakpoint_t *first = bp_admin_va_add_breakpoint(vAdmin, "cycles", "value=1", "probe_point=true", nullptr);
    bp_breakpoint_t *plain = bp_admin_va_add_breakpoint(vAdmin, "cycles", "value=2", nullptr);
    ASSERT_TRUE(first && plain);
    auto savedNew = ios_fio_new_probe_point;
    ios_fio_new_probe_point = AddProbePoint;

    auto *p = static_cast<ios_fio_point_t *>(calloc(1, sizeof(ios_fio_point_t)));
    p->breakpoint = first;
    p->number = bp_breakpoint_get_int_option(first, "number");
    p->stream = -1;
    ios_fio_dialog_context_t c{};
    c.points.push_back(p);
    c.current = p;
    c.streams.push_back(ios_stream_entry_new(1, 3, IOS_FIO, nullptr, "data.bin", 0));
    Widget dlg = rgui_dialog_create_modeless_param(owner, 184, ios_fio_point_dialog_event_handler, 0, &c);
    ASSERT_NE(dlg, nullptr);
    // The first point edited on the screen, not yet applied.
    rgui_combo_set_sel(rgui_window_get_child(dlg, 9), 1);
    Control(dlg, ios_fio_point_dialog_event_handler, &c, 9);
    rgui_combo_set_text(rgui_window_get_child(dlg, 12), "g_table");
    Control(dlg, ios_fio_point_dialog_event_handler, &c, 7);

    ASSERT_EQ(c.points.size(), 2u);  // the plain breakpoint is no probe point
    ios_fio_point_t *kept = c.points[0], *added = c.points[1];
    EXPECT_EQ(kept->number, bp_breakpoint_get_int_option(first, "number"));
    EXPECT_EQ(kept->stream, 3);
    EXPECT_STREQ(kept->address, "g_table");
    EXPECT_GT(added->number, kept->number);
    EXPECT_EQ(added->stream, -1);
    EXPECT_EQ(c.current, added);
    Widget points = rgui_window_get_child(dlg, 6);
    EXPECT_EQ(rgui_combo_get_sel(points), 1);
    char *row = rgui_combo_get_lb_text(points, 2);
    EXPECT_EQ(row, nullptr);
    free(row);
    EXPECT_EQ(rgui_combo_get_sel(rgui_window_get_child(dlg, 9)), 0);  // the new point has no stream

    if (rgui_dialog_find(dlg))
        rgui_dialog_destroy(dlg);
    for (ios_fio_point_t *q : c.points)
        ios_fio_point_free(q);
    for (ios_stream_entry_t *e : c.streams)
        ios_stream_entry_free(e);
    ios_fio_new_probe_point = savedNew;
    bp_admin_destroy(vAdmin);
    v->bpAdmin = saved;
}


// The dialog of resource id rid among the widgets and popups under w.
Widget FindDialog(Widget w, int rid)
{
    if (!w || w->core.being_destroyed)
        return nullptr;
    if (rgui_dialog_find(w) && rgui_dialog_get_resource_id(w) == rid)
        return w;
    for (Cardinal i = 0; i < w->core.num_popups; i++)
        if (Widget d = FindDialog(w->core.popup_list[i], rid))
            return d;
    if (XtIsComposite(w)) {
        auto *c = reinterpret_cast<CompositeWidget>(w);
        for (Cardinal i = 0; i < c->composite.num_children; i++)
            if (Widget d = FindDialog(c->composite.children[i], rid))
                return d;
    }
    return nullptr;
}

std::string BreakpointOption(bp_breakpoint_t *bp, const char *name)
{
    char *t = bp_breakpoint_get_option(bp, name);
    std::string s = t ? t : "";
    free(t);
    return s;
}

struct Found {
    std::vector<bp_breakpoint_t *> all;
};
int32_t CollectBreakpoint(bp_breakpoint_t *bp, void *data)
{
    if (bp_breakpoint_get_bool_option(bp, "probe_point") > 0)
        static_cast<Found *>(data)->all.push_back(bp);
    return 0;
}

// New probe point on the File I/O page's dialog with everything real: the
// breakpoint dialog comes up from its button with the probe-point template,
// an address and its OK make the breakpoint through the interpreter, the
// point appears in the dialog and, with a transfer, on the page; the set-up
// dialog's OK gives the breakpoint the transfer, and the point the page
// listed before keeps its own. Buttons are pressed by real clicks.
TEST_F(IoSetupMotif, TheBreakpointDialogMakesTheNewProbePointOfTheFileIoPage)
{
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    // The demo's tables and breakpoints go with the process records, on
    // every way out.
    struct Unload {
        ~Unload()
        {
            ClearProcesses();
            sym_InitLabelFAdrHashtable(v);
        }
    } unload;
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    if (!v->bpAdmin)
        bp_qpk_init_admin(v);
    bp_admin_remove_all_breakpoints(v->bpAdmin);
    char dir[] = "/tmp/qpk_probeXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string file = std::string(dir) + "/in.dat";
    FILE *f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("1\n2\n", f);
    fclose(f);
    int fio = ios_open(IOS_FIO, file.c_str(), 0, nullptr, nullptr);
    ASSERT_GE(fio, 0);
    HandleWinCmdInput(nullptr, "break CODE square, probe_point");
    Found before;
    bp_admin_enumerate_breakpoints(v->bpAdmin, CollectBreakpoint, &before);
    ASSERT_EQ(before.all.size(), 1u) << "the interpreter made no probe point";
    bp_breakpoint_t *old = before.all[0];
    std::string oldTransfer = "ios_read " + std::to_string(fio) + ",g_table,1";
    bp_breakpoint_set_option(old, "fio", oldTransfer.c_str());

    auto up = [&](Widget w) {
        XWindowAttributes a;
        return w && XtWindow(w) && XGetWindowAttributes(dpy, XtWindow(w), &a) && a.map_state == IsViewable;
    };
    auto click = [&](Widget w) {
        rgui_rect_t r;
        rgui_window_get_screen_rect(w, &r);
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), (r.left + r.right) / 2, (r.top + r.bottom) / 2, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
    };
    auto lines = [](Widget list) {
        std::vector<std::string> out;
        for (int i = 0; i < rgui_lbox_get_count(list); i++) {
            char *t = rgui_lbox_get_text(list, i);
            out.push_back(t ? t : "");
            XtFree(t);
        }
        return out;
    };
    enum { kToPage, kEdit, kNew, kAddress, kWaitPoint, kOkPoint, kPage, kDone } step = kToPage;
    Widget setup = nullptr, page = nullptr, points = nullptr, bpdlg = nullptr;
    std::vector<std::string> before184, after184, rows;
    long clicked = 0;
    long deadline = xvfb_testing::Ms() + 20000;
    // A click waits until the click before it was taken (its dialog is up
    // or gone), so one is never lost in a modal loop starting.
    vIoStep = [&]() {
        if (xvfb_testing::Ms() > deadline) {
            ADD_FAILURE() << "stuck at step " << step;
            for (int rid : {185, 184, 12000})
                if (Widget d = FindDialog(owner, rid))
                    rgui_dialog_destroy(d);
            return true;
        }
        ios_setup_context_t *c = ios_setup_context();
        switch (step) {
        case kToPage:
            if (!c || !c->notebook || !up(c->notebook))
                return false;
            for (Widget w = c->notebook; w; w = XtParent(w))
                if (rgui_dialog_find(w) && rgui_dialog_get_resource_id(w) == 12000)
                    setup = w;
            rgui_tab_set_sel(c->notebook, 1);
            page = rgui_tab_get_handle(c->notebook, 1);
            step = kEdit;
            return false;
        case kEdit:
            if (!up(rgui_window_get_child(page, 6)))
                return false;
            click(rgui_window_get_child(page, 6));
            step = kNew;
            return false;
        case kNew: {
            points = FindDialog(owner, 184);
            Widget button = points ? rgui_window_get_child(points, 7) : nullptr;
            if (!up(button))
                return false;
            before184.clear();
            for (int i = 0; char *t = rgui_combo_get_lb_text(rgui_window_get_child(points, 6), i); i++) {
                before184.push_back(t);
                free(t);
            }
            click(button);
            step = kAddress;
            return false;
        }
        case kAddress: {
            bpdlg = FindDialog(owner, 185);
            Widget ok = bpdlg ? rgui_window_get_child(bpdlg, 1) : nullptr;
            // The Code face (resource 186) and its address field.
            Widget code = bpdlg ? FindDialog(bpdlg, 186) : nullptr;
            Widget address = code ? rgui_window_get_child(code, 4) : nullptr;
            if (!up(ok) || !address)
                return false;
            rgui_edit_set_text(address, "main");
            clicked = xvfb_testing::Ms();
            click(ok);
            step = kWaitPoint;
            return false;
        }
        case kWaitPoint: {
            if (FindDialog(owner, 185)) {
                // OK may be refused while its change is not in yet.
                if (xvfb_testing::Ms() - clicked > 1000) {
                    clicked = xvfb_testing::Ms();
                    click(rgui_window_get_child(FindDialog(owner, 185), 1));
                }
                return false;
            }
            after184.clear();
            for (int i = 0; char *t = rgui_combo_get_lb_text(rgui_window_get_child(points, 6), i); i++) {
                after184.push_back(t);
                free(t);
            }
            // The new point is current: give it the stream and a transfer.
            Widget streams = rgui_window_get_child(points, 9);
            rgui_combo_set_sel(streams, 1);
            rgui_event_t ev{};
            ev.type = M_CONTROL;
            ev.id = 9;
            ios_fio_point_dialog_event_handler(points, &ev);
            rgui_combo_set_text(rgui_window_get_child(points, 12), "g_table");
            rgui_combo_set_text(rgui_window_get_child(points, 14), "2");
            click(rgui_window_get_child(points, 1));
            step = kOkPoint;
            return false;
        }
        case kOkPoint:
            if (FindDialog(owner, 184))
                return false;
            rows = lines(rgui_window_get_child(page, 4));
            step = kPage;
            return false;
        case kPage:
            click(rgui_window_get_child(setup, 1));
            step = kDone;
            return true;
        default: return true;
        }
    };
    XtAppAddTimeOut(app, 20, IoTick, app);
    rgui_tab_create_dialog(owner, "I/O Simulation Setup", 100, 100, -3, ios_setup_dialog_event_handler, nullptr);
    ASSERT_EQ(step, kDone);
    // One point before, two after: the breakpoint dialog's own.
    EXPECT_EQ(before184.size(), 1u);
    ASSERT_EQ(after184.size(), 2u) << ::testing::PrintToString(after184);
    EXPECT_NE(after184[1].find("main"), std::string::npos) << after184[1];
    ASSERT_EQ(rows.size(), 2u) << ::testing::PrintToString(rows);
    // (A row has the transfer's text with a blank more after the direction.)
    std::string stream = "ios_read  " + std::to_string(fio);
    EXPECT_NE(rows[0].find("square " + stream + ",g_table,1"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("main " + stream + ",g_table,2"), std::string::npos) << rows[1];

    // The set-up dialog's OK: the new probe point got its transfer, the old
    // one kept its own.
    Found after;
    bp_admin_enumerate_breakpoints(v->bpAdmin, CollectBreakpoint, &after);
    ASSERT_EQ(after.all.size(), 2u);
    EXPECT_EQ(after.all[0], old);
    EXPECT_EQ(BreakpointOption(old, "fio"), oldTransfer);
    bp_breakpoint_t *added = after.all[1];
    EXPECT_EQ(BreakpointOption(added, "fio"), "ios_read " + std::to_string(fio) + ",g_table,2");
    remove(file.c_str());
    rmdir(dir);
}

}  // namespace
