// The code and data coverage dialogs (164 and 165) and the sums behind them.
// The row builders and the sums take the coverage reader as an argument, so
// they run without a window and without an instrument.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/xvt/xvt.h"
#include "target/adr.h"

// Characters of one list row, not counting the terminating zero.
const int kCovRowMax = 127;

// Characters that fit in a row of a list: (client width - room kept for the
// scroll bar) / width of one character; 0 when the character width is unknown.
int covdlg_row_chars(int client_width, int reserved, int char_width);

// --- What the coverage and profiling dialogs do alike with their controls ---

// covdlg_row_chars for the list control id of dlg (0 when it is missing).
int covdlg_list_row_chars(WINDOW dlg, int id);
// The list control id gets the control font at 12 points, so that the
// padded rows stand in columns.
void covdlg_list_font(WINDOW dlg, int id);
// While busy only the stop button is enabled and has the focus; else the
// calculate and close buttons are, the focus on calculate.
void covdlg_show_busy(WINDOW dlg, int calculate, int close, int stop, bool busy);

// A row of the code coverage lists into buf (kCovRowMax + 1 bytes): the name
// cut or padded to width - 8 characters (a negative count as 0), then " %3d%"
// with the percentage, or " --- " when percent is below 0. Returns its length.
size_t codecov_format_row(char *buf, const char *name, int percent, int width);

// Whether a module record stands for code at all: the loader's placeholder
// (no start and no end, or an empty range at one address) does not, and is
// left out of the lists and the mean. A record with only one end unknown, or
// reversed, is listed as not computable.
int codecov_module_has_code(ADRT start, ADRT end);

// Words of a module's range [start, end): 0 when either end is unknown or the
// end is not above the start.
uint32_t codecov_module_words(ADRT start, ADRT end);

// The words [*offset, *offset + *length) of a function starting at fstart
// with its last address flast, inside the module's words; a function that
// lies (partly) outside its module keeps only the part inside.
void codecov_function_span(ADRT module_start, uint32_t module_words, ADRT fstart, ADRT flast,
                           uint32_t *offset, uint32_t *length);

// Integer mean of the percentages that are computed (0 and above); 0 when none.
int codecov_mean(const int *percents, size_t count);

// Reads the coverage words of [start, end) into words, writing every one of
// them (0 for a word it has no coverage of).
typedef void (*CovReadRange)(ADRT start, ADRT end, uint32_t *words);
// Reads the coverage word of one address.
typedef uint32_t (*CovReadWord)(ADRT adr);

// The readers the dialogs use: the instrument's coverage (words it cannot
// read are 0) unless another was put in its place (a test's); each setter
// returns the one it replaced,
// and a null one puts the instrument's back.
CovReadRange covdlg_range_reader(void);
CovReadWord covdlg_word_reader(void);
CovReadRange covdlg_set_range_reader(CovReadRange read);
CovReadWord covdlg_set_word_reader(CovReadWord read);

struct CodecovFunctionRange {
    ADRT start;
    ADRT last;  // last address (inclusive)
};

const int kCodecovUnknown = -1;      // start or end unknown: not computed
const int kCodecovOutOfMemory = -2;  // the words could not be allocated

// Percentage of the module [start, end) that ran, and into fn_percents that
// of each of its functions; kCodecovUnknown or kCodecovOutOfMemory (the
// function percentages are then left as they are).
int codecov_compute(ADRT start, ADRT end, const CodecovFunctionRange *functions, size_t count,
                    int *fn_percents, CovReadRange read);

// Coverage word bits.
const uint32_t kCovExecuted = 1;
const uint32_t kCovRead = 2;
const uint32_t kCovWritten = 4;
const uint32_t kCovAll = 8;

// The OR of the coverage words of the size addresses from adr into *bits;
// 0 when the words could not be allocated (size 0 gives 1 and no bits).
int datacov_access_bits(ADRT adr, uint32_t size, CovReadRange read, uint32_t *bits);

// A row of the data coverage list into buf (kCovRowMax + 1 bytes): a blank,
// "r", "w" and "x" by the access bits (each "-" when missing), a blank and the
// name; bits below 0 (no address, no data) leave the flags as dashes.
size_t datacov_format_row(char *buf, const char *name, long bits);

// 1 when name starts with filter (empty: always), characters compared after
// OR-ing both with casemod (32 ignores the case of letters).
int datacov_filter_matches(const char *name, const char *filter, int casemod);

// Longest filter text the data coverage dialog takes.
const size_t kDatacovFilterMax = 63;

// A scan of a run-time area for its first used address: from `from`, one
// address at a time towards `to`, until a word is non-zero, `to` is reached
// or *stop is set; events runs after every 32 addresses (it may set *stop).
// Returns the address reached; *stopped tells whether it ended by *stop.
ADRT datacov_scan(ADRT from, ADRT to, CovReadWord read, void (*events)(void *), void *ctx,
                  const volatile int *stop, int *stopped);

// --- The dialogs ------------------------------------------------------------

#include "platform/xvt/xvt.h"

struct SymProcedure;

// Shows the function's code in the source window ("0x%lX ei" with its start
// address through the command input of win); returns win.
WINDOW SetViewPosToFunc(WINDOW win, const SymProcedure *function);

// Handlers of the code coverage dialog (164) and the data coverage dialog
// (165), for the tests.
long D_CODECOV_eh(WINDOW dlg, EVENT *ev);
long D_DATACOV_eh(WINDOW dlg, EVENT *ev);
