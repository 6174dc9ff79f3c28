/*
 * Finds skin resources by name for the widget library and caches the fonts and pictures built from
 * them. On the first request, determineLocationMode chooses where to look: a "skin" folder beside
 * the bundle or in the current directory, or otherwise the bundle's Contents/Resources/skin backed
 * by the program's linked resources. openResource rejects names that would leave the skin. It then
 * reads through the open ConfinedFolder's descriptor with a size cap for each type, or falls back
 * to linked resources. Fonts and pictures are kept in maps keyed by the request. Failed picture
 * names and already-logged messages are kept in sets, so each problem is reported once.
 */
#include "pxl/ManagerContainer.h"

#include "gp/CurrentBundle.h"
#include "gp/ResourceStream.h"
#include "platform/sys/SystemLog.h"
#include "pxl/Lib.h"
#include "pxl/ResourceFile.h"
#include "pxl/StyleSheetErrorsLogSource.h"
#include "pxl/StyleSheetManager.h"
#include "uia/resources/EmbeddedResources.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/HiDPIUrl.h"
#include "uia/resources/Picture.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace Qor::PXL {

namespace {

// folder is the subfolder under the skin root, tag is the type passed to the linked-resource
// lookup, and maxBytes caps the bytes read from a skin file.
struct TypeInfo {
    const char* folder;
    const char* tag;
    std::uint64_t maxBytes;
};

TypeInfo typeInfo(eResourceType type)
{
    // Pictures are the fallback, so any type not listed as a style sheet or font is looked up as a
    // picture.
    switch (type) {
    case eResourceStyleSheet:
        return {"stylesheets", "STYLESHEET", ManagerContainer::s_maxStyleSheetBytes};
    case eResourceFont:
        return {"fonts", "TTFd", ManagerContainer::s_maxPictureOrFontBytes};
    case eResourcePicture:
        break;
    }
    return {"pictures", "PICTURE", ManagerContainer::s_maxPictureOrFontBytes};
}

/// Skin choices and file-system trouble also go to the system log: no sink is registered in
/// the product, and a skin taken from the current directory should leave a trace.
void reportToSystemLog(platform::sys::LogPriority priority, const std::string& text)
{
    StyleSheetErrorsLogSource::log(text);
    platform::sys::writeSystemLog(priority, text);
}

std::string errnoText(int error) { return std::strerror(error); }

// eError, and any value not listed, becomes eReadError.
ResourceFile::eResult resultOf(ConfinedFolder::eOpen open)
{
    switch (open) {
    case ConfinedFolder::eOpen::eOk:
        return ResourceFile::eResult::eOk;
    case ConfinedFolder::eOpen::eMissing:
        return ResourceFile::eResult::eMissing;
    case ConfinedFolder::eOpen::eOutside:
        return ResourceFile::eResult::eOutside;
    case ConfinedFolder::eOpen::eError:
        break;
    }
    return ResourceFile::eResult::eReadError;
}

/// Why a font made of a skin file cannot show text; null when it can.
const char* unusableFontReason(const UIA::Font& font)
{
    // Without a render cache the stream could not be opened as a font at all.
    UIA::DETAIL::FTRenderCache* cache = font.getRenderCache();
    if (!cache)
        return "not a font that can be opened";
    // One drawable glyph among these four common characters is enough to accept the font.
    for (const char32_t c : {U'A', U'a', U'0', U'?'}) {
        if (cache->getCharBitmap(c))
            return nullptr;
    }
    return "no glyph can be drawn";
}

} // namespace

// If the current directory cannot be read, the path is left empty, and determineLocationMode then
// offers no candidate for it.
SkinPaths SkinPaths::ofProcess()
{
    boost::system::error_code ec;
    boost::filesystem::path current = boost::filesystem::current_path(ec);
    if (ec)
        current.clear();
    return {GP::getCurrentBundlePath(), current};
}

// The engine is left out, so two requests that differ only in engine share one cache entry.
bool ManagerContainer::tCompareFontCreateData::operator()(const UIA::Font::CreateData& a,
                                                          const UIA::Font::CreateData& b) const
{
    // std::string compares its bytes as unsigned characters, a prefix first.
    return std::tie(a.resourceId, a.size, a.style, a.name) < std::tie(b.resourceId, b.size, b.style, b.name);
}

bool ManagerContainer::tPictureKey::operator<(const tPictureKey& o) const
{
    // Only these layout fields and the scale take part; the resizable flags are masked to their
    // low two bits, so higher bits never split an entry.
    const auto fields = [](const tPictureKey& k) {
        const UIA::PictureProperties& p = k.properties;
        return std::make_tuple(std::int32_t(p.getNumAnimations()), p.getFixedTop(), p.getFixedBottom(),
                               p.getFixedLeft(), p.getFixedRight(), std::int32_t(p.getAnimationOrientation()),
                               std::int32_t(p.getResizableFlags() & 3u), k.scale);
    };
    // Names are compared first, and the field tuples are built only when the names are equal.
    if (name != o.name)
        return name < o.name;
    return fields(*this) < fields(o);
}

// With m_paths empty, the first resource request takes the running program's paths.
ManagerContainer::ManagerContainer() : m_pStyleSheetManager(std::make_unique<StyleSheetManager>(*this)) {}

ManagerContainer::ManagerContainer(SkinPaths paths)
    : m_pStyleSheetManager(std::make_unique<StyleSheetManager>(*this)), m_paths(std::move(paths))
{
}

ManagerContainer::~ManagerContainer() = default;

// The result holds for the container's life, because openResource calls this only while the mode
// is still undetermined.
void ManagerContainer::determineLocationMode()
{
    if (!m_paths)
        m_paths = SkinPaths::ofProcess();
    // With skin searching off, no folder is opened here; openResource opens the bundle skin lazily
    // on later requests.
    if (!Lib::getSearchSkinDirectory()) {
        m_locationMode = eLocationBundle;
        return;
    }

    struct Candidate {
        boost::filesystem::path path;
        bool mustBeOwn;
    };
    std::vector<Candidate> candidates;
    if (!m_paths->bundle.empty())
        candidates.push_back({m_paths->bundle.parent_path() / "skin", false});
    // Anyone may have put a folder named skin where the program is started from.
    if (!m_paths->currentDirectory.empty())
        candidates.push_back({m_paths->currentDirectory / "skin", true});
    // The folder beside the bundle wins over one in the current directory; the first candidate
    // that opens and passes the checks is kept.
    for (const Candidate& candidate : candidates) {
        if (auto folder = openSkinFolder(candidate.path, candidate.mustBeOwn)) {
            m_skinFolder = std::move(folder);
            m_skinDirectory = candidate.path.string();
            m_locationMode = eLocationSkinDirectory;
            reportToSystemLog(platform::sys::LogPriority::Notice,
                              "PXL::ManagerContainer - using skin folder " + m_skinDirectory);
            return;
        }
    }

    // m_bBundleSkinMissing is set when there is no bundle path or its skin folder failed to open.
    // From then on, openResource goes straight to the linked resources.
    m_locationMode = eLocationBundle;
    if (!m_paths->bundle.empty())
        m_skinFolder = ConfinedFolder::open(m_paths->bundle / "Contents" / "Resources" / "skin");
    m_bBundleSkinMissing = !m_skinFolder;
}

std::optional<ConfinedFolder> ManagerContainer::openSkinFolder(const boost::filesystem::path& path, bool mustBeOwn)
{
    const auto skip = [&path](const std::string& why) {
        reportToSystemLog(platform::sys::LogPriority::Notice,
                          "PXL::ManagerContainer - skipped skin folder " + path.string() + ": " + why);
        return std::nullopt;
    };
    // Cleared so that the value read after a failed open is not left over from an earlier call.
    errno = 0;
    std::optional<ConfinedFolder> folder = ConfinedFolder::open(path);
    if (!folder) {
        const int error = errno;
        // A folder that does not exist is the usual case and is passed over without a message.
        if (error == ENOENT)
            return std::nullopt;
        if (error == ENOTDIR)
            return skip("not a folder");
        reportToSystemLog(platform::sys::LogPriority::Error,
                          "PXL::ManagerContainer - can't check skin folder " + path.string() + ": " + errnoText(error));
        return std::nullopt;
    }
    // Ownership and permissions are read from the opened descriptor, so they describe the very
    // folder that files will be read from.
    if (mustBeOwn) {
        struct stat st {};
        if (::fstat(folder->descriptor(), &st) != 0)
            return skip(errnoText(errno));
        if (st.st_uid != ::geteuid())
            return skip("not owned by the user");
        if (st.st_mode & (S_IWGRP | S_IWOTH))
            return skip("writable by others");
    }
    return folder;
}

// path is filled in even when no folder is open, so messages can name where the file would be;
// result then stays eMissing.
ManagerContainer::tResource ManagerContainer::openSkinFile(const boost::filesystem::path& root, const char* folder,
                                                           const std::string& name, eResourceType type)
{
    tResource resource;
    resource.path = (root / folder / name).string();
    if (!m_skinFolder)
        return resource;
    ConfinedFolder::eOpen open = ConfinedFolder::eOpen::eOk;
    // The name is opened relative to the folder's descriptor, and open reports whether it was
    // missing, outside or failed.
    const FileDescriptor fd = m_skinFolder->openFile(std::string(folder) + "/" + name, open);
    resource.result = resultOf(open);
    if (fd.valid()) {
        FileIdentity identity;
        // Caps are 1 MiB for style sheets and 16 MiB for pictures and fonts; the identity is kept
        // only when the read gives a stream.
        resource.stream = ResourceFile::read(fd, typeInfo(type).maxBytes, resource.result, &identity);
        if (resource.stream)
            resource.identity = identity;
    }
    // Missing files are not logged here; callers decide through report whether to mention them.
    if (!resource.stream && resource.result != ResourceFile::eResult::eMissing)
        logOnce("PXL::ManagerContainer::getResourceStream - refused resource " + resource.path + ": " +
                toString(resource.result));
    return resource;
}

// Distinct texts accumulate in m_logged for the container's life, and a repeat of an earlier text
// is dropped.
void ManagerContainer::logOnce(const std::string& text)
{
    if (m_logged.insert(text).second)
        StyleSheetErrorsLogSource::log(text);
}

std::shared_ptr<GP::Stream> ManagerContainer::openLinkedResource(const std::string& name, eResourceType type,
                                                                 bool report)
{
    // Embedded resources are installed before each lookup, so the linked lookup can find them.
    UIA::EmbeddedResources::install();
    auto stream = std::make_shared<GP::ResourceStream>();
    if (stream->init(GP::getCurrentDSOHandle(), name.c_str(), typeInfo(type).tag))
        return stream;
    if (report)
        StyleSheetErrorsLogSource::log("PXL::ManagerContainer::getStreamFromGPResources - can't load linked resource " +
                                       name);
    return nullptr;
}

std::shared_ptr<GP::Stream> ManagerContainer::getResourceStream(const GP::CharSequence<char>& name, eResourceType type,
                                                                bool report)
{
    return openResource(name, type, report).stream;
}

// In skin-directory mode, a missing file is final. In bundle mode, only a missing bundle file
// falls through to the linked resources; a refused or unreadable one is returned as is.
ManagerContainer::tResource ManagerContainer::openResource(const GP::CharSequence<char>& name, eResourceType type,
                                                           bool report)
{
    // This also sets m_paths, which the bundle branch below dereferences.
    if (m_locationMode == eLocationUndetermined)
        determineLocationMode();

    const std::string text = name.str();
    // Names come from skin sheets, which may come from any folder: they must stay in the skin.
    if (!ResourceFile::isConfinedName(text)) {
        logOnce("PXL::ManagerContainer::getResourceStream - refused resource name: " + text);
        // path holds the raw name, because a refused name is never joined to a folder.
        return {nullptr, std::nullopt, text, ResourceFile::eResult::eOutside};
    }
    const char* folder = typeInfo(type).folder;

    if (m_locationMode == eLocationSkinDirectory) {
        tResource resource = openSkinFile(m_skinDirectory, folder, text, type);
        if (!resource.stream && resource.result == ResourceFile::eResult::eMissing && report)
            StyleSheetErrorsLogSource::log("PXL::ManagerContainer::getResourceStream - can't find resource: " +
                                           resource.path);
        return resource;
    }

    tResource linked;
    linked.path = text;
    if (!m_bBundleSkinMissing && !m_paths->bundle.empty()) {
        const boost::filesystem::path skin = m_paths->bundle / "Contents" / "Resources" / "skin";
        // Looked for again until it is there: the bundle is always tried first.
        if (!m_skinFolder)
            m_skinFolder = ConfinedFolder::open(skin);
        tResource resource = openSkinFile(skin, folder, text, type);
        if (resource.stream || resource.result != ResourceFile::eResult::eMissing)
            return resource;
        linked.path = resource.path;
        if (report)
            StyleSheetErrorsLogSource::log("PXL::ManagerContainer::getResourceStream - warning: can't load resource " +
                                           text + " from app bundle");
    }
    // If the linked lookup also fails, path keeps the bundle path, so the caller can see where the
    // file was looked for.
    linked.stream = openLinkedResource(text, type, report);
    linked.result = linked.stream ? ResourceFile::eResult::eOk : ResourceFile::eResult::eMissing;
    if (linked.stream)
        linked.path = text;
    return linked;
}

const UIA::Font::CreateData& ManagerContainer::getDefaultFontData()
{
    // Built once on first use, so the hinting flag is read only at that moment; later changes to
    // it do not affect the default data.
    static const UIA::Font::CreateData s_data{
        "", 1, 12, Lib::s_bUseFontHinting ? std::uint32_t(UIA::Font::eHinting) : 0u,
        UIA::getSystemFontEngine().handle()};
    return s_data;
}

const UIA::Font* ManagerContainer::getFont(const UIA::Font::CreateData& data)
{
    // operator[] inserts a null entry for a new request. A null entry stays, so a later call tries
    // again and still returns null.
    std::shared_ptr<UIA::Font>& entry = m_fontCache[data];
    if (entry)
        return entry.get();
    // Family fonts and fonts from a resource id are built directly from the request; any other
    // request is read as a skin file named data.name.
    if ((data.style & UIA::Font::eFamily) || data.resourceId != 0) {
        entry = std::make_shared<UIA::Font>(data);
    } else if (const tResource file = openResource(data.name, eResourceFont, true); file.stream) {
        std::shared_ptr<UIA::Font> font = makeSkinFont(file, data);
        // References into the map stay valid while the default font's entry is added.
        entry = font ? std::move(font) : defaultFontLike(data);
    }
    return entry.get();
}

// Tries "Name" and then "Name.ttf". Only a missing file moves on to the next candidate; a refused
// or unusable one stops the search and gives the default font.
const UIA::Font* ManagerContainer::getSkinFont(const UIA::Font::CreateData& data)
{
    bool found = false;
    for (const std::string& file : {data.name, data.name + ".ttf"}) {
        UIA::Font::CreateData named = data;
        named.name = file;
        // resourceId is zeroed so the cache key is the same as the one for a file-made font.
        named.resourceId = 0;
        // find is used instead of operator[], so a failed lookup leaves no null entry.
        if (const auto cached = m_fontCache.find(named); cached != m_fontCache.end() && cached->second)
            return cached->second.get();
        const tResource resource = openResource(file, eResourceFont, false);
        if (resource.result == ResourceFile::eResult::eMissing)
            continue;
        // Refused or unusable: said so already.
        found = true;
        if (!resource.stream)
            break;
        std::shared_ptr<UIA::Font> font = makeSkinFont(resource, named);
        if (!font)
            break;
        return (m_fontCache[named] = std::move(font)).get();
    }
    // The "can't find" message is given only when both names were missing, because other failures
    // have already logged their own reason.
    if (!found)
        logOnce("PXL::ManagerContainer::getFont - can't find font " + data.name + "; the default font is used");
    return defaultFontLike(data).get();
}

// The render probe runs on the freshly built font, and a font that fails it is never cached.
std::shared_ptr<UIA::Font> ManagerContainer::makeSkinFont(const tResource& file, const UIA::Font::CreateData& data)
{
    auto font = std::make_shared<UIA::Font>(*file.stream, data);
    if (const char* why = unusableFontReason(*font)) {
        logOnce("PXL::ManagerContainer::getFont - can't use font " + file.path + ": " + why +
                "; the default font is used");
        return nullptr;
    }
    return font;
}

// The key drops the name and the family bit and keeps the request's size, remaining style and
// engine. For example, size 14 bold asked of a broken file gives the resource-1 default at 14
// bold.
const std::shared_ptr<UIA::Font>& ManagerContainer::defaultFontLike(const UIA::Font::CreateData& data)
{
    const UIA::Font::CreateData defaults{std::string(), getDefaultFontData().resourceId, data.size,
                                         data.style & ~std::uint32_t(UIA::Font::eFamily), data.engine};
    std::shared_ptr<UIA::Font>& entry = m_fontCache[defaults];
    if (!entry)
        entry = std::make_shared<UIA::Font>(defaults);
    // The reference points into m_fontCache, and std::map insertions do not invalidate it.
    return entry;
}

// The scale is chosen when the picture is drawn; the weak pointer keeps the raw this from being
// used after the container is destroyed.
LazyPicture ManagerContainer::getImage(const std::string& url, const UIA::PictureProperties& properties)
{
    std::weak_ptr<int> alive = m_pAlive;
    return LazyPicture([this, alive, url, properties](float scale) -> std::shared_ptr<const UIA::Picture> {
        if (alive.expired())
            return nullptr;
        return cachedPicture(url, properties, scale);
    });
}

std::shared_ptr<const UIA::Picture> ManagerContainer::cachedPicture(const std::string& url,
                                                                    const UIA::PictureProperties& properties,
                                                                    float scale)
{
    // The URL is resolved for the scale first, so each scale has its own file name and its own
    // cache entry.
    tPictureKey key{UIA::resolveHiDPIUrl(url, scale), properties, scale};
    if (const auto found = m_pictureCache.find(key); found != m_pictureCache.end())
        return found->second;
    std::shared_ptr<UIA::Picture> picture;
    loadImage(picture, key.name, properties, scale);
    // A failed load is stored as a null entry, so later calls return null without opening the file
    // again.
    return m_pictureCache.emplace(std::move(key), std::move(picture)).first->second;
}

void ManagerContainer::loadImage(std::shared_ptr<UIA::Picture>& out, const std::string& name,
                                 const UIA::PictureProperties& properties, float scale)
{
    if (m_failedPictures.count(name)) {
        out.reset();
        return;
    }
    // Only missing files at scale 1 are reported, so an absent high-DPI variant stays silent.
    const tResource file = openResource(name, eResourcePicture, scale == 1.0f);
    if (!file.stream) {
        // Missing files are not recorded here, while refused, unreadable and undecodable ones are.
        if (file.result != ResourceFile::eResult::eMissing)
            m_failedPictures.insert(name);
        out.reset();
        return;
    }
    file.stream->setByteOrder(GP::Endian::eNative);
    if (!out)
        out = std::make_shared<UIA::Picture>();
    // Sizes come from the file: the check only notes them, the message is made afterwards.
    enum class eRefusal { eNone, eCaps, eBudget } refusal = eRefusal::eNone;
    std::uint64_t declaredWidth = 0, declaredHeight = 0;
    // Example: the budget is 128 MiB; with 80 MiB already counted, a 4096 x 4096 picture needs 64
    // MiB and is refused for the budget.
    const UIA::Picture::SizeCheck check = [&](std::uint64_t width, std::uint64_t height) {
        declaredWidth = width, declaredHeight = height;
        if (!UIA::Picture::fitsCaps(width, height))
            refusal = eRefusal::eCaps;
        else if (width * height * 4 > s_pictureBudgetBytes - m_pictureBytes)
            refusal = eRefusal::eBudget;
        else
            return true;
        return false;
    };
    if (!out->readDetect(*file.stream, UIA::PictureProperties::eOrientation(0), true, check)) {
        const std::string size = std::to_string(declaredWidth) + " x " + std::to_string(declaredHeight);
        // The budget is shown in MiB by shifting 20 bits, so 128 MiB reads "128".
        const std::string why =
            refusal == eRefusal::eCaps     ? "its size " + size + " is beyond the limit of a picture"
            : refusal == eRefusal::eBudget ? "its " + size + " pixels would pass the skin's budget of " +
                                                 std::to_string(s_pictureBudgetBytes >> 20) + " MiB of pictures"
                                           : std::string("not a PNG, JPEG or TGA picture that can be decoded");
        logOnce("PXL::ManagerContainer::loadImage - can't use picture " + file.path + ": " + why);
        m_failedPictures.insert(name);
        out.reset();
        return;
    }
    // The decoded size is added for the container's life; nothing in this code subtracts it.
    m_pictureBytes += std::uint64_t(out->getWidth()) * std::uint64_t(out->getHeight()) * 4;
    // Margins are scaled and rounded to the nearest pixel: a fixed top of 5 at scale 1.5 gives 7.5
    // and becomes 8.
    const auto scaled = [scale](int v) { return int(std::lroundf(float(v) * scale)); };
    out->setAnimationOrientation(properties.getAnimationOrientation());
    out->setNumAnimations(properties.getNumAnimations());
    out->setFixedTop(scaled(properties.getFixedTop()));
    out->setFixedBottom(scaled(properties.getFixedBottom()));
    out->setFixedLeft(scaled(properties.getFixedLeft()));
    out->setFixedRight(scaled(properties.getFixedRight()));
    out->setVertResizable(properties.getResizableFlags() & UIA::PictureProperties::eVertResizable);
    out->setHorzResizable(properties.getResizableFlags() & UIA::PictureProperties::eHorzResizable);
    // Runs only after all layout fields have been set on the picture.
    out->initEmptyAreaFlags();
}

} // namespace Qor::PXL
