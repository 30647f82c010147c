// The CPU model's hook table: the interpreter, the symbol tables, the
// program loader and the expression language install their answers before
// main, and with the defaults (nothing above the CPU model) every call up
// still answers safely: as with no symbol table loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "cpu/frame.h"
#include "cpu/hooks.h"
#include "record/process.h"
#include "target/di.h"
#include "value/se.h"

namespace {

class CpuDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = cpu_hooks;
        cpu_hooks = cpu_hook_defaults;
    }
    void TearDown() override { cpu_hooks = saved; }
    CpuHooks saved{};
};

TEST(CpuHooks, TheInterpreterInstallsItsAnswersBeforeMain) {
    EXPECT_NE(cpu_hooks.remove_all_breakpoints, cpu_hook_defaults.remove_all_breakpoints);
    EXPECT_NE(cpu_hooks.withdraw_breakpoints_at_address, cpu_hook_defaults.withdraw_breakpoints_at_address);
    EXPECT_NE(cpu_hooks.direct_command, cpu_hook_defaults.direct_command);
    EXPECT_NE(cpu_hooks.stepping_off_bp, cpu_hook_defaults.stepping_off_bp);
    EXPECT_NE(cpu_hooks.reg_window_label, cpu_hook_defaults.reg_window_label);
}

TEST_F(CpuDefaults, NothingIsThereToRemoveAnswerOrLabel) {
    EXPECT_EQ(cpu_hooks.remove_all_breakpoints(nullptr), 0);
    EXPECT_EQ(cpu_hooks.withdraw_breakpoints_at_address(nullptr, address_t{}), 0);
    char *answer = cpu_hooks.direct_command("set_breakpoint_mode_available");
    EXPECT_EQ(answer, nullptr);
    free(answer);
    EXPECT_EQ(cpu_hooks.stepping_off_bp(), 0);
    cpu_hooks.reg_window_label();
}

TEST(CpuHooks, TheSymbolTablesLoaderAndExpressionsInstallTheirsBeforeMain) {
    EXPECT_NE(cpu_hooks.function_by_address, cpu_hook_defaults.function_by_address);
    EXPECT_NE(cpu_hooks.stack_delta, cpu_hook_defaults.stack_delta);
    EXPECT_NE(cpu_hooks.search_global, cpu_hook_defaults.search_global);
    EXPECT_NE(cpu_hooks.search_global_label, cpu_hook_defaults.search_global_label);
    EXPECT_NE(cpu_hooks.local_label_by_address, cpu_hook_defaults.local_label_by_address);
    EXPECT_NE(cpu_hooks.global_label_by_address, cpu_hook_defaults.global_label_by_address);
    EXPECT_NE(cpu_hooks.module_by_name, cpu_hook_defaults.module_by_name);
    EXPECT_NE(cpu_hooks.function_body_address, cpu_hook_defaults.function_body_address);
    EXPECT_NE(cpu_hooks.open_source, cpu_hook_defaults.open_source);
    EXPECT_NE(cpu_hooks.set_position, cpu_hook_defaults.set_position);
    EXPECT_NE(cpu_hooks.set_mark, cpu_hook_defaults.set_mark);
    EXPECT_NE(cpu_hooks.code_address_text, cpu_hook_defaults.code_address_text);
    EXPECT_NE(cpu_hooks.symbolic_asm_address, cpu_hook_defaults.symbolic_asm_address);
    EXPECT_NE(cpu_hooks.install_reader_hooks, cpu_hook_defaults.install_reader_hooks);
    EXPECT_NE(cpu_hooks.sfr_address, cpu_hook_defaults.sfr_address);
}

// No record, or a record with no symbols: nothing is found by address or
// name, whatever is asked.
TEST_F(CpuDefaults, NoSymbolTableHoldsAnAddressOrAName) {
    PRR rec{};
    for (PRR *prr : {static_cast<PRR *>(nullptr), &rec}) {
        SCOPED_TRACE(prr ? "record" : "no record");
        SER se{};
        EXPECT_EQ(cpu_hooks.function_by_address(prr, AdrtFMemSpaceOffset(1, 0x100)), nullptr);
        EXPECT_EQ(cpu_hooks.stack_delta(prr, AdrtFMemSpaceOffset(1, 0x100), 0), 0);
        EXPECT_EQ(cpu_hooks.stack_delta(prr, ADRT_NONE, 1), 0);
        EXPECT_EQ(cpu_hooks.search_global(prr, "F_exit", &se), 0);
        EXPECT_EQ(cpu_hooks.search_global(prr, nullptr, nullptr), 0);
        EXPECT_EQ(cpu_hooks.search_global_label(prr, "F_START", &se), 0);
        EXPECT_EQ(cpu_hooks.local_label_by_address(prr, 0, AdrtFMemSpaceOffset(2, 4)), nullptr);
        EXPECT_EQ(cpu_hooks.global_label_by_address(prr, AdrtFMemSpaceOffset(2, 4)), nullptr);
        EXPECT_EQ(cpu_hooks.module_by_name(prr, "F_lc_"), nullptr);
        EXPECT_EQ(cpu_hooks.function_body_address(prr, nullptr), ADRT_NONE);
    }
    EXPECT_EQ(cpu_hooks.open_source(nullptr, nullptr), 0);
    char buf[16] = "untouched";
    EXPECT_EQ(cpu_hooks.code_address_text(buf, (int)sizeof buf, AdrtFMemSpaceOffset(1, 0x100)), 0);
    EXPECT_STREQ(buf, "untouched");
    DiAddrT ctx{}, adr{};
    EXPECT_EQ(cpu_hooks.symbolic_asm_address(&ctx, &adr, buf, (int)sizeof buf), 0);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(cpu_hooks.symbolic_asm_address(nullptr, nullptr, nullptr, 0), 0);
}

// The position is the address alone; the record's source position is
// cleared, and without a record (or for no address) nothing happens.
TEST_F(CpuDefaults, APositionIsOnlyItsAddress) {
    PRR *saved = v;
    PRR rec{};
    SymModule module{};
    SymProcedure pd{};
    rec.pfdCur = &module;
    rec.ppdCur = &pd;
    rec.sbCurSrc = "main.c";
    rec.iline = 12;
    rec.dLineOffset = 3;
    rec.stackLevel = 2;
    rec.adrShown = AdrtFMemSpaceOffset(1, 7);
    v = nullptr;
    cpu_hooks.set_position(AdrtFMemSpaceOffset(1, 0x40));
    cpu_hooks.set_mark(12);
    v = &rec;
    cpu_hooks.set_position(ADRT_NONE);
    EXPECT_EQ(rec.pfdCur, &module);
    EXPECT_EQ(rec.adrShown, AdrtFMemSpaceOffset(1, 7));
    cpu_hooks.set_position(AdrtFMemSpaceOffset(1, 0x40));
    EXPECT_EQ(rec.pfdCur, nullptr);
    EXPECT_EQ(rec.ppdCur, nullptr);
    EXPECT_EQ(rec.sbCurSrc, nullptr);
    EXPECT_EQ(rec.iline, -1);
    EXPECT_EQ(rec.dLineOffset, 0);
    EXPECT_EQ(rec.stackLevel, -1);
    EXPECT_EQ(rec.adrShown, AdrtFMemSpaceOffset(1, 0x40));
    cpu_hooks.set_mark(rec.iline);
    v = saved;
}

// No image reader to hook into, no expression language to evaluate a
// register's address: the download goes on, the given address stays.
TEST_F(CpuDefaults, NoReaderToHookAndNoRegisterToEvaluate) {
    cpu_hooks.install_reader_hooks();
    EXPECT_EQ(cpu_hooks.sfr_address("M_BCR", AdrtFMemSpaceOffset(2, 0xFFFB)), AdrtFMemSpaceOffset(2, 0xFFFB));
    EXPECT_EQ(cpu_hooks.sfr_address("", 5u), 5u);
    EXPECT_EQ(cpu_hooks.sfr_address(nullptr, ADRT_NONE), ADRT_NONE);
}

// The CPU model over the defaults: a frame walk ends at once, a preamble
// ends where it starts, the exit address is unknown.
TEST_F(CpuDefaults, TheFramesAnswerAsWithoutSymbols) {
    PRR *saved = v;
    PRR rec{};
    v = &rec;
    ADRT fp = AdrtFMemSpaceOffset(2, 0x200), pos = 0, pc = AdrtFMemSpaceOffset(1, 0x100);
    NextFrame(&fp, &pos, &pc);
    EXPECT_EQ(fp, 0u);
    EXPECT_EQ(AdrFPreamble(AdrtFMemSpaceOffset(1, 0x100)), AdrtFMemSpaceOffset(1, 0x100));
    EXPECT_FALSE(IsExitAddress(AdrtFMemSpaceOffset(1, 0x100), 1));
    ADRT top = 0;
    EXPECT_EQ(GetTopOfStack(&top), 0);
    v = saved;
}

}  // namespace
