// Shared pieces of the DSP563xx decoder tests: an instruction image read
// through the word-read call-back (counting the reads), and an integer
// call-back that writes numbers the way the disassembler front end does
// (-9 to 9 as one digit, otherwise "$" and lower-case hexadecimal, "$-" for
// negative values).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "target/dis563xx.h"

namespace dis563xx_test {

struct Image {
    uint32_t words[2];
    int reads[2];
    int badReads; // calls with an index other than 0 or 1
};

inline Image g_image;

inline uint32_t get_word(DiAddrT *, int index) {
    if (index < 0 || index > 1) {
        g_image.badReads++;
        return 0;
    }
    g_image.reads[index]++;
    return g_image.words[index];
}

inline int repr_int(DiAddrT *, DiAddrT *operand, char *text, int len) {
    uint32_t low = 0;
    for (int i = 4; i < 8; i++)
        low = (low << 8) | operand->dvOffset.b[i];
    bool negative = operand->dvOffset.b[0] == 0xFF;
    int64_t n = static_cast<int32_t>(low);
    if (negative) n = -n;
    snprintf(text, static_cast<size_t>(len), "%s%s%llx", n <= -10 || n >= 10 ? "$" : "",
             negative ? "-" : "", static_cast<long long>(n));
    return 1;
}

// Instrument address of a P-memory word.
inline DiAddrT p_address(uint32_t pc) {
    DiAddrT a{};
    a.dnMemSpace = 1;
    for (int i = 7; i >= 4; i--, pc >>= 8)
        a.dvOffset.b[i] = static_cast<uint8_t>(pc);
    return a;
}

struct Result {
    int len;
    std::string text;
    int reads[2];
    int badReads;
};

inline Result decode(uint32_t pc, uint32_t w0, uint32_t w1, DisReprIntFn reprInt = repr_int,
                     int size = 256) {
    g_image = Image{{w0, w1}, {0, 0}, 0};
    DiAddrT a = p_address(pc);
    char text[256];
    if (size > 256) size = 256;
    int len = disassemble_dsp563xx(text, size, &a, 24, get_word, reprInt, 0);
    return Result{len, text, {g_image.reads[0], g_image.reads[1]}, g_image.badReads};
}

} // namespace dis563xx_test
