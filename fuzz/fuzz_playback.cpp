// Fuzz target of the terminal line source: the input up to its first NUL
// byte is a playback file, the rest what the terminal answers (the step
// question's answers and the lines typed after the file's end). NextCmd is
// called until the terminal's input ends; whatever the bytes, it must not
// crash, overrun or hang. The first byte chooses stepping.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/display/ww.h"
#include "cmd/display/wwterm.h"
#include "exec/process.h"
#include "fuzz_scratch.h"
#include "value/se.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"

namespace {

char vsbPlay[] = "/tmp/qpk_fuzz_play_XXXXXX";
char vsbAnswers[] = "/tmp/qpk_fuzz_answers_XXXXXX";

void write_file(const char *path, const uint8_t *data, size_t size) {
    int fd = open(path, O_WRONLY | O_TRUNC);
    if (fd < 0 || (size && write(fd, data, size) != (ssize_t)size))
        abort();
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (fuzz_scratch_file(vsbPlay) < 0 || fuzz_scratch_file(vsbAnswers) < 0)
        abort();
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    InitSe();
    InitProcessTable(1);
    v = vrgPr[0];
    WWSetBackEnd(WWTermBackEnd());
    if (DspInit() != 0)
        abort();
    vfWindows = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *nul = static_cast<const uint8_t *>(memchr(data, 0, size));
    size_t playSize = nul ? (size_t)(nul - data) : size;
    write_file(vsbPlay, data, playSize);
    size_t rest = nul ? size - playSize - 1 : 0;
    write_file(vsbAnswers, nul ? nul + 1 : data, rest);
    int fd = open(vsbAnswers, O_RDONLY);
    dup2(fd, 0);
    close(fd);
    WWTermReset();
    try {
        RecoveryPoint rp;
        SetPlayback(vsbPlay, 1, (int16_t)(size && (data[0] & 1)));
        char line[4096];
        for (int i = 0; i < 100000; i++) {
            if (NextCmd(line, sizeof line, "qpk>", -1) == 0 && !line[0])
                break;
        }
    } catch (const QpkUnwind &) {
    }
    if (vfpPlayback)
        fclose(vfpPlayback);
    vfpPlayback = nullptr;
    return 0;
}
