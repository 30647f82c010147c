// The data windows' item engine and operations over the demo in our
// simulator's memory: the exact line texts of watched, plain, structure and
// array items, OLD marks and re-evaluation after a refresh, the full
// expressions of member lines, failures that keep or drop an item, pointer
// dereference items, location prefixes, and the data monitor commands on
// data window #1; the locals of a recursion's outer frames (nest.asm); the
// window's toolbar buttons, popup menu and copy on the recording back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "expr/parser.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/framework/popup.h"
#include "gui/shell/cell/editfld.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/invoke.h"
#include "gui/shell/pictbutton.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toolbar.h"
#include "support/res.h"
#include "support/str.h"
#include "support/vct.h"
#include "tests/gui/testing/fake_interp.h"
#include "tests/gui/testing/toolbar_pictures.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/showitem.h"
#include "exec/process.h"
#include "instrument/session.h"
#include "record/process.h"
#include "support/error.h"
#include "tests/gui/datawin/memsim.h"
#include "tests/testing/demo.h"
#include "tests/testing/demo_run.h"
#include "value/se.h"
#include "symbols/symbols.h"
#include "value/ty.h"

namespace {

// Lets the open callback below, a lambda without captures, reach the running fixture's list of
// windows.
std::vector<std::unique_ptr<ShowWinData>> *vopened;

// Runs the item engine without real windows: show_view's open and destroy are replaced by
// functions that handle plain ShowWinData objects owned by the fixture, while the demo lies in the
// simulator's memory for the expressions to read.
class DataWin : public MemSim {
protected:
    std::vector<std::unique_ptr<ShowWinData>> windows;
    ShowWinData *wd = nullptr;

    void SetUp() override {
        MemSim::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // check the assignments below would run with no demo loaded.
        if (IsSkipped() || HasFatalFailure())
            return;
        vopened = &windows;
        show_view.open = [] {
            vopened->push_back(std::make_unique<ShowWinData>());
            ShowWinData *w = vopened->back().get();
            // Nothing is drawn, so the number of visible rows has to be given by hand.
            w->rows = 20;
            ShowAttach(w);
            ShowMakeCurrent(w);
            return w;
        };
        // The window is detached before ShowFirstWin is read, so the current window moves to one
        // that is still in the list. The object itself stays in windows until the fixture goes.
        show_view.destroy = [](ShowWinData *w) {
            ShowDeleteAllLines(w);
            ShowDetach(w);
            if (ShowCurData == w)
                ShowMakeCurrent(ShowFirstWin);
        };
        wd = ShowOpenWindow();
        Assign("g_pt.x = 1");
        Assign("g_pt.y = 2");
        Output();
    }
    // gtest calls this even after a skipped SetUp, when windows is empty. The items go first,
    // while the simulator and symbols they were made from still exist; the base then closes those.
    void TearDown() override {
        for (auto &w : windows) {
            ShowDeleteAllLines(w.get());
            ShowDetach(w.get());
        }
        ShowMakeCurrent(nullptr);
        show_view = ShowView{};
        MemSim::TearDown();
    }
    // Writes target memory by evaluating the assignment as an expression, with no command
    // involved. It works behind the window's back: the items keep their old texts until a refresh.
    static void Assign(const char *text) {
        SER se{};
        ASSERT_EQ(ParseExpr(text, &se, 0), 1) << text;
    }
    // Adds a top-level item, by default not watched and collapsed. The result is null when the
    // expression cannot be evaluated.
    static ShowItem *Add(ShowWinData *w, const char *text, int watch = 0, int expanded = 0) {
        return ShowCreateItem(w, text, nullptr, nullptr, nullptr, watch, 0, expanded);
    }
    // Joins the lines of the first window's items in list order, so a test can compare the whole
    // window with one list.
    std::vector<std::string> Lines() const {
        std::vector<std::string> all;
        for (ShowItem *i = wd->first; i; i = i->next)
            all.insert(all.end(), i->lines.begin(), i->lines.end());
        return all;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> all;
        for (ShowItem *i = wd->first; i; i = i->next)
            all.push_back(i->name);
        return all;
    }
};

TEST_F(DataWin, WatchedItemIsRewrittenAndPlainItemMarkedOldOnce) {
    ShowItem *w = Add(wd, "g_pt.x", 1);
    ShowItem *u = Add(wd, "g_pt.y");
    ASSERT_TRUE(w && u);
    // The name carries the format from the start, while the first line shows the text as it was
    // given. A refresh writes the line from the name, which is why "/n" appears in the later
    // lines.
    EXPECT_EQ(w->name, "g_pt.x/n");
    EXPECT_EQ(w->lines[0], "  WATCH g_pt.x : 1");
    EXPECT_EQ(u->lines[0], "        g_pt.y : 2");
    EXPECT_EQ(wd->total, 2);
    EXPECT_EQ(wd->selected, 2);
    Assign("g_pt.x = 9");
    Assign("g_pt.y = 8");
    InvalidateShowWindow();
    // The watched item reads 9. The plain one keeps the value it was added with, 2, although
    // memory now holds 8, and gets the OLD mark.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"  WATCH g_pt.x/n : 9", "  OLD   g_pt.y : 2"}));
    EXPECT_EQ(wd->first->watch, 1);
    Assign("g_pt.x = 3");
    InvalidateShowWindow();
    // The second refresh leaves the OLD line as it is; the mark is not added twice.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"  WATCH g_pt.x/n : 3", "  OLD   g_pt.y : 2"}));
    // A refresh asked for while an item is being evaluated does nothing.
    Assign("g_pt.x = 4");
    ShowFilling = 1;
    InvalidateShowWindow();
    ShowFilling = 0;
    // Memory holds 4, but the line still shows the 3 of the last refresh that ran.
    EXPECT_EQ(Lines()[0], "  WATCH g_pt.x/n : 3");
}

TEST_F(DataWin, StructureWithTypesListsDeclarationsAndClosesUnderItsName) {
    ShowItem *head = Add(wd, "g_pt/t");
    ASSERT_TRUE(head);
    // The declarations are the type printer's (with the members' memory space).
    EXPECT_EQ(Lines(), (std::vector<std::string>{"-       g_pt/t : struct point {", "            int _X x;",
                                                 "            int _X y;", "        } g_pt"}));
    // The closing line has an empty name. Its parent link leads to the head, and through it the
    // line stands for the whole structure.
    EXPECT_EQ(Names(), (std::vector<std::string>{"g_pt/t", "x", "y", ""}));
    EXPECT_EQ(head->kind, SI_STRUCT);
    EXPECT_EQ(wd->last->kind, SI_CLOSE);
    EXPECT_EQ(wd->last->parent, head);
}

TEST_F(DataWin, StructureMembersKeepTheirFormatAcrossReEvaluation) {
    ShowItem *head = Add(wd, "g_pt", 1);
    ASSERT_TRUE(head);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"- WATCH g_pt : struct point {", "            x = 1;",
                                                 "            y = 2;", "        } g_pt"}));
    ShowItem *y = head->next->next;
    // Sets the format directly on the member, as a reformat would leave it, to see whether it
    // survives the structure being written again.
    y->hasFormat = true;
    y->format = "x";
    Assign("g_pt.y = 31");
    InvalidateShowWindow();
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "- WATCH g_pt/n : struct point {");
    // Twelve blanks of indent and the seven characters "y/x = 0" make 19. The next check looks for
    // 1f, which is 31 in hex, without fixing the number of leading zeros.
    EXPECT_EQ(lines[2].substr(0, 19), "            y/x = 0");
    EXPECT_NE(lines[2].find("1f"), std::string::npos) << lines[2];
    // The member is fetched again from the list, because the refresh writes the structure anew and
    // the earlier pointer may not be its item any more.
    EXPECT_TRUE(wd->first->next->next->hasFormat);
}

TEST_F(DataWin, ArrayElementsAreNamedByIndexWithTheirFullExpression) {
    ShowItem *head = Add(wd, "g_table", 0, 1);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->kind, SI_ARRAY);
    EXPECT_EQ(head->mark, '-');
    // One head and eight elements. Unlike a structure, an array has no closing line.
    EXPECT_EQ(wd->total, 9);
    std::vector<std::string> names = Names();
    EXPECT_EQ(names[1], "[0]");
    EXPECT_EQ(names[8], "[7]");
    // The second item after the head is element 1. An index is joined to the array's name
    // directly, without the dot that a structure member gets.
    EXPECT_EQ(form_full_name(head->next->next, nullptr), "g_table[1]");
    // Twelve blanks and "[1] " make the 16 characters compared; the value is left out.
    EXPECT_EQ(head->next->next->lines[0].substr(0, 16), "            [1] ");
    // Collapsing gives one '+' line; expanding it again writes the elements.
    ShowContractItem(wd, head);
    ASSERT_EQ(wd->total, 1);
    EXPECT_EQ(wd->first->mark, '+');
    EXPECT_EQ(wd->first->lines[0][0], '+');
    ShowExpandItem(wd, wd->first);
    EXPECT_EQ(wd->total, 9);
    EXPECT_EQ(wd->first->mark, '-');
}

// The items are linked by hand with dummy texts, so names can be tried for which the demo has no
// symbols. A leading star becomes an arrow, a+b needs parentheses because the dot binds tighter,
// and a plain path such as q->r is extended as it is.
TEST_F(DataWin, FullExpressionsOfMemberLines) {
    struct Case {
        const char *top;
        int topKind;
        const char *member;
        const char *element;
        const char *full;
    } cases[] = {
        {"*p/n", SI_STRUCT, "a", nullptr, "p->a"},
        {"a+b/n", SI_STRUCT, "x", nullptr, "(a+b).x"},
        {"s/n", SI_STRUCT, "arr", "[1]", "s.arr[1]"},
        {"a//b/x", SI_STRUCT, "m", nullptr, "(a//b).m"},
        {"q->r/n", SI_STRUCT, "m", nullptr, "q->r.m"},
    };
    for (const Case &c : cases) {
        ShowDeleteAllLines(wd);
        ShowItem *top = ShowLinkItem(wd, c.top, nullptr, nullptr, '-', {"-"}, c.topKind);
        ShowItem *m = ShowLinkItem(wd, c.member, top, nullptr, '-', {"-"}, c.element ? SI_ARRAY : SI_SCALAR);
        ShowItem *last = m;
        if (c.element)
            last = ShowLinkItem(wd, c.element, m, nullptr, ' ', {" "}, SI_SCALAR);
        // The closing item has no name of its own and takes its expression from its parent.
        ShowItem *close = ShowLinkItem(wd, nullptr, top, nullptr, ' ', {"}"}, SI_CLOSE);
        int depth = -1;
        EXPECT_EQ(form_full_name(last, &depth), c.full) << c.top;
        // The depth counts the steps below the top item: s.arr[1] is at 2, through arr and then
        // [1].
        EXPECT_EQ(depth, c.element ? 2 : 1);
        // The format starts at the last slash, not the first: "a//b/x" gives the expression "a//b"
        // and the format "x".
        EXPECT_EQ(form_full_name(close, &depth), std::string(c.top).substr(0, std::string(c.top).rfind('/')));
        EXPECT_EQ(depth, 0);
    }
}

TEST_F(DataWin, FailuresKeepAnItemBeingReEvaluatedAndAddNothingNew) {
    // An unknown symbol, an incomplete expression and an empty text each give null and link
    // nothing into the window.
    EXPECT_EQ(Add(wd, "no_such_symbol"), nullptr);
    EXPECT_EQ(Add(wd, "g_pt.x +"), nullptr);
    EXPECT_EQ(Add(wd, ""), nullptr);
    EXPECT_EQ(wd->total, 0);
    struct Case {
        const char *name;
        const char *line;
    } cases[] = {
        {"gone_var/n", "  WATCH gone_var/n : variable unavailable"},
        {"g_pt.x+gone_var/n", "  WATCH g_pt.x+gone_var/n : ?"},
    };
    for (const Case &c : cases) {
        ShowDeleteAllLines(wd);
        ShowItem *w = Add(wd, "g_pt.x", 1);
        ASSERT_TRUE(w);
        // Renaming a good item imitates a variable that has disappeared since the item was added.
        w->name = c.name;
        InvalidateShowWindow();
        ASSERT_EQ(wd->total, 1) << c.name;
        // A failed refresh keeps the item and its watch. A lone unknown variable is reported as
        // unavailable, while an expression that contains one shows "?".
        EXPECT_EQ(wd->first->lines[0], c.line);
        EXPECT_EQ(wd->first->watch, 1);
    }
}

TEST_F(DataWin, PointerDereferenceFollowsTheItemAndTogglesTheMark) {
    Assign("g_ptr = &g_table[3]");
    Assign("g_table[3] = 77");
    ShowItem *p = Add(wd, "g_ptr");
    ASSERT_TRUE(p);
    Add(wd, "g_pt.x");
    EXPECT_EQ(p->kind, SI_POINTER);
    EXPECT_EQ(p->mark, '+');
    // Expanding a pointer adds a separate top-level item right after it, ahead of g_pt.x, and so
    // the total goes from 2 to 3.
    ShowExpandItem(wd, p);
    ASSERT_EQ(wd->total, 3);
    EXPECT_EQ(p->mark, '-');
    EXPECT_EQ(p->lines[0][0], '-');
    ShowItem *d = p->next;
    EXPECT_EQ(d->name, "*g_ptr/n");
    EXPECT_EQ(d->lines[0], "        *g_ptr/n : 77");
    // The two items are linked both ways: derefPtr leads back to the pointer and deref leads
    // forward. Removing the dereference item has to clear the forward link, as checked below.
    EXPECT_EQ(d->derefPtr, p);
    // Deleting the dereference item turns the pointer back to '+'.
    ShowRemoveItem(wd, d);
    EXPECT_EQ(p->mark, '+');
    EXPECT_EQ(p->deref, nullptr);
    ShowExpandItem(wd, p);
    // Collapsing removes the dereference item, which takes the total from 3 back to 2.
    ShowContractItem(wd, p);
    EXPECT_EQ(wd->total, 2);
    EXPECT_EQ(p->lines[0][0], '+');
}

TEST_F(DataWin, MonitorCommandsActOnDataWindowOne) {
    ShowItem *a = Add(wd, "g_pt");
    ASSERT_TRUE(a);
    Add(wd, "g_pt.x");
    // Opening makes the second window the current one, so the commands below must find window #1
    // by its place in the list and not through ShowCurData.
    ShowWinData *second = ShowOpenWindow();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->index, 1);
    Add(second, "g_pt.y");
    ShowDisplayDataItemsByCmd();
    // The numbers count items, not lines: the structure is item 0 with all four of its lines, and
    // g_pt.x is item 1.
    EXPECT_EQ(Output(), " 0 -       g_pt : struct point {\n"
                        "                      x = 1;\n"
                        "                      y = 2;\n"
                        "                  } g_pt\n"
                        " 1         g_pt.x : 1\n");
    ShowDeleteDataItemByCmd(0);
    // The delete command has also made window #1 current; before it the second window was.
    EXPECT_EQ(ShowCurData, wd);
    EXPECT_EQ(wd->total, 1);
    EXPECT_EQ(wd->first->lines[0], "        g_pt.x : 1");
    EXPECT_EQ(second->total, 1);
    // Item 5 does not exist, so the command fails by throwing QpkUnwind. Getting past the call is
    // the failure here.
    try {
        RecoveryPoint rp;
        ShowDeleteDataItemByCmd(5);
        ADD_FAILURE() << "no error";
    } catch (const QpkUnwind &) {
    }
    // Throws away what the error printed and any box it raised, so that the single box counted at
    // the end belongs to the refused text.
    Output();
    Boxes();
    ShowAddDataItemByCmd("g_pt.y");
    EXPECT_EQ(wd->total, 2);
    // An item added by command is watched, unlike the plain ones added above.
    EXPECT_EQ(wd->last->lines[0], "  WATCH g_pt.y : 2");
    // Texts that are more than one expression are refused.
    ShowAddDataItemByCmd("g_pt.y; q");
    EXPECT_EQ(wd->total, 2);
    ASSERT_EQ(Boxes().size(), 1u);
}

TEST_F(DataWin, NoWindowListsNothingAndLocalsNeedAFrame) {
    ShowDeleteAllLines(wd);
    ShowDetach(wd);
    ShowMakeCurrent(nullptr);
    ShowDisplayDataItemsByCmd();
    EXPECT_EQ(Output(), "No data being monitored in Data Window #1\n");
    // With the window in the list again, the missing frame is what remains for ShowLocals to
    // complain about.
    ShowAttach(wd);
    // A frame pointer of 0 stands for a target that has no stack frame yet.
    v->adrFP = 0;
    Boxes();
    ShowLocals(0, 0, 0);
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Cannot show the local variabes because there is not yet a stack frame."),
              std::string::npos);
}


// The name and value a Modify starts with, and what the dialog's answer does.
ModVarRequest vAnswer;
// Records each request as it reached the dialog. The evaluation dialog's requests are stored in
// the same type, with the expression as the name and the mode, written as text, as the value.
std::vector<ModVarRequest> vAsked;
// Stands in for the dialogs. Row 157 is the modify dialog and 143 the expression evaluation. The
// request is recorded before the answer is written into it, since the caller reads the answer from
// the same object.
long FakeInvoke(int rid, void *arg) {
    if (rid == 157) {
        auto *r = static_cast<ModVarRequest *>(arg);
        vAsked.push_back(*r);
        // An empty name in the answer means that the user left the name alone.
        r->name = vAnswer.name.empty() ? r->name : vAnswer.name;
        r->accepted = vAnswer.accepted;
        r->nameChanged = vAnswer.nameChanged;
    }
    if (rid == 143) {
        auto *r = static_cast<ExprEvalRequest *>(arg);
        vAsked.push_back(ModVarRequest{nullptr, r->expr, std::to_string(r->mode), 0, 0});
        // The expression is a fixed array in the request, so a longer answer is cut to its size
        // and stays terminated.
        snprintf(r->expr, sizeof r->expr, "%s", vAnswer.value.c_str());
        r->accepted = (int16_t)vAnswer.accepted;
    }
    return 0;
}

// Adds the scripted dialogs to DataWin. vAnswer is what the next dialog returns and vAsked what it
// was asked; both are globals, so they are cleared for every test.
class DataOps : public DataWin {
protected:
    void SetUp() override {
        DataWin::SetUp();
        vAsked.clear();
        vAnswer = ModVarRequest{};
        show_invoke = FakeInvoke;
    }
    void TearDown() override {
        // show_invoke is global as well; left on the fake, it would answer for tests that follow.
        show_invoke = invoke;
        DataWin::TearDown();
    }
    void SelectLine(int line) { wd->selected = line; }
};

TEST_F(DataOps, ModifyStartsFromTheLinesNameAndValue) {
    Assign("g_ptr = &g_table[3]");
    Add(wd, "g_pt");                    // lines 1-4: head, x, y, close
    Add(wd, "g_pt.y/x");                // line 5
    // A string line made by hand, with its text given outright, so no variable s has to exist in
    // the demo.
    ShowLinkItem(wd, "s/n", nullptr, nullptr, ' ', {"        s : \"abc\""}, SI_SCALAR);  // line 6
    struct Case {
        int line;
        const char *text;
        const char *name;
        const char *value;
        int typed;
    } cases[] = {
        {2, nullptr, "g_pt.x", "1", 0},
        {5, nullptr, "g_pt.y", "0x000002", 0},
        {6, nullptr, "s", "", 0},
        {3, "7", "g_pt.y", "7", 1},
        {4, nullptr, "g_pt", "", 0},
    };
    for (const Case &c : cases) {
        vAsked.clear();
        SelectLine(c.line);
        ShowModifyItem(nullptr, c.text);
        ASSERT_EQ(vAsked.size(), 1u) << c.line;
        EXPECT_EQ(vAsked[0].name, c.name) << c.line;
        EXPECT_EQ(vAsked[0].value, c.value) << c.line;
        // Text passed in replaces the line's value, and accepted is already 1 when the dialog
        // receives it, which tells it that the value was typed.
        EXPECT_EQ(vAsked[0].accepted, c.typed) << c.line;
    }
}

TEST_F(DataOps, ModifyWithAnEditedNameAddsTheNewItem) {
    Add(wd, "g_pt.x");
    SelectLine(1);
    vAnswer = ModVarRequest{nullptr, "g_pt.y", "", 1, 1};
    ShowModifyItem(nullptr, nullptr);
    // A changed name adds an item for the new expression and leaves the first one in place.
    ASSERT_EQ(wd->total, 2);
    EXPECT_EQ(wd->last->name, "g_pt.y/n");
    // Accepted without a new name: the item is read again.
    Assign("g_pt.x = 12");
    SelectLine(1);
    // Accepted with the name unchanged, so the item is read again and shows the 12 just written.
    vAnswer = ModVarRequest{nullptr, "", "", 1, 0};
    ShowModifyItem(nullptr, nullptr);
    EXPECT_EQ(wd->first->lines[0], "        g_pt.x/n : 12");
}

TEST_F(DataOps, ReformatNeedsAFormatAndKeepsTheExpression) {
    Add(wd, "g_pt.x");
    SelectLine(1);
    // For the evaluation dialog the value field holds the expression that comes back. This one has
    // no "/" and a format, so it is refused and the item keeps its name.
    vAnswer = ModVarRequest{nullptr, "", "g_pt.x", 1, 0};
    ShowReformatItem(nullptr);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot reformat using the expression \"g_pt.x\" because has an "
                                                 "invalid display expression."}));
    EXPECT_EQ(wd->first->name, "g_pt.x/n");
    // The expression part of what the dialog gives back is not used.
    vAnswer = ModVarRequest{nullptr, "", "g_pt.y/x", 1, 0};
    ShowReformatItem(nullptr);
    ASSERT_EQ(vAsked.size(), 2u);
    EXPECT_EQ(vAsked[1].name, "g_pt.x/n");
    // Mode 10 marks a reformat, and the dialog starts from the item's name with its present
    // format.
    EXPECT_EQ(vAsked[1].value, "10");
    // The answer was "g_pt.y/x": its format x is taken, while the expression stays g_pt.x.
    EXPECT_EQ(wd->first->name, "g_pt.x/x");
    EXPECT_EQ(wd->first->lines[0], "        g_pt.x/x : 0x000001");
    // A member line is written again in its place with its own format.
    Add(wd, "g_pt");
    SelectLine(4);
    vAnswer = ModVarRequest{nullptr, "", "y/x", 1, 0};
    ShowReformatItem(nullptr);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "            y/x = 0x000002;");
    // The member's name stays a bare "y"; its format is kept apart from it, though the line shows
    // "y/x".
    EXPECT_EQ(Names()[3], "y");
}

TEST_F(DataOps, LargeArraysAskBeforeExpanding) {
    // g_table's symbol made 513 and 512 elements long (its bound entry
    // follows its type entry).
    SymRecord *sym = nullptr;
    ASSERT_TRUE(sym_search_global_symbol(v, "g_table", &sym, 0));
    // The first word of the bound entry is the highest index, so the array has one element more
    // than this number.
    SymAuxEntry *bound = AuxFIaux((long)sym->aux + 1);
    uint32_t saved = bound->w[0];
    struct Case {
        uint32_t upper;
        int asks;
        int answer;
        int lines;
    } cases[] = {{512, 1, 1, 1}, {512, 1, 0, 514}, {511, 0, 0, 513}};
    // An upper bound of 512 means 513 elements and brings the question; 511 means 512 elements and
    // brings none. The line total includes the head, hence 514 and 513. Answer 1 leaves the array
    // collapsed, at one line, and answer 0 lets it expand.
    for (const Case &c : cases) {
        bound->w[0] = c.upper;
        ShowDeleteAllLines(wd);
        ShowItem *a = Add(wd, "g_table");
        ASSERT_TRUE(a);
        ASSERT_EQ(a->kind, SI_ARRAY);
        // Clears boxes left from adding the item, so that the count below is that of the
        // questions.
        Boxes();
        if (c.asks)
            xvt_test_script_ask(c.answer);
        ShowExpandItem(wd, a);
        std::vector<std::string> boxes = Boxes();
        ASSERT_EQ((int)boxes.size(), c.asks) << c.upper;
        if (c.asks) {
            EXPECT_NE(boxes[0].find("The expansion of \"g_table\" could take a long time. \nDo you want to continue?"),
                      std::string::npos)
                << boxes[0];
        }
        EXPECT_EQ(wd->total, c.lines) << c.upper << " " << c.answer;
    }
    // The symbol belongs to the loaded demo, so its real bound is put back once the cases are
    // done.
    bound->w[0] = saved;
}

// The window itself on the recording back end: titles and numbers, the
// close box, and the in-place editor with its assignments.
class DataWindows : public MemSim {
protected:
    // Records the command lines that the window issues, which is how the tests below see an
    // assignment made in the editor.
    fake_interp::Scope fake;
    void SetUp() override {
        MemSim::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SER se{};
        ASSERT_EQ(ParseExpr("g_pt.x = 1", &se, 0), 1);
        ASSERT_EQ(ParseExpr("g_pt.y = 2", &se, 0), 1);
        Output();
    }
    void TearDown() override {
        // Destroying a window takes its data out of the list, so the loop moves on to the next
        // until none is left.
        while (ShowFirstWin && ShowFirstWin->win)
            xvt_vobj_destroy(ShowFirstWin->win);
        // A test that stopped halfway may have left the interpreter marked busy, and the mark is
        // global. It is released until it reads ready.
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        ShowAutoLocals = 0;
        MemSim::TearDown();
    }
    static std::string Title(ShowWinData *d) {
        char t[80] = "";
        xvt_vobj_get_title(d->win, t, sizeof t);
        return t;
    }
    static void Send(WINDOW w, EVENT ev) { xvt_win_dispatch_event(w, &ev); }
    static EVENT Mouse(ShowWinData *d, int type, int line, int column) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.button = XVT_BUTTON_LEFT;
        ev.v.mouse.where.h = static_cast<short>(d->leftOffset + d->charWidth * column + 1);
        ev.v.mouse.where.v = static_cast<short>(d->topOffset + d->lineHeight * (line - d->topLine) + 1);
        return ev;
    }
    // Sends the key to the given window, which may be the data window or the editor's field.
    static void Key(WINDOW w, int ch) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = ch;
        Send(w, ev);
    }
};

TEST_F(DataWindows, TitlesFollowTheNumberOfWindows) {
    ShowWinData *one = ShowOpenWindow();
    ASSERT_TRUE(one && one->win);
    EXPECT_EQ(Title(one), "Data");
    EXPECT_EQ(ShowCurData, one);
    ShowWinData *two = ShowOpenWindow();
    ASSERT_TRUE(two && two->win);
    // The second window gives the first one a number too. Titles count from 1 while index counts
    // from 0.
    EXPECT_EQ(Title(one), "Data Window #1");
    EXPECT_EQ(Title(two), "Data Window #2");
    EXPECT_EQ(two->index, 1);
    EXPECT_EQ(SHOWWIN, two->win);
    xvt_vobj_destroy(one->win);
    // Destroying the first window renumbers the other: its index drops from 1 to 0, and as a
    // single window it loses the number in its title.
    EXPECT_EQ(ShowWindows(), 1);
    EXPECT_EQ(ShowFirstWin, two);
    EXPECT_EQ(two->index, 0);
    EXPECT_EQ(Title(two), "Data");
    EXPECT_EQ(SHOWWIN, two->win);
    // The commands act on the window left.
    ShowAddDataItemByCmd("g_pt.x");
    EXPECT_EQ(two->total, 1);
}

TEST_F(DataWindows, CloseBoxSwitchesTheAutomaticLocalsOff) {
    ShowWinData *d = ShowOpenWindow();
    ASSERT_TRUE(d);
    ShowAutoLocals = 1;
    EVENT ev{};
    // E_CLOSE is what the close box sends. The window has to switch the automatic locals off and
    // then destroy itself, leaving no window and no current handle.
    ev.type = E_CLOSE;
    Send(d->win, ev);
    EXPECT_EQ(ShowAutoLocals, 0);
    EXPECT_EQ(ShowWindows(), 0);
    EXPECT_EQ(SHOWWIN, nullptr);
}

TEST_F(DataWindows, EditorTabsOverValueLinesAndAssignsOnReturn) {
    ShowAddDataItemByCmd("g_pt");     // lines 1 to 4
    ShowAddDataItemByCmd("g_table");  // line 5, an array
    ShowAddDataItemByCmd("g_pt.y");   // line 6
    ShowWinData *d = ShowCurData;
    ASSERT_TRUE(d && d->win);
    ASSERT_EQ(d->total, 6);
    // Lines up to 6 are clicked below, so they all have to be visible for Mouse to give points
    // inside the window.
    ASSERT_GT(d->rows, 6);
    // A double click on the value of x opens the editor there.
    Send(d->win, Mouse(d, E_MOUSE_DOWN, 2, 20));
    Send(d->win, Mouse(d, E_MOUSE_DBL, 2, 20));
    WINDOW field = ShowEditorField();
    ASSERT_TRUE(field);
    // The text is a copy on the C heap that the caller frees.
    char *text = editfld_get_text(field);
    EXPECT_STREQ(text, "1");
    free(text);
    std::vector<int> visited;
    for (int i = 0; i < 4; i++) {
        Key(ShowEditorField(), 9);
        visited.push_back(d->editorLine);
    }
    EXPECT_EQ(visited, (std::vector<int>{3, 6, 2, 3}));
    Key(ShowEditorField(), K_BTAB);
    EXPECT_EQ(d->editorLine, 2);
    field = ShowEditorField();
    editfld_set_text(field, "5");
    Key(field, 13);
    // The member line x is assigned through its full expression, and Return closes the editor
    // after the command has been issued.
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"g_pt.x=5"}));
    EXPECT_EQ(ShowEditorField(), nullptr);
    // A top-level item assigns through its name without the format; a name
    // and value longer than one command line are refused, never cut.
    Send(d->win, Mouse(d, E_MOUSE_DOWN, 6, 20));
    Send(d->win, Mouse(d, E_MOUSE_DBL, 6, 20));
    field = ShowEditorField();
    ASSERT_TRUE(field);
    editfld_set_text(field, "7");
    Key(field, 13);
    Send(d->win, Mouse(d, E_MOUSE_DBL, 6, 20));
    field = ShowEditorField();
    ASSERT_TRUE(field);
    Boxes();
    // 260 digits do not fit into one command line, so a box appears and the list of commands stays
    // at two.
    editfld_set_text(field, std::string(260, '1').c_str());
    Key(field, 13);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"g_pt.x=5", "g_pt.y=7"}));
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(DataWindows, DoubleClickOnTheMarkExpandsAndCollapses) {
    ShowAddDataItemByCmd("g_table");
    ShowWinData *d = ShowCurData;
    ASSERT_TRUE(d);
    ASSERT_EQ(d->total, 1);
    // Column 0 holds the mark. The first double click expands the eight elements below the head,
    // and the second folds them back into one line.
    Send(d->win, Mouse(d, E_MOUSE_DBL, 1, 0));
    EXPECT_EQ(d->total, 9);
    Send(d->win, Mouse(d, E_MOUSE_DBL, 1, 0));
    EXPECT_EQ(d->total, 1);
    // Expanding and collapsing must leave the interpreter ready, or later commands would be
    // refused.
    EXPECT_FALSE(CmdInterpreterBusy());
}

// The locals of the frames of the demo stopped at the entry into square
// (called by sum_squares from fill_table).
TEST_F(DataWin, LocalsOfAFrameAndTheAutomaticLocals) {
    SymProcedure *square = sym_search_function_by_name(v, "square");
    ASSERT_TRUE(square);
    // A fatal failure inside the helper returns from the helper alone, so it is asked for
    // afterwards.
    RunDemoTo(square->adr);
    if (HasFatalFailure())
        return;
    // Level 0 is the current frame, and its variables need no function in front of their names.
    ShowLocals(0, 0, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"v/n"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"        v/n : 0"}));
    ShowDeleteAllLines(wd);
    // An outer frame's function is named before its variables.
    ShowLocals(1, 1, 0);
    std::vector<std::string> names = Names();
    ASSERT_FALSE(names.empty());
    for (const std::string &n : names)
        EXPECT_EQ(n.rfind("sum_squares#", 0), 0u) << n;
    EXPECT_NE(std::find(names.begin(), names.end(), "sum_squares#total/n"), names.end());
    // The second argument asks for watched items, which shows in the first eight characters of the
    // line.
    EXPECT_EQ(wd->first->lines[0].substr(0, 8), "  WATCH ");
    ShowDeleteAllLines(wd);
    // The automatic locals carry their tag, stay watched, and go when
    // switched off.
    SetWatchingLocals(1276);
    EXPECT_EQ(AutoLocalsWindow, wd);
    ASSERT_EQ(wd->total, 1);
    EXPECT_EQ(wd->first->lines[0], "  LOCAL v/n : 0");
    wd->selected = 1;
    // The toggle has no effect on an automatic local: it is still watched afterwards, where an
    // ordinary watched item would become plain.
    ShowWatchItem(nullptr);
    EXPECT_EQ(wd->first->watch, 1);
    Add(wd, "g_pt.x");
    SetWatchingLocals(1275);
    // Only the tagged locals go. The item added by hand stays in the window.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"        g_pt.x : 1"}));
    EXPECT_EQ(AutoLocalsWindow, nullptr);
    EXPECT_EQ(ShowAutoLocals, 0);
}

// With "data_print_address" on, every value line carries its location: an
// address for a variable in memory, the register's name for one in a
// register, "? " for a value computed in data memory.
TEST_F(DataWin, AddressDisplayPrefixesValuesWithTheirLocation) {
    SetBoolRes("data_print_address", true);
    // The setting is taken over by a refresh, so changing the resource alone would leave
    // ShowAddressFlag as it was.
    InvalidateShowWindow();
    ASSERT_EQ(ShowAddressFlag, 1);
    struct Case {
        const char *text;
        std::vector<std::string> lines;
    } cases[] = {
        {"g_pt.x", {"        <_X:0x10> g_pt.x : 1"}},
        {"g_pt", {"-       <_X:0x10> g_pt : struct point {", "            <_X:0x10> x = 1;",
                  "            <_X:0x11> y = 2;", "        } g_pt"}},
    };
    for (const Case &c : cases) {
        ShowDeleteAllLines(wd);
        ASSERT_TRUE(Add(wd, c.text)) << c.text;
        // The members lie one word apart, x at 0x10 and y at 0x11. The head shows the structure's
        // own address, the same as that of x, and the closing line has none.
        EXPECT_EQ(Lines(), c.lines) << c.text;
    }
    // An element is a value computed from its index expression: "? ".
    ShowDeleteAllLines(wd);
    ASSERT_TRUE(Add(wd, "g_table", 0, 1));
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[2], "            ? [1] = 0");
    EXPECT_EQ(lines[8], "            ? [7] = 0");
    // square's parameter lives in a register at its entry.
    SymProcedure *square = sym_search_function_by_name(v, "square");
    ASSERT_TRUE(square);
    RunDemoTo(square->adr);
    if (HasFatalFailure())
        return;
    ShowDeleteAllLines(wd);
    ShowLocals(0, 0, 0);
    // The location is the register's name, A1, in place of a memory address.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"        <A1> v/n : 0"}));
    // Switched off, a refresh writes the watched lines without it.
    ShowDeleteAllLines(wd);
    // The item is added while addresses are still on, so its line loses the prefix through the
    // refresh and not through being new.
    Add(wd, "g_pt.x", 1);
    SetBoolRes("data_print_address", false);
    InvalidateShowWindow();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"  WATCH g_pt.x/n : 1"}));
}

// The locals of outer frames of a recursive function (nest.asm: depth(2)
// calls depth(1), depth(0) and then leaf; each depth keeps n and k = n + 100).
// A frame's items are named after its level when its function is the one
// at the PC or occurs at a lower level, else after its function, and each
// reads its own frame's values.
class DataWinNest : public DataWin {
protected:
    void SetUp() override {
        DataWin::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The demo's symbols are dropped before those of nest are loaded, so names such as main
        // resolve in nest alone.
        PrFreeSymbolTables(v);
        std::string why;
        if (!LoadAbsSymbols(NEST_ABS, why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutAbsImage(NEST_ABS, why)) << why;
        // The new image was written over the demo's words, so cached ones are out of date.
        mem_invalidate_cache();
        Output();
    }
    // Empties the window first, so the result holds the lines of the one level asked for.
    std::vector<std::string> LocalsAt(int level, int watch = 0) {
        ShowDeleteAllLines(wd);
        ShowLocals(level, watch, 0);
        return Lines();
    }
};

TEST_F(DataWinNest, OuterFramesOfARecursionAreNamedByLevelAndReadTheirOwnValues) {
    SymProcedure *leaf = sym_search_function_by_name(v, "leaf");
    SymProcedure *depth = sym_search_function_by_name(v, "depth");
    SymProcedure *main = sym_search_function_by_name(v, "main");
    ASSERT_TRUE(leaf && depth && main);
    struct Case {
        int level;
        std::vector<std::string> lines;
    };
    // In leaf: level 1 is depth's innermost frame, named after depth; the
    // next ones repeat depth and get their levels.
    const Case inLeaf[] = {
        {0, {}},
        {1, {"        depth#n/n : 0", "        depth#k/n : 100"}},
        {2, {"        2#n/n : 1", "        2#k/n : 101"}},
        {3, {"        3#n/n : 2", "        3#k/n : 102"}},
        {4, {"        main#r/n : 5"}},
    };
    // In depth(0) itself: its caller is the PC's function again.
    const Case inDepth[] = {
        {0, {"        n/n : 0", "        k/n : 100"}},
        {1, {"        1#n/n : 1", "        1#k/n : 101"}},
        {2, {"        2#n/n : 2", "        2#k/n : 102"}},
        {3, {"        main#r/n : 5"}},
    };
    RunDemoTo(leaf->adr);
    if (HasFatalFailure())
        return;
    // Each level has to read its own frame, which k = n + 100 makes visible: level 1 has n 0 and k
    // 100, level 2 has 1 and 101, level 3 has 2 and 102.
    for (const Case &c : inLeaf)
        EXPECT_EQ(LocalsAt(c.level), c.lines) << "in leaf, level " << c.level;
    // Goes on from leaf to the last line of the innermost depth. leaf has returned by then, so
    // every frame moves one level down.
    ContinueDemoTo(sym_get_start_address_of_last_HLL_line(v, depth));
    if (HasFatalFailure())
        return;
    for (const Case &c : inDepth)
        EXPECT_EQ(LocalsAt(c.level), c.lines) << "in depth(0), level " << c.level;
    // Watched items of function#variable: once the recursion has returned
    // to main, depth has no frame and its item says so; main's is read again.
    ShowDeleteAllLines(wd);
    // Without a level, depth#k means the innermost frame of depth, hence 100.
    ShowCreateItem(wd, "depth#k", nullptr, nullptr, nullptr, 1, 0, 0);
    ShowCreateItem(wd, "main#r", nullptr, nullptr, nullptr, 1, 0, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"  WATCH depth#k : 100", "  WATCH main#r : 5"}));
    // At the last line of main the recursion is over: depth#k can no longer be found, while main#r
    // is read again and has changed from 5 to 102.
    ContinueDemoTo(sym_get_start_address_of_last_HLL_line(v, main));
    if (HasFatalFailure())
        return;
    InvalidateShowWindow();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"  WATCH depth#k/n : variable unavailable",
                                                 "  WATCH main#r/n : 102"}));
}

// A character typed into the window starts the new value of the selected
// line's variable, with the caret after it.
TEST_F(DataWindows, ATypedCharacterStartsTheValue) {
    // This fixture does not reset the recorded requests, so the test does it before it installs
    // the fake.
    vAsked.clear();
    vAnswer = ModVarRequest{};
    show_invoke = FakeInvoke;
    ShowAddDataItemByCmd("g_pt.x");
    ShowWinData *d = ShowCurData;
    ASSERT_TRUE(d && d->win);
    Key(d->win, '7');
    // An arrow key is not the start of a value, so it must not open a second dialog; the count
    // below stays at 1.
    Key(d->win, K_LEFT);
    // Put back before the checks, because a failed ASSERT leaves the test at once.
    show_invoke = invoke;
    ASSERT_EQ(vAsked.size(), 1u);
    EXPECT_EQ(vAsked[0].name, "g_pt.x");
    EXPECT_EQ(vAsked[0].value, "7");
    // Accepted is 1 on entry because the value came from typing.
    EXPECT_EQ(vAsked[0].accepted, 1);
}

// The window the popup and toolbar cases start from: g_pt.x watched and
// g_pt.y shown, refreshed once after both changed (so y is OLD), then both
// changed again without a refresh.
class DataWindowActions : public DataWindows {
protected:
    ShowWinData *d = nullptr;
    InvokeRow saved143{}, saved158{};
    // The replacement rows below are lambdas without captures and reach the fixture's list through
    // this pointer.
    static std::vector<std::string> *vOpened;
    std::vector<std::string> opened;

    void SetUp() override {
        DataWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        vAsked.clear();
        vAnswer = ModVarRequest{};
        show_invoke = FakeInvoke;
        vOpened = &opened;
        // The evaluation dialog and the default-formats dialog as invoke
        // opens them for the shared menu commands.
        saved143 = *invoke_row(143);
        // The rows are saved before they are replaced, since the table is shared by the whole
        // program and TearDown has to restore it.
        saved158 = *invoke_row(158);
        *invoke_row(143) = InvokeRow{143,
                                     [](void *arg) -> long {
                                         auto *r = static_cast<ExprEvalRequest *>(arg);
                                         // Written as row, mode and expression, for example "143
                                         // 11 " when the expression is empty.
                                         vOpened->push_back("143 " + std::to_string(r->mode) + " " + r->expr);
                                         return 0;
                                     },
                                     nullptr, nullptr, 0, 0};
        *invoke_row(158) = InvokeRow{158,
                                     [](void *) -> long {
                                         vOpened->push_back("158");
                                         return 0;
                                     },
                                     nullptr, nullptr, 0, 0};
    }
    void TearDown() override {
        *invoke_row(143) = saved143;
        *invoke_row(158) = saved158;
        show_invoke = invoke;
        DataWindows::TearDown();
    }
    // Brings the window back to the same state before every case. The settings are reset before
    // the window opens, so that it is created with its toolbar and without addresses.
    void Start() {
        while (ShowFirstWin && ShowFirstWin->win)
            xvt_vobj_destroy(ShowFirstWin->win);
        SetBoolRes("data_print_address", false);
        SetBoolRes("data_toolbar_hidden", false);
        Set("g_pt.x = 1");
        Set("g_pt.y = 2");
        ShowAddDataItemByCmd("g_pt.x");
        d = ShowCurData;
        ASSERT_TRUE(d && d->win);
        ASSERT_TRUE(ShowCreateItem(d, "g_pt.y", nullptr, nullptr, nullptr, 0, 0, 0));
        // The refresh after these two lines reads x as 9 and marks y OLD. Memory then moves on to
        // 3 and 4, so a 9 or 2 in a line means that it was kept, and a 3 or 4 that it was read
        // again.
        Set("g_pt.x = 9");
        Set("g_pt.y = 8");
        InvalidateShowWindow();
        Set("g_pt.x = 3");
        Set("g_pt.y = 4");
        ASSERT_EQ(Lines(), (std::vector<std::string>{"  WATCH g_pt.x/n : 9", "  OLD   g_pt.y : 2"}));
        // Forgets the requests, dialogs and log entries made on the way, so that a case sees its
        // own.
        vAsked.clear();
        opened.clear();
        xvt_test_log_take();
    }
    // Writes memory through the expression parser; the fixture's interpreter is a fake that
    // records lines.
    static void Set(const char *text) {
        SER se{};
        ASSERT_EQ(ParseExpr(text, &se, 0), 1) << text;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> all;
        for (ShowItem *i = d->first; i; i = i->next)
            all.insert(all.end(), i->lines.begin(), i->lines.end());
        return all;
    }
    // What was asked of the dialogs: the evaluation dialog's mode and text.
    std::vector<std::string> Asked() {
        // A dialog can be reached in two ways, through invoke's table or through show_invoke. Both
        // records are put into the same form here, so a case need not know which way was taken.
        std::vector<std::string> all = opened;
        for (const ModVarRequest &r : vAsked)
            all.push_back("143 " + r.value + " " + r.name);
        return all;
    }
    // Imitates the toolbar, which reports a pressed button to its window as a user event that
    // points to the button's id.
    void Button(int id) {
        TOOLBAR_EVENT tb{id, nullptr, 0};
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = 900;
        ev.v.user.ptr = &tb;
        Send(d->win, ev);
    }
    void RightClick(long chosen) {
        // The choice is set before the click, because the menu is answered while the click is
        // being handled. Tag 0 stands for a menu closed without a choice.
        xvt_test_script_popup(chosen);
        EVENT ev = Mouse(d, E_MOUSE_DOWN, 1, 20);
        ev.v.mouse.button = XVT_BUTTON_RIGHT;
        Send(d->win, ev);
    }
    // Taking the log also empties it, so each call counts the beeps since the one before.
    static int Beeps() {
        std::vector<std::string> log = xvt_test_log_take();
        return (int)std::count(log.begin(), log.end(), "beep");
    }
};
std::vector<std::string> *DataWindowActions::vOpened;

TEST_F(DataWindowActions, ToolbarButtonsActOnTheSelectedLineOrTheOldOnes) {
    struct Case {
        int button, line;
        std::vector<std::string> lines, asked;
    } cases[] = {
        {313, 2, {"  WATCH g_pt.x/n : 9", "  OLD   g_pt.y : 2"}, {"143 11 g_pt.y"}},
        {377, 2, {"  WATCH g_pt.x/n : 9", "  WATCH g_pt.y/n : 4"}, {}},
        {377, 1, {"        g_pt.x/n : 9", "  OLD   g_pt.y : 2"}, {}},
        {378, 1, {"  WATCH g_pt.x/n : 3", "  OLD   g_pt.y : 2"}, {}},
        {379, 1, {"  OLD   g_pt.y : 2"}, {}},
        {380, 1, {"  WATCH g_pt.x/n : 9", "  OLD   g_pt.y : 2"}, {"143 10 g_pt.x/n"}},
        {381, 1, {"  WATCH g_pt.x/n : 9", "        g_pt.y/n : 4"}, {}},
        {382, 1, {"  WATCH g_pt.x/n : 9"}, {}},
    };
    for (const Case &c : cases) {
        Start();
        if (HasFatalFailure())
            return;
        d->selected = c.line;
        Button(c.button);
        EXPECT_EQ(Lines(), c.lines) << c.button << " on line " << c.line;
        EXPECT_EQ(Asked(), c.asked) << c.button;
        EXPECT_FALSE(CmdInterpreterBusy()) << c.button;
        // While the interpreter is busy every button only beeps (with the
        // core up, as the buttons' states need it).
        Start();
        d->selected = c.line;
        int core = vfGdiKdiSymTabOk;
        vfGdiKdiSymTabOk = 1;
        SetCmdInterpreterBusy();
        Button(c.button);
        SetCmdInterpreterRdy();
        vfGdiKdiSymTabOk = core;
        // The lines are those of Start, which shows that the busy window did nothing but beep.
        EXPECT_EQ(Lines(), (std::vector<std::string>{"  WATCH g_pt.x/n : 9", "  OLD   g_pt.y : 2"})) << c.button;
        EXPECT_TRUE(Asked().empty()) << c.button;
        EXPECT_EQ(Beeps(), 1) << c.button;
    }
    // Delete closes the in-place editor first.
    Start();
    Send(d->win, Mouse(d, E_MOUSE_DBL, 1, 20));
    ASSERT_TRUE(ShowEditorField());
    Button(379);
    EXPECT_EQ(ShowEditorField(), nullptr);
    EXPECT_EQ(d->total, 1);
}

// Each button of the toolbar draws its picture (a button without the
// picture buttons' handler draws a blank face).
TEST_F(DataWindowActions, EveryToolbarButtonDrawsItsPicture) {
    // The pictures are registered before Start opens the window, so they are there when its
    // toolbar is created.
    toolbar_testing::RegisterPictures({313, 377, 378, 379, 380, 381, 382});
    xvt_test_reset(true);
    Start();
    toolbar_testing::ExpectButtonsDrawPictures(d->toolbar, {313, 377, 378, 379, 380, 381, 382});
}

TEST_F(DataWindowActions, PopupMenuEntriesFollowTheInterpreterAndTheSettings) {
    struct Entry {
        int id;
        const char *title;
        bool check;
    } const entries[] = {
        {1261, "New Expression...", false}, {0, nullptr, false}, {1264, "Toggle Watch/Show", false},
        {1265, "Reformat...", false}, {1268, "Update", false}, {1269, "Update All", false},
        {1272, "Delete", false}, {1273, "Delete All", false}, {0, nullptr, false},
        {5011, "Display Addresses", true}, {3053, "Tool&bar", true}, {1213, "&Setup...", false},
    };
    struct State {
        bool busy, address, hidden;
    } const states[] = {{false, false, false}, {true, true, false}, {false, true, true}, {true, false, true}};
    // The four states combine a busy and a ready interpreter with each setting both on and off.
    for (const State &st : states) {
        SetBoolRes("data_print_address", st.address);
        SetBoolRes("data_toolbar_hidden", st.hidden);
        if (st.busy)
            SetCmdInterpreterBusy();
        // The entries take their enabled state while the menu is built, so the interpreter can be
        // made ready again before the checks.
        popup_t *p = ShowPopupItems();
        if (st.busy)
            SetCmdInterpreterRdy();
        ASSERT_TRUE(p);
        EXPECT_STREQ(str(p->title), "Data");
        // Checked first and fatally, because the loop uses the same index for the expected
        // entries.
        ASSERT_EQ(vct_size(p->items), (int)(sizeof entries / sizeof entries[0]));
        for (int i = 0; i < vct_size(p->items); i++) {
            auto *it = static_cast<popup_item_t *>(vct_get(p->items, (unsigned)i));
            const Entry &e = entries[i];
            if (!e.title) {
                EXPECT_EQ(it->kind, POPUP_SEPARATOR) << i;
                continue;
            }
            ASSERT_EQ(it->kind, POPUP_COMMAND) << e.title;
            EXPECT_EQ(it->id, e.id);
            EXPECT_STREQ(str(it->title), e.title);
            // The check items stay enabled while the interpreter is busy.
            EXPECT_EQ((it->flags & POPUP_ENABLED) != 0, e.check || !st.busy) << e.title << " busy " << st.busy;
            EXPECT_EQ((it->flags & POPUP_CHECKABLE) != 0, e.check) << e.title;
            // The toolbar entry is the reverse of its setting: it is checked while
            // data_toolbar_hidden is false. The address entry follows its setting directly.
            bool checked = e.id == 5011 ? st.address : e.id == 3053 ? !st.hidden : false;
            EXPECT_EQ((it->flags & POPUP_CHECKED) != 0, checked) << e.title;
        }
        popup_delete(p);
    }
}

TEST_F(DataWindowActions, EachPopupEntryIssuesItsCommand) {
    // What Start leaves; an entry that merely opens a dialog must not touch it.
    const std::vector<std::string> unchanged = {"  WATCH g_pt.x/n : 9", "  OLD   g_pt.y : 2"};
    struct Case {
        long tag;
        std::vector<std::string> lines, asked;
        bool address, hidden;
    } cases[] = {
        {1261, unchanged, {"143 11 "}, false, false},
        {1264, {"        g_pt.x/n : 9", "  OLD   g_pt.y : 2"}, {}, false, false},
        {1265, unchanged, {"143 10 g_pt.x/n"}, false, false},
        {1268, {"  WATCH g_pt.x/n : 3", "  OLD   g_pt.y : 2"}, {}, false, false},
        {1269, {"  WATCH g_pt.x/n : 3", "        g_pt.y/n : 4"}, {}, false, false},
        {1272, {"  OLD   g_pt.y : 2"}, {}, false, false},
        {1273, {}, {}, false, false},
        {5011, {"  WATCH <_X:0x10> g_pt.x/n : 3", "  OLD   g_pt.y : 2"}, {}, true, false},
        {3053, unchanged, {}, false, true},
        {1213, unchanged, {"158"}, false, false},
        {0, unchanged, {}, false, false},
    };
    // 1268 refreshes the selected line and 1269 all of them, so that y loses its OLD mark and
    // shows 4. Switching addresses on by 5011 refreshes too: x is read as 3 with its location,
    // while the OLD line is not rewritten and gets no prefix.
    for (const Case &c : cases) {
        Start();
        if (HasFatalFailure())
            return;
        d->selected = 1;
        RightClick(c.tag);
        EXPECT_EQ(Lines(), c.lines) << c.tag;
        EXPECT_EQ(Asked(), c.asked) << c.tag;
        EXPECT_EQ(GetBoolRes("data_print_address"), c.address) << c.tag;
        EXPECT_EQ(GetBoolRes("data_toolbar_hidden"), c.hidden) << c.tag;
        // With the toolbar hidden the lines start at the top edge of the window; otherwise the
        // toolbar's height pushes them down.
        EXPECT_EQ(d->topOffset == 0, c.hidden) << c.tag;
        EXPECT_EQ(vfBypassDlg, 1) << c.tag;
        EXPECT_FALSE(CmdInterpreterBusy()) << c.tag;
    }
}

// Ctrl-C and the copy key put every line of the window on the clipboard,
// member lines as they are kept; while the interpreter is busy they beep.
TEST_F(DataWindowActions, CopyPutsEveryLineOnTheClipboard) {
    for (int key : {3, (int)K_COPY}) {
        Start();
        if (HasFatalFailure())
            return;
        // The structure is read now and shows 3 and 4, while the two lines above keep 9 and 2. The
        // copy therefore has to come from the stored lines and not from fresh reads.
        ShowCreateItem(d, "g_pt", nullptr, nullptr, nullptr, 0, 0, 0);
        clipboard_put_text(nullptr, 0, 0);
        Key(d->win, key);
        char *text = clipboard_get_text_data(0);
        EXPECT_STREQ(text, "  WATCH g_pt.x/n : 9\n  OLD   g_pt.y : 2\n-       g_pt : struct point {\n"
                           "            x = 3;\n            y = 4;\n        } g_pt\n")
            << key;
        clipboard_free_gotten_data(text);
        // Known text goes onto the clipboard first, so that finding it afterwards proves that the
        // refused copy left the clipboard alone.
        const char *before[] = {"before", nullptr};
        clipboard_put_text(before, 0, 0);
        xvt_test_log_take();
        SetCmdInterpreterBusy();
        Key(d->win, key);
        SetCmdInterpreterRdy();
        text = clipboard_get_text_data(0);
        EXPECT_STREQ(text, "before");
        clipboard_free_gotten_data(text);
        EXPECT_EQ(Beeps(), 1);
    }
}

TEST_F(DataWindows, ScrollingStaysWithinTheLinesAndTheToolbarSetsTheTop) {
    struct Case {
        bool hidden;
        int items;
    } cases[] = {{false, 1}, {true, 60}};
    for (const Case &c : cases) {
        // The setting is read when a window opens, so each case sets it first and opens a window
        // of its own.
        SetBoolRes("data_toolbar_hidden", c.hidden);
        ShowWinData *d = ShowOpenWindow();
        ASSERT_TRUE(d && d->win);
        EXPECT_EQ(d->topOffset == 0, c.hidden);
        for (int i = 0; i < c.items; i++)
            ShowCreateItem(d, "g_pt.x", nullptr, nullptr, nullptr, 0, 0, 0);
        ASSERT_GT(d->rows, 0);
        for (int what : {SC_LINE_DOWN, SC_PAGE_DOWN, SC_PAGE_DOWN, SC_PAGE_DOWN, SC_LINE_DOWN}) {
            EVENT ev{};
            ev.type = E_VSCROLL;
            ev.v.scroll.what = static_cast<SCROLL_CONTROL>(what);
            Send(d->win, ev);
        }
        // The last page ends on the last line: 60 lines in 20 rows would give a top line of 41.
        // One line in 20 rows would give -18, which is raised to 1.
        int bottom = std::max(1, d->total - d->rows + 1);
        EXPECT_EQ(d->topLine, c.items <= d->rows ? 1 : bottom) << c.items;
        xvt_vobj_destroy(d->win);
    }
}

}  // namespace
