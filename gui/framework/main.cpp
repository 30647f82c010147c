// Program entry of the debugger.
//
// Option files on the command line are expanded first; "-V" then prints the
// identification banner; "-nw" runs the windowless front end. Without "-nw"
// the GUI starts: the framework presets its variables, the application
// prepares itself and the toolkit's event loop runs until the program ends.
#include <cstdio>
#include <cstring>
#include <vector>

#include "cmd/nw.h"
#include "cmd/optfile.h"
#include "cmd/startup.h"
#include "gui/framework/gs.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_fsys.h"

// The expanded argument vector; it lives as long as the process.
char **main_argv;

// Expansion errors are shown and the start-up goes on with what was read.
static void expansion_error(int code, const char *name) {
    char text[600];
    xvt_dm_post_error("Command line expansion error: %s", af_error_message(code, name, text, sizeof text));
}

int main(int argc, char **argv) {
    // Settings files are read from and written to the start-up directory.
    xvt_fsys_record_startup_dir();
    main_argv0 = argc > 0 ? argv[0] : nullptr;
    af_set_error_handler("mfk", expansion_error);
    af_read_cmd_file(&argc, &argv);
    main_argv = argv;
    int windowless = 0;
    for (int i = 1; i < argc; i++) {
        if (argv[i] && std::strcmp(argv[i], "-V") == 0) {
            std::fputs(id_header(), stdout);
            return 0;
        }
        if (argv[i] && std::strcmp(argv[i], "-nw") == 0)
            windowless = 1;
    }
    if (windowless)
        nw_main(argc, argv);
    gs_find_resources_beside_the_program();
    gs_init(argc, argv);
    app_main(argc, argv);
    // The toolkit takes the options it knows out of the vector it is given
    // ("-i" too, as "-iconic"): it gets a copy, so the debugger's own stay.
    std::vector<char *> toolkitArgv(argv, argv + argc + 1);
    gs_start(argc, toolkitArgv.data());
    if (gs_no_display()) {
        std::fputs("qpk: cannot open the X display; start it with -nw\n", stderr);
        return 2;
    }
    // The event loop ended without a quit request.
    return 0;
}
