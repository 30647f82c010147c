// The stack window (abstract window 2, "W_STACK"). It does not walk the
// stack: the display layer's stack listing is collected into display window
// 5's line list, which the window paints in a fixed font with a selection
// bar. Every action on the selected frame is a command line on the command
// road or a menu command of the shared dispatcher.
//
// Owns the module's colours and drawing tools, the size-handling nesting
// counter and the listing the rebuild runs.
#include "gui/windows/stackwin.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "expr/stackprint.h"
#include "gui/datawin/datawin.h"
#include "gui/framework/color.h"
#include "gui/framework/popup.h"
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
#include "record/process.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// Name of the setting that says whether the toolbar is hidden. The code here reads it and never
// writes it; the toolbar follows it at creation and in ToggleStackToolbar.
const char kHidden[] = "stack_toolbar_hidden";
const char kName[] = "W_STACK";

// The toolbar's buttons, in their order on it.
const int kButtons[] = {324, 383, 323, 384, 314};

// Filled by ReadColors at each E_UPDATE, so a changed colour setting shows at the next repaint.
COLOR vFore, vSelText, vSelBack, vBack;
// The tools for unselected rows, set up by StackSetFont. StackDrawLines copies them for the
// selected row and puts them back afterwards.
DRAW_CTOOLS vTools;
// Non-zero while StackSize runs.
int vSizing;

void DefaultListing() { StackTrace(20, 0); }

// The record travels through the toolkit as a long. A null window gives null, so
// Data(OpenStackWin()) works with the window closed; after E_DESTROY has cleared the data, the
// result is null too.
StackWinData *Data(WINDOW win) {
    return win ? reinterpret_cast<StackWinData *>(xvt_vobj_get_data(win)) : nullptr;
}

WINDOW OpenStackWin() { return XvtWinHandleFAbstractWinId(AWI_STACK); }

// Points into the display layer's own list, or is null when there is none. Fetch it anew for each
// use: Rebuild clears and refills that display window.
const std::vector<std::string> *Lines() {
    XXLineList **list = PSlistFDspWin(DSP_STACK);
    return list && *list ? &(*list)->lines : nullptr;
}

int LineCount() {
    const std::vector<std::string> *lines = Lines();
    return lines ? static_cast<int>(lines->size()) : 0;
}

void ReadColors() {
    vFore = gui_color("stack", "text.foreground");
    vSelText = gui_color("stack", "selection.itemtext");
    vSelBack = gui_color("stack", "selection.itembackground");
    vBack = gui_color("stack", "text.background");
}

// A non-zero last_res_id means a title is still to be cleared. Resetting it keeps later focus
// events from clearing the status bar again.
void ClearButtonDescription() {
    if (last_res_id != 0) {
        statbar_set_title(task_statbar, nullptr);
        last_res_id = 0;
    }
}

void Run(WINDOW win, const char *fmt, int level) {
    char line[32];
    snprintf(line, sizeof line, fmt, level);
    HandleWinCmdInput(win, line);
}

// Sets tools and font, then takes the cell size from the font. It runs before each measuring and
// drawing, because rows, columns and text positions all depend on lineHeight and charWidth.
void StackSetFont(WINDOW win, StackWinData *d) {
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
    d->lineHeight = leading + ascent + descent;
    // Both sizes are divisors in the measuring, painting and mouse code, so they must not be zero.
    if (d->lineHeight <= 0)
        d->lineHeight = 1;
    d->descent = descent;
    d->charWidth = xvt_dwin_get_text_width(win, "W", 1);
    if (d->charWidth <= 0)
        d->charWidth = 1;
}

// Needs a current topOffset and cell size. The division drops a partly visible last row: with a
// client bottom of 400, topOffset 46 and lineHeight 16, 354 / 16 gives 22 rows. A window shorter
// than its toolbar gives 0.
void StackMeasureView(WINDOW win, StackWinData *d) {
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    int rows = (client.bottom - d->topOffset) / d->lineHeight;
    d->rowsInView = rows > 0 ? rows : 0;
    d->colsInView = xvt_rect_get_width(&client) / d->charWidth;
}

// Marks one row for repainting. A line outside the view has no rectangle and is passed over; that
// covers selected = 0 as well, since firstLine starts from 1.
void StackInvalidateLine(WINDOW win, StackWinData *d, int line) {
    if (line < d->firstLine || line > d->firstLine + d->rowsInView - 1)
        return;
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT r = client;
    r.top = xvt_coord(d->topOffset + d->lineHeight * (line - d->firstLine));
    r.bottom = xvt_coord(r.top + d->lineHeight);
    xvt_dwin_invalidate_rect(win, &r);
}

// Does not check the range; the key and mouse handlers do that before calling. The old row is
// invalidated while d->selected still names it, otherwise its bar would stay on the screen.
void Select(WINDOW win, StackWinData *d, int line) {
    StackInvalidateLine(win, d, d->selected);
    d->selected = line;
    StackInvalidateLine(win, d, d->selected);
}

// Paints count rows from line first, moving its own copy of row down each time. Lines count from 1
// and the vector from 0, hence line - 1. Without a list total is 0 and the loop does not start.
void StackDrawLines(WINDOW win, StackWinData *d, RCT row, int first, int count) {
    const std::vector<std::string> *lines = Lines();
    int total = lines ? static_cast<int>(lines->size()) : 0;
    for (int line = first; line < first + count && line <= total; line++) {
        bool selected = line == d->selected;
        if (selected) {
            DRAW_CTOOLS sel = vTools;
            sel.pen.color = vSelText;
            sel.fore_color = vSelText;
            sel.brush.color = vSelBack;
            sel.back_color = vSelBack;
            xvt_dwin_set_draw_ctools(win, &sel);
        }
        // Fills the row with the current brush before the text, so the selection bar spans the
        // full row and not just the characters.
        xvt_dwin_draw_rect(win, &row);
        const std::string &text = (*lines)[static_cast<size_t>(line - 1)];
        if (!text.empty())
            xvt_dwin_draw_text(win, row.left, row.bottom - d->descent, text.c_str(), static_cast<int>(text.size()));
        xvt_rect_offset(&row, 0, d->lineHeight);
        if (selected)
            xvt_dwin_set_draw_ctools(win, &vTools);
    }
}

// Repaints the rows the update rectangle touches. Font and view are measured afresh first, then
// the rectangle is filled with the background, which also clears the space below the last line.
void StackDraw(WINDOW win, StackWinData *d, const RCT &update) {
    StackSetFont(win, d);
    StackMeasureView(win, d);
    xvt_dwin_draw_rect(win, &update);
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT area = client;
    // Starts three pixels above the text to take in the two separator lines: with topOffset 46 the
    // area begins at 43, and the lines lie at 43 and 44.
    area.top = xvt_coord(d->topOffset > 2 ? d->topOffset - 3 : 0);
    area.left = d->leftOffset;
    RCT meet{};
    if (!xvt_rect_intersect(&meet, &area, &update))
        return;
    if (d->toolbar && d->topOffset > 0) {
        DrawColoredLine(win, 0, 43, client.right, 43, COLOR_GRAY);
        DrawColoredLine(win, 0, 44, client.right, 44, COLOR_BLACK);
    }
    // First row touched, from 0, rounded down: with topOffset 46 and lineHeight 16, an update top
    // of 100 gives 54 / 16 = 3.
    int f = (update.top - d->topOffset) / d->lineHeight;
    if (f < 0)
        f = 0;
    // One past the last row touched, rounded up: an update bottom of 150 gives (150 + 16 - 46 - 1)
    // / 16 = 7, so rows 3 to 6 are drawn. The limit to rowsInView leaves a partial bottom row
    // blank.
    int g = (update.bottom + d->lineHeight - d->topOffset - 1) / d->lineHeight;
    if (g > d->rowsInView)
        g = d->rowsInView;
    if (g <= f)
        return;
    RCT row{};
    // Horizontal scrolling moves the start of the text left of the window: firstCol 5 with
    // charWidth 8 and leftOffset 0 gives -32. The right edge does not move with it, so the fill
    // still covers the view.
    row.left = xvt_coord(d->leftOffset - d->charWidth * (d->firstCol - 1));
    row.top = xvt_coord(d->topOffset + d->lineHeight * f);
    row.right = xvt_coord(d->leftOffset + d->charWidth * (d->colsInView + 2));
    row.bottom = xvt_coord(d->topOffset + d->lineHeight * (f + 1) - 1);
    StackDrawLines(win, d, row, d->firstLine + f, g - f);
}

// The buttons exist only while the toolbar is shown: ToggleStackToolbar deletes them on hiding and
// calls this again on showing.
void AddButtons(StackWinData *d) {
    for (int id : kButtons)
        if (WINDOW ctl = toolbar_add_control(d->toolbar, TOOLBAR_PICTURE, id, id, "", DescriptionFButtonID(id)))
            xvtcm_set_handler(ctl, my_picbutton_eh);  // draws the button's picture
}

// Puts the text three pixels below the toolbar; an outer bottom of 43 gives 46. The non-zero
// topOffset is also what ToolbarShown takes as the sign of a visible toolbar.
void ShowToolbar(StackWinData *d) {
    RCT outer{};
    xvt_vobj_get_outer_rect(d->toolbar, &outer);
    d->topOffset = xvt_coord(outer.bottom + 3);
}

// If the toolbar can't be made, topOffset stays 0 and the text fills the window. A hidden toolbar
// is still created, so that it can be shown later.
void StackCreateToolbar(WINDOW win, StackWinData *d) {
    RCT r{0, 0, 43, 330};
    d->toolbar = toolbar_create(STACKWIN_TOOLBAR_ID, &r, ToolbarProplist, ToolbarPropcount, win, STACKWIN_RID, 143, "",
                                my_toolbar_eh);
    if (!d->toolbar)
        return;
    if (GetBoolRes(kHidden)) {
        toolbar_hide(d->toolbar);
        d->topOffset = 0;
    } else {
        ShowToolbar(d);
        AddButtons(d);
    }
}

bool ToolbarShown(const StackWinData *d) { return d->toolbar && d->topOffset > 0; }

// Runs the listing again and brings selection, counts and scroll bars in line with it. Without a
// loaded program the old lines stay.
void Rebuild(WINDOW win, StackWinData *d) {
    if (!d || !application_is_loaded(v))
        return;
    // Set before the listing runs, so that its output is collected in the stack's display window,
    // and reset at the end. The clear must come before the listing too, or the count would not be
    // that of the new stack.
    vfWinUpdate = 1;
    vWinUpdate = DSP_STACK;
    shell_hooks.XXClear(&vrgDspWin[DSP_STACK].out);
    stackwin_listing();
    // An empty stack brings the selection to 0, which means none; a selection of 7 in a new stack
    // of 4 lines becomes 4.
    int count = LineCount();
    // The selection stays within the new stack, not only the previous one.
    if (d->selected > count)
        d->selected = count;
    int longest = 0;
    if (const std::vector<std::string> *lines = Lines())
        for (const std::string &s : *lines)
            if (static_cast<int>(s.size()) > longest)
                longest = static_cast<int>(s.size());
    // These stored counts, not the live list, bound the keys, the mouse and the scrolling, so they
    // must be renewed here after each listing.
    if (longest != d->longest || count != d->lineCount) {
        d->longest = longest;
        d->lineCount = count;
        scroll_sync(win);
    }
    // The whole window is repainted even when the counts are unchanged, since the text of the
    // lines may differ.
    xvt_dwin_invalidate_rect(win, nullptr);
    vfWinUpdate = 0;
}

// Sends the scroll through the window's own event handler, so the arrow keys take the same path as
// the scroll bar.
void SendScroll(WINDOW win, int what) {
    EVENT ev{};
    ev.type = E_VSCROLL;
    ev.v.scroll.what = what;
    xvt_win_dispatch_event(win, &ev);
}

// Copies the whole listing, not just the selected frame. Adding at a null position appends, which
// keeps the stack order. The string list is destroyed here once the clipboard call returns.
void StackCopyToClipboard() {
    const std::vector<std::string> *lines = Lines();
    if (!lines || lines->empty())
        return;
    SLIST list = xvt_slist_create();
    if (!list)
        return;
    for (const std::string &s : *lines)
        xvt_slist_add_at_elt(list, nullptr, s.c_str(), 0);
    clipboard_put_slist(list, 1, 0);
    xvt_slist_destroy(list);
}

void StackKeyDown(WINDOW win, StackWinData *d, int key) {
    // While the interpreter is busy every key is refused, copying and help included.
    if (CmdInterpreterBusy()) {
        xvt_scr_beep();
        return;
    }
    switch (key) {
    case 3:
    case K_COPY:
        StackCopyToClipboard();
        break;
    case 10:
    case 13:
    case ' ':
        if (d->selected > 0 && d->selected <= d->lineCount)
            Run(win, "%d e", d->selected - 1);
        break;
    case 22:
    case 24:
    case K_CUT:
    case K_PASTE:
        xvt_scr_beep();
        break;
    case K_UP:
        if (d->selected > 1) {
            Select(win, d, d->selected - 1);
            if (d->selected < d->firstLine)
                SendScroll(win, SC_LINE_UP);
        }
        break;
    case K_DOWN:
        if (d->selected < d->lineCount) {
            Select(win, d, d->selected + 1);
            if (d->selected >= d->firstLine + d->rowsInView)
                SendScroll(win, SC_LINE_DOWN);
        }
        break;
    case K_HELP:
    case K_F1:
        qpk_help(STACKWIN_RID);
        break;
    default:
        break;
    }
}

void StackMouse(WINDOW win, StackWinData *d, const EVENT *ev) {
    int row = (ev->v.mouse.where.v - d->topOffset) / d->lineHeight;
    if (row > d->rowsInView - 1)
        row = d->rowsInView - 1;
    if (row < 0)
        row = 0;
    int line = d->firstLine + row;
    if (line != d->selected && line <= d->lineCount)
        Select(win, d, line);
    if (line > d->lineCount)
        return;
    // A double click runs "bU" on the frame. A single click runs "e" only when the toolbar is
    // hidden; with the toolbar shown it just selects, and the buttons act on the selection.
    if (ev->type == E_MOUSE_DBL)
        Run(win, "%d bU", d->selected - 1);
    else if (!ToolbarShown(d))
        Run(win, "%d e", d->selected - 1);
}

void StackPopupMenu(WINDOW win, StackWinData *d, PNT where) {
    popup_t *popup = popup_new("Stack");
    if (!popup)
        return;
    // The frame commands need a selection, which also keeps selected - 1 from going below 0 when
    // one of them is chosen. The toolbar item stays enabled regardless.
    int on = d->selected > 0 && !CmdInterpreterBusy();
    popup_add_item(popup, 1000, "&Find Call Site", on, 0, 0);
    popup_add_item(popup, 1257, "Breakpoint at Function &Entry", on, 0, 0);
    popup_add_item(popup, 1258, "Breakpoint &after Call to Function", on, 0, 0);
    popup_add_separator(popup);
    popup_add_item(popup, 1001, "&Show Variables", on, 0, 0);
    popup_add_item(popup, 1002, "&Watch Variables", on, 0, 0);
    popup_add_separator(popup);
    popup_add_item(popup, 3056, "&Toolbar", 1, 1, ToolbarShown(d));
    MENU_ITEM *tree = popup_make_menu(popup);
    if (tree) {
        xvt_menu_popup(tree, win, where, 1, 0);
        xvt_res_free_menu_tree(tree);
    }
    popup_delete(popup);
}

// Moves the first line (column) by the scroll event's action.
void StackScroll(WINDOW win, StackWinData *d, const EVENT *ev) {
    bool vertical = ev->type == E_VSCROLL;
    int inView = vertical ? d->rowsInView : d->colsInView;
    int total = vertical ? d->lineCount : d->longest;
    // A reference into the record, so the assignment further down moves the view itself.
    int &first = vertical ? d->firstLine : d->firstCol;
    int to = list_scroll_target(ev->v.scroll.what, ev->v.scroll.pos, first, inView, total);
    if (to < 0)
        return;
    int change = to - first;
    // Pending repaints are carried out while first still has its old value. Done later, they would
    // mix rows of the new position with pixels not yet shifted.
    xvt_dwin_update(win);
    if (change == 0)
        return;
    first = to;
    xvt_sbar_set_pos(win, vertical ? VSCROLL : HSCROLL, first);
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    RCT area = client;
    area.top = d->topOffset;
    area.bottom = xvt_coord(d->topOffset + d->rowsInView * d->lineHeight);
    if (vertical)
        xvt_dwin_scroll_rect(win, &area, 0, -change * d->lineHeight);
    else
        xvt_dwin_scroll_rect(win, &area, -change * d->charWidth, 0);
}

// A size event that arrives while this one is being handled is dropped through vSizing. With no
// whole row in view the scroll bars are left as they are.
void StackSize(WINDOW win, StackWinData *d) {
    if (vSizing != 0)
        return;
    vSizing++;
    StackSetFont(win, d);
    StackMeasureView(win, d);
    if (d->rowsInView >= 1)
        scroll_sync(win);
    xvt_dwin_invalidate_rect(win, nullptr);
    SetWindowToInitialized(win);
    vSizing--;
}

void Create(WINDOW win) {
    // The toolkit delivers the creation, and EmitEvents delivers it again to
    // a window opened hidden: the second finds the window registered.
    if (AbstractWinIdFXvtWinHandle(win) == AWI_STACK)
        return;
    // From the first stack window on, the display layer's rebuilds after a
    // stop reach the window.
    window_hooks.InvalidateStackWindow = [] { InvalidateStackWindow(0); };
    // The window owns this record until E_DESTROY frees it. The zeroed memory matters: no
    // selection, no toolbar, and topOffset 0.
    StackWinData *d = static_cast<StackWinData *>(calloc(1, sizeof(StackWinData)));
    if (!d)
        return;
    d->firstLine = 1;
    d->firstCol = 1;
    d->lineHeight = 1;
    d->charWidth = 1;
    // Must come before Rebuild, because scroll_sync finds the record through the window.
    xvt_vobj_set_data(win, reinterpret_cast<long>(d));
    StackCreateToolbar(win, d);
    register_window(win, AWI_STACK, nullptr, 1);
    xWinCreate(win, "Stack");
    UpdateControls(win);
    Rebuild(win, d);
}

}  // namespace

// Read at each rebuild, so a replacement takes effect from the next one.
void (*stackwin_listing)(void) = DefaultListing;

// flags serves both as the event mask and, by being non-zero, as the last argument. With 0 the
// window starts with an empty mask; EmitEvents sets the masks for such a window itself.
long invoke_win510(void *data, long flags) {
    // Without the resource file: its rectangle and flags.
    RCT r{204, 60, 564, 620};
    long wflags = WSF_SIZE | WSF_CLOSE | WSF_HSCROLL | WSF_VSCROLL | WSF_ICONIZABLE;
    return reinterpret_cast<long>(CreateWindowAtStoredPlace("window_stack", STACKWIN_RID, &r, "Stack", wflags,
                                                            static_cast<EVENT_MASK>(flags), W_STACK_eh,
                                                            reinterpret_cast<long>(data), flags != 0));
}

long W_STACK_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    // Handled before the lookup, since the record does not exist yet. Any other event for a window
    // without a record is ignored.
    if (ev->type == E_CREATE) {
        Create(win);
        return 0;
    }
    StackWinData *d = Data(win);
    if (!d)
        return 0;
    switch (ev->type) {
    case E_DESTROY:
        // The window is unregistered and its data cleared before the free, so a late event or
        // rebuild finds no record instead of a freed one.
        register_window(win, AWI_STACK, nullptr, 0);
        xvt_vobj_set_data(win, 0);
        free(d);
        xWinDestroy(win);
        break;
    case E_FOCUS:
        ClearButtonDescription();
        if (ev->v.active)
            UpdateControls(win);
        break;
    case E_SIZE:
        StackSize(win, d);
        break;
    case E_UPDATE:
        // Must precede the drawing, which copies these colours into vTools.
        ReadColors();
        StackDraw(win, d, ev->v.update.rct);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(win);
        break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            StackPopupMenu(win, d, ev->v.mouse.where);
        else
            StackMouse(win, d, ev);
        break;
    case E_MOUSE_DBL:
        StackMouse(win, d, ev);
        break;
    case E_CHAR:
        StackKeyDown(win, d, ev->v.chr.ch);
        break;
    case E_VSCROLL:
    case E_HSCROLL:
        StackScroll(win, d, ev);
        break;
    case E_COMMAND:
        switch (ev->v.cmd.tag) {
        case 1000: Run(win, "%d e", d->selected - 1); break;
        case 1001: ShowLocals(d->selected - 1, 0, 0); break;
        case 1002: ShowLocals(d->selected - 1, 1, 0); break;
        // The popup's breakpoint and toolbar items arrive here as well and go on to the shared
        // dispatcher.
        default: do_MB_COMMAND(win, static_cast<int>(ev->v.cmd.tag), ev->v.cmd.shift, ev->v.cmd.control); break;
        }
        break;
    case E_CONTROL:
        ClearButtonDescription();
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Unrecognized control in \"%s\"", kName);
        break;
    case E_HELP:
        qpk_help(STACKWIN_RID);
        break;
    case E_USER:
        do_stack_user_event(win, ev);
        break;
    default:
        break;
    }
    return 0;
}

long InvalidateStackWindow(long value) {
    WINDOW win = OpenStackWin();
    if (win)
        Rebuild(win, Data(win));
    return value;
}

// Call it after the view has been measured and the lines counted; it does neither itself. The
// first line and column go by address, so the callee can correct them.
void scroll_sync(WINDOW win) {
    StackWinData *d = Data(win);
    if (!d)
        return;
    update_scrollbar_def(win, VSCROLL, d->rowsInView, d->lineCount, &d->firstLine);
    update_scrollbar_def(win, HSCROLL, d->colsInView, d->longest, &d->firstCol);
}

// Applies the setting instead of flipping it, so the setting must hold the new state before the
// call. Does nothing if the window is closed or has no toolbar.
long ToggleStackToolbar(long value) {
    WINDOW win = OpenStackWin();
    StackWinData *d = Data(win);
    if (!d || !d->toolbar)
        return value;
    if (GetBoolRes(kHidden)) {
        toolbar_hide(d->toolbar);
        d->topOffset = 0;
        toolbar_del_controls(d->toolbar);
    } else {
        toolbar_show(d->toolbar);
        ShowToolbar(d);
        AddButtons(d);
    }
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    EVENT ev{};
    // The text area has changed though the window has not. This made-up size event leads to
    // StackSize, which measures the rows again, sets the scroll bars and repaints.
    ev.type = E_SIZE;
    ev.v.size.height = static_cast<short>(xvt_rect_get_height(&client));
    ev.v.size.width = static_cast<short>(xvt_rect_get_width(&client));
    xvt_win_dispatch_event(win, &ev);
    return value;
}

// Handles the toolbar's buttons, which arrive as user events with the toolbar's id; other user
// events are ignored. Some buttons are refused with a beep while the interpreter is busy.
long do_stack_user_event(WINDOW win, EVENT *ev) {
    if (!ev || ev->v.user.id != STACKWIN_TOOLBAR_ID || !ev->v.user.ptr)
        return 0;
    StackWinData *d = Data(win);
    int button = static_cast<const TOOLBAR_EVENT *>(ev->v.user.ptr)->id;
    if (IgnoreButtonCommand(button) && CmdInterpreterBusy()) {
        xvt_scr_beep();
        return 0;
    }
    int selected = d ? d->selected : 0;
    const char *missing = nullptr;
    switch (button) {
    case 324:
    case 323: {
        // The breakpoint buttons send the popup's menu commands to the command window: 324 becomes
        // 1258, after the call, and 323 becomes 1257, at the function's entry.
        EVENT cmd{};
        cmd.type = E_COMMAND;
        cmd.v.cmd.tag = button == 324 ? 1258 : 1257;
        xvt_win_dispatch_event(XvtWinHandleFAbstractWinId(AWI_COMMAND), &cmd);
        return 0;
    }
    case 383:
        if (selected > 0)
            Run(win, "%d e", selected - 1);
        else
            missing = "Cannot go to the caller position because there is no stack item selected.";
        break;
    case 384:
        if (selected > 0)
            ShowLocals(selected - 1, 0, 0);
        else
            missing = "Cannot show the caller position because there is no stack item selected.";
        break;
    case 314:
        if (selected > 0)
            ShowLocals(selected - 1, 1, 0);
        else
            missing = "Cannot change the location because there is no stack item selected.";
        break;
    default:
        break;
    }
    if (missing)
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", missing);
    return 0;
}

// Gives the line counted from 1, so the stack level is one less. 0 means that nothing is selected
// or the window is closed.
int StackWinSelectedItem(void) {
    StackWinData *d = Data(OpenStackWin());
    return d ? d->selected : 0;
}
