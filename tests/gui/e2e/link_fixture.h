// The fixture of the end-to-end tests that give qpk the test instrument
// library (linkdi/): the simulator behind a link that answers only at the
// addresses a test names, reporting as many CPUs as it asks for, and
// logging each connection attempt, CPU switch and direct command to a file
// of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace gui_e2e {

class LinkE2e : public DialogE2e {
protected:
    std::string tcfg, log;
    void SetUp() override {}  // each test starts qpk with its own link
    void TearDown() override {
        DialogE2e::TearDown();
        for (const std::string &f : {tcfg, log})
            if (!f.empty())
                std::remove(f.c_str());
        unsetenv("QPK_LINKDI_HOST");
        unsetenv("QPK_LINKDI_CPUS");
        unsetenv("QPK_LINKDI_LOG");
    }
    // Starts qpk on the demo with the library; hosts "" lets every link
    // connect, cpus "" leaves the simulator's one CPU. The settings file
    // ini (when not empty) and the extra arguments come after the program.
    void Launch(const std::string &hosts, const std::string &cpus, const std::string &ini,
                const std::vector<std::string> &extra = {}) {
        // Not in the build directory: the start-up dialog would list it
        // while other tests pick from that list.
        std::string stem = "/tmp/qpk_e2e_link_" + std::to_string(getpid());
        tcfg = stem + ".tcfg";
        log = stem + ".log";
        std::remove(log.c_str());
        std::ofstream(tcfg) << "debug_instrument_module: " << QPK_E2E_LINKDI << "\n";
        if (hosts.empty())
            unsetenv("QPK_LINKDI_HOST");
        else
            setenv("QPK_LINKDI_HOST", hosts.c_str(), 1);
        if (cpus.empty())
            unsetenv("QPK_LINKDI_CPUS");
        else
            setenv("QPK_LINKDI_CPUS", cpus.c_str(), 1);
        // Absolute: qpk changes its directory when it loads the program.
        setenv("QPK_LINKDI_LOG", log.c_str(), 1);
        run.iniText = ini;
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", tcfg};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string why;
        ASSERT_TRUE(Start(run, args, &why)) << why;
    }
    // The library's log lines that begin with the kind ("tcpip ", "cpu ",
    // "direct "; all of them for "").
    std::vector<std::string> LinkLog(const std::string &kind = "") {
        std::istringstream in(ReadFile(log));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kind, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // Those lines once one of them is the line (as they stand at the
    // deadline else).
    std::vector<std::string> WaitLog(const std::string &kind, const std::string &line) {
        std::vector<std::string> got;
        WaitFor(run, [&] {
            got = LinkLog(kind);
            return std::find(got.begin(), got.end(), line) != got.end();
        });
        return got;
    }
    static std::string Joined(const std::vector<std::string> &lines) {
        std::string all;
        for (const std::string &l : lines)
            all += l + "\n";
        return all;
    }
    // Answers a question box with its second button, Yes where No is the
    // default: the arrow key moves the keyboard focus to it and the space
    // bar presses it.
    void PressSecondButton(Window box) {
        Box b = WindowBox(run, box);
        ASSERT_TRUE(MovePointer(run, b.x + b.width / 2, b.y + b.height / 2));
        ASSERT_EQ(Xdo("key Right key space"), 0);
    }
    // Chooses Exit, the last entry of the File menu, and waits for the end.
    void ExitFromFileMenu() {
        std::vector<Box> menu = OpenMenu(run, command, 0);
        ASSERT_FALSE(menu.empty());
        ASSERT_TRUE(Click(run, menu.back()));
        ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    }
};

}  // namespace gui_e2e
