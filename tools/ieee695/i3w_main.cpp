// ieee695w: writes IEEE-695 fixture files.
//
//   ieee695w least <out>              the worked least file
//   ieee695w build <description> <out>  a file from a text description
//   ieee695w case <name> <out>        one malformed file (see "list")
//   ieee695w list                     the malformed cases and their messages
//   ieee695w seeds <dir>              the loader's fuzz seeds, as <dir>/<name>.abs
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/ieee695/i3w.h"

// Command-line front end that picks one action from the first argument and writes its result
// through Save. An action runs only when the argument count matches exactly; anything else prints
// the usage text. The exit status is 0 on success, 1 when reading, parsing, lookup or writing
// fails, and 2 for wrong usage. Both build and seeds parse a description into a fresh program
// before encoding it, while case writes its stored bytes as they are.
static int Usage()
{
    fprintf(stderr,
            "usage: ieee695w least <out>\n"
            "       ieee695w build <description> <out>\n"
            "       ieee695w case <name> <out>\n"
            "       ieee695w list\n"
            "       ieee695w seeds <dir>\n");
    return 2;
}

static int Save(const char *path, const I3wBytes &bytes)
{
    // The result doubles as the exit status, so main can return it directly.
    if (!i3w_save(path, bytes)) {
        fprintf(stderr, "ieee695w: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return Usage();
    const char *cmd = argv[1];
    if (!strcmp(cmd, "least") && argc == 3)
        return Save(argv[2], i3w_write(i3w_least_program()));
    if (!strcmp(cmd, "list") && argc == 2) {
        for (const I3wCase &c : i3w_cases())
            printf("%-10s %s\n", c.name, c.message);
        return 0;
    }
    if (!strcmp(cmd, "case") && argc == 4) {
        // The vector returned by i3w_cases lives until the loop ends, so c is still valid while
        // its bytes are saved.
        for (const I3wCase &c : i3w_cases())
            if (!strcmp(c.name, argv[2]))
                return Save(argv[3], c.bytes);
        fprintf(stderr, "ieee695w: no case %s\n", argv[2]);
        return 1;
    }
    if (!strcmp(cmd, "seeds") && argc == 3) {
        for (const I3wSeed &seed : i3w_seeds()) {
            I3wProgram program;
            std::string err;
            // The first seed that fails to parse or save ends the run; files written for earlier
            // seeds stay in place.
            if (!i3w_parse_description(seed.description, program, err)) {
                fprintf(stderr, "ieee695w: seed %s: %s\n", seed.name, err.c_str());
                return 1;
            }
            std::string out = std::string(argv[2]) + "/" + seed.name + ".abs";
            if (Save(out.c_str(), i3w_write(program)) != 0)
                return 1;
        }
        return 0;
    }
    if (!strcmp(cmd, "build") && argc == 4) {
        std::ifstream in(argv[2]);
        if (!in) {
            fprintf(stderr, "ieee695w: cannot read %s\n", argv[2]);
            return 1;
        }
        // The whole file is read first, because the parser takes one string and counts the lines
        // itself.
        std::stringstream text;
        text << in.rdbuf();
        I3wProgram program;
        std::string err;
        if (!i3w_parse_description(text.str(), program, err)) {
            fprintf(stderr, "ieee695w: %s: %s\n", argv[2], err.c_str());
            return 1;
        }
        return Save(argv[3], i3w_write(program));
    }
    return Usage();
}
