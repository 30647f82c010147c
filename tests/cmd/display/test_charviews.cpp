// The character-window views on a recording back end: the assembly view's
// cursor scrolling past either end of its ring, the source view coming to a
// line, the breakpoint marks of both and the overwrites of a shown line.
// The symbol lookups, the backward disassembly and the breakpoints are
// faked; instructions are one unit long (the fake PrintPos of the views'
// tests).
#include "display_testing.h"

#include <string>
#include <tuple>
#include <vector>

#include "cmd/shell_hooks.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "symbols/symbols.h"
#include "cpu/disfe.h"

namespace {

// Code from 0x200 on lies in module A, lines 100 on, one line an
// instruction; code from 0x300 on in module B. The earliest code is 0x1F0.
SymModule g_a{}, g_b{};
int g_mixup = 0;  // the line lookup names another module than the file lookup
std::vector<ADRT> g_breakpoints;
std::string g_options;  // what the marks asked the breakpoints for

}  // namespace

SymModule *sym_search_module_srcline_by_address(PRR *, int32_t *line, ADRT adr) {
    SymModule *m = adr >= 0x300 ? &g_b : &g_a;
    *line = (int32_t)(adr >= 0x300 ? adr - 0x300 : adr - 0x200) + 100;
    return g_mixup ? (m == &g_a ? &g_b : &g_a) : m;
}

const char *sym_search_module_srcfile_by_address(PRR *, SymModule **module, ADRT adr) {
    *module = adr >= 0x300 ? &g_b : &g_a;
    return adr >= 0x300 ? "b.c" : "a.c";
}

ADRT AsmAdrFBackwardDisassembly(ADRT target, ADRT, int count) {
    ADRT from = target - (ADRT)count;
    return from < 0x1F0 ? (target > 0x1F0 ? 0x1F0 : target) : from;
}

int32_t bp_admin_enumerate_matching_breakpoints(bp_admin_t *, const char *options, bp_enumerate_fn fn,
                                                void *data) {
    g_options = options ? options : "";
    int32_t calls = 0;
    for (ADRT &a : g_breakpoints) {
        calls++;
        if (fn(reinterpret_cast<bp_breakpoint_t *>(&a), data))
            break;
    }
    return calls;
}

ADRT bp_qpk_get_breakpoint_ADRT(bp_breakpoint_t *bp) { return *reinterpret_cast<ADRT *>(bp); }

namespace {

struct Overwrite {
    int window, line, col;
    std::string text;
    bool operator==(const Overwrite &o) const {
        return std::tie(window, line, col, text) == std::tie(o.window, o.line, o.col, o.text);
    }
};
std::vector<Overwrite> g_overwrites;
struct Mark {
    long line;
    std::string file;
    ADRT adr;
    int kind;
    bool operator==(const Mark &o) const {
        return std::tie(line, file, adr, kind) == std::tie(o.line, o.file, o.adr, o.kind);
    }
};
std::vector<Mark> g_marks;
std::string g_cmdLabel;  // the command window's top label

int WinOf(WW ww) {
    for (int w = 0; w < DSP_WINDOWS; w++)
        if (vrgDspWin[w].ww == ww)
            return w;
    return -1;
}

const WWBackEnd kViews = [] {
    WWBackEnd be = WWNullBackEnd;
    be.Overwrite = [](WW ww, int line, int col, const char *text, int) {
        g_overwrites.push_back({WinOf(ww), line, col, text});
        return 1;
    };
    be.Label = [](WW ww, const char *text, char where) {
        if (WinOf(ww) == DSP_CMD && where == 'T')
            g_cmdLabel = text;
    };
    return be;
}();

class CharViews : public DisplayTest {
protected:
    WindowHooks savedWindow = window_hooks;
    bp_admin_t *savedAdmin = nullptr;
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Up(&kViews), 0);
        g_mixup = 0;
        g_breakpoints.clear();
        g_options.clear();
        g_overwrites.clear();
        g_marks.clear();
        g_cmdLabel.clear();
        window_hooks.XXMarkTxt = [](long line, const char *file, ADRT adr, int16_t kind, int16_t on) {
            if (on)
                g_marks.push_back({line, file ? file : "", adr, kind});
        };
        // Any admin: the enumeration is the test's.
        pr.bpAdmin = reinterpret_cast<bp_admin_t *>(&g_breakpoints);
    }
    void TearDown() override {
        pr.bpAdmin = nullptr;
        window_hooks = savedWindow;
        DisplayTest::TearDown();
    }
    // The view filled with 24 instructions from adr on, the cursor on the
    // first.
    static void Fill(ADRT adr) {
        DspResetViews();
        DspAppendAsmLines(adr, 24, 0, 1, nullptr, 0);
    }
    static std::vector<ADRT> Ring() { return std::vector<ADRT>(vrgAsmAdr, vrgAsmAdr + viAsmLast + 1); }
    // The lines drawn with the cursor's "-".
    std::vector<int> CursorLines() const {
        std::vector<int> lines;
        for (const Overwrite &o : g_overwrites)
            if (o.window == DSP_ASM && o.col == 0 && o.text == "-")
                lines.push_back(o.line);
        return lines;
    }
};

TEST_F(CharViews, TheCursorMovesWithinTheRingAndItsAddressBecomesThePosition) {
    Fill(0x200);
    ASSERT_EQ(viAsmLast, 23);
    g_overwrites.clear();
    DspScrollUp(DSP_ASM, 3);
    EXPECT_EQ(pr.adrPC, 0x203u);  // the fake SetPosition's mark
    EXPECT_EQ(CursorLines(), std::vector<int>{3});
    // Every visible line is drawn: the cursor's "-", the others " ".
    int blanks = 0;
    for (const Overwrite &o : g_overwrites)
        blanks += o.window == DSP_ASM && o.text == " ";
    EXPECT_EQ(blanks, 23);
    // The position's status text is the command window's label.
    EXPECT_EQ(g_cmdLabel.rfind(" File: ", 0), 0u) << g_cmdLabel;
}

TEST_F(CharViews, PastTheLastLineTheMissingInstructionsAreAppended) {
    Fill(0x200);
    DspScrollUp(DSP_ASM, 23);
    DspScrollUp(DSP_ASM, 2);
    // The ring keeps the last 24: 0x202 to 0x219, the cursor on the last.
    EXPECT_EQ(Ring().front(), 0x202u);
    EXPECT_EQ(Ring().back(), 0x219u);
    EXPECT_EQ(pr.adrPC, 0x219u);
}

TEST_F(CharViews, BeforeTheFirstLineTheViewIsRefilledFromFurtherBack) {
    Fill(0x200);
    DspScrollUp(DSP_ASM, -4);
    // Refilled from 0x1FC: the cursor four lines before the old first one.
    EXPECT_EQ(Ring().front(), 0x1FCu);
    EXPECT_EQ(Ring().size(), 24u);
    EXPECT_EQ(pr.adrPC, 0x1FCu);
    // Nothing lies before the earliest code.
    Fill(0x1F0);
    EXPECT_EQ(ErrorOf([] { DspScrollUp(DSP_ASM, -1); }), "Can't disassemble further back");
    EXPECT_EQ(Ring().front(), 0x1F0u);
}

TEST_F(CharViews, LookupsThatDisagreeOnTheModuleAreFatal) {
    Fill(0x200);
    g_mixup = 1;
    EXPECT_DEATH(DspScrollUp(DSP_ASM, 1), "Internal mixup: inconsistency between sym_search_module_srcline_by_address\\(\\) "
                                  "and sym_search_module_srcfile_by_address\\(\\)");
}

TEST_F(CharViews, TheSourceViewComesToALineAndMarksTheBreakpointsItShows) {
    g_breakpoints = {0x205, 0x260, 0x305};
    DspExposeSrc(&g_a, "a.c", 110);
    // 24 lines around line 110: 99 to 122; the breakpoint at line 105 of
    // a.c is marked, those of line 196 and of b.c are not.
    EXPECT_EQ(g_options, "type=code,!internal");
    EXPECT_EQ(g_marks, (std::vector<Mark>{{105, "a.c", 0x205, 2}}));
    // A line within the view keeps it; one outside recentres it.
    g_marks.clear();
    DspExposeSrc(&g_a, "a.c", 122);
    EXPECT_EQ(g_marks, (std::vector<Mark>{{105, "a.c", 0x205, 2}}));
    g_marks.clear();
    DspExposeSrc(&g_a, "a.c", 190);
    EXPECT_EQ(g_marks, (std::vector<Mark>{{196, "a.c", 0x260, 2}}));
    g_marks.clear();
    DspExposeSrc(&g_b, "b.c", 110);
    EXPECT_EQ(g_marks, (std::vector<Mark>{{105, "b.c", 0x305, 2}}));
}

TEST_F(CharViews, TheAssemblyViewMarksTheBreakpointsOfItsLines) {
    g_breakpoints = {0x20A, 0x400};
    Fill(0x200);
    g_marks.clear();
    DspScrollUp(DSP_ASM, 1);
    EXPECT_EQ(g_marks, (std::vector<Mark>{{110, "a.c", 0x20A, 2}}));
}

TEST_F(CharViews, AnOverwriteReachesALineOnlyWhileItIsShown) {
    Fill(0x200);
    DspExposeSrc(&g_a, "a.c", 110);
    g_overwrites.clear();
    DspSrcOverwrite(100, 3, "src");
    DspSrcOverwrite(98, 3, "above");
    DspSrcOverwrite(123, 3, "below");
    DspAsmOverwrite(5, 1, "asm");
    DspAsmOverwrite(24, 1, "past");
    DspAsmOverwrite(-1, 1, "before");
    EXPECT_EQ(g_overwrites, (std::vector<Overwrite>{{DSP_SRC, 1, 3, "src"}, {DSP_ASM, 5, 1, "asm"}}));
}

}  // namespace
