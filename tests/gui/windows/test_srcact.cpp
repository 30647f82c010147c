// The source window's interaction on the recording back end: scrolling and
// keys, the position bar's fields, the selection and its copy, breakpoints
// from a line or a marker click, the cursor commands, the data display of a
// selection, the expression under the pointer and the quick watch, and the
// popup menus' commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/datawin/datawin.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/history.h"
#include "gui/windows/source/srcact.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt_toolbar.h"

#include "../shell/gui_up.h"
#include "src_testing.h"

namespace {

// What the fake services answer from and record into. It is one global object because the fakes
// are lambdas without captures; SetUp() replaces it with a fresh one before each test.
struct Act {
    std::map<int, std::vector<int>> lineBps;  // line -> breakpoint numbers
    std::map<ADRT, int> addressBp;            // address -> number
    bool section = true;
    // The code section the fake reports. The thumb at the top must lead to 0x105, and at the
    // bottom to 0x14E, one fake line (2) before 0x150.
    ADRT sectionStart = 0x105, sectionEnd = 0x150;
    bool dataBp = true;
    std::vector<std::string> functions;
    std::vector<std::string> watched;  // expressions the quick watch evaluated
    std::vector<std::string> items;    // data items added
} act;

// Resets the services first and then overrides the ones the tests rely on, so the order matters: a
// reset afterwards would remove the fakes.
void InstallActFakes() {
    SrcActServicesReset();
    // Both ends are filled in even when the result is 0, so code under test has to go by the
    // result and not by the addresses.
    src_act.code_section_range = [](ADRT, ADRT *start, ADRT *end) {
        *start = act.sectionStart;
        *end = act.sectionEnd;
        return act.section ? 1 : 0;
    };
    src_act.preceding_line_start = [](ADRT a) { return a - 2; };
    // Treats every instruction as one address unit long: going back 3 from 0x120 gives 0x11D.
    src_act.backward_disassembly = [](ADRT target, ADRT, int count) { return target - static_cast<ADRT>(count); };
    // Copies at most max numbers and returns how many were copied; a line without an entry gives
    // 0.
    src_act.bp_numbers_at_line = [](SymModule *, const char *, int32_t line, int *numbers, int max) {
        int n = 0;
        for (int b : act.lineBps[line])
            if (n < max)
                numbers[n++] = b;
        return n;
    };
    // Returns -1 for an address without a breakpoint, which keeps 0 usable as a number.
    src_act.bp_number_at_address = [](ADRT a) {
        auto it = act.addressBp.find(a);
        return it == act.addressBp.end() ? -1 : it->second;
    };
    src_act.function_exists = [](const char *name) {
        for (const std::string &f : act.functions)
            if (f == name)
                return 1;
        return 0;
    };
    src_act.data_bp_available = [] { return act.dataBp ? 1 : 0; };
    src_act.address_text = [](ADRT a) -> const char * {
        // The text lives in a static buffer, so the pointer stays valid after the return but the
        // next call overwrites it.
        static char text[32];
        snprintf(text, sizeof text, "P:$%X", static_cast<unsigned>(a));
        return text;
    };
    // Records each expression before answering, so a test can tell whether the quick watch
    // evaluated at all, and what.
    src_act.watch_value = [](const char *e, std::string *text) {
        act.watched.push_back(e);
        *text = std::string(e) + " = 1";
        return 1;
    };
    src_act.add_data_item = [](const char *e, int) { act.items.push_back(e); };
}

// Adds to the base fixture the fake services, a running GUI and helpers that send events through
// the window's dispatcher, so the tests take the same path as user input.
class SrcAct : public SrcWin {
  protected:
    GuiUp gui;
    void SetUp() override {
        SrcWin::SetUp();
        gui.Enter();
        // The state is renewed before the fakes are installed, and the mouse state after them, so
        // no breakpoints, records or half-finished drag carry over from an earlier test.
        act = Act{};
        InstallActFakes();
        src_mouse = SrcMouseState{};
    }
    void TearDown() override {
        // The base tears down while the GUI is still entered; the GUI is left last.
        SrcWin::TearDown();
        SrcActServicesReset();
        src_mouse = SrcMouseState{};
        gui.Leave();
    }
    void Lines(int n) {
        prog.lines.clear();
        for (int i = 1; i <= n; i++)
            prog.lines.push_back("line " + std::to_string(i));
    }
    void Reopen(int mode) {
        // A window the test has already closed must not be destroyed a second time, hence the
        // validity check.
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        win = nullptr;
        Open(mode);
    }
    void Scroll(int type, int what, int pos = 0) {
        EVENT ev{};
        ev.type = type;
        ev.v.scroll.what = what;
        // The event carries a short, so positions must stay within 32767, the value the tests use
        // for the far end.
        ev.v.scroll.pos = static_cast<short>(pos);
        xvt_win_dispatch_event(win, &ev);
    }
    void Key(int ch) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = ch;
        xvt_win_dispatch_event(win, &ev);
    }
    void Mouse(int type, PNT p, int button = XVT_BUTTON_LEFT) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.where = p;
        ev.v.mouse.button = button;
        xvt_win_dispatch_event(win, &ev);
    }
    // The top-left point of a text cell (row in view, 1-based column).
    PNT CellPoint(int row, int col) {
        PNT p;
        p.v = static_cast<short>(src.text_top + row * src.line_height + 1);
        p.h = static_cast<short>(src.text_left + (col - src.first_col) * src.char_width + 1);
        return p;
    }
    // The same row arithmetic as for text cells, but aimed at the marker column to hit the
    // breakpoint marker of that row.
    PNT MarkerPoint(int row) {
        PNT p;
        p.v = static_cast<short>(src.text_top + row * src.line_height + src.marker_top + 1);
        p.h = static_cast<short>(src.marker_x + 1);
        return p;
    }
    void Click(PNT p) {
        Mouse(E_MOUSE_DOWN, p);
        Mouse(E_MOUSE_UP, p);
    }
    void Select(int l1, int c1, int l2, int c2) {
        src.sel_start_line = l1;
        src.sel_start_col = c1;
        src.sel_end_line = l2;
        src.sel_end_col = c2;
    }
    std::string Clipboard() {
        char *text = clipboard_get_text_data(0);
        std::string s = text ? text : "<none>";
        clipboard_free_gotten_data(text);
        return s;
    }
    // Taking the log empties it, so each call counts only the scrolls since the last take. Other
    // entries are lost with it.
    int ScrollsInLog() {
        int n = 0;
        for (const std::string &l : xvt_test_log_take())
            n += l.rfind("scroll ", 0) == 0;
        return n;
    }
    // Also empties the whole log, even when the beep is found early; a second call does not see
    // the same beep.
    bool BeepInLog() {
        for (const std::string &l : xvt_test_log_take())
            if (l == "beep")
                return true;
        return false;
    }
};

// --- Scrolling and keys --------------------------------------------------------------

TEST_F(SrcAct, VerticalScrollingInTheSourceViewIsClampedToTheFile) {
    struct Case {
        int count, first, what, pos, expect;
    } const cases[] = {
        {100, 60, SC_PAGE_DOWN, 0, 71},      // the last page: 71 at the top
        {100, 71, SC_PAGE_DOWN, 0, 71},
        {100, 71, SC_PAGE_UP, 0, 41},
        {100, 1, SC_LINE_UP, 0, 1},
        {100, 5, SC_LINE_DOWN, 0, 6},
        {100, 5, SC_THUMB, 50, 50},
        {100, 5, SC_THUMBTRACK, 32767, 71},
        {10, 1, SC_PAGE_DOWN, 0, 1},         // shorter than the window
        {10, 1, SC_THUMB, 32767, 1},
    };
    for (const Case &c : cases) {
        Lines(c.count);
        Reopen(0);
        // Set by hand after opening, so the expected numbers don't depend on the real window
        // height or font.
        src.lines_in_view = 30;
        XXSetViewPosition(1, 0);
        src.first_line = c.first;
        src.view_line = c.first;
        // Finishes pending painting before the log is emptied, so only the scroll under test is
        // counted.
        xvt_dwin_update(win);
        xvt_test_log_take();
        Scroll(E_VSCROLL, c.what, c.pos);
        EXPECT_EQ(src.first_line, c.expect) << c.count << " from " << c.first << " by " << c.what;
        // A request that ends at the same top line must not scroll the window at all, not even by
        // zero lines.
        EXPECT_EQ(ScrollsInLog(), c.expect != c.first ? 1 : 0) << c.first << " by " << c.what;
        // The cursor line stays in view.
        EXPECT_GE(src.view_line, src.first_line);
        EXPECT_LE(src.view_line, src.first_line + 29);
    }
}

// With 40 columns in view the last first column is 286 - 40 + 1 = 247.
TEST_F(SrcAct, HorizontalScrollingStopsWhenColumn286ReachesTheRightEdge) {
    Open(0);
    src.cols_in_view = 40;
    struct Step {
        int what, pos, expect;
    } const steps[] = {
        {SC_THUMB, 32767, 247}, {SC_LINE_DOWN, 0, 247}, {SC_LINE_UP, 0, 246},
        {SC_PAGE_UP, 0, 206},   {SC_THUMB, 0, 1},       {SC_LINE_UP, 0, 1},
    };
    // The steps build on each other: 247, held at 247, back to 246, a page of 40 back to 206, then
    // the thumb at 0 gives column 1, the lowest.
    for (const Step &s : steps) {
        Scroll(E_HSCROLL, s.what, s.pos);
        EXPECT_EQ(src.first_col, s.expect) << s.what << " " << s.pos;
        EXPECT_EQ(xvt_sbar_get_pos(win, HSCROLL), s.expect);
    }
}

TEST_F(SrcAct, DisassemblyThumbGoesToTheCodeSectionOrShowsTheNote) {
    Open(2);
    XXExposeTxt(-1, 0x120, 1);
    // Has to match the range of the view's scroll bar, since the thumb counts as being at the
    // bottom only at its end.
    int range = std::max(src.lines_in_view * src.line_height, src.lines_in_view);
    // Releasing the thumb at the top: the section's start.
    Scroll(E_VSCROLL, SC_THUMB, 0);
    EXPECT_EQ(AsmAddressAtIndex(src.asm_cursor), 0x105u);
    // At the bottom: the start of the line before the section's end.
    Scroll(E_VSCROLL, SC_THUMB, range);
    EXPECT_EQ(AsmAddressAtIndex(src.asm_cursor), 0x14Eu);
    // Dragging moves nothing; outside every section End shows the note.
    ADRT first = src.asm_first_address;
    int cursor = src.asm_cursor;
    Scroll(E_VSCROLL, SC_THUMBTRACK, 0);
    // From here on the fake reports that the address lies in no code section, the case in which
    // End has no target and shows the note.
    act.section = false;
    xvt_test_boxes_take();
    Key(K_END);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("The selected viewing position is outside any known module"), std::string::npos);
    EXPECT_EQ(src.asm_first_address, first);
    EXPECT_EQ(src.asm_cursor, cursor);
}

// The keys go in order and each check starts where the last key left the cursor. One up undoes the
// down, the second goes a line above the start.
TEST_F(SrcAct, KeysMoveTheCursorScrollAndRefuseEditing) {
    Lines(100);
    Open(0);
    src.lines_in_view = 30;
    XXSetViewPosition(10, 0);
    int line = src.view_line;
    Key(K_DOWN);
    EXPECT_EQ(src.view_line, line + 1);
    Key(K_UP);
    Key(K_UP);
    EXPECT_EQ(src.view_line, line - 1);
    Key(K_END);
    EXPECT_EQ(src.first_line, 71);
    Key(K_HOME);
    EXPECT_EQ(src.first_line, 1);
    // Cut and paste would change the text, so each of their keys only beeps. The log is emptied
    // before each key so an earlier beep cannot count for it.
    for (int key : {22, 24, static_cast<int>(K_CUT), static_cast<int>(K_PASTE)}) {
        xvt_test_log_take();
        Key(key);
        EXPECT_TRUE(BeepInLog()) << key;
    }
    // Ctrl-C and the copy key put the selection on the clipboard.
    for (int key : {3, static_cast<int>(K_COPY)}) {
        // Cleared for each key, so the second cannot pass on the text that the first one copied.
        clipboard_put_text(nullptr, 0, 0);
        Select(2, 1, 2, 4);
        Key(key);
        EXPECT_EQ(Clipboard(), "line") << key;
    }
    // While the interpreter is busy every key beeps and nothing moves.
    SetCmdInterpreterBusy();
    line = src.view_line;
    xvt_test_log_take();
    Key(K_DOWN);
    EXPECT_TRUE(BeepInLog());
    EXPECT_EQ(src.view_line, line);
}

// An address is put in parentheses before "ei", so "main+2" is taken as one expression, and
// "P:$1F0" is rewritten as 0x1F0. A line number is issued as it stands. Texts starting with dashes
// are the bar's placeholders and, like an empty field, issue nothing.
TEST_F(SrcAct, PositionBarFieldsIssueTheirCommands) {
    history_init_admin();
    Open(0);
    struct Case {
        int control;
        const char *text;
        const char *command;  // null: none
    } const cases[] = {
        {POSBAR_ADDRESS, "P:$1F0", "(0x1F0) ei"},
        {POSBAR_ADDRESS, "main+2", "(main+2) ei"},
        {POSBAR_ADDRESS, "--", nullptr},
        {POSBAR_ADDRESS, "---- no address", nullptr},
        {POSBAR_ADDRESS, "", nullptr},
        {POSBAR_LINE, "42", "42"},
        {POSBAR_LINE, "---", nullptr},
        {POSBAR_LINE, "", nullptr},
    };
    for (const Case &c : cases) {
        // Cleared for each row, so the command count below belongs to this entry alone.
        prog.commands.clear();
        SrcPositionBarEnter(win, c.control, c.text);
        if (!c.command) {
            EXPECT_TRUE(prog.commands.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(prog.commands.size(), 1u) << c.text;
        EXPECT_EQ(prog.commands[0], c.command);
        // The history keeps the text as typed, not the command made from it, with the newest entry
        // first. The list handed out is destroyed here after use.
        SLIST history = history_get_slist(SRCWIN_POSBAR_RID, c.control);
        ASSERT_NE(history, nullptr);
        SLIST_ELT first = xvt_slist_get_first(history);
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(xvt_slist_get(history, first, nullptr), c.text);
        xvt_slist_destroy(history);
    }
}

// --- Selection -----------------------------------------------------------------------

TEST_F(SrcAct, CopiedSelectionsEndWithALineEndUnlessTheLastLineIsCut) {
    prog.lines[9] = "abcdefghij";
    prog.lines[10] = "LINE11";
    prog.lines[11] = "xyzuvw";
    Open(0);
    struct Case {
        int l1, c1, l2, c2;
        const char *text;
    } const cases[] = {
        {10, 5, 12, 3, "efghij\nLINE11\nxyz"},
        {10, 5, 11, 99, "efghij\nLINE11\n"},
        {12, 2, 12, 4, "yzu"},
        {10, 20, 10, 30, "\n"},  // starts beyond its line: an empty line
    };
    for (const Case &c : cases) {
        Select(c.l1, c.c1, c.l2, c.c2);
        CopySrcSelection();
        EXPECT_EQ(Clipboard(), c.text) << c.l1 << ":" << c.c1 << "-" << c.l2 << ":" << c.c2;
    }
    // The same selection as text, without line ends.
    Select(10, 5, 12, 3);
    char buf[64];
    // 6 + 6 + 3 characters; the terminating zero is not counted.
    EXPECT_EQ(XXGetSelectedText(win, buf, sizeof buf), 15);
    EXPECT_STREQ(buf, "efghijLINE11xyz");
}

TEST_F(SrcAct, SelectedTextNeverWritesPastTheCallersBuffer) {
    Open(0);
    prog.lines[0] = "0123456789";
    Select(1, 1, 1, 10);
    // The buffer is larger than the size passed in and filled with 'Z', so a write past the fourth
    // byte shows up. Size 4 leaves room for three characters and the zero.
    char buf[8];
    memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(XXGetSelectedText(win, buf, 4), 3);
    EXPECT_STREQ(buf, "012");
    EXPECT_EQ(buf[4], 'Z');
    // Without a selection the result is 0 and the buffer is still made an empty string, not left
    // with the old text.
    ClearSrcSelection();
    EXPECT_EQ(XXGetSelectedText(win, buf, 4), 0);
    EXPECT_STREQ(buf, "");
}

// Dragging between columns 4 and 10 selects 4 to 9 in both directions: the cell at the right-hand
// end is left out, so "0123456789abcdef" gives "345678". The backward drag must also swap its
// ends, so that start comes before end.
TEST_F(SrcAct, ABackwardDragSelectsAsTheForwardOne) {
    prog.lines[4] = "0123456789abcdef";
    Open(0);
    src.first_line = 1;
    for (bool backward : {false, true}) {
        ClearSrcSelection();
        PNT from = CellPoint(4, backward ? 10 : 4), to = CellPoint(4, backward ? 4 : 10);
        Mouse(E_MOUSE_DOWN, from);
        Mouse(E_MOUSE_MOVE, CellPoint(4, 7));
        Mouse(E_MOUSE_MOVE, to);
        Mouse(E_MOUSE_UP, to);
        EXPECT_EQ(src.sel_start_line, 5) << backward;
        EXPECT_EQ(src.sel_end_line, 5);
        EXPECT_EQ(src.sel_start_col, 4) << backward;
        EXPECT_EQ(src.sel_end_col, 9) << backward;
        // No copy command is issued here; finishing the drag is enough to put the selection on the
        // clipboard.
        EXPECT_EQ(Clipboard(), "345678") << backward;
        EXPECT_EQ(src_mouse.button_state, 2);
    }
}


TEST_F(SrcAct, ARepaintShowsTheSelectionAgain) {
    Open(0);
    src.first_line = 1;
    // Counts the rectangles drawn in mode 1, which is how the highlight shows in the log. It
    // empties the log, so each call covers one repaint.
    auto xorRects = [] {
        int n = 0;
        for (const std::string &l : xvt_test_log_take())
            n += l.rfind("rect ", 0) == 0 && l.find(" mode 1") != std::string::npos;
        return n;
    };
    xvt_test_log_take();
    invalidate_win(win);
    xvt_dwin_update(win);
    // Makes sure an ordinary repaint draws no such rectangle, otherwise the count of 2 below would
    // prove nothing.
    EXPECT_EQ(xorRects(), 0);
    // Two lines selected: the first from column 2, the second up to column 4.
    Select(2, 2, 3, 4);
    invalidate_win(win);
    xvt_dwin_update(win);
    // One rectangle for each selected line.
    EXPECT_EQ(xorRects(), 2);
}


// --- Toolbar ------------------------------------------------------------------------------

TEST_F(SrcAct, WithoutCoverageTheProfileButtonTakesTheCoverageButtonsPlace) {
    struct Case {
        bool coverage, profiling;
        bool shown601, shown603, samePlace;
    } const cases[] = {
        {false, true, false, true, true},
        {true, true, true, true, false},
        {false, false, false, false, true},
    };
    for (const Case &c : cases) {
        prog.coverage = c.coverage;
        prog.profiling = c.profiling;
        // The window is opened anew for each row, so the layout starts from these flags and not
        // from the one moved before.
        Reopen(0);
        UpdateSrcToolbar(win);
        // Both control windows must exist even when hidden, since their positions are compared
        // either way.
        WINDOW b601 = toolbar_get_ctl_window(src.toolbar, 601), b603 = toolbar_get_ctl_window(src.toolbar, 603);
        ASSERT_NE(b601, nullptr);
        ASSERT_NE(b603, nullptr);
        EXPECT_EQ(xvt_vobj_is_visible(b601), c.shown601) << c.coverage << c.profiling;
        EXPECT_EQ(xvt_vobj_is_visible(b603), c.shown603) << c.coverage << c.profiling;
        RCT r601{}, r603{};
        xvt_vobj_get_outer_rect(b601, &r601);
        xvt_vobj_get_outer_rect(b603, &r603);
        EXPECT_EQ(r601.left == r603.left && r601.top == r603.top, c.samePlace) << c.coverage << c.profiling;
    }
}

// --- Breakpoints -------------------------------------------------------------------------

TEST_F(SrcAct, ToggleIssuesOneDeleteForEachBreakpointOrOneBreak) {
    Open(0);
    act.lineBps[12] = {3, 7};
    // Nothing viewed yet: nothing to toggle.
    ToggleBreakpoint(kFile, kFile, -1, 0);
    EXPECT_TRUE(prog.commands.empty());
    // Sets a view position first; before that, the toggle above is ignored.
    XXSetViewPosition(1, 0);
    ToggleBreakpoint(kFile, kFile, 12, 0x10C);
    EXPECT_EQ(prog.commands, (std::vector<std::string>{"break delete 3", "break delete 7"}));
    prog.commands.clear();
    ToggleBreakpoint(kFile, kFile, 13, 0x10D);
    EXPECT_EQ(prog.commands, std::vector<std::string>{"break P:$10D"});
    // In the disassembly view the address decides, once.
    src.window_type = 2;
    act.addressBp[0x120] = 9;
    prog.commands.clear();
    ToggleBreakpoint(nullptr, nullptr, 0, 0x120);
    ToggleBreakpoint(nullptr, nullptr, 0, 0x121);
    EXPECT_EQ(prog.commands, (std::vector<std::string>{"break delete 9", "break P:$121"}));
}

TEST_F(SrcAct, AMarkerClickTogglesOnlyOnALineWithCode) {
    Open(0);
    src.first_line = 1;
    prog.noCode = {4};
    prog.commands.clear();
    Click(MarkerPoint(2));  // line 3
    EXPECT_EQ(src.view_line, 3);
    EXPECT_EQ(prog.commands, std::vector<std::string>{"break P:$103"});
    prog.commands.clear();
    Click(MarkerPoint(3));  // line 4: no code, the cursor only
    EXPECT_EQ(src.view_line, 4);
    EXPECT_TRUE(prog.commands.empty());
    // Pressed on one marker and released on another: no toggle.
    Mouse(E_MOUSE_DOWN, MarkerPoint(1));
    Mouse(E_MOUSE_MOVE, MarkerPoint(5));
    Mouse(E_MOUSE_UP, MarkerPoint(5));
    EXPECT_TRUE(prog.commands.empty());
}

TEST_F(SrcAct, DataBreakpointsNeedTheTargetAndOneExpression) {
    // Columns 1 to 6 hold "g_pt.x" alone; columns 1 to 9 take in "; C" as well, which would run as
    // a second command.
    prog.lines[0] = "g_pt.x; C";
    Open(0);
    act.dataBp = false;
    xvt_test_boxes_take();
    do_databp(win);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Cannot set any data breakpoints because they are not supported by the target."),
              std::string::npos);
    act.dataBp = true;
    Select(1, 1, 1, 6);
    do_databp(win);
    // The command takes the address of the selected expression, hence the "&" in front.
    EXPECT_EQ(prog.commands.back(), "&g_pt.x bd b");
    // A selection holding a second command is refused.
    size_t n = prog.commands.size();
    Select(1, 1, 1, 9);
    xvt_test_boxes_take();
    do_databp(win);
    EXPECT_EQ(prog.commands.size(), n);
    EXPECT_EQ(xvt_test_boxes_take().size(), 1u);
}

TEST_F(SrcAct, FindFunctionIssuesOrNamesTheMissingFunction) {
    // Columns 1 to 11 are "sum_squares", which the fake knows as a function; 13 to 15 are "g_n",
    // which it does not.
    prog.lines[0] = "sum_squares(g_n)";
    Open(0);
    act.functions = {"sum_squares"};
    Select(1, 1, 1, 11);
    do_findfunc(win);
    EXPECT_EQ(prog.commands.back(), "e sum_squares");
    Select(1, 13, 1, 15);
    xvt_test_boxes_take();
    do_findfunc(win);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Cannot find the function \"g_n\"."), std::string::npos) << boxes[0];
}

// --- Cursor commands ---------------------------------------------------------------------

TEST_F(SrcAct, RunAndJumpToTheCursor) {
    Open(0);
    XXSetViewPosition(7, 0);
    prog.commands.clear();
    RunToCursor(win);
    JumpToCursor(win);
    EXPECT_EQ(prog.commands, (std::vector<std::string>{"C 7", "g 7"}));
    // On the execution line nothing is issued.
    prog.commands.clear();
    // The execution position is the file together with the line. With the cursor on it, there is
    // nowhere to run to.
    src.exec_source = kFile;
    src.exec_line = 7;
    RunToCursor(win);
    EXPECT_TRUE(prog.commands.empty());
    // Without a cursor: the message.
    src.view_line = 0;
    xvt_test_boxes_take();
    RunToCursor(win);
    JumpToCursor(win);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Cannot run to the cursor because the cursor is not set."), std::string::npos);
    EXPECT_NE(boxes[1].find("Cannot jump to the cursor because the cursor is not set."), std::string::npos);
    EXPECT_TRUE(prog.commands.empty());
}

// Here the commands carry the address in place of a line: running sets a breakpoint and continues
// in one command string, jumping uses "gi".
TEST_F(SrcAct, CursorCommandsInTheDisassemblyView) {
    Open(2);
    XXExposeTxt(-1, 0x120, 1);
    // The cursor is kept as an index into the lines shown, so 0x124 can be looked up only after
    // the view has been filled from 0x120.
    SetAsmCursor(AsmIndexOfAddress(0x124), 0);
    prog.commands.clear();
    RunToCursor(win);
    JumpToCursor(win);
    EXPECT_EQ(prog.commands, (std::vector<std::string>{"P:$124 bI;C", "P:$124 gi"}));
    prog.commands.clear();
    src.asm_exec_address = 0x124;
    RunToCursor(win);
    EXPECT_TRUE(prog.commands.empty());
}

TEST_F(SrcAct, ShowingTheSelectedDataChecksTheExpression) {
    Open(0);
    // Blanks around the expression are dropped and "/n" is added to it. A single "/" is refused
    // while "//" passes through unchanged, and ";" is refused because it would separate commands.
    struct Case {
        const char *line;
        const char *item;  // null: refused
        const char *box;
    } const cases[] = {
        {"  g_pt.x  ", "g_pt.x/n", nullptr},
        {"a//2", "a//2/n", nullptr},
        {"a/2", nullptr, "The expression \"a/2\" is not valid because a \"/\" not allowed in data expression"},
        {"a;b", nullptr, "The expression \"a;b\" is not valid because a \";\" not allowed in a data expression."},
        {"    ", nullptr, "Cannot evaluate the expression because there is no expression."},
    };
    for (const Case &c : cases) {
        prog.lines[0] = c.line;
        // The length of the line is also its last column, so the whole line is selected, blanks
        // included.
        Select(1, 1, 1, static_cast<int>(strlen(c.line)));
        act.items.clear();
        xvt_test_boxes_take();
        DoShowData(win, 1);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        if (c.item) {
            EXPECT_EQ(act.items, std::vector<std::string>{c.item}) << c.line;
            EXPECT_TRUE(boxes.empty()) << c.line;
        } else {
            EXPECT_TRUE(act.items.empty()) << c.line;
            ASSERT_EQ(boxes.size(), 1u) << c.line;
            EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
        }
    }
}

// --- The expression under the pointer and the quick watch --------------------------------

TEST_F(SrcAct, ExpressionUnderThePointer) {
    prog.lines[0] = "  p->next->val = a[b[i]] + 3x * g(q).r;";
    Open(0);
    const std::string line = prog.lines[0];
    // Turns a found position, which counts from 0, into a column counting from 1. The offset moves
    // on from there, so "]]" with 1 is the outer bracket.
    auto col = [&](const char *at, int offset = 0) { return static_cast<int>(line.find(at)) + 1 + offset; };
    struct Case {
        // Columns 0 and 500 lie outside the line and must give null, not a read beyond the text.
        int column;
        int paren;
        const char *expr;  // null: none
    } const cases[] = {
        {col("val"), 0, "p->next->val"},
        {col("next", 1), 0, "p->next"},
        {col("]]", 1), 0, "a[b[i]]"},
        {col("3x"), 0, nullptr},       // starts with a digit
        {col(" ="), 0, nullptr},       // a blank
        {col(".r", 1), 0, "g(q).r"},    // ")" followed by "." belongs to it
        {col(").r"), 0, nullptr},      // ")" only when allowed
        {col(").r"), 1, "g(q)"},
        {col("(q)", 1), 0, "q"},       // inside: starts after the "("
        {0, 0, nullptr},
        {500, 0, nullptr},
    };
    for (const Case &c : cases) {
        // The last argument decides whether a pointer on ")" counts: with 0 there is no
        // expression, with 1 it is the call "g(q)".
        const char *e = SrcExpressionAt(win, c.column, 1, 0, c.paren);
        if (c.expr)
            EXPECT_STREQ(e, c.expr) << c.column;
        else
            EXPECT_EQ(e, nullptr) << c.column << " " << (e ? e : "");
    }
    // Unbalanced brackets end the scan with none.
    prog.lines[0] = "x] + y)";
    EXPECT_EQ(SrcExpressionAt(win, 2, 1, 0, 0), nullptr);
    // The ")" is allowed here, so the null comes from the missing "(" and not from the flag.
    EXPECT_EQ(SrcExpressionAt(win, 7, 1, 0, 1), nullptr);
}

TEST_F(SrcAct, QuickWatchEvaluatesOnlyHarmlessExpressionsAndOnlyWhenWanted) {
    // Anything that could change the target counts as harmful: assignments, "++", "--" and calls,
    // also inside an index. "==", "<=" and "!=" contain "=" but only compare, and "(q).r" has
    // parentheses without a name before them, so it is no call.
    struct Case {
        const char *expr;
        int harmless;
    } const cases[] = {
        {"a[i++]", 0}, {"buf[n = 0]", 0}, {"a[--i]", 0},  {"f(x).y", 0},     {"a[g(1)]", 0},
        {"x += 1", 0}, {"a[i]", 1},       {"p->next", 1}, {"a[i == 2]", 1}, {"a[i <= j]", 1},
        {"(q).r", 1},  {"a[b != c]", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SrcWatchExpressionHarmless(c.expr), c.harmless) << c.expr;
    std::string text;
    // The value function makes the check itself, so a harmful expression is refused there too and
    // the text stays empty.
    EXPECT_EQ(SrcCoreWatchValue("a[i++]", &text), 0);
    EXPECT_TRUE(text.empty());

    prog.lines[0] = "total = total + a[i];";
    Open(0);
    src.first_line = 1;
    // The pointer is over the first "total". The fake must see that name alone, not the assignment
    // around it.
    SrcQuickWatch(win, 3, 1);
    EXPECT_EQ(act.watched, std::vector<std::string>{"total"});
    SetRes("#no_quick_watch", "1");
    SrcQuickWatch(win, 3, 1);
    // The count still being 1 shows that the resource stops the evaluation itself, not just the
    // display of its result.
    EXPECT_EQ(act.watched.size(), 1u);
}

// --- Popup commands ----------------------------------------------------------------------

TEST_F(SrcAct, ProfilePopupChoicesStoreTheMode) {
    Open(0);
    struct Case {
        int id, mode;
    } const cases[] = {{5034, 2}, {5035, 0}, {5036, 1}, {5037, 3}};
    for (const Case &c : cases) {
        // The result 1 means the command was handled; the id 1193 below gives 0.
        EXPECT_EQ(do_SRC_COMMAND(win, c.id, 0, 0), 1);
        EXPECT_EQ(src.profile_mode, c.mode);
        // The mode is stored in the view and also as a resource, and both must agree.
        EXPECT_EQ(GetIntRes("source_profile_display_mode"), c.mode);
    }
    EXPECT_EQ(do_SRC_COMMAND(win, 1193, 0, 0), 0);
}

TEST_F(SrcAct, CoverageCommandsStartAtThePopupsRow) {
    Open(0);
    XXSetViewPosition(1, 0);
    src.first_line = 5;
    long moved = -1;
    // The service takes a lambda without captures, so the local variable is reached through a
    // static pointer set for this test.
    static long *movedTo;
    movedTo = &moved;
    src_services.set_cur_line = [](long l) { *movedTo = l; };
    src_mouse.coverage_popup_row = 3;
    // With coverage off the command still counts as handled, but no search is issued.
    EXPECT_EQ(do_SRC_COMMAND(win, 5031, 0, 0), 1);
    EXPECT_TRUE(prog.commands.empty() || prog.commands.back() != "nC");  // coverage off: nothing
    SetRes("coverage_is_on", "true");
    for (int id : {5030, 5031, 5032, 5033}) {
        // Set again for each command, because each one uses up the row and puts it back to -1, so
        // a later command cannot start from an old popup.
        src_mouse.coverage_popup_row = 3;
        prog.commands.clear();
        moved = -1;
        EXPECT_EQ(do_SRC_COMMAND(win, id, 0, 0), 1);
        // The current line is moved to the popup's row as part of the command, as the search
        // commands themselves carry no line.
        EXPECT_EQ(moved, 8) << id;
        ASSERT_EQ(prog.commands.size(), 1u);
        // The ids follow each other, so id - 5030 picks the command: 5032 gives index 2, "pU".
        EXPECT_EQ(prog.commands[0], std::vector<std::string>({"nU", "nC", "pU", "pC"})[id - 5030]);
        EXPECT_EQ(src_mouse.coverage_popup_row, -1);
    }
}

TEST_F(SrcAct, RunPopupRunsToTheCursor) {
    Open(0);
    src.first_line = 1;
    Click(CellPoint(5, 3));
    EXPECT_EQ(src.view_line, 6);
    prog.commands.clear();
    // The choice has to be set before the right button goes down, since the popup is answered from
    // it while the mouse events are being handled.
    xvt_test_script_popup(1195);
    Mouse(E_MOUSE_DOWN, CellPoint(5, 3), XVT_BUTTON_RIGHT);
    Mouse(E_MOUSE_UP, CellPoint(5, 3), XVT_BUTTON_RIGHT);
    EXPECT_EQ(prog.commands, std::vector<std::string>{"C 6"});
}

}  // namespace
