// Fuzz target of the register description file reader: the input is the
// file of the selected CPU. A damaged file must end in the reader's own fatal
// errors or load, never crash, overrun or leak; a loaded model then answers
// every look-up over its tables.
//
// The reader's fatal errors end the program through Death, whose last step
// is the fatal box (notify). Here that box ends the input instead: it throws,
// and the throw unwinds the reader as far as the fuzzer's call, which counts
// the input as an orderly exit.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "value/se.h"
#include "gui/shell/notify.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"

namespace {

struct FatalExit {};

std::string scratch; // the configuration directory, holding the file

const char *quiet_error(const char *text, void *) { return text; }

bool set_up()
{
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/qpk_fuzz_regdat_XXXXXX";
    if (!mkdtemp(tmpl.data()))
        abort();
    scratch = tmpl;
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    });
    print_uerror_hook = quiet_error;
    InitRes();
    InitSe();
    SetRes("qpkstartup_etc_dir", scratch.c_str());
    SetRes("cpu_type", "fuzzd"); // the file "regfuzzd.dat"
    return true;
}

void write_file(const uint8_t *data, size_t size)
{
    std::string path = scratch + "/regfuzzd.dat";
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp || (size && fwrite(data, 1, size, fp) != size) || fclose(fp) != 0)
        abort();
}

// Every look-up that reads the tables of the loaded model.
void use_model()
{
    if (vcpuTarget->cReg != viregMax || (viregMax && vcpuTarget->rgReg != vrgReg))
        abort();
    for (int r = -1; r <= viregMax; r++) {
        const char *name = RegNameFRegTabIdx(r);
        if (!name)
            abort();
        if (r >= 0 && r < viregMax && RegTabIdxFRegName(name) > r)
            abort(); // the first register of that name is this one or earlier
        GetRegisterWidth(r);
        IsExecReg(r);
        IsHiddenReg(r);
        if (IsSFRReg(r)) {
            ADRT a = AdrFSFRIndex(r);
            if (a != ADRT_NONE)
                GetSFRName(a);
            int flag;
            GetSFRBitName(a == ADRT_NONE ? 0 : a, 3, &flag);
            SbFSFRIndex(r);
        }
    }
    int index = 0, seen = 0;
    for (SER *se = RegEntryFrgRegTab(1, &index); se; se = RegEntryFrgRegTab(0, &index)) {
        if (index < 0 || index >= viregMax || se != &vrgReg[index] || IsHiddenReg(index))
            abort();
        seen++;
    }
    if (seen > viregMax)
        abort();
}

} // namespace

// The fatal box ends the input; other boxes are not shown.
int notify(int level, int, int defaultButton, const char *, ...)
{
    if (level == NOTIFY_FATAL)
        throw FatalExit{};
    return defaultButton;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = set_up();
    (void)ready;
    write_file(data, size);
    try {
        RecoveryPoint rp;
        InitCpuReg();
        use_model();
    } catch (const FatalExit &) {
        // A refused file: the program would have ended here.
    } catch (const QpkUnwind &) {
        // A user error from a look-up over what the file gave.
    }
    FreeCpuReg();
    return 0;
}
