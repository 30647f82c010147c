// Fakes of the start-up tests and the shared fixtures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "cmd/startup/startup_testing.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/path.h"
#include "support/res.h"
#include "symbols/symsrc.h"

// Stands in for the log services and the module reload, and gives the start-up tests their shared
// fixtures. Each faked log call appends one line of text to a shared vector and the faked reload
// bumps a counter, so a test can compare what start-up asked for. ResetStartupState clears the
// vector but not the counter, so a test that checks the counter zeroes it itself.
std::vector<std::string> fakeLogCalls;
int fakeReloads;

void SetRecord(const char *name, int16_t flush) {
    fakeLogCalls.push_back(std::string("record ") + (name ? name : "(null)") + " " + std::to_string(flush));
}
void SetOutput(const char *name, int16_t flush) {
    fakeLogCalls.push_back(std::string("output ") + (name ? name : "(null)") + " " + std::to_string(flush));
}
void SetLog(const char *name, int16_t flush) {
    fakeLogCalls.push_back(std::string("log ") + (name ? name : "(null)") + " " + std::to_string(flush));
}

// The module is not loaded in these tests.
const char *reload_target_dependent_stuff(const char *name) {
    fakeReloads++;
    return name;
}

ScratchDir::ScratchDir() {
    char tmpl[] = "/tmp/qpk_startup_XXXXXX";
    path = mkdtemp(tmpl) ? tmpl : "/tmp";
    previous = std::filesystem::current_path().string();
    if (chdir(path.c_str()) != 0)
        perror("chdir");
}

ScratchDir::~ScratchDir() {
    // The directory is left before it is removed; the error_code overload keeps remove_all from
    // throwing.
    if (chdir(previous.c_str()) != 0)
        perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string ScratchDir::write(const std::string &name, const std::string &text) const {
    std::string full = path + "/" + name;
    FILE *fp = fopen(full.c_str(), "wb");
    if (fp) {
        fwrite(text.data(), 1, text.size(), fp);
        fclose(fp);
    }
    return full;
}

Args::Args(std::initializer_list<const char *> words) {
    for (const char *w : words)
        v.push_back(strdup(w));
    // Ends the vector as main's argv ends; argc() leaves this entry out.
    v.push_back(nullptr);
}

Args::~Args() {
    for (char *p : v)
        free(p);
}

std::string BuildDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    return dir ? dir : ".";
}

void ResetStartupState() {
    DeleteAllRes();
    InitRes();
    fakeLogCalls.clear();
    ResetSrcSearchPath();
    std::string program = BuildDir() + "/qpk";
    // Called for its effect: a later relpath without names returns this program's directory.
    relpath(program.c_str(), nullptr, nullptr);
}
