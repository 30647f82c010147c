// The built-in pictures over random x and y arrays (NaN, infinities and huge
// values among them, and now and then a well-formed pair or frame stream),
// random argument views and random window attributes and font measures:
// no crash, and every line written is a well-formed drawing command.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plot/hooks.h"
#include "plot/qel_builtin.h"
#include "plot/qel_graph.h"
#include "plot/qel_vstr.h"
#include "tests/plot/render_check.h"

namespace {

// Turns the input bytes into data arrays, an argument view and a pretend window, then draws each
// named picture from that same material. Bytes hands out big-endian numbers, and zeros once the
// input is used up, so a short input still makes a full case. The answers stored in gWindow reach
// the drawing code through two hooks, which are installed before the first picture is drawn. Each
// picture gets its own output string and evaluation context; it must return 1 and its text must
// pass render_check, else the target traps.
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

// Once the input is used up the selector is 0, so further numbers are all NaN.
double Number(Bytes &in)
{
    switch (in.next(8) % 16) {
    case 0: return NAN;
    case 1: return INFINITY;
    case 2: return -INFINITY;
    case 3: return 1e308;
    case 4: return -1e300;
    case 5: return 1e-310;
    case 6: return (double)(int)in.next(32) * 1e20;
    case 7: return (double)(int)in.next(32) / 65536;
    // 16 bits centred on zero in steps of 1/8, from -4096 to 4095.875: the value 32776 gives 8 / 8
    // = 1.0. The subtraction wraps in unsigned arithmetic and the cast to int brings the sign
    // back.
    default: return (double)(int)(in.next(16) - 32768) / 8;
    }
}

// The window's answers: every attribute and measure drawn from the input.
struct Window {
    // Entry i answers for kAttributes[i], so the two array sizes, the loops to 13 and the name
    // list must change together.
    long attribute[13];
    bool known[13];
    long width, ascent, descent;
} gWindow;

const char *const kAttributes[] = {
    "draw-area-x-size", "draw-area-y-size", "x-scrollbar-present", "x-scrollbar-size",
    "x-scrollbar-low",  "x-scrollbar-high", "y-scrollbar-present", "y-scrollbar-size",
    "y-scrollbar-low",  "y-scrollbar-high", "selection-available", "selection-start",
    "selection-end"};

const char *const kNames[] = {"show_x_t",       "show_x_y",        "show_plus",
                              "show_cross",     "show_bars",       "show_fft_pairs",
                              "show_multi_bars", "show_multi_lines", "show_multi_grid"};

long Attribute(Bytes &in)
{
    switch (in.next(8) % 8) {
    case 0: return 0;
    case 1: return -(long)in.next(16);
    case 2: return (long)(int)in.next(32);
    case 3: return 16384;
    default: return (long)in.next(16) % 2000;
    }
}

// Appends to x and y in step, so both stay equally long. With pairs set, the layout is one header
// point holding the bin count, then that many points: bins = 3 gives 4 points.
void Stream(Bytes &in, std::vector<double> *x, std::vector<double> *y, bool pairs)
{
    if (pairs) {
        int bins = (int)in.next(8) + 1;
        x->push_back(bins);
        y->push_back(Number(in));
        for (int k = 0; k < bins; k++) {
            x->push_back(Number(in));
            y->push_back(Number(in));
        }
        return;
    }
    // The other layout repeats a header (bins, 0), the bins and two more points per frame, then
    // ends with (frames, 0). Two frames of 5 bins make 2 * (1 + 5 + 2) + 1 = 17 points.
    int frames = (int)(in.next(8) % 40) + 1;
    for (int f = 0; f < frames; f++) {
        int bins = (int)(in.next(8) % 120) + 1;
        x->push_back(bins);
        y->push_back(0);
        for (int k = 0; k < bins; k++) {
            // Mostly the bin's own index, so that x usually rises evenly within a frame.
            x->push_back(in.next(8) < 8 ? Number(in) : k);
            y->push_back(Number(in));
        }
        x->push_back(Number(in));
        y->push_back(Number(in));
        x->push_back(Number(in));
        y->push_back(Number(in));
    }
    x->push_back(frames);
    y->push_back(0);
}

} // namespace

namespace {

int fake_get_attribute(graph_win_data *, const char *name, long *value)
{
    for (int i = 0; i < 13; i++)
        if (strcmp(name, kAttributes[i]) == 0) {
            // An unknown attribute returns 0 and leaves *value untouched, the same answer as for a
            // name not in the list.
            if (!gWindow.known[i])
                return 0;
            *value = gWindow.attribute[i];
            return 1;
        }
    return 0;
}

int fake_get_text_attribute(graph_win_data *, const char *name, const char *text, long *value)
{
    if (strcmp(name, "ascent") == 0)
        *value = gWindow.ascent;
    else if (strcmp(name, "descent") == 0)
        *value = gWindow.descent;
    else if (strcmp(name, "width") == 0 && text)
        *value = gWindow.width * (long)strlen(text);
    else
        return 0;
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    plot_hooks.get_attribute = fake_get_attribute;
    plot_hooks.get_text_attribute = fake_get_text_attribute;
    Bytes in{data, size};
    for (int i = 0; i < 13; i++) {
        // About one attribute in 16 is unknown. The value is drawn either way, so the flag does
        // not shift how later bytes are read.
        gWindow.known[i] = in.next(8) >= 16;
        gWindow.attribute[i] = Attribute(in);
    }
    if (in.next(8) < 128) { // mostly a plausible area
        gWindow.attribute[0] = (long)in.next(16) % 1200;
        gWindow.attribute[1] = (long)in.next(16) % 1200;
    }
    // The measures start at -2, so zero and negative font sizes occur too.
    gWindow.width = (long)(in.next(8) % 24) - 2;
    gWindow.ascent = (long)(in.next(8) % 40) - 2;
    gWindow.descent = (long)(in.next(8) % 20) - 2;

    std::vector<double> x, y;
    unsigned shape = in.next(8) % 4;
    if (shape == 0)
        Stream(in, &x, &y, true);
    else if (shape == 1)
        Stream(in, &x, &y, false);
    else {
        // The lengths agree in at least 200 of 256 cases; otherwise y gets a length of its own, to
        // try arrays that do not match.
        unsigned nx = in.next(16) % 5000, ny = in.next(8) < 200 ? nx : in.next(16) % 5000;
        for (unsigned i = 0; i < nx; i++)
            x.push_back(in.next(8) < 200 ? (double)i : Number(in));
        // After the input ends a sine fills the rest, since Number would give nothing but NaN from
        // there on.
        for (unsigned i = 0; i < ny; i++)
            y.push_back(in.at < in.size ? Number(in) : sin(i));
    }
    // Slot 0 is a placeholder: arguments count from 1, and count leaves slot 0 out.
    std::vector<compiled_script_arg> view(1);
    int entries = (int)(in.next(8) % 7);
    for (int i = 0; i < entries; i++) {
        compiled_script_arg e{};
        unsigned kind = in.next(8) % 6;
        if (kind < 4) {
            e.kind = QEL_VIEW_NUMBER;
            e.number = Number(in);
        } else if (kind == 4) {
            e.kind = QEL_VIEW_STRING;
            e.text = "1";
        } else {
            // Points into y itself, so y must not grow or shrink until the last picture is drawn.
            e.kind = QEL_VIEW_BUFFER;
            e.values = y.data();
            e.count = (int)y.size();
        }
        view.push_back(e);
    }
    // Now and then a count that claims more entries than there are kinds for.
    int count = in.next(8) < 16 ? entries + 3 : entries;
    // Adds value-initialised entries when count was raised, so the claimed entries exist in
    // memory.
    view.resize(count + 1);

    graph_win_data record{};
    for (const char *name : kNames) {
        qel_var_sized_string text;
        qel_init_var_sized_string(&text, 128);
        screen_run_data run{QEL_RUN_SCREEN, &record, &text, nullptr};
        qel_eval_context context;
        qel_init_eval_context(&context, 1024, 1 << 20, &run);
        int ok = qel_do_compiled_graph_representation_script(&context, count, view.data(), name,
                                                             x.data(), (int)x.size(), y.data(),
                                                             (int)y.size());
        // Copied before the string is freed, and by length, so that a zero byte in the output
        // reaches the check instead of hiding what follows it.
        std::string drawn(text.buffer ? text.buffer : "", (size_t)text.length);
        qel_free_var_sized_string(&text);
        std::string bad = render_check::Check(drawn);
        if (ok != 1 || !bad.empty()) {
            fprintf(stderr, "%s gives %d, bad line: %s\n", name, ok, bad.c_str());
            __builtin_trap();
        }
    }
    return 0;
}
