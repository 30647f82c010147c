// Byte-stream back end for TCP/IP: a client that connects to a host and
// port, and a server that waits for one client at a time on a port and can
// accept the next one. Sockets are non-blocking, connections have
// TCP_NODELAY, every descriptor is close-on-exec, and waits for a connect or
// an accept are abortable slices.
//
// A server listens on the loopback address unless the setting named by
// em_server_any_address_setting is true; whether a peer is to be trusted is
// never decided by its host name.
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "instrument/emio.h"
#include "support/res.h"

const char *const em_server_any_address_setting = "emio_server_any_address";

static int em_tcp_conn[EM_CHANNELS] = {-1, -1};
static int em_tcp_listen[EM_CHANNELS] = {-1, -1};
// The address a client connected to last, host order.
static uint32_t em_tcpip_addr;

int em_tcpip_load(void) { return 0; }

void em_tcpip_free(void) {}

const char *em_tcpip_errstr(void) { return nullptr; }

int em_tcpip_init(int ch)
{
    em_tcp_conn[ch] = -1;
    em_tcp_listen[ch] = -1;
    em_file[ch].fd = -1;
    // A write to a closed connection is then an error code, not the end of
    // the process.
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);
    em_file[ch].peerClosed = 1;
    return 0;
}

void em_tcpip_deinit(int) {}

void em_tcpip_close(int ch)
{
    if (em_tcp_conn[ch] != -1)
        close(em_tcp_conn[ch]);
    if (em_tcp_listen[ch] != -1)
        close(em_tcp_listen[ch]);
    em_tcp_conn[ch] = -1;
    em_tcp_listen[ch] = -1;
    em_file[ch].fd = -1;
}

int em_tcpip_port(const char *options)
{
    if (!options)
        options = "";
    if (options[0] >= '1' && options[0] <= '9') {
        // 65535 marks "no port"; anything from there on is refused, never cut
        // to 16 bits.
        int n = em_decimal_prefix(options);
        if (n >= EM_NO_PORT) {
            em_errno = EM_BAD_PORT;
            return EM_NO_PORT;
        }
        return n;
    }
    if (options[0]) {
        struct servent *s = getservbyname(options, "tcp");
        if (s)
            return ntohs(static_cast<uint16_t>(s->s_port));
    }
    if (!strcmp(options, "telnet"))
        return 23;
    if (!strcmp(options, "ftxp"))
        return 3010;
    em_errno = EM_UNKNOWN_SERVICE;
    return EM_NO_PORT;
}

uint32_t em_tcpip_dotaddr(const char *text)
{
    uint32_t addr = 0;
    int shift = 24;
    const char *p = text;
    for (;;) {
        uint32_t n = 0;
        while (*p >= '0' && *p <= '9')
            n = n * 10 + static_cast<uint32_t>(*p++ - '0');
        if (*p != '.')
            return addr | n;
        // Parts beyond the third that are not the last have no byte left.
        addr |= shift > 0 ? n << shift : n;
        if (shift > 0)
            shift -= 8;
        p++;
    }
}

// Fails the open: closes the channel's sockets, releases the record.
static int em_tcpip_failed(int ch)
{
    em_tcpip_close(ch);
    em_free_emfile(ch);
    return -1;
}

// A new non-blocking, close-on-exec stream socket, or -1.
static int em_tcpip_socket(void)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        int err = errno;
        snprintf(em_errmsg, sizeof em_errmsg, "socket: %s", em_syserrstr(err));
        em_errno = EM_MESSAGE;
        return -1;
    }
    int flags = fcntl(s, F_GETFL);
    if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) {
        close(s);
        em_errno = EM_NONBLOCKING;
        return -1;
    }
    return s;
}

static int em_tcpip_nodelay(int s)
{
    int on = 1;
    return setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

static void em_tcpip_errmsg(const char *what, int err)
{
    snprintf(em_errmsg, sizeof em_errmsg, "%s: %s", what, em_syserrstr(err));
    em_errno = EM_MESSAGE;
}

// Closes the current connection and waits for the next client.
static int em_tcpip_accept(int ch)
{
    if (ch < 0 || ch >= EM_CHANNELS || em_file[ch].kind != EM_TCPIP || em_tcp_listen[ch] < 0) {
        // A client channel has nothing to accept on; its connection stays.
        em_errno = EM_UNSUPPORTED;
        return -1;
    }
    if (em_tcp_conn[ch] != -1)
        close(em_tcp_conn[ch]);
    em_tcp_conn[ch] = -1;
    em_file[ch].fd = -1;
    int c;
    for (;;) {
        c = accept4(em_tcp_listen[ch], nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c >= 0)
            break;
        int err = errno;
        if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR || err == ECONNABORTED) {
            if (em_wait_check(nullptr, nullptr) < 0)
                return -1;
            continue;
        }
        em_tcpip_errmsg("accept", err);
        return -1;
    }
    if (em_tcpip_nodelay(c) < 0) {
        close(c);
        em_errno = EM_NODELAY;
        return -1;
    }
    em_tcp_conn[ch] = c;
    em_file[ch].fd = c;
    return 0;
}

static int em_tcpip_server(int ch, int port)
{
    int s = em_tcpip_socket();
    if (s < 0)
        return em_tcpip_failed(ch);
    em_tcp_listen[ch] = s;
    struct sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(GetBoolRes(em_server_any_address_setting) ? INADDR_ANY
                                                                         : INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<struct sockaddr *>(&sa), sizeof sa) < 0) {
        em_tcpip_errmsg("bind", errno);
        return em_tcpip_failed(ch);
    }
    if (listen(s, 5) < 0) {
        em_tcpip_errmsg("listen", errno);
        return em_tcpip_failed(ch);
    }
    em_tcp_conn[ch] = -1;
    if (em_tcpip_accept(ch) < 0)
        return em_tcpip_failed(ch);
    return ch;
}

static int em_tcpip_client(int ch, const char *host, int port)
{
    if (host[0] >= '0' && host[0] <= '9') {
        em_tcpip_addr = em_tcpip_dotaddr(host);
    } else {
        struct addrinfo hints, *found = nullptr;
        memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
            em_errno = EM_UNKNOWN_HOST;
            return em_tcpip_failed(ch);
        }
        const struct sockaddr_in *sa = reinterpret_cast<struct sockaddr_in *>(found->ai_addr);
        em_tcpip_addr = ntohl(sa->sin_addr.s_addr);
        freeaddrinfo(found);
    }
    int s = em_tcpip_socket();
    if (s < 0)
        return em_tcpip_failed(ch);
    em_tcp_conn[ch] = s;
    struct sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(em_tcpip_addr);
    for (;;) {
        if (connect(s, reinterpret_cast<struct sockaddr *>(&sa), sizeof sa) == 0)
            break;
        int err = errno;
        if (err == EISCONN)
            break;
        if (err == EAGAIN || err == EINPROGRESS || err == EALREADY || err == EINTR) {
            if (em_wait_check(nullptr, nullptr) < 0)
                return em_tcpip_failed(ch);
            continue;
        }
        em_tcpip_errmsg("connect", err);
        return em_tcpip_failed(ch);
    }
    if (em_tcpip_nodelay(s) < 0) {
        em_errno = EM_NODELAY;
        return em_tcpip_failed(ch);
    }
    em_file[ch].fd = s;
    return ch;
}

int em_tcpip_open(int ch, const char *path, const char *options)
{
    int port = em_tcpip_port(options);
    if (port == EM_NO_PORT)
        return em_tcpip_failed(ch);
    if (path && !strcmp(path, " server "))
        return em_tcpip_server(ch, port);
    return em_tcpip_client(ch, path ? path : "", port);
}

int emreopen(int ch) { return em_tcpip_accept(ch) < 0 ? -1 : 0; }

int emauth(int) { return -1; }
