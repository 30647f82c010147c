// The window-definition language: wd_define of a 256 KB definition text
// (windows with placed children, frames, controls and menus with items,
// written as the framework's own texts are), in MB per second. Every
// iteration redefines the same names, so it also releases the previous
// definitions and their command ids.
#include <benchmark/benchmark.h>

#include <string>

#include "gui/framework/wd.h"

namespace {

std::string Text(size_t bytes) {
    std::string text = "# generated definitions\n";
    for (int i = 0; text.size() < bytes; i++) {
        std::string n = std::to_string(i);
        text += "mfk.ok-" + n + " = button [ title 'OK', var 'ok', value '1', tooltip 'Accept " + n + "' ]\n";
        text += "menu-" + n + " = menu [ title 'Popup' ] [ menu [ title 'Copy', var '~sel', value '3', "
                "enable '#t' ], menu [ title '-' ], menu [ title 'Paste', check 'gui.paste' ] ]\n";
        text += "frame-" + n + " = frame [ title 'Select', relief 'groove', visible 'check' ] [\n"
                "    ([top,expand-x,fill], checkbox [title 'Enable', var 'check2']),\n"
                "    ([top,expand-x,fill,anchor-w], radiobutton [title 'One', var 'radio', value '#t']),\n"
                "    ([top,expand-x,fill,anchor-w], radiobutton [title 'Two', var 'radio', value '#f']) ]\n";
        text += "win-" + n + " = window [ min-x 40, min-y 50, max-x 500, max-y 400, resize, iconize, "
                "title 'Window " + n + "', context-id 'menu-" + n + "' ]\n"
                "  [ ([left,expand-y,fill], vscroll [low 'lo', high 'hi', position 'pos']),\n"
                "    ([expand-x,bottom,anchor-se,pad-x 2, pad-y 2], toggle-button [ title 'Toggle' ]),\n"
                "    ([expand-y,left,fill,anchor-center], ok-" + n + "),\n"
                "    ([top,expand-x,fill], frame-" + n + "),\n"
                "    ([top,expand-x,fill], entry [var 'e']),\n"
                "    ([bottom,expand,anchor-center], button [up-image '#2101', down-image '#2111', flat]) ]\n";
    }
    return text;
}

void BM_WdDefine256K(benchmark::State &state) {
    std::string text = Text(256 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(wd_define(text.c_str()));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_WdDefine256K)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
