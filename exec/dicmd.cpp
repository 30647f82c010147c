// Direct commands of the debug instrument: the command is sent through its
// guard while a print hook collects the messages the instrument prints in
// answer; the collected text goes to the caller as a heap copy.
#include "exec/dicmd.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/hooks.h"
#include "exec/process.h"
#include "instrument/gdi.h"
#include "support/str.h"

namespace {

void AppendMessage(const char *fmt, void *data, va_list ap) {
    if (!fmt || !data)
        return;
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return;
    char *text = static_cast<char *>(malloc((size_t)n + 1));
    if (!text)
        return;
    vsnprintf(text, (size_t)n + 1, fmt, ap);
    str_addstr(static_cast<str_t *>(data), text);
    free(text);
}

// The previous hook comes back on every way out of the call.
struct HookScope {
    ExecMiscPrintHook saved;
    explicit HookScope(str_t *s) : saved(exec_hooks.misc_print_hook(AppendMessage, s)) {}
    ~HookScope() { exec_hooks.misc_print_hook(saved.fn, saved.data); }
    HookScope(const HookScope &) = delete;
    HookScope &operator=(const HookScope &) = delete;
};

struct StrScope {
    str_t *s;
    ~StrScope() {
        if (s)
            str_delete(s);
    }
};

}  // namespace

char *di_do_command(const char *command) {
    if (!command || !v || !v->features.fDirectCommands)
        return nullptr;
    StrScope answer{str_new(256)};
    if (!answer.s)
        return nullptr;
    DiUserInfoT info{};
    info.duiKind = DI_UI_RESPONSE;
    info.u.szResponse = "";
    DiReturnT rc;
    {
        HookScope hook(answer.s);
        rc = gdi_DiDirectCommand(command, &info);
    }
    if (rc != DI_OK)
        return nullptr;
    const char *text = str(answer.s);
    if ((!text || !*text) && info.duiKind == DI_UI_RESPONSE)
        text = info.u.szResponse;
    if (!text || !*text)
        return nullptr;
    return strdup(text);
}

uint32_t UInt32FDecimalString(const char *text) {
    uint32_t n = 0;
    if (!text)
        return 0;
    for (; *text >= '0' && *text <= '9'; text++)
        n = n * 10u + (uint32_t)(*text - '0');
    return n;
}
