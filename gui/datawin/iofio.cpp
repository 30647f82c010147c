// The File I/O page of the I/O simulation set-up dialog: the probe points
// of the current program whose "fio" option describes a transfer, listed
// and edited on a copy, and written back into the breakpoints when the
// tabbed dialog's OK has opened the new streams.
#include "gui/datawin/iofio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp.h"
#include "exec/ios.h"
#include "exec/process.h"
#include "gui/datawin/iosetup.h"
#include "expr/parser.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/invoke.h"
#include "gui/shell/openers.h"
#include "support/error.h"
#include "value/se.h"
#include "support/files.h"

namespace {

// Turns "fio" options of probe points into editable records and back again. The page's create
// event walks the breakpoints and keeps parsed records in one shared vector, whose order is also
// the row order of the list widget. The probe-point dialog works on deep copies of those records
// and of the FIO streams, and a nested dialog adds streams to these copies. OK or Apply validates
// the copies and hands them to the page. Only when the set-up dialog processes its configuration,
// after the streams, are the transfers written to the breakpoints.
enum { kList = 4, kRemove = 5, kEdit = 6 };

// The vector owns its points: each is a calloc'd record with its own address and length texts,
// released through ios_fio_point_free. Other files reach it by reference through ios_fio_points,
// so a pointer taken from it is stale after ClearPoints or a transfer.
std::vector<ios_fio_point_t *> vPoints;
// Null while the page does not exist. Functions that can be called from outside the page test it
// first, so a refill without the page does nothing.
Widget vList = nullptr;

// Null when there is no v, so callers test the result before they enumerate breakpoints.
bp_admin_t *Admin() { return v ? v->bpAdmin : nullptr; }

// Copies the option into a string and frees the buffer that the getter returned. A missing option
// and a null breakpoint both come back as empty text, so callers need no null test.
std::string Option(bp_breakpoint_t *bp, const char *name)
{
    char *value = bp ? bp_breakpoint_get_option(bp, name) : nullptr;
    std::string text = value ? value : "";
    free(value);
    return text;
}

void ClearPoints()
{
    for (ios_fio_point_t *p : vPoints)
        ios_fio_point_free(p);
    vPoints.clear();
}

// Enumeration callback that puts a probe point into vPoints only if its "fio" text parses as a
// transfer. Probe points with another or no "fio" text stay off the page, but the dialog still
// offers them through CopyPoint.
int32_t CollectPoint(bp_breakpoint_t *bp, void *)
{
    if (!bp_breakpoint_get_bool_option(bp, "probe_point"))
        return 0;
    std::string fio = Option(bp, "fio");
    auto *p = static_cast<ios_fio_point_t *>(calloc(1, sizeof(ios_fio_point_t)));
    if (!p)
        return 0;
    p->stream = -1;
    // A failed parse has stored no texts in the record, so plain free releases everything here.
    if (!ios_fio_parse_option(fio.c_str(), p)) {
        free(p);
        return 0;
    }
    p->enabled = bp_breakpoint_get_bool_option(bp, "enabled");
    p->number = bp_breakpoint_get_int_option(bp, "number");
    p->breakpoint = bp;
    vPoints.push_back(p);
    return 0;
}

// Strips the transfer from a probe point before the page's list is written back. Breakpoints that
// are not probe points keep their options untouched.
int32_t ClearTransfer(bp_breakpoint_t *bp, void *)
{
    if (bp_breakpoint_get_bool_option(bp, "probe_point"))
        bp_breakpoint_set_option(bp, "fio", nullptr);
    return 0;
}

// The breakpoint description: "number type[ name][ addr]".
std::string Description(bp_breakpoint_t *bp)
{
    std::string text = Option(bp, "number") + " " + Option(bp, "type");
    // Empty parts are left out together with their blank: number 3, type "stop", no name and
    // address "main" give "3 stop main".
    for (const char *opt : {"name", "addr"}) {
        std::string value = Option(bp, opt);
        if (!value.empty())
            text += " " + value;
    }
    return text;
}

// Remove needs a selected row. The page is found two parents above the list widget, so a change of
// the widget nesting must be followed here.
void UpdateButtons()
{
    if (vList)
        rgui_window_enable(rgui_window_get_child(XtParent(XtParent(vList)), kRemove),
                           rgui_lbox_get_first_sel(vList) >= 0);
}

}  // namespace

// Splits the text by its first blank and the commas after it. For "ios_read 1,buf,10,x" the word
// is 8 characters long, the direction 0, the stream 1, the address "buf", the length "10" and hex
// is set.
int ios_fio_parse_option(const char *text, ios_fio_point_t *point)
{
    if (!text || !point)
        return 0;
    const char *blank = strchr(text, ' ');
    if (!blank)
        return 0;
    size_t word = (size_t)(blank - text);
    int direction;
    // Length and text are compared together, so a longer word that merely begins with "ios_read"
    // is refused.
    if (word == 8 && !strncmp(text, "ios_read", 8))
        direction = 0;
    else if (word == 9 && !strncmp(text, "ios_write", 9))
        direction = 1;
    else
        return 0;
    const char *number = blank + 1;
    const char *c1 = strchr(number, ',');
    if (!c1)
        return 0;
    const char *address = c1 + 1;
    const char *c2 = strchr(address, ',');
    if (!c2)
        return 0;
    const char *length = c2 + 1;
    const char *c3 = strchr(length, ',');
    std::string num(number, (size_t)(c1 - number));
    // The old texts are freed only here, after the last failing return, which is what keeps the
    // point unchanged on failure. The caller must therefore pass null or heap-allocated texts in
    // these fields.
    free(point->address);
    free(point->length);
    point->stream = atoi(num.c_str());
    point->direction = direction;
    point->address = strndup(address, (size_t)(c2 - address));
    // The third comma is optional. Without it the length runs to the end of the text and hex stays
    // off.
    point->length = c3 ? strndup(length, (size_t)(c3 - length)) : strdup(length);
    // Just the first character after the third comma decides. If the text ends at that comma, the
    // character is the terminating zero and hex is off.
    point->hex = c3 && (c3[1] == 'x' || c3[1] == 'X');
    return 1;
}

// The inverse of ios_fio_parse_option: stream 1, direction 1, address "buf" and length "10" give
// "ios_write 1,buf,10", and the hex flag appends ",x". Null texts are written as empty ones, which
// keeps the commas in place.
std::string ios_fio_option_text(const ios_fio_point_t *p)
{
    std::string text = p->direction ? "ios_write " : "ios_read ";
    text += std::to_string(p->stream) + ",";
    text += p->address ? p->address : "";
    text += ",";
    text += p->length ? p->length : "";
    if (p->hex)
        text += ",x";
    return text;
}

std::string ios_fio_row_text(const ios_fio_point_t *p)
{
    std::string text = p->enabled ? "* " : "  ";
    // Without a breakpoint the row falls back to the stored number, so such a point can still be
    // listed.
    text += p->breakpoint ? Description(p->breakpoint) : std::to_string(p->number);
    text += " ";
    text += p->direction ? "ios_write " : "ios_read ";
    // The verb already ends in a blank, so two blanks stand before the stream number in the row,
    // unlike in the option text.
    text += " " + std::to_string(p->stream) + ",";
    text += p->address ? p->address : "";
    text += ",";
    text += p->length ? p->length : "";
    if (p->hex)
        text += ",x";
    return text;
}

// Accepts null, and frees the texts before the record that holds them. The breakpoint pointer is
// only borrowed and is left alone.
void ios_fio_point_free(ios_fio_point_t *p)
{
    if (!p)
        return;
    free(p->address);
    free(p->length);
    free(p);
}

std::vector<ios_fio_point_t *> &ios_fio_points(void) { return vPoints; }

namespace {

// The lowest number no FIO entry of the list uses: bounding the search by
// the stream table's size could hand out a number an entry past it holds.
int LowestFree(const std::vector<ios_stream_entry_t *> &streams)
{
    // The loop needs no upper bound, because a finite list cannot use up the numbers. With FIO
    // entries 0, 1 and 3 the result is 2, and an entry of another kind with number 2 does not
    // block it.
    for (int n = 0;; n++) {
        bool used = false;
        for (ios_stream_entry_t *e : streams)
            used |= e->kind == IOS_FIO && e->number == n;
        if (!used)
            return n;
    }
}

}  // namespace

int ios_fio_new_stream_number(void)
{
    // Looks at the set-up dialog's own list, so entries not yet applied count as used. Without an
    // open dialog the answer is 0.
    ios_setup_context_t *c = ios_setup_context();
    return c ? LowestFree(c->streams) : 0;
}

int ios_fio_mode_flags(int index)
{
    // The order must match kModes, since the combo row is used as the index. ios_open_mode_string
    // reads these words back: 0x302 has access bits 2 and bit 0x200, giving "w+"; 0x109 has access
    // bits 1 and bit 0x08, giving "a".
    static const int kFlags[] = {0, 2, 0x301, 0x302, 0x109, 0x10A};
    // The failure value is -1 because 0 is the valid word of mode r.
    return index >= 0 && index < 6 ? kFlags[index] : -1;
}

int ios_fio_stream_dialog_store(std::vector<ios_stream_entry_t *> *streams, const char *file, int mode, int binary,
                                int wrap)
{
    // Skips leading blanks so that a name made only of blanks counts as missing.
    const char *name = file;
    while (name && (*name == ' ' || *name == '\t'))
        name++;
    if (!name || !*name) {
        iosetup_error("No file name is specified.");
        return 0;
    }
    // OpenByCommand later puts the name between double quotes in an "ios_open" line, and a quote
    // inside the name would end it early.
    if (strchr(file, '"')) {
        iosetup_error("A file or terminal name cannot contain a double quote.");
        return 0;
    }
    int flags = ios_fio_mode_flags(mode);
    // With no mode selected the index is -1 and the store ends here without a message.
    if (flags < 0)
        return 0;
    if (binary)
        flags |= IOS_FLAG_BINARY;
    if (flags == 0 && !silent_exists(name)) {
        std::string text = std::string("Cannot find FIO input file\"") + file + "\".";
        iosetup_error(text.c_str());
        return 0;
    }
    // The number comes from the list that was passed in, not from the set-up dialog's list.
    // Several streams added in one run of the dialog thus get different numbers before any of them
    // is transferred.
    ios_stream_entry_t *e = ios_stream_entry_new(1, LowestFree(*streams), IOS_FIO, nullptr, file, flags);
    if (!e) {
        iosetup_error("Out of memory");
        return 0;
    }
    e->wrap_around = wrap ? 1 : 0;
    // Marks the entry so that ApplyEntry opens it by command on OK. Without the mark it would only
    // be saved as a pending configuration.
    e->open_now = 1;
    // The insert position relies on the vector already being sorted by ios_sort_func; an unsorted
    // push would break later searches for the position.
    streams->insert(std::upper_bound(streams->begin(), streams->end(), e, ios_sort_func), e);
    return 1;
}

// Ownership differs between the arguments: the streams are copied and stay with the caller, while
// the points move to the page or are freed. The points passed in must not be members of vPoints,
// because that vector is freed before they are taken over.
void ios_fio_transfer(std::vector<ios_stream_entry_t *> *streams, std::vector<ios_fio_point_t *> *points)
{
    ios_setup_context_t *c = ios_setup_context();
    bool added = false;
    // Entries the set-up list already knows by number and kind are skipped, so a second Apply does
    // not add the same stream twice.
    for (ios_stream_entry_t *e : *streams)
        if (e->open_now && c && !ios_streams_find(e->number, e->kind)) {
            ios_stream_entry_t *copy = ios_stream_entry_new(e->enabled, e->number, e->kind, e->terminal, e->file,
                                                            e->flags);
            if (!copy)
                continue;
            // ios_stream_entry_new has no parameters for these two fields and leaves them zero, so
            // they are carried over by hand.
            copy->wrap_around = e->wrap_around;
            copy->open_now = 1;
            ios_streams_insert(copy);
            added = true;
        }
    if (added && c) {
        // The current entry and the selected row must name the same stream, so both go back to the
        // first one after an insert has shifted the rows.
        c->current = c->streams.empty() ? nullptr : c->streams[0];
        ios_streams_refill_list(0);
    }
    ClearPoints();
    for (ios_fio_point_t *p : *points) {
        // A negative stream means "None" was chosen. The point is freed here because neither the
        // page nor the caller will hold it any longer.
        if (p->stream < 0) {
            ios_fio_point_free(p);
            continue;
        }
        vPoints.push_back(p);
        ios_stream_entry_t *s = ios_streams_find(p->stream, IOS_FIO);
        // The stream is in the list but not in the stream layer, so it was a pending
        // configuration. A transfer needs it open, so OK will now open it.
        if (s && !s->open_now && !ios_stream_is_created(s->number, IOS_FIO))
            s->open_now = 1;
    }
    // Emptying the caller's vector completes the hand-over; its pointers are now in vPoints or
    // already freed.
    points->clear();
    ios_fio_refill_list();
}

void ios_fio_refill_list(void)
{
    if (!vList)
        return;
    // The selection must be read before the list is cleared. It is kept as a row index, so after a
    // removal or reorder it may stand on another point.
    int keep = rgui_lbox_get_first_sel(vList);
    rgui_lbox_clear(vList);
    for (size_t i = 0; i < vPoints.size(); i++)
        rgui_lbox_insert_text(vList, (int)i, ios_fio_row_text(vPoints[i]).c_str());
    // The vector may have become shorter than the old selection; then no row is selected and
    // UpdateButtons disables Remove.
    if (keep >= 0 && keep < (int)vPoints.size())
        rgui_lbox_set_sel(vList, keep, 1);
    UpdateButtons();
}

int ios_fio_setup_event_handler(Widget page, rgui_event_t *ev)
{
    if (!ev)
        return 0;
    switch (ev->type) {
    case M_CREATE:
        // Drops points left from an earlier run before the enumeration appends new ones, so that
        // no breakpoint is listed twice.
        ClearPoints();
        if (bp_admin_t *admin = Admin())
            bp_admin_enumerate_breakpoints(admin, CollectPoint, nullptr);
        vList = rgui_window_get_child(page, kList);
        ios_fio_refill_list();
        if (vList && !vPoints.empty())
            rgui_lbox_set_sel(vList, 0, 1);
        UpdateButtons();
        break;
    case M_DESTROY:
        ClearPoints();
        // Cleared together with the points, so that a later ios_fio_refill_list from the
        // Connections page does not touch a destroyed widget.
        vList = nullptr;
        break;
    case M_CONTROL: {
        int row = vList ? rgui_lbox_get_first_sel(vList) : -1;
        if (ev->id == kList) {
            // A list event with a nonzero detail flips the enabled state, others only select. The
            // change stays in the record until OK; the refill updates the "* " mark of the row.
            if (ev->detail && row >= 0 && row < (int)vPoints.size()) {
                vPoints[(size_t)row]->enabled = !vPoints[(size_t)row]->enabled;
                ios_fio_refill_list();
            }
            UpdateButtons();
        } else if (ev->id == kEdit) {
            ios_fio_point_dialog(page);
        } else if (ev->id == kRemove && row >= 0 && row < (int)vPoints.size()) {
            // The record, the vector slot and the list row go together, which keeps row i equal to
            // vPoints[i]. The breakpoint is not touched yet: on OK its "fio" option is cleared and
            // no point is left to write it again.
            ios_fio_point_free(vPoints[(size_t)row]);
            vPoints.erase(vPoints.begin() + row);
            rgui_lbox_delete(vList, row);
            UpdateButtons();
        }
        break;
    }
    default: break;
    }
    return 0;
}

// Reports success even without an admin, since there is then nothing to write and OK should still
// close the dialog.
int ios_fio_process_configuration(Widget)
{
    bp_admin_t *admin = Admin();
    if (!admin)
        return 1;
    // The options are cleared on all probe points first and then set for the listed ones. That
    // order is what deletes the transfers of points removed on the page.
    bp_admin_enumerate_breakpoints(admin, ClearTransfer, nullptr);
    for (ios_fio_point_t *p : vPoints) {
        if (!p->breakpoint)
            continue;
        // Both sides are reduced to true or false, so two different nonzero values do not count as
        // a change. Only a real change runs a command such as "break set 3, enabled=false".
        if ((p->enabled != 0) != (bp_breakpoint_get_bool_option(p->breakpoint, "enabled") != 0)) {
            std::string line = "break set " + Option(p->breakpoint, "number") + ", enabled=" +
                               (p->enabled ? "true" : "false");
            HandleWinCmdInput(nullptr, line.c_str());
        }
        bp_breakpoint_set_option(p->breakpoint, "fio", ios_fio_option_text(p).c_str());
    }
    return 1;
}

// --- The probe-point dialog (184) and the FIO stream dialog (204) -------------------------

namespace {

// Links the stream dialog to its opener: the stream vector to extend and the flag to raise. Both
// pointers refer to the probe-point dialog's context, which must outlive the stream dialog.
struct FioStreamContext {
    std::vector<ios_stream_entry_t *> *streams;
    int *added;
};

// Row order is the index into the flag table of ios_fio_mode_flags; change both together.
const char *const kModes[] = {"r (read)", "r+ (read/write)", "w (write)", "w+ (read/write/truncate)", "a (append)",
                              "a+ (read/append)"};

// The widget's text is copied and released with XtFree, so callers hold no toolkit memory. A null
// text becomes an empty string.
std::string ComboText(Widget combo)
{
    char *t = rgui_combo_get_text(combo);
    std::string s = t ? t : "";
    XtFree(t);
    return s;
}

// True for an empty string too, as the search then finds nothing.
bool Blank(const std::string &s) { return s.find_first_not_of(" \t") == std::string::npos; }

struct CollectAll {
    std::vector<ios_fio_point_t *> *out;
};

// Every probe point of the admin: a copy of the page's point of the same
// breakpoint, else a new point without a transfer.
int32_t CopyPoint(bp_breakpoint_t *bp, void *data)
{
    if (!bp_breakpoint_get_bool_option(bp, "probe_point"))
        return 0;
    auto *out = static_cast<CollectAll *>(data)->out;
    auto *p = static_cast<ios_fio_point_t *>(calloc(1, sizeof(ios_fio_point_t)));
    if (!p)
        return 0;
    ios_fio_point_t *known = nullptr;
    // Matches by breakpoint pointer, so edits made on the page, such as a flipped enabled state,
    // are seen in the dialog before OK.
    for (ios_fio_point_t *q : vPoints)
        if (q->breakpoint == bp)
            known = q;
    if (known) {
        *p = *known;
        // The struct assignment copied the text pointers. Without fresh duplicates the page and
        // the dialog would free the same memory.
        p->address = known->address ? strdup(known->address) : nullptr;
        p->length = known->length ? strdup(known->length) : nullptr;
    } else {
        p->enabled = bp_breakpoint_get_bool_option(bp, "enabled");
        p->number = bp_breakpoint_get_int_option(bp, "number");
        p->breakpoint = bp;
        // Zero from calloc would name stream 0; -1 says that the point has no transfer.
        p->stream = -1;
    }
    out->push_back(p);
    return 0;
}

// Frees what the dialog owns. The current point is just a pointer into the points vector and is
// not freed separately.
void FreeContext(ios_fio_dialog_context_t *c)
{
    for (ios_fio_point_t *p : c->points)
        ios_fio_point_free(p);
    c->points.clear();
    for (ios_stream_entry_t *e : c->streams)
        ios_stream_entry_free(e);
    c->streams.clear();
}

void EnablePointControls(Widget dlg)
{
    bool point = rgui_combo_get_sel(rgui_window_get_child(dlg, 6)) >= 0;
    // Row 0 of the stream combo is "None", so a real stream starts at row 1. The transfer fields
    // are usable only with such a row, the stream choice itself with any selected point.
    bool stream = point && rgui_combo_get_sel(rgui_window_get_child(dlg, 9)) >= 1;
    for (int id = 8; id <= 10; id++)
        rgui_window_enable(rgui_window_get_child(dlg, id), point);
    for (int id = 11; id <= 19; id++)
        rgui_window_enable(rgui_window_get_child(dlg, id), stream);
}

void FillStreams(Widget dlg, ios_fio_dialog_context_t *c)
{
    Widget combo = rgui_window_get_child(dlg, 9);
    rgui_combo_clear(combo);
    // This extra first row shifts the streams by one: streams[i] stands at row i + 1. ShowPoint
    // and StorePoint both count on it.
    rgui_combo_add_text(combo, -1, "None");
    for (ios_stream_entry_t *e : c->streams) {
        std::string text = std::to_string(e->number) + " ";
        if (e->file)
            text += std::string("(") + e->file + ")";
        rgui_combo_add_text(combo, -1, text.c_str());
    }
}

// Loads a point into the controls, replacing whatever was typed there, so callers that want to
// keep the input run StorePoint first. A null point selects no row and empties the fields.
void ShowPoint(Widget dlg, ios_fio_dialog_context_t *c, ios_fio_point_t *p)
{
    int index = -1;
    for (size_t i = 0; i < c->points.size(); i++)
        if (c->points[i] == p)
            index = (int)i;
    rgui_combo_set_sel(rgui_window_get_child(dlg, 6), index);
    int stream = 0;
    // With streams 0 and 3 in the list, a point on stream 3 matches at i = 1 and selects row 2. If
    // the number is not found, the row stays 0, "None".
    if (p && p->stream >= 0)
        for (size_t i = 0; i < c->streams.size() && !stream; i++)
            if (c->streams[i]->number == p->stream)
                stream = (int)i + 1;
    rgui_combo_set_sel(rgui_window_get_child(dlg, 9), stream);
    rgui_combo_set_text(rgui_window_get_child(dlg, 12), p && p->address ? p->address : "");
    rgui_combo_set_text(rgui_window_get_child(dlg, 14), p && p->length ? p->length : "");
    rgui_radiobutton_set_checked(dlg, 16, 17, p && p->direction ? 17 : 16);
    rgui_checkbox_set_checked(rgui_window_get_child(dlg, 19), p && p->hex);
    // Comes last because it reads the selections that were just set.
    EnablePointControls(dlg);
}

// Writes the controls back into the current point. It has to run before the current point changes
// and before a validation, since both work on the stored records and not on the widgets.
void StorePoint(Widget dlg, ios_fio_dialog_context_t *c)
{
    ios_fio_point_t *p = c->current;
    if (!p)
        return;
    int sel = rgui_combo_get_sel(rgui_window_get_child(dlg, 9));
    p->stream = sel >= 1 && sel <= (int)c->streams.size() ? c->streams[(size_t)sel - 1]->number : -1;
    p->direction = rgui_radiobutton_get_checked(dlg, 16, 17) == 16 ? 0 : 1;
    free(p->address);
    free(p->length);
    std::string address = ComboText(rgui_window_get_child(dlg, 12));
    std::string length = ComboText(rgui_window_get_child(dlg, 14));
    p->address = Blank(address) ? nullptr : strdup(address.c_str());
    // Blank input is stored as null, the form in which PointError recognises a missing address or
    // length.
    p->length = Blank(length) ? nullptr : strdup(length.c_str());
    p->hex = rgui_checkbox_is_checked(rgui_window_get_child(dlg, 19));
}

// Both vectors of a rebuild: entries taken over are set to null in the old one, so what remains
// non-null there is left for RebuildPoints to free.
struct Rebuild {
    std::vector<ios_fio_point_t *> *old, *out;
};

// A probe point of the admin after the breakpoint dialog ran: the point of
// the same breakpoint number keeps its edits (its breakpoint record may be
// new), others start without a transfer.
int32_t RebuildPoint(bp_breakpoint_t *bp, void *data)
{
    if (!bp_breakpoint_get_bool_option(bp, "probe_point"))
        return 0;
    auto *r = static_cast<Rebuild *>(data);
    int number = bp_breakpoint_get_int_option(bp, "number");
    ios_fio_point_t *p = nullptr;
    // The loop variable is a reference to the stored pointer, so setting it to null marks the slot
    // in the vector itself and prevents the point from being freed or matched again.
    for (ios_fio_point_t *&q : *r->old)
        if (q && q->number == number) {
            p = q;
            q = nullptr;
            break;
        }
    if (!p) {
        p = static_cast<ios_fio_point_t *>(calloc(1, sizeof(ios_fio_point_t)));
        if (!p)
            return 0;
        p->enabled = bp_breakpoint_get_bool_option(bp, "enabled");
        p->number = number;
        p->stream = -1;
    }
    p->breakpoint = bp;
    r->out->push_back(p);
    return 0;
}

// Exchanges the dialog's points for a set that follows the admin's present probe points. Pointers
// to old points held elsewhere must not be used afterwards.
void RebuildPoints(ios_fio_dialog_context_t *c)
{
    std::vector<ios_fio_point_t *> fresh;
    Rebuild r{&c->points, &fresh};
    if (bp_admin_t *admin = Admin())
        bp_admin_enumerate_breakpoints(admin, RebuildPoint, &r);
    // What no probe point claimed belongs to breakpoints that are gone.
    for (ios_fio_point_t *q : c->points)
        if (q)
            ios_fio_point_free(q);
    c->points = fresh;
    // The old current point may just have been freed. The point with the highest number takes its
    // place: of 2, 7 and 5 it is 7, and an empty set leaves null.
    c->current = nullptr;
    for (ios_fio_point_t *p : c->points)
        if (!c->current || p->number > c->current->number)
            c->current = p;
}

long NewProbePoint(Widget parent)
{
    // Static storage keeps the text valid independent of this call's frame, as only its address
    // travels in the request.
    static const char kOptions[] = "probe_point=true";
    InvokeBpDlgArg request{reinterpret_cast<long>(parent), 0, reinterpret_cast<long>(kOptions)};
    return invoke(185, &request);
}

bool ValidExpression(const char *text)
{
    // A parse error arrives as a QpkUnwind exception and is turned into false here, so bad input
    // leads to a message box instead of leaving the dialog's handler. The guard is gone before the
    // catch block runs.
    try {
        RecoveryPoint guard;
        // The parser gets a local copy, so whatever it changes does not reach the shared initial
        // scope.
        SER se = *vseInit;
        return ParseExpr(text, &se, 1) != 0;
    } catch (const QpkUnwind &) {
        return false;
    }
}

// The first message of a point, or null when it is valid.
const char *PointError(Widget dlg, ios_fio_point_t *p)
{
    // A point without a stream needs no address or length, because the transfer drops it anyway.
    if (!p || p->stream < 0)
        return nullptr;
    if (!p->address)
        return "No data address specified.";
    if (!ValidExpression(p->address))
        return "Invalid data address specified.";
    // The address enters the history as soon as it is valid, even if the length is then refused.
    history_win_add_value(rgui_window_get_child(dlg, 12), p->address, 184, 12);
    if (!p->length)
        return "No data length specified.";
    if (!ValidExpression(p->length))
        return "Invalid data length specified.";
    history_win_add_value(rgui_window_get_child(dlg, 14), p->length, 184, 14);
    return nullptr;
}

bool Validate(Widget dlg, ios_fio_dialog_context_t *c)
{
    // The current point is checked first, so its error is shown before those of points that are
    // not on display. It may be null, which PointError accepts.
    std::vector<ios_fio_point_t *> order{c->current};
    order.insert(order.end(), c->points.begin(), c->points.end());
    for (ios_fio_point_t *p : order)
        if (const char *error = PointError(dlg, p)) {
            iosetup_error(error);
            // The dialog moves to the faulty point, so that the message and the visible fields
            // belong together.
            c->current = p;
            ShowPoint(dlg, c, p);
            return false;
        }
    return true;
}

// The transfer keeps the dialog's points: the page gets copies.
void TransferCopies(ios_fio_dialog_context_t *c)
{
    std::vector<ios_fio_point_t *> copies;
    for (ios_fio_point_t *p : c->points) {
        auto *q = static_cast<ios_fio_point_t *>(calloc(1, sizeof(ios_fio_point_t)));
        if (!q)
            continue;
        *q = *p;
        q->address = p->address ? strdup(p->address) : nullptr;
        q->length = p->length ? strdup(p->length) : nullptr;
        copies.push_back(q);
    }
    // The call empties the vector of copies, so nothing remains to be freed here. The dialog keeps
    // its own points and can go on after Apply.
    ios_fio_transfer(&c->streams, &copies);
}

void EnableStreamDialog(Widget dlg)
{
    bool file = !Blank(ComboText(rgui_window_get_child(dlg, 6)));
    rgui_window_enable(rgui_window_get_child(dlg, 1), file);
    rgui_window_enable(rgui_window_get_child(dlg, 3), file);
    int mode = rgui_combo_get_sel(rgui_window_get_child(dlg, 9));
    // Modes 2 and 4 are w and a, the ones whose access bits allow writing only; wrap-around is
    // offered for the modes that can read.
    rgui_window_enable(rgui_window_get_child(dlg, 11), mode >= 0 && mode != 2 && mode != 4);
}

// A nonblank name goes into the history even when the store then fails, so it can be picked again
// and corrected.
int StoreFioStream(Widget dlg, FioStreamContext *c)
{
    std::string file = ComboText(rgui_window_get_child(dlg, 6));
    if (!Blank(file))
        history_win_add_value(rgui_window_get_child(dlg, 6), file.c_str(), 204, 6);
    return ios_fio_stream_dialog_store(c->streams, file.c_str(), rgui_combo_get_sel(rgui_window_get_child(dlg, 9)),
                                       rgui_checkbox_is_checked(rgui_window_get_child(dlg, 10)),
                                       rgui_checkbox_is_checked(rgui_window_get_child(dlg, 11)));
}

}  // namespace

long (*ios_fio_new_probe_point)(Widget parent) = NewProbePoint;

int ios_fio_stream_dialog_event_handler(Widget dlg, rgui_event_t *ev)
{
    if (!ev)
        return 0;
    auto *c = static_cast<FioStreamContext *>(ev->context);
    switch (ev->type) {
    case M_CREATE: {
        Widget modes = rgui_window_get_child(dlg, 9);
        for (const char *m : kModes)
            rgui_combo_add_text(modes, -1, m);
        // Preselects row 3, "w+", so the store finds a valid mode index even if the user never
        // touches the combo.
        rgui_combo_set_sel(modes, 3);
        rgui_window_show(rgui_window_get_child(dlg, 10), 1);
        history_win_ctl_add(rgui_window_get_child(dlg, 6), 204, 6);
        EnableStreamDialog(dlg);
        break;
    }
    case M_CLOSE: rgui_dialog_destroy(dlg); break;
    case M_CONTROL:
        switch (ev->id) {
        case 6:
        case 9: EnableStreamDialog(dlg); break;
        case 7: {
            char buffer[256] = "";
            if (rgui_dialog_file_browse(dlg, "Select IOS File", ios_get_root_directory(), nullptr, buffer,
                                        (int)sizeof buffer, nullptr))
                rgui_combo_set_text(rgui_window_get_child(dlg, 6), buffer);
            EnableStreamDialog(dlg);
            break;
        }
        case 1:
            // The dialog closes only after a successful store; otherwise it stays open with the
            // input intact. The flag tells the opener to refresh its stream combo.
            if (c && StoreFioStream(dlg, c)) {
                *c->added = 1;
                rgui_dialog_destroy(dlg);
            }
            break;
        case 3:
            if (c && StoreFioStream(dlg, c)) {
                *c->added = 1;
                // The dialog stays open for another stream. The emptied name disables the store
                // buttons through the update below until a new one is entered.
                rgui_combo_set_text(rgui_window_get_child(dlg, 6), "");
            }
            EnableStreamDialog(dlg);
            break;
        case 2: rgui_dialog_destroy(dlg); break;
        case 4: qpk_help(204); break;
        }
        break;
    default: break;
    }
    return 0;
}

int ios_fio_point_dialog_event_handler(Widget dlg, rgui_event_t *ev)
{
    if (!ev)
        return 0;
    auto *c = static_cast<ios_fio_dialog_context_t *>(ev->context);
    if (!c)
        return 0;
    switch (ev->type) {
    case M_CREATE: {
        rgui_combo_clear(rgui_window_get_child(dlg, 12));
        rgui_combo_clear(rgui_window_get_child(dlg, 14));
        Widget points = rgui_window_get_child(dlg, 6);
        // Added in vector order, so the combo row is the index into the points.
        for (ios_fio_point_t *p : c->points)
            rgui_combo_add_text(points, -1, Description(p->breakpoint).c_str());
        FillStreams(dlg, c);
        history_win_ctl_add(rgui_window_get_child(dlg, 12), 184, 12);
        history_win_ctl_add(rgui_window_get_child(dlg, 14), 184, 14);
        // Runs after the combos are filled, because a row can be selected only once it exists.
        ShowPoint(dlg, c, c->current);
        break;
    }
    case M_CLOSE: rgui_dialog_destroy(dlg); break;
    case M_CONTROL:
        switch (ev->id) {
        case 1:
            StorePoint(dlg, c);
            if (Validate(dlg, c)) {
                // The flag alone is set here; ios_fio_point_dialog does the transfer once the
                // dialog has returned.
                c->accepted = 1;
                rgui_dialog_destroy(dlg);
            }
            break;
        case 3:
            StorePoint(dlg, c);
            // Apply transfers at once and leaves the flag alone. A later Cancel therefore does not
            // take back what was applied.
            if (Validate(dlg, c))
                TransferCopies(c);
            break;
        case 2: rgui_dialog_destroy(dlg); break;
        case 4: qpk_help(184); break;
        case 6: {
            int sel = rgui_combo_get_sel(rgui_window_get_child(dlg, 6));
            ios_fio_point_t *p = sel >= 0 && sel < (int)c->points.size() ? c->points[(size_t)sel] : nullptr;
            // Choosing the same point again is ignored, so input not yet stored is not
            // overwritten. For another point the controls are stored into the old one before the
            // current pointer moves.
            if (p != c->current) {
                StorePoint(dlg, c);
                c->current = p;
                ShowPoint(dlg, c, p);
            }
            break;
        }
        case 9: EnablePointControls(dlg); break;
        case 7: {
            // The breakpoint dialog creates the probe point in the admin.
            StorePoint(dlg, c);
            ios_fio_new_probe_point(dlg);
            // The new breakpoint is known only to the admin, so the points are rebuilt from it and
            // the combo is filled anew in their order.
            RebuildPoints(c);
            Widget points = rgui_window_get_child(dlg, 6);
            rgui_combo_clear(points);
            for (ios_fio_point_t *p : c->points)
                rgui_combo_add_text(points, -1, Description(p->breakpoint).c_str());
            ShowPoint(dlg, c, c->current);
            break;
        }
        case 10: {
            c->stream_added = 0;
            FioStreamContext sc{&c->streams, &c->stream_added};
            rgui_dialog_create_param(dlg, 204, ios_fio_stream_dialog_event_handler, 0, &sc);
            // The sorted insert can shift rows, so the combo is filled again before ShowPoint
            // looks up the row by stream number. The flag is read after the call, which relies on
            // the call returning once the stream dialog is finished.
            if (c->stream_added) {
                FillStreams(dlg, c);
                if (c->current) {
                    int last = -1;
                    for (ios_stream_entry_t *e : c->streams)
                        if (e->open_now)
                            last = e->number;
                    c->current->stream = last;
                    ShowPoint(dlg, c, c->current);
                }
            }
            break;
        }
        default: break;
        }
        break;
    default: break;
    }
    return 0;
}

void ios_fio_point_dialog(Widget parent)
{
    // The empty braces zero the current pointer and both flags; accepted must start as 0 for
    // Cancel to transfer nothing.
    ios_fio_dialog_context_t c{};
    CollectAll collect{&c.points};
    if (bp_admin_t *admin = Admin())
        bp_admin_enumerate_breakpoints(admin, CopyPoint, &collect);
    // The page lists only points with a transfer while the dialog has all probe points, so the
    // selected row is matched by breakpoint and not used as an index.
    int row = vList ? rgui_lbox_get_first_sel(vList) : -1;
    if (row >= 0 && row < (int)vPoints.size())
        for (ios_fio_point_t *p : c.points)
            if (p->breakpoint == vPoints[(size_t)row]->breakpoint)
                c.current = p;
    if (ios_setup_context_t *s = ios_setup_context())
        for (ios_stream_entry_t *e : s->streams)
            if (e->kind == IOS_FIO)
                if (ios_stream_entry_t *copy = ios_stream_entry_new(e->enabled, e->number, e->kind, e->terminal,
                                                                    e->file, e->flags)) {
                    // Keeps the mark of streams already waiting to be opened.
                    copy->open_now = e->open_now;
                    copy->wrap_around = e->wrap_around;
                    c.streams.push_back(copy);
                }
    rgui_dialog_create_param(parent, 184, ios_fio_point_dialog_event_handler, 0, &c);
    if (c.accepted)
        TransferCopies(&c);
    // Needed after Cancel as well as after OK, since the transfer worked on copies of the points
    // and streams.
    FreeContext(&c);
}
