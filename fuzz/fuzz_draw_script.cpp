// Drawing-command texts of any bytes: no crash or sanitizer report; every
// line either runs exactly one drawing call or fails with one report, so
// the error count equals the failing lines; what a call gets is within the
// language's limits. The same text is then painted into a drawing area of
// the recording back end, whose coordinates reach the toolkit clamped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/analysis/drawwin.h"
#include "gui/analysis/sgw.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvtcm.h"
#include "support/output.h"

namespace {

struct Tally {
    long calls = 0;
    long reports = 0;
};

Tally &T(void *d) { return *static_cast<Tally *>(d); }
void Call(void *d) { T(d).calls++; }

const sgw_draw_target kCounting = {
    nullptr,
    [](void *d) { Call(d); },
    [](void *d, COLOR) { Call(d); },
    [](void *d, COLOR) { Call(d); },
    [](void *d, int, int) { Call(d); },
    [](void *d, int, int, int, int) { Call(d); },
    [](void *d, int, int, int, int) { Call(d); },
    [](void *d, const int *, int count, int mode) {
        if (count < 1 || count > SGW_DRAW_MAX_POINTS || (mode != 2 && mode != 6 && mode != 7))
            abort();
        Call(d);
    },
    [](void *d, int, int, int, const char *text) {
        if (strlen(text) > SGW_DRAW_TEXT_MAX)
            abort();
        Call(d);
    },
    [](void *d, int, int, int, int) { Call(d); },
    [](void *d, double, double, double, double) { Call(d); },
    // A report ends with a quote and the line end, which no line holds.
    [](void *d, const char *text, size_t len) {
        if (len == 2 && memcmp(text, "\"\n", 2) == 0)
            T(d).reports++;
    },
};

long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    return 0;
}

WINDOW vTop = NULL_WIN;

WINDOW Area() {
    static WINDOW area = [] {
        RCT r;
        xvt_rect_set(&r, 0, 0, 160, 120);
        vTop = xvt_win_create(W_DOC, &r, "fuzz", 0, NULL_WIN, WSF_NONE, EM_ALL, Host, 0);
        // The window and its control go before the toolkit's own records
        // do at exit, so that nothing is left behind.
        std::atexit([] {
            if (xvt_win_is_valid(vTop))
                xvt_vobj_destroy(vTop);
        });
        return draw_window_create(3, &r, 0, vTop, "WINDOW", nullptr, nullptr);
    }();
    return area;
}

const char *Quiet(const char *text, void *) { return text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    print_hook = Quiet;
    // The text ends at its first NUL, as the engine's texts do.
    std::string text(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));
    long lines = 0;
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n')
            lines++;
    if (!text.empty() && text.back() != '\n')
        lines++;

    Tally tally;
    sgw_draw_target t = kCounting;
    t.data = &tally;
    int errors = sgw_run_draw_commands(text.c_str(), &t);
    if (errors != tally.reports || tally.calls + errors != lines)
        abort();

    graph_win_data record{};
    record.drawing_area = Area();
    record.x_units_per_pixel = record.y_units_per_pixel = 1;
    if (sgw_run_draw_script(&record, text.c_str()) != errors)
        abort();
    draw_window_update(record.drawing_area);
    return 0;
}
