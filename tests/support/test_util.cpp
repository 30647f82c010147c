// Small helpers: allocation, power, file age and size, comparisons under the
// search-case mode, bounded copies, field helpers and SbFAlloc's error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "cmd/cmd.h"
#include "support/error.h"
#include "support/output.h"
#include "support/util.h"

namespace {

TEST(Util, ArrayAllocZeroesAndRefusesNegativeArguments)
{
    auto *a = static_cast<unsigned char *>(array_alloc(10, 20));
    ASSERT_NE(a, nullptr);
    // Ten elements of 20 bytes make 200 bytes, and each must be zero.
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(a[i], 0);
    array_free(a);

    EXPECT_EQ(array_alloc(-1, 4), nullptr);
    EXPECT_EQ(array_alloc(4, (int16_t)0x8000), nullptr); // negative as 16 bits
    EXPECT_EQ(array_alloc(4, -1), nullptr);

    // array_halloc takes the element size through a pointer: 3 elements of 8 give 24 zero bytes. A
    // size of 0xFFFF reads as -1 in 16 bits and is refused, as is a null pointer.
    int16_t size = 8;
    auto *h = static_cast<unsigned char *>(array_halloc(3, &size));
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 24; i++)
        ASSERT_EQ(h[i], 0);
    array_hfree(h);
    size = (int16_t)0xFFFF;
    EXPECT_EQ(array_halloc(3, &size), nullptr);
    EXPECT_EQ(array_halloc(3, nullptr), nullptr);
    array_free(nullptr);
}

// Only the low 16 bits of the exponent count, read as signed: 65536 becomes 0 and gives 1, 65537
// becomes 1 and gives 2. With a negative exponent the nonzero bases here give 1 and base 0 gives
// 0, while 0^0 is 1.
TEST(Util, Power)
{
    struct Case {
        int base, exponent;
        uint32_t want;
    } cases[] = {
        {2, 10, 1024},   {2, 0, 1},         {0, 0, 1},     {2, -3, 1},
        {2, 65536, 1},   {0, 5, 0},         {0, -3, 0},    {1, 1000000, 1},
        {1, -5, 1},      {2, 65537, 2},     {3, 4, 81},    {-2, 3, 0xFFFFFFF8u},
        {2, 32, 0},      {10, 10, 1410065408u}, // wraps at 32 bits
        {2, 0x18000, 1}, // low 16 bits 0x8000 are negative
        {7, 0x7FFF0001, 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(power(c.base, c.exponent), c.want) << c.base << "^" << c.exponent;
}

TEST(Util, FileAgeAndSize)
{
    // mkstemp writes the final name over the X's, so this has to be a writable array.
    char path[] = "/tmp/qpk_util_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "0123456789abc", 13), 13);
    close(fd);
    // The first entry is the access time, the second the modification time. They differ so that
    // the result shows which one AgeFSb reads.
    struct timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimes(path, times), 0);

    EXPECT_EQ(AgeFSb(path), 1234567890L);
    EXPECT_EQ(CblFSb(path), 13L);
    unlink(path);
    // A missing file and a null path both answer -1.
    EXPECT_EQ(AgeFSb(path), -1L);
    EXPECT_EQ(CblFSb(path), -1L);
    EXPECT_EQ(AgeFSb(nullptr), -1L);
    EXPECT_EQ(CblFSb(nullptr), -1L);
}

// Sets the search-case mode for one test and puts the old one back.
class UtilCaseMode : public ::testing::Test {
protected:
    // Taken when the fixture is built, before the test body changes the global. The destructor
    // also runs after a failed ASSERT, so the mode cannot leak into other tests.
    unsigned char saved_ = vcaseMod;
    ~UtilCaseMode() override { vcaseMod = saved_; }
};

// One comparison: mode goes into vcaseMod, where 0x20 folds and 0x00 compares exactly. A want of 1
// means a match, the reverse of strcmp.
struct CmpCase {
    unsigned char mode;
    const char *a, *b;
    int want;
};

// Folding ORs bytes with 0x20, so 'A' (0x41) meets 'a' (0x61) and 0x01 meets '!' (0x21). The
// terminator 0 turns into 0x20 as well, which is why "abc" matches "abc " in that mode, while the
// swapped pair is expected to differ.
TEST_F(UtilCaseMode, FSbCmp)
{
    const CmpCase cases[] = {
        {0x20, "ABC", "abc", 1},
        {0x00, "ABC", "abc", 0},
        {0x00, "abc", "abc", 1},
        {0x00, "", "", 1},
        {0x00, "abc", "abd", 0},
        {0x00, "abc", "ab", 0},
        {0x00, "ab", "abc", 0},
        // The first text's end, folded, matches a blank in the second.
        {0x20, "abc", "abc ", 1},
        {0x20, "abc ", "abc", 0},
        {0x00, "abc", "abc ", 0},
        {0x20, "", " ", 1},
        {0x20, "abc", "abc x", 1},
        // The fold is an OR with 0x20, not a letter-case rule.
        {0x20, "@[\\]^", "`{|}~", 1},
        {0x00, "@[\\]^", "`{|}~", 0},
        {0x20, "\x01", "!", 1},
        {0x20, "a1", "A\x11", 1},
        {0x20, "\xC9", "\xE9", 1},
    };
    for (const CmpCase &c : cases) {
        vcaseMod = c.mode;
        // The mode is printed as an int because an unsigned char would go out as a character.
        EXPECT_EQ(FSbCmp(c.a, c.b), c.want) << "mode " << int(c.mode) << " \"" << c.a << "\" \"" << c.b << '"';
    }
    // In both modes two nulls are equal, but null differs from an empty text.
    for (unsigned char mode : {0x00, 0x20}) {
        vcaseMod = mode;
        EXPECT_EQ(FSbCmp(nullptr, nullptr), 1);
        EXPECT_EQ(FSbCmp("a", nullptr), 0);
        EXPECT_EQ(FSbCmp(nullptr, "a"), 0);
        EXPECT_EQ(FSbCmp(nullptr, ""), 0);
    }
}

// FHdrCmp answers 1 when the first text is a prefix of the second, so an empty first text matches
// even an empty second one. "[x" matches "{XYZ" when folded, since '[' | 0x20 is '{' and 'X' |
// 0x20 is 'x'.
TEST_F(UtilCaseMode, FHdrCmp)
{
    const CmpCase cases[] = {
        {0x20, "AB", "abc", 1},
        {0x00, "AB", "abc", 0},
        {0x00, "ab", "abc", 1},
        {0x00, "abc", "abc", 1},
        {0x00, "", "abc", 1},
        {0x00, "", "", 1},
        {0x00, "abcd", "abc", 0}, // the text ends first
        {0x20, "ab ", "ab", 0},
        {0x00, "ac", "abc", 0},
        {0x20, "[x", "{XYZ", 1},
    };
    for (const CmpCase &c : cases) {
        vcaseMod = c.mode;
        EXPECT_EQ(FHdrCmp(c.a, c.b), c.want) << "mode " << int(c.mode) << " \"" << c.a << "\" \"" << c.b << '"';
    }
    EXPECT_EQ(FHdrCmp(nullptr, "a"), 0);
    EXPECT_EQ(FHdrCmp("a", nullptr), 0);
}

// The results are exactly -1, 0 or 1, and case is folded before ordering: "a" sorts before "B",
// although the raw bytes 0x61 and 0x42 would order the other way.
TEST(Util, Stricmp)
{
    struct Case {
        const char *a, *b;
        int want;
    } cases[] = {
        {"Hello", "hELLO", 0}, {"", "", 0},         {"ab", "abc", -1}, {"abc", "ab", 1},
        {"a", "B", -1},        {"B", "a", 1},       {"_X", "_x", 0},   {"[", "{", -1}, // not folded together
        {"a\x80", "a\x7f", 1}, // bytes compare unsigned
    };
    for (const Case &c : cases)
        EXPECT_EQ(stricmp(c.a, c.b), c.want) << '"' << c.a << "\" \"" << c.b << '"';
    // Null equals null and sorts before a text.
    EXPECT_EQ(stricmp(nullptr, nullptr), 0);
    EXPECT_EQ(stricmp(nullptr, "a"), -1);
    EXPECT_EQ(stricmp("a", nullptr), 1);
}

TEST(Util, SafeStrcatAppendsWholeOrNothing)
{
    char buf[12];
    // The buffer has 12 bytes but the calls name 10, so the last two '#' must survive.
    std::memset(buf, '#', sizeof buf);
    std::strcpy(buf, "12345");
    safe_strcat(buf, 10, "abcde"); // 5 + 5 does not fit in 10
    EXPECT_STREQ(buf, "12345");
    // The size includes the terminator: 5 + 4 + 1 = 10 just fits, and after that even one more
    // character is refused.
    safe_strcat(buf, 10, "abcd");
    EXPECT_STREQ(buf, "12345abcd");
    safe_strcat(buf, 10, "");
    EXPECT_STREQ(buf, "12345abcd");
    safe_strcat(buf, 10, "x");
    EXPECT_STREQ(buf, "12345abcd");
    EXPECT_EQ(buf[10], '#');
    EXPECT_EQ(buf[11], '#');

    // An unterminated buffer is left alone.
    char full[4] = {'a', 'b', 'c', 'd'};
    safe_strcat(full, sizeof full, "");
    EXPECT_EQ(std::memcmp(full, "abcd", 4), 0);
    safe_strcat(nullptr, 4, "x");
    safe_strcat(buf, 12, nullptr);
    EXPECT_STREQ(buf, "12345abcd");
}

TEST(Util, SafeStrncpyCutsAndTerminates)
{
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    // A size of 4 keeps three characters and the terminator, and bytes beyond the size stay
    // untouched.
    EXPECT_EQ(safe_strncpy(buf, "0123456789", 4), buf);
    EXPECT_STREQ(buf, "012");
    EXPECT_EQ(buf[4], '#');

    EXPECT_STREQ(safe_strncpy(buf, "ab", 8), "ab");
    EXPECT_EQ(buf[7], '\0'); // padded like strncpy
    // A size of 1 has room for the terminator only. A null source acts like an empty text.
    EXPECT_STREQ(safe_strncpy(buf, "abc", 1), "");
    EXPECT_STREQ(safe_strncpy(buf, nullptr, 8), "");
    buf[0] = 'z';
    safe_strncpy(buf, "abc", 0); // no room: nothing written
    EXPECT_EQ(buf[0], 'z');
}

TEST(Util, FieldHelpers)
{
    int len = -1;
    const char *text = "dsp56301 dsp56303";
    // The call steps over the current field and the separators after it: 8 characters and a blank
    // lead to text + 9. len receives the length of the field found there.
    EXPECT_EQ(SbNextField(text, &len, " \t"), text + 9);
    EXPECT_EQ(len, 8);
    const char *single = "dsp56301";
    // With no further field the result points at the terminator and len is 0, also when separators
    // trail the last field.
    EXPECT_EQ(SbNextField(single, &len, " \t"), single + 8);
    EXPECT_EQ(len, 0);
    const char *trailing = "a \t ";
    EXPECT_EQ(SbNextField(trailing, &len, " \t"), trailing + 4);
    EXPECT_EQ(len, 0);

    EXPECT_EQ(FFieldInString("y", "x;y;z", ";"), 1);
    EXPECT_EQ(FFieldInString("w", "x;y;z", ";"), 0);
    // Answers 1 when the text holds nothing but separators.
    EXPECT_EQ(FStringContainsNoField(" \t ", " \t"), 1);
    EXPECT_EQ(FStringContainsNoField(" a ", " \t"), 0);
}

TEST(Util, SbFAllocCopies)
{
    const char *text = "some text";
    // The copy is a separate heap block that the caller releases with free. An empty text still
    // gets a block; only null gives null.
    char *copy = SbFAlloc(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    std::free(copy);
    copy = SbFAlloc("");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "");
    std::free(copy);
    EXPECT_EQ(SbFAlloc(nullptr), nullptr);
}

std::string uerror_text;
// Appends each piece it is handed, so a message that arrives in parts can be printed whole.
const char *collect_uerror(const char *text, void *)
{
    uerror_text += text;
    return text;
}

// Runs in a fresh copy of the test program where large allocations fail:
// the sanitizer's allocator capped (through ASAN_OPTIONS), or, without it, an
// address-space limit just above what is in use.
void sbfalloc_without_memory()
{
    // 64 MiB is four times the 16 MB sanitizer cap and the 16 MiB of headroom left below, so the
    // copy cannot succeed in either build.
    const size_t n = size_t(64) << 20;
    // The text itself must not come from malloc.
    void *map = mmap(nullptr, n + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        _exit(10);
    char *big = static_cast<char *>(map);
    std::memset(big, 'x', n);
    big[n] = '\0';
#ifndef __SANITIZE_ADDRESS__
    // VmSize is read after the mapping above, so the text already counts as in use and the limit
    // leaves 16 MiB beyond it. Setting the limit first could make the mapping itself fail.
    long vm_kb = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::sscanf(line, "VmSize: %ld kB", &vm_kb) == 1)
                break;
        std::fclose(f);
    }
    struct rlimit rl;
    getrlimit(RLIMIT_AS, &rl);
    rl.rlim_cur = (rlim_t)(vm_kb + 16 * 1024) * 1024;
    // A vm_kb of 0 means the status line was not found, so no sensible limit can be set.
    if (vm_kb == 0 || setrlimit(RLIMIT_AS, &rl) != 0)
        _exit(11);
#endif
    print_uerror_hook = collect_uerror;
    int code = 0;
    // The failure has to arrive as a QpkUnwind exception. If SbFAlloc returns at all, even with
    // null, the process ends with 12.
    try {
        RecoveryPoint rp;
        char *copy = SbFAlloc(big);
        std::fprintf(stderr, "SbFAlloc returned %p\n", static_cast<void *>(copy));
        _exit(12);
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    std::fprintf(stderr, "unwound with %d: %s\n", code, uerror_text.c_str());
    // Status 0 stands for the expected code only; 10 to 13 tell the other outcomes apart.
    _exit(code == UNWIND_USER_ERROR ? 0 : 13);
}

TEST(UtilDeathTest, SbFAllocWithoutMemoryIsAUserError)
{
    std::string saved_style = GTEST_FLAG_GET(death_test_style);
    const char *old = std::getenv("ASAN_OPTIONS");
    std::string saved_asan = old != nullptr ? old : "";
    // Options already set stay in front, joined by the ':' that ASAN_OPTIONS uses as separator.
    std::string opts = saved_asan + (saved_asan.empty() ? "" : ":") +
                       "allocator_may_return_null=1:max_allocation_size_mb=16";
    setenv("ASAN_OPTIONS", opts.c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // re-executes, so the options apply
    // Both the exit status and the child's standard error must fit. An EXPECT does not return on
    // failure, so the style and environment are restored below in any case.
    EXPECT_EXIT(sbfalloc_without_memory(), ::testing::ExitedWithCode(0), "unwound with 1: .*Not enough space");
    GTEST_FLAG_SET(death_test_style, saved_style);
    if (old != nullptr)
        setenv("ASAN_OPTIONS", saved_asan.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}

} // namespace
