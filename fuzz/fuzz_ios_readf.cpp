// Fuzz target of the "ios_readf" scanner: each input is a format (up to its
// first NUL byte, at most 64 characters) and the text of a FIO stream (the
// rest), read through the stream layer's own stream on a scratch file. The
// target is the test's own: every value the scanner hands on is turned into
// a constant the way the store does, and a text the conversion accepts must
// be a plain value of that conversion, never anything an expression could
// make more of. The scan must not crash, overrun, hang or leave a recovery
// point behind.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/ioscmd.h"
#include "exec/ios.h"
#include "fuzz_scratch.h"
#include "value/se.h"
#include "support/error.h"
#include "support/output.h"

namespace {

std::string vPath;
int vStores = 0;
int vArgc = 0;

bool all_of(const char *text, const char *set) {
    for (const char *p = text; *p; p++)
        if (!strchr(set, *p))
            return false;
    return true;
}

void check_store(const char *argument, int conversion, const char *value) {
    // Only a character may be empty: the NUL byte.
    if (++vStores > vArgc || !argument || !value || (!*value && conversion != 'c'))
        abort();
    SER se = *vseInit;
    if (!IosValueSe(conversion, value, &se))
        return;
    bool plain = false;
    switch (conversion) {
    case 'd': plain = all_of(value, "+-0123456789"); break;
    case 'x': plain = all_of(value, "0123456789abcdefABCDEFxX"); break;
    case 'f': plain = all_of(value, "+-.0123456789eE"); break;
    case 'c': plain = strlen(value) <= 1; break;
    // Strings need a program to hold them: none is loaded here.
    default: plain = false; break;
    }
    if (!plain || !IsConstSe(&se))
        abort();
}

const char *drop_output(const char *text, void *) { return text; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    InitSe();
    ios_init_admin(nullptr);
    char dir[] = "/tmp/qpk_fuzz_readf_XXXXXX";
    if (!fuzz_scratch_dir(dir))
        abort();
    vPath = std::string(dir) + "/in.txt";
    vIosReadfStore = check_store;
    print_hook = drop_output;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    size_t cut = 0;
    while (cut < size && cut < 64 && data[cut])
        cut++;
    std::string format(reinterpret_cast<const char *>(data), cut);
    size_t rest = cut < size ? cut + 1 : size;
    FILE *fp = fopen(vPath.c_str(), "wb");
    if (!fp)
        abort();
    fwrite(data + rest, 1, size - rest, fp);
    fclose(fp);

    int fd = -1, err = 0;
    int stream = ios_open(IOS_FIO, vPath.c_str(), 0, &fd, &err);
    if (stream < 0)
        abort();
    ios_stream_set_enabled(stream, IOS_FIO, 1);
    char a0[] = "&a", a1[] = "$b", a2[] = "p", a3[] = "&s";
    char *argv[] = {a0, a1, a2, a3};
    vArgc = 4;
    vStores = 0;
    IosScanFormat(stream, format.c_str(), argv, vArgc);
    if (venv)
        abort();
    ios_close(stream, IOS_FIO, &fd, &err);
    return 0;
}
