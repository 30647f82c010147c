// Fuzz target of the IEEE-695 loader: the input is an absolute file, loaded
// with both passes into a process record of its own. A damaged file must end
// in the loader's own errors (a user error unwinding the load), never in a
// crash, an overrun, a leak or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "exec/process.h"
#include "loader/ieee.h"
#include "support/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/qpk_fuzz_load_" + std::to_string(getpid()) + ".abs";
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp)
        return 0;
    size_t written = size ? fwrite(data, 1, size, fp) : 0;
    if (fclose(fp) != 0 || written != size) {
        remove(path.c_str());
        return 0;
    }

    PRR *saved = v;
    PRR *prr = new PRR;
    InitProcessRecord(prr);
    prr->sbProgram = strdup(path.c_str());
    try {
        RecoveryPoint rp;
        PrLoadSymbols(prr, PR_FORMAT_IEEE695);
    } catch (const QpkUnwind &) {
        // A refused file: the loader has freed what it built.
    }
    v = prr;
    PrFreeSymbolTables(prr);
    free(prr->sbProgram);
    free(prr->sbSymFile);
    free(prr->pseSpare);
    if (prr->fpAbs)
        fclose(prr->fpAbs);
    delete prr;
    v = saved;
    ieee_init(0);
    // Nothing of the input stays behind in the temporary directory.
    remove(path.c_str());
    return 0;
}
