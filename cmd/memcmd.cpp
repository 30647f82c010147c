// The memory block commands: they hand the start record and the argument
// text to the block layer and refresh the display when memory changed.
#include "cmd/memcmd.h"

#include <string>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/display/fill.h"
#include "instrument/memblock.h"
#include "support/error.h"

namespace {

// The rest of the command (a braced block or up to ";") as its own text.
std::string argument_text(void) {
    int16_t length = 0;
    const char *list = EatCmdList(&length);
    return list ? std::string(list, (size_t)length) : std::string();
}

int blank_text(const std::string &text) {
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

// In window mode the monitor window is refreshed; without a GUI to show it
// the terminal loop prints the monitors after a line that changed the
// target, which the execution tag tells it.
void refresh(void) {
    if (vfWindows) {
        DspPostRun(0);
        something_has_been_executed();
    } else {
        DoMon();
    }
}

void block_command(CmdArgs *cmd, int mode, const char *missing) {
    vcmdDef = 0;
    if (!cmd->fCount)
        UError("%s", missing);
    std::string args = argument_text();
    const char *text = args.empty() ? nullptr : args.c_str();
    switch (mode) {
    case 'c':
        block_copy(cmd->seCount, text);
        break;
    case 's':
        block_fill_or_find(cmd->seCount, text, 's', GetExtraCommandArgument());
        return;  // a search changes nothing
    default:
        block_fill_or_find(cmd->seCount, text, mode, 0);
        // A list of no values writes nothing.
        if (mode == 'F' && blank_text(args))
            return;
        break;
    }
    refresh();
}

}  // namespace

void CmdMemCopy(CmdArgs *cmd) { block_command(cmd, 'c', "Memory copy requires start address"); }
void CmdMemFill(CmdArgs *cmd) { block_command(cmd, 'f', "Memory fill requires start address"); }
void CmdMemFillList(CmdArgs *cmd) { block_command(cmd, 'F', "Fill requires start address"); }
void CmdMemSearch(CmdArgs *cmd) { block_command(cmd, 's', "Memory search requires start address"); }
