// The terminal emulator without a window: bytes written to the screen, the
// parser's sequences, the dirty spans, key translation into the keyboard
// buffer, resize and reset. Every screen below is worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "gui/datawin/vt.h"

namespace {

// What the hooks were asked, in order.
struct Recorder {
    int beeps = 0;
    int repaints = 0;
    int view_homes = 0;
    int resized = 0;
    std::vector<int> rows_drawn;
    std::vector<std::string> messages;
    std::string draws;          // c0/c1 cursor, d dirty spans, in order
    std::vector<std::vector<int>> spans_at_draw;  // row, first, last triples
    int allocs_left = -1;       // -1: every allocation succeeds
};
// The hooks receive nothing but the TerminalData, so they reach their recorder through this
// pointer. Each Term points it at its own recorder: while two are alive, the one built last
// receives the calls of both.
Recorder *vRec = nullptr;

void rec_beep(TerminalData *) { vRec->beeps++; }
void rec_draw_row(TerminalData *, int row) { vRec->rows_drawn.push_back(row); }
void rec_draw_cursor(TerminalData *, int with) { vRec->draws += with ? "c1" : "c0"; }
void rec_repaint(TerminalData *) { vRec->repaints++; }
void rec_resized(TerminalData *) { vRec->resized++; }
void rec_view_home(TerminalData *) { vRec->view_homes++; }
void rec_message(TerminalData *, const char *text) { vRec->messages.push_back(text); }
// Reads the spans at the moment the emulator asks for the drawing, because a later look from the
// test could find them cleared or grown. Rows without a span are left out of the triples.
void rec_draw_dirty(TerminalData *t)
{
    vRec->draws += "d";
    std::vector<int> spans;
    for (int r = 0; r < t->rows; r++) {
        int first, last;
        if (vio_get_dirty_span(t, r, &first, &last))
            spans.insert(spans.end(), {r, first, last});
    }
    vRec->spans_at_draw.push_back(spans);
}
// Counts successful allocations down and then stays at 0. With allocs_left at 2, two calls succeed
// and the third and all later ones return null, until a test sets the field again.
void *rec_alloc(size_t size)
{
    if (vRec->allocs_left == 0)
        return nullptr;
    if (vRec->allocs_left > 0)
        vRec->allocs_left--;
    return malloc(size);
}

// Entries are matched to the members of TerminalHooks by position. Several recorders share one
// signature, so two of them swapped would still compile and merely record under the wrong name.
const TerminalHooks kHooks = {rec_beep,    rec_draw_row,  rec_draw_dirty, rec_draw_cursor, rec_repaint,
                              rec_resized, rec_view_home, rec_message,    rec_alloc};

// A terminal of rows x columns with the recording hooks.
struct Term {
    Recorder rec;
    TerminalData t{};

    // The hooks have to be in place before vio_screen_init, since the keyboard buffer already
    // comes from the alloc hook. The screen itself gets its size from the resize that follows.
    Term(int rows = 24, int columns = 80)
    {
        vRec = &rec;
        t.hooks = &kHooks;
        EXPECT_EQ(vio_screen_init(&t), 0);
        EXPECT_EQ(vio_resize_screen(&t, rows, columns, 0, 0), 0);
        // Drops what the setup itself recorded, so a test counts from zero. The assignment keeps
        // the object's address, which leaves vRec valid.
        rec = Recorder();
    }
    // The screen is freed while vRec still points at the recorder, because a hook called with a
    // null vRec would dereference it.
    ~Term()
    {
        vio_screen_free(&t);
        vRec = nullptr;
    }
    void out(const std::string &bytes)
    {
        // Going through unsigned char keeps high bytes positive: "\xff" arrives as 255 even where
        // plain char is signed.
        for (unsigned char b : bytes)
            vio_output_char(&t, b);
    }
    void keys(const std::vector<int> &codes)
    {
        for (int k : codes)
            vio_process_key(&t, k);
    }
    std::string row(int r) const
    {
        // The cells lie row after row in one block, so row r starts at r * columns. In a screen of
        // 10 columns, row 2 begins at cell 20.
        std::string s(t.chars + static_cast<size_t>(r) * t.columns, static_cast<size_t>(t.columns));
        // For a blank row the search returns npos, and npos + 1 wraps to 0, which gives an empty
        // string. Blanks written at the end of a row therefore look the same as cells left
        // untouched.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // Trimmed rows from the top, up to the last row that is not blank.
    std::vector<std::string> screen() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r < t.rows; r++)
            rows.push_back(row(r));
        // Blank rows above the last text stay as empty strings, so an index in the result is still
        // the screen row. A wholly blank screen gives an empty vector.
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows;
    }
    uint16_t attr(int r, int c) const { return t.attrs[static_cast<size_t>(r) * t.columns + c]; }
    // The length comes from kbd_count and not from a terminator, so a NUL sent by a key counts as
    // a byte like the others.
    std::string kbd() const { return std::string(reinterpret_cast<const char *>(t.kbd), static_cast<size_t>(t.kbd_count)); }
};

// Kept as a string of its own because a hex escape takes in every hex digit after it: "\x1bEc"
// would be read as one oversized character, not as escape, E, c.
const std::string ESC = "\x1b";

// The members with defaults come last, so a case names them only as far as it needs to. To set
// rows and cols it must also spell out format, wrap and map_lf before them.
struct ScreenCase {
    const char *name;
    std::string bytes;
    std::vector<std::string> screen;
    // Counted from 0, while the sequences count from 1: after "[5;10H" the cursor is expected at
    // 4, 9.
    int row, col;
    int format = VIO_FORMAT_VT100;
    int wrap = 0;
    int map_lf = 0;
    int rows = 24, cols = 80;
};

std::string rep(int n, char c) { return std::string(static_cast<size_t>(n), c); }

// A 24-row screen whose last row alone holds text.
std::vector<std::string> last_row_only(const std::string &text)
{
    // Twenty-three empty strings put the text at index 23, so the result fits cases that keep the
    // default 24 rows.
    std::vector<std::string> rows(23);
    rows.push_back(text);
    return rows;
}

// Built when the program starts, in order of definition, so ESC and the helper functions have to
// stand above it. Control characters are shown in two columns, which matters when counting: in
// kept_text_is_ten_bytes the escape, the bracket and eight digits are kept, ten bytes, but the
// escape appears as ^[ and the cursor ends at column 11. In wrap_on_fills_next_row, 100 characters
// fill the 80 columns of row 0 and leave 20 for row 1.
const std::vector<ScreenCase> kScreenCases = {
    // Cursor position and moves.
    {"position", ESC + "[5;10H", {}, 4, 9},
    {"home", ESC + "[5;10H" + ESC + "[H", {}, 0, 0},
    {"home_empty_params", ESC + "[5;10H" + ESC + "[;H", {}, 0, 0},
    {"position_clamped", ESC + "[999;999H", {}, 23, 79},
    // A row alone is no position the parser knows.
    {"position_row_only_shown", ESC + "[7H", {"^[[7H"}, 0, 5},
    {"up_zero_is_one", ESC + "[5;3H" + ESC + "[0A", {}, 3, 2},
    {"up_default", ESC + "[5;3H" + ESC + "[A", {}, 3, 2},
    {"down_right_left", ESC + "[B" + ESC + "[3C" + ESC + "[D", {}, 1, 2},
    {"up_stops_at_top", ESC + "[3;1H" + ESC + "[9A", {}, 0, 0},
    {"right_stops_at_edge", ESC + "[200C", {}, 0, 79},
    // A long digit run saturates instead of wrapping round to 2.
    {"count_saturates", ESC + "[4294967298B", {}, 23, 0},
    {"huge_position", ESC + "[99999999999999999999;4294967306H", {}, 23, 79},
    // Insert, delete, lines.
    {"insert_zero_changes_nothing", "abc\r" + ESC + "[0@", {"abc"}, 0, 0},
    {"insert_one", "abc\r" + ESC + "[@", {" abc"}, 0, 0},
    {"insert_capped_at_row", "abc\b\b" + ESC + "[99999999@", {"a"}, 0, 1},
    {"insert_in_last_column_nothing", rep(79, 'x') + "y" + ESC + "[1;80H" + ESC + "[@", {rep(79, 'x') + "y"}, 0, 79},
    {"delete_two", "abcdef\r" + ESC + "[2P", {"cdef"}, 0, 0},
    {"delete_capped", "abcdef\r" + ESC + "[99999999P", {}, 0, 0},
    {"insert_line_zero_changes_nothing", "abc" + ESC + "[0L", {"abc"}, 0, 3},
    {"insert_line", "abc\r\ndef" + ESC + "[H" + ESC + "[L", {"", "abc", "def"}, 0, 0},
    {"insert_line_on_last_row_nothing", ESC + "[24;1Hxyz" + ESC + "[L", last_row_only("xyz"), 23, 3},
    {"insert_lines_capped", "a\r\nb\r\nc" + ESC + "[H" + ESC + "[99999999L", {}, 0, 0},
    {"delete_line", "a\r\nb\r\nc" + ESC + "[H" + ESC + "[M", {"b", "c"}, 0, 0},
    {"delete_lines_capped", "a\r\nb\r\nc" + ESC + "[2;1H" + ESC + "[99999999M", {"a"}, 1, 0},
    // Erase.
    {"erase_below", "abc\r\ndef\r\nghi" + ESC + "[2;2H" + ESC + "[J", {"abc", "d"}, 1, 1},
    {"erase_above", "abc\r\ndef\r\nghi" + ESC + "[2;2H" + ESC + "[1J", {"", "  f", "ghi"}, 1, 1},
    {"erase_all", "abc\r\ndef\r\nghi" + ESC + "[2J", {}, 2, 3},
    {"erase_unknown_shown", "ab" + ESC + "[3J", {"ab^[[3J"}, 0, 7},
    {"erase_line_right", "abcdef" + ESC + "[1;3H" + ESC + "[K", {"ab"}, 0, 2},
    {"erase_line_left", "abcdef" + ESC + "[1;3H" + ESC + "[1K", {"   def"}, 0, 2},
    {"erase_line_all", "abc\r\ndef" + ESC + "[2K", {"abc"}, 1, 3},
    // Writing, wrapping, control characters.
    {"wrap_off_overwrites_last", rep(99, 'a') + "Z", {rep(79, 'a') + "Z"}, 0, 79},
    {"wrap_on_fills_next_row", rep(99, 'a') + "Z", {rep(80, 'a'), rep(19, 'a') + "Z"}, 1, 20, VIO_FORMAT_VT100, 1},
    {"wrap_turned_on", ESC + "[?7h" + rep(81, 'a'), {rep(80, 'a'), "a"}, 1, 1},
    {"wrap_turned_off", ESC + "[?7l" + rep(81, 'a'), {rep(80, 'a')}, 0, 79, VIO_FORMAT_VT100, 1},
    {"cr_clears_pending_wrap", rep(80, 'a') + "\rx", {"x" + rep(79, 'a')}, 0, 1, VIO_FORMAT_VT100, 1},
    {"nul_and_form_feed_are_dots", std::string("a\0b\fc\x01", 6), {"a.b.c."}, 0, 6},
    {"backspace", "ab\bc", {"ac"}, 0, 2},
    {"backspace_at_column_0", "\ba", {"a"}, 0, 1},
    {"tab", "a\tb", {"a       b"}, 0, 9},
    {"tab_stops_at_last_column", "\t\t\tx", {"         x"}, 0, 9, VIO_FORMAT_VT100, 0, 0, 3, 10},
    {"bel_writes_nothing", "a\ab", {"ab"}, 0, 2},
    {"lf_keeps_column", "ab\ncd", {"ab", "  cd"}, 1, 4},
    {"lf_mapped_to_newline", "ab\ncd", {"ab", "cd"}, 1, 2, VIO_FORMAT_VT100, 0, 1},
    {"scroll_up", "a\r\nb\r\nc\r\nd", {"b", "c", "d"}, 2, 1, VIO_FORMAT_VT100, 0, 0, 3, 10},
    {"index", "ab" + ESC + "Dc", {"ab", "  c"}, 1, 3},
    {"next_line", "ab" + ESC + "Ec", {"ab", "c"}, 1, 1},
    {"reverse_index_scrolls_down", "a\r\nb\r\nc" + ESC + "[H" + ESC + "M", {"", "a", "b"}, 0, 0, VIO_FORMAT_VT100, 0, 0, 3, 10},
    {"reverse_index_moves_up", "a\r\nb" + ESC + "M", {"a", "b"}, 0, 1},
    // Sequences that are not known are shown.
    {"unknown_final", ESC + "[99z", {"^[[99z"}, 0, 6},
    {"lf_inside_sequence", ESC + "[1\n", {"^[[1^J"}, 0, 6},
    {"unknown_escape", ESC + "x", {"^[x"}, 0, 3},
    {"unknown_private", ESC + "[?99l", {"^[[?99l"}, 0, 7},
    {"unknown_mode", ESC + "[5h", {"^[[5h"}, 0, 5},
    {"kept_text_is_ten_bytes", ESC + "[1234567890z", {"^[[12345678"}, 0, 11},
    {"long_private_form_accepted", ESC + "[1,2?3h", {}, 0, 0},
    {"long_private_form_other_final", ESC + "[1,2?3l", {"^[[1,2?3l"}, 0, 9},
    {"escape_inside_sequence_shown", ESC + "[" + ESC + "[Ax", {"^[[^[[Ax"}, 0, 8},
    // Output formats.
    {"decimal", "A", {"d065"}, 0, 5, VIO_FORMAT_DECIMAL},
    {"decimal_high", "\xff\n", {"d255 d010"}, 0, 10, VIO_FORMAT_DECIMAL},
    {"octal", "A\x80\xff", {"o101 o200 o377"}, 0, 15, VIO_FORMAT_OCTAL},
    {"hexadecimal", "A\x1b\xff", {"0x41 0x1b 0xff"}, 0, 15, VIO_FORMAT_HEXADECIMAL},
    {"control_codes", "\r\x80\x7f" + ESC + "[Aa\xff", {"^M\\x80\\x7f^[[Aa\\xff"}, 0, 19, VIO_FORMAT_CONTROL_CODES},
    {"control_codes_no_line_break", "a\r\nb", {"a^M^Jb"}, 0, 6, VIO_FORMAT_CONTROL_CODES},
    {"codes_wrap_like_text", "AB", {"0x41 0x", "42"}, 1, 3, VIO_FORMAT_HEXADECIMAL, 1, 0, 2, 7},
};

// GoogleTest finds this overload by argument type, so it has to live in the namespace of
// ScreenCase. A failure then prints the case's name.
void PrintTo(const ScreenCase &c, std::ostream *os) { *os << c.name; }

class ScreenTable : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTable, ShowsTheScreenAndCursor)
{
    const ScreenCase &c = GetParam();
    // The size goes through the constructor, while the modes are set straight in the emulator's
    // data before the first byte, so no sequence is needed to reach them.
    Term term(c.rows, c.cols);
    term.t.output_format = c.format;
    term.t.auto_wrap = c.wrap;
    term.t.map_linefeed = c.map_lf;
    term.out(c.bytes);
    EXPECT_EQ(term.screen(), c.screen);
    EXPECT_EQ(term.t.cursor_row, c.row);
    EXPECT_EQ(term.t.cursor_col, c.col);
    // Back in state 0 means that no sequence is left half read; the line after it checks that
    // plain output sent nothing to the keyboard buffer.
    EXPECT_EQ(term.t.state, 0);
    EXPECT_EQ(term.t.kbd_count, 0);
}

// The case name becomes part of the test name, so names must be unique within the table and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Emulator, ScreenTable, ::testing::ValuesIn(kScreenCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct AttrCase {
    const char *name;
    std::string bytes;
    uint16_t attribute;
};

// Codes in a list take effect from left to right. In "1;0;4" bold is set, 0 clears it and 4 sets
// underline, so underline alone remains. An empty parameter counts as 0, which is why "1;" ends
// with no attribute.
const std::vector<AttrCase> kAttrCases = {
    {"bold_underline_reverse", ESC + "[1;4;7m", VIO_BOLD | VIO_UNDERLINE | VIO_REVERSE},
    {"empty_last_clears", ESC + "[1;4;7m" + ESC + "[1;m", 0},
    {"colour_changes_nothing", ESC + "[1m" + ESC + "[31m", VIO_BOLD},
    {"bare_m_clears", ESC + "[5m" + ESC + "[m", 0},
    {"semicolon_m_clears", ESC + "[5m" + ESC + "[;m", 0},
    {"pair", ESC + "[5;8m", VIO_BLINK | VIO_CONCEALED},
    {"list_of_four", ESC + "[1;4;5;7m", VIO_BOLD | VIO_UNDERLINE | VIO_BLINK | VIO_REVERSE},
    {"list_of_five", ESC + "[1;4;5;7;8m", VIO_BOLD | VIO_UNDERLINE | VIO_BLINK | VIO_REVERSE | VIO_CONCEALED},
    {"clears_in_list", ESC + "[1;4;7;22m", VIO_UNDERLINE | VIO_REVERSE},
    {"each_cleared", ESC + "[1;4;5;7;8m" + ESC + "[22;24m" + ESC + "[25;27;28m", 0},
    {"zero_in_list_clears_before", ESC + "[1;0;4m", VIO_UNDERLINE},
    {"huge_code_nothing", ESC + "[7m" + ESC + "[99999999m", VIO_REVERSE},
};

void PrintTo(const AttrCase &c, std::ostream *os) { *os << c.name; }

class AttrTable : public ::testing::TestWithParam<AttrCase> {};

TEST_P(AttrTable, SetsTheCurrentAttribute)
{
    Term term;
    term.out(GetParam().bytes);
    EXPECT_EQ(term.t.attribute, GetParam().attribute);
    // A sequence the parser does not know would be shown as text, so a blank screen proves that
    // each of these was taken as a sequence.
    EXPECT_EQ(term.screen(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Emulator, AttrTable, ::testing::ValuesIn(kAttrCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Emulator, CellsTakeTheAttributeTheyWereWrittenWith)
{
    Term term;
    term.out(ESC + "[7mA" + ESC + "[0mB" + ESC + "[1;4mC");
    EXPECT_EQ(term.attr(0, 0), VIO_REVERSE);
    EXPECT_EQ(term.attr(0, 1), 0);
    EXPECT_EQ(term.attr(0, 2), VIO_BOLD | VIO_UNDERLINE);
    // Erased and inserted cells are blanks with attribute 0.
    term.out(ESC + "[7m\r" + ESC + "[@");
    // The insert moved A from column 0 to column 1 together with its attribute, and the new blank
    // in column 0 did not take the reverse that was current.
    EXPECT_EQ(term.attr(0, 0), 0);
    EXPECT_EQ(term.attr(0, 1), VIO_REVERSE);
    term.out(ESC + "[K");
    EXPECT_EQ(term.attr(0, 1), 0);
    // A scrolled-in line too, whatever the current attribute.
    term.out(ESC + "[24;1HX\n");
    // Attributes add up: reverse joined the bold and underline set before C. X was written on the
    // last row, index 23, and the line feed scrolled it up to 22.
    EXPECT_EQ(term.attr(22, 0), VIO_BOLD | VIO_UNDERLINE | VIO_REVERSE);
    EXPECT_EQ(term.attr(23, 0), 0);
}

TEST(Emulator, ModesChangedBySequences)
{
    Term term;
    term.out(ESC + "[12h");
    // The sense is inverted: setting mode 12 with h turns the local echo off, and resetting it
    // with l turns it on.
    EXPECT_EQ(term.t.local_echo, 0);
    term.out(ESC + "[12l");
    EXPECT_EQ(term.t.local_echo, 1);
    term.out(ESC + "[?25l");
    EXPECT_EQ(term.t.cursor_shown, 0);
    term.out(ESC + "[?25h");
    EXPECT_EQ(term.t.cursor_shown, 1);
    EXPECT_EQ(term.screen(), std::vector<std::string>{});
}

TEST(Emulator, SizeReportGoesToTheKeyboardBuffer)
{
    Term term;
    term.out(ESC + "[?92l");
    EXPECT_EQ(term.kbd(), ESC + "[?24,80c");
    EXPECT_EQ(term.screen(), std::vector<std::string>{});  // not echoed

    // Dropped whole when it does not fit.
    term.t.kbd_count = 242;
    term.out(ESC + "[?92l");
    // The report is 9 bytes long and the buffer takes 250. From 242 it would end at 251 and is
    // dropped; from 241 it ends at exactly 250 and is stored.
    EXPECT_EQ(term.t.kbd_count, 242);
    term.t.kbd_count = 241;
    term.out(ESC + "[?92l");
    EXPECT_EQ(term.t.kbd_count, 250);
    // A dropped report is silent, unlike a typed key that does not fit, which beeps.
    EXPECT_EQ(term.rec.beeps, 0);
}

TEST(Emulator, BellBeeps)
{
    Term term;
    term.out("\a\a");
    EXPECT_EQ(term.rec.beeps, 2);
    // Without hooks nothing is asked of anybody.
    term.t.hooks = nullptr;
    // With hooks in place both parts would call one: the bell beeps, and erasing a line asks for
    // that row to be drawn.
    term.out("\a" + ESC + "[K");
    EXPECT_EQ(term.rec.beeps, 2);
}

TEST(DirtySpans, MarkOnlyWhatChanged)
{
    Term term(5, 20);
    // Collects row, first and last for each changed row in one flat list, with both columns
    // inclusive. Reading does not clear the spans, so the test clears them between steps to see
    // each change alone.
    auto spans = [&] {
        std::vector<int> v;
        for (int r = 0; r < term.t.rows; r++) {
            int first, last;
            if (vio_get_dirty_span(&term.t, r, &first, &last))
                v.insert(v.end(), {r, first, last});
        }
        return v;
    };
    EXPECT_EQ(spans(), std::vector<int>{});
    term.out(ESC + "[3;4Hab" + ESC + "[1;9Hx" + ESC + "[1;2Hy");
    // A row has a single span that grows to cover its changes. On row 0, x went to column 8 and y
    // to column 1, so the span is 1 to 8 although the cells between were not written.
    EXPECT_EQ(spans(), (std::vector<int>{0, 1, 8, 2, 3, 4}));
    vio_clear_dirty_spans(&term.t);
    EXPECT_EQ(spans(), std::vector<int>{});
    // Insert: the row from the cursor to its end.
    term.out(ESC + "[2;6H" + ESC + "[@");
    // Column 6 of the sequence is index 5, and the insert shifts everything from there to the last
    // column, 19.
    EXPECT_EQ(spans(), (std::vector<int>{1, 5, 19}));
    vio_clear_dirty_spans(&term.t);
    // Insert lines: the rows from the cursor row down.
    term.out(ESC + "[4;1H" + ESC + "[L");
    EXPECT_EQ(spans(), (std::vector<int>{3, 0, 19, 4, 0, 19}));
    vio_clear_dirty_spans(&term.t);
    // Scrolling: every row.
    term.out(ESC + "[5;1H\n");
    EXPECT_EQ(spans(), (std::vector<int>{0, 0, 19, 1, 0, 19, 2, 0, 19, 3, 0, 19, 4, 0, 19}));
    vio_clear_dirty_spans(&term.t);
    // Erase below from the middle of a row.
    term.out(ESC + "[4;3H" + ESC + "[J");
    EXPECT_EQ(spans(), (std::vector<int>{3, 2, 19, 4, 0, 19}));
    vio_clear_dirty_spans(&term.t);
    // Erase above to the middle of a row.
    term.out(ESC + "[2;3H" + ESC + "[1J");
    // The cursor is at row 1, column 2, and its own cell is erased too, so the second span runs
    // from 0 to 2.
    EXPECT_EQ(spans(), (std::vector<int>{0, 0, 19, 1, 0, 2}));
    vio_clear_dirty_spans(&term.t);
    // Cursor moves alone change nothing.
    term.out(ESC + "[5;5H" + ESC + "[A\r\b");
    EXPECT_EQ(spans(), std::vector<int>{});
}

// In a single column the span of a changed row can only be 0 to 0, so clean and changed must be
// told apart by the return value and not by the two columns.
TEST(DirtySpans, OneColumnScreenIsCleanAfterClearing)
{
    Term term(3, 1);
    int first, last;
    EXPECT_EQ(vio_get_dirty_span(&term.t, 0, &first, &last), 0);
    term.out("x");
    // An assertion that stops the test, because first and last are uninitialised locals and are
    // read next.
    ASSERT_EQ(vio_get_dirty_span(&term.t, 0, &first, &last), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    vio_clear_dirty_spans(&term.t);
    EXPECT_EQ(vio_get_dirty_span(&term.t, 0, &first, &last), 0);
}

TEST(Emulator, ErasingALineDrawsItAtOnce)
{
    Term term;
    term.out("ab\r\ncd" + ESC + "[K" + ESC + "[1K" + ESC + "[H" + ESC + "[2K" + ESC + "[J");
    // The first two erases happen on row 1; the cursor then goes home and the third erases row 0.
    // The final erase below asks for no single row.
    EXPECT_EQ(term.rec.rows_drawn, (std::vector<int>{1, 1, 0}));
}

struct KeyCase {
    const char *name;
    int key;
    // Empty when the key sends nothing, which holds for codes outside 0 to 255 that have no
    // sequence of their own.
    std::string bytes;
};

const std::vector<KeyCase> kKeyCases = {
    {"up", K_UP, ESC + "[A"},
    {"down", K_DOWN, ESC + "[B"},
    {"right", K_RIGHT, ESC + "[C"},
    {"left", K_LEFT, ESC + "[D"},
    {"page_up", K_PREV, ESC + "[5~"},
    {"page_down", K_NEXT, ESC + "[6~"},
    {"insert", K_INS, ESC + "[2~"},
    {"delete", K_DEL, "\x7f"},
    {"letter", 'a', "a"},
    {"return", '\r', "\r"},
    {"backspace_is_a_byte", '\b', "\b"},
    {"nul", 0, std::string(1, '\0')},
    {"high_byte", 255, "\xff"},
    {"function_key", K_F1, ""},
    {"help_key", K_HELP, ""},
    {"just_above_bytes", 256, ""},
    {"negative", -3, ""},
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, SendsItsBytes)
{
    Term term;
    // With the echo off the key has one effect to look at, the bytes in the buffer.
    term.t.local_echo = 0;
    vio_process_key(&term.t, GetParam().key);
    EXPECT_EQ(term.kbd(), GetParam().bytes);
    // Keys that send nothing must stay silent as well: the beep is for bytes that do not fit.
    EXPECT_EQ(term.rec.beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Keys, AKeyThatDoesNotFitBeepsAndKeepsNothing)
{
    Term term;
    term.t.local_echo = 0;
    // An arrow needs three bytes, and 248 + 3 is above the limit of 250, so none of them is
    // stored. A partial sequence would reach the reader as stray characters. Two single bytes
    // still fit.
    term.t.kbd_count = 248;
    term.keys({K_UP});
    EXPECT_EQ(term.t.kbd_count, 248);
    EXPECT_EQ(term.rec.beeps, 1);
    term.keys({'x', 'y'});
    EXPECT_EQ(term.t.kbd_count, 250);
    EXPECT_EQ(term.t.kbd[248], 'x');
    EXPECT_EQ(term.t.kbd[249], 'y');
    EXPECT_EQ(term.rec.beeps, 1);
    term.keys({'z'});
    EXPECT_EQ(term.t.kbd_count, 250);
    EXPECT_EQ(term.rec.beeps, 2);
}

TEST(Keys, EchoShowsTypedKeysAndReturnStartsALine)
{
    Term term;
    term.keys({'a', '\r', 'b'});
    // The buffer gets the carriage return alone; the start of a new line belongs to the echo on
    // the screen.
    EXPECT_EQ(term.kbd(), "a\rb");
    EXPECT_EQ(term.screen(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(term.t.cursor_row, 1);
    EXPECT_EQ(term.t.cursor_col, 1);
    // One repaint for each key, not for each echoed byte.
    EXPECT_EQ(term.rec.repaints, 3);
    // An arrow's echo is interpreted like output.
    term.keys({K_UP});
    EXPECT_EQ(term.t.cursor_row, 0);
    EXPECT_EQ(term.screen(), (std::vector<std::string>{"a", "b"}));
}

TEST(Keys, EchoInOtherFormatsShowsTheirNotation)
{
    Term term;
    term.t.output_format = VIO_FORMAT_DECIMAL;
    term.keys({'\r', 'A'});
    // Return is echoed here as its one code, 013, with no line feed after it. Each code is
    // followed by a blank, and row() trims the last one.
    EXPECT_EQ(term.screen(), std::vector<std::string>{"d013 d065"});
    // From here on the hooks record into this second terminal; the first is not used again.
    Term codes;
    codes.t.output_format = VIO_FORMAT_CONTROL_CODES;
    codes.keys({'\r'});
    EXPECT_EQ(codes.screen(), std::vector<std::string>{"^M"});
}

TEST(Keys, NoEchoWhenLocalEchoIsOff)
{
    Term term;
    term.out(ESC + "[12h");
    term.keys({'a', '\r'});
    EXPECT_EQ(term.kbd(), "a\r");
    EXPECT_EQ(term.screen(), std::vector<std::string>{});
    EXPECT_EQ(term.rec.draws, "");
    // The repaint is asked for even when nothing is echoed, while the draws stay empty.
    EXPECT_EQ(term.rec.repaints, 2);
}

TEST(Keys, EachEchoedByteIsDrawnFromFreshSpans)
{
    Term term;
    term.out("xy");
    term.keys({'a'});
    // Cursor off, the echoed cell alone drawn, cursor on again.
    EXPECT_EQ(term.rec.draws, "c0dc1");
    ASSERT_EQ(term.rec.spans_at_draw.size(), 1u);
    // The output "xy" left columns 0 and 1 marked, since vio_output_char does not draw them. The
    // echo must start from cleared spans, or this would read 0 to 2.
    EXPECT_EQ(term.rec.spans_at_draw[0], (std::vector<int>{0, 2, 2}));
    // Hidden cursor: not drawn back.
    term.rec.draws.clear();
    term.out(ESC + "[?25l");
    term.keys({K_LEFT});
    // The left arrow is three bytes, and each one is echoed by itself: cursor off, then dirty
    // cells. No c1 follows while the cursor is hidden.
    EXPECT_EQ(term.rec.draws, "c0dc0dc0d");
}

TEST(Resize, KeepsTheOverlapWhenAsked)
{
    Term term(3, 5);
    term.out(ESC + "[7mabcde\r\nfghij" + ESC + "[3;5H");
    // The last two arguments ask for the text and the attributes to be kept, each by itself. The
    // cursor stood at row 2, column 4, outside the new 2 by 3 screen, and is pulled back to its
    // last cell.
    ASSERT_EQ(vio_resize_screen(&term.t, 2, 3, 1, 1), 0);
    EXPECT_EQ(term.screen(), (std::vector<std::string>{"abc", "fgh"}));
    EXPECT_EQ(term.t.cursor_row, 1);
    EXPECT_EQ(term.t.cursor_col, 2);
    EXPECT_EQ(term.attr(1, 2), VIO_REVERSE);
    // A terminator follows the last cell: 2 * 3 cells put it at index 6, and the 4 by 6 screen
    // further down has it at 24.
    EXPECT_EQ(term.t.chars[6], '\0');
    EXPECT_EQ(term.rec.resized, 1);

    ASSERT_EQ(vio_resize_screen(&term.t, 4, 6, 1, 0), 0);
    EXPECT_EQ(term.screen(), (std::vector<std::string>{"abc", "fgh"}));
    // The text was kept but the attributes were not, so the reverse is gone.
    EXPECT_EQ(term.attr(0, 0), 0);
    EXPECT_EQ(term.t.chars[24], '\0');

    ASSERT_EQ(vio_resize_screen(&term.t, 4, 6, 0, 0), 0);
    EXPECT_EQ(term.screen(), std::vector<std::string>{});
}

TEST(Resize, SizesOutsideTheRangeAreClamped)
{
    Term term;
    ASSERT_EQ(vio_resize_screen(&term.t, 0, -4, 0, 0), 0);
    EXPECT_EQ(term.t.rows, 1);
    EXPECT_EQ(term.t.columns, 1);
    // On a single cell without wrapping, b overwrites a and the line feed scrolls, so the cursor
    // has nowhere to go.
    term.out("ab\n");
    EXPECT_EQ(term.t.cursor_row, 0);
    EXPECT_EQ(term.t.cursor_col, 0);
    ASSERT_EQ(vio_resize_screen(&term.t, 5000, 1000, 0, 0), 0);
    EXPECT_EQ(term.t.rows, 999);
    EXPECT_EQ(term.t.columns, 999);
}

// Each of the four blocks of a resize failing in turn leaves no screen: the
// output is ignored (never written to freed blocks) while keys still reach
// the keyboard buffer, until a resize succeeds.
TEST(Resize, OutOfMemoryIgnoresOutputUntilAResizeSucceeds)
{
    // fail_at is the number of allocations that still succeed, so the values 0 to 3 make the first
    // to the fourth block fail.
    for (int fail_at = 0; fail_at < 4; fail_at++) {
        SCOPED_TRACE(fail_at);
        Term term(4, 10);
        term.out("abc");
        term.rec.allocs_left = fail_at;
        EXPECT_EQ(vio_resize_screen(&term.t, 6, 12, 1, 1), -1);
        EXPECT_EQ(term.rec.messages,
                  std::vector<std::string>{"Cannot resize the virtual I/O window because there is not enough memory. "
                                           "No data will be displayed."});
        EXPECT_EQ(term.t.chars, nullptr);
        EXPECT_EQ(term.t.attrs, nullptr);
        // The bytes include a size report and a bell, both of which would leave a trace outside
        // the screen: the checks below find no beep and only the typed keys in the buffer.
        term.out("more\r\n" + ESC + "[2J" + ESC + "[L" + ESC + "[?92l\a");
        vio_clear_dirty_spans(&term.t);
        int first, last;
        EXPECT_EQ(vio_get_dirty_span(&term.t, 0, &first, &last), 0);
        EXPECT_EQ(term.rec.beeps, 0);
        term.keys({'k', K_UP});
        EXPECT_EQ(term.kbd(), "k" + ESC + "[A");
        // allocs_left is still 0 here, so no block can be had.
        vio_reset_screen(&term.t, VIO_CLEAR);  // fails again: still nothing

        term.rec.allocs_left = -1;
        ASSERT_EQ(vio_resize_screen(&term.t, 6, 12, 1, 1), 0);
        // Blank although keeping was asked for, since the old contents went with the failed
        // resize.
        EXPECT_EQ(term.screen(), std::vector<std::string>{});
        term.out("x");
        EXPECT_EQ(term.screen(), std::vector<std::string>{"x"});
    }
}

TEST(Resize, InitFailsWithoutAKeyboardBuffer)
{
    // Done without Term, whose constructor expects the initialisation to succeed.
    Recorder rec;
    vRec = &rec;
    rec.allocs_left = 0;
    TerminalData t{};
    t.hooks = &kHooks;
    EXPECT_EQ(vio_screen_init(&t), -1);
    EXPECT_EQ(t.kbd, nullptr);
    // With no buffer the key is dropped, and the count must stay 0 so that nobody reads through
    // the null pointer.
    vio_process_key(&t, 'a');
    EXPECT_EQ(t.kbd_count, 0);
    vio_screen_free(&t);
    // rec is a local, so the global pointer must not outlive it.
    vRec = nullptr;
}

TEST(Reset, ResetRestoresTheModesAndClearsTheScreen)
{
    Term term;
    term.out(ESC + "[7mab" + ESC + "[12h" + ESC + "[?25l" + rep(80, 'x'));
    // Set directly, along with the modes changed by sequences above, so that the reset has
    // something to undo.
    term.t.reverse = 1;
    term.keys({'q'});
    term.out(ESC + "[5");  // a sequence left open
    vio_reset_screen(&term.t, VIO_RESET);
    EXPECT_EQ(term.t.local_echo, 1);
    EXPECT_EQ(term.t.cursor_shown, 1);
    EXPECT_EQ(term.t.reverse, 0);
    EXPECT_EQ(term.t.pending_wrap, 0);
    EXPECT_EQ(term.t.state, 0);
    EXPECT_EQ(term.t.seq_len, 0);
    EXPECT_EQ(term.screen(), std::vector<std::string>{});
    EXPECT_EQ(term.attr(0, 0), 0);
    EXPECT_EQ(term.t.rows, 24);
    EXPECT_EQ(term.t.columns, 80);
    EXPECT_EQ(term.kbd(), "q");  // the keyboard buffer survives
    EXPECT_EQ(term.rec.view_homes, 1);
    term.out("A");
    // Also proves that the open sequence was dropped: had it survived, A would have completed
    // "[5A" as a cursor move and no letter would show.
    EXPECT_EQ(term.screen(), std::vector<std::string>{"A"});
}

TEST(Reset, ClearKeepsTheModes)
{
    Term term;
    term.out("ab\r\ncd" + ESC + "[12h" + ESC + "[5");
    vio_reset_screen(&term.t, VIO_CLEAR);
    EXPECT_EQ(term.t.cursor_row, 0);
    EXPECT_EQ(term.t.cursor_col, 0);
    EXPECT_EQ(term.screen(), std::vector<std::string>{});
    // Echo was turned off by the sequence above and stays off; a full reset would have put it back
    // to 1.
    EXPECT_EQ(term.t.local_echo, 0);
    EXPECT_EQ(term.rec.view_homes, 1);
    term.out("B");  // the open sequence goes on: down 5
    EXPECT_EQ(term.t.cursor_row, 5);
}

} // namespace
