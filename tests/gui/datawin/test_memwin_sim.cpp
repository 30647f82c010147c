// Memory windows on the recording back end over the demo in our simulator's
// memory: titles, headers and placeholders, scrolling by rows and pages,
// editing through write expressions and its echo in other windows, moving
// the rows to a typed address, highlighting and its colours, refreshes,
// and windows closed while their work is queued.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/cover.h"
#include "expr/parser.h"
#include "gui/datawin/memwin.h"
#include "gui/datawin/memwin_int.h"
#include "gui/datawin/tma.h"
#include "gui/framework/color.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/cell/celledit.h"
#include "platform/xvt/xvt.h"
#include "support/res.h"
#include "target/target.h"
#include "tests/gui/datawin/memsim.h"
#include "value/se.h"

namespace {

// The helpers find windows by their place in the global list of memory windows, and tests read
// what a window shows straight from its cell record, without drawing. The helpers called from
// captureless lambdas have to be static, as those lambdas are plain function pointers and know no
// fixture.
class MemWin : public MemSim {
protected:
    void TearDown() override {
        // Destroying a window shortens the list, so the walk goes from the last index down and the
        // indexes still to come stay valid.
        for (int i = memory_window_count() - 1; i >= 0; i--)
            xvt_vobj_destroy(memory_window_nth(i));
        // The busy mark belongs to the process and not to the fixture; left set, it would make the
        // next test's scrolls be refused.
        if (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        MemSim::TearDown();
    }

    // Opens a window and answers it (null when none opened).
    WINDOW Open(ADRT at, int rows, int columns, const char *type = "unsigned int", const char *mode = "x",
                int highlight = 0, int autoRefresh = 1) {
        // A new window goes to the end of the list, so the old count is its index. This holds
        // outside a drain; inside one the opening is queued, the count has not grown yet and the
        // answer is null.
        int before = memory_window_count();
        new_raw_data_window(at, type, mode, rows, columns, nullptr, autoRefresh, 2, highlight);
        return memory_window_count() == before + 1 ? memory_window_nth(before) : nullptr;
    }
    // Column 0 holds the row addresses and row 0 the headers, so element k of a window with n
    // columns is at column k % n + 1, row k / n + 1. In a window of four columns element 6 is at
    // column 3, row 2.
    static std::string Text(WINDOW w, int column, int row) {
        char buffer[CELL_TEXT_MAX];
        cell_get_text(cell_data_of_window(w), column, row, buffer);
        return buffer;
    }
    static std::string Title(WINDOW w) {
        auto *t = reinterpret_cast<const char *>(cell_get_attribute(cell_data_of_window(w), CELL_ATTR_TITLE));
        return t ? t : "";
    }
    // The text a window in mode "x" shows for a word: padded to six digits, so 5 gives "0x000005".
    static std::string Hex(uint32_t w) {
        char t[16];
        snprintf(t, sizeof t, "0x%06x", w);
        return t;
    }
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    // After a failed parse the test goes on with whatever address the untouched record gives.
    static ADRT AddressOf(const char *expression) {
        SER se{};
        EXPECT_EQ(ParseExpr(expression, &se, 0), 1) << expression;
        return AdrFValueSe(&se);
    }
    // Runs f while a drain is under way: what it queues waits for the drain.
    // The drain marks the interpreter busy, which refuses scrolls; f runs
    // as if a scroll had come in before, so its reads are still queued.
    static void InsideDrain(void (*f)(void *), void *data) {
        // The count stands first, so a pointer to the job is also a pointer to its count. The job
        // comes from calloc and goes through free, so no constructor or destructor runs and its
        // members must stay plain data.
        struct Job {
            RefCounted rc;
            void (*f)(void *);
            void *data;
        };
        auto *j = static_cast<Job *>(calloc(1, sizeof(Job)));
        j->rc.free_function = free;
        j->f = f;
        j->data = data;
        // Callers pass pointers to their own locals and look at the results right after this call,
        // so everything queued, by f too, has to be done when TMA_handler returns.
        TMA_handler(new_TMA_call([](void *arg, void *) {
            auto *job = static_cast<Job *>(arg);
            SetCmdInterpreterRdy();
            job->f(job->data);
            // Puts the mark back before the entry returns, since the drain that set it is still
            // running.
            SetCmdInterpreterBusy();
        }, j));
    }
};

TEST_F(MemWin, TitlesNumberTheWindowsWhileThereAreSeveral) {
    WINDOW a = Open(X(0x100), 2, 4);
    ASSERT_TRUE(a);
    EXPECT_EQ(Title(a), "Memory");
    WINDOW b = Open(X(0x200), 2, 4);
    ASSERT_TRUE(b);
    // Opening b also retitles a, which was open already and had no number.
    EXPECT_EQ(Title(a), "Memory #1");
    EXPECT_EQ(Title(b), "Memory #2");
    WINDOW c = Open(X(0x300), 2, 4);
    EXPECT_EQ(Title(c), "Memory #3");
    xvt_vobj_destroy(a);
    xvt_vobj_destroy(c);
    // b was opened second, but as the last one left it loses its number altogether.
    EXPECT_EQ(Title(b), "Memory");
}

TEST_F(MemWin, HeadersShowTheColumnStepOnceARead) {
    // An unsigned short takes one address here, so the headers count by one and the second row of
    // four columns starts at 0x104.
    WINDOW w = Open(X(0x100), 2, 4, "unsigned short", "x");
    ASSERT_TRUE(w);
    std::vector<std::string> header;
    for (int c = 0; c <= 4; c++)
        header.push_back(Text(w, c, 0));
    EXPECT_EQ(header, (std::vector<std::string>{" address ", " + 0", " + 1", " + 2", " + 3"}));
    EXPECT_EQ(Text(w, 0, 1), SbExprFAdr(X(0x100)));
    EXPECT_EQ(Text(w, 0, 2), SbExprFAdr(X(0x104)));
}

TEST_F(MemWin, BeforeItsFirstReadARecordKnowsNoColumnStep) {
    // The record is made without a window, so nothing queues a read for it and the column step
    // stays unknown.
    MemoryWindowData *d = memwin_new_window_data("unsigned short", "x", 2, 4);
    CellData *r = memory_window_new_data(d, 1, 0, 2);
    // With no window to hold the record, the test takes a reference itself and gives it up at the
    // end.
    increment_reference_count(r);
    char text[CELL_TEXT_MAX];
    cell_get_text(r, 2, 0, text);
    EXPECT_STREQ(text, " + ???");
    cell_get_text(r, 0, 1, text);
    EXPECT_STREQ(text, "---");
    release_reference(r);
}

TEST_F(MemWin, ARowBroughtInByAScrollShowsPlaceholdersUntilRead) {
    WINDOW w = Open(X(0x100), 2, 4);
    ASSERT_TRUE(w);
    struct Seen {
        std::string address, cell;
    } seen;
    // The texts are copied within the drain because the queued read replaces the placeholders
    // before InsideDrain returns. After the scroll the rows start at 0x104 and 0x108, and row 2 is
    // the one not read yet.
    InsideDrain(
        [](void *p) {
            auto *s = static_cast<Seen *>(p);
            new_raw_data_window(X(0x200), "unsigned int", "x", 2, 4, nullptr, 1, 2, 0);
            // Not open yet: its read waits behind this entry; the window
            // before it shows its row moved but unread.
            WINDOW first = memory_window_nth(0);
            memory_window_line_down(first);
            s->address = Text(first, 0, 2);
            s->cell = Text(first, 1, 2);
        },
        &seen);
    EXPECT_EQ(seen.address, "---");
    EXPECT_EQ(seen.cell, "---");
    // The opening requested inside the drain has been carried out by now, so the second window
    // counts.
    ASSERT_EQ(memory_window_count(), 2);
    // After the drain both rows are read.
    EXPECT_EQ(Text(w, 0, 2), SbExprFAdr(X(0x108)));
}

TEST_F(MemWin, OneRowDownReadsOnlyTheNewRow) {
    // Forty words are the 32 the window shows at first and the 8 of the row the scroll brings in.
    for (uint32_t i = 0; i < 40; i++)
        PutWord(X(0x100 + i), 0x1000 + i);
    WINDOW w = Open(X(0x100), 4, 8, "int");
    ASSERT_TRUE(w);
    // Drops the reads made by the opening, so that the count checked below is that of the scroll.
    Reads();
    memory_window_line_down(w);
    // Each row holds 8 addresses and the window has moved by one of them: row r, which started at
    // 0x100 + 8 * (r - 1), now starts at 0x100 + 8 * r. Row 4 therefore begins with word 32 and
    // ends with word 39.
    for (int r = 1; r <= 4; r++)
        EXPECT_EQ(Text(w, 0, r), SbExprFAdr(X(0x100 + 8 * (uint32_t)r))) << r;
    EXPECT_EQ(Text(w, 1, 4), Hex(0x1000 + 32));
    EXPECT_EQ(Text(w, 8, 4), Hex(0x1000 + 39));
    // Eight elements are new; a bound of two leaves no room for a read per element.
    EXPECT_LE(Reads(), 2);
    MemoryWindowData *d = memory_window_data(w);
    // The elements kept from before must have moved along in the array with their rows: element 0
    // is now at 0x108, where element 8 was.
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(d->elements[i].address, X(0x108 + (uint32_t)i)) << i;
    memory_window_line_up(w);
    EXPECT_EQ(Text(w, 0, 1), SbExprFAdr(X(0x100)));
    EXPECT_EQ(Text(w, 1, 1), Hex(0x1000));
}

TEST_F(MemWin, TwoQueuedRowsDownBothFillIn) {
    for (uint32_t i = 0; i < 24; i++)
        PutWord(X(0x100 + i), 0x2000 + i);
    WINDOW w = Open(X(0x100), 2, 4);
    ASSERT_TRUE(w);
    // The row at 0x108 comes in as row 2, and the second scroll moves it up to row 1 before its
    // read has run. A read that filled the position it was queued for would leave row 1 unread or
    // put its words in the wrong row.
    InsideDrain([](void *p) {
        WINDOW win = static_cast<WINDOW>(p);
        memory_window_line_down(win);
        memory_window_line_down(win);
    }, w);
    EXPECT_EQ(Text(w, 0, 1), SbExprFAdr(X(0x108)));
    EXPECT_EQ(Text(w, 0, 2), SbExprFAdr(X(0x10C)));
    for (int c = 1; c <= 4; c++) {
        EXPECT_EQ(Text(w, c, 1), Hex(0x2008 + (uint32_t)c - 1));
        EXPECT_EQ(Text(w, c, 2), Hex(0x200C + (uint32_t)c - 1));
    }
}

TEST_F(MemWin, APageMovesOneRowLessThanTheVisibleRows) {
    WINDOW w = Open(X(0x100), 16, 2);
    ASSERT_TRUE(w);
    int lastColumn = -1, lastRow = -1;
    // How many rows are visible depends on the size the window got, so the expected distance is
    // worked out from the limits instead of being fixed.
    cell_limits(w, &lastColumn, &lastRow);
    // Kept between 1 and the 16 rows there are. A page keeps one visible row in sight but moves by
    // at least one: with 10 visible rows it moves 9, and at two addresses a row the first one
    // shows 0x112.
    int k = lastRow < 1 ? 1 : lastRow > 16 ? 16 : lastRow;
    int moved = k > 1 ? k - 1 : 1;
    memory_window_page_down(w);
    EXPECT_EQ(Text(w, 0, 1), SbExprFAdr(X(0x100 + 2 * (uint32_t)moved)));
    EXPECT_EQ(Text(w, 0, 16), SbExprFAdr(X(0x100 + 2 * (uint32_t)(moved + 15))));
    memory_window_page_up(w);
    EXPECT_EQ(Text(w, 0, 1), SbExprFAdr(X(0x100)));
}

TEST_F(MemWin, ReturnWritesTheValueAsAnAssignment) {
    WINDOW w = Open(X(0x300), 2, 4);
    ASSERT_TRUE(w);
    // Column 2 of row 1 is the second element, at 0x301. The edit field is put there first,
    // because the test also checks that it has not moved after the write.
    cell_move_editfield(w, 2, 1, 2);
    memory_window_commit_edit(w, 2, 1, "5", 2);
    EXPECT_EQ(Word(X(0x301)), 5u);
    EXPECT_EQ(Text(w, 2, 1), Hex(5));
    CellData *r = cell_data_of_window(w);
    EXPECT_EQ(r->edit_column, 2);
    EXPECT_EQ(r->edit_row, 1);
}

TEST_F(MemWin, AWriteIsShownChangedInAnotherWindowOfTheAddress) {
    PutWord(X(0x302), 1);
    WINDOW w = Open(X(0x300), 2, 4);
    WINDOW other = Open(X(0x302), 1, 2, "unsigned int", "x", 1);
    ASSERT_TRUE(w && other);
    // The colour callback is taken from its slot and called directly with the window's data, so
    // colours can be compared without a paint.
    auto fore = reinterpret_cast<CellColorCb>(cell_call_back_slot(cell_data_of_window(other), CELL_CB_TEXT_COLOR)->function);
    void *data = memory_window_data(other);
    // Taken before the write, as the colour of an unchanged cell. Cell 2 at 0x303 must still have
    // it afterwards, which shows that just the written element is marked.
    COLOR normal = fore(1, 1, data);
    // Column 3 of row 1 is 0x302 in this window, the address of the first cell in the other one.
    memory_window_commit_edit(w, 3, 1, "0x77", 2);
    EXPECT_EQ(Text(other, 1, 1), Hex(0x77));
    EXPECT_EQ(fore(1, 1, memory_window_data(other)), gui_color("rawdata", "selection.itemtext"));
    EXPECT_EQ(fore(2, 1, memory_window_data(other)), normal);
}

TEST_F(MemWin, TabInTheLastCellWritesScrollsAndGoesToTheNewLastRow) {
    WINDOW w = Open(X(0x300), 2, 4);
    ASSERT_TRUE(w);
    cell_move_editfield(w, 4, 2, 2);
    // The last cell is 0x307. After the write the window moves by a row, so the 9 is now in row 1,
    // and the edit field goes to the first column of the new row 2.
    memory_window_commit_edit(w, 4, 2, "9", 3);
    EXPECT_EQ(Word(X(0x307)), 9u);
    EXPECT_EQ(Text(w, 0, 1), SbExprFAdr(X(0x304)));
    EXPECT_EQ(Text(w, 4, 1), Hex(9));
    CellData *r = cell_data_of_window(w);
    EXPECT_EQ(r->edit_column, 1);
    EXPECT_EQ(r->edit_row, 2);
}

TEST_F(MemWin, ReturnOnAnUnreadCellDoesNothing) {
    PutWord(X(0x308), 3);
    WINDOW w = Open(X(0x300), 2, 4);
    ASSERT_TRUE(w);
    InsideDrain([](void *p) {
        WINDOW win = static_cast<WINDOW>(p);
        memory_window_line_down(win);
        // The scroll has just made row 2 start at 0x308 and its read is still queued, so the cell
        // holds no value to edit. The 3 in memory must survive.
        memory_window_commit_edit(win, 1, 2, "8", 2);
    }, w);
    EXPECT_EQ(Word(X(0x308)), 3u);
}

// The events a long read pumps close its window: the read stops showing
// elements and its completion finds no window.
TEST_F(MemWin, AWindowClosedByTheEventsItsReadPumpsIsLeftAlone) {
    WINDOW w = Open(X(0x600), 10, 10);
    ASSERT_TRUE(w);
    // The hook is a plain function pointer whose lambda can capture nothing, so the window is
    // handed over in a static.
    static WINDOW closing;
    closing = w;
    void (*saved)(void) = tma_events_pump;
    uint64_t (*savedClock)(void) = tma_clock_ns;
    tma_events_pump = [] {
        if (closing && xvt_win_is_valid(closing))
            xvt_vobj_destroy(closing);
        // Cleared on the first call, so later pumps of the same read do not touch the closed
        // window.
        closing = nullptr;
    };
    // Every element takes a whole pump interval.
    static uint64_t now;
    tma_clock_ns = [] { return now += TMA_PUMP_INTERVAL_NS; };
    Boxes();
    refresh_data_window(w, nullptr);
    // Both hooks are globals and go back before the checks; later tests would otherwise run with a
    // clock that jumps and a pump meant for this window.
    tma_events_pump = saved;
    tma_clock_ns = savedClock;
    EXPECT_EQ(memory_window_count(), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MemWin, AnAddressTypedIntoRowThreeMovesTheRowsAroundIt) {
    WINDOW w = Open(X(0x300), 4, 2);
    ASSERT_TRUE(w);
    ADRT table = AddressOf("&g_table");
    // With two columns a row spans two addresses, so the two rows above the typed one start 4
    // before the table and the row below starts 2 after it.
    memory_window_commit_edit(w, 0, 3, "&g_table", 2);
    EXPECT_EQ(Text(w, 0, 3), SbExprFAdr(table));
    EXPECT_EQ(Text(w, 0, 1), SbExprFAdr(AdrtAddOffset(table, -4)));
    EXPECT_EQ(Text(w, 0, 4), SbExprFAdr(AdrtAddOffset(table, 2)));
}

TEST_F(MemWin, TextsLongerThanTheExpressionsHoldAreRefused) {
    WINDOW w = Open(X(0x300), 1, 2);
    ASSERT_TRUE(w);
    PutWord(X(0x300), 4);
    Boxes();
    // Without the length limit this would be a valid 1 followed by blanks, so a text that was
    // merely cut off would show up as a written 1 instead of the 4.
    std::string longValue = "1" + std::string(200, ' ');
    memory_window_commit_edit(w, 1, 1, longValue.c_str(), 2);
    std::string longAddress = std::string(201, '(');
    memory_window_commit_edit(w, 0, 1, longAddress.c_str(), 2);
    EXPECT_EQ(Word(X(0x300)), 4u);
    // One box for the value and one for the address.
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Text(w, 0, 1), SbExprFAdr(X(0x300)));
}

TEST_F(MemWin, OverlapOfAddressRanges) {
    // Each range includes its start and excludes its end, so ranges that just touch do not
    // overlap. Offsets wrap at 24 bits: 0xFFFFFE to 0x2 covers 0xFFFFFE, 0xFFFFFF, 0 and 1, and so
    // meets the range from 1 to 2 but not the one from 5 to 6.
    struct Case {
        uint32_t a, b, c, d;
        int overlap;
    } cases[] = {
        {0x10, 0x11, 0x10, 0x11, 1}, {0x10, 0x11, 0x11, 0x12, 0}, {0x10, 0x20, 0x1F, 0x21, 1},
        {0x10, 0x20, 0x08, 0x10, 0}, {0xFFFFFF, 0x0, 0xFFFFFF, 0x0, 1}, {0xFFFFFE, 0x2, 0x1, 0x2, 1},
        {0xFFFFFE, 0x2, 0x5, 0x6, 0},  {0x5, 0x6, 0xFFFFFE, 0x2, 0},  {0x1, 0x2, 0xFFFFFE, 0x2, 1},
    };
    for (const Case &k : cases)
        EXPECT_EQ(address_ranges_overlap(X(k.a), X(k.b), X(k.c), X(k.d)), k.overlap)
            << std::hex << k.a << " " << k.b << " " << k.c << " " << k.d;
    // Equal offsets in different memories are different addresses.
    EXPECT_EQ(address_ranges_overlap(X(1), X(2), Y(1), Y(2)), 0);
}

TEST_F(MemWin, CoverageHighlightingWithoutCoverageIsOffAndItsToggleAbsent) {
    if (CoverageAvailable())
        GTEST_SKIP() << "the instrument records coverage";
    WINDOW w = Open(X(0x100), 1, 2, "unsigned int", "x", 3);
    ASSERT_TRUE(w);
    // The opening asked for mode 3; the window still opens, with highlighting turned off.
    EXPECT_EQ(memory_window_options(w)->highlight, 0);
    CellData *r = cell_data_of_window(w);
    EXPECT_EQ(cell_get_toggle_button_state(r, 602), 0);
    // A button that is there answers something other than 0, which gives the 0 for the absent one
    // its meaning.
    EXPECT_NE(cell_get_toggle_button_state(r, 604), 0);
}

TEST_F(MemWin, ACoverageColourThatIsNoNumberDrawsBlack) {
    WINDOW w = Open(X(0x100), 1, 2);
    ASSERT_TRUE(w);
    data_window_set_attribute(w, 5, 3);
    MemoryWindowData *d = memory_window_data(w);
    // The coverage is put into the elements by hand, so the test needs no instrument that records
    // it. The value 1 takes the "x" colour and 8 the "rwx" colour.
    d->elements[0].coverage = 1;
    d->elements[1].coverage = 8;
    auto fore = reinterpret_cast<CellColorCb>(cell_call_back_slot(cell_data_of_window(w), CELL_CB_TEXT_COLOR)->function);
    // Set after the window was opened, so the callback has to look the colours up when it is
    // called.
    SetRes("coverage_color_x_fore", "blue");
    SetRes("coverage_color_rwx_fore", "255");
    EXPECT_EQ(fore(1, 1, d), (COLOR)COLOR_BLACK);
    EXPECT_EQ(fore(2, 1, d), (COLOR)255);
}

TEST_F(MemWin, ChangesOfAnExecutionAreHighlightedUntilTheNextRefresh) {
    PutWord(X(0x400), 1);
    PutWord(X(0x401), 1);
    WINDOW changes = Open(X(0x400), 1, 2, "unsigned int", "x", 1);
    WINDOW accumulates = Open(X(0x400), 1, 2, "unsigned int", "x", 2);
    ASSERT_TRUE(changes && accumulates);
    auto fore = reinterpret_cast<CellColorCb>(
        cell_call_back_slot(cell_data_of_window(changes), CELL_CB_TEXT_COLOR)->function);
    COLOR changed = gui_color("rawdata", "selection.itemtext");
    // The callback of the first window serves both, as it judges by the data it is handed and not
    // by the window it was taken from.
    auto shown = [&](WINDOW w) {
        return std::vector<bool>{fore(1, 1, memory_window_data(w)) == changed,
                                 fore(2, 1, memory_window_data(w)) == changed};
    };
    // The target ran and changed the first word.
    something_has_been_executed();
    PutWord(X(0x400), 2);
    refresh_all_data_windows(0);
    EXPECT_EQ(shown(changes), (std::vector<bool>{true, false}));
    EXPECT_EQ(shown(accumulates), (std::vector<bool>{true, false}));
    // A second refresh without a run in between: the change is old now,
    // except for the window that accumulates from its snapshot.
    refresh_all_data_windows(0);
    EXPECT_EQ(shown(changes), (std::vector<bool>{false, false}));
    EXPECT_EQ(shown(accumulates), (std::vector<bool>{true, false}));
}

TEST_F(MemWin, OnlyAutomaticWindowsFollowAStop) {
    PutWord(X(0x500), 1);
    WINDOW follows = Open(X(0x500), 1, 1, "unsigned int", "x", 0, 1);
    WINDOW stays = Open(X(0x500), 1, 1, "unsigned int", "x", 0, 0);
    ASSERT_TRUE(follows && stays);
    PutWord(X(0x500), 2);
    // The argument 1 refreshes as a stop does and passes over the window opened without automatic
    // refresh; the 0 below reaches that one too.
    refresh_all_data_windows(1);
    EXPECT_EQ(Text(follows, 1, 1), Hex(2));
    EXPECT_EQ(Text(stays, 1, 1), Hex(1));
    refresh_all_data_windows(0);
    EXPECT_EQ(Text(stays, 1, 1), Hex(2));
}

TEST_F(MemWin, AWindowClosedWhileItsReadIsQueuedDropsItSilently) {
    WINDOW w = Open(X(0x500), 2, 2);
    ASSERT_TRUE(w);
    Boxes();
    // A refresh, a scroll and an edit are requested before the window goes, so their work comes up
    // when it no longer exists. None of it may open a box.
    InsideDrain([](void *p) {
        WINDOW win = static_cast<WINDOW>(p);
        refresh_data_window(win, nullptr);
        memory_window_line_down(win);
        memory_window_commit_edit(win, 1, 1, "3", 2);
        xvt_vobj_destroy(win);
    }, w);
    EXPECT_EQ(memory_window_count(), 0);
    EXPECT_TRUE(Boxes().empty());
}

// Random reads, writes, scrolls and closes on three windows, some requested
// while a drain runs: no completion touches a closed window (the
// sanitizers watch), every open window ends showing the memory as it is,
// and every write lands once.
TEST_F(MemWin, RandomWorkOnThreeWindowsEndsConsistent) {
    // The fixed seed gives the same steps in every run, so a failure can be repeated.
    std::mt19937 rng(87);
    const uint32_t base = 0x700;
    std::vector<uint32_t> model(64);
    for (uint32_t i = 0; i < model.size(); i++) {
        model[i] = 0x100 + i;
        PutWord(X(base + i), model[i]);
    }
    WINDOW wins[3] = {};
    // The windows start side by side, at 0x700, 0x708 and 0x710 with eight elements each. Scrolls
    // then make them overlap, so that a write in one has to reach another.
    auto open = [&](int i) { wins[i] = Open(X(base + 8 * (uint32_t)i), 2, 4); };
    for (int i = 0; i < 3; i++)
        open(i);
    struct Step {
        MemWin *self;
        WINDOW *wins;
        std::vector<uint32_t> *model;
        int op, which, cell;
        uint32_t value;
    };
    auto act = [](void *p) {
        auto *s = static_cast<Step *>(p);
        WINDOW w = s->wins[s->which];
        if (!w)
            return;
        switch (s->op) {
        case 0: refresh_data_window(w, nullptr); break;
        case 1: memory_window_line_down(w); break;
        case 2: memory_window_line_up(w); break;
        case 3: {
            MemoryWindowData *d = memory_window_data(w);
            const MemoryElement &e = d->elements[s->cell];
            uint32_t off = OffsetFAdrt(e.address);
            // Scrolling can take a window past the 64 words the model covers; edits out there are
            // left out, as the model could not check them.
            if (e.offset != 0 || off < 0x700 || off >= 0x700 + 64)
                break;
            char text[16];
            snprintf(text, sizeof text, "%u", s->value);
            // Turns the element's index into its cell: 6 becomes column 3, row 2. Each round's
            // work is finished before the next begins, so the cell has been read, the edit is not
            // refused and the model can take the value right away.
            memory_window_commit_edit(w, s->cell % 4 + 1, s->cell / 4 + 1, text, 2);
            (*s->model)[off - 0x700] = s->value;
            break;
        }
        case 4:
            xvt_vobj_destroy(w);
            // A null entry marks the window as closed; a later round that picks it opens it again
            // instead of doing its step.
            s->wins[s->which] = nullptr;
            break;
        }
    };
    for (int round = 0; round < 200; round++) {
        // Braces evaluate their entries from left to right, so the random numbers go to the same
        // members with every compiler.
        Step st{this, wins, &model, (int)(rng() % 5), (int)(rng() % 3), (int)(rng() % 8), (uint32_t)(rng() % 0x1000)};
        if (!wins[st.which]) {
            open(st.which);
            continue;
        }
        if (rng() % 2)
            InsideDrain(act, &st);
        else
            act(&st);
    }
    // Memory is compared with the model first: if a write was lost or landed elsewhere, the test
    // stops before it blames the windows.
    for (uint32_t i = 0; i < model.size(); i++)
        ASSERT_EQ(Word(X(base + i)), model[i]) << i;
    for (WINDOW w : wins) {
        if (!w)
            continue;
        refresh_data_window(w, nullptr);
        MemoryWindowData *d = memory_window_data(w);
        for (int k = 0; k < d->rows * d->columns; k++) {
            const MemoryElement &e = d->elements[k];
            ASSERT_EQ(e.offset, 0);
            uint32_t off = OffsetFAdrt(e.address);
            // Elements that were scrolled out of the modelled words have no expected text.
            if (off >= base && off < base + 64) {
                EXPECT_EQ(std::string(e.text), Hex(model[off - base])) << std::hex << off;
            }
        }
    }
}

}  // namespace
