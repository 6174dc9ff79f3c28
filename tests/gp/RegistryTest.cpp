/*
 * Checks that Registry without a back end reports failure, leaves its output untouched and accepts
 * repeated deInit, and that Authentication initialises once, records elevation as real and
 * effective user id both zero, and can start again after deInit.
 */
#include "gp/Authentication.h"
#include "gp/Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Qor::GP::Registry;

TEST(Registry, WithoutBackEndAnswersNotAvailable)
{
    std::vector<std::string> values = {"kept"};
    EXPECT_FALSE(Registry::get("locale", values, Registry::eGetModeLocale));
    EXPECT_EQ(values, std::vector<std::string>{"kept"});
    EXPECT_TRUE(Registry::deInit());
    EXPECT_TRUE(Registry::deInit());
}

TEST(Authentication, InitialisesOnceAndRecordsElevation)
{
    using Qor::GP::Authentication;
    EXPECT_TRUE(Authentication::init());
    EXPECT_FALSE(Authentication::init());
    EXPECT_EQ(Authentication::s_bProcessElevated, getuid() == 0 && geteuid() == 0);
    Authentication::deInit();
    EXPECT_FALSE(Authentication::s_bInited);
    Authentication::deInit();
    EXPECT_TRUE(Authentication::init());
    Authentication::deInit();
}

} // namespace
