#!/bin/sh
# Builds (installing what is missing) and runs every test.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
bdir=${QPK_BUILD_DIR:-$top/build}
cd "$bdir"
ctest --output-on-failure -j "$(nproc)" "$@"
