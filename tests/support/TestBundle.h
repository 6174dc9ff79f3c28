#pragma once

#include "platform/cf/Bundle.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace testing_support {

/// A bundle folder "Test.app" made by the test, with the bundle stand-in opened over it.
class TestBundle {
public:
    TestBundle() { boost::filesystem::create_directories(root() / "Contents" / "Resources"); }

    [[nodiscard]] boost::filesystem::path root() const { return m_dir.path() / "Test.app"; }
    /// Writes a file below Contents/; call before bundle().
    void write(const std::string& relative, const std::string& bytes) const
    {
        m_dir.write("Test.app/Contents/" + relative, bytes);
    }
    void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        m_dir.write("Test.app/Contents/" + relative, bytes);
    }
    /// The bundle, opened on first use.
    [[nodiscard]] platform::cf::BundleRef bundle()
    {
        if (!m_bundle)
            m_bundle.reset(platform::cf::Bundle::create(root()));
        return m_bundle.get();
    }

private:
    struct Release {
        void operator()(platform::cf::BundleRef b) const { platform::cf::CFRelease(b); }
    };
    TempDir m_dir;
    std::unique_ptr<platform::cf::Bundle, Release> m_bundle;
};

} // namespace testing_support
