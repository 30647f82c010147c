// DSP563xx decoder output pinned whole: for every possible first word (the
// second word and the instruction's address derived from it) a digest of
// the length and text, in four ways of calling it: numbers written by the
// front end's rule, by the decoder itself (no integer call-back), by a
// call-back that shows the space id and all eight operand bytes, and by one
// that declines every other number into a buffer of varying size. The
// digests were taken from the decoder as it was when its text was checked
// form by form (test_dis563xx.cpp); a change to the decoder that is meant to
// leave its text alone must leave them alone. A change that is meant to
// alter the text updates them (the failure shows the new digest). Sixteen
// shards so that the test runner can spread them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "target/dis563xx.h"
#include "tests/target/test_dis563xx.h"

namespace {

uint32_t g_words[2];

uint32_t get_word(DiAddrT *, int index) {
    return g_words[index & 1];
}

int show_operand(DiAddrT *, DiAddrT *operand, char *text, int len) {
    const uint8_t *b = operand->dvOffset.b;
    snprintf(text, static_cast<size_t>(len), "<%u:%02x%02x%02x%02x%02x%02x%02x%02x>",
             operand->dnMemSpace, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    return 1;
}

int odd_only(DiAddrT *instr, DiAddrT *operand, char *text, int len) {
    if ((operand->dvOffset.b[7] & 1) == 0) return 0;
    return dis563xx_test::repr_int(instr, operand, text, len);
}

struct Way {
    DisReprIntFn reprInt;
    bool shortBuffer; // size 1 to 48 by the word, else 256
};

const Way kWays[] = {
    {dis563xx_test::repr_int, false},
    {nullptr, false},
    {show_operand, false},
    {odd_only, true},
};
constexpr int kNways = sizeof kWays / sizeof kWays[0];

// Digest per shard (first words shard << 20 and up) and way.
const uint64_t kDigests[16][kNways] = {
    {0x70b6e7fd048b503bull, 0x34a7f68403611761ull, 0x02e3742954291dffull, 0x17b4bbde69c4f785ull},
    {0xbcae2097a6248e45ull, 0x860825de797c163bull, 0xe87650987659cbefull, 0x52f02d67c4c25013ull},
    {0x8b1d10e63c54d0bcull, 0x14592afb818ec638ull, 0x3f4d4e6da928e8e0ull, 0x694a051e5295e421ull},
    {0x7a4ccc35b8b9bc83ull, 0x4bc4a3185a061d03ull, 0x5f1817471db5b343ull, 0x0551ce5da72ca718ull},
    {0xd4f369d3f89f8238ull, 0x9f38038fc89ddf2cull, 0x8f01e98cd1eb407cull, 0x8eb556066c7b4c09ull},
    {0x3afee9b46afb0648ull, 0xf808e260517b9960ull, 0x90c021741fea921full, 0xbfc0879bfbe253f6ull},
    {0xa4c53d12a640c09full, 0xd0baf2392bb79951ull, 0xb64c5c835506f489ull, 0xe9cef1380e7b2e65ull},
    {0xb0e59b00f0ce7c52ull, 0xa48195a08e93a23eull, 0xbaede3d25916cb73ull, 0x421408a0c690a96full},
    {0xce4583b3d9fe1a23ull, 0xce4583b3d9fe1a23ull, 0xce4583b3d9fe1a23ull, 0xa3a6bc3ee279d950ull},
    {0xa88658e1e3187d83ull, 0xa88658e1e3187d83ull, 0xa88658e1e3187d83ull, 0x678474653f2ef178ull},
    {0x09919850f33e9283ull, 0x09919850f33e9283ull, 0x09919850f33e9283ull, 0x145d6e4f0b46486dull},
    {0xaadce3796d1740e3ull, 0xaadce3796d1740e3ull, 0xaadce3796d1740e3ull, 0xfa1640d05fbed671ull},
    {0x4d55593589088453ull, 0x4d55593589088453ull, 0x4d55593589088453ull, 0x9e568adc22f49ca3ull},
    {0x562301745902cd43ull, 0x562301745902cd43ull, 0x562301745902cd43ull, 0x6a812d2264ae9164ull},
    {0xb16766edcaae6fb3ull, 0xb16766edcaae6fb3ull, 0xb16766edcaae6fb3ull, 0xda03a5aa31765b53ull},
    {0x463265a9c06e9693ull, 0x463265a9c06e9693ull, 0x463265a9c06e9693ull, 0xa00781cc812f6066ull},
};

// FNV-1a over the length and the text with its terminator.
uint64_t mix(uint64_t h, uint8_t byte) {
    return (h ^ byte) * 1099511628211ull;
}

uint64_t digest(uint32_t first, const Way &way) {
    uint64_t h = 1469598103934665603ull;
    char text[256];
    for (uint32_t w = first; w < first + (1u << 20); w++) {
        uint32_t x = w * 2654435761u;
        g_words[0] = w;
        g_words[1] = (x ^ (x >> 13)) & 0xFFFFFF;
        DiAddrT a = dis563xx_test::p_address((x >> 7) & 0xFFFFFF);
        int size = way.shortBuffer ? 1 + static_cast<int>(w % 48) : static_cast<int>(sizeof text);
        int len = disassemble_dsp563xx(text, size, &a, 24, get_word, way.reprInt, 0);
        h = mix(h, static_cast<uint8_t>(len));
        for (const char *p = text; *p; p++)
            h = mix(h, static_cast<uint8_t>(*p));
        h = mix(h, 0);
    }
    return h;
}

class Dis563xxGolden : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Dis563xxGolden, EveryFirstWordDecodesToThePinnedText) {
    uint32_t shard = GetParam();
    for (int i = 0; i < kNways; i++) {
        uint64_t h = digest(shard << 20, kWays[i]);
        EXPECT_EQ(h, kDigests[shard][i]) << "way " << i << ": digest 0x" << std::hex << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, Dis563xxGolden, ::testing::Range(0u, 16u));

} // namespace
