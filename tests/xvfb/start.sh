#!/bin/sh
# Starts Xvfb on a free display for the GUI tests: the server picks the
# display itself (-displayfd) and writes its number into <dir>/display; its
# output goes to <dir>/xvfb.log, never to ctest's pipes, and its PID to
# <dir>/pid for the stop script.
set -e
dir=$1
mkdir -p "$dir"
rm -f "$dir/display" "$dir/pid"
if [ -s "$dir/pid.old" ] && kill -0 "$(cat "$dir/pid.old")" 2>/dev/null; then
    kill "$(cat "$dir/pid.old")" 2>/dev/null || true
fi
: >"$dir/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$dir/displayfd" >"$dir/xvfb.log" 2>&1 </dev/null &
pid=$!
echo "$pid" >"$dir/pid"
cp "$dir/pid" "$dir/pid.old"
tries=0
while ! grep -q '[0-9]' "$dir/displayfd" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "Xvfb ended at start:" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
        echo "Xvfb did not report a display in 10 s" >&2
        kill "$pid" 2>/dev/null || true
        exit 1
    fi
    sleep 0.05
done
echo ":$(tr -dc 0-9 <"$dir/displayfd")" >"$dir/display"
echo "Xvfb $pid on $(cat "$dir/display")"
