// The colour and font preferences window. Its edits live in one table for
// every opening; Cancel needs no undo because each opening reads the
// settings again. OK stores them and tells the open windows: a font change
// reaches every window (register windows rebuild themselves, the others get
// a size event while ChangeFont is set), a change of the execution colours
// only the windows that paint with them.
#include "gui/windows/colorwin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/cover.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/help.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/services.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "support/res.h"

// Shows colour swatches for text and background, a font size field and a sample, and edits a table
// of items held in memory. Creation fills the table from the settings and remembers each colour as
// it was; clicks on swatches, the item list and the font field then change the table, the current
// item or the size and redraw the sample. OK compares with the remembered values, writes the
// settings and tells the windows concerned before closing; closing another way writes nothing. All
// this state is shared by the whole file, not kept per window.
int ChangeFont = 0;

namespace {

// The order matters: color_swatch_of turns the number in a colour's top byte into an index here,
// so the first entry must be the colour numbered 1, and so on.
const COLOR kPalette[COLOR_SWATCHES] = {COLOR_RED,   COLOR_GREEN,  COLOR_BLUE, COLOR_CYAN,   COLOR_MAGENTA, COLOR_YELLOW,
                                        COLOR_BLACK, COLOR_DKGRAY, COLOR_GRAY, COLOR_LTGRAY, COLOR_WHITE};

struct ItemDef {
    const char *list_text, *text_setting, *back_setting;
};
// The index is shared with items and with the rows of the list control. Entry 0 is always read and
// written; the others take part only when CoverageAvailable says so.
const ItemDef kItems[COLOR_ITEMS] = {
    {"Execution position", "desktop_color_exe_foregr", "desktop_color_exe_backgr"},
    {"Memory read", "coverage_color_r_fore", "coverage_color_r_back"},
    {"Memory write", "coverage_color_w_fore", "coverage_color_w_back"},
    {"Memory fetch", "coverage_color_x_fore", "coverage_color_x_back"},
    {"Memory read/write", "coverage_color_rw_fore", "coverage_color_rw_back"},
    {"Memory read/fetch", "coverage_color_rx_fore", "coverage_color_rx_back"},
    {"Memory write/fetch", "coverage_color_wx_fore", "coverage_color_wx_back"},
    {"Memory read/write/fetch", "coverage_color_rwx_fore", "coverage_color_rwx_back"},
};

ColorPrefItem items[COLOR_ITEMS];
int current = 0;
int fontSize = 10;
// Swatches that now carry a frame, -1 for none. MoveFrames needs them to erase the old frames.
int framedText = -1, framedBack = -1;
int16_t firstFrame = 1;

const RCT kSample = {21, 259, 50, 438};  // top, left, bottom, right
// Three rows of four columns, once for text and once for background. The 11 swatches leave the
// last cell empty.
const short kRowTop[] = {117, 156, 194};
const short kTextLeft[] = {38, 76, 115, 153};
const short kBackLeft[] = {254, 292, 331, 369};

enum { ID_OK = 1, ID_CANCEL = 2, ID_HELP = 3, ID_PLACEHOLDER = 4, ID_LIST = 5, ID_MOVED = 7, ID_FONT = 9, ID_ERASE = 10 };

// Three pixels more on each side, used for drawing and erasing alike so that both hit the same
// outline. Swatches are 29 wide at steps of 38 or 39, so neighbouring frames do not touch.
RCT Grown(RCT r) {
    r.top = static_cast<short>(r.top - 3);
    r.left = static_cast<short>(r.left - 3);
    r.bottom = static_cast<short>(r.bottom + 3);
    r.right = static_cast<short>(r.right + 3);
    return r;
}

DRAW_CTOOLS Solid() {
    DRAW_CTOOLS t{};
    xvt_app_get_default_ctools(&t);
    t.pen.pat = PAT_SOLID;
    t.brush.pat = PAT_SOLID;
    return t;
}

void DrawFrame(WINDOW win, RCT r) {
    DRAW_CTOOLS t{};
    xvt_app_get_default_ctools(&t);
    t.pen.pat = PAT_SOLID;
    t.pen.style = 1;
    t.brush.pat = PAT_HOLLOW;
    xvt_dwin_set_draw_ctools(win, &t);
    r = Grown(r);
    xvt_dwin_draw_rect(win, &r);
}

void EraseFrame(WINDOW win, RCT r) {
    DRAW_CTOOLS t{};
    xvt_app_get_default_ctools(&t);
    t.pen.pat = PAT_SOLID;
    t.pen.style = 0;
    t.brush.pat = PAT_HOLLOW;
    // The same outline in the background colour of the parent; the hollow brush leaves the swatch
    // inside as it is.
    t.pen.color = GetBkgColor(xvt_vobj_get_parent(win));
    xvt_dwin_set_draw_ctools(win, &t);
    r = Grown(r);
    xvt_dwin_draw_rect(win, &r);
}

// A colour without a swatch has no frame.
void MoveFrames(WINDOW win, int item) {
    int t = color_swatch_of(items[item].text), b = color_swatch_of(items[item].back);
    if (firstFrame) {
        firstFrame = 0;
    } else {
        // The old frames go before the new ones are drawn. In the other order, an unchanged swatch
        // would lose the frame it had just been given.
        if (framedBack >= 0)
            EraseFrame(win, color_swatch_rect(1, framedBack));
        if (framedText >= 0)
            EraseFrame(win, color_swatch_rect(0, framedText));
    }
    if (b >= 0)
        DrawFrame(win, color_swatch_rect(1, b));
    framedBack = b;
    if (t >= 0)
        DrawFrame(win, color_swatch_rect(0, t));
    framedText = t;
}

void DrawSample(WINDOW win, int item) {
    DRAW_CTOOLS t = Solid();
    t.brush.color = items[item].back;
    t.fore_color = items[item].text;
    xvt_dwin_set_draw_ctools(win, &t);
    xvt_dwin_set_font_family(win, "fixed");
    xvt_dwin_set_font_style(win, 0);
    xvt_dwin_set_font_size(win, fontSize);
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    RCT r = kSample;
    xvt_dwin_draw_rect(win, &r);
    static const char kText[] = "Sample Text";
    int w = xvt_dwin_get_text_width(win, kText, -1);
    int x = r.left + (r.right - r.left - w) / 2;
    // Centres the line by its font metrics and gives the baseline. With ascent 10, descent 3 and
    // leading 1 in the 29 high box, 7 is left on each side and y is 50 - 7 - 1 - 3 = 39.
    int y = r.bottom - (r.bottom - r.top - ascent - descent - 2 * leading) / 2 - leading - descent;
    xvt_dwin_draw_text(win, x, y, kText, -1);
}

void Paint(WINDOW win) {
    xvt_dwin_clear(win, static_cast<COLOR>(xvt_vobj_get_attr(win, ATTR_BACK_COLOR)));
    DRAW_CTOOLS t = Solid();
    for (int i = 0; i < COLOR_SWATCHES; i++) {
        t.brush.color = kPalette[i];
        xvt_dwin_set_draw_ctools(win, &t);
        for (int column : {0, 1}) {
            RCT r = color_swatch_rect(column, i);
            xvt_dwin_draw_rect(win, &r);
        }
    }
    // Frames and sample come after the swatches, since the clearing above has wiped the whole
    // window.
    MoveFrames(win, current);
    DrawSample(win, current);
}

void WriteItem(int item) {
    char text[32];
    // Written as a decimal number, the form color_read_item reads back.
    snprintf(text, sizeof text, "%ld", static_cast<long>(items[item].text));
    SetRes(kItems[item].text_setting, text);
    snprintf(text, sizeof text, "%ld", static_cast<long>(items[item].back));
    SetRes(kItems[item].back_setting, text);
}

bool Changed(int item) {
    // Compares with the colours at opening, so a colour changed and then set back counts as
    // unchanged.
    return items[item].text != items[item].text_at_open || items[item].back != items[item].back_at_open;
}

void TellWindows(bool fontChanged, bool exeChanged) {
    // Stays set while the windows handle the events below, so that they can tell a font change
    // from an ordinary resize. It is cleared at the end.
    ChangeFont = fontChanged ? 1 : 0;
    // The list must not change while it is walked: collect first.
    struct Target {
        WINDOW win;
        int id;
    };
    Target targets[256];
    int n = 0;
    OpenWindowIter it = nullptr;
    // The table has room for 256 windows, and the walk stops when it is full.
    for (OpenWindowNode *node = GetFirstOpenWindow(&it); node && n < 256; node = GetNextOpenWindow(&it))
        targets[n++] = {node->win, node->id};
    for (int i = 0; i < n; i++) {
        WINDOW w = targets[i].win;
        // Handling the event of one window may close another that was collected earlier, so each
        // is tested when its turn comes.
        if (!xvt_win_is_valid(w))
            continue;
        if (fontChanged) {
            // Register windows get a user event in place of the size event, and the rest of the
            // loop is skipped for them.
            if (targets[i].id == AWI_REGISTER) {
                send_user_event2xvt_window(w, 5, nullptr);
                continue;
            }
            RCT r{};
            // The size sent is the present one: the event is there to make the window lay itself
            // out again with the new font.
            xvt_vobj_get_client_rect(w, &r);
            EVENT ev{};
            ev.type = E_SIZE;
            ev.v.size.height = r.bottom;
            ev.v.size.width = r.right;
            xvt_win_dispatch_event(w, &ev);
            // Tested once more, because the window may have been closed while handling the size
            // event.
            if (xvt_win_is_valid(w))
                xvt_dwin_invalidate_rect(w, nullptr);
        } else if (exeChanged && WinUsesCursorColors(targets[i].id)) {
            xvt_dwin_invalidate_rect(w, nullptr);
        }
    }
    // The status bar and the cell windows' font are updated separately from the loop.
    if (fontChanged) {
        if (task_statbar)
            SetStatbarFont(task_statbar);
        cell_class_do_font(nullptr);
    }
    ChangeFont = 0;
}

void Ok(WINDOW win) {
    // Both comparisons come before anything is written: the font size is compared with the stored
    // setting, which the next line replaces.
    bool exeChanged = Changed(0);
    bool fontChanged = GetIntRes("desktop_fontsize") != fontSize;
    SetIntRes("desktop_fontsize", fontSize);
    WriteItem(0);
    // The settings are already stored at this point, so windows that read them while redrawing get
    // the new values.
    if (fontChanged || exeChanged)
        TellWindows(fontChanged, exeChanged);
    if (CoverageAvailable()) {
        bool coverageChanged = false;
        for (int i = 1; i < COLOR_ITEMS; i++) {
            // Every item is written, changed or not; the flag only decides whether the memory
            // windows are repainted.
            coverageChanged = coverageChanged || Changed(i);
            WriteItem(i);
        }
        if (coverageChanged)
            cell_do_class_invalidate("memory_window");
    }
    // The check box is read before the window and its controls are destroyed.
    SetBoolRes("desktop_erase_cmdline", xvt_ctl_is_checked(xvt_win_get_ctl(win, ID_ERASE)));
    xvt_vobj_destroy(win);
}

void Create(WINDOW win) {
    // Taken as stored. The limits of 8 and 18 are applied in the font field's branch of
    // W_COLOR_control, not here.
    fontSize = static_cast<int16_t>(GetIntRes("desktop_fontsize"));
    current = 0;
    color_read_item(0, kItems[0].text_setting, kItems[0].back_setting);
    // With coverage the placeholder gives way to the item list. Without it current stays 0, and
    // the window edits the execution colours alone.
    if (CoverageAvailable()) {
        for (int i = 1; i < COLOR_ITEMS; i++)
            color_read_item(i, kItems[i].text_setting, kItems[i].back_setting);
        if (WINDOW c = xvt_win_get_ctl(win, ID_PLACEHOLDER))
            xvt_vobj_set_visible(c, false);
        if (WINDOW list = xvt_win_get_ctl(win, ID_LIST)) {
            xvt_vobj_set_visible(list, true);
            SLIST texts = xvt_slist_create();
            if (!texts) {
                notify(2, 0, 0, "Coverage information will not be displayed because there is not enough memory.");
            } else {
                for (const ItemDef &d : kItems)
                    xvt_slist_add_at_elt(texts, nullptr, d.list_text, 0);
                for (SLIST_ELT e = xvt_slist_get_first(texts); e; e = xvt_slist_get_next(texts, e))
                    xvt_list_add(list, -1, xvt_slist_get(texts, e, nullptr));
                // Matches current, which was set to 0 above.
                xvt_list_set_sel(list, 0, true);
                xvt_slist_destroy(texts);
            }
        }
    }
    if (WINDOW f = xvt_win_get_ctl(win, ID_FONT)) {
        const char *stored = GetRes("desktop_fontsize");
        xvt_vobj_set_title(f, stored ? stored : "");
    }
    if (WINDOW c = xvt_win_get_ctl(win, ID_ERASE))
        xvt_ctl_set_checked(c, GetBoolRes("desktop_erase_cmdline") != 0);
    xWinCreate(win, "Color");
    UpdateControls(win);
    if (WINDOW c = xvt_win_get_ctl(win, ID_MOVED)) {
        RCT r{};
        xvt_vobj_get_outer_rect(c, &r);
        int w = r.right - r.left;
        r.left = 200;
        r.right = static_cast<short>(200 + w);
        xvt_vobj_move(c, &r);
    }
}

void Mouse(WINDOW win, PNT p) {
    for (int column : {0, 1})
        for (int i = 0; i < COLOR_SWATCHES; i++) {
            // Column 0 sets the text colour and column 1 the background of the current item. The
            // first swatch hit ends the search, and a click elsewhere changes nothing.
            RCT r = color_swatch_rect(column, i);
            if (!xvt_rect_has_point(&r, p))
                continue;
            (column == 0 ? items[current].text : items[current].back) = kPalette[i];
            MoveFrames(win, current);
            DrawSample(win, current);
            return;
        }
}

}  // namespace

// Gives the live table, not a copy, so writing through the pointer changes what OK will store.
ColorPrefItem *color_items(void) { return items; }
int color_current_item(void) { return current; }
int color_font_size(void) { return fontSize; }

int color_swatch_of(COLOR c) {
    // The top byte holds the colour's number, counted from 1: 3 gives swatch 2, while 0 or
    // anything above the number of swatches gives -1.
    int n = static_cast<int>((c >> 24) & 0xFF);
    return n >= 1 && n <= COLOR_SWATCHES ? n - 1 : -1;
}

RCT color_swatch_rect(int column, int swatch) {
    RCT r{};
    // An index out of range, such as the -1 of color_swatch_of, gives an all-zero rectangle.
    if (swatch < 0 || swatch >= COLOR_SWATCHES)
        return r;
    // Swatch 6 falls in row 1, column 2: top 156 and bottom 175, and in the text grid left 115 and
    // right 144.
    int row = swatch / 4, col = swatch % 4;
    r.top = kRowTop[row];
    r.bottom = static_cast<short>(kRowTop[row] + 19);
    r.left = column == 0 ? kTextLeft[col] : kBackLeft[col];
    r.right = static_cast<short>(r.left + 29);
    return r;
}

void color_read_item(int item, const char *text_setting, const char *back_setting) {
    if (item < 0 || item >= COLOR_ITEMS)
        return;
    long value = 0;
    const char *t = GetRes(text_setting);
    // A missing or unreadable setting leaves the colour the table already holds. The mask keeps
    // the low 32 bits, so a value stored as a negative number still gives its colour.
    if (t && sscanf(t, "%ld", &value) == 1)
        items[item].text = static_cast<COLOR>(static_cast<unsigned long>(value) & 0xFFFFFFFFUL);
    const char *b = GetRes(back_setting);
    if (b && sscanf(b, "%ld", &value) == 1)
        items[item].back = static_cast<COLOR>(static_cast<unsigned long>(value) & 0xFFFFFFFFUL);
    // Copied after both reads, so that Changed starts out false for this item.
    items[item].text_at_open = items[item].text;
    items[item].back_at_open = items[item].back;
}

void W_COLOR_control(WINDOW win, int id, const CONTROL_INFO *info) {
    switch (id) {
    case ID_OK: Ok(win); break;
    case ID_CANCEL: xvt_vobj_destroy(win); break;
    case ID_HELP: qpk_help(505); break;
    case ID_PLACEHOLDER: break;
    case ID_LIST: {
        // Uses the control that sent the event when it is known, and otherwise looks the list up
        // by its id.
        int sel = info && info->win ? xvt_list_get_sel_index(info->win) : xvt_list_get_sel_index(xvt_win_get_ctl(win, ID_LIST));
        if (sel < 0 || sel >= COLOR_ITEMS) {
            current = 0;
            break;
        }
        current = sel;
        MoveFrames(win, current);
        DrawSample(win, current);
        break;
    }
    case ID_FONT: {
        // Focus changes carry no new text, so only real edits are read.
        if (info && info->v.edit.focus_change)
            break;
        char text[16];
        text[0] = '\0';
        xvt_vobj_get_title(xvt_win_get_ctl(win, ID_FONT), text, sizeof text);
        long size = strtol(text, nullptr, 10);
        // The field's text is left alone while the size is limited: "1" on the way to "12" counts
        // as 8, an empty field as 8, and "40" as 18.
        fontSize = static_cast<int>(std::clamp(size, 8L, 18L));
        DrawSample(win, current);
        break;
    }
    case ID_ERASE: toggle_check_button(win, ID_ERASE); break;
    default: notify(2, 0, 0, "Unrecognized control in \"W_COLOR\""); break;
    }
}

long W_COLOR_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_CREATE: Create(win); break;
    case E_DESTROY: xWinDestroy(win); break;
    case E_FOCUS:
        if (ev->v.active)
            UpdateControls(win);
        break;
    case E_UPDATE: Paint(win); break;
    // The same as Cancel: the window goes without writing a setting.
    case E_CLOSE: xvt_vobj_destroy(win); break;
    case E_MOUSE_DOWN: Mouse(win, ev->v.mouse.where); break;
    case E_CHAR:
        if (ev->v.chr.ch == K_F1 || ev->v.chr.ch == K_HELP)
            qpk_help(505);
        break;
    case E_CONTROL: W_COLOR_control(win, ev->v.ctl.id, &ev->v.ctl.ci); break;
    case E_HELP: qpk_help(505); break;
    default: break;
    }
    return 0;
}

long invoke_win505(void *data) {
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    return reinterpret_cast<long>(xvt_win_create_res(505, task, EM_ALL, W_COLOR_eh, reinterpret_cast<long>(data)));
}
