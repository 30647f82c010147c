// The register windows (abstract window 3, "W_REGISTER"): a plain document
// window that draws its fields itself. Values are read through the value
// layer on the registers' records and formatted by their kind; every change
// of a register is a command line on the command road.
//
// Owns the selected entry of the popup, the one edit field of all register
// windows, the cascade of new windows and the static record used when a
// window's record cannot be had.
#include "gui/windows/regwin.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cpu/reg.h"
#include "cpu/reglist.h"
#include "expr/fetch.h"
#include "expr/fpcvt.h"
#include "gui/datawin/reginfo.h"
#include "gui/datawin/symreg.h"
#include "gui/framework/color.h"
#include "gui/framework/popup.h"
#include "gui/shell/app.h"
#include "gui/shell/cell/editfld.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/invoke.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "support/error.h"
#include "support/res.h"
#include "support/str.h"
#include "support/winres.h"
#include "target/target.h"
#include "value/se.h"
#include "value/ty.h"

// Set by Popup and kept after the menu closes, because the chosen item comes back later as a
// command event and acts on this entry. FreeEntries resets it when the entry goes, so it does not
// outlive a rebuild of the list.
RegWinEntry *reg_selected_entry;
// The field carries a pointer to its entry as owner data, so it has to be destroyed before the
// entries are freed. Build and Destroy both keep that order.
WINDOW reg_edit_field;

namespace {

const char kName[] = "W_REGISTER";
const char kRect[] = "window_register";
const int kLeft = 4;    // x of a row's first field
const int kGap = 8;     // between fields of a row
// More entries than this are not read from a set without its end mark.
const int kSetSlack = 16;

// Handed out by Create when no record can be allocated. Destroy compares against its address and
// does not free it.
RegWinData vStaticRecord;
// The cascade offsets are advanced by Place after a window without a stored rectangle has been
// positioned, and invoke_win511 adds them to the rectangle of the next window.
int vCascadeCount, vCascadeH, vCascadeV;
// Characters in a formatted address. Create measures it anew for each window, and it sets the
// column width of pointer registers in all of them.
int vAddrWidth = 8;
// Colours last read by SetColorsAndTools. OpenEditField gives them to the edit field so that it
// matches the window around it.
COLOR vFore, vBack;

// Null for a null window, before Create has attached a record and after Destroy has detached it.
// Callers test for that.
RegWinData *Data(WINDOW win) {
    return win ? reinterpret_cast<RegWinData *>(xvt_vobj_get_data(win)) : nullptr;
}

int RegCount() { return vcpuTarget ? vcpuTarget->cReg : 0; }

// Null without a target, without a register table or for a number out of range. RegName and KindOf
// build on this, so they accept any number, REGWIN_STATUS included if it lies outside the table.
SER *RegSe(int reg) {
    return vcpuTarget && vcpuTarget->rgReg && reg >= 0 && reg < vcpuTarget->cReg ? &vcpuTarget->rgReg[reg] : nullptr;
}

// The register's name without "$" ("" when it has none).
const char *RegName(int reg) {
    SER *se = RegSe(reg);
    return se ? SymTabRegNameWoDollarFSe(se) : "";
}

// Without a record the kind is 3, a four byte integer, the same fallback reg_win_value_kind uses
// for odd sizes.
int KindOf(int reg) {
    SER *se = RegSe(reg);
    return se ? reg_win_value_kind(se) : 3;
}

// displayMode is 0 while no setting exists for the set; everything but REGWIN_DEC counts as
// hexadecimal.
int ModeOf(const RegWinData *d) { return d->displayMode == REGWIN_DEC ? REGWIN_DEC : REGWIN_HEX; }

// A set "fpu" gives "window_register.fpu.display_mode". The default set has an empty name and
// gives "window_register..display_mode" with two dots; reading and writing both go through here,
// so the two keys agree.
std::string ModeSetting(const char *set) {
    return std::string(kRect) + "." + (set ? set : "") + ".display_mode";
}

void FreeEntries(RegWinData *d) {
    // Before layout the list runs through next; afterwards rows through next
    // and their fields through nextInRow: prev keeps the list order.
    for (RegWinEntry *p = d->last; p;) {
        // The link must be read before the entry is freed. Entries without buffers are fine here
        // too, since calloc left their pointers null and free accepts null; Build relies on that
        // after a failed BuildEntries.
        RegWinEntry *prev = p->prev;
        if (reg_selected_entry == p)
            reg_selected_entry = nullptr;
        free(p->name);
        free(p->value);
        free(p);
        p = prev;
    }
    d->entries = nullptr;
    d->last = nullptr;
    d->rowCount = 0;
}

// The global is cleared before the window is destroyed, so an event delivered during the
// destruction finds no field and cannot destroy it a second time. A field that is no longer valid
// is merely forgotten.
void DestroyEditField() {
    if (reg_edit_field) {
        WINDOW f = reg_edit_field;
        reg_edit_field = nullptr;
        if (xvt_win_is_valid(f))
            xvt_vobj_destroy(f);
    }
}

// The register window that holds the edit field, or null when there is no field or it has already
// gone with its parent.
WINDOW EditFieldWindow() {
    return reg_edit_field && xvt_win_is_valid(reg_edit_field) ? xvt_vobj_get_parent(reg_edit_field) : nullptr;
}

// Measures the fixed font for the record. lineHeight and digitWidth are used as divisors by
// Layout, Size and BuildEntries, so both are forced above zero whatever the metrics say; the font
// size is at least 8.
void SetFont(WINDOW win, RegWinData *d) {
    int size = GetIntRes("desktop_fontsize");
    xvt_dwin_set_font_family(win, "fixed");
    xvt_dwin_set_font_style(win, 0);
    xvt_dwin_set_font_size(win, size < 8 ? 8 : size);
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    int h = leading + ascent + descent + 1;
    d->lineHeight = h > 0 ? h : 16;
    d->descent = descent;
    int w = xvt_dwin_get_text_width(win, "0", 1);
    d->digitWidth = w > 0 ? w : 1;
}

void SetColorsAndTools(WINDOW win, RegWinData *d) {
    vFore = gui_color("register", "text.foreground");
    vBack = gui_color("register", "text.background");
    SetFont(win, d);
    xvt_app_get_default_ctools(&d->tools);
    d->tools.pen.width = 1;
    // A hollow pen with a solid brush makes Fill paint a plain block without a border, and opaque
    // text overwrites whatever was behind the characters.
    d->tools.pen.pat = PAT_HOLLOW;
    d->tools.pen.color = vBack;
    d->tools.brush.pat = PAT_SOLID;
    d->tools.brush.color = vBack;
    d->tools.fore_color = vFore;
    d->tools.back_color = vBack;
    d->tools.opaque_text = true;
    xvt_dwin_set_draw_ctools(win, &d->tools);
}

// --- Building and layout --------------------------------------------------------

RegWinEntry *NewEntry(RegWinData *d, int reg) {
    // The entry joins the list at once, with null buffers. If a later step fails, FreeEntries
    // still reaches it through last, so BuildEntries has nothing to clean up itself.
    RegWinEntry *e = static_cast<RegWinEntry *>(calloc(1, sizeof(RegWinEntry)));
    if (!e)
        return nullptr;
    e->reg = reg;
    e->prev = d->last;
    if (d->last)
        d->last->next = e;
    else
        d->entries = e;
    d->last = e;
    return e;
}

// cap counts the terminating zero. On failure one of the two buffers may be set; it stays with the
// entry and goes with FreeEntries. Reading compares against value, so an entry without buffers
// must not stay in a list that is read.
bool SetBuffers(RegWinEntry *e, const char *name, int cap) {
    e->name = strdup(name);
    e->value = static_cast<char *>(calloc(static_cast<size_t>(cap), 1));
    e->valueCap = cap;
    return e->name && e->value;
}

// Cuts the status text into pieces of at most c characters at blanks and
// gives them to the status line e and new lines after it.
bool SplitStatus(RegWinData *d, RegWinEntry *e, int c) {
    const char *text = DecodedStatusWord(1);
    int n = static_cast<int>(strlen(text));
    int i = 0;
    while (i < n && text[i] == ' ')
        i++;
    // The first round runs even for an empty or blank text. It then sets pieceLast to pieceFirst -
    // 1, which UpdateEntry turns into a length of 0.
    bool first = true;
    int width = d->leadWidth + d->nameColWidth + d->valueColWidth;
    while (first || i < n) {
        int end;
        if (n - i <= c) {
            end = n;
        } else {
            end = -1;
            // The search starts at i + c, one past the longest piece, so a piece of exactly c
            // characters followed by a blank is kept whole. With c = 5, "ab cd efg" finds the
            // blank at 5 and gives 0 to 4, "ab cd"; the rest from 6 to 8, "efg", fits the second
            // line. Reading text[k] stays inside the text because more than c characters are left.
            for (int k = i + c; k > i; k--)
                if (text[k] == ' ') {
                    end = k;
                    break;
                }
            // No blank in reach: the word is cut hard at c characters. In either case end is
            // greater than i, so the loop moves forward.
            if (end < 0)
                end = i + c;
        }
        RegWinEntry *line = e;
        if (!first) {
            line = static_cast<RegWinEntry *>(calloc(1, sizeof(RegWinEntry)));
            if (!line)
                return false;
            line->reg = REGWIN_STATUS;
            // The new line is linked in behind e before its buffers are allocated, so a failure
            // here leaves it in the list for FreeEntries. When e was the end of the list, last has
            // to move as well, since freeing and layout start from there.
            line->prev = e;
            line->next = e->next;
            if (e->next)
                e->next->prev = line;
            else
                d->last = line;
            e->next = line;
            if (!SetBuffers(line, "", c + 1))
                return false;
        }
        line->pieceFirst = i;
        line->pieceLast = end - 1;
        line->valueRct = RCT{0, 0, static_cast<short>(d->lineHeight), static_cast<short>(width)};
        line->whole = line->valueRct;
        e = line;
        first = false;
        i = end;
        while (i < n && text[i] == ' ')
            i++;
        if (end >= n)
            break;
    }
    return true;
}

// Works in two passes. The first reads the set and finds the longest name and the widest value,
// the second allocates buffers and sizes rectangles from these maxima. Rectangles start at 0, 0
// here; Layout moves them to their places. False means out of memory and leaves a partial list for
// the caller to free.
bool BuildEntries(RegWinData *d) {
    int longest = 0, widest = 0;
    int limit = RegCount() + kSetSlack;
    for (int n = 0; n < limit; n++) {
        int value = 0;
        // A missing entry or a negative value ends the set. Numbers past the register table and
        // registers without a name are skipped, and the reading goes on behind them.
        if (!reg_set_read_entry(d->setName, n, &value) || value < 0)
            break;
        if (value != REGWIN_STATUS) {
            if (value >= RegCount())
                continue;
            const char *name = RegName(value);
            if (!*name)
                continue;
            int len = static_cast<int>(strlen(name));
            if (len > longest)
                longest = len;
            int w = reg_win_kind_width(KindOf(value), ModeOf(d), vAddrWidth);
            if (w > widest)
                widest = w;
        }
        if (!NewEntry(d, value))
            return false;
    }
    // Defaults for a set that names no usable register, so that the columns, and with them the
    // status lines, still have a width.
    if (longest == 0)
        longest = 5;
    if (widest == 0)
        widest = 8;
    int dw = d->digitWidth;
    d->nameColWidth = (longest + 1) * dw;
    d->leadWidth = 2 * dw;
    d->valueChars = widest;
    d->valueColWidth = widest * dw;
    RegWinEntry *lastStatus = nullptr;
    for (RegWinEntry *e = d->entries; e; e = e->next) {
        if (e->reg == REGWIN_STATUS) {
            if (!SetBuffers(e, "", d->nameColWidth / dw + d->valueChars + 1))
                return false;
            lastStatus = e;
            continue;
        }
        char name[300];
        // Names are padded to the longest one so that the equals signs line up: with longest = 3,
        // "pc" becomes "pc =". That makes longest + 1 characters, which is what nameColWidth
        // holds.
        snprintf(name, sizeof name, "%-*s=", longest, RegName(e->reg));
        if (!SetBuffers(e, name, d->valueChars + 1))
            return false;
        int own = reg_win_kind_width(KindOf(e->reg), ModeOf(d), vAddrWidth);
        // Values of 17 or more characters get a field of their own width, shorter ones the common
        // column width. With a widest value of 24, a register of 18 characters gets 18 and one of
        // 8 characters gets 24.
        int valueW = (own >= 17 ? own : d->valueChars) * dw;
        short h = static_cast<short>(d->lineHeight);
        e->leadRct = RCT{0, 0, h, static_cast<short>(d->leadWidth)};
        e->nameRct = RCT{0, e->leadRct.right, h, static_cast<short>(e->leadRct.right + d->nameColWidth)};
        e->valueRct = RCT{0, e->nameRct.right, h, static_cast<short>(e->nameRct.right + valueW)};
        e->whole = RCT{0, 0, h, e->valueRct.right};
    }
    // The split comes after the loop because it adds lines to the list being walked. Its limit in
    // characters equals the capacity the first status line was given above, less the terminating
    // zero.
    if (lastStatus)
        return SplitStatus(d, lastStatus, (d->valueColWidth + d->nameColWidth) / dw);
    return true;
}

// The registers the symbolic register descriptions describe: they show the
// information mark that opens their bit-field window. Found again with
// every rebuild of a list (the configuration may name another file).
std::vector<char> vHasInfo;

// The table is indexed by register number and shared by all register windows. It is cleared first,
// so without a description file no register shows the mark. The lookup returns a list of copies
// that belong to the caller; each node is freed after its link has been read.
void FindRegistersWithInfo() {
    vHasInfo.assign((size_t)std::max(RegCount(), 0), 0);
    if (!qpksymreg_open_symbolic_register_file())
        return;
    for (int r = 0; r < RegCount(); r++) {
        const char *name = RegName(r);
        symreg_register_t *copies = *name ? symreg_get_register_info_copy(name) : nullptr;
        vHasInfo[(size_t)r] = copies != nullptr;
        while (copies) {
            symreg_register_t *next = copies->next;
            free(copies);
            copies = next;
        }
    }
    symreg_close_register_file();
}

// The bound check uses the size of the table and not the current register count, because the table
// keeps the size it had at the last rebuild.
bool HasInfo(const RegWinEntry *e) {
    return e->reg != REGWIN_STATUS && e->reg >= 0 && (size_t)e->reg < vHasInfo.size() && vHasInfo[(size_t)e->reg];
}

// Replaces the whole list. The edit field goes first since it points to one of the entries about
// to be freed. When memory runs out the partial list is dropped, so the window stays empty and no
// entry without buffers is ever read or drawn.
void Build(WINDOW win, RegWinData *d) {
    FindRegistersWithInfo();
    DestroyEditField();
    FreeEntries(d);
    if (!BuildEntries(d)) {
        FreeEntries(d);
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot show the registers because there is not enough memory.");
    }
    (void)win;
}

int Width(const RegWinEntry *e) { return e->whole.right - e->whole.left; }

// The head of the row that holds e (after layout); null when none does.
RegWinEntry *RowHeadOf(RegWinData *d, const RegWinEntry *e) {
    for (RegWinEntry *row = d->entries; row; row = row->next)
        for (RegWinEntry *p = row; p; p = p->nextInRow)
            if (p == e)
                return row;
    return nullptr;
}

// Moves an entry so that its top left corner is at x, y. Sizes are kept and old positions ignored,
// so a layout can be repeated any number of times. Lead, name and value fields touch each other; a
// status line has a value field alone.
void Place(RegWinEntry *e, int x, int y) {
    if (e->reg == REGWIN_STATUS) {
        int w = e->valueRct.right - e->valueRct.left;
        e->valueRct = RCT{static_cast<short>(y), static_cast<short>(x), static_cast<short>(y + e->valueRct.bottom - e->valueRct.top),
                          static_cast<short>(x + w)};
        e->whole = e->valueRct;
        return;
    }
    auto move = [&](RCT &r, int left) {
        int w = r.right - r.left, h = r.bottom - r.top;
        r = RCT{static_cast<short>(y), static_cast<short>(left), static_cast<short>(y + h), static_cast<short>(left + w)};
    };
    move(e->leadRct, x);
    move(e->nameRct, e->leadRct.right);
    move(e->valueRct, e->nameRct.right);
    e->whole = RCT{e->leadRct.top, e->leadRct.left, e->valueRct.bottom, e->valueRct.right};
}

// The entries in list order (which prev keeps through every layout).
std::vector<RegWinEntry *> ListOrder(const RegWinData *d) {
    std::vector<RegWinEntry *> order;
    for (RegWinEntry *p = d->last; p; p = p->prev)
        order.push_back(p);
    std::reverse(order.begin(), order.end());
    return order;
}

// Places the entries in rows that fit the width.
void Layout(RegWinData *d, int width, int height) {
    d->firstRow = 0;
    d->visibleRows = height / d->lineHeight;
    int x = kLeft, y = 0, row = 0;
    RegWinEntry *rowHead = nullptr, *rowTail = nullptr, *prevHead = nullptr;
    d->entries = nullptr;
    d->rowCount = 0;
    // The order is collected once, before the loop, from last and prev. Layout leaves those alone
    // while it overwrites next, so the walk cannot be disturbed by the new links.
    for (RegWinEntry *e : ListOrder(d)) {
        // The second test keeps an entry wider than the window in a row by itself; without it, the
        // row count would grow past an empty row.
        if (x + Width(e) > width && x > kLeft) {
            x = kLeft;
            y += d->lineHeight;
            row++;
            rowHead = nullptr;
        }
        Place(e, x, y);
        e->row = row;
        e->visible = row >= d->firstRow && row < d->firstRow + d->visibleRows;
        e->next = nullptr;
        e->nextInRow = nullptr;
        if (!rowHead) {
            if (prevHead)
                prevHead->next = e;
            else
                d->entries = e;
            rowHead = e;
            prevHead = e;
            d->rowCount = row + 1;
        } else {
            rowTail->nextInRow = e;
        }
        rowTail = e;
        x += Width(e) + kGap;
    }
    if (d->visibleRows > d->rowCount)
        d->visibleRows = d->rowCount;
}

// --- Reading --------------------------------------------------------------------

void DrawEntry(WINDOW win, RegWinData *d, RegWinEntry *e);

// Reads one entry and decides whether it is shown as changed. Mode 1 takes the value without a
// mark, as after a rebuild. Mode 2 marks a different value and drops the mark of one that stayed
// the same. Mode 3, set by Issue, also keeps the marks that are already there. An entry that is up
// to date is left alone.
void UpdateEntry(WINDOW win, RegWinData *d, RegWinEntry *e, int mode, bool redraw) {
    // Emptying the old text of a marked entry makes the comparison below fail for any text that is
    // not empty, so the entry is marked again even if its register did not move.
    if (!e->upToDate && e->changed && mode == 3) {
        if (e->valueCap > 0)
            e->value[0] = '\0';
        e->changed = 0;
    }
    if (e->upToDate)
        return;
    char text[100];
    try {
        RecoveryPoint rp;
        if (e->reg == REGWIN_STATUS) {
            const char *live = DecodedStatusWord(0);
            int len = static_cast<int>(strlen(live));
            if (len < e->pieceFirst) {
                snprintf(text, sizeof text, "???");
            } else {
                int n = e->pieceLast - e->pieceFirst + 1;
                if (n > 99)
                    n = 99;
                if (n < 0)
                    n = 0;
                snprintf(text, sizeof text, "%.*s", n, live + e->pieceFirst);
            }
        } else {
            SER *se = RegSe(e->reg);
            if (!se)
                UError("?");
            Nht value{};
            ValFSe(&value, se);
            reg_win_format_value(text, value, reg_win_value_kind(se), BasicTypeFSe(se), ModeOf(d), vAddrWidth);
        }
    } catch (const QpkUnwind &) {
        // A register that cannot be read shows "?" and the pass goes on with the next entry.
        // Catching here also lets ReadingPass reach the lines that release the command
        // interpreter.
        snprintf(text, sizeof text, "?");
    }
    e->upToDate = 1;
    if (strcmp(text, e->value) == 0) {
        // Same text as before: in modes 1 and 2 an old mark is taken back, and the entry needs
        // drawing just for its colours.
        if ((mode == 1 || mode == 2) && e->changed) {
            e->changed = 0;
            if (redraw && e->visible)
                DrawEntry(win, d, e);
        }
        return;
    }
    e->changed = mode == 1 ? 0 : 1;
    snprintf(e->value, static_cast<size_t>(e->valueCap), "%s", text);
    if (redraw && e->visible)
        DrawEntry(win, d, e);
}

template <class Fn> void ForEach(RegWinData *d, Fn fn) {
    for (RegWinEntry *row = d->entries; row; row = row->next)
        for (RegWinEntry *e = row; e; e = e->nextInRow)
            fn(e);
}

// Reads all entries that are not up to date. The edit field is closed first because the values
// below it may change. The interpreter is marked busy only when it was idle, so that a pass run
// inside a command does not release the busy state that command holds.
void ReadingPass(WINDOW win, RegWinData *d, int mode, bool redraw) {
    DestroyEditField();
    bool mark = !CmdInterpreterBusy();
    if (mark) {
        SetCmdInterpreterBusy();
        UpdateControls(win);
    }
    ForEach(d, [&](RegWinEntry *e) { UpdateEntry(win, d, e, mode, redraw); });
    if (mark) {
        SetCmdInterpreterRdy();
        UpdateControls(win);
    }
}

// busy keeps a pass from starting inside another one; Size, Scroll and the edit field's keys test
// it too. After the pass the mode returns to 2, so a mode set by ShowSet or Issue counts for one
// pass.
void Refresh(WINDOW win, RegWinData *d) {
    if (d->busy)
        return;
    d->busy = 1;
    ForEach(d, [](RegWinEntry *e) { e->upToDate = 0; });
    ReadingPass(win, d, d->refreshMode, true);
    d->refreshMode = 2;
    d->busy = 0;
}

// The position goes to 0 before the range changes, and the thumb to 1 before the final position is
// set, so that values left from the old list do not get in the way of the new ones.
void SetScrollBar(WINDOW win, RegWinData *d, int range, int prop) {
    xvt_sbar_set_pos(win, VSCROLL, 0);
    xvt_sbar_set_range(win, VSCROLL, 0, range);
    xvt_sbar_set_proportion(win, VSCROLL, 1);
    xvt_sbar_set_pos(win, VSCROLL, d->firstRow);
    xvt_sbar_set_proportion(win, VSCROLL, prop);
}

// Positions a window for the first time and shows it. A stored rectangle is looked up as
// "window_register.fpu" for a set "fpu" and as plain "window_register" for the default set; a
// result of 0 means it was found.
void Place(WINDOW win, RegWinData *d) {
    RCT stored{};
    std::string rect = d->setName && *d->setName ? std::string(kRect) + "." + d->setName : std::string(kRect);
    if (GetRctRes(rect.c_str(), &stored) == 0) {
        PositionWindow(win, &stored);
    } else {
        vCascadeCount++;
        if (vCascadeCount % 10 != 0) {
            int t = static_cast<int>(xvt_vobj_get_attr(NULL_WIN, ATTR_TITLE_HEIGHT));
            vCascadeH += t;
            vCascadeV += t;
        } else {
            vCascadeH = 0;
        }
        RCT outer{}, client{};
        xvt_vobj_get_outer_rect(win, &outer);
        xvt_vobj_get_client_rect(win, &client);
        // invoke_win511 created the window 2000 units away in both directions. That offset is
        // taken off again here, while the size stays that of the client area.
        RCT r{static_cast<short>(outer.top - 2000), static_cast<short>(outer.left - 2000),
              static_cast<short>(outer.top - 2000 + client.bottom), static_cast<short>(outer.left - 2000 + client.right)};
        xvt_vobj_move(win, &r);
    }
    xvt_vobj_set_visible(win, true);
    d->shown = 1;
}

// Shows the set called name, or rebuilds the present one when name is null. The set name comes
// first, because title, display mode and stored position depend on it. The font must be measured
// before Build, which counts in digit widths, and the window must have its final place before the
// client area is measured for Layout.
void ShowSet(WINDOW win, RegWinData *d, const char *name) {
    if (name) {
        // The copy is made before the old name is freed. If it fails, the window keeps the set it
        // had.
        char *copy = strdup(name);
        if (copy) {
            free(d->setName);
            d->setName = copy;
        }
    }
    if (d->setName) {
        std::string title = "Register";
        if (*d->setName)
            title += std::string(": ") + d->setName;
        xvt_win_set_doc_title(win, title.c_str());
        d->displayMode = get_display_mode_resource(d->setName);
    }
    if (!d->shown)
        Place(win, d);
    SetColorsAndTools(win, d);
    Build(win, d);
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    d->clientWidth = client.right;
    d->clientHeight = client.bottom;
    Layout(d, client.right, client.bottom);
    // Set before the busy test: if another pass is running, the next reading of the new entries
    // still happens in mode 1 and does not mark them all as changed.
    d->refreshMode = 1;
    if (d->busy)
        return;
    d->busy = 1;
    ReadingPass(win, d, 1, false);
    d->refreshMode = 2;
    xvt_dwin_invalidate_rect(win, nullptr);
    SetScrollBar(win, d, d->rowCount > 1 ? d->rowCount : 1, d->visibleRows > 1 ? d->visibleRows : 1);
    d->busy = 0;
}

// --- Drawing --------------------------------------------------------------------

void Fill(WINDOW win, const RCT &r) { xvt_dwin_draw_rect(win, &r); }

// XVT draws text from its baseline, which lies descent above the bottom of the field. A length of
// -1 takes the whole string.
void Text(WINDOW win, RegWinData *d, const RCT &r, const char *text) {
    if (text && *text)
        xvt_dwin_draw_text(win, r.left, r.bottom - d->descent, text, -1);
}

void Separators(WINDOW win, RegWinData *d, const RegWinEntry *e) {
    int left, right;
    if (e->reg == REGWIN_STATUS) {
        left = e->valueRct.left - 4;
        right = e->valueRct.right + 4;
    } else {
        left = e->leadRct.left - 4;
        // A wide value may have a field narrower than the column, as set in BuildEntries. The
        // lines still run to the full column width, so that entries below each other end alike.
        int a = e->valueRct.left + d->valueColWidth;
        right = (a > e->valueRct.right ? a : e->valueRct.right) + 4;
    }
    COLOR c = gui_color("register", "text.separatorline");
    int bottom = e->valueRct.bottom;
    DrawColoredLine(win, left, bottom, right, bottom, c);
    DrawColoredLine(win, left, bottom - d->lineHeight, right, bottom - d->lineHeight, c);
    DrawColoredLine(win, right - 1, e->valueRct.top, right - 1, bottom, c);
}

void DrawEntry(WINDOW win, RegWinData *d, RegWinEntry *e) {
    xvt_dwin_set_draw_ctools(win, &d->tools);
    if (e->reg != REGWIN_STATUS) {
        Fill(win, e->nameRct);
        Text(win, d, e->nameRct, e->name);
    }
    // The name has been drawn in normal colours by now. The selection colours are for the mark and
    // the value only, and the window's own tools are put back before the separators.
    if (e->changed) {
        DRAW_CTOOLS t = d->tools;
        COLOR text = gui_color("register", "selection.itemtext");
        t.pen.color = text;
        t.fore_color = text;
        t.brush.color = gui_color("register", "selection.itembackground");
        t.back_color = t.brush.color;
        xvt_dwin_set_draw_ctools(win, &t);
    }
    if (HasInfo(e)) {
        Fill(win, e->leadRct);
        int w = xvt_dwin_get_text_width(win, "i", 1);
        // Centres the letter in the lead field: from 4 to 20 with a letter 8 wide it starts at (4
        // + 20 - 8) / 2 = 8.
        xvt_dwin_draw_text(win, (e->leadRct.left + e->leadRct.right - w) / 2, e->leadRct.bottom - d->descent, "i", 1);
    }
    Fill(win, e->valueRct);
    Text(win, d, e->valueRct, e->value);
    if (e->changed)
        xvt_dwin_set_draw_ctools(win, &d->tools);
    Separators(win, d, e);
}

void Paint(WINDOW win, RegWinData *d) {
    vBack = gui_color("register", "text.background");
    // The clear takes the whole window, whatever part the update names (an
    // edit field gone, a window moved off a corner): every entry is drawn
    // again, or those outside that part would stay blank.
    xvt_dwin_clear(win, vBack);
    SetColorsAndTools(win, d);
    ForEach(d, [&](RegWinEntry *e) {
        if (e->visible)
            DrawEntry(win, d, e);
    });
}

// --- Picking, commands and the edit field ---------------------------------------

RegWinEntry *EntryAt(RegWinData *d, PNT p) {
    for (RegWinEntry *row = d->entries; row; row = row->next) {
        if (p.v < row->whole.top || p.v > row->whole.bottom)
            continue;
        for (RegWinEntry *e = row; e; e = e->nextInRow)
            if (p.h >= e->whole.left && p.h <= e->whole.right)
                return e;
    }
    return nullptr;
}

// The entry under the pointer that may be changed: a status line gives its
// note, an invisible entry nothing.
RegWinEntry *Pick(RegWinData *d, PNT p) {
    RegWinEntry *e = EntryAt(d, p);
    if (!e)
        return nullptr;
    if (e->reg == REGWIN_STATUS) {
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Modify the status register to change this register.");
        return nullptr;
    }
    return e->visible ? e : nullptr;
}

// The mode is set before the line is handed over, because a refresh may come while the command
// runs. Mode 3 then keeps the marks of earlier changes beside the new one.
void Issue(WINDOW win, const char *line) {
    if (RegWinData *d = Data(win))
        d->refreshMode = 3;
    HandleWinCmdInput(win, line);
}

// "$N" for a register name N, or N itself when it is empty or has its "$".
std::string Target(const RegWinEntry *e) {
    const char *n = RegName(e->reg);
    return !*n || *n == '$' ? std::string(n) : std::string("$") + n;
}

// For a register r1, REGWIN_INCREMENT issues "$r1+=0x1". Any tag other than clear and increment
// counts as a decrement, so callers have to check the range first.
void RegCommand(WINDOW win, RegWinEntry *e, int tag) {
    if (!e || e->reg == REGWIN_STATUS || !*RegName(e->reg))
        return;
    const char *op = tag == REGWIN_CLEAR ? "=0x0" : tag == REGWIN_INCREMENT ? "+=0x1" : "-=0x1";
    Issue(win, (Target(e) + op).c_str());
}

bool OpenEditField(WINDOW win, RegWinEntry *e, int step);

void Assign(WINDOW win, RegWinEntry *e, const char *text) {
    if (!e || e->reg == REGWIN_STATUS || !text || !*text)
        return;
    RegWinData *d = Data(win);
    int kind = KindOf(e->reg);
    // Integer kinds 0 to 7 are typed as they are displayed, so in hexadecimal mode "1F" for r1
    // becomes "$r1=0x1F". Floating point and address kinds go out as typed.
    const char *prefix = kind <= 7 && d && d->displayMode != REGWIN_DEC ? "0x" : "";
    Issue(win, (Target(e) + "=" + prefix + text).c_str());
    // The command may have refreshed the window and closed the field, so it is checked again. If
    // it is still there it shows the typed text, fully selected; 10000 simply lies beyond the end.
    if (reg_edit_field && xvt_win_is_valid(reg_edit_field)) {
        editfld_set_text(reg_edit_field, text);
        editfld_set_sel(reg_edit_field, 0, 10000);
    }
}

// The next entry in display order, wrapping to the first.
RegWinEntry *NextInDisplay(RegWinData *d, RegWinEntry *e) {
    if (e->nextInRow)
        return e->nextInRow;
    // e ends its row, so the next entry is the head of the following row. After the last row the
    // walk starts over at the first entry.
    RegWinEntry *row = RowHeadOf(d, e);
    return row && row->next ? row->next : d->entries;
}

// Key handling of the edit field. It returns 0 for keys dealt with here and 1 for those left to
// the field. ownerData is the entry that OpenEditField stored, which is valid as long as the field
// is closed before the list is freed.
long EditFilter(WINDOW ctl, EVENT *ev, long ownerData) {
    if (!ev || ev->type != E_CHAR)
        return 1;
    WINDOW win = xvt_vobj_get_parent(ctl);
    RegWinData *d = Data(win);
    RegWinEntry *e = reinterpret_cast<RegWinEntry *>(ownerData);
    if (!d || !e)
        return 1;
    if (d->busy)
        return 0;
    int ch = ev->v.chr.ch;
    // Codes above 255, apart from back tab, are left to the field and do not set edited.
    if (ch > 255 && ch != K_BTAB)
        return 1;
    switch (ch) {
    case 27:
        DestroyEditField();
        if (!xvt_scr_get_focus_topwin())
            xvt_scr_set_focus_vobj(win);
        return 0;
    case 9:
    case K_BTAB: {
        // Leaving a field with Tab sends a command only if something was typed; Return sends the
        // text in any case. The text is fetched before the move, because OpenEditField destroys
        // this field.
        if (e->edited) {
            char *text = editfld_get_text(ctl);
            Assign(win, e, text);
            free(text);
        }
        // prev keeps the list order, which is also the display order, so it serves for stepping
        // back across rows. From the first entry the step wraps to the last.
        RegWinEntry *to = ch == 9 ? NextInDisplay(d, e) : (e->prev ? e->prev : d->last);
        if (to && to != e && OpenEditField(win, to, ch == 9 ? 1 : -1)) {
            xvt_vobj_set_enabled(reg_edit_field, true);
            xvt_vobj_set_visible(reg_edit_field, true);
            xvt_scr_set_focus_vobj(reg_edit_field);
        }
        return 0;
    }
    case 10:
    case 13: {
        char *text = editfld_get_text(ctl);
        Assign(win, e, text);
        free(text);
        return 0;
    }
    default:
        e->edited = 1;
        return 1;
    }
}

void Scroll(WINDOW win, RegWinData *d, int what, int pos);

// Replaces the edit field by one on e. step is the direction of a Tab move and matters only when e
// is out of view. False means there is no field, because the entry is still hidden or the field
// could not be created.
bool OpenEditField(WINDOW win, RegWinEntry *e, int step) {
    DestroyEditField();
    RegWinData *d = Data(win);
    if (!d || !e)
        return false;
    // A wrap jumps to the top or the bottom, where Scroll limits rowCount to the last valid
    // position; other moves go one row. Scroll does not rebuild the list, so e stays valid, but it
    // refuses while the interpreter is busy, hence the second test of visible.
    if (!e->visible && !d->busy) {
        RegWinEntry *first = d->last;
        while (first && first->prev)
            first = first->prev;
        if (e == first)
            Scroll(win, d, SC_THUMB, 0);
        else if (e == d->last)
            Scroll(win, d, SC_THUMB, d->rowCount);
        else
            Scroll(win, d, step > 0 ? SC_LINE_DOWN : SC_LINE_UP, 0);
    }
    if (!e->visible)
        return false;
    RCT r = e->valueRct;
    // The field is 2 pixels larger than the value on each side: 100 to 164 becomes 98 to 166.
    r.top = xvt_coord(r.top - 2);
    r.left = xvt_coord(r.left - 2);
    r.bottom = xvt_coord(r.bottom + 2);
    r.right = xvt_coord(r.right + 2);
    static const char *const kProps[] = {"INVISIBLE", "NOBORDER"};
    reg_edit_field = editfld_create(1, &r, 2, kProps, win, REGWIN_RID, 0, "WINDOW", EditFilter, reinterpret_cast<long>(e));
    if (!reg_edit_field)
        return false;
    XVT_FNTID font = xvt_dwin_get_font(win);
    if (font) {
        editfld_set_font(reg_edit_field, font);
        xvt_font_destroy(font);
    }
    editfld_set_colors(reg_edit_field, vFore, vBack, gui_color("register", "selection.itemtext"),
                       gui_color("register", "selection.itembackground"));
    editfld_set_text(reg_edit_field, e->value);
    editfld_set_sel(reg_edit_field, 0, 10000);
    xvt_vobj_set_visible(reg_edit_field, true);
    // Cleared last, so that only keys typed from now on make Tab issue a command.
    e->edited = 0;
    return true;
}

void Popup(WINDOW win, RegWinData *d, PNT where) {
    reg_selected_entry = Pick(d, where);
    // An open edit field follows the right click to the entry the menu acts on.
    if (reg_selected_entry && reg_edit_field)
        OpenEditField(win, reg_selected_entry, 0);
    popup_t *popup = popup_new("Register");
    if (!popup)
        return;
    int idle = !CmdInterpreterBusy();
    // The register commands need an idle interpreter and a picked entry, setup just the idle
    // interpreter. The menu opens even when all items are disabled.
    int on = idle && reg_selected_entry;
    popup_add_item(popup, REGWIN_CLEAR, "~Clear", on, 0, 0);
    popup_add_item(popup, REGWIN_INCREMENT, "~Increment", on, 0, 0);
    popup_add_item(popup, REGWIN_DECREMENT, "~Decrement", on, 0, 0);
    popup_add_separator(popup);
    popup_add_item(popup, REGWIN_SETUP, "~Setup", idle, 0, 0);
    MENU_ITEM *tree = popup_make_menu(popup);
    if (tree) {
        xvt_menu_popup(tree, win, where, 1, 0);
        xvt_res_free_menu_tree(tree);
    }
    popup_delete(popup);
}

// The bit-field window of the entry's register, with the value it shows.
void OpenInfo(RegWinData *d, RegWinEntry *e) {
    std::string text = e->value ? e->value : "";
    // Reduces the displayed value to its first word, so "1F   " becomes "1F". For a blank value
    // the search gives npos, which the minimum turns into the full size, leaving an empty text.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    text.erase(std::min(text.find_first_of(' '), text.size()));
    bool dec = ModeOf(d) == REGWIN_DEC;
    bool digits = !text.empty() && text.find_first_not_of(dec ? "0123456789" : "0123456789abcdefABCDEF") == std::string::npos;
    reginfo_request_t req{};
    std::string name = RegName(e->reg);
    req.name = name.c_str();
    // A text that is not a plain number, such as "?" for a failed read, leaves the value zeroed.
    // The size is set to 64 bits in either case.
    if (digits)
        req.value = dec ? NhtFSbDec(text.data()) : NhtFSbHex(text.c_str());
    req.value.ucSize = 64;
    invoke(REGINFO_RID, &req);
}

void MouseDown(WINDOW win, RegWinData *d, const EVENT *ev) {
    // The right button is handled ahead of the busy test, because Popup disables its own items
    // while the interpreter works.
    if (ev->v.mouse.button == XVT_BUTTON_RIGHT) {
        Popup(win, d, ev->v.mouse.where);
        return;
    }
    if (CmdInterpreterBusy()) {
        xvt_scr_beep();
        return;
    }
    RegWinEntry *e = Pick(d, ev->v.mouse.where);
    PNT p = ev->v.mouse.where;
    // The right edge is excluded, since that column already belongs to the name field. A click on
    // the name does nothing; only mark and value react.
    if (e && HasInfo(e) && p.h >= e->leadRct.left && p.h < e->leadRct.right && p.v >= e->leadRct.top &&
        p.v <= e->leadRct.bottom) {
        OpenInfo(d, e);
        return;
    }
    if (!e || p.h < e->valueRct.left || p.h > e->valueRct.right || p.v < e->valueRct.top || p.v > e->valueRct.bottom)
        return;
    if (OpenEditField(win, e, 0)) {
        xvt_vobj_set_enabled(reg_edit_field, true);
        xvt_vobj_set_visible(reg_edit_field, true);
        xvt_scr_set_focus_vobj(reg_edit_field);
    }
}

// --- Scrolling, sizing, keys ----------------------------------------------------

void MoveAll(RegWinData *d, int dy) {
    ForEach(d, [&](RegWinEntry *e) {
        for (RCT *r : {&e->whole, &e->nameRct, &e->valueRct, &e->leadRct})
            xvt_rect_offset(r, 0, dy);
    });
}

// Scrolls to a row. Entries are moved by whole lines and tested against the client area for
// visibility, then the pixels follow. Returns with a beep while a pass or a command is running.
void Scroll(WINDOW win, RegWinData *d, int what, int pos) {
    if (d->busy || CmdInterpreterBusy()) {
        xvt_scr_beep();
        return;
    }
    d->busy = 1;
    int to = d->firstRow;
    switch (what) {
    case SC_LINE_UP: to--; break;
    case SC_LINE_DOWN: to++; break;
    case SC_PAGE_UP: to -= d->visibleRows; break;
    case SC_PAGE_DOWN: to += d->visibleRows; break;
    case SC_THUMB:
    case SC_THUMBTRACK: to = pos; break;
    default: break;
    }
    // The upper limit is applied before the lower one because it can be negative: 3 rows in a
    // window of 5 give -2, which the second test turns into 0.
    int max = d->rowCount - d->visibleRows;
    if (to > max)
        to = max;
    if (to < 0)
        to = 0;
    if (to != d->firstRow) {
        // Pending updates are drawn at the old positions before the entries move; otherwise the
        // pixels scrolled below could be stale.
        xvt_dwin_update(win);
        // From row 5 to row 8 with lines of 16 pixels, dy is -48: the content moves up when the
        // view moves down.
        int dy = (d->firstRow - to) * d->lineHeight;
        MoveAll(d, dy);
        RCT client{};
        xvt_vobj_get_client_rect(win, &client);
        ForEach(d, [&](RegWinEntry *e) {
            e->visible = e->whole.top >= client.top && e->whole.bottom <= client.bottom && e->whole.left >= client.left &&
                         e->whole.left <= client.right;
        });
        DestroyEditField();
        ReadingPass(win, d, d->refreshMode, false);
        int change = to - d->firstRow;
        d->firstRow = to;
        // Shifting the picture pays only if some of the old rows stay in view.
        if ((change < 0 ? -change : change) < d->visibleRows)
            xvt_dwin_scroll_rect(win, &client, 0, dy);
        d->refreshMode = 2;
        xvt_sbar_set_pos(win, VSCROLL, d->firstRow);
        xvt_dwin_invalidate_rect(win, nullptr);
    }
    d->busy = 0;
}

// Tells whether a new width would change the rows, so that a small change does not cost a layout.
// Take a row of two entries of 120, ending at 252: a width of 250 breaks it. At a width of 400 the
// first entry of the next row would fit as well, as 252 + 120 + 8 = 380.
bool NeedsRelayout(RegWinData *d, int width) {
    for (RegWinEntry *row = d->entries; row; row = row->next) {
        int x = kLeft, count = 0;
        RegWinEntry *lastInRow = row;
        for (RegWinEntry *e = row; e; e = e->nextInRow) {
            count++;
            lastInRow = e;
            if (e->nextInRow)
                x += Width(e) + kGap;
        }
        int end = x + Width(lastInRow);
        // A single entry that is too wide does not count, because Layout could not place it any
        // better.
        if (count > 1 && end > width)
            return true;
        if (row->next && end + Width(row->next) + kGap < width)
            return true;
    }
    return false;
}

// A new width that changes the rows leads to a full layout and reading; otherwise only a new
// number of visible rows has an effect. busy is held during the reading so that events arriving
// meanwhile do not start another pass.
void Size(WINDOW win, RegWinData *d, int width, int height) {
    if (d->busy)
        return;
    bool bar = false;
    if (width != d->clientWidth && NeedsRelayout(d, width)) {
        d->busy = 1;
        Layout(d, width, height);
        DestroyEditField();
        ForEach(d, [](RegWinEntry *e) { e->upToDate = 0; });
        ReadingPass(win, d, d->refreshMode, false);
        xvt_dwin_invalidate_rect(win, nullptr);
        d->refreshMode = 2;
        d->busy = 0;
        bar = true;
    } else if (height != d->clientHeight) {
        int rows = height / d->lineHeight;
        if (rows < 1)
            rows = 1;
        if (rows != d->visibleRows) {
            bool back = d->firstRow > 0 && rows <= d->rowCount;
            if (back) {
                // Undoes the scrolling: with firstRow 3 and lines of 16 pixels the entries move
                // down by 48, back to where Layout put them. firstRow has to be reset with it, or
                // the next scroll would move them by the wrong amount.
                MoveAll(d, d->firstRow * d->lineHeight);
                d->firstRow = 0;
            }
            d->visibleRows = rows;
            ForEach(d, [&](RegWinEntry *e) {
                int was = e->visible;
                e->visible = e->row >= d->firstRow && e->row <= d->firstRow + d->visibleRows;
                if (e->visible && (!was || back))
                    DrawEntry(win, d, e);
            });
            bar = true;
        }
    }
    d->clientWidth = width;
    d->clientHeight = height;
    if (bar) {
        xvt_sbar_set_range(win, VSCROLL, 0, d->rowCount);
        xvt_sbar_set_pos(win, VSCROLL, d->firstRow);
        int prop = d->rowCount < d->visibleRows ? d->rowCount : d->visibleRows;
        xvt_sbar_set_proportion(win, VSCROLL, prop > 1 ? prop : 1);
    }
    SetWindowToInitialized(win);
}

// Puts one text line per displayed row on the clipboard, with tabs between the fields, such as "pc
// =1000" and "sp =2000" side by side. Status lines have no name part. The first failed addition
// ends the loop, and nothing is copied then.
void Copy(RegWinData *d) {
    str_t *s = str_new(16384);
    SLIST list = xvt_slist_create();
    bool ok = s && list;
    for (RegWinEntry *row = d->entries; ok && row; row = row->next) {
        str_clear(s);
        for (RegWinEntry *e = row; e; e = e->nextInRow) {
            if (e != row)
                str_addstr(s, "\t");
            if (e->reg != REGWIN_STATUS)
                str_addstr(s, e->name);
            str_addstr(s, e->value);
        }
        ok = xvt_slist_add_at_elt(list, nullptr, str(s), 0);
    }
    if (ok)
        clipboard_put_slist(list, 1, 0);
    else
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "out of memory");
    xvt_slist_destroy(list);
    if (s)
        str_delete(s);
}

void Key(RegWinData *d, int ch) {
    switch (ch) {
    case K_HELP:
    case K_F1: qpk_help(REGWIN_RID); break;
    case 3:
    case K_COPY: Copy(d); break;
    // 22 and 24 are the control characters of Ctrl+V and Ctrl+X, as 3 above is that of Ctrl+C.
    // Pasting and cutting are refused with a beep.
    case 22:
    case 24:
    case K_CUT:
    case K_PASTE: xvt_scr_beep(); break;
    default: break;
    }
}

void Create(WINDOW win) {
    // The toolkit delivers the creation, and EmitEvents delivers it again to
    // a window opened hidden: the second finds the window registered.
    if (AbstractWinIdFXvtWinHandle(win) == AWI_REGISTER)
        return;
    register_window(win, AWI_REGISTER, nullptr, 1);
    RegWinData *d = static_cast<RegWinData *>(calloc(1, sizeof(RegWinData)));
    if (d)
        d->setName = strdup("");
    if (!d || !d->setName) {
        free(d);
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "The register window may not function properly because there is not enough memory.");
        d = &vStaticRecord;
    }
    d->refreshMode = 1;
    xvt_vobj_set_data(win, reinterpret_cast<long>(d));
    // The font is measured here already because a size event can arrive before the first ShowSet,
    // and Size divides by lineHeight.
    SetFont(win, d);
    // Formats the highest address of the bus and counts its characters; a mask printed with 8
    // characters gives pointer registers 8 columns.
    vAddrWidth = static_cast<int>(strlen(SbFAdr(AdrtFMemSpaceOffset(1, get_ADDRESS_BUS_MASK(1)))));
    xWinCreate(win, "Register");
    UpdateControls(win);
}

void Destroy(WINDOW win, RegWinData *d) {
    register_window(win, AWI_REGISTER, nullptr, 0);
    xWinDestroy(win);
    // The field may have gone with the window's children already.
    if (reg_edit_field && (!xvt_win_is_valid(reg_edit_field) || xvt_vobj_get_parent(reg_edit_field) == win))
        DestroyEditField();
    // Comes after the edit field is gone, since that field refers to an entry. Detaching the
    // record afterwards makes the handler ignore any later event for this window.
    FreeEntries(d);
    xvt_vobj_set_data(win, 0);
    if (d != &vStaticRecord) {
        free(d->setName);
        free(d);
    }
}

}  // namespace

// --- Exported -------------------------------------------------------------------

int reg_set_read_entry(const char *set, int n, int *value) {
    char name[300];
    // Entry 2 of a set "fpu" is "rwe_fpu2", and of the default set "rwe_2". The target's
    // configuration takes precedence over the general resource. With neither present the result is
    // 0 and value is left untouched.
    snprintf(name, sizeof name, "rwe_%s%d", set ? set : "", n);
    if (PersistentTargetConfigResHasValue(name)) {
        *value = GetTargetConfigIntRes(name);
        return 1;
    }
    if (!ResHasValue(name))
        return 0;
    *value = GetIntRes(name);
    return 1;
}

// Kinds 0 to 7 are integers of 1 to 8 bytes, 8 and 9 the two floating point forms, 10 an address.
// Pointers, procedures and arrays are sorted out first by type; an integer of any other size is
// treated as kind 3.
int reg_win_value_kind(const SER *se) {
    int tq = TqFSe(se, 0);
    if (tq == tqPtr || tq == tqProc || tq == tqArray)
        return 10;
    unsigned bt = BasicTypeFSe(se);
    if (bt == btFloat)
        return 8;
    if (bt == btDouble || bt == btHwFpDouble)
        return 9;
    int cb = CbFSe(se);
    return cb >= 1 && cb <= 8 ? cb - 1 : 3;
}

int reg_win_kind_width(int kind, int mode, int addrWidth) {
    // Room for the sign and the digits of the most negative value of each size: "-128" needs 4 for
    // one byte, "-2147483648" needs 11 for four. Hexadecimal takes two digits per byte, so 8 for
    // four.
    static const int kDec[] = {4, 6, 8, 11, 13, 16, 18, 20};
    if (kind >= 0 && kind <= 7)
        return mode == REGWIN_DEC ? kDec[kind] : 2 * (kind + 1);
    if (kind == 8)
        return 15;
    if (kind == 9)
        return 24;
    return addrWidth;
}

// buf must hold 100 bytes, which is why the width is limited to 99. An undefined value gives its
// status text cut to the column, an address its usual form. Floating point is padded on the right,
// decimal integers on the left. A failed integer conversion leaves blanks or an empty text.
void reg_win_format_value(char *buf, Nht value, int kind, unsigned bt, int mode, int addrWidth) {
    int width = reg_win_kind_width(kind, mode, addrWidth);
    if (width > 99)
        width = 99;
    if (width < 0)
        width = 0;
    if (value.status != nhtDefined) {
        snprintf(buf, 100, "%.*s", width, StrFNhtStatus(value.status, width));
        return;
    }
    if (kind == 10 || bt == btAdr) {
        snprintf(buf, 100, "%s", SbFAdr(static_cast<ADRT>(UInt32FNht(value))));
        return;
    }
    if (bt == btFloat || bt == btDouble || bt == btHwFpDouble) {
        double d = 0;
        QpkHostDoubleFTargetFloat(&d, value, static_cast<int>(bt));
        snprintf(buf, 100, kind == 9 ? "%-24.17g" : "%-15.8g", d);
        return;
    }
    Nht full = FullNhtFBt(value, bt);
    if (mode == REGWIN_DEC) {
        char dec[65];
        if (SbDecFNht(dec, sizeof dec, full) != 0)
            dec[0] = '\0';
        snprintf(buf, 100, "%*s", width, dec);
    } else if (SbHexFNht(buf, 100, full, 0, width) != 0) {
        buf[0] = '\0';
    }
}

const char *SymTabRegNameWoDollarFSe(const SER *se) {
    // A missing record or name becomes an empty string, so callers can test the first character
    // without a null check.
    return EmTargetRegNameFSymtabRegName(se && se->name ? se->name : "");
}

int qpksymreg_symbolic_register_info_available(void) { return 0; }
int qpksymreg_register_has_symbolic_info(void) { return 0; }

void set_display_mode_resource(const char *set, int mode) {
    // Everything but REGWIN_DEC is stored as "hex", so an unset mode turns into an explicit one
    // when it is saved.
    str_t *s = str_newset(mode == REGWIN_DEC ? "dec" : "hex");
    if (!s)
        return;
    win_res_set_string_resource("", ModeSetting(set).c_str(), s);
    str_delete(s);
}

int get_display_mode_resource(const char *set) {
    str_t *s = win_res_get_string_resource("", ModeSetting(set).c_str());
    const char *t = s ? str(s) : "";
    // Letter case does not matter. A missing or unknown text gives 0, which ModeOf treats as
    // hexadecimal.
    int mode = strcasecmp(t, "dec") == 0 ? REGWIN_DEC : strcasecmp(t, "hex") == 0 ? REGWIN_HEX : 0;
    if (s)
        str_delete(s);
    return mode;
}

// Creates the window hidden and far off its place; it appears when the first REGWIN_REBUILD event
// makes ShowSet call Place. The window definition from the resources is preferred, with a built-in
// rectangle and flags as fallback. The result is 0 when creation fails.
long invoke_win511(void *data, long mask) {
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    WIN_DEF *def = xvt_res_get_win_def(REGWIN_RID);
    RCT r{84, 60, 444, 620};
    long flags = WSF_SIZE | WSF_CLOSE | WSF_VSCROLL | WSF_ICONIZABLE;
    if (def) {
        r = def->rct;
        flags = def->flags;
    }
    // The 2000 must match the amount Place takes off again.
    xvt_rect_offset(&r, vCascadeH + 2000, vCascadeV + 2000);
    WINDOW win;
    if (def) {
        def->rct = r;
        def->flags |= WSF_INVISIBLE;
        win = xvt_win_create_def(def, task, static_cast<EVENT_MASK>(mask), W_REGISTER_eh, reinterpret_cast<long>(data));
        xvt_res_free_win_def(def);
    } else {
        win = xvt_win_create(W_DOC, &r, "Registers", 0, task, flags | WSF_INVISIBLE, static_cast<EVENT_MASK>(mask),
                             W_REGISTER_eh, reinterpret_cast<long>(data));
    }
    return reinterpret_cast<long>(win);
}

void reg_win_user_event(WINDOW win, EVENT *ev) {
    RegWinData *d = Data(win);
    if (!d || !ev)
        return;
    if (ev->v.user.id == REGWIN_REBUILD)
        ShowSet(win, d, static_cast<const char *>(ev->v.user.ptr));
    else if (ev->v.user.id == REGWIN_REFRESH)
        Refresh(win, d);
}

// Creation is handled before the record is fetched, as there is none yet. All other events are
// dropped for a window without a record, which covers those that follow its destruction. Closing
// just destroys the window; the cleanup happens in the destroy event.
long W_REGISTER_eh(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    if (ev->type == E_CREATE) {
        Create(win);
        return 0;
    }
    RegWinData *d = Data(win);
    if (!d)
        return 0;
    switch (ev->type) {
    case E_DESTROY:
        Destroy(win, d);
        break;
    case E_FOCUS:
        if (ev->v.active) {
            MoveWindowToTopOfOpenWindowsList(win);
            UpdateControls(win);
            if (reg_edit_field && EditFieldWindow() == win)
                xvt_scr_set_focus_vobj(reg_edit_field);
        } else if (reg_edit_field && EditFieldWindow() != win) {
            DestroyEditField();
        }
        break;
    case E_SIZE:
        Size(win, d, ev->v.size.width, ev->v.size.height);
        break;
    case E_UPDATE:
        Paint(win, d);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(win);
        break;
    case E_MOUSE_DOWN:
        MouseDown(win, d, ev);
        break;
    case E_CHAR:
        Key(d, ev->v.chr.ch);
        break;
    case E_VSCROLL:
        Scroll(win, d, ev->v.scroll.what, ev->v.scroll.pos);
        break;
    case E_COMMAND: {
        int tag = static_cast<int>(ev->v.cmd.tag);
        // The range test needs the tags for clear, increment and decrement to follow one another.
        if (tag >= REGWIN_CLEAR && tag <= REGWIN_DECREMENT) {
            RegCommand(win, reg_selected_entry, tag);
        } else if (tag == REGWIN_MODE_HEX || tag == REGWIN_MODE_DEC) {
            d->displayMode = tag == REGWIN_MODE_HEX ? REGWIN_HEX : REGWIN_DEC;
            // The mode must be stored before the rebuild is sent, because ShowSet reads it back
            // from the resource and overwrites displayMode. The null pointer keeps the present
            // set.
            set_display_mode_resource(d->setName, d->displayMode);
            send_user_event2xvt_window(win, REGWIN_REBUILD, nullptr);
        } else {
            do_MB_COMMAND(win, tag, ev->v.cmd.shift, ev->v.cmd.control);
        }
        break;
    }
    case E_CONTROL:
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Unrecognized control in \"%s\"", kName);
        break;
    case E_HELP:
        qpk_help(REGWIN_RID);
        break;
    case E_USER:
        reg_win_user_event(win, ev);
        break;
    default:
        break;
    }
    return 0;
}

// Runs a menu command on the entry picked last. Other tags, and a call with no entry selected, are
// ignored.
void do_reg_menu_command(WINDOW win, int tag) {
    if (tag < REGWIN_CLEAR || tag > REGWIN_DECREMENT || !reg_selected_entry)
        return;
    RegCommand(win, reg_selected_entry, tag);
}

void UpdateRegisterMenu(void) {
    int count = 0;
    SLIST sets = slist_from_target_resources("register_set", &count);
    if (!sets || xvt_slist_count(sets) == 0) {
        xvt_slist_destroy(sets);
        return;
    }
    std::vector<std::string> paths{"View|Register|+Default"};
    // The tag is the link to register_set_menu_callback: 0 stands for the default set, and a tag
    // of 3 is looked up there as "register_set3".
    std::vector<int> tags{0};
    int i = 0;
    for (SLIST_ELT e = xvt_slist_get_first(sets); e; e = xvt_slist_get_next(sets, e)) {
        const char *name = xvt_slist_get(sets, e, nullptr);
        if (!name || !*name)
            continue;
        i++;
        paths.push_back(std::string("View|Register|") + name);
        tags.push_back(i);
        char first[300];
        snprintf(first, sizeof first, "rwe_%s%d", name, 0);
        // A set whose first entry is missing gets the end mark -1 there, so BuildEntries stops at
        // once and the window shows an empty list.
        if (!*GetRes(first))
            SetIntRes(first, -1);
    }
    xvt_slist_destroy(sets);
    // The items keep pointers into the strings of paths, so they are filled only when that vector
    // has its final size; adding a path later could move the strings.
    std::vector<RuntimeMenuItem> items(paths.size());
    for (size_t k = 0; k < paths.size(); k++)
        items[k] = RuntimeMenuItem{paths[k].c_str(), register_set_menu_callback, tags[k], 0, 0};
    menu_add_items(static_cast<int>(items.size()), items.data());
}

int register_set_menu_callback(int tag) {
    std::string name;
    if (tag > 0) {
        char key[32];
        snprintf(key, sizeof key, "register_set%d", tag);
        name = GetRes(key);
    }
    WINDOW found = nullptr;
    OpenWindowIter it;
    for (OpenWindowNode *n = GetFirstOpenWindow(&it); n; n = GetNextOpenWindow(&it)) {
        if (n->id != AWI_REGISTER)
            continue;
        RegWinData *d = Data(n->win);
        // A window already showing this set is reused. The default set compares as an empty name,
        // which is also what Create gives a new window.
        if (d && d->setName && name == d->setName) {
            found = n->win;
            break;
        }
    }
    if (!found) {
        found = reinterpret_cast<WINDOW>(invoke(REGWIN_RID, nullptr));
        if (found)
            send_user_event2xvt_window(found, REGWIN_REBUILD, const_cast<char *>(name.c_str()));
    }
    if (found)
        BringWindowInFocus(found);
    return tag;
}
