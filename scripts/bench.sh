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

# The private X servers, started for the first benchmark that asks for
# one and stopped when the script ends: the display of the default depth
# (the benchmark's source reads DISPLAY, itself or through the shared Xt
# shell of bench/xt_shell.h) and a 16-bit one for the image cases that
# read QPK_BENCH_DISPLAY16.
xdir="$bdir/xvfb.$$"
x16dir="$bdir/xvfb16.$$"
xvfb_up=
xvfb16_up=
stop_xvfb() {
    if [ -n "$xvfb_up" ]; then
        "$top/tests/xvfb/stop.sh" "$xdir"
        rm -rf "$xdir"
        xvfb_up=
    fi
    if [ -n "$xvfb16_up" ]; then
        "$top/tests/xvfb/stop.sh" "$x16dir"
        rm -rf "$x16dir"
        xvfb16_up=
    fi
}
trap stop_xvfb EXIT
trap 'exit 130' INT TERM
needs_display() {
    grep -qE 'getenv\("DISPLAY"\)|"bench/xt_shell.h"' "$top/bench/$1.cpp"
}
needs_display16() {
    grep -q 'QPK_BENCH_DISPLAY16' "$top/bench/$1.cpp"
}
# A display benchmark whose recording-back-end cases (named ...Recording)
# run only without a display gets a second run without DISPLAY.
has_recording_half() {
    grep -q 'Recording(benchmark::State' "$top/bench/$1.cpp"
}
start_xvfb() {
    [ -z "$xvfb_up" ] || return 0
    xvfb_up=1
    "$top/tests/xvfb/start.sh" "$xdir"
    DISPLAY=$(cat "$xdir/display")
    export DISPLAY
}
# As tests/xvfb/start.sh does, with a screen of depth 16; its PID in
# $x16dir/pid for tests/xvfb/stop.sh.
start_xvfb16() {
    [ -z "$xvfb16_up" ] || return 0
    xvfb16_up=1
    mkdir -p "$x16dir"
    : >"$x16dir/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x16 -nolisten tcp -ac 3>"$x16dir/displayfd" \
        >"$x16dir/xvfb.log" 2>&1 </dev/null &
    echo $! >"$x16dir/pid"
    tries=0
    while ! grep -q '[0-9]' "$x16dir/displayfd" 2>/dev/null; do
        if ! kill -0 "$(cat "$x16dir/pid")" 2>/dev/null || [ "$tries" -gt 200 ]; then
            echo "the 16-bit Xvfb did not start:" >&2
            cat "$x16dir/xvfb.log" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.05
    done
    QPK_BENCH_DISPLAY16=":$(tr -dc 0-9 <"$x16dir/displayfd")"
    export QPK_BENCH_DISPLAY16
    echo "Xvfb (16 bits) $(cat "$x16dir/pid") on $QPK_BENCH_DISPLAY16"
}
run_bench() {
    b=$1
    shift
    if needs_display "$b"; then
        start_xvfb
        if needs_display16 "$b"; then
            start_xvfb16
        fi
        "./$b" "$@"
        if has_recording_half "$b"; then
            env -u DISPLAY "./$b" --benchmark_filter=Recording "$@"
        fi
        return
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
