/*
 * Checks the library's start and stop around its single ManagerContainer and the StyleSheetManager
 * it owns. Failed GP assertions are made to throw, so a second start shows up as an exception. The
 * last test covers the static sinks of StyleSheetErrorsLogSource, which run in the order added.
 */
#include "pxl/Lib.h"

#include "gp/Assertion.h"
#include "pxl/ManagerContainer.h"
#include "pxl/StyleSheetErrorsLogSource.h"
#include "pxl/StyleSheetManager.h"

#include <gtest/gtest.h>

namespace Qor::PXL {
namespace {

class LibTest : public ::testing::Test {
protected:
    // With s_bThrowException set, a failed GP assertion throws GP::Assertion::exception, which
    // EXPECT_THROW can catch.
    void SetUp() override { GP::Assertion::s_bThrowException = true; }
    void TearDown() override
    {
        // Shuts down even after a failed test, then restores the assertion flag.
        Lib::deInit();
        GP::Assertion::s_bThrowException = false;
    }
};

TEST_F(LibTest, StartsAndStopsOneContainer)
{
    EXPECT_EQ(Lib::getContainer(), nullptr);
    EXPECT_EQ(StyleSheetManager::get(), nullptr);
    ASSERT_TRUE(Lib::init());
    ManagerContainer* container = Lib::getContainer();
    ASSERT_NE(container, nullptr);
    // Before any resource is asked for, the container has not yet chosen where the skin lives.
    EXPECT_EQ(container->getLocationMode(), ManagerContainer::eLocationUndetermined);
    EXPECT_EQ(StyleSheetManager::get(), &container->getStyleSheetManager());
    EXPECT_EQ(&StyleSheetManager::get()->getContainer(), container);
    Lib::deInit();
    EXPECT_FALSE(Lib::isInitialized());
    EXPECT_EQ(Lib::getContainer(), nullptr);
}

TEST_F(LibTest, ASecondStartAssertsAndKeepsTheRunningContainer)
{
    ASSERT_TRUE(Lib::init());
    ManagerContainer* container = Lib::getContainer();
    const UIA::Font* font = container->getFont(ManagerContainer::getDefaultFontData());
    ASSERT_NE(font, nullptr);
    // The second init throws but leaves the running container and its cached font untouched.
    EXPECT_THROW(Lib::init(), GP::Assertion::exception);
    EXPECT_EQ(Lib::getContainer(), container);
    EXPECT_EQ(container->getFont(ManagerContainer::getDefaultFontData()), font);
}

TEST(StyleSheetErrorsLogSource, CallsEverySinkInOrderAndAnEmptySinkThrows)
{
    std::string seen;
    // The sinks are static, so they are cleared before and after the test to keep them from other
    // tests.
    StyleSheetErrorsLogSource::clearSinks();
    StyleSheetErrorsLogSource::addSink([&](const std::string& t) { seen += "1" + t; });
    StyleSheetErrorsLogSource::addSink([&](const std::string& t) { seen += "2" + t; });
    StyleSheetErrorsLogSource::log("x");
    EXPECT_EQ(seen, "1x2x");
    StyleSheetErrorsLogSource::addSink({});
    // Calling an empty std::function throws std::bad_function_call, and log lets that exception
    // through.
    EXPECT_THROW(StyleSheetErrorsLogSource::log("y"), std::bad_function_call);
    StyleSheetErrorsLogSource::clearSinks();
}

} // namespace
} // namespace Qor::PXL
