// Minimal body of the absolute-file opening until its own part is built:
// opening the program file under its own name.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/error.h"
#include "cmd/os.h"
#include "exec/process.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "loader/image.h"
#include "loader/symarr.h"
#include "support/compiler.h"
#include "support/util.h"

QPK_INTERIM void OpenAndGetFileInfoFPrExec(PRR *prr)
{
    if (prr->absFormat != PR_FORMAT_IEEE695 && prr->absFormat != PR_FORMAT_ELF)
        UError("No valid debug format specified for application");
    free(prr->sbSymFile);
    prr->sbSymFile = SbFAlloc(prr->sbProgram ? prr->sbProgram : "");
    prr->fpAbs = fopen(prr->sbSymFile, "rb");
    if (!prr->fpAbs)
        UError("Cannot open absolute file \"%s\": %s.", prr->sbSymFile, SbFError(errno));
    long age = AgeFSb(prr->sbSymFile);
    if (age != -1)
        prr->timeFile = (uint32_t)age;
}
