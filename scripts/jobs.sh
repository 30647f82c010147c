# Sourced by the build, test, bench and CI scripts: $jobs is QPK_JOBS, the
# number of compile and test jobs they run at once, by default the
# processor count.
jobs=${QPK_JOBS:-$(nproc)}
case "$jobs" in
    ""|*[!0-9]*|0*)
        echo "QPK_JOBS must be a positive whole number, not '$jobs'" >&2
        exit 2 ;;
esac
