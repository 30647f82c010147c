// The setting commands. The macro table, the options, the search path, the
// bias and the listings are their own modules'; these commands read the
// arguments and call them.
//
// The command text is never written: the dispatcher and the callers read
// it on after the command (and a caller may run the same text again).
#include "cmd/setcmd.h"

#include <string>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/filecmd.h"
#include "cmd/listcmd.h"
#include "exec/process.h"
#include "expr/macro.h"
#include "expr/special.h"
#include "expr/token.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"

enum { CB_OPTION_NAME = 255, CB_OPTION_VALUE = 1024 };

// The token after the command ends it (the text's end or ";").
static int peek_is_end(void) {
    TkCode tk = TkPeek();
    return tk == tkEnd || tk == tkSemicolon;
}

void CmdSet(CmdArgs *) {
    vcmdDef = 0;
    if (TkPeek() != tkName) {
        PrintUDFNames();
        return;
    }
    TkNext();
    std::string name = vsbTok;
    if (TkPeek() == tkString) {
        TkNext();
        InsertUDF(name.c_str(), vsbTok);
    } else if (peek_is_end()) {
        PrintUDFBody(name.c_str());
    } else {
        UError("Illegal third arg to set: '%s'", vsbTokPeek);
    }
}

void CmdUnset(CmdArgs *) {
    vcmdDef = 0;
    if (TkPeek() != tkName) {
        if (YesNo("Do you want to delete all macros? "))
            DeleteAllUDF();
        return;
    }
    TkNext();
    std::string name = vsbTok;
    if (!peek_is_end())
        UError("Too many args to unset: '%s'", vsbTokPeek);
    DeleteUDF(name.c_str());
}

void CmdEcho(CmdArgs *) {
    // The rest of the line, which was expanded before it ran; the blanks
    // that part it from the word are not part of the expansion.
    SkipBlanks();
    EchoUDF(&vsbCmd);
}

void CmdSave(CmdArgs *) {
    char name[1024];
    CmdFileName(name, sizeof name);
    SaveAllUDF(name);
    vcmdDef = 0;
}

void CmdOpt(CmdArgs *) {
    vcmdDef = 0;
    if (peek_is_end()) {
        qpk_options_print_all();
    } else if (TkPeek() == tkName) {
        TkNext();
        char name[CB_OPTION_NAME + 1];
        snprintf(name, sizeof name, "$%.*s", CB_OPTION_NAME - 1, vsbTok);
        if (TkPeek() == tkAssign) {
            TkNext();
            char value[CB_OPTION_VALUE];
            SbFRestOfCmd(value, &vsbCmd, CB_OPTION_VALUE - 1);
            qpk_options_assign_option(name, value);
        } else if (peek_is_end()) {
            qpk_options_print(name, 0);
        } else {
            UError("syntax error");
        }
    } else {
        UError("option name expected");
    }
    SkipToNextCmd();
}

// The command list behind the word as a text of its own; empty when none.
static std::string command_list(void) {
    int16_t length = 0;
    const char *list = EatCmdList(&length);
    return list ? std::string(list, (size_t)length) : std::string();
}

void CmdUse(CmdArgs *) {
    std::string list = command_list();
    if (list.empty()) {
        ResetSrcSearchPath();
        Xprintf("Source search paths set to empty\n");
        return;
    }
    // Quotes around directories are blanks to the installer; only the copy
    // changes.
    for (char &c : list)
        if (c == '"')
            c = ' ';
    InstallSrcSearchPath(list.c_str());
}

void CmdAddressBias(CmdArgs *) {
    std::string list = command_list();
    vcmdDef = 0;
    if (!v)
        UError("No process");
    sym_set_address_bias(v, list.c_str());
}

void CmdList(CmdArgs *) {
    ListSomething();
    vcmdDef = 0;
}
