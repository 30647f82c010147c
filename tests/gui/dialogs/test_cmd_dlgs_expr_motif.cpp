// The expression dialog from the resource file (tests' Xvfb): the
// evaluation window as its opener makes it (modeless) and the format
// chooser (made modeless here): the controls a typed suffix selects, the
// line Evaluate sends and the rows its output gives, the suffix given to the
// data window, the refused count, the chooser's answer in the caller's
// record, the request a caller sends to the open window, and the result
// list's font and, on Motif, its sideways scrolling.
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <Xm/List.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "gui/shell/openers.h"
#include "gui/shell/outbuf.h"

namespace {

using namespace cmd_dlgs_testing;

std::vector<std::string> vAdded;
// Takes the place of the function that adds to the data window. It writes down the expression and
// marks the calls with the last argument set as local.
void FakeAdd(WINDOW, const char *expr, void *, void *, int watch) {
    vAdded.push_back(std::string(expr) + (watch ? " (local)" : ""));
}

class Expr : public DlgFixture {
public:
    Expr() : DlgFixture({"expression_evalution1", "expression_evalution2", "desktop_fontsize"}) {}
    void SetUp() override {
        DlgFixture::SetUp();
        saved = cmd_dlgs_add_data_item;
        // The hook is replaced after the base class is set up and put back before the base class
        // is torn down. The window is closed ahead of both, while the fake is still in place.
        cmd_dlgs_add_data_item = FakeAdd;
        vAdded.clear();
    }
    void TearDown() override {
        Close();
        cmd_dlgs_add_data_item = saved;
        DlgFixture::TearDown();
    }
    void OpenWindow(const char *expr, bool atOnce) {
        ExprEvalRequest req{};
        req.parent = opener;
        req.mode = EXPR_MODE_WINDOW;
        std::snprintf(req.expr, sizeof req.expr, "%s", expr);
        req.evaluateAtOnce = atOnce;
        // The opener returns with the window standing, as it is modeless. The window is then taken
        // from the global handle, since this call's result is not used.
        invoke_dlg143(&req);
        dlg = EXPRESSION_DLG;
        handler = D_EXPR_SETUP_eh;
        ASSERT_NE(dlg, nullptr);
    }
    // Sets the text of control 4 and then hands the dialog the control event itself, so that it
    // reads the suffix as after typing.
    void TypeExpr(const std::string &t) {
        Type(4, t);
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = 4;
        handler(dlg, &ev);
    }
    void ChooseFormat(int row) {
        // Selecting the row only changes the list. The press that follows lets the dialog act on
        // the choice.
        xvt_list_set_sel(Ctl(5), row, true);
        Press(5);
    }
    std::string Selected(int id) {
        char buf[64];
        int i = xvt_list_get_sel_index(Ctl(id));
        return i >= 0 && xvt_list_get_elt(Ctl(id), i, buf, sizeof buf) ? buf : "<none>";
    }
    std::vector<std::string> Results() {
        std::vector<std::string> out;
        // Large enough for the longest row, as a result line is split after 999 characters.
        char buf[1100];
        for (int i = 0; i < xvt_list_count_all(Ctl(13)); i++)
            out.push_back(xvt_list_get_elt(Ctl(13), i, buf, sizeof buf) ? buf : "");
        return out;
    }
    void (*saved)(WINDOW, const char *, void *, void *, int) = nullptr;
};

TEST_F(Expr, ATypedSuffixSelectsTheControlsAndEvaluateSendsIt) {
    OpenWindow("", false);
    EXPECT_EQ(Title(), "Expression Evaluation");
    EXPECT_EQ(Text(2), "Close");
    TypeExpr("buf/4x2");
    EXPECT_EQ(Selected(5), "Hexadecimal");
    EXPECT_EQ(Selected(10), "2");
    EXPECT_EQ(Text(11), "4");
    // The typed text keeps its suffix. The controls show it, but it is not cut from the field.
    EXPECT_EQ(Text(4), "buf/4x2");
    Press(1);
    EXPECT_EQ(fake.interp.lines, Lines{"buf/4x2"});
    // Evaluate leaves the window open, and the expression goes into the first stored setting.
    EXPECT_TRUE(Alive());
    EXPECT_EQ(Res("expression_evalution1"), "buf/4x2");
}

TEST_F(Expr, TheSentSuffixFollowsTheControls) {
    struct Case {
        const char *typed;
        int format;  // -1: as the text selects
        // A null pointer leaves the count field as the suffix set it, while "" empties it. So
        // "v/3d4" with another format keeps its 3 and 4 and changes only the letter, giving
        // "v/3t4".
        const char *count;
        Lines lines;
        std::vector<std::string> boxes;
    } cases[] = {
        {"a//b", -1, "", {"a//b/n"}, {}},
        {"v/3d4", 1, nullptr, {"v/3t4"}, {}},
        {"v", 8, "2", {"v/2b"}, {}},
        {"v/x", -1, "-1", {}, {"A number of -1 values is illegal.\nLegal values are none, 1, 2, 3, ..."}},
    };
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        OpenWindow("", false);
        TypeExpr(c.typed);
        if (c.format >= 0)
            ChooseFormat(c.format);
        if (c.count)
            Type(11, c.count);
        Press(1);
        EXPECT_EQ(fake.interp.lines, c.lines) << c.typed;
        // Taking the boxes also empties them for the next case. The count of -1 is the one case
        // with a box, and then no line is sent.
        EXPECT_EQ(xvt_test_boxes_take(), c.boxes) << c.typed;
        Close();
    }
}

TEST_F(Expr, TypeDisablesSizeAndCount) {
    OpenWindow("", false);
    // Row 1 is the Type format, the letter 't'. Row 2 brings the four controls back, and a typed
    // "/t" has the same effect as choosing the row.
    ChooseFormat(1);
    for (int id : {8, 9, 10, 11})
        EXPECT_FALSE(Enabled(id)) << id;
    ChooseFormat(2);
    for (int id : {8, 9, 10, 11})
        EXPECT_TRUE(Enabled(id)) << id;
    TypeExpr("p/t");
    EXPECT_FALSE(Enabled(10));
}

TEST_F(Expr, TheOutputBecomesRowsAfterTheExpression) {
    struct Case {
        std::vector<std::string> pieces;
        Lines rows;
    } cases[] = {
        {{"g_pt = {\n", "  x = 1\n", "}\n"}, {"> g_pt/n", "g_pt = {", "  x = 1", "}"}},
        {{"x = 1"}, {"> g_pt/n"}},
    };
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        // Runs while the fake interpreter carries out "g_pt/n" and writes to the command window's
        // output, from which the dialog takes its rows. It must be in place before the window
        // opens, because that evaluates at once.
        fake.interp.during["g_pt/n"] = [&c] {
            for (const std::string &p : c.pieces)
                XXAddStr(&vrgDspWin[DSP_CMD].out, p.c_str(), 1);
        };
        OpenWindow("g_pt", true);
        EXPECT_EQ(fake.interp.lines, Lines{"g_pt/n"});
        // The first row is the line sent, after "> ". Output without a line end adds no row, so
        // the second case shows that first row alone.
        EXPECT_EQ(Results(), c.rows);
        Close();
    }
    // The unfinished "x = 1" was written to a global buffer and would otherwise come out in front
    // of a later test's output.
    XXClear(&vrgDspWin[DSP_CMD].out);
}

TEST_F(Expr, AddingLeavesOutASizeThatNeedsACountOrAFormat) {
    OpenWindow("", false);
    TypeExpr("v");
    xvt_list_set_sel(Ctl(10), 2, true);  // size 2
    Press(16);
    // The size 2 is selected, but with the normal format and no count it is left out here.
    // Evaluate below does send it, as "v/n2".
    EXPECT_EQ(vAdded, Lines{"v/n"});
    Press(1);
    EXPECT_EQ(fake.interp.lines, Lines{"v/n2"});
    Type(11, "3");
    Press(15);
    // The count of 3 lets the size stay in the added text, and control 15 adds it as local.
    EXPECT_EQ(vAdded, (Lines{"v/n", "v/3n2 (local)"}));
}

TEST_F(Expr, TheChooserAnswersInTheCallersRecord) {
    struct Case {
        const char *expr;
        int format;  // -1: keep
        const char *selected;
        const char *answer;
    } cases[] = {
        {"p/3q", -1, "Normal", "p/3n"},
        {"buf/x4", -1, "Hexadecimal", "buf/x4"},
        {"buf/x4", 2, "Hexadecimal", "buf/d4"},
    };
    for (const Case &c : cases) {
        ExprEvalRequest req{};
        req.parent = opener;
        req.mode = EXPR_MODE_CHOOSER;
        std::snprintf(req.expr, sizeof req.expr, "%s", c.expr);
        // The dialog gets the address of this record and writes its answer there, so the record
        // has to live until the dialog is closed.
        Open(143, D_EXPR_SETUP_eh, reinterpret_cast<long>(&req));
        EXPECT_EQ(Title(), "Choose Expression Format");
        EXPECT_EQ(Text(3), std::string("Expression: ") + c.expr);
        EXPECT_FALSE(xvt_vobj_is_visible(Ctl(16)));
        EXPECT_EQ(Selected(5), c.selected) << c.expr;
        if (c.format >= 0)
            ChooseFormat(c.format);
        Press(1);
        EXPECT_FALSE(Alive()) << c.expr;
        EXPECT_EQ(req.accepted, 1) << c.expr;
        // The answer is built from the controls: the unknown letter 'q' comes back as 'n', and
        // choosing row 2 turns "x4" into "d4" with its size kept.
        EXPECT_STREQ(req.expr, c.answer);
    }
    EXPECT_TRUE(fake.interp.lines.empty());
    ExprEvalRequest cancelled{};
    cancelled.mode = EXPR_MODE_CHOOSER;
    // Starts as accepted, so the 0 at the end shows that the dialog cleared it and did not merely
    // leave it alone.
    cancelled.accepted = 1;
    std::snprintf(cancelled.expr, sizeof cancelled.expr, "q");
    Open(143, D_EXPR_SETUP_eh, reinterpret_cast<long>(&cancelled));
    Press(2);
    EXPECT_EQ(cancelled.accepted, 0);
}

// Answers only to the title the dialog should pass. With another one it returns null, and the test
// finds no "g_pt" in the field.
char *BrowseGpt(long, const char *title, int, int) {
    return std::string(title) == "Select Variable to Use in Expression" ? strdup("g_pt") : nullptr;
}

TEST_F(Expr, TheBrowsedVariableBecomesTheExpression) {
    auto *savedBrowser = cmd_dlgs_symbol_browser;
    cmd_dlgs_symbol_browser = BrowseGpt;
    OpenWindow("", false);
    Press(17);
    EXPECT_EQ(Text(4), "g_pt");
    cmd_dlgs_symbol_browser = savedBrowser;
}

XvtWindow *vCommandWindow;
XvtWindow *FakeWinOfKind(int id) { return id == AWI_COMMAND ? vCommandWindow : nullptr; }

TEST_F(Expr, TheResultListHasTheCommandWindowsFontAtMost12Points) {
    auto *savedKind = shell_hooks.XvtWinHandleFAbstractWinId;
    shell_hooks.XvtWinHandleFAbstractWinId = FakeWinOfKind;
    // The opener plays the command window and gets a 14 point courier font, a size that neither
    // case below expects.
    vCommandWindow = opener;
    XVT_FNTID font = xvt_font_create();
    xvt_font_set_family(font, "courier");
    xvt_font_set_size(font, 14);
    xvt_dwin_set_font(opener, font);
    xvt_font_destroy(font);
    struct Case {
        int desktop;
        long size;
    } cases[] = {{10, 10}, {20, 12}};
    for (const Case &c : cases) {
        SetIntRes("desktop_fontsize", c.desktop);
        OpenWindow("", false);
        XVT_FNTID got = xvt_ctl_get_font(Ctl(13));
        ASSERT_NE(got, nullptr) << c.desktop;
        EXPECT_EQ(xvt_font_get_size(got), c.size) << c.desktop;
        char family[32];
        xvt_font_get_family(got, family, sizeof family);
        EXPECT_STREQ(family, "courier");
        xvt_font_destroy(got);
        Close();
    }
    shell_hooks.XvtWinHandleFAbstractWinId = savedKind;
}

TEST_F(Expr, ARequestSentToTheOpenWindowIsShownNotEvaluated) {
    OpenWindow("", false);
    ExprEvalRequest req{};
    req.mode = EXPR_MODE_WINDOW;
    // The flag asks for evaluation at once, yet a window already open only takes over the text and
    // its controls, so no line is sent.
    req.evaluateAtOnce = 1;
    std::snprintf(req.expr, sizeof req.expr, "arr/8o1");
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = EXPRESSION_USER_SHOW;
    ev.v.user.ptr = &req;
    handler(dlg, &ev);
    EXPECT_EQ(Text(4), "arr/8o1");
    EXPECT_EQ(Selected(5), "Octal");
    EXPECT_EQ(Selected(10), "1");
    EXPECT_EQ(Text(11), "8");
    EXPECT_TRUE(fake.interp.lines.empty());
    Press(2);
    // Closing the window also clears the global handle.
    EXPECT_EQ(EXPRESSION_DLG, nullptr);
}

// A result row wider than the list is read by scrolling the list sideways:
// on Motif its horizontal bar then ranges beyond what is in view, and moving
// the list's first column shows the row's end.
TEST_F(Expr, AResultRowWiderThanTheListScrollsSideways) {
    ASSERT_TRUE(xvt_test_open_motif());
    const std::string wide = "g_pt = " + std::string(600, '7');
    fake.interp.during["g_pt/n"] = [&wide] { XXAddStr(&vrgDspWin[DSP_CMD].out, (wide + "\n").c_str(), 1); };
    OpenWindow("g_pt", true);
    ASSERT_EQ(Results(), (Lines{"> g_pt/n", wide}));
    xvt_test_run_for(20);
    Widget area = reinterpret_cast<Widget>(xvt_vobj_get_attr(dlg, ATTR_X_WIDGET));
    Widget list = area ? XtNameToWidget(area, "*ctl_13") : nullptr;
    ASSERT_NE(list, nullptr);
    Widget bar = nullptr;
    // The bar belongs to the scrolled window around the list, so it is asked of the list's parent.
    XtVaGetValues(XtParent(list), XmNhorizontalScrollBar, &bar, nullptr);
    ASSERT_NE(bar, nullptr) << "the result list has no horizontal bar";
    EXPECT_TRUE(XtIsManaged(bar));
    int min = 0, max = 0, slider = 0;
    XtVaGetValues(bar, XmNminimum, &min, XmNmaximum, &max, XmNsliderSize, &slider, nullptr);
    // The slider's size stands for the part in view. More than four times that range means less
    // than a quarter of the width is visible at once.
    EXPECT_GT(max - min, slider * 4) << "the bar does not reach the row's end";
    // The largest position is the maximum less the slider's size: with 600 and 100 it would be
    // 500. Reading the value back shows that the list really went that far.
    XmListSetHorizPos(list, max - slider);
    int at = -1;
    XtVaGetValues(bar, XmNvalue, &at, nullptr);
    EXPECT_EQ(at, max - slider);
    Close();
    XXClear(&vrgDspWin[DSP_CMD].out);
}

}  // namespace
