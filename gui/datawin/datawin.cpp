// The data window (resource 512, "W_DATA", abstract window 4): draws the
// item engine's lines in a fixed font with one selected line, scrolls by
// lines and columns, turns clicks and keys into the data operations, edits
// a value in place, and numbers and titles the open data windows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/showitem.h"
#include "gui/framework/color.h"
#include "gui/framework/popup.h"
#include "gui/shell/cell/editfld.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt_statbar.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvtcm.h"
#include "support/error.h"
#include "support/res.h"

namespace {

// Doubles as the help topic of the window and as the resource number given to its toolbar and its
// edit field.
constexpr int kRid = 512;
constexpr int kAwi = 4;
// do_data_user_event compares the id of a user event with this to recognize the toolbar as its
// sender.
constexpr int kToolbarId = 900;
constexpr int kEditorId = 511;
// The in-place assignment name=text is one command line of this size.
constexpr size_t kAssignMax = 256;
const char kName[] = "W_DATA";
const char kHidden[] = "data_toolbar_hidden";
// The toolbar's buttons in order; 0 is a separator.
const int kButtons[] = {313, 0, 377, 379, 378, 380, 0, 382, 381};

// One set of colors and tools serves all data windows. SetTools refills it at each paint and each
// size change, DrawLine goes back to vTools after a selected line, and OpenEditor passes the
// colors on to the edit field.
COLOR vFore, vBack, vSelText, vSelBack;
DRAW_CTOOLS vTools;
// Nonzero while Size runs, so that a size event raised by its own scroll bar changes is dropped
// instead of recursing.
int vSizing;
// The one in-place editor, shared by all data windows: opening it in one window closes it in
// another.
WINDOW ShowEditField;
// Nonzero while Tab moves the editor to another line. EditorKey then leaves further events alone,
// since the field they come from is being replaced.
int vEditorBusy;

// The records this file made. The window's application data is what its
// opener passed until E_CREATE makes the record (DisplayWindow passes the
// opening window): only a record made here is taken for one.
std::vector<ShowWinData *> vMade;

// The pointer is looked up in vMade before anything reads through it, so an opener's pointer or a
// cleared one gives null.
ShowWinData *Data(WINDOW win) {
    auto *d = win ? reinterpret_cast<ShowWinData *>(xvt_vobj_get_data(win)) : nullptr;
    return d && std::find(vMade.begin(), vMade.end(), d) != vMade.end() ? d : nullptr;
}

void ReadColors() {
    vFore = gui_color("data", "text.foreground");
    vBack = gui_color("data", "text.background");
    vSelText = gui_color("data", "selection.itemtext");
    vSelBack = gui_color("data", "selection.itembackground");
}

// Besides setting colors and font this measures the window: line height, character width, and the
// whole rows and columns that fit. Draw and Size call it first because their arithmetic depends on
// these fields.
void SetTools(WINDOW win, ShowWinData *d) {
    ReadColors();
    xvt_app_get_default_ctools(&vTools);
    vTools.pen.width = 1;
    vTools.pen.pat = PAT_HOLLOW;
    vTools.pen.style = P_SOLID;
    vTools.pen.color = vBack;
    vTools.brush.pat = PAT_SOLID;
    vTools.brush.color = vBack;
    vTools.fore_color = vFore;
    vTools.back_color = vBack;
    vTools.opaque_text = true;
    xvt_dwin_set_draw_ctools(win, &vTools);
    int size = GetIntRes("desktop_fontsize");
    xvt_dwin_set_font_family(win, "fixed");
    xvt_dwin_set_font_size(win, size < 8 ? 8 : size);
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    // Line height and character width are kept at 1 or more because they are divisors here, in
    // Draw and in Mouse.
    d->lineHeight = std::max(1, leading + ascent + descent);
    d->descent = descent;
    d->charWidth = std::max(1, xvt_dwin_get_text_width(win, "W", 1));
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    // A partly visible last line is not counted: with bottom 400, topOffset 46 and lines of 16
    // pixels, 354 / 16 gives 22 rows.
    d->rows = std::max(0, (client.bottom - d->topOffset) / d->lineHeight);
    d->columns = xvt_rect_get_width(&client) / d->charWidth;
}

void Sync(ShowWinData *d) {
    // With no whole row there is nothing to scroll by, so the scroll bars stay as they are.
    if (!d || !d->win || d->rows < 1)
        return;
    update_scrollbar_def(d->win, VSCROLL, d->rows, d->total, &d->topLine);
    update_scrollbar_def(d->win, HSCROLL, d->columns, d->widest, &d->hpos);
}

void RedrawAll(ShowWinData *d) {
    if (d && d->win)
        xvt_dwin_invalidate_rect(d->win, nullptr);
}

// Invalidates the lines from..to, counted from 1 over the whole window, after clipping them to the
// view. With topLine 11 and 20 rows, a request for 5..12 becomes 11..12, the first two rows below
// topOffset. A range wholly out of view costs nothing.
void RedrawLines(ShowWinData *d, int from, int to) {
    if (!d || !d->win)
        return;
    from = std::max(from, d->topLine);
    to = std::min(to, d->topLine + d->rows - 1);
    if (to < from)
        return;
    RCT client{};
    xvt_vobj_get_client_rect(d->win, &client);
    RCT r = client;
    r.top = xvt_coord(d->topOffset + d->lineHeight * (from - d->topLine));
    r.bottom = xvt_coord(d->topOffset + d->lineHeight * (to - d->topLine + 1));
    xvt_dwin_invalidate_rect(d->win, &r);
}

void CloseEditor() {
    if (!ShowEditField)
        return;
    WINDOW f = ShowEditField;
    // The global is cleared before the field is destroyed, so that events raised by the
    // destruction find no editor open.
    ShowEditField = nullptr;
    if (xvt_win_is_valid(f))
        xvt_vobj_destroy(f);
}

// The data window that holds the editor, or null when no valid editor exists.
WINDOW EditorWindow() {
    return ShowEditField && xvt_win_is_valid(ShowEditField) ? xvt_vobj_get_parent(ShowEditField) : nullptr;
}

// Opens a data window through the general window opener and recognizes success by its traces:
// Create raises the window count and makes the new window current. An error unwinding out of the
// opener counts as no window.
ShowWinData *OpenByKind() {
    ShowWinData *before = ShowCurData;
    int count = ShowWindows();
    try {
        DisplayWindow(nullptr, kAwi);
    } catch (const QpkUnwind &) {
        return nullptr;
    }
    return ShowWindows() > count && ShowCurData != before ? ShowCurData : nullptr;
}

void DestroyData(ShowWinData *d) {
    if (d && d->win)
        xvt_vobj_destroy(d->win);
}

// The automatic locals window keeps its own title. Any other window is plain "Data" while it is
// alone and numbered otherwise, index 0 being shown as #1. The title thus depends on the window
// count and must be set again when that count changes.
void Title(ShowWinData *d) {
    if (!d || !d->win)
        return;
    if (d == AutoLocalsWindow) {
        xvt_vobj_set_title(d->win, "All Local Variables");
    } else if (ShowWindows() == 1) {
        xvt_vobj_set_title(d->win, "Data");
    } else {
        char t[32];
        snprintf(t, sizeof t, "Data Window #%d", d->index + 1);
        xvt_vobj_set_title(d->win, t);
    }
}

// The button's id doubles as its picture id and comes back in the toolbar's user event, where
// do_data_user_event switches on it.
void AddButtons(ShowWinData *d) {
    for (int id : kButtons) {
        if (id) {
            if (WINDOW ctl = toolbar_add_control(d->toolbar, TOOLBAR_PICTURE, id, id, "", DescriptionFButtonID(id)))
                xvtcm_set_handler(ctl, my_picbutton_eh);  // draws the button's picture
        } else
            toolbar_add_control(d->toolbar, TOOLBAR_SPACER, 0, 0, "", "");
    }
}

void PlaceToolbar(ShowWinData *d) {
    RCT outer{};
    xvt_vobj_get_outer_rect(d->toolbar, &outer);
    // The lines start 3 pixels below the toolbar; Draw subtracts the same 3 to find where the area
    // under the toolbar begins.
    d->topOffset = outer.bottom + 3;
}

void Create(WINDOW win) {
    // A window that already has its record is left alone, so a second E_CREATE cannot make
    // another.
    if (Data(win))
        return;
    // The item engine reaches the windows through these hooks. They are the same for every data
    // window, so setting them again at each creation changes nothing.
    show_view.redraw = RedrawAll;
    show_view.redraw_lines = RedrawLines;
    show_view.sync = Sync;
    show_view.open = OpenByKind;
    show_view.destroy = DestroyData;
    auto *d = new ShowWinData;
    vMade.push_back(d);
    d->win = win;
    // Replaces whatever the opener passed; from here on Data(win) finds the record, which the
    // calls further down may need.
    xvt_vobj_set_data(win, reinterpret_cast<long>(d));
    // Read before ShowMakeCurrent(d) replaces it; the retitling below needs the window that was
    // current until now.
    ShowWinData *previous = ShowCurData;
    RCT r{0, 0, 43, 400};
    d->toolbar = toolbar_create(kToolbarId, &r, ToolbarProplist, ToolbarPropcount, win, kRid, 143, "", my_toolbar_eh);
    if (d->toolbar) {
        if (GetBoolRes(kHidden)) {
            toolbar_hide(d->toolbar);
            // Offset 0 marks a hidden toolbar: the lines start at the top and Draw leaves out the
            // two separating lines.
            d->topOffset = 0;
        } else {
            PlaceToolbar(d);
            AddButtons(d);
        }
    }
    register_window(win, kAwi, nullptr, 1);
    ShowAttach(d);
    ShowMakeCurrent(d);
    // When a second window opens, the first loses its plain "Data" title and gets a number. Later
    // openings find the others numbered already.
    if (ShowWindows() == 2 && previous && previous != AutoLocalsWindow)
        Title(previous);
    if (ShowWindows() > 1)
        Title(d);
    ShowAddressFlag = GetBoolRes("data_print_address");
    xWinCreate(win, "Data");
    UpdateControls(win);
}

// Takes the window out of all shared state before the record is freed: the editor, the locals
// window, the current window, the list of windows and vMade. The order matters, as several steps
// still read the record.
void Destroy(WINDOW win, ShowWinData *d) {
    if (EditorWindow() == win)
        CloseEditor();
    if (d == AutoLocalsWindow) {
        AutoLocalsWindow = nullptr;
        ShowAutoLocals = 0;
    }
    // A neighbor becomes current while d is still linked, since its nextWin and prevWin are read
    // here.
    if (ShowCurData == d)
        ShowMakeCurrent(d->nextWin ? d->nextWin : d->prevWin);
    ShowDetach(d);
    register_window(win, kAwi, nullptr, 0);
    // The lines go without drawing into the window being destroyed.
    d->win = nullptr;
    // With win null the hooks RedrawAll, RedrawLines and Sync return at once.
    ShowDeleteAllLines(d);
    // The count has dropped, so a window left alone goes back to the title "Data".
    for (ShowWinData *w = ShowFirstWin; w; w = w->nextWin)
        Title(w);
    if (!ShowFirstWin) {
        ShowMakeCurrent(nullptr);
        ShowAutoLocals = 0;
    }
    // The window forgets the record and vMade drops it before the delete, so that an event still
    // to come finds no record in Data.
    xvt_vobj_set_data(win, 0);
    vMade.erase(std::remove(vMade.begin(), vMade.end(), d), vMade.end());
    delete d;
    xWinDestroy(win);
}

void DrawLine(WINDOW win, ShowWinData *d, RCT row, int line) {
    int before = 0;
    ShowItem *item = FindItem(d, line, &before);
    if (!item)
        return;
    bool selected = line == d->selected;
    if (selected) {
        DRAW_CTOOLS sel = vTools;
        sel.pen.color = vSelText;
        sel.fore_color = vSelText;
        sel.brush.color = vSelBack;
        sel.back_color = vSelBack;
        xvt_dwin_set_draw_ctools(win, &sel);
    }
    xvt_dwin_draw_rect(win, &row);
    int k = line - before - 1;
    // Lines after an item's first are indented by 10 blanks and cut to 246 characters, which keeps
    // them within 256.
    std::string text = k == 0 ? item->lines[0] : "          " + item->lines[(size_t)k].substr(0, 246);
    if (!text.empty())
        xvt_dwin_draw_text(win, row.left, row.bottom - d->descent, text.c_str(), (int)text.size());
    // The selection colors were set on the window itself, so the normal ones must come back before
    // the next row is drawn.
    if (selected)
        xvt_dwin_set_draw_ctools(win, &vTools);
}

void Draw(WINDOW win, ShowWinData *d, const RCT &update) {
    SetTools(win, d);
    // A suspended window paints nothing and only notes that a paint is due. The tools and measures
    // above are refreshed all the same.
    if (d->suspended) {
        d->pending = 1;
        return;
    }
    xvt_dwin_draw_rect(win, &update);
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT area = client;
    area.top = xvt_coord(d->topOffset > 2 ? d->topOffset - 3 : 0);
    area.left = xvt_coord(d->leftOffset);
    RCT meet{};
    if (!xvt_rect_intersect(&meet, &area, &update))
        return;
    if (d->toolbar && d->topOffset > 0) {
        DrawColoredLine(win, 0, 43, client.right, 43, (COLOR)0x09808080);
        DrawColoredLine(win, 0, 44, client.right, 44, (COLOR)0x07000000);
    }
    // The first row rounds down and the end row, which is exclusive, rounds up, so rows touched in
    // part are redrawn. With topOffset 46 and lines of 16 pixels, an update from 70 to 100 gives f
    // = 24 / 16 = 1 and g = 69 / 16 = 4: rows 1 to 3.
    int f = std::max(0, (update.top - d->topOffset) / d->lineHeight);
    int g = std::min(d->rows, (update.bottom + d->lineHeight - d->topOffset - 1) / d->lineHeight);
    for (int r = f; r < g; r++) {
        int line = d->topLine + r;
        if (line > d->total)
            break;
        RCT row{};
        // hpos counts columns from 1. At 1 the text starts at leftOffset; at 5, with characters 8
        // pixels wide, it starts 32 pixels further left and its first four columns fall outside.
        row.left = xvt_coord(d->leftOffset - d->charWidth * (d->hpos - 1));
        row.top = xvt_coord(d->topOffset + d->lineHeight * r);
        row.right = xvt_coord(d->leftOffset + d->charWidth * (d->columns + 2));
        row.bottom = xvt_coord(row.top + d->lineHeight - 1);
        DrawLine(win, d, row, line);
    }
}

// One routine for both directions: first is a reference to topLine or hpos, so assigning it moves
// the view. list_scroll_target turns the scroll code into the new first line or column, and a
// negative answer means there is nothing to do.
void Scroll(WINDOW win, ShowWinData *d, int what, int pos, bool vertical) {
    int inView = vertical ? d->rows : d->columns;
    int total = vertical ? d->total : d->widest;
    int &first = vertical ? d->topLine : d->hpos;
    int to = list_scroll_target(what, pos, first, inView, total);
    if (to < 0)
        return;
    int change = to - first;
    // Pending paints are done while the old position still holds. Otherwise the areas still to be
    // painted would be moved with the pixels or drawn for the wrong lines.
    xvt_dwin_update(win);
    if (change == 0)
        return;
    first = to;
    xvt_sbar_set_pos(win, vertical ? VSCROLL : HSCROLL, first);
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT area = client;
    area.top = xvt_coord(d->topOffset);
    area.bottom = xvt_coord(d->topOffset + d->rows * d->lineHeight);
    // The contents move against the change: going from topLine 5 to 8 shifts the pixels up by
    // three lines. The area starts at topOffset, so the toolbar stays put.
    if (vertical)
        xvt_dwin_scroll_rect(win, &area, 0, -change * d->lineHeight);
    else
        xvt_dwin_scroll_rect(win, &area, -change * d->charWidth, 0);
}

// Repaints the old and the new line and nothing else. It does not scroll; a caller that may leave
// the view has to do that itself.
void Select(ShowWinData *d, int line) {
    int old = d->selected;
    d->selected = line;
    RedrawLines(d, old, old);
    RedrawLines(d, line, line);
}

// An item qualifies when it shows exactly one line and is a scalar or a pointer; expanded items
// and a null item do not.
bool Editable(const ShowItem *i) { return i && i->count() == 1 && (i->kind == SI_SCALAR || i->kind == SI_POINTER); }

long EditorKey(WINDOW ctl, EVENT *ev, long data);

// Opens the in-place editor over the value of the editor line.
bool OpenEditor(WINDOW win, ShowWinData *d) {
    CloseEditor();
    int before = 0;
    ShowItem *item = FindItem(d, d->editorLine, &before);
    if (!Editable(item))
        return false;
    if (d->editorLine < d->topLine || d->editorLine >= d->topLine + d->rows) {
        int to = d->editorLine < d->topLine ? d->editorLine : d->editorLine - d->rows + 1;
        Scroll(win, d, SC_THUMB, to, true);
    }
    const std::string &line = item->lines[0];
    // Finds the last ':' or '=' of the line. The value starts two characters later, after the
    // separator and a blank: in "count = 12" sep is 6 and the value starts at 8.
    size_t sep = line.find_last_of(":=");
    if (sep == std::string::npos)
        return false;
    // The length check keeps substr from throwing when the line ends right at its separator; the
    // value is then empty.
    std::string value = sep + 2 <= line.size() ? line.substr(sep + 2) : std::string();
    // Text from the first ';' on is not offered for editing; without a ';' the whole value stays.
    value = value.substr(0, value.find(';'));
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT r{};
    r.top = xvt_coord(d->topOffset + d->lineHeight * (d->editorLine - d->topLine) - 2);
    r.bottom = xvt_coord(r.top + d->lineHeight + 4);
    // Puts the field over the value, 2 pixels to its left. With sep 6 and hpos 1 this is column 6
    // - 1 + 3 = 8, where the value starts.
    r.left = xvt_coord(d->leftOffset + d->charWidth * ((int)sep - d->hpos + 3) - 2);
    r.right = client.right;
    // Created invisible so that font, colors and text are in place before the field appears.
    static const char *const kProps[] = {"INVISIBLE", "NOBORDER"};
    ShowEditField = editfld_create(kEditorId, &r, 2, kProps, win, kRid, 0, "WINDOW", EditorKey, reinterpret_cast<long>(d));
    if (!ShowEditField)
        return false;
    XVT_FNTID font = xvt_dwin_get_font(win);
    if (font) {
        editfld_set_font(ShowEditField, font);
        xvt_font_destroy(font);
    }
    editfld_set_colors(ShowEditField, vFore, vBack, vSelText, vSelBack);
    editfld_set_text(ShowEditField, value.c_str());
    // An end far beyond the text selects all of it, so the first typed character replaces the old
    // value.
    editfld_set_sel(ShowEditField, 0, 10000);
    xvt_vobj_set_enabled(ShowEditField, true);
    xvt_vobj_set_visible(ShowEditField, true);
    xvt_scr_set_focus_vobj(ShowEditField);
    return true;
}

// The next (step 1) or previous (-1) editable line after line, wrapping.
int NextEditable(ShowWinData *d, int line, int step) {
    // Line numbers run from 1, so the modulo works on line - 1. With 5 lines, a step forward from
    // 5 gives 1 and a step back from 1 gives 5; adding the total corrects C++'s negative
    // remainder. The starting line is tried last, and 0 means no line can be edited. With no lines
    // the loop does not run, so nothing is divided by zero.
    for (int n = 1; n <= d->total; n++) {
        int at = ((line - 1 + step * n) % d->total + d->total) % d->total + 1;
        int before = 0;
        ShowItem *i = FindItem(d, at, &before);
        if (Editable(i))
            return at;
    }
    return 0;
}

// Sees the edit field's events first: 0 means the key was dealt with here, 1 leaves it to the
// field.
long EditorKey(WINDOW ctl, EVENT *ev, long data) {
    if (!ev || ev->type != E_CHAR || vEditorBusy)
        return 1;
    auto *d = reinterpret_cast<ShowWinData *>(data);
    WINDOW win = xvt_vobj_get_parent(ctl);
    // The record passed at creation must still be the one of the field's parent window; otherwise
    // the key is not acted on.
    if (!d || Data(win) != d)
        return 1;
    int ch = ev->v.chr.ch;
    if (ch > 255 && ch != K_BTAB)
        return 1;
    switch (ch) {
    case 9:
    case K_BTAB: {
        int to = NextEditable(d, d->editorLine, ch == 9 ? 1 : -1);
        if (to) {
            // OpenEditor destroys the field whose handler is running and makes a new one; the
            // counter blocks keys during the change. Text typed so far is dropped, not assigned.
            vEditorBusy++;
            d->editorLine = to;
            Select(d, to);
            OpenEditor(win, d);
            vEditorBusy--;
        }
        return 0;
    }
    case 10:
    case 13: {
        char *text = editfld_get_text(ctl);
        ShowItem *item = FindItem(d, d->editorLine, nullptr);
        if (text && *text && item) {
            // A member of an expanded item is assigned through its full name. A top-level item
            // uses its own name up to a '/', so text from there on does not get into the
            // assignment.
            std::string name = item->parent ? form_full_name(item, nullptr) : item->name;
            if (!item->parent)
                name = name.substr(0, name.find('/'));
            std::string line = name + "=" + text;
            // The limit includes the terminating null, so 255 characters is the longest assignment
            // accepted.
            if (line.size() >= kAssignMax)
                notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                       "Cannot assign the value because the assignment is longer than %d characters.",
                       (int)kAssignMax - 1);
            else if (strpbrk(text, ";\n\r"))
                notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                       "The expression \"%s\" is not valid because a \";\" not allowed in a data expression.", text);
            else
                HandleWinCmdInput(win, line.c_str());
        }
        // The text is freed after its last use in the message or command. The editor closes even
        // when the assignment was refused.
        free(text);
        CloseEditor();
        return 0;
    }
    case 27:
        CloseEditor();
        xvt_scr_set_focus_vobj(win);
        return 0;
    default:
        return 1;
    }
}

// A single press just selects. A double click also acts: on the left columns it expands or
// contracts the item, further right it opens the editor. Points above or below the rows count as
// the first or last row.
void Mouse(WINDOW win, ShowWinData *d, const EVENT *ev) {
    int row = std::clamp((ev->v.mouse.where.v - d->topOffset) / d->lineHeight, 0, std::max(0, d->rows - 1));
    int line = d->topLine + row;
    if (ev->type == E_MOUSE_DOWN) {
        if (line != d->selected && line <= d->total)
            Select(d, line);
        return;
    }
    ShowItem *item = FindItem(d, line, nullptr);
    if (!item)
        return;
    if (line != d->selected)
        Select(d, line);
    // The column counts from 0 within the whole line, scrolled part included. With hpos 3 and
    // characters 8 pixels wide, a click 40 pixels right of leftOffset is column 5 + 2 = 7, just
    // past the mark columns 0 to 6.
    int column = (ev->v.mouse.where.h - d->leftOffset) / d->charWidth + d->hpos - 1;
    if (column <= 6) {
        if (CmdInterpreterBusy()) {
            if (qpk_state != 3)
                xvt_scr_beep();
            return;
        }
        // The closing line of an expansion stands for the item it closes.
        if (item->kind == SI_CLOSE)
            item = item->parent;
        // Marks the interpreter busy while the item changes, so that input arriving meanwhile is
        // turned away.
        SetCmdInterpreterBusy();
        if (item->mark == '-')
            ShowContractItem(d, item);
        else if (item->mark == '+')
            ShowExpandItem(d, item);
        SetCmdInterpreterRdy();
        UpdateControls(win);
        return;
    }
    d->editorLine = line;
    OpenEditor(win, d);
}

// Every line of the window on the clipboard, one clipboard line each. The
// lines are collected in one array (a string list appends by walking to its
// end: quadratic for a large expansion); when they cannot all be collected
// the clipboard is left as it was.
void CopyLines(ShowWinData *d) {
    // The array borrows the text from the items, so they must not change until clipboard_put_text
    // returns. The null pointer ends the list.
    std::vector<const char *> all;
    try {
        for (ShowItem *i = d->first; i; i = i->next)
            for (const std::string &l : i->lines)
                all.push_back(l.c_str());
        all.push_back(nullptr);
    } catch (const std::bad_alloc &) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "out of memory");
        return;
    }
    clipboard_put_text(all.data(), 1, 0);
}

void Key(WINDOW win, ShowWinData *d, int key) {
    // While the interpreter is busy every key is refused, even copying and moving the selection.
    if (CmdInterpreterBusy()) {
        if (qpk_state != 3)
            xvt_scr_beep();
        return;
    }
    switch (key) {
    case 3:
    case K_COPY:
        CopyLines(d);
        break;
    case 127:
        ShowDeleteItem(win);
        break;
    case 24:
    case K_CUT:
        if (qpk_state != 3)
            xvt_scr_beep();
        break;
    case K_UP:
        if (d->selected > 1) {
            Select(d, d->selected - 1);
            // The selection moves by one line, so scrolling by one line is enough once it has left
            // the view.
            if (d->selected < d->topLine)
                Scroll(win, d, SC_LINE_UP, 0, true);
        }
        break;
    case K_DOWN:
        if (d->selected < d->total) {
            Select(d, d->selected + 1);
            if (d->selected >= d->topLine + d->rows)
                Scroll(win, d, SC_LINE_DOWN, 0, true);
        }
        break;
    case K_HELP:
    case K_F1:
        qpk_help(kRid);
        break;
    case 10:
    case 13:
    case ' ':
        ShowModifyItem(win, nullptr);
        break;
    case 22:
    case K_PASTE: {
        char *text = clipboard_get_text_data(1);
        if (text) {
            ShowModifyItem(win, text);
            // Freed after ShowModifyItem has used it as the new value.
            clipboard_free_gotten_data(text);
        }
        break;
    }
    case K_RIGHT:
    case K_LEFT:
        break;
    default:
        // A typed character starts the new value.
        if (key > 32 && key < 256 && key != 127) {
            char typed[2] = {(char)key, '\0'};
            ShowModifyItem(win, typed);
        }
        break;
    }
}

}  // namespace

// The caller owns the popup and frees it with popup_delete. Items that need the interpreter are
// disabled while it is busy; the two display settings stay available, with check marks read from
// the resources.
popup_t *ShowPopupItems(void) {
    popup_t *popup = popup_new("Data");
    if (!popup)
        return nullptr;
    int idle = !CmdInterpreterBusy();
    popup_add_item(popup, 1261, "New Expression...", idle, 0, 0);
    popup_add_separator(popup);
    popup_add_item(popup, 1264, "Toggle Watch/Show", idle, 0, 0);
    popup_add_item(popup, 1265, "Reformat...", idle, 0, 0);
    popup_add_item(popup, 1268, "Update", idle, 0, 0);
    popup_add_item(popup, 1269, "Update All", idle, 0, 0);
    popup_add_item(popup, 1272, "Delete", idle, 0, 0);
    popup_add_item(popup, 1273, "Delete All", idle, 0, 0);
    popup_add_separator(popup);
    popup_add_item(popup, 5011, "Display Addresses", 1, 1, GetBoolRes("data_print_address"));
    popup_add_item(popup, 3053, "Tool&bar", 1, 1, !GetBoolRes(kHidden));
    popup_add_item(popup, 1213, "&Setup...", idle, 0, 0);
    return popup;
}

namespace {

// Two things have to be freed: the menu tree, if one was made, and the popup it was made from.
void PopupMenu(WINDOW win, PNT where) {
    popup_t *popup = ShowPopupItems();
    if (!popup)
        return;
    MENU_ITEM *tree = popup_make_menu(popup);
    if (tree) {
        xvt_menu_popup(tree, win, where, 1, 0);
        xvt_res_free_menu_tree(tree);
    }
    popup_delete(popup);
}

void Size(WINDOW win, ShowWinData *d) {
    if (vSizing)
        return;
    vSizing++;
    // Must come before Sync, which sets the scroll bars from the rows and columns measured here.
    SetTools(win, d);
    if (d->rows >= 1)
        Sync(d);
    xvt_dwin_invalidate_rect(win, nullptr);
    SetWindowToInitialized(win);
    vSizing--;
}

}  // namespace

// Checks the handle as well, so a field that has already been destroyed is not handed out.
WINDOW ShowEditorField(void) { return ShowEditField && xvt_win_is_valid(ShowEditField) ? ShowEditField : nullptr; }

// The data pointer becomes the window's application data until Create puts the record there.
long invoke_W_DATA(void *data, long flags) {
    RCT r{260, 80, 560, 620};
    long wflags = WSF_SIZE | WSF_CLOSE | WSF_HSCROLL | WSF_VSCROLL | WSF_ICONIZABLE;
    return reinterpret_cast<long>(CreateWindowAtStoredPlace("window_data", kRid, &r, "Data", wflags,
                                                            static_cast<EVENT_MASK>(flags), W_DATA_eh,
                                                            reinterpret_cast<long>(data), flags != 0));
}

long W_DATA_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    // Handled before the record is looked up, since there is none yet. Other events without a
    // record are ignored.
    if (ev->type == E_CREATE) {
        Create(win);
        return 0;
    }
    ShowWinData *d = Data(win);
    if (!d)
        return 0;
    switch (ev->type) {
    case E_DESTROY:
        Destroy(win, d);
        break;
    case E_FOCUS:
        if (last_res_id != 0) {
            statbar_set_title(task_statbar, nullptr);
            last_res_id = 0;
        }
        if (ev->v.active) {
            ShowMakeCurrent(d);
            UpdateControls(win);
            // When the window becomes active again, the focus goes on to its open editor.
            if (ShowEditField && EditorWindow() == win)
                xvt_scr_set_focus_vobj(ShowEditField);
        } else if (ShowEditField && EditorWindow() != win) {
            // Losing the focus closes an editor that belongs to another window. This window's own
            // editor stays, because moving the focus into it also deactivates the window.
            CloseEditor();
        }
        break;
    case E_SIZE:
        Size(win, d);
        break;
    case E_UPDATE:
        Draw(win, d, ev->v.update.rct);
        break;
    case E_CLOSE:
        // A suspended window ignores the request to close.
        if (!d->suspended) {
            ShowAutoLocals = 0;
            xvt_vobj_destroy(win);
        }
        break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            PopupMenu(win, ev->v.mouse.where);
        else
            Mouse(win, d, ev);
        break;
    case E_MOUSE_DBL:
        // The right button is left out because its press has already brought up the menu.
        if (ev->v.mouse.button != XVT_BUTTON_RIGHT)
            Mouse(win, d, ev);
        break;
    case E_CHAR:
        Key(win, d, ev->v.chr.ch);
        break;
    case E_VSCROLL:
    case E_HSCROLL:
        // The editor sits at fixed pixels over its line and would no longer match it after
        // scrolling.
        CloseEditor();
        Scroll(win, d, ev->v.scroll.what, ev->v.scroll.pos, ev->type == E_VSCROLL);
        break;
    case E_COMMAND:
        vfBypassDlg = 0;
        if (ev->v.cmd.tag == 5011) {
            SetRes("data_print_address", GetBoolRes("data_print_address") ? "FALSE" : "TRUE");
            InvalidateShowWindow();
            ShowRedraw(d);
        } else {
            do_MB_COMMAND(win, static_cast<int>(ev->v.cmd.tag), ev->v.cmd.shift, ev->v.cmd.control);
        }
        vfBypassDlg = 1;
        break;
    case E_CONTROL:
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Unrecognized control in \"%s\"", kName);
        break;
    case E_HELP:
        qpk_help(kRid);
        break;
    case E_USER:
        do_data_user_event(win, ev);
        break;
    default:
        break;
    }
    return 0;
}

// Answers 1 when a known button was handled, and 0 for other events, unknown buttons and buttons
// refused while the interpreter is busy.
long do_data_user_event(WINDOW win, EVENT *ev) {
    if (!ev || ev->v.user.id != kToolbarId || !ev->v.user.ptr)
        return 0;
    int button = static_cast<const TOOLBAR_EVENT *>(ev->v.user.ptr)->id;
    if (IgnoreButtonCommand(button) && CmdInterpreterBusy()) {
        xvt_scr_beep();
        return 0;
    }
    switch (button) {
    case 313: ShowNewExpr(win, win); break;
    case 377: ShowWatchItem(win); break;
    case 378: ShowUpdateItem(win); break;
    case 379:
        // The editor may lie over the item about to be deleted, so it goes first.
        CloseEditor();
        ShowDeleteItem(win);
        break;
    case 380: ShowReformatItem(win); break;
    case 381: ShowUpdateAll(win, 1); break;
    case 382: ShowDeleteOld(win); break;
    default: return 0;
    }
    return 1;
}

// Applies the setting to every open data window; it does not change the setting itself. Buttons
// are removed on hiding and added again on showing, which matches Create, where a hidden toolbar
// gets none.
void ToggleDataToolbars(WINDOW) {
    for (ShowWinData *d = ShowFirstWin; d; d = d->nextWin) {
        if (!d->toolbar || !d->win)
            continue;
        if (GetBoolRes(kHidden)) {
            d->topOffset = 0;
            toolbar_del_controls(d->toolbar);
            toolbar_hide(d->toolbar);
        } else {
            PlaceToolbar(d);
            AddButtons(d);
            toolbar_show(d->toolbar);
        }
        xvt_dwin_invalidate_rect(d->win, nullptr);
        RCT client{};
        xvt_vobj_get_client_rect(d->win, &client);
        // The window keeps its size, but the room for lines has changed. A size event made here
        // lets Size recompute the rows and scroll bars with the new topOffset.
        EVENT ev{};
        ev.type = E_SIZE;
        ev.v.size.height = static_cast<short>(xvt_rect_get_height(&client));
        ev.v.size.width = static_cast<short>(xvt_rect_get_width(&client));
        xvt_win_dispatch_event(d->win, &ev);
    }
}
