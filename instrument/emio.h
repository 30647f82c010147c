// The byte-stream library: raw bytes to and from an execution environment
// over a serial line or a TCP/IP connection, and to and from the user's
// terminal. At most two channels are open at a time, numbered 0 and 1.
//
// Every wait is cut into 50 ms slices of select; before each slice the wait
// call-backs of both open channels are called, and a non-zero answer from
// either aborts the wait (code EM_ABORTED). Failures leave a code in
// em_errno (and, for EM_MESSAGE, a text in em_errmsg) until the next one;
// emerrstr gives the text.
//
// Channels and transfers live in emio.cpp; the serial line and terminal back
// ends with the line controls and the default port and speed tables in
// emio_serial.cpp; the TCP/IP back end in emio_tcpip.cpp.
#pragma once

#include <stdint.h>
#include <sys/select.h>

// Channel kinds.
enum EmKind { EM_FREE = 0, EM_SERIAL = 1, EM_TTY = 2, EM_TCPIP = 3 };

// Failure codes; emerrstr has their texts.
enum EmError {
    EM_BAUDRATE = 1,       // "illegal or unsupported baudrate"
    EM_ABORTED = 2,        // "operation aborted"
    EM_PEER_CLOSED = 3,    // "connection closed by peer"
    EM_NO_CHANNEL = 4,     // "no more emio file descriptors"
    EM_MESSAGE = 5,        // the text in em_errmsg
    EM_GET_PORT_ATTR = 6,  // "can't get tty port attributes"
    EM_COMMUNICATION = 7,  // "communication error"
    EM_NO_MEMORY = 8,      // "not enough memory"
    EM_UNSUPPORTED = 9,    // "unsupported operation"
    EM_OPEN_PORT = 10,     // "can't open port to execution environment"
    EM_BAD_PORT = 11,      // "illegal or unsupported port"
    EM_SET_PORT_ATTR = 12, // "can't set tty port attributes"
    EM_TIMED_OUT = 13,     // "read timed out"
    EM_GET_TTY_ATTR = 14,  // "can't get terminal attributes"
    EM_NO_TTY = 15,        // "transparency mode requires a tty"
    EM_SET_TTY_ATTR = 16,  // "can't set terminal attributes"
    EM_UNKNOWN_HOST = 18,  // "unknown host name"
    EM_UNKNOWN_SERVICE = 19, // "unknown TCP/IP service"
    EM_NONBLOCKING = 22,   // "can't set socket in nonblocking mode"
    EM_NODELAY = 23,       // "can't set TCP NODELAY option"
    EM_MESSAGE2 = 24,      // the text in em_errmsg
    EM_LAST_CODE = 27,
};

// Serial flags, the third argument of emopen (serial lines only).
enum {
    EM_HANDSHAKE = 0x0F, // handshake code: EM_XONXOFF, any other value none
    EM_XONXOFF = 1,
    EM_SHARED = 0x10,    // do not ask for exclusive use of the line
    EM_PARITY = 0x20,    // parity generation and checking
    EM_ODD = 0x40,       // odd parity, with EM_PARITY
    EM_TWO_STOP = 0x80,
};

// The caller's wait call-back: non-zero aborts the current wait.
typedef int (*em_wait_fn)(void);
// The copier's monitor: direction 0 for bytes written from A to B, 1 back.
typedef void (*em_monitor_fn)(int direction, const char *data, int count);

struct emfile_t {
    int kind;            // EmKind; EM_FREE when the record is free
    int fd;              // where bytes flow (a TCP channel's connection); -1 when none yet
    char *path;          // heap copy: device, " tty ", " server " or host
    char *options;       // heap copy: rate, or port or service, after defaults
    int (*init)(int ch); // run once set up; non-zero is a failure
    void (*deinit)(int ch);
    void (*close)(int ch); // run by emclose before the record is released
    em_wait_fn wait;
    int peerClosed;      // end of data or a broken pipe means the peer closed
    int (*read)(int ch, void *buf, int count);        // bytes, 0 none ready, -1
    int (*write)(int ch, const void *buf, int count); // bytes, 0 none taken, -1
};

constexpr int EM_CHANNELS = 2;
extern emfile_t em_file[EM_CHANNELS];
extern int em_errno;
extern char em_errmsg[256];

// The name of the setting that lets a TCP server listen on every local
// address; without it a server listens on the loopback address only.
extern const char *const em_server_any_address_setting;

// --- Default ports and speeds ------------------------------------------------

// Iterators over the default serial ports ("/dev/ttyS0" first) and the line
// speeds (50 to 460800 bit/s): a non-zero restart begins again; after the
// last entry they answer null (0) once and start over.
const char *emdefault_serial_port(int restart);
int emdefault_serial_speed(int restart);
const char *em_serial_nextport(int restart);
int em_serial_nextspeed(int restart);

// --- Channels and transfers -------------------------------------------------

// Opens a channel: the channel number, or -1 with em_errno set (and no
// record left in use). The path and options decide the kind (em_classify).
int emopen(const char *path, const char *options, int serialFlags, em_wait_fn wait);
// Runs the back end's close and releases the record; a free record or a
// number other than 0 and 1 is left alone.
void emclose(int ch);
// Reads exactly count bytes, waiting as long as it takes.
int emread(int ch, void *buf, int count);
// Reads at least minimum and at most maximum bytes.
int emminread(int ch, void *buf, int maximum, int minimum);
// Reads what is available at once (0 when nothing is).
int emnbread(int ch, void *buf, int count);
// As emread, giving up after timeout whole seconds (0 waits without limit)
// with EM_TIMED_OUT.
int emtmread(int ch, void *buf, int count, int timeout);
int emwrite(int ch, const void *buf, int count);
// Copies both ways between channels a and b until a byte of stopsA arrives
// from a (or of stopsB from b); that byte (1 to 255) is the result, -1 a
// failure or an abort. With stops given, an ETX is passed on followed by a
// NUL byte.
int emmpx(int a, const char *stopsA, int b, const char *stopsB, em_monitor_fn monitor);
// Transparent mode: the user's terminal and the channel, copied both ways
// until the user types a stop character.
int emtrans(int ch, const char *stops);
// Hands out the record's kind and its two text copies (still owned by the
// record); -1 for a number other than 0 and 1.
int emdlink(int ch, int *kind, char **path, char **options);

// Sets a record up without opening it: the first free record, classified
// and given its defaults and copies, its init run. *path and *options then
// point at the record's copies. The channel number, or -1 with em_errno.
int em_alloc_emfile(const char **path, const char **options, em_wait_fn wait);
// Releases the record without running the back end's close; returns ch.
int em_free_emfile(int ch);
// The kind that a path and options select (an empty path is a serial line).
int em_classify(const char *path, const char *options);
// The decimal number that the text begins with, 0 when none; values above
// the range of int read as INT_MAX.
int em_decimal_prefix(const char *text);

// One abortable wait slice: the wait call-backs, then select for at most
// 50 ms on the sets (either may be null). Ready descriptors, 0 after a slice
// without any (also when a signal interrupted it), -1 on an abort or failure.
int em_wait_check(fd_set *readSet, fd_set *writeSet);
// The OR of the wait call-backs of the records in use.
int em_abort_check(void);

// Transfer operations of every kind of record.
int em_fd_read(int ch, void *buf, int count);
int em_fd_write(int ch, const void *buf, int count);

// Text of the current failure code (static text).
const char *emerrstr(void);
// Text of a host error number (static text; a number without one gives
// "error N", in a buffer that the next such call overwrites).
const char *em_syserrstr(int number);

// --- Back ends -----------------------------------------------------------------

// Open operations: the channel number, or -1 after releasing the record.
int em_serial_open(int ch, const char *path, const char *options, int serialFlags);
int em_tty_open(int ch);
int em_tcpip_open(int ch, const char *path, const char *options);

int em_serial_init(int ch);
void em_serial_deinit(int ch);
void em_serial_close(int ch);
int em_tty_init(int ch);
void em_tty_deinit(int ch);
void em_tty_close(int ch);
int em_tcpip_init(int ch);
void em_tcpip_deinit(int ch);
void em_tcpip_close(int ch);
int em_tcpip_load(void);
void em_tcpip_free(void);
const char *em_tcpip_errstr(void);

// TCP port from the options: a number (1 to 65534), a service of the
// services database, "telnet" or "ftxp". EM_NO_PORT, with em_errno set,
// when there is none.
constexpr int EM_NO_PORT = 0xFFFF;
int em_tcpip_port(const char *options);
// A host written as decimal numbers separated by points, in host order:
// the first number is the most significant byte, the second the next, the
// third the next, and the last fills the rest ("10.258" is 10.0.1.2).
uint32_t em_tcpip_dotaddr(const char *text);

// A TCP server accepts its next client: 0, or -1 (the channel then has no
// connection).
int emreopen(int ch);
// Whether the peer's host is trusted: never (-1).
int emauth(int ch);

// Serial line controls: 0, or -1 with em_errno set. emrts and emdtr answer
// -1 without a code, emshare 1, for a channel that is not a serial line.
int emrts(int ch, int on);
int emdtr(int ch, int on);
int embaud(int ch, const char *rate);
int emshare(int ch, int share);
int emparity(int ch, int enable, int odd);
