// The stream administration: the stream tables of the three kinds, the
// per-stream settings, opening, closing, resetting and releasing of streams,
// and the directories of the target program's file system.
#include "exec/ios.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp.h"
#include "exec/fss.h"
#include "exec/hooks.h"
#include "exec/ios_confine.h"
#include "exec/ios_host.h"
#include "exec/ios_impl.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "support/path.h"
#include "support/res.h"
#include "support/sys.h"
#include "support/vct.h"
#include "target/adr.h"

namespace {

// Keeps one table of stream records for each kind, indexed by stream number. An opening takes the
// lowest number not in use, and ios_stream_setup fills its record from the arguments and the
// stored settings. Closing writes the settings back but leaves the record in its slot, so the
// number can be used again; ios_free_all releases the records. Settings are read under a one-shot
// name first and then under a per-application name, and for file-system streams that second name
// can depend on the record's current file, so the order of assignments matters.
vct_t *vrgTables[3];
// These three texts are heap copies owned here. The getters hand out the pointers themselves, so a
// pointer from a getter dies when its text is next replaced.
char *vszRootDir = nullptr;
char *vszResetDir = nullptr;
char *vszCwd = nullptr;
int vRootDrive = 'A';
// One flag for each kind: a request was interrupted and has to be taken up again before the next
// run. Initialising and resetting clear it.
int vfRestart[3];
int vfFirstInit = 1;

const char *const kKindNames[3] = {"FIO", "FSS", "DIO"};

int good_kind(int kind) {
    return kind >= IOS_FIO && kind <= IOS_DIO;
}

// *slot := a copy of text (null clears).
void replace_text(char **slot, const char *text) {
    // The copy is made before the old text is freed, so text may point into the very text being
    // replaced.
    char *copy = text ? strdup(text) : nullptr;
    free(*slot);
    *slot = copy;
}

// --- setting names -----------------------------------------------------------

// A name the target program chose, as a part of a setting name: control
// characters and '%' as %XX, so that no line end can enter "qpk.ini".
std::string escaped(const char *text) {
    std::string out;
    // Bytes are read as unsigned; as signed chars, those from 0x80 up would be negative and be
    // escaped as control characters.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        // The percent sign is escaped too, so that different names stay different: a line feed
        // becomes "%0A", while a name that really holds "%0A" becomes "%250A".
        if (*p < 0x20 || *p == 0x7F || *p == '%') {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", *p);
            out += hex;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

// Stream 3 of kind FIO with key "file" gives "#FIO3_file". The kind indexes kKindNames unchecked,
// so callers check it first.
std::string oneshot_name(int n, int kind, const char *key) {
    return std::string("#") + kKindNames[kind] + std::to_string(n) + "_" + key;
}

std::string app_name(int n, int kind, const char *key) {
    ios_stream_t *s = ios_record(n, kind);
    std::string part;
    // A file-system stream that the debugger did not open is named by its file, so its settings
    // follow the file whatever number the stream gets. Other streams are named by kind and number,
    // such as "DIO2".
    if (kind == IOS_FSS && s && s->file && !s->opened_by_qpk)
        part = escaped(s->file);
    else
        part = kKindNames[kind] + std::to_string(n);
    std::string name = std::string(GetRes("load_application_file")) + "&" + part + "&" + key;
    // Colons are replaced in the whole name, the program's path and the stream's file included:
    // program "a:b" with DIO stream 2 and key "flags" gives "aXb&DIO2&flags".
    for (char &c : name)
        if (c == ':') c = 'X';
    return name;
}

int names_ok(int n, int kind, const char *key) {
    return n >= 0 && good_kind(kind) && key && *key;
}

// Called once an opening has succeeded, so that these one-shot values serve a single opening and
// do not reach the next stream with the same number.
void delete_oneshot_names(int n, int kind) {
    for (const char *key : {"enabled", "file", "terminal"})
        DeleteRes(oneshot_name(n, kind, key).c_str());
}

// --- records -----------------------------------------------------------------

void free_record(ios_stream_t *s) {
    // Closes no descriptor, so an open stream has to go through ios_close first. The info pointer
    // is released with free and must therefore come from malloc or be null.
    if (!s) return;
    free(s->terminal);
    free(s->file);
    free(s->info);
    free(s);
}

int first_free(int kind) {
    int len = ios_table_length(kind);
    for (int n = 0; n < len; n++) {
        ios_stream_t *s = ios_record(n, kind);
        // Both an empty slot and a closed record count as free. With 0 and 2 open and 1 closed the
        // answer is 1; with all three open it is 3, the next new slot.
        if (!s || !s->in_use) return n;
    }
    return len;
}

// Closes a descriptor the stream owned; the errno of the close, 0 when it
// succeeded.
int close_owned(int fd) {
    // A successful call need not touch errno, so a stale value would look like a failed close.
    errno = 0;
    vIosHost.close(fd);
    return errno;
}

// --- probe points of a closed FIO stream ---------------------------------------

// The stream number of a stream command "ios_read n,..." or "ios_write
// n,...", -1 when the text is none.
int stream_of_command(const char *text) {
    const char *blank = strchr(text, ' ');
    if (!blank) return -1;
    size_t word = static_cast<size_t>(blank - text);
    // Length and text are tested together so that only the whole word matches: "ios_reader 3,x"
    // has a word of ten characters and is refused.
    if (!((word == 8 && !strncmp(text, "ios_read", 8)) ||
          (word == 9 && !strncmp(text, "ios_write", 9))))
        return -1;
    const char *comma = strchr(blank + 1, ',');
    if (!comma) return -1;
    std::string number(blank + 1, comma);
    char *end = nullptr;
    long value = strtol(number.c_str(), &end, 10);
    // "ios_read 3,buf" yields the digits "3" and so 3; "ios_read x,buf" stops at the x and yields
    // -1. The test for an empty number is needed because strtol on an empty text also ends at the
    // terminator.
    if (number.empty() || *end || value < 0 || value > IOS_MAX_STREAMS) return -1;
    return static_cast<int>(value);
}

// Enumeration callback; data points to the number of the stream being closed. The option texts it
// fetches are owned here and have to be freed.
int32_t disable_probe_point(bp_breakpoint_t *bp, void *data) {
    int n = *static_cast<int *>(data);
    if (!bp_breakpoint_get_bool_option(bp, "probe_point")) return 0;
    char *fio = bp_breakpoint_get_option(bp, "fio");
    if (fio && stream_of_command(fio) == n) {
        char *number = bp_breakpoint_get_option(bp, "number");
        // For breakpoint 5 the command is "break set 5, enabled=false". It goes through the
        // interpreter hook, so it can change state that the caller holds pointers to; with the
        // default hook nothing happens.
        std::string cmd = "break set " + std::string(number ? number : "") + ", enabled=false";
        free(number);
        exec_hooks.command_input(cmd.c_str());
    }
    free(fio);
    return 0;
}

void disable_probe_points(int n) {
    if (v && v->bpAdmin) bp_admin_enumerate_breakpoints(v->bpAdmin, disable_probe_point, &n);
}

// Stores a setting whose value came from outside: one that a settings file
// could not give back (a line end) is not kept.
void store_text(int n, int kind, const char *key, const char *text) {
    // A null text makes ios_set_resource delete the entry, so a refused value also removes the one
    // stored earlier. The record itself keeps its text.
    if (text && strpbrk(text, "\r\n")) text = nullptr;
    ios_set_resource(n, kind, key, text);
}

void rewind_table(int kind) {
    int len = ios_table_length(kind);
    for (int n = 0; n < len; n++) {
        ios_stream_t *s = ios_open_record(n, kind);
        if (!s) continue;
        // The flags must be exactly 0: a read-only stream that also carries a non-blocking or
        // binary bit keeps its position. Redirection descriptors are rewound whatever the stream's
        // flags.
        if (s->fd >= 0 && s->opened_by_qpk && s->flags == 0) vIosHost.lseek(s->fd, 0, SEEK_SET);
        for (int fd : s->redirect_fd)
            if (fd >= 0) vIosHost.lseek(fd, 0, SEEK_SET);
    }
    vfRestart[kind] = 0;
}

int32_t is_fss_service_point(bp_breakpoint_t *bp, void *found) {
    // Tells the breakpoint of the file-system service from others that may stand at the same
    // address.
    if (bp_breakpoint_has_matching_options(bp, "internal=FSS")) {
        *static_cast<int *>(found) = 1;
        return 1;
    }
    return 0;
}

} // namespace

// --- shared with the other stream modules --------------------------------------

int ios_table_length(int kind) {
    // A bad kind has length 0, so loops over its numbers end at once.
    return good_kind(kind) ? vct_size(vrgTables[kind]) : 0;
}

// Also finds records of closed streams, which settings and reuse need; ios_open_record answers
// only for streams in use. The range is checked before the cast, since a negative number would
// turn into a huge index.
ios_stream_t *ios_record(int n, int kind) {
    if (n < 0 || !good_kind(kind) || n >= ios_table_length(kind)) return nullptr;
    return static_cast<ios_stream_t *>(vct_get(vrgTables[kind], static_cast<unsigned>(n)));
}

ios_stream_t *ios_open_record(int n, int kind) {
    ios_stream_t *s = ios_record(n, kind);
    return s && s->in_use ? s : nullptr;
}

ios_stream_t *ios_record_create(int n, int kind) {
    if (n < 0 || n >= IOS_MAX_STREAMS || !good_kind(kind)) return nullptr;
    ios_stream_t *s = ios_record(n, kind);
    // An existing record comes back unchanged, even one in use; only a new one gets the initial
    // values below.
    if (s) return s;
    if (!vrgTables[kind] && !(vrgTables[kind] = vct_new(0))) return nullptr;
    s = static_cast<ios_stream_t *>(calloc(1, sizeof *s));
    if (!s) return nullptr;
    // Zero is a valid descriptor and a valid stream number, so the zeros from calloc cannot stand
    // for "none" here.
    s->fd = -1;
    s->redirect_stream[0] = s->redirect_stream[1] = -1;
    s->redirect_fd[0] = s->redirect_fd[1] = -1;
    // On failure the table holds no reference to the record, so it has to be freed here.
    if (vct_set(vrgTables[kind], static_cast<unsigned>(n), s) != 0) {
        free(s);
        return nullptr;
    }
    return s;
}

ios_stream_t *ios_stream_setup(int n, int kind, const char *terminal, const char *file, int fd,
                               int flags) {
    ios_stream_t *s = ios_record_create(n, kind);
    if (!s) return nullptr;
    // The file and who opened the stream decide the setting names of an FSS
    // stream: a name left from the record's last use must not.
    s->opened_by_qpk = kind != IOS_FSS;
    // The arguments may be the record's own texts.
    std::string givenFile = file && *file ? file : "";
    std::string givenTerminal = terminal ? terminal : "";
    replace_text(&s->file, nullptr);
    // Read while the record has no file, so a file-system stream's name is built from its number,
    // as in "prog&FSS2&file". Once the file is set, the later lookups use the file's name instead,
    // as in "prog&data.txt&terminal".
    const char *setting = ios_get_resource(n, kind, "file");
    replace_text(&s->file, !givenFile.empty() ? givenFile.c_str() : *setting ? setting : nullptr);
    setting = ios_get_resource(n, kind, "terminal");
    // Unlike the file, an empty terminal name counts as given and overrides the setting; only null
    // falls back to it.
    replace_text(&s->terminal, terminal ? givenTerminal.c_str() : *setting ? setting : nullptr);
    s->fd = fd;
    s->flags = flags;
    // Unset flags are -1, which has every bit set, so they must be excluded before the binary bit
    // is tested.
    s->binary = flags != -1 && (flags & IOS_FLAG_BINARY) ? 1 : 0;
    s->wrap_around = ios_get_bool_resource(n, kind, "wrap_around");
    s->in_use = 1;
    s->enabled = 1;
    // A missing setting would read as false and disable the stream, so the default of enabled
    // gives way only to a setting that has text.
    if (*ios_get_resource(n, kind, "enabled"))
        s->enabled = ios_get_bool_resource(n, kind, "enabled");
    return s;
}

int ios_host_open_flags(int flags) {
    static const struct {
        int stream, host;
    } kBits[] = {
        {0x04, O_NONBLOCK}, {0x08, O_APPEND},   {0x10, O_SYNC},
        {0x40, O_DSYNC},    {0x80, O_NONBLOCK}, {0x100, O_CREAT},
        {0x200, O_TRUNC},   {0x400, O_EXCL},    {0x800, O_NOCTTY},
    };
    // The access mode is a number, not a set of bits, and both 2 and 3 give read/write. Flags
    // 0x301, for example, become O_WRONLY, O_CREAT and O_TRUNC; bits not in the table, such as the
    // binary one, are dropped.
    int access = flags & 3;
    int host = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
    for (const auto &bit : kBits)
        if (flags & bit.stream) host |= bit.host;
    return host;
}

int ios_host_open(int kind, const char *path, int flags) {
    errno = 0;
    int host = ios_host_open_flags(flags);
    // Opened without blocking, so that a FIFO with nobody at its other end
    // fails (writing) or opens (reading) at once instead of holding the
    // debugger in the open, where no Ctrl-C reaches; the stream then gets
    // the blocking I/O it asked for.
    int fd = kind == IOS_FSS ? ios_confined_open(path, host | O_NONBLOCK, 0600)
                             : vIosHost.open(path, host | O_NONBLOCK, 0600);
    // Blocking is restored only when the caller's flags did not ask for O_NONBLOCK, so a stream
    // opened with 0x80 stays non-blocking.
    if (fd >= 0 && !(host & O_NONBLOCK)) {
        // The fcntl calls may change errno; the caller gets it back as the open left it.
        int saved = errno;
        int fl = fcntl(fd, F_GETFL);
        if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
        errno = saved;
    }
    return fd;
}

// --- settings ------------------------------------------------------------------

const char *ios_get_resource(int n, int kind, const char *key) {
    if (!names_ok(n, kind, key)) return "";
    const char *value = GetRes(oneshot_name(n, kind, key).c_str());
    // An empty one-shot value counts as none and falls through to the per-application value.
    // Callers rely on getting "" rather than null, as they read the first character untested.
    if (*value) return value;
    return GetRes(app_name(n, kind, key).c_str());
}

int ios_get_int_resource(int n, int kind, const char *key) {
    const char *value = ios_get_resource(n, kind, key);
    // Text that is not a number yields 0, not -1, and a stored "-1" cannot be told from a missing
    // setting.
    return *value ? static_cast<int>(strtol(value, nullptr, 10)) : -1;
}

int ios_get_bool_resource(int n, int kind, const char *key) {
    const char *value = ios_get_resource(n, kind, key);
    // Just these two spellings are true; "True" and "1" read as false.
    return !strcmp(value, "TRUE") || !strcmp(value, "true");
}

int ios_set_resource(int n, int kind, const char *key, const char *text) {
    // Writes go to the per-application name alone, so a one-shot value still present hides what
    // was just stored. The stream number is returned even when nothing was written.
    if (!names_ok(n, kind, key)) return n;
    if (text)
        SetRes(app_name(n, kind, key).c_str(), text);
    else
        DeleteRes(app_name(n, kind, key).c_str());
    return n;
}

int ios_set_int_resource(int n, int kind, const char *key, int value) {
    return ios_set_resource(n, kind, key, std::to_string(value).c_str());
}

int ios_set_bool_resource(int n, int kind, const char *key, int flag) {
    return ios_set_resource(n, kind, key, flag ? "TRUE" : "FALSE");
}

int ios_delete_resource(int n, int kind, const char *key) {
    return ios_set_resource(n, kind, key, nullptr);
}

// --- opening -------------------------------------------------------------------

void ios_init_admin(const char *root) {
    // The first call clears the table pointers, so it has to come before any stream is created;
    // later calls keep the tables and their streams.
    if (vfFirstInit) {
        vfFirstInit = 0;
        for (vct_t *&t : vrgTables)
            t = nullptr;
    }
    if (root && !*root) root = nullptr;
    for (int &f : vfRestart)
        f = 0;
    vRootDrive = GetDrive();
    // A relative root is taken from the current directory now: the host's
    // current directory moves while the target's requests are served.
    char *absolute = nullptr;
    // If the current directory or the joined path cannot be had, the root is used as it was given.
    if (root && root[0] != '/') {
        char *cwd = GetDirectory();
        absolute = cwd ? catpath(cwd, root) : nullptr;
        free(cwd);
        if (absolute) root = absolute;
    }
    // The root is copied before absolute is freed below, as it may point into that text.
    replace_text(&vszRootDir, root);
    if (root) {
        replace_text(&vszResetDir, root);
    } else {
        free(vszResetDir);
        // Without a root the target resets to the host's current directory. GetDirectory's text is
        // taken over as it is, not copied, which is why the old one is freed by hand.
        vszResetDir = GetDirectory();
    }
    replace_text(&vszCwd, vszResetDir);
    free(absolute);
    for (vct_t *&t : vrgTables)
        if (!t) t = vct_new(0);
}

int ios_wopen(int kind, const char *name) {
    if (!name || !good_kind(kind)) return -1;
    int n = first_free(kind);
    // Flags 0 make any file attached below open read-only.
    ios_stream_t *s = ios_stream_setup(n, kind, name, nullptr, -1, 0);
    if (!s) return -1;
    ios_notify_terminal(name);
    // Both values are copied, because the calls below write settings and a pointer into them might
    // not survive.
    std::string file = ios_get_resource(n, kind, "file");
    std::string terminal = ios_get_resource(n, kind, "terminal");
    replace_text(&s->file, file.empty() ? nullptr : file.c_str());
    // Stores the file under the per-application name, so a file given by a one-shot setting
    // outlasts the deletion at the end.
    store_text(n, kind, "file", s->file);
    if (s->file && s->fd < 0) {
        int flags = s->flags == -1 ? 2 : s->flags;
        // A file that cannot be opened does not fail the call: the descriptor stays -1 and the
        // stream keeps its terminal window.
        s->fd = ios_host_open(kind, s->file, flags & ~IOS_FLAG_BINARY);
    }
    std::string mapped = name;
    // For file-system streams a terminal from the settings takes precedence over the name passed
    // in.
    if (kind == IOS_FSS && !terminal.empty()) mapped = terminal;
    ios_set_terminal(n, kind, mapped.c_str());
    delete_oneshot_names(n, kind);
    return n;
}

int ios_open(int kind, const char *path, int flags, int *fdOut, int *error) {
    int scratch;
    if (!error) error = &scratch;
    if (!good_kind(kind)) {
        *error = EINVAL;
        return -1;
    }
    int fd = -1;
    if (path && *path) {
        // The host file is opened before a number is taken, so a failure leaves no record behind
        // and keeps the one-shot settings for another try. An empty path skips this and gives a
        // stream with descriptor -1.
        fd = ios_host_open(kind, path, flags & ~IOS_FLAG_BINARY);
        if (fd < 0) {
            *error = errno;
            return -1;
        }
    }
    int n = first_free(kind);
    ios_stream_t *s = ios_stream_setup(n, kind, nullptr, path, fd, flags);
    if (!s) {
        // No record took over the descriptor, so it would leak if it were not closed here.
        if (fd >= 0) vIosHost.close(fd);
        *error = ENOENT;
        return -1;
    }
    ios_notify_terminal(s->terminal);
    if (fdOut) *fdOut = fd;
    *error = 0;
    delete_oneshot_names(n, kind);
    return n;
}

int ios_get_stream_number_from_file(const char *path) {
    if (!path) return -1;
    int len = ios_table_length(IOS_FIO);
    for (int n = 0; n < len; n++) {
        ios_stream_t *s = ios_open_record(n, IOS_FIO);
        // Paths are compared as text: "a" and "./a" count as different files and get separate
        // streams.
        if (s && s->file && !strcmp(s->file, path)) return n;
    }
    // Read/write without the create bit, so the file must already exist.
    int fd = ios_host_open(IOS_FIO, path, 2);
    if (fd < 0) return -1;
    int n = first_free(IOS_FIO);
    ios_stream_t *s = ios_stream_setup(n, IOS_FIO, nullptr, path, fd, 2);
    if (!s) {
        vIosHost.close(fd);
        return -1;
    }
    ios_notify_terminal(s->terminal);
    delete_oneshot_names(n, IOS_FIO);
    return n;
}

int ios_open_file(int n, int kind, const char *path, int *error) {
    int scratch;
    if (!error) error = &scratch;
    if (!path || !*path) return -1;
    // Makes a record if the number has none but does not mark it in use, so accessors that need an
    // open stream still find nothing.
    ios_stream_t *s = ios_record_create(n, kind);
    if (!s) {
        *error = ENOMEM;
        return -1;
    }
    if (s->flags == -1) s->flags = 2;
    s->binary = s->flags & IOS_FLAG_BINARY ? 1 : 0;
    int fd = ios_host_open(kind, path, s->flags & ~IOS_FLAG_BINARY);
    *error = fd < 0 ? errno : 0;
    s->opened_by_qpk = 1;
    // The descriptor is not stored in the record; the caller owns it and may hand it over with
    // ios_set_host_file_descr.
    return fd;
}

// --- closing, resetting, releasing -------------------------------------------------

int ios_close(int n, int kind, int *fdOut, int *error) {
    int scratchFd, scratchError;
    if (!fdOut) fdOut = &scratchFd;
    if (!error) error = &scratchError;
    ios_stream_t *s = ios_open_record(n, kind);
    if (!s) {
        *error = EBADF;
        *fdOut = -1;
        return -1;
    }
    *error = 0;
    // The stream owns its redirection descriptors, so they end with it. The final result and
    // *error come from the stream's own descriptor alone.
    for (int &fd : s->redirect_fd) {
        if (fd >= 0) *error = close_owned(fd);
        fd = -1;
    }
    int result = 0;
    *fdOut = s->fd;
    if (s->fd >= 0) {
        // Linux has released the descriptor whatever close answers: it
        // is never closed again.
        *error = close_owned(s->fd);
        result = *error ? -1 : 0;
    } else {
        *error = 0;
    }
    if (kind == IOS_FIO) disable_probe_points(n);
    // The record may have moved meanwhile (a command of a probe point).
    s = ios_record(n, kind);
    if (!s) return result;
    // The record stays in the table with its file and terminal; clearing this flag is what lets
    // first_free give the number out again.
    s->in_use = 0;
    s->fd = -1;
    s->redirect_stream[0] = s->redirect_stream[1] = -1;
    // Setting names are built through ios_record, which still finds the closed record, so a
    // file-system stream's values go under its file. ios_stream_setup reads these back at the next
    // opening, except the flags.
    ios_set_bool_resource(n, kind, "enabled", s->enabled);
    store_text(n, kind, "file", s->file);
    store_text(n, kind, "terminal", s->terminal);
    ios_set_int_resource(n, kind, "flags", s->flags);
    ios_set_bool_resource(n, kind, "wrap_around", s->wrap_around);
    ios_notify_terminal(s->terminal);
    return result;
}

int ios_close_file(int n, int kind, int *error) {
    int scratch;
    if (!error) error = &scratch;
    ios_stream_t *s = ios_record(n, kind);
    if (!s) return -1;
    // Nothing to close is a success, and *error is then left as it was. Unlike ios_close, the
    // stream remains in use.
    if (s->fd < 0) return 0;
    *error = close_owned(s->fd);
    // Released whatever close answered: a later close must not hit a
    // descriptor that another file has been given meanwhile.
    s->fd = -1;
    return *error ? -1 : 0;
}

int ios_rewind(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    if (!s || s->fd < 0) return -1;
    return static_cast<int>(vIosHost.lseek(s->fd, 0, SEEK_SET));
}

void ios_reset(void) {
    rewind_table(IOS_FIO);
    // Runs before the file-system table is rewound, so the rewind sees only the streams this
    // leaves open.
    ResetFss();
    rewind_table(IOS_FSS);
    rewind_table(IOS_DIO);
    replace_text(&vszCwd, vszResetDir);
}

void ios_restart_aborted_IOS_call(int *cont) {
    *cont = 1;
    if (!vfRestart[IOS_FSS]) return;
    // Cleared before the request is served: if DoFss is interrupted and signals again, that new
    // signal must not be wiped out.
    vfRestart[IOS_FSS] = 0;
    int found = 0;
    // The request is taken up only if the program counter still stands on the file-system service
    // breakpoint. If it was moved meanwhile, the request is dropped and the run goes on.
    if (v && v->bpAdmin)
        bp_admin_enumerate_breakpoints_at_address(v->bpAdmin, address_tFADRT(v->adrPC),
                                                  is_fss_service_point, &found);
    if (found) DoFss(cont);
}

void ios_free_all(void) {
    for (int kind = IOS_FIO; kind <= IOS_DIO; kind++) {
        int len = ios_table_length(kind);
        for (int n = 0; n < len; n++) {
            // Closing also saves the stream's settings. It can run commands, so the record is
            // looked up again for the freeing instead of being kept in a pointer.
            if (ios_open_record(n, kind)) ios_close(n, kind, nullptr, nullptr);
            free_record(ios_record(n, kind));
            // Empties the slot so that no pointer to the freed record remains; the table itself is
            // kept for later openings.
            vct_set(vrgTables[kind], static_cast<unsigned>(n), nullptr);
        }
    }
}

// --- accessors -------------------------------------------------------------------

const char *ios_get_type_name(int kind) {
    return good_kind(kind) ? kKindNames[kind] : "";
}

int ios_stream_is_created(int n, int kind) {
    ios_stream_t *s = ios_record(n, kind);
    return s ? s->in_use : 0;
}

int ios_stream_is_enabled(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s ? s->enabled : 0;
}

int ios_stream_set_enabled(int n, int kind, int flag) {
    ios_stream_t *s = ios_open_record(n, kind);
    if (s) {
        s->enabled = flag ? 1 : 0;
        // Stored at once, whereas changes to the flags and the wrap-around option reach the
        // settings only when the stream is closed.
        ios_set_bool_resource(n, kind, "enabled", s->enabled);
    }
    return n;
}

int ios_get_host_file_descr(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s ? s->fd : -1;
}

int ios_set_host_file_descr(int n, int kind, int fd) {
    ios_stream_t *s = ios_open_record(n, kind);
    // The previous descriptor is not closed; a caller that replaces it must have dealt with it.
    if (s) s->fd = fd;
    return n;
}

const char *ios_get_file_name(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s ? s->file : nullptr;
}

int ios_set_file_name(int n, int kind, const char *name) {
    ios_stream_t *s = ios_open_record(n, kind);
    if (s) {
        // The record changes first, so a file-system stream named by its file stores the setting
        // under the new name, not the old one.
        replace_text(&s->file, name);
        store_text(n, kind, "file", s->file);
    }
    return n;
}

int ios_get_flags(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s ? s->flags : 0;
}

int ios_set_flags(int n, int kind, int flags) {
    ios_stream_t *s = ios_open_record(n, kind);
    // The binary field does not follow; it is worked out from the flags in ios_stream_setup and
    // ios_open_file.
    if (s) s->flags = flags;
    return n;
}

int ios_is_binary(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s ? s->binary : 0;
}

int ios_stream_set_wrap_around_option(int n, int kind, int flag) {
    ios_stream_t *s = ios_open_record(n, kind);
    if (s) s->wrap_around = flag ? 1 : 0;
    return n;
}

int ios_opened_by_qpk(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s ? s->opened_by_qpk : 0;
}

int ios_set_opened_by_qpk(int n, int kind, int flag) {
    ios_stream_t *s = ios_open_record(n, kind);
    // For a file-system stream with a file this also switches its setting names between the file
    // and the stream number.
    if (s) s->opened_by_qpk = flag ? 1 : 0;
    return n;
}

void *ios_get_stream_info(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s ? s->info : nullptr;
}

int ios_set_stream_info(int n, int kind, void *info) {
    ios_stream_t *s = ios_record(n, kind);
    // Works on a closed record as well. The record takes ownership, but the former pointer is not
    // freed here.
    if (s) s->info = info;
    return n;
}

int ios_get_streams_count(int kind) {
    int count = 0, len = ios_table_length(kind);
    for (int n = 0; n < len; n++)
        count += ios_open_record(n, kind) != nullptr;
    return count;
}

int ios_get_active_streams_count(int kind) {
    int count = 0, len = ios_table_length(kind);
    for (int n = 0; n < len; n++) {
        ios_stream_t *s = ios_open_record(n, kind);
        count += s && s->enabled;
    }
    return count;
}

int ios_get_maximum_used_stream_number(int kind) {
    // An exclusive bound, not the highest number: with records 0 to 4 it is at least 5, and closed
    // streams count too.
    return ios_table_length(kind);
}

void ios_signal_need_to_restart_ios_call(int kind) {
    if (good_kind(kind)) vfRestart[kind] = 1;
}

void ios_remove_need_to_restart_ios_call(int kind) {
    if (good_kind(kind)) vfRestart[kind] = 0;
}

int ios_have_to_restart_aborted_ios_call(int kind) {
    return good_kind(kind) ? vfRestart[kind] : 0;
}

int ios_map_error(int code) {
    // Codes 0, 2, 3 and 4 pass unchanged and others collapse to 1, so 9 becomes 1.
    return code == 0 || code == 2 || code == 3 || code == 4 ? code : 1;
}

const char *ios_get_error_message(int err) {
    static const struct {
        int err;
        const char *text;
    } kTexts[] = {
        {EPERM, "Operation not permitted"},
        {ENOENT, "No such file or directory"},
        {ESRCH, "No such process"},
        {EINTR, "Interrupted system call"},
        {EIO, "I/O error"},
        {ENXIO, "No such device or address"},
        {E2BIG, "Arg list too long"},
        {ENOEXEC, "Exec format error"},
        {EBADF, "Bad file number"},
        {ECHILD, "No child processes"},
        {EAGAIN, "Try again"},
        {ENOMEM, "Out of memory"},
        {EACCES, "Permission denied"},
        {EFAULT, "Bad address"},
        {EBUSY, "Device or resource busy"},
        {EEXIST, "File exists"},
        {EXDEV, "Cross-device link"},
        {ENODEV, "No such device"},
        {ENOTDIR, "Not a directory"},
        {EISDIR, "Is a directory"},
        {EINVAL, "Invalid argument"},
        {ENFILE, "File table overflow"},
        {EMFILE, "Too many open files"},
        {ENOTTY, "Not a typewriter"},
        {EFBIG, "File too large"},
        {ENOSPC, "No space left on device"},
        {ESPIPE, "Illegal seek"},
        {EROFS, "Read-only file system"},
        {EMLINK, "Too many links"},
        {EPIPE, "Broken pipe"},
        {EDOM, "Math argument out of domain of func"},
        {ERANGE, "Math result not representable"},
        {EDEADLK, "Resource deadlock would occur"},
        {ENOLCK, "No record locks available"},
        {ENAMETOOLONG, "File name too long"},
        {EILSEQ, "Illegal byte sequence"},
        {ENOSYS, "Function not implemented"},
        {ENOTEMPTY, "Directory not empty"},
    };
    // An errno outside the table yields "", never null.
    for (const auto &t : kTexts)
        if (t.err == err) return t.text;
    return "";
}

// --- directories -------------------------------------------------------------------

const char *ios_get_root_directory(void) {
    return vszRootDir;
}
const char *ios_get_reset_directory(void) {
    return vszResetDir;
}
const char *ios_get_current_working_directory(void) {
    return vszCwd;
}

const char *ios_set_root_directory(const char *dir) {
    replace_text(&vszRootDir, dir);
    return dir;
}

const char *ios_set_reset_directory(const char *dir) {
    // The current directory does not move with it until the next ios_reset.
    replace_text(&vszResetDir, dir);
    return dir;
}

const char *ios_set_current_working_directory(const char *dir) {
    // Holds until ios_reset or ios_init_admin puts the reset directory back.
    replace_text(&vszCwd, dir);
    return dir;
}

int ios_get_root_drive(void) {
    return vRootDrive;
}

int ios_set_root_drive(int drive) {
    // Taken without a check, and overwritten with the host's drive by the next ios_init_admin.
    vRootDrive = drive;
    return drive;
}
