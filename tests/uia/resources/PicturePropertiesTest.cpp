#include "uia/resources/PictureProperties.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Qor::UIA::PictureProperties;

class CountingProperties : public PictureProperties {
public:
    int changes = 0;
    void propertiesChanged() override { ++changes; }
};

TEST(PictureProperties, SettersStoreAndNotify)
{
    struct Case {
        const char* what;
        std::function<void(PictureProperties&)> before;
        std::function<void(PictureProperties&)> set;
        std::function<bool(const PictureProperties&)> holds;
    };
    const auto none = [](PictureProperties&) {};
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
        EXPECT_GT(p.changes, before) << c.what << ": no notification";
    }
    CountingProperties one;
    one.setFixedLeft(2);
    EXPECT_EQ(one.changes, 1);
}

} // namespace
