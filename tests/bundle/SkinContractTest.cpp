// The installed skin against the real wizard tree, driven through its pages by the update logic
// over the simulated keyboard: what the sheet names exists, every widget gets a place inside the
// window, every text shows in its colour. Each page is also written as a PNG for a person to
// look at (QOR_RENDER_DIR).
#include "gp/CurrentBundle.h"
#include "gp/Region.h"
#include "hardware/VessaUpdaterUpgradeLogic.h"
#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimBus.h"
#include "pxl/BackgroundDrawingCanvas.h"
#include "pxl/Button.h"
#include "pxl/Label.h"
#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"
#include "pxl/MultilineLabel.h"
#include "pxl/Pane.h"
#include "pxl/StyleSheetErrorsLogSource.h"
#include "pxl/StyleSheetManager.h"
#include "updater/FirmwareUpdaterConfig.h"
#include "updater/VessaUpdaterAppModule.h"
#include "updater/UpdateWizardMainWidget.h"

#include "PngWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>

namespace {

using namespace Qor;
using platform::iokit::SimKeyboardSetup;
namespace fs = boost::filesystem;

// The window's size in pixels. SetUp sizes the canvas to it, start sizes the pane to it, every
// widget must lie within 0..kWidth by 0..kHeight, and the pixel loop in checkPage uses kWidth as
// the picture's row stride.
constexpr int kWidth = 627, kHeight = 335;
// The sheet is loaded as the default sheet in SetUp, read as text by sheetText, and rewritten in
// the broken-font test, always under this one name.
const char* const kSheet = "FirmwareUpdaterStyles.txt";

// The skin inside the running bundle. The text helpers read from it, and the broken-font test
// copies its folders out of it.
fs::path skinFolder() { return GP::getCurrentBundlePath() / "Contents" / "Resources" / "skin"; }

// The sheet's text without its comments.
std::string sheetText()
{
    // If the file does not open, nothing is read and the result is empty, so namedFiles finds
    // nothing and the ASSERT_FALSE(empty) checks in the first test stop it.
    std::ifstream in((skinFolder() / "stylesheets" / kSheet).string());
    std::stringstream text;
    text << in.rdbuf();
    return std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), "");
}

// Every file the sheet names for a property ("image", "font-name").
std::vector<std::string> namedFiles(const std::string& property)
{
    std::vector<std::string> files;
    // The property name, a colon, then url( with a quoted name, with any spacing; group 1 is the
    // name inside either quote, in any letter case. For example, "image: url('wheel.png')" gives
    // "wheel.png". The search is not anchored, so a longer property ending in the given name also
    // matches.
    const std::regex url(property + R"(\s*:\s*url\s*\(\s*['"]([^'"]*)['"]\s*\))", std::regex::icase);
    const std::string sheet = sheetText();
    // Names are kept in sheet order, and duplicates are kept too, so a file named twice is checked
    // twice.
    for (std::sregex_iterator i(sheet.begin(), sheet.end(), url), end; i != end; ++i)
        files.push_back((*i)[1]);
    return files;
}

// The text a widget shows; null for widgets without one.
const std::string* textOf(const PXL::Widget& w)
{
    // Each cast tries one text-bearing widget type. The returned pointer refers into the widget,
    // so it is valid only while that widget lives.
    if (const auto* label = dynamic_cast<const PXL::Label*>(&w))
        return &label->getText();
    if (const auto* button = dynamic_cast<const PXL::Button*>(&w))
        return &button->getText();
    if (const auto* multi = dynamic_cast<const PXL::MultilineLabel*>(&w))
        return &multi->getText();
    return nullptr;
}

// A label for failure messages: class, '#', id, then at most the first 24 characters of any text.
// For example, a Button with id FirmwareUpdaterButtonQuit and text "Quit" gives
// "Button#FirmwareUpdaterButtonQuit 'Quit'".
std::string nameOf(const PXL::Widget& w)
{
    std::string name = w.getClass().string();
    name.append("#").append(w.getId().string());
    if (const std::string* text = textOf(w); text && !text->empty())
        name.append(" '").append(text->substr(0, 24)).append("'");
    return name;
}

// Every active widget of the tree, parents before children.
void forEachShown(PXL::Widget& w, const std::function<void(PXL::Widget&)>& visit)
{
    // An inactive widget hides its whole subtree, so its children are not visited even when they
    // are active themselves.
    if (!w.isActive())
        return;
    visit(w);
    for (const auto& child : w.getChildren())
        forEachShown(*child, visit);
}

// Compares the three low bytes one at a time and ignores the top byte. For example,
// near(0xFF102030, 0xFF1A2030, 16) differs only at shift 16, by 0x10-0x1A = -10, which is within
// 16, so the result is true.
bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

class SkinContract : public ::testing::Test {
protected:
    // The sinks are cleared first so that no earlier sink is left, and the capturing sink is added
    // before Lib::init and loadDefault so that errors from both land in m_messages, which the
    // tests expect to stay empty.
    void SetUp() override
    {
        PXL::StyleSheetErrorsLogSource::clearSinks();
        PXL::StyleSheetErrorsLogSource::addSink([this](const std::string& text) { m_messages.push_back(text); });
        ASSERT_TRUE(PXL::Lib::init());
        PXL::StyleSheetManager::get()->loadDefault(kSheet);
        // The config comes from m_logic, and start passes its callbacks to the wizard's run, so
        // the wizard drives this fixture's logic.
        m_pConfig = VessaUpdaterAppModule::makeConfig(m_logic);
        canvas.onSize({kWidth, kHeight});
    }
    void TearDown() override
    {
        // Releases a clock hold left by the "updating" row so that a paused worker can finish,
        // then busy-waits for it before the widget tree and the library are torn down.
        m_clock.setHold(false);
        while (m_logic.isUpdateRunning()) {
        }
        // The root is detached and the wizard dropped before Lib::deInit, so no widget outlives
        // the library.
        pane.setRoot(nullptr, "");
        m_pWizard.reset();
        PXL::Lib::deInit();
        PXL::StyleSheetErrorsLogSource::clearSinks();
    }

    /// A keyboard (or none), then the wizard started in the pane as the application does.
    void start(std::optional<SimKeyboardSetup> keyboard)
    {
        // The keyboard is attached before the wizard runs, so it is on the bus from the first
        // tick; nullopt leaves the bus empty.
        if (keyboard)
            m_bus->attach(*keyboard);
        const FirmwareUpdaterConfig& c = *m_pConfig;
        m_pWizard = std::make_shared<UpdateWizardMainWidget>(c.deviceName, c.productCode, c.secondaryProductCode,
                                                             c.appName, c.title, c.copyright, c.version,
                                                             c.contributors1, c.contributors2, c.contributors3,
                                                             c.contributors4, c.contributors5);
        pane.setSize({kWidth, kHeight});
        // The root id matches the sheet's Bar#FirmwareUpdaterMainWidget rule, the first case in
        // SkinFilesTest's widget list.
        pane.setRoot(m_pWizard, "FirmwareUpdaterMainWidget");
        m_pWizard->run(c.connectInNormalMode, c.resetIntoUpdateMode, c.connectInUpdateMode, c.performUpdate,
                       c.getDeviceInfo);
        // One tick so that the first page is laid out and painted before the test drives it.
        tick();
    }
    /// One tick of the window: timers, layout, a full repaint.
    void tick()
    {
        // Timers run first so that any state change they make is laid out and painted in the same
        // tick. An empty region with ePaintAll repaints the whole canvas.
        pane.executeTimers();
        GP::Region invalid;
        pane.update(invalid);
        pane.paint(canvas, GP::Region(), PXL::ePaintAll);
    }
    /// Ticks until the update has ended and its page is up.
    void finishUpdate()
    {
        // Busy-waits for the worker, then ticks at most 100 times while the page still shows
        // Updating. If the page never leaves Updating, the loop ends anyway and the caller's check
        // on the page fails.
        while (m_logic.isUpdateRunning()) {
        }
        for (int i = 0; i < 100 && m_pWizard->getState() == UpdateWizardMainWidget::Updating; ++i)
            tick();
    }

    /// The checks every page must pass, and its picture.
    void checkPage(const std::string& name, bool about = false)
    {
        SCOPED_TRACE(name);
        // One more tick so that the picture matches the latest state before it is written and
        // read.
        tick();
        const UIA::Picture& picture = canvas.getPicture();
        std::string error;
        const fs::path out = fs::path(QOR_RENDER_DIR) / (name + ".png");
        fs::create_directories(out.parent_path());
        // A failed write is only an EXPECT, so the layout and colour checks still run.
        EXPECT_TRUE(Skin::PngWriter::write(picture, out, error)) << error;

        // For the About box, the text check walks only the overlay, since wizard text underneath
        // may be covered; the layout check below still walks the whole wizard.
        PXL::Widget* top = about ? static_cast<PXL::Widget*>(m_pWizard->getAboutOverlay().get()) : m_pWizard.get();
        forEachShown(*m_pWizard, [&](PXL::Widget& w) {
            const GP::Point at = w.getAbsolutePos(), size = w.getSize();
            EXPECT_TRUE(size.x > 0 && size.y > 0) << nameOf(w) << " is " << size.x << " x " << size.y;
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.x <= kWidth && at.y + size.y <= kHeight)
                << nameOf(w) << " at " << at.x << "," << at.y << " size " << size.x << " x " << size.y;
        });
        // Text shows in its colour where nothing covers it.
        forEachShown(*top, [&](PXL::Widget& w) {
            const std::string* text = textOf(w);
            if (!text || text->empty())
                return;
            // The default of 0 has a top byte of zero, so a widget without a foreground-color
            // fails the next check.
            const std::uint32_t colour = w.getStyleProperty<unsigned>(qor::symbol(std::string("foreground-color")), 0u);
            EXPECT_NE(colour >> 24, 0u) << nameOf(w) << " has no foreground colour";
            // A lone dash covers few pixels fully: it needs one pixel near its colour, a word four
            // in it.
            const bool word = text->size() >= 3;
            const GP::Rect clip = w.getClipRect();
            int inColour = 0;
            // The clip rectangle is clamped to the window, so a clip reaching past it never
            // indexes outside the picture.
            for (int y = std::max(clip.top, 0); y < std::min(clip.bottom, kHeight); ++y)
                for (int x = std::max(clip.left, 0); x < std::min(clip.right, kWidth); ++x)
                    inColour += near(picture.getData()[y * kWidth + x], colour, word ? 16 : 64) ? 1 : 0;
            EXPECT_GE(inColour, word ? 4 : 1) << nameOf(w) << " paints no pixel of its colour";
            // For example, a 100 x 20 clip is 2000 pixels, so the check fails from 1000 matching
            // pixels: that much of the colour means the background matches the text.
            const int area = (clip.right - clip.left) * (clip.bottom - clip.top);
            EXPECT_LT(inColour, area / 2) << nameOf(w) << " has its text's colour all over: the text does not show";
        });
        // Any style-sheet message raised while building or painting this page fails the page.
        EXPECT_EQ(m_messages, std::vector<std::string>{});
    }

    // Members are built in declaration order and destroyed in reverse: each scope is installed
    // after the clock or bus it holds and removed before it, and the wizard, pane and canvas go
    // before the logic they use.
    platform::ManualClock m_clock;
    platform::ScopedClock m_clockScope{m_clock};
    std::shared_ptr<platform::iokit::SimBus> m_bus = platform::iokit::SimBus::create();
    platform::iokit::ScopedUsbBackend m_busScope{m_bus};
    std::vector<std::string> m_messages;
    VessaUpdaterUpgradeLogic m_logic;
    std::unique_ptr<FirmwareUpdaterConfig> m_pConfig;
    std::shared_ptr<UpdateWizardMainWidget> m_pWizard;
    PXL::Pane pane;
    PXL::BackgroundDrawingCanvas canvas;
};

TEST_F(SkinContract, TheSheetReadsCleanlyAndEveryFileItNamesIsFound)
{
    // Any message from SetUp's load fails the test.
    EXPECT_EQ(m_messages, std::vector<std::string>{});
    std::size_t declarations = 0;
    for (const auto& [property, rules] : PXL::StyleSheetManager::get()->getDefaultSheet().getRules())
        declarations += rules.size();
    // More than 200 declarations shows that the skin's sheet replaced the small built-in one.
    EXPECT_GT(declarations, 200u) << "the built-in sheet stayed";
    PXL::ManagerContainer& container = *PXL::Lib::getContainer();
    const auto pictures = namedFiles("image");
    ASSERT_FALSE(pictures.empty());
    for (const std::string& file : pictures)
        EXPECT_NE(container.getImage(file, {}).resolve(1.0f), nullptr) << file;
    const auto fonts = namedFiles("font-name");
    ASSERT_FALSE(fonts.empty());
    for (const std::string& file : fonts) {
        // Opens each named font at size 12 through the container; a measurable width for "Vessa"
        // shows that it has glyphs, not just a file.
        const UIA::Font* font = container.getFont({file, 0, 12, 0, nullptr});
        ASSERT_NE(font, nullptr) << file;
        EXPECT_GT(font->getStringWidth("Vessa", 5), 0) << file << " has no glyphs";
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{});
    // A small part of the budget for decoded pictures.
    EXPECT_LT(container.getPictureBytes(), PXL::ManagerContainer::s_pictureBudgetBytes / 16)
        << container.getPictureBytes();
}

// A copy of the installed skin in the working folder with its fonts replaced by random bytes:
// every text shows in the default font, and each font file is named once with the reason.
TEST_F(SkinContract, FontFilesThatAreNoFontsGiveTheDefaultFontAndAMessage)
{
    // Works on a copy in a temporary folder, so the installed skin is never changed.
    testing_support::TempDir work;
    const fs::path skin = work.path() / "skin";
    fs::create_directories(skin);
    for (const char* folder : {"stylesheets", "pictures", "fonts"})
        fs::copy(skinFolder() / folder, skin / folder, fs::copy_options::recursive);
    // Under names of their own: the font engine keeps the first bytes it was given for a name
    // for the life of the process, and the installed skin's fonts are loaded already.
    std::string sheet;
    {
        std::ifstream in((skin / "stylesheets" / kSheet).string());
        std::stringstream text;
        text << in.rdbuf();
        sheet = text.str();
    }
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(56);
    std::vector<std::string> expected;
    // For each font: it must be quoted in the sheet, the sheet is made to name it "Broken"+name,
    // the original file is removed, 4096 random bytes are written under the new name, and one
    // message naming that path is expected.
    for (const std::string name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"}) {
        const std::string renamed = "Broken" + name;
        ASSERT_NE(sheet.find("'" + name + "'"), std::string::npos) << name;
        // Replaces every quoted occurrence of the name, so every rule that uses the font points at
        // the broken file.
        sheet = std::regex_replace(sheet, std::regex("'" + name + "'"), "'" + renamed + "'");
        fs::remove(skin / "fonts" / name);
        std::string bytes(4096, '\0');
        for (char& b : bytes)
            b = char(random());
        std::ofstream((skin / "fonts" / renamed).string(), std::ios::binary) << bytes;
        expected.push_back("PXL::ManagerContainer::getFont - can't use font " + (skin / "fonts" / renamed).string() +
                           ": not a font that can be opened; the default font is used");
    }
    std::ofstream((skin / "stylesheets" / kSheet).string(), std::ios::trunc) << sheet;
    // The flag is set only for the container built below and reset after its scope ends.
    PXL::Lib::setSearchSkinDirectory(true);
    {
        // The inner scope destroys this container, and with it the wizard's last use of it, before
        // the flag is reset.
        PXL::ManagerContainer broken({fs::path(), work.path()});
        m_messages.clear();
        // Loading must still return nullopt even though every font is broken.
        EXPECT_EQ(broken.getStyleSheetManager().loadDefault(kSheet), std::nullopt);
        std::vector<std::string> fontMessages;
        // Only font messages are compared. Both lists are sorted, so the order in which the fonts
        // were loaded does not matter.
        for (const std::string& m : m_messages)
            if (m.find("getFont") != std::string::npos)
                fontMessages.push_back(m);
        std::sort(fontMessages.begin(), fontMessages.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fontMessages, expected);
        ASSERT_FALSE(expected.empty());

        // Cleared here, so checkPage's empty-messages check proves that the start and painting
        // name no font again.
        m_messages.clear();
        SimKeyboardSetup keyboard;
        start(keyboard);
        checkPage("broken-fonts-update-available");
        // The wizard is dropped while the broken container still exists.
        pane.setRoot(nullptr, "");
        m_pWizard.reset();
    }
    PXL::Lib::setSearchSkinDirectory(false);
}

TEST_F(SkinContract, EveryPageLaysOutInsideTheWindowAndShowsItsTexts)
{
    // Each keyboard setup changes one field from the default, chosen for the page in its row.
    SimKeyboardSetup plain;
    SimKeyboardSetup newest;
    newest.bcdDevice = 0x0041;
    SimKeyboardSetup noUpdateMode;
    noUpdateMode.resetIntoDfuAccepted = false;
    SimKeyboardSetup blockError;
    blockError.errorAtBlock = 100;

    struct Row {
        const char* name;
        std::optional<SimKeyboardSetup> keyboard;
        int page;
        std::function<void()> drive;  // from the first page to the one shown
    };
    // Presses the action button, as "Update" does on the available-update page.
    const auto update = [this] { m_pWizard->onAction(); };
    const Row rows[] = {
        {"page-0-no-keyboard", std::nullopt, UpdateWizardMainWidget::NoDeviceConnected, [] {}},
        {"page-1-no-update", newest, UpdateWizardMainWidget::NoUpdateAvailable, [] {}},
        {"page-2-update-available", plain, UpdateWizardMainWidget::UpdateAvailable, [] {}},
        {"page-3-updating", plain, UpdateWizardMainWidget::Updating,
         [&] {
             m_clock.setHold(true);  // the worker waits at its final pause, its result not yet told
             update();
             // The worker must reach its held pause; five ticks then show the updating page with
             // its progress.
             ASSERT_TRUE(m_clock.waitForHeld(1));
             for (int i = 0; i < 5; ++i)
                 tick();
         }},
        {"page-4-no-update-mode", noUpdateMode, UpdateWizardMainWidget::NoUpdateMode, update},
        {"page-5-updated", plain, UpdateWizardMainWidget::UpdateSuccessful,
         [&] {
             update();
             finishUpdate();
         }},
        {"page-6-failed", blockError, UpdateWizardMainWidget::UpdateFailed,
         [&] {
             update();
             finishUpdate();
         }},
    };
    // A new bus and a backend scope for each row, so a keyboard attached for one row is not there
    // in the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_bus = platform::iokit::SimBus::create();
        const platform::iokit::ScopedUsbBackend bus(m_bus);
        start(row.keyboard);
        row.drive();
        ASSERT_EQ(m_pWizard->getState(), row.page);
        checkPage(row.name);

        // The window's height splits into the title and the body; the text has room.
        EXPECT_EQ(m_pWizard->getTitlePanel()->getSize().y + m_pWizard->getBodyPanel()->getSize().y, kHeight);
        // More than 400 pixels gives the info text room to wrap.
        EXPECT_GT(m_pWizard->getInfoText()->getParent()->getSize().x, 400);
        const PXL::Widget& about = *m_pWizard->getAboutButton();
        const PXL::Widget& headline = *about.getParent();
        EXPECT_TRUE(about.getAbsolutePos().x >= headline.getAbsolutePos().x &&
                    about.getAbsolutePos().x + about.getSize().x <= headline.getAbsolutePos().x + headline.getSize().x)
            << "the About button lies inside its headline";

        // The same end steps as TearDown, so the next row starts from no worker and no wizard.
        m_clock.setHold(false);
        while (m_logic.isUpdateRunning()) {
        }
        pane.setRoot(nullptr, "");
        m_pWizard.reset();
    }
}

TEST_F(SkinContract, TheAboutBoxIsCentredOverTheWizard)
{
    start(SimKeyboardSetup{});
    m_pWizard->showAbout();
    checkPage("about", true);
    const PXL::Widget& panel = *m_pWizard->getAboutPanel();
    // Centred with rounding down: (627 - 450) / 2 = 88.5 gives 88, and (335 - 274) / 2 = 30.5
    // gives 30.
    EXPECT_EQ(panel.getAbsolutePos(), (GP::Point{88, 30}));
    EXPECT_EQ(panel.getSize(), (GP::Point{450, 274}));
}

} // namespace
