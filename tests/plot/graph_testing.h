// Graph-window tests: a scratch directory for script files, the command
// output captured, the toolkit's recording back end fresh, and every graph
// window closed at the end (so the sanitizer sees what a window leaks).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "exec/process.h"
#include "value/se.h"
#include "gui/analysis/sgw.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "plot/qel_graph.h"
#include "plot/qel_warn.h"
#include "support/output.h"
#include "tests/testing/scratch.h"

class GraphTest : public ::testing::Test {
protected:
    TestDir dir;
    std::string out;
    PrintHookFn savedHook = nullptr;
    void *savedData = nullptr;

    static const char *Capture(const char *text, void *data)
    {
        static_cast<std::string *>(data)->append(text);
        return text;
    }
    void SetUp() override
    {
        dir.enter("graph");
        // Number arguments are evaluated by the debugger's evaluator.
        InitSe();
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        xvt_test_reset(false);
        savedHook = print_hook;
        savedData = print_hook_data;
        print_hook = Capture;
        print_hook_data = &out;
        qel_clear_warnings();
        qel_graph_window_set_debug_mode("0");
    }
    void TearDown() override
    {
        for (const char *name : {"g", "a", "b", "c"})
            sgw_close_window(name);
        Pump();
        qel_graph_window_set_debug_mode("0");
        qel_clear_warnings();
        print_hook = savedHook;
        print_hook_data = savedData;
        dir.leave();
    }

    static void Write(const char *name, const std::string &text)
    {
        std::ofstream(name) << text;
    }
    static void Pump() { xvt_app_process_pending_events(); }
    // The record of an open window; none (and no window made) otherwise.
    static graph_win_data *Open(const char *name)
    {
        return xvt_test_find_window(name) ? sgw_get_window(name, nullptr) : nullptr;
    }
    // "graph" with the texts as the command hands them on.
    static int Graph(const char *window, const char *script, std::vector<std::string> args = {})
    {
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        return qel_graph_window_set(window, script, argv.data(), (int)argv.size());
    }
    static int GraphM(const char *window, const char *script, int flag,
                      std::vector<std::string> args = {})
    {
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        return qel_graph_window_set_screen_script(window, script, argv.data(), (int)argv.size(),
                                                  flag);
    }
};
