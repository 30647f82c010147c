// Direct commands of the debug instrument: one guarded call with a response
// record, the answer copied to the heap for the caller.
#include "exec/dicmd.h"

#include <cstdlib>
#include <cstring>

#include "cmd/error.h"
#include "instrument/gdi.h"

char *di_do_command(const char *command) {
    if (!command)
        return nullptr;
    DiUserInfoT info{};
    info.duiKind = DI_UI_RESPONSE;
    info.u.szResponse = "";
    if (gdi_DiDirectCommand(command, &info) != DI_OK)
        return nullptr;
    const char *answer = info.duiKind == DI_UI_RESPONSE && info.u.szResponse ? info.u.szResponse : "";
    char *copy = strdup(answer);
    if (!copy)
        Death("Out of memory for an instrument answer");
    return copy;
}
