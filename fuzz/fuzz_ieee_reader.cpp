// Fuzz target of the IEEE-695 record reader: the input is an absolute file.
// Every record is read, its message formatted, a TY record's fields walked
// with the cursor readers, and blocks are skipped both ways; a damaged file
// must end in the reader's own errors, never in a crash, an overrun or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "exec/process.h"
#include "loader/ieee_rd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    FILE *fp = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!fp)
        return 0;
    auto prr = std::make_unique<PRR>();
    prr->fpAbs = fp;
    PRR *saved = v;
    v = prr.get();
    ieee_rd_init(0);
    // The first byte picks the reader's options, so both ways are covered.
    ieee_pairings = data[0] & 1;
    ieee_block_size = data[0] & 2;
    char msg[IEEE_ERRMSG_SIZE];
    // Each record takes at least one byte: the loop is bounded by the size.
    for (size_t turns = 0; turns <= size + 1 && !ieee_at_end(); turns++) {
        int r = ieee_get_record();
        ieee_error(msg);
        if (r < 0)
            continue;
        if (ieee.code == IEEE_TY && ieee.ty_begin) {
            const uint8_t *p = ieee.ty_begin;
            for (int i = 0; i < 64 && p < ieee.ty_end; i++) {
                if (*p >= 0xDE || *p < 0x80)
                    ieee_name_at(&p);
                else
                    ieee_number_at(&p);
            }
        }
        if (ieee.code == IEEE_BB && (ieee.first & 1))
            ieee_skip_block(0);
    }
    // A seek into the middle of the file reads on from any byte.
    if (ieee_seek((long)(data[size - 1] % size)) == 0)
        for (int i = 0; i < 4 && !ieee_at_end(); i++)
            ieee_get_record();
    ieee_rd_init(0);
    v = saved;
    fclose(fp);
    return 0;
}
