// Painting the source window from its state record: the gutter with the
// breakpoint and code-line markers, the coverage and profile columns, the
// line texts with the cursor and execution colours. Also the drawing
// helpers that other windows share.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/display/display.h"
#include "exec/profile.h"
#include "expr/special.h"
#include "gui/framework/color.h"
#include "gui/windows/source/srcact.h"
#include "gui/windows/source/srclook.h"
#include "gui/windows/source/srcwin.h"
#include "record/process.h"
#include "support/error.h"
#include "support/res.h"
#include "support/util.h"
#include "symbols/symbols.h"

namespace {

// Draws the source window from src, row by row. PaintSourceWindow refreshes colours and tools,
// works out where the text starts, draws the gutter and passes each row's look to DrawRow;
// SrcSourceRowLook and SrcAsmRowLook decide what a row shows without drawing it. Coverage and
// profile data are read through QuietRead, so that a failed read does not end the paint.
// UpdateCoverageInfo and UpdateProfileInfo redraw only their own column, and the latter relies on
// the font, tools and text position the last paint left behind.
XVT_FNTID paintFont = nullptr;
// The plain tools of the window, filled in by set_normal_colors_font at each paint. Fill and
// DrawRow start from a copy and put these back afterwards.
DRAW_CTOOLS paintTools{};
// These colours are only starting values: PaintSourceWindow reads them anew each time, so a
// changed setting shows at the next paint.
COLOR fore = COLOR_BLACK, back = COLOR_WHITE;
COLOR face = COLOR_LTGRAY, highlight = COLOR_WHITE, shadow = COLOR_GRAY, darkShadow = COLOR_BLACK;
COLOR exeFore = COLOR_WHITE, exeBack = COLOR_BLUE;

// A size below 8 is raised to 8, so a setting of 6 gives 8.
long FontSize() {
    long size = static_cast<int16_t>(GetIntRes("desktop_fontsize"));
    return size < 8 ? 8 : size;
}

// The setting is read as a decimal number; when it is missing or does not start with one, the
// default stands.
COLOR ColorRes(const char *name, COLOR dflt) {
    const char *text = GetRes(name);
    long value = 0;
    if (!text || sscanf(text, "%ld", &value) != 1)
        return dflt;
    return static_cast<COLOR>(value);
}

// Instrument reads made while drawing: a failed one leaves its cell empty
// instead of unwinding through the toolkit's event dispatch, and puts up no
// box (a box would expose the window again and fail once more).
template <typename F> bool QuietRead(F read) {
    // The old value is put back at the end rather than 0, so a caller that was already silent
    // stays silent.
    int silent = gfSilentParsing;
    gfSilentParsing = 1;
    bool ok = true;
    try {
        RecoveryPoint rp;
        read();
    } catch (const QpkUnwind &) {
        ok = false;
    }
    gfSilentParsing = silent;
    return ok;
}

// Stays 0 when v is null or the read fails.
double TotalTime() {
    double total = 0;
    if (v)
        QuietRead([&] { total = GetTotalExecTime(); });
    return total;
}

// Only the lowest bit counts: a word of 3 means covered, 2 does not. A failed read leaves the word
// 0, and the row shows as uncovered.
bool Covered(ADRT adr) {
    uint32_t word = 0;
    QuietRead([&] { word = src_services.coverage_word(adr); });
    return (word & 1) != 0;
}

void Line(WINDOW w, int x1, int y1, int x2, int y2, COLOR c) { DrawColoredLine(w, x1, y1, x2, y2, c); }

// The hollow pen keeps the rectangle free of a border. Afterwards paintTools is set, not whatever
// was active before, so a caller with tools of its own must set them again.
void Fill(WINDOW w, const RCT &r, COLOR c) {
    DRAW_CTOOLS t = paintTools;
    t.pen.pat = PAT_HOLLOW;
    t.brush.pat = PAT_SOLID;
    t.brush.color = c;
    xvt_dwin_set_draw_ctools(w, &t);
    xvt_dwin_draw_rect(w, &r);
    xvt_dwin_set_draw_ctools(w, &paintTools);
}

// True only when the common area is not empty; rectangles that merely touch do not count.
bool Meets(const RCT &a, const RCT &b) {
    RCT r;
    return xvt_rect_intersect(&r, &a, &b) && !xvt_rect_is_empty(&r);
}

// An orange copy of a red marker: the colour table's pure reds get green.
void Recolor(XVT_IMAGE img) {
    // Only images with an 8-bit colour table can be changed this way; others are left as they are,
    // and the marker keeps its own colours.
    short n = xvt_image_get_ncolors(img);
    if (n <= 0 || xvt_image_get_format(img) != XVT_IMAGE_CL8)
        return;
    for (short k = 0; k < n; k++) {
        COLOR c = xvt_image_get_clut(img, k);
        unsigned r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
        if (r && !g && !b) {
            // Full red 0xff0000 becomes 0xff8000, while a darker red gets as much green as it has
            // red. The mask clears only the green byte, so the top byte of the entry is kept.
            unsigned ng = r == 255 ? 128 : r;
            xvt_image_set_clut(img, k, (c & 0xffff00ffUL) | (static_cast<COLOR>(ng) << 8));
        }
    }
    if (n < 256) {
        xvt_image_set_ncolors(img, static_cast<short>(n + 1));
        xvt_image_set_clut(img, n, 0x0aff8000UL);
    }
}

// top is the top of the row; the marker's offset is added here. The image is fetched and destroyed
// within the call, so the recolouring for a disabled breakpoint does not carry over to the next
// enabled one. It is scaled from its own size to the marker's.
void DrawMarker(WINDOW w, int top, int kind) {
    XVT_IMAGE img = xvt_res_get_image(kind == 0 ? src.code_image_id : src.bp_image_id);
    if (!img)
        return;  // a missing image leaves the column blank
    if (kind == 1)
        Recolor(img);
    RCT d{};
    xvt_rect_set(&d, src.marker_x, top + src.marker_top, src.marker_x + src.marker_width,
                 top + src.marker_top + src.marker_height);
    short iw = 0, ih = 0;
    xvt_image_get_dimensions(img, &iw, &ih);
    RCT s{};
    xvt_rect_set(&s, 0, 0, iw, ih);
    xvt_dwin_draw_image(w, img, &d, &s);
    xvt_image_destroy(img);
}

XVT_IMAGE coverageImage = nullptr;

// Unlike DrawMarker, top already includes marker_top here; callers add it. Dark lines at the top
// and left and light ones at the bottom and right make the cell look sunken. Without a loaded
// image a covered cell shows its frame alone.
void DrawCoverageCell(WINDOW w, int top, bool covered) {
    RCT r{};
    xvt_rect_set(&r, src.coverage_x, top, src.coverage_x + src.marker_width, top + src.marker_height);
    if (covered && coverageImage) {
        short iw = 0, ih = 0;
        xvt_image_get_dimensions(coverageImage, &iw, &ih);
        RCT s{};
        xvt_rect_set(&s, 0, 0, iw, ih);
        xvt_dwin_draw_image(w, coverageImage, &r, &s);
    }
    Line(w, r.left, r.top, r.right, r.top, darkShadow);
    Line(w, r.left, r.top, r.left, r.bottom, darkShadow);
    Line(w, r.left, r.bottom, r.right, r.bottom, highlight);
    Line(w, r.right, r.top, r.right, r.bottom, highlight);
}

// Mode 3 shows a count, mode 2 a time, mode 1 a share of the function's time and mode 0 a share of
// total_time. The reads may unwind, so call this through ProfileText, which catches that.
void ProfileTextOf(char *buf, size_t size, const SrcRowLook &look) {
    ADRT adr = look.address;
    if (src.profile_mode == 3) {
        long count = src.window_type == 0
                         ? static_cast<long>(get_line_exec_count(look.module, look.file, static_cast<int32_t>(look.line)))
                         : static_cast<long>(get_instruction_range_count(adr, 1));
        snprintf(buf, size, "%6ld", count);
        return;
    }
    double t = src.window_type == 0 ? GetLineExecTime(look.module, look.file, static_cast<int32_t>(look.line))
                                    : GetInstructionExecTime(adr);
    char tmp[128] = "";
    if (src.profile_mode == 1) {
        SymProcedure *pd = adr != ADRT_NONE ? sym_search_function_by_address(v, adr) : nullptr;
        if (pd) {
            // Neighbouring rows mostly belong to one function, so its time is read once and kept
            // until another function comes up. Painting and UpdateProfileInfo clear the cache
            // first, so old times are not reused.
            if (src.cached_function != pd) {
                src.cached_function = pd;
                src.function_time = GetFunctionExecTime(pd);
            }
            GetProfilePercentageString(t, src.function_time, tmp);
            safe_strncpy(buf, tmp, size);
        } else if (src.window_type != 0) {
            // In the assembly views an address outside a known function is measured against its
            // module instead; the source view shows dashes.
            SymModule *m = adr != ADRT_NONE ? sym_search_module_by_address(v, adr) : nullptr;
            if (src.cached_module != m) {
                src.cached_module = m;
                src.module_time = m ? GetModuleExecTime(m) : 0;
            }
            GetProfilePercentageString(t, src.module_time, tmp);
            safe_strncpy(buf, tmp, size);
        } else {
            safe_strncpy(buf, "--------", size);
        }
        return;
    }
    if (src.profile_mode == 2)
        GetProfileTimeString(t, tmp);
    else
        GetProfilePercentageString(t, src.total_time, tmp);
    safe_strncpy(buf, tmp, size);
}

// The buffer ends up empty when v is null or a read fails. It is cleared again after a failure, as
// part of a text may have been written by then.
void ProfileText(char *buf, size_t size, const SrcRowLook &look) {
    buf[0] = '\0';
    if (v && !QuietRead([&] { ProfileTextOf(buf, size, look); }))
        buf[0] = '\0';
}

// Draws one row from its look (cell: the text cells of the row to draw,
// row: all of the row's cells). The background is always the whole row's,
// under the clip, so that a dotted border keeps its phase whatever part of
// the row is drawn again.
void DrawRow(WINDOW w, const RCT &cell, const RCT &row, const SrcRowLook &look, int firstCol, int count) {
    // row.right is the left edge of the last column, so two more widths cover that column and one
    // beyond. With char_width 8 and last column 79, the background ends 648 pixels right of
    // text_left, where the cells end at 640.
    RCT bg = row;
    bg.left = static_cast<short>(bg.left - 1);
    bg.right = static_cast<short>(bg.right + 2 * src.char_width);
    bg.bottom = static_cast<short>(bg.bottom + 1);
    DRAW_CTOOLS t = paintTools;
    bool changed = false;
    // The usual pen is hollow, so only the cursor row gets a border. On the execution row the
    // border takes that row's text colour, and the grey of a note gives way to the execution
    // colours.
    if (look.cursor) {
        t.pen.pat = PAT_SOLID;
        t.pen.style = P_DOT;
        t.pen.color = fore;
        changed = true;
    }
    if (look.exec) {
        t.brush.color = t.back_color = exeBack;
        t.pen.color = t.fore_color = exeFore;
        changed = true;
    } else if (look.grey) {
        t.fore_color = COLOR_LTGRAY;
        changed = true;
    }
    xvt_dwin_set_draw_ctools(w, &t);
    xvt_dwin_draw_rect(w, &bg);
    int len = static_cast<int>(strlen(look.text));
    // firstCol counts from 1: with first_col 5 and two columns left of the update area it is 7,
    // and 6 characters are skipped. A line scrolled wholly out to the left draws only its
    // background.
    int skip = firstCol - 1;
    if (skip < len) {
        int n = std::min(len - skip, count);
        if (look.bold)
            xvt_dwin_set_font_style(w, XVT_FS_BOLD);
        xvt_dwin_draw_text(w, cell.left, cell.bottom - src.font_descent, look.text + skip, n);
        if (look.bold)
            xvt_dwin_set_font_style(w, XVT_FS_NONE);
    }
    // The plain tools must be back before the profile text is drawn, or it would come out in the
    // row's execution or grey colours.
    if (changed)
        xvt_dwin_set_draw_ctools(w, &paintTools);
    // A row without a marker has no code of its own, so its coverage and profile cells stay blank.
    if (look.has_marker) {
        DrawMarker(w, cell.top, look.marker_kind);
        if (src.coverage_display)
            DrawCoverageCell(w, cell.top + src.marker_top, look.covered);
        if (src.profiling_display) {
            char text[64];
            ProfileText(text, sizeof text, look);
            xvt_dwin_draw_text(w, src.profile_x, cell.bottom - src.font_descent, text, -1);
        }
    }
}

}  // namespace

// The number stands right-aligned in five places with a blank after it: 42 gives three blanks,
// "42" and a blank. Values above 99999 are shown as 99999, which keeps the prefix six characters
// wide and the text in its column.
char *srcwin_get_line_number_string(char *text, size_t size, long line) {
    if (!text || size == 0)
        return text;
    char buf[32];
    snprintf(buf, sizeof buf, "%*ld ", 5, std::min(line, 99999L));
    return safe_strncpy(text, buf, size);
}

int SrcLineText(long line, const char *raw, char *buf, size_t size) {
    if (!buf || size == 0)
        return 0;
    // One byte is kept for the terminator, and a text that is too long is cut here, even in the
    // middle of a tab.
    size_t cap = std::min(size - 1, static_cast<size_t>(SRCWIN_LINE_MAX));
    size_t n = 0;
    if (o_src_line_nr && line > 0) {
        char prefix[16];
        srcwin_get_line_number_string(prefix, sizeof prefix, line);
        for (const char *p = prefix; *p && n < cap; p++)
            buf[n++] = *p;
    }
    // col counts the source text alone, without the number prefix, so tab stops fall as they do in
    // the file. For "ab" and a tab, col is 2, the next stop 8, and six blanks are added, with or
    // without line numbers.
    size_t start = n, col = 0;
    for (const char *p = raw ? raw : ""; *p && n < cap; p++) {
        char c = *p;
        if (c == '\t') {
            size_t stop = (col / 8 + 1) * 8;
            while (col < stop && n < cap) {
                buf[n++] = ' ';
                col++;
            }
            continue;
        }
        // A bell, line feed, form feed or carriage return becomes one blank, so it still takes up
        // a column and later characters keep their places.
        if (c == 7 || c == 10 || c == 12 || c == 13)
            c = ' ';
        buf[n++] = c;
        col++;
    }
    (void)start;
    buf[n] = '\0';
    return static_cast<int>(n);
}

// Sets the window's font and plain tools, and also hands the tools out when asked. tools and font
// may be null; without a font the window keeps the one it has.
void set_normal_colors_font(WINDOW win, XVT_FNTID *font, DRAW_CTOOLS *tools, COLOR f, COLOR b) {
    if (!win)
        return;
    // The font is created on the first call only and then belongs to the caller's variable. A
    // changed font size therefore takes effect once that font is destroyed and the variable
    // cleared, as SrcPaintRelease does.
    if (font && !*font) {
        *font = xvt_font_create();
        xvt_font_set_family(*font, "fixed");
        xvt_font_set_style(*font, XVT_FS_NONE);
        xvt_font_set_size(*font, FontSize());
    }
    if (font && *font)
        xvt_dwin_set_font(win, *font);
    DRAW_CTOOLS t{};
    xvt_app_get_default_ctools(&t);
    t.pen.width = 1;
    t.pen.pat = PAT_HOLLOW;
    t.pen.style = P_SOLID;
    t.pen.color = b;
    t.brush.pat = PAT_SOLID;
    t.brush.color = b;
    t.fore_color = f;
    t.back_color = b;
    xvt_dwin_set_draw_ctools(win, &t);
    if (tools)
        *tools = t;
}

// Saves and restores the window's tools, so it can be called between other drawing steps. A PNT
// takes its vertical coordinate first, hence y before x.
void DrawColoredLine(WINDOW win, int x1, int y1, int x2, int y2, COLOR color) {
    DRAW_CTOOLS saved, tools;
    xvt_dwin_get_draw_ctools(win, &saved);
    xvt_app_get_default_ctools(&tools);
    tools.pen.color = color;
    tools.pen.pat = PAT_SOLID;
    tools.pen.width = 1;
    xvt_dwin_set_draw_ctools(win, &tools);
    xvt_dwin_draw_set_pos(win, PNT{xvt_coord(y1), xvt_coord(x1)});
    xvt_dwin_draw_line(win, PNT{xvt_coord(y2), xvt_coord(x2)});
    xvt_dwin_set_draw_ctools(win, &saved);
}

void invalidate_win(WINDOW win) {
    if (win)
        xvt_dwin_invalidate_rect(win, nullptr);
}

void SetSrcMarkerSize(int h) {
    static const int kSizes[] = {6, 8, 12, 16};
    // Row heights fall in steps of four. A height of 14 gives k = 3, so size 12, images 2102 and
    // 2112, and marker_top 1 to centre the marker. Heights 17 to 20 give size 16, and from 21 on
    // the size is 20.
    int k = (h - 1) / 4;
    int size = k >= 1 && k <= 4 ? kSizes[k - 1] : 20;
    int index = k >= 1 && k <= 4 ? k - 1 : 4;
    src.marker_width = src.marker_height = size;
    src.bp_image_id = 2100 + index;
    src.code_image_id = 2110 + index;
    src.marker_top = static_cast<int16_t>((h - size) / 2);
}

void SrcPaintLoadCoverageImage(void) {
    // An image from an earlier call is given back first, so the function may be called again.
    if (coverageImage)
        xvt_image_destroy(coverageImage);
    coverageImage = xvt_res_get_image(2115);
}

// Clearing the pointers makes a second call harmless and lets the next paint create its font anew.
// The coverage image comes back only through SrcPaintLoadCoverageImage.
void SrcPaintRelease(void) {
    if (paintFont)
        xvt_font_destroy(paintFont);
    paintFont = nullptr;
    if (coverageImage)
        xvt_image_destroy(coverageImage);
    coverageImage = nullptr;
}

// look.text points into buf, so the look is good only until the caller fills the buffer for
// another row.
SrcRowLook SrcSourceRowLook(long line, char *buf, size_t size) {
    SrcRowLook look{};
    look.text = buf;
    look.line = line;
    look.module = src.view_file;
    look.file = src.view_source;
    char raw[288];
    // Emptied first, so that a line which get_src_line does not fill in is shown blank.
    raw[0] = '\0';
    src_services.get_src_line(line, raw, static_cast<int>(sizeof raw));
    raw[sizeof raw - 1] = '\0';
    SrcLineText(line, raw, buf, size);
    // A breakpoint gives the row its marker without asking whether the line has code. Otherwise
    // marker_kind stays 0, the code marker.
    int bp = src_services.bp_at_line(src.view_file, src.view_source, static_cast<int32_t>(line));
    if (bp) {
        look.marker_kind = bp;
        look.has_marker = true;
    } else {
        look.has_marker = src_services.line_has_code(src.view_file, src.view_source, static_cast<int32_t>(line)) != 0;
    }
    look.address = src_services.line_address(src.view_file, src.view_source, static_cast<int32_t>(line));
    // The instrument is read only for rows that will show a coverage cell, as DrawRow draws none
    // without a marker.
    if (look.has_marker && src.coverage_display && look.address != ADRT_NONE)
        look.covered = Covered(look.address);
    look.cursor = line == src.view_line;
    // The same line number in another file does not count, so the file is compared too; line > 0
    // keeps an unset execution line from matching.
    look.exec = SameSource(src.exec_source, src.view_source) && line == src.exec_line && line > 0;
    look.grey = false;
    size_t n = strlen(buf);
    if (n >= 2 && buf[0] == '(' && buf[n - 1] == ')' && buf[n - 2] == '.')
        look.grey = true;
    return look;
}

SrcRowLook SrcAsmRowLook(int i, int execIndex, char *buf, size_t size) {
    SrcRowLook look{};
    look.text = buf;
    buf[0] = '\0';
    look.line = i;
    AsmCacheNode *node = AsmNodeAtIndex(i);
    // An index outside the cache gives an empty row without marker, which lets the paint loop run
    // on past the last line.
    if (!node)
        return look;
    const char *t = AsmLineText(i);
    safe_strncpy(buf, t ? t : "", std::min(size, static_cast<size_t>(SRCWIN_LINE_MAX + 1)));
    look.address = node->address;
    if (node->address != ADRT_NONE) {
        // Each row with an address gets a marker: the breakpoint's kind or, with 0, the code
        // marker.
        look.marker_kind = src_services.bp_at_address(node->address);
        look.has_marker = true;
        if (src.coverage_display)
            look.covered = Covered(node->address);
    } else {
        look.bold = src.window_type == 1;
        // The profile text of a source line takes the next instruction's.
        for (int k = i + 1; AsmNodeAtIndex(k); k++)
            if (AsmNodeAtIndex(k)->address != ADRT_NONE) {
                look.address = AsmNodeAtIndex(k)->address;
                break;
            }
    }
    look.cursor = i == src.asm_cursor;
    look.exec = execIndex >= 0 && i == execIndex;
    return look;
}

void PaintSourceWindow(WINDOW win, const RCT *update) {
    if (!win)
        return;
    fore = gui_color("source", "text.foreground");
    back = gui_color("source", "text.background");
    face = gui_color("source", "3Dface");
    highlight = gui_color("source", "3Dhighlight");
    shadow = gui_color("source", "3Dshadow");
    darkShadow = gui_color("source", "3Ddarkshadow");
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT up = update ? *update : client;
    xvt_dwin_set_back_color(win, back);
    set_normal_colors_font(win, &paintFont, &paintTools, fore, back);

    SymModule *savedModule = nullptr;
    const char *savedSource = nullptr;
    bool switched = false;
    // get_src_line is given a line number but no file, so the viewed source has to be the open one
    // while its rows are read. The previous one is opened again at the very end; a return added in
    // between would leave the wrong source open.
    if (src.view_file && (src.view_file != src_services.cur_module() || src.view_source != src_services.cur_source())) {
        savedModule = src_services.cur_module();
        savedSource = src_services.cur_source();
        src_services.open_source(src.view_file, src.view_source);
        switched = true;
    }
    // Everything is drawn clipped to the update area: a row's background
    // reaches a pixel left and two columns right of its cells, and beyond
    // the area it would wipe text that is not drawn again.
    xvt_dwin_set_clip(win, &up);
    RCT textArea = up;
    if (textArea.top < src.text_top)
        textArea.top = src.text_top;
    bool textMet = textArea.top < textArea.bottom && up.bottom > src.text_top && textArea.left < textArea.right;
    if (textMet)
        Fill(win, textArea, back);
    if (src.toolbar_visible && src.toolbar)
        UpdateSrcToolbar(win);

    // text_left is worked out at each paint, before the gutter and the rows that depend on it;
    // CellAt uses it too. With coverage_x 20 and marker_width 12 it is 38; without coverage and
    // with marker_x 4 it is 21.
    if (src.coverage_display)
        src.text_left = static_cast<int16_t>(src.coverage_x + src.marker_width + 6);
    else
        src.text_left = static_cast<int16_t>(src.marker_x + src.marker_width + 5);
    if (src.profiling_display) {
        // A time needs more room than a percentage or a count. With text_left 38, char_width 8 and
        // a width of 88, profile_x becomes 46 and the text moves to 126.
        const char *widest = src.profile_mode == 2 ? "00000000000" : "000000 %";
        src.profile_width = xvt_dwin_get_text_width(win, widest, -1);
        src.profile_x = static_cast<int16_t>(src.text_left + src.char_width);
        src.text_left = static_cast<int16_t>(src.text_left + src.profile_width);
    }

    RCT gutter{};
    xvt_rect_set(&gutter, client.left, src.text_top - 1, src.text_left - 2, client.bottom);
    if (Meets(gutter, up)) {
        // Only the update area is erased: rows outside it keep their markers.
        RCT erase = gutter;
        erase.top = std::max(erase.top, up.top);
        erase.bottom = std::min(erase.bottom, up.bottom);
        Fill(win, erase, face);
        Line(win, 0, gutter.top, 0, gutter.bottom, highlight);
        Line(win, src.text_left - 3, gutter.top, src.text_left - 3, gutter.bottom, shadow);
        Line(win, src.text_left - 2, gutter.top, src.text_left - 2, gutter.bottom, darkShadow);
        if (src.profiling_display) {
            int k = src.text_left - src.profile_width;
            Line(win, k, gutter.top, k, gutter.bottom, shadow);
            Line(win, k + 1, gutter.top, k + 1, gutter.bottom, darkShadow);
            Line(win, k + 2, gutter.top, k + 2, gutter.bottom, highlight);
        }
    }
    // The bar ends one pixel above the gutter, whose top is text_top - 1, so the two do not paint
    // over each other.
    int barBottom = src.text_top - 2;
    RCT bar{};
    xvt_rect_set(&bar, client.left, 0, client.right, barBottom + 1);
    if (Meets(bar, up)) {
        Line(win, client.left, barBottom - 1, client.right, barBottom - 1, shadow);
        Line(win, client.left, barBottom, client.right, barBottom, darkShadow);
        if (src.toolbar_visible) {
            Line(win, client.left, 43, client.right, 43, shadow);
            Line(win, client.left, 44, client.right, 44, darkShadow);
            Line(win, client.left, 45, client.right, 45, highlight);
        }
    }
    exeFore = ColorRes("desktop_color_exe_foregr", COLOR_WHITE);
    exeBack = ColorRes("desktop_color_exe_backgr", COLOR_BLUE);

    RCT u = up;
    if (u.top < src.text_top)
        u.top = src.text_top;
    // The sizes are tested because they are divided by below; they may still be 0 before the
    // window has been measured.
    if (u.top < u.bottom && src.line_height > 0 && src.char_width > 0) {
        if (src.profiling_display) {
            // The total is read once for the whole paint, and the function and module times are
            // forgotten so that this paint reads current ones.
            src.cached_function = src.cached_module = nullptr;
            src.total_time = TotalTime();
        }
        if (u.left < src.text_left)
            u.left = src.text_left;
        // With text_top 50 and line_height 16, an update from 82 to 98 gives first row 2 and, from
        // (97 - 50) / 16, last row 2 as well: exactly one row.
        int r0 = (u.top - src.text_top) / src.line_height;
        // The update rectangle's bottom is exclusive: its last row is the one
        // holding bottom - 1.
        int r1 = (u.bottom - 1 - src.text_top) / src.line_height;
        int c0 = std::max((u.left - src.text_left) / src.char_width, 0);
        int c1 = std::min((u.right - src.text_left + 1) / src.char_width, src.cols_in_view - 1);
        RCT cell{}, row{};
        // cell covers the columns to draw again and row the full line. Both lie on the first row
        // to draw and move down one line_height per turn, so every turn that goes on must offset
        // both.
        xvt_rect_set(&cell, src.text_left + c0 * src.char_width, src.text_top + r0 * src.line_height,
                     src.text_left + c1 * src.char_width, src.text_top + (r0 + 1) * src.line_height - 1);
        int lastCol = std::min((client.right - src.text_left + 1) / src.char_width, src.cols_in_view - 1);
        xvt_rect_set(&row, src.text_left, cell.top, src.text_left + lastCol * src.char_width, cell.bottom);
        int lastRow = std::min(r1, src.lines_in_view - 1);
        char buf[SRCWIN_LINE_MAX + 1];
        if (src.window_type == 0) {
            if (src.view_file) {
                for (int r = r0; r <= lastRow; r++) {
                    long line = src.first_line + r;
                    // Lines follow one another, so the first one past the end finishes the loop;
                    // the area below keeps the background filled in earlier.
                    if (line > src.shown_line_count || line < 1)
                        break;
                    SrcRowLook look = SrcSourceRowLook(line, buf, sizeof buf);
                    DrawRow(win, cell, row, look, src.first_col + c0, c1 - c0 + 1);
                    xvt_rect_offset(&cell, 0, src.line_height);
                    xvt_rect_offset(&row, 0, src.line_height);
                }
            }
        } else if (src.asm_last_index >= 0) {
            // Looked up once, as it is the same for every row; -1 marks no row.
            int execIndex = AsmIndexOfAddress(src.asm_exec_address);
            for (int r = r0; r <= lastRow; r++) {
                SrcRowLook look = SrcAsmRowLook(src.asm_first_visible + r, execIndex, buf, sizeof buf);
                DrawRow(win, cell, row, look, src.first_col + c0, c1 - c0 + 1);
                xvt_rect_offset(&cell, 0, src.line_height);
                xvt_rect_offset(&row, 0, src.line_height);
            }
        }
        // The selection is shown by inverted cells: the rows painted afresh
        // (their backgrounds reach a pixel below and two columns beyond the
        // cells) get it back, the pixels left alone keep theirs.
        if (XXIsSelectedText() && lastRow >= r0) {
            RCT painted{};
            xvt_rect_set(&painted, src.text_left + c0 * src.char_width - 1, src.text_top + r0 * src.line_height,
                         src.text_left + (c1 + 2) * src.char_width, src.text_top + (lastRow + 1) * src.line_height + 1);
            if (xvt_rect_intersect(&painted, &painted, &up)) {
                xvt_dwin_set_clip(win, &painted);
                InvertSrcSelection(win);
            }
        }
    }
    // The clip is lifted again so that drawing outside a paint, such as UpdateCoverageInfo, is not
    // held to this update area.
    xvt_dwin_set_clip(win, nullptr);
    if (switched)
        src_services.open_source(savedModule, savedSource);
}

// Draws the cells straight into the window without invalidating it, so text and markers are left
// alone. Rows without code are passed over, as in a full paint.
void UpdateCoverageInfo(void) {
    if (!src.is_open || !src.coverage_display || !src.window)
        return;
    WINDOW w = src.window;
    for (int k = 0; k < src.lines_in_view; k++) {
        int top = src.text_top + k * src.line_height + src.marker_top;
        if (src.window_type == 0) {
            long line = src.first_line + k;
            if (!src.view_file || line < 1 || line > src.shown_line_count)
                continue;
            if (!src_services.line_has_code(src.view_file, src.view_source, static_cast<int32_t>(line)))
                continue;
            ADRT a = src_services.line_address(src.view_file, src.view_source, static_cast<int32_t>(line));
            // A line without an address counts as uncovered, and no read is made for it.
            DrawCoverageCell(w, top, a != ADRT_NONE && Covered(a));
        } else {
            AsmCacheNode *n = AsmNodeAtIndex(src.asm_first_visible + k);
            if (!n || n->address == ADRT_NONE)
                continue;
            DrawCoverageCell(w, top, Covered(n->address));
        }
    }
}

void UpdateProfileInfo(void) {
    if (!src.is_open || !src.profiling_display || !src.window)
        return;
    WINDOW w = src.window;
    RCT client{};
    xvt_vobj_get_client_rect(w, &client);
    RCT r{};
    // Stops short of the two border lines at text_left - 3 and text_left - 2, which a full paint
    // draws and this update does not.
    xvt_rect_set(&r, src.profile_x, src.text_top, src.text_left - 3, client.bottom);
    // Fill also leaves paintTools set, whose text colour the profile texts below are drawn in.
    Fill(w, r, face);
    src.cached_function = src.cached_module = nullptr;
    src.total_time = TotalTime();
    char buf[SRCWIN_LINE_MAX + 1], text[64];
    for (int k = 0; k < src.lines_in_view; k++) {
        // The same baseline as in DrawRow: a cell's bottom is text_top + (k + 1) * line_height -
        // 1. Change both together, or the texts would jump between an update and a paint.
        int y = src.text_top + (k + 1) * src.line_height - 1 - src.font_descent;
        SrcRowLook look{};
        if (src.window_type == 0) {
            long line = src.first_line + k;
            if (!src.view_file || line < 1 || line > src.shown_line_count ||
                !src_services.line_has_code(src.view_file, src.view_source, static_cast<int32_t>(line)))
                continue;
            look = SrcSourceRowLook(line, buf, sizeof buf);
        } else {
            AsmCacheNode *n = AsmNodeAtIndex(src.asm_first_visible + k);
            if (!n || n->address == ADRT_NONE)
                continue;
            // -1 stands for no execution row, as only the address and line of the look are used
            // for the profile text.
            look = SrcAsmRowLook(src.asm_first_visible + k, -1, buf, sizeof buf);
        }
        ProfileText(text, sizeof text, look);
        xvt_dwin_draw_text(w, src.profile_x, y, text, -1);
    }
}
