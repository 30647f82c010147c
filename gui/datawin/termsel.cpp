// The stream-to-terminal choice before a new terminal window opens: a modal
// dialog of the Motif dialog layer lists the target's streams that have no
// terminal; the user marks some (double click) and confirms, and the marked
// ones are mapped to the name the new window will take.
#include "gui/datawin/termsel.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "exec/ios.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/termwin.h"
#include "gui/framework/rgui.h"
#include "gui/shell/bfd.h"
#include "gui/shell/help.h"
#include "gui/shell/openers.h"

namespace {

// kRid serves both as the dialog's resource and as its help topic; the other values are the
// control ids that arrive in ev->id.
enum { kRid = 180, kOk = 1, kCancel = 2, kHelp = 3, kList = 5 };

// The rows while the dialog is open.
std::vector<TermSelRow> vRows;

// The number is right-aligned in five columns so that rows line up, and a text longer than the
// buffer is cut by snprintf.
std::string row_text(const TermSelRow &r)
{
    char text[600];
    snprintf(text, sizeof text, "%c %5d %s %s", r.marked ? '*' : ' ', r.number, ios_get_type_name(r.kind),
             r.file.c_str());
    return text;
}

// Rebuilds vRows from scratch; the index of a row here is also its position in the list widget,
// which termsel_flip depends on.
void collect_rows()
{
    vRows.clear();
    int in_use = 0;
    // A negative count is taken as zero so that it cannot cancel out the streams of another kind.
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++)
        in_use += std::max(0, ios_get_streams_count(kind));
    if (in_use == 0)
        return;
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++) {
        int size = ios_get_maximum_used_stream_number(kind);
        for (int n = 0; n < size; n++) {
            if (!ios_stream_is_created(n, kind) || ios_get_terminal(n, kind))
                continue;
            // A stream without a file name gives null, which a std::string must not be built from.
            const char *file = ios_get_file_name(n, kind);
            vRows.push_back(TermSelRow{0, n, kind, file ? file : ""});
        }
    }
}

void fill_list(Widget list)
{
    if (!list)
        return;
    rgui_lbox_clear(list);
    for (size_t i = 0; i < vRows.size(); i++)
        rgui_lbox_insert_text(list, static_cast<int>(i), row_text(vRows[i]).c_str());
}

// Must run before vRows is cleared, since the marks live only there.
void attach_marked(TermSelContext *ctx)
{
    for (const TermSelRow &r : vRows)
        if (r.marked)
            ios_set_terminal(r.number, r.kind, ctx->name);
}

} // namespace

int ios_terminal_select_event_handler(Widget w, rgui_event_t *ev)
{
    // May be null; OK then maps nothing and just closes the dialog.
    auto *ctx = static_cast<TermSelContext *>(ev->context);
    switch (ev->type) {
    case M_CREATE:
        collect_rows();
        fill_list(rgui_window_get_child(w, kList));
        break;
    case M_CONTROL:
        switch (ev->id) {
        case kList:
            if (ev->detail) {
                Widget list = ev->control ? ev->control : rgui_window_get_child(w, kList);
                termsel_flip(list, rgui_lbox_get_first_sel(list));
            }
            break;
        case kOk:
            if (ctx) {
                attach_marked(ctx);
                ctx->result = 1;
            }
            vRows.clear();
            rgui_dialog_destroy(w);
            break;
        case kCancel:
            vRows.clear();
            rgui_dialog_destroy(w);
            break;
        case kHelp: qpk_help(kRid); break;
        }
        break;
    case M_CLOSE:
        vRows.clear();
        rgui_dialog_destroy(w);
        break;
    case M_DESTROY: vRows.clear(); break;
    default: break;
    }
    return 0;
}

const std::vector<TermSelRow> &termsel_rows(void) { return vRows; }

void termsel_flip(Widget list, int i)
{
    // Also covers a list without a selection, should that be reported as a negative index.
    if (i < 0 || i >= static_cast<int>(vRows.size()))
        return;
    TermSelRow &row = vRows[static_cast<size_t>(i)];
    row.marked = !row.marked;
    if (!list)
        return;
    // The row's text is replaced by deleting and inserting at the same index, which keeps the list
    // in step with vRows; the new row then has to be selected again.
    rgui_lbox_delete(list, i);
    rgui_lbox_insert_text(list, i, row_text(row).c_str());
    rgui_lbox_set_sel(list, i, 1);
}

std::string termsel_row_text(const TermSelRow &row) { return row_text(row); }

int ios_terminal_select(WINDOW parent)
{
    char name[16];
    // The result starts at 0, so Cancel and closing both return 0. The name and the context live
    // on this stack frame, so they serve only while the modal call runs.
    TermSelContext ctx{parent, terminal_get_new_name(name), 0};
    rgui_dialog_create_param(rgui_xvt_native_handle(parent), kRid, ios_terminal_select_event_handler, 0, &ctx);
    vRows.clear();
    return ctx.result;
}

long invoke_dlg180(void *parent)
{
    rgui_dialog_create(rgui_xvt_native_handle(static_cast<WINDOW>(parent)), kRid, ios_terminal_select_event_handler,
                       0);
    vRows.clear();
    return 0;
}
