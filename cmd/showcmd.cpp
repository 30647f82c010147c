// The data monitor commands. The items go to the data window's services,
// which without a data window keep them as the data monitors that the
// terminal loop prints after every line that ran the target.
#include "cmd/showcmd.h"

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/shell_hooks.h"
#include "expr/token.h"
#include "support/error.h"

namespace {
enum { CB_MONITOR_TEXT = 1026 };
}

void CmdMonitor(CmdArgs *cmd) {
    TkCode tk = TkPeek();
    if (tk == tkEnd || tk == tkSemicolon)
        UError("Illegal data monitor command");
    if (!cmd->fCount) {
        char text[CB_MONITOR_TEXT];
        SbFExprText(text, (int)sizeof text);
        if (!text[0])
            UError("Must supply expression/data to be monitored");
        datawin_hooks.ShowAddDataItemByCmd(text);
    } else {
        if (tk != tkName)
            UError("Illegal data monitor command");
        TkNext();
        if (vsbTok[0] != 'd' || vsbTok[1] != '\0')
            UError("Illegal data monitor command");
        datawin_hooks.ShowDeleteDataItemByCmd(cmd->count & 0xffff);
    }
    vcmdDef = 0;
}

void CmdMonitorList(CmdArgs *) {
    datawin_hooks.ShowDisplayDataItemsByCmd();
    vcmdDef = 0;
}
