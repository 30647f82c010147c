// Minimal bodies of the loader's driver and of the absolute-file opening
// until their own parts are built: the reset of the loader, a pass that
// accepts any file whose first record is a module begin (the tables stay
// as sized: empty), and opening the program file under its own name.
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

QPK_INTERIM int ieee_init(int x)
{
    ieee_rd_init(0);
    ieee_free_sections();
    ieee_section_count = 0;
    for (int i = 0; i < IEEE_PARTS; i++)
        ieee_part_offset[i] = 0;
    ieee_parts_known = 0;
    ieee_cur_part = 0;
    ieee_cur_offset = 0;
    ieee_bits_per_unit = 0;
    ieee_block_reset();
    ieee_sym_reset();
    return x;
}

QPK_INTERIM int ProcessIeeeHeader(void)
{
    if (ieee_seek(0) < 0 || ieee_get_record() < 0 || ieee.code != IEEE_MB)
        return 0;
    return 1;
}

QPK_INTERIM int ProcessIeeeRecords(PRR *, int)
{
    return ProcessIeeeHeader() ? 1 : -1;
}

QPK_INTERIM int InitIeeeDownload(int, long *, long *)
{
    return 0;
}

QPK_INTERIM int GetIeeeLoadRecord(int, uint8_t **, ADRT *)
{
    return 0;
}

// Nothing adds extension records.
QPK_INTERIM int FreeIeeeExtRecords(int x)
{
    return x;
}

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
