// Speed of the C++ name demangler: the encodings of real shapes (members,
// constructors, operators, templates with binding lists, local entities,
// special objects, constants, compressed identifiers) and a few thousand
// generated names of the same lengths, each decoded into a 128-byte buffer
// as the loader does. Reports names per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "loader/demangle.h"

namespace {

const char *const kTable[] = {
    "__ct__3FooFRC3Foo",
    "__dt__Q2_3Foo3BarFv",
    "__opPCc__3FooCFv",
    "f__Fi_v",
    "f__Fv_PFv_i",
    "f__Q2_3Foo3BarCFv",
    "x__L2__foo__Fv",
    "f__tm__3_ic__FZ1ZZ2Z_v",
    "f__22List__ps__2_i__tm__2_cFv",
    "f__pt__13_10A__tm__2_i__Fv",
    "__vtbl__3Foo__A__Q2_3Bar3Baz",
    "__VFE__3Foo__f__3FooFv",
    "f__FPFi_PFc_v",
    "f__FPM3FooCFv_v",
    "f__FPEQXEQci",
    "f__FUEf",
    "f__FiN21c",
    "A__pt__11_XCUlL_2_12",
    "A__pt__10_XCbL_2_00",
    "A__pt__20_XCM3FooiLM0_L2n1_1x",
    "A__pt__17_XOpl2CiL11CiL12O",
    "A__pt__16_XOcm3Z1ZZ2ZZ3ZO",
    "__CPR12__f__F3FooJ4J",
};

std::string Len(const std::string &name)
{
    return std::to_string(name.size()) + name;
}

// Names built from a few classes, member names and parameter types.
std::vector<std::string> Generated(int count)
{
    const std::string classes[] = {Len("Foo"), Len("Vector"), "Q2_" + Len("dsp") + Len("Filter"),
                                   Len("List__pt__2_i"), "Q3_" + Len("a") + Len("Buffer") + Len("Node")};
    const std::string members[] = {"get", "set", "process", "__ct", "__dt", "__apl", "reset", "x"};
    const std::string params[] = {"i", "PCc", "RC3Foo", "PFi_v", "Ul", "EQXPi", "UEf", "d", "T1", "PA4_s"};
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
        std::string name = members[i % 8] + "__" + classes[(i / 8) % 5];
        if (members[i % 8] == "x") {
            names.push_back(name);
            continue;
        }
        name += (i & 1) ? "CF" : "F";
        int n = 1 + i % 4;
        for (int k = 0; k < n; k++) {
            const std::string &p = params[(i + k * 3) % 10];
            name += (k == 0 && p == "T1") ? "i" : p;
        }
        if (i % 3 == 0)
            name += "_PCc";
        names.push_back(name);
    }
    return names;
}

void DecodeAll(benchmark::State &state, const std::vector<std::string> &names)
{
    char buf[128];
    int error = 0, overflow = 0;
    unsigned required = 0;
    size_t chars = 0, malformed = 0;
    for (const std::string &n : names) {
        chars += n.size();
        decode_identifier(n.c_str(), buf, sizeof buf, &error, &overflow, &required);
        malformed += error != 0;
    }
    for (auto _ : state) {
        for (const std::string &n : names) {
            decode_identifier(n.c_str(), buf, sizeof buf, &error, &overflow, &required);
            benchmark::DoNotOptimize(buf);
            benchmark::DoNotOptimize(required);
        }
    }
    state.counters["names/s"] =
        benchmark::Counter((double)names.size() * (double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["avg_len"] = (double)chars / (double)names.size();
    // Should stay 0: a malformed name stops early and would flatter the rate.
    state.counters["malformed"] = (double)malformed;
}

void BM_DemangleTable(benchmark::State &state)
{
    DecodeAll(state, std::vector<std::string>(std::begin(kTable), std::end(kTable)));
}
BENCHMARK(BM_DemangleTable);

void BM_DemangleGenerated(benchmark::State &state)
{
    DecodeAll(state, Generated(4000));
}
BENCHMARK(BM_DemangleGenerated);

}  // namespace

BENCHMARK_MAIN();
