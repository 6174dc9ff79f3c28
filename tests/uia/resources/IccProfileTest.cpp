/*
 * Checks how IccProfile::assemble joins ICC chunks carried in APP2 markers. Each case builds
 * marker bodies with chunk, passes them through assemble and compares the result as a string;
 * every refused sequence must give the empty string. The table covers ordering by chunk number,
 * markers that are not ICC chunks, short bodies, gaps, repeated numbers, mismatched counts and
 * numbers outside the count.
 */
#include "uia/resources/IccProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace Qor::UIA {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays out one marker body: exactly 11 signature characters, a zero byte, the one-byte chunk
// number and count, then the payload. For example, chunk(2, 2, "def") is a 14-byte header followed
// by 3 payload bytes.
Bytes chunk(int number, int count, const std::string& payload, const char* signature = "ICC_PROFILE")
{
    std::string text(signature, 11);
    text += '\0';
    text += static_cast<char>(number);
    text += static_cast<char>(count);
    text += payload;
    return Bytes(text.begin(), text.end());
}

// Wraps each code and body pair as a Marker; returning a string lets EXPECT_EQ print readable
// differences.
std::string assembled(const std::vector<std::pair<int, Bytes>>& markers)
{
    std::vector<IccProfile::Marker> list;
    for (const auto& [code, data] : markers)
        list.push_back({code, data});
    const Bytes profile = IccProfile::assemble(list);
    return std::string(profile.begin(), profile.end());
}

TEST(IccProfile, JoinsWholeSequencesAndRefusesBrokenOnes)
{
    constexpr int kApp2 = 0xE2;
    const struct {
        const char* what;
        std::vector<std::pair<int, Bytes>> markers;
        std::string profile;
    } cases[] = {
        {"no markers", {}, ""},
        {"one chunk", {{kApp2, chunk(1, 1, "abc")}}, "abc"},
        {"joined by number", {{kApp2, chunk(2, 2, "def")}, {kApp2, chunk(1, 2, "abc")}}, "abcdef"},
        {"other markers ignored",
         {{0xE1, chunk(1, 1, "xyz")}, {kApp2, chunk(1, 1, "abc")}, {kApp2, chunk(1, 1, "q", "ICC_PROFILX")}}, "abc"},
        {"a short APP2 is not a chunk", {{kApp2, Bytes{'I', 'C', 'C'}}, {kApp2, chunk(1, 1, "abc")}}, "abc"},
        {"gap: 1 and 3 of 3", {{kApp2, chunk(1, 3, "a")}, {kApp2, chunk(3, 3, "c")}}, ""},
        {"number twice", {{kApp2, chunk(1, 2, "a")}, {kApp2, chunk(1, 2, "b")}, {kApp2, chunk(2, 2, "c")}}, ""},
        {"count differs", {{kApp2, chunk(1, 2, "a")}, {kApp2, chunk(2, 3, "b")}}, ""},
        {"number 0", {{kApp2, chunk(0, 1, "a")}}, ""},
        {"number above count", {{kApp2, chunk(2, 1, "a")}}, ""},
        {"count 0", {{kApp2, chunk(1, 0, "a")}}, ""},
        {"empty payloads", {{kApp2, chunk(1, 1, "")}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(assembled(c.markers), c.profile) << c.what;
}

} // namespace
} // namespace Qor::UIA
