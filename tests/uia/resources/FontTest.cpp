/*
 * Tests Font's measuring, hit-testing, alignment and handling of missing or invalid characters
 * against FreeType's own advances. It also tests how the FreeType engine shares render caches and
 * font bytes, and how long they live. Fonts come from makeDejaVu over a FontEngine. Render caches
 * are shared by key, pixel size and hinting, and a cache keeps rendering after its engine is gone.
 * Fonts made from junk bytes, from no resource, or with a refused size have no render cache. The
 * last test opens the same font from five kinds of source and checks which sources the engine
 * shares bytes with rather than copies.
 */
#include "uia/resources/FontTestSupport.h"

#include "gp/DebugTrace.h"
#include "gp/MemoryMappedStorage.h"
#include "gp/compiled_resources.h"
#include "support/TempDir.h"
#include "uia/resources/EmbeddedResources.h"
#include "uia/resources/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Qor::UIA {
namespace {

using namespace Testing;

// Adds each character's advance rounded to whole pixels on its own, not the rounded total.
// Advances are 26.6 fixed point, so 416 (6.5 px) rounds to 6 under rint's default
// round-half-to-even, and 420 (6.5625 px) rounds to 7.
int expectedWidth(const std::u32string& text, int size, bool hinting)
{
    int width = 0;
    for (char32_t c : text)
        width += int(std::rint(freeTypeAdvance(c, size, hinting) / 64.0));
    return width;
}

TEST(Font, WidthsAreFreeTypeAdvancesAtTwoSizes)
{
    FontEngine engine;
    for (int size : {12, 20})
        for (bool hinting : {false, true}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " hinting " << hinting);
            // Each size is checked in both hinting modes against FreeType with the same setting.
            const auto font = makeDejaVu(engine, size, hinting ? std::uint32_t(Font::eHinting) : 0u);
            ASSERT_TRUE(font->getRenderCache());
            EXPECT_EQ(font->getStringWidth("Vessa 49, Wizard!", -1), expectedWidth(U"Vessa 49, Wizard!", size, hinting));
            EXPECT_EQ(font->getStringWidth("\xC3\x9C" "ber \xE2\x82\xAC", -1), expectedWidth(U"\u00DCber \u20AC", size, hinting));
        }
}

TEST(Font, MeasuringColdGivesTheRenderedGlyphsMetrics)
{
    // Measured first, a text loads only advances; the plain way renders each glyph and adds
    // their advances. Both give the same widths and positions, missing characters included.
    const struct {
        const char* utf8;
        std::u32string codePoints; // empty for text that is not valid UTF-8
    } texts[] = {
        {"Vessa 49, Wizard!", U"Vessa 49, Wizard!"},
        {"\xC3\x9C" "ber \xE2\x82\xAC 100", U"\u00DCber \u20AC 100"},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80?", U"\u4E2D\U0001F600?"}, // none in the font but '?'
        {"ab\xFF\xC3z", U""},
    };
    for (int size : {12, 20})
        for (bool hinting : {false, true}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " hinting " << hinting);
            const std::uint32_t style = hinting ? std::uint32_t(Font::eHinting) : 0u;
            // Two engines, so the cold font shares no render cache with the warm one: the warm
            // font draws each text first and so renders its glyphs, while the cold one only
            // measures.
            FontEngine coldEngine, warmEngine;
            const auto cold = makeDejaVu(coldEngine, size, style);
            const auto warm = makeDejaVu(warmEngine, size, style);
            for (const auto& text : texts) {
                SCOPED_TRACE(text.utf8);
                Picture picture;
                picture.setSize(400, 40);
                warm->renderTextMultiline(picture, {0, 0, 400, 40}, text.utf8, 0xFF000000u, Font::eLeft, 0);
                const int coldWidth = cold->getStringWidth(text.utf8, -1);
                EXPECT_EQ(coldWidth, warm->getStringWidth(text.utf8, -1));
                int plain = 0;
                // The plain width adds the rounded advance of each glyph the warm cache holds. The
                // invalid-UTF-8 text has no code points, so only its cold and warm results are
                // compared.
                for (char32_t c : text.codePoints) {
                    const DETAIL::FTCharBitmap* glyph = warm->getRenderCache()->getCharBitmap(c);
                    plain += glyph ? int(std::rint(glyph->advance / 64.0)) : 0;
                }
                if (!text.codePoints.empty()) {
                    EXPECT_EQ(coldWidth, plain);
                }
                for (int x : {1, 7, 30, 61})
                    EXPECT_EQ(cold->getCharPos(text.utf8, x, Font::eNearest),
                              warm->getCharPos(text.utf8, x, Font::eNearest)) << x;
            }
        }
}

TEST(Font, MeasuringStopsAtLengthNulAndLineFeed)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    // Measuring stops at the first line feed, at the given byte length and at NUL, while
    // getStringWidthMultiline gives the widest line; a trailing line feed only adds an empty line.
    const int ab = font->getStringWidth("ab", -1);
    const int cdef = font->getStringWidth("cdef", -1);
    EXPECT_GT(ab, 0);
    EXPECT_EQ(font->getStringWidth("ab\ncdef", -1), ab);
    EXPECT_EQ(font->getStringWidth("abcdef", 2), ab);
    EXPECT_EQ(font->getStringWidth("abcdef", 0), 0);
    EXPECT_EQ(font->getStringWidth("", -1), 0);
    EXPECT_EQ(font->getStringWidthMultiline("ab\ncdef"), cdef);
    EXPECT_EQ(font->getStringWidthMultiline(std::string("ab\ncdef\n")), cdef);
    // A length that ends inside a character does not read past it.
    EXPECT_EQ(font->getStringWidth("ab\xE2\x82\xAC", 3), ab);
}

TEST(Font, CharPosByRounding)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 20);
    // Offsets are byte offsets into the UTF-8 text: W ends at 1, Ü at 3 and x at 4, where the line
    // feed stops the walk.
    const char* text = "W\xC3\x9Cx\nyz"; // W, U-umlaut (2 bytes), x
    const int w = font->getStringWidth("W", -1);
    const int wu = font->getStringWidth("W\xC3\x9C", -1);
    const int wux = font->getStringWidth("W\xC3\x9Cx", -1);
    // eFloor gives the start of the character under x, eCeil the boundary after it and eNearest
    // the closer boundary. Any x at or left of 0 gives 0, and an x exactly on W's right edge
    // counts as inside the next character.
    const struct {
        int x;
        Font::eRounding rounding;
        int offset;
    } cases[] = {
        {0, Font::eCeil, 0},
        {-5, Font::eNearest, 0},
        {1, Font::eFloor, 0},
        {1, Font::eCeil, 1},
        {1, Font::eNearest, 0},
        {w - 1, Font::eNearest, 1},
        {w, Font::eFloor, 1}, // exactly on the edge: the next character
        {w + 1, Font::eCeil, 3},
        {wu + 1, Font::eFloor, 3},
        {wux + 50, Font::eFloor, 4}, // beyond the first line: where the walk stopped
    };
    for (const auto& c : cases)
        EXPECT_EQ(font->getCharPos(text, c.x, c.rounding), c.offset) << "x " << c.x << " rounding " << c.rounding;
    // Only an even width has a midpoint in whole pixels, so the tie is checked only then.
    if (w % 2 == 0) {
        EXPECT_EQ(font->getCharPos(text, w / 2, Font::eNearest), 0) << "a tie stays on the character";
    }
}

TEST(Font, HorizontalAlignmentOffset)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    const int w = font->getStringWidth("ab", -1);
    // The offset comes from the slack between the given width and the first line's width: all of
    // it for eRight, none for eLeft, and with no horizontal flag half of it rounded up, so a slack
    // of 5 gives 3. Text as wide as the space gives 0.
    EXPECT_EQ(font->getHorizontalAlignmentOffset("ab", Font::eLeft, w + 5), 0);
    EXPECT_EQ(font->getHorizontalAlignmentOffset("ab", Font::eRight, w + 5), 5);
    EXPECT_EQ(font->getHorizontalAlignmentOffset("ab", Font::eTop, w + 5), 3);
    EXPECT_EQ(font->getHorizontalAlignmentOffset("ab\ncdefgh", Font::eRight, w + 5), 5);
    EXPECT_EQ(font->getHorizontalAlignmentOffset("abcdefgh", Font::eRight, w), 0);
}

TEST(Font, MissingCharactersMeasureAsQuestionMark)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    const int question = font->getStringWidth("?", -1);
    ASSERT_GT(question, 0);
    // A 3-byte and a 4-byte sequence for characters the font lacks each measure as one '?'.
    EXPECT_EQ(font->getStringWidth("\xE4\xB8\x80", -1), question);         // U+4E00, not in DejaVu Sans
    EXPECT_EQ(font->getStringWidth("a\xF3\xA0\x84\x80" "a", -1), font->getStringWidth("a?a", -1)); // U+E0100
}

TEST(Font, InvalidUtf8IsSkippedNeverThrown)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    const int ab = font->getStringWidth("ab", -1);
    // A lone 0xFF, stray continuation bytes, a truncated sequence, an overlong encoding and an
    // encoded surrogate: each is dropped, so the width is that of the two letters, and no call
    // throws.
    for (const char* text : {"a\xFF" "b", "a\x80\x80" "b", "ab\xE2\x82", "a\xC0\xAF" "b", "\xED\xA0\x80" "ab"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_NO_THROW(EXPECT_EQ(font->getStringWidth(text, -1), ab));
        EXPECT_NO_THROW((void)font->getCharPos(text, 3, Font::eNearest));
        EXPECT_NO_THROW((void)font->getStringWidthMultiline(text));
        Picture picture;
        ASSERT_TRUE(picture.setSize(40, 20));
        EXPECT_NO_THROW(font->renderTextMultiline(picture, {0, 0, 40, 20}, text, 0xFF000000u, Font::eLeft, 0));
    }
}

TEST(Font, WithoutGlyphsMeasuresZeroAndDrawsNothing)
{
    FontEngine engine;
    // 100 bytes of 0x5A, which are no font file.
    std::vector<std::uint8_t> junk(100, 0x5A);
    GP::MemoryStream stream;
    stream.init(GP::IStorage::eModeRead, junk.data(), junk.size());
    Font::CreateData data;
    data.name = "junk";
    data.size = 12;
    data.engine = engine.handle();
    const Font junkFont(stream, data);

    Font::CreateData none;
    none.size = 12; // resource id 0: no bytes at all
    const Font noResource(none);

    const auto zeroSize = makeDejaVu(engine, 0, 0, "zero");
    // None of the three has a render cache. Measuring gives 0, the char height falls back to 10,
    // getCharPos returns the text's end offset, and drawing leaves the picture white.
    for (const Font* font : {&junkFont, &noResource, static_cast<const Font*>(zeroSize.get())}) {
        EXPECT_EQ(font->getRenderCache(), nullptr);
        EXPECT_EQ(font->getStringWidth("abc", -1), 0);
        EXPECT_EQ(font->getCharHeight(), 10);
        EXPECT_EQ(font->getCharPos("abc", 5, Font::eFloor), 3);
        Picture picture;
        ASSERT_TRUE(picture.setSize(10, 10));
        picture.clear(0xFFFFFFFFu);
        font->renderTextMultiline(picture, {0, 0, 10, 10}, "abc", 0xFF000000u, Font::eLeft, 0);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(picture.getData()[i], 0xFFFFFFFFu);
    }
}

TEST(Font, SizeOfZeroOrLessIsRefused)
{
    FontEngine engine;
    // A size of zero or less gets no render cache, and changing the backing scale does not create
    // one.
    for (int size : {0, -12}) {
        const auto font = makeDejaVu(engine, size, 0, "refused" + std::to_string(size));
        EXPECT_EQ(font->getRenderCache(), nullptr);
        font->setBackingScaleFactor(2.0f);
        EXPECT_EQ(font->getRenderCache(), nullptr);
    }
}

/// What the font code writes to the trace stream while `f` runs.
template <class F>
std::string traced(F&& f)
{
    // The trace stream points at a temporary file only while `f` runs and is reset before the file
    // is read; at most 4096 bytes are read back from the start.
    std::FILE* file = std::tmpfile();
    GP::DebugTrace::s_fErr = file;
    f();
    GP::DebugTrace::s_fErr = nullptr;
    std::string text(4096, '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

// Sizes come from style sheets; a huge one must not render glyphs of hundreds of megabytes.
TEST(Font, SizeAboveTheMaximumIsRefusedWithAMessage)
{
    FontEngine engine;
    // The limit applies to the scaled size: 500 at scale 2 gives 1000 and is made, while 500 at
    // 2.5 gives 1250 and is refused.
    const struct {
        int size;
        float scale;
        bool made;
    } cases[] = {
        {DETAIL::FreeType::s_maxPixelSize, 1.f, true},
        {DETAIL::FreeType::s_maxPixelSize + 1, 1.f, false},
        {100000, 1.f, false},
        {500, 2.f, true},
        {500, 2.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.scale));
        std::unique_ptr<Font> font;
        const std::string message = traced([&] {
            font = makeDejaVu(engine, c.size, 0, "big" + std::to_string(c.size));
            font->setBackingScaleFactor(c.scale);
        });
        EXPECT_EQ(font->getRenderCache() != nullptr, c.made);
        if (c.made) {
            EXPECT_EQ(message, "");
            EXPECT_GT(font->getStringWidth("W", -1), c.size / 2);
            continue;
        }
        // The message names the scaled size rounded to the nearest integer; a refused font
        // measures 0 and falls back to a char height of 10.
        const int refused = int(std::lroundf(float(c.size) * c.scale));
        EXPECT_EQ(message, "font: pixel size " + std::to_string(refused) + " refused (invalid pixel size, at most 1000)\n");
        EXPECT_EQ(font->getStringWidth("W", -1), 0);
        EXPECT_EQ(font->getCharHeight(), 10);
    }
}

TEST(Font, RenderCachesAreSharedBySizeAndHinting)
{
    FontEngine engine;
    const auto a = makeDejaVu(engine, 12);
    const auto b = makeDejaVu(engine, 12);
    const auto hinted = makeDejaVu(engine, 12, Font::eHinting);
    const auto underlined = makeDejaVu(engine, 12, Font::eUnderline);
    ASSERT_TRUE(a->getRenderCache());
    // Underline shares the plain font's cache, while hinting gets a cache of its own.
    EXPECT_EQ(a->getRenderCache(), b->getRenderCache());
    EXPECT_EQ(a->getRenderCache(), underlined->getRenderCache());
    EXPECT_NE(a->getRenderCache(), hinted->getRenderCache());

    DETAIL::FTRenderCache* first = a->getRenderCache();
    // Scale 2 gives a 24-pixel cache. Going back to 1 returns the first cache, which `b` still
    // keeps alive.
    a->setBackingScaleFactor(2.0f);
    ASSERT_TRUE(a->getRenderCache());
    EXPECT_EQ(a->getRenderCache()->getPixelSize(), 24);
    a->setBackingScaleFactor(1.0f);
    EXPECT_EQ(a->getRenderCache(), first);
}

TEST(FreeTypeEngine, CachesLiveWhileUsedAndFirstBytesStay)
{
    DETAIL::FreeType engine;
    const DETAIL::FontKey key = std::string("font");
    // The first call for a key supplies the bytes. A second call with none returns the same cache
    // while it lives, and the engine does not keep that cache alive itself.
    auto cache = engine.createRenderCache(key, {14, false}, GP::SharedBytes(dejaVuSans()));
    ASSERT_TRUE(cache);
    EXPECT_EQ(engine.createRenderCache(key, {14, false}, {}), cache);
    std::weak_ptr<DETAIL::FTRenderCache> weak = cache;
    cache.reset();
    EXPECT_TRUE(weak.expired());
    // Later bytes for a known key are ignored: the first ones make the new face.
    const std::vector<std::uint8_t> junk(64, 1);
    // The key keeps its first bytes, so the junk is ignored and the new cache still renders 'A'; a
    // key never given bytes yields no cache.
    auto again = engine.createRenderCache(key, {14, false}, GP::SharedBytes(junk));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->getCharBitmap('A'));
    EXPECT_FALSE(engine.createRenderCache(DETAIL::FontKey(std::uint32_t(9)), {14, false}, {}));
}

TEST(FreeTypeEngine, RenderCacheOutlivesTheEngine)
{
    auto engine = std::make_unique<FontEngine>();
    const auto font = makeDejaVu(*engine, 12);
    const int width = font->getStringWidth("ab", -1);
    // The font's render cache still renders new glyphs after the engine is destroyed.
    engine.reset();
    EXPECT_EQ(font->getStringWidth("abc", -1) > width, true); // 'c' is rendered after the engine is gone
}

/// The label drawn black on white, as a picture's pixels.
std::vector<std::uint32_t> drawn(const Font& font, const char* label)
{
    Picture picture;
    picture.setSize(240, 24);
    picture.clear(0xFFFFFFFFu);
    font.renderTextMultiline(picture, {0, 0, 240, 24}, label, 0xFF000000u, Font::eLeft, 0);
    // Copies the 240-by-24 pixels out, so pictures from different fonts can be compared with ==.
    return {picture.getData(), picture.getData() + 240 * 24};
}

TEST(Font, KeepsItsBytesOnceTheStreamAndItsStorageAreGone)
{
    // Each source is made, opened into a font and destroyed before the font measures or draws
    // anything; the font must give what a font of the same bytes gives, from bytes it shares
    // with the source where the source can share them (the engine holds the very bytes).
    struct Opened {
        std::unique_ptr<Font> font;
        const std::uint8_t* sourceBytes = nullptr; ///< the bytes the source read from
        bool shared = false;                       ///< whether the engine must hold those very bytes
    };
    struct Source {
        const char* what;
        DETAIL::FontKey key;
        std::function<Opened(const Font::CreateData&)> open;
    };
    constexpr std::uint32_t kTestId = 32343; // registered for the whole program: an id no other test looks up
    // Registers DejaVu Sans's bytes under the test's own id, then installs the embedded resources,
    // so that id 1 resolves to the program's default font, whose address the last source reports.
    qor::compiled_resources::register_resource_data(qor::symbol(std::string("TTFd")), kTestId,
                                                    {dejaVuSans().data(), dejaVuSans().size()});
    EmbeddedResources::install();
    const auto embedded = qor::compiled_resources::resolve_resource_data(qor::symbol(std::string("TTFd")), 1);

    const Source sources[] = {
        {"a read-only mapping of the file, unmapped by its storage and deleted", std::string("mapped"),
         [](const Font::CreateData& data) {
             testing_support::TempDir dir;
             GP::MemoryMappedStorage storage;
             EXPECT_TRUE(storage.open(dir.write("DejaVuSans.ttf", dejaVuSans()), GP::IStorage::eModeRead));
             const auto view = storage.shareBytes();
             GP::Stream stream(&storage);
             Opened opened{std::make_unique<Font>(stream, data), view ? view->data() : nullptr, true};
             // The storage is closed here, and the temporary directory goes when the lambda
             // returns, before the font measures or draws anything.
             storage.close();
             return opened;
         }},
        {"a memory stream over shared bytes", std::string("shared"),
         [](const Font::CreateData& data) {
             GP::MemoryStream stream;
             stream.init(GP::SharedBytes(dejaVuSans()));
             const std::uint8_t* bytes = stream.getMemoryStorage().shareBytes()->data();
             return Opened{std::make_unique<Font>(stream, data), bytes, true};
         }},
        {"the caller's buffer, overwritten after the open", std::string("copied"),
         [](const Font::CreateData& data) {
             std::vector<std::uint8_t> buffer = dejaVuSans();
             GP::MemoryStream stream;
             stream.init(GP::IStorage::eModeRead, buffer.data(), buffer.size());
             Opened opened{std::make_unique<Font>(stream, data), buffer.data(), false};
             // Zeroing the buffer after the open would spoil any font still reading it, so this
             // source must be copied; `shared` is false to say so.
             buffer.assign(buffer.size(), 0);
             return opened;
         }},
        {"a font compiled into the program", kTestId,
         [](const Font::CreateData& data) {
             Font::CreateData byId = data;
             byId.resourceId = kTestId;
             return Opened{std::make_unique<Font>(byId), dejaVuSans().data(), true};
         }},
        {"the program's default font", std::uint32_t(1),
         [&embedded](const Font::CreateData& data) {
             Font::CreateData byId = data;
             byId.resourceId = 1;
             return Opened{std::make_unique<Font>(byId), static_cast<const std::uint8_t*>(embedded.data), true};
         }},
    };
    const char* const label = "Vessa 61: update 1.4 ready";
    const char* const unseen = "QXZ jkw #%&";
    for (const bool hinting : {false, true}) {
        const std::uint32_t style = hinting ? std::uint32_t(Font::eHinting) : 0u;
        FontEngine referenceEngine;
        // A reference font from its own engine gives the width and pixels that every source must
        // reproduce.
        const auto reference = makeDejaVu(referenceEngine, 14, style);
        const int width = reference->getStringWidth(label, -1);
        const auto pixels = drawn(*reference, label);
        for (const auto& source : sources) {
            SCOPED_TRACE(testing::Message() << source.what << (hinting ? ", hinted" : ""));
            auto engine = std::make_unique<FontEngine>();
            Font::CreateData data;
            // Sources keyed by a string use that string as the font name; numeric keys leave the
            // name empty and are found by resource id.
            data.name = std::holds_alternative<std::string>(source.key) ? std::get<std::string>(source.key) : "";
            data.size = 14;
            data.style = style;
            data.engine = engine->handle();
            const Opened opened = source.open(data);
            ASSERT_TRUE(opened.font->getRenderCache());
            EXPECT_EQ(opened.font->getStringWidth(label, -1), width);
            EXPECT_TRUE(drawn(*opened.font, label) == pixels) << "other pixels";
            // A second size needs a new render cache, which the engine can only make from the
            // bytes it kept.
            opened.font->setBackingScaleFactor(2.0f);
            ASSERT_TRUE(opened.font->getRenderCache()) << "a second size is made of the kept bytes";
            EXPECT_GT(opened.font->getStringWidth(label, -1), width);

            // Asking the engine for a known key with no bytes returns the entry it already holds,
            // whose bytes are then compared by address with the source's.
            const GP::SharedBytes& kept = engine->handle()->addFont(source.key, {}).bytes;
            EXPECT_EQ(kept.size(), dejaVuSans().size());
            if (opened.shared)
                EXPECT_EQ(kept.data(), opened.sourceBytes) << "the engine holds the source's bytes, not a copy";
            else
                EXPECT_NE(kept.data(), opened.sourceBytes);

            // Without the engine, the render cache alone keeps the bytes for glyphs not drawn yet.
            opened.font->setBackingScaleFactor(1.0f);
            engine.reset();
            // The unseen glyphs are rendered only now, after the engine is gone.
            EXPECT_TRUE(drawn(*opened.font, unseen) == drawn(*reference, unseen)) << "other pixels after the engine";
        }
    }
}

} // namespace
} // namespace Qor::UIA
