// The start-up's autostart actions: coverage, profiling and trace on as the
// settings say, the program load, the tool-box macros and the macro file. The
// interpreter is marked busy meanwhile, as the command window does.
#include "cmd/nw.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/display/desktop.h"
#include "cmd/load.h"
#include "exec/cover.h"
#include "exec/profile.h"
#include "expr/macro.h"
#include "instrument/services.h"
#include "support/files.h"
#include "support/output.h"
#include "support/res.h"

namespace {

bool macro_exists(const std::string &name) {
    for (UDFRec *m = GetUDFList(); m; m = m->next)
        if (m->name && name == m->name)
            return true;
    return false;
}

// The sixteen tool-box macros that are not defined yet.
void define_toolbox_macros(void) {
    for (int i = 1; i <= 16; i++) {
        char key[32];
        snprintf(key, sizeof key, "R_TBOX_%02d", i);
        std::string name = GetRes(key);
        if (name.empty() || macro_exists(name))
            continue;
        snprintf(key, sizeof key, "tbox_%02d_macro", i);
        std::string body = GetRes(key);
        if (body.empty())
            continue;
        // A double quote inside the body would end the quoted text early.
        std::string line = "set " + name + " \"" + DqStr2Str(body.c_str()) + "\"";
        HandleCmdInput(line.c_str());
    }
}

// Reads one line of at most 1024 characters, cut at its line feed; false
// at the end of the file. A longer line is read to its end and marked too
// long: cut, it would define something else.
bool read_macro_line(FILE *fp, std::string &line, bool *tooLong) {
    char buf[1026];
    if (!fgets(buf, sizeof buf, fp))
        return false;
    size_t n = strlen(buf);
    *tooLong = false;
    if (n > 0 && buf[n - 1] == '\n') {
        buf[--n] = '\0';
    } else if (!feof(fp)) {
        int c;
        while ((c = fgetc(fp)) != EOF && c != '\n') {
        }
    }
    if (n > 1024) {
        *tooLong = true;
        buf[1024] = '\0';
    }
    line = buf;
    return true;
}

// Lines "set <name> ...": each runs unless its macro is defined already.
void load_macro_file(void) {
    std::string file = GetRes("macro_file");
    if (file.empty()) {
        DisplayNote("Cannot load the macro defintions\nbecause there was no filename specified");
        return;
    }
    FILE *fp = etc_fopen(file.c_str(), "r", 0);
    if (!fp) {
        DisplayNote("Cannot load the macro definitions because\nthe file '%s' could not be opened",
                    file.c_str());
        return;
    }
    std::string line;
    bool tooLong = false;
    for (int number = 1; read_macro_line(fp, line, &tooLong); number++) {
        if (tooLong) {
            Xprintf("%s:%d: line too long\n", file.c_str(), number);
            continue;
        }
        size_t first = line.find(' ');
        if (first == std::string::npos)
            continue;
        size_t second = line.find(' ', first + 1);
        if (second == std::string::npos)
            continue;
        if (!macro_exists(line.substr(first + 1, second - first - 1)))
            HandleCmdInput(line.c_str());
    }
    fclose(fp);
}

}  // namespace

void nw_autostart(void) { nw_autostart(StartupRoad{}); }

void nw_autostart(const StartupRoad &road) {
    static const char *const kBusyWhen[] = {"load_application_autostart", "#autostart_once",
                                            "macro_autoload", "coverage_is_on", "profiling_is_on",
                                            "trace_is_on", "load_application_download"};
    bool busy = false;
    for (const char *name : kBusyWhen)
        busy = busy || GetBoolRes(name);
    if (busy) {
        SetCmdInterpreterBusy();
        if (road.update_controls)
            road.update_controls(road.window);
    }

    if (CoverageAvailable() && GetBoolRes("coverage_is_on"))
        HandleCmdInput("ce");
    if (ProfilingAvailable() && GetBoolRes("profiling_is_on"))
        HandleCmdInput("pe");
    if (GdiTraceAvailable() && GetBoolRes("trace_is_on")) {
        SetBoolRes("trace_is_on", 0);
        HandleCmdInput("te");
    }
    if (GetBoolRes("load_application_autostart") || GetBoolRes("#autostart_once")) {
        if (GetRes("load_application_file")[0] == '\0')
            DisplayMsg("Cannot load application because there is no application filename");
        else
            LoadProgram();
        SetBoolRes("#autostart_once", 0);
    }
    define_toolbox_macros();
    if (GetBoolRes("macro_autoload"))
        load_macro_file();

    if (busy) {
        SetCmdInterpreterRdy();
        if (road.update_controls)
            road.update_controls(road.window);
    }
}
