// A developer's look at the skin before the widgets exist: composes the wizard's pages from the
// bundle's pictures and fonts at the places the style sheet gives them, as PNG files.
// skin_mockup <skin folder> <output folder>

#include "PngWriter.h"

#include "gp/FileStream.h"
#include "uia/resources/Font.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/Picture.h"
#include "uia/resources/PictureCombinerFunctors.h"

#include <boost/filesystem/operations.hpp>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Qor::UIA::Font;
using Qor::UIA::Picture;
using Blend = Qor::UIA::PictureCombinerFunctors::BlendUsingAlpha;
namespace fs = boost::filesystem;

// Holds one output picture filled with the page background and draws bundle pictures and text into
// it at fixed coordinates; fonts are loaded on first use and kept.
class Composer {
public:
    Composer(fs::path skin, int w, int h) : m_skin(std::move(skin))
    {
        m_out.setSize(w, h);
        m_out.clear(0xFFF3F5F8);
    }

    /// A picture at (x, y); nine-patch when fixed edges are given, stretched into w x h.
    void picture(const std::string& file, int x, int y, int w = 0, int h = 0, int fl = 0, int fr = 0, int ft = 0,
                 int fb = 0, int frames = 0, int frame = 0)
    {
        Picture p;
        Qor::GP::FileStream s;
        // A missing or unreadable picture is reported and skipped, so the page is still saved
        // without it.
        if (!s.open(m_skin / "pictures" / file, Qor::GP::IStorage::eModeRead) || !p.readPNG(s, Picture::eVertical, true)) {
            std::cerr << "missing " << file << '\n';
            return;
        }
        // Splits the picture into that many frames; frame picks the one drawn, as with the
        // 12-frame wheel.
        if (frames)
            p.setNumAnimations(unsigned(frames));
        // Fixed edges make the picture a nine-patch on that axis; without any it is put at its own
        // size and w and h are ignored.
        if (fl || fr) {
            p.setFixedLeft(fl), p.setFixedRight(fr), p.setHorzResizable(true);
        }
        if (ft || fb) {
            p.setFixedTop(ft), p.setFixedBottom(fb), p.setVertResizable(true);
        }
        p.initEmptyAreaFlags();
        if (p.isNinePatch())
            m_out.putStretched<Blend>({x, y, x + w, y + h}, p, unsigned(frame));
        else
            m_out.putPicture<Blend>(x, y, p, unsigned(frame));
    }

    void fill(int x, int y, int w, int h, std::uint32_t colour) { m_out.fillArea(x, y, w, h, colour); }

    /// One line, vertically centred in the box, aligned left, centre or right.
    void text(const std::string& font, int size, const std::string& t, int x, int y, int w, int h, std::uint32_t colour,
              Font::eAlignment align = Font::eLeft)
    {
        m_fonts.at(font, size, m_skin).renderTextMultiline(m_out, {x, y, x + w, y + h}, t, colour, align, 0);
    }

    /// The information text wrapped as the multi-line label wraps it, centred against the panel.
    int wrapped(const std::string& t, int x, int panelTop, int panelHeight, int width, std::uint32_t colour)
    {
        const Font& f = m_fonts.at("DejaVuSans.ttf", 11, m_skin);
        std::vector<std::string> lines;
        // Greedy wrap: candidate is the index of the last break character seen on the current
        // line.
        std::size_t start = 0, candidate = std::string::npos;
        for (std::size_t i = 0; i < t.size(); ++i) {
            // When the text from start through i no longer fits, the line ends after the last
            // break character, or before i when there was none.
            if (f.getStringWidth(t.c_str() + start, int(i + 1 - start)) > width) {
                const std::size_t cut = candidate == std::string::npos ? i : candidate + 1;
                lines.push_back(t.substr(start, cut - start));
                start = cut, candidate = std::string::npos;
            }
            // The character at i is tested after any cut, so it can still serve as a break on the
            // new line.
            if (std::string(" -,./:;").find(t[i]) != std::string::npos)
                candidate = i;
        }
        // The remainder always becomes the last line; an empty text gives one empty line.
        lines.push_back(t.substr(start));
        const int lineH = f.getCharHeight();
        const int height = int(lines.size()) * lineH;
        int y = panelTop + (panelHeight - height) / 2;
        for (const auto& l : lines) {
            f.renderTextMultiline(m_out, {x, y, x + width, y + lineH}, l, colour, Font::eAlignment(Font::eLeft | Font::eTop), 0);
            y += lineH;
        }
        return int(lines.size());
    }

    bool save(const fs::path& path)
    {
        std::string error;
        if (!Qor::Skin::PngWriter::write(m_out, path, error)) {
            std::cerr << error << '\n';
            return false;
        }
        return true;
    }

private:
    struct Fonts {
        Qor::UIA::FontEngine engine;
        std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts;
        const Font& at(const std::string& file, int size, const fs::path& skin)
        {
            // Looks up by file and size; the first request loads from the skin's fonts folder and
            // later ones reuse it.
            auto& f = fonts[{file, size}];
            if (!f) {
                Qor::GP::FileStream s;
                if (!s.open(skin / "fonts" / file, Qor::GP::IStorage::eModeRead))
                    std::cerr << "missing font " << file << '\n';
                Font::CreateData d;
                d.name = file, d.size = size, d.engine = engine.handle();
                f = std::make_unique<Font>(s, d);
            }
            return *f;
        }
    };

    fs::path m_skin;
    Picture m_out;
    Fonts m_fonts;
};

// One wizard page: its strings are spliced into picture names such as "badge-" + state + ".png",
// and an empty action or quit leaves that button out.
struct Page {
    const char* name;
    const char* product;  // keyboard picture
    bool veil;
    const char* installed;
    const char* state;    // badge
    const char* serial;
    const char* panel;    // info, ok, error
    const char* icon;     // picture, or "wheel"
    const char* text;
    const char* action;   // right slot, primary look
    const char* quit;     // left slot (or right when there is no action), secondary look
    bool about;
};

// Shared so every page text carries the same product name and wraps at its full length.
const char* const s_kb = "VESSA-SERIES Keyboard";

void compose(const fs::path& skin, const fs::path& out, const Page& p)
{
    // The window size from SkinMetrics, 627 x 335.
    Composer c(skin, 627, 335);
    // Title bar.
    c.picture("title-bar.png", 0, 0, 627, 48, 60, 8);
    c.text("DejaVuSans-Bold.ttf", 15, "VESSA FIRMWARE UPDATER", 60, 0, 560, 48, 0xFFFFFFFF);
    // 539 + 72 = 611, 16 from the right edge, and 11 + 26 + 11 = 48 centres it in the title bar.
    c.picture("button-about.png", 539, 11, 72, 26, 8, 8, 8, 8);
    c.text("DejaVuSans.ttf", 12, "About", 539, 11, 72, 26, 0xFFE3E9F1, Font::eAlignment(0));
    // Firmware rows at (28, 48 + 19), rows of 26 and 12 apart.
    const char* captions[] = {"Updater Firmware", "Installed Firmware", "Serial Number"};
    for (int i = 0; i < 3; ++i) {
        // Rows start 19 below the title bar and step 38, the 26-pixel row plus 12: y is 67, 105
        // and 143.
        const int y = 48 + 19 + i * 38;
        c.text("DejaVuSans.ttf", 12, captions[i], 28, y, 136, 26, 0xFF5B6675);
        if (i == 1) {
            // state chooses both the badge picture and, below, the colour of the version text
            // inside it.
            c.picture(std::string("badge-") + p.state + ".png", 164, y, 96, 26, 13, 13);
            const std::uint32_t col = std::string(p.state) == "success" ? 0xFF1E7A45
                                      : std::string(p.state) == "fail"  ? 0xFFA85A0C
                                                                        : 0xFF4A5563;
            c.text("DejaVuSans-Bold.ttf", 13, p.installed, 176, y, 84, 26, col);
        } else if (i == 0) {
            c.text("DejaVuSans-Bold.ttf", 13, "0.4.1", 176, y, 118, 26, 0xFF1F2A3A);
        } else {
            c.text("DejaVuSansMono.ttf", 12, p.serial, 176, y, 118, 26, 0xFF1F2A3A);
        }
    }
    // No size or fixed edges, so the keyboard is put at its own 327 x 140; the veil goes over it
    // at the same place.
    c.picture(std::string("keyboard-") + p.product + ".png", 300, 48);
    if (p.veil)
        c.picture("device-veil.png", 300, 48);
    // Information card at (16, 188), 595 x 96.
    c.picture(std::string("panel-") + p.panel + ".png", 16, 188, 595, 96, 10, 10, 10, 10);
    if (std::string(p.icon) == "wheel")
        c.picture("wheel.png", 34, 188 + 30, 0, 0, 0, 0, 0, 0, 12, 5);
    else
        c.picture(std::string("icon-") + p.icon + ".png", 34, 188 + 30);
    const std::uint32_t ink = std::string(p.panel) == "ok" ? 0xFF1B3B28 : std::string(p.panel) == "error" ? 0xFF4D2020 : 0xFF1D3050;
    // Text starts at 86, past the icon at 34 + 36 + 16, and 507 wide ends at 593, 18 before the
    // card's right edge at 611.
    const int lines = c.wrapped(p.text, 86, 188, 96, 507, ink);
    std::cout << p.name << ": " << lines << " lines\n";
    // Buttons, right to left from 16 before the right edge.
    auto button = [&](int x, const char* label, bool primary) {
        // 112 x 32 buttons at y 294 leave 335 - 294 - 32 = 9 pixels below.
        c.picture(primary ? "button-primary.png" : "button-secondary.png", x, 294, 112, 32, 8, 8, 8, 8);
        c.text("DejaVuSans-Bold.ttf", 12, label, x, 294, 112, 32, primary ? 0xFFFFFFFF : 0xFF243042, Font::eAlignment(0));
    };
    // The right slot at 499 ends at 611, 16 from the edge; the second sits 10 to its left at 377.
    // Without an action, quit moves to the right slot with the primary look.
    if (*p.action) {
        button(499, p.action, true);
        if (*p.quit)
            button(377, p.quit, false);
    } else if (*p.quit) {
        button(499, p.quit, true);
    }
    if (p.about) {
        // A wash over the whole page before the about box is drawn.
        c.fill(0, 0, 627, 335, 0x96101824);
        // 88 and 30 centre the 450 x 274 box in 627 x 335, rounded down from 88.5 and 30.5.
        c.picture("about-card.png", 88, 30, 450, 274, 12, 12, 12, 12);
        // Only left and right edges are fixed, so the header stretches across the card's width at
        // its own 64 height.
        c.picture("about-header.png", 88, 30, 450, 64, 12, 12);
        c.text("DejaVuSans-Bold.ttf", 17, "VESSA FIRMWARE UPDATER", 88, 30, 450, 64, 0xFFFFFFFF, Font::eAlignment(0));
        c.text("DejaVuSans-Bold.ttf", 13, "Vessa Firmware Updater 1.4.0", 116, 30 + 64 + 16, 250, 32, 0xFF1F2A3A);
        c.text("DejaVuSans.ttf", 12, "\xC2\xA9 2026 Qor", 366, 30 + 64 + 16, 144, 32, 0xFF5B6675, Font::eRight);
        // A one-pixel divider 48 below the header, under the version line.
        c.fill(116, 30 + 64 + 48, 394, 1, 0xFFE1E6EC);
        const char* people[] = {"Design: A. Lind, M. Okafor", "Firmware: J. Varga, S. Ito, R. Mendes",
                                "Software: T. Brandt, L. Cho, P. Novak", "Testing: E. Dahl, K. Moreau", ""};
        for (int i = 0; i < 5; ++i)
            c.text("DejaVuSans.ttf", 11, people[i], 116, 30 + 64 + 49 + 14 + i * 20, 394, 20, 0xFF5B6675);
    }
    // save reports its own error; compose does not pass the result on.
    c.save(out / (std::string(p.name) + ".png"));
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count prints the usage and exits with 2.
    if (argc != 3) {
        std::cerr << "usage: skin_mockup <skin folder> <output folder>\n";
        return 2;
    }
    const std::string page0 = std::string("Please connect your ") + s_kb + " and click RESCAN.";
    const std::string page2 = std::string("A firmware update is available for your ") + s_kb +
                              ". To update the firmware now, close all internet browser software and click UPDATE. "
                              "To update the firmware later, click QUIT.";
    const std::string page3 = std::string("Please stand by while your ") + s_kb +
                              " is being updated and do not disconnect it from USB.";
    const std::string page5 = std::string("The firmware of your ") + s_kb + " was successfully updated.";
    const std::string page6 = std::string("An error occurred while updating your ") + s_kb +
                              " (error -2). Please disconnect the " + s_kb +
                              ", unpower it and quit the Vessa Firmware Updater. Then reconnect the " + s_kb +
                              ", restart Vessa Firmware Updater and try performing the update again. "
                              "Alternatively contact the Qor Technical Support.";
    // The c_str pointers stay valid because the page strings outlive the loop below; "about"
    // repeats the second page with the about box on top.
    const Page pages[] = {
        {"page0", "vessa", true, "-", "neutral", "-", "info", "info", page0.c_str(), "RESCAN", "QUIT", false},
        {"page2", "vessa49", false, "0.4.0", "fail", "VS49-000123", "info", "info", page2.c_str(), "UPDATE", "QUIT", false},
        {"page3", "vessa25", false, "0.4.0", "neutral", "VS25-000123", "info", "wheel", page3.c_str(), "", "", false},
        {"page5", "vessa61", false, "0.4.1", "success", "VS61-000123", "ok", "ok", page5.c_str(), "", "FINISH", false},
        {"page6", "vessa49", false, "0.4.0", "neutral", "VS49-000123", "error", "error", page6.c_str(), "", "QUIT", false},
        {"about", "vessa49", false, "0.4.0", "fail", "VS49-000123", "info", "info", page2.c_str(), "UPDATE", "QUIT", true},
    };
    // Makes the output folder and any missing parents before the pages are written.
    boost::filesystem::create_directories(argv[2]);
    for (const Page& p : pages)
        compose(argv[1], argv[2], p);
    return 0;
}
