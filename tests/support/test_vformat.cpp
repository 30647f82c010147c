// The formatter of texts of any length: short texts, texts past its small
// buffer (where the argument list is read a second time), and the answers for
// no format.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "support/compiler.h"
#include "support/vformat.h"

namespace {

QPK_PRINTF(2, 3) bool Format(std::string &out, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    bool ok = string_vformat(out, fmt, ap);
    va_end(ap);
    return ok;
}

std::string Show(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = text_vformat(fmt, ap);
    va_end(ap);
    return text;
}

TEST(VFormat, ShortAndLongTextsComeOutWhole) {
    std::string out = "old";
    EXPECT_TRUE(Format(out, "%s=%d", "x", 42));
    EXPECT_EQ(out, "x=42");
    for (size_t len : {510u, 511u, 512u, 513u, 5000u}) {
        std::string word(len, 'w');
        ASSERT_TRUE(Format(out, "<%s|%d>", word.c_str(), 7)) << len;
        EXPECT_EQ(out, "<" + word + "|7>") << len;
    }
    EXPECT_TRUE(Format(out, "%s", ""));
    EXPECT_EQ(out, "");
}

TEST(VFormat, NoFormatGivesNothing) {
    EXPECT_EQ(Show(nullptr), "");
    EXPECT_EQ(Show("%d%%", 5), "5%");
}

}  // namespace
