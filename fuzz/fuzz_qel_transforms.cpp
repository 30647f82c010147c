// The built-in transforms over random buffers (0 to 70,000 samples, NaN and
// infinities among them) and random argument views: no crash, and for each
// call the result and the number of points its arguments call for.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plot/qel_builtin.h"
#include "plot/qel_fft.h"
#include "plot/qel_graph.h"

namespace {

// Builds three sample buffers and an argument view from the input, works out in Expected what the
// chosen transform should do with them, then runs it and compares. Expected is a separate model of
// the argument rules and point counts, so a change to either in the transforms must be made here
// as well. It runs before the call, because its answer also decides whether the input is skipped
// as too costly.
struct Bytes {
    const uint8_t *data;
    size_t size, at = 0;
    unsigned next(unsigned bits)
    {
        unsigned v = 0;
        for (unsigned b = 0; b < bits; b += 8)
            v = (v << 8) | (at < size ? data[at++] : 0);
        return bits >= 32 ? v : v & ((1u << bits) - 1);
    }
};

// The caller's range for pick sets the odds: samples use 0 to 63, so 5 in 64 are special.
double Special(unsigned pick, double plain)
{
    switch (pick) {
    case 0: return NAN;
    case 1: return INFINITY;
    case 2: return -INFINITY;
    case 3: return 1e308;
    case 4: return -0.0;
    default: return plain;
    }
}

double Number(Bytes &in)
{
    unsigned pick = in.next(8);
    if (pick < 8)
        return Special(pick, 0);
    if (pick < 16)
        return (double)(int)in.next(32) / 16;
    return (double)(int)(in.next(16) - 32768) / 4;
}

// Expected goes by these positions: 2, 3 and 5 take two buffers, 1 and 3 add a leading point, and
// 6 and 7 are plain plots. Reordering the names breaks it.
const char *const kNames[] = {"fft", "fft_pairs", "complex_fft", "complex_fft_pairs", "multi_fft",
                              "multi_complex_fft", "x_t", "x_y"};

// False when the view has no entry n, so callers may test past its end. The literal kinds 1 and 3
// passed in stand for numbers and buffers.
bool Is(const std::vector<compiled_script_arg> &v, int n, int kind)
{
    return n < (int)v.size() && v[n].kind == kind;
}

// The points a call should add, or -1 when its arguments are refused, or
// -2 when it is too much work for one fuzz input.
long Expected(int which, const std::vector<compiled_script_arg> &v)
{
    int count = (int)v.size() - 1;
    bool complex = which == 2 || which == 3 || which == 5;
    // The number of leading buffers; the numeric arguments follow from base + 1.
    int base = complex ? 2 : 1;
    if (which == 6)
        return count >= 3 && Is(v, 1, 3) && Is(v, 2, 1) && Is(v, 3, 1) ? v[1].count : -1;
    if (which == 7)
        return count >= 2 && Is(v, 1, 3) && Is(v, 2, 3) ? std::min(v[1].count, v[2].count) : -1;
    if (!Is(v, 1, 3) || (complex && !Is(v, 2, 3)) || !Is(v, base + 1, 1) || !Is(v, base + 2, 1))
        return -1;
    int n = v[1].count;
    if (which < 4) {
        if (count < base + 2)
            return -1;
        // Not a refusal: a second buffer shorter than the first makes the call succeed with no
        // points.
        if (complex && v[2].count < n)
            return 0;
        return qel_fft_length(n) / 2 + 1 + (which == 1 || which == 3);
    }
    if (count < base + 3 || !Is(v, base + 3, 1))
        return -1;
    if (complex && v[2].count < n)
        return 0;
    double fa = v[base + 3].number;
    // Written as !(fa >= 4) so that NaN also becomes 4; the upper limit applies before the cast,
    // which infinity would otherwise make undefined.
    int F = !(fa >= 4) ? 4 : fa > 16384 ? 16384 : (int)fa;
    long long overlap = 0;
    // NaN or an overlap of F or more counts as 0. What remains truncates to at most F - 1, so hop
    // is at least 1 and the division below is defined.
    if (Is(v, base + 4, 1) && v[base + 4].number < F)
        overlap = v[base + 4].number < -2147483647.0 ? -2147483647LL : (long long)v[base + 4].number;
    // Rounds up: 1000 samples with F = 256 and overlap 128 give hop 128 and (1000 + 127) / 128 = 8
    // frames. An empty buffer gives no frames, yet still the one closing point.
    long long hop = F - overlap, frames = n > 0 ? (n + hop - 1) / hop : 0;
    int N = qel_fft_length(F);
    if (frames * N > 4000000)
        return -2;
    return frames * (N / 2 + 1 + 3) + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in{data, size};
    int which = (int)(in.next(8) % 8);
    std::vector<double> buffers[3];
    for (auto &b : buffers) {
        unsigned n = in.next(8) < 32 ? in.next(24) % 70001 : in.next(8);
        b.resize(n);
        // The first 64 samples are always drawn; once the input is used up, later ones repeat
        // them, so a short input can still fill a large buffer.
        for (unsigned i = 0; i < n; i++)
            b[i] = (i < 64 || in.at < in.size) ? Special(in.next(8) % 64, in.next(8) / 16.0 - 8) : b[i % 64];
    }
    std::vector<compiled_script_arg> view(1);
    int entries = (int)in.next(8) % 9;
    for (int i = 0; i < entries; i++) {
        compiled_script_arg e{};
        unsigned kind = in.next(8) % 5;
        if (kind < 2) {
            e.kind = QEL_VIEW_BUFFER;
            const std::vector<double> &b = buffers[in.next(8) % 3];
            e.values = b.data();
            e.count = (int)b.size();
        } else if (kind < 4) {
            e.kind = QEL_VIEW_NUMBER;
            e.number = Number(in);
        } else {
            e.kind = QEL_VIEW_STRING;
            e.text = "1";
        }
        view.push_back(e);
    }
    long want = Expected(which, view);
    if (want == -2)
        return 0;
    graph_points *points = (graph_points *)calloc(1, sizeof(graph_points));
    transform_run_data run{};
    run.kind = QEL_RUN_TRANSFORM;
    run.points = points;
    qel_eval_context context;
    qel_init_eval_context(&context, 1024, 0x100000, &run);
    int ok = qel_do_compiled_transform_script(&context, entries, view.data(), kNames[which]);
    // Read through run.points, not points, in case the call replaced the block. A null gives -3,
    // which matches no expected count.
    long got = run.points ? run.points->count : -3;
    qel_free_graph_points(run.points);
    // A refused call must return 0 and also leave the point count at 0.
    if (ok != (want >= 0 ? 1 : 0) || got != (want >= 0 ? want : 0))
        abort();
    return 0;
}
