// The profiling dialogs: profiling data (166), function profiling results
// (168), function profiling set-up (167) and the background refresh interval
// (171), and the rows and rules behind them. The row builders take the time
// and share texts as arguments, so they run without an instrument.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exec/fprof.h"
#include "target/adr.h"

// Characters of one list row, not counting the terminating zero.
const int kProfRowMax = 127;

// Time text into a buffer of 16 characters; share of part in total into one
// of 7 (the services of exec/profile.h have these shapes).
typedef void (*ProfTimeText)(double time, char *buf);
typedef void (*ProfShareText)(double part, double total, char *buf);

// A row of the profiling data list into buf (kProfRowMax + 1 bytes): the name,
// then the tail "%10ld " count, time, a blank and share, so that the row is
// width - 2 characters; a name too long for that loses its end. Returns the
// row's length.
size_t profile_format_row(char *buf, const char *name, long count, const char *time,
                          const char *share, int width);

// One row of the profiling data list with what it is sorted by.
struct ProfileRow {
    std::string text;
    double time;
    size_t entry;  // index of the function's or module's entry
};

// The rows in text order (case-sensitive); unless by_name, then by time,
// largest first, equal times keeping their text order.
void profile_order_rows(std::vector<ProfileRow> &rows, bool by_name);

// Columns of the function profiling results: name, calls, minimum, maximum,
// average, total, share.
const int kFuncprofColumns = 7;

// Column widths in characters from the header widths in pixels: each header's
// width plus the remainder carried from the column before, divided by the
// character width; 0 for all when the character width is unknown.
void funcprof_column_widths(const int header_px[kFuncprofColumns], int char_px,
                            int widths[kFuncprofColumns]);

// The function's total: the completed calls and, while it runs, the part
// since its outermost entry (now: the current cycle count).
double funcprof_total(const IpdProfileData &rec, double now);

// A row of the function profiling results into buf (kProfRowMax + 1 bytes).
size_t funcprof_format_row(char *buf, const char *name, const IpdProfileData &rec, double now,
                           double overall, const int widths[kFuncprofColumns], ProfTimeText time,
                           ProfShareText share);

// --- Function profiling set-up ----------------------------------------------

// At most this many functions are profiled at once.
const int kFunprofMax = 20;

struct FunprofButtons {
    bool add_selected;  // 8
    bool remove_selected;  // 9
    bool add_all;  // 10
    bool remove_all;  // 11
    bool not_profiled_list;  // 5
};

FunprofButtons funprof_button_rules(bool list5_selection, bool list5_rows, bool list7_selection,
                                    int profiled);

// How many of wanted rows may move into a profiled list of `profiled` rows.
int funprof_take_count(int wanted, int profiled);

enum FunprofRefusal {
    kFunprofOk,
    kFunprofSimulatedIo,  // a simulated-I/O routine
    kFunprofDummy,        // no code beyond its first address
};

// Whether a function starting at start with its last address last may be
// profiled; sio_in and sio_out are where the simulated-I/O service stops
// (a function holding either is a simulated-I/O routine).
FunprofRefusal funprof_check(ADRT start, ADRT last, ADRT sio_in, ADRT sio_out);

// --- Background refresh interval --------------------------------------------

// Longest interval text read on OK; longer ones are refused.
const size_t kIntervalTextMax = 40;

// The interval of the field's text: 1 and *value when it is a number of at
// least 1 (and not longer than kIntervalTextMax), else 0.
int interval_parse(const char *text, long *value);

// The field's value after a spin: up (+1), down (-1) or none (0) from the
// number in text (0 when it is not one), never below 1.
long interval_spin(const char *text, int direction);

// --- The dialogs ------------------------------------------------------------

#include "platform/xvt/xvt.h"

// Handler of the background refresh interval dialog (171), for the tests.
long D_UPDATEINTERVAL_eh(WINDOW dlg, EVENT *ev);

struct SymModule;
struct SymProcedure;

// What the profiling dialogs read of the profiler: the instrument's figures
// unless a test put its own in their place (null entries keep the
// instrument's). profdlg_set_source returns the one it replaced.
struct ProfileSource {
    double (*total)(void);
    double (*function_time)(const SymProcedure *pd);
    uint32_t (*function_count)(const SymProcedure *pd);
    double (*module_time)(const SymModule *module);
    uint32_t (*address_count)(ADRT adr);
    double (*cycles)(void);
    ProfTimeText time_text;
};
ProfileSource profdlg_source(void);
ProfileSource profdlg_set_source(const ProfileSource &source);

// Handlers of the profiling data dialog (166) and the function profiling
// results dialog (168), for the tests.
long D_PROFILE_DATA_eh(WINDOW dlg, EVENT *ev);
long D_FUNPROF_DATA_eh(WINDOW dlg, EVENT *ev);

// What the function profiling set-up does to the profiler: the profiling
// services of exec/fprof.h and the simulated-I/O addresses unless a test put
// its own in their place (null entries keep the services').
struct FunprofServices {
    int (*add_bp)(ADRT adr);
    void (*init)(SymProcedure *pd);
    void (*clear)(SymProcedure *pd);
    void (*remove_all)(SymProcedure *pd);
    int (*exits)(SymProcedure *pd, ProcExitAdr **list);
    ADRT (*sio_in)(void);
    ADRT (*sio_out)(void);
};
FunprofServices funprof_set_services(const FunprofServices &services);

// Switches function profiling on for one function: refused for a
// simulated-I/O routine and a dummy function (with their messages), the
// entry breakpoint, the profile record, the exit list (computed into *exits
// when it is null) and a breakpoint at every exit; a failure leaves the
// function without profiling. 1 when it is profiled.
int funcprof_enable(SymProcedure *pd, ProcExitAdr **exits);

// Handler of the function profiling set-up dialog (167), for the tests.
long D_FUNPROF_SETUP_eh(WINDOW dlg, EVENT *ev);
