// The symbol browser's tree on Motif under the tests' Xvfb, on a two-module
// table built in memory and on the demo's symbols: which folders and nodes
// it makes and how they read, lazy folders, searching, choosing and the
// commands of action mode. The dialog is opened modeless so that the test
// drives its handler between events.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <Xm/Xm.h>
#include <fnmatch.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "exec/process.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/symbrowse.h"
#include "gui/framework/rgui.h"
#include "gui/shell/ximage.h"
#include "gui/testing/fake_interp.h"
#include "platform/widgets/listtree.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/path.h"
#include "support/res.h"
#include "support/wildcard.h"
#include "symbols/symbld.h"
#include "target/adr.h"
#include "testing/demo.h"
#include "testing/symbuild.h"

namespace {

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }
ADRT X(uint32_t off) { return AdrtFMemSpaceOffset(2, off); }

std::vector<std::string> vQuestions, vErrors;
std::vector<int> vAnswers;
int vShown = 0;

int Question(const char *text)
{
    vQuestions.push_back(text);
    if (vAnswers.empty())
        return 0;
    int a = vAnswers.front();
    vAnswers.erase(vAnswers.begin());
    return a;
}
void Error(const char *text) { vErrors.push_back(text); }
void ShowSource() { vShown++; }

class SymBrowse : public ::testing::Test {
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
        // The toolkit reads the browser's pictures from the resource file
        // that the program finds through UIDPATH: the tests run in another
        // directory than the one that holds the file.
        const char *uidPath = getenv("UIDPATH");
        savedUidPath = uidPath ? uidPath : "";
        hadUidPath = uidPath != nullptr;
        setenv("UIDPATH", QPK_UID_DIR "/%U", 1);
        xvt_res_register_base_name("qpk");
        owner = XtVaAppCreateShell("sbOwner", "QpkSbTest", topLevelShellWidgetClass, dpy, XmNwidth, 600,
                                   XmNheight, 500, XmNmappedWhenManaged, False, nullptr);
        XtRealizeWidget(owner);
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        DeleteAllRes();
        vQuestions.clear();
        vErrors.clear();
        vAnswers.clear();
        vShown = 0;
        savedQuestion = symbrowse_question;
        savedError = symbrowse_error;
        savedShow = symbrowse_show_source;
        symbrowse_question = Question;
        symbrowse_error = Error;
        symbrowse_show_source = ShowSource;
    }
    void TearDown() override
    {
        if (dialog && rgui_dialog_find(dialog))
            rgui_dialog_destroy(dialog);
        xvt_test_run_for(5);
        if (owner)
            XtDestroyWidget(owner);
        xvt_test_run_for(5);
        symbrowse_question = savedQuestion;
        symbrowse_error = savedError;
        symbrowse_show_source = savedShow;
        ClearProcesses();
        sym_InitLabelFAdrHashtable(v);
        DeleteAllRes();
        rgui_app_free_name(0);
        if (hadUidPath)
            setenv("UIDPATH", savedUidPath.c_str(), 1);
        else
            unsetenv("UIDPATH");
    }

    // Two modules: "alpha" with a global main(argc, argv), a static helper
    // with no parameters, a static variable and a local label; "beta" with
    // only static functions; two globals and a global label.
    void BuildTwoModules()
    {
        SymBuild b;
        b.module("alpha", P(0x100), P(0x200));
        int fmain = b.function("main", P(0x100), P(0x140));
        b.line(10, 0);
        b.param("argc", 2);
        b.param("argv", 3);
        b.local("count", -1);
        b.end_function();
        b.function("helper", P(0x140), P(0x160));
        b.line(20, 0);
        b.end_function();
        b.static_var("s_alpha", X(0x10));
        b.label("L_alpha", P(0x150));
        b.end_module();
        b.module("beta", P(0x200), P(0x300));
        b.function("zeta", P(0x200), P(0x220));
        b.line(5, 0);
        b.end_function();
        b.function("sum_squares", P(0x220), P(0x240));
        b.line(6, 0);
        b.end_function();
        b.end_module();
        b.global("g_zed", X(0x20));
        b.global("g_abc", X(0x21));
        b.label("G_start", P(0x100), true);
        b.build(v);
        b.fn(fmain)->psym->type |= SYM_TW_E_BIT;
        free(v->sbProgram);
        v->sbProgram = strdup("/tmp/two.abs");
    }

    void Open(int32_t kinds, int32_t action = 0)
    {
        request = SymbolBrowserRequest{nullptr, "Test Browser", kinds, action};
        dialog = rgui_dialog_create_modeless_param(owner, 207, symbol_browser_eh, 0, &request);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(sb_tree(), nullptr);
    }

    void Control(int id, int detail = 0, ListTreeItem *item = nullptr)
    {
        rgui_event_t ev{};
        ev.type = M_CONTROL;
        ev.id = (int16_t)id;
        ev.detail = detail;
        ev.item = (intptr_t)item;
        ev.context = &request;
        symbol_browser_eh(dialog, &ev);
    }

    void Toggle(int id, bool on)
    {
        rgui_checkbox_set_checked(rgui_window_get_child(dialog, id), on);
        Control(id);
    }

    static std::string Text(ListTreeItem *item)
    {
        char buffer[256] = "";
        rgui_tree_get_text(sb_tree(), item, buffer, sizeof buffer);
        return buffer;
    }

    static std::vector<std::string> Children(ListTreeItem *item)
    {
        std::vector<std::string> out;
        for (ListTreeItem *c = rgui_tree_get_child(sb_tree(), item); c; c = rgui_tree_get_next(sb_tree(), c))
            out.push_back(Text(c));
        return out;
    }

    // The node reached by a path of texts from the root's children.
    static ListTreeItem *Find(std::vector<std::string> path)
    {
        ListTreeItem *at = rgui_tree_get_root(sb_tree());
        for (const std::string &p : path) {
            ListTreeItem *c = rgui_tree_get_child(sb_tree(), at);
            while (c && Text(c) != p)
                c = rgui_tree_get_next(sb_tree(), c);
            if (!c)
                return nullptr;
            at = c;
        }
        return at;
    }

    // Opens a folder as the user does: the tree's activation, which fills it.
    void Expand(ListTreeItem *item)
    {
        rgui_tree_expand_callback_t cb = nullptr;
        void *data = nullptr;
        if (rgui_tree_get_expand_callback(sb_tree(), item, &cb, &data) && cb)
            cb(sb_tree(), item, data);
        rgui_tree_set_expanded(sb_tree(), item, 1);
    }

    bool Enabled(int id) { return rgui_window_is_enabled(rgui_window_get_child(dialog, id)); }

    // The dialog closed: gone, or hidden at once and destroyed once the
    // event loop runs (a close may come from under a call-back of its own).
    bool Closed()
    {
        if (!rgui_dialog_find(dialog))
            return true;
        if (XtIsManaged(dialog))
            return false;
        long until = xvfb_testing::Ms() + 3000;
        while (rgui_dialog_find(dialog) && xvfb_testing::Ms() < until)
            xvt_test_run_for(2);
        return !rgui_dialog_find(dialog);
    }

    Display *dpy = nullptr;
    XtAppContext app = nullptr;
    Widget owner = nullptr;
    Widget dialog = nullptr;
    SymbolBrowserRequest request{};
    int (*savedQuestion)(const char *) = nullptr;
    void (*savedError)(const char *) = nullptr;
    void (*savedShow)(void) = nullptr;
    std::string savedUidPath;
    bool hadUidPath = false;
};

TEST_F(SymBrowse, NoProgramLoadedGivesAnEmptyTreeAndNothingToChoose)
{
    ClearProcesses();
    Open(-1);
    EXPECT_EQ(rgui_tree_get_root(sb_tree()), nullptr);
    EXPECT_FALSE(Enabled(1));
    Control(1);
    EXPECT_EQ(request.chosen, nullptr);
}

TEST_F(SymBrowse, FoldersPerModuleAndProgramWithPlaceholders)
{
    BuildTwoModules();
    Open(-1);
    ListTreeItem *root = rgui_tree_get_root(sb_tree());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Text(root), "two.abs");
    EXPECT_EQ(Children(root),
              (std::vector<std::string>{"alpha", "beta", "Global Variables", "Global Labels"}));
    EXPECT_EQ(Children(Find({"alpha"})),
              (std::vector<std::string>{"Global Functions", "Static Functions", "Static Variables", "Local Labels"}));
    // Only static functions: no "Global Functions" folder.
    EXPECT_EQ(Children(Find({"beta"})), (std::vector<std::string>{"Static Functions"}));
    // A closed folder holds one placeholder; opening it twice lists each once.
    EXPECT_EQ(Children(Find({"Global Variables"})), (std::vector<std::string>{"g_zed"}));
    Expand(Find({"Global Variables"}));
    Expand(Find({"Global Variables"}));
    EXPECT_EQ(Children(Find({"Global Variables"})), (std::vector<std::string>{"g_zed", "g_abc"}));
    Expand(Find({"alpha", "Global Functions"}));
    EXPECT_EQ(Children(Find({"alpha", "Global Functions", "main"})),
              (std::vector<std::string>{"argc", "argv", "count"}));
}

TEST_F(SymBrowse, SortingByNameKeepsTheProgramFoldersLast)
{
    BuildTwoModules();
    SetBoolRes("sb_sort", 1);
    Open(-1);
    ListTreeItem *root = rgui_tree_get_root(sb_tree());
    Expand(Find({"Global Variables"}));
    Expand(Find({"beta", "Static Functions"}));
    EXPECT_EQ(Children(Find({"Global Variables"})), (std::vector<std::string>{"g_abc", "g_zed"}));
    EXPECT_EQ(Children(Find({"beta", "Static Functions"})), (std::vector<std::string>{"sum_squares", "zeta"}));
    EXPECT_EQ(Children(root), (std::vector<std::string>{"alpha", "beta", "Global Variables", "Global Labels"}));
    // Sorting off: symbol-table order again, the program folders still last.
    Toggle(14, false);
    EXPECT_EQ(Children(Find({"Global Variables"})), (std::vector<std::string>{"g_zed", "g_abc"}));
    EXPECT_EQ(Children(Find({"beta", "Static Functions"})), (std::vector<std::string>{"zeta", "sum_squares"}));
    EXPECT_EQ(Children(root), (std::vector<std::string>{"alpha", "beta", "Global Variables", "Global Labels"}));
}

TEST_F(SymBrowse, TypeInformationShowsDeclarations)
{
    BuildTwoModules();
    SetBoolRes("sb_typeinfo", 1);
    Open(-1);
    Expand(Find({"alpha", "Global Functions"}));
    Expand(Find({"alpha", "Static Functions"}));
    EXPECT_EQ(Children(Find({"alpha", "Global Functions"})), (std::vector<std::string>{"int main(argc, argv)"}));
    EXPECT_EQ(Children(Find({"alpha", "Static Functions"})), (std::vector<std::string>{"int helper(void)"}));
    // Back to plain names when it is switched off; labels stay names.
    Toggle(12, false);
    EXPECT_EQ(Children(Find({"alpha", "Global Functions"})), (std::vector<std::string>{"main"}));
    EXPECT_EQ(Children(Find({"alpha", "Local Labels"})), (std::vector<std::string>{"L_alpha"}));
}

TEST_F(SymBrowse, HidingAndShowingGroups)
{
    BuildTwoModules();
    Open(-1);
    Toggle(8, false);
    EXPECT_EQ(Children(Find({"alpha"})), (std::vector<std::string>{"Static Variables", "Local Labels"}));
    Toggle(9, false);
    Toggle(10, false);
    EXPECT_TRUE(Children(Find({"alpha"})).empty());
    EXPECT_EQ(Children(rgui_tree_get_root(sb_tree())), (std::vector<std::string>{"alpha", "beta"}));
    Toggle(8, true);
    EXPECT_EQ(Children(Find({"alpha"})), (std::vector<std::string>{"Global Functions", "Static Functions"}));
    Toggle(9, true);
    Expand(Find({"alpha", "Global Functions"}));
    EXPECT_EQ(Children(Find({"alpha", "Global Functions", "main"})),
              (std::vector<std::string>{"argc", "argv", "count"}));
    EXPECT_EQ(Children(rgui_tree_get_root(sb_tree())), (std::vector<std::string>{"alpha", "beta", "Global Variables"}));
}

TEST_F(SymBrowse, SearchFillsClosedFoldersAndOffersToRestart)
{
    BuildTwoModules();
    Open(-1);
    sb_search_for(dialog, "  sum*\t");
    ListTreeItem *hit = rgui_tree_get_sel(sb_tree());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(Text(hit), "sum_squares");
    EXPECT_EQ(Children(Find({"beta", "Static Functions"})), (std::vector<std::string>{"zeta", "sum_squares"}));
    EXPECT_TRUE(vQuestions.empty());
    // Nothing further: the question; Yes restarts from the root and finds
    // it again, No stops.
    vAnswers = {1};
    Control(7);
    ASSERT_EQ(vQuestions.size(), 1u);
    EXPECT_EQ(vQuestions[0], "No match found. Do you want to continue the search from the root of symbols ?");
    EXPECT_EQ(Text(rgui_tree_get_sel(sb_tree())), "sum_squares");
    vAnswers = {0};
    Control(7);
    EXPECT_EQ(vQuestions.size(), 2u);
    EXPECT_EQ(Text(rgui_tree_get_sel(sb_tree())), "sum_squares");
    // Parameters and labels are found too; the start node is not tested.
    vAnswers = {1};
    sb_search_for(dialog, "arg?");
    EXPECT_EQ(Text(rgui_tree_get_sel(sb_tree())), "argc");
    Control(7);
    EXPECT_EQ(Text(rgui_tree_get_sel(sb_tree())), "argv");
    sb_search_for(dialog, "G_*");
    EXPECT_EQ(Text(rgui_tree_get_sel(sb_tree())), "G_start");
}

TEST_F(SymBrowse, PickerReturnsTheNameOfAnAllowedKindOnly)
{
    BuildTwoModules();
    Open(6);
    // A function picker shows no variables until the user asks for them,
    // and cannot choose one then.
    EXPECT_EQ(Find({"Global Variables"}), nullptr);
    Toggle(9, true);
    Expand(Find({"Global Variables"}));
    ListTreeItem *var = Find({"Global Variables", "g_zed"});
    ASSERT_NE(var, nullptr);
    rgui_tree_set_sel(sb_tree(), var);
    Control(5);
    EXPECT_FALSE(Enabled(1));
    Control(5, 1, var);  // activating a variable in a function picker does nothing
    EXPECT_EQ(request.chosen, nullptr);
    ASSERT_NE(rgui_dialog_find(dialog), nullptr);
    Expand(Find({"beta", "Static Functions"}));
    ListTreeItem *fn = Find({"beta", "Static Functions", "sum_squares"});
    rgui_tree_set_sel(sb_tree(), fn);
    Control(5);
    EXPECT_TRUE(Enabled(1));
    Control(1);
    ASSERT_NE(request.chosen, nullptr);
    EXPECT_STREQ(request.chosen, "sum_squares");
    EXPECT_TRUE(Closed());
    EXPECT_STREQ(GetRes("sb_sort"), "FALSE");
    free(request.chosen);
    EXPECT_TRUE(vErrors.empty());
}

TEST_F(SymBrowse, ActionModeIssuesTheCommandOfEachKind)
{
    BuildTwoModules();
    struct {
        std::vector<std::string> path;
        const char *line;
    } cases[] = {
        {{"alpha"}, "e alpha"},
        {{"alpha", "Static Functions", "helper"}, "e helper"},
        {{"alpha", "Static Variables", "s_alpha"}, "e alpha"},
        {{"alpha", "Global Functions", "main", "argv"}, "e main"},
        {{"Global Variables", "g_abc"}, "g_abc/n"},
        {{"Global Labels", "G_start"}, "G_start ei"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        fake_interp::Scope fake;
        vShown = 0;
        Open(-1, 1);
        for (size_t i = 1; i < c.path.size(); i++)
            Expand(Find(std::vector<std::string>(c.path.begin(), c.path.begin() + (long)i)));
        ListTreeItem *item = Find(c.path);
        ASSERT_NE(item, nullptr);
        Control(5, 1, item);
        EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{c.line}));
        EXPECT_EQ(vShown, 1);
        EXPECT_EQ(request.chosen, nullptr);
        EXPECT_TRUE(Closed());
    }
}

TEST_F(SymBrowse, NamesThatWouldBreakACommandAreRefused)
{
    struct {
        const char *name;
        bool plain;
    } cases[] = {{"main", true}, {"_x$1.a@b", true}, {"a;quit", false}, {"a b", false},
                 {"\"q\"", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(sb_name_is_plain(c.name), c.plain) << c.name;
    SymRecord bad{"x;quit", 0, 0, 0};
    SbNodeContext ctx{SB_GLOBAL_VARIABLE, nullptr, nullptr, &bad, 1};
    EXPECT_EQ(sb_action_command(&ctx), "");
    SymRecord dot{".L1", 0, 0, 0};
    SbNodeContext label{SB_LOCAL_LABEL, nullptr, nullptr, &dot, 1};
    EXPECT_EQ(sb_action_command(&label), "\".L1\" ei");
}

TEST_F(SymBrowse, DemoDeclarations)
{
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    SetBoolRes("sb_typeinfo", 1);
    Open(-1);
    Expand(Find({"Global Variables"}));
    std::vector<std::string> globals = Children(Find({"Global Variables"}));
    bool table = false;
    for (const std::string &g : globals)
        table |= g.find("g_table") != std::string::npos && g.size() > 3 && g.compare(g.size() - 3, 3, "[8]") == 0;
    EXPECT_TRUE(table) << ::testing::PrintToString(globals);
    ListTreeItem *functions = nullptr;
    for (ListTreeItem *m = rgui_tree_get_child(sb_tree(), rgui_tree_get_root(sb_tree())); m && !functions;
         m = rgui_tree_get_next(sb_tree(), m))
        for (ListTreeItem *f = rgui_tree_get_child(sb_tree(), m); f; f = rgui_tree_get_next(sb_tree(), f))
            if (Text(f) == "Global Functions")
                functions = f;
    ASSERT_NE(functions, nullptr);
    Expand(functions);
    std::vector<std::string> texts = Children(functions);
    auto has = [&](const char *t) {
        for (const std::string &s : texts)
            if (s == t)
                return true;
        return false;
    };
    EXPECT_TRUE(has("int main(void)")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(has("int sum_squares(n)")) << ::testing::PrintToString(texts);
}

TEST_F(SymBrowse, ResizingLaysTheTreeAndButtonsOut)
{
    BuildTwoModules();
    Open(-1);
    auto geometry = [](Widget w) {
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        return std::vector<int>{x, y, width, height};
    };
    // A modeless dialog gets no size events from the layer: the test sends
    // the one its new client size gives.
    XtVaSetValues(XtParent(dialog), XmNwidth, 620, XmNheight, 470, nullptr);
    xvt_test_run_for(10);
    std::vector<int> client = geometry(dialog);
    int w = client[2], h = client[3];
    ASSERT_GT(w, 500);
    rgui_event_t ev{};
    ev.type = M_SIZE;
    ev.width = (uint16_t)w;
    ev.id = (int16_t)h;
    ev.context = &request;
    symbol_browser_eh(dialog, &ev);
    xvt_test_run_for(10);
    // The tree's scrolled window (around its clip window) takes the middle.
    Widget scrolled = XtParent(XtParent(sb_tree()));
    // (attached to the form's sides: the form's own spacing decides the last
    // pixels of the right and bottom edges.)
    std::vector<int> tree = geometry(scrolled);
    EXPECT_EQ(tree[0], 8);
    EXPECT_EQ(tree[1], 41);
    EXPECT_GE(tree[0] + tree[2], w - 24);
    EXPECT_LE(tree[0] + tree[2], w - 8);
    EXPECT_GE(tree[1] + tree[3], h - 67);
    EXPECT_LE(tree[1] + tree[3], h - 51);
    EXPECT_EQ(geometry(rgui_window_get_child(dialog, 1))[0], w - 202);
    EXPECT_EQ(geometry(rgui_window_get_child(dialog, 2))[1], h - 36);
    // The row of controls ends 8 pixels from the right edge, each box 1
    // pixel from the next.
    std::vector<int> collapse = geometry(rgui_window_get_child(dialog, 15));
    std::vector<int> sort = geometry(rgui_window_get_child(dialog, 14));
    std::vector<int> images = geometry(rgui_window_get_child(dialog, 13));
    EXPECT_EQ(collapse[0] + collapse[2], w - 8);
    EXPECT_EQ(sort[0] + sort[2], collapse[0] - 8);
    EXPECT_EQ(images[0] + images[2], sort[0] - 1);
}

// Images as the screen shows them: the 16 x 16 block at (x, y) of a widget
// holds the resource image id wherever its mask is opaque. Read from the
// screen, so that a part scrolled out of sight is simply not shown.
class SymBrowseImages : public SymBrowse {
protected:
    void SetUp() override
    {
        SymBrowse::SetUp();
        // The pointer away from the dialog: no item tip covers the pictures.
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), 0, 0, CurrentTime);
        XSync(dpy, False);
    }
    bool Shows(Widget w, int x, int y, long id)
    {
        XImage *image = qpk_image_get_res(dialog, id), *mask = qpk_image_get_res(dialog, id + 1);
        Window root = DefaultRootWindow(dpy), child = 0;
        int rx = 0, ry = 0;
        if (!image || !mask || !XtWindow(w) || !XTranslateCoordinates(dpy, XtWindow(w), root, x, y, &rx, &ry, &child))
            return false;
        if (rx < 0 || ry < 0 || rx + 16 > DisplayWidth(dpy, DefaultScreen(dpy)) ||
            ry + 16 > DisplayHeight(dpy, DefaultScreen(dpy)))
            return false;
        XImage *shot = XGetImage(dpy, root, rx, ry, 16, 16, AllPlanes, ZPixmap);
        if (!shot)
            return false;
        int opaque = 0, same = 0;
        for (int row = 0; row < 16; row++)
            for (int col = 0; col < 16; col++)
                if (XGetPixel(mask, col, row) == 0) {
                    opaque++;
                    same += (XGetPixel(shot, col, row) & 0xffffff) == (XGetPixel(image, col, row) & 0xffffff);
                }
        XDestroyImage(shot);
        return opaque > 0 && same == opaque;
    }
    // The item's image once the tree has drawn it (left of its text).
    bool ItemShows(ListTreeItem *it, long id)
    {
        if (!it)
            return false;
        rgui_tree_set_visible(sb_tree(), it);
        bool ok = Until([&] { return Shows(sb_tree(), it->x - 2 - 16, it->y + it->height / 2 - 8, id); });
        return ok;
    }
    // No image on the item and its picture nowhere left of its text.
    bool ItemBare(ListTreeItem *it, long id)
    {
        if (!it)
            return false;
        rgui_tree_set_visible(sb_tree(), it);
        return Until([&] {
            if (it->pixmap != XmUNSPECIFIED_PIXMAP || it->highlightPixmap != XmUNSPECIFIED_PIXMAP)
                return false;
            for (int x = 0; x + 16 <= it->x; x++)
                if (Shows(sb_tree(), x, it->y + it->height / 2 - 8, id))
                    return false;
            return true;
        });
    }
    bool Until(const std::function<bool()> &done)
    {
        long until = xvfb_testing::Ms() + 3000;
        while (!done()) {
            if (xvfb_testing::Ms() > until)
                return false;
            xvt_test_run_for(5);
        }
        return true;
    }
    // Up and laid out (a modeless dialog gets no size events from the
    // layer): the row of controls above the tree, nothing over it.
    bool Up()
    {
        Dimension w = 0, h = 0;
        XtVaGetValues(dialog, XmNwidth, &w, XmNheight, &h, nullptr);
        rgui_event_t ev{};
        ev.type = M_SIZE;
        ev.width = (uint16_t)w;
        ev.id = (int16_t)h;
        ev.context = &request;
        symbol_browser_eh(dialog, &ev);
        return Until([&] {
            XWindowAttributes a;
            return sb_tree() && XtWindow(sb_tree()) && XGetWindowAttributes(dpy, XtWindow(sb_tree()), &a) &&
                   a.map_state == IsViewable;
        });
    }
};

// Each node kind draws its own picture while icons are on and none while
// they are off; a module's and a function's picture change when they open
// and back when they close, a folder's stays.
TEST_F(SymBrowseImages, NodesShowTheirKindsImageWhileIconsAreOn)
{
    BuildTwoModules();
    SetBoolRes("sb_icons", 0);
    Open(-1);
    ASSERT_TRUE(Up());
    ListTreeItem *alpha = Find({"alpha"});
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(ItemBare(alpha, 2126));
    EXPECT_TRUE(ItemBare(Find({"Global Variables"}), 2142));

    Toggle(13, true);
    struct {
        std::vector<std::string> path;
        long image;
    } cases[] = {
        {{}, 2124},
        {{"alpha"}, 2126},
        {{"alpha", "Global Functions"}, 2138},
        {{"alpha", "Static Functions"}, 2140},
        {{"alpha", "Static Variables"}, 2144},
        {{"alpha", "Local Labels"}, 2152},
        {{"Global Variables"}, 2142},
        {{"Global Labels"}, 2150},
    };
    rgui_tree_set_expanded(sb_tree(), alpha, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.image);
        ListTreeItem *it = c.path.empty() ? rgui_tree_get_root(sb_tree()) : Find(c.path);
        ASSERT_NE(it, nullptr);
        // The root and alpha are open: their open pictures where they have one.
        EXPECT_TRUE(ItemShows(it, c.image == 2126 ? 2128 : c.image));
    }
    rgui_tree_set_expanded(sb_tree(), alpha, 0);
    EXPECT_TRUE(ItemShows(alpha, 2126));
    rgui_tree_set_expanded(sb_tree(), alpha, 1);
    EXPECT_TRUE(ItemShows(alpha, 2128));

    // Nodes made later take the setting as it is: functions, parameters,
    // locals, variables and labels.
    Expand(Find({"alpha", "Global Functions"}));
    Expand(Find({"Global Variables"}));
    Expand(Find({"alpha", "Local Labels"}));
    ListTreeItem *main = Find({"alpha", "Global Functions", "main"});
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(ItemShows(main, 2130));
    rgui_tree_set_expanded(sb_tree(), main, 1);
    EXPECT_TRUE(ItemShows(main, 2132));
    EXPECT_TRUE(ItemShows(Find({"alpha", "Global Functions", "main", "argc"}), 2148));
    EXPECT_TRUE(ItemShows(Find({"alpha", "Global Functions", "main", "count"}), 2146));
    EXPECT_TRUE(ItemShows(Find({"alpha", "Local Labels", "L_alpha"}), 2136));
    ListTreeItem *folder = Find({"Global Variables"});
    EXPECT_TRUE(ItemShows(Find({"Global Variables", "g_abc"}), 2134));
    EXPECT_TRUE(ItemShows(folder, 2142));

    Toggle(13, false);
    EXPECT_TRUE(ItemBare(alpha, 2128));
    EXPECT_TRUE(ItemBare(main, 2132));
    EXPECT_TRUE(ItemBare(folder, 2142));
}

// The search and collapse buttons and the check boxes show their pictures,
// and keep them when a check box changes state.
TEST_F(SymBrowseImages, ButtonsCarryTheirImages)
{
    BuildTwoModules();
    Open(-1);
    ASSERT_TRUE(Up());
    // A pattern: the search button is enabled (a disabled one greys it).
    rgui_combo_set_text(rgui_window_get_child(dialog, 6), "m*");
    Control(6);
    struct {
        int control;
        long image;
    } cases[] = {{7, 2162}, {8, 2130}, {9, 2134}, {10, 2136}, {12, 2164}, {13, 2166}, {14, 2168}, {15, 2170}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        Widget button = rgui_window_get_child(dialog, c.control);
        ASSERT_NE(button, nullptr);
        Dimension w = 0, h = 0;
        XtVaGetValues(button, XmNwidth, &w, XmNheight, &h, nullptr);
        EXPECT_TRUE(Until([&] { return Shows(button, w / 2 - 8, h / 2 - 8, c.image); }));
    }
    Widget sort = rgui_window_get_child(dialog, 14);
    for (bool on : {true, false}) {
        rgui_checkbox_set_checked(sort, on);
        Control(14);
        EXPECT_TRUE(Until([&] { return Shows(sort, 8, 8, 2168); })) << on;
    }
}

TEST(Wildcard, AgreesWithFnmatch)
{
    const char *names[] = {"sum_squares", "square", "main", "g_table", "x", "", "a]b", "abc"};
    const char *patterns[] = {"sum*", "*", "?", "s?u*", "[gm]*", "[^gm]*", "[a-c]*", "*e", "x*", "a]b",
                              "*_*", "m??n", "[^a]bc", "abc*", "*s*s*"};
    for (const char *p : patterns)
        for (const char *n : names) {
            // fnmatch reads "[!...]" for a negated set; wi_match reads "[^...]".
            std::string fp = p;
            if (fp.rfind("[^", 0) == 0)
                fp[1] = '!';
            EXPECT_EQ(wi_match(n, p) != 0, fnmatch(fp.c_str(), n, 0) == 0) << n << " ~ " << p;
        }
}

// The modal browser as a picker, driven through the tree's own activation
// call-backs (what a double click calls): activating "Global Functions"
// opens it, activating square chooses it and symbol_browser returns it.
std::function<bool()> vStep;
void Tick(XtPointer app, XtIntervalId *)
{
    if (vStep && !vStep())
        XtAppAddTimeOut((XtAppContext)app, 20, Tick, app);
}

class SymBrowseModal : public SymBrowse {
protected:
    void Activate(ListTreeItem *item)
    {
        item->open = !item->open;
        ListTreeActivateStruct cb{XtLISTTREE_ACTIVATE, item, item->open, nullptr};
        XtCallCallbacks(sb_tree(), XtNactivateCallback, &cb);
    }
    ListTreeItem *Named(ListTreeItem *parent, const char *text)
    {
        for (ListTreeItem *c = rgui_tree_get_child(sb_tree(), parent); c; c = rgui_tree_get_next(sb_tree(), c))
            if (Text(c) == text)
                return c;
        return nullptr;
    }
    ListTreeItem *Functions()
    {
        ListTreeItem *root = rgui_tree_get_root(sb_tree());
        for (ListTreeItem *m = rgui_tree_get_child(sb_tree(), root); m; m = rgui_tree_get_next(sb_tree(), m))
            if (ListTreeItem *f = Named(m, "Global Functions"))
                return f;
        return nullptr;
    }
};

TEST_F(SymBrowseModal, ActivationsOpenAFolderAndChooseAFunction)
{
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    int step = 0;
    long deadline = xvfb_testing::Ms() + 10000;
    vStep = [&]() {
        Widget tree = sb_tree();
        if (xvfb_testing::Ms() > deadline) {
            ADD_FAILURE() << "the browser was left open at step " << step;
            for (Widget w = tree; w; w = XtParent(w))
                if (rgui_dialog_find(w)) {
                    rgui_dialog_destroy(w);
                    break;
                }
            return true;
        }
        if (!tree || !XtIsRealized(tree))
            return false;
        ListTreeItem *f = Functions();
        if (step == 0 && f) {
            Activate(f);
            step = 1;
        } else if (step == 1) {
            // Filled, and still open to the dialog: a folder is not chosen.
            if (ListTreeItem *sq = f ? Named(f, "square") : nullptr) {
                step = 2;
                Activate(sq);
                return true;
            }
        }
        return false;
    };
    XtAppAddTimeOut(app, 20, Tick, app);
    char *name = symbol_browser((long)XtWindow(owner), "Select Function", 6, 0);
    vStep = nullptr;
    EXPECT_EQ(step, 2);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "square");
    free(name);
}

// OK and Cancel through the buttons' own call-backs (outside an event
// dispatch, as the activation above) and the window manager's close
// request (inside one) each end the modal loop, answer as the user meant
// and leave no dialog or shell behind.
TEST_F(SymBrowseModal, EveryWayOfClosingEndsTheLoopAndLeavesNoDialog)
{
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    enum How { kOkButton, kCancelButton, kCloseRequest };
    struct {
        How how;
        const char *chosen;
    } cases[] = {{kOkButton, "square"}, {kCancelButton, nullptr}, {kCloseRequest, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        Cardinal popups = owner->core.num_popups;
        bool acted = false;
        long deadline = xvfb_testing::Ms() + 10000;
        vStep = [&]() {
            Widget tree = sb_tree(), dlg = tree;
            while (dlg && !rgui_dialog_find(dlg))
                dlg = XtParent(dlg);
            if (xvfb_testing::Ms() > deadline) {
                ADD_FAILURE() << "the browser was left open";
                if (dlg)
                    rgui_dialog_destroy(dlg);
                return true;
            }
            if (!dlg || !XtIsRealized(tree))
                return false;
            ListTreeItem *f = Functions();
            if (!f)
                return false;
            if (!Named(f, "square"))
                Activate(f);
            ListTreeItem *sq = Named(f, "square");
            if (!sq)
                return false;
            rgui_tree_set_sel(tree, sq);
            acted = true;
            if (c.how == kCloseRequest) {
                Widget shell = XtParent(dlg);
                XEvent xe{};
                xe.xclient.type = ClientMessage;
                xe.xclient.window = XtWindow(shell);
                xe.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
                xe.xclient.format = 32;
                xe.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
                xe.xclient.data.l[1] = CurrentTime;
                XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &xe);
                XFlush(dpy);
            } else {
                Widget button = rgui_window_get_child(dlg, c.how == kOkButton ? 1 : 2);
                rgui_window_enable(button, 1);
                XtCallCallbacks(button, XmNactivateCallback, nullptr);
            }
            return true;
        };
        XtAppAddTimeOut(app, 20, Tick, app);
        char *name = symbol_browser((long)XtWindow(owner), "Select Function", 6, 0);
        vStep = nullptr;
        EXPECT_TRUE(acted);
        if (c.chosen)
            EXPECT_STREQ(name, c.chosen);
        else
            EXPECT_EQ(name, nullptr);
        free(name);
        EXPECT_EQ(sb_tree(), nullptr);
        xvt_test_run_for(20);
        EXPECT_EQ(owner->core.num_popups, popups);
    }
}

}  // namespace
