// The I/O simulation set-up dialog: its private copy of the stream
// configuration, the Connections and Options pages, the stream dialog, and
// the apply steps of OK. Nothing reaches the stream layer, the settings or
// the breakpoints before OK; the new FIO streams are opened by commands so
// that the interpreter reports what fails the way it always does.
#include "gui/datawin/iosetup.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/shell_hooks.h"
#include "exec/applio.h"
#include "exec/fss.h"
#include "exec/ios.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/iofio.h"
#include "gui/datawin/termwin.h"
#include "gui/shell/bfd.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "support/compiler.h"
#include "support/res.h"
#include "support/sys.h"
#include "support/vformat.h"
#include "support/winres.h"

namespace {

// Lets the user edit a private copy of the stream configuration and applies it in one go. Creating
// the dialog builds the context from open streams and pending resources; the pages and the stream
// dialog then change only its entries, and removed ones wait in a second list. OK applies the
// options, then the streams, then the probe points, and stops at the first step that fails with
// the dialog still open. Destroying the dialog frees the copy, which is also how Cancel discards
// the edits.
enum { kStreamsPage = 181, kOptionsPage = 182, kFioPage = 183, kStreamDialog = 205 };
// Limits both the scan for existing streams and the numbers a user may enter, so the valid range
// is 0 to 1023.
enum { kMaxStreams = 1024 };

// One context at a time, null while no set-up dialog is open. The functions used from the File I/O
// page test it or pass the null on.
ios_setup_context_t *vContext = nullptr;

// The message goes in as an argument of "%s", so a percent sign in a file name is printed and not
// taken as a format.
void DefaultError(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

// Any answer other than Yes counts as No, so a replacement needs an explicit consent.
int DefaultQuestion(const char *text)
{
    return notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_NO, "%s", text) == NOTIFY_ANS_YES;
}

// The whole text, however long the file names in it are.
std::string Format(const char *fmt, ...) QPK_PRINTF(1, 2);
std::string Format(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string out = text_vformat(fmt, ap);
    va_end(ap);
    return out;
}

// Null stays null, which keeps "no file" distinct from an empty name.
char *Dup(const char *text) { return text ? strdup(text) : nullptr; }

// A text with leading and trailing blanks and tabs removed; null for a
// blank one.
char *Trimmed(const char *text)
{
    if (!text)
        return nullptr;
    while (*text == ' ' || *text == '\t')
        text++;
    // Cuts from the end and copies what is left: "  a b " gives "a b", the inner blank stays. The
    // result is a new allocation that the caller frees.
    size_t n = strlen(text);
    while (n && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        n--;
    return n ? strndup(text, n) : nullptr;
}

// Two nulls are equal, and null differs from any text. This lets the caller compare optional names
// without separate tests.
bool Same(const char *a, const char *b) { return (!a && !b) || (a && b && !strcmp(a, b)); }

const char *KindName(int kind) { return ios_get_type_name(kind); }

// Frees the old value before it copies the new one, so the text passed in must not point into the
// field being replaced.
void Replace(char **field, const char *text)
{
    free(*field);
    *field = Dup(text);
}

// --- Apply and remove -------------------------------------------------------------

int RemoveEntry(ios_stream_entry_t *e)
{
    // An open stream is closed; one that was only configured has its temporary resources deleted,
    // since these would bring the entry back when the dialog is opened again.
    if (ios_stream_is_created(e->number, e->kind)) {
        if (e->kind == IOS_FIO) {
            // FIO streams are closed through the interpreter, which reports its own errors, so
            // success is returned without looking at the outcome.
            HandleWinCmdInput(nullptr, Format("ios_close %d", e->number).c_str());
            return 1;
        }
        int fd = -1, error = 0;
        if (ios_close(e->number, e->kind, &fd, &error) == -1) {
            iosetup_error(Format("Cannot close file\"%s\" for %s stream %d.", e->file ? e->file : "",
                                 KindName(e->kind), e->number)
                              .c_str());
            // The entry stays with the caller on failure, so it can be tried again.
            return 0;
        }
        return 1;
    }
    for (const char *key : {"terminal", "file", "enabled"})
        DeleteRes(ios_get_temporary_resource_name(e->kind, e->number, key).c_str());
    return 1;
}

// Opens the entry's file for a stream that already exists. An entry without a file just clears the
// stream's file name and succeeds.
int OpenFile(ios_stream_entry_t *e)
{
    if (!e->file) {
        ios_set_file_name(e->number, e->kind, nullptr);
        return 1;
    }
    // The new flags are set before the open, and the old ones are remembered so that a failed open
    // leaves the stream with the flags it had.
    int saved = ios_get_flags(e->number, e->kind);
    ios_set_flags(e->number, e->kind, e->flags);
    int error = 0;
    int fd = ios_open_file(e->number, e->kind, e->file, &error);
    if (fd < 0) {
        iosetup_error(Format("Cannot open file\"%s\" for %s stream %d: %s", e->file, KindName(e->kind), e->number,
                             ios_get_error_message(error))
                          .c_str());
        ios_set_flags(e->number, e->kind, saved);
        return 0;
    }
    // Name and descriptor are recorded only after the open succeeded, so they describe the same
    // file.
    ios_set_file_name(e->number, e->kind, e->file);
    ios_set_host_file_descr(e->number, e->kind, fd);
    return 1;
}

// Brings an open stream in line with its entry. Enabled state and terminal are set in any case;
// the file is touched only if it has to change.
int ApplyExisting(ios_stream_entry_t *e)
{
    ios_stream_set_enabled(e->number, e->kind, e->enabled);
    ios_set_terminal(e->number, e->kind, e->terminal);
    const char *cur = ios_get_file_name(e->number, e->kind);
    int ok = 1;
    if (cur && *cur) {
        // Removing the name is a change, and so is a different name if qpk opened the file. If the
        // target program opened "a.txt" and the entry says "b.txt", the stream keeps "a.txt" and
        // the result is success.
        bool change = !e->file || (strcmp(e->file, cur) != 0 && ios_opened_by_qpk(e->number, e->kind));
        if (!change)
            return 1;
        int error = 0;
        if (ios_close_file(e->number, e->kind, &error) == -1) {
            iosetup_error(Format("Cannot close file\"%s\" for %s stream %d.", e->file ? e->file : "",
                                 KindName(e->kind), e->number)
                              .c_str());
            // A failed close does not end the work: the new file is still tried, but the result
            // stays 0 and the set-up dialog remains open.
            ok = 0;
        }
        // The old descriptor is dropped before the new open, so a failure there does not leave the
        // stream pointing at it.
        ios_set_host_file_descr(e->number, e->kind, -1);
        if (!OpenFile(e))
            return 0;
        return ok;
    }
    // The stream had no file so far; there is nothing to close, and an entry without a file needs
    // no further step.
    if (e->file && !OpenFile(e))
        return 0;
    return ok;
}

int OpenByCommand(ios_stream_entry_t *e)
{
    if (e->file) {
        // Flags 0x302 with wrap-around and the file "log.txt" give ios_open "log.txt",w+,r as the
        // command line. The line names no stream number, so the check below succeeds only if the
        // command takes the number of the entry.
        std::string line = "ios_open \"" + std::string(e->file) + "\"," + ios_open_mode_string(e->flags);
        if (e->wrap_around)
            line += ",r";
        // Cleared so that an error from earlier work is not blamed on this command.
        errno = 0;
        HandleWinCmdInput(nullptr, line.c_str());
        // Saved at once, because the following calls may change errno.
        int saved = errno;
        if (!ios_stream_is_created(e->number, e->kind)) {
            // If the command failed without setting errno, ENOENT supplies the reason, so the
            // message does not end in a text for "no error".
            iosetup_error(Format("Cannot open %s stream %d for file \"%s\": %s.", KindName(e->kind), e->number,
                                 e->file, strerror(saved ? saved : ENOENT))
                              .c_str());
            return 0;
        }
        // These settings belong to a stream that exists, so they can follow only after the open
        // was confirmed.
        ios_set_terminal(e->number, e->kind, e->terminal);
        ios_stream_set_enabled(e->number, e->kind, e->enabled);
    } else if (e->terminal) {
        // An entry with a terminal but no file is opened as a window stream instead, again with
        // the name in double quotes.
        HandleWinCmdInput(nullptr, ("ios_wopen \"" + std::string(e->terminal) + "\"").c_str());
    }
    return 1;
}

int ApplyEntry(ios_setup_context_t *c, ios_stream_entry_t *e)
{
    // A removed entry with the same number and kind is taken away first. Otherwise a stream that
    // was deleted and then entered anew would be treated as the old one still being open.
    for (auto it = c->removed.begin(); it != c->removed.end();) {
        ios_stream_entry_t *r = *it;
        if (r->number == e->number && r->kind == e->kind) {
            if (!RemoveEntry(r))
                return 0;
            ios_stream_entry_free(r);
            // The entry was freed just above, so it must leave the list at once; erase returns the
            // next valid position.
            it = c->removed.erase(it);
        } else {
            ++it;
        }
    }
    // Three cases follow in this order: an open stream is adjusted, a marked one is opened by
    // command, and any other is saved as resources.
    if (ios_stream_is_created(e->number, e->kind))
        return ApplyExisting(e);
    if (e->open_now)
        return OpenByCommand(e);
    // A pending configuration: the stream layer reads it when the target
    // program opens the stream.
    if (e->file)
        SetRes(ios_get_temporary_resource_name(e->kind, e->number, "file").c_str(), e->file);
    if (e->terminal)
        SetRes(ios_get_temporary_resource_name(e->kind, e->number, "terminal").c_str(), e->terminal);
    // Written even when the value is false, as ios_setup_open_context recognises a pending entry
    // by this key being set.
    SetBoolRes(ios_get_temporary_resource_name(e->kind, e->number, "enabled").c_str(), e->enabled);
    return 1;
}

// --- The Connections list -------------------------------------------------------------

void UpdateStreamButtons(Widget page)
{
    // Can be reached through a refill when parts of the dialog are missing, so both are tested.
    if (!page || !vContext)
        return;
    ios_stream_entry_t *e = vContext->current;
    rgui_window_enable(rgui_window_get_child(page, 7), e != nullptr);
    // Removing an open FSS stream is not offered; other kinds, and FSS entries that are only
    // configured, can be removed.
    rgui_window_enable(rgui_window_get_child(page, 5),
                       e && !(e->kind == IOS_FSS && ios_stream_is_created(e->number, e->kind)));
}

// The entry becomes the dialog's context pointer. Null stands for a new stream, and the store
// function takes the same distinction from it.
void RunStreamDialog(Widget parent, ios_stream_entry_t *e)
{
    rgui_dialog_create_param(parent, kStreamDialog, ios_stream_dialog_event_handler, 0, e);
}

}  // namespace

// Replaceable, and also used by the File I/O page, so messages of both pages go through this one
// pointer.
void (*iosetup_error)(const char *text) = DefaultError;
// Must return nonzero for Yes; ios_stream_dialog_store keeps the existing entry on 0.
int (*iosetup_question)(const char *text) = DefaultQuestion;

ios_setup_context_t *ios_setup_context(void) { return vContext; }

// Copies both texts and turns empty ones into null, so that later code needs to test only for
// null. The wrap and open marks start as zero; the caller sets them if needed and owns the result.
ios_stream_entry_t *ios_stream_entry_new(int enabled, int number, int kind, const char *terminal, const char *file,
                                         int flags)
{
    auto *e = static_cast<ios_stream_entry_t *>(calloc(1, sizeof(ios_stream_entry_t)));
    // Callers handle null by showing a message or leaving the entry out.
    if (!e)
        return nullptr;
    e->enabled = enabled ? 1 : 0;
    e->number = number;
    e->kind = kind;
    e->terminal = terminal && *terminal ? strdup(terminal) : nullptr;
    e->file = file && *file ? strdup(file) : nullptr;
    e->flags = flags;
    return e;
}

void ios_stream_entry_free(ios_stream_entry_t *e)
{
    if (!e)
        return;
    free(e->terminal);
    free(e->file);
    free(e);
}

// Orders by kind first and number second, so FIO 5 comes before DIO 0. Both inserts into stream
// vectors use it and depend on the vectors being in this order.
bool ios_sort_func(const ios_stream_entry_t *a, const ios_stream_entry_t *b)
{
    return a->kind != b->kind ? a->kind < b->kind : a->number < b->number;
}

// The context owns the entry after the insert. Without a context nothing happens and the entry
// stays with the caller.
void ios_streams_insert(ios_stream_entry_t *e)
{
    if (!vContext || !e)
        return;
    auto &s = vContext->streams;
    s.insert(std::upper_bound(s.begin(), s.end(), e, ios_sort_func), e);
}

// Searches the dialog's list, not the stream layer, so entries not yet applied are found and
// removed ones are not.
ios_stream_entry_t *ios_streams_find(int number, int kind)
{
    if (!vContext)
        return nullptr;
    for (ios_stream_entry_t *e : vContext->streams)
        if (e->number == number && e->kind == kind)
            return e;
    return nullptr;
}

ios_setup_context_t *ios_setup_open_context(void)
{
    // A context left open would lose its entries when the pointer is overwritten, so it is freed
    // first.
    ios_setup_close_context();
    vContext = new ios_setup_context_t{};
    // Walking the kinds and then the numbers upward yields the order of ios_sort_func, so plain
    // appending keeps the vector sorted.
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++)
        for (int n = 0; n < kMaxStreams; n++) {
            ios_stream_entry_t *e = nullptr;
            if (ios_stream_is_created(n, kind)) {
                // The word 0x102 has access bits 2 and neither 0x200 nor 0x08, so
                // ios_open_mode_string would turn it into "r+".
                e = ios_stream_entry_new(ios_stream_is_enabled(n, kind), n, kind, ios_get_terminal(n, kind),
                                         ios_get_file_name(n, kind), 0x102);
            } else if (*GetRes(ios_get_temporary_resource_name(kind, n, "enabled").c_str())) {
                // Not open, but configured for the next time the program opens it: the values come
                // from the resources instead of a live stream.
                e = ios_stream_entry_new(ios_get_bool_resource(n, kind, "enabled"), n, kind,
                                         ios_get_resource(n, kind, "terminal"), ios_get_resource(n, kind, "file"),
                                         0x102);
            }
            if (e)
                vContext->streams.push_back(e);
        }
    return vContext;
}

void ios_setup_close_context(void)
{
    if (!vContext)
        return;
    // An entry is in one of the two lists and never in both, because removal moves it; freeing
    // both lists therefore frees nothing twice.
    for (ios_stream_entry_t *e : vContext->streams)
        ios_stream_entry_free(e);
    for (ios_stream_entry_t *e : vContext->removed)
        ios_stream_entry_free(e);
    delete vContext;
    // The null tells other functions, among them late page events, that the dialog is gone.
    vContext = nullptr;
}

// Builds the key of a pending entry from "#", the kind's name, the number, an underscore and the
// field, for example "#", the name, "5_" and "file". Writing, deleting and scanning share it and
// so agree on the spelling.
std::string ios_get_temporary_resource_name(int kind, int n, const char *key)
{
    return std::string("#") + KindName(kind) + Format("%d_", n) + key;
}

std::string ios_stream_row_text(const ios_stream_entry_t *e)
{
    // The Open or Closed column asks the stream layer each time, so a row made before a stream was
    // opened shows the old state until the next refill.
    return Format("%s %5d %6s  %-8s", e->enabled ? "*" : " ", e->number, KindName(e->kind),
                  ios_stream_is_created(e->number, e->kind) ? "Open" : "Closed");
}

std::string ios_open_mode_string(int flags)
{
    std::string mode;
    // The low two bits give the access: 0 is read, 1 is write, 2 is both. For write the bit 0x08
    // chooses between "a" and "w"; for both, 0x200 is tested before 0x08 and "r+" remains when
    // neither is set.
    int access = flags & 3;
    if (access == 0)
        mode = "r";
    else if (access == 1)
        mode = flags & 0x08 ? "a" : "w";
    else if (flags & 0x200)
        mode = "w+";
    else if (flags & 0x08)
        mode = "a+";
    else
        mode = "r+";
    // The binary letter comes last, which gives forms such as "w+b".
    if (flags & IOS_FLAG_BINARY)
        mode += "b";
    return mode;
}

// Blanks, tabs and commas are skipped, so "1,023" is read as 1023 and accepted, while "1,024" is
// out of range. The output is written only on success.
int ios_parse_stream_number(const char *text, int *number)
{
    if (!text) {
        iosetup_error("Cannot retrieve stream number.");
        return 0;
    }
    std::string digits;
    bool blank = true;
    for (const char *p = text; *p; p++) {
        if (*p == ' ' || *p == '\t')
            continue;
        blank = false;
        if (*p == ',')
            continue;
        // The size test stops at the eighth digit. The largest text that reaches atoi is thus
        // 9999999, which fits an int.
        if (*p < '0' || *p > '9' || digits.size() > 6) {
            // A letter as the whole text marks bad input, which is turned into -1 below and gets
            // the range message.
            digits = "x";
            break;
        }
        digits += *p;
    }
    if (blank) {
        iosetup_error("No stream number is specified.");
        return 0;
    }
    // Input of commas alone leaves no digits and is treated as out of range, not as blank.
    int n = digits.empty() || digits == "x" ? -1 : atoi(digits.c_str());
    if (n < 0 || n >= kMaxStreams) {
        iosetup_error("The stream number must be a number from 0 to 1023.");
        return 0;
    }
    *number = n;
    return 1;
}

// One routine for editing and creating. When an entry is edited, its number and kind stay as they
// are and the two arguments for them are ignored.
int ios_stream_dialog_store(ios_stream_entry_t *editing, const char *numberText, int kind, const char *fileText,
                            const char *terminalText)
{
    if (!vContext)
        return 0;
    int number = editing ? editing->number : 0;
    if (!editing && !ios_parse_stream_number(numberText, &number))
        return 0;
    // A combo without a selection delivers -1, which this range test refuses without a message.
    if (!editing && (kind < IOS_FIO || kind > IOS_DIO))
        return 0;
    char *file = Trimmed(fileText);
    char *terminal = Trimmed(terminalText);
    // Frees both trimmed texts on every return below. That is right because the entries take
    // copies and never these buffers.
    struct Free {
        char *&a, *&b;
        ~Free()
        {
            free(a);
            free(b);
        }
    } freeLater{file, terminal};
    if (!file && !terminal) {
        iosetup_error("No filename and no terminal specified.");
        return 0;
    }
    // The command language reads a quoted name up to the next quote: a name
    // holding one cannot be given to "ios_open".
    if ((file && strchr(file, '"')) || (terminal && strchr(terminal, '"'))) {
        iosetup_error("A file or terminal name cannot contain a double quote.");
        return 0;
    }
    if (editing) {
        Replace(&editing->file, file);
        Replace(&editing->terminal, terminal);
        // -2 keeps the selected row, since an edit changes neither the number nor the order of the
        // entries.
        ios_streams_refill_list(-2);
        return 1;
    }
    ios_stream_entry_t *old = ios_streams_find(number, kind);
    if (!old) {
        // Flags are 0 and the entry is not marked for opening, so OK saves it as a pending
        // configuration if the stream is not open.
        ios_stream_entry_t *e = ios_stream_entry_new(1, number, kind, terminal, file, 0);
        if (!e) {
            iosetup_error("Not enough memory to perform this action.");
            return 0;
        }
        ios_streams_insert(e);
        // The insert may have moved the rows, so the current entry and the selection are both set
        // to the first one.
        vContext->current = vContext->streams.empty() ? nullptr : vContext->streams[0];
        ios_streams_refill_list(0);
        return 1;
    }
    // Entering an existing stream with the same names changes nothing and asks nothing.
    if (Same(old->file, file) && Same(old->terminal, terminal))
        return 1;
    // No returns 0, so the stream dialog stays open with its input.
    if (!iosetup_question(Format("%s %d already exists.\nReplace existing stream ?", KindName(kind), number).c_str()))
        return 0;
    // For an open FSS stream whose file the program opened itself, only the terminal is replaced.
    // The call still succeeds after the message.
    if (kind == IOS_FSS && ios_stream_is_created(number, kind) && !ios_opened_by_qpk(number, kind))
        iosetup_error("Filename of an existing FSS stream can not be changed.");
    else
        Replace(&old->file, file);
    Replace(&old->terminal, terminal);
    ios_streams_refill_list(-2);
    return 1;
}

// Moves the entry from the streams to the removed list without freeing or closing it. OK does the
// closing, and Cancel simply frees both lists.
void ios_streams_remove_current(void)
{
    if (!vContext || !vContext->current)
        return;
    ios_stream_entry_t *cur = vContext->current;
    int number = cur->number, kind = cur->kind;
    auto &s = vContext->streams;
    for (auto it = s.begin(); it != s.end();) {
        if ((*it)->number == number && (*it)->kind == kind) {
            vContext->removed.insert(vContext->removed.begin(), *it);
            it = s.erase(it);
        } else {
            ++it;
        }
    }
    // The entry is no longer in the list, so it must not be edited or removed again. The caller
    // deletes the widget row.
    vContext->current = nullptr;
}

void ios_streams_refill_list(int select)
{
    if (!vContext || !vContext->connections)
        return;
    Widget list = vContext->connections;
    // Read before the clear below, which drops the selection; a select value of -2 restores it.
    int keep = rgui_lbox_get_first_sel(list);
    rgui_lbox_clear(list);
    for (size_t i = 0; i < vContext->streams.size(); i++)
        rgui_lbox_insert_text(list, (int)i, ios_stream_row_text(vContext->streams[i]).c_str());
    int row = select == -2 ? keep : select;
    // A value of -1 or a row past the end leaves the list without a selection.
    if (row >= 0 && row < (int)vContext->streams.size())
        rgui_lbox_set_sel(list, row, 1);
    // As on the File I/O page, the page is two parents above the list.
    UpdateStreamButtons(XtParent(XtParent(list)));
}

int ios_options_apply(int logging, const char *root, int redirect)
{
    // Values 5, 4 and 3 are the radio button ids of the Options page; anything but 5 or 4 takes
    // the last case.
    switch (logging) {
    case 5: SetFssStatus(1, 1, 1); break;
    case 4: SetFssStatus(1, 0, 1); break;
    default: SetFssStatus(1, 0, 0); break;
    }
    char *dir = Trimmed(root);
    // A blank directory means none: the stream layer is set up without one and the saved setting
    // is removed, so that it does not return next time.
    if (dir) {
        ios_init_admin(dir);
        SetRes("ios_root_dir", dir);
        free(dir);
    } else {
        ios_init_admin(nullptr);
        DeleteRes("ios_root_dir");
    }
    // The Options page prefers this temporary value to the lasting one. If it stayed, it would
    // hide the directory just set.
    DeleteRes("#ios_root_dir");
    applio_redirect_output_to_DDE(redirect ? 1 : 0);
    return 1;
}

int ios_options_process_configuration(Widget notebook)
{
    if (!notebook)
        return 0;
    // Index 2 is the place given to the Options tab when the dialog is created; reordering the
    // tabs means changing it here.
    Widget page = rgui_tab_get_handle(notebook, 2);
    // Without the page there are no options to take over, which counts as success so that the
    // streams are still applied.
    if (!page)
        return 1;
    int logging = rgui_radiobutton_get_checked(page, 3, 5);
    char *root = rgui_combo_get_text(rgui_window_get_child(page, 7));
    if (root && *root)
        history_win_add_value(rgui_window_get_child(page, 7), root, kOptionsPage, 7);
    int result = ios_options_apply(logging, root, rgui_checkbox_is_checked(rgui_window_get_child(page, 11)));
    // Released only after the apply step, which still reads the text.
    XtFree(root);
    return result;
}

int ios_streams_process_configuration(void)
{
    // With nothing to apply or remove, OK goes straight on to the next step.
    if (!vContext || (vContext->streams.empty() && vContext->removed.empty()))
        return 1;
    int ok = 1;
    // ApplyEntry already carries out removals that share a number and kind with a remaining entry.
    // The loop below is left with streams that were removed for good.
    for (ios_stream_entry_t *e : vContext->streams)
        if (!ApplyEntry(vContext, e)) {
            ok = 0;
            break;
        }
    while (!vContext->removed.empty()) {
        ios_stream_entry_t *r = vContext->removed.front();
        // On failure the entry stays at the front of the list, so pressing OK again starts with
        // it. Entries before it are already erased and are not closed twice.
        if (!RemoveEntry(r)) {
            ok = 0;
            break;
        }
        vContext->removed.erase(vContext->removed.begin());
        ios_stream_entry_free(r);
    }
    return ok;
}

// --- Pages and dialogs ----------------------------------------------------------------------

int ios_streams_setup_event_handler(Widget page, rgui_event_t *ev)
{
    // A page event that arrives after the context has been closed is ignored here.
    if (!ev || !vContext)
        return 0;
    Widget list = rgui_window_get_child(page, 4);
    switch (ev->type) {
    case M_CREATE:
        // From now on ios_streams_refill_list has a widget to fill; before this and after the
        // destroy event it does nothing.
        vContext->connections = list;
        vContext->current = vContext->streams.empty() ? nullptr : vContext->streams[0];
        ios_streams_refill_list(0);
        UpdateStreamButtons(page);
        break;
    case M_DESTROY: vContext->connections = nullptr; break;
    case M_CONTROL:
        switch (ev->id) {
        case 4: {
            int row = rgui_lbox_get_first_sel(list);
            // The row is used as an index into the streams, so each change to the vector needs a
            // matching change or refill of the list.
            vContext->current = row >= 0 && row < (int)vContext->streams.size() ? vContext->streams[(size_t)row] : nullptr;
            // A nonzero detail flips the enabled state in the copy, as on the File I/O page.
            if (ev->detail && vContext->current) {
                vContext->current->enabled = !vContext->current->enabled;
                ios_streams_refill_list(row);
            }
            UpdateStreamButtons(page);
            break;
        }
        case 5: {
            // The row is taken first; removing the entry changes just the vector, and deleting
            // this row brings the list back in step. Afterwards nothing is current and both
            // buttons are disabled until a row is chosen.
            int row = rgui_lbox_get_first_sel(list);
            ios_streams_remove_current();
            if (row >= 0)
                rgui_lbox_delete(list, row);
            UpdateStreamButtons(page);
            break;
        }
        case 6: RunStreamDialog(page, nullptr); break;
        case 7:
            if (vContext->current) {
                RunStreamDialog(page, vContext->current);
                // Refreshes the row after the edit, and the File I/O list with it.
                ios_streams_refill_list(-2);
                ios_fio_refill_list();
            }
            break;
        }
        break;
    default: break;
    }
    return 0;
}

int ios_options_event_handler(Widget page, rgui_event_t *ev)
{
    if (!ev)
        return 0;
    if (ev->type == M_CREATE) {
        // Log-all wins if both settings are on; with neither, button 3 is checked.
        int radio = GetBoolRes("fss_log_all") ? 5 : GetBoolRes("fss_log_error") ? 4 : 3;
        rgui_radiobutton_set_checked(page, 3, 5, radio);
        Widget combo = rgui_window_get_child(page, 7);
        // The temporary directory comes first, then the saved one, then the current directory. The
        // first two are dereferenced directly, so the code relies on an unset resource reading as
        // empty text.
        const char *once = GetRes("#ios_root_dir"), *root = GetRes("ios_root_dir");
        if (*once)
            rgui_combo_set_text(combo, once);
        else if (*root)
            rgui_combo_set_text(combo, root);
        else if (char *cwd = GetDirectory()) {
            rgui_combo_set_text(combo, cwd);
            free(cwd);
        }
        history_win_ctl_add(combo, kOptionsPage, 7);
        rgui_checkbox_set_checked(rgui_window_get_child(page, 11), GetBoolRes("ios_redirect_dio_to_DDE"));
    } else if (ev->type == M_CONTROL && ev->id == 8) {
        char buffer[256] = "";
        // The field changes only if a directory was chosen, so a cancelled browse keeps the old
        // text.
        if (rgui_dialog_directory_browse(page, "Select root directory", buffer, (int)sizeof buffer))
            rgui_combo_set_text(rgui_window_get_child(page, 7), buffer);
    } else if (ev->type == M_CONTROL && (ev->id >= 3 && ev->id <= 5)) {
        rgui_radiobutton_set_checked(page, 3, 5, ev->id);
    }
    return 0;
}

namespace {

// Works for combos and plain windows, whose texts come from different calls but are both released
// with XtFree.
std::string TextOf(Widget w, bool combo)
{
    char *t = combo ? rgui_combo_get_text(w) : rgui_window_get_text(w);
    std::string s = t ? t : "";
    XtFree(t);
    return s;
}

void UpdateStreamDialog(Widget dialog)
{
    std::string terminal = TextOf(rgui_window_get_child(dialog, 13), true);
    // Leading blanks are cut off before the name is looked up, so " name" finds the terminal
    // "name".
    size_t b = terminal.find_first_not_of(" \t");
    terminal = b == std::string::npos ? "" : terminal.substr(b);
    rgui_window_enable(rgui_window_get_child(dialog, 14), !terminal.empty() && terminal_is_defined(terminal.data()));
    // OK and Apply need a kind. While an entry is edited the kind is preselected, so both are
    // available from the start.
    bool kind = rgui_combo_get_sel(rgui_window_get_child(dialog, 8)) >= 0;
    rgui_window_enable(rgui_window_get_child(dialog, 1), kind);
    rgui_window_enable(rgui_window_get_child(dialog, 3), kind);
}

int StoreStreamDialog(Widget dialog, ios_stream_entry_t *editing)
{
    char *number = rgui_window_get_text(rgui_window_get_child(dialog, 6));
    // The selected row serves directly as the kind, so the combo texts must keep the order of the
    // IOS_ constants.
    int kind = rgui_combo_get_sel(rgui_window_get_child(dialog, 8));
    std::string file = TextOf(rgui_window_get_child(dialog, 10), true);
    std::string terminal = TextOf(rgui_window_get_child(dialog, 13), true);
    if (file.find_first_not_of(" \t") != std::string::npos)
        history_win_add_value(rgui_window_get_child(dialog, 10), file.c_str(), kStreamDialog, 10);
    int ok = ios_stream_dialog_store(editing, number, kind, file.c_str(), terminal.c_str());
    XtFree(number);
    return ok;
}

}  // namespace

int ios_stream_dialog_event_handler(Widget dialog, rgui_event_t *ev)
{
    if (!ev)
        return 0;
    // Null here means a new stream. Otherwise it points to an entry owned by the context, which
    // must stay alive while the dialog is open.
    auto *editing = static_cast<ios_stream_entry_t *>(ev->context);
    switch (ev->type) {
    case M_CREATE: {
        Widget number = rgui_window_get_child(dialog, 6);
        rgui_edit_create_spin_control(number, 16, 0);
        Widget kinds = rgui_window_get_child(dialog, 8);
        for (const char *k : {"File I/O (FIO)", "File System Simulation (FSS)", "Debug Instrument I/O (DIO)"})
            rgui_combo_add_text(kinds, -1, k);
        Widget file = rgui_window_get_child(dialog, 10);
        rgui_combo_clear(file);
        history_win_ctl_add(file, kStreamDialog, 10);
        // The terminal windows the settings know, to pick one by name.
        Widget terminals = rgui_window_get_child(dialog, 13);
        for (int i = 0, n = win_res_get_window_count("terminal"); i < n; i++) {
            const char *name = win_res_get_window_name("terminal", i);
            if (name && *name)
                rgui_combo_add_text(terminals, -1, name);
        }
        if (editing) {
            rgui_window_set_text(number, Format("%d", editing->number).c_str());
            // Number and kind identify the stream, so they are shown but locked;
            // ios_stream_dialog_store would ignore a change to them.
            rgui_window_enable(number, 0);
            rgui_combo_set_sel(kinds, editing->kind);
            rgui_window_enable(kinds, 0);
            rgui_combo_set_text(file, editing->file ? editing->file : "");
            rgui_combo_set_text(rgui_window_get_child(dialog, 13), editing->terminal ? editing->terminal : "");
            // A file that is already open can be exchanged only if qpk opened it, the same
            // condition that ApplyExisting uses.
            if (ios_get_host_file_descr(editing->number, editing->kind) >= 0)
                rgui_window_enable(file, ios_opened_by_qpk(editing->number, editing->kind));
        }
        // Runs after the fields are filled, as the buttons depend on the terminal name and the
        // kind.
        UpdateStreamDialog(dialog);
        break;
    }
    case M_CLOSE: rgui_dialog_destroy(dialog); break;
    case M_CONTROL:
        switch (ev->id) {
        case 8:
        case 13: UpdateStreamDialog(dialog); break;
        case 11: {
            char buffer[256] = "";
            if (rgui_dialog_file_browse(dialog, "Select IOS File", ios_get_root_directory(), nullptr, buffer,
                                        (int)sizeof buffer, nullptr))
                rgui_combo_set_text(rgui_window_get_child(dialog, 10), buffer);
            break;
        }
        case 14: invoke_dlg179(dialog); break;
        case 1:
            if (StoreStreamDialog(dialog, editing))
                rgui_dialog_destroy(dialog);
            break;
        // The result is not needed, because the dialog stays open either way. With no entry being
        // edited, several streams can be added one after another.
        case 3: StoreStreamDialog(dialog, editing); break;
        case 2: rgui_dialog_destroy(dialog); break;
        case 4: qpk_help(kStreamDialog); break;
        }
        break;
    default: break;
    }
    return 0;
}

int ios_setup_dialog_event_handler(Widget dialog, rgui_event_t *ev)
{
    if (!ev)
        return 0;
    switch (ev->type) {
    case M_CREATE: {
        // The context must exist before the tab pages are created, as the Connections page ignores
        // its create event without one.
        if (!ios_setup_open_context()) {
            iosetup_error("Out of memory.");
            rgui_dialog_destroy(dialog);
            break;
        }
        Widget book = rgui_tab_get_notebook_handle(dialog);
        vContext->notebook = book;
        rgui_tab_add_tab(book, 0, "Connections");
        rgui_tab_create_face(book, 0, kStreamsPage, ios_streams_setup_event_handler, 0, vContext);
        rgui_tab_add_tab(book, 1, "File I/O");
        rgui_tab_create_face(book, 1, kFioPage, ios_fio_setup_event_handler, 0, vContext);
        rgui_tab_add_tab(book, 2, "Options");
        // The Options page must stay at index 2, where ios_options_process_configuration looks for
        // it.
        rgui_tab_create_face(book, 2, kOptionsPage, ios_options_event_handler, 0, vContext);
        rgui_tab_set_sel(book, 0);
        break;
    }
    case M_DESTROY: ios_setup_close_context(); break;
    case M_CLOSE: rgui_dialog_destroy(dialog); break;
    case M_CONTROL:
        switch (ev->id) {
        case 1:
            // The order matters: the root directory is set before files are opened, and the probe
            // points refer to streams that are opened in the second step. The first 0 skips the
            // remaining steps and keeps the dialog open, but what earlier steps did is not undone.
            if (vContext && ios_options_process_configuration(vContext->notebook) &&
                ios_streams_process_configuration() && ios_fio_process_configuration(vContext->notebook))
                rgui_dialog_destroy(dialog);
            break;
        case 2: rgui_dialog_destroy(dialog); break;
        case 12001: qpk_help(kStreamsPage); break;
        }
        break;
    default: break;
    }
    return 0;
}

long invoke_dlg181(void *parent)
{
    // A given parent is converted from its window handle to a widget; without one the top window
    // becomes the owner.
    Widget owner = parent ? rgui_xvt_native_handle(static_cast<WINDOW>(parent)) : rgui_window_get_topwin();
    rgui_tab_create_dialog(owner, "I/O Simulation Setup", 100, 100, -3, ios_setup_dialog_event_handler, nullptr);
    return 0;
}
