#pragma once

#include "uia/resources/FontEngine.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Qor::UIA {
class Font;
}

namespace Qor::Skin {

class ShapeCanvas;

/// Draws short texts onto a canvas with the fonts of one folder, at the canvas's scale.
class TextPainter {
public:
    explicit TextPainter(boost::filesystem::path fontFolder);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    /// The text with its top-left corner at (x, y), one line; false when the font cannot be read.
    bool draw(ShapeCanvas& canvas, const std::string& fontFile, int size, float x, float y, const std::string& text,
              std::uint32_t colour);
    /// The advance of the text in logical pixels, 0 when the font cannot be read.
    [[nodiscard]] float width(const std::string& fontFile, int size, const std::string& text);

private:
    const UIA::Font* font(const std::string& file, int pixelSize);

    boost::filesystem::path m_folder;
    UIA::FontEngine m_engine;
    std::map<std::pair<std::string, int>, std::unique_ptr<UIA::Font>> m_fonts;
};

} // namespace Qor::Skin
