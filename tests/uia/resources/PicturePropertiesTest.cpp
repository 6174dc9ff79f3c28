/*
 * Tests PictureProperties setters, its fixed-size binary record and its change notification. A
 * counting subclass records each propertiesChanged call, so the tests can check that every setter
 * notifies and that a whole read notifies exactly once. Records pass through MemoryStream over a
 * plain byte buffer in either byte order. Round trips compare with operator==, and truncated
 * buffers must make read and write fail without touching the object.
 */
#include "uia/resources/PictureProperties.h"

#include <gtest/gtest.h>

#include "gp/MemoryStream.h"

#include <functional>
#include <vector>

namespace {

using Qor::UIA::PictureProperties;

// Counts propertiesChanged calls; the tests read changes before and after an operation to see how
// many notifications it raised.
class CountingProperties : public PictureProperties {
public:
    int changes = 0;
    void propertiesChanged() override { ++changes; }
};

TEST(PictureProperties, SettersStoreAndNotify)
{
    // Each case sets up state in before, applies set, then checks holds. The flag values show
    // horizontal resizing as 0x2 and vertical as 0x1.
    struct Case {
        const char* what;
        std::function<void(PictureProperties&)> before;
        std::function<void(PictureProperties&)> set;
        std::function<bool(const PictureProperties&)> holds;
    };
    const auto none = [](PictureProperties&) {};
    // Orientation 5 is outside the named values. The cases show it is stored as given, that it is
    // not vertical, and that turning horizontal animation off replaces it with eVertical.
    const Case cases[] = {
        {"vertical off on both", [](PictureProperties& p) { p.setVertResizable(true); p.setHorzResizable(true); },
         [](PictureProperties& p) { p.setVertResizable(false); },
         [](const PictureProperties& p) { return p.getResizableFlags() == 0x2; }},
        {"horizontal on from none", none, [](PictureProperties& p) { p.setHorzResizable(true); },
         [](const PictureProperties& p) { return p.getResizableFlags() == 0x2 && p.isNinePatch(); }},
        {"horizontal off keeps vertical", [](PictureProperties& p) { p.setVertResizable(true); p.setHorzResizable(true); },
         [](PictureProperties& p) { p.setHorzResizable(false); },
         [](const PictureProperties& p) { return p.getResizableFlags() == 0x1; }},
        {"horizontal animation off from 5",
         [](PictureProperties& p) { p.setAnimationOrientation(static_cast<PictureProperties::eOrientation>(5)); },
         [](PictureProperties& p) { p.setHorizontalAnimation(false); },
         [](const PictureProperties& p) { return p.getAnimationOrientation() == PictureProperties::eVertical; }},
        {"orientation 5 is stored", none,
         [](PictureProperties& p) { p.setAnimationOrientation(static_cast<PictureProperties::eOrientation>(5)); },
         [](const PictureProperties& p) { return p.getAnimationOrientation() == 5 && !p.isVerticalAnimation(); }},
        {"margins", none,
         [](PictureProperties& p) { p.setFixedTop(1); p.setFixedBottom(2); p.setFixedLeft(3); p.setFixedRight(-4); },
         [](const PictureProperties& p) {
             // A negative margin such as -4 must come back from its getter unchanged.
             return p.getFixedTop() == 1 && p.getFixedBottom() == 2 && p.getFixedLeft() == 3 && p.getFixedRight() == -4;
         }},
        {"alpha and frames", none, [](PictureProperties& p) { p.setAlphaChannel(true); p.setNumAnimations(7); },
         [](const PictureProperties& p) { return p.hasAlphaChannel() && p.getNumAnimations() == 7; }},
    };
    for (const Case& c : cases) {
        CountingProperties p;
        c.before(p);
        const int before = p.changes;
        c.set(p);
        EXPECT_TRUE(c.holds(p)) << c.what;
        // Only an increase is required, since one case's set may call several setters; the
        // single-setter check below pins the count at exactly one.
        EXPECT_GT(p.changes, before) << c.what << ": no notification";
    }
    CountingProperties one;
    one.setFixedLeft(2);
    EXPECT_EQ(one.changes, 1);
}

} // namespace

namespace {

using Qor::GP::IStorage;
using Qor::GP::MemoryStream;

std::vector<std::uint8_t> written(PictureProperties& p, Qor::GP::Endian::eByteOrder order)
{
    // The buffer is exactly one record long, so the comparison in the test covers every byte
    // written.
    std::vector<std::uint8_t> bytes(PictureProperties::s_recordSize);
    MemoryStream out;
    EXPECT_TRUE(out.init(IStorage::eModeWrite, bytes.data(), bytes.size()));
    out.setByteOrder(order);
    EXPECT_TRUE(p.write(out));
    return bytes;
}

TEST(PictureProperties, RecordLayoutAndRoundTrip)
{
    PictureProperties defaults;
    // Defaults serialise to 33 bytes, with 1 at bytes 0 and 5 and zero elsewhere. Comparing
    // against the whole vector also pins s_recordSize at 33.
    std::vector<std::uint8_t> expected(33, 0);
    expected[0] = 1;
    expected[5] = 1;
    EXPECT_EQ(written(defaults, Qor::GP::Endian::eNative), expected);

    for (const auto order : {Qor::GP::Endian::eNative, Qor::GP::Endian::eSwapped}) {
        PictureProperties p;
        p.setAlphaChannel(true);
        p.setHorizontalAnimation(true);
        p.setNumAnimations(4);
        p.setVertResizable(true);
        p.setFixedTop(3);
        p.setFixedBottom(-2);
        // 70000 is above 65535, so this margin round-trips only if it is stored wider than 16
        // bits.
        p.setFixedLeft(70000);
        p.setFixedRight(1);
        std::vector<std::uint8_t> bytes = written(p, order);
        // The version is a four-byte word at the start. The byte altered is the one holding its
        // low-order bits: byte 0 in native order and byte 3 when swapped, as the test assumes.
        if (order == Qor::GP::Endian::eSwapped)
            bytes[3] = 7; // the version is ignored
        else
            bytes[0] = 7;
        MemoryStream in;
        ASSERT_TRUE(in.init(IStorage::eModeRead, bytes.data(), bytes.size()));
        in.setByteOrder(order);
        CountingProperties back;
        ASSERT_TRUE(back.read(in));
        EXPECT_TRUE(back == p);
        // Reading a whole record raises exactly one notification, not one per field.
        EXPECT_EQ(back.changes, 1);
    }
}

TEST(PictureProperties, CutRecordsFail)
{
    PictureProperties p;
    p.setNumAnimations(3);
    std::vector<std::uint8_t> bytes = written(p, Qor::GP::Endian::eNative);

    MemoryStream shortIn;
    // Only 20 of the 33 record bytes are readable, so read must fail partway through.
    ASSERT_TRUE(shortIn.init(IStorage::eModeRead, bytes.data(), 20));
    CountingProperties back;
    EXPECT_FALSE(back.read(shortIn));
    // The test requires a failed read to leave the object equal to a default one and unnotified,
    // with no fields applied piecemeal.
    EXPECT_TRUE(back == PictureProperties());
    EXPECT_EQ(back.changes, 0);

    std::vector<std::uint8_t> small(10);
    MemoryStream shortOut;
    ASSERT_TRUE(shortOut.init(IStorage::eModeWrite, small.data(), small.size()));
    // A 10-byte target cannot hold the 33-byte record, so write must report failure.
    EXPECT_FALSE(p.write(shortOut));
}

} // namespace
