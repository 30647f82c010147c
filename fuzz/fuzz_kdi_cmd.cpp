// Fuzz target of the command strings of call-back 57. The input is one
// string for the dispatcher (to its first NUL); all six words are reached,
// "do" against a recording interpreter, "execute" parsing its addresses
// over a small symbol table and then a fake run. The same bytes also go to
// the PPM reader of "define bitmap by file". Whatever the text, nothing
// crashes, overruns or leaks, a defined image is columns × rows, and the
// answer is "0", "1", a decimal picture id or the version text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmdqueue.h"
#include "exec/process.h"
#include "value/se.h"
#include "gui/shell/pictbutton.h"
#include "instrument/bind.h"
#include "instrument/memcache.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_ppm.h"
#include "rtos/kdi_cb.h"
#include "rtos/kdi_cmd.h"
#include "support/output.h"
#include "target/adr.h"
#include "testing/symbuild.h"

// Command lines are recorded, never run: a fuzzed "do" must not reach the
// shell escape or the file commands. The command road hands them here.
int FakeInterpreter(const char *text) { return text && (std::strlen(text) & 1); }
int handle_launch_memory_window_by_command(const char *text) { return text && std::strchr(text, '=') != nullptr; }

namespace {

const char *Quiet(const char *text, void *) { return text; }

int FakeRun(ADRT start, ADRT end) { return start != end ? 1 : 0; }

DiReturnT ReadMemory(DiAddrT, DiMemValueT *units, DiUInt32T n) {
    for (DiUInt32T i = 0; i < n; i++)
        units[i] = DiMemValueT{};
    return DI_OK;
}

bool SetUp() {
    print_hook = print_cmdwindow_hook = print_uerror_hook = Quiet;
    InitSe();
    InitProcessTable(1);
    v = vrgPr[0];
    DigdiEntryTable = DigdiEntryTableT{};
    DigdiEntryTable.DiMemoryRead = ReadMemory;
    kdi_run_until_hook = FakeRun;
    static SymBuild b;
    ADRT p = 1u << 27, x = 2u << 27;
    b.module("m.c", p | 0x100, p | 0x400);
    b.function("fill_table", p | 0x100, p | 0x200);
    b.line(10, 0);
    b.function("square", p | 0x200, p | 0x300);
    b.line(20, 0);
    b.end_module();
    b.global("g_table", x | 0x30);
    b.build(v);
    v->adrPC = p | 0x104;
    return true;
}

bool IsDecimalId(const char *s) {
    if (!*s)
        return false;
    for (const char *c = s; *c; c++)
        if (*c < '0' || *c > '9')
            return false;
    return std::atoi(s) >= 1000 && std::atoi(s) <= PICTBUTTON_MAX_ID;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    cmd_queue_interpreter = FakeInterpreter;
    static bool ready = SetUp();
    static std::string version = kdi_cb_command("debugger_version");
    (void)ready;

    XVT_IMAGE ppm = xvt_image_from_ppm(data, size);
    xvt_image_destroy(ppm);

    std::string text((const char *)data, size);
    text = text.c_str();
    // Ids from the start each time: re-registered ones replace their images.
    kdi_next_picture_id = 999;
    mem_invalidate_cache();
    const char *answer = kdi_cb_command(text.c_str());
    if (!answer || kdi_command_state.busy)
        abort();
    if (std::strcmp(answer, "0") != 0 && std::strcmp(answer, "1") != 0 && answer != version &&
        !IsDecimalId(answer))
        abort();
    if (IsDecimalId(answer)) {
        XVT_IMAGE image = pictbutton_image(std::atoi(answer));
        short w = 0, h = 0;
        xvt_image_get_dimensions(image, &w, &h);
        if (!image || w <= 0 || h <= 0)
            abort();
    }
    return 0;
}
