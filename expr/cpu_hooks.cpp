// The expression language's answer to the CPU model's call up (cpu/hooks.h):
// the address of a register or special variable the target-dependent module
// names for its configuration writes, and value conversion.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entry before main.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/hooks.h"
#include "expr/coerce.h"
#include "expr/parser.h"
#include "expr/special.h"
#include "support/error.h"
#include "value/se.h"

namespace {

// "&" and the name evaluated; a user error on the way leaves dflt.
ADRT SfrAddress(const char *sfr, ADRT dflt)
{
    if (!sfr || !*sfr)
        return dflt;
    size_t n = strlen(sfr) + 2;
    char *text = static_cast<char *>(malloc(n));
    if (!text)
        return dflt;
    snprintf(text, n, "&%s", sfr);
    ADRT adr = dflt;
    try {
        RecoveryPoint rp;
        SER se = *vseAdr;
        se.name = sfr;
        SER r = *vseAdr;
        if (FSpecialOrCreate(&se, 0) && ParseExpr(text, &r, 1))
            adr = fFValueIsAdr(&r) ? AdrFValueSe(&r) : UInt32FNht(r.val);
    } catch (const QpkUnwind &u) {
        if (u.code != UNWIND_USER_ERROR) {
            free(text);
            throw;
        }
    }
    free(text);
    return adr;
}

struct Install {
    Install() {
        cpu_hooks.sfr_address = SfrAddress;
        cpu_hooks.coerce = Coerce;
    }
} install;

}  // namespace
