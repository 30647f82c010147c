// Shared pieces of the start-up tests: a scratch directory that is the
// working directory while it lives, argument vectors built from words, and
// the record of the faked log services.
#pragma once

#include <string>
#include <vector>

// A fresh directory under /tmp, entered on construction; the previous
// working directory comes back and the directory is removed afterwards.
struct ScratchDir {
    std::string path;
    std::string previous;
    ScratchDir();
    ~ScratchDir();
    // Writes text to name inside the directory; returns the full name.
    std::string write(const std::string &name, const std::string &text) const;
};

// An argument vector of heap copies, null-terminated, released on exit.
struct Args {
    std::vector<char *> v;
    explicit Args(std::initializer_list<const char *> words);
    ~Args();
    int argc() const { return (int)v.size() - 1; }
    char **argv() { return v.data(); }
};

// The calls of the faked SetRecord, SetOutput and SetLog ("record file 1").
extern std::vector<std::string> fakeLogCalls;
// Calls of the faked reload of the target-dependent module.
extern int fakeReloads;

// The settings store emptied and the program directory set to the build
// directory (where the program and its files are).
void ResetStartupState();
std::string BuildDir();
