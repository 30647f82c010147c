// The fuzz targets' scratch folders and files: a process that made them
// leaves none behind when it exits, whatever they came to hold.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_scratch.h"

namespace fs = std::filesystem;

TEST(FuzzScratch, WhatAProcessMadeIsGoneWhenItExits) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(p[0]);
        char dir[] = "/tmp/qpk_fuzz_scratch_XXXXXX";
        char file[] = "/tmp/qpk_fuzz_scratch_file_XXXXXX";
        if (!fuzz_scratch_dir(dir) || fuzz_scratch_file(file) < 0)
            _exit(2);
        // A run leaves files and folders of its own in the folder.
        fs::create_directories(std::string(dir) + "/sub/deeper");
        std::ofstream(std::string(dir) + "/sub/deeper/f") << "x";
        std::ofstream(std::string(dir) + "/g") << "y";
        std::string names = std::string(dir) + "\n" + file + "\n";
        if (write(p[1], names.data(), names.size()) != (ssize_t)names.size())
            _exit(3);
        exit(0);
    }
    close(p[1]);
    std::string names;
    char buf[256];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0)
        names.append(buf, (size_t)n);
    close(p[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    size_t nl = names.find('\n');
    ASSERT_NE(nl, std::string::npos) << names;
    std::string dir = names.substr(0, nl), file = names.substr(nl + 1, names.size() - nl - 2);
    EXPECT_EQ(dir.rfind("/tmp/qpk_fuzz_scratch_", 0), 0u) << dir;
    EXPECT_FALSE(fs::exists(dir)) << dir;
    EXPECT_FALSE(fs::exists(file)) << file;
}
