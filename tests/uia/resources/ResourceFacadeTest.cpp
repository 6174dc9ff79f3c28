/*
 * Checks how ResourceFacade finds a resource from a four-character type and a number. Entries
 * registered in the process-wide resource map come first; otherwise the resource linked into the
 * program is used, and an unknown one gives null with a message on standard error. The fixture
 * clears the shared map after every test so an entry cannot leak into the next.
 */
#include "uia/resources/ResourceFacade.h"

#include "uia/resources/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace Qor::UIA {
namespace {

std::string readAll(GP::Stream& stream, std::size_t n)
{
    // read may return fewer than n bytes, and the string is cut to what arrived, so asking for 64
    // from the 10-byte entry gives those 10.
    std::string bytes(n, '\0');
    const std::size_t got = stream.getStorage()->read(bytes.data(), n);
    bytes.resize(got);
    return bytes;
}

class ResourceFacadeTest : public testing::Test {
protected:
    void TearDown() override { ResourceFacade::clearResourceMap(); }
};

TEST_F(ResourceFacadeTest, FourCharacterCodesPackBigEndian)
{
    // 'T','T','F','d' are 0x54, 0x54, 0x46, 0x64, with the first character in the high byte.
    EXPECT_EQ(ResourceFacade::fourCharCode("TTFd"), 0x54544664u);
    // A short code is padded on the right with spaces, 0x20.
    EXPECT_EQ(ResourceFacade::fourCharCode("ab"), 0x61622020u);
}

TEST_F(ResourceFacadeTest, RegisteredEntryWinsOverTheModule)
{
    static const char bytes[] = "registered";
    // 10 is the length of "registered" without its NUL.
    ResourceFacade::getResourceMap().add(ResourceFacade::fourCharCode("TTFd"), 1, bytes, 10);
    auto stream = ResourceFacade::getResource(1, "TTFd", GP::Endian::eSwapped);
    ASSERT_TRUE(stream);
    // The stream carries the byte order asked for in getResource.
    EXPECT_EQ(stream->getByteOrder(), GP::Endian::eSwapped);
    EXPECT_EQ(readAll(*stream, 64), "registered");

    // Cleared, the map gives way to the font linked into the program; the bytes stay untouched.
    ResourceFacade::clearResourceMap();
    EXPECT_TRUE(ResourceFacade::getResourceMap().empty());
    EXPECT_STREQ(bytes, "registered");
    stream = ResourceFacade::getResource(1, "TTFd", GP::Endian::eNative);
    ASSERT_TRUE(stream);
    // The linked resource's stream starts at position 0.
    EXPECT_EQ(stream->getStorage()->getPos64(), 0);
    EXPECT_EQ(readAll(*stream, 4), std::string("\0\1\0\0", 4)); // a TrueType file
}

TEST_F(ResourceFacadeTest, MissingResourceGivesNull)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ResourceFacade::getResource(77, "TTFd", GP::Endian::eNative));
    // PICT 1 is also unresolved, but only the message for TTFd 77 is searched for in the output.
    EXPECT_FALSE(ResourceFacade::getResource(1, "PICT", GP::Endian::eNative));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot resolve resource: TTFd 77"), std::string::npos);
}

TEST_F(ResourceFacadeTest, DefaultFontComesFromTheLinkedResource)
{
    Font::CreateData data;
    data.resourceId = 1;
    data.size = 13;
    const Font font(data);
    // A 13-point font built from resource 1 must render text with a real width and height.
    ASSERT_TRUE(font.getRenderCache());
    EXPECT_GT(font.getStringWidth("Default", -1), 30);
    EXPECT_GT(font.getCharHeight(), 13);
}

} // namespace
} // namespace Qor::UIA
