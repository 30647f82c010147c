#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
# Run as root it installs them; otherwise it prints the apt-get line and stops.
set -e
PKGS="cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libmotif-dev libxt-dev libx11-dev uil xvfb xauth a56 srecord clang libclang-rt-14-dev socat"
missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" != 0 ]; then
    echo "missing packages:$missing" >&2
    echo "run: sudo apt-get install -y$missing" >&2
    exit 1
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q $missing || { apt-get update -q && apt-get install -y -q $missing; }
