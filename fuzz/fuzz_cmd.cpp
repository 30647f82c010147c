// Fuzz target of the command language: each line of the input goes through
// HandleCmdInputWoLockingGdi, the whole road of a typed line (comments,
// expansion, recording, admission, count prefixes, bare expressions and the
// argument readers of the built commands), against a small program's symbol
// tables in the simulator's memory. Whatever the text, the interpreter must
// not crash, overrun, leak or hang, and must return to its caller.
//
// The run is kept harmless: the lines run in a scratch directory of their
// own, so a command that writes files writes there. The quit command ends
// the process after the staged shutdown, which no later input could run
// without, so an input that holds a "q" anywhere is not run (no built
// command can make a "q" from other characters yet: macros cannot be
// defined from a line). Later command families add their stubs here (the
// shell escape, the quit paths) as they come.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/error.h"
#include "cmd/output.h"
#include "exec/process.h"
#include "expr/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/res.h"
#include "target/reg.h"
#include "target/target.h"
#include "tests/testing/symbuild.h"

namespace {

const char *quiet(const char *text, void *) { return text; }

// The scratch directory the lines run in, and the fuzzer's own directory,
// which its corpus and artifact paths are relative to.
char vsbScratch[] = "/tmp/qpk_fuzz_cmd_XXXXXX";

struct InScratchDir {
    int home = open(".", O_RDONLY | O_DIRECTORY);
    InScratchDir() {
        if (home < 0 || chdir(vsbScratch) != 0)
            abort();
    }
    ~InScratchDir() {
        if (fchdir(home) != 0)
            abort();
        close(home);
    }
};

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }
ADRT X(uint32_t off) { return AdrtFMemSpaceOffset(2, off); }

bool set_up() {
    print_hook = print_cmdwindow_hook = print_uerror_hook = quiet;
    if (!mkdtemp(vsbScratch))
        abort();
    load_target_dependent_stuff(TDP56K_MODULE);
    InitSe();
    InitProcessTable(1);
    v = vrgPr[0];
    SetRes("qpkstartup_etc_dir", QPK_FUZZ_BUILD_DIR);
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK)
        abort();
    mem_invalidate_cache();

    // A module with lines, a function, globals of several types and a struct.
    static SymBuild b;
    int m = b.module("m.c", P(0x100), P(0x400));
    int tag = b.struct_tag("pt", 2, {{"x", 0}, {"y", 1}});
    int pt = b.static_var("g_pt", X(0x40), btStruct);
    b.locals[(size_t)pt].tag = tag;
    b.function("f", P(0x100), P(0x200));
    for (int line = 10; line < 30; line++)
        b.line(line, (uint32_t)(line - 10) * 2);
    b.param("a", 2);
    b.end_function();
    b.end_module();
    b.global("g_i", X(0x30));
    b.global("g_c", X(0x31), btChar);
    b.global("g_d", X(0x32), btDouble);
    b.build(v);
    v->pfdCur = b.mod(m);
    v->sbCurSrc = v->pfdCur->sbFile;
    v->iline = 12;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = set_up();
    (void)ready;
    for (size_t i = 0; i < size; i++)
        if (data[i] == 'q')
            return 0;
    // The state a line leaves for the next one starts afresh with each
    // input, so that an input reproduces alone.
    vcmdDef = 0;
    vcSecPause = 0;
    InScratchDir scratch;
    std::string line;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || data[i] == '\n' || data[i] == '\0') {
            HandleCmdInputWoLockingGdi(line.c_str());
            line.clear();
            if (venv)
                abort();  // every recovery point was taken down again
            continue;
        }
        line += (char)data[i];
    }
    return 0;
}
