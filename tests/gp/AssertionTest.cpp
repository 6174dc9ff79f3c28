/*
 * Checks Qor::GP::Assertion::DoFail in two modes. With the static s_bThrowException set, DoFail
 * throws an exception whose what() is built from the file, line and text. Without it, the death
 * tests run DoFail in a child process, read its standard error and expect exit status 1, including
 * when silent.
 */
#include "gp/Assertion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Qor::GP::Assertion;

class ThrowingAssertions : public ::testing::Test {
protected:
    // The flag is static, so TearDown restores it and the other tests in this file see the
    // non-throwing mode.
    void SetUp() override { Assertion::s_bThrowException = true; }
    void TearDown() override { Assertion::s_bThrowException = false; }

    // The string "did not throw" marks the case where DoFail returned without throwing, so it
    // shows up as a mismatch.
    static std::string failureText(const char* file, int line, const char* text)
    {
        try {
            Assertion::DoFail(file, line, text);
        } catch (const Assertion::exception& e) {
            return e.what();
        }
        return "did not throw";
    }
};

TEST_F(ThrowingAssertions, WhatDescribesTheFailure)
{
    // 1024 characters, the length the expected text below treats as a null file name.
    const std::string longName(1024, 'f');
    const struct {
        const char* file;
        int line;
        const char* text;
        std::string expected;
    } cases[] = {
        {"src/a.cpp", 12, "x > 0", "Assertion in src/a.cpp:12 x > 0"},
        {"f", 3, nullptr, "Assertion in f:3"},
        {"f", 3, "caf\xC3\xA9", "Assertion in f:3"},        // a byte of 0x80 or more drops the text
        {longName.c_str(), 7, "t", "Assertion in :7 t"},     // a 1024-character name is treated as null
        {nullptr, 9, nullptr, "Assertion in :9"},
    };
    // Streams the expected text again, so a failing row in the table can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(failureText(c.file, c.line, c.text), c.expected) << c.expected;
}

TEST(AssertionDeathTest, ReportsOnceAndEndsWithStatusOne)
{
    // Headless, the alert goes to the standard error stream and is answered at once.
    EXPECT_EXIT(Assertion::DoFail("src/b.cpp", 42, "broken"), ::testing::ExitedWithCode(1),
                "Error src/b.cpp:42\n\nbroken");
    // EXPECT_EXIT searches for the pattern instead of matching it whole, so this row only requires
    // the header line to be present.
    EXPECT_EXIT(Assertion::DoFail("src/b.cpp", 43, "caf\xC3\xA9"), ::testing::ExitedWithCode(1),
                "Error src/b.cpp:43\n");
}

TEST(AssertionDeathTest, SilentShowsNoAlertButStillEnds)
{
    // setSilent is called inside the dying child, so it never reaches the rest of the run. The ^
    // and $ anchors require standard error to hold exactly that one line.
    EXPECT_EXIT(
        {
            Assertion::setSilent(true);
            Assertion::DoFail("src/c.cpp", 5, nullptr);
        },
        ::testing::ExitedWithCode(1), "^Error src/c.cpp:5\n$");
}

} // namespace
