// The fixture of the end-to-end tests of dialogs: qpk on the demo with its
// command window up, real pointer and keys through xdotool at points of a
// dialog's client area, and the command lines issued since the start.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace gui_e2e {

constexpr long kMapMs = 5000;

// A point in a dialog's client area (the resource file's coordinates).
struct At {
    int x, y;
};

class DialogE2e : public ::testing::Test {
protected:
    Session run;
    Window command = 0;
    size_t before = 0;
    // The debugger's arguments after the program file.
    virtual std::vector<std::string> Options() { return {"-tcfg", BuildDir() + "/sim56300.tcfg"}; }
    void SetUp() override {
        std::string why;
        std::vector<std::string> args{BuildDir() + "/demo.abs"};
        for (const std::string &o : Options())
            args.push_back(o);
        ASSERT_TRUE(Start(run, args, &why)) << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
        before = Record(run).size();
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    int Xdo(const std::string &args) {
        return std::system(("DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1").c_str());
    }
    std::string Point(Window w, At at) {
        Box b = WindowBox(run, w);
        return std::to_string(b.x + at.x) + " " + std::to_string(b.y + at.y);
    }
    // The dialog of the title once it is drawn; 0 when it does not come.
    Window Dialog(const std::string &title) {
        Window w = WaitWindow(run, title);
        if (w)
            WaitDrawn(run, w);
        return w;
    }
    void Press(Window w, At at) { ASSERT_EQ(Xdo("mousemove " + Point(w, at) + " click 1"), 0); }
    // Gives the dialog the keyboard focus (without a window manager the keys
    // go to the window that had it last), clicks into the field, selects its
    // text to the start and types over it.
    void TypeIn(Window w, At at, const std::string &text) {
        ASSERT_EQ(Xdo("windowfocus --sync " + std::to_string(w) + " mousemove " + Point(w, at) +
                      " click 1 key End shift+Home BackSpace type '" + text + "'"),
                  0);
    }
    // Waits until the program's output holds the text.
    bool OutputShows(const std::string &text) {
        return WaitFor(run, [&] { return Stdout(run).find(text) != std::string::npos; });
    }
    // Clicks into a field, empties it and types the text.
    void TypeInto(Window w, At at, const std::string &text) {
        ASSERT_EQ(Xdo("mousemove " + Point(w, at) + " click 1 key End key --repeat 80 BackSpace type '" + text + "'"),
                  0);
    }
    // The lines issued since the start-up.
    std::vector<std::string> Since() {
        std::vector<std::string> all = Record(run);
        return std::vector<std::string>(all.begin() + (long)std::min(before, all.size()), all.end());
    }
    // The lines issued since the start-up, once the wanted one is among them.
    std::vector<std::string> WaitLine(const std::string &line) {
        std::vector<std::string> got;
        WaitFor(run, [&] {
            got = Since();
            return std::find(got.begin(), got.end(), line) != got.end();
        });
        return got;
    }
};

}  // namespace gui_e2e
