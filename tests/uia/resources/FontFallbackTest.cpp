// Characters the font lacks, drawn with the face fontconfig finds for them.
#include "uia/resources/FontTestSupport.h"

#include "support/FreeTypeText.h"
#include "uia/resources/FontconfigFinder.h"
#include "uia/resources/Picture.h"
#include "uia/resources/StringCropper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qor::UIA {
namespace {

using namespace Testing;
using testing_support::FontFace;

struct Asked {
    DETAIL::FallbackRequest request;
    char32_t c = 0;
};

/// Asks the inner finder (fontconfig unless given) and writes every request down.
class RecordingFinder final : public DETAIL::FallbackFontFinder {
public:
    RecordingFinder(std::shared_ptr<std::vector<Asked>> log,
                    std::unique_ptr<DETAIL::FallbackFontFinder> inner)
        : m_log(std::move(log)), m_inner(std::move(inner))
    {
    }
    std::optional<DETAIL::FontFile> find(const DETAIL::FallbackRequest& request, char32_t c) override
    {
        m_log->push_back({request, c});
        return m_inner ? m_inner->find(request, c) : std::nullopt;
    }

private:
    std::shared_ptr<std::vector<Asked>> m_log;
    std::unique_ptr<DETAIL::FallbackFontFinder> m_inner;
};

/// An engine whose fallback goes through fontconfig (or, with `none`, finds nothing), with the
/// log of what it asked.
struct FallbackEngine {
    explicit FallbackEngine(bool none = false)
        : log(std::make_shared<std::vector<Asked>>()),
          engine(std::make_unique<RecordingFinder>(log, none ? nullptr
                                                             : std::make_unique<DETAIL::FontconfigFinder>()))
    {
    }
    std::shared_ptr<std::vector<Asked>> log;
    FontEngine engine;
};

/// The character's glyph from the face fontconfig names for it beside DejaVu Sans.
testing_support::FreeTypeGlyph expectedGlyph(char32_t c, int size, bool hinting)
{
    const std::optional<FontFace> face = testing_support::fontconfigFace("DejaVu Sans", size, c);
    EXPECT_TRUE(face) << "fc-match names no face for U+" << std::hex << unsigned(c);
    std::optional<testing_support::FreeTypeGlyph> glyph =
        face ? testing_support::freeTypeGlyph(*face, c, size, hinting) : std::nullopt;
    EXPECT_TRUE(glyph) << "no installed font has U+" << std::hex << unsigned(c)
                       << " (scripts/setup installs fonts-droid-fallback)";
    return glyph ? *glyph : testing_support::FreeTypeGlyph{};
}

std::size_t utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

TEST(FontFallback, MixedLabelsMeasureDrawCropAndPlaceTheCursorAlike)
{
    // Each label is Latin (DejaVu Sans's own) and Japanese (the fallback face's) in turn.
    const struct {
        std::vector<std::string> parts;
    } labels[] = {
        {{"Yes ", "\xE3\x81\xAF\xE3\x81\x84"}},            // Yes はい
        {{"\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88", " No"}}, // いいえ No
        {{"\xE5\x86\x8D\xE8\xA9\xA6\xE8\xA1\x8C", ": Retry ",
          "\xE4\xB8\xAD\xE6\xAD\xA2"}}, // 再試行: Retry 中止
        {{"OK", "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB", "!"}}, // OKキャンセル!
    };
    for (int size : {12, 20})
        for (bool hinting : {false, true}) {
            FallbackEngine fallback;
            const auto font = makeDejaVu(fallback.engine, size, hinting ? std::uint32_t(Font::eHinting) : 0u);
            ASSERT_TRUE(font->getRenderCache());
            const int ascent = font->getRenderCache()->getAscent();
            for (const auto& label : labels) {
                std::string text;
                for (const std::string& part : label.parts)
                    text += part;
                SCOPED_TRACE(testing::Message() << text << " at " << size << " px, hinting " << hinting);

                // The glyphs as FreeType gives them: DejaVu Sans for what it has, else the face
                // fontconfig names; and each character's pen position.
                testing_support::CoverageGrid expected(400, 40);
                std::vector<int> pens{0};
                std::vector<int> offsets{0};
                for (char32_t c : testing_support::codePointsOf(text)) {
                    const FontFace dejaVu{QOR_DEFAULT_FONT_FILE, 0};
                    std::optional<testing_support::FreeTypeGlyph> glyph =
                        testing_support::freeTypeGlyph(dejaVu, c, size, hinting);
                    if (!glyph)
                        glyph = expectedGlyph(c, size, hinting);
                    pens.push_back(expected.place(*glyph, pens.back(), ascent));
                    offsets.push_back(offsets.back() + int(utf8Length(c)));
                }

                // The sum of its parts, each measured alone.
                int sum = 0;
                for (const std::string& part : label.parts)
                    sum += font->getStringWidth(part.c_str(), -1);
                EXPECT_EQ(font->getStringWidth(text.c_str(), -1), sum);
                EXPECT_EQ(sum, pens.back());
                EXPECT_TRUE(font->hasGlyphs(text));

                // Drawn where measured, with those glyphs.
                Picture picture;
                ASSERT_TRUE(picture.setSize(400, 40));
                picture.clear(0xFFFFFFFFu);
                font->renderTextMultiline(picture, {0, 0, 400, 40}, text.c_str(), 0xFF000000u,
                                          Font::eAlignment(Font::eLeft | Font::eTop), 0);
                int wrong = 0;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 400; ++x)
                        wrong += (picture.getData()[y * 400 + x] != 0xFFFFFFFFu) != (expected.at(x, y) > 0);
                EXPECT_EQ(wrong, 0) << "pixels that differ from FreeType's glyphs at the measured pens";

                // The cursor between two characters is at the pen of the drawing; a crop to a
                // pen (and the ellipsis) keeps the characters drawn left of it.
                StringCropper cropper;
                cropper.cropper.cropMode = GP::StringCropper::eCropAppend;
                cropper.cropper.insertText = "\xE2\x80\xA6";
                const int ellipsis = font->getStringWidth("\xE2\x80\xA6", -1);
                for (std::size_t i = 0; i + 1 < pens.size(); ++i) {
                    SCOPED_TRACE(testing::Message() << "character " << i);
                    EXPECT_EQ(font->getCharPos(text.c_str(), pens[i], Font::eFloor), offsets[i]);
                    EXPECT_EQ(font->getCharPos(text.c_str(), pens[i] + 1, Font::eCeil), offsets[i + 1]);
                    if (i > 0 && pens[i] + ellipsis < pens.back()) {
                        EXPECT_EQ(cropper.cropString(text, *font, pens[i] + ellipsis),
                                  text.substr(0, std::size_t(offsets[i])) + "\xE2\x80\xA6");
                    }
                }
            }
        }
}

TEST(FontFallback, TextTheFontHasNeverAsksAndEachMissingCharacterAsksOnce)
{
    FallbackEngine fallback;
    const auto font = makeDejaVu(fallback.engine, 12);
    const auto same = makeDejaVu(fallback.engine, 12);
    Picture picture;
    ASSERT_TRUE(picture.setSize(300, 40));
    const auto use = [&](const Font& f, const char* text) {
        (void)f.getStringWidth(text, -1);
        (void)f.getCharPos(text, 30, Font::eNearest);
        (void)f.hasGlyphs(text);
        f.renderTextMultiline(picture, {0, 0, 300, 40}, text, 0xFF000000u, Font::eLeft, 0);
    };

    use(*font, "Vessa 49, Wizard! \xC3\x9C"
               "ber \xE2\x82\xAC?");
    EXPECT_TRUE(fallback.log->empty()) << "a text the font has asked for a fallback face";

    const char* japanese = "\xE3\x81\xAF\xE3\x81\x84 \xE3\x81\x84\xE3\x81\x84\xE3\x81\x88"; // はい いいえ
    for (int round = 0; round < 3; ++round) {
        use(*font, japanese);
        use(*same, japanese);
    }
    ASSERT_EQ(fallback.log->size(), 3u) << "は, い and え, once each";
    const std::u32string asked = {(*fallback.log)[0].c, (*fallback.log)[1].c, (*fallback.log)[2].c};
    EXPECT_EQ(asked, U"\u306F\u3044\u3048");
    for (const Asked& a : *fallback.log) {
        EXPECT_EQ(a.request.family, "DejaVu Sans");
        EXPECT_EQ(a.request.pixelSize, 12);
        EXPECT_FALSE(a.request.bold);
        EXPECT_FALSE(a.request.italic);
    }

    // Twice the backing scale is another face of twice the size: it asks for its own size.
    font->setBackingScaleFactor(2.0f);
    use(*font, "\xE3\x81\xAF");
    ASSERT_EQ(fallback.log->size(), 4u);
    EXPECT_EQ(fallback.log->back().request.pixelSize, 24);
    EXPECT_GT(font->getStringWidth("\xE3\x81\xAF", -1), font->getStringWidth("?", -1));
}

TEST(FontFallback, WithoutAnInstalledFontTheCharacterIsAQuestionMarkAskedForOnce)
{
    FallbackEngine nothing(true);
    const auto font = makeDejaVu(nothing.engine, 12);
    const char* ha = "\xE3\x81\xAF"; // は
    EXPECT_EQ(font->getStringWidth(ha, -1), font->getStringWidth("?", -1));
    EXPECT_FALSE(font->hasGlyphs(std::string("Yes ") + ha));
    EXPECT_TRUE(font->hasGlyphs("Yes?\n\xC3\x9C"
                                "ber"));
    EXPECT_EQ(nothing.log->size(), 1u);

    Picture question, drawn;
    for (Picture* p : {&question, &drawn}) {
        ASSERT_TRUE(p->setSize(20, 20));
        p->clear(0xFFFFFFFFu);
    }
    font->renderTextMultiline(question, {0, 0, 20, 20}, "?", 0xFF000000u, Font::eLeft, 0);
    font->renderTextMultiline(drawn, {0, 0, 20, 20}, ha, 0xFF000000u, Font::eLeft, 0);
    EXPECT_TRUE(std::equal(drawn.getData(), drawn.getData() + 400, question.getData()));
    EXPECT_EQ(nothing.log->size(), 1u) << "a character no font has is asked for again";

    // Through fontconfig the same character has a glyph of its own.
    FallbackEngine fontconfig;
    EXPECT_TRUE(makeDejaVu(fontconfig.engine, 12)->hasGlyphs(std::string("Yes ") + ha));
}

} // namespace
} // namespace Qor::UIA
