// The download dialog, which loads an image file into the target (into one
// memory space where the target has several wide enough) by issuing the
// command language's "dn" or "dnm", and the target identification window,
// which shows what the debug instrument reports about itself.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "record/process.h"
#include "support/files.h"
#include "support/res.h"
#include "target/di.h"
#include "target/target.h"

namespace {

// --- Download ----------------------------------------------------------------------

enum { kOk = 1, kCancel = 2, kHelp = 3, kBrowse = 4, kFile = 6, kFormats = 9, kSpaceLabel1 = 10,
       kSpaceLabel2 = 11, kSpaces = 12 };
// Longest file name Download accepts, in bytes; one of 1034 is refused before anything is stored.
constexpr std::size_t kFileMax = 1033;

// The memory space queries go through this table, so dndlg_set_space_services can replace the
// three together.
DnSpaceServices vSpaces = {get_RMEM_max, GetMemoryCName, MauSizeFMemSpace};

// Turns a null name into an empty string, so callers can test the first character without a null
// check.
const char *SpaceName(int space) {
    const char *name = vSpaces.name(space);
    return name ? name : "";
}

// Memory spaces 1 to the larger of the target's highest id and 5.
int LastSpaceId() { return std::max(vSpaces.highest(), 5); }

// A space is offered when it has a name and its unit is at least 8 bits: one with 4-bit units is
// left out, one with 16-bit units is listed.
bool Listed(int space) { return *SpaceName(space) && vSpaces.unit_bits(space) >= 8; }

std::string FieldText(WINDOW dlg) { return dlg_text(dlg, kFile); }

// The text shown is the first of these that is not empty: the application setting, the latest
// download history entry, the default directory. It is left selected, so typing replaces it.
void FillFileField(WINDOW dlg) {
    WINDOW file = dlg_ctl(dlg, kFile);
    if (!file)
        return;
    history_ctl_add(file, 154, kFile);
    std::string app = GetRes("load_application_file");
    if (!app.empty()) {
        // The application goes in at index 0 unless a row already equals it, which keeps it from
        // appearing twice after the history rows were added.
        bool there = false;
        char row[2048];
        for (int i = 0, n = xvt_list_count_all(file); i < n && !there; i++)
            there = xvt_list_get_elt(file, i, row, sizeof row) && app == row;
        if (!there)
            xvt_list_add(file, 0, app.c_str());
    }
    std::string text = app;
    if (text.empty())
        text = history_get_latest_resource_entry("download_image_filename");
    if (text.empty())
        text = get_default_dir();
    xvt_vobj_set_title(file, text.c_str());
    xvt_ctl_set_text_sel(file, 0, SHRT_MAX);
}

// Row 0 is "Autodetect", added just before the first listed space, so the spaces start at row 1.
// With spaces 1 and 3 listed and load_mem_space at 3, row 2 is selected; a wanted space that is
// not listed leaves row 0 selected.
void FillSpaces(WINDOW dlg) {
    WINDOW list = dlg_ctl(dlg, kSpaces);
    if (!list)
        return;
    xvt_list_clear(list);
    int wanted = GetIntRes("load_mem_space");
    int rows = 0, selected = 0;
    for (int space = 1, last = LastSpaceId(); space <= last; space++) {
        if (!Listed(space))
            continue;
        if (rows == 0)
            xvt_list_add(list, -1, "Autodetect");
        // Counted before the comparison, so that rows equals the list index the space is about to
        // get.
        rows++;
        if (space == wanted)
            selected = rows;
        xvt_list_add(list, -1, SpaceName(space));
    }
    // With no space to offer, the list stays empty, without even "Autodetect", and is disabled
    // together with its two labels.
    if (rows == 0) {
        for (int id : {kSpaceLabel1, kSpaceLabel2, kSpaces})
            dlg_enable(dlg, id, false);
        return;
    }
    xvt_list_set_sel(list, selected, true);
}

void FillFormats(WINDOW dlg) {
    WINDOW list = dlg_ctl(dlg, kFormats);
    if (!list)
        return;
    xvt_list_clear(list);
    xvt_list_add(list, -1, "Autodetect");
    // Without a target the IEEE-695 row is offered. A target format other than the two tested adds
    // no absolute object row.
    int format = v ? v->absFormat : PR_FORMAT_IEEE695;
    if (format == PR_FORMAT_ELF)
        xvt_list_add(list, -1, "ELF absolute object");
    else if (format == PR_FORMAT_IEEE695)
        xvt_list_add(list, -1, "IEEE-695 absolute object");
    for (const char *row : {"Intel Hex", "Motorola S records", "Tektronix Hex", "Extended Tektronix Hex"})
        xvt_list_add(list, -1, row);
    xvt_list_set_sel(list, 0, true);
}

// The id of the memory space named text among those the list was built
// from; 0 (the "Autodetect" row) when none is.
int SpaceIdOfName(const std::string &text) {
    // Names are compared because row numbers and space ids can differ: with spaces 1 and 3 listed,
    // row 2 is space 3. The first space with a matching name wins.
    for (int space = 1, last = LastSpaceId(); space <= last; space++)
        if (*SpaceName(space) && text == SpaceName(space))
            return space;
    return 0;
}

// The rest of a line holding one of these would run as further commands.
bool FitsACommand(const std::string &file) { return file.find_first_of(";}\r\n") == std::string::npos; }

// The checks come first, so a refused name leaves the dialog open and no setting or history
// changed. After them the settings and the history are written, the dialog is destroyed, and the
// command goes to the window that opened it.
void Download(WINDOW dlg) {
    std::string typed;
    if (!dlg_text_within(dlg, kFile, kFileMax, "file name", &typed))
        return;
    if (!FitsACommand(typed)) {
        xvt_dm_post_error("The file name \"%s\" holds ';', '}' or a line end and cannot be downloaded.",
                          typed.c_str());
        return;
    }
    if (!exists(typed.c_str()))
        return;
    // The returned buffer is released here with free, after its text was copied. A null or empty
    // result falls back to the name as typed.
    char *abs = AbsPathName(typed.c_str());
    std::string full = abs && *abs ? abs : typed;
    std::free(abs);
    // Filled only while empty, so a later download does not replace the application already set.
    if (!*GetRes("load_application_file"))
        SetRes("load_application_file", full.c_str());
    history_add_value(dlg_ctl(dlg, kFile), full.c_str(), 154, kFile);
    WINDOW spaces = dlg_ctl(dlg, kSpaces);
    int row = spaces ? xvt_list_get_sel_index(spaces) : -1;
    // Without a selected row the stored memory space stays as it was. "Autodetect" matches no
    // space name and so stores 0, unless a space bears that very name.
    if (row >= 0) {
        char name[256] = "";
        xvt_list_get_elt(spaces, row, name, sizeof name);
        SetIntRes("load_mem_space", SpaceIdOfName(name));
    }
    // The opener is in the dialog's data word, put there by invoke_dlg154, and must be read before
    // the dialog is destroyed.
    WINDOW opener = reinterpret_cast<WINDOW>(xvt_vobj_get_data(dlg));
    xvt_vobj_destroy(dlg);
    // A space named P and the file a.hex give "dnm P a.hex"; a setting of 0 gives "dn a.hex". The
    // name goes on the line as typed, not as the absolute path.
    int space = GetIntRes("load_mem_space");
    // A space without a name cannot be named on the line: the command finds one.
    std::string line = space > 0 && *SpaceName(space) ? std::string("dnm ") + SpaceName(space) + " " + typed : "dn " + typed;
    HandleWinCmdInput(opener, line.c_str());
}

void Browse(WINDOW dlg) {
    std::string start = FieldText(dlg);
    char path[4096] = "";
    // The field changes only when the browser returns 1; any other result leaves the typed text in
    // place.
    if (browse_for_filename("Find Application", start.c_str(), start.c_str(), path, sizeof path, nullptr, 1, 0) == 1)
        dlg_set_text(dlg, kFile, path);
}

void DownloadControl(WINDOW dlg, int id) {
    switch (id) {
    case kOk:
        Download(dlg);
        break;
    case kCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(154);
        break;
    case kBrowse:
        Browse(dlg);
        break;
    // Editing the file or choosing a space needs no action here, because Download reads both
    // controls when OK is pressed.
    case kFile:
    case kSpaces:
        break;
    case kFormats:
        // The download command always detects the format itself.
        if (WINDOW list = dlg_ctl(dlg, kFormats))
            xvt_list_set_sel(list, 0, true);
        break;
    default:
        dlg_unrecognized_control("D_DOWNLOAD", DLG_ROUTE_POST_ERROR);
        break;
    }
}

// --- Target identification ------------------------------------------------------------

struct TargetIdData {
    // Both texts are stored with their tabs already replaced, so measuring and drawing work on the
    // same characters.
    std::string version, identification;
    // Where the first line of text is drawn, set by LayOut and read by Draw.
    short x = 0, y = 0;
    int lineHeight = 0;
};

enum { kIdOk = 1, kIdHelp = 3, kIdVersionLabel = 4, kIdTargetLabel = 6 };

// Window sizes are 16-bit: a text of very many lines is laid out as if it
// had no more than fit.
constexpr int kLinesMax = 1000;

// A null or empty text gives none, which must not be null itself. Each tab becomes six spaces
// whatever its column, so A, tab, B comes out as eight characters. Line breaks are kept.
std::string Untabbed(const char *text, const char *none) {
    std::string out;
    for (const char *p = text && *text ? text : none; *p; p++) {
        if (*p == '\t')
            out += "      ";
        else
            out += *p;
    }
    return out;
}

// An empty text counts as one line, and a line break at the end adds an empty line: two lines that
// both end in a break count as 3. Widest and DrawLines stop at the same limit, so the height fits
// what is drawn.
int Lines(const std::string &text) {
    long n = 1 + std::count(text.begin(), text.end(), '\n');
    return (int)std::min<long>(n, kLinesMax);
}

// The widest line of text when it is wider than width, measured with the
// window's font; the count of lines bounded as above.
int Widest(WINDOW win, const std::string &text, int width) {
    std::size_t start = 0;
    // The test with <= admits the empty line after a final break. When no further break is found,
    // start becomes size + 1 and the loop ends.
    for (int line = 0; line < kLinesMax && start <= text.size(); line++) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        int len = (int)std::min<std::size_t>(end - start, INT_MAX / 2);
        width = std::max(width, xvt_dwin_get_text_width(win, text.data() + start, len));
        start = end + 1;
    }
    return width;
}

// Splits the text as Widest does. *y is moved on by one line height per line, so the caller can go
// on below the last one.
void DrawLines(WINDOW win, const std::string &text, int x, int *y, int lineHeight) {
    std::size_t start = 0;
    for (int line = 0; line < kLinesMax && start <= text.size(); line++) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        xvt_dwin_draw_text(win, x, *y, text.data() + start, (int)std::min<std::size_t>(end - start, INT_MAX / 2));
        *y += lineHeight;
        start = end + 1;
    }
}

// Holds a value at the 16-bit limits instead of letting it wrap: 40000 becomes 32767, not a
// negative coordinate.
short Clamp16(long value) { return (short)std::clamp<long>(value, SHRT_MIN, SHRT_MAX); }

// Fits the window around both texts, moves the controls to match and only then shows it. The font
// and both texts must be set before the call, since the sizes are measured from them.
void LayOut(WINDOW win, TargetIdData *d) {
    int leading = 0, ascent = 0, descent = 0;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    d->lineHeight = ascent + descent + 2;
    // The widths build on each other: an identification 200 wide gives 209, and a version 150 wide
    // then gives 218. Two short texts end at 160 + 9 + 9 = 178.
    int width = Widest(win, d->identification, 160) + 9;
    width = std::max(width, 160);
    width = Widest(win, d->version, width) + 9;
    // Without the label the rectangle stays zero, and the text starts at the left edge.
    RCT label{};
    if (WINDOW c = xvt_win_get_ctl(win, kIdTargetLabel))
        xvt_vobj_get_outer_rect(c, &label);
    d->x = label.right;
    d->y = Clamp16((long)label.top + leading + ascent);
    int idLines = Lines(d->identification), versionLines = Lines(d->version);
    long clientWidth = (long)label.right + width;
    // Two identification lines and one version line of height 16 give 3 * 16 + 67 = 115, which
    // puts the top of the buttons at 115 - 37 = 78.
    long clientHeight = (long)(idLines + versionLines) * d->lineHeight + 67;
    RCT outer{}, client{};
    xvt_vobj_get_outer_rect(win, &outer);
    xvt_vobj_get_client_rect(win, &client);
    // The move below takes the outer rectangle, so the frame's share is measured and added to
    // leave the client area its computed size.
    long frameW = ((long)outer.right - outer.left) - ((long)client.right - client.left);
    long frameH = ((long)outer.bottom - outer.top) - ((long)client.bottom - client.top);
    RCT r = outer;
    r.right = Clamp16(outer.left + clientWidth + frameW);
    r.bottom = Clamp16(outer.top + clientHeight + frameH);
    xvt_vobj_move(win, &r);
    // Bounded after the frame sum, so that the buttons are placed from coordinates that fit a
    // rectangle.
    clientHeight = std::min<long>(clientHeight, SHRT_MAX);
    clientWidth = std::min<long>(clientWidth, SHRT_MAX);
    if (WINDOW c = xvt_win_get_ctl(win, kIdVersionLabel)) {
        RCT cr{};
        xvt_vobj_get_outer_rect(c, &cr);
        short h = (short)(cr.bottom - cr.top);
        // The version label follows the identification text: two lines of height 16 put its top at
        // 46. Its height is kept.
        cr.top = Clamp16((long)idLines * d->lineHeight + 14);
        cr.bottom = Clamp16((long)cr.top + h);
        xvt_vobj_move(c, &cr);
    }
    // Moves a control to the given left edge and to 37 above the client bottom, keeping its size;
    // a missing control is skipped.
    auto place = [&](int id, long left) {
        WINDOW c = xvt_win_get_ctl(win, id);
        if (!c)
            return;
        RCT cr{};
        xvt_vobj_get_outer_rect(c, &cr);
        short w = (short)(cr.right - cr.left), h = (short)(cr.bottom - cr.top);
        cr.top = Clamp16(clientHeight - 37);
        cr.left = Clamp16(left);
        cr.bottom = Clamp16((long)cr.top + h);
        cr.right = Clamp16((long)cr.left + w);
        xvt_vobj_move(c, &cr);
    };
    place(kIdOk, clientWidth - 99);
    place(kIdHelp, 9);
    xvt_vobj_set_visible(win, true);
    if (WINDOW ok = xvt_win_get_ctl(win, kIdOk))
        xvt_scr_set_focus_vobj(ok);
}

// Works on a local copy of y, so every repaint starts from the same place.
void Draw(WINDOW win, const TargetIdData *d) {
    xvt_dwin_clear(win, (COLOR)xvt_vobj_get_attr(win, ATTR_BACK_COLOR));
    int y = d->y;
    DrawLines(win, d->identification, d->x, &y, d->lineHeight);
    y += 4;
    DrawLines(win, d->version, d->x, &y, d->lineHeight);
}

}  // namespace

// Returns the table that was in use, so that a caller can put it back later. The change also
// reaches a dialog already open, because Download asks for the names again.
DnSpaceServices dndlg_set_space_services(const DnSpaceServices &services) {
    DnSpaceServices old = vSpaces;
    vSpaces = services;
    return old;
}

long D_DOWNLOAD_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        FillFileField(dlg);
        FillSpaces(dlg);
        FillFormats(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        DownloadControl(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

// The opener is passed twice: for placing the dialog, and as the data word in which Download finds
// the window to send its command to.
long invoke_dlg154(void *parent) {
    WINDOW opener = static_cast<WINDOW>(parent);
    return reinterpret_cast<long>(
        dlg_open(154, opener, DLG_BESIDE_PARENT, D_DOWNLOAD_eh, reinterpret_cast<long>(opener)));
}

// The window's data word owns the TargetIdData from E_CREATE to E_DESTROY. It is null before
// creation and after a failed allocation, which is why E_UPDATE tests it.
long D_VLAB_TARGET_eh(WINDOW win, EVENT *ev) {
    auto *d = reinterpret_cast<TargetIdData *>(xvt_vobj_get_data(win));
    switch (ev->type) {
    case E_CREATE: {
        d = new (std::nothrow) TargetIdData;
        if (!d) {
            notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", "Out of memory");
            xvt_vobj_destroy(win);
            break;
        }
        // Stored before LayOut moves and shows the window, so that an update event arriving from
        // then on finds the data.
        xvt_vobj_set_data(win, reinterpret_cast<long>(d));
        if (XVT_FNTID font = xvt_res_get_font(10)) {
            xvt_dwin_set_font(win, font);
            xvt_font_destroy(font);
        }
        // Without a target both texts fall back to their "No ..." sentences.
        const DiFeaturesT *f = v ? &v->features : nullptr;
        d->identification = Untabbed(f ? f->szIdentification : nullptr, "No identification specified.");
        d->version = Untabbed(f ? f->szVersion : nullptr, "No version number.");
        LayOut(win, d);
        break;
    }
    case E_UPDATE:
        if (d)
            Draw(win, d);
        break;
    case E_CHAR:
        // 13 is Enter and 27 is Escape; both close the window.
        if (ev->v.chr.ch == 13 || ev->v.chr.ch == 27)
            xvt_vobj_destroy(win);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(win);
        break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case kIdOk:
            xvt_vobj_destroy(win);
            break;
        case kIdHelp:
            qpk_help(153);
            break;
        default:
            dlg_unrecognized_control("D_VLAB_TARGET", DLG_ROUTE_POST_ERROR);
            break;
        }
        break;
    case E_DESTROY:
        // Deleting null does nothing, so this also serves a window whose allocation failed.
        // Clearing the word keeps the freed object out of reach of later events.
        delete d;
        xvt_vobj_set_data(win, 0);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg153(void *parent) {
    WIN_DEF *def = xvt_res_get_win_def(153);
    if (!def)
        return 0;
    // Created hidden: the window shows itself once it is laid out.
    def[0].flags = (def[0].flags | 0x10) & ~0x100L;
    PositionDlg(static_cast<WINDOW>(parent), def);
    // The window is created under the task window; the caller's window only decides the position.
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    WINDOW win = xvt_win_create_def(def, task, EM_ALL, D_VLAB_TARGET_eh, 0);
    xvt_res_free_win_def(def);
    return reinterpret_cast<long>(win);
}
