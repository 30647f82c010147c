#!/bin/sh
# Builds what the debugger needs (installing what is missing) and starts it
# on the simulator, windowless, in the build directory (its settings file
# "qpk.ini" lands there). Without arguments the demo program is loaded and
# downloaded ("-i"); the program file is the first argument, ahead of the
# switches. Arguments, when given, go to qpk after the simulator's target
# configuration.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" qpk_runtime
bdir=${QPK_BUILD_DIR:-$top/build}
cd "$bdir"
if [ $# -eq 0 ]; then
    exec ./qpk demo.abs -nw -tcfg sim56300.tcfg -i
fi
exec ./qpk -nw -tcfg sim56300.tcfg "$@"
