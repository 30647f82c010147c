// Rows and sums of the coverage dialogs, apart from the dialogs themselves.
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

CovReadRange vRangeReader = GetCoverageInfoFAdrRange;
CovReadWord vWordReader = GetCoverageInfoFAdr;

}  // namespace

CovReadRange covdlg_range_reader(void) { return vRangeReader; }
CovReadWord covdlg_word_reader(void) { return vWordReader; }

CovReadRange covdlg_set_range_reader(CovReadRange read) {
    CovReadRange old = vRangeReader;
    vRangeReader = read ? read : GetCoverageInfoFAdrRange;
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

// The executed words of w[0, n), as GetCoveragePercent counts them; a loop
// over a pointer (not an index that may wrap) so that it is vectorised.
inline uint32_t ExecutedWords(const uint32_t *w, size_t n) {
    uint32_t hits = 0;
    for (const uint32_t *end = w + n; w < end; w++)
        hits += (*w & kCovExecuted) == kCovExecuted;
    return hits;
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

// The sums over the module's words, in the widest instructions the processor
// has. Functions in rising order without overlaps (the usual case) are
// counted once: the module's count is theirs and the gaps' between them.
__attribute__((target_clones("avx2", "default"))) int Tally(const ModuleSpace &m, const uint32_t *words,
                                                            uint32_t size, const CodecovFunctionRange *functions,
                                                            size_t count, int *fn_percents) {
    uint32_t ms = m.start & m.mask;
    bool apart = true;
    uint32_t covered = 0, hits = 0;
    for (size_t i = 0; i < count; i++) {
        uint32_t off = 0, len = 0;
        ADRT fstart = functions[i].start, flast = functions[i].last;
        if (fstart != ADRT_NONE && flast != ADRT_NONE)
            SpanOfOffsets(ms, size, OffsetIn(m, fstart), OffsetIn(m, flast), &off, &len);
        uint32_t fn = ExecutedWords(words + off, len);
        fn_percents[i] = Percent(fn, len);
        if (len == 0)
            continue;
        if (apart && off >= covered) {
            hits += fn + ExecutedWords(words + covered, off - covered);
            covered = off + len;
        } else {
            apart = false;
        }
    }
    if (apart)
        hits += ExecutedWords(words + covered, size - covered);
    else
        hits = ExecutedWords(words, size);
    return Percent(hits, size);
}

// The words of the module being summed, kept from one module to the next;
// a read that runs the event loop may start another sum meanwhile, which
// gets words of its own.
std::unique_ptr<uint32_t[]> vWords;
uint32_t vcWords;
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
    std::unique_ptr<uint32_t[]> own;
    uint32_t *words;
    if (!vfWordsInUse) {
        if (vcWords < size) {
            vWords.reset();
            vcWords = 0;
            vWords.reset(new (std::nothrow) uint32_t[size]);
            if (!vWords)
                return kCodecovOutOfMemory;
            vcWords = size;
        }
        words = vWords.get();
    } else {
        own.reset(new (std::nothrow) uint32_t[size]);
        if (!own)
            return kCodecovOutOfMemory;
        words = own.get();
    }
    // Words the reader leaves unwritten count as never executed.
    memset(words, 0, size * sizeof *words);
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
