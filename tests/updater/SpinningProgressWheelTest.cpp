#include "updater/SpinningProgressWheel.h"

#include "updater/WizardAttributes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Qor::SpinningProgressWheel;

std::string stepOf(const SpinningProgressWheel& wheel)
{
    const std::string* step = wheel.getAttributes().getAttribute(Qor::s_symStep);
    return step ? *step : "unset";
}

TEST(SpinningProgressWheelTest, StepsEverySecondCallWhileRunning)
{
    SpinningProgressWheel wheel;
    wheel.onTimer();  // stopped: nothing at all
    EXPECT_EQ(wheel.getCounter(), 0);
    EXPECT_EQ(stepOf(wheel), "unset");

    wheel.start();
    // Call n gives S(n/2) on every even call, back to S0 after S11.
    for (int call = 1; call <= 26; ++call) {
        wheel.onTimer();
        SCOPED_TRACE(call);
        EXPECT_EQ(wheel.getCounter(), call);
        EXPECT_EQ(stepOf(wheel), call < 2 ? std::string("unset") : "S" + std::to_string((call / 2) % 12));
    }
    EXPECT_EQ(stepOf(wheel), "S1");  // call 26: 13 steps

    wheel.stop();
    for (int call = 0; call < 3; ++call)
        wheel.onTimer();
    EXPECT_EQ(wheel.getCounter(), 26);
    EXPECT_EQ(stepOf(wheel), "S1");

    // A restart resets counter and step, but the attribute keeps its value until the second call.
    for (int call = 0; call < 5; ++call) {
        wheel.start();
        wheel.onTimer();
        wheel.onTimer();
        wheel.onTimer();
        wheel.onTimer();
    }
    EXPECT_EQ(stepOf(wheel), "S2");
    wheel.start();
    EXPECT_EQ(wheel.getCounter(), 0);
    EXPECT_EQ(wheel.getStep(), 0u);
    wheel.onTimer();
    EXPECT_EQ(stepOf(wheel), "S2");
    wheel.onTimer();
    EXPECT_EQ(stepOf(wheel), "S1");
}

} // namespace
