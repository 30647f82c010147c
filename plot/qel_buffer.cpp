// Named data buffers: the process-wide store, the buffer commands' operations
// and the element reader that samples target memory through the expression
// evaluator and the memory block cache.
#include "plot/qel_buffer.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "expr/coerce.h"
#include "expr/fetch.h"
#include "expr/parser.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/memcache.h"
#include "plot/qel_graph.h"
#include "plot/qel_parse.h"
#include "plot/qel_warn.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/output.h"
#include "target/target.h"

namespace {

AVT *store;

int compare_names(const void *key, const void *value)
{
    return strcmp(static_cast<const qel_buffer *>(key)->name,
                  static_cast<const qel_buffer *>(value)->name);
}

void destroy_buffer(void *value)
{
    auto *b = static_cast<qel_buffer *>(value);
    free(b->name);
    free(b->values);
    free(b);
}

int echoing() { return qel_get_graph_window_debug_mode() & 1; }

// "(char *) &%s", "sizeof(%s)" and the like over a text of any length.
char *format_around(const char *format, const char *text)
{
    int n = snprintf(nullptr, 0, format, text);
    if (n < 0)
        return nullptr;
    char *out = static_cast<char *>(malloc((size_t)n + 1));
    if (out)
        snprintf(out, (size_t)n + 1, format, text);
    return out;
}

uint32_t masked_offset(ADRT a)
{
    return OffsetFAdrt(a) & get_ADDRESS_BUS_MASK(MemSpaceFAdrt(a));
}

// The address i strides on from first, in first's space under its bus mask.
ADRT element_address(ADRT first, int64_t stride, int64_t i)
{
    int space = MemSpaceFAdrt(first);
    uint64_t offset = (uint64_t)masked_offset(first) + (uint64_t)(stride * i);
    return AdrtFMemSpaceOffset(space, (uint32_t)offset & get_ADDRESS_BUS_MASK(space));
}

// The block cache's range for one read, released on every way out. A range
// declared again while it is still the cache's keeps what was fetched.
struct CacheRange {
    int active = 0;
    qel_buffer_range range{};
    void set(const qel_buffer_range &r)
    {
        const MemBlockCacheT &c = MemBlockCache;
        if (active && c.active && r.low == range.low && r.span == range.span &&
            r.mode == range.mode && r.chunk == range.chunk && c.size == r.span &&
            ADRTFDiAddrT(c.base) == r.low)
            return;
        DiAddrT a = DiAddrTFADRT(r.low);
        mem_set_block_cache(&a, r.span, r.mode, r.chunk);
        active = 1;
        range = r;
    }
    ~CacheRange()
    {
        if (active)
            mem_delete_last_data_block_from_cache();
    }
};

} // namespace

// ---- store ------------------------------------------------------------------

qel_buffer *qel_buffer_find(const char *name)
{
    if (!name)
        return nullptr;
    qel_buffer key{};
    key.name = const_cast<char *>(name);
    return static_cast<qel_buffer *>(avl_find(store, &key, compare_names));
}

void qel_buffer_remove(const char *name)
{
    if (!name)
        return;
    qel_buffer key{};
    key.name = const_cast<char *>(name);
    store = avl_delete(store, &key, compare_names, destroy_buffer);
}

qel_buffer *qel_buffer_create(const char *name, uint32_t count)
{
    if (!name || qel_buffer_find(name))
        return nullptr;
    auto *b = static_cast<qel_buffer *>(calloc(1, sizeof(qel_buffer)));
    if (!b)
        return nullptr;
    b->name = strdup(name);
    if (count > 0)
        b->values = static_cast<double *>(calloc(count, sizeof(double)));
    if (!b->name || (count > 0 && !b->values)) {
        destroy_buffer(b);
        return nullptr;
    }
    b->count = count;
    store = avl_insert(store, b, compare_names);
    return b;
}

int qel_buffer_resize(qel_buffer *buffer, uint32_t count)
{
    if (!buffer)
        return 0;
    if (count == 0) {
        free(buffer->values);
        buffer->values = nullptr;
        buffer->count = 0;
        return 1;
    }
    void *grown = (size_t)count > SIZE_MAX / sizeof(double)
                      ? nullptr
                      : realloc(buffer->values, (size_t)count * sizeof(double));
    if (!grown) {
        free(buffer->values);
        buffer->values = nullptr;
        buffer->count = 0;
        return 0;
    }
    buffer->values = static_cast<double *>(grown);
    for (uint32_t i = buffer->count; i < count; i++)
        buffer->values[i] = 0.0;
    buffer->count = count;
    return 1;
}

qel_buffer *qel_buffer_set_size(const char *name, uint32_t count)
{
    qel_buffer *b = qel_buffer_find(name);
    if (!b)
        return qel_buffer_create(name, count);
    return qel_buffer_resize(b, count) ? b : nullptr;
}

qel_buffer *qel_buffer_find_or_create_empty(const char *name)
{
    qel_buffer *b = qel_buffer_find(name);
    return b ? b : qel_buffer_create(name, 0);
}

void qel_buffer_print(const qel_buffer *buffer)
{
    if (!buffer)
        return;
    for (uint32_t i = 0; i < buffer->count; i++)
        Xprintf("%ld %f\n", (long)i, buffer->values[i]);
}

// ---- evaluations ------------------------------------------------------------

namespace {

// ParseExpr under a recovery point of its own: a Ctrl-C during the
// evaluation fails it and is handed on to the next safe point, so that no
// caller (a script run among them) is unwound halfway.
int evaluate(const char *text, SER *se, const SER *coerce_to)
{
    if (!text)
        return 0;
    int ok = 0;
    try {
        RecoveryPoint rp;
        ok = ParseExpr(text, se, 1);
        if (ok && coerce_to)
            Coerce(coerce_to, se);
    } catch (const QpkUnwind &u) {
        if (u.code == UNWIND_INTERRUPT)
            PostInterruptRequest();
        ok = 0;
    }
    return ok;
}

} // namespace

int qel_eval_integer(const char *text, int32_t *value)
{
    SER se = *vseInit;
    if (!evaluate(text, &se, vseCnLong))
        return 0;
    *value = Int32FNht(se.val);
    return 1;
}

int qel_eval_floating(const char *text, double *value)
{
    SER se = *vseInit;
    if (!evaluate(text, &se, nullptr))
        return 0;
    *value = DoubleFSe(&se);
    return 1;
}

int qel_eval_address_of(const char *text, ADRT *address)
{
    char *expression = format_around("(char *) &%s", text ? text : "");
    if (!expression)
        return 0;
    SER se = *vseInit;
    int ok = evaluate(expression, &se, nullptr);
    free(expression);
    if (ok)
        *address = AdrFValueSe(&se);
    return ok;
}

int qel_eval_size_of(const char *text, int32_t *size)
{
    char *expression = format_around("sizeof(%s)", text ? text : "");
    if (!expression)
        return 0;
    int ok = qel_eval_integer(expression, size);
    free(expression);
    return ok;
}

// ---- operations ---------------------------------------------------------------

int qel_buffer_append(const char *destination, const char *source, const char *size)
{
    qel_buffer *d = qel_buffer_find_or_create_empty(destination);
    if (!d)
        return 0;
    const qel_buffer *s = qel_buffer_find(source);
    if (!s)
        return 0;
    if (echoing())
        Xprintf("buffer append \"%s\", \"%s\"\n", destination, source);
    uint32_t old = d->count, added = s->count;
    if ((uint64_t)old + added > UINT32_MAX)
        return 0;
    // Appending a buffer to itself reads what the resize kept.
    if (!qel_buffer_resize(d, old + added))
        return 0;
    for (uint32_t i = 0; i < added; i++)
        d->values[old + i] = d == s ? d->values[i] : s->values[i];
    if (size) {
        int32_t keep;
        if (!qel_eval_integer(size, &keep) || keep < 0) {
            Xprintf("Illegal size expression\n");
            return 0;
        }
        if ((uint32_t)keep < d->count) {
            memmove(d->values, d->values + (d->count - (uint32_t)keep),
                    (size_t)keep * sizeof(double));
            if (!qel_buffer_resize(d, (uint32_t)keep))
                return 0;
        }
    }
    if (echoing())
        qel_buffer_print(d);
    return 1;
}

int qel_buffer_delete(const char *name)
{
    if (echoing())
        Xprintf("buffer delete \"%s\"\n", name ? name : "");
    qel_buffer_remove(name);
    return 1;
}

namespace {

// Steps shared by both memory gets once the expression and the buffer are
// there: the two substituted texts, the element size and the addresses.
struct ElementPlan {
    char *first_text = nullptr;
    ADRT first = 0, second = 0;
    int32_t size = 0;
    ~ElementPlan() { free(first_text); }
};

int plan_elements(const char *expression, ElementPlan *plan)
{
    plan->first_text = qel_substitute(expression, "$i", "0");
    char *second_text = qel_substitute(expression, "$i", "1");
    qel_clear_warnings();
    int ok = plan->first_text && second_text && qel_eval_size_of(plan->first_text, &plan->size) &&
             qel_eval_address_of(plan->first_text, &plan->first) &&
             qel_eval_address_of(second_text, &plan->second);
    free(second_text);
    if (ok && echoing()) {
        Xprintf("elem_size = %ld\n", (long)plan->size);
        Xprintf("first_address = %08lx\n", (unsigned long)plan->first);
        Xprintf("second_address = %08lx\n", (unsigned long)plan->second);
    }
    return ok;
}

int read_elements(const char *text, qel_buffer *buffer, uint32_t count, ADRT first, ADRT second,
                  int32_t element_size, CacheRange *cache);

// The range the buffer was last filled from, declared again before its
// elements' address and size are taken: the evaluator fetches elements 0
// and 1 meanwhile, and when the range is the same (the usual refresh) those
// fetches and the sweep are one transfer.
void cache_last_range(const qel_buffer *b, CacheRange *cache)
{
    if (b->last.span > 0)
        cache->set(b->last);
}

qel_buffer *buffer_of_count(const char *count_text, const char *name, int32_t *count)
{
    if (!qel_eval_integer(count_text, count) || *count <= 0)
        return nullptr;
    return qel_buffer_set_size(name, (uint32_t)*count);
}

} // namespace

int qel_buffer_memory_get(const char *lvalue, const char *count_text, const char *name)
{
    int32_t count;
    qel_buffer *b = buffer_of_count(count_text, name, &count);
    if (!b)
        return 0;
    if (echoing())
        Xprintf("memory get \"%s\", %ld, \"%s\"\n", lvalue ? lvalue : "", (long)count, name);
    CacheRange cache;
    cache_last_range(b, &cache);
    ElementPlan plan;
    int ok = plan_elements(lvalue ? lvalue : "", &plan) &&
             read_elements(plan.first_text, b, (uint32_t)count, plan.first, plan.second,
                           plan.size, &cache);
    if (echoing())
        qel_buffer_print(qel_buffer_find(name));
    return ok;
}

int qel_buffer_raw_memory_get(const char *address, const char *type, const char *count_text,
                              const char *name, const char *interleave)
{
    int32_t count;
    qel_buffer *b = buffer_of_count(count_text, name, &count);
    if (!b)
        return 0;
    // The address cast to an array of the type, indexed by "$i".
    const std::string built = std::string("((") + (type ? type : "") + " []) " +
                              (address ? address : "") + ")[$i]";
    const char *expression = built.c_str();
    int ok = 1;
    int32_t stride = 0;
    if (interleave) {
        ok = qel_eval_integer(interleave, &stride);
        if (ok && echoing())
            Xprintf("memory get \"%s\", %ld, \"%s\", interleave = %ld\n", expression, (long)count,
                    name, (long)stride);
    } else if (echoing()) {
        Xprintf("memory get \"%s\", %ld, \"%s\"\n", expression, (long)count, name);
    }
    if (ok) {
        CacheRange cache;
        cache_last_range(b, &cache);
        ElementPlan plan;
        ok = plan_elements(expression, &plan);
        if (ok && interleave) {
            if (echoing())
                Xprintf("forced interleave = %ld\n", (long)stride);
            plan.second = element_address(plan.first, stride, 1);
        }
        ok = ok && read_elements(plan.first_text, b, (uint32_t)count, plan.first, plan.second,
                                 plan.size, &cache);
    }
    if (echoing())
        qel_buffer_print(qel_buffer_find(name));
    return ok;
}

int qel_buffer_read_elements(const char *text, qel_buffer *buffer, uint32_t count, ADRT first,
                             ADRT second, int32_t element_size)
{
    CacheRange cache;
    return read_elements(text, buffer, count, first, second, element_size, &cache);
}

namespace {

int read_elements(const char *text, qel_buffer *buffer, uint32_t count, ADRT first, ADRT second,
                  int32_t element_size, CacheRange *cache)
{
    if (!text || !buffer || count > buffer->count)
        return 0;
    if (count == 0)
        return 1;
    int64_t stride = (int64_t)masked_offset(second) - (int64_t)masked_offset(first);
    // The span from the lowest to the highest element, whichever way they run.
    int64_t reach = (int64_t)(count - 1) * stride;
    ADRT low = reach < 0 ? element_address(first, stride, count - 1) : first;
    uint64_t unit = element_size > 0 ? (uint64_t)element_size : 1;
    uint64_t span = (uint64_t)(reach < 0 ? -reach : reach) + unit;
    uint64_t step = (uint64_t)(stride < 0 ? -stride : stride);
    int ok = 1;
    try {
        RecoveryPoint rp;
        // The cache is declared before the template is parsed, so that the
        // parse's own fetch of element 0 is served by the sweep too.
        uint64_t space_size = (uint64_t)get_ADDRESS_BUS_MASK(MemSpaceFAdrt(low)) + 1;
        buffer->last = qel_buffer_range{};
        if (span <= space_size && span <= UINT32_MAX) {
            if (step >= 10 * unit)
                buffer->last = {low, (uint32_t)span, 1, (uint32_t)unit};
            else
                buffer->last = {low, (uint32_t)span, 0, MEM_CACHE_PAGE_UNITS};
            cache->set(buffer->last);
        } else if (cache->active) {
            mem_delete_last_data_block_from_cache();
            cache->active = 0;
        }
        SER tmpl = *vseInit;
        if (!ParseExpr(text, &tmpl, 0))
            return 0;
        SetLocKindSe(&tmpl, lkData);
        RemoveTq(&tmpl);
        tmpl.ty[0] &= ~tyConst;
        for (uint32_t i = 0; i < count; i++) {
            SER element = tmpl;
            element.adr = element_address(first, stride, i);
            ValFSe(nullptr, &element);
            // The memory layer has said why; a value it could not read ends
            // the sampling instead of entering as a number.
            int status = element.val.status;
            if (status == nhtUnknown || status == nhtWriteOnly || status == nhtNoMemory)
                return 0;
            buffer->values[i] = DoubleFSe(&element);
        }
    } catch (const QpkUnwind &u) {
        // The cache range is already released; a Ctrl-C also ends the command.
        if (u.code == UNWIND_INTERRUPT && venv)
            throw;
        ok = 0;
    }
    return ok;
}

} // namespace
