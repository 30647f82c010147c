#!/bin/sh
# Installs what is missing, then configures and builds the tree.
#   build.sh [TARGET...]  builds only the named targets (default: everything)
#   QPK_BUILD_DIR   build directory (default: build)
#   QPK_BUILD_TYPE  CMake build type (default: RelWithDebInfo)
#   QPK_SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer
#   QPK_WERROR=1    treat warnings as errors
#   QPK_JOBS        compile jobs at once (default: the processor count)
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/jobs.sh"
"$top/scripts/deps.sh"
bdir=${QPK_BUILD_DIR:-$top/build}
# ccache (when the build finds it) shares its results between clones and
# build directories: paths are taken relative to the tree.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
cmake -S "$top" -B "$bdir" -G Ninja \
    -DCMAKE_BUILD_TYPE=${QPK_BUILD_TYPE:-RelWithDebInfo} \
    -DQPK_SANITIZE=${QPK_SANITIZE:-0} -DQPK_WERROR=${QPK_WERROR:-0} >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$bdir" -j "$jobs" --target "$@"
else
    cmake --build "$bdir" -j "$jobs"
fi
