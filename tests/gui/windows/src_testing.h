// The source window's test program: a small program of its own put in
// place of the core's symbol, breakpoint and disassembly calls, and the
// fixture that opens the window over it on the recording back end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/display/outbuf.h"
#include "expr/special.h"
#include "target/adr.h"
#include "gui/windows/source/srcwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

// --- The fake program -------------------------------------------------------------

char moduleTag;
// The fakes only hand this pointer out and test it for null, so the address of a one-byte tag is
// enough. No SymModule lies behind it, so nothing may read a field through it.
SymModule *const kModule = reinterpret_cast<SymModule *>(&moduleTag);
const char *const kFile = "demo.c";

// All the fakes read this one global at the moment they are called, so a test can change a field
// after SetUp and the next call sees it.
struct Program {
    std::vector<std::string> lines;       // line n is lines[n - 1]
    std::map<int, int> bps;               // line -> kind (1 disabled, 2 enabled)
    std::map<ADRT, int> bpAtAddress;
    std::vector<int> noCode;              // lines without code
    long curLine = 3;
    ADRT curAddress = 0x110;
    bool coverage = false, profiling = false;
    std::vector<std::string> commands;
    std::vector<int> fillCounts;          // count of every disassembly fill
    ADRT lastInstruction = 0x2000;        // the disassembler stops here
} prog;

bool HasCode(int line) {
    for (int n : prog.noCode)
        if (n == line)
            return false;
    return line >= 1 && line <= static_cast<int>(prog.lines.size());
}
ADRT LineAddress(int line) { return HasCode(line) ? static_cast<ADRT>(0x100 + line) : ADRT_NONE; }

XXLineList &AsmList() {
    XXLineList **p = PSlistFDspWin(DSP_ASM);
    if (!*p)
        *p = new XXLineList;
    return **p;
}

ADRT FakeDisassemble(ADRT addr, int count, int, int clear, DspAsmLineFn fn, int mode) {
    prog.fillCounts.push_back(count);
    if (clear) {
        // The slot is set to null after the delete because AsmList makes a new list only for an
        // empty slot; otherwise it would append to the freed one.
        if (XXLineList **p = PSlistFDspWin(DSP_ASM)) {
            delete *p;
            *p = nullptr;
        }
        XXExposeTxt(-1, ADRT_NONE, 0);
    }
    // The end of the program can cut a fill short: from 0x1FFE a count of 5 gives two instructions
    // and returns 0x2000.
    for (int i = 0; i < count && addr < prog.lastInstruction; i++, addr++) {
        if (mode == 1 && addr >= 0x101 && addr <= 0x100 + prog.lines.size()) {
            // The text is appended before fn is called, so the callback finds its line already in
            // the list. The index counts from 0 here, while the line number passed to fn counts
            // from 1.
            AsmList().lines.push_back(prog.lines[addr - 0x101]);
            fn(ADRT_NONE, kFile, kModule, static_cast<long>(addr - 0x100));
        }
        char text[32];
        snprintf(text, sizeof text, "P:%04X  nop", static_cast<unsigned>(addr));
        AsmList().lines.push_back(text);
        fn(addr, nullptr, nullptr, -1);
    }
    return addr;
}

void InstallFakes() {
    SrcWinServicesReset();
    src_services.cur_module = [] { return kModule; };
    src_services.cur_source = [] { return kFile; };
    src_services.cur_line = [] { return prog.curLine; };
    src_services.cur_address = [] { return prog.curAddress; };
    src_services.scratch_module = []() -> SymModule * { return nullptr; };
    src_services.set_cur_line = [](long) {};
    src_services.set_cur_address = [](ADRT) {};
    src_services.num_lines = [](const SymModule *m) { return m ? static_cast<int32_t>(prog.lines.size()) : 0; };
    src_services.open_source = [](SymModule *, const char *) { return 1; };
    // A line outside the program gives empty text but still returns its number. Long text is cut
    // to the buffer's size.
    src_services.get_src_line = [](long line, char *buf, int size) {
        std::string t = line >= 1 && line <= static_cast<long>(prog.lines.size()) ? prog.lines[line - 1] : "";
        snprintf(buf, static_cast<size_t>(size), "%s", t.c_str());
        return line;
    };
    src_services.line_has_code = [](const SymModule *, const char *, int32_t line) { return HasCode(line) ? 1 : 0; };
    src_services.line_address = [](const SymModule *, const char *, int32_t line) { return LineAddress(line); };
    src_services.srcfile_by_address = [](SymModule **m, ADRT a) -> const char * {
        *m = a >= 0x101 && a <= 0x100 + prog.lines.size() ? kModule : nullptr;
        return *m ? kFile : nullptr;
    };
    src_services.srcline_by_address = [](int32_t *line, ADRT adr) -> SymModule * {
        // The breakpoint library hands over addresses with their memory space.
        ADRT a = OffsetFAdrt(adr);
        bool in = a >= 0x101 && a <= 0x100 + prog.lines.size();
        *line = in ? static_cast<int32_t>(a - 0x100) : -1;
        return in ? kModule : nullptr;
    };
    src_services.bp_at_line = [](SymModule *, const char *, int32_t line) {
        auto it = prog.bps.find(line);
        return it == prog.bps.end() ? 0 : it->second;
    };
    src_services.bp_at_address = [](ADRT a) {
        auto it = prog.bpAtAddress.find(a);
        return it == prog.bpAtAddress.end() ? 0 : it->second;
    };
    src_services.coverage_available = [] { return prog.coverage ? 1 : 0; };
    src_services.profiling_available = [] { return prog.profiling ? 1 : 0; };
    // Odd addresses read 1 and even ones 0, so with lines at 0x100 + n the odd lines are the
    // covered ones.
    src_services.coverage_word = [](ADRT a) -> uint32_t { return a % 2; };
    src_services.append_asm_lines = FakeDisassemble;
    // With end 0x110 and 4 lines, 0x110 to 0x114 pass, while 0x10F and 0x115 do not.
    src_services.near_enough = [](ADRT end, ADRT a, int lines) -> int { return a >= end && a - end <= static_cast<ADRT>(lines); };
    src_services.command = [](WINDOW, const char *line) {
        prog.commands.push_back(line);
        return 1;
    };
}

class SrcWin : public ::testing::Test {
  protected:
    WINDOW win = nullptr;
    int savedAuto = 0, savedMixed = 0, savedNr = 0;

    void SetUp() override {
        xvt_test_reset(true);
        DeleteAllRes();
        prog = Program{};
        for (int i = 1; i <= 60; i++)
            prog.lines.push_back("line " + std::to_string(i));
        InstallFakes();
        src = SrcWinState{};
        // These options live outside src, so resetting src does not restore them; TearDown puts
        // them back by hand.
        savedAuto = o_autosrc;
        savedMixed = o_mixedasm;
        savedNr = o_src_line_nr;
        o_autosrc = 0;
        o_src_line_nr = 0;
    }
    // The window goes first, while the fakes and src it may still use are in place. The title is
    // freed before src is overwritten, since that drops the last pointer to it here.
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        ResetSrcViewState();
        free(src.window_title);
        src = SrcWinState{};
        SrcWinServicesReset();
        o_autosrc = savedAuto;
        o_mixedasm = savedMixed;
        o_src_line_nr = savedNr;
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        xvt_test_reset(false);
        DeleteAllRes();
    }
    // The mode is set before the window is created, so that it opens in that view. The update
    // gives it one full paint before the test looks at anything.
    void Open(int mode) {
        src.view_mode = mode;
        win = reinterpret_cast<WINDOW>(invoke_win503(nullptr, 1));
        ASSERT_NE(win, nullptr);
        xvt_vobj_set_visible(win, true);
        xvt_dwin_update(win);
    }
    std::string Title() {
        char buf[256];
        return xvt_vobj_get_title(win, buf, sizeof buf);
    }
    // A missing control gives an empty result, the same as an empty list, so a test that expects
    // no items cannot tell the two apart.
    std::vector<std::string> Items(int id) {
        std::vector<std::string> out;
        WINDOW c = xvt_win_get_ctl(src.statbar, id);
        for (int i = 0; c && i < xvt_list_count_all(c); i++) {
            char buf[256];
            out.push_back(xvt_list_get_elt(c, i, buf, sizeof buf));
        }
        return out;
    }
};

}  // namespace
