// The table control on the custom-control manager: rows, columns, the
// colour escape, selection and the notices to the parent.
#include "platform/xvt/xvt_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps a table's rows, columns and selection in a State attached to its window, paints from it
// and turns input into notices to the parent. Events arrive through Own in table_eh, which sends
// updates to Paint and clicks and arrow keys to Choose; Choose changes the selection through Set
// and ClearAll, and these notify. The parent or a row-drawing callback may destroy the table
// meanwhile, so table_is_table is asked again before State is used after such a call. The public
// setters change State and invalidate the window without notifying.
const char kKind[] = "table";
// Indexed by the digit of a "\cN" escape, so there must be ten entries: digit 9 reads
// COLOR_LTGRAY.
const COLOR kEscapeColors[] = {COLOR_RED,   COLOR_GREEN, COLOR_BLUE,   COLOR_CYAN, COLOR_MAGENTA,
                               COLOR_YELLOW, COLOR_BLACK, COLOR_DKGRAY, COLOR_GRAY, COLOR_LTGRAY};

// Resize keeps these rules: selected has exactly rows entries, texts has at most rows, top is a
// valid row (0 in an empty table), and current and anchor are a valid row or -1.
struct State {
    unsigned long word = TABLE_SINGLE_SEL | TABLE_HEADINGS;
    long style = 0;
    // The table's own font, filled by table_set_font and destroyed with the state; while null, the
    // window's font is used.
    XvtFont *font = nullptr;
    int rowHeight = 0;  // 0: the default
    // Entry 2 serves the third and all further columns; entry 0 also fills the background of
    // selected rows.
    COLOR text[3] = {COLOR_BLACK, COLOR_BLACK, COLOR_BLACK};
    COLOR back = COLOR_WHITE;
    std::vector<std::string> headings;
    std::vector<int> widths;
    std::vector<std::string> texts;
    std::vector<char> selected;
    // top is the first row shown, current the row the arrow keys start from, anchor the fixed end
    // of a Shift range.
    int rows = 0, top = 0, current = -1, anchor = -1;
    TABLE_ROW_DRAW draw = nullptr;
    long drawData = 0;
    ~State() { xvt_font_destroy(font); }
};
// The kind is checked first, so the state of another sort of control is never taken for a State.
State *St(WINDOW tbl) {
    if (!table_is_table(tbl))
        return nullptr;
    return xvtcm_state<State>(tbl);
}

// n tabs give n + 1 columns, empty ones included: "a\t\tb" becomes "a", "", "b". Null or empty
// text gives one empty column.
std::vector<std::string> Split(const char *tabbed) {
    std::vector<std::string> cols;
    std::string cur;
    for (const char *p = tabbed ? tabbed : ""; *p; p++) {
        if (*p == '\t') {
            cols.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    cols.push_back(cur);
    return cols;
}

int RowHeight(WINDOW tbl, State *st) { return st->rowHeight > 0 ? st->rowHeight : table_get_default_row_height(tbl); }

// The headings row takes space only when its bit is set and there are headings; painting and hit
// testing both rely on this answer.
bool Headings(State *st) { return (st->word & TABLE_HEADINGS) && !st->headings.empty(); }

int FirstRowTop(WINDOW tbl, State *st) { return Headings(st) ? RowHeight(tbl, st) : 0; }

// Brings everything that depends on the row count into line. From 10 rows to 3 with top 7 and
// current 5, top becomes 2 and current -1.
void Resize(State *st, int rows) {
    st->rows = std::max(0, rows);
    st->selected.resize((size_t)st->rows, 0);
    // The texts are only cut here, never grown; Paint leaves a row without a text empty.
    if (st->texts.size() > (size_t)st->rows)
        st->texts.resize((size_t)st->rows);
    // The inner max keeps the upper bound at 0 for an empty table, since clamp needs a range that
    // is not reversed.
    st->top = std::clamp(st->top, 0, std::max(0, st->rows - 1));
    if (st->current >= st->rows)
        st->current = -1;
    if (st->anchor >= st->rows)
        st->anchor = -1;
}

// A column without a set width counts as 80 wide: with widths 50 and 60, column 1 starts at 50 and
// column 3 at 110 + 80 = 190.
int ColLeft(State *st, size_t col) {
    int x = 0;
    for (size_t i = 0; i < col && i < st->widths.size(); i++)
        x += st->widths[i];
    if (col > st->widths.size())
        x += (int)(col - st->widths.size()) * 80;
    return x;
}

// One cell: its text from x, the escape switching the colour.
void Cell(WINDOW tbl, const std::string &text, int x, int y, COLOR c) {
    xvt_dwin_set_fore_color(tbl, c);
    size_t from = 0;
    // The bound guarantees that a digit can follow "\c"; an escape cut short at the end is drawn
    // as plain text.
    for (size_t i = 0; i + 2 < text.size(); i++) {
        if (text[i] != '\\' || text[i + 1] != 'c' || text[i + 2] < '0' || text[i + 2] > '9')
            continue;
        // The text before the escape is drawn in the old colour and x moves on by its width.
        // "ab\c0cd" draws "ab" in c, then "cd" in red right behind it.
        if (i > from) {
            xvt_dwin_draw_text(tbl, x, y, text.data() + from, (int)(i - from));
            x += xvt_dwin_get_text_width(tbl, text.data() + from, (int)(i - from));
        }
        xvt_dwin_set_fore_color(tbl, kEscapeColors[text[i + 2] - '0']);
        // The next run starts after the digit; i moves by 2 because the loop adds the third step.
        from = i + 3;
        i += 2;
    }
    if (text.size() > from)
        xvt_dwin_draw_text(tbl, x, y, text.data() + from, (int)(text.size() - from));
}

// Draws one row of cells, each clipped to its column so that long text cannot run into the next
// one. An inverted line takes the background colour for its text, to show on the selection fill.
void Line(WINDOW tbl, State *st, const std::vector<std::string> &cols, const RCT &r, bool inverted) {
    int l, a, d;
    xvt_dwin_get_font_metrics(tbl, &l, &a, &d);
    // The baseline that centres the font's height in the row: for a row from 0 to 20 with leading
    // 1, ascent 10 and descent 3 it is 3 + 1 + 10 = 14.
    int y = r.top + (r.bottom - r.top - (l + a + d)) / 2 + l + a;
    for (size_t c = 0; c < cols.size(); c++) {
        RCT clip = r;
        clip.left = xvt_coord(ColLeft(st, c));
        // A last column without a set width reaches to the right edge of the row instead of ending
        // after 80.
        clip.right = xvt_coord(c + 1 < cols.size() || c < st->widths.size() ? ColLeft(st, c + 1) : r.right);
        // A column of width 0 is hidden this way.
        if (clip.right <= clip.left)
            continue;
        xvt_dwin_set_clip(tbl, &clip);
        COLOR colour = inverted ? st->back : st->text[std::min<size_t>(c, 2)];
        Cell(tbl, cols[c], clip.left + 2, y, colour);
    }
    // Lifts the clip, which would otherwise cut off the grid lines and the fills of later rows.
    xvt_dwin_set_clip(tbl, nullptr);
}

// Paints from back to front: background, headings, rows, then the vertical lines over them all.
void Paint(WINDOW tbl, State *st) {
    RCT client;
    xvt_vobj_get_client_rect(tbl, &client);
    DRAW_CTOOLS saved, t;
    xvt_dwin_get_draw_ctools(tbl, &saved);
    t = saved;
    t.mode = M_COPY;
    // The hollow pen keeps the filled rectangles free of an outline.
    t.pen = CPEN{1, PAT_HOLLOW, P_SOLID, COLOR_GRAY};
    t.brush = CBRUSH{PAT_SOLID, st->back};
    // Text must leave the pixels behind it alone, or it would paint over the fill of a selected
    // row.
    t.opaque_text = false;
    xvt_dwin_set_draw_ctools(tbl, &t);
    if (st->font)
        xvt_dwin_set_font(tbl, st->font);
    xvt_dwin_draw_rect(tbl, &client);
    int rh = RowHeight(tbl, st);
    CPEN grid{1, PAT_SOLID, P_SOLID, COLOR_GRAY};
    if (Headings(st)) {
        RCT h{0, client.left, (short)rh, client.right};
        Line(tbl, st, st->headings, h, false);
        xvt_dwin_set_cpen(tbl, &grid);
        xvt_dwin_draw_set_pos(tbl, PNT{(short)(rh - 1), client.left});
        xvt_dwin_draw_line(tbl, PNT{(short)(rh - 1), client.right});
    }
    int y = FirstRowTop(tbl, st);
    // The test on y still lets the last row be drawn when only its upper part fits.
    for (int row = st->top; row < st->rows && y < client.bottom; row++, y += rh) {
        RCT r;
        xvt_rect_set(&r, client.left, y, client.right, y + rh);
        bool sel = st->selected[(size_t)row] != 0;
        if (sel) {
            t.brush.color = st->text[0];
            xvt_dwin_set_draw_ctools(tbl, &t);
            xvt_dwin_draw_rect(tbl, &r);
            // The background brush is put back before the row's content, so that the selection
            // colour does not carry over into the callback or later rows.
            t.brush.color = st->back;
            xvt_dwin_set_draw_ctools(tbl, &t);
        }
        if (st->draw) {
            // The callback may destroy the table; then neither st nor the saved tools may be used
            // any more.
            st->draw(tbl, row, &r, st->drawData);
            if (!table_is_table(tbl))
                return;
        } else if ((size_t)row < st->texts.size()) {
            Line(tbl, st, Split(st->texts[(size_t)row].c_str()), r, sel);
        }
        if (st->word & TABLE_HLINES) {
            xvt_dwin_set_cpen(tbl, &grid);
            xvt_dwin_draw_set_pos(tbl, PNT{(short)(r.bottom - 1), r.left});
            xvt_dwin_draw_line(tbl, PNT{(short)(r.bottom - 1), r.right});
        }
    }
    if (st->word & TABLE_VLINES) {
        xvt_dwin_set_cpen(tbl, &grid);
        // Each line stands on the last pixel of its column and runs from the client's top, so it
        // crosses the headings too.
        for (size_t c = 1; c <= st->widths.size(); c++) {
            short x = xvt_coord(ColLeft(st, c) - 1);
            xvt_dwin_draw_set_pos(tbl, PNT{client.top, x});
            xvt_dwin_draw_line(tbl, PNT{client.bottom, x});
        }
    }
    xvt_dwin_set_draw_ctools(tbl, &saved);
}

void Redraw(WINDOW tbl) { xvt_dwin_invalidate_rect(tbl, nullptr); }

// The notice is a local, so its address holds only until xvtcm_notify returns.
void Notify(WINDOW tbl, int code, int row, int state) {
    TABLE_NOTICE n{};
    n.head.code = (short)code;
    n.row = row;
    n.state = state;
    xvtcm_notify(tbl, &n.head);
}

// Gives the row at p, -1 below the last row, -2 on the headings. With headings, row height 16 and
// top 5, v = 40 gives y = 24 and row 5 + 1 = 6.
int RowAt(WINDOW tbl, State *st, PNT p) {
    int y = p.v - FirstRowTop(tbl, st);
    // Must come before the division, which rounds towards zero and would turn a small negative y
    // into the top row.
    if (y < 0)
        return -2;  // the headings
    int row = st->top + y / RowHeight(tbl, st);
    return row < st->rows ? row : -1;
}

// Changes a row's selection, telling the parent; false when the table went.
bool Set(WINDOW tbl, State *st, int row, bool on) {
    // A row already in the wanted state causes neither a redraw nor a notice.
    if ((st->selected[(size_t)row] != 0) == on)
        return true;
    // Stored before the notice, so that a parent asking table_is_selected gets the new state.
    st->selected[(size_t)row] = on;
    Redraw(tbl);
    Notify(tbl, TABLE_SELECT, row, on ? 1 : 0);
    return table_is_table(tbl);
}

// Deselects all rows but except (-1 spares none) and sends a single notice, and that only if
// something changed. The result is false when the table went.
bool ClearAll(WINDOW tbl, State *st, int except) {
    bool any = false;
    for (int r = 0; r < st->rows; r++) {
        if (r != except && st->selected[(size_t)r]) {
            st->selected[(size_t)r] = 0;
            any = true;
        }
    }
    if (any) {
        Redraw(tbl);
        Notify(tbl, TABLE_DESELECT_ALL, -1, 0);
    }
    return table_is_table(tbl);
}

// Applies a click or arrow key on a valid row by the selection mode. Shift and Control count only
// with TABLE_MULTI_SEL.
void Choose(WINDOW tbl, State *st, int row, bool shift, bool control) {
    bool multi = (st->word & TABLE_MULTI_SEL) != 0;
    if (!multi && !(st->word & TABLE_SINGLE_SEL))
        return;
    if (multi && control) {
        st->anchor = st->current = row;
        Set(tbl, st, row, !st->selected[(size_t)row]);
        return;
    }
    // The anchor stays where it is, so a further Shift click measures from the same row. Anchor 3
    // and row 6 select 3 to 6, with one notice for each.
    if (multi && shift && st->anchor >= 0) {
        if (!ClearAll(tbl, st, -1))
            return;
        int a = std::min(st->anchor, row), b = std::max(st->anchor, row);
        st->current = row;
        for (int r = a; r <= b; r++)
            if (!Set(tbl, st, r, true))
                return;
        return;
    }
    // The plain case, also taken by Shift while there is no anchor. Sparing the row in ClearAll
    // means that choosing the only selected row again sends nothing.
    st->anchor = st->current = row;
    if (!ClearAll(tbl, st, row))
        return;
    Set(tbl, st, row, true);
}

// Scrolls as little as needed. With 5 visible rows and top 0, row 7 makes row 7 - 5 + 1 = 3 the
// top, so 3 to 7 show.
void KeepInView(WINDOW tbl, State *st, int row) {
    RCT client;
    xvt_vobj_get_client_rect(tbl, &client);
    // Only whole rows count, so a row cut off at the bottom is scrolled into view; at least 1 is
    // assumed in a very low table.
    int visible = std::max(1, (client.bottom - FirstRowTop(tbl, st)) / RowHeight(tbl, st));
    if (row < st->top)
        table_scroll_to(tbl, row);
    else if (row >= st->top + visible)
        table_scroll_to(tbl, row - visible + 1);
}

long Own(WINDOW tbl, EVENT *ev) { return table_eh(tbl, ev); }

}  // namespace

// Besides telling the kind, this is the test for whether a table still exists after foreign code
// ran.
bool table_is_table(WINDOW win) {
    const char *kind = xvtcm_get_kind(win);
    return kind && !strcmp(kind, kKind);
}

WINDOW table_create(int id, const RCT *rct, const char *const *props, int propCount, WINDOW parent, long style) {
    static const char *const noTitle[] = {""};
    // The first property is the title, so an empty list is replaced by one empty title.
    if (!props || propCount <= 0) {
        props = noTitle;
        propCount = 1;
    }
    WINDOW tbl = xvtcm_create(id, rct, 0, 0, parent, props, propCount, Own, kKind);
    if (State *st = St(tbl))
        st->style = style;
    return tbl;
}

// The manager's start and end calls enclose the handling; the end call is left out when the table
// was destroyed on the way.
long table_eh(WINDOW tbl, EVENT *ev) {
    State *st = St(tbl);
    if (!st || !ev)
        return 0;
    xvtcm_eh_start(tbl, ev);
    switch (ev->type) {
    case E_UPDATE:
        Paint(tbl, st);
        if (!table_is_table(tbl))
            return 0;
        break;
    case E_MOUSE_DOWN: {
        if (ev->v.mouse.button != XVT_BUTTON_LEFT)
            break;
        // Takes the focus so that the arrow keys and Return reach the table after a click.
        xvt_scr_set_focus_vobj(tbl);
        // A click below the last row clears the selection; one on the headings (-2) does nothing.
        int row = RowAt(tbl, st, ev->v.mouse.where);
        if (row >= 0)
            Choose(tbl, st, row, ev->v.mouse.shift, ev->v.mouse.control);
        else if (row == -1)
            ClearAll(tbl, st, -1);
        break;
    }
    case E_MOUSE_DBL: {
        int row = RowAt(tbl, st, ev->v.mouse.where);
        if (row >= 0 && ev->v.mouse.button == XVT_BUTTON_LEFT) {
            // Return will now act on the same row; the selection itself is left as it is.
            st->current = row;
            Notify(tbl, TABLE_ACTIVATE, row, 1);
        }
        break;
    }
    case E_CHAR: {
        int ch = ev->v.chr.ch, row = st->current;
        if (ch == '\r' && row >= 0) {
            Notify(tbl, TABLE_ACTIVATE, row, 1);
        } else if ((ch == K_UP || ch == K_DOWN) && st->rows > 0) {
            // Without a current row, either arrow starts at row 0. At the ends the clamp holds the
            // row: K_DOWN on row 9 of 10 stays at 9.
            row = std::clamp(row < 0 ? 0 : row + (ch == K_UP ? -1 : 1), 0, st->rows - 1);
            Choose(tbl, st, row, ev->v.chr.shift, false);
            if (table_is_table(tbl))
                KeepInView(tbl, st, row);
        }
        break;
    }
    default:
        break;
    }
    if (table_is_table(tbl))
        xvtcm_eh_end(tbl, ev);
    return 0;
}

unsigned long table_get_prop_word(WINDOW tbl) {
    State *st = St(tbl);
    return st ? st->word : 0;
}

void table_set_prop_word(WINDOW tbl, unsigned long word) {
    if (State *st = St(tbl)) {
        st->word = word;
        Redraw(tbl);
    }
}

void table_set_font(WINDOW tbl, XVT_FNTID font) {
    State *st = St(tbl);
    // When the copy fails, the window's font is not changed and nothing is redrawn.
    if (!st || !xvtcm_copy_font(&st->font, font))
        return;
    xvt_dwin_set_font(tbl, st->font);
    Redraw(tbl);
}

int table_get_default_row_height(WINDOW tbl) {
    State *st = St(tbl);
    if (!st)
        return 0;
    int l, a, d;
    if (st->font)
        xvt_font_get_metrics(st->font, &l, &a, &d);
    else
        xvt_dwin_get_font_metrics(tbl, &l, &a, &d);
    return l + a + d + 2;
}

void table_set_row_height(WINDOW tbl, int height) {
    if (State *st = St(tbl)) {
        // 0 or a negative height brings back the default that follows the font.
        st->rowHeight = std::clamp(height, 0, 2000);
        Redraw(tbl);
    }
}

void table_set_colors(WINDOW tbl, COLOR text0, COLOR text1, COLOR text2, COLOR back) {
    if (State *st = St(tbl)) {
        st->text[0] = text0, st->text[1] = text1, st->text[2] = text2;
        st->back = back;
        Redraw(tbl);
    }
}

void table_set_headings(WINDOW tbl, const char *tabbed) {
    if (State *st = St(tbl)) {
        // Null or empty removes the headings row; Split alone would give one empty heading and
        // keep the space taken.
        st->headings = tabbed && *tabbed ? Split(tabbed) : std::vector<std::string>{};
        Redraw(tbl);
    }
}

void table_set_col_widths(WINDOW tbl, const int *widths, int count) {
    State *st = St(tbl);
    if (!st)
        return;
    st->widths.clear();
    // At most 64 widths are taken. Null widths leave the list empty, so every column falls back to
    // 80.
    for (int i = 0; widths && i < count && i < 64; i++)
        st->widths.push_back(std::clamp(widths[i], 0, 32767));
    Redraw(tbl);
}

void table_set_rows(WINDOW tbl, int count) {
    if (State *st = St(tbl)) {
        // The count is held to at most 1048576 rows; a negative one becomes 0 in Resize.
        Resize(st, std::min(count, 1 << 20));
        Redraw(tbl);
    }
}

int table_get_rows(WINDOW tbl) {
    State *st = St(tbl);
    return st ? st->rows : 0;
}

void table_set_row_text(WINDOW tbl, int row, const char *tabbed) {
    State *st = St(tbl);
    if (!st || row < 0 || row >= (1 << 20))
        return;
    if (row >= st->rows)
        Resize(st, row + 1);
    // texts may be shorter than rows, so it is grown separately. Setting row 4 of an empty table
    // gives 5 rows, the first four with empty texts.
    if ((size_t)row >= st->texts.size())
        st->texts.resize((size_t)row + 1);
    st->texts[(size_t)row] = tabbed ? tabbed : "";
    Redraw(tbl);
}

void table_set_row_draw(WINDOW tbl, TABLE_ROW_DRAW draw, long data) {
    if (State *st = St(tbl)) {
        // Null goes back to drawing the stored texts, which are kept meanwhile.
        st->draw = draw;
        st->drawData = data;
        Redraw(tbl);
    }
}

void table_select_row(WINDOW tbl, int row, bool selected) {
    State *st = St(tbl);
    if (!st || row < 0 || row >= st->rows || (st->selected[(size_t)row] != 0) == selected)
        return;
    st->selected[(size_t)row] = selected;
    // Selecting moves the start of later arrow and Shift steps here; deselecting leaves it alone.
    if (selected)
        st->current = st->anchor = row;
    Redraw(tbl);
}

void table_deselect_all(WINDOW tbl) {
    State *st = St(tbl);
    if (!st)
        return;
    std::fill(st->selected.begin(), st->selected.end(), 0);
    Redraw(tbl);
}

bool table_is_selected(WINDOW tbl, int row) {
    State *st = St(tbl);
    return st && row >= 0 && row < st->rows && st->selected[(size_t)row];
}

void table_scroll_to(WINDOW tbl, int row) {
    State *st = St(tbl);
    if (!st)
        return;
    // The limit is the last row, not the last full page, so the table can be scrolled until one
    // row is left.
    int top = std::clamp(row, 0, std::max(0, st->rows - 1));
    if (top != st->top) {
        st->top = top;
        Redraw(tbl);
    }
}

int table_get_top_row(WINDOW tbl) {
    State *st = St(tbl);
    return st ? st->top : 0;
}
