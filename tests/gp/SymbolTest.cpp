/*
 * Tests qor::symbol, whose equality, hash and printed form come from its text, and
 * qor::symbol_table, which hands out one entry per text. A symbol built from a std::string or from
 * a pointer and length equals another exactly when their bytes match, and its hash is cityHash64
 * of those bytes. The table tests intern texts into a local table. They check texts that share a
 * bucket, growth to a power-of-two bucket count, and interning from several threads at once, which
 * must return one entry per text.
 */
#include "gp/symbol.h"

#include "gp/CityHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using qor::symbol;

TEST(Symbol, IdentityAndComparison)
{
    struct Case {
        const char* what;
        symbol a;
        symbol b;
        bool same;
    };
    const std::string state = "state";
    // The default symbol equals the empty one. A 4-byte slice of "iconX" equals "icon". Hashes
    // agree exactly when the symbols do.
    const Case cases[] = {
        {"default and empty string", symbol(), symbol(std::string()), true},
        {"default and zero length", symbol(), symbol("", 0), true},
        {"string and pointer forms", symbol(state), symbol("state", 5), true},
        {"case matters", symbol("state", 5), symbol("State", 5), false},
        {"different texts", symbol("icon", 4), symbol("step", 4), false},
        {"slice of a longer buffer", symbol("iconX", 4), symbol("icon", 4), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.same) << c.what;
        EXPECT_EQ(c.a.hash() == c.b.hash(), c.same) << c.what;
    }
}

TEST(Symbol, SliceStoresOnlyItsLength)
{
    // Not NUL-terminated at its length: nothing past the slice may be read or stored.
    auto buffer = std::make_unique<char[]>(6);
    // Copies six characters with no terminating NUL, so the symbol must stop at its length of 5.
    std::copy_n("titleX", 6, buffer.get());
    const symbol s(buffer.get(), 5);
    EXPECT_EQ(s.string(), "title");
    EXPECT_EQ(s, symbol(std::string("title")));
    EXPECT_EQ(s.hash(), qor::cityHash64("title"));
}

TEST(Symbol, ComparesWithCString)
{
    const symbol s("state", 5);
    EXPECT_TRUE(s == "state");
    EXPECT_FALSE(s == "State");
    EXPECT_FALSE(s == "stat");
    EXPECT_TRUE(symbol() == "");
    const char* none = nullptr;
    // A null C string never compares equal, and a mere prefix such as "stat" does not either.
    EXPECT_FALSE(s == none);
    EXPECT_FALSE(symbol() == none); // not even the empty symbol
}

TEST(Symbol, WritesExactlyItsText)
{
    std::ostringstream out;
    // Only the text is written, and the empty symbol writes nothing.
    out << '[' << symbol("hasFocus", 8) << ']' << '[' << symbol() << ']';
    EXPECT_EQ(out.str(), "[hasFocus][]");
}

TEST(Symbol, TextsSharingABucketStayDistinct)
{
    // Two texts whose hashes agree in the bits that pick the bucket of a fresh table.
    qor::symbol_table table;
    // The mask assumes initial_bucket_count is a power of two. Masking the hash then gives a fresh
    // table's bucket.
    const auto mask = qor::symbol_table::initial_bucket_count - 1;
    std::vector<std::string> byBucket(qor::symbol_table::initial_bucket_count);
    std::string first, second;
    // Fills one slot per bucket until a probe lands in a slot already taken. By pigeonhole this
    // happens within initial_bucket_count + 1 probes.
    for (int i = 0; first.empty(); ++i) {
        std::string text = "bucket-probe-" + std::to_string(i);
        auto& slot = byBucket[qor::cityHash64(text) & mask];
        if (slot.empty())
            slot = text;
        else
            first = slot, second = text;
    }
    const auto* a = table.intern(first);
    const auto* b = table.intern(second);
    // The two texts share a bucket yet get distinct entries, and interning either again returns
    // the same pointer.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->hash & mask, b->hash & mask);
    EXPECT_EQ(table.intern(first), a);
    EXPECT_EQ(table.intern(second), b);
    EXPECT_EQ(a->text, first);
    EXPECT_EQ(b->text, second);
    EXPECT_EQ(table.size(), 2u);
}

TEST(Symbol, TableGrowsAndKeepsEveryEntry)
{
    // Past the first buckets the table doubles; entries keep their place and stay findable,
    // from two threads at once.
    qor::symbol_table table;
    constexpr int kTexts = 20000;
    std::vector<const qor::DETAIL::symbol_entry*> first(kTexts), second(kTexts);
    // Results are stored by text index, so both vectors end up in text order whichever direction
    // was filled.
    const auto fill = [&table](std::vector<const qor::DETAIL::symbol_entry*>& out, bool backwards) {
        for (int i = 0; i < kTexts; ++i) {
            const int k = backwards ? kTexts - 1 - i : i;
            out[std::size_t(k)] = table.intern("grow-" + std::to_string(k));
        }
    };
    // std::thread copies its arguments, so std::ref is needed for each thread to fill the caller's
    // vector.
    std::thread t1(fill, std::ref(first), false), t2(fill, std::ref(second), true);
    t1.join();
    t2.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(table.size(), std::size_t(kTexts));
    EXPECT_GE(table.bucket_count(), std::size_t(kTexts));
    // x & (x - 1) clears the lowest set bit. It is 0 only for a power of two, e.g. 32768 & 32767 =
    // 0.
    EXPECT_EQ(table.bucket_count() & (table.bucket_count() - 1), 0u) << "a power of two";
    for (int i = 0; i < kTexts; ++i) {
        const std::string text = "grow-" + std::to_string(i);
        ASSERT_EQ(table.intern(text), first[std::size_t(i)]) << text;
        ASSERT_EQ(first[std::size_t(i)]->text, text);
        ASSERT_EQ(first[std::size_t(i)]->hash, qor::cityHash64(text));
    }
    EXPECT_EQ(table.size(), std::size_t(kTexts));
}

TEST(Symbol, HashIsTheStoredCityHash)
{
    const symbol s("FirmwareUpdaterMainWidget", 25);
    EXPECT_EQ(s.hash(), 0x62a8ad08c7ab7366ULL);
    // std::hash of a symbol is its stored hash converted to size_t.
    EXPECT_EQ(std::hash<symbol>{}(s), static_cast<std::size_t>(s.hash()));
}

TEST(Symbol, ThreadsInterningTheSameNewTextsShareEntries)
{
    constexpr int kThreads = 4;
    constexpr int kTexts = 500;
    std::vector<std::vector<symbol>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &results] {
            auto& out = results[t];
            out.reserve(kTexts);
            for (int i = 0; i < kTexts; ++i) {
                // Alternate directions so the threads race on fresh texts.
                const int k = (t % 2 == 0) ? i : kTexts - 1 - i;
                out.push_back(symbol("race-" + std::to_string(k)));
            }
            // Reversing the backward threads' results puts every vector in index order, so whole
            // vectors can be compared.
            if (t % 2 != 0)
                std::reverse(out.begin(), out.end());
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(results[t], results[0]) << "thread " << t;
    for (int i = 0; i < kTexts; ++i)
        EXPECT_EQ(results[0][i].string(), "race-" + std::to_string(i));
}

} // namespace
