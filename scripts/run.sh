#!/bin/sh
# Builds (installing what is missing) and starts the debugger.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
bdir=${QPK_BUILD_DIR:-$top/build}
# Until the command loop exists the program only identifies itself.
[ $# -eq 0 ] && set -- -V
exec "$bdir/qpk" "$@"
