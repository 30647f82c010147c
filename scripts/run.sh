#!/bin/sh
# Builds what the debugger needs (installing what is missing) and starts it.
# Arguments go to qpk.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" qpk_runtime
bdir=${QPK_BUILD_DIR:-$top/build}
# Until the command loop exists the program only identifies itself.
[ $# -eq 0 ] && set -- -V
exec "$bdir/qpk" "$@"
