// The call-backs through which a kernel-awareness library reads and writes
// the target, evaluates expressions, runs command lines, asks for label
// texts and refreshes, keeps its settings, sets the error mode and shows
// messages; and the table of every call-back by number.
//
// The library calls these from inside its own entry points, possibly while
// a command runs: each runs under a recovery point of its own, so an error
// or a Ctrl-C inside gives 2 and never unwinds through the library.
#include "rtos/kdi_cb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/hooks.h"
#include "exec/process.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "instrument/services.h"
#include "rtos/hooks.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/res.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"
#include "target/target.h"

namespace {

// The texts handed out last by call-backs 43 and 44.
char *kdi_last_text_result;
// Both texts are malloc'ed copies owned here; the library gets the bare pointer and must not free
// it. Each is freed at the start of the next request of its sort, even when that request then
// fails.
char *kdi_last_symbol_text;

// Runs work under a recovery point of its own: 0, or 2 when anything
// unwound.
template <typename Work> uint32_t guarded(Work work) {
    // Results leave the work through captured references, since the return value only tells
    // whether it unwound. What the work wrote before unwinding stays written, so callers preset
    // their outputs or fill them after success.
    try {
        RecoveryPoint rp;
        work();
        return 0;
    } catch (...) {
        return 2;
    }
}

// The busy pointer while a library read runs outside a command.
struct BusyPointer {
    // Remembers the decision of the constructor: the busy state may change during the read, and
    // the destructor must undo exactly what was done, no more.
    bool shown;
    BusyPointer() : shown(!ground_hooks.busy()) {
        if (shown)
            rtos_hooks.pointer_busy();
    }
    ~BusyPointer() {
        if (shown)
            rtos_hooks.pointer_normal();
    }
    // A copy would put the normal pointer back a second time, and too early.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// Used in both directions, for statuses read and statuses written: 0, 1 and 2 pass, and a 7, for
// instance, becomes 3, unknown.
uint32_t map_status(uint32_t status) { return status <= 2 ? status : 3; }

// Most significant byte first: an offset ending in the bytes 12 34 hex with zeros before them
// gives 0x1234.
uint64_t offset_of(const DiAddrT &a) {
    uint64_t x = 0;
    for (int i = 0; i < 8; i++)
        x = x << 8 | a.dvOffset.b[i];
    return x;
}

void set_offset(DiAddrT *a, uint64_t x) {
    // Fills from the last byte backwards and writes all eight, so no old high byte survives:
    // 0x1234 puts 34 in b[7], 12 in b[6] and 0 in the rest.
    for (int i = 7; i >= 0; i--, x >>= 8)
        a->dvOffset.b[i] = (DiUInt8T)x;
}

// Relies on both records having the same layout, and reads through addr unchecked: the call-backs
// refuse a null address before they come here.
DiAddrT instrument_address(const KdiAddress *addr) {
    DiAddrT a;
    std::memcpy(&a, addr, sizeof a);
    return a;
}

// The units one element of size bits occupies in the address's space, 0
// when no such element can be moved there (size 0 or above 64, a space of
// unit width 0).
uint32_t element_units(const DiAddrT &a, uint32_t size) {
    // The limit of 64 is the eight bytes of a KdiValue; it also keeps the size within the 8-bit
    // ucSize field set later.
    if (size == 0 || size > 64)
        return 0;
    int width = MauSizeFMemSpace((int)a.dnMemSpace);
    if (width <= 0 || width > 64)
        return 0;
    // The size is first rounded up to whole units, so the division is exact: 32 bits in a space of
    // 8-bit units give 4, the stride between neighbouring block elements.
    long units = round_up_to_known_MAU_multiple(width, (long)size) / width;
    return units > 0 ? (uint32_t)units : 0;
}

// Element i of a block: the offset advances within the space's address
// mask, wrapping there.
DiAddrT element_address(const DiAddrT &first, uint32_t stride, uint32_t i) {
    // Computed from the first address each time, with a 64-bit product so that a large index does
    // not overflow. With mask 0xFFFF, first offset 0xFFFE and stride 2, element 1 lands on 0x10000
    // and wraps to 0.
    DiAddrT a = first;
    uint64_t mask = get_ADDRESS_BUS_MASK((int)first.dnMemSpace);
    set_offset(&a, (offset_of(first) + (uint64_t)stride * i) & mask);
    return a;
}

void read_value(const DiAddrT &a, uint32_t fSigned, uint32_t size, KdiValue *value, uint32_t *status) {
    Nht n{};
    n.fSigned = fSigned ? 1 : 0;
    n.ucSize = (uint8_t)size;
    // The caller's value and status are written only after this returns; if it unwinds, they keep
    // what nothing_read put there.
    GetNht(&a, &n);
    std::memcpy(value->b, n.value, sizeof value->b);
    *status = (uint32_t)n.status;
}

void write_value(const DiAddrT &a, uint32_t fSigned, uint32_t size, const KdiValue *value) {
    Nht n{};
    n.fSigned = fSigned ? 1 : 0;
    n.ucSize = (uint8_t)size;
    std::memcpy(n.value, value->b, sizeof n.value);
    PutNht(&a, &n);
}

// Presets the outputs to a zero value with status 3, unknown, so a failed read leaves nothing that
// looks like data. The pointers are tested singly because kdi_cb_read_memory calls this before its
// own null check.
void nothing_read(KdiValue *value, uint32_t *status) {
    if (value)
        std::memset(value->b, 0, sizeof value->b);
    if (status)
        *status = 3;
}

// Drops the range a block read declared; an error of the flush stays here.
void drop_block_cache(void) {
    // Runs after the read has its result, so a failing flush must not replace that result or
    // unwind into the library.
    try {
        RecoveryPoint rp;
        mem_flush_cache();
    } catch (...) {
    }
}

// --- Expressions ---------------------------------------------------------------------

struct Evaluation {
    const char *text;
    DiExprResultT result;
    DiReturnT rc;
};

// Shaped as a function of one void pointer because call_scopeless takes it that way; the
// instrument's return code therefore travels back inside the Evaluation.
void evaluate_now(void *arg) {
    auto *e = static_cast<Evaluation *>(arg);
    e->rc = GdiUdEvalExpression(e->text, &e->result);
}

// These are the numbers a library passes as scope; evaluate compares and casts them directly, so
// they cannot be renumbered.
enum { SCOPE_GLOBAL = 0, SCOPE_CURRENT = 1 };

uint32_t evaluate_expression(const char *text, KdiEvalResult *out, int scope) {
    // Ends the life of the text given out by the previous expression before anything can fail, so
    // the pointer is never left dangling.
    std::free(kdi_last_text_result);
    kdi_last_text_result = nullptr;
    char *quoted = kdi_quote_slashes(text);
    if (!quoted)
        return 2;
    // The code starts as a failure, so only a completed evaluation can turn it into DI_OK.
    Evaluation e{quoted, DiExprResultT{}, DI_ERR_NONFATAL};
    uint32_t rc = guarded([&] {
        if (scope == SCOPE_GLOBAL)
            call_scopeless(evaluate_now, &e);
        else
            evaluate_now(&e);
    });
    // Freed before the result is tested, so that every return below is free of it.
    std::free(quoted);
    if (rc != 0 || e.rc != DI_OK)
        return 2;
    // The answer is built locally and copied out at the end: a failure leaves *out untouched.
    KdiEvalResult r{};
    switch (e.result.derKind) {
    case DI_EXPR_ADDRESS:
        r.dnKind = KDI_EVAL_ADDRESS;
        static_assert(sizeof(KdiAddress) <= sizeof r.payload);
        std::memcpy(r.payload, &e.result.u.daAddress, sizeof(KdiAddress));
        break;
    case DI_EXPR_TEXT: {
        // Copied because the library may read the text after this call has returned; a null text
        // becomes an empty one, so a text result never carries a null pointer.
        kdi_last_text_result = strdup(e.result.u.szText ? e.result.u.szText : "");
        if (!kdi_last_text_result)
            return 2;
        r.dnKind = KDI_EVAL_TEXT;
        const char *p = kdi_last_text_result;
        static_assert(sizeof p <= sizeof r.payload);
        // The pointer goes in bytewise, since payload starts 4 bytes into the record and need not
        // be aligned for a pointer.
        std::memcpy(r.payload, &p, sizeof p);
        break;
    }
    case DI_EXPR_VALUE:
        r.dnKind = KDI_EVAL_VALUE;
        std::memcpy(r.payload, e.result.u.dvValue.b, sizeof(KdiValue));
        break;
    default:
        r.dnKind = KDI_EVAL_NONE;
        break;
    }
    // A null out is accepted: the expression is evaluated just for its effects and its success
    // code.
    if (out)
        *out = r;
    return 0;
}

// The trailing blank belongs to the prefix. The array size less its NUL is 15, so in "##eval
// scopeless x" the expression starts at index 2 + 15 = 17, the x.
const char kScopeless[] = "eval scopeless ";

// scope: 0 global, 1 current, anything else refused (expressions only).
uint32_t evaluate(const char *text, KdiEvalResult *out, uint32_t scope) {
    if (!text)
        return 2;
    // A single '#' makes the rest a command line: "#step" runs "step". The second character is
    // tested because "##" has a meaning of its own. The scope argument is not looked at for either
    // form.
    if (text[0] == '#' && text[1] != '#') {
        if (out)
            out->dnKind = KDI_EVAL_NONE;
        int ok = 0;
        // Two failures are folded into 2: the line unwound, or the hook answered 0. A line that
        // was merely queued counts as done, so 0 does not prove that it has run.
        if (guarded([&] { ok = rtos_hooks.run_line(text + 1); }) != 0)
            return 2;
        return ok ? 0 : 2;
    }
    if (text[0] == '#' && text[1] == '#') {
        // Tested before the memory window request, which takes every other text after "##".
        if (std::strncmp(text + 2, kScopeless, sizeof kScopeless - 1) == 0)
            return evaluate_expression(text + 2 + (sizeof kScopeless - 1), out, SCOPE_GLOBAL);
        if (out)
            out->dnKind = KDI_EVAL_NONE;
        int ok = 0;
        if (guarded([&] { ok = rtos_hooks.memory_window(text + 2); }) != 0)
            return 2;
        return ok ? 0 : 2;
    }
    // Checked only now, so a '#' form with an odd scope is still served.
    if (scope != SCOPE_GLOBAL && scope != SCOPE_CURRENT)
        return 2;
    return evaluate_expression(text, out, (int)scope);
}

// --- Settings ------------------------------------------------------------------------

// The setting's name in the debugger's store: "\name" as it is (when
// fBackslash), else "kdi_" name; false when it does not fit.
bool setting_name(const char *name, bool fBackslash, char (&buf)[256]) {
    if (!name)
        return false;
    // With fBackslash, "\foo" becomes "foo", a name outside the library's own prefix, and "foo"
    // becomes "kdi_foo". Without it, the backslash is kept as part of the name: "kdi_\foo".
    int n = fBackslash && name[0] == '\\' ? snprintf(buf, sizeof buf, "%s", name + 1)
                                          : snprintf(buf, sizeof buf, "kdi_%s", name);
    // snprintf returns the full length it wanted, so 256 or more means a cut name, which could hit
    // another setting. With the prefix of 4, a name may have at most 251 characters.
    return n >= 0 && (size_t)n < sizeof buf;
}

// A name that could not be read back from the settings file as this one
// setting: a ':' ends the name there, control characters break the line.
bool acceptable_name(const char *name) {
    // Only a lone backslash leads here, since the other names carry the "kdi_" prefix.
    if (!*name)
        return false;
    // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 names, are not negative and
    // taken for control characters.
    for (const unsigned char *p = (const unsigned char *)name; *p; p++)
        if (*p == ':' || *p < 0x20 || *p == 0x7f)
            return false;
    return true;
}

// A line break would end the setting's line early; other control characters, such as a tab, are
// let through.
bool acceptable_value(const char *value) { return !std::strpbrk(value, "\r\n"); }

}  // namespace

// Doubles each '/' that stands outside quotes and is not escaped: a/b becomes a//b, while "a/b" in
// quotes and \/ stay as they are. The copy is malloc'ed and the caller frees it; null means null
// text or no memory.
char *kdi_quote_slashes(const char *text) {
    if (!text)
        return nullptr;
    size_t len = std::strlen(text);
    // Room for the worst case, a text of slashes only, in which each character is doubled, plus
    // the NUL.
    char *copy = static_cast<char *>(std::malloc(2 * len + 1));
    if (!copy)
        return nullptr;
    enum { PLAIN, PLAIN_ESC, DQ, DQ_ESC, SQ, SQ_ESC } state = PLAIN;
    char *out = copy;
    for (const char *p = text; *p; p++) {
        char c = *p;
        *out++ = c;
        // The character is already copied, so the states only decide whether a slash gets its twin
        // and where quotes begin and end.
        switch (state) {
        case PLAIN:
            if (c == '/')
                *out++ = c;
            else if (c == '"')
                state = DQ;
            else if (c == '\'')
                state = SQ;
            else if (c == '\\')
                state = PLAIN_ESC;
            break;
        // Whatever follows a backslash is taken literally, so an escaped quote opens no string.
        // The two quoted states have their own escape states to find the way back to the right
        // kind of quote.
        case PLAIN_ESC:
            state = PLAIN;
            break;
        case DQ:
            if (c == '"')
                state = PLAIN;
            else if (c == '\\')
                state = DQ_ESC;
            break;
        case DQ_ESC:
            state = DQ;
            break;
        case SQ:
            if (c == '\'')
                state = PLAIN;
            else if (c == '\\')
                state = SQ_ESC;
            break;
        case SQ_ESC:
            state = SQ;
            break;
        }
    }
    *out = '\0';
    return copy;
}

extern "C" {

uint32_t kdi_cb_read_memory(const KdiAddress *addr, uint32_t fSigned, uint32_t size, KdiValue *value,
                            uint32_t *status) {
    // Comes before the argument check, so even a refused call clears whichever outputs it was
    // given.
    nothing_read(value, status);
    if (!addr || !value || !status)
        return 2;
    // Declared outside the guarded work, so the normal pointer returns after the work has ended,
    // by success or by unwinding.
    BusyPointer busy;
    return guarded([&] {
        DiAddrT a = instrument_address(addr);
        // Only the low byte of the size counts: 0x120 is read as 0x20, 32 bits, and 0x100 as 0,
        // which is refused.
        uint32_t bits = size & 0xFF;
        // Caught by guarded a few frames up, so it is simply the way to answer 2 from inside the
        // work.
        if (!element_units(a, bits))
            throw QpkUnwind{UNWIND_USER_ERROR};
        read_value(a, fSigned, bits, value, status);
    });
}

uint32_t kdi_cb_write_memory(const KdiAddress *addr, uint32_t fSigned, uint32_t size, const KdiValue *value) {
    if (!addr || !value)
        return 2;
    return guarded([&] {
        DiAddrT a = instrument_address(addr);
        uint32_t bits = size & 0xFF;
        if (!element_units(a, bits))
            throw QpkUnwind{UNWIND_USER_ERROR};
        write_value(a, fSigned, bits, value);
    });
}

uint32_t kdi_cb_read_memory_block(const KdiAddress *addr, uint32_t fSigned, uint32_t size, uint32_t count,
                                  KdiValue *values, uint32_t *statuses) {
    // Null arrays are allowed for a count of 0; the address and the size are still checked then.
    if (!addr || (count && (!values || !statuses)))
        return 2;
    // All elements are preset first: when element 3 fails, elements 0 to 2 hold their data and the
    // rest read as 0 with status 3.
    for (uint32_t i = 0; i < count; i++)
        nothing_read(&values[i], &statuses[i]);
    BusyPointer busy;
    // Tells whether this call declared the range, and lives outside the work so that the range is
    // dropped even after an unwinding read.
    bool cached = false;
    uint32_t rc = guarded([&] {
        DiAddrT a = instrument_address(addr);
        uint32_t bits = size & 0xFF;
        uint32_t stride = element_units(a, bits);
        if (!stride)
            throw QpkUnwind{UNWIND_USER_ERROR};
        // One instrument read for the whole block, unless a caller's range
        // is declared already or the block wraps at the end of its space.
        uint64_t units = (uint64_t)stride * count;
        uint64_t mask = get_ADDRESS_BUS_MASK((int)a.dnMemSpace);
        // The last unit must lie within the mask: 64 units from 0xFFC0 end at 0xFFFF and fit mask
        // 0xFFFF, from 0xFFC1 they do not. Blocks that fail the test are still read, element by
        // element without a range of their own.
        if (!MemBlockCache.active && count > 1 && units <= UINT32_MAX && offset_of(a) + units - 1 <= mask) {
            mem_set_block_cache(&a, (uint32_t)units, 0, 0);
            // Taken from the cache itself, as the request need not have made a range active; a
            // flush is owed only if it did.
            cached = MemBlockCache.active != 0;
        }
        for (uint32_t i = 0; i < count; i++)
            read_value(element_address(a, stride, i), fSigned, bits, &values[i], &statuses[i]);
    });
    if (cached)
        drop_block_cache();
    return rc;
}

uint32_t kdi_cb_write_memory_block(const KdiAddress *addr, uint32_t fSigned, uint32_t size, uint32_t count,
                                   const KdiValue *values) {
    if (!addr || (count && !values))
        return 2;
    return guarded([&] {
        DiAddrT a = instrument_address(addr);
        uint32_t bits = size & 0xFF;
        uint32_t stride = element_units(a, bits);
        if (!stride)
            throw QpkUnwind{UNWIND_USER_ERROR};
        // Elements go out one after the other, so a failure gives 2 with the earlier ones already
        // written; nothing is rolled back.
        for (uint32_t i = 0; i < count; i++)
            write_value(element_address(a, stride, i), fSigned, bits, &values[i]);
    });
}

uint32_t kdi_cb_read_register(uint32_t reg, KdiRegisterValue *value) {
    if (!value)
        return 2;
    DiReturnT rc = DI_ERR_NONFATAL;
    DiRegisterValueT r{};
    // Goes to the instrument, not through TaskRegisterRead: that one asks the loaded library,
    // which is the caller here, and would lead straight back into it. *value stays as it was on
    // failure.
    if (guarded([&] { rc = gdi_KdiRegisterRead(reg, &r); }) != 0 || rc != DI_OK)
        return 2;
    std::memcpy(value->dvValue.b, r.dvValue.b, sizeof value->dvValue.b);
    value->dnStatus = map_status(r.dnStatus);
    return 0;
}

uint32_t kdi_cb_write_register(uint32_t reg, const KdiRegisterValue *value) {
    if (!value)
        return 2;
    DiRegisterValueT r{};
    std::memcpy(r.dvValue.b, value->dvValue.b, sizeof r.dvValue.b);
    // A status outside the known ones is written as 3, just as it would have been read.
    r.dnStatus = map_status(value->dnStatus);
    DiReturnT rc = DI_ERR_NONFATAL;
    if (guarded([&] { rc = gdi_KdiRegisterWrite(reg, r); }) != 0 || rc != DI_OK)
        return 2;
    return 0;
}

uint32_t kdi_cb_evaluate(const char *text, KdiEvalResult *result, uint32_t scope) {
    return evaluate(text, result, scope);
}

// Takes no scope argument, so the current scope is fixed here; the table below holds the
// three-argument form instead.
uint32_t kdi_cb_evaluate_current(const char *text, KdiEvalResult *result) {
    return evaluate(text, result, SCOPE_CURRENT);
}

uint32_t kdi_cb_address_to_symbol(const KdiAddress *addr, uint32_t flags, const char **text) {
    // The text of the previous request ends here, also when this one is refused for a null
    // address.
    std::free(kdi_last_symbol_text);
    kdi_last_symbol_text = nullptr;
    if (!addr)
        return 2;
    const char *found = nullptr;
    int rc = 1;
    if (guarded([&] { rc = GdiUdAddressToSymbol(instrument_address(addr), (DiBoolT)(flags & 0xFF), &found); }) !=
            0 ||
        rc != 0)
        return 2;
    // No symbol at the address is not a failure: the result is 0 and *text becomes null, as the
    // old text was cleared above.
    if (found) {
        kdi_last_symbol_text = strdup(found);
        if (!kdi_last_symbol_text)
            return 2;
    }
    if (text)
        *text = kdi_last_symbol_text;
    return 0;
}

uint32_t kdi_cb_refresh_state(void) {
    return guarded([] {
        // The state is read first because the position and mark come from v afterwards. When v is
        // null those two are skipped, but the display and the post_run hook still run; an error in
        // any step skips the rest and gives 2.
        ReadState();
        if (v) {
            SetPosition(v->adrPC);
            SetMark(v->iline);
        }
        ShowPosition(30);
        exec_hooks.post_run(0);
    });
}

const char *kdi_cb_get_setting(const char *name) {
    char key[256];
    if (!setting_name(name, true, key))
        return nullptr;
    const char *value = nullptr;
    if (guarded([&] { value = GetRes(key); }) != 0)
        return nullptr;
    // An empty value counts as no setting, which matches kdi_cb_set_setting storing an empty text
    // for null. The pointer is the one GetRes returned, not a copy.
    return value && *value ? value : nullptr;
}

uint32_t kdi_cb_set_setting(const char *name, const char *value) {
    char key[256];
    // The name is checked in its final form, after the prefix was added or the backslash removed,
    // since that is what gets stored.
    if (!setting_name(name, true, key) || !acceptable_name(key) || (value && !acceptable_value(value)))
        return 2;
    return guarded([&] { SetRes(key, value ? value : ""); });
}

const char *kdi_cb_delete_setting(const char *name) {
    char key[256];
    // Built without the backslash rule, so deletion reaches only keys that begin with "kdi_":
    // "\foo" can be set and read as "foo" but is not deleted under that name.
    if (!setting_name(name, false, key) || guarded([&] { DeleteRes(key); }) != 0)
        return nullptr;
    // The caller's own pointer serves as the success mark; null means failure.
    return name;
}

uint32_t kdi_cb_set_error_mode(uint32_t mode) {
    // An unknown mode falls back to quiet, yet the result echoes the argument: 7 sets mode 0 and
    // returns 7.
    kdi_error_mode = mode <= KDI_ERRORS_STRICT ? (int)mode : KDI_ERRORS_QUIET;
    return mode;
}

uint32_t kdi_cb_show_message(const char *text) {
    ground_hooks.box(GROUND_BOX_ERROR, text ? text : "");
    return 0;
}

uint32_t kdi_cb_read_register_class(uint32_t classId, KdiRegisterValue *values) {
    // The instrument call takes no length, so the size recorded when the class was created is the
    // only bound for the buffer; a class without one is refused.
    uint32_t count = kdi_register_class_size(classId);
    if (count == 0 || !values)
        return 2;
    // Read into a buffer first, so values is filled only after the whole class was read, and the
    // instrument's record type stays out of the library's array.
    auto *buf = static_cast<DiRegisterValueT *>(std::calloc(count, sizeof(DiRegisterValueT)));
    if (!buf)
        return 2;
    DiReturnT rc = DI_ERR_NONFATAL;
    if (guarded([&] { rc = gdi_DiRegisterClassRead(classId, buf); }) != 0 || rc != DI_OK) {
        std::free(buf);
        return 2;
    }
    for (uint32_t i = 0; i < count; i++) {
        std::memcpy(values[i].dvValue.b, buf[i].dvValue.b, sizeof values[i].dvValue.b);
        values[i].dnStatus = map_status(buf[i].dnStatus);
    }
    std::free(buf);
    return 0;
}

uint32_t kdi_cb_write_register_class(uint32_t classId, const KdiRegisterValue *values) {
    uint32_t count = kdi_register_class_size(classId);
    if (count == 0 || !values)
        return 2;
    auto *buf = static_cast<DiRegisterValueT *>(std::calloc(count, sizeof(DiRegisterValueT)));
    if (!buf)
        return 2;
    for (uint32_t i = 0; i < count; i++) {
        std::memcpy(buf[i].dvValue.b, values[i].dvValue.b, sizeof buf[i].dvValue.b);
        buf[i].dnStatus = map_status(values[i].dnStatus);
    }
    DiReturnT rc = DI_ERR_NONFATAL;
    // The outcome is kept aside so that the buffer is freed once, on success and failure alike,
    // before the codes are judged.
    uint32_t guard = guarded([&] { rc = gdi_DiRegisterClassWrite(classId, buf); });
    std::free(buf);
    return guard != 0 || rc != DI_OK ? 2 : 0;
}

// Holds the place of number 54, so the numbers after it keep their positions in the table.
uint32_t kdi_cb_not_available(void) { return 2; }

}  // extern "C"

void kdi_close_all_windows(void) {
    // Errors from closing end here, so the caller can carry on with whatever follows.
    try {
        RecoveryPoint rp;
        rtos_hooks.close_windows();
    } catch (...) {
    }
}

// Gives the function for a call-back number, or null above KDI_CB_COMMAND. The window entries come
// from other sources than this one, the memory, register, evaluation and setting entries mostly
// from above.
KdiCallbackFn kdi_callback_table_entry(uint32_t number) {
#define KDI_FN(f) reinterpret_cast<KdiCallbackFn>(f)
    // Position is the number: index 37 must be kdi_cb_read_memory, as KDI_CB_READ_MEMORY is 37.
    // The cast wipes out the signatures, so two swapped entries would compile and the library
    // would call one with the other's arguments.
    static const KdiCallbackFn table[] = {
        KDI_FN(kdi_new_window_data),         KDI_FN(kdi_cb_set_window_attribute),
        KDI_FN(kdi_cb_get_window_attribute), KDI_FN(kdi_cb_add_picture_button),
        KDI_FN(kdi_cb_add_toggle_button),    KDI_FN(kdi_cb_get_button_state),
        KDI_FN(kdi_cb_set_button_state),     KDI_FN(kdi_cb_get_toolbar_mode),
        KDI_FN(kdi_cb_set_toolbar_mode),     KDI_FN(kdi_cb_clear_toolbar),
        KDI_FN(kdi_cb_show_toolbar_buttons), KDI_FN(kdi_cb_add_column),
        KDI_FN(kdi_cb_add_column_gap),       KDI_FN(kdi_cb_add_row),
        KDI_FN(kdi_cb_add_row_gap),          KDI_FN(kdi_cb_get_row_gap_before),
        KDI_FN(kdi_cb_get_row_gap_after),    KDI_FN(kdi_cb_delete_row),
        KDI_FN(kdi_cb_insert_row),           KDI_FN(kdi_cb_get_previous_row),
        KDI_FN(kdi_cb_get_next_row),         KDI_FN(kdi_cb_update_layout),
        KDI_FN(kdi_cb_get_cell),             KDI_FN(kdi_cb_find_cell),
        KDI_FN(kdi_cb_reset_cell),           KDI_FN(kdi_cb_set_cell_attribute),
        KDI_FN(kdi_cb_get_cell_attribute),   KDI_FN(kdi_cb_redraw_cell),
        KDI_FN(kdi_cb_edit_cell),            KDI_FN(kdi_cb_end_edit),
        KDI_FN(kdi_cb_set_window_rect),      KDI_FN(kdi_cb_get_window_rect),
        KDI_FN(kdi_cb_open_window),          KDI_FN(kdi_cb_find_window),
        KDI_FN(kdi_cb_for_all_windows),      KDI_FN(kdi_cb_for_kind_once),
        KDI_FN(kdi_cb_for_kind),             KDI_FN(kdi_cb_read_memory),
        KDI_FN(kdi_cb_write_memory),         KDI_FN(kdi_cb_close_window),
        KDI_FN(kdi_cb_add_popup_item),       KDI_FN(kdi_cb_read_register),
        KDI_FN(kdi_cb_write_register),       KDI_FN(kdi_cb_evaluate),
        KDI_FN(kdi_cb_address_to_symbol),    KDI_FN(kdi_cb_refresh_state),
        KDI_FN(kdi_cb_get_setting),          KDI_FN(kdi_cb_set_setting),
        KDI_FN(kdi_cb_delete_setting),       KDI_FN(kdi_cb_set_error_mode),
        KDI_FN(kdi_cb_raise_window),         KDI_FN(kdi_cb_show_message),
        KDI_FN(kdi_cb_read_register_class),  KDI_FN(kdi_cb_write_register_class),
        KDI_FN(kdi_cb_not_available),        KDI_FN(kdi_cb_write_memory_block),
        KDI_FN(kdi_cb_read_memory_block),    KDI_FN(kdi_cb_command),
    };
#undef KDI_FN
    // Catches a missing or extra entry, but not a wrong order.
    static_assert(sizeof table / sizeof table[0] == KDI_CB_COMMAND + 1, "one function per call-back number");
    return number <= KDI_CB_COMMAND ? table[number] : nullptr;
}
