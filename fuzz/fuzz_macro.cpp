// Fuzz target of the macro expander.
//
// The input holds up to four macro definitions and then the command line:
// each definition is a name and a body, each ended by a NUL byte; the first
// byte gives the number of definitions (its low two bits). Besides not
// crashing, the destination must stay a terminated text inside its buffer,
// whether the expansion succeeds or fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "expr/macro.h"
#include "support/error.h"
#include "support/output.h"

namespace {

const char *quiet(const char *text, void *) { return text; }

// The next NUL-terminated text of the input; the rest when no NUL follows.
std::string Take(const uint8_t *&p, const uint8_t *end)
{
    const uint8_t *nul = static_cast<const uint8_t *>(memchr(p, 0, (size_t)(end - p)));
    const uint8_t *stop = nul ? nul : end;
    std::string s(reinterpret_cast<const char *>(p), (size_t)(stop - p));
    p = nul ? nul + 1 : end;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready;
    if (!ready) {
        print_hook = quiet;
        print_uerror_hook = quiet;
        InitUDF();
        ready = true;
    }
    if (size == 0)
        return 0;
    const uint8_t *p = data + 1, *end = data + size;
    int count = data[0] & 3;
    for (int i = 0; i < count && p < end; i++) {
        std::string name = Take(p, end);
        std::string body = Take(p, end);
        try {
            RecoveryPoint rp;
            InsertUDF(name.c_str(), body.c_str());
        } catch (const QpkUnwind &) {
        }
    }
    std::string line(reinterpret_cast<const char *>(p), (size_t)(end - p));
    static char dst[UDF_CB_EXPANSION];
    dst[0] = '\0';
    try {
        RecoveryPoint rp;
        UDFSbFCmdSb(line.c_str(), dst);
    } catch (const QpkUnwind &) {
    }
    if (!memchr(dst, 0, sizeof dst))
        abort();
    DeleteAllUDF();
    return 0;
}
