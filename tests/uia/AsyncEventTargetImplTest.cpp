/*
 * Tests AsyncEventTargetImpl, which carries events to targets registered by destination number. A
 * post from a worker thread is queued and delivered on the main run loop, while a post on the main
 * thread is delivered at once. The tests cover delivery inside a modal run, payload rules, posts
 * that find no target or no running facility, targets destroyed before delivery, and handlers that
 * change the table during delivery. Each test starts and ends with a reset main run loop around a
 * fresh init.
 */
#include "uia/AsyncEventTargetImpl.h"
#include "uia/AsyncEventTargetRegistration.h"
#include "uia/EventIds.h"
#include "uia/EventTarget.h"

#include "platform/cf/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Qor::UIA;
using platform::cf::RunLoop;
using platform::cf::RunLoopMode;

constexpr std::uint32_t kEventCustom = 20000; // an application's own id, no payload

/// Records what reaches it; registered for asynchronous events while it lives.
class Recorder : public EventTarget {
public:
    bool onEvent(std::uint32_t id, EventData* data) override
    {
        // Records the thread so tests can check that delivery happens on the main one.
        threads.push_back(std::this_thread::get_id());
        ids.push_back(id);
        if (id == kEventAppOpenURL)
            urls.push_back(static_cast<OpenURLEventData*>(data)->url);
        if (onDelivery)
            onDelivery();
        return true;
    }
    std::vector<std::uint32_t> ids;
    std::vector<std::thread::id> threads;
    std::vector<std::string> urls;
    std::function<void()> onDelivery;
    AsyncEventTargetRegistration registration{*this}; // last: leaves the table first
};

class AsyncEventTargetImplTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().resetForTests();
        // init(false) includes the platform part; init(true) leaves it out, as one case below
        // shows.
        AsyncEventTargetImpl::init(false);
    }
    void TearDown() override
    {
        AsyncEventTargetImpl::deInit();
        RunLoop::main().resetForTests();
    }
    static void postFromWorker(std::uint32_t code, std::uint32_t dest, std::shared_ptr<EventData> payload = nullptr)
    {
        // Posts from a new thread and joins it, so the post is queued but not yet delivered when
        // this returns.
        std::thread([=] { EXPECT_TRUE(AsyncEventTargetImpl::postEvent(code, dest, payload)); }).join();
    }
};

TEST_F(AsyncEventTargetImplTest, PostFromAnotherThreadArrivesOnTheMainLoopOnce)
{
    Recorder target;
    postFromWorker(kEventCustom, target.registration.dest());
    EXPECT_TRUE(target.ids.empty()); // not before the main loop runs
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(target.ids, std::vector<std::uint32_t>{kEventCustom});
    ASSERT_EQ(target.threads.size(), 1u);
    EXPECT_EQ(target.threads[0], std::this_thread::get_id());
    // A second run finds nothing, so each post is delivered once.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(target.ids.size(), 1u);
}

TEST_F(AsyncEventTargetImplTest, PostOnTheMainThreadIsDeliveredAtOnce)
{
    Recorder target;
    EXPECT_TRUE(AsyncEventTargetImpl::postEvent(kEventWindowCreated, target.registration.dest()));
    EXPECT_EQ(target.ids, std::vector<std::uint32_t>{kEventWindowCreated});
}

TEST_F(AsyncEventTargetImplTest, PostArrivesWhileAModalRunIsActive)
{
    Recorder target;
    std::optional<std::size_t> deliveredInsideModal;
    RunLoop::main().post(
        [&] {
            postFromWorker(kEventCustom, target.registration.dest());
            // The nested modal-panel run already delivers the worker's post.
            RunLoop::main().runUntilIdle(RunLoopMode::ModalPanel);
            deliveredInsideModal = target.ids.size();
        },
        RunLoopMode::Default);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredInsideModal, 1u);
    EXPECT_EQ(target.ids.size(), 1u);
}

TEST_F(AsyncEventTargetImplTest, PayloadTravelsWithTheEventOrTheEventIsRefused)
{
    Recorder target;
    const std::uint32_t dest = target.registration.dest();
    // These ids need the right payload: open-URL without one and may-quit with a null one are
    // refused, and so is a key-down dispatch without data.
    EXPECT_FALSE(AsyncEventTargetImpl::postEvent(kEventAppOpenURL, dest));
    EXPECT_FALSE(AsyncEventTargetImpl::postEvent(kEventAppMayQuit, dest, nullptr));
    EXPECT_FALSE(AsyncEventTargetImpl::dispatchEvent(kEventKeyDown, dest));

    auto url = std::make_shared<OpenURLEventData>();
    url->url = "vessa://update";
    postFromWorker(kEventAppOpenURL, dest, url);
    url.reset(); // the post keeps it alive
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(target.ids, std::vector<std::uint32_t>{kEventAppOpenURL});
    EXPECT_EQ(target.urls, std::vector<std::string>{"vessa://update"});
}

TEST_F(AsyncEventTargetImplTest, NothingIsDeliveredWithoutAReceiverOrAFacility)
{
    using platform::foundation::Notification;
    using platform::foundation::NotificationCenter;
    struct tCase {
        const char* name;
        std::function<void(std::uint32_t dest)> post;
    };
    // Each case must end with nothing delivered: a destination no target holds, a notification
    // with no object or with an object of the wrong kind, a post while stopped, a stop between
    // post and delivery, and a start without the platform part. The last three restart the
    // facility the way SetUp does.
    const tCase cases[] = {
        {"unknown destination", [](std::uint32_t dest) { postFromWorker(kEventCustom, dest + 1000); }},
        {"no object",
         [](std::uint32_t) { NotificationCenter::defaultCenter().post({AsyncEventTargetImpl::notificationName(), {}}); }},
        {"object of another kind",
         [](std::uint32_t dest) { NotificationCenter::defaultCenter().post({AsyncEventTargetImpl::notificationName(), dest}); }},
        {"before init",
         [](std::uint32_t dest) {
             AsyncEventTargetImpl::deInit();
             postFromWorker(kEventCustom, dest);
             RunLoop::main().runUntilIdle();
             AsyncEventTargetImpl::init(false);
         }},
        {"deInit after the post",
         [](std::uint32_t dest) {
             postFromWorker(kEventCustom, dest);
             AsyncEventTargetImpl::deInit();
             RunLoop::main().runUntilIdle();
             AsyncEventTargetImpl::init(false);
         }},
        {"init without the platform part",
         [](std::uint32_t dest) {
             AsyncEventTargetImpl::deInit();
             AsyncEventTargetImpl::init(true);
             AsyncEventTargetImpl::postEvent(kEventCustom, dest);
             RunLoop::main().runUntilIdle();
             AsyncEventTargetImpl::init(false);
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder target;
        c.post(target.registration.dest());
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(target.ids.empty());
    }
    // Destination 0 finds no target, so dispatch returns false.
    EXPECT_FALSE(AsyncEventTargetImpl::dispatchEvent(kEventCustom, 0));
}

TEST_F(AsyncEventTargetImplTest, TargetDestroyedBeforeDeliveryReceivesNothing)
{
    auto target = std::make_unique<Recorder>();
    Recorder survivor;
    postFromWorker(kEventCustom, target->registration.dest());
    postFromWorker(kEventCustom, survivor.registration.dest());
    // Unregistered before the loop runs, so its queued event is dropped while the survivor's still
    // arrives.
    target.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(survivor.ids.size(), 1u);
}

TEST_F(AsyncEventTargetImplTest, HandlerMayUseTheTableWhileItIsHeld)
{
    Recorder target;
    std::unique_ptr<Recorder> added;
    std::unique_ptr<Recorder> removed = std::make_unique<Recorder>();
    // During delivery the handler registers one target, unregisters another and dispatches again,
    // all while the table is in use by the current delivery.
    target.onDelivery = [&] {
        added = std::make_unique<Recorder>();
        removed.reset();
        EXPECT_FALSE(AsyncEventTargetImpl::dispatchEvent(kEventCustom, 0));
    };
    EXPECT_TRUE(AsyncEventTargetImpl::dispatchEvent(kEventCustom, target.registration.dest()));
    ASSERT_TRUE(added);
    // The target added during delivery can be reached afterwards.
    EXPECT_TRUE(AsyncEventTargetImpl::dispatchEvent(kEventCustom, added->registration.dest()));
    EXPECT_EQ(added->ids.size(), 1u);
}

} // namespace
