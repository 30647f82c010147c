#!/bin/sh
# A stand-in body (weak) left beside the real one (strong) in the floors'
# archives is a trap: the linker may take whichever member it reaches first.
# When a service gets its real body, its interim body must go. Lists every
# symbol the archives (one per floor, all given) define both ways and fails
# when there is one.
set -e
both=$(nm --defined-only "$@" | awk '
    $2 == "W" || $2 == "V" { weak[$3] = 1 }
    $2 ~ /^[TDBR]$/        { strong[$3] = 1 }
    END { for (s in weak) if (s in strong) print s }' | c++filt)
if [ -n "$both" ]; then
    echo "defined both as interim (weak) and real (strong) bodies:"
    echo "$both"
    exit 1
fi
