// The deferred target-access queue. One drain runs at a time; requests made
// while it runs are appended and executed by it. A drain started while the
// interpreter is idle marks it busy, so that command lines arriving through
// the events a long read pumps are queued by the command queue instead of
// running inside the drain; one started while a command runs leaves the
// interpreter's state alone.
#include "gui/datawin/tma.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "cmd/capture.h"
#include "cmd/cmd.h"
#include "exec/cover.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/sys.h"
#include "value/se.h"
#include "value/ty.h"

namespace {

uint64_t MonotonicNs(void) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

}  // namespace

void (*tma_events_pump)(void) = EventsZRN;
uint64_t (*tma_clock_ns)(void) = MonotonicNs;

namespace {

TMA_queue_elem *head;
int nesting;
int drainMarkedBusy;
int controlsRefreshed;
int singleWrite;

enum { kCommandWindow = 5, kMaxCoverageUnits = 32 };

void RefreshCommandWindowControls(void) { UpdateControls(XvtWinHandleFAbstractWinId(kCommandWindow)); }

TMA_queue_elem *NewEntry(int kind) {
    auto *e = static_cast<TMA_queue_elem *>(calloc(1, sizeof(TMA_queue_elem)));
    if (!e)
        Death("Can't malloc");
    e->rc.free_function = destroy_TMA_queue_elem;
    e->kind = kind;
    return e;
}

char *Copy(const char *text) {
    char *c = strdup(text ? text : "");
    if (!c)
        Death("Can't malloc");
    return c;
}

// 0 normally, 2 when the pump was left by a user interrupt, 1 by an error.
int PumpEvents(void) {
    try {
        RecoveryPoint guard;
        tma_events_pump();
    } catch (const QpkUnwind &u) {
        return u.code == UNWIND_INTERRUPT ? 2 : 1;
    }
    return 0;
}

// Units from a to end; 1 across memory spaces.
uint32_t Units(ADRT a, ADRT end) {
    ADRT n = 0;
    return AdrtMinusAdrt(&n, end, a) == 0 ? n : 1;
}

uint32_t CoverageOfRange(ADRT a, ADRT end) {
    uint32_t n = Units(a, end);
    if (n == 0 || n > kMaxCoverageUnits)
        return 0;
    DiUInt32T words[kMaxCoverageUnits] = {};
    if (gdi_DiCoverageGetInfo(DiAddrTFAdrt(a), n, words) != DI_OK)
        return 0;
    uint32_t bits = 0;
    for (uint32_t i = 0; i < n; i++)
        bits |= words[i];
    return bits;
}

// Steps the record n elements forward (n < 0: back).
void Step(SER *se, DisplayMode *mode, int n) {
    if (n == 0)
        return;
    mode->count = (int16_t)(n < 0 ? -n : n);
    IncFSeMode(se, mode, n < 0 ? -1 : 1);
    mode->count = 1;
}

// The block cache spans the whole read, so its elements cost one transfer;
// it is dropped (dirty units written back) on every way out.
struct ReadCache {
    explicit ReadCache(ADRT first, uint32_t units) {
        DiAddrT d = DiAddrTFAdrt(first);
        mem_set_block_cache(&d, units, 0, 0);
    }
    ~ReadCache() { mem_delete_last_data_block_from_cache(); }
    ReadCache(const ReadCache &) = delete;
    ReadCache &operator=(const ReadCache &) = delete;
};

// The range [first, first + units) of one memory space.
struct Span {
    ADRT first = ADRT_NONE;
    uint32_t units = 0;
};

bool Covers(const Span &s, ADRT a, ADRT end) {
    ADRT from = 0, to = 0;
    if (s.first == ADRT_NONE || AdrtMinusAdrt(&from, a, s.first) != 0 || AdrtMinusAdrt(&to, end, s.first) != 0)
        return false;
    return from <= to && to <= s.units;
}

// The events a long read pumps may close the window it reads for: then the
// rest of the elements are not shown. Events are pumped by time, so a long
// read stays interruptible and a short one pumps none. The elements come
// from the block cache already set over cached when it covers them.
void ReadElements(const SER *value, DisplayMode *mode, int offset, TMA_read_item *items, int count,
                  TmaWantedFn wanted, void *context, const Span &cached) {
    SER at = *value;
    int coverage = CoverageAvailable() && GetBoolRes("coverage_is_on");
    Step(&at, mode, -offset);
    SER last = at;
    Step(&last, mode, count);
    std::optional<ReadCache> cache;
    if (!Covers(cached, at.adr, last.adr))
        cache.emplace(at.adr, Units(at.adr, last.adr));
    mode->count = 1;
    int status = 0;
    uint64_t lastPump = tma_clock_ns();
    for (int i = 0; i < count; i++) {
        TMA_read_item &item = items[i];
        char *text = nullptr;
        if (status == 0 || status == 1) {
            int shown = 0;
            text = catch_DisplaySe_status(&at, mode, &shown);
            uint64_t now = tma_clock_ns();
            int due = now - lastPump >= TMA_PUMP_INTERVAL_NS;
            int pumped = 0;
            if (due && shown != 2) {
                pumped = PumpEvents();
                lastPump = now;
            }
            if (shown == 0)
                status = pumped;
            else if (shown == 1)
                status = pumped == 2 ? 2 : 1;
            else
                status = 2;
            if (status != 2 && due && wanted && !wanted(context))
                status = 2;
        }
        free(item.text);
        item.text = text ? text : Copy("---");
        item.address = at.adr;
        Step(&at, mode, 1);
        item.end_address = at.adr;
        item.coverage = coverage ? CoverageOfRange(item.address, item.end_address) : 0;
        item.tag = get_current_execution_tag();
    }
}

// The actual address of the pointer expression text moved by n elements.
bool PointerPlus(const char *pointer, int n, ADRT *out) {
    std::string text = std::string("(") + pointer + ") + (" + std::to_string(n) + ")";
    SER p{};
    if (ParseExpr(text.c_str(), &p, 1) != 1)
        return false;
    CvtPtrToActualAdr(&p);
    *out = AdrFValueSe(&p);
    return *out != ADRT_NONE;
}

// Where the elements of a read of "*pointer" lie, found by pointer
// arithmetic alone, which reads no memory. Empty when the expression is not
// of that form.
Span ElementSpan(const char *expression, int offset, int count) {
    Span s;
    if (count <= 0 || expression[0] != '*')
        return s;
    ADRT first = ADRT_NONE, end = ADRT_NONE, n = 0;
    if (!PointerPlus(expression + 1, -offset, &first) || !PointerPlus(expression + 1, count - offset, &end) ||
        AdrtMinusAdrt(&n, end, first) != 0 || n == 0)
        return s;
    s.first = first;
    s.units = n;
    return s;
}

// The first element of the read as an lvalue parsed inside a block cache
// set over all its elements, so that the parse's own fetch and the elements
// are one transfer (the address the text names may lie outside them). Only
// taken when the mode steps through exactly those elements; else the cache
// is dropped and the caller parses the text as given.
bool ParseFirstElement(const TMA_queue_elem *e, DisplayMode *mode, SER *value, Span *span,
                       std::optional<ReadCache> *cache) {
    *span = ElementSpan(e->u.read.expression, e->u.read.offset, e->u.read.count);
    if (span->first == ADRT_NONE)
        return false;
    cache->emplace(span->first, span->units);
    std::string text = std::string("*((") + (e->u.read.expression + 1) + ") + (" +
                       std::to_string(-(int64_t)e->u.read.offset) + "))";
    if (ParseExpr(text.c_str(), value, 1) == 1 && value->adr == span->first) {
        SER last = *value;
        Step(&last, mode, e->u.read.count);
        ADRT n = 0;
        if (AdrtMinusAdrt(&n, last.adr, span->first) == 0 && n == span->units)
            return true;
    }
    cache->reset();
    *span = Span{};
    return false;
}

void Execute(TMA_queue_elem *e) {
    switch (e->kind) {
    case TMA_READ: {
        DisplayMode mode{};
        SetMode(&mode, e->u.read.mode, 1);
        SER value{};
        int error = 1;
        Span span;
        std::optional<ReadCache> cache;
        int offset = e->u.read.offset;
        bool parsed = ParseFirstElement(e, &mode, &value, &span, &cache);
        if (parsed)
            offset = 0;
        else
            parsed = ParseExpr(e->u.read.expression, &value, 0) == 1;
        if (parsed) {
            try {
                RecoveryPoint guard;
                ReadElements(&value, &mode, offset, e->u.read.items, e->u.read.count, e->u.read.wanted,
                             e->u.read.context, span);
                error = 0;
            } catch (const QpkUnwind &) {
            }
        }
        if (e->u.read.done)
            e->u.read.done(error, e);
        break;
    }
    case TMA_EXPRESSION: {
        SER value{};
        singleWrite = 1;
        int ok = ParseExpr(e->u.expr.expression, &value, 0) == 1;
        singleWrite = 0;
        if (e->u.expr.done)
            e->u.expr.done(ok ? 0 : 1, e);
        break;
    }
    case TMA_CALL:
        if (e->u.call.function)
            e->u.call.function(e->u.call.argument, reinterpret_cast<void *>(&e->u.call.function));
        break;
    default:
        Death("Illegal TMA command");
    }
}

void Drain(void) {
    while (head) {
        TMA_queue_elem *e = head;
        head = e->next;
        e->next = nullptr;
        Execute(e);
        release_reference(e);
    }
}

}  // namespace

TMA_queue_elem *new_TMA_read(const char *expression, int offset, const char *mode, int count,
                             TmaCompletionFn done, void *context) {
    TMA_queue_elem *e = NewEntry(TMA_READ);
    e->u.read.expression = Copy(expression);
    e->u.read.offset = offset;
    snprintf(e->u.read.mode, sizeof e->u.read.mode, "%s", mode ? mode : "");
    e->u.read.count = count > 0 ? count : 0;
    if (e->u.read.count) {
        e->u.read.items = static_cast<TMA_read_item *>(calloc((size_t)e->u.read.count, sizeof(TMA_read_item)));
        if (!e->u.read.items)
            Death("Can't malloc");
        for (int i = 0; i < e->u.read.count; i++)
            e->u.read.items[i].end_address = ADRT_NONE;
    }
    e->u.read.done = done;
    e->u.read.context = increment_reference_count(context);
    return e;
}

TMA_queue_elem *new_TMA_expression(const char *expression, intptr_t value1, intptr_t value2,
                                   TmaCompletionFn done, void *held) {
    TMA_queue_elem *e = NewEntry(TMA_EXPRESSION);
    e->u.expr.expression = Copy(expression);
    e->u.expr.value1 = value1;
    e->u.expr.value2 = value2;
    e->u.expr.done = done;
    e->u.expr.held = increment_reference_count(held);
    return e;
}

TMA_queue_elem *new_TMA_call(TmaCallFn function, void *argument) {
    TMA_queue_elem *e = NewEntry(TMA_CALL);
    e->u.call.function = function;
    e->u.call.argument = increment_reference_count(argument);
    return e;
}

void destroy_TMA_queue_elem(void *p) {
    auto *e = static_cast<TMA_queue_elem *>(p);
    if (!e)
        return;
    switch (e->kind) {
    case TMA_READ:
        free(e->u.read.expression);
        for (int i = 0; i < e->u.read.count; i++)
            free(e->u.read.items[i].text);
        free(e->u.read.items);
        release_reference(e->u.read.context);
        break;
    case TMA_EXPRESSION:
        free(e->u.expr.expression);
        release_reference(e->u.expr.held);
        break;
    case TMA_CALL:
        release_reference(e->u.call.argument);
        break;
    default:
        Xprintf("Warning: trying to free strange TMA\n");
        return;
    }
    free(e);
}

int TMA_handler(TMA_queue_elem *entry) {
    if (!entry)
        return 0;
    increment_reference_count(entry);
    entry->next = nullptr;
    TMA_queue_elem **tail = &head;
    while (*tail)
        tail = &(*tail)->next;
    *tail = entry;
    if (++nesting > 1) {
        nesting--;
        return 0;
    }
    reset_halt_request(0);
    if (!CmdInterpreterBusy()) {
        SetCmdInterpreterBusy();
        drainMarkedBusy = 1;
        Drain();
        SetCmdInterpreterRdy();
        if (controlsRefreshed) {
            RefreshCommandWindowControls();
            controlsRefreshed = 0;
        }
        drainMarkedBusy = 0;
    } else {
        Drain();
    }
    nesting--;
    return 0;
}

int TMA_inside_single_write(void) { return singleWrite; }

void *TMA_leaving_safe_event_region(void *arg) {
    if (drainMarkedBusy && !controlsRefreshed) {
        RefreshCommandWindowControls();
        controlsRefreshed = 1;
    }
    return arg;
}
