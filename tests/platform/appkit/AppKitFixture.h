#pragma once

#include "platform/Clock.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Dispatcher.h"
#include "platform/appkit/HeadlessBackend.h"
#include "platform/appkit/InputSystem.h"
#include "platform/appkit/KeyboardMapping.h"
#include "platform/appkit/WindowRegistry.h"
#include "platform/cf/RunLoop.h"
#include "platform/coregraphics/Displays.h"
#include "platform/keyboard/FakeKeyLayout.h"
#include "platform/keyboard/MacVirtualKeys.h"
#include "platform/objc/NSObject.h"

#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace appkit_test {

using namespace platform;
using namespace platform::appkit;
using foundation::NSPoint;
using foundation::NSRect;
using foundation::NSSize;
using foundation::NSUInteger;
using objc::id;
using objc::SEL;

/// What the test classes saw, in order.
inline std::vector<std::string>& trace()
{
    static std::vector<std::string> s_trace;
    return s_trace;
}

/// A US layout with the German-style sharp s on the key right of 0 ("AE11").
inline std::unique_ptr<KeyboardMapper> usMapper()
{
    auto layout = std::make_shared<keyboard::FakeKeyLayout>(keyboard::FakeKeyLayout::us());
    layout->setKey(keyboard::MacVirtualKeys::kMinus, u"\u00DF");
    return std::make_unique<LayoutKeyboardMapper>(std::move(layout));
}

/// A clean stand-in per test: manual clock, headless display with one 1920 x 1080 screen,
/// no NSApp, no windows, a US key layout.
class AppKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cf::RunLoop::main().resetForTests();
        Application::resetForTests();
        WindowRegistry::instance().resetForTests();
        Dispatcher::instance().resetForTests();
        InputSystem::resetForTests();
        cg::resetDisplaysForTests();
        setDisplayBackend(std::make_unique<HeadlessBackend>());
        setKeyboardMapper(usMapper());
        trace().clear();
        m_pool.emplace();
    }
    void TearDown() override
    {
        m_pool.reset();
        cf::RunLoop::main().resetForTests();
        Application::resetForTests();
        setDisplayBackend(nullptr);
        setKeyboardMapper(nullptr);
    }

    HeadlessBackend& display() { return *HeadlessBackend::installed(); }
    /// Runs what is due in `mode` (the display pass and pool drain end each pass).
    void pump(cf::RunLoopMode mode = cf::RunLoopMode::Default) { cf::RunLoop::main().runUntilIdle(mode); }

    ManualClock m_clock;
    ScopedClock m_scoped{m_clock};
    std::optional<objc::AutoreleasePool> m_pool;
};

/// Builds a class once per process from a function that adds its methods.
template <typename Build>
objc::Class makeClass(const char* name, const char* superName, Build build)
{
    if (objc::Class existing = objc::getClass(name))
        return existing;
    objc::Class cls = objc::allocateClassPair(objc::getClass(superName), name);
    build(cls);
    objc::registerClassPair(cls);
    return cls;
}

/// Writes a backing store as an RGBA PNG, for a person to look at: a relative name under the
/// build's test-image folder.
inline bool writePng(const cg::BackingStore& store, const std::string& path)
{
    return testing_support::writeArgbPng(path, store.width(), store.height(),
                                         [&](int x, int y) { return store.pixel(x, y); });
}

} // namespace appkit_test
