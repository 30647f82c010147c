// The mapping of streams to terminal windows, kept consistent both ways: a
// stream's "terminal" name and setting, and what a window learns and does
// when its streams change, when it is renamed and when it closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/hooks.h"
#include "exec/ios.h"
#include "exec/ios_impl.h"
#include "support/output.h"

namespace {

// Two null names do not match, so a stream without a terminal is not taken for one of a window's
// streams.
int same_name(const char *a, const char *b) {
    return a && b && !strcmp(a, b);
}

} // namespace

void ios_notify_terminal(const char *name) {
    if (!name) return;
    exec_hooks.terminal_notify(name, IOS_TERMINAL_MAPPING);
}

// The text belongs to the record and is freed by the next ios_set_terminal on it; a caller that
// needs it longer copies it. Null means either no stream in use or no terminal.
const char *ios_get_terminal(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s ? s->terminal : nullptr;
}

int ios_set_terminal(int n, int kind, const char *name) {
    ios_stream_t *s = ios_open_record(n, kind);
    if (!s) return n;
    char *old = s->terminal;
    // Changed when exactly one of the two names is null, or when both exist and differ. Setting
    // the same name again stores it but notifies no window.
    int changed = (!old != !name) || (old && name && strcmp(old, name));
    // The new copy is made while the old text still exists, since name may point into it; old is
    // freed only at the end, after its window has been told.
    s->terminal = name ? strdup(name) : nullptr;
    // A name that a settings file could not give back is not stored.
    ios_set_resource(n, kind, "terminal", name && !strpbrk(name, "\r\n") ? name : nullptr);
    if (changed) {
        ios_notify_terminal(s->terminal);
        ios_notify_terminal(old);
    }
    free(old);
    return n;
}

// Only a stream without a host descriptor makes the answer 1, as the window is then its sole end.
int ios_terminal_has_mapped_streams(const char *name) {
    if (!name) return 0;
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++) {
        int len = ios_table_length(kind);
        for (int n = 0; n < len; n++) {
            ios_stream_t *s = ios_open_record(n, kind);
            if (s && same_name(s->terminal, name)) {
                if (s->fd == -1) return 1;
                break;
            }
        }
    }
    return 0;
}

void ios_terminal_close_mapped_streams(const char *name) {
    if (!name) return;
    std::string window = name; // the name may be a stream's own text
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++) {
        // The commands run here may change the table: look each number up again.
        for (int n = 0; n < ios_table_length(kind); n++) {
            ios_stream_t *s = ios_open_record(n, kind);
            if (!s || !same_name(s->terminal, window.c_str())) continue;
            // An FSS stream is disabled but stays open and keeps its terminal name; a stream with
            // a host descriptor goes on with its file and loses only the window; one that had
            // nothing but the window is closed.
            if (kind == IOS_FSS) {
                s->enabled = 0;
                ios_set_bool_resource(n, kind, "enabled", 0);
                WriteMsg("FSS stream %d disabled.\n", n);
            } else if (s->fd != -1) {
                ios_set_terminal(n, kind, nullptr);
            } else if (kind == IOS_FIO) {
                char cmd[32];
                snprintf(cmd, sizeof cmd, "ios_close %d", n);
                exec_hooks.command_input(cmd);
            } else {
                // The stream command closes FIO streams only.
                ios_close(n, kind, nullptr, nullptr);
            }
        }
    }
}

void ios_streams_update_terminal_name(const char *name, const char *old) {
    if (!old || !*old) return;
    // Copied because old may be the text of a stream's own record, which ios_set_terminal frees at
    // the first match while the loop still has to compare the rest.
    std::string previous = old;
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++)
        for (int n = 0; n < ios_table_length(kind); n++) {
            ios_stream_t *s = ios_open_record(n, kind);
            if (s && same_name(s->terminal, previous.c_str())) ios_set_terminal(n, kind, name);
        }
}

void ios_terminal_get_mapped_streams(const char *name, char *buffer, int size) {
    if (!name || !buffer || size <= 0) return;
    std::string list;
    size_t total = 0;
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++) {
        int len = ios_table_length(kind);
        for (int n = 0; n < len; n++) {
            ios_stream_t *s = ios_open_record(n, kind);
            if (!s || !same_name(s->terminal, name)) continue;
            std::string entry =
                std::string(ios_get_type_name(kind)) + " " + std::to_string(n) + ",";
            total += entry.size();
            // total also counts entries left out, so after the first that does not fit no later
            // one is added. With size 13 and two entries of 6 characters, total reaches 12 and
            // both stay; without the last comma, 11 characters and the terminating null are
            // copied.
            if (total < static_cast<size_t>(size)) list += entry;
        }
    }
    if (!list.empty()) list.pop_back();
    // With no match this writes just the terminating null, so the buffer holds a valid string.
    memcpy(buffer, list.c_str(), list.size() + 1);
}

int ios_has_unmapped_streams(void) {
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++) {
        int len = ios_table_length(kind);
        for (int n = 0; n < len; n++) {
            ios_stream_t *s = ios_open_record(n, kind);
            if (s && !s->terminal) return 1;
        }
    }
    return 0;
}

// Changes the names in the record alone: unlike ios_set_terminal, it stores no setting and
// notifies no window. A null argument leaves that name as it is.
int ios_register_stream_mappings(int n, int kind, const char *terminal, const char *file) {
    ios_stream_t *s = ios_open_record(n, kind);
    if (!s) return n;
    if (terminal && !same_name(s->terminal, terminal)) {
        char *copy = strdup(terminal);
        free(s->terminal);
        s->terminal = copy;
    }
    if (file && !same_name(s->file, file)) {
        char *copy = strdup(file);
        free(s->file);
        s->file = copy;
    }
    return n;
}
