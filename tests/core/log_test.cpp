/*
 * Logs a warning and an error into a cleared log and checks that a lookup matches the text and,
 * when given, the level.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::LogLevel;

TEST(Log, CapturesLiteralMessagesWithTheirLevel) {
    Log::setStderr(false);
    Log::clear();
    Log::warning("Required objects are null.");
    Log::error("Error: boom");
    EXPECT_TRUE(Log::contains("Required objects are null.", LogLevel::Warning));
    EXPECT_FALSE(Log::contains("Required objects are null.", LogLevel::Error));
    EXPECT_TRUE(Log::contains("Error: boom"));
}
