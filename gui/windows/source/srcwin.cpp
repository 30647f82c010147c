// The source window's creation, its toolbar and position bar, its size
// event and its event handler. Keys, scrolling, the mouse and popup menus
// are handed to their handlers; everything else reads and writes the state
// record.
#include <algorithm>
#include <cstring>

#include "cmd/cmd.h"
#include "cmd/defaults.h"
#include "cpu/disfe.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/services.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "gui/framework/color.h"
#include "gui/windows/source/srcact.h"
#include "gui/windows/source/srclook.h"
#include "gui/windows/source/srcwin.h"
#include "gui/windows/windows.h"
#include "instrument/bgmode.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvtcm.h"
#include "record/process.h"
#include "support/res.h"
#include "target/target.h"

namespace {

// Handed by address to set_normal_colors_font at every size event and kept between them.
// DestroyEvent destroys it and sets it back to null, so the next window does not start with a dead
// handle.
XVT_FNTID sizeFont = nullptr;

struct ToolbarButton {
    int kind;  // TOOLBAR_PICTURE, TOOLBAR_TOGGLE or TOOLBAR_SPACER
    int id;
};

// Buttons are added in this order. An id serves as control id, as key for the help text and as the
// value ToolbarDispatch receives, so a new picture button must also go into kKnown in
// do_src_user_event, or a click ends in the "Unknown toolbar event" notice. Spacers carry id 0 and
// get no help text.
const ToolbarButton kButtons[] = {
    {TOOLBAR_PICTURE, 301}, {TOOLBAR_SPACER, 0},    {TOOLBAR_PICTURE, 371}, {TOOLBAR_SPACER, 0},
    {TOOLBAR_PICTURE, 303}, {TOOLBAR_PICTURE, 304}, {TOOLBAR_PICTURE, 305}, {TOOLBAR_PICTURE, 306},
    {TOOLBAR_PICTURE, 307}, {TOOLBAR_SPACER, 0},    {TOOLBAR_PICTURE, 311}, {TOOLBAR_PICTURE, 312},
    {TOOLBAR_SPACER, 0},    {TOOLBAR_PICTURE, 317}, {TOOLBAR_PICTURE, 318}, {TOOLBAR_PICTURE, 319},
    {TOOLBAR_SPACER, 0},    {TOOLBAR_PICTURE, 369}, {TOOLBAR_SPACER, 0},    {TOOLBAR_PICTURE, 375},
    {TOOLBAR_SPACER, 0},    {TOOLBAR_TOGGLE, 601},  {TOOLBAR_TOGGLE, 603},
};

// Sets the check marks of 601 and 603 from the state record, so both display flags must hold their
// values before this runs.
void AddSrcToolbarButtons(WINDOW tb) {
    WINDOW at306 = nullptr, at307 = nullptr;
    for (const ToolbarButton &b : kButtons) {
        WINDOW ctl = toolbar_add_control(tb, b.kind, b.id, b.id, "", b.id ? DescriptionFButtonID(b.id) : "");
        // A spacer needs no handler, and a control that could not be made is skipped. If 306 or
        // 307 is missing, its handle stays null and the hidden partner below is simply not moved.
        if (!ctl || b.kind == TOOLBAR_SPACER)
            continue;
        xvtcm_set_handler(ctl, my_picbutton_eh);
        if (b.id == 306)
            at306 = ctl;
        if (b.id == 307)
            at307 = ctl;
        if (b.id == 601)
            xvt_ctl_set_checked(ctl, src.coverage_display != 0);
        if (b.id == 603)
            xvt_ctl_set_checked(ctl, src.profiling_display != 0);
    }
    // The instruction-step pair lies hidden over the source-step pair.
    for (int id : {308, 309}) {
        WINDOW ctl = toolbar_add_control(tb, TOOLBAR_PICTURE, id, id, "", DescriptionFButtonID(id));
        if (!ctl)
            continue;
        xvtcm_set_handler(ctl, my_picbutton_eh);
        // 308 takes the exact rectangle of 306, and 309 that of 307, which is why this pair is
        // added after the table: the handles must exist first.
        if (WINDOW over = id == 308 ? at306 : at307) {
            RCT r{};
            xvt_vobj_get_outer_rect(over, &r);
            xvt_vobj_move(ctl, &r);
        }
        xvt_vobj_set_visible(ctl, false);
    }
}

// The address text of the most characters: the highest address of each
// space as the user's address format writes it.
size_t WidestAddressLength() {
    size_t widest = 0;
    // Spaces are numbered from 1. The lower bound of 1 means at least one space is measured even
    // when the target reports none.
    int spaces = std::max(get_RMEM_max(), 1);
    for (int s = 1; s <= spaces; s++)
        if (const char *t = SbFAdr(AdrtFMemSpaceOffset(s, AdrtMaskFMemSpace(s))))
            widest = std::max(widest, strlen(t));
    return widest;
}

// Builds the bar below the toolbar, at 46 if that is visible and at 0 if not. The bar starts
// invisible and with a provisional width; SizeEvent fits it to the client area and then shows it.
void CreateSrcPositionBar(WINDOW win) {
    RCT r{};
    xvt_rect_set(&r, 0, src.toolbar_visible ? 46 : 0, 724, (src.toolbar_visible ? 46 : 0) + src.toolbar_height);
    src.statbar = xvt_win_create(W_PLAIN, &r, "Position", 0, win, WSF_INVISIBLE, EM_ALL,
                                 [](WINDOW bar, EVENT *ev) -> long {
                                     // A control's event reaches the bar, not the source window,
                                     // so it is wrapped in a user event for the parent, where
                                     // do_src_user_event hands it to PositionBarChoice. The
                                     // pointer refers to the event being handled and must not be
                                     // kept after the dispatch.
                                     if (ev->type == E_CONTROL) {
                                         EVENT user{};
                                         user.type = E_USER;
                                         user.v.user.id = SRCWIN_POSBAR_RID;
                                         user.v.user.ptr = ev;
                                         xvt_win_dispatch_event(xvt_vobj_get_parent(bar), &user);
                                     }
                                     return 0;
                                 },
                                 0);
    if (!src.statbar)
        return;
    int addrWidth = SrcAddressFieldWidth();
    struct Ctl {
        int id, type, width;
    } const ctls[] = {{POSBAR_LINE, WC_LISTEDIT, 64},
                      {POSBAR_ADDRESS, WC_LISTEDIT, addrWidth},
                      {POSBAR_SYMBOLS, WC_LISTBUTTON, 128},
                      {POSBAR_VIEW, WC_LISTBUTTON, 170},
                      {POSBAR_STEP, WC_LISTBUTTON, 130}};
    XVT_FNTID font = xvt_res_get_font(10);
    int x = 2;
    for (const Ctl &c : ctls) {
        RCT cr{};
        // Fields are laid out left to right with a gap of 4: the line field covers 2 to 66 and the
        // address field starts at 70. x moves on even if a control could not be made, so the
        // others keep their places.
        xvt_rect_set(&cr, x, 2, x + c.width, src.toolbar_height - 2);
        WINDOW ctl = xvt_ctl_create(c.type, &cr, "", src.statbar, 0, 0, c.id);
        x += c.width + 4;
        if (!ctl)
            continue;
        if (font)
            xvt_ctl_set_font(ctl, font);
        // The order of these entries is a contract with PositionBarChoice, which goes by the
        // index: 0 source, 1 mixed, 2 disassembly. The step list below is bound in the same way.
        if (c.id == POSBAR_VIEW)
            for (const char *t : {"Source lines", "Source and Disassembly", "Disassembly"})
                xvt_list_add(ctl, -1, t);
        if (c.id == POSBAR_STEP)
            for (const char *t : {"Source line step", "Instruction step"})
                xvt_list_add(ctl, -1, t);
    }
    if (font)
        xvt_font_destroy(font);
    gui_set_all_ctls_colors(src.statbar, "source", "text");
}

// Recomputes everything that depends on the font or the window's size, in that order: font
// metrics, rows and columns in view, marker size, bar positions, then the view itself, which
// relies on all of them.
void SizeEvent(WINDOW win) {
    DRAW_CTOOLS tools{};
    set_normal_colors_font(win, &sizeFont, &tools, gui_color("source", "text.foreground"),
                           gui_color("source", "text.background"));
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    // Line height and character width are kept at 1 or more because both are divisors below.
    src.line_height = std::max(leading + ascent + descent, 1);
    src.font_descent = descent;
    src.char_width = std::max(xvt_dwin_get_text_width(win, "W", 1), 1);
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    src.client_rect = client;
    // Only whole rows count. With a client bottom of 360, a text top of 78 and a line height of
    // 15, 282 / 15 gives 18 rows. A window too low for any text gives 0, not a negative count.
    src.lines_in_view = std::max((client.bottom - src.text_top) / src.line_height, 0);
    src.cols_in_view = client.right / src.char_width;
    SetSrcMarkerSize(src.line_height);
    // Uses marker_width, so it has to follow SetSrcMarkerSize. With marker_x 3 and a width of 8,
    // the coverage column starts at 14.
    src.coverage_x = static_cast<int16_t>(src.marker_x + src.marker_width + 3);
    // The toolbar spans the window as the task toolbar spans its own, so
    // that no button lies beyond the bar's first 300 pixels unseen.
    if (src.toolbar) {
        RCT r{};
        xvt_rect_set(&r, 0, 0, std::max<int>(client.right, 300), 43);
        xvt_vobj_move(src.toolbar, &r);
    }
    if (src.statbar) {
        RCT r{};
        int top = src.toolbar_visible ? 46 : 0;
        xvt_rect_set(&r, 0, top, client.right, top + src.toolbar_height);
        xvt_vobj_move(src.statbar, &r);
        xvt_vobj_set_visible(src.statbar, true);
    }
    if (src.window_type == 0) {
        if (src.first_line == 0)
            src.first_line = src.first_col = 1;
        if (src.view_line != 0)
            XXSetViewPosition(src.view_line, 0);
        if (src.shown_file) {
            xvt_sbar_set_proportion(win, HSCROLL, std::max(std::min(src.max_line_length, src.cols_in_view) - 1, 1));
            xvt_sbar_set_proportion(win, VSCROLL, std::max(std::min(src.shown_line_count, src.lines_in_view) - 1, 1));
        }
    } else {
        if (src.asm_first_visible >= 0) {
            src.asm_first_visible = 0;
            // Lines already cached are kept and only the shortfall is appended, starting at the
            // address where the cache ends. With 30 rows in view and a last index of 19, it asks
            // for 11 lines, one more than the rows need. ADRT_NONE as end address means there is
            // nowhere to continue from.
            if (src.lines_in_view > src.asm_last_index && src.asm_end_address != ADRT_NONE)
                FillAsmCache(win, src.asm_end_address, src.lines_in_view - src.asm_last_index, 1, 0);
        } else {
            // Reached while no cached line is on show, as after CreateEvent, which sets
            // asm_first_visible to -1. The address is copied first, so the fill and both marker
            // calls work with the same one whatever happens to the state record in between.
            ADRT a = src.view_address;
            ShowAsmAddress(win, a);
            if (src.asm_rebuilt)
                ResetAsmScrollbars(win);
            XXMarkTxt(0, nullptr, a, 1, 0);
            XXMarkTxt(0, nullptr, a, 0, 1);
            if (src_services.coverage_available())
                UpdateCoverageInfo();
            if (src_services.profiling_available())
                UpdateProfileInfo();
        }
        ResetAsmScrollbars(win);
        if (src.asm_last_index >= 0)
            SetAsmCursor(src.asm_cursor, 0);
    }
    invalidate_win(win);
    SetWindowToInitialized(win);
}

// Brings the state record to a known start. The display flags are read before the toolbar is
// built, because its toggles copy them, and is_open is set before the calls that update and fill
// the window.
void CreateEvent(WINDOW win) {
    src.window = win;
    SrcPaintLoadCoverageImage();
    if (src_services.coverage_available()) {
        src.coverage_display = static_cast<int16_t>(GetBoolRes("source_display_coverage"));
        // If the display is wanted but coverage itself is off, the "ce" command is run through the
        // command service. Profiling does the same below with "pe".
        if (src.coverage_display && !GetBoolRes("coverage_is_on"))
            src_services.command(win, "ce");
    }
    if (src_services.profiling_available()) {
        src.profiling_display = static_cast<int16_t>(GetBoolRes("source_display_profiling"));
        src.profile_mode = GetIntRes("source_profile_display_mode");
        if (src.profiling_display && !GetBoolRes("profiling_is_on"))
            src_services.command(win, "pe");
    }
    CreateSrcToolbar(win);
    ClearSrcSelection();
    src.first_line = 0;
    src.first_col = 1;
    src.max_line_length = SRCWIN_LINE_MAX;
    src.view_file = src.shown_file = nullptr;
    src.view_source = src.shown_source = nullptr;
    src.shown_line_count = 0;
    // An index of -1 stands for an empty cache, since 0 is a valid line. It also sends the first
    // size event into the branch that fills the disassembly.
    src.asm_first_visible = src.asm_last_index = -1;
    src.asm_first_address = src.asm_end_address = ADRT_NONE;
    src.asm_cursor = 0;
    src.asm_last = nullptr;
    src.asm_rebuilt = 0;
    src.view_address = src_services.cur_address();
    register_window(win, 0, nullptr, 1);
    src.window_type = src.view_mode;
    SetIntRes("srcwin_viewmode", src.window_type);
    // o_mixedasm follows the two disassembly views, 1 for mixed and 0 for plain; the source view
    // leaves it as it was.
    if (src.window_type == 1)
        o_mixedasm = 1;
    else if (src.window_type == 2)
        o_mixedasm = 0;
    xvt_sbar_set_range(win, VSCROLL, 1, 2);
    xvt_sbar_set_range(win, HSCROLL, 1, 2);
    src.is_open = 1;
    UpdateControls(win);
    // Only the source view is filled here. The disassembly views need the row count, so SizeEvent
    // fills them.
    if (src.window_type == 0)
        XXShowSource(src_services.cur_module(), src_services.cur_source());
}

// Undoes CreateEvent: clears the handles and is_open, frees the title with free, so it must come
// from malloc or its kin, and releases both fonts. The closing register_window call with 0 pairs
// with the one with 1 at creation.
void DestroyEvent(WINDOW win) {
    src.window = src.toolbar = src.statbar = nullptr;
    src.is_open = 0;
    free(src.window_title);
    src.window_title = nullptr;
    ResetSrcViewState();
    SrcPaintRelease();
    if (sizeFont)
        xvt_font_destroy(sizeFont);
    sizeFont = nullptr;
    register_window(win, 0, nullptr, 0);
}

// A position-bar choice: its control's event.
void PositionBarChoice(WINDOW win, const EVENT *ctl) {
    if (!ctl || ctl->type != E_CONTROL)
        return;
    WINDOW c = ctl->v.ctl.ci.win;
    // A missing control and a list without a selection both give a negative index and end the call
    // without effect.
    int sel = c ? xvt_list_get_sel_index(c) : -1;
    if (sel < 0)
        return;
    if (ctl->v.ctl.id == POSBAR_SYMBOLS) {
        char name[256];
        xvt_list_get_elt(c, sel, name, sizeof name);
        if (!*name)
            return;
        char line[300];
        // The plain disassembly view puts the name first, as in "main ei"; the other views send "e
        // main". A name has at most 255 characters, so either form fits the 300 bytes.
        snprintf(line, sizeof line, src.window_type == 2 ? "%s ei" : "e %s", name);
        src_services.command(win, line);
        return;
    }
    int id = 0;
    if (ctl->v.ctl.id == POSBAR_VIEW)
        id = sel == 0 ? SRCWIN_SOURCE : sel == 1 ? SRCWIN_MIXED : SRCWIN_DISASSEMBLY;
    else if (ctl->v.ctl.id == POSBAR_STEP)
        id = sel == 0 ? 1255 : 1256;
    if (!id)
        return;
    // View and step choices are refused with a beep while the interpreter is busy.
    if (CmdInterpreterBusy()) {
        xvt_scr_beep();
        return;
    }
    // The choice is sent on as a menu command, so it takes the same road through Handle to
    // do_MB_COMMAND as the menu item with that tag.
    EVENT ev{};
    ev.type = E_COMMAND;
    ev.v.cmd.tag = id;
    xvt_win_dispatch_event(win, &ev);
}

long Handle(WINDOW win, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        // A window made hidden gets its creation event again when it is
        // brought into shape; it is built once.
        if (!(src.is_open && src.window == win))
            CreateEvent(win);
        break;
    case E_DESTROY: DestroyEvent(win); break;
    case E_FOCUS:
        if (ev->v.active)
            UpdateControls(win);
        break;
    case E_SIZE: SizeEvent(win); break;
    case E_UPDATE:
        if (src.statbar)
            gui_set_all_ctls_colors(src.statbar, "source", "text");
        PaintSourceWindow(win, &ev->v.update.rct);
        break;
    case E_CLOSE:
        // Destroying the window clears the state record, so closing is refused while a key or
        // scroll handler is still using it or a command is running.
        if (src.in_event || CmdInterpreterBusy())
            xvt_scr_beep();
        else
            xvt_vobj_destroy(win);
        break;
    case E_CHAR:
    case E_VSCROLL:
    case E_HSCROLL:
        // Keys and scrolls that arrive while one is being handled, or while a command runs, are
        // dropped. Only keys beep.
        if (src.in_event || CmdInterpreterBusy()) {
            if (ev->type == E_CHAR)
                xvt_scr_beep();
            break;
        }
        // Must return to 0 once the handler is done; left at 1, the window would refuse all
        // further keys, scrolling and closing.
        src.in_event = 1;
        if (ev->type == E_CHAR)
            HandleSrcKey(win, ev);
        else
            HandleSrcScroll(win, ev);
        src.in_event = 0;
        break;
    case E_MOUSE_DOWN:
    case E_MOUSE_UP:
    case E_MOUSE_MOVE:
    case E_MOUSE_DBL: SrcMouseEvent(win, ev); break;
    case E_COMMAND: do_MB_COMMAND(win, static_cast<int>(ev->v.cmd.tag), ev->v.cmd.shift, ev->v.cmd.control); break;
    case E_HELP: qpk_help(SRCWIN_RID); break;
    case E_USER: do_src_user_event(win, ev); break;
    default: break;
    }
    return 0;
}

}  // namespace

void CreateSrcToolbar(WINDOW win) {
    bool hidden = GetBoolRes("source_toolbar_hidden");
    // The text starts below both bars: with the usual bar height of 29 that is 29 + 48 + 1 = 78
    // with the toolbar, and 29 + 2 + 1 = 32 without it.
    src.text_top = static_cast<int16_t>(src.toolbar_height + (hidden ? 2 : 48) + 1);
    RCT r{};
    xvt_rect_set(&r, 0, 0, 300, 43);
    src.toolbar = toolbar_create(SRCWIN_TOOLBAR_RID, &r, ToolbarProplist, ToolbarPropcount, win, 0, 0, "",
                                 my_toolbar_eh);
    if (hidden) {
        src.toolbar_visible = 0;
        if (src.toolbar)
            toolbar_hide(src.toolbar);
    } else {
        src.toolbar_visible = 1;
        if (src.toolbar)
            AddSrcToolbarButtons(src.toolbar);
    }
    // Comes last because the position bar takes its top edge from toolbar_visible, set just above.
    CreateSrcPositionBar(win);
}

long do_src_user_event(WINDOW win, EVENT *ev) {
    switch (ev->v.user.id) {
    case 14: ResetSrcViewState(); break;
    case SRCWIN_TOOLBAR_RID: {
        const TOOLBAR_EVENT *t = static_cast<const TOOLBAR_EVENT *>(ev->v.user.ptr);
        if (!t)
            break;
        if (IgnoreButtonCommand(t->id)) {
            xvt_scr_beep();
            break;
        }
        if (t->id == 601 || t->id == 603) {
            int16_t flag = t->id == 601 ? src.coverage_display : src.profiling_display;
            if (CmdInterpreterBusy()) {
                // The toggle is not carried out while the interpreter is busy, so its check mark
                // is set from the flag again and keeps agreeing with the state record.
                if (t->win)
                    xvt_ctl_set_checked(t->win, flag != 0);
                break;
            }
            if (t->id == 601)
                ToggleSrcCoverage();
            else
                ToggleSrcProfiling();
            break;
        }
        // The toggles 601 and 603 are absent here because they are dealt with above; 308 and 309
        // are present though they are not in kButtons.
        static const int kKnown[] = {301, 371, 303, 304, 305, 306, 307, 308, 309, 311, 312, 317, 318, 319, 369, 375};
        if (std::find(std::begin(kKnown), std::end(kKnown), t->id) == std::end(kKnown)) {
            notify(2, 0, 0, "Unknown toolbar event");
            break;
        }
        ToolbarDispatch(win, t->id);
        break;
    }
    case SRCWIN_POSBAR_RID: PositionBarChoice(win, static_cast<const EVENT *>(ev->v.user.ptr)); break;
    default: break;
    }
    return 0;
}

// Suspends background servicing for the length of each event. Handle can send the window further
// events, as PositionBarChoice does, so these pairs nest. A null event returns before the suspend,
// which keeps the calls balanced.
long win_503_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    bgmode_suspend_servicing();
    Handle(win, ev);
    bgmode_resume_servicing();
    return 0;
}

long invoke_win503(void *data, long show) {
    // A window that went without its destroy event leaves no state behind.
    if (src.is_open && !xvt_win_is_valid(src.window)) {
        // If is_open stayed set and a new window were given the old handle, Handle would take its
        // creation event for a repeat and never build it.
        src.is_open = 0;
        src.window = src.toolbar = src.statbar = nullptr;
        ResetSrcViewState();
    }
    RCT r{};
    xvt_rect_set(&r, 132, 204, 822, 564);
    return reinterpret_cast<long>(CreateWindowAtStoredPlace("window_source", SRCWIN_RID, &r, "Source",
                                                            WSF_SIZE | WSF_CLOSE | WSF_HSCROLL | WSF_VSCROLL, EM_ALL,
                                                            win_503_eh, reinterpret_cast<long>(data), show != 0));
}

// With a longest address text of 6 characters the field is 11 * 6 + 44 = 110 pixels wide.
int SrcAddressFieldWidth(void) { return 11 * static_cast<int>(WidestAddressLength()) + 44; }

// What n means depends on the view: a source line number in the source view, an index into the
// disassembly cache in the others. Source lines of the mixed view have no address and so count as
// having no code, as does an index without a node.
int SrcLineHasCode(long n) {
    if (src.window_type == 0)
        return src_services.line_has_code(src.view_file, src.view_source, static_cast<int32_t>(n));
    AsmCacheNode *node = AsmNodeAtIndex(static_cast<int>(n));
    return node && node->address != ADRT_NONE;
}

int SrcCursorSet(void) {
    if (src.window_type == 0)
        return src.view_line != 0;
    return src.asm_cursor >= 0 && src.asm_cursor <= src.asm_last_index;
}
