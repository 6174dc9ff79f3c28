/*
 * Drives the style sheet code through StyleFixture. Each fixture test loads sheet text, either
 * directly or from files in the bundle skin, adds widgets under the fixture's root, calls
 * update(), and then reads typed values back with getStyleProperty. The tests pin the built-in
 * sheet's look and show that a typed lookup stops at the first rule holding the name. They also
 * cover how font and picture components combine into compound values, and that a failed load keeps
 * the previous look. Others check when cached rule lists are filled again. PropertyBool stands
 * alone and checks Property's bool conversion without a sheet.
 */
#include "ButtonEvents.h"
#include "StyleFixture.h"

#include "pxl/StyleProperties.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/Picture.h"

#include <cstring>
#include <optional>
#include <set>

namespace Qor::PXL::Testing {
namespace {

// Built once at namespace scope and shared by background() and the lookups below.
const qor::symbol kBackground(std::string("background-color"));
// Wraps a literal in std::string so each call builds a symbol from the text, for property names
// used once or twice.
qor::symbol sym(const char* text) { return qor::symbol(std::string(text)); }

class StyleSheetTest : public StyleFixture {
protected:
    // Uses 0 as the default, so a result of 0 means no rule supplied a background.
    unsigned background(const Widget& w) const { return w.getStyleProperty<unsigned>(kBackground, 0u); }
    // Takes the style from the container's default font data and the handle from the system font
    // engine, so only size, name and id vary between expected fonts. The defaults (empty name, id
    // 1) are what the sheet-built fonts below compare equal to, while the file font is looked up
    // with id 0.
    UIA::Font::CreateData fontData(std::int32_t size, const std::string& name = "", std::uint32_t resourceId = 1) const
    {
        return {name, resourceId, size, ManagerContainer::getDefaultFontData().style,
                UIA::getSystemFontEngine().handle()};
    }
};

// No createDirect here: the built-in sheet alone decides these colours, and pressed, hovered and
// type rules are weighed against each other.
TEST_F(StyleSheetTest, TheBuiltInSheetGivesTheBaseLook)
{
    // Pins the length of the built-in sheet text, so any change to that text shows up here first.
    EXPECT_EQ(std::strlen(StyleSheetManager::s_builtInStyleSheet), 346u);
    auto plain = add(*root, "Label", "l");
    auto bar = add(*root, "Bar", "b");
    plain->setSize({50, 20});
    bar->setSize({50, 20});
    bar->setPos({0, 40});
    update();

    EXPECT_EQ(background(*plain), 0xFFC0C0C0u);
    EXPECT_EQ(plain->getStyleProperty<unsigned>(sym("background-border-color"), 0u), 0xFF808080u);
    EXPECT_EQ(plain->getStyleProperty<unsigned>(sym("foreground-color"), 1u), 0xFF000000u);
    EXPECT_EQ(background(*bar), 0xFF202020u);
    // Reads with -1 as the default: margin appears only inside a comment of the built-in text, so
    // no rule supplies it.
    EXPECT_FALSE(bar->getStyleProperty<int>(properties::margin, -1) != -1) << "margin sits in a comment";

    // Press at (5,5), inside the label at the origin; the matching call below with 2 ends the
    // press, leaving the label only hovered.
    sendButton(pane, {5, 5}, 1, 1); // the left button held on it
    EXPECT_EQ(background(*plain), 0xFFB0B0B0u);
    pane.setOver(plain);
    // Both states apply with equal weight, and the pressed colour wins because its rule comes
    // first in the built-in sheet.
    EXPECT_EQ(background(*plain), 0xFFB0B0B0u) << "pressed and hovered: the earlier rule of equal weight";
    sendButton(pane, {5, 5}, 1, 2);
    EXPECT_EQ(background(*plain), 0xFFD0D0D0u);

    // The Bar type rule alone gives 0xFF202020, yet hovering gives the same colour as the hovered
    // label.
    pane.setOver(bar);
    EXPECT_EQ(background(*bar), 0xFFD0D0D0u) << "a state outweighs a type";
    pane.setOver(nullptr);
    // Press at (5,45), inside the bar placed at y 40 with height 20.
    sendButton(pane, {5, 45}, 1, 1);
    EXPECT_EQ(background(*bar), 0xFFB0B0B0u);
    sendButton(pane, {5, 45}, 1, 2);

    // Never inserted into a pane, so no sheet is consulted: the default 7 comes back and found is
    // cleared from true to false.
    StyledWidget loose("Label");
    bool found = true;
    EXPECT_EQ(loose.getStyleProperty<unsigned>(kBackground, 7u, &found), 7u) << "outside a pane: the default";
    EXPECT_FALSE(found);
}

// For each name, the first matching rule that holds it decides. When that value has another type,
// the read returns the default with found false and no later rule is tried.
TEST_F(StyleSheetTest, TypedLookupsTakeTheFirstMatchingRuleOnly)
{
    sheet().createDirect("Label { x:1; f:1.5; n:no; s:left; c:rgb(1, 2, 3); p:2px; }\n"
                         "Label { x:2; }\n"
                         "* { f:3; y:4; }\n"
                         "Label { b1:yes; b2:1; b3:1px; b4:false; b5:0; b6:maybe; b7:true; }\n");
    auto label = add(*root, "Label", "l");
    update();

    // The int default is -9, so a miss shows as -9 in asInt.
    struct Row {
        const char* name;
        bool found;
        int asInt;
    };
    // x comes from the first Label rule, not x:2; y exists only in the * rule; p keeps its px unit
    // yet reads as int 2; s, c and f hold other types, so the int read misses.
    for (const Row& r : std::initializer_list<Row>{{"x", true, 1},
                                                   {"y", true, 4},
                                                   {"f", false, -9}, // float; the later «* {f:3}» is not consulted
                                                   {"n", true, 0},
                                                   {"s", false, -9},
                                                   {"c", false, -9},
                                                   {"p", true, 2},
                                                   {"absent", false, -9}}) {
        // Starts found at the opposite of the expectation, so the check below proves the call
        // writes it in every case.
        bool found = !r.found;
        EXPECT_EQ(label->getStyleProperty<int>(sym(r.name), -9, &found), r.asInt) << r.name;
        EXPECT_EQ(found, r.found) << r.name;
    }

    bool found = false;
    // rgb(1, 2, 3) reads as unsigned 0xFF010203, one byte per component under a full alpha byte.
    EXPECT_EQ(label->getStyleProperty<unsigned>(sym("c"), 0u, &found), 0xFF010203u);
    EXPECT_TRUE(found);
    EXPECT_EQ(label->getStyleProperty<unsigned>(sym("x"), 5u, &found), 5u) << "an int is not an unsigned";
    EXPECT_FALSE(found);
    // n:no answers the unsigned, font and picture reads as found, with the type's zero, null or
    // empty value; only the string read returns the word itself.
    EXPECT_EQ(label->getStyleProperty<unsigned>(sym("n"), 5u, &found), 0u);
    EXPECT_TRUE(found);
    EXPECT_EQ(label->getStyleProperty<std::string>(sym("n"), "d", &found), "no") << "\"no\" is itself a text";
    // The overload that takes a plain string name reads the same rule as the symbol form.
    EXPECT_EQ(label->getStyleProperty("s", "d", &found), "left");
    EXPECT_EQ(label->getStyleProperty<std::string>(sym("x"), "d", &found), "d");
    EXPECT_FALSE(found);
    EXPECT_EQ(label->getStyleProperty<const UIA::Font*>(sym("n"), nullptr, &found), nullptr);
    EXPECT_TRUE(found);
    EXPECT_FALSE(label->getStyleProperty<LazyPicture>(sym("n"), LazyPicture(), &found).hasLoader());
    EXPECT_TRUE(found);

    // yes, true and non-zero ints give true; no, false and 0 give false. A px value (b3) and an
    // unknown word (b6) miss and keep the default true, which is why their value column is true.
    const struct {
        const char* name;
        bool found;
        bool value;
    } bools[] = {{"b1", true, true}, {"b2", true, true}, {"b3", false, true}, {"b4", true, false},
                 {"b5", true, false}, {"b6", false, true}, {"b7", true, true}, {"n", true, false}};
    for (const auto& b : bools) {
        EXPECT_EQ(label->getStyleProperty<bool>(sym(b.name), true, &found), b.value) << b.name;
        EXPECT_EQ(found, b.found) << b.name;
    }
}

// A pointer comes back only for a bool, an eNone int or unsigned (non-zero meaning true), or an
// eString holding yes, true, no or false. Any other unit, a float or an empty variant gives null.
TEST(PropertyBool, ReadsBoolsNumbersAndWords)
{
    using P = Property;
    const struct {
        PropertyValue value;
        P::eUnit unit;
        int expected; // -1: no value
    } cases[] = {
        {true, P::eBoolean, 1},           {false, P::eNone, 0},
        {std::int32_t(3), P::eNone, 1},   {std::int32_t(0), P::eNone, 0},
        {std::uint32_t(1), P::eNone, 1},  {std::int32_t(1), P::ePx, -1},
        {std::uint32_t(1), P::eColor, -1}, {1.0f, P::eNone, -1},
        {std::string("yes"), P::eString, 1}, {std::string("true"), P::eString, 1},
        {std::string("no"), P::eString, 0},  {std::string("false"), P::eString, 0},
        {std::string("on"), P::eString, -1}, {std::string("yes"), P::eUrl, -1},
        {std::monostate(), P::eNone, -1},
    };
    for (const auto& c : cases) {
        const P p{c.value, qor::symbol(), c.unit};
        const bool* b = p.getBoolValue();
        // Maps a null result to -1 so all three outcomes compare as one int.
        EXPECT_EQ(b ? int(*b) : -1, c.expected) << "kind " << c.value.index() << " unit " << c.unit;
    }
}

TEST_F(StyleSheetTest, FontComponentsMakeTheFontCompound)
{
    // Copies the default font file into the skin's fonts folder as Sans.ttf, so both
    // font-name:url('Sans.ttf') and font-family:Sans can resolve to it.
    boost::filesystem::create_directories(bundleSkin() / "fonts");
    boost::filesystem::copy_file(QOR_DEFAULT_FONT_FILE, bundleSkin() / "fonts" / "Sans.ttf");
    // Each Label class tests one case: px size on the bare type, a restated default, a float size,
    // an unknown family, no font property, a named file and a family among the skin fonts.
    sheet().createDirect("* { font-size:16; }\n"
                         "Label { font-size:14px; }\n"
                         "Label.same { font-size:12; }\n"
                         "Label.half { font-size:12.5; }\n"
                         "Label.family { font-family:Helvetica; font-size:13; }\n"
                         "Label.plain { x:1; }\n"
                         "Label.named { font-name:url('Sans.ttf'); font-size:15; }\n"
                         "Label.sans { font-family:Sans; font-size:15; }\n");
    auto label = add(*root, "Label", "l");
    auto same = add(*root, "Label", "s");
    same->setStyle("same");
    auto half = add(*root, "Label", "h");
    half->setStyle("half");
    auto family = add(*root, "Label", "f");
    family->setStyle("family");
    auto named = add(*root, "Label", "n");
    named->setStyle("named");
    auto sans = add(*root, "Label", "sans");
    sans->setStyle("sans");
    update();

    const auto font = [](const Widget& w) { return w.getStyleProperty<const UIA::Font*>(properties::font, nullptr); };
    // Fonts are compared by pointer, so equality means the container returned the same object for
    // equal creation data.
    const UIA::Font* fromFile = container->getFont(fontData(15, "Sans.ttf", 0));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(font(*named), fromFile);
    EXPECT_EQ(font(*sans), fromFile) << "a family found in the skin's fonts";
    EXPECT_EQ(font(*label), container->getFont(fontData(14)));
    EXPECT_EQ(font(*same), container->getFont(fontData(12))) << "a restated default size still overrides";
    // 12.5 is refused as a size, so Label.half builds no font of its own and the Label rule's 14px
    // font applies.
    EXPECT_EQ(font(*half), container->getFont(fontData(14))) << "a float size makes no font: Label's applies";
    ASSERT_NE(font(*family), nullptr) << "an unknown family falls back to the default font";
    EXPECT_EQ(font(*family), container->getFont(fontData(13)));
    EXPECT_EQ(sheet().getRules().count(properties::font), 1u);
    // Of the eight rules, Label.plain has no font-* value and Label.half's only one is refused,
    // leaving six rules with a compound font.
    EXPECT_EQ(sheet().getRules().at(properties::font).size(), 6u) << "rules without an accepted font-* value make none";
}

TEST_F(StyleSheetTest, PictureComponentsMakePicturesAndDisplacements)
{
    // A 12 by 8 picture placed in the skin's pictures folder, where the image:url rules look for
    // it.
    write("App.app/Contents/Resources/skin/pictures/a.tga", tgaPicture(12, 8));
    // Bar fixes all four edges at 4 with two animations; Bar#off turns the picture off; Bar.side
    // fixes only the left edge, and its foreground-relative-top feeds the text displacement.
    sheet().createDirect("Bar { image:url('a.tga'); fixed:4; animations:2; relative-left:3; relative-top:-2; }\n"
                         "Bar#off { image:no; }\n"
                         "Bar.side { image:url('a.tga'); fixed-left:1; foreground-relative-top:5; }\n");
    auto bar = add(*root, "Bar", "b");
    auto off = add(*root, "Bar", "off");
    auto side = add(*root, "Bar", "s");
    side->setStyle("side");
    update();

    bool found = false;
    const LazyPicture lazy = bar->getStyleProperty<LazyPicture>(properties::picture, LazyPicture(), &found);
    ASSERT_TRUE(found);
    // The picture is built lazily; resolving it at scale 1.0 loads it with the rule's fixed edges
    // and animation count.
    const UIA::Picture* picture = lazy.resolve(1.0f);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getFixedTop(), 4);
    EXPECT_EQ(picture->getFixedBottom(), 4);
    EXPECT_EQ(picture->getFixedLeft(), 4);
    EXPECT_EQ(picture->getFixedRight(), 4);
    EXPECT_EQ(picture->getNumAnimations(), 2u);
    // With fixed edges on all four sides, the picture resizes in both directions.
    EXPECT_EQ(picture->getResizableFlags(),
              std::uint32_t(UIA::PictureProperties::eVertResizable | UIA::PictureProperties::eHorzResizable));

    // Passes Bar's picture as the default: found true with no loader proves that Bar#off's
    // image:no answered, not the default.
    const LazyPicture none = off->getStyleProperty<LazyPicture>(properties::picture, lazy, &found);
    EXPECT_TRUE(found) << "image:no hides the less specific picture";
    EXPECT_FALSE(none.hasLoader());

    const UIA::Picture* sidePicture = side->getStyleProperty<LazyPicture>(properties::picture, LazyPicture()).resolve(1.0f);
    ASSERT_NE(sidePicture, nullptr);
    EXPECT_EQ(sidePicture->getFixedLeft(), 1);
    // Only the left edge is fixed, so the picture resizes horizontally only.
    EXPECT_EQ(sidePicture->getResizableFlags(), std::uint32_t(UIA::PictureProperties::eHorzResizable));

    // Reads the raw StyleValue through the installed lookup and returns a point only when the
    // value holds GP::Point; a missing value or another kind gives nullopt.
    const auto point = [](const Widget& w, const qor::symbol& name) -> std::optional<GP::Point> {
        const StyleValue* v = StyleLookup::get().find(w, name);
        const GP::Point* p = v ? std::get_if<GP::Point>(v) : nullptr;
        return p ? std::optional<GP::Point>(*p) : std::nullopt;
    };
    ASSERT_TRUE(point(*bar, properties::pictureDisplacement));
    EXPECT_EQ(point(*bar, properties::pictureDisplacement)->x, 3);
    EXPECT_EQ(point(*bar, properties::pictureDisplacement)->y, -2);
    EXPECT_FALSE(point(*bar, properties::textDisplacement));
    ASSERT_TRUE(point(*side, properties::textDisplacement));
    EXPECT_EQ(point(*side, properties::textDisplacement)->y, 5);
    // Three rules carry a picture, counting Bar#off's image:no.
    EXPECT_EQ(sheet().getRules().at(properties::picture).size(), 3u);
}

// The cases run in order on one label, so a failed load keeps whatever the previous case left: the
// built-in look for the first four. Each case checks the failure reason, the reported path, the
// background and whether anything was logged.
TEST_F(StyleSheetTest, LoadingKeepsTheLookUnlessTheTextGivesRules)
{
    auto label = add(*root, "Label", "l");
    update();
    const struct {
        const char* name;
        std::string text; // empty name: no file
        unsigned expected;
        bool logs;
        /// Why the sheet cannot be used; empty when it can.
        std::string failure;
    } cases[] = {
        {"missing.txt", "", 0xFFC0C0C0u, true, "not found"},
        {"empty.txt", "-", 0xFFC0C0C0u, true, "no style rules in it"},
        {"garbage.txt", "}}}} not a sheet {{ ;;", 0xFFC0C0C0u, true, "no style rules in it"},
        {"utf16.txt", std::string("\xFF\xFE*\0{\0", 6) + "}", 0xFFC0C0C0u, true,
         "its encoding (UTF-16 or UTF-32) is not supported"},
        {"partly.txt", "Label { background-color:rgb(1, 1, 1); }\nLabel { = }\n", 0xFF010101u, true, ""},
        {"after.txt", "* { background-color:rgb(2, 2, 2); }", 0xFF020202u, false, ""},
    };
    for (const auto& c : cases) {
        // "-" marks a file written empty, while an empty text writes nothing, so missing.txt stays
        // absent.
        if (c.text == "-")
            writeSheet(c.name, "");
        else if (!c.text.empty())
            writeSheet(c.name, c.text);
        messages.clear();
        const auto failure = manager().loadDefault(c.name);
        // A success compares as an empty reason.
        EXPECT_EQ(failure ? failure->reason : "", c.failure) << c.name;
        if (failure) {
            EXPECT_EQ(failure->file, (bundleSkin() / "stylesheets" / c.name).string());
        }
        // The name is recorded even when loading fails.
        EXPECT_EQ(manager().getDefaultSheetName(), c.name);
        EXPECT_EQ(background(*label), c.expected) << c.name;
        // partly.txt logs while still succeeding: its broken second rule is reported and its first
        // rule applies.
        EXPECT_EQ(!messages.empty(), c.logs) << c.name;
    }
    writeSheet("after.txt", "* { background-color:rgb(3, 3, 3); }");
    manager().loadDefault("after.txt");
    EXPECT_EQ(background(*label), 0xFF020202u) << "the same name is not loaded again";
}

// The imported file's rule applies through the main sheet, and getFiles lists only the imported
// name, not main.txt itself.
TEST_F(StyleSheetTest, ImportsBecomeTheFileSet)
{
    writeSheet("part.txt", "Label { x:7; }");
    writeSheet("main.txt", "@import url('part.txt');\n* { y:1; }");
    auto label = add(*root, "Label", "l");
    update();
    manager().loadDefault("main.txt");
    EXPECT_EQ(label->getStyleProperty<int>(sym("x"), 0), 7);
    EXPECT_EQ(sheet().getFiles(), std::set<std::string>{"part.txt"});
}

TEST_F(StyleSheetTest, MovedWidgetsAndRestyledAncestorsReadTheirRulesAgain)
{
    // A Label two levels down takes x from its ancestor chain, and the later *.on Label rule wins
    // whenever an ancestor carries class on.
    sheet().createDirect("A Label { x:1; }\nB Label { x:2; }\n*.on Label { x:5; }\n");
    auto a = add(*root, "A", "a");
    auto b = add(*root, "B", "b");
    auto box = add(*a, "Box", "box");
    auto label = add(*box, "Label", "l");
    update();
    EXPECT_EQ(label->getStyleProperty<int>(sym("x"), 0), 1);

    // Reparents box from a to b; update must run before the read so the label's rules are matched
    // again.
    b->insertChildWidget(box, "box");
    update();
    EXPECT_EQ(label->getStyleProperty<int>(sym("x"), 0), 2) << "the moved widget's subtree is matched again";

    b->setStyle("on");
    update();
    EXPECT_EQ(label->getStyleProperty<int>(sym("x"), 0), 5) << "an ancestor's class change drops the cached rules";
    b->setStyle("");
    update();
    EXPECT_EQ(label->getStyleProperty<int>(sym("x"), 0), 2);
    // Box goes back under a and class on moves to the root; the label still gets 5, so the
    // matching ancestor may be any level up.
    a->insertChildWidget(box, "box");
    root->setStyle("on");
    update();
    EXPECT_EQ(label->getStyleProperty<int>(sym("x"), 0), 5);
}

TEST_F(StyleSheetTest, ACopiedSheetOwnsItsLookups)
{
    auto label = add(*root, "Label", "l");
    update();
    auto original = std::make_unique<StyleSheet>(*container);
    original->createDirect("Label { x:1; }");
    ASSERT_NE(original->findRule(*label, sym("x")), nullptr);
    // Copied after one lookup has filled the original's cache; the copy's first lookup below fills
    // its own, giving cacheFills 1.
    StyleSheet copy(*original);
    // Recreating and then destroying the original does not reach the copy, which still answers
    // x:1.
    original->createDirect("Label { x:2; }");
    original.reset();
    const StyleRule* rule = copy.findRule(*label, sym("x"));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(std::get<std::int32_t>(rule->second.value), 1);
    EXPECT_EQ(copy.getStats().cacheFills, 1u) << "the copy starts with an empty cache";
}

TEST_F(StyleSheetTest, AWheelStepRestylesOneWidgetFromItsCachedRules)
{
    // A wheel among six labels in Bar.page. Only its step attribute changes between the two
    // updates, and the sheet stats are compared across the second one.
    std::string text = "* { margin:1; }\nBar { spacing:2; }\nBar.page Label { x:1; }\n";
    for (int step = 0; step < 12; ++step)
        text += "Wheel[step=S" + std::to_string(step) + "] { animation-index:" + std::to_string(step) + "; }\n";
    sheet().createDirect(text);
    auto page = add(*root, "Bar", "page");
    page->setStyle("page");
    for (int i = 0; i < 6; ++i)
        add(*page, "Label", "l" + std::to_string(i));
    auto wheel = add(*page, "Wheel", "wheel");
    const qor::symbol step(std::string("step"));
    wheel->setAttribute(step, "S0");
    update();
    EXPECT_EQ(wheel->getStyleProperty<int>(properties::animationIndex, -1), 0);

    const StyleSheet::tStats before = sheet().getStats();
    wheel->setAttribute(step, "S5");
    update();
    const StyleSheet::tStats after = sheet().getStats();
    EXPECT_EQ(wheel->getStyleProperty<int>(properties::animationIndex, -1), 5);

    // Sums, over every property in the sheet, the rules cached for the wheel; this sum bounds the
    // rule tests allowed for restyling the wheel alone.
    std::uint64_t cachedForWheel = 0;
    for (const auto& entry : sheet().getRules())
        cachedForWheel += sheet().getPropertyCache(*wheel, entry.first).size();
    EXPECT_EQ(after.cacheFills, before.cacheFills) << "no widget's rules were filtered again";
    EXPECT_GT(after.ruleTests, before.ruleTests);
    EXPECT_LE(after.ruleTests - before.ruleTests, cachedForWheel + 12) << "only the wheel's cached rules were tried";
}

} // namespace
} // namespace Qor::PXL::Testing
