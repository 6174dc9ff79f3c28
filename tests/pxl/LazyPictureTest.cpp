/*
 * Checks LazyPicture, which hands out a picture per display scale. Scale 1 yields the base picture
 * itself. Other scales yield a scaled copy built on first request and kept. A loader, when given,
 * is asked per scale. Copies of a LazyPicture share what has been resolved. An empty base, a
 * default-constructed object, or a scale that is not a finite positive number resolves to null.
 */
#include "pxl/LazyPicture.h"

#include "SkinFixture.h"
#include "uia/resources/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qor::PXL {
namespace {

// Builds a w×h picture filled with one colour. The test fails if the size cannot be set.
std::shared_ptr<const UIA::Picture> solid(int w, int h, std::uint32_t colour)
{
    auto p = std::make_shared<UIA::Picture>();
    EXPECT_TRUE(p->setSize(w, h));
    p->clear(colour);
    return p;
}

TEST(LazyPicture, WithoutALoaderThePictureServesScaleOneAndIsScaledForOthers)
{
    const auto base = solid(3, 2, 0xFF112233u);
    const LazyPicture lazy(base);
    EXPECT_EQ(lazy.resolve(1.0f), base.get());
    const UIA::Picture* doubled = lazy.resolve(2.0f);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->getWidth(), 6);
    // A second request for the same scale returns the same object, not a new copy.
    EXPECT_EQ(lazy.resolve(2.0f), doubled);

    const LazyPicture copy = lazy;
    EXPECT_EQ(copy.resolve(2.0f), doubled) << "copies share what was resolved";
    EXPECT_EQ(LazyPicture(std::shared_ptr<const UIA::Picture>()).resolve(1.0f), nullptr);
    EXPECT_EQ(LazyPicture().resolve(2.0f), nullptr);
}

TEST(LazyPicture, TheLoaderIsAskedPerScaleAndOnceForAMissingScaleOne)
{
    std::vector<float> asked;
    const auto base = solid(2, 2, 0xFF000000u);
    // The loader has only a scale-1 picture. Asking for scale 2 calls it with 2.0, gets null, and
    // scales the base it already holds, so 1.0 is not asked again.
    const LazyPicture lazy([&](float scale) -> std::shared_ptr<const UIA::Picture> {
        asked.push_back(scale);
        return scale == 1.0f ? base : nullptr;
    });
    EXPECT_EQ(lazy.resolve(1.0f), base.get());
    ASSERT_NE(lazy.resolve(2.0f), nullptr);
    EXPECT_EQ(asked, (std::vector<float>{1.0f, 2.0f}));

    std::vector<float> missing;
    // When the loader returns nothing, resolve(2.0f) asks for 2.0 and then falls back to 1.0. The
    // missing scale-1 result was not kept from the first call.
    const LazyPicture none([&](float scale) -> std::shared_ptr<const UIA::Picture> {
        missing.push_back(scale);
        return nullptr;
    });
    EXPECT_EQ(none.resolve(1.0f), nullptr);
    EXPECT_EQ(missing, std::vector<float>{1.0f});
    EXPECT_EQ(none.resolve(2.0f), nullptr);
    EXPECT_EQ(missing, (std::vector<float>{1.0f, 2.0f, 1.0f}));
}

TEST(LazyPicture, AScaleThatIsNoPositiveNumberResolvesToNothing)
{
    const LazyPicture lazy(solid(1, 1, 0xFFFFFFFFu));
    // Zero, a negative value, NaN and infinity each resolve to null.
    for (float s : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(lazy.resolve(s), nullptr) << s;
}

} // namespace
} // namespace Qor::PXL
