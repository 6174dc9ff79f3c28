/*
 * Checks which messages the logging macros let through, where the messages go and how long text is
 * cut. The fixture points the streams of report levels 0 and 1 at one string stream and catches
 * the system log with a sink, so each case can read both outputs. resetSettings runs before and
 * after each test, so settings changed here do not carry over to other tests.
 */
#include "hardware/Logging.h"

#include "platform/sys/SystemLog.h"
#include "support/ScopedHooks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

namespace Logging = Qor::HDK2::Logging;
using platform::sys::LogPriority;

struct LogEntry {
    LogPriority priority;
    std::string text;
};

/// Captures both outputs and restores the shipped settings afterwards.
class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Logging::resetSettings();
        // Only indices 0 and 1 are redirected, and the cases expect nothing on the stream at
        // levels 2 and 3.
        Logging::destinationStream[0] = &m_stream;
        Logging::destinationStream[1] = &m_stream;
    }

    void TearDown() override { Logging::resetSettings(); }

    std::ostringstream m_stream;
    std::vector<LogEntry> m_systemLog;
    // m_sink is declared after m_systemLog, so the sink is built after the vector that its lambda
    // fills and destroyed before it.
    testing_support::ScopedSystemLogSink m_sink{
        [this](LogPriority p, std::string_view text) { m_systemLog.push_back({p, std::string(text)}); }};
};

TEST_F(LoggingTest, ReportLevelAndCategoryDecideWhatAppears)
{
    struct Case {
        std::uint32_t reportLevel;
        const char* allowed;  // nullptr: no category allowed
        bool detail;          // which message is sent
        std::string stream;
        std::vector<std::string> systemLog;
    };
    const char* const dnload = "%s: DFU_DNLOAD failed with status 0x%x (%s)\n";
    const std::string dnloadText = "DFUDevice: DFU_DNLOAD failed with status 0xe000404f (Pipe has stalled)\n";
    const char* const size = "%s: Unsupported wTransferSize %u\n";
    const std::string sizeText = "DFUDevice: Unsupported wTransferSize 8192\n";
    // From these rows: at level 2, detail messages are dropped even for an allowed category, and
    // errors reach only the system log. At levels 0 and 1, a detail message reaches the stream
    // only when its category is allowed, while an error reaches it whatever is allowed. At level 3
    // nothing is written.
    const Case cases[] = {
        // Shipped settings: request failures vanish, errors go to the system log.
        {2, nullptr, true, "", {}},
        {2, "DFUDevice", true, "", {}},
        {2, nullptr, false, "", {sizeText}},
        // Verbose: the stream of the report level takes both kinds.
        {1, "DFUDevice", true, dnloadText, {}},
        {1, "FX2Device", true, "", {}},
        {1, nullptr, false, sizeText, {}},
        {0, "DFUDevice", true, dnloadText, {}},
        // Quiet: nothing at all.
        {3, "DFUDevice", true, "", {}},
        {3, nullptr, false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "report level " << c.reportLevel << ", allowed "
                                        << (c.allowed ? c.allowed : "none") << ", detail " << c.detail);
        // Both outputs and the allowed set are emptied for each case, because the fixture's SetUp
        // runs once for the whole loop.
        m_stream.str("");
        m_systemLog.clear();
        Logging::allowedCategories.clear();
        if (c.allowed)
            Logging::allowedCategories.insert(c.allowed);
        Logging::setReportLevel(c.reportLevel);
        if (c.detail)
            HDK2_LOG_DETAIL("DFUDevice", dnload, 0xe000404fu, "Pipe has stalled");
        else
            HDK2_LOG_ERROR("DFUDevice", size, 8192u);
        EXPECT_EQ(m_stream.str(), c.stream);
        std::vector<std::string> texts;
        for (const auto& e : m_systemLog) {
            EXPECT_EQ(e.priority, LogPriority::Error);
            texts.push_back(e.text);
        }
        EXPECT_EQ(texts, c.systemLog);
    }
}

TEST_F(LoggingTest, CriticalMessagesUseTheCriticalPriority)
{
    Logging::detail::__trace__msg(Logging::Level::Critical, "%s: gone\n", "DFUDevice");
    ASSERT_EQ(m_systemLog.size(), 1u);
    EXPECT_EQ(m_systemLog[0].priority, LogPriority::Critical);
    EXPECT_EQ(m_systemLog[0].text, "DFUDevice: gone\n");
}

TEST_F(LoggingTest, LongTextIsCutTo1023Characters)
{
    Logging::setReportLevel(1);
    const std::string longText(2000, 'x');
    HDK2_LOG_ERROR("DFUDevice", "%s: %s\n", longText.c_str());
    // The 2000 x's, plus the "DFUDevice: " prefix and the newline, are cut to exactly 1023
    // characters, and the start of the text is kept.
    EXPECT_EQ(m_stream.str().size(), 1023u);
    EXPECT_EQ(m_stream.str().substr(0, 11), "DFUDevice: ");
}

TEST_F(LoggingTest, ReportLevelIsClampedToTheStreamTable)
{
    Logging::setReportLevel(17);
    // A level above the table is stored as 3, the level that writes nothing, as the two checks
    // below confirm.
    EXPECT_EQ(Logging::reportLevel(), 3u);
    HDK2_LOG_ERROR("DFUDevice", "%s: x\n");
    EXPECT_TRUE(m_stream.str().empty());
    EXPECT_TRUE(m_systemLog.empty());
}

TEST_F(LoggingTest, CategoriesMatchExactly)
{
    Logging::allowedCategories.insert("DFUDevice");
    EXPECT_TRUE(Logging::isAllowedCategory("DFUDevice"));
    EXPECT_FALSE(Logging::isAllowedCategory("DFUDevic"));
    EXPECT_FALSE(Logging::isAllowedCategory("dfudevice"));
    // A null category is rejected rather than matched.
    EXPECT_FALSE(Logging::isAllowedCategory(nullptr));
}

} // namespace
