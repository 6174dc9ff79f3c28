/*
 * Tests External::openURL, which must pass only well-formed http or https addresses to the system
 * opener and report whether the start worked. The fixture's ScopedLauncher replaces the real start
 * with a lambda that records each argument vector and returns a settable result, so tests can see
 * exactly what would run. The last test uses the real platform opener with a PATH that cannot
 * contain it.
 */
#include "gp/External.h"

#include "platform/sys/UrlOpener.h"

#include "support/ScopedEnv.h"
#include "support/ScopedHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Records what would have been started instead of starting it.
class ExternalTest : public ::testing::Test {
protected:
    // One argument vector per start, in call order.
    std::vector<std::vector<std::string>> m_started;
    // What the fake start reports; set to false to act out a failed start.
    bool m_launchSucceeds = true;
    // Declared after the two members its lambda uses, since members are initialised in declaration
    // order.
    testing_support::ScopedLauncher m_launcher{[this](const std::vector<std::string>& argv) {
        m_started.push_back(argv);
        return m_launchSucceeds;
    }};
};

TEST_F(ExternalTest, HostileTextsAreRefusedAndNothingStarts)
{
    // Shell metacharacters, whitespace, bad percent escapes, an empty or out-of-range port, user
    // info, non-ASCII host bytes, schemes other than http and https, and texts starting with a
    // dash that an opener could take as an option.
    const char* const hostile[] = {
        "",
        "not a url",
        "http://",
        "http:///path",
        "https://exa mple.com/",
        "https://example.com/a b",
        "https://example.com/`reboot`",
        "https://example.com/$(reboot)",
        "https://example.com/';reboot;'",
        "https://example.com/\"x\"",
        "https://example.com/a|b",
        "https://example.com/<script>",
        "https://example.com/\\x",
        "https://example.com/\nreboot",
        "https://example.com/%zz",
        "https://example.com/%4",
        "https://-example.com/",
        "https://example.com:99999/",
        "https://example.com:/",
        "https://user@example.com/",
        "https://ex\xC3\xA4mple.com/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/",
        "--help",
        "-https://example.com/",
    };
    for (const char* text : hostile)
        EXPECT_FALSE(Qor::UIA::External::openURL(text)) << text;
    EXPECT_FALSE(Qor::UIA::External::openURL(nullptr));
    // No case reached the launcher, so refusal happens before anything is started.
    EXPECT_TRUE(m_started.empty());
}

TEST_F(ExternalTest, WebAddressesReachTheOpenerAsOneArgument)
{
    const char* const good[] = {
        "http://www.example.com/support",
        "HTTPS://example.com",
        "https://example.com:8443/kb?topic=firmware&model=49;x=(1)#top",
        "https://[2001:db8::1]:443/a%20b",
        "https://example.com/~user/page_1.html",
    };
    for (const char* text : good) {
        m_started.clear();
        EXPECT_TRUE(Qor::UIA::External::openURL(text)) << text;
        ASSERT_EQ(m_started.size(), 1u) << text;
        // Exactly two arguments, the opener name and the unchanged text, so the address is never
        // split or rewritten.
        EXPECT_EQ(m_started[0], (std::vector<std::string>{"xdg-open", text}));
    }
}

TEST_F(ExternalTest, FailedStartIsReported)
{
    m_launchSucceeds = false;
    EXPECT_FALSE(Qor::UIA::External::openURL("https://example.com/"));
    // The start was attempted once, and its failure turns into false.
    EXPECT_EQ(m_started.size(), 1u);
}

TEST(UrlOpener, MissingOpenerGivesFalse)
{
    // The real launcher with an opener that does not exist on PATH.
    const testing_support::ScopedEnv path("PATH", "/nonexistent");
    // No launcher is substituted here, so this goes through the real start, and a missing program
    // must come back as false.
    EXPECT_FALSE(platform::sys::openURL("https://example.com/"));
}

} // namespace
