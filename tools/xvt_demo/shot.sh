#!/bin/sh
# Photographs the toolkit demo for the README: starts a private Xvfb, runs
# xvt_demo on it, and writes one of its windows as a PNG (xwd, then
# convert): the demo window, or the one named, e.g. 'XVT Demo: widgets'.
# Usage: shot.sh <xvt_demo program> [out.png] [window name]
set -e
demo=${1:?usage: shot.sh <xvt_demo program> [out.png]}
out=${2:-xvt_demo.png}
name=${3:-XVT Demo}
dir=$(mktemp -d)
trap 'kill "$demo_pid" 2>/dev/null || true; "$(dirname "$0")/../../tests/xvfb/stop.sh" "$dir"; rm -rf "$dir"' EXIT
"$(dirname "$0")/../../tests/xvfb/start.sh" "$dir" >/dev/null
DISPLAY=$(cat "$dir/display")
export DISPLAY
"$demo" &
demo_pid=$!
xdotool search --sync --onlyvisible --name "^$name\$" >/dev/null
sleep 1.2
xwd -silent -name "$name" | convert xwd:- "png:$out"
echo "wrote $out"
