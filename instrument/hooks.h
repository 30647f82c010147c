// The calls the instrument layer makes up: what the background mode, the
// session, the run, the instrument services and the memory block commands
// ask of the CPU model, the symbol tables, the expression language,
// execution control, the kernel awareness, the interpreter, the display
// layer and the GUI above them, as one table of hooks. The download
// (loader/download.cpp) and the stop decoding (exec/stop.cpp) call the
// entries made for them from above the instrument layer.
//
// The defaults are the answers of a program with no interpreter and no
// windows: nothing to mark busy, no controls or windows to refresh, no
// command queued, no position to show, no progress indicator, the features
// record left as it is, no command window (the caller prints instead) and
// no events to pump, no communication log, no playback, a question is
// answered no, no command line runs (nor fails), and the default command is
// none of the stepping ones; no expression evaluates (a fetched value is
// undefined) and no address has a label; there is no position to show and
// no profile to count; there is no register model, no end of the program,
// no instruction decodes and the target state is not read; with no kernel
// awareness the registers are the instrument's own; with no execution
// control no temporary breakpoint can be had, every stop is final and no
// breakpoint is left to remove; with no GUI there are no menus to add the
// instrument's items to; with no expression language a value keeps its type
// and reads as 0. The interpreter installs its bodies when a program built on the core starts
// (cmd/instrument_hooks.cpp), the GUI its own (gui/shell/instrument_hooks.cpp),
// the CPU model its own (cpu/instrument_hooks.cpp), execution control its own
// (exec/instrument_hooks.cpp), the kernel awareness its own
// (rtos/instrument_hooks.cpp), the expression language its own
// (expr/instrument_hooks.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "target/adr.h"
#include "target/di.h"
#include "target/nht.h"

struct PRR;
struct SER;
struct bp_admin_t;
struct bp_breakpoint_t;

struct InstrumentHooks {
    // The interpreter shown busy, and ready again.
    void (*mark_busy)(void);
    void (*mark_ready)(void);
    // Refreshes the toolbar and menu states.
    void (*update_controls)(void);
    // Re-reads the target state and refreshes or prints every view.
    void (*update_all_windows)(void);
    // Refreshes window w (-1 all) while the target runs in the background.
    void (*background_update)(int w, int force);
    // Runs the command the menus queued while the target ran, if any.
    void (*run_enqueued_command)(void);
    // Makes the address the program counter shown as the current position.
    void (*set_pc)(uint32_t adr);
    // Ends the progress indicator of the named file.
    void (*progress_end)(const char *name);
    // Reads the instrument's features into the record.
    void (*read_features)(PRR *prr);
    // Shows an instrument's text in the command window; 0 when no command
    // window is shown (the caller prints the text then).
    int (*command_window_output)(const char *text);
    // The memory window opened at the first hit of a memory search.
    void (*memory_search_hit)(long memWin, ADRT adr);
    // Lets the toolkit run the events that are due.
    void (*pump_events)(void);
    // The log file while the instrument's communication is logged into it,
    // else null; flushing it when it was opened with flushing; its name.
    FILE *(*comm_log)(void);
    void (*flush_log)(void);
    const char *(*log_name)(void);
    // The run and its stop decoding: a step asked during playback makes the
    // playback step (once); a Yes/No question (1 for yes); the interpreter's
    // event pump (it may unwind); the commands the interpreter runs next;
    // one command line run inside the decoding, the outer line kept (0 when
    // an error ended it); the default command of an empty line (4 to 7 are
    // the stepping commands).
    void (*playback_step)(void);
    int (*yes_no)(const char *question);
    void (*events)(void);
    void (*run_next)(const char *commands);
    int (*run_line)(const char *text);
    int16_t (*default_command)(void);
    // The expression language: evaluates the text into result (1; 0 when
    // it does not evaluate, silent: without a message); reads the value of
    // an evaluated record into out.
    int (*parse_expr)(const char *text, SER *result, int silent);
    Nht *(*fetch_value)(Nht *out, SER *se);
    // The symbol tables: a data address as label text into buf (size
    // bytes): 3 label with offset, 2 label, 1 address text (showAdr set), 0
    // nothing; kind 1 local labels seen from ctx, 0 global labels.
    int (*data_label)(char *buf, size_t size, ADRT ctx, ADRT adr, int kind, int distance, int showAdr,
                      int useSymbols);
    // The current position: set from an address, its source line marked,
    // shown (flags as the position display takes them), and the source
    // window brought to it.
    void (*set_position)(ADRT adr);
    void (*set_mark)(int32_t line);
    void (*show_position)(int flags);
    void (*show_source_position)(void);
    // A profiling breakpoint was hit at pc: its function's count goes on.
    void (*profile_hit)(ADRT pc);
    // The CPU model: the register count, whether register i is one the
    // instrument executes with or a special-function register, and the
    // instrument's name of register i (null: none); whether the address is
    // where the program ends (refresh: look the end up again); the
    // addresses that may follow the instruction at pc (their number, 0 when
    // it cannot be decoded); reading the target state into the model; the
    // start and the end of a download.
    int (*register_count)(void);
    int (*is_exec_register)(int i);
    int (*is_sfr_register)(int i);
    const char *(*instrument_register_name)(int i);
    int (*is_exit_address)(ADRT adr, int refresh);
    int (*next_instruction_addresses)(ADRT pc, ADRT *succ);
    void (*read_state)(void);
    int (*download_init)(int value, void *context);
    void (*download_finish)(void);
    // The kernel awareness: the system's register access reads and writes
    // the registers of the selected kernel task (the instrument's guarded
    // gdi_KdiRegisterRead and gdi_KdiRegisterWrite while no library is
    // bound); the instrument's return code.
    int (*task_register_read)(DiUInt32T reg, DiRegisterValueT *value);
    int (*task_register_write)(DiUInt32T reg, DiRegisterValueT value);
    // Execution control: a temporary code breakpoint added and installed at
    // the address (null when none could be had), one breakpoint removed,
    // every temporary one removed; the meaning of a stop whose state has
    // been read (as GdiServiceStoppedTarget answers: 1 final, 0 the target
    // runs again).
    bp_breakpoint_t *(*place_temporary_bp)(ADRT adr);
    void (*remove_bp)(bp_breakpoint_t *bp);
    void (*remove_temporary_bps)(void);
    int (*decode_stop)(DiExitStatusT *status, int kind, int *show, int *again, int interrupted);
    // Execution control: every breakpoint of the administration removed as
    // the session ends (the number removed).
    int (*remove_all_breakpoints)(bp_admin_t *admin);
    // The GUI: the instrument's direct-command menu items added to the menus.
    void (*add_menu_items)(DiUInt32T count, DiMenuItemT *items);
    // The expression language: x's value converted in place to t's type
    // (x gets that type); the value of x as a host double.
    void (*coerce)(const SER *t, SER *x);
    double (*double_of)(const SER *x);
    // The target's interrupt state brought up to date after an instrument
    // call, and reset with the target: nothing to do on this target, so
    // nothing installs them.
    void (*update_irq_state)(PRR *prr);
    void (*reset_irq_state)(PRR *prr);
};

// The installed hooks; every entry is always set.
extern InstrumentHooks instrument_hooks;
// The defaults, to put back.
extern const InstrumentHooks instrument_hook_defaults;
