/*
 * Tests decodeURI on percent escapes and '+', its failure on malformed escapes with exactly one
 * warning line in the trace, and DebugTrace's group filter across modes. The local TraceCapture
 * fixes mode 1 with only the "decodeURI" group listed, so just that group's warnings reach the
 * captured file, and each capture clears the shared trace state when its scope ends.
 */
#include "gp/DebugTrace.h"
#include "gp/URI.h"

#include "gp/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Qor::GP::DebugTrace;

/// The trace of the group "decodeURI", for one test.
class TraceCapture : public Qor::GP::Testing::TraceCapture {
public:
    TraceCapture() : Qor::GP::Testing::TraceCapture(1, {"decodeURI"}) {}
};

TEST(DecodeURI, DecodesEscapesAndPlus)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    // Hex digits match in either case, an encoded '%' is not decoded a second time ("100%25" gives
    // "100%"), and %00 yields a real NUL byte, hence the two-character string with an explicit
    // length.
    const Case cases[] = {
        {"a%20b+c", "a b c"},
        {"%4a%4A", "JJ"},
        {"%C3%A9", "\xC3\xA9"},
        {"100%25", "100%"},
        {"%00x", std::string("\0x", 2)},
        {"plain", "plain"},
        {"", ""},
    };
    TraceCapture trace;
    for (const auto& c : cases)
        EXPECT_EQ(Qor::GP::util::decodeURI(c.input), c.expected) << c.input;
    // A successful decode writes nothing to the trace.
    EXPECT_EQ(trace.text(), "");
}

TEST(DecodeURI, MalformedEscapeGivesEmptyTextAndOneTraceLine)
{
    // Covers a trailing '%', a single hex digit, non-hex digits and a '%' followed by another '%';
    // each gets a fresh capture, so the text must be exactly one line.
    for (const std::string input : {"abc%", "abc%4", "a%zzb", "a%4gb", "%%41"}) {
        TraceCapture trace;
        EXPECT_EQ(Qor::GP::util::decodeURI(input), "") << input;
        EXPECT_EQ(trace.text(), "decodeURI: Warning: could not decode URI " + input + "\n");
    }
}

TEST(DebugTrace, GroupsAreEnabledByModeAndPrefix)
{
    DebugTrace::s_setDebugTraceGroups = {"net", "-quiet"};
    struct Case {
        std::int32_t mode;
        const char* group;
        bool enabled;
    };
    // Mode 0 passes only ungrouped, empty and '+' groups; mode 1 passes a listed name and its
    // dotted children but not a longer word; a '-' name passes when its bare name is listed; mode
    // 2 also passes unlisted plain groups but not unlisted '-' ones.
    const Case cases[] = {
        {0, nullptr, true}, {0, "", true},         {0, "+always", true},   {0, "net", false},
        {1, "net", true},   {1, "net.usb", true},  {1, "network", false},  {1, "-net", true},
        {1, "other", false}, {2, "other", true},   {2, "-net", true},      {2, "-other", false},
    };
    for (const auto& c : cases) {
        DebugTrace::s_theMode = c.mode;
        EXPECT_EQ(DebugTrace::isGroupEnabled(c.group), c.enabled) << c.mode << " " << (c.group ? c.group : "null");
    }
    // The mode and group set are shared statics, so they are reset for the tests that follow.
    DebugTrace::s_theMode = 0;
    DebugTrace::clearGroupFilter();
}

} // namespace
