// The progress window of a download: qpk started with a big program and
// "-i" maps the window titled for the download while it downloads, and
// the window goes when the download has ended, the debugger still running;
// a click on its Cancel while the download runs stops it.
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

// The whole of program memory: its download lasts long enough for a click
// on Cancel to land while it runs (close to a second, and as much longer
// as a slowed-down qpk is slower).
enum { kAllWords = 0x1000000 };

// A program of one code section of `words` words and nothing else to read.
bool WriteImage(const std::string &path, uint32_t words = kWords) {
    I3wBytes bytes;
    bytes.reserve(3 * (size_t)words);
    for (uint32_t i = 0; i < 3 * words; i++)
        bytes.push_back((uint8_t)(i * 7 + (i >> 8)));
    I3wProgram p = i3w_least_program();
    p.byteOrder = 'L';
    p.sections = {{1, ".code", "AS", 1, 0, words}};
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
    void SetUp() override { image = "/tmp/qpk_probar_e2e_" + std::to_string(getpid()) + ".abs"; }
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
    ASSERT_TRUE(WriteImage(image)) << "cannot write " << image;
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

// The Cancel button of the progress window (the resource file's place,
// 90,136 90 x 28) clicked once the window is drawn: the download stops
// wherever the click lands (its first records or later), its error comes
// up as the start's box, the window goes, and the debugger goes on without
// the end of program memory loaded (the image's last word is not 0).
TEST_F(ProbarE2e, ACancelClickStopsTheDownload) {
    ASSERT_TRUE(WriteImage(image, kAllWords)) << "cannot write " << image;
    std::string why;
    ASSERT_TRUE(Start(run, {image, "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window bar = WaitWindow(run, "Downloading", kMapMs);
    ASSERT_NE(bar, 0u) << "no progress window for the download";
    ASSERT_TRUE(WaitDrawn(run, bar));
    Box at = WindowBox(run, bar);
    ASSERT_TRUE(Click(run, Box{at.x + 90, at.y + 136, 90, 28}));
    Window error = WaitWindow(run, "Error");
    ASSERT_NE(error, 0u) << "the download did not stop";
    EXPECT_TRUE(WaitGone(run, "Downloading")) << "the progress window stayed";
    // Drawn first: a slowed-down qpk takes a key pressed earlier for nobody.
    ASSERT_TRUE(WaitDrawn(run, error));
    ASSERT_TRUE(PressReturnIn(run, error));
    ASSERT_TRUE(WaitGone(run, "Error")) << "Return left the box up";
    Window command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window after the cancel";
    ASSERT_TRUE(WaitDrawn(run, command));
    ASSERT_TRUE(FocusCommandLine(run, command));
    ASSERT_TRUE(RunCommand(run, command, "*_P:0xFFFFFF"));
    EXPECT_TRUE(OutputHas("_P:0xFFFFFF = 0\n")) << "the download reached the end of memory";
}

}  // namespace
