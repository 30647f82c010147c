// DSP563xx decoder over every possible first instruction word (with a fixed
// second word): no crash, each word read at most once, a one-word result
// never reads the second word, a two-word result reads it, the length is
// 0, 1 or 2 and the text is terminated inside the buffer. Sixteen shards so
// that the test runner can spread them.
#include <gtest/gtest.h>

#include <cstring>

#include "target/dis563xx.h"
#include "tests/target/test_dis563xx.h"

namespace {

class Dis563xxSweep : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Dis563xxSweep, EveryFirstWordDecodesSafely) {
    using dis563xx_test::g_image;
    const uint32_t first = GetParam() << 20;
    DiAddrT a = dis563xx_test::p_address(0x000400);
    char text[64];
    int failures = 0;
    for (uint32_t w = first; w < first + (1u << 20) && failures < 10; w++) {
        g_image = {{w, 0x000100}, {0, 0}, 0};
        text[sizeof text - 1] = 'x';
        int len = disassemble_dsp563xx(text, sizeof text - 1, &a, 24, dis563xx_test::get_word,
                                       dis563xx_test::repr_int, 0);
        bool ok = len >= 0 && len <= 2 && g_image.badReads == 0 && g_image.reads[0] == 1 &&
                  g_image.reads[1] <= 1 && (len != 1 || g_image.reads[1] == 0) &&
                  (len != 2 || g_image.reads[1] == 1) && text[sizeof text - 1] == 'x' &&
                  memchr(text, 0, sizeof text - 1) != nullptr && (len != 0 || text[0] == 0) &&
                  (len == 0 || text[0] != 0);
        if (!ok) {
            ADD_FAILURE() << std::hex << "word $" << w << ": length " << len << ", reads "
                          << g_image.reads[0] << "/" << g_image.reads[1];
            failures++;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, Dis563xxSweep, ::testing::Range(0u, 16u));

} // namespace
