// Program entry of the debugger.
//
// The command loop and the GUI start-up are not wired in yet: the program
// identifies itself on "-V" and otherwise says what it cannot do yet.
#include <cstdio>
#include <cstring>

#include "platform/xvt/xvt_fsys.h"

static const char kIdentification[] = "QPK DSP56xxx debugger v1.0 r00\n";

int main(int argc, char **argv) {
    // Settings files are read from and written to the start-up directory.
    xvt_fsys_record_startup_dir();
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-V") == 0) {
            std::fputs(kIdentification, stdout);
            return 0;
        }
    }
    std::fputs(kIdentification, stdout);
    std::fputs("qpk: the command loop is not built yet; only -V is supported\n", stderr);
    return 2;
}
