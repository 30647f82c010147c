// The deferred target-access queue of the memory windows: reads of runs of
// consecutive elements, memory writes as expressions and plain calls, run
// in arrival order. The first request drains the queue at once; a request
// made while a drain runs (from a completion, or from an event a long read
// pumps) waits its turn in the same drain. Everything the queue evaluates is
// expression text of the command language, and every element is formatted
// as the display command would print it.
#pragma once

#include <cstdint>

#include "gui/shell/cell/celldata.h"
#include "target/adr.h"

struct SER;
struct DisplayMode;

enum { TMA_READ = 0, TMA_EXPRESSION = 1, TMA_CALL = 2 };

// One element of a read: the requester fills the cell id, the read the rest.
struct TMA_read_item {
    int32_t cell_id;
    ADRT address;
    ADRT end_address;    // the address of the next element
    uint32_t coverage;   // bit 0 executed, 1 read, 2 written, 3 all three
    char *text;          // heap; "---" when the element could not be shown
    int32_t tag;         // execution tag at the read
};

struct TMA_queue_elem;
// Error flag 0 on success.
typedef void (*TmaCompletionFn)(int error, TMA_queue_elem *entry);
typedef void (*TmaCallFn)(void *argument, void *functionField);
// Whether the requester still wants the read (its window is still open).
typedef int (*TmaWantedFn)(void *context);

struct TMA_queue_elem {
    RefCounted rc;
    TMA_queue_elem *next;
    int32_t kind;
    union {
        struct {
            char *expression;   // an lvalue: the element at offset 0
            int32_t offset;     // elements before the lvalue to start at
            char mode[8];
            int32_t count;
            TMA_read_item *items;
            TmaCompletionFn done;
            void *context;      // RefCounted, held
            TmaWantedFn wanted; // asked after each event pump; null: always
        } read;
        struct {
            char *expression;
            intptr_t value1, value2;
            TmaCompletionFn done;
            void *held;         // RefCounted, held
        } expr;
        struct {
            TmaCallFn function;
            void *argument;     // RefCounted, held
        } call;
    } u;
};

// New entries with count 0 (the texts are copied; the context, held object
// or argument gets a reference). A read's items have no cell ids yet, end
// addresses all-ones and no texts.
TMA_queue_elem *new_TMA_read(const char *expression, int offset, const char *mode, int count,
                             TmaCompletionFn done, void *context);
TMA_queue_elem *new_TMA_expression(const char *expression, intptr_t value1, intptr_t value2,
                                   TmaCompletionFn done, void *held);
TMA_queue_elem *new_TMA_call(TmaCallFn function, void *argument);

// Queues the entry (taking a reference) and drains the queue unless a drain
// runs already. The answer has no meaning.
int TMA_handler(TMA_queue_elem *entry);
// The entries' free function.
void destroy_TMA_queue_elem(void *entry);
// 1 while an expression entry is evaluated.
int TMA_inside_single_write(void);

// The text that displaying the value in the mode would print (a heap text,
// or null when nothing was printed), with the output captured, messages
// silenced and errors trapped: *status is 0 when displayed, 1 when the
// display failed, 2 when the user interrupted it.
char *catch_DisplaySe_status(SER *se, const DisplayMode *mode, int *status);

// The event pump of long reads (EventsZRN), run once TMA_PUMP_INTERVAL_NS
// of a read's work have passed since the read began or last pumped, and the
// monotonic clock in nanoseconds it is timed by. Tests replace both.
enum : uint64_t { TMA_PUMP_INTERVAL_NS = 25000000 };
extern void (*tma_events_pump)(void);
extern uint64_t (*tma_clock_ns)(void);
