// Test-table builder: lays symbol tables into a process record exactly as
// the IEEE-695 loader does, without a file. Tests describe modules with
// their code ranges, functions with frames and line entries, blocks,
// parameters, locals, statics, globals, labels and types in source order,
// then build() fills the record: the program module and its File/End pair
// first, each module's local symbols opened by its File record, the global
// symbols after them from isymGl, aux entries after the reserved basic-type
// rows, line entry 0 unused, functions in address order within their module,
// and the HLL and assembly range trees.
//
// Handles returned by the adders name symbols, functions and modules; after
// build() they resolve to the records in the tables (sym(), fn(), mod()).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "symbols/symbols.h"
#include "target/target.h"

struct PRR;

struct SymBuild {
    // --- Description (source order) ------------------------------------------

    // A module (compilation unit) whose code range [start, end) goes into the
    // HLL range tree, or the assembly tree when assembly is set; start -1 for
    // a module without code. file is its source file (null: name).
    int module(const char *name, ADRT start, ADRT end, bool assembly = false, const char *file = nullptr);
    // A further code range of the current module.
    void range(ADRT start, ADRT end, bool assembly = false);
    // From adr on the module's code comes from file (address-to-source record
    // and background record).
    void srcfile(ADRT adr, const char *file);

    // A function of the current module (its Proc record among the module's
    // symbols, its entry in the function array); end -1 for unknown.
    int function(const char *name, ADRT start, ADRT end, int bt = 6 /* int */);
    // Frame information of the current function (SYMFI_* flags).
    void frame(uint32_t flags, int16_t cbFrame, uint32_t pushMask, uint32_t adrVFP = 0);
    // The current function shares the frame information of function f.
    void share_frame(int f);
    // A line entry of the current function (entries are sorted by offset).
    void line(int32_t line, uint32_t offset);
    // A code block of the current function from start up to end (exclusive;
    // kept in its End record).
    int block(ADRT start, ADRT end);
    void end_block();
    void end_function();
    void end_module();

    // Variables. value is a frame offset (storage class Abs), a register
    // number (Register) or an address word (memory classes).
    int param(const char *name, int32_t value, int sc = 5 /* Abs */, int bt = 6);
    int local(const char *name, int32_t value, int sc = 5, int bt = 6);
    int static_var(const char *name, ADRT adr, int bt = 6);      // Separate, Data
    int global(const char *name, ADRT adr, int bt = 6);          // GSep, Data
    int label(const char *name, ADRT adr, bool global = false);  // Label, Text
    int typedef_sym(const char *name, int bt);
    // A bit-field member (storage class Bits) at that bit offset.
    int bitfield(const char *name, uint32_t bitOffset, uint16_t width, int bt = 6);
    // A struct tag of that size with members {name, byte offset}.
    int struct_tag(const char *name, uint32_t size,
                   const std::vector<std::pair<std::string, uint32_t>> &members);
    // An enum: tag Block, Typedef of basic type enum naming itself, EMembers, End.
    int enum_type(const char *name, const std::vector<std::pair<std::string, int32_t>> &constants);
    // Any symbol: type, class, value, type word 0 of its description; in the
    // global area when global is set.
    int symbol(int st, int sc, const char *name, uint32_t value, uint32_t ty0 = 6u << 26,
               bool global = false, uint32_t flags = 0);

    // --- Build -----------------------------------------------------------------

    // Releases prr's tables and fills it (also makes it current when v is prr).
    PRR *build(PRR *prr);
    SymRecord *sym(int handle) const;
    SymProcedure *fn(int handle) const;
    SymModule *mod(int handle) const;

    // --- The description as kept until build() -----------------------------------
    struct Sym {
        int st, sc;
        std::string name;
        bool named;
        uint32_t value, ty0, flags;
        bool global;
        int open = -1;      // for End: index (in locals) of its opener
        int fn = -1;        // Proc: function index
        int width = 0;      // Bits: the bit width (its own aux entry)
        int tag = -1;       // handle of the tag symbol for bt 12..15
    };
    struct Line { int32_t line; uint32_t offset; };
    struct Fn {
        std::string name;
        ADRT start, end;
        int module, procSym, decl;
        int frameOf = -1;           // share frame of that function
        bool hasFrame = false;
        uint32_t flags = 0, pushMask = 0, adrVFP = 0;
        int16_t cbFrame = 0;
        std::vector<Line> lines;
    };
    struct Range { ADRT start, end; bool assembly; };
    struct Src { ADRT adr; std::string file; };
    struct Mod {
        std::string name, file;
        ADRT start, end;
        int fileSym;
        std::vector<Range> ranges;
        std::vector<Src> srcs;
    };
    std::vector<Sym> locals, globals;
    std::vector<Fn> fns;
    std::vector<Mod> mods;
    std::vector<int> open;     // indices in locals of open File/Proc/Block records
    int curFn = -1, curMod = -1;
    PRR *prr = nullptr;
    std::vector<int> fnIndex;  // function handle -> index in the function array
    std::map<int, ADRT> blockEnds;  // Block handle -> end address
};
