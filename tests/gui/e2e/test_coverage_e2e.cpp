// The code coverage dialog on the demo in the simulator, by real input:
// Analysis, Coverage switches recording on, Code Coverage opens the dialog
// while the program stands at main, Run, Go runs the demo to its end; a
// click on Calculate fills in the shares (the title's text changes from
// "---" to the mean), and selecting demo.c and then its function square
// shows square's code.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
enum { kRun = 3, kAnalysis = 6 };
enum { kGo = 0 };
enum { kCoverage = 0, kCodeCoverage = 1 };
// Centres of the dialog's controls in its client area (resource file).
constexpr int kCalcX = 55, kCalcY = 24;
constexpr int kTitleX = 10, kTitleY = 130, kTitleW = 180, kTitleH = 22;
// Lists: the centre of the first row and the height of a row in the lists'
// font (lists select one row; a click on the selected one clears it).
constexpr int kListX = 100, kModulesY = 172, kFunctionsY = 292, kRowH = 17;

int Xdo(const std::string &args) {
    return std::system(("DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

std::string At(const Box &b, int x, int y) { return std::to_string(b.x + x) + " " + std::to_string(b.y + y); }

class CoverageE2e : public ::testing::Test {
  protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    // qpk on the demo in the simulator, stopped at main, its command window up.
    void StartDemo(Window *command) {
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why))
            << why;
        *command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(*command, 0u) << "no command window";
    }
    // Run, Go to the program's end; the note of the end answered.
    void RunToTheEnd(Window command) {
        ASSERT_TRUE(ChooseMenuPath(run, command, {kRun, kGo}));
        Window note = WaitWindow(run, "Note");
        ASSERT_NE(note, 0u) << "no note of the program's end";
        ASSERT_TRUE(PressReturnIn(run, note));
        ASSERT_TRUE(WaitGone(run, "Note"));
    }
    // The dialog of that title mapped and drawn; missing is the failure's text.
    void WaitDialog(const char *title, const char *missing, Window *dlg) {
        *dlg = WaitWindow(run, title);
        ASSERT_NE(*dlg, 0u) << missing;
        ASSERT_TRUE(WaitDrawn(run, *dlg));
    }
    std::vector<unsigned long> Pixels(const Box &b, int x, int y, int w, int h) {
        std::vector<unsigned long> px;
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), b.x + x, b.y + y, w, h, AllPlanes,
                                ZPixmap);
        if (!img)
            return px;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                px.push_back(XGetPixel(img, i, j));
        XDestroyImage(img);
        return px;
    }
    std::vector<std::string> EiLines() {
        std::vector<std::string> ei;
        for (const std::string &l : Record(run))
            if (l.size() > 3 && l.compare(l.size() - 3, 3, " ei") == 0)
                ei.push_back(l);
        return ei;
    }
};

TEST_F(CoverageE2e, CalculateAfterARunShowsTheMeanAndAFunctionsCodeOnSelection) {
    Window command = 0;
    ASSERT_NO_FATAL_FAILURE(StartDemo(&command));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kAnalysis, kCoverage}));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kAnalysis, kCodeCoverage}));
    Window dlg = 0;
    ASSERT_NO_FATAL_FAILURE(WaitDialog("Code Coverage", "no Code Coverage dialog", &dlg));
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd(command));

    Box at = WindowBox(run, dlg);
    std::vector<unsigned long> before = Pixels(at, kTitleX, kTitleY, kTitleW, kTitleH);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(Xdo("mousemove " + At(at, kCalcX, kCalcY) + " click 1"), 0);
    EXPECT_TRUE(WaitFor(run, [&] { return Pixels(at, kTitleX, kTitleY, kTitleW, kTitleH) != before; }))
        << "the title still shows no mean";

    // The modules in name order: crt0.asm, demo.c; demo.c's functions:
    // fill_table, main, square, sum_squares.
    ASSERT_EQ(Xdo("mousemove " + At(at, kListX, kModulesY + kRowH) + " click 1"), 0);
    ASSERT_EQ(Xdo("mousemove " + At(at, kListX, kFunctionsY + 2 * kRowH) + " click 1"), 0);
    ASSERT_TRUE(WaitFor(run, [&] { return EiLines().size() == 1; })) << "square not shown";
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("demo.c:square#") != std::string::npos; }))
        << Stdout(run);
}

// Analysis, Coverage on, a run to the end, Data Coverage and Calculate by
// clicks: the demo's global variables fill the result list.
TEST_F(CoverageE2e, DataCoverageAfterARunListsTheGlobals) {
    enum { kDataCoverage = 2 };
    constexpr int kRowsX = 210, kRowsY = 190, kRowsW = 160, kRowsH = 80;
    Window command = 0;
    ASSERT_NO_FATAL_FAILURE(StartDemo(&command));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kAnalysis, kCoverage}));
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd(command));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kAnalysis, kDataCoverage}));
    Window dlg = 0;
    ASSERT_NO_FATAL_FAILURE(WaitDialog("Data Coverage", "no Data Coverage dialog", &dlg));
    Box at = WindowBox(run, dlg);
    std::vector<unsigned long> before = Pixels(at, kRowsX, kRowsY, kRowsW, kRowsH);
    ASSERT_EQ(Xdo("mousemove " + At(at, kCalcX, kCalcY) + " click 1"), 0);
    EXPECT_TRUE(WaitFor(run, [&] { return Pixels(at, kRowsX, kRowsY, kRowsW, kRowsH) != before; }))
        << "no variables listed";
}

// Analysis, Profiling on, a run to the end, Profile Data and Calculate by
// clicks: the total shows, and the row of the most time shows its code.
TEST_F(CoverageE2e, ProfileDataAfterARunShowsTheTotalAndARowsCode) {
    enum { kProfiling = 4, kProfileData = 5 };
    constexpr int kTotalX = 10, kTotalY = 190, kTotalW = 180, kTotalH = 22, kRowsY = 262;
    Window command = 0;
    ASSERT_NO_FATAL_FAILURE(StartDemo(&command));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kAnalysis, kProfiling}));
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd(command));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kAnalysis, kProfileData}));
    Window dlg = 0;
    ASSERT_NO_FATAL_FAILURE(WaitDialog("Profile", "no profiling data dialog", &dlg));
    Box at = WindowBox(run, dlg);
    std::vector<unsigned long> before = Pixels(at, kTotalX, kTotalY, kTotalW, kTotalH);
    ASSERT_EQ(Xdo("mousemove " + At(at, kCalcX, kCalcY) + " click 1"), 0);
    EXPECT_TRUE(WaitFor(run, [&] { return Pixels(at, kTotalX, kTotalY, kTotalW, kTotalH) != before; }))
        << "no total shown";
    ASSERT_EQ(Xdo("mousemove " + At(at, kListX, kRowsY) + " click 1"), 0);
    EXPECT_TRUE(WaitFor(run, [&] { return EiLines().size() == 1; })) << ::testing::PrintToString(Record(run));
}

// Analysis, Function Profiling Setup: a double click moves the first
// function to the profiled list and OK profiles it; Function Profile Data
// then lists it, and a click on its row shows its code.
TEST_F(CoverageE2e, AFunctionChosenForProfilingIsListedInTheResults) {
    enum { kSetup = 6, kResults = 7 };
    constexpr int kNotProfiledY = 142, kResultsX = 300, kResultsY = 22;
    Window command = 0;
    ASSERT_NO_FATAL_FAILURE(StartDemo(&command));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kAnalysis, kSetup}));
    Window setup = 0;
    ASSERT_NO_FATAL_FAILURE(WaitDialog("Function Profiling Setup", "no set-up dialog", &setup));
    Box at = WindowBox(run, setup);
    ASSERT_EQ(Xdo("mousemove " + At(at, kListX, kNotProfiledY) + " click --repeat 2 --delay 80 1"), 0);
    ASSERT_EQ(Xdo("mousemove " + At(at, kCalcX, kCalcY) + " click 1"), 0);
    ASSERT_TRUE(WaitGone(run, "Function Profiling Setup")) << "OK left the dialog up";
    ASSERT_TRUE(ChooseMenuPath(run, command, {kAnalysis, kResults}));
    Window results = 0;
    ASSERT_NO_FATAL_FAILURE(WaitDialog("Function Profile Data", "no results dialog", &results));
    at = WindowBox(run, results);
    ASSERT_EQ(Xdo("mousemove " + At(at, kResultsX, kResultsY) + " click 1"), 0);
    EXPECT_TRUE(WaitFor(run, [&] { return EiLines().size() == 1; })) << ::testing::PrintToString(Record(run));
}

// Options, Update Interval: a new interval typed and OK; after File, Exit
// the settings file holds it with the periodic refresh on.
TEST_F(CoverageE2e, TheUpdateIntervalTypedIsStoredOnOk) {
    enum { kFile = 0, kOptions = 7, kUpdateInterval = 8 };
    constexpr int kFieldX = 100, kFieldY = 144, kOkX = 55, kOkY = 24;
    Window command = 0;
    ASSERT_NO_FATAL_FAILURE(StartDemo(&command));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kUpdateInterval}));
    Window dlg = 0;
    ASSERT_NO_FATAL_FAILURE(WaitDialog("Update Interval", "no Update Interval dialog", &dlg));
    Box at = WindowBox(run, dlg);
    ASSERT_EQ(Xdo("mousemove " + At(at, kFieldX, kFieldY) + " click 1 key End key --repeat 10 BackSpace type 7"), 0);
    ASSERT_EQ(Xdo("mousemove " + At(at, kOkX, kOkY) + " click 1"), 0);
    ASSERT_TRUE(WaitGone(run, "Update Interval")) << "OK left the dialog up";
    std::vector<Box> file = OpenMenu(run, command, kFile);
    ASSERT_FALSE(file.empty()) << "File did not open";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("bgnd_exec_update_interval: 7\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("bgnd_exec_update_disabled: FALSE\n"), std::string::npos) << ini;
}

}  // namespace
