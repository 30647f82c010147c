#!/bin/sh
# Builds the benchmarks in a Release tree (installing what is missing) and
# runs one of them, or all in turn.
#   bench.sh [NAME] [benchmark options]   NAME: dis563xx, sim, symbols, loader, ...
#   QPK_BENCH_DIR  build directory (default: build-bench)
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
bdir=${QPK_BENCH_DIR:-$top/build-bench}
cmake -S "$top" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQPK_BENCH=ON >/dev/null
name=
case "$1" in
    ""|-*) ;;
    *) name=${1#bench_}; shift ;;
esac
if [ -n "$name" ]; then
    [ -f "$top/bench/bench_$name.cpp" ] || { echo "no benchmark bench_$name" >&2; exit 2; }
    cmake --build "$bdir" -j "$(nproc)" --target "bench_$name" qpk_runtime
    cd "$bdir" && exec "./bench_$name" "$@"
fi
cmake --build "$bdir" -j "$(nproc)"
cd "$bdir"
for src in "$top"/bench/bench_*.cpp; do
    b=$(basename "$src" .cpp)
    echo "== $b"
    "./$b" "$@"
done
