// The symbol tables' answers to the CPU model's calls up (cpu/hooks.h): the
// function, label, module and global symbol look-ups, the stack offsets,
// opening a module's source, the current position and the mark, and the
// symbolic texts of addresses the disassembler writes.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entries before
// main.
#include "cpu/disfe.h"
#include "cpu/hooks.h"
#include "record/process.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"

namespace {

// A code operand inside a function reads as its global label, or (in mixed
// disassembly, or without a label) as function and line.
int CodeAddressText(char *buf, int len, ADRT adr)
{
    if (!v || !sym_search_function_by_address(v, adr))
        return 0;
    const char *global = sym_search_global_label_by_address(v, adr);
    int pos = !o_mixedasm && global && *global ? POS_GLOBAL | POS_KEEP : POS_FUNCTION | POS_LINE | POS_KEEP;
    sPrintPos(buf, (size_t)len, adr, pos);
    return 1;
}

struct Install {
    Install() {
        cpu_hooks.function_by_address = sym_search_function_by_address;
        cpu_hooks.stack_delta = StackDeltaFAdr;
        cpu_hooks.search_global = sym_search_global;
        cpu_hooks.search_global_label = sym_search_global_label;
        cpu_hooks.local_label_by_address = sym_search_local_label_by_address;
        cpu_hooks.global_label_by_address = sym_search_global_label_by_address;
        cpu_hooks.module_by_name = sym_search_module_by_name;
        cpu_hooks.function_body_address = sym_get_function_HLL_start_address;
        cpu_hooks.open_source = OpenIfdSource;
        cpu_hooks.set_position = SetPosition;
        cpu_hooks.set_mark = SetMark;
        cpu_hooks.code_address_text = CodeAddressText;
        cpu_hooks.symbolic_asm_address = GetSymbolicAsmAddress;
    }
} install;

}  // namespace
