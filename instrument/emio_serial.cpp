// Byte-stream back ends for a serial line and for the user's terminal, the
// serial line controls, and the tables of default ports and line speeds
// that the communication dialog offers.
//
// Line settings go through termios; every rate of the speed table is set
// through its B constant. A line or the terminal gets back, when it is
// closed, the attributes and file status flags it had when it was opened.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "instrument/emio.h"

// --- Default ports and speeds ---------------------------------------------------

static const char *const em_ports[] = {"/dev/ttyS0", "/dev/ttyS1", nullptr};

struct EmSpeed {
    int rate; // bit/s; 0 ends the table
    speed_t code;
};

static const EmSpeed em_speeds[] = {
    {50, B50},       {75, B75},       {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},     {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {0, B0},
};

static int em_port_cursor;
static int em_speed_cursor;

const char *em_serial_nextport(int restart)
{
    int i = restart ? 0 : em_port_cursor;
    if (em_ports[i]) {
        em_port_cursor = i + 1;
        return em_ports[i];
    }
    em_port_cursor = 0;
    return nullptr;
}

int em_serial_nextspeed(int restart)
{
    int i = restart ? 0 : em_speed_cursor;
    if (em_speeds[i].rate) {
        em_speed_cursor = i + 1;
        return em_speeds[i].rate;
    }
    em_speed_cursor = 0;
    return 0;
}

const char *emdefault_serial_port(int restart) { return em_serial_nextport(restart); }

int emdefault_serial_speed(int restart) { return em_serial_nextspeed(restart); }

// The speed code of the rate that the text begins with; 0 when the table
// has no such rate.
static int em_speed_code(const char *text, speed_t *code)
{
    int rate = em_decimal_prefix(text);
    for (const EmSpeed *s = em_speeds; s->rate; s++)
        if (s->rate == rate) {
            *code = s->code;
            return 1;
        }
    return 0;
}

static int em_has_speed(const struct termios *t, speed_t code)
{
    return cfgetospeed(t) == code && cfgetispeed(t) == code;
}

static void em_set_speed(struct termios *t, speed_t code)
{
    cfsetospeed(t, code);
    cfsetispeed(t, code);
}

// --- Shared by both back ends ----------------------------------------------------------

// What a line or the terminal had when it was opened.
struct EmSaved {
    struct termios attr;
    int flags;
};

static EmSaved em_serial_saved[EM_CHANNELS];
static EmSaved em_tty_saved[EM_CHANNELS];

// Raw input: no signals, no line editing, no echo; one byte completes a read.
static void em_raw_local_modes(struct termios *t)
{
    t->c_lflag &= ~(ISIG | ICANON | XCASE | ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOKE |
                    IEXTEN);
    t->c_lflag |= NOFLSH;
    t->c_cc[VMIN] = 1;
    t->c_cc[VTIME] = 0;
}

static void em_restore(int fd, const EmSaved *saved)
{
    fcntl(fd, F_SETFL, saved->flags);
    tcsetattr(fd, TCSANOW, &saved->attr);
    tcflush(fd, TCIOFLUSH);
    tcflow(fd, TCOON);
}

// Closes what a failed open had opened and releases the record.
static int em_open_failed(int ch, int fd, int code)
{
    if (fd >= 0)
        close(fd);
    em_file[ch].fd = -1;
    em_free_emfile(ch);
    em_errno = code;
    return -1;
}

// --- Serial line -------------------------------------------------------------------------

int em_serial_init(int) { return 0; }

void em_serial_deinit(int) {}

int em_serial_open(int ch, const char *path, const char *options, int serialFlags)
{
    speed_t code;
    if (!em_speed_code(options, &code))
        return em_open_failed(ch, -1, EM_BAUDRATE);
    // Without O_NONBLOCK a line without carrier would hold the open for
    // ever; the line never becomes the controlling terminal.
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return em_open_failed(ch, -1, EM_OPEN_PORT);
    EmSaved *saved = &em_serial_saved[ch];
    saved->flags = fcntl(fd, F_GETFL);
    if (saved->flags < 0 || tcgetattr(fd, &saved->attr) < 0)
        return em_open_failed(ch, fd, EM_GET_PORT_ATTR);

    struct termios probe = saved->attr;
    em_set_speed(&probe, code);

    struct termios work = saved->attr;
    work.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC |
                      IXON | IXANY | IXOFF | IMAXBEL);
    work.c_iflag |= IGNPAR;
    if ((serialFlags & EM_HANDSHAKE) == EM_XONXOFF)
        work.c_iflag |= IXON | IXOFF;
    work.c_oflag &= ~OPOST;
    work.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | HUPCL);
    work.c_cflag |= CS8 | CREAD | CLOCAL;
    if (serialFlags & EM_PARITY) {
        work.c_cflag |= PARENB;
        if (serialFlags & EM_ODD)
            work.c_cflag |= PARODD;
    }
    if (serialFlags & EM_TWO_STOP)
        work.c_cflag |= CSTOPB;
    em_set_speed(&work, code);
    em_raw_local_modes(&work);

    struct termios back;
    if (tcsetattr(fd, TCSANOW, &probe) < 0 || tcgetattr(fd, &back) < 0 ||
        !em_has_speed(&back, code)) {
        // The line is left as it was found, not at a half-accepted speed.
        tcsetattr(fd, TCSANOW, &saved->attr);
        return em_open_failed(ch, fd, EM_BAUDRATE);
    }
    if (fcntl(fd, F_SETFL, saved->flags | O_NONBLOCK) < 0 || tcsetattr(fd, TCSANOW, &work) < 0) {
        tcsetattr(fd, TCSANOW, &saved->attr);
        fcntl(fd, F_SETFL, saved->flags);
        return em_open_failed(ch, fd, EM_SET_PORT_ATTR);
    }
    if (!(serialFlags & EM_SHARED))
        ioctl(fd, TIOCEXCL);
    tcflush(fd, TCIOFLUSH);
    tcflow(fd, TCOON);
    em_file[ch].fd = fd;
    return ch;
}

void em_serial_close(int ch)
{
    int fd = em_file[ch].fd;
    if (fd < 0)
        return;
    em_restore(fd, &em_serial_saved[ch]);
    close(fd);
    em_file[ch].fd = -1;
}

// --- Terminal --------------------------------------------------------------------------

int em_tty_init(int) { return 0; }

void em_tty_deinit(int) {}

int em_tty_open(int ch)
{
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return em_open_failed(ch, -1, EM_NO_TTY);
    EmSaved *saved = &em_tty_saved[ch];
    saved->flags = fcntl(fd, F_GETFL);
    if (saved->flags < 0 || tcgetattr(fd, &saved->attr) < 0)
        return em_open_failed(ch, fd, EM_GET_TTY_ATTR);
    // Parity checking, stripping and flow control stay as the user had them.
    struct termios work = saved->attr;
    work.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | INLCR | IGNCR | ICRNL | IUCLC | IMAXBEL);
    work.c_oflag &= ~OPOST;
    em_raw_local_modes(&work);
    if (fcntl(fd, F_SETFL, saved->flags | O_NONBLOCK) < 0)
        return em_open_failed(ch, fd, EM_SET_TTY_ATTR);
    if (tcsetattr(fd, TCSANOW, &work) < 0) {
        fcntl(fd, F_SETFL, saved->flags);
        return em_open_failed(ch, fd, EM_SET_TTY_ATTR);
    }
    em_file[ch].fd = fd;
    return ch;
}

void em_tty_close(int ch)
{
    int fd = em_file[ch].fd;
    if (fd < 0)
        return;
    em_restore(fd, &em_tty_saved[ch]);
    close(fd);
    em_file[ch].fd = -1;
}

// --- Line controls -----------------------------------------------------------------------

static int em_is_serial(int ch)
{
    return ch >= 0 && ch < EM_CHANNELS && em_file[ch].kind == EM_SERIAL && em_file[ch].fd >= 0;
}

// The descriptor of an open channel, -1 for any other number.
static int em_fd_of(int ch)
{
    return ch >= 0 && ch < EM_CHANNELS && em_file[ch].kind != EM_FREE ? em_file[ch].fd : -1;
}

static int em_modem_line(int ch, int line, int on)
{
    if (!em_is_serial(ch))
        return -1;
    int fd = em_file[ch].fd;
    int bits;
    if (ioctl(fd, TIOCMGET, &bits) < 0) {
        int err = errno;
        snprintf(em_errmsg, sizeof em_errmsg, "ioctl TIOCM%cET failed: %s", 'G', em_syserrstr(err));
        em_errno = EM_MESSAGE;
        return -1;
    }
    if (on)
        bits |= line;
    else
        bits &= ~line;
    if (ioctl(fd, TIOCMSET, &bits) < 0) {
        int err = errno;
        snprintf(em_errmsg, sizeof em_errmsg, "ioctl TIOCM%cET failed: %s", 'S', em_syserrstr(err));
        em_errno = EM_MESSAGE;
        return -1;
    }
    return 0;
}

int emrts(int ch, int on) { return em_modem_line(ch, TIOCM_RTS, on); }

int emdtr(int ch, int on) { return em_modem_line(ch, TIOCM_DTR, on); }

int embaud(int ch, const char *rate)
{
    speed_t code;
    if (!em_speed_code(rate, &code)) {
        em_errno = EM_BAUDRATE;
        return -1;
    }
    int fd = em_fd_of(ch);
    struct termios old;
    if (fd < 0 || tcgetattr(fd, &old) < 0) {
        em_errno = EM_GET_PORT_ATTR;
        return -1;
    }
    struct termios t = old, back;
    em_set_speed(&t, code);
    if (tcsetattr(fd, TCSADRAIN, &t) < 0 || tcgetattr(fd, &back) < 0 ||
        !em_has_speed(&back, code)) {
        tcsetattr(fd, TCSADRAIN, &old);
        em_errno = EM_BAUDRATE;
        return -1;
    }
    return 0;
}

int emshare(int ch, int share)
{
    if (!em_is_serial(ch))
        return 1;
    if (ioctl(em_file[ch].fd, share ? TIOCNXCL : TIOCEXCL) < 0) {
        int err = errno;
        snprintf(em_errmsg, sizeof em_errmsg, "ioctl TIOC%sCL failed: %s", share ? "NX" : "EX",
                 em_syserrstr(err));
        em_errno = EM_MESSAGE;
        return -1;
    }
    return 0;
}

int emparity(int ch, int enable, int odd)
{
    int fd = em_fd_of(ch);
    struct termios old;
    if (fd < 0 || tcgetattr(fd, &old) < 0) {
        em_errno = EM_GET_PORT_ATTR;
        return -1;
    }
    tcflag_t want = 0;
    if (enable)
        want |= PARENB;
    if (enable && odd)
        want |= PARODD;
    struct termios t = old, back;
    t.c_cflag = (t.c_cflag & ~(PARENB | PARODD)) | want;
    if (tcsetattr(fd, TCSADRAIN, &t) < 0 || tcgetattr(fd, &back) < 0 ||
        (back.c_cflag & (PARENB | PARODD)) != want) {
        tcsetattr(fd, TCSADRAIN, &old);
        em_errno = EM_SET_PORT_ATTR;
        return -1;
    }
    return 0;
}
