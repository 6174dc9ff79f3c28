/*
 * Runs the demo engine against a simulated keyboard and checks its exit status and a fragment of
 * what it printed. Each case changes one setting of a keyboard that expects the built-in image,
 * and only the unchanged keyboard may end with status 0. A last run with nothing on the bus must
 * also fail.
 */
#include "EngineDemo.h"

#include "support/EngineRoad.h"
#include "support/SimBusFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace platform::iokit;

class EngineDemoTest : public SimBusFixture {
protected:
    /// Runs the demo; its exit status, with what it printed.
    std::pair<int, std::string> runDemo()
    {
        // std::tmpfile gives an anonymous file that the demo can write to through a FILE pointer,
        // and the unique_ptr closes it on every return path.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
        const int status = Qor::EngineDemo(out.get()).run();
        // After the demo writes, the file position is at the end of its output, so the file is
        // rewound before it is read back one character at a time.
        std::rewind(out.get());
        std::string text;
        for (int c; (c = std::fgetc(out.get())) != EOF;)
            text += static_cast<char>(c);
        return {status, text};
    }
};

TEST_F(EngineDemoTest, SucceedsOnlyWhenTheKeyboardIsBackAtTheBuiltInVersion)
{
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        int status;
        const char* printed;
    };
    const Case cases[] = {
        {"updated", [](SimKeyboardSetup&) {}, 0, "Final result: 1 (image written)\n"},
        {"the old version came back", [](SimKeyboardSetup& s) { s.postUpdateBcd = 0x0040; }, 1,
         "does not run the built-in version"},
        {"never came back", [](SimKeyboardSetup& s) { s.dfuToApp.reset(); }, 1, "4. Checking the keyboard\n   found: no keyboard found"},
        {"came back in DFU mode", [](SimKeyboardSetup& s) {
             // The release number is changed as well, so the failure must come from the mode
             // alone.
             s.backInDfuMode = true;
             s.dfuBcdDevice = 0x0041;
         }, 1, "not back in normal mode"},
        {"download failed", [](SimKeyboardSetup& s) { s.errorAtBlock = 3; }, 1, "Final result: -2"},
        {"no update mode", [](SimKeyboardSetup& s) { s.resetIntoDfuAccepted = false; }, 1, "did not enter update mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own bus and backend scope, so no keyboard from an earlier case is
        // still attached.
        m_bus = SimBus::create();
        const ScopedUsbBackend bus(m_bus);
        SimKeyboardSetup setup = testing_support::keyboardExpectingBuiltIn();
        c.change(setup);
        m_bus->attach(setup);
        const auto [status, printed] = runDemo();
        EXPECT_EQ(status, c.status) << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    // Nothing on the bus.
    m_bus = SimBus::create();
    const ScopedUsbBackend bus(m_bus);
    EXPECT_EQ(runDemo().first, 1);
}

} // namespace
