#!/bin/sh
# Builds what the debugger needs (installing what is missing) and starts it
# on the simulator, windowless, in the build directory (its settings file
# "qpk.ini" lands there). Without arguments the demo program is loaded and
# downloaded ("-i"). Arguments, when given, go to qpk after the simulator's
# target configuration; a first argument that is not a switch is the program
# file, which qpk takes only ahead of its switches.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" qpk_runtime
bdir=${QPK_BUILD_DIR:-$top/build}
cd "$bdir"
if [ $# -eq 0 ]; then
    exec ./qpk demo.abs -nw -tcfg sim56300.tcfg -i
fi
# qpk takes the program file only as its first argument.
case "$1" in
    -*) exec ./qpk -nw -tcfg sim56300.tcfg "$@" ;;
esac
prog=$1
shift
exec ./qpk "$prog" -nw -tcfg sim56300.tcfg "$@"
