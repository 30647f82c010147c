// The source window's repaint work on the recording back end, with a
// program of the benchmark's own in place of the core's symbol and
// disassembly calls: the update after a step (the execution mark moves one
// line: two rows repainted) against a full repaint, a page down in a file of
// 100,000 lines, and scrolling the disassembly view line by line over
// 10,000 lines (the cache extended and trimmed, never refilled), a
// one-line scroll, a drag selection, and the quick watch of a member access
// evaluated over the demo in our simulator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/bench_demo.h"
#include "gui/windows/source/srcact.h"
#include "gui/windows/source/srcwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "instrument/memcache.h"
#include "expr/parser.h"
#include "support/res.h"

namespace {

char moduleTag;
SymModule *const kModule = reinterpret_cast<SymModule *>(&moduleTag);
std::vector<std::string> lines;
int refills = 0;

ADRT Disassemble(ADRT addr, int count, int, int clear, DspAsmLineFn fn, int) {
    if (clear) {
        refills++;
        if (XXLineList **p = PSlistFDspWin(DSP_ASM)) {
            delete *p;
            *p = nullptr;
        }
        XXExposeTxt(-1, ADRT_NONE, 0);
    }
    XXLineList **p = PSlistFDspWin(DSP_ASM);
    if (!*p)
        *p = new XXLineList;
    for (int i = 0; i < count; i++, addr++) {
        char text[32];
        snprintf(text, sizeof text, "P:%06X  nop", static_cast<unsigned>(addr));
        (*p)->lines.push_back(text);
        fn(addr, nullptr, nullptr, -1);
    }
    return addr;
}

void Install(int n) {
    lines.clear();
    for (int i = 1; i <= n; i++)
        lines.push_back("    x = x + " + std::to_string(i) + ";\t/* line */");
    SrcWinServicesReset();
    src_services.cur_module = [] { return kModule; };
    src_services.cur_source = [] { return "big.c"; };
    src_services.cur_line = [] { return 1L; };
    src_services.cur_address = []() -> ADRT { return 0x1000; };
    src_services.scratch_module = []() -> SymModule * { return nullptr; };
    src_services.set_cur_line = [](long) {};
    src_services.set_cur_address = [](ADRT) {};
    src_services.num_lines = [](const SymModule *) { return static_cast<int32_t>(lines.size()); };
    src_services.open_source = [](SymModule *, const char *) { return 1; };
    src_services.get_src_line = [](long line, char *buf, int size) {
        snprintf(buf, static_cast<size_t>(size), "%s",
                 line >= 1 && line <= static_cast<long>(lines.size()) ? lines[line - 1].c_str() : "");
        return line;
    };
    src_services.line_has_code = [](const SymModule *, const char *, int32_t line) { return line % 3 ? 1 : 0; };
    src_services.line_address = [](const SymModule *, const char *, int32_t line) -> ADRT { return 0x1000u + static_cast<ADRT>(line); };
    src_services.srcfile_by_address = [](SymModule **m, ADRT) -> const char * {
        *m = nullptr;
        return nullptr;
    };
    src_services.srcline_by_address = [](int32_t *line, ADRT) -> SymModule * {
        *line = -1;
        return nullptr;
    };
    src_services.bp_at_line = [](SymModule *, const char *, int32_t line) { return line % 17 == 0 ? 2 : 0; };
    src_services.bp_at_address = [](ADRT) { return 0; };
    src_services.coverage_available = [] { return 0; };
    src_services.profiling_available = [] { return 0; };
    src_services.coverage_word = [](ADRT) -> uint32_t { return 0; };
    src_services.append_asm_lines = Disassemble;
    src_services.near_enough = [](ADRT end, ADRT a, int n) -> int { return a >= end && a - end <= ADRT(n); };
    src_services.command = [](WINDOW, const char *) { return 1; };
}

WINDOW Open(int mode, int n) {
    xvt_test_reset(false);
    DeleteAllRes();
    Install(n);
    src = SrcWinState{};
    src.view_mode = mode;
    WINDOW win = reinterpret_cast<WINDOW>(invoke_win503(nullptr, 1));
    xvt_vobj_set_visible(win, true);
    xvt_dwin_update(win);
    XXExposeTxt(mode == 0 ? 10 : -1, 0x1000, 1);
    xvt_dwin_update(win);
    return win;
}

void Close(WINDOW win) {
    xvt_vobj_destroy(win);
    SrcWinServicesReset();
    xvt_test_reset(false);
}

// The update after a step: the execution mark moves to the next line.
void BM_StepUpdate(benchmark::State &state) {
    WINDOW win = Open(0, 2000);
    long line = 10;
    for (auto _ : state) {
        XXMarkTxt(line, "big.c", ADRT_NONE, 1, 0);
        line = line >= 20 ? 10 : line + 1;
        XXMarkTxt(line, "big.c", ADRT_NONE, 1, 1);
        xvt_dwin_update(win);
    }
    Close(win);
}
BENCHMARK(BM_StepUpdate)->Repetitions(5)->ReportAggregatesOnly(true);

// What the same update would cost as a repaint of the whole window.
void BM_FullRepaint(benchmark::State &state) {
    WINDOW win = Open(0, 2000);
    for (auto _ : state) {
        invalidate_win(win);
        xvt_dwin_update(win);
    }
    Close(win);
}
BENCHMARK(BM_FullRepaint)->Repetitions(5)->ReportAggregatesOnly(true);

// A page down in a file of 100,000 lines.
void BM_PageDown100k(benchmark::State &state) {
    WINDOW win = Open(0, 100000);
    long line = 1;
    for (auto _ : state) {
        line += src.lines_in_view;
        if (line > 99000)
            line = 1;
        XXSetViewPosition(line, 0);
        xvt_dwin_update(win);
    }
    Close(win);
}
BENCHMARK(BM_PageDown100k)->Repetitions(5)->ReportAggregatesOnly(true);

// The disassembly view scrolled 10,000 lines one by one.
void BM_AsmScroll10k(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        WINDOW win = Open(2, 10);
        refills = 0;
        state.ResumeTiming();
        for (int k = 0; k < 10000; k++) {
            ShowAsmAddress(win, src.view_address + 1);
            SetAsmCursor(AsmIndexOfAddress(src.view_address + 1), 1);
            xvt_dwin_update(win);
        }
        state.PauseTiming();
        state.counters["refills"] = refills;
        Close(win);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AsmScroll10k)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// A one-line scroll of a full window: the pixels move, one strip is painted.
void BM_ScrollOneLine(benchmark::State &state) {
    WINDOW win = Open(0, 2000);
    int d = 1;
    for (auto _ : state) {
        ScrollSrcLines(win, d);
        xvt_dwin_update(win);
        d = src.first_line >= 500 ? -1 : src.first_line <= 1 ? 1 : d;
    }
    Close(win);
}
BENCHMARK(BM_ScrollOneLine)->Repetitions(5)->ReportAggregatesOnly(true);

// A drag selection across 50 lines: each motion event inverts the cells
// between the last and the new position (one "frame" per event).
void BM_DragSelect50(benchmark::State &state) {
    WINDOW win = Open(0, 2000);
    EVENT ev{};
    ev.v.mouse.button = XVT_BUTTON_LEFT;
    for (auto _ : state) {
        ev.type = E_MOUSE_DOWN;
        ev.v.mouse.where.h = static_cast<short>(src.text_left + 3 * src.char_width);
        ev.v.mouse.where.v = static_cast<short>(src.text_top + 1);
        xvt_win_dispatch_event(win, &ev);
        ev.type = E_MOUSE_MOVE;
        for (int k = 1; k <= 50; k++) {
            int row = k % std::max(src.lines_in_view, 1);
            ev.v.mouse.where.v = static_cast<short>(src.text_top + row * src.line_height + 1);
            ev.v.mouse.where.h = static_cast<short>(src.text_left + (k % 40) * src.char_width);
            xvt_win_dispatch_event(win, &ev);
        }
        ev.type = E_MOUSE_UP;
        xvt_win_dispatch_event(win, &ev);
    }
    state.counters["motion_events"] = benchmark::Counter(50.0 * static_cast<double>(state.iterations()));
    Close(win);
}
BENCHMARK(BM_DragSelect50)->Repetitions(5)->ReportAggregatesOnly(true);

// The quick watch of a member access: the pointer rests on the member of
// "g_pt.x" in a line of the window; the expression under it is found,
// parsed, read from the simulator's memory (the block cache emptied first,
// as after a step) and its value formatted (the benchmark discards the
// output, so no tip pops up).
void BM_QuickWatchMember(benchmark::State &state) {
    std::string why;
    if (!BenchOpenDemo(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    WINDOW win = Open(0, 2000);
    const std::string text = "    g_pt.x = *g_ptr;";
    lines[9] = text;
    SrcActServicesReset();
    // The column as the window shows the line (a line number may lead it).
    char shown[SRCWIN_LINE_MAX + 1];
    SrcSelLineText(10, shown, sizeof shown);
    int column = static_cast<int>(std::string(shown).find(".x")) + 2;
    const char *e = SrcExpressionAt(win, column, 10, 0, 0);
    SER se{};
    if (!e || std::string(e) != "g_pt.x" || ParseExpr(e, &se, 1) != 1) {
        state.SkipWithError("g_pt.x is not the expression under the pointer or does not parse");
        Close(win);
        return;
    }
    for (auto _ : state) {
        mem_invalidate_cache();
        SrcQuickWatch(win, column, 10);
    }
    Close(win);
}
BENCHMARK(BM_QuickWatchMember)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
