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
#include "gui/shell/cmdqueue.h"
#include "support/files.h"

namespace {

enum { kList = 4, kRemove = 5, kEdit = 6 };

std::vector<ios_fio_point_t *> vPoints;
Widget vList = nullptr;

bp_admin_t *Admin() { return v ? v->bpAdmin : nullptr; }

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

int32_t CollectPoint(bp_breakpoint_t *bp, void *)
{
    if (!bp_breakpoint_get_bool_option(bp, "probe_point"))
        return 0;
    std::string fio = Option(bp, "fio");
    auto *p = static_cast<ios_fio_point_t *>(calloc(1, sizeof(ios_fio_point_t)));
    if (!p)
        return 0;
    p->stream = -1;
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
    for (const char *opt : {"name", "addr"}) {
        std::string value = Option(bp, opt);
        if (!value.empty())
            text += " " + value;
    }
    return text;
}

void UpdateButtons()
{
    if (vList)
        rgui_window_enable(rgui_window_get_child(XtParent(XtParent(vList)), kRemove),
                           rgui_lbox_get_first_sel(vList) >= 0);
}

}  // namespace

int ios_fio_parse_option(const char *text, ios_fio_point_t *point)
{
    if (!text || !point)
        return 0;
    const char *blank = strchr(text, ' ');
    if (!blank)
        return 0;
    size_t word = (size_t)(blank - text);
    int direction;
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
    free(point->address);
    free(point->length);
    point->stream = atoi(num.c_str());
    point->direction = direction;
    point->address = strndup(address, (size_t)(c2 - address));
    point->length = c3 ? strndup(length, (size_t)(c3 - length)) : strdup(length);
    point->hex = c3 && (c3[1] == 'x' || c3[1] == 'X');
    return 1;
}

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
    text += p->breakpoint ? Description(p->breakpoint) : std::to_string(p->number);
    text += " ";
    text += p->direction ? "ios_write " : "ios_read ";
    text += " " + std::to_string(p->stream) + ",";
    text += p->address ? p->address : "";
    text += ",";
    text += p->length ? p->length : "";
    if (p->hex)
        text += ",x";
    return text;
}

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
    ios_setup_context_t *c = ios_setup_context();
    return c ? LowestFree(c->streams) : 0;
}

int ios_fio_mode_flags(int index)
{
    static const int kFlags[] = {0, 2, 0x301, 0x302, 0x109, 0x10A};
    return index >= 0 && index < 6 ? kFlags[index] : -1;
}

int ios_fio_stream_dialog_store(std::vector<ios_stream_entry_t *> *streams, const char *file, int mode, int binary,
                                int wrap)
{
    const char *name = file;
    while (name && (*name == ' ' || *name == '\t'))
        name++;
    if (!name || !*name) {
        iosetup_error("No file name is specified.");
        return 0;
    }
    if (strchr(file, '"')) {
        iosetup_error("A file or terminal name cannot contain a double quote.");
        return 0;
    }
    int flags = ios_fio_mode_flags(mode);
    if (flags < 0)
        return 0;
    if (binary)
        flags |= IOS_FLAG_BINARY;
    if (flags == 0 && !silent_exists(name)) {
        std::string text = std::string("Cannot find FIO input file\"") + file + "\".";
        iosetup_error(text.c_str());
        return 0;
    }
    ios_stream_entry_t *e = ios_stream_entry_new(1, LowestFree(*streams), IOS_FIO, nullptr, file, flags);
    if (!e) {
        iosetup_error("Out of memory");
        return 0;
    }
    e->wrap_around = wrap ? 1 : 0;
    e->open_now = 1;
    streams->insert(std::upper_bound(streams->begin(), streams->end(), e, ios_sort_func), e);
    return 1;
}

void ios_fio_transfer(std::vector<ios_stream_entry_t *> *streams, std::vector<ios_fio_point_t *> *points)
{
    ios_setup_context_t *c = ios_setup_context();
    bool added = false;
    for (ios_stream_entry_t *e : *streams)
        if (e->open_now && c && !ios_streams_find(e->number, e->kind)) {
            ios_stream_entry_t *copy = ios_stream_entry_new(e->enabled, e->number, e->kind, e->terminal, e->file,
                                                            e->flags);
            if (!copy)
                continue;
            copy->wrap_around = e->wrap_around;
            copy->open_now = 1;
            ios_streams_insert(copy);
            added = true;
        }
    if (added && c) {
        c->current = c->streams.empty() ? nullptr : c->streams[0];
        ios_streams_refill_list(0);
    }
    ClearPoints();
    for (ios_fio_point_t *p : *points) {
        if (p->stream < 0) {
            ios_fio_point_free(p);
            continue;
        }
        vPoints.push_back(p);
        ios_stream_entry_t *s = ios_streams_find(p->stream, IOS_FIO);
        if (s && !s->open_now && !ios_stream_is_created(s->number, IOS_FIO))
            s->open_now = 1;
    }
    points->clear();
    ios_fio_refill_list();
}

void ios_fio_refill_list(void)
{
    if (!vList)
        return;
    int keep = rgui_lbox_get_first_sel(vList);
    rgui_lbox_clear(vList);
    for (size_t i = 0; i < vPoints.size(); i++)
        rgui_lbox_insert_text(vList, (int)i, ios_fio_row_text(vPoints[i]).c_str());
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
        vList = nullptr;
        break;
    case M_CONTROL: {
        int row = vList ? rgui_lbox_get_first_sel(vList) : -1;
        if (ev->id == kList) {
            if (ev->detail && row >= 0 && row < (int)vPoints.size()) {
                vPoints[(size_t)row]->enabled = !vPoints[(size_t)row]->enabled;
                ios_fio_refill_list();
            }
            UpdateButtons();
        } else if (ev->id == kRemove && row >= 0 && row < (int)vPoints.size()) {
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

int ios_fio_process_configuration(Widget)
{
    bp_admin_t *admin = Admin();
    if (!admin)
        return 1;
    bp_admin_enumerate_breakpoints(admin, ClearTransfer, nullptr);
    for (ios_fio_point_t *p : vPoints) {
        if (!p->breakpoint)
            continue;
        if ((p->enabled != 0) != (bp_breakpoint_get_bool_option(p->breakpoint, "enabled") != 0)) {
            std::string line = "break set " + Option(p->breakpoint, "number") + ", enabled=" +
                               (p->enabled ? "true" : "false");
            HandleWinCmdInput(nullptr, line.c_str());
        }
        bp_breakpoint_set_option(p->breakpoint, "fio", ios_fio_option_text(p).c_str());
    }
    return 1;
}
