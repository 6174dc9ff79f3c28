/*
 * Tests NotificationCenter. Observers registered under a name are called synchronously on the
 * posting thread, in registration order, with the posted object held as std::any. Removing an id
 * twice is harmless. An observer may remove another observer and post again while a delivery is
 * still running.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::foundation::Notification;
using platform::foundation::NotificationCenter;

TEST(NotificationCenter, DeliversByNameInOrderOnThePostingThread)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    std::thread::id postingThread;
    // The pointer form of any_cast gives null when the object is not an int; the post below
    // carries 7.
    const auto a = center.addObserver("tick", [&](const Notification& n) {
        calls.push_back("a:" + std::to_string(*std::any_cast<int>(&n.object)));
        postingThread = std::this_thread::get_id();
    });
    center.addObserver("other", [&](const Notification&) { calls.push_back("other"); });
    center.addObserver("tick", [&](const Notification& n) { calls.push_back(n.object.has_value() ? "b" : "b:none"); });

    // post runs the observers before returning, and join waits for that thread, so calls needs no
    // lock.
    std::thread([&] { center.post({"tick", 7}); }).join();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:7", "b"}));
    EXPECT_NE(postingThread, std::this_thread::get_id());

    calls.clear();
    center.removeObserver(a);
    center.removeObserver(a);
    // An empty object arrives with has_value() false.
    center.post({"tick", {}});
    EXPECT_EQ(calls, (std::vector<std::string>{"b:none"}));
}

// The outer post calls first, which removes second and posts again. The nested delivery calls
// first once more, and the size check stops further posts. Second never runs, not even in the
// outer delivery that began before the removal.
TEST(NotificationCenter, AnObserverMayRemoveALaterOneAndPostAgain)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    NotificationCenter::ObserverId second = 0;
    center.addObserver("n", [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(second);
        if (calls.size() == 1)
            center.post({"n", {}});
    });
    second = center.addObserver("n", [&](const Notification&) { calls.push_back("second"); });
    center.post({"n", {}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

} // namespace
