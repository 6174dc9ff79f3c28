/*
 * Tests NSURL parsing and path conversion. URLWithString accepts the valid texts listed, including
 * a relative path. It refuses empty text, raw spaces, malformed percent escapes, a scheme that
 * starts with a digit and raw non-ASCII bytes. fileURLWithPath percent-encodes a path and makes a
 * relative one absolute. fileSystemRepresentation yields a path only for local file URLs.
 */
#include "platform/foundation/NSURL.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::foundation::NSURL;

TEST(NSURL, OnlyWellFormedTextsAreURLs)
{
    // %G0 has a non-hex digit, %2 is cut short, and \xC3\xA4 is raw UTF-8 that must arrive
    // escaped.
    const std::pair<const char*, bool> cases[] = {
        {"file:///tmp/a%20b", true}, {"http://host/x?y=1#z", true}, {"relative/path", true},
        {"", false},                 {"file:///a b", false},        {"file:///%G0", false},
        {"file:///%2", false},       {"1http://x", false},          {"file:///\xC3\xA4", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(NSURL::URLWithString(text).has_value(), valid) << text;
}

TEST(NSURL, FileURLsRoundTripPaths)
{
    const auto url = NSURL::fileURLWithPath("/tmp/a b/\xC3\xA4%.txt");
    ASSERT_TRUE(url);
    // The space becomes %20, each byte of the two-byte UTF-8 letter is escaped, and the literal %
    // becomes %25, so decoding gives the path back byte for byte.
    EXPECT_EQ(url->absoluteString(), "file:///tmp/a%20b/%C3%A4%25.txt");
    EXPECT_EQ(url->fileSystemRepresentation(), "/tmp/a b/\xC3\xA4%.txt");
    EXPECT_FALSE(NSURL::fileURLWithPath(""));
    // The std::string length keeps the embedded NUL, and a path containing it is refused.
    EXPECT_FALSE(NSURL::fileURLWithPath(std::string("/a\0b", 4)));
    const auto relative = NSURL::fileURLWithPath("x");
    ASSERT_TRUE(relative);
    EXPECT_TRUE(relative->fileSystemRepresentation()->starts_with("/"));
}

TEST(NSURL, OnlyLocalFileURLsHaveAPath)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"file:///x%20y", "/x y"},
        {"FILE:///x", "/x"},
        {"file://localhost/x", "/x"},
        {"file:/x", "/x"},
        {"file:///x?q#f", "/x"},
        {"file://other/x", std::nullopt},
        {"file://localhostx/x", std::nullopt},
        {"http://host/x", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"file://", std::nullopt},
    };
    for (const auto& [text, path] : cases) {
        const auto url = NSURL::URLWithString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->fileSystemRepresentation(), path) << text;
    }
}

} // namespace
