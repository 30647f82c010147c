// Moving bytes through the target program's streams: the transfer that
// follows a stream's redirections and reads or writes its host file and its
// terminal window, the redirection operations and their cycle check, the
// direct terminal and file operations, and the read-progress halt flag.
#include <fcntl.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "exec/hooks.h"
#include "exec/ios.h"
#include "exec/ios_host.h"
#include "exec/ios_impl.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/output.h"
#include "support/sys.h"

namespace {

int dir_index(int direction) {
    return direction >= 1 ? 1 : 0;
}

int is_redirected(const ios_stream_t *s, int d) {
    return s->redirect_stream[d] >= 0 || s->redirect_fd[d] >= 0;
}

// A halt request: the Halt button or Ctrl-C.
int halt_pending(void) {
    return halt_requested() || InterruptPending();
}

// One request to the window; false when no window could be had (error 1).
bool dispatch(const char *name, int id, ios_terminal_request_t *req, std::string *served) {
    int error = 0;
    exec_hooks.terminal_request(name, id, req, &error);
    if (error) {
        req->error = 1;
        return false;
    }
    if (!name && req->terminal) *served = req->terminal;
    return true;
}

// Maps stream s to the window that named itself for a nameless request.
void adopt_window(int s, int kind, const std::string &served) {
    if (!served.empty()) ios_set_terminal(s, kind, served.c_str());
}

// The file read of a transfer: a short read is completed by a second one,
// from the beginning of a wrap-around file when the first gave nothing.
int file_read(int fd, int wrap, int count, unsigned char *buffer, int *error) {
    errno = 0;
    ssize_t got = vIosHost.read(fd, buffer, static_cast<size_t>(count));
    if (errno == 0 && got >= 0 && got < count) {
        if (got == 0 && wrap) vIosHost.lseek(fd, 0, SEEK_SET);
        ssize_t more = vIosHost.read(fd, buffer + got, static_cast<size_t>(count - got));
        if (more > 0) got += more;
    }
    *error = errno;
    return static_cast<int>(got);
}

int file_write(int fd, int count, const unsigned char *buffer, int *error) {
    errno = 0;
    ssize_t put = vIosHost.write(fd, buffer, static_cast<size_t>(count));
    *error = errno;
    return static_cast<int>(put);
}

// A short pause between two looks at a terminal without input, so that a
// wait for the keyboard does not keep a processor busy.
void idle(void) {
    timespec t{0, 5 * 1000 * 1000};
    nanosleep(&t, nullptr);
}

// Without the GUI no terminal window can be typed into: a blocking read
// that finds nothing there would wait for nothing.
bool nobody_can_type(void) { return ground_hooks.boxes_print() != 0; }

// Terminal input of stream s: waits (unless the stream is non-blocking)
// until the window delivers bytes or a halt is requested. Without the GUI
// what the window holds is all there is: none is refused at once, with the
// reason.
int terminal_read(int s, int kind, const char *terminal, int count, unsigned char *buffer,
                  int *error) {
    ios_stream_t *rec = ios_open_record(s, kind);
    int flags = rec ? rec->flags : 0;
    int nonblocking = flags != -1 && (flags & (IOS_FLAG_NONBLOCK | IOS_FLAG_NDELAY));
    std::string name = terminal ? terminal : "";
    bool named = terminal != nullptr;
    int result;
    for (;;) {
        ios_terminal_request_t req{s, kind, count, buffer, 0, named ? name.c_str() : nullptr};
        std::string served;
        if (!dispatch(named ? name.c_str() : nullptr, IOS_TERMINAL_INPUT, &req, &served)) {
            result = -1;
            *error = 1;
        } else if (req.error) {
            result = -1;
            *error = EBADF;
        } else {
            adopt_window(s, kind, served);
            result = req.count < 0 ? 0 : req.count > count ? count : req.count;
            *error = 0;
        }
        if (!named) {
            const char *t = ios_get_terminal(s, kind);
            if (t) {
                name = t;
                named = true;
            }
        }
        if (!halt_pending()) exec_hooks.process_events();
        if (result == 0 && !halt_pending() && !nonblocking && nobody_can_type()) {
            WriteMsg("Cannot read %s stream %d: its input is a terminal window, and there are no "
                     "windows without the GUI.\n",
                     ios_get_type_name(kind), s);
            *error = EIO;
            return -1;
        }
        if (result != 0 || halt_pending() || nonblocking) break;
        idle();
    }
    if (result == 0 && nonblocking) {
        *error = EAGAIN;
        return -1;
    }
    if (result == 1 && buffer[0] == 4) return 0;
    for (int i = 0; i < result; i++)
        if (buffer[i] == '\r') buffer[i] = '\n';
    return result;
}

// The stream that serves a request of stream n in direction d and the host
// descriptor it goes to (-1 for none): the redirections followed, a FIO or
// DIO stream never opened set up from its settings and its file opened.
// Null when there is no stream in use (*sOut is then the stream to report;
// report says a closed FSS stream at once).
ios_stream_t *resolve(int n, int kind, int d, int *sOut, int *fdOut, bool report) {
    // Follow the redirections; a chain never has more links than the table
    // has streams, so a cycle that slipped in cannot hold the transfer.
    int s = n, fd = -1;
    int hops = ios_table_length(kind);
    ios_stream_t *rec;
    while ((rec = ios_open_record(s, kind)) && is_redirected(rec, d) && hops-- > 0) {
        if (rec->redirect_fd[d] >= 0) fd = rec->redirect_fd[d];
        if (rec->redirect_stream[d] < 0) break;
        s = rec->redirect_stream[d];
    }
    rec = ios_open_record(s, kind);
    if (fd == -1 && rec) fd = rec->fd;
    if (!rec) {
        if (kind == IOS_FSS) {
            if (report) WriteMsg("%s stream %d is not opened.\n", "FSS", s);
        } else {
            rec = ios_stream_setup(s, kind, nullptr, nullptr, -1,
                                   ios_get_int_resource(s, kind, "flags"));
            if (!rec) {
                s = -1;
            } else {
                ios_notify_terminal(rec->terminal);
                if (fd == -1 && rec->file && *rec->file) {
                    if (rec->flags == -1) rec->flags = 2;
                    rec->binary = rec->flags & IOS_FLAG_BINARY ? 1 : 0;
                    rec->opened_by_qpk = 1;
                    rec->fd = ios_host_open(kind, rec->file, rec->flags & ~IOS_FLAG_BINARY);
                    fd = rec->fd;
                }
            }
        }
    }
    *sOut = s;
    *fdOut = fd;
    return rec;
}

// The transfer of one request in direction d (0 input, 1 output).
int transfer(int n, int kind, int d, int *count, unsigned char *buffer, int *error) {
    int s, fd;
    ios_stream_t *rec = resolve(n, kind, d, &s, &fd, true);
    if (!rec || !rec->enabled) {
        WriteMsg("%s stream %d is disabled.\n", ios_get_type_name(kind), s);
        return -1;
    }
    if (*count < 0) {
        *error = EINVAL;
        return -1;
    }
    // The names may go while windows run: keep a copy.
    bool hasTerminal = rec->terminal != nullptr;
    std::string terminal = hasTerminal ? rec->terminal : "";
    const char *t = hasTerminal ? terminal.c_str() : nullptr;
    bool filePart = fd != -1;
    int result = 0;
    if (filePart) {
        if (d == 1)
            *count = file_write(fd, *count, buffer, error);
        else
            *count = file_read(fd, rec->wrap_around, *count, buffer, error);
        result = *count;
        // A failed write is reported as such, not as what a window took.
        if (result < 0) return result;
    }
    if (!t && filePart) return result;
    if (d == 1) {
        ios_terminal_request_t req{s, kind, *count, buffer, 0, t};
        std::string served;
        if (!dispatch(t, IOS_TERMINAL_OUTPUT, &req, &served)) {
            *error = 1;
            // Output that reached neither a file nor a window is lost.
            return filePart ? result : -1;
        }
        exec_hooks.events();
        *error = req.error;
        *count = req.count;
        adopt_window(s, kind, served);
        return req.count;
    }
    if (filePart) {
        if (result > 0) {
            ios_terminal_request_t req{s, kind, result, buffer, 0, t};
            std::string served;
            if (dispatch(t, IOS_TERMINAL_OUTPUT, &req, &served)) {
                exec_hooks.events();
                *error = req.error;
                *count = req.count;
            } else {
                *error = 1;
            }
        }
        return result;
    }
    result = terminal_read(s, kind, t, *count, buffer, error);
    // The caller learns how much arrived: the instrument needs the count.
    *count = result > 0 ? result : 0;
    return result;
}

} // namespace

int ios_read(int n, int kind, int *count, void *buffer, int *error) {
    int scratch = 0;
    if (!error) error = &scratch;
    if (!count || !buffer) {
        *error = EFAULT;
        return -1;
    }
    return transfer(n, kind, 0, count, static_cast<unsigned char *>(buffer), error);
}

int ios_input_is_terminal(int n, int kind) {
    int s, fd;
    ios_stream_t *rec = resolve(n, kind, 0, &s, &fd, false);
    return rec && rec->enabled && fd == -1;
}

int ios_output_is_terminal(int n, int kind) {
    int s, fd;
    ios_stream_t *rec = resolve(n, kind, 1, &s, &fd, false);
    return rec && rec->enabled && fd == -1;
}

int ios_write(int n, int kind, int *count, const void *buffer, int *error) {
    int scratch = 0;
    if (!error) error = &scratch;
    if (!count || !buffer) {
        *error = EFAULT;
        return -1;
    }
    // The windows and the host only read an output buffer.
    return transfer(n, kind, 1, count, static_cast<unsigned char *>(const_cast<void *>(buffer)),
                    error);
}

int ios_stream_is_redirected(int n, int kind, int direction) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s && is_redirected(s, dir_index(direction));
}

int ios_get_redirected_stream(int n, int kind, int direction) {
    ios_stream_t *s = ios_record(n, kind);
    return s ? s->redirect_stream[dir_index(direction)] : -1;
}

int ios_set_redirected_stream(int n, int kind, int direction, int target) {
    ios_stream_t *s = ios_record_create(n, kind);
    if (s) s->redirect_stream[dir_index(direction)] = target < 0 ? -1 : target;
    return n;
}

int ios_get_redirected_file_descr(int n, int kind, int direction) {
    ios_stream_t *s = ios_record(n, kind);
    return s ? s->redirect_fd[dir_index(direction)] : -1;
}

int ios_set_redirected_file_descr(int n, int kind, int direction, int fd) {
    ios_stream_t *s = ios_record_create(n, kind);
    if (s) s->redirect_fd[dir_index(direction)] = fd < 0 ? -1 : fd;
    return n;
}

int ios_stream_redirection_is_safe(int n, int kind, int direction, int target) {
    int d = dir_index(direction);
    int len = ios_table_length(kind);
    if (len == 0) return 1;
    // Closed records are followed too: their links come back when they are
    // opened again, and a cycle then would be one that nobody checked.
    std::vector<char> visited(static_cast<size_t>(len), 0);
    if (n >= 0 && n < len) visited[static_cast<size_t>(n)] = 1;
    for (int cur = target;;) {
        if (cur < 0 || cur >= len) return 1;
        if (visited[static_cast<size_t>(cur)]) return 0;
        ios_stream_t *s = ios_record(cur, kind);
        if (!s || s->redirect_stream[d] < 0) return 1;
        visited[static_cast<size_t>(cur)] = 1;
        cur = s->redirect_stream[d];
    }
}

const char *ios_terminal_input(const char *name, int n, int kind, int *count, void *buffer,
                               int *error) {
    int scratch = 0;
    if (!error) error = &scratch;
    if (!count || !buffer || *count < 0) return name;
    ios_terminal_request_t req{n, kind, *count, static_cast<unsigned char *>(buffer), 0, name};
    std::string served;
    if (!dispatch(name, IOS_TERMINAL_INPUT, &req, &served)) {
        *error = 1;
        return name;
    }
    *count = req.count;
    *error = req.error;
    adopt_window(n, kind, served);
    return name;
}

const char *ios_terminal_output(const char *name, int n, int kind, int *count, const void *buffer,
                                int *error) {
    int scratch = 0;
    if (!error) error = &scratch;
    if (!count || !buffer || *count < 0) return name;
    ios_terminal_request_t req{
        n, kind, *count, static_cast<unsigned char *>(const_cast<void *>(buffer)), 0, name};
    std::string served;
    if (!dispatch(name, IOS_TERMINAL_OUTPUT, &req, &served)) {
        *error = 1;
        return name;
    }
    exec_hooks.events();
    *count = req.count;
    *error = req.error;
    adopt_window(n, kind, served);
    return name;
}

int ios_file_input(int fd, int n, int kind, int *count, void *buffer, int *error) {
    int scratch = 0;
    if (!error) error = &scratch;
    if (!count || !buffer) return fd;
    if (fd == -1 || *count < 0) {
        *error = fd == -1 ? EBADF : EINVAL;
        *count = -1;
        return fd;
    }
    ios_stream_t *s = ios_record(n, kind);
    *count =
        file_read(fd, s ? s->wrap_around : 0, *count, static_cast<unsigned char *>(buffer), error);
    return fd;
}

int ios_file_output(int fd, int, int, int *count, const void *buffer, int *error) {
    int scratch = 0;
    if (!error) error = &scratch;
    if (!count || !buffer) return fd;
    if (fd == -1 || *count < 0) {
        *error = fd == -1 ? EBADF : EINVAL;
        *count = -1;
        return fd;
    }
    *count = file_write(fd, *count, static_cast<const unsigned char *>(buffer), error);
    return fd;
}

int ios_stream_progress_set_halted(int n, int kind, int flag) {
    ios_stream_t *s = ios_open_record(n, kind);
    if (s && s->enabled) s->progress_halted = flag ? 1 : 0;
    return n;
}

int ios_stream_progress_is_halted(int n, int kind) {
    ios_stream_t *s = ios_open_record(n, kind);
    return s && s->enabled ? s->progress_halted : 0;
}

// No progress window is shown.
int ios_stream_progress_create_window(int n, int, unsigned long, int, int) {
    return n;
}
int ios_stream_progress_update_window(int n, int) {
    return n;
}
int ios_stream_progress_destroy_window(int n, int) {
    return n;
}
int ios_stream_progress_window_has_focus(void) {
    return 0;
}
