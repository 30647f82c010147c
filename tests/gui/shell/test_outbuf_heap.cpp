// Who frees a display window's line list: every load clears the source and
// assembly windows' output, and their GUI windows register and go many
// times in a session; round after round the heap must not grow.
#include <gtest/gtest.h>

#include "cmd/display/display.h"
#include "gui/shell/outbuf.h"
#include "gui/shell/winadm.h"
#include "testing/heap.h"

namespace {

TEST(OutBufHeap, ClearingAroundTheGuiWindowsRegistrationKeepsNoList) {
    struct {
        int dsp, kind;
    } cases[] = {{DSP_SRC, AWI_SOURCE}, {DSP_CSTACK, AWI_STACK}, {DSP_CDATA, AWI_DATA}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dsp);
        XXOutputBuffer &out = vrgDspWin[c.dsp].out;
        auto round = [&] {
            XXClear(&out);
            RegisterWin(nullptr, c.kind, nullptr, 1);
            RegisterWin(nullptr, c.kind, nullptr, 0);
        };
        round();
        long before = heap_testing::LiveBytes();
        for (int i = 0; i < 1000; i++)
            round();
        EXPECT_LT(heap_testing::LiveBytes() - before, 1024);
    }
}

}  // namespace
