// Rows and sums of the coverage dialogs, apart from the dialogs themselves.
#include <immintrin.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "exec/cover.h"
#include "gui/dialogs/coverage_dlgs.h"

namespace {

// Appends up to n characters of s at buf[*len], never past kCovRowMax.
void Append(char *buf, size_t *len, const char *s, size_t n) {
    size_t room = (size_t)kCovRowMax - *len;
    if (n > room)
        n = room;
    memcpy(buf + *len, s, n);
    *len += n;
    buf[*len] = '\0';
}

void AppendBlanks(char *buf, size_t *len, size_t n) {
    while (n-- > 0 && *len < (size_t)kCovRowMax)
        buf[(*len)++] = ' ';
    buf[*len] = '\0';
}

// The instrument leaves the words of a range it cannot read as they were:
// they count as never executed.
void ReadInstrumentRange(ADRT start, ADRT end, uint32_t *words) {
    if (GetCoverageInfoFAdrRange(start, end, words))
        return;
    if (uint32_t n = codecov_module_words(start, end))
        memset(words, 0, n * sizeof *words);
}

CovReadRange vRangeReader = ReadInstrumentRange;
CovReadWord vWordReader = GetCoverageInfoFAdr;

}  // namespace

CovReadRange covdlg_range_reader(void) { return vRangeReader; }
CovReadWord covdlg_word_reader(void) { return vWordReader; }

CovReadRange covdlg_set_range_reader(CovReadRange read) {
    CovReadRange old = vRangeReader;
    vRangeReader = read ? read : ReadInstrumentRange;
    return old;
}

CovReadWord covdlg_set_word_reader(CovReadWord read) {
    CovReadWord old = vWordReader;
    vWordReader = read ? read : GetCoverageInfoFAdr;
    return old;
}

int covdlg_row_chars(int client_width, int reserved, int char_width) {
    if (char_width <= 0)
        return 0;
    int w = client_width - reserved;
    return w > 0 ? w / char_width : 0;
}

size_t codecov_format_row(char *buf, const char *name, int percent, int width) {
    size_t len = 0;
    buf[0] = '\0';
    if (!name)
        name = "";
    int field = width - 8;
    if (field < 0)
        field = 0;
    size_t n = strlen(name);
    if (n > (size_t)field)
        n = (size_t)field;
    Append(buf, &len, name, n);
    AppendBlanks(buf, &len, (size_t)field - n);
    if (percent < 0) {
        Append(buf, &len, " --- ", 5);
    } else {
        char tail[24];
        int t = snprintf(tail, sizeof tail, " %3d%%", percent);
        Append(buf, &len, tail, t > 0 ? (size_t)t : 0);
    }
    return len;
}

int codecov_module_has_code(ADRT start, ADRT end) {
    if (start == ADRT_NONE && end == ADRT_NONE)
        return 0;
    return start != end;
}

uint32_t codecov_module_words(ADRT start, ADRT end) {
    if (start == ADRT_NONE || end == ADRT_NONE)
        return 0;
    uint32_t s = OffsetFAdrt(start), e = OffsetFAdrt(end);
    return e > s ? e - s : 0;
}

namespace {

// The span of a function from its offsets, as codecov_function_span gives it.
inline void SpanOfOffsets(uint32_t ms, uint32_t module_words, uint32_t fs, uint32_t fl, uint32_t *offset,
                          uint32_t *length) {
    *offset = 0;
    *length = 0;
    if (fs >= fl)
        return;  // one address or less: nothing counted, as a dummy function
    uint32_t lo = fs > ms ? fs - ms : 0;
    if (fl < ms || lo >= module_words)
        return;
    uint32_t hi = fl - ms + 1;  // one past the last word
    if (hi > module_words)
        hi = module_words;
    *offset = lo;
    *length = hi - lo;
}

}  // namespace

void codecov_function_span(ADRT module_start, uint32_t module_words, ADRT fstart, ADRT flast,
                           uint32_t *offset, uint32_t *length) {
    *offset = 0;
    *length = 0;
    if (fstart == ADRT_NONE || flast == ADRT_NONE)
        return;
    SpanOfOffsets(OffsetFAdrt(module_start), module_words, OffsetFAdrt(fstart), OffsetFAdrt(flast), offset,
                  length);
}

int codecov_mean(const int *percents, size_t count) {
    long long sum = 0;
    long long n = 0;
    for (size_t i = 0; i < count; i++)
        if (percents[i] >= 0) {
            sum += percents[i];
            n++;
        }
    return n ? (int)(sum / n) : 0;
}

namespace {

// The sums work on a bitmap of the executed bits, kBits words to a bitmap
// word (bit j: word j of the group), and the executed words before each
// bitmap word: the executed words of any range [a, b) are then Upto(b) -
// Upto(a), two lookups whatever the functions' layout (in order or not,
// overlapping, outside the module), and the words are looked at once.
constexpr uint32_t kBits = 32;

uint32_t Groups(uint32_t size) { return (size + kBits - 1) / kBits; }

// The bitmap of groups * kBits words (the last group padded with zeros).
__attribute__((target_clones("avx2", "default"))) void PackPlain(const uint32_t *__restrict w, uint32_t groups,
                                                                 uint32_t *__restrict bits) {
    for (uint32_t g = 0; g < groups; g++, w += kBits) {
        uint32_t b = 0;
        for (uint32_t j = 0; j < kBits; j++)
            b |= (w[j] & kCovExecuted) << j;
        bits[g] = b;
    }
}

// The same with the processor's mask test: one instruction per 16 words.
__attribute__((target("avx512f"))) void PackAvx512(const uint32_t *w, uint32_t groups, uint32_t *bits) {
    const __m512i executed = _mm512_set1_epi32((int)kCovExecuted);
    for (uint32_t g = 0; g < groups; g++, w += kBits) {
        uint32_t lo = _mm512_test_epi32_mask(_mm512_loadu_si512(w), executed);
        uint32_t hi = _mm512_test_epi32_mask(_mm512_loadu_si512(w + 16), executed);
        bits[g] = lo | hi << 16;
    }
}

// Without the mask test: the executed bit shifted to the sign of each word,
// whose eight signs one instruction gathers.
__attribute__((target("avx2"))) inline uint32_t Eight(const uint32_t *p) {
    static_assert(kCovExecuted == 1, "the executed bit is bit 0");
    __m256i v = _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), 31);
    return (uint32_t)_mm256_movemask_ps(_mm256_castsi256_ps(v));
}

__attribute__((target("avx2"))) void PackAvx2(const uint32_t *w, uint32_t groups, uint32_t *bits) {
    for (uint32_t g = 0; g < groups; g++, w += kBits)
        bits[g] = Eight(w) | Eight(w + 8) << 8 | Eight(w + 16) << 16 | Eight(w + 24) << 24;
}

void Pack(const uint32_t *w, uint32_t groups, uint32_t *bits) {
    static const int kind = __builtin_cpu_supports("avx512f") ? 2 : __builtin_cpu_supports("avx2") ? 1 : 0;
    if (kind == 2)
        PackAvx512(w, groups, bits);
    else if (kind == 1)
        PackAvx2(w, groups, bits);
    else
        PackPlain(w, groups, bits);
}

// before[g]: the executed words ahead of group g; before[groups] and the
// result: all of them.
__attribute__((target_clones("popcnt", "default"))) uint32_t Prefix(const uint32_t *__restrict bits,
                                                                    uint32_t groups,
                                                                    uint32_t *__restrict before) {
    uint32_t run = 0;
    for (uint32_t g = 0; g < groups; g++) {
        before[g] = run;
        run += (uint32_t)__builtin_popcount(bits[g]);
    }
    before[groups] = run;
    return run;
}

// A function's words [off, off + len) inside the module, for up to kChunk
// functions at a time.
constexpr size_t kChunk = 64;
struct Spans {
    uint32_t off[kChunk], len[kChunk];
};

// The spans of functions in the module's space, as SpanOfOffsets gives them,
// in a loop without branches; non-zero when one of them lies in another
// space (or has an unknown end), whose span the caller takes apart.
__attribute__((target_clones("avx2", "default"))) uint32_t SpansInSpace(
    const CodecovFunctionRange *__restrict f, size_t n, ADRT module_start, uint32_t mask, uint32_t size,
    Spans *__restrict s) {
    uint32_t space = module_start >> 27, ms = module_start & mask, other = 0;
    for (size_t i = 0; i < n; i++) {
        uint32_t start = f[i].start, last = f[i].last;
        uint32_t same = ((start >> 27) == space) & ((last >> 27) == space);
        other |= same ^ 1;
        uint32_t fs = start & mask, fl = last & mask;
        uint32_t lo = fs > ms ? fs - ms : 0;
        uint32_t hi = fl - ms + 1;
        hi = hi > size ? size : hi;
        uint32_t inside = same & (fs < fl) & (fl >= ms) & (lo < size);
        s->off[i] = inside ? lo : 0;
        s->len[i] = inside ? hi - lo : 0;
    }
    return other;
}

// The functions' percentages from their spans, as integer division gives
// them: both operands are below 2^32, so the double quotient never rounds up
// to the next integer, and the divisions of one function after another
// overlap. A span of no words has no hits and gives 0.
__attribute__((target_clones("popcnt", "default"))) void Percents(const uint32_t *__restrict bits,
                                                                  const uint32_t *__restrict before,
                                                                  const Spans *__restrict s, size_t n,
                                                                  int *__restrict out) {
    auto upto = [&](uint32_t x) {
        uint32_t g = x / kBits, below = (1u << (x % kBits)) - 1;
        return before[g] + (uint32_t)__builtin_popcount(bits[g] & below);
    };
    for (size_t i = 0; i < n; i++) {
        uint32_t off = s->off[i], len = s->len[i];
        uint32_t hits = upto(off + len) - upto(off);
        out[i] = (int)((double)(hits * 100u) / (double)(len | (len == 0)));
    }
}

int Percent(uint32_t hits, uint32_t count) { return count ? (int)((hits * 100u) / count) : 0; }

// The module's space: an address in it (the usual case) has its offset by
// the mask read once per module, any other by its own space's mask.
struct ModuleSpace {
    ADRT start;
    uint32_t mask;
};

inline uint32_t OffsetIn(const ModuleSpace &m, ADRT a) {
    return (a >> 27) == (m.start >> 27) ? a & m.mask : OffsetFAdrt(a);
}

// words: the module's size words, padded with zeros to whole groups, then
// room for the bitmap and the counts before each bitmap word.
int Tally(const ModuleSpace &m, uint32_t *words, uint32_t size, const CodecovFunctionRange *functions,
          size_t count, int *fn_percents) {
    uint32_t groups = Groups(size);
    uint32_t *bits = words + groups * kBits, *before = bits + groups + 1;
    Pack(words, groups, bits);
    bits[groups] = 0;  // the group of the end of a span that reaches the module's end
    uint32_t hits = Prefix(bits, groups, before);
    uint32_t ms = m.start & m.mask;
    Spans s;
    for (size_t base = 0; base < count; base += kChunk) {
        size_t n = count - base < kChunk ? count - base : kChunk;
        const CodecovFunctionRange *f = functions + base;
        if (SpansInSpace(f, n, m.start, m.mask, size, &s))
            for (size_t i = 0; i < n; i++) {
                s.off[i] = s.len[i] = 0;
                if (f[i].start != ADRT_NONE && f[i].last != ADRT_NONE)
                    SpanOfOffsets(ms, size, OffsetIn(m, f[i].start), OffsetIn(m, f[i].last), &s.off[i],
                                  &s.len[i]);
            }
        Percents(bits, before, &s, n, fn_percents + base);
    }
    return Percent(hits, size);
}

// The words of the module being summed, kept from one module to the next;
// a read that runs the event loop may start another sum meanwhile, which
// gets words of its own.
std::unique_ptr<uint32_t[]> vWords;
size_t vcWords;
bool vfWordsInUse;

}  // namespace

int codecov_compute(ADRT start, ADRT end, const CodecovFunctionRange *functions, size_t count,
                    int *fn_percents, CovReadRange read) {
    if (start == ADRT_NONE || end == ADRT_NONE)
        return kCodecovUnknown;
    ModuleSpace m{start, AdrtMaskFMemSpace(MemSpaceFAdrt(start))};
    uint32_t s = start & m.mask, e = OffsetIn(m, end);
    uint32_t size = e > s ? e - s : 0;
    if (size == 0)
        return kCodecovUnknown;
    size_t groups = Groups(size), need = groups * kBits + 2 * groups + 2;
    std::unique_ptr<uint32_t[]> own;
    uint32_t *words;
    if (!vfWordsInUse) {
        if (vcWords < need) {
            vWords.reset();
            vcWords = 0;
            vWords.reset(new (std::nothrow) uint32_t[need]);
            if (!vWords)
                return kCodecovOutOfMemory;
            vcWords = need;
        }
        words = vWords.get();
    } else {
        own.reset(new (std::nothrow) uint32_t[need]);
        if (!own)
            return kCodecovOutOfMemory;
        words = own.get();
    }
    // The reader writes every word of the range; the padding of the last
    // group is never executed.
    memset(words + size, 0, (groups * kBits - size) * sizeof *words);
    struct InUse {
        bool mine;
        explicit InUse(bool m) : mine(m) {
            if (mine)
                vfWordsInUse = true;
        }
        ~InUse() {
            if (mine)
                vfWordsInUse = false;
        }
    } in_use(!own);
    read(start, end, words);
    return Tally(m, words, size, functions, count, fn_percents);
}

int datacov_access_bits(ADRT adr, uint32_t size, CovReadRange read, uint32_t *bits) {
    *bits = 0;
    if (size == 0)
        return 1;
    std::unique_ptr<uint32_t[]> words(new (std::nothrow) uint32_t[size]());
    if (!words)
        return 0;
    read(adr, AdrtAddOffset(adr, (int32_t)size), words.get());
    for (uint32_t i = 0; i < size; i++)
        *bits |= words[i];
    return 1;
}

size_t datacov_format_row(char *buf, const char *name, long bits) {
    char flags[] = " --- ";
    if (bits >= 0) {
        uint32_t b = (uint32_t)bits;
        if (b & kCovAll)
            b |= kCovRead | kCovWritten | kCovExecuted;
        if (b & kCovRead)
            flags[1] = 'r';
        if (b & kCovWritten)
            flags[2] = 'w';
        if (b & kCovExecuted)
            flags[3] = 'x';
    }
    size_t len = 0;
    buf[0] = '\0';
    Append(buf, &len, flags, 5);
    if (name)
        Append(buf, &len, name, strlen(name));
    return len;
}

int datacov_filter_matches(const char *name, const char *filter, int casemod) {
    if (!filter || !*filter)
        return 1;
    if (!name)
        return 0;
    for (; *filter; filter++, name++) {
        if (!*name)
            return 0;
        if ((*name | casemod) != (*filter | casemod))
            return 0;
    }
    return 1;
}

ADRT datacov_scan(ADRT from, ADRT to, CovReadWord read, void (*events)(void *), void *ctx,
                  const volatile int *stop, int *stopped) {
    *stopped = 0;
    uint32_t f = OffsetFAdrt(from), t = OffsetFAdrt(to);
    int32_t step = t >= f ? 1 : -1;
    ADRT a = from;
    for (unsigned n = 1;; n++) {
        if (*stop) {
            *stopped = 1;
            break;
        }
        if (read(a) != 0 || OffsetFAdrt(a) == t)
            break;
        a = AdrtAddOffset(a, step);
        if (n % 32 == 0 && events)
            events(ctx);
    }
    return a;
}
