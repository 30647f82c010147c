// Records every host call of the stream and file-system modules (by name and
// path) and passes it on to the host, while it lives.
#pragma once

#include <string>
#include <vector>

#include "exec/ios_host.h"

struct HostRecord {
    HostRecord();
    ~HostRecord();
    HostRecord(const HostRecord &) = delete;
    HostRecord &operator=(const HostRecord &) = delete;
    // "open R/x", "openat2 x", "close", ...
    std::vector<std::string> calls;
};
