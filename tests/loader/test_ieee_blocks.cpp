// Debug blocks and attribute records as the loaded tables show them:
// modules in address order, functions sorted within their module, nested
// blocks, line entries, locals, parameters, statics, labels, constants and
// an assembler module with its code section.
#include <gtest/gtest.h>

#include <string>

#include "loader/ieeeblk.h"
#include "loader/loader_testing.h"
#include "loader/symarr.h"

namespace {

// Both bounds are inclusive: a function of 0x100 to 0x10F covers 0x10 addresses. The type index
// 0x101 must be declared by the module that holds the function, which CModule does.
I3wFunction Fn(const std::string &name, uint32_t start, uint32_t last)
{
    I3wFunction f;
    f.name = name;
    f.type = 0x101;
    f.start = start;
    f.last = last;
    return f;
}

// The one line block carries the module's own name and has no nested blocks. Tests that need
// variables or nested line blocks set those members on the result.
I3wModule CModule(const std::string &name, std::vector<I3wFunction> fns, std::vector<I3wLine> lines)
{
    I3wModule m;
    m.name = name;
    m.types = {i3w_type_function(0x101, 0x10, 0)};
    m.functions = std::move(fns);
    m.lines = {{name, std::move(lines), {}}};
    return m;
}

// Replaces the modules of the least program and keeps everything else it sets up.
I3wProgram Program(std::vector<I3wModule> modules)
{
    I3wProgram p = i3w_least_program();
    p.modules = std::move(modules);
    return p;
}

TEST(Blocks, FunctionsOfAModuleAreSortedByAddress)
{
    // The declaration order c, a, b is a rotation on purpose of the check: with a mere swap of two
    // functions, initial and inew would hold the same numbers and a mix-up of the two would pass.
    I3wModule m = CModule("s.c", {Fn("c", 0x300, 0x30F), Fn("a", 0x100, 0x10F), Fn("b", 0x200, 0x20F)},
                          {{1, 0, 0x300}, {2, 0, 0x100}, {3, 0, 0x200}});
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(Program({m}))) << prog.text();
    ASSERT_EQ(prog.prr()->hdr.ipdMax, 3);
    const char *names[3] = {"a", "b", "c"};
    // The declaration position of the function that sorting put at each place: a was declared
    // second, so its entry is 1. This is the inverse of inew below: c, declared at 0, has inew 2
    // at position 0, and initial at position 2 is 0.
    const uint16_t initial[3] = {1, 2, 0};
    for (int i = 0; i < 3; i++) {
        SymProcedure *pd = prog.Pd(i);
        EXPECT_STREQ(pd->psym->name, names[i]);
        EXPECT_EQ(pd->adr, Code(0x100u * (uint32_t)(i + 1)));
        EXPECT_EQ(pd->initial, initial[i]) << names[i];
    }
    // Each record's new index names the function declared at its position:
    // c (declared first) is at 2, a at 0, b at 1.
    EXPECT_EQ(prog.Pd(0)->inew, 2);
    EXPECT_EQ(prog.Pd(1)->inew, 0);
    EXPECT_EQ(prog.Pd(2)->inew, 1);
    // Each function's line entry follows its own start.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(prog.Line(prog.Pd(i)->ilineFirst)->offset, 0u);
}

TEST(Blocks, ModulesAreReadInAddressOrder)
{
    I3wModule hi = CModule("hi.c", {Fn("hi", 0x400, 0x40F)}, {{7, 0, 0x400}});
    I3wModule lo = CModule("lo.c", {Fn("lo", 0x100, 0x10F)}, {{9, 0, 0x100}});
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(Program({hi, lo}))) << prog.text();
    PRR *p = prog.prr();
    // The modules are looked up from index 1, so two of them need a limit of at least 3.
    ASSERT_GE(p->hdr.ifdMax, 3);
    EXPECT_STREQ(p->rgfd[1].sbName, "lo.c");
    EXPECT_EQ(p->rgfd[1].adrStart, Code(0x100));
    EXPECT_STREQ(p->rgfd[2].sbName, "hi.c");
    // A module's end is exclusive: the last address 0x40F gives 0x410.
    EXPECT_EQ(p->rgfd[2].adrEnd, Code(0x410));
    EXPECT_STREQ(prog.Pd(0)->psym->name, "lo");
    EXPECT_STREQ(prog.Pd(1)->psym->name, "hi");
    EXPECT_EQ(prog.Line(prog.Pd(1)->ilineFirst)->line, 7);
}

TEST(Blocks, NamelessNestedBlockIsABlockSymbolNotAFunction)
{
    I3wFunction f = Fn("outer", 0x100, 0x13F);
    // No name is set, which is what makes this a plain block. The function g in a later test is
    // also nested and local, but has a name and gets a procedure record.
    I3wFunction inner;
    inner.local = true;
    inner.start = 0x110;
    inner.last = 0x11F;
    inner.vars = {{I3W_LOCAL, "t", 0x10, 0, 0xFF000002u}};
    f.nested = {inner};
    // Both n and t are stack locals; the trailing true on n is what turns it into a parameter
    // symbol.
    f.vars = {{I3W_LOCAL, "n", 0x10, 0, 0xFF000001u, 0, true}, {I3W_REGISTER, "r", 0x10, 0, 5}};
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(Program({CModule("n.c", {f}, {{1, 0, 0x100}, {2, 0, 0x110}})}))) << prog.text();
    EXPECT_EQ(prog.prr()->hdr.ipdMax, 1);
    SymRecord *outer = prog.Named("outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(SymTypeFTw(outer->type), SYM_ST_PROC);
    SymRecord *n = prog.Named("n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(SymTypeFTw(n->type), SYM_ST_PARAM);
    EXPECT_EQ(SymClassFTw(n->type), SYM_SC_STACK);
    EXPECT_EQ(n->value, 0xFF000001u);
    EXPECT_EQ(n->aux, 5u);
    SymRecord *r = prog.Named("r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SymClassFTw(r->type), SYM_SC_REGISTER);
    EXPECT_EQ(r->value, 5u);
    SymRecord *t = prog.Named("t");
    ASSERT_NE(t, nullptr);
    // This relies on t being the block's only variable: the block symbol then sits directly before
    // it and the end symbol directly after. Another variable in inner would shift one of the two.
    SymRecord *block = t - 1;
    EXPECT_EQ(SymTypeFTw(block->type), SYM_ST_BLOCK);
    EXPECT_EQ(block->value, Code(0x110));
    SymRecord *end = t + 1;
    EXPECT_EQ(SymTypeFTw(end->type), SYM_ST_END);
    // The end symbol points back to the symbol that opened its block, by index.
    EXPECT_EQ(end->aux, (uint32_t)prog.Index(block));
    // The end symbol holds the block's last address.
    EXPECT_EQ(end->value, Code(0x11F));
}

TEST(Blocks, LineOutsideEveryFunctionIsReported)
{
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(Program({CModule("l.c", {Fn("f", 0x100, 0x10F)}, {{1, 0, 0x100}, {2, 0, 0x180}})})))
        << prog.text();
    EXPECT_NE(prog.text().find("Warning: line record without function: ignored\n"), std::string::npos);
    // The load goes on after the warning. The stray record keeps its entry in the line table, with
    // its line number and a zero offset, but does not count in f's range.
    EXPECT_EQ(prog.Pd(0)->ilineLim - prog.Pd(0)->ilineFirst, 1);
    EXPECT_EQ(prog.Line(2)->line, 2);
    EXPECT_EQ(prog.Line(2)->offset, 0u);
}

// A line belongs to the last function starting at or below its address, as
// the lookups by address see it: past a nested function's end the line is
// still that function's, not the enclosing one's.
TEST(Blocks, LinesGoToTheFunctionTheLookupsFindAtTheirAddress)
{
    // Address 0x120 lies past g's last address 0x117 but still inside f1, so no warning is
    // expected, unlike a line beyond every function.
    I3wFunction f1 = Fn("f1", 0x100, 0x12F);
    I3wFunction g = Fn("g", 0x110, 0x117);
    g.local = true;
    f1.nested = {g};
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(Program({CModule("n.c", {f1}, {{10, 0, 0x100}, {11, 0, 0x110}, {12, 0, 0x120}})})))
        << prog.text();
    EXPECT_EQ(prog.text().find("line record without function"), std::string::npos) << prog.text();
    const struct {
        uint32_t adr;
        const char *function;
        int32_t line;
    } kCases[] = {{0x100, "f1", 10}, {0x104, "f1", 10}, {0x110, "g", 11}, {0x120, "g", 12}, {0x12F, "g", 12}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.adr);
        int32_t line = -1, delta = 0;
        SymProcedure *pd = sym_get_function_and_HLL_source_line(prog.prr(), &line, &delta, Code(c.adr));
        ASSERT_NE(pd, nullptr);
        EXPECT_STREQ(pd->psym->name, c.function);
        EXPECT_EQ(line, c.line);
    }
}

TEST(Attributes, StaticsLabelsAndConstants)
{
    I3wModule m = CModule("v.c", {Fn("f", 0x100, 0x10F)}, {{1, 0, 0x100}});
    // The fourth value carries the memory space in its low part: 3 with address 0x20 reads back as
    // 0x18000020. In 0x1002 the space is 2, and the extra bit shows up as SYM_TW_C_BIT in the
    // symbol's type.
    m.vars = {{I3W_STATIC, "s", 0x10, 3, 0x20},
              {I3W_STATIC, "lab", 15, 1, 0x104},
              {I3W_GLOBAL, "flagged", 0x10, 0x1002, 0x30}};
    I3wModule a;
    a.name = "start.asm";
    a.assembler = true;
    // The last value selects the scope: 1 puts ?entry among the global symbols, at or above
    // isymGl, and 0 keeps loop below it. A leading question mark in a name is stored as an
    // underscore.
    a.labels = {{I3W_LABEL, "?entry", 0, 1, 0x200, 1}, {I3W_LABEL, "loop", 0, 1, 0x204, 0},
                {I3W_CONSTANT, "SIZE", 0, 0, 42, 0}};
    a.sections = {{"code", 1, 1, 0x200, 0x10}};
    LoadedProgram prog;
    // An assembler block right after a C module would belong to that module:
    // it comes first here.
    ASSERT_TRUE(prog.Load(Program({a, m}))) << prog.text();
    SymRecord *s = prog.Named("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SymTypeFTw(s->type), SYM_ST_STATIC);
    EXPECT_EQ(s->value, In(3, 0x20));
    SymRecord *lab = prog.Named("lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(SymTypeFTw(lab->type), SYM_ST_LABEL);
    EXPECT_EQ(SymClassFTw(lab->type), SYM_SC_TEXT);
    SymRecord *fl = prog.Named("flagged");
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(fl->value, In(2, 0x30));
    EXPECT_TRUE(fl->type & SYM_TW_C_BIT);
    SymRecord *e = prog.Named("_entry");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(SymTypeFTw(e->type), SYM_ST_LABEL);
    EXPECT_EQ(SymClassFTw(e->type), SYM_SC_CONSTANT);
    EXPECT_TRUE(e->type & SYM_TW_E_BIT);
    EXPECT_GE(prog.Index(e), prog.prr()->hdr.isymGl);
    EXPECT_EQ(e->value, In(1, 0x200));
    SymRecord *loop = prog.Named("loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_LT(prog.Index(loop), prog.prr()->hdr.isymGl);
    SymRecord *size = prog.Named("SIZE");
    ASSERT_NE(size, nullptr);
    // A constant keeps its bare value, with no memory space added.
    EXPECT_EQ(size->value, 42u);
    // The assembler module's range comes from its code section.
    PRR *p = prog.prr();
    bool found = false;
    for (int i = 1; i < p->hdr.ifdMax; i++)
        if (p->rgfd[i].sbName && std::string(p->rgfd[i].sbName) == "start.asm") {
            found = true;
            EXPECT_EQ(p->rgfd[i].adrStart, Code(0x200));
            EXPECT_EQ(p->rgfd[i].adrEnd, Code(0x210));
        }
    EXPECT_TRUE(found);
    // Runs only when the module was not found, and then lists the whole module table, index 0
    // included, to show what was loaded instead.
    for (int i = 0; !found && i < p->hdr.ifdMax; i++)
        ADD_FAILURE() << i << ": " << (p->rgfd[i].sbName ? p->rgfd[i].sbName : "(null)") << " "
                      << std::hex << p->rgfd[i].adrStart << "-" << p->rgfd[i].adrEnd;
}

TEST(Attributes, ExternalPublicNames)
{
    I3wProgram p = i3w_least_program();
    // The address of ?pub is combined with the space from its value list, so 0x123 in space 1
    // becomes 0x8000123. For cst the value 77 comes from that list and the address is unused.
    p.publics = {{"?pub", 19, 0, {1, 0}, 0x123}, {"cst", 16, 0, {0, 0, 77, 0}, 0}};
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(p)) << prog.text();
    SymRecord *pub = prog.Named("_pub");
    ASSERT_NE(pub, nullptr);
    EXPECT_EQ(pub->value, In(1, 0x123));
    EXPECT_TRUE(pub->type & SYM_TW_E_BIT);
    SymRecord *cst = prog.Named("cst");
    ASSERT_NE(cst, nullptr);
    EXPECT_EQ(cst->value, 77u);
}

TEST(Blocks, LibraryBlocksAndDeepNestingEndTheLoadNotTheProgram)
{
    {
        // BB5 blocks nested past the block stack's limit.
        I3wModule m = CModule("d.c", {Fn("f", 0x100, 0x10F)}, {});
        I3wLines inner{"d.c", {{1, 0, 0x100}}, {}};
        // Each round wraps the previous block in a new one, so the single line record ends up 26
        // blocks deep.
        for (int i = 0; i < 25; i++)
            inner = I3wLines{"d.c", {}, {inner}};
        m.lines = {inner};
        LoadedProgram prog;
        EXPECT_FALSE(prog.Load(Program({m})));
        EXPECT_NE(prog.text().find("BB5 block nesting too deep or recursive\n"), std::string::npos) << prog.text();
        // The process record outlives a failed Load, so it can be inspected here: no symbol table
        // may be left behind.
        EXPECT_EQ(prog.prr()->sym.base, nullptr);
    }
    {
        I3wProgram p = i3w_least_program();
        // The begin and end records are appended as a pair, so the block is well formed and only
        // its type, 20, makes the loader refuse it.
        i3w_bb(p.modules[0].raw, 20, 0, {});
        i3w_be(p.modules[0].raw);
        LoadedProgram prog;
        EXPECT_FALSE(prog.Load(p));
        EXPECT_NE(prog.text().find("Cannot load library file"), std::string::npos) << prog.text();
        // The refused load must also have closed the program file and cleared the pointer;
        // otherwise LoadedProgram would still find it open on release.
        EXPECT_EQ(prog.prr()->fpAbs, nullptr);
    }
}

}  // namespace
