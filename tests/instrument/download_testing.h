// Shared by the download tests: the register model of the build's register
// files, a fresh process record, window mode (WriteMsg lands in gMessages),
// Xprintf captured, a scratch directory for image files, the progress
// call-backs recorded, and the test clock of the progress estimate.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cmd/display/display.h"
#include "exec/process.h"
#include "value/se.h"
#include "loader/download.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "tests/loader/image_testing.h"

#include "instrument_testing.h"

// Progress call-backs as they came.
extern std::vector<std::pair<int, std::string>> gProgress;
void RecordProgress(int percent, const char *text);

struct DownloadTest : ::testing::Test {
    TestDir dir;
    CpuTarget savedCpu{};
    PrintCapture cap{};
    PrintHookFn savedHook = nullptr;
    void *savedHookData = nullptr;

    void SetUp() override
    {
        dir.enter("download");
        savedCpu = vacpu56k;
        InitSe();
        SetRes("qpkstartup_etc_dir", BuildDir().c_str());
        SetRes("cpu_type", "56301");
        SetRes("#dont_configure_on_download", "");
        InitCpuReg();
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        gMessages.clear();
        gProgress.clear();
        vfWindows = 1;
        savedHook = print_hook;
        savedHookData = print_hook_data;
        print_hook = print_hook_capture_output;
        print_hook_data = &cap;
    }
    void TearDown() override
    {
        print_hook = savedHook;
        print_hook_data = savedHookData;
        free(cap.text);
        dn_gettime = ts_gettime;
        dn_timeout = ts_timeout;
        vfWindows = 0;
        ClearProcesses();
        FreeCpuReg();
        DeleteRes("#dont_configure_on_download");
        DeleteRes("em_comm_downl_dll");
        DeleteRes("cpu_type");
        DeleteRes("qpkstartup_etc_dir");
        vacpu56k = savedCpu;
        InitSe();
        dir.leave();
    }
    // Xprintf text since the last call.
    std::string Printed()
    {
        std::string s = cap.text ? std::string(cap.text, (size_t)cap.length) : "";
        cap.length = 0;
        return s;
    }
};

inline ADRT P(uint32_t offset)
{
    return AdrtFMemSpaceOffset(1, offset);
}
