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

#include <cmath>
#include <tuple>

namespace Qor::PXL {

namespace {

struct TypeInfo {
    const char* folder;
    const char* tag;
    std::uint64_t maxBytes;
};

TypeInfo typeInfo(eResourceType type)
{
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

/// Whether anything is at the path. An error other than "not found" counts as absent and is
/// logged rather than thrown into start-up.
bool existsOrLog(const boost::filesystem::path& path)
{
    boost::system::error_code ec;
    const boost::filesystem::file_status status = boost::filesystem::status(path, ec);
    if (ec && status.type() != boost::filesystem::file_not_found) {
        reportToSystemLog(platform::sys::LogPriority::Error,
                          "PXL::ManagerContainer - can't check skin folder " + path.string() + ": " + ec.message());
        return false;
    }
    return boost::filesystem::exists(status);
}

} // namespace

SkinPaths SkinPaths::ofProcess()
{
    boost::system::error_code ec;
    boost::filesystem::path current = boost::filesystem::current_path(ec);
    if (ec)
        current.clear();
    return {GP::getCurrentBundlePath(), current};
}

bool ManagerContainer::tCompareFontCreateData::operator()(const UIA::Font::CreateData& a,
                                                          const UIA::Font::CreateData& b) const
{
    // std::string compares its bytes as unsigned characters, a prefix first.
    return std::tie(a.resourceId, a.size, a.style, a.name) < std::tie(b.resourceId, b.size, b.style, b.name);
}

bool ManagerContainer::tPictureKey::operator<(const tPictureKey& o) const
{
    const auto fields = [](const tPictureKey& k) {
        const UIA::PictureProperties& p = k.properties;
        return std::make_tuple(std::int32_t(p.getNumAnimations()), p.getFixedTop(), p.getFixedBottom(),
                               p.getFixedLeft(), p.getFixedRight(), std::int32_t(p.getAnimationOrientation()),
                               std::int32_t(p.getResizableFlags() & 3u), k.scale);
    };
    if (name != o.name)
        return name < o.name;
    return fields(*this) < fields(o);
}

ManagerContainer::ManagerContainer() : m_pStyleSheetManager(std::make_unique<StyleSheetManager>(*this)) {}

ManagerContainer::ManagerContainer(SkinPaths paths)
    : m_pStyleSheetManager(std::make_unique<StyleSheetManager>(*this)), m_paths(std::move(paths))
{
}

ManagerContainer::~ManagerContainer() = default;

void ManagerContainer::determineLocationMode()
{
    if (!m_paths)
        m_paths = SkinPaths::ofProcess();
    if (!Lib::getSearchSkinDirectory()) {
        m_locationMode = eLocationBundle;
        return;
    }

    std::vector<boost::filesystem::path> candidates;
    if (!m_paths->bundle.empty())
        candidates.push_back(m_paths->bundle.parent_path() / "skin");
    if (!m_paths->currentDirectory.empty())
        candidates.push_back(m_paths->currentDirectory / "skin");
    for (const boost::filesystem::path& candidate : candidates) {
        if (existsOrLog(candidate)) {
            m_skinDirectory = candidate.string();
            m_locationMode = eLocationSkinDirectory;
            reportToSystemLog(platform::sys::LogPriority::Notice,
                              "PXL::ManagerContainer - using skin folder " + m_skinDirectory);
            return;
        }
    }

    m_locationMode = eLocationBundle;
    m_bBundleSkinMissing =
        m_paths->bundle.empty() || !existsOrLog(m_paths->bundle / "Contents" / "Resources" / "skin");
}

std::shared_ptr<GP::Stream> ManagerContainer::openSkinFile(const boost::filesystem::path& path, eResourceType type,
                                                           bool& missing)
{
    ResourceFile::eResult result = ResourceFile::eResult::eOk;
    auto stream = ResourceFile::read(path, typeInfo(type).maxBytes, result);
    missing = result == ResourceFile::eResult::eMissing;
    if (!stream && !missing)
        StyleSheetErrorsLogSource::log("PXL::ManagerContainer::getResourceStream - refused resource " + path.string() +
                                       ": " + toString(result));
    return stream;
}

std::shared_ptr<GP::Stream> ManagerContainer::openLinkedResource(const std::string& name, eResourceType type,
                                                                 bool report)
{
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
    if (m_locationMode == eLocationUndetermined)
        determineLocationMode();

    const std::string text = name.str();
    // Names come from skin sheets, which may come from any folder: they must stay in the skin.
    if (!ResourceFile::isConfinedName(text)) {
        StyleSheetErrorsLogSource::log("PXL::ManagerContainer::getResourceStream - refused resource name: " + text);
        return nullptr;
    }
    const char* folder = typeInfo(type).folder;

    bool missing = false;
    if (m_locationMode == eLocationSkinDirectory) {
        const boost::filesystem::path path = boost::filesystem::path(m_skinDirectory) / folder / text;
        auto stream = openSkinFile(path, type, missing);
        if (!stream && missing && report)
            StyleSheetErrorsLogSource::log("PXL::ManagerContainer::getResourceStream - can't find resource: " +
                                           path.string());
        return stream;
    }

    if (!m_bBundleSkinMissing && !m_paths->bundle.empty()) {
        const boost::filesystem::path path = m_paths->bundle / "Contents" / "Resources" / "skin" / folder / text;
        if (auto stream = openSkinFile(path, type, missing))
            return stream;
        if (missing && report)
            StyleSheetErrorsLogSource::log("PXL::ManagerContainer::getResourceStream - warning: can't load resource " +
                                           text + " from app bundle");
        if (!missing)
            return nullptr;
    }
    return openLinkedResource(text, type, report);
}

const UIA::Font::CreateData& ManagerContainer::getDefaultFontData()
{
    static const UIA::Font::CreateData s_data{
        "", 1, 12, Lib::s_bUseFontHinting ? std::uint32_t(UIA::Font::eHinting) : 0u,
        UIA::getSystemFontEngine().handle()};
    return s_data;
}

const UIA::Font* ManagerContainer::getFont(const UIA::Font::CreateData& data)
{
    std::shared_ptr<UIA::Font>& entry = m_fontCache[data];
    if (entry)
        return entry.get();
    if ((data.style & UIA::Font::eFamily) || data.resourceId != 0) {
        entry = std::make_shared<UIA::Font>(data);
    } else if (auto stream = getResourceStream(data.name, eResourceFont, true)) {
        entry = std::make_shared<UIA::Font>(*stream, data);
    }
    return entry.get();
}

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
    tPictureKey key{UIA::resolveHiDPIUrl(url, scale), properties, scale};
    if (const auto found = m_pictureCache.find(key); found != m_pictureCache.end())
        return found->second;
    std::shared_ptr<UIA::Picture> picture;
    loadImage(picture, key.name, properties, scale);
    return m_pictureCache.emplace(std::move(key), std::move(picture)).first->second;
}

void ManagerContainer::loadImage(std::shared_ptr<UIA::Picture>& out, const std::string& name,
                                 const UIA::PictureProperties& properties, float scale)
{
    const auto stream = getResourceStream(name, eResourcePicture, scale == 1.0f);
    if (!stream)
        return;
    stream->setByteOrder(GP::Endian::eNative);
    if (!out)
        out = std::make_shared<UIA::Picture>();
    if (!out->readDetect(*stream, UIA::PictureProperties::eOrientation(0), true)) {
        out.reset();
        return;
    }
    const auto scaled = [scale](int v) { return int(std::lroundf(float(v) * scale)); };
    out->setAnimationOrientation(properties.getAnimationOrientation());
    out->setNumAnimations(properties.getNumAnimations());
    out->setFixedTop(scaled(properties.getFixedTop()));
    out->setFixedBottom(scaled(properties.getFixedBottom()));
    out->setFixedLeft(scaled(properties.getFixedLeft()));
    out->setFixedRight(scaled(properties.getFixedRight()));
    out->setVertResizable(properties.getResizableFlags() & UIA::PictureProperties::eVertResizable);
    out->setHorzResizable(properties.getResizableFlags() & UIA::PictureProperties::eHorzResizable);
    out->initEmptyAreaFlags();
}

} // namespace Qor::PXL
