/*
 * Checks how ManagerContainer chooses the skin and how it hands out resources. The skin comes from
 * the app bundle or from a skin folder beside it or in the working directory, and searching for a
 * folder is switched on by Lib::setSearchSkinDirectory. The first request fixes that choice, and
 * the rest of the tests check what follows from it. They cover names and files that are refused,
 * links that must not lead out of the skin folder, fonts and pictures cached by request, and a
 * byte budget for decoded pictures. SkinFixture supplies the temporary tree, its paths, and the
 * log messages collected during each test.
 */
#include "SkinFixture.h"

#include "gp/Stream.h"
#include "uia/resources/Picture.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace Qor::PXL {
namespace {

using Testing::SkinFixture;
using Testing::tgaPicture;

// Tells "no stream" (nullopt) apart from a stream that reads nothing (an empty string).
std::optional<std::string> readAll(const std::shared_ptr<GP::Stream>& stream)
{
    if (!stream)
        return std::nullopt;
    const auto bytes = GP::toStdVectorRaw<std::uint8_t>(*stream);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// One way of laying out skin files, and what the first lookup of "a.txt" must then give.
struct LocationCase {
    const char* what;
    bool search;
    /// Files written before the first request, relative to the temporary folder; "=file" makes a plain file.
    std::vector<std::string> files;
    // The location mode expected after the first request.
    ManagerContainer::eLocationMode mode;
    /// The skin folder relative to the temporary folder; empty in the bundle mode.
    std::string skinDirectory;
    // nullopt when no stream is returned at all.
    std::optional<std::string> content;
    /// The message the lookup of "a.txt" gives, relative paths completed with the folder.
    std::vector<std::string> messages;
};

// Lets gtest name a failing parameter by its description.
void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << c.what;
}

class ManagerContainerLocation : public SkinFixture, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(ManagerContainerLocation, FindsTheSkinInTheGivenOrder)
{
    const LocationCase& c = GetParam();
    // Each entry is "path=content", split at the first '='. For example, "skin=x" writes a file
    // named skin containing x, where the search expects a folder.
    for (const std::string& file : c.files) {
        const auto eq = file.find('=');
        write(file.substr(0, eq), file.substr(eq + 1));
    }
    Lib::setSearchSkinDirectory(c.search);
    ManagerContainer container(paths());

    EXPECT_EQ(readAll(container.getResourceStream("a.txt", eResourceStyleSheet, true)), c.content);
    EXPECT_EQ(container.getLocationMode(), c.mode);
    // In bundle mode there is no skin folder, so an empty string is expected.
    EXPECT_EQ(container.getSkinDirectory(), c.skinDirectory.empty() ? "" : (dir.path() / c.skinDirectory).string());
    std::vector<std::string> expected;
    // An '@' is replaced by the temporary folder. For example, "...skipped skin folder @skin: not
    // a folder" expects "<tmp>/skin".
    for (const std::string& m : c.messages) {
        const auto at = m.find('@');
        expected.push_back(at == std::string::npos ? m : m.substr(0, at) + (dir.path() / m.substr(at + 1)).string());
    }
    // The skin choice itself is logged, after any folder skipped on the way.
    std::vector<std::string> seen = messages;
    // In skin-folder mode, exactly one "using skin folder" line is removed. The rest must then
    // match the expected messages exactly, in order.
    if (c.mode == ManagerContainer::eLocationSkinDirectory) {
        const auto chosen = std::find(seen.begin(), seen.end(),
                                      "PXL::ManagerContainer - using skin folder " + container.getSkinDirectory());
        ASSERT_NE(chosen, seen.end());
        seen.erase(chosen);
    }
    EXPECT_EQ(seen, expected);
}

// The same sheet sits in three places with different contents: in the bundle's resources, in the
// skin folder beside the bundle, and in the one in the working directory.
const std::string kBundleSheet = "App.app/Contents/Resources/skin/stylesheets/a.txt=bundle";
const std::string kBesideSheet = "skin/stylesheets/a.txt=beside";
const std::string kCwdSheet = "cwd/skin/stylesheets/a.txt=cwd";
const std::string kNoLinked = "PXL::ManagerContainer::getStreamFromGPResources - can't load linked resource a.txt";
const std::string kNoBundle = "PXL::ManagerContainer::getResourceStream - warning: can't load resource a.txt from app bundle";

// With search off, the bundle is used whatever else exists. When the bundle lacks the file, its
// warning comes before the linked-resource one. With search on, the folder beside the bundle beats
// the working directory, which beats the bundle. A plain file named skin is passed over with a
// message. With no folder at all, the bundle is used and the only message is about the linked
// resource.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerContainerLocation,
    ::testing::Values(
        LocationCase{"search off: the bundle first", false, {kBundleSheet, kBesideSheet, kCwdSheet},
                     ManagerContainer::eLocationBundle, "", "bundle", {}},
        LocationCase{"search off: bundle, then linked", false, {kBesideSheet},
                     ManagerContainer::eLocationBundle, "", std::nullopt, {kNoBundle, kNoLinked}},
        LocationCase{"beside the bundle wins", true, {kBundleSheet, kBesideSheet, kCwdSheet},
                     ManagerContainer::eLocationSkinDirectory, "skin", "beside", {}},
        LocationCase{"a file named skin is skipped", true, {"skin=x", kCwdSheet},
                     ManagerContainer::eLocationSkinDirectory, "cwd/skin", "cwd",
                     {"PXL::ManagerContainer - skipped skin folder @skin: not a folder"}},
        LocationCase{"current directory, never the bundle", true, {kBundleSheet, kCwdSheet},
                     ManagerContainer::eLocationSkinDirectory, "cwd/skin", "cwd", {}},
        LocationCase{"no skin folder: the bundle's", true, {kBundleSheet},
                     ManagerContainer::eLocationBundle, "", "bundle", {}},
        LocationCase{"nothing: linked only, no bundle warning", true, {},
                     ManagerContainer::eLocationBundle, "", std::nullopt, {kNoLinked}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The missing bundle skin is only noted while searching. Passing false for the last argument
// produces no messages in either container.
TEST_F(SkinFixture, BundleSkinMissingIsOnlySetWhenSearching)
{
    Lib::setSearchSkinDirectory(true);
    ManagerContainer searching(paths());
    (void)searching.getResourceStream("a.txt", eResourceStyleSheet, false);
    EXPECT_TRUE(searching.isBundleSkinMissing());

    Lib::setSearchSkinDirectory(false);
    ManagerContainer plain(paths());
    (void)plain.getResourceStream("a.txt", eResourceStyleSheet, false);
    EXPECT_FALSE(plain.isBundleSkinMissing());
    EXPECT_TRUE(messages.empty()) << "no report asked for";
}

TEST_F(SkinFixture, TheFirstRequestFixesTheMode)
{
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());
    write("App.app/Contents/Resources/skin/stylesheets/a.txt", "bundle");
    // The first request settles on the bundle. A skin folder written later in the working
    // directory is then ignored.
    EXPECT_EQ(readAll(container.getResourceStream("a.txt", eResourceStyleSheet, false)), "bundle");
    write("cwd/skin/stylesheets/a.txt", "cwd");
    EXPECT_EQ(readAll(container.getResourceStream("a.txt", eResourceStyleSheet, false)), "bundle");
}

TEST_F(SkinFixture, AFileSystemErrorDuringTheSearchCountsAsAbsent)
{
    // A symbolic link to itself: checking it fails with an error other than "not found".
    boost::filesystem::create_symlink(dir.path() / "skin", dir.path() / "skin");
    write("cwd/skin/stylesheets/a.txt", "cwd");
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());

    EXPECT_EQ(readAll(container.getResourceStream("a.txt", eResourceStyleSheet, true)), "cwd");
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("PXL::ManagerContainer - can't check skin folder " + (dir.path() / "skin").string(), 0),
              0u)
        << messages[0];
}

// A name or file that must be refused, its resource type, and the last message expected.
struct HostileCase {
    const char* name;
    eResourceType type;
    std::string message;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

class ManagerContainerHostile : public SkinFixture, public ::testing::WithParamInterface<HostileCase> {
protected:
    // Prepares one file for each refusal: a secret outside the skin, a sheet one byte over 1 MiB
    // and one exactly at it, a 20 MiB picture, a folder named like a font, and a FIFO.
    void SetUp() override
    {
        SkinFixture::SetUp();
        write("secret.txt", "secret");
        write("cwd/skin/stylesheets/ok.txt", "ok");
        write("cwd/skin/stylesheets/big.txt", std::string((1u << 20) + 1, 'x'));
        write("cwd/skin/stylesheets/limit.txt", std::string(1u << 20, 'x'));
        write("cwd/skin/pictures/huge.png", std::vector<std::uint8_t>((20u << 20), 0));
        boost::filesystem::create_directories(cwd() / "skin" / "fonts" / "folder.ttf");
        // If the FIFO cannot be made, the test stops instead of checking a case it could not set
        // up.
        ASSERT_EQ(::mkfifo((cwd() / "skin" / "stylesheets" / "fifo.txt").c_str(), 0600), 0);
    }
};

TEST_P(ManagerContainerHostile, IsRefusedWithItsMessage)
{
    const HostileCase& c = GetParam();
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());
    // A refused resource gives a null stream, and the last message gives the reason.
    EXPECT_EQ(container.getResourceStream(c.name, c.type, true), nullptr);
    std::string expected = c.message;
    // An '@' in the expected message stands for the working directory's skin folder.
    if (const auto at = expected.find('@'); at != std::string::npos)
        expected = expected.substr(0, at) + (cwd() / "skin").string() + expected.substr(at + 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), expected);
}

const std::string kRefusedName = "PXL::ManagerContainer::getResourceStream - refused resource name: ";
const std::string kRefused = "PXL::ManagerContainer::getResourceStream - refused resource @";

// Names that climb out, like "a/../../x", absolute names and the empty name are refused by name,
// before any file is touched. The remaining cases pass the name check but are refused for the file
// itself: not a regular file, or too large.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerContainerHostile,
    ::testing::Values(HostileCase{"../../secret.txt", eResourceStyleSheet, kRefusedName + "../../secret.txt"},
                      HostileCase{"../x", eResourcePicture, kRefusedName + "../x"},
                      HostileCase{"a/../../x", eResourceFont, kRefusedName + "a/../../x"},
                      HostileCase{"/etc/passwd", eResourceStyleSheet, kRefusedName + "/etc/passwd"},
                      HostileCase{"", eResourceStyleSheet, kRefusedName},
                      HostileCase{"fifo.txt", eResourceStyleSheet, kRefused + "/stylesheets/fifo.txt: not a regular file"},
                      HostileCase{"folder.ttf", eResourceFont, kRefused + "/fonts/folder.ttf: not a regular file"},
                      HostileCase{"big.txt", eResourceStyleSheet, kRefused + "/stylesheets/big.txt: too large"},
                      HostileCase{"huge.png", eResourcePicture, kRefused + "/pictures/huge.png: too large"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SkinFixture, ConfinedNamesAndFilesAtTheLimitAreRead)
{
    // "sub/./a.txt" stays inside the folder and is read. limit.txt at exactly 1 MiB is read too,
    // so the size limit includes that value.
    write("cwd/skin/stylesheets/sub/./a.txt", "sub");
    write("cwd/skin/stylesheets/limit.txt", std::string(1u << 20, 'x'));
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());
    EXPECT_EQ(readAll(container.getResourceStream("sub/./a.txt", eResourceStyleSheet, true)), "sub");
    EXPECT_EQ(readAll(container.getResourceStream("limit.txt", eResourceStyleSheet, true))->size(), 1u << 20);
    // Reading both logs nothing beyond the skin choice.
    EXPECT_EQ(messages.size(), 1u) << "only the skin choice";
}

TEST_F(SkinFixture, HostileNamesAreRefusedInTheBundleModeToo)
{
    write("App.app/Contents/Resources/secret.txt", "secret");
    // Search is off here, so the container is in bundle mode, and the name is still refused.
    ManagerContainer container(paths());
    EXPECT_EQ(container.getResourceStream("../../secret.txt", eResourceStyleSheet, true), nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{kRefusedName + "../../secret.txt"});
}

TEST_F(SkinFixture, FontsAreCachedByRequestWithoutTheEngine)
{
    ManagerContainer container(paths());
    UIA::Font::CreateData data = ManagerContainer::getDefaultFontData();
    const UIA::Font* font = container.getFont(data);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->getRenderCache(), nullptr) << "the linked default font has glyphs";
    EXPECT_GT(font->getStringWidth("Vessa", -1), 0);

    UIA::Font::CreateData otherEngine = data;
    otherEngine.engine = nullptr;
    // The font cache key leaves out the engine, so the same font comes back. A different size
    // gives a different font.
    EXPECT_EQ(container.getFont(otherEngine), font);
    UIA::Font::CreateData bigger = data;
    bigger.size = 14;
    EXPECT_NE(container.getFont(bigger), font);
}

TEST_F(SkinFixture, ANamedFontComesFromTheSkinAndAMissingOneIsTriedAgain)
{
    Lib::setSearchSkinDirectory(true);
    boost::filesystem::create_directories(cwd() / "skin" / "fonts");
    ManagerContainer container(paths());
    // A font named in the request is looked for in the skin's fonts folder.
    const UIA::Font::CreateData data{"Sans.ttf", 0, 12, 0, nullptr};
    EXPECT_EQ(container.getFont(data), nullptr);
    EXPECT_EQ(messages.back(), "PXL::ManagerContainer::getResourceStream - can't find resource: " +
                                   (cwd() / "skin" / "fonts" / "Sans.ttf").string());

    boost::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", cwd() / "skin" / "fonts" / "Sans.ttf");
    // The earlier miss was not cached, so once the file exists the same request loads it.
    const UIA::Font* font = container.getFont(data);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->getRenderCache(), nullptr);
}

// Each test starts with a 4×2 p.tga in the working directory's skin.
class PictureCache : public SkinFixture {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        Lib::setSearchSkinDirectory(true);
        write("cwd/skin/pictures/p.tga", tgaPicture(4, 2));
    }
    [[nodiscard]] boost::filesystem::path picture(const std::string& name) const
    {
        return cwd() / "skin" / "pictures" / name;
    }
};

TEST_F(PictureCache, OneLoadPerNameAndLayout)
{
    ManagerContainer container(paths());
    UIA::PictureProperties frames2;
    frames2.setNumAnimations(2);
    UIA::PictureProperties frames2Alpha = frames2;
    frames2Alpha.setAlphaChannel(true);
    UIA::PictureProperties frames1;

    // The cache key is the name plus the picture layout, such as the number of animation frames.
    const UIA::Picture* first = container.getImage("p.tga", frames2).resolve(1.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getNumAnimations(), 2u);
    // Later requests are served from the cache: the file is gone by now.
    boost::filesystem::remove(picture("p.tga"));
    EXPECT_EQ(container.getImage("p.tga", frames2).resolve(1.0f), first);
    EXPECT_EQ(container.getImage("p.tga", frames2Alpha).resolve(1.0f), first) << "alpha is not part of the key";
    // A different layout is a new entry. It tries to load the file, which is now gone.
    EXPECT_EQ(container.getImage("p.tga", frames1).resolve(1.0f), nullptr) << "another layout is another entry";
}

TEST_F(PictureCache, AMissingPictureIsLookedForOnce)
{
    ManagerContainer container(paths());
    // A missing picture is looked up once and remembered as missing. Even after the file appears,
    // later requests still give null, and only one message is logged.
    const LazyPicture lazy = container.getImage("gone.tga", {});
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_EQ(lazy.resolve(1.0f), nullptr);
    write("cwd/skin/pictures/gone.tga", tgaPicture(1, 1));
    EXPECT_EQ(container.getImage("gone.tga", {}).resolve(1.0f), nullptr) << "remembered as missing";
    EXPECT_EQ(messages.size(), 2u) << "the skin choice, then one look-up";
    EXPECT_EQ(messages.back(),
              "PXL::ManagerContainer::getResourceStream - can't find resource: " + picture("gone.tga").string());
}

TEST_F(PictureCache, AMissingHiDpiFileScalesTheBasePicture)
{
    ManagerContainer container(paths());
    const LazyPicture lazy = container.getImage("p.tga", {});
    const UIA::Picture* doubled = lazy.resolve(2.0f);
    ASSERT_NE(doubled, nullptr);
    ASSERT_EQ(doubled->getWidth(), 8);
    ASSERT_EQ(doubled->getHeight(), 4);
    EXPECT_EQ(doubled->getPixelUC(7, 3), 0xFF000301u);
    EXPECT_EQ(doubled->getPixelUC(2, 1), 0xFF000100u);
    EXPECT_EQ(lazy.resolve(2.0f), doubled);
    EXPECT_EQ(messages.size(), 1u) << "the missing @2x file is silent";
}

TEST_F(PictureCache, TheHiDpiFileIsKeyedByScaleWithItsMarginsScaled)
{
    write("cwd/skin/pictures/p@2x.tga", tgaPicture(8, 4));
    ManagerContainer container(paths());
    UIA::PictureProperties nine;
    nine.setFixedTop(3);
    nine.setVertResizable(true);
    const UIA::Picture* atTwo = container.getImage("p.tga", nine).resolve(2.0f);
    const UIA::Picture* atOneAndHalf = container.getImage("p.tga", nine).resolve(1.5f);
    ASSERT_NE(atTwo, nullptr);
    ASSERT_NE(atOneAndHalf, nullptr);
    EXPECT_NE(atTwo, atOneAndHalf);
    EXPECT_EQ(atTwo->getWidth(), 8) << "the @2x file itself";
    // The fixed top margin of 3 is scaled with the picture. At scale 2 it becomes 6, and at scale
    // 1.5 the product 4.5 comes out as 5.
    EXPECT_EQ(atTwo->getFixedTop(), 6);
    EXPECT_EQ(atOneAndHalf->getFixedTop(), 5);
    EXPECT_TRUE(atTwo->getResizableFlags() & UIA::PictureProperties::eVertResizable);
}

/// A run-length TGA of one colour: large when decoded, a few bytes a row on disk.
std::vector<std::uint8_t> solidTga(int width, int height)
{
    // Starts from the header of an empty picture and patches the type byte. Width and height are
    // written little-endian at offsets 12 and 14.
    std::vector<std::uint8_t> bytes = tgaPicture(0, 0);
    bytes[2] = 10;
    bytes[12] = std::uint8_t(width), bytes[13] = std::uint8_t(width >> 8);
    bytes[14] = std::uint8_t(height), bytes[15] = std::uint8_t(height >> 8);
    // Each packet covers up to 128 pixels and is followed by one pixel value. For example, 300
    // pixels give packets of 128, 128 and 44, with count bytes 0xFF, 0xFF and 0xAB. The product is
    // computed in 64 bits so large sizes do not overflow.
    for (std::int64_t left = std::int64_t(width) * height; left > 0; left -= 128)
        bytes.insert(bytes.end(), {std::uint8_t(0x80 | (std::min<std::int64_t>(left, 128) - 1)), 1, 2, 3, 0xFF});
    return bytes;
}

std::vector<std::uint8_t> testPng()
{
    // The optional is dereferenced directly, so the test data file must exist.
    return *testing_support::readFileIfPresent(boost::filesystem::path(QOR_TESTDATA_DIR) / "pictures" / "rgba8.png");
}

/// The PNG with the size its header declares changed, its checksum made to match.
std::vector<std::uint8_t> pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> bytes = testPng();
    for (int i = 0; i < 4; ++i) {
        // Writes the declared width at bytes 16–19 and the height at bytes 20–23, both big-endian.
        bytes[16 + i] = std::uint8_t(width >> (24 - 8 * i));
        bytes[20 + i] = std::uint8_t(height >> (24 - 8 * i));
    }
    // The checksum covers 17 bytes from offset 12: the four-byte chunk type and the 13 header
    // bytes. It is stored right after them, at offset 29.
    const std::uint32_t crc = ::crc32(::crc32(0, nullptr, 0), bytes.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
    return bytes;
}

// A picture that cannot be decoded or is refused: null, and one message naming the file and the
// reason, however often and in whatever layout it is asked for.
TEST_F(PictureCache, APictureThatCannotBeUsedIsNamedOnceWithItsReason)
{
    std::vector<std::uint8_t> truncated = testPng();
    truncated.resize(truncated.size() / 2);
    const struct {
        const char* file;
        std::vector<std::uint8_t> bytes;
        std::string reason;
    } cases[] = {
        {"truncated.png", truncated, "not a PNG, JPEG or TGA picture that can be decoded"},
        {"huge.png", pngDeclaring(30000, 30000), "its size 30000 x 30000 is beyond the limit of a picture"},
        {"empty.png", {}, "not a PNG, JPEG or TGA picture that can be decoded"},
    };
    ManagerContainer container(paths());
    // The skin is checked to load a picture at all, then the messages are cleared so that only the
    // failures are counted.
    ASSERT_NE(container.getImage("p.tga", {}).resolve(1.0f), nullptr) << "the skin itself reads";
    messages.clear();
    UIA::PictureProperties framed;
    framed.setNumAnimations(2);
    // Each file is asked for three times, twice in one layout and once in another. Only one
    // message per file is allowed.
    for (const auto& c : cases) {
        write("cwd/skin/pictures/" + std::string(c.file), c.bytes);
        EXPECT_EQ(container.getImage(c.file, {}).resolve(1.0f), nullptr) << c.file;
        EXPECT_EQ(container.getImage(c.file, {}).resolve(1.0f), nullptr) << c.file;
        EXPECT_EQ(container.getImage(c.file, framed).resolve(1.0f), nullptr) << c.file;
    }
    ASSERT_EQ(messages.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(messages[i], "PXL::ManagerContainer::loadImage - can't use picture " +
                                   picture(cases[i].file).string() + ": " + cases[i].reason);
}

// Each picture within the caps, and all of them within the container's budget: past it, further
// pictures are refused before they are decoded.
TEST_F(PictureCache, DecodedPicturesKeepToTheBudget)
{
    // A quarter of the budget each.
    const int width = 4096, height = int(ManagerContainer::s_pictureBudgetBytes / 16 / width);
    for (const char* file : {"a.tga", "b.tga", "c.tga", "d.tga", "e.tga"})
        write("cwd/skin/pictures/" + std::string(file), solidTga(width, height));
    ManagerContainer container(paths());
    (void)container.getResourceStream("a.tga", eResourcePicture, false); // the skin choice, said
    messages.clear();
    for (const char* file : {"a.tga", "b.tga", "c.tga", "d.tga"})
        EXPECT_NE(container.getImage(file, {}).resolve(1.0f), nullptr) << file;
    // The four pictures fill the budget exactly.
    EXPECT_EQ(container.getPictureBytes(), ManagerContainer::s_pictureBudgetBytes);
    // The fifth would pass the budget, so it is refused with its size in the message. Once the
    // budget is full, even a small picture is refused.
    EXPECT_EQ(container.getImage("e.tga", {}).resolve(1.0f), nullptr);
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    EXPECT_EQ(messages, std::vector<std::string>{"PXL::ManagerContainer::loadImage - can't use picture " +
                                                 picture("e.tga").string() + ": its " + size +
                                                 " pixels would pass the skin's budget of 128 MiB of pictures"});
    EXPECT_EQ(container.getImage("p.tga", {}).resolve(1.0f), nullptr) << "even a small one";
}

TEST_F(PictureCache, ALazyPictureOutlivingItsContainerResolvesToNothing)
{
    std::optional<ManagerContainer> container(std::in_place, paths());
    const LazyPicture lazy = container->getImage("p.tga", {});
    // After the container is gone, the lazy picture resolves to null.
    container.reset();
    EXPECT_EQ(lazy.resolve(1.0f), nullptr);
}

} // namespace
} // namespace Qor::PXL

namespace Qor::PXL {
namespace {

using Testing::SkinFixture;

/// The reasons a skin folder in the working directory is passed over.
enum class eTrust { eOwn, eGroupWritable, eOthersWritable, eAnotherUsers };

// One way of setting up the working directory's skin folder, and the message it must be passed
// over with.
struct TrustCase {
    const char* what;
    eTrust trust;
    /// The message it is skipped with; empty when it is taken.
    std::string skipped;
};

void PrintTo(const TrustCase& c, std::ostream* os)
{
    *os << c.what;
}

class WorkingDirectorySkin : public SkinFixture, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(WorkingDirectorySkin, IsTakenOnlyWhenTheUsersOwn)
{
    const TrustCase& c = GetParam();
    write("App.app/Contents/Resources/skin/stylesheets/a.txt", "bundle");
    write("cwd/skin/stylesheets/a.txt", "cwd");
    const boost::filesystem::path skin = cwd() / "skin";
    // 0755 lets only the owner write, so it is accepted. The other cases then add group write
    // (0775) or others' write (0757), or hand the folder to another owner.
    ASSERT_EQ(::chmod(skin.c_str(), 0755), 0);
    switch (c.trust) {
    case eTrust::eOwn:
        break;
    case eTrust::eGroupWritable:
        ASSERT_EQ(::chmod(skin.c_str(), 0775), 0);
        break;
    case eTrust::eOthersWritable:
        ASSERT_EQ(::chmod(skin.c_str(), 0757), 0); // its group may not, everyone else may
        break;
    case eTrust::eAnotherUsers:
        // Root can give the folder away; anyone else meets one of root's folders.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(skin.c_str(), 65534, 65534), 0);
        } else {
            boost::filesystem::remove_all(skin);
            boost::filesystem::create_directory_symlink("/usr", skin);
        }
        break;
    }
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());
    const auto text = readAll(container.getResourceStream("a.txt", eResourceStyleSheet, true));
    // An accepted folder logs only its choice. A folder that is passed over logs one skip message,
    // and the bundle is used instead.
    if (c.skipped.empty()) {
        EXPECT_EQ(text, "cwd");
        EXPECT_EQ(messages, std::vector<std::string>{"PXL::ManagerContainer - using skin folder " + skin.string()});
    } else {
        EXPECT_EQ(text, "bundle") << "the search goes on to the bundle";
        EXPECT_EQ(container.getLocationMode(), ManagerContainer::eLocationBundle);
        EXPECT_EQ(messages, std::vector<std::string>{"PXL::ManagerContainer - skipped skin folder " + skin.string() +
                                                     ": " + c.skipped});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkingDirectorySkin,
                         ::testing::Values(TrustCase{"own", eTrust::eOwn, ""},
                                           TrustCase{"group-writable", eTrust::eGroupWritable, "writable by others"},
                                           TrustCase{"writable by all others", eTrust::eOthersWritable, "writable by others"},
                                           TrustCase{"another user's", eTrust::eAnotherUsers, "not owned by the user"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A link inside the skin folder, the name asked for, and what that name must read.
struct ConfinementCase {
    const char* what;
    eResourceType type;
    /// A link made in the skin folder, and where it points ("@" stands for the temporary folder).
    std::string link;
    std::string target;
    /// The name asked for.
    std::string name;
    /// What it reads; nullopt when refused.
    std::optional<std::string> content;
};

void PrintTo(const ConfinementCase& c, std::ostream* os)
{
    *os << c.what;
}

// Each case runs with both resolvers. The resolver setting is global, so TearDown puts it back to
// eAuto to keep it from later tests.
class Confinement : public SkinFixture,
                    public ::testing::WithParamInterface<std::tuple<ConfinementCase, ConfinedFolder::eResolver>> {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        ConfinedFolder::setResolver(std::get<1>(GetParam()));
        write("outside/secret.txt", "secret");
        write("cwd/skin/stylesheets/ok.txt", "ok");
        boost::filesystem::create_directories(cwd() / "skin" / "pictures");
        boost::filesystem::create_directories(cwd() / "skin" / "fonts");
    }
    void TearDown() override
    {
        ConfinedFolder::setResolver(ConfinedFolder::eResolver::eAuto);
        SkinFixture::TearDown();
    }
};

TEST_P(Confinement, NothingOutsideTheSkinFolderIsRead)
{
    const ConfinementCase& c = std::get<0>(GetParam());
    std::string target = c.target;
    // An '@' in the target becomes an absolute path in the temporary folder. Other targets stay
    // relative to the link.
    if (target.front() == '@')
        target = (dir.path() / target.substr(1)).string();
    boost::filesystem::create_symlink(target, cwd() / "skin" / c.link);
    Lib::setSearchSkinDirectory(true);
    ManagerContainer container(paths());
    // The skin choice is made and said at the first request.
    ASSERT_EQ(readAll(container.getResourceStream("ok.txt", eResourceStyleSheet, true)), "ok");
    messages.clear();

    const char* folder = c.type == eResourceStyleSheet ? "stylesheets" : c.type == eResourcePicture ? "pictures" : "fonts";
    // Each name is asked for twice. A refusal must be logged once, and a link that stays inside
    // must log nothing.
    for (int asked = 0; asked < 2; ++asked)
        EXPECT_EQ(readAll(container.getResourceStream(c.name, c.type, true)), c.content);
    if (c.content) {
        EXPECT_TRUE(messages.empty());
    } else {
        // Said once, however often it is asked for.
        EXPECT_EQ(messages, std::vector<std::string>{"PXL::ManagerContainer::getResourceStream - refused resource " +
                                                     (cwd() / "skin" / folder / c.name).string() +
                                                     ": leads outside the skin folder"});
    }
}

// Every case is combined with both resolvers. The one link that stays inside climbs into pictures
// and back to stylesheets/ok.txt, so it is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, Confinement,
    ::testing::Combine(
        ::testing::Values(
            ConfinementCase{"sheet: absolute link out", eResourceStyleSheet, "stylesheets/passwd.txt",
                            "@outside/secret.txt", "passwd.txt", std::nullopt},
            ConfinementCase{"sheet: relative link climbing out", eResourceStyleSheet, "stylesheets/up.txt",
                            "../../../outside/secret.txt", "up.txt", std::nullopt},
            ConfinementCase{"sheet: a folder on the way links out", eResourceStyleSheet, "stylesheets/sub", "@outside",
                            "sub/secret.txt", std::nullopt},
            ConfinementCase{"picture: link out", eResourcePicture, "pictures/p.tga", "@outside/secret.txt", "p.tga",
                            std::nullopt},
            ConfinementCase{"font: link out", eResourceFont, "fonts/f.ttf", "@outside/secret.txt", "f.ttf",
                            std::nullopt},
            ConfinementCase{"a link inside that stays inside", eResourceStyleSheet, "stylesheets/same.txt",
                            "../pictures/../stylesheets/ok.txt", "same.txt", "ok"}),
        ::testing::Values(ConfinedFolder::eResolver::eKernel, ConfinedFolder::eResolver::eWalk)),
    [](const auto& info) {
        // The cases come in pairs, one for each resolver, so index / 2 recovers the case number.
        // For example, index 5 is named "Case2Walk".
        return "Case" + std::to_string(info.index / 2) +
               (std::get<1>(info.param) == ConfinedFolder::eResolver::eKernel ? "Kernel" : "Walk");
    });

} // namespace
} // namespace Qor::PXL
