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

#include <gtest/gtest.h>
#include <png.h>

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

/// Writes a backing store as an RGBA PNG, for a person to look at.
inline bool writePng(const cg::BackingStore& store, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(store.width()), png_uint_32(store.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(std::size_t(store.width()) * 4);
    for (int y = 0; y < store.height(); ++y) {
        for (int x = 0; x < store.width(); ++x) {
            const std::uint32_t p = store.pixel(x, y);
            row[std::size_t(x) * 4 + 0] = (p >> 16) & 0xFF;
            row[std::size_t(x) * 4 + 1] = (p >> 8) & 0xFF;
            row[std::size_t(x) * 4 + 2] = p & 0xFF;
            row[std::size_t(x) * 4 + 3] = (p >> 24) & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

} // namespace appkit_test
