// The task toolbar on the demo, by real input: "Tool/Status" maps with the
// default buttons (the Stop face drawn at its place), a click on Continue
// issues "C", and the right-click menu's Configure Toolbar takes Load
// Program off the bar, which the settings file keeps after Exit.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// The bar's buttons: 37 pixels square from x 6, y 3, side by side.
constexpr int kLeft = 6, kTop = 3, kSize = 37;

std::string Setting(const std::string &ini, const std::string &name) {
    size_t at = ini.find("\n" + name + ":");
    if (at == std::string::npos)
        return "";
    size_t begin = ini.find_first_not_of(' ', at + name.size() + 2);
    size_t end = ini.find('\n', begin);
    return begin == std::string::npos ? "" : ini.substr(begin, end == std::string::npos ? end : end - begin);
}

class ToolbarE2e : public ::testing::Test {
  protected:
    Session run;
    Window command = 0, bar = 0;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i",
                               "--desktop_options_save"},
                          &why))
            << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
        bar = WaitWindow(run, "Tool/Status", kMapMs);
        ASSERT_NE(bar, 0u) << "no Tool/Status window";
        ASSERT_TRUE(WaitDrawn(run, bar));
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    Box Button(int place) {
        Box b = WindowBox(run, bar);
        return Box{b.x + kLeft + place * kSize, b.y + kTop, kSize, kSize};
    }
    // The distinct colours inside a button's place (its frame left out).
    std::set<unsigned long> Colours(const Box &box) {
        std::set<unsigned long> px;
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), box.x + 4, box.y + 4,
                                (unsigned)box.width - 8, (unsigned)box.height - 8, AllPlanes, ZPixmap);
        if (!img)
            return px;
        for (int y = 0; y < box.height - 8; y++)
            for (int x = 0; x < box.width - 8; x++)
                px.insert(XGetPixel(img, x, y));
        XDestroyImage(img);
        return px;
    }
    bool WaitRecorded(const std::string &line) {
        return WaitFor(run, [&] {
            for (const std::string &l : Record(run))
                if (l == line)
                    return true;
            return false;
        });
    }
};

TEST_F(ToolbarE2e, TheBarShowsItsButtonsAndContinueIssuesC) {
    // Stop, the fourth button, shows a picture; the place after the
    // twentieth only the bar's background.
    EXPECT_GT(Colours(Button(3)).size(), 1u);
    EXPECT_EQ(Colours(Button(20)).size(), 1u);
    ASSERT_TRUE(Click(run, Button(6)));
    EXPECT_TRUE(WaitRecorded("C")) << "no C recorded";
}

TEST_F(ToolbarE2e, ConfigureToolbarTakesLoadProgramOffAndExitKeepsIt) {
    std::set<unsigned long> background = Colours(Button(20));
    ASSERT_TRUE(Click(run, Button(3), 3));
    Window shell = 0;
    std::vector<Box> menu = WaitNewMenu(run, {}, &shell);
    ASSERT_FALSE(menu.empty()) << "no toolbar menu";
    ASSERT_TRUE(Click(run, menu.back()));
    Window dlg = WaitWindow(run, "Toolbar Configuration", kMapMs);
    ASSERT_NE(dlg, 0u) << "no configuration dialog";
    ASSERT_TRUE(WaitDrawn(run, dlg));
    Box d = WindowBox(run, dlg);
    ASSERT_TRUE(Click(run, Box{d.x + 10, d.y + 250, 24, 24}));  // row 1's check box
    ASSERT_TRUE(Click(run, Box{d.x + 10, d.y + 10, 90, 28}));   // OK
    ASSERT_TRUE(WaitGone(run, "Toolbar Configuration"));
    WaitFor(run, [&] { return Colours(Button(19)) == background && Colours(Button(18)).size() > 1; });
    EXPECT_EQ(Colours(Button(19)), background) << "the twentieth place still shows a button";
    EXPECT_GT(Colours(Button(18)).size(), 1u);
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run));
    EXPECT_EQ(Setting(Ini(run), "task_toolbar_config1").rfind("27 0 ", 0), 0u) << Ini(run);
}

}  // namespace
