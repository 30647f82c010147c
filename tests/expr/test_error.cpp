// The error exit of the arithmetic library ends the debugger with its text.
#include <gtest/gtest.h>

#include "support/error.h"

TEST(I3eLibraryErrorDeathTest, MemoryExhaustionEndsTheProgram)
{
    EXPECT_EXIT(I3eLibraryError(0), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "QPK error - Memory allocation error in I3E library");
}

TEST(I3eLibraryErrorDeathTest, AnyOtherKindIsAnUnknownError)
{
    EXPECT_EXIT(I3eLibraryError(3), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "QPK error - Unknown error in I3E library");
}
