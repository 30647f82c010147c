#!/bin/sh
# The target scripts/run.sh builds, qpk_runtime, makes every example program
# the README starts from it: each one's description is among the target's
# inputs in the build graph.
#   check_runtime.sh NINJA BUILD_DIR
ninja=$1
bdir=$2
inputs=$("$ninja" -C "$bdir" -t inputs qpk_runtime) || exit 1
status=0
for ex in demo sine rtk; do
    if ! printf '%s\n' "$inputs" | grep -q "/examples/$ex/$ex\.desc$"; then
        echo "qpk_runtime does not build $ex.abs"
        status=1
    fi
done
exit $status
