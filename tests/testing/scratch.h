// A scratch directory for tests that work with files: enter() makes a fresh
// directory under /tmp and makes it current, leave() goes back and removes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

struct TestDir {
    std::string old, dir;

    void enter(const std::string &tag)
    {
        char *cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        old = cwd;
        free(cwd);
        std::string tmpl = "/tmp/qpk_" + tag + "_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    void leave()
    {
        EXPECT_EQ(chdir(old.c_str()), 0);
        std::filesystem::remove_all(dir);
    }
};
