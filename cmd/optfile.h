// Option files and the start-up of command-line tools: an argument "-f name"
// (or "-fname") is replaced by the words of that file, option files may name
// further option files, and the reader quotes arguments so that it would read
// them back unchanged. Also the identification banner of the product.
#pragma once

// Error codes handed to the error handler.
enum {
    AF_ERR_OPEN = 1,     // file cannot be opened (with its name)
    AF_ERR_QUOTE = 2,    // missing terminating quote
    AF_ERR_MEMORY = 3,   // not enough memory (also: expansion too large)
    AF_ERR_NOFILE = 4,   // the option without a file name
    AF_ERR_CLOSE = 5,    // file cannot be closed (with its name)
    AF_ERR_NESTING = 6,  // maximum nesting of command files reached
    AF_ERR_TOOLONG = 7   // argument too long
};

// Handler of the reader's errors: code and the file name or null. The default
// one writes "tool: message" to stderr and ends the process with status 1; a
// handler that returns lets the expansion go on.
typedef void (*AfErrorHandler)(int code, const char *name);
// Tool call-back: (argument, next argument). 0 runs the option test, 1 keeps
// the argument as it is, anything else keeps both and skips them.
typedef int (*AfToolCallback)(char **arg, char **next);

// Longest word of an option file; a longer one is cut (error 7).
enum { AF_WORD_MAX = 4096 };
// Most bytes (texts and vector entries) an expansion may build: beyond it the
// expansion stops with error 3 rather than exhaust memory.
enum { AF_EXPANSION_MAX = 2 * 1024 * 1024 };
// Most characters one expansion may read from files (each opening counts
// AF_OPEN_COST): files that name themselves more than once must not keep the
// reader busy long after their words stopped fitting.
enum { AF_READ_MAX = 16 * 1024 * 1024, AF_OPEN_COST = 256 };
// Passes before the nesting error.
enum { AF_MAX_PASSES = 25 };

// Expands the option files in *pargv; count and vector are replaced by the
// expanded ones (a new heap vector of heap texts when anything was read,
// null-terminated). Returns 1.
int af_read_cmd_file(int *pargc, char ***pargv);
// Takes the tool name always and the handler when not null; returns name.
const char *af_set_error_handler(const char *name, AfErrorHandler handler);
AfToolCallback af_set_tool_callback(AfToolCallback function);
// Option text that introduces a file ("-f" initially); empty or null turns
// the expansion off. Returns text.
const char *af_set_option_name(const char *text);
// "argv[%3d] = %s\n" for each argument, to stderr.
void af_dump_arg_list(int *pargc, char ***pargv);
// New heap text that the reader reads back as the one word text; a static
// empty text for a null or empty text (nothing to read back).
char *af_convert_argument(const char *text);
// The default handler's message of code (name filled in where it has one),
// into buffer; returns buffer.
char *af_error_message(int code, const char *name, char *buffer, int size);
// Restores the reader's initial state (handler, tool name, call-back, option).
void af_reset(void);

// Tool start-up: option files (unless suppressed), then "-?" or "-V" (or no
// argument with usage by default) stop the tool: a non-null empty text is
// returned after the usage output; null to go on.
const char *jvr_startup(int *pargc, char ***pargv, void *ignored, void (*usage)(void *out));
int jvr_suppress_banner(int n);
int jvr_usage_by_default(int n);
int jvr_suppress_cmd_file(int n);

// The banner: family text (a heap copy), the product and its version in a
// 78-character line whose line end is at column 77.
const char *jvr_set_id_family(const char *text);
const char *id_message(const char *text);
const char *id_header(void);
