// The progress window of a download: qpk started with a big program and
// "-i" maps the window titled for the download while it downloads, and
// the window goes when the download has ended, the debugger still running.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui_driver.h"
#include "tools/ieee695/i3w.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 10000;
// A million words: the window of a 64K-word download is up for a few
// milliseconds only, too short for a look at the server to find it.
enum { kWords = 0x100000 };

// A program of one code section and nothing else to read.
bool WriteImage(const std::string &path) {
    I3wBytes bytes;
    for (uint32_t i = 0; i < 3 * kWords; i++)
        bytes.push_back((uint8_t)(i * 7 + (i >> 8)));
    I3wProgram p = i3w_least_program();
    p.byteOrder = 'L';
    p.sections = {{1, ".code", "AS", 1, 0, kWords}};
    p.modules.clear();
    p.publics.clear();
    p.loads = {{1, 0, bytes}};
    p.entry = 0;
    return i3w_save(path, i3w_write(p));
}

class ProbarE2e : public ::testing::Test {
protected:
    Session run;
    std::string image;
    void SetUp() override {
        image = "/tmp/qpk_probar_e2e_" + std::to_string(getpid()) + ".abs";
        ASSERT_TRUE(WriteImage(image)) << "cannot write " << image;
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
        std::remove(image.c_str());
    }
    bool OutputHas(const std::string &text) {
        return WaitFor(run, [&] { return Stdout(run).find(text) != std::string::npos; });
    }
};

TEST_F(ProbarE2e, TheDownloadOfTheStartShowsItsWindowUntilItEnds) {
    std::string why;
    ASSERT_TRUE(Start(run, {image, "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window bar = WaitWindow(run, "Downloading", kMapMs);
    ASSERT_NE(bar, 0u) << "no progress window for the download";
    EXPECT_TRUE(OutputHas("Downloading program image from " + image)) << Stdout(run);
    EXPECT_TRUE(WaitGone(run, "Downloading")) << "the progress window stayed";
    // The debugger goes on, the downloaded program at its start address.
    EXPECT_NE(WaitWindow(run, "Command", kMapMs), 0u) << "no command window after the download";
    EXPECT_TRUE(OutputHas("At start address _P:0x0")) << Stdout(run);
}

}  // namespace
