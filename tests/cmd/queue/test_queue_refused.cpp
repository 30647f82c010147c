// A command queue that refuses every line: a line that cannot run now and
// cannot be queued is reported and lost.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "gui/shell/notify.h"
#include "instrument/gdi.h"

namespace {
std::vector<std::string> boxes;
int appends;
}  // namespace

int cmd_queue_append_entry(const char *, CmdQueueFn, CmdQueueFn, void *) {
    appends++;
    return 0;
}

int notify(int level, int, int, const char *fmt, ...) {
    char text[512] = "";
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    boxes.push_back(std::to_string(level) + ":" + text);
    return NOTIFY_ANS_OK;
}

TEST(QueueRefused, TheLineIsReportedAndLost) {
    ASSERT_EQ(gdi_GotInterfaceAccess(), 1);
    EXPECT_EQ(HandleCmdInput("\"later\""), 0);
    gdi_ReleaseInterfaceLock();
    EXPECT_EQ(appends, 1);
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "2:Internal error: postponing command via cmd_queue_append_entry failed"});
}
