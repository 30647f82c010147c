#!/bin/sh
# Builds the benchmarks in a Release tree (installing what is missing) and
# runs one of them, or all in turn. The benchmarks that need an X display
# run under an Xvfb of their own, started on a free display as the tests
# start theirs and stopped at the end.
#   bench.sh [NAME] [benchmark options]   NAME: dis563xx, sim, symbols, loader, ...
#   QPK_BENCH_DIR  build directory (default: build-bench)
#   QPK_JOBS       compile jobs at once (default: the processor count)
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/jobs.sh"
"$top/scripts/deps.sh"
bdir=${QPK_BENCH_DIR:-$top/build-bench}
cmake -S "$top" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQPK_BENCH=ON >/dev/null

# The private X server, started for the first benchmark that asks for a
# display (its source reads DISPLAY, itself or through the shared Xt shell
# of bench/xt_shell.h) and stopped when the script ends.
xdir="$bdir/xvfb.$$"
xvfb_up=
stop_xvfb() {
    [ -n "$xvfb_up" ] || return 0
    "$top/tests/xvfb/stop.sh" "$xdir"
    rm -rf "$xdir"
    xvfb_up=
}
trap stop_xvfb EXIT
trap 'exit 130' INT TERM
needs_display() {
    grep -qE 'getenv\("DISPLAY"\)|"bench/xt_shell.h"' "$top/bench/$1.cpp"
}
start_xvfb() {
    [ -z "$xvfb_up" ] || return 0
    xvfb_up=1
    "$top/tests/xvfb/start.sh" "$xdir"
    DISPLAY=$(cat "$xdir/display")
    export DISPLAY
}
run_bench() {
    b=$1
    shift
    if needs_display "$b"; then
        start_xvfb
    fi
    "./$b" "$@"
}

name=
case "$1" in
    ""|-*) ;;
    *) name=${1#bench_}; shift ;;
esac
if [ -n "$name" ]; then
    [ -f "$top/bench/bench_$name.cpp" ] || { echo "no benchmark bench_$name" >&2; exit 2; }
    cmake --build "$bdir" -j "$jobs" --target "bench_$name" qpk_runtime
    cd "$bdir"
    run_bench "bench_$name" "$@"
    exit 0
fi
cmake --build "$bdir" -j "$jobs"
cd "$bdir"
for src in "$top"/bench/bench_*.cpp; do
    b=$(basename "$src" .cpp)
    echo "== $b"
    run_bench "$b" "$@"
done
