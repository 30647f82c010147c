// Clipboard text over the toolkit's clipboard calls, with the joining and
// trimming rules of the windows that copy and paste lines.
#include "gui/shell/clipboard.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/shell/notify.h"

namespace {

void Error(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

// The blank is not in the set, so clipboard_trim keeps blanks at the end of a text.
bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\r'; }

int Put(const std::vector<const char *> &lines, int fNewline, int fNoLastNewline) {
    if (!xvt_cb_open(true)) {
        Error("error opening clipboard");
        return -1;
    }
    size_t length = 0;
    // Counts a newline for every line, even the last one that may be left out; j below holds the
    // true length. For "ab" and "c" with both flags set, 5 bytes are reserved and 4 are put.
    for (const char *line : lines)
        length += strlen(line) + (fNewline ? 1 : 0);
    char *data = xvt_cb_alloc_data((long)length);
    if (!data) {
        Error("cannot allocate clipboard memory");
        // Once the clipboard is open, each way out has to close it again.
        xvt_cb_close();
        return -1;
    }
    size_t j = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        size_t n = strlen(lines[i]);
        memcpy(data + j, lines[i], n);
        j += n;
        if (fNewline && !(fNoLastNewline && i + 1 == lines.size()))
            data[j++] = '\n';
    }
    bool ok = xvt_cb_put_data(CB_TEXT, nullptr, (long)j, data);
    if (!ok)
        Error("error putting text onto clipboard");
    xvt_cb_free_data();
    if (!xvt_cb_close()) {
        Error("error closing clipboard");
        return -1;
    }
    return ok ? (int)j : -1;
}

}  // namespace

int clipboard_put_text(const char *const *lines, int fNewline, int fNoLastNewline) {
    std::vector<const char *> all;
    for (const char *const *p = lines; p && *p; p++)
        all.push_back(*p);
    return Put(all, fNewline, fNoLastNewline);
}

int clipboard_put_slist(SLIST lines, int fNewline, int fNoLastNewline) {
    std::vector<const char *> all;
    for (SLIST_ELT e = xvt_slist_get_first(lines); e; e = xvt_slist_get_next(lines, e)) {
        const char *text = xvt_slist_get(lines, e, nullptr);
        // A null element counts as an empty line, so the number of lines is kept.
        all.push_back(text ? text : "");
    }
    return Put(all, fNewline, fNoLastNewline);
}

long clipboard_trim(char *text, long n) {
    if (!text)
        return 0;
    if (n < 0)
        n = 0;
    while (n > 0 && IsSpace(text[n - 1]))
        n--;
    // Writes at text[n], so the buffer needs n + 1 bytes. "a", tab, "b", newline with n = 4
    // becomes "a b" and returns 3.
    text[n] = '\0';
    for (long i = 0; i < n; i++)
        if (IsSpace(text[i]))
            text[i] = ' ';
    return n;
}

char *clipboard_get_text_data(int fTrim) {
    if (!xvt_cb_open(false)) {
        Error("error opening clipboard");
        return nullptr;
    }
    long size = 0;
    char *data = xvt_cb_get_data(CB_TEXT, nullptr, &size);
    char *text = nullptr;
    if (data && size >= 0) {
        // Another client's text ends at its first NUL.
        const void *nul = memchr(data, '\0', (size_t)size);
        size_t n = nul ? (size_t)(static_cast<const char *>(nul) - data) : (size_t)size;
        text = static_cast<char *>(malloc(n + 1));
        if (!text) {
            Error("Cannot allocate memory for clipboard input");
        } else {
            // The copy is made while the clipboard is still open; the result no longer depends on
            // the toolkit's data.
            memcpy(text, data, n);
            text[n] = '\0';
            if (fTrim)
                clipboard_trim(text, (long)n);
        }
    }
    // A failed close is reported, but the text already copied is still returned.
    if (!xvt_cb_close())
        Error("error closing clipboard");
    return text;
}

// Matches the malloc in clipboard_get_text_data; null is allowed.
void clipboard_free_gotten_data(char *text) { free(text); }
