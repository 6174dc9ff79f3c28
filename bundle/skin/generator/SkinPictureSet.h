#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>
#include <string>
#include <vector>

namespace Qor::Skin {

class ShapeCanvas;
class TextPainter;

/// Every picture the style sheet names, with its logical size and how it is drawn.
class SkinPictureSet {
public:
    struct Entry {
        std::string file; ///< the name at scale 1; the "@2x" twin follows the library's naming
        int width = 0;    ///< logical size of the whole file (all frames)
        int height = 0;
        std::function<void(ShapeCanvas&)> draw;
    };

    /// `text` draws the lettering of the keyboards and must outlive the set.
    explicit SkinPictureSet(TextPainter& text);

    [[nodiscard]] const std::vector<Entry>& entries() const noexcept { return m_entries; }
    /// Writes each entry at scale 1 and 2 into `folder`; false, with the reason, at the first failure.
    [[nodiscard]] bool writeAll(const boost::filesystem::path& folder, std::string& error) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace Qor::Skin
