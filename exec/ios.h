// The target program's numbered I/O streams: three kinds (FIO the command
// language's file I/O, FSS the file-system simulation, DIO the instrument's
// application I/O), each with its own table of stream numbers. A stream
// ends in a terminal window, a host file or both, and may be redirected to
// another stream of its kind or to a host file descriptor.
//
// Operations on one stream take the stream number first and the kind
// second (the opening operations take the kind first). A kind outside 0 to
// 2 or a negative number finds no record: getters answer their "none" value,
// setters do nothing. Failures return -1 with the host errno (9 for a
// stream that is not open) in an error out.
//
// Stream flags keep the target's values (0x80 and 0x04 non-blocking, 0x8000
// binary transfer, the access mode in the low two bits); they are turned
// into the host's open flags only at the host open.
#pragma once

#include <sys/types.h>

enum ios_type_t { IOS_FIO = 0, IOS_FSS = 1, IOS_DIO = 2 };

enum {
    IOS_FLAG_NDELAY = 0x04,
    IOS_FLAG_NONBLOCK = 0x80,
    IOS_FLAG_BINARY = 0x8000,
};

struct ios_stream_t {
    int in_use;
    int enabled;
    char *terminal;
    char *file;
    int fd;
    int wrap_around;
    int flags; // -1 unset
    int binary;
    int opened_by_qpk;
    int redirect_stream[2]; // by direction: 0 input, 1 output
    int redirect_fd[2];     // owned by the stream
    void *info;             // freed with the record
    int progress_halted;
};

// A request to a terminal window, handed by pointer in its user event.
struct ios_terminal_request_t {
    int stream;
    int kind;
    int count; // in: bytes wanted or offered; out: delivered or accepted
    unsigned char *buffer;
    int error;            // out: 0 on success
    const char *terminal; // the stream's window, or null: then the serving window's name
};

// User events of a terminal window (the data is a request, or null).
enum { IOS_TERMINAL_INPUT = 7, IOS_TERMINAL_OUTPUT = 8, IOS_TERMINAL_MAPPING = 10 };

// ---- administration ----------------------------------------------------------

// Sets the directories (root: the argument, may be null) and creates the
// stream tables; existing streams are kept.
void ios_init_admin(const char *root);
// Closes and frees every stream of every kind.
void ios_free_all(void);
// At a program reset: rewinds read-only input files the debugger opened,
// closes the file-system simulation's streams, restores the working
// directory.
void ios_reset(void);
// Before a run: completes a file-system request a halt interrupted; *cont 0
// when the target must stay stopped.
void ios_restart_aborted_IOS_call(int *cont);

// Opens a new stream on the terminal window name; its number, -1 on failure.
int ios_wopen(int kind, const char *name);
// Opens the host file path (may be empty: no file) in a new stream.
int ios_open(int kind, const char *path, int flags, int *fd, int *error);
// The FIO stream of that file, opened read/write when none has it.
int ios_get_stream_number_from_file(const char *path);
// Opens a host file for stream n without storing the descriptor.
int ios_open_file(int n, int kind, const char *path, int *error);
int ios_close(int n, int kind, int *fd, int *error);
int ios_close_file(int n, int kind, int *error);
int ios_rewind(int n, int kind);

// ---- settings of a stream -----------------------------------------------------

// One-shot value when there is one, else the per-application value; "".
const char *ios_get_resource(int n, int kind, const char *key);
int ios_get_int_resource(int n, int kind, const char *key); // -1 none
int ios_get_bool_resource(int n, int kind, const char *key);
int ios_set_resource(int n, int kind, const char *key, const char *text);
int ios_set_int_resource(int n, int kind, const char *key, int value);
int ios_set_bool_resource(int n, int kind, const char *key, int flag);
int ios_delete_resource(int n, int kind, const char *key);

// ---- accessors ------------------------------------------------------------------

const char *ios_get_type_name(int kind);
int ios_stream_is_created(int n, int kind);
int ios_stream_is_enabled(int n, int kind);
int ios_stream_set_enabled(int n, int kind, int flag);
int ios_get_host_file_descr(int n, int kind);
int ios_set_host_file_descr(int n, int kind, int fd);
const char *ios_get_file_name(int n, int kind);
int ios_set_file_name(int n, int kind, const char *name);
int ios_get_flags(int n, int kind);
int ios_set_flags(int n, int kind, int flags);
int ios_is_binary(int n, int kind);
int ios_stream_set_wrap_around_option(int n, int kind, int flag);
int ios_opened_by_qpk(int n, int kind);
int ios_set_opened_by_qpk(int n, int kind, int flag);
void *ios_get_stream_info(int n, int kind);
int ios_set_stream_info(int n, int kind, void *info);
int ios_get_streams_count(int kind);
int ios_get_active_streams_count(int kind);
int ios_get_maximum_used_stream_number(int kind);
void ios_signal_need_to_restart_ios_call(int kind);
void ios_remove_need_to_restart_ios_call(int kind);
int ios_have_to_restart_aborted_ios_call(int kind);
int ios_map_error(int code);
const char *ios_get_error_message(int err);

// ---- directories of the target's file system -------------------------------

// The module's texts (not copies; null when unset).
const char *ios_get_root_directory(void);
const char *ios_get_reset_directory(void);
const char *ios_get_current_working_directory(void);
// Replace the text by a copy (null clears); return the argument.
const char *ios_set_root_directory(const char *dir);
const char *ios_set_reset_directory(const char *dir);
const char *ios_set_current_working_directory(const char *dir);
int ios_get_root_drive(void);
int ios_set_root_drive(int drive);

// ---- transfer and redirection ------------------------------------------------

// Bytes moved, 0 at the end of input, -1 on failure (*error: 0, an errno,
// or 1 when no terminal window could be opened).
int ios_read(int n, int kind, int *count, void *buffer, int *error);
int ios_write(int n, int kind, int *count, const void *buffer, int *error);
// 1 when a read of stream n would take its input from a terminal window:
// after the redirections no host file is left to read. A stream never
// opened is set up from its settings first, as a read would set it up.
int ios_input_is_terminal(int n, int kind);
// 1 when a write to stream n would go to a terminal window alone: after the
// redirections no host file is left to write (set up as for the read).
int ios_output_is_terminal(int n, int kind);
int ios_stream_is_redirected(int n, int kind, int direction);
int ios_get_redirected_stream(int n, int kind, int direction);
int ios_set_redirected_stream(int n, int kind, int direction, int target);
int ios_get_redirected_file_descr(int n, int kind, int direction);
int ios_set_redirected_file_descr(int n, int kind, int direction, int fd);
// 1 when redirecting n to target in that direction makes no cycle.
int ios_stream_redirection_is_safe(int n, int kind, int direction, int target);
const char *ios_terminal_input(const char *name, int n, int kind, int *count, void *buffer,
                               int *error);
const char *ios_terminal_output(const char *name, int n, int kind, int *count, const void *buffer,
                                int *error);
int ios_file_input(int fd, int n, int kind, int *count, void *buffer, int *error);
int ios_file_output(int fd, int n, int kind, int *count, const void *buffer, int *error);
int ios_stream_progress_set_halted(int n, int kind, int flag);
int ios_stream_progress_is_halted(int n, int kind);
int ios_stream_progress_create_window(int n, int kind, unsigned long address, int count, int hex);
int ios_stream_progress_update_window(int n, int kind);
int ios_stream_progress_destroy_window(int n, int kind);
int ios_stream_progress_window_has_focus(void);

// ---- mapping to terminal windows ---------------------------------------------

const char *ios_get_terminal(int n, int kind);
int ios_set_terminal(int n, int kind, const char *name);
int ios_terminal_has_mapped_streams(const char *name);
void ios_terminal_close_mapped_streams(const char *name);
void ios_streams_update_terminal_name(const char *name, const char *old);
void ios_terminal_get_mapped_streams(const char *name, char *buffer, int size);
int ios_has_unmapped_streams(void);
int ios_register_stream_mappings(int n, int kind, const char *terminal, const char *file);
