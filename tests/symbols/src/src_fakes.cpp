// The display layer's source-window calls, recorded; and the fixture.
#include "tests/symbols/src/src_testing.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "cmd/display/display.h"
#include "cpu/cpu.h"
#include "expr/parser.h"
#include "support/output.h"
#include "symbols/symbld.h"
#include "symbols/symsrc.h"
#include "target/target.h"
#include "tests/testing/uerror.h"

namespace srcfake {
std::string window;
std::vector<std::string> calls;
int cols = 80;
int visible = 1;

void Reset()
{
    window.clear();
    calls.clear();
    cols = 80;
    visible = 1;
}
}  // namespace srcfake

void DspPrint(int w, const char *text, int)
{
    // Text for windows other than 0 is dropped, and a null text adds nothing.
    if (w == 0 && text)
        srcfake::window += text;
}

void DspWriteSrc(const char *text, long line, int more)
{
    srcfake::calls.push_back("src " + std::to_string(line) + " " + std::to_string(more) + " " + text);
}

void DspMarkTxt(const char *file, long line, ADRT, int, int)
{
    // A null file is recorded as "-", because a std::string must not be built from a null pointer.
    srcfake::calls.push_back("mark " + std::string(file ? file : "-") + " " + std::to_string(line));
}

void DspExposeTxt(const char *file, long line, ADRT, int fExplicit)
{
    srcfake::calls.push_back("expose " + std::string(file ? file : "-") + " " + std::to_string(line) + " " +
                             std::to_string(fExplicit));
}

void DspStatTxt(const char *text)
{
    // No blank is added here since the status text starts with its own: " File: m.c" becomes "stat
    // File: m.c".
    srcfake::calls.push_back(std::string("stat") + text);
}

int DspSrcCols(void)
{
    return srcfake::cols;
}

int fDspVisible(long, const char *, const SymModule *, ADRT)
{
    return srcfake::visible;
}

namespace {

// Collects everything printed between two calls of Output(), which takes the text and starts
// afresh.
PrintCapture vcap;

const char *Capture(const char *text, void *)
{
    return print_hook_capture_output(text, &vcap);
}

}  // namespace

void SrcTest::SetUp()
{
    // Hooked in first, so that whatever the set-up below prints is caught and then dropped by the
    // closing Output().
    print_hook = Capture;
    // The program's own module names the memory spaces.
    load_target_dependent_stuff(TDP56K_MODULE);
    if (!vrgPr)
        InitProcessTable(2);
    v = vrgPr[0];
    const char *tmp = getenv("TMPDIR");
    // An unset TMPDIR is told apart from an empty one, so TearDown can unset it again instead of
    // leaving it empty.
    hadTmp = tmp != nullptr;
    savedTmp = tmp ? tmp : "";
    dir.enter("src");
    setenv("TMPDIR", dir.dir.c_str(), 1);
    ResetSrcSearchPath();
    srcfake::Reset();
    vfWindows = 0;
    vfWinUpdate = 0;
    o_symbols = 1;
    o_mixedasm = 1;
    Output();
}

void SrcTest::TearDown()
{
    ClearProcesses();
    sym_InitLabelFAdrHashtable(v);
    ResetSrcSearchPath();
    vfWindows = 0;
    vfWinUpdate = 0;
    o_symbols = 0;
    if (hadTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    dir.leave();
    unload_target_dependent_stuff();
    // Unhooked only after the clean-up calls, so their text still lands in the capture; the last
    // Output() then frees it.
    print_hook = nullptr;
    Output();
}

std::string SrcTest::Output()
{
    std::string s = vcap.text ? std::string(vcap.text, (size_t)vcap.length) : "";
    free(vcap.text);
    // The record is emptied after the free, so the next capture cannot go on writing to the
    // released buffer.
    vcap = PrintCapture{};
    return s;
}

std::string SrcTest::Error(const std::function<void()> &f)
{
    return UErrorText(f);
}

void SrcTest::Write(const std::string &path, const std::string &text)
{
    std::filesystem::path p = std::filesystem::path(dir.dir) / path;
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps CRLF and a missing final newline as given. The temporary stream closes at
    // the end of the statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary) << text;
}

void SrcTest::Build()
{
    b.build(v);
    // An hour ahead, so that sources a test writes before or after this call do not count as newer
    // than the program.
    v->timeFile = (uint32_t)time(nullptr) + 3600;
}
