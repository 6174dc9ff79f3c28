/*
 * Keeps a sheet's rules grouped by property name and answers which of them apply to a widget. load
 * and createDirect parse text through StyleParser2, and only a text that yields rules replaces the
 * ones in force. Each parsed rule becomes one StyleRule per selector and property; font, picture
 * and displacement components are also gathered by Compounds into built font, picture and point
 * properties. Lookups fill a per-widget, per-name cache with rules whose class and id part
 * applies, then test attributes and, in findRule, states; the cache holds pointers into the rules,
 * so each change to them clears it.
 */
#include "pxl/StyleSheet.h"

#include "pxl/ManagerContainer.h"
#include "pxl/StyleParser2.h"
#include "pxl/StyleProperties.h"
#include "pxl/Widget.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/PictureProperties.h"

namespace Qor::PXL {

namespace {

/// The declarations that build the compound properties.
struct ComponentNames {
    // These components are stored as ordinary properties as well as feeding the built ones.
    qor::symbol fontSize{std::string("font-size")};
    qor::symbol fontHinting{std::string("font-hinting")};
    qor::symbol fontStyle{std::string("font-style")};
    qor::symbol fontResid{std::string("font-resid")};
    qor::symbol fontName{std::string("font-name")};
    qor::symbol fontFamily{std::string("font-family")};
    qor::symbol image{std::string("image")};
    qor::symbol dyeMask{std::string("dye-mask")};
    qor::symbol animations{std::string("animations")};
    qor::symbol dyeMaskAnimations{std::string("dye-mask-animations")};
    qor::symbol fixed{std::string("fixed")};
    qor::symbol fixedTop{std::string("fixed-top")};
    qor::symbol fixedBottom{std::string("fixed-bottom")};
    qor::symbol fixedLeft{std::string("fixed-left")};
    qor::symbol fixedRight{std::string("fixed-right")};
    qor::symbol relativeLeft{std::string("relative-left")};
    qor::symbol relativeTop{std::string("relative-top")};
    qor::symbol foregroundRelativeLeft{std::string("foreground-relative-left")};
    qor::symbol foregroundRelativeTop{std::string("foreground-relative-top")};
};

const ComponentNames& names()
{
    // A function-local static is built on first call, so the names exist whenever a rule is
    // transferred, whatever the static initialization order.
    static const ComponentNames s_names;
    return s_names;
}

/// A picture the rule asks for: its file and how it is laid out.
struct PictureCompound {
    std::string url;
    UIA::PictureProperties properties;
    // Set by an accepted image or dye-mask declaration; only a marked picture produces a property.
    bool marked = false;
};

/// A displacement the rule gives.
struct PointCompound {
    GP::Point point;
    bool marked = false;
};

/// What one rule's components add up to.
struct Compounds {
    // Starts from the container's default font data, so components change only what they name.
    UIA::Font::CreateData font = ManagerContainer::getDefaultFontData();
    bool family = false;
    bool fontMarked = false;
    PictureCompound picture;
    PictureCompound dyeMask;
    PointCompound pictureDisplacement;
    PointCompound textDisplacement;

    /// Takes the property when it is a component written with an accepted unit and kind.
    void take(const Property& p);

private:
    // Fixed edges and resizing apply to the picture and the dye mask alike.
    void forBoth(const std::function<void(UIA::PictureProperties&)>& change)
    {
        change(picture.properties);
        change(dyeMask.properties);
    }
};

bool isPlain(const Property& p) { return p.unit == Property::eNone; }
// A length may be bare or in px; isPlain accepts only the bare form.
bool isLength(const Property& p) { return p.unit == Property::eNone || p.unit == Property::ePx; }

void Compounds::take(const Property& p)
{
    const ComponentNames& n = names();
    const auto* i = std::get_if<std::int32_t>(&p.value);
    const auto* text = std::get_if<std::string>(&p.value);
    const auto pictureUrl = [&](PictureCompound& target) {
        // A url sets the file; the string "no" clears it, and both mark the picture.
        if (text && (p.unit == Property::eUrl || (p.unit == Property::eString && *text == "no"))) {
            target.url = p.unit == Property::eUrl ? *text : std::string();
            target.marked = true;
        }
    };
    if (p.name == n.fontSize) {
        if (i && isLength(p))
            font.size = *i, fontMarked = true;
    } else if (p.name == n.fontHinting) {
        // true sets the hinting bit and false clears it, leaving the other style bits.
        if (const bool* b = std::get_if<bool>(&p.value); b && p.unit == Property::eBoolean) {
            font.style = *b ? (font.style | UIA::Font::eHinting) : (font.style & ~std::uint32_t(UIA::Font::eHinting));
            fontMarked = true;
        }
    } else if (p.name == n.fontStyle) {
        if (text && p.unit == Property::eString) {
            // Words add bits, so "bold" then "italic" gives 3; any other word adds nothing but
            // still marks the font.
            font.style |= *text == "bold" ? 1u : *text == "italic" ? 2u : *text == "underline" ? 4u : 0u;
            fontMarked = true;
        }
    } else if (p.name == n.fontResid) {
        if (i && isPlain(p))
            font.resourceId = std::uint32_t(*i), fontMarked = true;
    } else if (p.name == n.fontName) {
        if (text && p.unit == Property::eUrl)
            font.name = *text, fontMarked = true;
    } else if (p.name == n.fontFamily) {
        // Accepts a string or a value without unit, and also records that a family was named.
        if (text && (p.unit == Property::eString || p.unit == Property::eNone))
            font.name = *text, family = true, fontMarked = true;
    } else if (p.name == n.image) {
        pictureUrl(picture);
    } else if (p.name == n.dyeMask) {
        pictureUrl(dyeMask);
    } else if (p.name == n.animations) {
        // Negative counts are ignored.
        if (i && isPlain(p) && *i >= 0)
            picture.properties.setNumAnimations(unsigned(*i));
    } else if (p.name == n.dyeMaskAnimations) {
        if (i && isPlain(p) && *i >= 0)
            dyeMask.properties.setNumAnimations(unsigned(*i));
    } else if (p.name == n.fixed) {
        // One value sets all four edges and makes the picture resizable both ways; a later
        // single-edge declaration overrides its side, since declarations are taken in order.
        if (i && isLength(p))
            forBoth([v = *i](UIA::PictureProperties& d) {
                d.setFixedTop(v), d.setFixedBottom(v), d.setFixedLeft(v), d.setFixedRight(v);
                d.setVertResizable(true), d.setHorzResizable(true);
            });
    } else if (p.name == n.fixedTop || p.name == n.fixedBottom) {
        if (i && isLength(p))
            forBoth([v = *i, top = p.name == n.fixedTop](UIA::PictureProperties& d) {
                top ? d.setFixedTop(v) : d.setFixedBottom(v);
                d.setVertResizable(true);
            });
    } else if (p.name == n.fixedLeft || p.name == n.fixedRight) {
        if (i && isLength(p))
            forBoth([v = *i, left = p.name == n.fixedLeft](UIA::PictureProperties& d) {
                left ? d.setFixedLeft(v) : d.setFixedRight(v);
                d.setHorzResizable(true);
            });
    } else if (p.name == n.relativeLeft || p.name == n.relativeTop) {
        if (i && isLength(p))
            (p.name == n.relativeLeft ? pictureDisplacement.point.x : pictureDisplacement.point.y) = *i,
                pictureDisplacement.marked = true;
    } else if (p.name == n.foregroundRelativeLeft || p.name == n.foregroundRelativeTop) {
        if (i && isLength(p))
            (p.name == n.foregroundRelativeLeft ? textDisplacement.point.x : textDisplacement.point.y) = *i,
                textDisplacement.marked = true;
    }
}

/// The font a rule's components ask for. A named font the skin cannot give becomes the default
/// font in the asked size and style: a font without glyphs would hide every text in that style.
const UIA::Font* resolveFont(ManagerContainer& container, const Compounds& c)
{
    UIA::Font::CreateData data{c.font.name, c.font.resourceId, c.font.size, c.font.style,
                               UIA::getSystemFontEngine().handle()};
    // Without a name the container's font is asked for; a named font goes through the skin.
    return data.name.empty() ? container.getFont(data) : container.getSkinFont(data);
}

} // namespace

StyleSheet::StyleSheet(ManagerContainer& container) : m_pContainer(&container), m_source(container)
{
    // With a load factor of 1, room for 2048 entries means at least as many buckets, so a first
    // pass over many widgets does not rehash.
    m_cache.max_load_factor(1.0f);
    m_cache.reserve(2048);
}

StyleSheet::StyleSheet(const StyleSheet& other)
    : m_pContainer(other.m_pContainer), m_source(*other.m_pContainer), m_rules(other.m_rules)
{
    m_cache.max_load_factor(1.0f);
    m_cache.reserve(2048);
}

StyleSheet::~StyleSheet() = default;

void StyleSheet::createDirect(const GP::CharSequence<char>& text)
{
    StyleParser2 parser(&m_source);
    const bool read = parser.processString(text);
    replaceRulesFrom(parser, read);
}

std::optional<StyleSheet::tLoadFailure> StyleSheet::load(const GP::CharSequence<char>& name)
{
    const ManagerContainer::tResource file = m_pContainer->openResource(name, eResourceStyleSheet, true);
    std::optional<tLoadFailure> failure;
    if (file.stream) {
        StyleParser2 parser(&m_source);
        const bool read = parser.processStream(*file.stream, name.str(), file.identity);
        replaceRulesFrom(parser, read);
        // Reasons in order: rules read records the imported files; then read but empty, an
        // encoding of eUTF16BE or above (the UTF-16 and UTF-32 values), or unreadable. In every
        // failure the previous rules stay in force.
        if (read && !parser.getRules().empty())
            m_files = parser.getImported();
        else if (read)
            failure = tLoadFailure{file.path, "no style rules in it"};
        else if (parser.getEncoding() >= StyleParser2::eUTF16BE)
            failure = tLoadFailure{file.path, "its encoding (UTF-16 or UTF-32) is not supported"};
        else
            failure = tLoadFailure{file.path, "it cannot be read"};
    } else {
        // The file did not open; its result becomes the reason.
        failure = tLoadFailure{file.path, toString(file.result)};
    }
    clearCache();
    return failure;
}

void StyleSheet::replaceRulesFrom(const StyleParser2& parser, bool read)
{
    // A text that gives no rules (garbage, empty, unreadable) must not wipe the look in force.
    if (read && !parser.getRules().empty())
        transferParsedRules(parser);
    else if (read)
        m_source.logMessage("Stylesheet error: no rules read; the previous rules stay in force");
    clearCache();
}

void StyleSheet::transferParsedRules(const StyleParser2& parser)
{
    // The cache holds pointers into m_rules, so this must be followed by clearCache, as
    // replaceRulesFrom does.
    m_rules.clear();
    m_temporary.clear();
    for (const StyleParser2::tRule& rule : parser.getRules())
        transferRule(rule.selectors, rule.properties);
    // Rules of one name move from m_temporary's specificity-keyed container into m_rules in its
    // key order, the order lookups test them in.
    for (auto& [name, pairs] : m_temporary) {
        std::vector<StyleRule>& target = m_rules[name];
        target.reserve(target.size() + pairs.size());
        for (auto& entry : pairs)
            target.push_back(std::move(entry.second));
    }
    m_temporary.clear();
}

void StyleSheet::transferRule(const std::vector<Selector>& selectors, const std::vector<Property>& properties)
{
    Compounds c;
    for (const Property& p : properties) {
        // Every property, components included, is stored as its own rule; the built properties are
        // added after the loop.
        c.take(p);
        insertRulesIntoTemporary(selectors, p);
    }
    const auto insertPicture = [&](const PictureCompound& picture, const qor::symbol& name) {
        if (picture.marked)
            insertRulesIntoTemporary(
                selectors,
                {picture.url.empty() ? LazyPicture() : m_pContainer->getImage(picture.url, picture.properties), name,
                 Property::ePicture});
    };
    const auto insertPoint = [&](const PointCompound& point, const qor::symbol& name) {
        if (point.marked)
            insertRulesIntoTemporary(selectors, {point.point, name, Property::ePoint});
    };
    insertPicture(c.picture, properties::picture);
    insertPicture(c.dyeMask, properties::dyeMaskPicture);
    insertPoint(c.pictureDisplacement, properties::pictureDisplacement);
    insertPoint(c.textDisplacement, properties::textDisplacement);
    // Any accepted font component makes the font, so a rule that restates the default size
    // still overrides a less specific rule.
    if (c.fontMarked)
        insertRulesIntoTemporary(selectors, {resolveFont(*m_pContainer, c), properties::font, Property::eFont});
}

void StyleSheet::insertRulesIntoTemporary(const std::vector<Selector>& selectors, const Property& property)
{
    // One StyleRule per selector: a rule with two selectors and three properties adds six entries,
    // plus any built ones.
    auto& pairs = m_temporary[property.name];
    for (const Selector& selector : selectors)
        pairs.emplace(selector.getSpecifity(), StyleRule(selector, property));
}

const StyleSheet::tRuleRefs& StyleSheet::getPropertyCache(const Widget& widget, const qor::symbol& name) const
{
    // Keyed by the widget's address; removeFromCache must run before a widget goes away, or a
    // later widget at that address would get its list.
    auto& perWidget = m_cache[&widget];
    const auto [it, made] = perWidget.try_emplace(name);
    // Filled once per widget and name with rules whose class and id part applies; attributes and
    // states are tested on each lookup instead.
    if (made) {
        ++m_stats.cacheFills;
        if (const auto rules = m_rules.find(name); rules != m_rules.end())
            for (const StyleRule& rule : rules->second)
                if (rule.first.doClassIdsApply(widget))
                    it->second.push_back(&rule);
    }
    return it->second;
}

StyleSheet::tRuleRefs StyleSheet::collectPropertyRules(const Widget& widget, const qor::symbol& name) const
{
    tRuleRefs out;
    for (const StyleRule* rule : getPropertyCache(widget, name)) {
        ++m_stats.ruleTests;
        // Only attributes are tested here, not states, and every matching rule is returned in
        // cache order.
        if (rule->first.doAttributesApply(widget))
            out.push_back(rule);
    }
    return out;
}

const StyleRule* StyleSheet::findRule(const Widget& widget, const qor::symbol& name) const
{
    for (const StyleRule* rule : getPropertyCache(widget, name)) {
        ++m_stats.ruleTests;
        // The first rule whose attributes and states both apply wins.
        if (rule->first.doAttributesApply(widget) && rule->first.getStateSelector().doesApply(widget))
            return rule;
    }
    return nullptr;
}

void StyleSheet::removeFromCache(const Widget& widget)
{
    m_cache.erase(&widget);
}

void StyleSheet::clearCache()
{
    m_cache.clear();
}

} // namespace Qor::PXL
