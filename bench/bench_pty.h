// What the benchmarks that drive the real qpk on a pseudo-terminal share:
// where the build tree is and reading the terminal until a text appears.
// The including target defines QPK_BUILD_DIR_DEFAULT.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

// The build tree holding qpk and what it loads: QPK_BUILD_DIR, else this build's.
inline std::string BuildDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    return dir && *dir ? dir : QPK_BUILD_DIR_DEFAULT;
}

// Reads from the terminal until text appears in what was read or the time
// runs out; false on a timeout or the end of the output.
inline bool ReadUntil(int fd, const std::string &text, std::string &seen, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    while (seen.find(text) == std::string::npos) {
        int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now())
                       .count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        seen.append(buf, (size_t)n);
    }
    return true;
}
