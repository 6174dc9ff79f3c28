// Feeds arbitrary bytes to the font code as a skin font file: opened at several sizes, with and
// without hinting and at a second backing scale, measured, and drawn into a small picture.
// Each input gets an engine of its own, since an engine keeps the first bytes of a name.
#include "gp/MemoryStream.h"
#include "gp/SharedBytes.h"
#include "uia/resources/Font.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/Picture.h"

#include <cstdint>
#include <memory>

namespace {

const char kText[] = "Vessa 0.4.1 \xC3\x84\xC3\xB6 \xE2\x82\xAC?\nUPDATE";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::shared_ptr<const std::uint8_t[]> owner(new std::uint8_t[size ? size : 1]);
    std::copy(data, data + size, const_cast<std::uint8_t*>(owner.get()));
    Qor::UIA::FontEngine engine;
    Qor::UIA::Picture picture;
    if (!picture.setSize(64, 40, true))
        return 0;
    picture.clear(0xFFFFFFFFu);
    for (const int pixels : {1, 9, 12, 33}) {
        for (const std::uint32_t style : {0u, std::uint32_t(Qor::UIA::Font::eHinting | Qor::UIA::Font::eUnderline)}) {
            Qor::GP::MemoryStream stream;
            stream.init(Qor::GP::SharedBytes(owner, owner.get(), size));
            const Qor::UIA::Font font(stream, {"skin.ttf", 0, pixels, style, engine.handle()});
            for (const float scale : {1.0f, 2.0f}) {
                font.setBackingScaleFactor(scale);
                static_cast<void>(font.getStringWidth(kText, -1));
                static_cast<void>(font.getStringWidthMultiline(kText));
                static_cast<void>(font.getCharPos(kText, 20, Qor::UIA::Font::eNearest));
                static_cast<void>(font.getCharHeight());
                font.renderTextMultiline(picture, {-4, -4, 60, 44}, Qor::GP::CharSequence<char>(kText), 0xFF102030u,
                                         Qor::UIA::Font::eAlignment(0), 1);
            }
        }
    }
    return 0;
}
