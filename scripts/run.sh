#!/bin/sh
# Builds what the debugger needs (installing what is missing) and starts it
# on the simulator, windowless, in the build directory (its settings file
# "qpk.ini" lands there). Arguments go to qpk after the simulator's target
# configuration.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" qpk_runtime
bdir=${QPK_BUILD_DIR:-$top/build}
cd "$bdir"
exec ./qpk -nw -tcfg sim56300.tcfg "$@"
