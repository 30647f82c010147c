// The drawing-command interpreter of the graph windows: a text of commands,
// one per line, that a screen script leaves, painted through a table of
// drawing calls. A line runs only when the whole of it (its newline
// included) parses, so a failing line has no effect; it is reported and the
// rest of the picture is still drawn.
//
// The window binding at the end paints into the window's drawing area and
// keeps the read-out scaling of the "axis" command.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "gui/analysis/drawwin.h"
#include "gui/analysis/sgw.h"
#include "gui/framework/color.h"
#include "gui/shell/notify.h"
#include "support/output.h"

namespace {

// A newline does not count as a blank, so skipping blanks stays on the current line and one
// command cannot swallow the start of the next.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordChar(char c) { return isalnum((unsigned char)c) || c == '_'; }

void SkipBlanks(const char **p) {
    while (IsBlank(**p))
        ++*p;
}

// Blanks before the comma are skipped here; those after it are left to the number or string parser
// that follows. Without a comma *p stays where it was, which lets PolygonLine use the failure as
// the end of its list.
int Separator(const char **p) {
    const char *q = *p;
    SkipBlanks(&q);
    if (*q != ',')
        return 0;
    *p = q + 1;
    return 1;
}

// Requires the newline itself, so a last line that stops at the end of the text without one fails
// like any other malformed line.
int LineEnd(const char **p) {
    const char *q = *p;
    SkipBlanks(&q);
    if (*q != '\n')
        return 0;
    *p = q + 1;
    return 1;
}

// n integers separated by commas.
int Ints(const char **p, int *out, int n) {
    // On failure out may be partly filled and *p moved, so RunLine passes its own cursor and local
    // array and drops both.
    for (int i = 0; i < n; i++) {
        if (i > 0 && !Separator(p))
            return 0;
        if (!draw_parse_int(p, &out[i]))
            return 0;
    }
    return 1;
}

struct Colour {
    const char *name;
    COLOR value;
};
// Names are compared over their full length, so the order of entries does not matter and both
// spellings of the grays can stand side by side.
const Colour kColours[] = {
    {"RED", COLOR_RED},         {"GREEN", COLOR_GREEN},     {"BLUE", COLOR_BLUE},
    {"CYAN", COLOR_CYAN},       {"MAGENTA", COLOR_MAGENTA}, {"YELLOW", COLOR_YELLOW},
    {"BLACK", COLOR_BLACK},     {"DKGRAY", COLOR_DKGRAY},   {"DK_GRAY", COLOR_DKGRAY},
    {"GRAY", COLOR_GRAY},       {"LTGRAY", COLOR_LTGRAY},   {"LT_GRAY", COLOR_LTGRAY},
    {"WHITE", COLOR_WHITE},
};

// The rest of the line after the command word and its blanks, as a colour.
int ColourArg(const char **p, COLOR *color) {
    const char *q = *p;
    SkipBlanks(&q);
    // The colour runs up to the newline, trailing blanks included: "RED" followed by a blank has
    // length 4 and matches no name.
    const char *nl = strchr(q, '\n');
    if (!nl)
        return 0;
    size_t len = (size_t)(nl - q);
    if (len < 1 || len > SGW_DRAW_TEXT_MAX || !sgw_parse_color(q, len, color))
        return 0;
    *p = nl + 1;
    return 1;
}

// A decimal component at *p, taken modulo 256.
int Component(const char **p, const char *end, unsigned *value) {
    const char *q = *p;
    // Reducing after each digit keeps v below 256, so a long run of digits cannot overflow. 300
    // goes 3, 30, 300 & 0xFF = 44.
    unsigned v = 0;
    while (q < end && isdigit((unsigned char)*q))
        v = (v * 10 + (unsigned)(*q++ - '0')) & 0xFF;
    if (q == *p)
        return 0;
    *value = v;
    *p = q;
    return 1;
}

// 1 to SGW_DRAW_MAX_POINTS points and the line end, drawn in the mode.
int PolygonLine(const char **p, const sgw_draw_target *t, int mode) {
    // Shared by all polygon lines and overwritten by the next one, even one that fails; a target
    // must copy the points it wants to keep after the call.
    static int xy[2 * SGW_DRAW_MAX_POINTS];
    const char *q = *p;
    int n = 0;
    // The first number needs no comma before it; after that each comma must bring another number,
    // so a trailing comma fails the line. The limit is tested before the write, so xy never
    // receives more than 2048 values.
    while (n == 0 || Separator(&q)) {
        if (n >= 2 * SGW_DRAW_MAX_POINTS || !draw_parse_int(&q, &xy[n]))
            return 0;
        n++;
    }
    // n is at least 1 here, so an even count means at least one full point. Drawing waits until
    // the line end has parsed too.
    if (n % 2 != 0 || !LineEnd(&q))
        return 0;
    t->polygon(t->data, xy, n / 2, mode);
    *p = q;
    return 1;
}

// One line at *p parsed and, when the whole of it parses, executed; *p is
// past its newline then.
int RunLine(const char **p, const sgw_draw_target *t) {
    // Parsing moves q alone, and *p is set only after the command has run. Each return 0 therefore
    // leaves the caller at the start of the line.
    const char *q = *p;
    int v[4];
    // The first character picks the candidates, so the command must begin in the first column: a
    // leading blank or an empty line goes to default and counts as a failure.
    switch (*q) {
    case 'a':
        if (draw_match_keyword(&q, "axis")) {
            double d[4];
            for (int i = 0; i < 4; i++) {
                if (i > 0 && !Separator(&q))
                    return 0;
                if (!draw_parse_float(&q, &d[i]))
                    return 0;
            }
            if (!LineEnd(&q))
                return 0;
            t->axis(t->data, d[0], d[1], d[2], d[3]);
            break;
        }
        return 0;
    case 'b':
        if (draw_match_keyword(&q, "brush_color")) {
            COLOR c;
            if (!ColourArg(&q, &c))
                return 0;
            t->brush_color(t->data, c);
            break;
        }
        return 0;
    case 'c':
        if (draw_match_keyword(&q, "clear")) {
            if (!LineEnd(&q))
                return 0;
            t->clear(t->data);
            break;
        }
        return 0;
    case 'd':
        if (draw_match_keyword(&q, "dot")) {
            if (!Ints(&q, v, 2) || !LineEnd(&q))
                return 0;
            t->dot(t->data, v[0], v[1]);
            break;
        }
        return 0;
    case 'f':
        // A failed keyword match leaves q alone, so the next word can be tried from the same
        // place. The order of the two polygon words is free, because "filled_polygon" does not
        // match when an underscore follows it.
        if (draw_match_keyword(&q, "filled_rectangle")) {
            if (!Ints(&q, v, 4) || !LineEnd(&q))
                return 0;
            t->fill_rect(t->data, v[0], v[1], v[2], v[3]);
            break;
        }
        if (draw_match_keyword(&q, "filled_polygon_brush")) {
            // The brush variant outlines with the pen (6), the plain one with the brush (7).
            if (!PolygonLine(&q, t, 6))
                return 0;
            break;
        }
        if (draw_match_keyword(&q, "filled_polygon")) {
            if (!PolygonLine(&q, t, 7))
                return 0;
            break;
        }
        return 0;
    case 'g':
        if (draw_match_keyword(&q, "graph_area")) {
            if (!Ints(&q, v, 4) || !LineEnd(&q))
                return 0;
            t->graph_area(t->data, v[0], v[1], v[2], v[3]);
            break;
        }
        return 0;
    case 'l':
        if (draw_match_keyword(&q, "line")) {
            if (!Ints(&q, v, 4) || !LineEnd(&q))
                return 0;
            t->line(t->data, v[0], v[1], v[2], v[3]);
            break;
        }
        return 0;
    case 'p':
        if (draw_match_keyword(&q, "pen_color")) {
            COLOR c;
            if (!ColourArg(&q, &c))
                return 0;
            t->pen_color(t->data, c);
            break;
        }
        if (draw_match_keyword(&q, "polygon")) {
            if (!PolygonLine(&q, t, 2))
                return 0;
            break;
        }
        return 0;
    case 't':
        if (draw_match_keyword(&q, "text")) {
            static char s[SGW_DRAW_TEXT_MAX + 1];
            // The integers are x, y and anchor. s is static and is reused by the next text line,
            // so the target may rely on it only during the call.
            if (!Ints(&q, v, 3) || !Separator(&q) || !draw_parse_string(&q, s) || !LineEnd(&q))
                return 0;
            t->text(t->data, v[0], v[1], v[2], s);
            break;
        }
        return 0;
    default:
        return 0;
    }
    *p = q;
    return 1;
}

}  // namespace

int draw_match_keyword(const char **p, const char *word) {
    size_t n = strlen(word);
    // The character after the word is read only once all n characters have matched, so the test
    // stays within the text. "dot 1,2" and "dot-1,2" match "dot"; "dot1,2" does not.
    if (strncmp(*p, word, n) != 0 || IsWordChar((*p)[n]))
        return 0;
    *p += n;
    return 1;
}

int draw_parse_int(const char **p, int *value) {
    const char *q = *p;
    SkipBlanks(&q);
    bool negative = false;
    // "--5" gives 5 and "---5" gives -5. A blank between the sign and the digits fails, and so
    // does a leading plus.
    while (*q == '-') {
        negative = !negative;
        q++;
    }
    if (!isdigit((unsigned char)*q))
        return 0;
    long long v = 0;
    while (isdigit((unsigned char)*q)) {
        v = v * 10 + (*q++ - '0');
        // The bound is one above INT_MAX so that the digits of -2147483648 get through; the range
        // test below then rejects 2147483648 without a sign. Leaving the loop early also keeps v
        // from overflowing on a long run of digits.
        if (v > (long long)INT_MAX + 1)
            return 0;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return 0;
    *value = (int)v;
    *p = q;
    return 1;
}

int draw_parse_float(const char **p, double *value) {
    const char *q = *p;
    SkipBlanks(&q);
    char run[SGW_DRAW_TEXT_MAX + 1];
    size_t n = 0;
    // The test of *q comes first because strchr also finds the terminating zero, which would carry
    // the loop past the end of the text.
    while (*q && strchr("0123456789+-.Ee", *q)) {
        if (n >= SGW_DRAW_TEXT_MAX)
            return 0;
        run[n++] = *q++;
    }
    run[n] = '\0';
    double d;
    // The character set keeps words such as "nan" out of the run; the isfinite test rejects a
    // number such as 1e999 that reads as infinity.
    if (n == 0 || sscanf(run, "%lf", &d) != 1 || !std::isfinite(d))
        return 0;
    *value = d;
    *p = q;
    return 1;
}

int draw_parse_string(const char **p, char *buffer) {
    const char *q = *p;
    SkipBlanks(&q);
    if (*q != '"')
        return 0;
    q++;
    size_t n = 0;
    while (*q != '"') {
        char c = *q++;
        // One command a line: a string ends on its own line.
        if (c == '\0' || c == '\n')
            return 0;
        if (c == '\\') {
            // The escaped character is checked for the end of the text and of the line as well, so
            // a backslash in last place cannot lead the loop beyond either.
            c = *q++;
            switch (c) {
            case '\0':
            case '\n':
                return 0;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'v': c = '\v'; break;
            default: break;  // \" \' \\ and any other: the character itself
            }
        }
        // The limit counts characters after escapes are resolved and leaves one byte for the
        // terminator. When parsing fails the buffer may hold a partial text, but *p has not moved.
        if (n >= SGW_DRAW_TEXT_MAX)
            return 0;
        buffer[n++] = c;
    }
    buffer[n] = '\0';
    *p = q + 1;
    return 1;
}

int sgw_parse_color(const char *text, size_t len, COLOR *color) {
    if (!text || len == 0 || len > SGW_DRAW_TEXT_MAX || !color)
        return 0;
    const char *end = text + len;
    // A leading digit commits the text to the numeric forms; a failure there does not fall back to
    // the names.
    if (isdigit((unsigned char)text[0])) {
        // A bare "0x" is too short for this branch and fails below, where the x is taken as a
        // separator with no component after it.
        if (len > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            unsigned long v = 0;
            const char *q = text + 2;
            // The mask keeps the last six hex digits: 0x12345678 becomes 0x345678.
            for (; q < end && isxdigit((unsigned char)*q); q++)
                v = ((v << 4) | (unsigned long)(isdigit((unsigned char)*q) ? *q - '0' : (tolower((unsigned char)*q) - 'a' + 10))) &
                    0xFFFFFFUL;
            if (q == text + 2 || q != end)
                return 0;
            *color = (COLOR)v;
            return 1;
        }
        // "255,128,0" becomes 0xFF8000. Each component is reduced modulo 256 by Component, so
        // large values wrap instead of failing.
        const char *q = text;
        unsigned rgb[3];
        for (int i = 0; i < 3; i++) {
            if (i > 0) {
                if (q >= end)
                    return 0;
                q++;  // any single character separates
            }
            if (!Component(&q, end, &rgb[i]))
                return 0;
        }
        if (q != end)
            return 0;
        *color = (COLOR)((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
        return 1;
    }
    // The text need not end at len, and strncasecmp alone would accept "RE" for RED; comparing the
    // lengths first rules out such prefixes.
    for (const Colour &c : kColours)
        if (strlen(c.name) == len && strncasecmp(c.name, text, len) == 0) {
            *color = c.value;
            return 1;
        }
    // The background is looked up each time the line runs, so a rerun picks up the attribute's
    // current value.
    if (len == 10 && strncasecmp(text, "background", len) == 0) {
        *color = (COLOR)xvt_vobj_get_attr(NULL_WIN, ATTR_BACK_COLOR);
        return 1;
    }
    return 0;
}

// The calls of the target are made without a null test, so a target must fill in every one that
// its text can reach, output included. For "clear", "foo" and "dot 1,2" on three lines it clears,
// reports foo, draws the dot and returns 1.
int sgw_run_draw_commands(const char *text, const sgw_draw_target *target) {
    if (!text || !target)
        return 0;
    static const char kHead[] = "Can't parse \"";
    static const char kTail[] = "\"\n";
    const char *p = text;
    int errors = 0;
    while (*p) {
        const char *start = p;
        if (RunLine(&p, target))
            continue;
        const char *nl = strchr(start, '\n');
        size_t len = nl ? (size_t)(nl - start) : strlen(start);
        // The report goes out in pieces with explicit lengths, so a failing line of any length is
        // passed on whole and needs no buffer here.
        target->output(target->data, kHead, sizeof kHead - 1);
        if (len)
            target->output(target->data, start, len);
        target->output(target->data, kTail, sizeof kTail - 1);
        errors++;
        // RunLine left p at the start of the failed line, so it must be moved on here or the loop
        // would not end. Without a newline it lands on the terminator.
        p = nl ? nl + 1 : start + len;
    }
    return errors;
}

// --- The window binding ---------------------------------------------------------

namespace {

// Clamps to the range of a short; a plain cast would typically turn 40000 into -25536 and throw
// the point to the opposite side.
short Coord(long v) { return (short)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// What the drawing calls receive as data. It lives on the stack of sgw_run_draw_script, so the
// pointer is good only while that run lasts.
struct Binding {
    graph_win_data *record;
    WINDOW area;
};

WINDOW Area(void *d) { return static_cast<Binding *>(d)->area; }

void BClear(void *d) { draw_window_clear(Area(d)); }
void BPen(void *d, COLOR c) { draw_window_set_pen_color(Area(d), c); }
void BBrush(void *d, COLOR c) { draw_window_set_brush_color(Area(d), c); }
void BDot(void *d, int x, int y) { draw_window_draw_dot(Area(d), x, y); }
void BLine(void *d, int x1, int y1, int x2, int y2) { draw_window_draw_line(Area(d), x1, y1, x2, y2); }
void BRect(void *d, int x1, int y1, int x2, int y2) { draw_window_draw_fill_rect(Area(d), x1, y1, x2, y2); }
void BText(void *d, int x, int y, int anchor, const char *s) { draw_window_draw_text(Area(d), x, y, anchor, s); }

void BPolygon(void *d, const int *xy, int count, int mode) {
    static PNT points[SGW_DRAW_MAX_POINTS];
    // PolygonLine stops at the same number of points; the test protects the fixed array if the
    // call is reached another way.
    if (count > SGW_DRAW_MAX_POINTS)
        return;
    for (int i = 0; i < count; i++) {
        points[i].h = Coord(xy[2 * i]);
        points[i].v = Coord(xy[2 * i + 1]);
    }
    draw_window_draw_polygon(Area(d), points, count, mode);
}

void BGraphArea(void *d, int left, int bottom, int width, int height) {
    Binding *b = static_cast<Binding *>(d);
    // The graph area is set before the scroll bars are placed, since they are laid along it.
    draw_window_set_graph_area(b->area, left, bottom, width, height);
    sgw_place_scroll_bars(b->record);
}

// An axis from 0 to 10 over 200 pixels gives 0.05 units per pixel; one that runs downward gives a
// negative value. An empty range, no pixels or an overflowing range such as -1e308 to 1e308 gives
// 1.0, so the result is finite and not a division by zero.
double PerPixel(double lo, double hi, int extent) {
    double range = hi - lo;
    if (range == 0 || extent == 0)
        return 1.0;
    double v = range / extent;
    return std::isfinite(v) ? v : 1.0;
}

// Draws nothing; it stores the limits and scale for the read-out. The scale uses the graph area in
// force at this moment and BGraphArea does not recompute it, so a script should give graph_area
// before axis.
void BAxis(void *d, double x_min, double x_max, double y_min, double y_max) {
    Binding *b = static_cast<Binding *>(d);
    RCT ga{};
    draw_window_get_graph_area(b->area, &ga);
    graph_win_data *r = b->record;
    r->x_axis_low = x_min;
    r->x_axis_high = x_max;
    r->y_axis_low = y_min;
    r->y_axis_high = y_max;
    r->x_units_per_pixel = PerPixel(x_min, x_max, ga.right - ga.left);
    r->y_units_per_pixel = PerPixel(y_min, y_max, ga.bottom - ga.top);
}

void BOutput(void *, const char *text, size_t len) {
    // Never a format: the line is the script's text.
    char chunk[512];
    while (len > 0) {
        // One byte is kept for the terminator, so 1200 bytes go out as 511, 511 and 178.
        size_t n = len < sizeof chunk - 1 ? len : sizeof chunk - 1;
        memcpy(chunk, text, n);
        chunk[n] = '\0';
        Xprintf("%s", chunk);
        text += n;
        len -= n;
    }
}

}  // namespace

// A result of 0 also covers a missing record, text or drawing area, so it does not prove that
// anything was painted.
int sgw_run_draw_script(graph_win_data *record, const char *text) {
    if (!record || !text || !record->drawing_area)
        return 0;
    Binding b{record, record->drawing_area};
    // The entries are matched by position and must follow the order of sgw_draw_target. Several
    // share a type, such as BLine and BRect, so swapping them would still compile.
    sgw_draw_target t{&b,    BClear,     BPen,  BBrush,  BDot,   BLine,
                      BRect, BPolygon,   BText, BGraphArea, BAxis, BOutput};
    return sgw_run_draw_commands(text, &t);
}

void sgw_redraw(graph_win_data *record) {
    if (!record || !record->drawing_area)
        return;
    if (record->drawing_text) {
        // Pen and brush are both reset before each run, so colours set by an earlier run do not
        // carry over. The old picture is not cleared here; that is left to the script's own
        // "clear".
        COLOR fore = gui_color("sgraph", "text.foreground");
        draw_window_set_pen_color(record->drawing_area, fore);
        draw_window_set_brush_color(record->drawing_area, fore);
        int errors = sgw_run_draw_script(record, record->drawing_text);
        if (errors > 0) {
            char text[64];
            // The failing lines themselves have already gone out through BOutput; this adds the
            // total, as a message box when bit 2 of the debug mode is set and as plain output
            // otherwise.
            snprintf(text, sizeof text, "%d error(s) found in graph processing\n", errors);
            if (qel_get_graph_window_debug_mode() & 2)
                notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text);
            else
                Xprintf("%s", text);
        }
    }
    // Comes after the script so that the finished picture is shown, and runs even when lines
    // failed or the window has no drawing text.
    draw_window_update(record->drawing_area);
}
