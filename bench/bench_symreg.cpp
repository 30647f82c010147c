// Loading a symbolic register description of 1,000 registers and 10,000
// fields (goal: well under 20 ms), and answering a description query from
// the file after the stream was closed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "gui/datawin/symreg.h"

namespace {

constexpr int kRegisters = 1000;
constexpr int kFieldsEach = 10;

// Builds the text in two sections tied together by name: register R7 refers to description D7,
// which opens with "=D7,10" and has ten fields after it. That number comes from kFieldsEach, so
// header and fields stay in step. Each field line ends in 4, the number of value lines below it,
// with "Reserved" taking the place of V2.
std::string make_file()
{
    std::string text = "[TARGET]: BENCH, a bench target\n[REGISTERS]\n";
    for (int r = 0; r < kRegisters; r++)
        text += "@R" + std::to_string(r) + ",24,0x" + std::to_string(0x1000 + r) + ",RW,SPR,Register " +
                std::to_string(r) + ",D" + std::to_string(r) + "\n";
    text += "[END]\n[DESCRIPTIONS]\n";
    for (int r = 0; r < kRegisters; r++) {
        text += "=D" + std::to_string(r) + "," + std::to_string(kFieldsEach) + "\n";
        for (int f = 0; f < kFieldsEach; f++) {
            text += "F" + std::to_string(f) + ",Field number " + std::to_string(f) + "," + std::to_string(f * 2) +
                    ",2,4\n";
            text += "V0:zero\nV1:one\nReserved\nV3:three\n";
        }
    }
    text += "[END]\n";
    return text;
}

// Prefers the memory-backed /dev/shm, which keeps disk speed out of the load time. The process id
// keeps parallel runs apart. The caller has to unlink the returned path.
std::string write_file()
{
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string path = std::string(base) + "/qpk_bench_symreg_" + std::to_string(getpid()) + ".srd";
    FILE *fp = fopen(path.c_str(), "w");
    if (!fp)
        abort();
    std::string text = make_file();
    fwrite(text.data(), 1, text.size(), fp);
    fclose(fp);
    return path;
}

void BM_LoadDescriptionFile(benchmark::State &state)
{
    std::string path = write_file();
    for (auto _ : state) {
        state.PauseTiming();
        // Drops the previous load untimed, so that each iteration starts with no registers held.
        symreg_close_register_file();
        symreg_free_all();
        state.ResumeTiming();
        if (symreg_open_register_file(path.c_str()) != 0)
            state.SkipWithError(symreg_get_error_message());
    }
    symreg_close_register_file();
    symreg_free_all();
    unlink(path.c_str());
}
BENCHMARK(BM_LoadDescriptionFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bit-field window's road: a closed reader, a register's definitions
// and its description read at its remembered place.
void BM_DescriptionQueryAfterClose(benchmark::State &state)
{
    std::string path = write_file();
    if (symreg_open_register_file(path.c_str()) != 0)
        state.SkipWithError(symreg_get_error_message());
    int r = 0;
    for (auto _ : state) {
        // Closes the stream but keeps the loaded registers, as symreg_free_all is not called until
        // the loop is over. This puts each query, the first included, in the closed state to be
        // measured.
        symreg_close_register_file();
        std::string name = "R" + std::to_string(r);
        symreg_register_t *reg = symreg_get_register_info(name.c_str());
        // D0 is in the generated file, so a failed register lookup still asks for a description
        // that exists.
        benchmark::DoNotOptimize(symreg_get_descr_info(reg ? reg->descr_id : "D0"));
        // Goes round all the registers, from R999 back to R0, rather than repeating one query.
        r = (r + 1) % kRegisters;
    }
    symreg_close_register_file();
    symreg_free_all();
    // The file may go only after the loop, since the queries still read from it.
    unlink(path.c_str());
}
BENCHMARK(BM_DescriptionQueryAfterClose)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
