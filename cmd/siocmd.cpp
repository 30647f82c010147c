// "sio": the simulated I/O ports of the target program, listed, opened to a
// file or the screen, deleted, or given a prompt.
#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/toolcmd.h"
#include "exec/sio.h"
#include "expr/token.h"
#include "support/error.h"

namespace {

enum { CB_SIO_NAME = 1024 };

int at_command_end(TkCode tk) { return tk == tkEnd || tk == tkSemicolon; }

// A name ending in a blank and "/" gave the option mark without its
// format character.
int ends_in_bare_slash(char *name) {
    StripTrailingChars(name, "\t ");
    size_t n = strlen(name);
    if (n == 0 || name[n - 1] != '/')
        return 0;
    return n == 1 || name[n - 2] == ' ' || name[n - 2] == '\t';
}

}  // namespace

void CmdSio(CmdArgs *cmd) {
    vcmdDef = 0;
    if (at_command_end(TkPeek())) {
        ListSIOAll();
        return;
    }
    if (!cmd->fCount)
        UError("Expecting stream number");
    int port = cmd->count & 0xffff;
    TkNext();
    char c = vtk == tkString || vtk == tkChar ? '\0' : vsbTok[0];
    switch (c) {
    case 'i':
    case 'o': {
        char name[CB_SIO_NAME + 1];
        SbFRestOfCmdWithOption(name, &vsbCmd, CB_SIO_NAME);
        if (ends_in_bare_slash(name))
            UError("Missing format character");
        int format = 0;
        if (TkPeek() == tkSlash) {
            TkNext();
            if (at_command_end(TkPeek()))
                UError("Missing format character");
            TkNext();
            format = (unsigned char)vsbTok[0];
        }
        if (!name[0])
            UError("Missing file name or 'screen'");
        SetSIO(port, name, c == 'i', format);
        return;
    }
    case 'd':
        DeleteSIO(port);
        return;
    case 'p':
        if (at_command_end(TkPeek()))
            UError("Missing prompt string");
        TkNext();
        PromptSIO(port, vsbTok);
        return;
    default:
        UError("Bad argument to the sio command");
    }
}
