// The instrument layer's hook table: the interpreter and the GUI install
// their answers before main, and with the defaults (nothing above the
// instrument layer) every call up still answers safely.
#include <gtest/gtest.h>

#include "instrument/bind.h"
#include "instrument/hooks.h"
#include "record/process.h"
#include "value/se.h"

namespace {

class InstrumentDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = instrument_hooks;
        instrument_hooks = instrument_hook_defaults;
    }
    void TearDown() override { instrument_hooks = saved; }
    InstrumentHooks saved{};
};

TEST(InstrumentHooks, TheInterpreterAndTheGuiInstallTheirAnswersBeforeMain) {
    const InstrumentHooks &h = instrument_hooks, &d = instrument_hook_defaults;
    EXPECT_NE(h.mark_busy, d.mark_busy);
    EXPECT_NE(h.mark_ready, d.mark_ready);
    EXPECT_NE(h.update_controls, d.update_controls);
    EXPECT_NE(h.update_all_windows, d.update_all_windows);
    EXPECT_NE(h.background_update, d.background_update);
    EXPECT_NE(h.run_enqueued_command, d.run_enqueued_command);
    EXPECT_NE(h.set_pc, d.set_pc);
    EXPECT_NE(h.progress_end, d.progress_end);
    EXPECT_NE(h.read_features, d.read_features);
    EXPECT_NE(h.command_window_output, d.command_window_output);
    EXPECT_NE(h.memory_search_hit, d.memory_search_hit);
    EXPECT_NE(h.pump_events, d.pump_events);
    EXPECT_NE(h.comm_log, d.comm_log);
    EXPECT_NE(h.flush_log, d.flush_log);
    EXPECT_NE(h.log_name, d.log_name);
    EXPECT_NE(h.playback_step, d.playback_step);
    EXPECT_NE(h.yes_no, d.yes_no);
    EXPECT_NE(h.events, d.events);
    EXPECT_NE(h.run_next, d.run_next);
    EXPECT_NE(h.run_line, d.run_line);
    EXPECT_NE(h.default_command, d.default_command);
    EXPECT_NE(h.parse_expr, d.parse_expr);
    EXPECT_NE(h.fetch_value, d.fetch_value);
    EXPECT_NE(h.data_label, d.data_label);
    EXPECT_NE(h.set_position, d.set_position);
    EXPECT_NE(h.set_mark, d.set_mark);
    EXPECT_NE(h.show_position, d.show_position);
    EXPECT_NE(h.show_source_position, d.show_source_position);
    EXPECT_NE(h.profile_hit, d.profile_hit);
    EXPECT_NE(h.register_count, d.register_count);
    EXPECT_NE(h.is_exec_register, d.is_exec_register);
    EXPECT_NE(h.is_sfr_register, d.is_sfr_register);
    EXPECT_NE(h.instrument_register_name, d.instrument_register_name);
    EXPECT_NE(h.is_exit_address, d.is_exit_address);
    EXPECT_NE(h.next_instruction_addresses, d.next_instruction_addresses);
    EXPECT_NE(h.read_state, d.read_state);
    EXPECT_NE(h.download_init, d.download_init);
    EXPECT_NE(h.download_finish, d.download_finish);
    EXPECT_NE(h.task_register_read, d.task_register_read);
    EXPECT_NE(h.task_register_write, d.task_register_write);
    EXPECT_NE(h.place_temporary_bp, d.place_temporary_bp);
    EXPECT_NE(h.remove_bp, d.remove_bp);
    EXPECT_NE(h.remove_temporary_bps, d.remove_temporary_bps);
    EXPECT_NE(h.decode_stop, d.decode_stop);
}

TEST_F(InstrumentDefaults, NothingAboveIsReachedAndTheRecordIsLeftAsItIs) {
    instrument_hooks.mark_busy();
    instrument_hooks.update_controls();
    instrument_hooks.mark_ready();
    instrument_hooks.update_all_windows();
    instrument_hooks.background_update(-1, 1);
    instrument_hooks.run_enqueued_command();
    instrument_hooks.set_pc(0x123);
    instrument_hooks.progress_end("a.abs");
    instrument_hooks.progress_end(nullptr);
    PRR record{};
    record.features.fDirectCommands = 1;
    instrument_hooks.read_features(&record);
    instrument_hooks.read_features(nullptr);
    EXPECT_EQ(record.features.fDirectCommands, DiBoolT{1});
    // No command window: the caller prints the text itself.
    EXPECT_EQ(instrument_hooks.command_window_output("o: ready"), 0);
    instrument_hooks.memory_search_hit(0, 0x10);
    instrument_hooks.pump_events();
    // No log: the communication is not logged, and the name is empty.
    EXPECT_EQ(instrument_hooks.comm_log(), nullptr);
    instrument_hooks.flush_log();
    EXPECT_STREQ(instrument_hooks.log_name(), "");
    // The run: no playback, questions answered no, no command runs or fails,
    // and no stepping command is the default.
    instrument_hooks.playback_step();
    EXPECT_EQ(instrument_hooks.yes_no("1-instruction loop: step will not halt; Continue?"), 0);
    instrument_hooks.events();
    instrument_hooks.run_next("Qg");
    EXPECT_EQ(instrument_hooks.run_line("print 1"), 1);
    int16_t def = instrument_hooks.default_command();
    EXPECT_FALSE(def >= 4 && def <= 7);
    // No expression language: nothing evaluates, a value read is undefined.
    SER se{};
    EXPECT_EQ(instrument_hooks.parse_expr("1+2", &se, 1), 0);
    EXPECT_EQ(instrument_hooks.parse_expr(nullptr, &se, 0), 0);
    Nht n = NhtFUInt32(7);
    EXPECT_EQ(instrument_hooks.fetch_value(&n, &se), &n);
    EXPECT_TRUE(NhtValueIsUndefined(&n));
    // No symbol tables: no label, and the buffer holds an empty text.
    char buf[16] = "x";
    EXPECT_EQ(instrument_hooks.data_label(buf, sizeof buf, 0x10, 0x10, 0, 16, 0, 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(instrument_hooks.data_label(nullptr, 0, 0, 0, 0, 0, 1, 1), 0);
    // No position to show, no profile to count.
    instrument_hooks.set_position(0x100);
    instrument_hooks.set_mark(-1);
    instrument_hooks.show_position(30);
    instrument_hooks.show_source_position();
    instrument_hooks.profile_hit(0x100);
    // No CPU model: no registers, no end of the program, nothing decodes.
    EXPECT_EQ(instrument_hooks.register_count(), 0);
    EXPECT_EQ(instrument_hooks.is_exec_register(0), 0);
    EXPECT_EQ(instrument_hooks.is_sfr_register(-1), 0);
    EXPECT_EQ(instrument_hooks.instrument_register_name(0), nullptr);
    EXPECT_EQ(instrument_hooks.is_exit_address(0x100, 1), 0);
    ADRT succ[2] = {ADRT_NONE, ADRT_NONE};
    EXPECT_EQ(instrument_hooks.next_instruction_addresses(0x100, succ), 0);
    EXPECT_EQ(succ[0], ADRT_NONE);
    instrument_hooks.read_state();
    EXPECT_EQ(instrument_hooks.download_init(0, nullptr), 0);
    instrument_hooks.download_finish();
    // No kernel awareness: the registers are the instrument's own, and with
    // no instrument bound the calls are refused.
    DigdiEntryTableT bound = DigdiEntryTable;
    DigdiEntryTable = DigdiEntryTableT{};
    DiRegisterValueT value{};
    EXPECT_EQ(instrument_hooks.task_register_read(0, &value), DI_ERR_STATE);
    EXPECT_EQ(instrument_hooks.task_register_write(0, value), DI_ERR_STATE);
    DigdiEntryTable = bound;
    // No execution control: no temporary breakpoint can be had, removing
    // one does nothing, and every stop is final with its display as asked.
    EXPECT_EQ(instrument_hooks.place_temporary_bp(0x100), nullptr);
    instrument_hooks.remove_bp(nullptr);
    instrument_hooks.remove_temporary_bps();
    DiExitStatusT status{DI_WAIT_CODEBP, 7, nullptr};
    int show = 1, again = 0;
    EXPECT_EQ(instrument_hooks.decode_stop(&status, 0, &show, &again, 0), 1);
    EXPECT_EQ(show, 1);
    EXPECT_EQ(again, 0);
}

}  // namespace
