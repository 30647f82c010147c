// Terminal keyboard: key poll and raw one-key read on standard input.
#include "support/kb.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

int kbinit(int arg)
{
    return arg;
}

int kbchksig(int arg)
{
    return arg;
}

int kbclrsig(int arg)
{
    return arg;
}

int kbtouched(void)
{
    int rc;
    do {
        fd_set rd;
        FD_ZERO(&rd);
        FD_SET(STDIN_FILENO, &rd);
        struct timeval tv = {0, 200 * 1000};
        rc = select(32, &rd, nullptr, nullptr, &tv);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// Puts the saved descriptor flags and terminal settings back on every way
// out once raw mode may have been requested.
struct KbRestore {
    int flags;
    struct termios saved;
    ~KbRestore()
    {
        fcntl(STDIN_FILENO, F_SETFL, flags);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
};

int kbreadkey(char *buf)
{
    if (buf == nullptr)
        return -1;
    struct termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return -1;
    int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0)
        return -1;

    struct termios raw = saved;
    raw.c_iflag &= ~(tcflag_t)(IGNBRK | BRKINT | PARMRK | INLCR | IGNCR | ICRNL | IMAXBEL);
#ifdef IUCLC
    raw.c_iflag &= ~(tcflag_t)IUCLC;
#endif
    raw.c_oflag &= ~(tcflag_t)OPOST;
    raw.c_lflag &= ~(tcflag_t)(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOKE | IEXTEN);
#ifdef XCASE
    raw.c_lflag &= ~(tcflag_t)XCASE;
#endif
    raw.c_lflag |= NOFLSH;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    if (fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) < 0)
        return -1;
    // A failed request may still have changed part of the settings, so the
    // saved ones go back in any case.
    KbRestore restore{flags, saved};
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
        return -1;

    int rc;
    do {
        fd_set rd;
        FD_ZERO(&rd);
        FD_SET(STDIN_FILENO, &rd);
        rc = select(STDIN_FILENO + 1, &rd, nullptr, nullptr, nullptr);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0)
        return -1;
    ssize_t n;
    do
        n = read(STDIN_FILENO, buf, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? 1 : -1;
}
