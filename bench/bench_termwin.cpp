// A terminal window of 24 x 80: 1 MB of mixed text and sequences written
// to it in stream requests of 256 bytes, each drawn into the window's image
// by its dirty spans and copied to the window (goal: 2 MB/s and more), and
// one key from its event to its echo on the screen (goal: one 60 Hz frame).
// On the recording back end and, when DISPLAY names an X server (Xvfb), on
// Motif with the X round trip.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "exec/ios.h"
#include "gui/datawin/termwin.h"
#include "gui/shell/openers.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

BENCHMARK_MAIN();

namespace {

bool Motif()
{
    static int open = -1;
    if (open < 0)
        open = getenv("DISPLAY") && xvt_test_open_motif() ? 1 : 0;
    return open == 1;
}

void Settle(bool motif)
{
    if (motif)
        XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY)), False);
    xvt_app_process_pending_events();
}

std::string MixedOutput(size_t size)
{
    std::string out;
    unsigned n = 0;
    char buf[96];
    while (out.size() < size) {
        n++;
        snprintf(buf, sizeof buf, "line %u: the quick brown fox jumps over the lazy dog ", n);
        out += buf;
        if (n % 3 == 0)
            out += "\x1b[1;4mwarning\x1b[0m ";
        if (n % 5 == 0)
            out += "\x1b[7m reverse \x1b[27m\tend";
        out += "\r\n";
        if (n % 7 == 0) {
            snprintf(buf, sizeof buf, "\x1b[%u;%uH\x1b[Kstatus %u\x1b[24;1H", n % 24 + 1, n % 40 + 1, n);
            out += buf;
        }
    }
    out.resize(size);
    return out;
}

WINDOW OpenTerminal(bool motif)
{
    if (!motif)
        xvt_test_reset(false);
    SetIntRes("terminal.Bench.width", 80);
    SetIntRes("terminal.Bench.height", 24);
    SetBoolRes("terminal.Bench.local_echo", 1);
    WINDOW w = reinterpret_cast<WINDOW>(invoke_win526(const_cast<char *>("Bench")));
    Settle(motif);
    return w;
}

void Output(benchmark::State &state, bool motif)
{
    if (motif && !Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    WINDOW w = OpenTerminal(motif);
    if (!w) {
        state.SkipWithError("no terminal window");
        return;
    }
    std::string data = MixedOutput(1 << 20);
    for (auto _ : state) {
        for (size_t at = 0; at < data.size(); at += 256) {
            ios_terminal_request_t req{};
            req.stream = 1;
            req.kind = IOS_FIO;
            req.count = static_cast<int>(std::min<size_t>(256, data.size() - at));
            req.buffer = reinterpret_cast<unsigned char *>(&data[at]);
            send_user_event2xvt_window(w, TERMINAL_USER_OUTPUT, &req);
            xvt_dwin_update(w);
        }
        Settle(motif);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    xvt_vobj_destroy(w);
}
void BM_OutputRecording(benchmark::State &state) { Output(state, false); }
void BM_OutputMotif(benchmark::State &state) { Output(state, true); }

void KeyEcho(benchmark::State &state, bool motif)
{
    if (motif && !Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    WINDOW w = OpenTerminal(motif);
    if (!w) {
        state.SkipWithError("no terminal window");
        return;
    }
    TerminalWindow *tw = terminal_window_data(w);
    for (auto _ : state) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = 'k';
        xvt_win_dispatch_event(w, &ev);
        xvt_dwin_update(w);
        Settle(motif);
        // Keep the buffer from filling up.
        tw->vt.kbd_count = 0;
    }
    xvt_vobj_destroy(w);
}
void BM_KeyEchoRecording(benchmark::State &state) { KeyEcho(state, false); }
void BM_KeyEchoMotif(benchmark::State &state) { KeyEcho(state, true); }
// The recording runs first: the back end stays Motif once it is open.
BENCHMARK(BM_OutputRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyEchoRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputMotif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyEchoMotif)->Unit(benchmark::kMicrosecond);

} // namespace
