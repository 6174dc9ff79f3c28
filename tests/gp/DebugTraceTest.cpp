/*
 * Checks DebugTrace::printLine against a TraceCapture that enables the "net" group at level 1. The
 * group is written without its leading sign and followed by ": ", the text is copied byte for
 * byte, embedded NULs included, and the return value equals the number of bytes written. An empty,
 * null or sign-only group writes the bare text, and "other" writes nothing and returns 0.
 */
#include "gp/DebugTrace.h"

#include "gp/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Qor::GP::CharSequence;
using Qor::GP::DebugTrace;
using Qor::GP::Testing::TraceCapture;

TEST(DebugTrace, PrintLineWritesTheGroupWithoutSignAndExactlyTheText)
{
    const char buffer[] = "abcdef";
    // The length argument keeps the embedded NUL, which a C-string constructor would cut off.
    const std::string withNul("a\0b", 3);
    struct tCase {
        const char* group;
        CharSequence<char> text;
        std::string expected; // also the count returned
    } const cases[] = {
        {"+grp", "text", "grp: text\n"},
        {"-net", "text", "net: text\n"}, // listed without its sign
        {"net.usb", "text", "net.usb: text\n"},
        {"", "text", "text\n"},
        {nullptr, "text", "text\n"},
        {"+", "text", "text\n"},
        {"+grp", CharSequence<char>(buffer, 3), "grp: abc\n"}, // a slice of a longer text
        {"+grp", withNul, std::string("grp: a\0b\n", 9)},
        {"+grp", CharSequence<char>(), "grp: \n"},
        {"other", "text", ""}, // not enabled: nothing, and 0
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.group ? c.group : "null");
        // A fresh capture for each case, so text() holds only this case's output.
        TraceCapture trace(1, {"net"});
        EXPECT_EQ(DebugTrace::printLine(c.group, c.text), static_cast<int>(c.expected.size()));
        EXPECT_EQ(trace.text(), c.expected);
    }
}

} // namespace
