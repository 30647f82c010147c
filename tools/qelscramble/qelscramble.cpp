// qelscramble [-u] input output: writes input scrambled after its marker
// line (unscrambled with -u). Fails when the input has no marker among its
// leading comment lines, so that a fixture is never written in the clear by
// mistake.
#include <cstdio>
#include <cstring>
#include <vector>

#include "plot/qel_scramble.h"

int main(int argc, char **argv)
{
    int unscramble = argc == 4 && strcmp(argv[1], "-u") == 0;
    if (argc != 3 + unscramble) {
        fprintf(stderr, "usage: qelscramble [-u] input output\n");
        return 2;
    }
    const char *in_name = argv[1 + unscramble], *out_name = argv[2 + unscramble];
    FILE *in = fopen(in_name, "rb");
    if (!in) {
        perror(in_name);
        return 1;
    }
    std::vector<char> text;
    char piece[4096];
    size_t n;
    while ((n = fread(piece, 1, sizeof piece, in)) > 0)
        text.insert(text.end(), piece, piece + n);
    fclose(in);
    text.push_back('\0');
    if (!qel_scramble_text(text.data(), (int)text.size() - 1, unscramble)) {
        fprintf(stderr, "%s: no \"// binary<n>,<seed>\" marker line\n", in_name);
        return 1;
    }
    FILE *out = fopen(out_name, "wb");
    if (!out || fwrite(text.data(), 1, text.size() - 1, out) != text.size() - 1 || fclose(out)) {
        perror(out_name);
        return 1;
    }
    return 0;
}
