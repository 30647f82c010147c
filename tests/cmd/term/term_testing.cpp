/*
 * Runs the terminal back end against real files by pointing descriptors 0 and 1 at scratch files
 * for each test. Input rewrites the input file and reopens it as standard input, and Output
 * returns everything written since set-up. The real descriptors are duplicated first and put back
 * at the end.
 */
#include "term_testing.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/display/ww.h"
#include "cmd/display/wwterm.h"
#include "exec/process.h"
#include "value/se.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"

void TermTest::SetUp() {
    char tmpl[] = "/tmp/qpk_term_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    inPath = dir + "/in";
    outPath = dir + "/out";
    // Text still buffered belongs to the real output and must leave before descriptor 1 changes.
    fflush(stdout);
    savedIn = dup(0);
    savedOut = dup(1);
    Input("");
    int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    dup2(fd, 1);
    close(fd);
    InitSe();
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    v->flags = 0;
    v->asrt.count = 0;
    v->asrt.state = 1;
    WWTermReset();
    WWSetBackEnd(WWTermBackEnd());
    ASSERT_EQ(DspInit(), 0);
    vfWindows = 1;
}

void TermTest::TearDown() {
    SetOutput(nullptr, 0);
    SetRecord(nullptr, 0);
    SetLog(nullptr, 0);
    if (vfpPlayback)
        fclose(vfpPlayback);
    vfpPlayback = nullptr;
    vcStepPlayback = 0;
    DspFinish(0);
    vfWindows = 0;
    WWSetBackEnd(nullptr);
    // Flushed while descriptor 1 still points at the scratch file, so leftovers do not reach the
    // real output.
    fflush(stdout);
    dup2(savedIn, 0);
    dup2(savedOut, 1);
    close(savedIn);
    close(savedOut);
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0)
        ADD_FAILURE() << "scratch left: " << dir;
}

void TermTest::Input(const std::string &text) {
    {
        std::ofstream f(inPath, std::ios::trunc | std::ios::binary);
        f << text;
    }
    int fd = open(inPath.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    dup2(fd, 0);
    close(fd);
    // Standard input keeps its end-of-file mark across the change of descriptor; left set, it
    // could hide the new text.
    clearerr(stdin);
    WWTermReset();
}

std::string TermTest::Output() {
    fflush(stdout);
    return ReadFile(outPath);
}

std::string TermTest::File(const std::string &name, const std::string &text) {
    std::string path = dir + "/" + name;
    std::ofstream f(path, std::ios::trunc | std::ios::binary);
    f << text;
    return path;
}

std::string TermTest::ReadFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
