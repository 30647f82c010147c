// Window output buffers and edit buffers. The display layer hands each
// list-style window its output text piece by piece; finished lines gather in
// the buffer's line list until the window is updated, and the update touches
// only the list items that changed, since a command can print thousands of
// lines. While the output hook is on, command-window output goes into a
// private list instead, for the dialog that issued the command.
//
// Owns the output hook's list and the event pacing counter.
#include "gui/shell/outbuf.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cmd/cmd.h"
#include "cmd/shell_hooks.h"
#include "expr/macro.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "support/error.h"

namespace {

SLIST gslistCmd;
bool fHookOn;
// Finished lines until the next event pump.
int cLinesToPump;

// A line that outgrew the buffer is cut to this length and ended.
enum { XX_LINE_CUT = XX_LINE_MAX - 2 };

void FinishLine(XXOutputBuffer *out, int fCmdWin) {
    out->line[--out->len] = '\0';  // the line end
    if (fCmdWin && !fHookOn) {
        window_hooks.CmdOutput(out->line);
    } else {
        if (!out->lines)
            out->lines = new XXLineList;
        out->lines->lines.emplace_back(out->line, static_cast<size_t>(out->len));
    }
    out->len = 0;
    out->line[0] = '\0';
    if (--cLinesToPump <= 0) {
        cLinesToPump = 3;
        EventsZRN();
    }
}

}  // namespace

void outbuf_install_hooks(void) {
    shell_hooks.XXAddStr = XXAddStr;
    shell_hooks.XXClear = XXClear;
    shell_hooks.XXUpdateWin = XXUpdateWin;
}

void XXClear(XXOutputBuffer *out) {
    if (!out)
        return;
    // The next finished line starts the new list. None is made empty here:
    // readers take a missing list for an empty one, and the registration of
    // the window's GUI window drops the list it finds.
    delete out->lines;
    out->lines = nullptr;
    out->len = 0;
    out->line[0] = '\0';
}

void XXAddStr(XXOutputBuffer *out, const char *text, int fCmdWin) {
    if (!out || !text)
        return;
    if (fCmdWin && fHookOn) {
        if (gslistCmd)
            xvt_slist_add_at_elt(gslistCmd, nullptr, text, 0);
        return;
    }
    size_t n = strlen(text);
    if (out->len < 0 || out->len > XX_LINE_MAX - 1)
        out->len = static_cast<int>(strnlen(out->line, XX_LINE_MAX - 1));
    size_t room = static_cast<size_t>(XX_LINE_MAX - out->len);
    if (n < room) {
        memcpy(out->line + out->len, text, n);
        out->len += static_cast<int>(n);
    } else {
        // Whatever does not fit is dropped, and the line ends at the cut.
        if (out->len < XX_LINE_CUT)
            memcpy(out->line + out->len, text, static_cast<size_t>(XX_LINE_CUT - out->len));
        out->len = XX_LINE_CUT + 1;
        out->line[XX_LINE_CUT] = '\n';
    }
    out->line[out->len] = '\0';
    if (out->len > 0 && n > 0 && text[n - 1] == '\n')
        FinishLine(out, fCmdWin);
}

void XXUpdateWin(XXOutputBuffer *out) {
    if (!out || !out->win)
        return;
    // Events are pumped while output arrives: the window may have gone.
    if (!xvt_win_is_valid(out->win))
        return;
    if (AbstractWinIdFXvtWinHandle(out->win) == AWI_TRACE) {
        XXDisplayTrace(out->win, out->lines);
        return;
    }
    WINDOW list = static_cast<WINDOW>(out->listCtrl);
    if (!list || !xvt_win_is_valid(list))
        return;
    static const std::vector<std::string> kNone;
    const std::vector<std::string> &lines = out->lines ? out->lines->lines : kNone;
    xvt_list_suspend(list);
    int items = xvt_list_count_all(list);
    int nLines = static_cast<int>(lines.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX : lines.size());
    int common = items < nLines ? items : nLines;
    // Items are kept up to XVT_CTL_TEXT_MAX - 1 characters, more than a line.
    char buf[XVT_CTL_TEXT_MAX];
    for (int i = 0; i < common; i++) {
        const std::string &line = lines[static_cast<size_t>(i)];
        const char *item = xvt_list_get_elt(list, i, buf, sizeof buf);
        if (item && line == item)
            continue;
        xvt_list_rem(list, i);
        xvt_list_add(list, i, line.c_str());
    }
    for (int i = items - 1; i >= common; i--)
        xvt_list_rem(list, i);
    for (int i = common; i < nLines; i++)
        xvt_list_add(list, -1, lines[static_cast<size_t>(i)].c_str());
    xvt_list_resume(list);
}

SLIST XXAddStrHookOn(void) {
    if (gslistCmd)
        xvt_slist_destroy(gslistCmd);
    gslistCmd = xvt_slist_create();
    fHookOn = true;
    return gslistCmd;
}

SLIST XXAddStrHookOff(void) {
    fHookOn = false;
    if (!gslistCmd)
        return nullptr;
    SLIST copy = xvt_slist_create();
    SLIST_ELT last = nullptr;
    for (SLIST_ELT e = xvt_slist_get_first(gslistCmd); e && copy; e = xvt_slist_get_next(gslistCmd, e)) {
        long data = 0;
        const char *text = xvt_slist_get(gslistCmd, e, &data);
        if (!xvt_slist_add_at_elt(copy, last, text ? text : "", data))
            break;
        last = last ? xvt_slist_get_next(copy, last) : xvt_slist_get_first(copy);
    }
    xvt_slist_destroy(gslistCmd);
    gslistCmd = nullptr;
    return copy;
}

// --- Edit buffers ----------------------------------------------------------------

PEDIT *str2pedit(const char *text) {
    if (!text)
        text = "";
    // Counted in size_t: a body of any number of lines fits the array.
    size_t lines = 1;
    for (const char *p = text; *p; p++)
        lines += *p == '\n';
    PEDIT *edit = static_cast<PEDIT *>(calloc(1, sizeof(PEDIT)));
    char **rgsz = lines < static_cast<size_t>(INT32_MAX) ? static_cast<char **>(calloc(lines + 1, sizeof(char *)))
                                                         : nullptr;
    if (!edit || !rgsz) {
        free(edit);
        free(rgsz);
        UError("cannot allocate memory for edit buffer");
    }
    edit->rgsz = rgsz;
    const char *start = text;
    for (size_t i = 0; i < lines; i++) {
        const char *end = strchr(start, '\n');
        size_t len = end ? static_cast<size_t>(end - start) : strlen(start);
        char *line = static_cast<char *>(malloc(len + 1));
        if (!line) {
            editfree(edit);
            UError("cannot allocate memory for edit buffer");
        }
        memcpy(line, start, len);
        line[len] = '\0';
        rgsz[i] = line;
        edit->cLines = static_cast<int>(i + 1);
        start = end ? end + 1 : start + len;
    }
    return edit;
}

char *pedit2str(const PEDIT *edit) {
    size_t total = 1;
    int n = edit && edit->rgsz ? edit->cLines : 0;
    for (int i = 0; i < n; i++)
        total += (edit->rgsz[i] ? strlen(edit->rgsz[i]) : 0) + 1;
    char *text = static_cast<char *>(malloc(total));
    if (!text)
        return nullptr;
    char *p = text;
    for (int i = 0; i < n; i++) {
        if (i > 0)
            *p++ = '\n';
        if (const char *line = edit->rgsz[i]) {
            size_t len = strlen(line);
            memcpy(p, line, len);
            p += len;
        }
    }
    *p = '\0';
    return text;
}

void editfree(PEDIT *edit) {
    if (!edit)
        return;
    if (edit->rgsz)
        for (int i = 0; i < edit->cLines; i++)
            free(edit->rgsz[i]);
    free(edit->rgsz);
    free(edit);
}

// --- The macro editor's copy -------------------------------------------------------

UDFCopy *getUDFs(void) {
    UDFCopy *head = nullptr;
    UDFCopy **tail = &head;
    for (UDFRec *m = GetUDFList(); m; m = m->next) {
        UDFCopy *c = static_cast<UDFCopy *>(calloc(1, sizeof(UDFCopy)));
        char *body = c ? strdup(m->body ? m->body : "") : nullptr;
        if (!body) {
            free(c);
            freeUDFs(head);
            UError("cannot allocate memory for edit buffer");
        }
        c->name = m->name;
        c->body = body;
        c->fUnchanged = 1;
        *tail = c;
        tail = &c->next;
        try {
            c->edit = str2pedit(body);
        } catch (...) {
            freeUDFs(head);
            throw;
        }
    }
    return head;
}

UDFCopy *freeUDFs(UDFCopy *list) {
    while (list) {
        UDFCopy *next = list->next;
        editfree(list->edit);
        free(list->body);
        if (!list->fUnchanged)
            free(list->name);
        free(list);
        list = next;
    }
    return nullptr;
}

char *RemoveCrLf(char *text) {
    if (!text)
        return nullptr;
    for (char *p = text; *p; p++)
        if (static_cast<signed char>(*p) < 32)
            *p = ' ';
    return text;
}
