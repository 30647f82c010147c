// Generating a data-analysis window's update commands from its settings,
// one benchmark per processing mode (the settings store holds the window's
// defaults with only the mode changed).
#include <benchmark/benchmark.h>

#include "cmd/daw_settings.h"
#include "support/res.h"

namespace {

void BM_GenerateUpdateCommands(benchmark::State &state) {
    DeleteAllRes();
    daw_add_new_window_resources("w");
    const char *mode = daw_get_processing_modes()[state.range(0)];
    SetRes("daw.0.processing_mode", mode);
    SetRes("daw.0.multi.framesize", "64");
    for (auto _ : state) {
        std::string error = daw_generate_update_commands("daw.0");
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(error);
    }
    state.SetLabel(mode);
    DeleteAllRes();
}
BENCHMARK(BM_GenerateUpdateCommands)->DenseRange(0, 6);

}  // namespace

BENCHMARK_MAIN();
