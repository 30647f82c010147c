// Fuzz target of the window output buffers and the edit buffers.
//
// The first byte chooses the output hook (bit 0) and the command-window flag
// of each piece (bit 1 flips it per piece); the rest is split at NUL bytes
// into output pieces, which go to XXAddStr one after another. The pending
// line must stay a terminated text inside its buffer, every finished line
// at most 998 characters; the whole input then round-trips through the edit
// buffer unchanged (up to its first NUL).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/shell_hooks.h"
#include "gui/shell/outbuf.h"
#include "platform/xvt/xvt_test.h"

namespace {

void Ignore(const char *) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready;
    if (!ready) {
        xvt_test_reset(false);
        window_hooks.CmdOutput = Ignore;
        ready = true;
    }
    if (size == 0)
        return 0;
    uint8_t mode = data[0];
    std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    XXOutputBuffer out{};
    XXClear(&out);
    if (mode & 1)
        XXAddStrHookOn();
    int fCmd = 0;
    size_t at = 0;
    while (at <= rest.size()) {
        size_t nul = rest.find('\0', at);
        std::string piece = rest.substr(at, nul == std::string::npos ? std::string::npos : nul - at);
        XXAddStr(&out, piece.c_str(), fCmd);
        if (out.len < 0 || out.len >= (int)sizeof out.line || strlen(out.line) != (size_t)out.len)
            abort();
        if (mode & 2)
            fCmd = !fCmd;
        if (nul == std::string::npos)
            break;
        at = nul + 1;
    }
    if (out.lines)
        for (const std::string &l : out.lines->lines)
            if (l.size() > 998)
                abort();
    if (SLIST hooked = XXAddStrHookOff())
        xvt_slist_destroy(hooked);
    delete out.lines;

    std::string text(rest.c_str());
    PEDIT *edit = str2pedit(text.c_str());
    char *back = pedit2str(edit);
    if (!back || text != back)
        abort();
    free(back);
    editfree(edit);
    return 0;
}
