// The source window on the recording back end, with a small program of its
// own put in place of the core's symbol, breakpoint and disassembly calls:
// view switching, titles and position-bar lists, line texts and row looks,
// the drawing log, the disassembly cache, creation and the editor.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/display/outbuf.h"
#include "cpu/cpu.h"
#include "cpu/disfe.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "target/adr.h"
#include "expr/special.h"
#include "gui/windows/source/srcact.h"
#include "gui/windows/source/srclook.h"
#include "gui/windows/source/srcwin.h"
#include "gui/shell/invoke.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "gui/shell/gui_up.h"
#include "support/avl.h"
#include "support/res.h"
#include "target/target.h"

#include "src_testing.h"

namespace {

// --- View switching ------------------------------------------------------------------

TEST_F(SrcWin, ExposeSwitchesViewsOnlyWhenAllowed) {
    // Each row gives the state before one XXExposeTxt call and the view and setting expected after
    // it. A line of -1 means that the address has no source line.
    struct Case {
        int start;       // window_type before
        int autosrc, mixed;
        long line;
        int no_switch, in_event;
        int type;        // window_type after
        int stored;      // "srcwin_viewmode" after (-1: not written)
    } const cases[] = {
        {0, 1, 1, -1, 0, 0, 1, 1},   // no source line: mixed by o_mixedasm
        {0, 1, 0, -1, 0, 0, 2, 2},   // ... or disassembly
        {0, 0, 1, -1, 0, 0, 0, -1},  // automatic switching off
        {0, 1, 1, -1, 1, 0, 0, -1},  // no_switch never switches
        {2, 1, 0, 7, 0, 0, 0, 0},    // a line in the disassembly view: back to source
        {1, 1, 1, 7, 1, 0, 1, -1},
        {0, 1, 0, -1, 0, 1, 0, 2},   // while in_event: stored, not applied
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " line " << c.line << " auto " << c.autosrc
                                        << " no_switch " << c.no_switch << " in_event " << c.in_event);
        DeleteAllRes();
        // State and settings are global, so each row starts from fresh ones; otherwise a view mode
        // stored by one row would hide that the next row wrote none.
        src = SrcWinState{};
        src.window_type = src.view_mode = c.start;
        src.in_event = c.in_event;
        o_autosrc = c.autosrc;
        o_mixedasm = c.mixed;
        XXExposeTxt(c.line, 0x110, static_cast<int16_t>(c.no_switch));
        EXPECT_EQ(src.window_type, c.type);
        // A row with -1 checks that the setting is absent, which is stricter than comparing
        // numbers: a missing setting and a stored 0 could look alike.
        if (c.stored < 0)
            EXPECT_FALSE(ResHasValue("srcwin_viewmode"));
        else
            EXPECT_EQ(GetIntRes("srcwin_viewmode"), c.stored);
        // A switch away from source also fixes the mixed option to match the view: 1 for mixed and
        // 0 for plain disassembly.
        if (c.type == 1) {
            EXPECT_EQ(o_mixedasm, 1);
        }
        if (c.type == 2 && c.start != 2) {
            EXPECT_EQ(o_mixedasm, 0);
        }
    }
}

TEST_F(SrcWin, SwitchDuringEventIsAppliedAtTheNextUpdate) {
    // in_event marks that the window is handling an event. The switch is then just noted, the view
    // stays 0, and UpdateSrcDspType carries it out once the mark is gone.
    src.in_event = 1;
    o_autosrc = 1;
    o_mixedasm = 0;
    XXExposeTxt(-1, ADRT_NONE, 0);
    EXPECT_EQ(src.window_type, 0);
    src.in_event = 0;
    UpdateSrcDspType();
    EXPECT_EQ(src.window_type, 2);
    EXPECT_EQ(GetIntRes("srcwin_viewmode"), 2);
}

TEST_F(SrcWin, AutomaticSwitchInTheOpenWindowShowsTheCurrentAddress) {
    Open(0);
    o_autosrc = 1;
    o_mixedasm = 0;
    prog.curAddress = 0x130;
    // Neither a line nor an address is passed, so the window has to ask for the current address,
    // 0x130, and must have that row in its cache.
    XXExposeTxt(-1, ADRT_NONE, 0);
    EXPECT_EQ(src.window_type, 2);
    EXPECT_EQ(src.view_address, 0x130u);
    EXPECT_GE(AsmIndexOfAddress(0x130), 0);
    EXPECT_EQ(AsmLineText(AsmIndexOfAddress(0x130)), std::string("P:0130  nop"));
}

TEST_F(SrcWin, MenuIdsSetTheRequestedModeAndTheSetting) {
    struct Case {
        int id, mode;
    } const cases[] = {{SRCWIN_MIXED, 1}, {SRCWIN_DISASSEMBLY, 2}, {4711, 2}, {SRCWIN_SOURCE, 0}};
    for (const Case &c : cases) {
        setSrcWindowType(c.id);
        EXPECT_EQ(src.view_mode, c.mode) << c.id;
        EXPECT_EQ(GetIntRes("srcwin_viewmode"), c.mode) << c.id;
    }
    DeleteAllRes();
    // The loop ended in source mode, 0, so finding 1 here shows that the missing setting was
    // really replaced by the mixed view.
    setSrcWindowTypeFromRes(1);
    EXPECT_EQ(src.view_mode, 1);  // no setting at all: mixed
    SetRes("srcwin_viewmode", "2");
    setSrcWindowTypeFromRes(1);
    EXPECT_EQ(src.view_mode, 2);
}

TEST_F(SrcWin, ViewPositionOfANeverViewedLineIsMinusOne) {
    // Both start at 0, so that a -1 afterwards must have been written by the call.
    int line = 0;
    long address = 0;
    XXGetViewPosition(&line, &address);
    EXPECT_EQ(line, -1);
    EXPECT_EQ(address, -1);
    EXPECT_EQ(active_HLL_SrcWindow(), 0);
    EXPECT_EQ(SrcwinCursorVisible(), 0);
}

// --- Titles and the position bar ---------------------------------------------------------

TEST_F(SrcWin, TitlesAndPositionBarListsByView) {
    struct Case {
        int mode;
        const char *title;
    } const cases[] = {
        {0, "Source : demo.c"},
        {1, "Source and Disassembly : demo.c"},
        {2, "Disassembly"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        Open(c.mode);
        // The last argument, 1, forbids automatic switching, so that the view under test stays the
        // one that Open was asked for.
        XXExposeTxt(prog.curLine, prog.curAddress, 1);
        xvt_dwin_update(win);
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(Items(POSBAR_VIEW),
                  (std::vector<std::string>{"Source lines", "Source and Disassembly", "Disassembly"}));
        EXPECT_EQ(Items(POSBAR_STEP), (std::vector<std::string>{"Source line step", "Instruction step"}));
        EXPECT_EQ(xvt_list_get_sel_index(xvt_win_get_ctl(src.statbar, POSBAR_VIEW)), c.mode);
        xvt_vobj_destroy(win);
        // The handle is dead after the destroy, so it is cleared before the next round opens a new
        // window.
        win = nullptr;
        EXPECT_EQ(src.is_open, 0);
    }
}

// --- Line texts and row looks ------------------------------------------------------------

TEST_F(SrcWin, LineNumberStringsAreFiveWideAndCapped) {
    struct Case {
        long line;
        const char *text;
    } const cases[] = {{7, "    7 "}, {99999, "99999 "}, {100000, "99999 "}, {123456789, "99999 "}};
    for (const Case &c : cases) {
        char buf[16];
        // The number is right-aligned in five columns with one blank after it, six characters in
        // all; anything above 99999 is shown as 99999.
        EXPECT_STREQ(srcwin_get_line_number_string(buf, sizeof buf, c.line), c.text);
    }
    // Room for three characters and the end mark: "   12 " is cut after its three leading blanks,
    // and the digits are lost without a write past the buffer.
    char small[4];
    EXPECT_STREQ(srcwin_get_line_number_string(small, sizeof small, 12), "   ");
}

TEST_F(SrcWin, LineTextExpandsTabsFromTheSourceColumn) {
    struct Case {
        int numbers;
        const char *raw;
        const char *text;
    } const cases[] = {
        {0, "abc\tX", "abc     X"},                 // a tab at column 3: five blanks
        {1, "abc\tX", "   12 abc     X"},           // the prefix does not move the stops
        {0, "\tY", "        Y"},
        {0, "a\rb\fc\ad\ne", "a b c d e"},           // CR, FF, BEL and LF become blanks
    };
    for (const Case &c : cases) {
        // With numbers on, a six-character prefix stands before the text. Tab stops, 8 apart, are
        // still counted from the first source character.
        o_src_line_nr = c.numbers;
        char buf[SRCWIN_LINE_MAX + 1];
        SrcLineText(12, c.raw, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text) << c.raw;
    }
}

TEST_F(SrcWin, OverlongLinesAreCutAt286) {
    std::string huge(100000, 'x');
    // The tab at column 5 grows to three blanks, so the limit has to hold for the expanded text
    // and not just for the raw characters.
    huge[5] = '\t';
    char buf[SRCWIN_LINE_MAX + 1];
    EXPECT_EQ(SrcLineText(1, huge.c_str(), buf, sizeof buf), SRCWIN_LINE_MAX);
    // Through the window's own read of a line of 100,000 characters.
    prog.lines[2] = huge;
    Open(0);
    XXExposeTxt(3, 0x103, 1);
    char text[SRCWIN_LINE_MAX + 1];
    SrcRowLook look = SrcSourceRowLook(3, text, sizeof text);
    EXPECT_EQ(strlen(look.text), static_cast<size_t>(SRCWIN_LINE_MAX));
    xvt_dwin_update(win);
}

TEST_F(SrcWin, SourceRowLooks) {
    prog.bps = {{4, 1}, {5, 2}, {7, 1}};
    prog.noCode = {6, 7};
    Open(0);
    XXExposeTxt(5, 0x105, 1);
    // The display layer names the execution file with a copy of the name.
    std::string execFile = kFile;
    XXSetExecPosition(execFile.c_str(), 5);
    struct Case {
        long line;
        bool marker;
        int kind;
        bool cursor, exec;
    } const cases[] = {
        {3, true, 0, false, false},   // code, no breakpoint: the code image
        {4, true, 1, false, false},   // disabled breakpoint: orange
        {5, true, 2, true, true},     // enabled, cursor and execution line
        {6, false, 0, false, false},  // no code: no marker
        {7, true, 1, false, false},   // a breakpoint marks even a line without code
    };
    for (const Case &c : cases) {
        char buf[SRCWIN_LINE_MAX + 1];
        SrcRowLook look = SrcSourceRowLook(c.line, buf, sizeof buf);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(look.has_marker, c.marker);
        // The kind means something only where a marker is drawn, so rows without one leave it
        // unchecked.
        if (c.marker) {
            EXPECT_EQ(look.marker_kind, c.kind);
        }
        EXPECT_EQ(look.cursor, c.cursor);
        EXPECT_EQ(look.exec, c.exec);
        EXPECT_FALSE(look.bold);
    }
}

TEST_F(SrcWin, MixedViewSourceLinesAreBoldWithoutMarker) {
    Open(1);
    prog.bpAtAddress = {{0x103, 1}};
    XXExposeTxt(-1, 0x102, 1);
    // Makes sure that at least four rows are cached, so that the loop below has source lines and
    // instructions to look at.
    ASSERT_GE(src.asm_last_index, 3);
    int sawSource = 0, sawBp = 0;
    for (int i = 0; i <= src.asm_last_index; i++) {
        char buf[SRCWIN_LINE_MAX + 1];
        SrcRowLook look = SrcAsmRowLook(i, -1, buf, sizeof buf);
        AsmCacheNode *n = AsmNodeAtIndex(i);
        ASSERT_NE(n, nullptr);
        // In the mixed view's cache a source line is a node without an address, and that is how
        // both kinds of row are told apart.
        if (n->address == ADRT_NONE) {
            sawSource++;
            EXPECT_TRUE(look.bold) << i;
            EXPECT_FALSE(look.has_marker) << i;
            EXPECT_EQ(std::string(look.text).rfind("line ", 0), 0u) << look.text;
        } else {
            EXPECT_FALSE(look.bold) << i;
            EXPECT_TRUE(look.has_marker) << i;
            if (n->address == 0x103) {
                sawBp++;
                EXPECT_EQ(look.marker_kind, 1);
            }
        }
    }
    // The counters keep the loop from passing for nothing: a source row and the one breakpoint row
    // must really have turned up.
    EXPECT_GT(sawSource, 0);
    EXPECT_EQ(sawBp, 1);
}

// --- The drawing log -------------------------------------------------------------------------

std::vector<std::string> Matching(const std::vector<std::string> &log, const std::string &prefix) {
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    std::vector<std::string> out;
    for (const std::string &l : log)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

TEST_F(SrcWin, ExecutionRowIsFilledInTheExecutionColours) {
    // The settings hold decimal text, hence the conversion. They are stored before Open, so that
    // the window starts with these colours.
    SetRes("desktop_color_exe_backgr", std::to_string(0x0a123456L).c_str());
    SetRes("desktop_color_exe_foregr", std::to_string(0x0a654321L).c_str());
    Open(0);
    XXExposeTxt(5, 0x105, 1);
    XXSetExecPosition(kFile, 5);
    // The pending paint is done and its log thrown away; the lines checked below then come from
    // one full repaint.
    xvt_dwin_update(win);
    xvt_test_log_take();
    invalidate_win(win);
    xvt_dwin_update(win);
    std::vector<std::string> log = xvt_test_log_take();
    std::vector<std::string> rects = Matching(log, "rect ");
    int exec = 0;
    for (const std::string &r : rects)
        if (r.find("brush 0x0a123456") != std::string::npos) {
            exec++;
            EXPECT_NE(r.find("pen 0x0a654321"), std::string::npos) << r;
        }
    // Exactly one filled rectangle: the execution colour must neither miss its row nor spill over
    // to a second one.
    EXPECT_EQ(exec, 1);
    std::vector<std::string> texts = Matching(log, "text ");
    EXPECT_FALSE(texts.empty());
    bool found = false;
    for (const std::string &t : texts)
        found = found || t.find("\"line 5\"") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(SrcWin, UpdateInsideThePositionBarLeavesTheTextAlone) {
    Open(0);
    XXExposeTxt(5, 0x105, 1);
    xvt_dwin_update(win);
    xvt_test_log_take();
    RCT r{};
    xvt_rect_set(&r, 0, 50, 200, 60);
    // The strip from 50 to 60 must lie above the first text row, or rows would rightly be drawn
    // and the checks below would mean nothing.
    ASSERT_LT(r.bottom, src.text_top);
    xvt_dwin_invalidate_rect(win, &r);
    xvt_dwin_update(win);
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_TRUE(Matching(log, "text ").empty());
    EXPECT_TRUE(Matching(log, "image ").empty());
    EXPECT_FALSE(Matching(log, "line ").empty());  // the bar's frame lines
}

TEST_F(SrcWin, MovingTheCursorRepaintsOnlyTheTwoRows) {
    Open(0);
    XXExposeTxt(5, 0x105, 1);
    xvt_dwin_update(win);
    xvt_test_log_take();
    XXSetViewPosition(6, 1);
    xvt_dwin_update(win);
    std::vector<std::string> texts = Matching(xvt_test_log_take(), "text ");
    // The row left behind loses its cursor look and the new one gains it. A third text would mean
    // that too much was invalidated, a single one that an old cursor stayed on the screen.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("\"line 5\""), std::string::npos);
    EXPECT_NE(texts[1].find("\"line 6\""), std::string::npos);
}

// --- The disassembly cache --------------------------------------------------------------------

TEST_F(SrcWin, FillBeyond201DropsTheFrontAndLowersPositions) {
    struct Case {
        int selStart;
        // The second fill drops 29 lines at the front. A selection at 35 moves to 6, while one
        // starting at 10 loses its first line and is removed as a whole.
        int wantSelStart;  // -1: the selection is removed
    } const cases[] = {{35, 6}, {10, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selStart);
        ResetSrcViewState();
        src.window_type = 2;
        // Fills the cache to its limit of 201 lines. The small program has one instruction per
        // address, so they run from 0x400 to 0x4C8 and the end address is 0x4C9.
        FillAsmCache(nullptr, 0x400, 201, 0, 1);
        ASSERT_EQ(src.asm_last_index, 200);
        src.asm_first_visible = 40;
        src.asm_cursor = 50;
        src.sel_start_line = c.selStart;
        src.sel_end_line = c.selStart + 1;
        // Appends 29 lines behind the end, 230 in all. Those beyond 201 go at the front, so the
        // first address becomes 0x41D, and every stored index must fall by 29: 40 to 11 and 50 to
        // 21.
        FillAsmCache(nullptr, src.asm_end_address, 29, 1, 0);
        EXPECT_EQ(src.asm_last_index, 200);
        EXPECT_EQ(AsmCachedLineCount(), 201);
        // Index, count and list are kept separately and have to agree after lines are dropped.
        EXPECT_EQ(static_cast<int>(AsmList().lines.size()), 201);
        EXPECT_EQ(src.asm_first_address, 0x400u + 29);
        EXPECT_EQ(src.asm_first_visible, 11);
        EXPECT_EQ(src.asm_cursor, 21);
        EXPECT_EQ(src.sel_start_line, c.wantSelStart);
        if (c.wantSelStart >= 0) {
            EXPECT_EQ(src.sel_end_line, c.wantSelStart + 1);
        }
        EXPECT_EQ(AsmLineText(0), std::string("P:041D  nop"));
    }
}

TEST_F(SrcWin, ShowAddressExtendsNearTheEndAndRefillsFarAway) {
    Open(2);
    // Set by hand after Open, so that the expected fill sizes do not depend on the window's height
    // or the font.
    src.lines_in_view = 10;
    // Open may already have filled the cache; clearing leaves just the requests made by the next
    // call.
    prog.fillCounts.clear();
    ShowAsmAddress(win, 0x500);
    EXPECT_EQ(prog.fillCounts, std::vector<int>{13});  // lines_in_view + 3
    EXPECT_EQ(src.asm_rebuilt, 1);
    ADRT first = src.asm_first_address, end = src.asm_end_address;
    EXPECT_EQ(end, 0x500u + 13);

    prog.fillCounts.clear();
    ShowAsmAddress(win, end + 1);  // just behind the end: two more lines
    // The end is 0x50D and the address wanted is 0x50E, so lines are added one at a time until it
    // is covered: one for 0x50D and one for 0x50E.
    EXPECT_EQ(prog.fillCounts, (std::vector<int>{1, 1}));
    EXPECT_EQ(src.asm_first_address, first);
    EXPECT_GE(AsmIndexOfAddress(end + 1), 0);

    prog.fillCounts.clear();
    ShowAsmAddress(win, 0x900);
    EXPECT_EQ(prog.fillCounts, std::vector<int>{13});
    EXPECT_EQ(src.asm_first_address, 0x900u);

    prog.fillCounts.clear();
    // The address is just one below the first cached line, yet the cache is rebuilt: it can be
    // continued at its end but not at its front.
    ShowAsmAddress(win, 0x8ff);  // before the cache: refilled as well
    EXPECT_EQ(prog.fillCounts, std::vector<int>{13});
}

TEST_F(SrcWin, CursorOnMinusOneHasNoViewAddress) {
    Open(2);
    XXExposeTxt(-1, 0x120, 1);
    ASSERT_GE(src.asm_last_index, 0);
    // Index -1 puts the cursor on row 0 but leaves the view without an address, which
    // XXGetViewPosition then reports as -1.
    SetAsmCursor(-1, 0);
    EXPECT_EQ(src.view_address, ADRT_NONE);
    EXPECT_EQ(src.asm_cursor, 0);
    int line = 0;
    long address = 0;
    XXGetViewPosition(&line, &address);
    EXPECT_EQ(address, -1);
}

TEST_F(SrcWin, DisagreeingSymbolDataLeaveTheViewEmpty) {
    GuiUp up;
    up.Enter();
    Open(2);
    XXExposeTxt(-1, 0x120, 1);
    src_services.srcline_by_address = [](int32_t *line, ADRT) -> SymModule * {
        *line = 9;
        // The pointer serves only as a module that differs from the expected one. A lambda without
        // captures is needed, since the service is a plain function pointer.
        return reinterpret_cast<SymModule *>(&prog);  // another module than the file's
    };
    // Takes away boxes from opening the window, so that the single box counted below comes from
    // the cursor move.
    std::vector<std::string> boxes = xvt_test_boxes_take();
    SetAsmCursor(AsmIndexOfAddress(0x121), 0);
    boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Internal inconsistency (w503-1)"), std::string::npos);
    // After the message neither half of the contradictory position may remain: no file and no
    // line.
    EXPECT_EQ(src.view_file, nullptr);
    EXPECT_EQ(src.view_line, -1);
    up.Leave();
}

TEST_F(SrcWin, EmptyingTheCacheResetsEveryPosition) {
    Open(2);
    XXExposeTxt(-1, 0x120, 1);
    ASSERT_GE(src.asm_last_index, 0);
    empty_asm_window_cache();
    EXPECT_EQ(src.asm_lines, nullptr);
    EXPECT_EQ(src.asm_last_index, -1);
    EXPECT_EQ(src.asm_first_visible, -1);
    EXPECT_EQ(src.view_address, ADRT_NONE);
    // The display list for disassembly and the window's own pointer name the same cache, so both
    // must be empty, or one would point at freed lines.
    EXPECT_EQ(*PSlistFDspWin(DSP_ASM), nullptr);
    XXReplaceAsmLine(0x120);  // nothing cached: nothing changes
    EXPECT_EQ(*PSlistFDspWin(DSP_ASM), nullptr);
}

// --- Creation -----------------------------------------------------------------------------------

TEST_F(SrcWin, ToolbarSettingPlacesThePositionBar) {
    struct Case {
        const char *hidden;
        // The text begins 32 pixels below the top of the position bar: 0 + 32 = 32 with the
        // toolbar hidden, and 46 + 32 = 78 with it shown.
        int barTop, textTop;
    } const cases[] = {{"TRUE", 0, 29 + 3}, {"FALSE", 46, 29 + 49}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hidden);
        SetRes("source_toolbar_hidden", c.hidden);
        Open(0);
        RCT r{};
        xvt_vobj_get_outer_rect(src.statbar, &r);
        RCT client{};
        xvt_vobj_get_client_rect(win, &client);
        EXPECT_EQ(src.text_top, c.textTop);
        EXPECT_EQ(src.toolbar_visible, c.barTop ? 1 : 0);
        RCT bar{};
        xvt_vobj_get_client_rect(src.statbar, &bar);
        // The bar is a child: its outer rectangle is in the window's client
        // coordinates (the recording back end has no frame for it).
        EXPECT_EQ(r.top, c.barTop);
        // The toolbar spans the window, also after the window grows.
        for (int grow : {0, 300}) {
            if (grow) {
                RCT outer{};
                xvt_vobj_get_outer_rect(win, &outer);
                outer.right = static_cast<short>(outer.right + grow);
                xvt_vobj_move(win, &outer);
                xvt_vobj_get_client_rect(win, &client);
            }
            RCT tb{};
            xvt_vobj_get_outer_rect(src.toolbar, &tb);
            EXPECT_EQ(tb.left, 0) << grow;
            EXPECT_EQ(tb.right, std::max<int>(client.right, 300)) << grow;
        }
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

// The window's own children: its toolbar and its position bar.
std::vector<WINDOW> ChildWindows(WINDOW win) {
    // Goes through all windows of the back end and picks by parent, so a toolbar or bar created
    // twice shows up even when src has lost its handle.
    std::vector<WINDOW> out;
    for (WINDOW w : xvt_be_windows())
        if (xvt_vobj_get_parent(w) == win)
            out.push_back(w);
    return out;
}

// Opened as the start-up and the menus open it (made hidden, then given its
// creation, size and update events again), the window holds one toolbar
// and one position bar, and hiding and showing the toolbar adds none.
TEST_F(SrcWin, OneToolbarAndOnePositionBarHoweverTheWindowIsBuilt) {
    src.view_mode = 0;
    win = reinterpret_cast<WINDOW>(invoke(SRCWIN_RID, nullptr));
    ASSERT_NE(win, nullptr);
    ASSERT_NE(src.toolbar, nullptr);
    ASSERT_NE(src.statbar, nullptr);
    std::vector<WINDOW> both{src.toolbar, src.statbar};
    // Both lists are sorted because the back end's order does not matter here. Comparing vectors
    // also catches a surplus child, which makes the lengths differ.
    std::sort(both.begin(), both.end());
    std::vector<WINDOW> kids = ChildWindows(win);
    std::sort(kids.begin(), kids.end());
    EXPECT_EQ(kids, both);
    for (const char *hidden : {"TRUE", "FALSE"}) {
        SCOPED_TRACE(hidden);
        SetRes("source_toolbar_hidden", hidden);
        ToggleSrcToolbar(win);
        kids = ChildWindows(win);
        std::sort(kids.begin(), kids.end());
        EXPECT_EQ(kids, both);
    }
}

// Gives space 3 a 26-bit bus, whose highest address has seven hexadecimal digits; the other spaces
// keep 16 bits and four digits.
uint32_t WideThirdSpace(int space) { return space == 3 ? 0x3FFFFFF : 0xFFFF; }

// The address field holds the highest address of every space as the user's
// format writes it, and the lists after it begin beyond it.
TEST_F(SrcWin, TheAddressFieldFitsTheWidestAddress) {
    struct Case {
        const char *what;
        bool wideBus;
        const char *format;
    } const cases[] = {{"the target's spaces", false, ""},
                       {"one space with a wider bus", true, ""},
                       {"a longer address format", false, "0x%012lX"}};
    // The format is a global buffer shared with later tests, so its full contents are saved here
    // and copied back at the end.
    char savedFmt[sizeof vsbFmt];
    memcpy(savedFmt, vsbFmt, sizeof vsbFmt);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Holds what do_ini_call registers. The same root must go to do_fini_call, or the wide bus
        // would stay in force for the next case.
        AVT *root = nullptr;
        if (c.wideBus) {
            auto entry = [](TdpSetImportFn set, TdpTableContext *imp, TdpGetExportFn, TdpTableContext *) -> int {
                // Replaces the target's mask function by name, so that the window's own width
                // calculation sees the wide space.
                return set("get_ADDRESS_BUS_MASK", reinterpret_cast<TdpFn>(&WideThirdSpace), imp);
            };
            ASSERT_EQ(do_ini_call(entry, &root), 1);
        }
        snprintf(vsbFmt, sizeof vsbFmt, "%s", c.format);
        // The test works out the longest address text by itself: the mask of a space is its
        // highest offset, formatted with the current format.
        size_t widest = 0;
        for (int space = 1; space <= get_RMEM_max(); space++)
            widest = std::max(widest, strlen(SbFAdr(AdrtFMemSpaceOffset(space, AdrtMaskFMemSpace(space)))));
        Open(0);
        RCT field{}, next{};
        xvt_vobj_get_outer_rect(xvt_win_get_ctl(src.statbar, POSBAR_ADDRESS), &field);
        xvt_vobj_get_outer_rect(xvt_win_get_ctl(src.statbar, POSBAR_SYMBOLS), &next);
        // Eleven pixels a character plus 44 for the field's own parts: a text of 14 characters
        // gives 154 + 44 = 198.
        EXPECT_EQ(field.right - field.left, 11 * static_cast<int>(widest) + 44);
        EXPECT_GT(next.left, field.right);
        xvt_vobj_destroy(win);
        win = nullptr;
        if (c.wideBus)
            do_fini_call(nullptr, &root);
    }
    memcpy(vsbFmt, savedFmt, sizeof vsbFmt);
}

TEST_F(SrcWin, StoredColumnsStartCollectionOnce) {
    struct Case {
        const char *column, *collecting, *command;
        bool coverage;
    } const cases[] = {
        {"source_display_coverage", "coverage_is_on", "ce", true},
        {"source_display_profiling", "profiling_is_on", "pe", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        DeleteAllRes();
        prog.commands.clear();
        // Just one of the two features is offered in a round, so a command from the other column
        // would be noticed.
        prog.coverage = c.coverage;
        prog.profiling = !c.coverage;
        SetBoolRes(c.column, 1);
        SetBoolRes(c.collecting, 0);
        Open(0);
        // The column is stored as on while collection is off, so opening the window has to start
        // collection, with one command and not one per event.
        EXPECT_EQ(prog.commands, std::vector<std::string>{c.command});
        // Turning the column off issues nothing; on again with collection
        // running issues nothing either.
        prog.commands.clear();
        if (c.coverage)
            ToggleSrcCoverage();
        else
            ToggleSrcProfiling();
        // The recorded command does not have to have had any effect here, so the test marks
        // collection as running before it turns the column on again.
        SetBoolRes(c.collecting, 1);
        if (c.coverage)
            ToggleSrcCoverage();
        else
            ToggleSrcProfiling();
        EXPECT_TRUE(prog.commands.empty());
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

TEST_F(SrcWin, SymbolListChoiceIssuesTheViewsCommand) {
    struct Case {
        int mode;
        // The command depends on the view: source and mixed look the function up with "e" in
        // front, disassembly uses the name followed by "ei".
        const char *line;
    } const cases[] = {{0, "e sum_squares"}, {1, "e sum_squares"}, {2, "sum_squares ei"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        prog.commands.clear();
        Open(c.mode);
        WINDOW list = xvt_win_get_ctl(src.statbar, POSBAR_SYMBOLS);
        ASSERT_NE(list, nullptr);
        // Two known entries replace whatever the window put into the list, so index 1 is sure to
        // be sum_squares.
        xvt_list_clear(list);
        xvt_list_add(list, -1, "main");
        xvt_list_add(list, -1, "sum_squares");
        xvt_list_set_sel(list, 1, true);
        EVENT ctl{};
        ctl.type = E_CONTROL;
        ctl.v.ctl.id = POSBAR_SYMBOLS;
        ctl.v.ctl.ci.win = list;
        // The position bar is a window of its own and passes its control events on to its parent
        // wrapped in a user event. The test builds the same wrapping, with the inner event behind
        // ptr.
        EVENT user{};
        user.type = E_USER;
        user.v.user.id = SRCWIN_POSBAR_RID;
        user.v.user.ptr = &ctl;
        xvt_win_dispatch_event(win, &user);
        EXPECT_EQ(prog.commands, std::vector<std::string>{c.line});
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

TEST_F(SrcWin, ViewChoiceWhileBusyBeepsAndKeepsTheView) {
    Open(0);
    WINDOW list = xvt_win_get_ctl(src.statbar, POSBAR_VIEW);
    ASSERT_NE(list, nullptr);
    // Marks the third entry, disassembly, in the list. The window learns of it through the event
    // sent below, while the interpreter is busy.
    xvt_list_set_sel(list, 2, true);
    SetCmdInterpreterBusy();
    xvt_test_log_take();
    EVENT ctl{};
    ctl.type = E_CONTROL;
    ctl.v.ctl.id = POSBAR_VIEW;
    ctl.v.ctl.ci.win = list;
    EVENT user{};
    user.type = E_USER;
    user.v.user.id = SRCWIN_POSBAR_RID;
    user.v.user.ptr = &ctl;
    xvt_win_dispatch_event(win, &user);
    // Set back before the checks, since the busy state is global and would otherwise carry over
    // into later tests.
    SetCmdInterpreterRdy();
    EXPECT_EQ(src.window_type, 0);
    EXPECT_EQ(src.view_mode, 0);
    EXPECT_FALSE(Matching(xvt_test_log_take(), "beep").empty());
}

// --- Breakpoint markers --------------------------------------------------------------------------

TEST_F(SrcWin, MarkerRefreshRepaintsOnlyTheBreakpointsVisibleRow) {
    Open(0);
    XXExposeTxt(5, 0x105, 1);
    xvt_dwin_update(win);
    ASSERT_GT(src.lines_in_view, 5);
    ASSERT_LT(src.first_line + src.lines_in_view, 55);
    bp_admin_t *admin = bp_admin_create();
    ASSERT_NE(admin, nullptr);
    struct Case {
        const char *type;
        ADRT address;
        std::vector<std::string> repainted;
    } const cases[] = {
        {"data", 0x105, {}},                 // a data breakpoint repaints nothing
        {"code", 0x100 + 55, {}},            // below the view: nothing
        {"code", 0x105, {"\"line 5\""}},     // visible: only its row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        bp_breakpoint_t *bp = bp_admin_add_breakpoint(admin, c.type, nullptr, 0);
        ASSERT_NE(bp, nullptr);
        // The address has a place of its own for each breakpoint type, so the type decides which
        // member is filled in.
        if (bp->type == BP_TYPE_CODE)
            bp->type_data.code.start = DiAddrTFAdrt(c.address);
        else
            bp->type_data.data.start = DiAddrTFAdrt(c.address);
        xvt_test_log_take();
        EXPECT_EQ(XXRefreshBpMarker(bp, "CBL_BP_ADD", nullptr), bp);
        xvt_dwin_update(win);
        std::vector<std::string> texts = Matching(xvt_test_log_take(), "text ");
        // A hard stop on a wrong count also keeps the index below within the expected list.
        ASSERT_EQ(texts.size(), c.repainted.size());
        for (size_t k = 0; k < texts.size(); k++)
            EXPECT_NE(texts[k].find(c.repainted[k]), std::string::npos) << texts[k];
    }
    bp_admin_destroy(admin);
}

}  // namespace

// --- Partial repaints --------------------------------------------------------------------------

namespace {

// The window's pixels as the drawing log leaves them: each pixel holds what
// last drew it (a fill's brush, a line, a character of a text, an image),
// and a scroll moves them as the server would.
struct Pane {
    // Pixels are stored row by row, so (x, y) is at y * width + x. At does no range check; Put
    // cuts its rectangle to the pane first.
    int width = 0, height = 0;
    std::vector<std::string> px;
    std::string &At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
    // Right and bottom are exclusive: a rectangle from 10 to 12 covers columns 10 and 11. One with
    // no extent draws nothing.
    void Put(int l, int t, int r, int b, const std::string &what) {
        for (int y = std::max(t, 0); y < std::min(b, height); y++)
            for (int x = std::max(l, 0); x < std::min(r, width); x++)
                At(x, y) = what;
    }
    // Replays the drawing of the window with the log id.
    void Paint(const std::vector<std::string> &log, int id) {
        // The lines are replayed in log order, since later drawing covers earlier drawing. The log
        // holds other windows too, so lines with another id are skipped.
        for (const std::string &l : log) {
            int w = -1, a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
            unsigned long pen = 0, brush = 0;
            char kind[16] = "";
            if (sscanf(l.c_str(), "%15s %d", kind, &w) != 2 || w != id)
                continue;
            std::string k = kind;
            // The id is read over with %*d, which sscanf does not count, so six results mean four
            // edges, pen and brush.
            if (k == "rect" && sscanf(l.c_str(), "rect %*d (%d,%d,%d,%d) pen 0x%lx brush 0x%lx", &a, &b, &c, &d,
                                      &pen, &brush) == 6) {
                Put(a, b, c, d, "brush " + std::to_string(brush));
            } else if (k == "line" && sscanf(l.c_str(), "line %*d (%d,%d)-(%d,%d)", &a, &b, &c, &d) == 4) {
                // Both ends of a line belong to it and may come in either order, hence min, max
                // and the + 1: a line from y 5 to y 5 still covers one pixel row.
                Put(std::min(a, c), std::min(b, d), std::max(a, c) + 1, std::max(b, d) + 1, "line");
            } else if (k == "image" && sscanf(l.c_str(), "image %*d (%d,%d,%d,%d)", &a, &b, &c, &d) == 4) {
                Put(a, b, c, d, "image");
            } else if (k == "text" && sscanf(l.c_str(), "text %*d (%d,%d)", &a, &b) == 2) {
                size_t q = l.find('"');
                // Takes what lies between the first quote and the closing one at the end of the
                // log line.
                std::string s = l.substr(q + 1, l.size() - q - 2);
                for (size_t i = 0; i < s.size(); i++)
                    Put(a + static_cast<int>(i) * src.char_width, b - 2, a + static_cast<int>(i + 1) * src.char_width,
                        b + 1, std::string("char ") + s[i]);
            } else if (k == "scroll" &&
                       sscanf(l.c_str(), "scroll %*d (%d,%d,%d,%d) by %d,%d", &a, &b, &c, &d, &e, &f) == 6) {
                // Source and target overlap, so the pixels are read from a copy. By 0,-10 the
                // pixel at y 80 takes what was at y 90; where the source lies outside the scrolled
                // rectangle the old pixel stays, until a repaint covers it.
                std::vector<std::string> before = px;
                for (int y = std::max(b, 0); y < std::min(d, height); y++)
                    for (int x = std::max(a, 0); x < std::min(c, width); x++)
                        if (x - e >= a && x - e < c && y - f >= b && y - f < d)
                            At(x, y) = before[static_cast<size_t>(y - f) * width + (x - e)];
            }
        }
    }
};

// Pixels where the two panes differ.
int Differing(const Pane &a, const Pane &b) {
    // Compares by position, so both panes must have the same size; the test ensures that by
    // copying one from the other.
    int n = 0;
    for (size_t i = 0; i < a.px.size(); i++)
        n += a.px[i] != b.px[i];
    return n;
}

}  // namespace

TEST_F(SrcWin, PartialRepaintsLeaveThePaneAsAFullRepaintDoes) {
    prog.bps = {{4, 2}, {6, 1}, {9, 2}, {12, 2}};
    // The coverage column frames a cell in the gutter for each line with
    // code: the gutter's drawing without the marker images, which this
    // back end cannot read.
    prog.coverage = true;
    SetBoolRes("source_display_coverage", 1);
    SetBoolRes("coverage_is_on", 1);
    Open(0);
    ASSERT_TRUE(src.coverage_display);
    XXExposeTxt(5, 0x105, 1);
    xvt_dwin_update(win);
    ASSERT_GT(src.lines_in_view, 12);
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    // Taking the log also empties it, so what the next take returns was drawn after this repaint.
    auto fullRepaint = [&] {
        invalidate_win(win);
        xvt_dwin_update(win);
        return xvt_test_log_take();
    };
    std::vector<std::string> first = fullRepaint();
    // The window's id in the log: the one its lines are written in.
    int id = -1;
    for (const std::string &l : first)
        if (l.rfind("text ", 0) == 0 && l.find("\"line 5\"") != std::string::npos)
            sscanf(l.c_str(), "text %d", &id);
    ASSERT_GE(id, 0);
    Pane shown;
    shown.width = client.right;
    shown.height = client.bottom;
    shown.px.assign(static_cast<size_t>(shown.width) * shown.height, "");
    shown.Paint(first, id);
    struct Case {
        const char *what;
        // Plain function pointers, so the lambdas capture nothing: they get the window as an
        // argument and reach the program through the global prog.
        void (*act)(WINDOW);
        int firstLineMoves;
    } const cases[] = {
        {"one line down", [](WINDOW w) { ScrollSrcLines(w, 1); }, 1},
        {"one line up", [](WINDOW w) { ScrollSrcLines(w, -1); }, -1},
        {"a row whose breakpoint changed",
         [](WINDOW) {
             prog.bps[7] = 2;
             InvalidateSrcLine(7);
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The expected first line is relative to the one before the step. One line down and one
        // line up cancel out, so the third case runs at the starting position.
        int firstLine = src.first_line;
        c.act(win);
        xvt_dwin_update(win);
        ASSERT_EQ(src.first_line, firstLine + c.firstLineMoves);
        std::vector<std::string> partial = xvt_test_log_take();
        // A partial repaint paints less than the whole window.
        EXPECT_LT(Matching(partial, "text ").size(), Matching(first, "text ").size());
        shown.Paint(partial, id);
        Pane full = shown;
        // The full repaint is replayed over a copy of the partially repainted pane. Any stale
        // pixel that the partial repaint left is overwritten there and counts as a difference.
        full.Paint(fullRepaint(), id);
        EXPECT_EQ(Differing(shown, full), 0);
        // The next step starts from the fully painted pane, so one step's error is not reported
        // again in the following ones.
        shown = full;
    }
}
