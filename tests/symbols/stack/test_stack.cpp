// The call stack over frames that a table makes: the frame walk, the
// target's execution state and the value display are replaced at link time
// (see CMakeLists.txt), so each step can report a boundary or frames whose
// parameters or locals cannot be shown, and each printed value shows where
// it was placed and how it was asked for.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expr/parser.h"
#include "expr/stackprint.h"
#include "value/se.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "tests/symbols/symbols_testing.h"

namespace {

struct FakeFrame {
    ADRT pc, fp, ap;
    int step;  // what NextFrame reports when it steps out of this frame
};
std::vector<FakeFrame> vframes;
int vstate = 1;
int vsteps;

}  // namespace

// NextFrame: from the frame the words name to the next one of the table.
extern "C" int __wrap__Z9NextFramePjS_S_(ADRT *fp, ADRT *ap, ADRT *pc)
{
    vsteps++;
    for (size_t i = 0; i < vframes.size(); i++) {
        const FakeFrame &f = vframes[i];
        if (f.fp != *fp || f.pc != *pc)
            continue;
        if (i + 1 == vframes.size())
            break;
        *fp = vframes[i + 1].fp;
        *ap = vframes[i + 1].ap;
        *pc = vframes[i + 1].pc;
        return f.step;
    }
    *fp = 0;
    return 0;
}

extern "C" int __wrap__Z23GdiTargetExecutionStatev()
{
    return vstate;
}

// DisplaySe: the record's location and the three flags, and the aggregate
// nesting depth, in braces.
extern "C" void __wrap__Z9DisplaySeP3SERPK11DisplayModeiii(SER *se, const void *, int name, int value, int layout)
{
    Xprintf("{%x %d%d%d n%d}", se->adr, name, value, layout, vcNest);
}

namespace {

ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}
ADRT X(uint32_t off)
{
    return AdrtFMemSpaceOffset(2, off);
}

// inner(a, b) with a local x, called by mid(n), called by outer() (no line
// information), called by top(t); no module beyond 0x500.
struct Stack : SymTest {
    SymBuild b;
    int inner, mid, outer, top;
    void SetUp() override
    {
        SymTest::SetUp();
        vframes.clear();
        vstate = 1;
        vsteps = 0;
        vcNest = 0;
        b.module("m.c", P(0x100), P(0x500));
        inner = b.function("inner", P(0x100), P(0x180));
        b.param("a", 1);
        b.param("b", 2);
        b.local("x", 3);
        b.line(10, 0);
        b.line(11, 0x10);
        mid = b.function("mid", P(0x180), P(0x200));
        b.param("n", 0);
        b.line(20, 0);
        b.line(21, 0x20);
        outer = b.function("outer", P(0x200), P(0x280));
        top = b.function("top", P(0x280), P(0x300));
        b.param("t", 0);
        b.line(30, 0);
        b.end_module();
        build(b);
    }
    // Frames at the given program counters, frame pointers 0x800 downwards
    // by 0x100, each step reporting its value.
    void Frames(const std::vector<std::pair<uint32_t, int>> &pcs)
    {
        vframes.clear();
        uint32_t fp = 0x800;
        for (auto &p : pcs) {
            vframes.push_back({P(p.first), X(fp), vframes.empty() ? ADRT_NONE : P(vframes.size()), p.second});
            fp -= 0x100;
        }
        v->adrPC = vframes[0].pc;
        v->adrFP = vframes[0].fp;
        v->adrAP = vframes[0].ap;
    }
};

TEST_F(Stack, TraceOfFramesWithParametersAndSourcePlaces)
{
    Frames({{0x110, 0}, {0x190, 0}, {0x210, 0}, {0x290, 0}});
    StackTrace(20, 0);
    EXPECT_EQ(TakeOutput(), " 0 inner(a={10000801 010 n0}, b={10000802 010 n0})\t[m.c:11]\n"
                            " 1 mid(n={10000700 010 n0})\t[m.c:20]\n"
                            " 2 outer()\n"
                            " 3 top(t={10000500 010 n0})\t[m.c:30]\n");
    StackTrace(2, 1);
    EXPECT_EQ(TakeOutput(), " 0 inner(a={10000801 010 n0}, b={10000802 010 n0})\t[m.c:11]\n"
                            "    {10000803 111 n1}\n"
                            " 1 mid(n={10000700 010 n0})\t[m.c:20]\n");
    StackTrace(1, 0);
    EXPECT_EQ(TakeOutput(), "inner(a={10000801 010 n0}, b={10000802 010 n0})\t[m.c:11]\n");
    EXPECT_EQ(vcNest, 0);
}

TEST_F(Stack, BoundariesBetweenFrames)
{
    const struct {
        int step;
        const char *line;
    } cases[] = {
        {1, "----------- Command Line Function Call -----------\n"},
        {2, "----------- TRAP or Interrupt -----------\n"},
        {3, "----------- Variable Argument List -----------\n"},
        {4, ""},
    };
    for (const auto &c : cases) {
        Frames({{0x110, c.step}, {0x190, 0}});
        StackTrace(20, 0);
        EXPECT_EQ(TakeOutput(), std::string(" 0 inner(a={10000801 010 n0}, b={10000802 010 n0})\t[m.c:11]\n") +
                                    c.line + " 1 mid(n={10000700 010 n0})\t[m.c:20]\n")
            << c.step;
    }
}

TEST_F(Stack, StepsThatHideParametersOrLocals)
{
    Frames({{0x110, 0x100}, {0x190, 0}, {0x290, 0}});
    StackTrace(20, 0);
    EXPECT_EQ(TakeOutput(), " 0 inner(a={10000801 010 n0}, b={10000802 010 n0})\t[m.c:11]\n"
                            " 1 mid()\t[m.c:20]\n"
                            " 2 top()\t[m.c:30]\n");
    Frames({{0x110, 0x200}, {0x190, 0}});
    StackTrace(20, 1);
    EXPECT_EQ(TakeOutput(), " 0 inner(a={10000801 010 n0}, b={10000802 010 n0})\t[m.c:11]\n"
                            "    {10000803 111 n1}\n"
                            " 1 mid(n={10000700 010 n0})\t[m.c:20]\n");
}

TEST_F(Stack, AFrameOutsideEveryFunctionShowsItsAddress)
{
    Frames({{0x110, 0}, {0x600, 0}, {0x190, 0}});
    StackTrace(20, 0);
    EXPECT_EQ(TakeOutput(), std::string(" 0 inner(a={10000801 010 n0}, b={10000802 010 n0})\t[m.c:11]\n 1 ") +
                                SbFAdr(P(0x600)) + "\n 2 mid(n={10000600 010 n0})\t[m.c:20]\n");
    EXPECT_EQ(Catch([] { DispFrame(P(0x600), X(0x700), ADRT_NONE, 1, 1, 0); }), "No function present at that level");
}

TEST_F(Stack, NothingWhileTheTargetRuns)
{
    Frames({{0x110, 0}, {0x190, 0}});
    vstate = 0;
    StackTrace(20, 1);
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(vsteps, 0);
}

TEST_F(Stack, OneFrameInBothForms)
{
    Frames({{0x110, 0}});
    DispFrame(P(0x190), X(0x700), ADRT_NONE, 1, 1, 0);
    EXPECT_EQ(TakeOutput(), "mid(n={10000700 010 n0})\t[m.c:20]\n");
    DispFrame(P(0x110), X(0x800), ADRT_NONE, 1, 1, 1);
    EXPECT_EQ(TakeOutput(), "{10000801 111 n0}\n{10000802 111 n0}\n{10000803 111 n1}\n");
    DispFrame(P(0x210), X(0x600), ADRT_NONE, 0, 1, 0);
    EXPECT_EQ(TakeOutput(), "outer()\n");
    DispFrame(P(0x110), X(0x800), ADRT_NONE, 0, 0, 0);
    EXPECT_EQ(TakeOutput(), "inner()\t[m.c:11]\n");
}

TEST_F(Stack, ProgramCounterOfALevel)
{
    Frames({{0x110, 0}, {0x190, 0}, {0x290, 0}});
    EXPECT_EQ(PcAtStack(0), P(0x110));
    EXPECT_EQ(PcAtStack(2), P(0x290));
    EXPECT_EQ(Catch([] { PcAtStack(3); }), "Stack isn't that deep!");
    v->adrFP = 0;
    EXPECT_EQ(Catch([] { PcAtStack(0); }), "Stack isn't that deep!");
}

TEST_F(Stack, FindingTheFrameOfAFunction)
{
    Frames({{0x110, 0}, {0x190, 0}, {0x1b0, 0}, {0x210, 0}, {0x290, 0}});
    ADRT pc, fp, ap;
    SymProcedure *pd = b.fn(top);
    EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, -1), 1);
    EXPECT_EQ(pc, P(0x290));
    EXPECT_EQ(fp, X(0x400));
    EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, 4), 1);
    EXPECT_EQ(fp, X(0x400));
    // mid is at levels 1 and 2: the innermost for any level.
    pd = b.fn(mid);
    EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, -1), 1);
    EXPECT_EQ(pc, P(0x190));
    EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, 2), 1);
    EXPECT_EQ(pc, P(0x1b0));
    // No function asked: the frame at the level and its function.
    pd = nullptr;
    EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, 3), 1);
    EXPECT_EQ(pd, b.fn(outer));
    EXPECT_EQ(fp, X(0x500));
    pd = nullptr;
    EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, 7), 0);
    EXPECT_EQ(fp, 0u);
    EXPECT_EQ(pd, nullptr);

    EXPECT_EQ(Catch([&] {
                  pd = b.fn(top);
                  PcFpApFIpd(&pc, &fp, &ap, &pd, 2);
              }),
              "Function 'top' is not at that stack depth");
    // A function that is not on the stack: the end, without a message.
    Frames({{0x110, 0}, {0x190, 0}});
    pd = b.fn(top);
    EXPECT_EQ(Catch([&] { EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, -1), 0); }), "");
    EXPECT_EQ(fp, 0u);
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(Stack, FramesWhoseLocalsCannotBeReached)
{
    ADRT pc, fp, ap;
    SymProcedure *pd;
    for (int step : {0x100, 0x200}) {
        Frames({{0x110, step}, {0x190, 0}, {0x290, 0}});
        pd = b.fn(top);
        EXPECT_EQ(Catch([&] { PcFpApFIpd(&pc, &fp, &ap, &pd, -1); }),
                  "Locals and parameters of function 'top' cannot be reached");
        pd = nullptr;
        EXPECT_EQ(Catch([&] { PcFpApFIpd(&pc, &fp, &ap, &pd, 2); }),
                  "Locals and parameters of function at stacklevel 2 cannot be reached");
        // The frame before the step is still found.
        pd = b.fn(inner);
        EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, 0), 1);
    }
}

// Mended: the message holds the function's name whatever its length.
TEST_F(Stack, LongFunctionNamesInTheUnreachableMessage)
{
    for (size_t len : {300u, 5000u}) {
        std::string name(len, 'f');
        SymBuild lb;
        lb.module("m.c", P(0x100), P(0x300));
        lb.function("inner", P(0x100), P(0x180));
        int longFn = lb.function(name.c_str(), P(0x180), P(0x200));
        lb.end_module();
        lb.build(v);
        Frames({{0x110, 0x100}, {0x190, 0}});
        ADRT pc, fp, ap;
        SymProcedure *pd = lb.fn(longFn);
        std::string msg = Catch([&] { PcFpApFIpd(&pc, &fp, &ap, &pd, -1); });
        std::string want = "Locals and parameters of function '" + name + "' cannot be reached";
        // Messages are cut where the error output's buffer ends.
        EXPECT_EQ(msg, want.substr(0, 4095)) << len;
    }
}

}  // namespace
