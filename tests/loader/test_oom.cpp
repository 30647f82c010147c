// Memory exhaustion during a load, at each allocation of the loader's passes
// in turn: every one ends the load with an "Out of memory" text as a user
// error and leaves no tables behind; std::bad_alloc never escapes the load.
//
// The program replaces the global allocation functions so that the n-th
// allocation made while a pass runs fails; it is a test program of its own
// so that no other test runs over them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include "loader/loader_testing.h"

namespace {

long vcountdown;     // n > 0: the n-th allocation of a pass from now fails
bool vfired;         // the failure happened
bool vfiredThrowing; // ... in an allocation that throws

// Only the loader's passes count: the test's own work is never refused.
bool FailNow(bool throwing)
{
    if (vcountdown <= 0 || vIeeeAction == 0 || --vcountdown > 0)
        return false;
    vfired = true;
    vfiredThrowing = throwing;
    return true;
}

void *Get(std::size_t n)
{
    void *p = malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

// Out of line, so that the compiler does not pair an inlined free with the
// operator new it sees at the call site.
__attribute__((noinline)) void Put(void *p)
{
    free(p);
}

}  // namespace

void *operator new(std::size_t n)
{
    if (FailNow(true))
        throw std::bad_alloc();
    return Get(n);
}
void *operator new[](std::size_t n)
{
    return operator new(n);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    return FailNow(false) ? nullptr : malloc(n ? n : 1);
}
void *operator new[](std::size_t n, const std::nothrow_t &t) noexcept
{
    return operator new(n, t);
}
void operator delete(void *p) noexcept
{
    Put(p);
}
void operator delete[](void *p) noexcept
{
    Put(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    Put(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    Put(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    Put(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    Put(p);
}

namespace {

I3wFunction Fn(const std::string &name, uint32_t start, uint32_t last)
{
    I3wFunction f;
    f.name = name;
    f.type = 0x101;
    f.start = start;
    f.last = last;
    f.vars = {{I3W_LOCAL, "x", 0x10, 0, 0xFF000001u, 0, true}};
    return f;
}

// Modules out of address order (the module chain), a type used before its
// definition (a forward reference), functions, locals and lines.
I3wProgram Fixture()
{
    I3wProgram p = i3w_least_program();
    I3wModule &least = p.modules[0];
    least.types.push_back(i3w_type_struct(0x110, "outer", 3, {{"in", 0x111, 0}, {"k", 0x10, 2}}));
    least.types.push_back(i3w_type_struct(0x111, "inner", 2, {{"a", 0x10, 0}, {"b", 0x10, 1}}));
    least.vars.push_back({I3W_GLOBAL, "o", 0x110, 2, 0x40});
    for (uint32_t base : {0x400u, 0x200u}) {
        I3wModule m;
        m.name = "m" + std::to_string(base) + ".c";
        m.types = {i3w_type_function(0x101, 0x10, 1)};
        m.functions = {Fn("f" + std::to_string(base), base, base + 0x0F),
                       Fn("g" + std::to_string(base), base + 0x10, base + 0x1F)};
        m.lines = {{m.name, {{1, 0, base}, {2, 0, base + 4}, {3, 0, base + 0x10}}, {}}};
        p.modules.push_back(m);
    }
    return p;
}

// The "Out of memory" line of the load's output, or "" when there is none.
std::string OutOfMemoryText(const std::string &out)
{
    size_t at = out.find("Out of memory");
    if (at == std::string::npos)
        return "";
    size_t end = out.find('\n', at);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(LoaderOutOfMemory, EveryAllocationOfALoadFailsCleanlyWithItsText)
{
    I3wBytes bytes = i3w_write(Fixture());
    {
        LoadedProgram prog;
        ASSERT_TRUE(prog.Load(bytes)) << prog.text();
        ASSERT_EQ(prog.prr()->hdr.ipdMax, 5);
    }
    std::set<std::string> texts;
    long n = 1;
    for (; n < 100000; n++) {
        LoadedProgram prog;
        vfired = vfiredThrowing = false;
        vcountdown = n;
        bool loaded = false;
        EXPECT_NO_THROW(loaded = prog.Load(bytes)) << "allocation " << n;
        vcountdown = 0;
        if (!vfired) {
            EXPECT_TRUE(loaded) << prog.text();
            break;
        }
        // A refused temporary buffer only makes a sort slower.
        if (!vfiredThrowing && loaded)
            continue;
        EXPECT_FALSE(loaded) << "allocation " << n << " failed unnoticed";
        std::string text = OutOfMemoryText(prog.text());
        EXPECT_NE(text, "") << "allocation " << n << ":\n" << prog.text();
        texts.insert(text);
        EXPECT_EQ(prog.prr()->sym.base, nullptr) << "allocation " << n;
        EXPECT_EQ(prog.prr()->fpAbs, nullptr) << "allocation " << n;
    }
    // The loop ended at the first load that needed fewer allocations.
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 100000);
    EXPECT_TRUE(texts.count("Out of memory (module chain)"));
    EXPECT_TRUE(texts.count("Out of memory (storing forward reference info)"));
}

}  // namespace
