// The terminal command loop as a program of its own, for the loop tests to
// run on pipes and a pseudo-terminal:
//   loop_driver top [record-file]   DebugIt (1); with a record file open
//   loop_driver queued              DebugIt (1) with a line queued before
//   loop_driver nested N            DebugIt (0), the procedure-call
//                                   breakpoint current from the N-th check
//   loop_driver segv output-file    an output file open, then SIGSEGV
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/display/display.h"
#include "cmd/display/ww.h"
#include "cmd/display/wwterm.h"
#include "cmd/os.h"
#include "cmd/playback.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "expr/macro.h"
#include "value/se.h"
#include "support/files.h"
#include "support/output.h"
#include "support/sys.h"

static int cChecksUntilCurrent = -1;

// The procedure-call breakpoint becomes current at the N-th check.
int bp_qpk_is_this_current(bp_admin_t *, const char *options) {
    if (cChecksUntilCurrent < 0 || strcmp(options, "internal=procedure_call") != 0)
        return 0;
    return --cChecksUntilCurrent <= 0;
}

int main(int argc, char **argv) {
    if (argc < 2)
        return 2;
    InitSe();
    InitUDF();
    InitProcessTable(1);
    v = vrgPr[0];
    WWSetBackEnd(WWTermBackEnd());
    if (DspInit() != 0)
        return 3;
    vfWindows = 1;
    InitSignals();
    if (!strcmp(argv[1], "top")) {
        if (argc > 2)
            SetRecord(argv[2], 1);
        DebugIt(1);
        return 4;  // the loop ends the run itself
    }
    if (!strcmp(argv[1], "queued")) {
        cmd_queue_append_entry("\"queued\"", nullptr, nullptr, nullptr);
        DebugIt(1);
        return 4;
    }
    if (!strcmp(argv[1], "nested") && argc > 2) {
        cChecksUntilCurrent = atoi(argv[2]);
        int r = DebugIt(0);
        Xprintf("left the nested loop: %d\n", r);
        CleanExit(0);
    }
    if (!strcmp(argv[1], "segv") && argc > 2) {
        SetOutput(argv[2], 0);
        Xprintf("a complete line\n");
        raise(SIGSEGV);
        return 5;
    }
    return 2;
}
