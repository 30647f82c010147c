// The calls the CPU model makes up: what the register model, the CPU record,
// the disassembler front end, the frames, the glue and the target-dependent
// module's services ask of the breakpoint library, the direct commands, the
// stepping, the display layer, the symbol tables, the image reader and the
// expression language above them, as one table of hooks.
//
// The defaults are the answers of a program with none of those: no
// breakpoint is there to remove or withdraw, a direct command gets no
// answer, no run steps off a breakpoint, there is no register window to
// label; no symbol table is loaded (no function, label, module or source
// holds an address or name, no stack offset is known, a position is only its
// address); no image reader is there to hook into; no register or special
// variable can be evaluated and a value keeps its type; there is no
// display window to empty. The floors above install their bodies when a
// program built on the core starts: the interpreter (cmd/cpu_hooks.cpp), the
// symbol tables (symbols/cpu_hooks.cpp), the program loader
// (loader/cpu_hooks.cpp) and the expression language (expr/cpu_hooks.cpp).
#pragma once

#include <cstdint>

#include "target/adr.h"

struct bp_admin_t;
struct DiAddrT;
struct PRR;
struct SER;
struct SymModule;
struct SymProcedure;

struct CpuHooks {
    // Removes every breakpoint of the administration; the number removed.
    int (*remove_all_breakpoints)(bp_admin_t *admin);
    // Takes the breakpoints at the address out of the target for a while
    // (the disassembler reads the program's own words there).
    int (*withdraw_breakpoints_at_address)(bp_admin_t *admin, address_t adr);
    // The instrument's heap answer (the caller frees it) to a direct
    // command; null when there is none.
    char *(*direct_command)(const char *command);
    // 1 while the run in progress first steps off a breakpoint.
    int (*stepping_off_bp)(void);
    // Shows the CPU name in the register window's label.
    void (*reg_window_label)(void);

    // --- The symbol tables of a process record ---
    // The function whose code range holds the address, or null.
    SymProcedure *(*function_by_address)(PRR *prr, ADRT adr);
    // The stack offset of the kind (0 hardware stack, 1 user stack) in
    // effect at the address; 0 when nothing is known.
    int (*stack_delta)(PRR *prr, ADRT adr, int kind);
    // 1 when a module-level or global symbol of the name exists; out is
    // then filled (its location holds the address word).
    int (*search_global)(PRR *prr, const char *name, SER *out);
    // The same for a global label.
    int (*search_global_label)(PRR *prr, const char *name, SER *out);
    // The local label at the address seen from context, the global label at
    // the address; null when none.
    const char *(*local_label_by_address)(PRR *prr, ADRT context, ADRT adr);
    const char *(*global_label_by_address)(PRR *prr, ADRT adr);
    // The module of the name, or null.
    SymModule *(*module_by_name)(PRR *prr, const char *name);
    // The address of the function's first body line; ADRT_NONE without
    // line information.
    ADRT (*function_body_address)(PRR *prr, const SymProcedure *pd);
    // Makes the module and file current and opens its source; 1 when open.
    int (*open_source)(SymModule *module, const char *name);
    // Makes the address the current position of the current record.
    void (*set_position)(ADRT adr);
    // The mark takes the current line (which line must be), file and module.
    void (*set_mark)(int32_t line);
    // The position text of a code address inside a function (its global
    // label, or function and line) into buf (len bytes); 0 with buf
    // untouched when no function holds the address.
    int (*code_address_text)(char *buf, int len, ADRT adr);
    // The label the disassembler puts for the operand adr of the
    // instruction at ctx, into buf (size bytes); 1 when one was written.
    int (*symbolic_asm_address)(const DiAddrT *ctx, const DiAddrT *adr, char *buf, int size);

    // --- The image reader ---
    // Hooks the S-record memory-space selection into the image reader, as a
    // download starts; a refused hook is a user error.
    void (*install_reader_hooks)(void);

    // --- The expression language ---
    // The address of the register or special variable named sfr ("&" and
    // the name evaluated), or dflt when there is none or it has no address.
    ADRT (*sfr_address)(const char *sfr, ADRT dflt);
    // Converts x's value in place to t's type and gives x that type.
    void (*coerce)(const SER *t, SER *x);

    // --- The display layer ---
    // Empties display window w (the register list clears its own).
    void (*clear_window)(int w);
};

// The installed hooks; every entry is always set.
extern CpuHooks cpu_hooks;
// The defaults, to put back.
extern const CpuHooks cpu_hook_defaults;
