// Fixture of the modulo and number-format tests: the DSP56xxx CPU record and
// the basic-type entries restored around every test, and captured output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "value/se.h"
#include "support/output.h"
#include "target/target.h"
#include "testing/uerror.h"

class ArithTest : public ::testing::Test {
protected:
    CpuTarget savedCpu;
    PrintCapture capture{};
    void SetUp() override
    {
        savedCpu = vacpu56k;
        InitSe();
        print_hook = print_hook_capture_output;
        print_hook_data = &capture;
    }
    void TearDown() override
    {
        print_hook = nullptr;
        print_hook_data = nullptr;
        free(capture.text);
        vacpu56k = savedCpu;
        InitSe();
    }
    // Output since the last call.
    std::string Output()
    {
        std::string s = capture.text ? std::string(capture.text, (size_t)capture.length) : "";
        free(capture.text);
        capture = PrintCapture{};
        return s;
    }
};
