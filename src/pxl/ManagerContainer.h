#pragma once

#include "gp/CharSequence.h"
#include "gp/Stream.h"
#include "pxl/ConfinedFolder.h"
#include "pxl/FileIdentity.h"
#include "pxl/LazyPicture.h"
#include "pxl/ResourceFile.h"
#include "uia/resources/Font.h"
#include "uia/resources/PictureProperties.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Qor::UIA {
class Picture;
}

namespace Qor::PXL {

class StyleSheetManager;

enum eResourceType : std::int32_t {
    eResourcePicture = 0,
    eResourceStyleSheet = 1,
    eResourceFont = 2,
};

/// Where the container looks for a skin: the folder of the application bundle (empty without
/// one) and the current directory.
struct SkinPaths {
    boost::filesystem::path bundle;
    boost::filesystem::path currentDirectory;

    /// The running program's bundle and current directory.
    [[nodiscard]] static SkinPaths ofProcess();
};

/// The widget library's resources: finds skin files by name, caches fonts and pictures, and
/// holds the style sheets. Every skin file is opened beneath the skin folder's descriptor, and
/// nothing outside the folder is read. Everything runs on the UI thread.
class ManagerContainer {
public:
    enum eLocationMode : std::int32_t {
        eLocationUndetermined = 0,
        eLocationBundle = 1, ///< the bundle's skin, then the program's linked resources
        eLocationSkinDirectory = 2,
    };

    /// Fonts by request: resource id, pixel size, style, then the name bytewise; the engine is
    /// not compared.
    struct tCompareFontCreateData {
        [[nodiscard]] bool operator()(const UIA::Font::CreateData& a, const UIA::Font::CreateData& b) const;
    };

    /// A cached picture: the file name, the layout asked for (the alpha flag aside) and the
    /// scale its margins were scaled by.
    struct tPictureKey {
        std::string name;
        UIA::PictureProperties properties;
        float scale = 1.0f;

        [[nodiscard]] bool operator<(const tPictureKey& o) const;
    };

    /// Largest file read for a style sheet, and for a picture or a font.
    static constexpr std::uint64_t s_maxStyleSheetBytes = 1u << 20;
    static constexpr std::uint64_t s_maxPictureOrFontBytes = 16u << 20;
    /// Decoded picture memory a container hands out in all (4 bytes a pixel, every scale);
    /// pictures past it are refused with a message. The shipped skin uses about 3 MiB.
    static constexpr std::uint64_t s_pictureBudgetBytes = 128u << 20;

    /// What looking a skin file up gave.
    struct tResource {
        std::shared_ptr<GP::Stream> stream;
        /// The file's, for a file of the skin folder.
        std::optional<FileIdentity> identity;
        /// Where it was looked for; the name alone for linked resources.
        std::string path;
        ResourceFile::eResult result = ResourceFile::eResult::eMissing;
    };

    /// Takes the paths of the running program at the first resource request.
    ManagerContainer();
    explicit ManagerContainer(SkinPaths paths);
    ManagerContainer(const ManagerContainer&) = delete;
    ManagerContainer& operator=(const ManagerContainer&) = delete;
    ~ManagerContainer();

    /// The resource's bytes, or null when it is missing or refused. The first call fixes the
    /// location mode for the container's life. With `report`, a missing resource is told to the
    /// message sinks; refused names and files always are.
    [[nodiscard]] std::shared_ptr<GP::Stream> getResourceStream(const GP::CharSequence<char>& name, eResourceType type,
                                                                bool report);
    /// As `getResourceStream`, with the file's identity, where it was looked for and why it
    /// gave nothing.
    [[nodiscard]] tResource openResource(const GP::CharSequence<char>& name, eResourceType type, bool report);

    /// Empty name, resource id 1, size 12, the system engine.
    [[nodiscard]] static const UIA::Font::CreateData& getDefaultFontData();
    /// The cached font for the request, or null when none could be made (a later call tries again).
    /// A skin font file that cannot be opened or draws no glyph gives the default font in the
    /// asked size and style, with one message naming the file and the reason.
    [[nodiscard]] const UIA::Font* getFont(const UIA::Font::CreateData& data);
    /// The skin's font named in the request, or that name with ".ttf"; when the skin has no
    /// usable one, the default font in the asked size and style, with one message.
    [[nodiscard]] const UIA::Font* getSkinFont(const UIA::Font::CreateData& data);
    /// A lazy picture over the file and its scaled variants. A file found missing stays missing
    /// for the container's life, so painting does not look for it again.
    [[nodiscard]] LazyPicture getImage(const std::string& url, const UIA::PictureProperties& properties);
    /// Reads the picture file into `out` (a new picture when empty) with the layout applied and
    /// its margins scaled; on failure `out` becomes empty. A file that cannot be decoded, or is
    /// refused (too large, past the budget), gives one message and is not read again.
    void loadImage(std::shared_ptr<UIA::Picture>& out, const std::string& name,
                   const UIA::PictureProperties& properties, float scale);

    [[nodiscard]] StyleSheetManager& getStyleSheetManager() { return *m_pStyleSheetManager; }
    [[nodiscard]] eLocationMode getLocationMode() const { return m_locationMode; }
    [[nodiscard]] const std::string& getSkinDirectory() const { return m_skinDirectory; }
    [[nodiscard]] bool isBundleSkinMissing() const { return m_bBundleSkinMissing; }
    /// Decoded picture memory handed out so far, counted against the budget.
    [[nodiscard]] std::uint64_t getPictureBytes() const { return m_pictureBytes; }

private:
    void determineLocationMode();
    /// The candidate as the skin folder, or none (said why, unless it does not exist). One from
    /// the working directory must be the user's own and writable by nobody else.
    [[nodiscard]] std::optional<ConfinedFolder> openSkinFolder(const boost::filesystem::path& path, bool mustBeOwn);
    [[nodiscard]] tResource openSkinFile(const boost::filesystem::path& root, const char* folder,
                                         const std::string& name, eResourceType type);
    /// A message given once for the container's life.
    void logOnce(const std::string& text);
    /// The skin font made of the file, or null (said why) when it cannot be used.
    [[nodiscard]] std::shared_ptr<UIA::Font> makeSkinFont(const tResource& file, const UIA::Font::CreateData& data);
    /// The default font in the size and style of the request.
    [[nodiscard]] const std::shared_ptr<UIA::Font>& defaultFontLike(const UIA::Font::CreateData& data);
    [[nodiscard]] std::shared_ptr<GP::Stream> openLinkedResource(const std::string& name, eResourceType type,
                                                                 bool report);
    [[nodiscard]] std::shared_ptr<const UIA::Picture> cachedPicture(const std::string& url,
                                                                    const UIA::PictureProperties& properties,
                                                                    float scale);

    std::unique_ptr<StyleSheetManager> m_pStyleSheetManager;
    eLocationMode m_locationMode = eLocationUndetermined;
    std::string m_skinDirectory;
    bool m_bBundleSkinMissing = false;
    /// The skin folder (mode 2) or the bundle's skin folder (mode 1), when it could be opened.
    std::optional<ConfinedFolder> m_skinFolder;
    std::map<UIA::Font::CreateData, std::shared_ptr<UIA::Font>, tCompareFontCreateData> m_fontCache;
    /// A null entry is a picture known to be missing.
    std::map<tPictureKey, std::shared_ptr<UIA::Picture>> m_pictureCache;
    /// Picture files that could not be used, by resolved name.
    std::set<std::string> m_failedPictures;
    std::uint64_t m_pictureBytes = 0;
    std::set<std::string> m_logged;
    std::optional<SkinPaths> m_paths;
    /// Lazy pictures hold it weakly, so one that outlives the container resolves to nothing.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};

} // namespace Qor::PXL
