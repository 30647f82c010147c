#!/bin/sh
# Builds (installing what is missing) and runs every test; arguments go to
# ctest (for example -R SimControl). A selection that matches no test fails.
# QPK_JOBS caps the compile and test jobs (default: the processor count).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/jobs.sh"
"$top/scripts/build.sh"
bdir=${QPK_BUILD_DIR:-$top/build}
cd "$bdir"
ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
