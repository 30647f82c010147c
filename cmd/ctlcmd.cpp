// The control-flow commands. A block that runs is part of the line: the
// dispatcher reads its commands on, its "}" being an empty command; a block
// that does not run is skipped at character level.
#include "cmd/ctlcmd.h"

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "expr/parser.h"
#include "expr/token.h"
#include "support/error.h"

static int is_open_brace(const char *tok) { return tok[0] == '{' && !tok[1]; }

void CmdIf(CmdArgs *cmd) {
    // The whole value decides, as C's if does; no expression counts as 0.
    int32_t condition = LongFExpr(cmd->seSecond, tkEnd);
    if (vtk == tkString || vtk == tkChar || !is_open_brace(vsbTok))
        UError("Missing { after if command");
    if (condition) {
        vcmdDef = 0;
        return;
    }
    vsbCmd = EndOfCmdList(vsbCmd, 1);
    // An else block runs; anything else is the next command and runs too.
    TkCode next = TkPeek();
    if (next != tkString && next != tkChar && is_open_brace(vsbTokPeek)) {
        TkNext();
        vcmdDef = 0;
    }
}

void CmdBlock(CmdArgs *) { vsbCmd = EndOfCmdList(vsbCmd, 1); }

void CmdPause(CmdArgs *cmd) {
    if (cmd->c[1] == 'p' && !cmd->c[2])
        vcSecPause = LongFExpr(cmd->seSecond, tkEnd);
    else if (cmd->c[1] == 'n' && !cmd->c[2])
        vcSecPause = 0;
    vcmdDef = 0;
}
