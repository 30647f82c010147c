// Fuzz target of the image reader's line formats: the input is an image
// file, whose first byte picks the format as it does for the debugger
// (S-records, Intel hex, Tektronix). Its last byte picks the output
// preference, the record length, the unit space of spaceless addresses and
// whether the target model's S0 hooks are installed. Every record is read to
// the end; a damaged file must end in the reader's own errors, never in a
// crash, an overrun, a leak or a hang, and no record may be longer than its
// buffer or, when split, than the record length allows.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "loader/image.h"
#include "support/output.h"

namespace {

const char *const kPrefs[] = {"@", "S", ":", "/", "%", "@S:", ":S", "SI"};

const char *Quiet(const char *text, void *)
{
    return text;
}

// The image lives in memory: the reader opens it by name, as any file.
const std::string &Path()
{
    static int fd = memfd_create("qpk_fuzz_image", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return path;
}

bool Store(const uint8_t *data, size_t size)
{
    int fd = atoi(Path().c_str() + strlen("/proc/self/fd/"));
    return fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == (ssize_t)size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if (!Store(data, size))
        return 0;
    print_hook = Quiet;

    uint8_t control = data[size - 1];
    const char *pref = kPrefs[control & 7];
    static const int kLengths[] = {0, 1, 2, 3, 16, 48, 250, 255};
    int reclen = kLengths[(control >> 3) & 7];
    int fmt = copen(Path().c_str(), pref, reclen, nullptr);
    if (fmt > 0) {
        hexrdr_set_plain_unit_space((control >> 6) & 1 ? 1 : 0);
        if (control & 0x80) {
            hexrdr_set_input_record_hook(dsp_hexrdr_input_record_hook);
            hexrdr_set_ready_for_output_hook(dsp_hexrdr_ready_for_output_hook);
            hexrdr_set_release_hook_context(dsp_hexrdr_release_hook_context);
        }
        int limit = reclen >= 1 && reclen <= 255 ? reclen : 255;
        // Every line gives at most 255 pieces and the framing records.
        size_t turns = 0, bound = 256 * (size + 4);
        for (;;) {
            ADRT at = 0;
            char *record = nullptr;
            long total = 0, remaining = 0;
            int n = cread(&at, &record);
            int percent = cprogress(&total, &remaining);
            if (percent > 100 || n >= HEXRDR_BUF || (n > 0 && !record))
                abort();
            // Raw pieces hold whole units of at most three bytes.
            if (fmt == '@' && n > limit + 2)
                abort();
            if (n == 0)
                break;
            if (++turns > bound)
                abort();
        }
        cclose();
    }
    print_hook = nullptr;
    return 0;
}
