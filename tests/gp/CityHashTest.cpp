/*
 * Checks qor::cityHash64 against known answers read from a tab-separated file. Every length class
 * must occur at least once: empty, 1 to 16, 17 to 32, 33 to 64, and longer. A last test checks
 * that the pointer-and-count form hashes only the given bytes.
 */
#include "gp/CityHash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct KnownAnswer {
    std::string text;
    std::uint64_t hash = 0;
};

// Rows: length, "text:<bytes>" or "pattern:<n>", hash in hex.
std::vector<KnownAnswer> loadKnownAnswers()
{
    static const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    // A missing file yields no rows, and the ASSERT_GE in the test turns that into a failure.
    std::ifstream in(QOR_TESTDATA_DIR "/cityhash64-v1.1.tsv");
    std::vector<KnownAnswer> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string length, what, hex;
        std::getline(fields, length, '\t');
        std::getline(fields, what, '\t');
        std::getline(fields, hex, '\t');
        KnownAnswer row;
        const auto n = std::stoul(length);
        // Repeats the alphabet until it is long enough, then cuts it. For n = 40 the text grows 0
        // → 36 → 72 characters and is cut to the alphabet plus "abcd".
        if (what.rfind("pattern:", 0) == 0) {
            while (row.text.size() < n)
                row.text += alphabet;
            row.text.resize(n);
        } else {
            // Anything not starting with "pattern:" loses a prefix the length of "text:"; the size
            // check below catches a row whose text does not match its length.
            row.text = what.substr(std::string("text:").size());
        }
        EXPECT_EQ(row.text.size(), n) << line;
        row.hash = std::stoull(hex, nullptr, 16);
        rows.push_back(row);
    }
    return rows;
}

TEST(CityHash64, MatchesPublishedValuesForEveryLengthClass)
{
    const auto rows = loadKnownAnswers();
    ASSERT_GE(rows.size(), 20u);
    bool seen[5] = {};
    for (const auto& row : rows) {
        const auto n = row.text.size();
        // Maps each length to its class index, for example 0 → 0, 16 → 1, 17 → 2, 64 → 3 and 65 →
        // 4.
        seen[n == 0 ? 0 : n <= 16 ? 1 : n <= 32 ? 2 : n <= 64 ? 3 : 4] = true;
        EXPECT_EQ(qor::cityHash64(row.text), row.hash) << "length " << n << " \"" << row.text << "\"";
    }
    for (bool s : seen)
        EXPECT_TRUE(s) << "a length class has no known answer";
}

TEST(CityHash64, ReadsOnlyTheGivenBytes)
{
    const std::string longer = "iconX";
    // Only the first 4 of the 5 bytes are passed, so the hash must equal that of the 4-character
    // string.
    EXPECT_EQ(qor::cityHash64(longer.data(), 4), qor::cityHash64("icon"));
}

} // namespace
