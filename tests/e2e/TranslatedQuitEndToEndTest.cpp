// The quit question in each language of the catalogs: its two buttons read as translated, in
// the face fontconfig names for their characters, and Yes quits as in English.
#include "QuitDuringAnUpdate.h"
#include "support/FreeTypeText.h"
#include "support/TempDir.h"
#include "uia/resources/Picture.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

namespace fs = boost::filesystem;
using testing_support::CoverageGrid;

// The alerts' text: DejaVu Sans at 13 pixels, hinted; fallback faces fontconfig finds beside it.
constexpr int kTitleSize = 13;

struct Language {
    const char* code; ///< the catalog's folder
    const char* lang; ///< LANG
    const char* yes;
    const char* no;
    bool emptyFontconfig = false; ///< fontconfig configured with an empty font folder
};

std::ostream& operator<<(std::ostream& out, const Language& l)
{
    return out << l.code << (l.emptyFontconfig ? " without fonts" : "");
}

/// A button found in the question's pixels: its rectangle, the first at the right.
struct ButtonBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

std::uint32_t at(const Qor::UIA::Picture& p, int x, int y)
{
    return p.getData()[std::size_t(y) * std::size_t(p.getWidth()) + std::size_t(x)] & 0xFFFFFFu;
}

/// The buttons along the question's bottom, right to left: the runs of pixels that are not the
/// alert's background on the row just above its bottom margin of 16.
std::vector<ButtonBox> buttonsOf(const Qor::UIA::Picture& p)
{
    const int w = p.getWidth(), h = p.getHeight();
    const int row = h - 17;
    const std::uint32_t background = at(p, w - 8, h - 8);
    std::vector<ButtonBox> boxes;
    for (int x = w - 2; x > 0; --x) {
        if (at(p, x, row) == background)
            continue;
        ButtonBox b;
        b.right = x + 1;
        while (x > 0 && at(p, x - 1, row) != background)
            --x;
        b.left = x;
        b.bottom = row + 1;
        b.top = row;
        const int column = b.right - 4; // beside the centred title
        while (b.top > 0 && at(p, column, b.top - 1) != background)
            --b.top;
        boxes.push_back(b);
    }
    return boxes;
}

/// The title as FreeType draws it from the faces fontconfig names for its characters, the
/// pen at (8, 20) of the grid.
CoverageGrid titleGrid(const std::string& title, std::string& faces)
{
    CoverageGrid grid(120, 32);
    int pen = 8;
    for (char32_t c : testing_support::codePointsOf(title)) {
        const auto face = testing_support::fontconfigFace("DejaVu Sans", kTitleSize, c);
        const auto glyph = face ? testing_support::freeTypeGlyph(*face, c, kTitleSize, true) : std::nullopt;
        EXPECT_TRUE(glyph) << "no installed face has U+" << std::hex << unsigned(c);
        if (!glyph)
            continue;
        faces += face->file + " ";
        pen = grid.place(*glyph, pen, 20);
    }
    return grid;
}

/// Whether the button's inside shows the grid's glyphs at some place: every pixel the glyphs
/// cover well is inked, no pixel they leave uncovered is.
bool showsGlyphs(const Qor::UIA::Picture& p, const ButtonBox& b, const CoverageGrid& grid)
{
    const int left = b.left + 2, top = b.top + 2, right = b.right - 2, bottom = b.bottom - 2;
    const std::uint32_t paper = at(p, left, top);
    for (int oy = top - grid.height(); oy < bottom; ++oy)
        for (int ox = left - grid.width(); ox < right; ++ox) {
            bool match = true;
            for (int y = top; y < bottom && match; ++y)
                for (int x = left; x < right && match; ++x) {
                    const int gx = x - ox, gy = y - oy;
                    const int coverage =
                        gx >= 0 && gy >= 0 && gx < grid.width() && gy < grid.height() ? grid.at(gx, gy) : 0;
                    const bool inked = at(p, x, y) != paper;
                    match = coverage == 0 ? !inked : (coverage < 96 || inked);
                }
            if (match)
                return true;
        }
    return false;
}

/// A fontconfig configuration whose only font folder is empty; made before the session.
struct EmptyFontconfig {
    testing_support::TempDir folder;
    [[nodiscard]] fs::path write() const
    {
        fs::create_directories(folder.path() / "fonts");
        return folder.write("fonts.conf",
                            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                            "<fontconfig><dir>" +
                                (folder.path() / "fonts").string() + "</dir><cachedir>" +
                                (folder.path() / "cache").string() + "</cachedir></fontconfig>\n");
    }
};

class TranslatedQuitQuestion : private EmptyFontconfig,
                               public QuitDuringAnUpdate,
                               public ::testing::WithParamInterface<Language> {
protected:
    TranslatedQuitQuestion() : QuitDuringAnUpdate(std::string("quit-question-") + GetParam().code, settings())
    {
    }

    tSettings settings() const
    {
        tSettings s = {{"LANG", GetParam().lang}};
        if (GetParam().emptyFontconfig)
            s.emplace_back("FONTCONFIG_FILE", write().string());
        return s;
    }
};

TEST_P(TranslatedQuitQuestion, ButtonsReadTranslatedAndYesQuits)
{
    const Language& language = GetParam();
    const unsigned long question = askToQuitWhileWriting();
    ASSERT_NE(question, 0u) << session.standardError();
    EXPECT_TRUE(session.screenshot("question", question));

    // Polled: the question may not be painted yet when it is first seen.
    std::string yesFaces, noFaces;
    const CoverageGrid yes = titleGrid(language.yes, yesFaces), no = titleGrid(language.no, noFaces);
    bool read = false;
    std::vector<ButtonBox> boxes;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!read && std::chrono::steady_clock::now() < deadline) {
        Qor::UIA::Picture picture;
        if (session.grab(question, picture)) {
            boxes = buttonsOf(picture);
            read = boxes.size() == 2 && showsGlyphs(picture, boxes[0], yes) &&
                   showsGlyphs(picture, boxes[1], no);
        }
        if (!read)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(read) << "the buttons do not read " << language.yes << " (" << yesFaces << ") and "
                      << language.no << " (" << noFaces << ")\n"
                      << session.standardError();

    ASSERT_NO_FATAL_FAILURE(clickYes(question));
    expectTheQuitWaitsForTheKeyboard();
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, TranslatedQuitQuestion,
    ::testing::Values(
        Language{"ENG", "en_US.UTF-8", "Yes", "No"}, Language{"FRA", "fr_FR.UTF-8", "Oui", "Non"},
        Language{"DEU", "de_DE.UTF-8", "Ja", "Nein"}, Language{"ITA", "it_IT.UTF-8", "S\xC3\xAC", "No"},
        Language{"SPA", "es_ES.UTF-8", "S\xC3\xAD", "No"},
        Language{"JPN", "ja_JP.UTF-8", "\xE3\x81\xAF\xE3\x81\x84", "\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88"},
        // No installed font has the Japanese titles: the English ones stand in.
        Language{"JPN-without-fonts", "ja_JP.UTF-8", "Yes", "No", true}),
    [](const auto& info) {
        std::string name = info.param.code;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

} // namespace
} // namespace e2e
