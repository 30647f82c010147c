// Fuzz target of the byte-stream library's readers of the caller's texts:
// the classification of path and options with the channel set-up and its
// defaults, the dotted-address parser and the TCP port parser. Nothing is
// opened and nothing goes to the network.
//
// The input is the path, a NUL, and the options (up to the next NUL).
// Besides not crashing, it checks that the set-up agrees with the
// classification and leaves no record in use, that a port is in range or
// refused with a code, and that plain four-part addresses read as
// inet_pton reads them.
#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "instrument/emio.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

bool all_digits(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// a.b.c.d, each part 1 to 3 digits up to 255 without a leading zero.
bool plain_dotted(const std::string &s)
{
    size_t start = 0;
    for (int part = 0; part < 4; part++) {
        size_t dot = s.find('.', start);
        if ((part < 3) != (dot != std::string::npos))
            return false;
        std::string p = s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!all_digits(p) || p.size() > 3 || (p.size() > 1 && p[0] == '0') || std::stoi(p) > 255)
            return false;
        start = dot + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t nul = input.find('\0');
    std::string path = input.substr(0, nul);
    std::string options = nul == std::string::npos ? "" : input.substr(nul + 1);
    options = options.substr(0, options.find('\0'));

    int kind = em_classify(path.c_str(), options.c_str());
    check(kind == EM_SERIAL || kind == EM_TTY || kind == EM_TCPIP);

    const char *p = path.c_str(), *o = options.c_str();
    int ch = em_alloc_emfile(&p, &o, nullptr);
    check(ch == 0);
    int setKind;
    char *setPath, *setOptions;
    check(emdlink(ch, &setKind, &setPath, &setOptions) == 0);
    check(setKind == kind);
    check(path.empty() ? !strcmp(setPath, "/dev/ttyS0") : path == setPath);
    if (!options.empty())
        check(options == setOptions);
    else if (kind == EM_SERIAL)
        check(!strcmp(setOptions, "9600"));
    else if (kind == EM_TCPIP)
        check(!strcmp(setOptions, "23"));
    check(em_free_emfile(ch) == 0);
    check(em_file[0].kind == EM_FREE && em_file[1].kind == EM_FREE);

    em_errno = 0;
    int port = em_tcpip_port(options.c_str());
    if (port == EM_NO_PORT)
        check(em_errno == EM_BAD_PORT || em_errno == EM_UNKNOWN_SERVICE);
    else
        check(port >= 0 && port < EM_NO_PORT && em_errno == 0);
    if (all_digits(options) && options[0] != '0' && options.size() < 6 &&
        std::stoi(options) < EM_NO_PORT)
        check(port == std::stoi(options));

    uint32_t addr = em_tcpip_dotaddr(path.c_str());
    if (plain_dotted(path)) {
        in_addr expected;
        check(inet_pton(AF_INET, path.c_str(), &expected) == 1);
        check(addr == ntohl(expected.s_addr));
    }
    return 0;
}
