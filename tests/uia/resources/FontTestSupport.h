#pragma once

// DejaVu Sans for the font tests, and FreeType's own view of it to compare against.

#include "gp/MemoryStream.h"
#include "uia/resources/Font.h"
#include "uia/resources/FontEngine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qor::UIA::Testing {

/// The bytes of DejaVu Sans, the default font the program embeds.
const std::vector<std::uint8_t>& dejaVuSans();

/// A font of DejaVu Sans at `size` made through a stream, under `name` in `engine`.
std::unique_ptr<Font> makeDejaVu(FontEngine& engine, int size, std::uint32_t style = 0,
                                 const std::string& name = "DejaVuSans.ttf");

/// The advance of c in 1/64 pixel as FreeType gives it, loaded the way the font loads glyphs.
long freeTypeAdvance(char32_t c, int size, bool hinting);

} // namespace Qor::UIA::Testing
