// The assertion commands: "a" creates an assertion from a command list or,
// with a number, activates, deletes or suspends one; "A" toggles or sets
// the state of all of them. The assertions themselves live in exec/asrt.
#include <cstring>

#include "cmd/args.h"
#include "cmd/bpcmd.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/shell_hooks.h"
#include "exec/asrt.h"
#include "exec/process.h"
#include "expr/token.h"
#include "support/error.h"
#include "support/output.h"

namespace {

void require_program(void) {
    if (!v)
        UError("No program loaded");
}

}  // namespace

void CmdAssertion(CmdArgs *cmd) {
    vcmdDef = 0;
    if (std::strcmp(vsbTok, "a") != 0)
        UError("Unknown command \"%s\"\n", vsbTok);
    require_program();
    if (cmd->fCount) {
        TkCode tk = TkNext();
        char c = tk == tkEnd ? '\0' : vsbTok[0];
        int state = c == 'a' ? ASSERT_ACTIVE : c == 'd' ? ASSERT_DELETE : c == 's' ? ASSERT_SUSPENDED : -1;
        if (state < 0 || tk == tkString || tk == tkChar)
            UError("Invalid assertion maintenance command");
        ModAssert((int16_t)(cmd->count & 0xFFFF), state);
        return;
    }
    int16_t length = 0;
    const char *list = BpCmdList(&length);
    if (list && length > 0)
        AddAssert(list, length);
}

void CmdAssertionState(CmdArgs *) {
    vcmdDef = 0;
    if (std::strcmp(vsbTok, "A") != 0)
        UError("Unknown command \"%s\"\n", vsbTok);
    require_program();
    PrAssertTable &t = v->asrt;
    TkCode tk = TkPeek();
    if (tk == tkEnd || tk == tkSemicolon || std::strcmp(vsbTokPeek, "}") == 0) {
        if (t.count > 0) {
            t.state = t.state == ASSERT_ACTIVE ? ASSERT_SUSPENDED : ASSERT_ACTIVE;
            Xprintf("Assertions are %s\n", t.state == ASSERT_ACTIVE ? "ACTIVE" : "SUSPENDED");
        }
    } else {
        TkNext();
        t.state = vsbTok[0] == '1' || vsbTok[0] == 'a' ? ASSERT_ACTIVE : ASSERT_SUSPENDED;
    }
    shell_hooks.dde_report_event("AssertionsChanged", "%s", "");
}
