// Fuzz target of the option-file reader: the input is the contents of the
// option file that the command line names, which may name itself or further
// files ("-f"). Every input must expand to a null-terminated vector of texts
// within the expansion's size bound, never crash, overrun, hang or leak.
// Reading the standard input ("-f -") is kept out: it would wait.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "cmd/optfile.h"

namespace {

std::string scratch; // working directory, holding the option files

void quiet(int, const char *) {}

// "-f-" and "-f -" would read the standard input: kept as ordinary words.
int no_stdin(char **arg, char **next) {
    if (!*arg)
        return 0;
    if (strcmp(*arg, "-f-") == 0)
        return 1;
    if (strcmp(*arg, "-f") == 0 && next && *next && strcmp(*next, "-") == 0)
        return 2;
    return 0;
}

bool set_up() {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/qpk_fuzz_optfile_XXXXXX";
    if (!mkdtemp(tmpl.data()))
        abort();
    scratch = tmpl;
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    });
    af_set_error_handler("fuzz", quiet);
    af_set_tool_callback(no_stdin);
    return true;
}

void write_file(const char *name, const uint8_t *data, size_t size) {
    FILE *fp = fopen(name, "wb");
    if (!fp || (size && fwrite(data, 1, size, fp) != size) || fclose(fp) != 0)
        abort();
}

// The scratch directory is the working directory during one input only:
// libFuzzer reads its corpus by relative names between inputs.
struct InScratch {
    int saved;
    InScratch() : saved(open(".", O_RDONLY | O_DIRECTORY)) {
        if (saved < 0 || chdir(scratch.c_str()) != 0)
            abort();
    }
    ~InScratch() {
        if (fchdir(saved) != 0)
            abort();
        close(saved);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = set_up();
    (void)ready;
    InScratch in;
    // The input is the file "o"; its second half also the file "p", so that
    // nested names find something.
    write_file("o", data, size);
    write_file("p", data + size / 2, size - size / 2);
    char prog[] = "prog", opt[] = "-f", name[] = "o";
    char *args[] = {prog, opt, name, nullptr};
    int argc = 3;
    char **argv = args;
    af_read_cmd_file(&argc, &argv);
    if (argc < 0 || argv[argc] != nullptr)
        abort();
    size_t bytes = 0;
    for (int i = 0; i < argc; i++) {
        if (!argv[i])
            abort();
        size_t len = strlen(argv[i]);
        if (len > AF_WORD_MAX)
            abort();
        bytes += len + 1 + sizeof(char *);
    }
    if (bytes > AF_EXPANSION_MAX)
        abort();
    if (argv != args) {
        for (int i = 0; i < argc; i++)
            free(argv[i]);
        free(argv);
    }
    return 0;
}
