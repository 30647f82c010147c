// Running plot scripts in tests: the default system functions in the global
// scope, command output captured, warnings printed into the output as a run
// prints them.
#pragma once

#include <string>

#include "plot/qel_run.h"
#include "plot/qel_warn.h"
#include "support/output.h"

struct ScriptRun {
    std::string output;
    int ok = 0;
};

inline const char *script_capture(const char *text, void *data)
{
    static_cast<std::string *>(data)->append(text);
    return text;
}

inline int script_add_defaults(qel_block_scope_data *global, void *)
{
    qel_add_default_system_functions_to_scope(global);
    return 1;
}

// Runs text with the limits the graph engine passes; warnings left unprinted
// by the run (a used function without a body) are appended too.
inline ScriptRun run_script(const std::string &text, int max_depth = 1024,
                            int max_stack = 0x100000)
{
    ScriptRun r;
    qel_clear_warnings();
    PrintHookFn saved = print_hook;
    void *saved_data = print_hook_data;
    print_hook = script_capture;
    print_hook_data = &r.output;
    r.ok = qel_run_script(text.c_str(), max_depth, max_stack, nullptr, script_add_defaults,
                          nullptr, nullptr);
    qel_print_run_warnings();
    print_hook = saved;
    print_hook_data = saved_data;
    return r;
}
