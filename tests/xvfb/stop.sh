#!/bin/sh
# Stops the Xvfb that start.sh started, by its PID.
dir=$1
[ -s "$dir/pid" ] || exit 0
pid=$(cat "$dir/pid")
kill "$pid" 2>/dev/null || true
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
    tries=$((tries + 1))
    sleep 0.05
done
kill -9 "$pid" 2>/dev/null || true
rm -f "$dir/pid" "$dir/pid.old" "$dir/display"
