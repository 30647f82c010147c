// Opening the files the loader reads: image files for reading (from the
// working directory, or also from the etc directory), the test for IEEE-695
// file names, and the absolute file of a process record.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "record/process.h"
#include "loader/image.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path.h"
#include "support/sys.h"
#include "support/util.h"

FILE *rdopen(const char *path)
{
    return path ? fopen(path, "r") : nullptr;
}

FILE *rdopen_binary(const char *path)
{
    return path ? fopen(path, "rb") : nullptr;
}

FILE *etc_rdopen(const char *path)
{
    return path ? etc_fopen(path, "r", 0) : nullptr;
}

FILE *etc_rdopen_binary(const char *path)
{
    return path ? etc_fopen(path, "rb", 0) : nullptr;
}

int isieee(const char *name)
{
    if (!name)
        return 0;
    const char *dot = strrchr(name, '.');
    return dot && strcasecmp(dot + 1, "abs") == 0;
}

void OpenAndGetFileInfoFPrExec(PRR *prr)
{
    int type;
    switch (prr->absFormat) {
    case PR_FORMAT_ELF:
        type = FT_ELF;
        break;
    case PR_FORMAT_IEEE695:
        type = FT_ABS;
        break;
    default:
        UError("No valid debug format specified for application");
    }
    char *name = buildfn(prr->sbProgram ? prr->sbProgram : "", type, 0);
    if (!name)
        name = SbFAlloc(prr->sbProgram ? prr->sbProgram : "");
    free(prr->sbSymFile);
    prr->sbSymFile = name;
    char *copy = SbFAlloc(name);
    free(prr->sbProgram);
    prr->sbProgram = copy;
    prr->fpAbs = fopen(prr->sbSymFile, "rb");
    if (!prr->fpAbs)
        UError("Cannot open absolute file \"%s\": %s.", prr->sbSymFile, SbFError(errno));
    long age = AgeFSb(prr->sbSymFile);
    if (age != -1)
        prr->timeFile = (uint32_t)age;
}
