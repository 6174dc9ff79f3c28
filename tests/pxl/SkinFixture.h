#pragma once

#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"
#include "pxl/StyleSheetErrorsLogSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qor::PXL::Testing {

/// An uncompressed 32-bit TGA, top row first, whose pixel (x, y) is 0xFF000000 | x << 8 | y.
inline std::vector<std::uint8_t> tgaPicture(int width, int height)
{
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = std::uint8_t(width);
    bytes[13] = std::uint8_t(width >> 8);
    bytes[14] = std::uint8_t(height);
    bytes[15] = std::uint8_t(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes.insert(bytes.end(), {std::uint8_t(y), std::uint8_t(x), 0, 0xFF});
    return bytes;
}

/// A temporary application folder: "App.app" (the bundle), "cwd" (the current directory), and
/// the messages of the library's sinks.
class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        StyleSheetErrorsLogSource::clearSinks();
        StyleSheetErrorsLogSource::addSink([this](const std::string& text) { messages.push_back(text); });
        boost::filesystem::create_directories(bundle() / "Contents" / "Resources");
        boost::filesystem::create_directories(cwd());
    }
    void TearDown() override
    {
        StyleSheetErrorsLogSource::clearSinks();
        Lib::setSearchSkinDirectory(false);
    }

    [[nodiscard]] boost::filesystem::path bundle() const { return dir.path() / "App.app"; }
    [[nodiscard]] boost::filesystem::path cwd() const { return dir.path() / "cwd"; }
    [[nodiscard]] boost::filesystem::path bundleSkin() const { return bundle() / "Contents" / "Resources" / "skin"; }
    [[nodiscard]] SkinPaths paths() const { return {bundle(), cwd()}; }

    /// Writes a file relative to the temporary folder.
    void write(const std::string& relative, const std::string& text) const { dir.write(relative, text); }
    void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const { dir.write(relative, bytes); }

    testing_support::TempDir dir;
    std::vector<std::string> messages;
};

} // namespace Qor::PXL::Testing
