// Test helpers for the IEEE-695 reader and loader: a written file opened as
// the current process record's absolute file, and captured command output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "exec/process.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "support/output.h"
#include "tools/ieee695/i3w.h"

// The bytes as the absolute file of a process record made current for the
// test's lifetime.
class IeeeFile {
public:
    explicit IeeeFile(const I3wBytes &bytes)
    {
        prr_ = std::make_unique<PRR>();
        fp_ = tmpfile();
        if (fp_) {
            fwrite(bytes.data(), 1, bytes.size(), fp_);
            rewind(fp_);
        }
        prr_->fpAbs = fp_;
        saved_ = v;
        v = prr_.get();
        ieee_rd_init(0);
    }
    // An already open stream (the test keeps no ownership).
    explicit IeeeFile(FILE *fp, bool own) : fp_(own ? fp : nullptr)
    {
        prr_ = std::make_unique<PRR>();
        prr_->fpAbs = fp;
        saved_ = v;
        v = prr_.get();
        ieee_rd_init(0);
    }
    ~IeeeFile()
    {
        ieee_rd_init(0);
        v = saved_;
        if (fp_)
            fclose(fp_);
    }
    IeeeFile(const IeeeFile &) = delete;
    IeeeFile &operator=(const IeeeFile &) = delete;
    PRR *prr() { return prr_.get(); }

private:
    std::unique_ptr<PRR> prr_;
    FILE *fp_ = nullptr;
    PRR *saved_ = nullptr;
};

// Collects everything written through Xprintf while it lives.
class OutputCapture {
public:
    OutputCapture()
    {
        savedFn_ = print_hook;
        savedData_ = print_hook_data;
        print_hook = print_hook_capture_output;
        print_hook_data = &cap_;
    }
    ~OutputCapture()
    {
        print_hook = savedFn_;
        print_hook_data = savedData_;
        free(cap_.text);
    }
    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;
    std::string text() const { return cap_.text ? std::string(cap_.text, (size_t)cap_.length) : std::string(); }
    void clear()
    {
        cap_.length = 0;
        if (cap_.text)
            cap_.text[0] = 0;
    }

private:
    PrintCapture cap_{};
    PrintHookFn savedFn_;
    void *savedData_;
};

// The current record's error or warning message.
inline std::string IeeeMessage()
{
    char buf[IEEE_ERRMSG_SIZE];
    return ieee_error(buf);
}
