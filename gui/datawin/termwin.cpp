// Terminal windows: a window per terminal name that shows the emulator's
// screen (vt.h) through an off-screen image, keeps the keys typed into it
// in the emulator's keyboard buffer and serves the stream layer's input and
// output requests (user events 7 and 8), logging them when asked.
//
// Drawing goes to the off-screen image only: an output request redraws the
// dirty spans there (a run of cells of one attribute with one rectangle and
// one text), and a repaint copies the visible part to the window.
#include "gui/datawin/termwin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cmd/cmd.h"
#include "exec/ios.h"
#include "gui/datawin/datawin.h"
#include "gui/framework/color.h"
#include "gui/framework/popup.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/invoke.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_tx.h"
#include "support/res.h"
#include "support/sys.h"

namespace {

const char *const kNoMemory = "Cannot open the terminal window because there is not enough memory.";
const char *const kMappedQuestion =
    "There are mapped I/O streams to this terminal window.\n"
    "FSS streams mapped to this window only will be disabled and FIO/DIO streams will be deleted.\n"
    "Close window, disable mapped FSS streams and delete mapped FIO/DIO streams ?";

// The keys of a terminal's settings group, all of which a rename moves.
const char *const kKeys[] = {
    "name", "display_chanels_numbers", "input_format", "output_format", "wrap_lines", "map_linefeed",
    "buffered_line_input", "clear_at_reset", "width", "height", "log_enabled", "log_file",
    "log_append_enabled", "log_flush", "reverse", "local_echo",
};

// A generated name "#k" is proposed from this counter; it only grows.
int vcNewName = 0;

// --- Settings -------------------------------------------------------------------------

std::string key_of(const std::string &name, const char *key) { return "terminal." + name + "." + key; }

// The terminal's own value, else the defaults group's.
std::string setting_name(const std::string &name, const char *key)
{
    // With no "terminal.#0.width" set, for example, the key returned is "terminal.Default.width",
    // so each setting falls back on its own.
    std::string own = key_of(name, key);
    return ResHasValue(own.c_str()) ? own : key_of("Default", key);
}
int get_int(const std::string &name, const char *key) { return GetIntRes(setting_name(name, key).c_str()); }
int get_bool(const std::string &name, const char *key) { return GetBoolRes(setting_name(name, key).c_str()); }
std::string get_text(const std::string &name, const char *key) { return GetRes(setting_name(name, key).c_str()); }

// Cuts trailing blanks and tabs off s in place.
void cut_trailing_blanks(char *s)
{
    // A string of blanks only ends up empty.
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        s[--n] = '\0';
}

// A negative stored count is read as no terminals, so the loops over the names do not run.
int defined_count() { return std::max(0, GetIntRes("terminal.n_windows")); }
std::string defined_name(int i) { return GetRes(("terminal" + std::to_string(i)).c_str()); }

// Returns the index of the first match or -1. Only the stored names have their trailing blanks cut
// here; the wanted name is compared as given, so the caller has to cut it first, as
// terminal_is_defined does.
int find_defined(const char *name)
{
    std::string want = name;
    for (int i = 0, n = defined_count(); i < n; i++) {
        std::string have = defined_name(i);
        char buf[1024];
        snprintf(buf, sizeof buf, "%s", have.c_str());
        cut_trailing_blanks(buf);
        if (want == buf)
            return i;
    }
    return -1;
}

// --- Menu items -----------------------------------------------------------------------

int open_from_menu(int i)
{
    // The menu item carries only the index, so the name is looked up when the item is chosen and
    // may be empty by then.
    std::string name = defined_name(i);
    if (name.empty())
        return 0;
    // An open terminal is only brought forward. Otherwise the name itself travels to DisplayWindow
    // in the WINDOW parameter, cast, because a terminal is opened by name.
    if (WINDOW win = terminal_find_window(name.c_str()))
        BringWindowInFocus(win);
    else
        DisplayWindow(reinterpret_cast<WINDOW>(const_cast<char *>(name.c_str())), AWI_TERMINAL);
    return 0;
}

void add_menu_item(int i, bool first)
{
    std::string path = std::string("View|Terminal|") + (first ? "+" : "") + defined_name(i);
    RuntimeMenuItem item{path.c_str(), open_from_menu, i, 0, 0};
    menu_add_items(1, &item);
}

// --- Drawing --------------------------------------------------------------------------

void choose_colors(TerminalWindow *tw)
{
    // The colours are read anew on each call and swapped pairwise for a reversed screen, so
    // calling this again never toggles them back.
    tw->fore = gui_color("vio", "text.foreground");
    tw->back = gui_color("vio", "text.background");
    tw->hfore = tw->cfore = gui_color("vio", "selection.itemtext");
    tw->hback = tw->cback = gui_color("vio", "selection.itembackground");
    if (tw->vt.reverse) {
        std::swap(tw->fore, tw->back);
        std::swap(tw->hfore, tw->hback);
        std::swap(tw->cfore, tw->cback);
    }
}

long font_size()
{
    // A size below 8, zero included, becomes 8.
    long size = GetIntRes("desktop_fontsize");
    return size < 8 ? 8 : size;
}

// The font object, made on first use, and the cell metrics it gives.
void ensure_font(TerminalWindow *tw)
{
    // The font is kept until on_destroy. If it cannot be made, the next call tries again, and
    // compute_metrics meanwhile measures with the font the window has.
    if (!tw->font) {
        tw->font = xvt_font_create();
        if (!tw->font)
            return;
        xvt_font_set_family(tw->font, "fixed");
        xvt_font_set_style(tw->font, XVT_FS_NONE);
        xvt_font_set_size(tw->font, font_size());
    }
}

void compute_metrics(TerminalWindow *tw, WINDOW win)
{
    ensure_font(tw);
    if (tw->font)
        xvt_dwin_set_font(win, tw->font);
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    // Only the first character of the string is measured, as the length is 1; one width does for
    // all cells of a fixed font. Width and height are at least 1 because on_size divides by them.
    tw->char_width = std::max(1, xvt_dwin_get_text_width(win, "Wow", 1));
    tw->line_height = std::max(1, leading + ascent + descent);
    tw->descent = descent;
}

// The off-screen image of the whole screen, remade when its size changes.
void ensure_pixmap(TerminalWindow *tw, WINDOW win)
{
    // 80 columns of 8 pixels and 24 rows of 16 give an image of 640 by 384. The upper limit is the
    // largest value of the short that xvt_pmap_create is given.
    int w = std::max(1, tw->vt.columns * tw->char_width);
    int h = std::max(1, tw->vt.rows * tw->line_height);
    w = std::min(w, 32767);
    h = std::min(h, 32767);
    if (tw->pmap && w == tw->pmap_width && h == tw->pmap_height)
        return;
    if (tw->pmap)
        xvt_pmap_destroy(tw->pmap);
    tw->pmap = xvt_pmap_create(win, W_PIXMAP, static_cast<short>(w), static_cast<short>(h), 0);
    tw->pmap_width = w;
    tw->pmap_height = h;
    // A new image holds none of the screen yet, so the next on_update must draw it whole. If it
    // could not be made, pmap is null and the next call tries again even at the same size.
    tw->pmap_stale = true;
    if (tw->pmap && tw->font)
        xvt_dwin_set_font(tw->pmap, tw->font);
}

// Draws the cells [first, last] of the row into the image, a run of equal
// attributes at a time; the cursor cell with the cursor colours when asked.
void draw_cells(TerminalWindow *tw, int row, int first, int last, bool with_cursor)
{
    TerminalData *t = &tw->vt;
    if (!tw->pmap || !t->chars || !t->attrs || row < 0 || row >= t->rows)
        return;
    // The range is clipped to the row, so a caller may pass a column outside the screen; a range
    // wholly outside draws nothing.
    first = std::max(first, 0);
    last = std::min(last, t->columns - 1);
    const char *chars = t->chars + static_cast<size_t>(row) * static_cast<size_t>(t->columns);
    const uint16_t *attrs = t->attrs + static_cast<size_t>(row) * static_cast<size_t>(t->columns);
    // Row and column of the cursor count from 0 here, unlike first_row and first_col of the view,
    // which count from 1.
    bool cursor_row = with_cursor && t->cursor_shown && row == t->cursor_row;
    for (int c = first; c <= last;) {
        bool is_cursor = cursor_row && c == t->cursor_col;
        int end = c + 1;
        // The cursor cell is a run of its own, and a run before it stops short of it. With equal
        // attributes in columns 0 to 9 and the cursor at 4, the runs are 0-3, 4 and 5-9.
        if (!is_cursor)
            while (end <= last && attrs[end] == attrs[c] && !(cursor_row && end == t->cursor_col))
                end++;
        uint16_t a = attrs[c];
        // The cursor wins over the highlight for bold, underline and blink, and that wins over
        // reverse, so a cell both bold and reversed gets the highlight colours.
        COLOR fg = tw->fore, bg = tw->back;
        if (is_cursor)
            fg = tw->cfore, bg = tw->cback;
        else if (a & (VIO_BOLD | VIO_UNDERLINE | VIO_BLINK))
            fg = tw->hfore, bg = tw->hback;
        else if (a & VIO_REVERSE)
            fg = tw->back, bg = tw->fore;
        // Comes last so that concealed text vanishes into whichever background was chosen above,
        // the cursor's included.
        if (a & VIO_CONCEALED)
            fg = bg;
        RCT r;
        xvt_rect_set(&r, c * tw->char_width, row * tw->line_height, end * tw->char_width,
                     (row + 1) * tw->line_height);
        DRAW_CTOOLS ct{};
        xvt_app_get_default_ctools(&ct);
        ct.pen.width = 1;
        ct.pen.pat = PAT_SOLID;
        ct.pen.color = bg;
        ct.brush.pat = PAT_SOLID;
        ct.brush.color = bg;
        ct.fore_color = fg;
        ct.back_color = bg;
        ct.opaque_text = true;
        xvt_dwin_set_draw_ctools(tw->pmap, &ct);
        xvt_dwin_draw_rect(tw->pmap, &r);
        // The vertical position is the text's baseline: row 0 with a line height of 16 and a
        // descent of 3 is drawn at 13. The cells have no terminating zero, hence the explicit
        // length.
        xvt_dwin_draw_text(tw->pmap, c * tw->char_width, (row + 1) * tw->line_height - tw->descent, chars + c,
                           end - c);
        c = end;
    }
}

void draw_whole(TerminalWindow *tw)
{
    // Without an image the stale mark stays set, so the screen is drawn in full once an image can
    // be made.
    if (!tw->pmap)
        return;
    xvt_dwin_clear(tw->pmap, tw->back);
    for (int r = 0; r < tw->vt.rows && tw->vt.chars; r++)
        draw_cells(tw, r, 0, tw->vt.columns - 1, true);
    tw->pmap_stale = false;
}

// Brings the image up to date with the emulator's changes and then forgets the spans, so that they
// are not drawn again. The cursor is left out; output_request draws it afterwards.
void draw_dirty(TerminalWindow *tw)
{
    TerminalData *t = &tw->vt;
    if (!t->chars)
        return;
    for (int r = 0; r < t->rows; r++) {
        int first, last;
        if (vio_get_dirty_span(t, r, &first, &last))
            draw_cells(tw, r, first, last, false);
    }
    vio_clear_dirty_spans(t);
}

// With with_cursor false the cell under the cursor is redrawn in its own colours, which is how the
// cursor is erased from the image.
void draw_cursor(TerminalWindow *tw, bool with_cursor)
{
    TerminalData *t = &tw->vt;
    if (t->chars)
        draw_cells(tw, t->cursor_row, t->cursor_col, t->cursor_col, with_cursor);
}

void update_scrollbars(TerminalWindow *tw, WINDOW win)
{
    update_scrollbar_def(win, VSCROLL, tw->visible_rows, tw->vt.rows, &tw->first_row);
    update_scrollbar_def(win, HSCROLL, tw->visible_cols, tw->vt.columns, &tw->first_col);
}

// Only marks the window for painting; the image is copied to it by on_update when the update event
// comes.
void repaint(WINDOW win) { xvt_dwin_invalidate_rect(win, nullptr); }

// Shrinks the window so that its client area is no larger than the screen.
void fit_window(TerminalWindow *tw, WINDOW win)
{
    // Goes on when the window shows more rows or more columns than the screen has. With cells of 8
    // by 16, a client area of 700 by 300 and an image of 640 by 384, the target is 640 by 300:
    // only the width shrinks.
    if (tw->vt.rows >= tw->visible_rows && tw->vt.columns >= tw->visible_cols)
        return;
    RCT client, outer;
    xvt_vobj_get_client_rect(win, &client);
    int w = std::min(xvt_rect_get_width(&client), tw->pmap_width);
    int h = std::min(xvt_rect_get_height(&client), tw->pmap_height);
    // Stops the resizing from repeating: the move below can bring another size event, and on_size
    // calls this function again.
    if (w == xvt_rect_get_width(&client) && h == xvt_rect_get_height(&client))
        return;
    // The window keeps its top-left corner; only its size changes.
    xvt_vobj_get_outer_rect(win, &outer);
    RCT r;
    xvt_rect_set(&r, outer.left, outer.top, outer.left + w, outer.top + h);
    xvt_vobj_move(win, &r);
}

void on_update(TerminalWindow *tw, WINDOW win)
{
    // The old colours are kept to notice a change of the colour settings, which the image would
    // not show until redrawn. The cursor colours need no check, as choose_colors gives them the
    // same values as the highlight pair.
    COLOR old_fore = tw->fore, old_back = tw->back, old_hfore = tw->hfore, old_hback = tw->hback;
    choose_colors(tw);
    if (old_fore != tw->fore || old_back != tw->back || old_hfore != tw->hfore || old_hback != tw->hback)
        tw->pmap_stale = true;
    // The order matters: the image's size follows from the cell metrics, and a remade image is
    // marked stale, which the test after it acts on.
    compute_metrics(tw, win);
    ensure_pixmap(tw, win);
    if (tw->pmap_stale)
        draw_whole(tw);
    xvt_dwin_clear(win, tw->back);
    if (!tw->pmap || !tw->vt.chars)
        return;
    RCT client;
    xvt_vobj_get_client_rect(win, &client);
    // The view's origin counts from 1: first_row 3 with a line height of 16 starts copying at y =
    // 32. The size is then limited to what the image still has to the right of and below that
    // point.
    int x = (tw->first_col - 1) * tw->char_width, y = (tw->first_row - 1) * tw->line_height;
    int w = std::min(xvt_rect_get_width(&client), tw->pmap_width - x);
    int h = std::min(xvt_rect_get_height(&client), tw->pmap_height - y);
    if (w <= 0 || h <= 0)
        return;
    RCT src, dst;
    xvt_rect_set(&src, x, y, x + w, y + h);
    xvt_rect_set(&dst, 0, 0, w, h);
    xvt_dwin_draw_pmap(win, tw->pmap, &dst, &src);
}

void on_size(TerminalWindow *tw, WINDOW win)
{
    compute_metrics(tw, win);
    ensure_pixmap(tw, win);
    RCT client;
    xvt_vobj_get_client_rect(win, &client);
    // Only whole cells count, so a client height of 100 with lines of 16 gives 6 visible rows;
    // even a tiny window counts as showing one. fit_window and the scrollbars read these values,
    // so they are set first.
    tw->visible_rows = std::max(1, xvt_rect_get_height(&client) / tw->line_height);
    tw->visible_cols = std::max(1, xvt_rect_get_width(&client) / tw->char_width);
    fit_window(tw, win);
    update_scrollbars(tw, win);
    repaint(win);
    SetWindowToInitialized(win);
}

void on_scroll(TerminalWindow *tw, WINDOW win, EVENT *ev, bool vertical)
{
    int visible = vertical ? tw->visible_rows : tw->visible_cols;
    int total = vertical ? tw->vt.rows : tw->vt.columns;
    // A reference, so that the same code moves either axis.
    int &first = vertical ? tw->first_row : tw->first_col;
    int step = 0;
    switch (ev->v.scroll.what) {
    case SC_LINE_UP: step = -1; break;
    case SC_LINE_DOWN: step = 1; break;
    case SC_PAGE_UP: step = -visible; break;
    case SC_PAGE_DOWN: step = visible; break;
    case SC_THUMB:
    // The thumb gives an absolute position; it is turned into a step so that it passes through the
    // same limits as the others.
    case SC_THUMBTRACK: step = ev->v.scroll.pos - first; break;
    default: return;
    }
    // The last position still fills the view: 24 rows with 10 visible allow 15 at most, showing
    // rows 15 to 24. When everything fits, only 1 is left.
    int highest = std::max(1, total - visible + 1);
    int to = std::clamp(first + step, 1, highest);
    // The step is taken again after clamping, since the pixels must move by the distance really
    // covered; at either end it is 0 and nothing happens.
    step = to - first;
    if (step == 0)
        return;
    // Pending painting is done while first still has its old value; afterwards it would mix the
    // new position with pixels that have not been moved yet.
    xvt_dwin_update(win);
    first = to;
    xvt_sbar_set_pos(win, vertical ? VSCROLL : HSCROLL, first);
    RCT client;
    xvt_vobj_get_client_rect(win, &client);
    // Leaves out the strip below the last whole row, so that a partly visible line is not shifted
    // along.
    client.bottom = static_cast<short>(client.top + tw->visible_rows * tw->line_height);
    if (vertical)
        xvt_dwin_scroll_rect(win, &client, 0, -step * tw->line_height);
    else {
        xvt_dwin_scroll_rect(win, &client, -step * tw->char_width, 0);
        repaint(win);
    }
}

// --- The emulator's hooks -------------------------------------------------------------

TerminalWindow *of(TerminalData *t) { return terminal_window_data(t->win); }

void hook_beep(TerminalData *) { xvt_scr_beep(); }
void hook_draw_row(TerminalData *t, int row)
{
    // terminal_window_data gives null for a handle it does not accept as a terminal; the drawing
    // hooks then do nothing.
    if (TerminalWindow *tw = of(t))
        draw_cells(tw, row, 0, t->columns - 1, false);
}
void hook_draw_dirty(TerminalData *t)
{
    if (TerminalWindow *tw = of(t))
        draw_dirty(tw);
}
void hook_draw_cursor(TerminalData *t, int with_cursor)
{
    if (TerminalWindow *tw = of(t))
        draw_cursor(tw, with_cursor != 0);
}
void hook_repaint(TerminalData *t) { repaint(t->win); }
void hook_resized(TerminalData *t)
{
    if (TerminalWindow *tw = of(t)) {
        // A width of 0 means the cells have not been measured yet, and an image made now would
        // have the wrong size; on_size and on_update measure first and then make it.
        if (tw->char_width > 0)
            ensure_pixmap(tw, t->win);
        // Set apart from ensure_pixmap, which keeps an image of unchanged size along with its old
        // contents.
        tw->pmap_stale = true;
    }
}
void hook_view_home(TerminalData *t)
{
    if (TerminalWindow *tw = of(t)) {
        tw->first_row = tw->first_col = 1;
        update_scrollbars(tw, t->win);
        repaint(t->win);
    }
}
// The text goes through "%s" so that a percent sign in it is not read as a format.
void hook_message(TerminalData *, const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

// One table shared by the terminal windows; a hook finds its own window through the win field of
// the data it is called with.
const TerminalHooks kHooks = {hook_beep,    hook_draw_row, hook_draw_dirty, hook_draw_cursor, hook_repaint,
                              hook_resized, hook_view_home, hook_message,   nullptr};

// --- Title, settings, log -------------------------------------------------------------

void update_title(TerminalWindow *tw, WINDOW win)
{
    char title[256];
    int n = snprintf(title, sizeof title, "Terminal: %s", tw->name.c_str());
    // The 3 stands for the " (" and ")" around the stream list. "Terminal: #0" takes 12
    // characters, which leaves 241 of the 256 for the streams; a name too long for this gets no
    // list.
    if (tw->show_channels && n >= 0 && n + 3 < static_cast<int>(sizeof title)) {
        char streams[256] = "";
        ios_terminal_get_mapped_streams(tw->name.c_str(), streams, static_cast<int>(sizeof title) - n - 3);
        snprintf(title + n, sizeof title - static_cast<size_t>(n), " (%s)", streams);
    }
    xvt_vobj_set_title(win, title);
}

void close_log(TerminalWindow *tw)
{
    if (tw->log)
        fclose(tw->log);
    // A null log is what makes log_transfer open the file again when it is next needed.
    tw->log = nullptr;
}

void load_settings(TerminalWindow *tw, WINDOW win, bool new_window)
{
    // A reload may also rename: when the group's "name" value differs from the window's name, the
    // old group's keys are deleted and the mapped streams are moved over. tw->name changes last
    // because both steps need the old name, and the settings below are then read under the new
    // one.
    if (!new_window) {
        std::string renamed = GetRes(key_of(tw->name, "name").c_str());
        if (!renamed.empty() && renamed != tw->name) {
            for (const char *key : kKeys)
                DeleteRes(key_of(tw->name, key).c_str());
            ios_streams_update_terminal_name(renamed.c_str(), tw->name.c_str());
            tw->name = renamed;
        }
    }
    const std::string &name = tw->name;
    TerminalData *t = &tw->vt;
    tw->show_channels = get_bool(name, "display_chanels_numbers");
    tw->input_format = get_int(name, "input_format");
    t->output_format = std::clamp(get_int(name, "output_format"), 0, 4);
    t->auto_wrap = get_bool(name, "wrap_lines");
    t->map_linefeed = get_bool(name, "map_linefeed");
    tw->buffered_line_input = get_bool(name, "buffered_line_input");
    tw->clear_at_reset = get_bool(name, "clear_at_reset");
    int log_append = get_bool(name, "log_append_enabled");
    int log_flush = get_bool(name, "log_flush");
    int reverse = get_bool(name, "reverse");
    // Compared before the new value is stored, as an image drawn with the other colours has to be
    // redrawn.
    if (reverse != t->reverse)
        tw->pmap_stale = true;
    t->reverse = reverse;
    // Unlike the other settings this one does not fall back to the defaults group: when the
    // terminal has no value of its own, 1 is written for it.
    std::string echo_key = key_of(name, "local_echo");
    if (!ResHasValue(echo_key.c_str()))
        SetBoolRes(echo_key.c_str(), 1);
    t->local_echo = GetBoolRes(echo_key.c_str());
    int width = get_int(name, "width"), height = get_int(name, "height");
    // Width and height are checked apart, so a width of 0 with a height of 50 gives 80 by 50.
    if (width < 1 || width > VIO_MAX_COLUMNS)
        width = 80;
    if (height < 1 || height > VIO_MAX_ROWS)
        height = 24;
    // A reload that leaves the size alone does not touch the screen.
    if (new_window || height != t->rows || width != t->columns)
        vio_resize_screen(t, height, width, 1, 1);
    update_title(tw, win);
    int log_enabled = get_bool(name, "log_enabled");
    std::string log_file = get_text(name, "log_file");
    // Must come before the new values are stored below, since it compares them with the old ones.
    // The file is not opened here; the next transfer does that with the new name and mode.
    if ((tw->log_enabled && !log_enabled) || log_file != tw->log_file || log_append != tw->log_append)
        close_log(tw);
    tw->log_file = log_file;
    tw->log_enabled = log_enabled;
    tw->log_append = log_append;
    tw->log_flush = log_flush;
    fit_window(tw, win);
    update_scrollbars(tw, win);
    repaint(win);
}

// Opens the file at the first transfer that has something to log, so enabling the log alone
// creates no file. If opening fails, that transfer goes unlogged and the next one tries again.
void log_transfer(TerminalWindow *tw, const ios_terminal_request_t *req, bool input)
{
    if (!tw->log_enabled || tw->log_file.empty() || !req->buffer || req->count <= 0)
        return;
    if (!tw->log) {
        // Without append, each opening empties the file, including one that follows a change of
        // settings.
        tw->log = fopen(tw->log_file.c_str(), tw->log_append ? "a" : "w");
        if (!tw->log)
            return;
    }
    // Exactly the request's bytes: its buffer is not terminated.
    const char *kind = ios_get_type_name(req->kind);
    // The blank in " input" makes both words equally long, so the data of both directions starts
    // in the same column for the same stream.
    fprintf(tw->log, "%s %d %s: ", kind ? kind : "", req->stream, input ? " input" : "output");
    fwrite(req->buffer, 1, static_cast<size_t>(req->count), tw->log);
    fputc('\n', tw->log);
    if (tw->log_flush)
        fflush(tw->log);
}

void name_request(TerminalWindow *tw, ios_terminal_request_t *req)
{
    // The request gets a pointer into tw->name, not a copy; it holds only as long as the window
    // lives and keeps its name.
    if (req)
        req->terminal = tw->name.c_str();
}

// Only the newest key is looked at: with a line end followed by further keys in the buffer, the
// line counts as incomplete until the next line end.
bool line_complete(const TerminalData *t)
{
    if (t->kbd_count == 0)
        return false;
    unsigned char last = t->kbd[t->kbd_count - 1];
    return last == '\n' || last == '\r';
}

// Changes just the E_CHAR bit and leaves the rest of the window's event mask as it is.
void set_char_events(WINDOW win, bool on)
{
    EVENT_MASK mask = xvt_win_get_event_mask(win);
    xvt_win_set_event_mask(win, on ? mask | XVT_EM(E_CHAR) : mask & ~XVT_EM(E_CHAR));
}

// Skips the call when the window already has the focus, as this runs on every round of the waiting
// loop in input_request.
void bring_to_focus(WINDOW win)
{
    if (xvt_scr_get_focus_topwin() != win)
        BringWindowInFocus(win);
}

void input_request(TerminalWindow *tw, WINDOW win, ios_terminal_request_t *req)
{
    // Nothing is delivered should the window go while it waits.
    int wanted = req->count;
    req->count = 0;
    bring_to_focus(win);
    // With line buffering the request waits until the last key is a line end or a halt is
    // requested; after a halt, whatever was typed so far is delivered. Without it, the request
    // returns at once with the keys at hand, possibly none.
    if (tw->buffered_line_input) {
        while (!line_complete(&tw->vt) && !halt_requested()) {
            EventsZRN();
            // The nested event loop may have closed the window and freed tw, or given the handle
            // to another terminal. The pointer is therefore only compared, not followed, and the
            // request keeps its count of 0.
            if (!xvt_win_is_valid(win) || terminal_window_data(win) != tw)
                return;
            bring_to_focus(win);
        }
    }
    // No key may reach the buffer while its front part is taken out.
    set_char_events(win, false);
    TerminalData *t = &tw->vt;
    // A request for 80 bytes with 5 keys waiting gets 5; one for 3 gets the first three and leaves
    // two. A negative count or a missing buffer gives 0.
    int n = std::clamp(wanted, 0, t->kbd ? t->kbd_count : 0);
    if (n > 0) {
        memcpy(req->buffer, t->kbd, static_cast<size_t>(n));
        // The remaining keys move to the front for the next request; the ranges can overlap, which
        // memcpy does not allow.
        memmove(t->kbd, t->kbd + n, static_cast<size_t>(t->kbd_count - n));
        t->kbd_count -= n;
    }
    req->count = n;
    req->error = 0;
    set_char_events(win, true);
    log_transfer(tw, req, true);
}

void output_request(TerminalWindow *tw, WINDOW win, ios_terminal_request_t *req)
{
    TerminalData *t = &tw->vt;
    if (t->local_echo)
        set_char_events(win, false);
    bring_to_focus(win);
    req->error = 0;
    // The cursor is erased at its old place before the output moves it, otherwise its colours
    // would stay behind in the image.
    draw_cursor(tw, false);
    if (t->chars)
        vio_clear_dirty_spans(t);
    int n = std::max(req->count, 0);
    for (int i = 0; i < n && req->buffer; i++)
        vio_output_char(t, req->buffer[i]);
    // Reports the number of bytes taken, which is 0 when there is no buffer; log_transfer reads
    // this count as well.
    req->count = req->buffer ? n : 0;
    draw_dirty(tw);
    // Drawn after the dirty spans, which would otherwise paint over it.
    if (t->cursor_shown)
        draw_cursor(tw, true);
    if (t->local_echo)
        set_char_events(win, true);
    // Scrolls so that the cursor's row is the last visible one. The cursor counts from 0 and the
    // view from 1: row 23 with 10 visible rows gives 15, so rows 15 to 24 are shown.
    tw->first_row = std::max(1, t->cursor_row - tw->visible_rows + 2);
    tw->first_col = 1;
    update_scrollbars(tw, win);
    repaint(win);
    log_transfer(tw, req, false);
}

// --- Keys, popup, commands ------------------------------------------------------------

void copy_screen(TerminalWindow *tw)
{
    const TerminalData *t = &tw->vt;
    SLIST lines = xvt_slist_create();
    if (!lines) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "out of memory");
        return;
    }
    for (int r = 0; t->chars && r < t->rows; r++) {
        // The cells of a row are not terminated, so each line is built with its length. It keeps
        // the full width, trailing blanks included.
        std::string line(t->chars + static_cast<size_t>(r) * static_cast<size_t>(t->columns),
                         static_cast<size_t>(t->columns));
        if (!xvt_slist_add_at_elt(lines, nullptr, line.c_str(), 0)) {
            notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "out of memory");
            xvt_slist_destroy(lines);
            return;
        }
    }
    clipboard_put_slist(lines, 1, 1);
    xvt_slist_destroy(lines);
}

// Feeds the clipboard text to the emulator as if it were typed, leaving out bytes above 127. It
// does not pass through on_char, so a control code in the text triggers no copy or paste.
void paste(TerminalWindow *tw)
{
    char *text = clipboard_get_text_data(1);
    if (!text)
        return;
    for (const char *p = text; *p; p++) {
        auto c = static_cast<unsigned char>(*p);
        if (c <= 127)
            vio_process_key(&tw->vt, c);
    }
    clipboard_free_gotten_data(text);
}

void on_char(TerminalWindow *tw, EVENT *ev)
{
    int k = ev->v.chr.ch;
    switch (k) {
    // 3, 22 and 24 are the control codes of Ctrl+C, Ctrl+V and Ctrl+X. They are handled here and
    // so do not reach the keyboard buffer; cutting only beeps.
    case 3:
    case K_COPY: copy_screen(tw); return;
    case 22:
    case K_PASTE: paste(tw); return;
    case 24:
    case K_CUT: xvt_scr_beep(); return;
    case K_HELP:
    case K_F1: qpk_help(TERMINAL_RID); return;
    default: vio_process_key(&tw->vt, k); return;
    }
}

void popup(TerminalWindow *tw, WINDOW win, PNT where)
{
    popup_t *menu = popup_new("Terminal");
    if (!menu)
        return;
    // Reset, Clear and Setup can be chosen only while the command interpreter is idle; the two
    // switches are open at any time. The choice comes back as a command event to on_command.
    int idle = !CmdInterpreterBusy();
    popup_add_item(menu, TERMINAL_CMD_RESET, "&Reset", idle, 0, 0);
    popup_add_item(menu, TERMINAL_CMD_CLEAR, "&Clear", idle, 0, 0);
    popup_add_separator(menu);
    popup_add_item(menu, TERMINAL_CMD_REVERSE, "R&everse", 1, 1, tw->vt.reverse);
    popup_add_item(menu, TERMINAL_CMD_ECHO, "&Local echo", 1, 1, tw->vt.local_echo);
    popup_add_separator(menu);
    popup_add_item(menu, TERMINAL_CMD_SETUP, "&Setup...", idle, 0, 0);
    // The menu tree and the popup description are separate objects, and each is released on its
    // own, the latter even when no tree could be made.
    if (MENU_ITEM *tree = popup_make_menu(menu)) {
        xvt_menu_popup(tree, win, where, 1, 0);
        xvt_res_free_menu_tree(tree);
    }
    popup_delete(menu);
}

void on_command(TerminalWindow *tw, WINDOW win, EVENT *ev)
{
    TerminalData *t = &tw->vt;
    switch (ev->v.cmd.tag) {
    case TERMINAL_CMD_SETUP: invoke(179, win); return;
    case TERMINAL_CMD_RESET: vio_reset_screen(t, VIO_RESET); return;
    case TERMINAL_CMD_CLEAR: vio_reset_screen(t, VIO_CLEAR); return;
    case TERMINAL_CMD_REVERSE:
        t->reverse = !t->reverse;
        // Stored in the terminal's own group as well, since the next load_settings would otherwise
        // set the switch back.
        SetBoolRes(key_of(tw->name, "reverse").c_str(), t->reverse);
        tw->pmap_stale = true;
        repaint(win);
        return;
    case TERMINAL_CMD_ECHO:
        t->local_echo = !t->local_echo;
        SetBoolRes(key_of(tw->name, "local_echo").c_str(), t->local_echo);
        return;
    default:
        do_MB_COMMAND(win, static_cast<int>(ev->v.cmd.tag), ev->v.cmd.shift, ev->v.cmd.control);
        return;
    }
}

// --- Life cycle -----------------------------------------------------------------------

bool on_create(WINDOW win)
{
    // At creation the window's data still is the name handed in by invoke_win526. It has to be
    // read before the data is replaced by the TerminalWindow.
    const char *given = reinterpret_cast<const char *>(xvt_vobj_get_data(win));
    auto *tw = new (std::nothrow) TerminalWindow;
    if (!tw) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kNoMemory);
        return false;
    }
    char fresh[16];
    // A null or empty name gets a generated one. The name is copied, so the caller's string is not
    // needed afterwards.
    tw->name = given && *given ? given : terminal_get_new_name(fresh);
    xvt_vobj_set_data(win, reinterpret_cast<long>(tw));
    xvt_vobj_set_title(win, ("Terminal: " + tw->name).c_str());
    xvt_dwin_set_font_family(win, "fixed");
    xvt_dwin_set_font_style(win, XVT_FS_NONE);
    xvt_dwin_set_font_size(win, GetIntRes("desktop_fontsize"));
    // Set before the emulator is initialised, because its hooks reach the window through these two
    // fields.
    tw->vt.hooks = &kHooks;
    tw->vt.win = win;
    if (vio_screen_init(&tw->vt) != 0) {
        // The data must not point to the deleted object: win_526_eh destroys the window next, and
        // its later events are dropped when the data is null.
        xvt_vobj_set_data(win, 0);
        delete tw;
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kNoMemory);
        return false;
    }
    // terminal_is_defined cuts trailing blanks in the buffer it is given, so it gets a copy and
    // tw->name stays whole.
    char probe[1024];
    snprintf(probe, sizeof probe, "%s", tw->name.c_str());
    if (!terminal_is_defined(probe)) {
        // A name used for the first time is added at the end of the stored list: with 2 terminals
        // defined it becomes "terminal2" and the count 3. The menu gets its item at the same
        // moment.
        int n = defined_count();
        SetRes(("terminal" + std::to_string(n)).c_str(), tw->name.c_str());
        SetIntRes("terminal.n_windows", n + 1);
        add_menu_item(n, n == 0);
    }
    load_settings(tw, win, true);
    register_window(win, AWI_TERMINAL, nullptr, 1);
    xWinCreate(win, ("Terminal: " + tw->name).c_str());
    return true;
}

void on_destroy(TerminalWindow *tw, WINDOW win)
{
    register_window(win, AWI_TERMINAL, nullptr, 0);
    // Cleared before anything is freed, so that an event or lookup arriving during the teardown
    // finds no data instead of a half-freed object.
    xvt_vobj_set_data(win, 0);
    if (tw->pmap)
        xvt_pmap_destroy(tw->pmap);
    if (tw->font)
        xvt_font_destroy(tw->font);
    close_log(tw);
    vio_screen_free(&tw->vt);
    xWinDestroy(win);
    delete tw;
}

// false: the window stays.
bool on_close(TerminalWindow *tw, WINDOW win)
{
    // While a command runs the window stays open, since a request may be waiting in it with a
    // pointer to this data.
    if (CmdInterpreterBusy()) {
        xvt_scr_beep();
        return false;
    }
    if (ios_terminal_has_mapped_streams(tw->name.c_str())) {
        // No is the default answer, and anything but Yes keeps both the window and its streams.
        if (notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_NO, "%s", kMappedQuestion) !=
            NOTIFY_ANS_YES)
            return false;
        ios_terminal_close_mapped_streams(tw->name.c_str());
    } else {
        ios_streams_update_terminal_name(nullptr, tw->name.c_str());
    }
    // Leads to the destroy event, where on_destroy deletes tw; it must not be used after this
    // call.
    xvt_vobj_destroy(win);
    return true;
}

// The openers serve the terminal windows once the GUI start said so.
bool vWindowsUp = false;

// Carries the wanted name into match_terminal and the window found back out, as the callback for
// ProcessAllOpenWindows receives only the node. vFinder points to the search that is running.
struct Finder {
    const char *name;
    WINDOW found;
};
Finder *vFinder = nullptr;

long match_terminal(OpenWindowNode *node)
{
    if (node->id != AWI_TERMINAL)
        return 0;
    TerminalWindow *tw = terminal_window_data(node->win);
    if (tw && tw->name == vFinder->name) {
        vFinder->found = node->win;
        return 1;
    }
    return 0;
}

// Only sends the event; each window decides by its own clear_at_reset setting whether to clear its
// screen.
long reset_terminal(OpenWindowNode *node)
{
    if (node->id == AWI_TERMINAL)
        send_user_event2xvt_window(node->win, TERMINAL_USER_RESET, nullptr);
    return 0;
}

} // namespace

// The one check of whether a handle still is a terminal window, used after nested event loops and
// by the hooks. Validity is tested before the data is read; a null result means the handle must
// not be treated as a terminal.
TerminalWindow *terminal_window_data(WINDOW win)
{
    if (!win || !xvt_win_is_valid(win) || AbstractWinIdFXvtWinHandle(win) != AWI_TERMINAL)
        return nullptr;
    return reinterpret_cast<TerminalWindow *>(xvt_vobj_get_data(win));
}

long win_526_eh(WINDOW win, EVENT *ev)
{
    // Handled ahead of everything else because the window's data is still the name here, not a
    // TerminalWindow.
    if (ev->type == E_CREATE) {
        if (!on_create(win)) {
            xvt_vobj_destroy(win);
            return 0;
        }
        xvt_tx_process_event(win, ev);
        return 0;
    }
    TerminalWindow *tw = reinterpret_cast<TerminalWindow *>(xvt_vobj_get_data(win));
    if (!tw || AbstractWinIdFXvtWinHandle(win) != AWI_TERMINAL) {
        // A window whose creation failed, or one already taken down.
        return 0;
    }
    switch (ev->type) {
    case E_DESTROY:
        // Returns at once, as tw is gone after this; the same holds for a close that went through.
        on_destroy(tw, win);
        return 0;
    case E_CLOSE:
        if (!on_close(tw, win))
            return 0;
        return 0;
    case E_UPDATE: on_update(tw, win); break;
    case E_SIZE: on_size(tw, win); break;
    case E_VSCROLL: on_scroll(tw, win, ev, true); break;
    case E_HSCROLL: on_scroll(tw, win, ev, false); break;
    case E_CHAR: on_char(tw, ev); break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            popup(tw, win, ev->v.mouse.where);
        break;
    case E_COMMAND: on_command(tw, win, ev); break;
    case E_FOCUS:
        if (ev->v.active)
            UpdateControls(win);
        break;
    case E_HELP: qpk_help(TERMINAL_RID); break;
    case E_USER: {
        // May be null, as for the reset event; input and output are then skipped, and name_request
        // checks for it too.
        auto *req = static_cast<ios_terminal_request_t *>(ev->v.user.ptr);
        switch (ev->v.user.id) {
        case TERMINAL_USER_INPUT:
            if (req)
                input_request(tw, win, req);
            break;
        case TERMINAL_USER_OUTPUT:
            if (req)
                output_request(tw, win, req);
            break;
        case TERMINAL_USER_RESET:
            if (tw->clear_at_reset)
                vio_reset_screen(&tw->vt, VIO_CLEAR);
            break;
        case TERMINAL_USER_TITLE: update_title(tw, win); break;
        case TERMINAL_USER_RELOAD: load_settings(tw, win, false); break;
        }
        // The window may have gone in a nested event loop.
        if (terminal_window_data(win) == tw)
            name_request(tw, req);
        break;
    }
    default: break;
    }
    // The handlers above may have destroyed the window, so the event is passed on only while the
    // handle is valid.
    if (xvt_win_is_valid(win))
        xvt_tx_process_event(win, ev);
    return 0;
}

long invoke_win526(void *arg)
{
    const char *name = static_cast<const char *>(arg);
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    RCT stored;
    // GetRctRes returns 0 when a rectangle is stored under "terminal." and the name. Such a window
    // is created invisible, moved to its place and only then shown, so that it does not first
    // appear at the default position.
    bool saved = name && *name && GetRctRes(("terminal." + std::string(name)).c_str(), &stored) == 0;
    WIN_DEF *def = xvt_res_get_win_def(TERMINAL_RID);
    WINDOW win;
    if (def) {
        if (saved)
            def->flags |= WSF_INVISIBLE;
        // The name goes along as the window's data, where on_create picks it up.
        win = xvt_win_create_def(def, task, EM_ALL, win_526_eh, reinterpret_cast<long>(name));
        xvt_res_free_win_def(def);
    } else {
        // Without the resource file (no display): its rectangle and flags.
        RCT rct{84, 204, 444, 764};
        long flags = WSF_SIZE | WSF_CLOSE | WSF_HSCROLL | WSF_VSCROLL | WSF_ICONIZABLE | (saved ? static_cast<long>(WSF_INVISIBLE) : 0L);
        win = xvt_win_create(W_DOC, &rct, "Terminal", 1052, task, flags, EM_ALL, win_526_eh,
                             reinterpret_cast<long>(name));
    }
    // When on_create fails, the window is destroyed during its own creation, so a handle alone
    // does not prove success.
    if (!win || !xvt_win_is_valid(win) || !terminal_window_data(win))
        return 0;
    if (saved) {
        PositionWindow(win, &stored);
        xvt_vobj_set_visible(win, true);
    }
    return reinterpret_cast<long>(win);
}

// Until terminal_install_hooks is called, requests go to the windowless terminals. After that an
// open window of this name is reused, while a null name matches none and so opens a new window
// with a generated name.
void openTerminalWindow(const char *name, WINDOW *win, int *error)
{
    if (!vWindowsUp) {
        terminal_nw_open(name, win, error);
        return;
    }
    *error = 0;
    *win = terminal_find_window(name);
    if (!*win)
        *win = reinterpret_cast<WINDOW>(invoke_win526(const_cast<char *>(name)));
    if (!*win)
        *error = 1;
}

WINDOW terminal_find_window(const char *name)
{
    if (!vWindowsUp)
        return terminal_nw_find(name);
    if (!name)
        return nullptr;
    Finder f{name, nullptr};
    // The running search is saved and put back, so that a search started inside another one does
    // not disturb it.
    Finder *outer = vFinder;
    vFinder = &f;
    ProcessAllOpenWindows(match_terminal);
    vFinder = outer;
    return f.found;
}

// Changes its argument: trailing blanks are cut off in place, so the buffer must be writable. A
// null name counts as not defined.
int terminal_is_defined(char *name)
{
    if (!name)
        return 0;
    cut_trailing_blanks(name);
    return find_defined(name) >= 0;
}

// The buffer must hold 16 bytes. With "#0" and "#1" defined the result is "#2". The counter moves
// only past names already defined, so repeated calls give the same name until it is defined; this
// is how the name proposed in ios_terminal_select matches the one on_create then picks.
char *terminal_get_new_name(char *buffer)
{
    for (;;) {
        snprintf(buffer, 16, "#%d", vcNewName);
        if (!terminal_is_defined(buffer))
            return buffer;
        vcNewName++;
    }
}

void UpdateTerminalMenu(void)
{
    bool first = true;
    // Empty names are skipped but keep their index, so open_from_menu still finds the right entry;
    // the first mark goes to the first item really added.
    for (int i = 0, n = defined_count(); i < n; i++) {
        if (defined_name(i).empty())
            continue;
        add_menu_item(i, first);
        first = false;
    }
}

void terminal_reset(void) { ProcessAllOpenWindows(reset_terminal); }

long vio_get_kbd_buffer_size(WINDOW win)
{
    if (!vWindowsUp)
        return terminal_nw_keyboard_bytes(win);
    TerminalWindow *tw = terminal_window_data(win);
    // An open terminal with nothing typed gives 0, while -1 says that the window is no terminal or
    // has no keyboard buffer.
    return tw && tw->vt.kbd ? tw->vt.kbd_count : -1;
}

// Each row comes out at full width with a line feed, so a screen of 24 by 80 gives 24 * 81 = 1944
// characters; without a screen the text is empty.
std::string terminal_screen_text(const TerminalWindow *tw)
{
    std::string text;
    const TerminalData *t = &tw->vt;
    for (int r = 0; t->chars && r < t->rows; r++) {
        text.append(t->chars + static_cast<size_t>(r) * static_cast<size_t>(t->columns),
                    static_cast<size_t>(t->columns));
        text += '\n';
    }
    return text;
}

// A one-way switch: nothing sets it back, and terminals opened earlier without windows are no
// longer found by terminal_find_window.
void terminal_install_hooks(void) { vWindowsUp = true; }
