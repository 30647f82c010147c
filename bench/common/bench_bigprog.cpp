/*
 * Lays equal modules end to end from 0x100 in one code section and returns the program as file
 * bytes, so the size grows with the module count.
 */
#include "common/bench_bigprog.h"

#include <string>
#include <utility>

I3wBytes bench_big_program(int modules, const char *module, const char *function, const char *local)
{
    I3wProgram p;
    p.sections = {{1, ".code", "AS", 1, 0x100, 0x1000000 - 0x100}, {2, ".data", "AS", 2, 0x10, 0x100}};
    uint32_t at = 0x100;
    for (int m = 0; m < modules; m++) {
        I3wModule mod;
        mod.name = module + std::to_string(m) + ".c";
        mod.types = {i3w_type_function(0x101, 0x10, 1)};
        I3wLines lines{mod.name, {}, {}};
        for (int f = 0; f < BENCH_BIGPROG_FUNCTIONS; f++) {
            I3wFunction fn;
            fn.name = function + std::to_string(m) + "_" + std::to_string(f);
            fn.type = 0x101;
            // Addresses run on from function to function and across modules: function 1 of module
            // 1 starts at 0x100 + 26 * 20 = 0x308.
            fn.start = at;
            fn.last = at + BENCH_BIGPROG_LINES - 1;
            fn.vars = {{I3W_LOCAL, local, 0x10, 0, 0xFF000001u, 0, true}};
            for (int l = 0; l < BENCH_BIGPROG_LINES; l++)
                lines.lines.push_back({10 * f + l + 1, 0, at + (uint32_t)l});
            mod.functions.push_back(fn);
            at += BENCH_BIGPROG_LINES;
        }
        mod.lines = {lines};
        p.modules.push_back(std::move(mod));
    }
    // Six bytes are the whole image; the file's bulk is its symbols and line entries.
    p.loads = {{1, 0x100, {0, 0, 0, 0, 0, 0}}};
    p.entry = 0x100;
    return i3w_write(p);
}
