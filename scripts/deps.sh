#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
# Run as root it installs them; otherwise it prints the apt-get line and stops.
set -e
PKGS="cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libmotif-dev libxt-dev libx11-dev uil xvfb xauth a56 srecord clang libclang-rt-14-dev socat libfftw3-dev ccache"
# The GUI tests: fonts for Xvfb, XTest, xdotool, and xwd and convert for the
# toolkit demo's picture; installed without the packages they recommend.
GUI_PKGS="xfonts-base xfonts-75dpi libxtst-dev xdotool x11-apps x11-utils imagemagick"
missing_of() {
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            printf ' %s' "$p"
        fi
    done
}
missing=$(missing_of $PKGS)
gui_missing=$(missing_of $GUI_PKGS)
[ -z "$missing$gui_missing" ] && exit 0
if [ "$(id -u)" != 0 ]; then
    echo "missing packages:$missing$gui_missing" >&2
    [ -n "$missing" ] && echo "run: sudo apt-get install -y$missing" >&2
    [ -n "$gui_missing" ] && echo "run: sudo apt-get install -y --no-install-recommends$gui_missing" >&2
    exit 1
fi
echo "installing:$missing$gui_missing"
export DEBIAN_FRONTEND=noninteractive
if [ -n "$missing" ]; then
    apt-get install -y -q $missing || { apt-get update -q && apt-get install -y -q $missing; }
fi
if [ -n "$gui_missing" ]; then
    apt-get install -y -q --no-install-recommends $gui_missing ||
        { apt-get update -q && apt-get install -y -q --no-install-recommends $gui_missing; }
fi
