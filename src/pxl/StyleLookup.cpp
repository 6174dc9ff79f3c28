/*
 * The default style lookup finds no values or rules, lets the selector test states, and keeps one
 * drawing cache per widget address. A function-local shared pointer holds the installed lookup:
 * get reads it and install swaps it, so every call goes to whatever lookup was installed last.
 */
#include "pxl/StyleLookup.h"

#include "pxl/DrawingCache.h"
#include "pxl/Lib.h"

namespace Qor::PXL {

namespace {

// Made on first use, so get works before any install.
std::shared_ptr<StyleLookup>& installed()
{
    static std::shared_ptr<StyleLookup> s_lookup = std::make_shared<StyleLookup>();
    return s_lookup;
}

} // namespace

StyleLookup::~StyleLookup() = default;

const StyleValue* StyleLookup::find(const Widget&, const qor::symbol&) const
{
    return nullptr;
}

const Property* StyleLookup::findProperty(const Widget& widget, const qor::symbol& name) const
{
    const StyleValue* value = find(widget, name);
    if (!value)
        return nullptr;
    // Overwrites the single stored Property, so a pointer returned by an earlier call now shows
    // this value.
    m_found = Property{*value, name, Property::eNone};
    return &m_found;
}

std::vector<const StyleRule*> StyleLookup::collectPropertyRules(const Widget&, const qor::symbol&) const
{
    return {};
}

bool StyleLookup::doStatesApply(const StateSelector& states, const Widget& widget) const
{
    return states.doesApply(widget);
}

DrawingCache& StyleLookup::getDrawingCache(const Widget& widget)
{
    // operator[] inserts an empty pointer for a new widget, which the check below fills.
    std::shared_ptr<DrawingCache>& cache = m_drawingCaches[&widget];
    if (!cache) {
        ManagerContainer* container = Lib::getContainer();
        // The cache gets the library's manager container when one exists.
        cache = container ? std::make_shared<DrawingCache>(widget, *container) : std::make_shared<DrawingCache>(widget);
        cache->rebuildCache();
    }
    return *cache;
}

void StyleLookup::rebuildDrawingCache(Widget& widget)
{
    const auto it = m_drawingCaches.find(&widget);
    // A missing cache is made by getDrawingCache, which already builds it, so it is not rebuilt a
    // second time.
    if (it == m_drawingCaches.end() || !it->second) {
        (void)getDrawingCache(widget);
        return;
    }
    it->second->rebuildCache();
}

void StyleLookup::eraseDrawingCache(const Widget& widget)
{
    m_drawingCaches.erase(&widget);
}

void StyleLookup::removeFromRuleCaches(const Widget&, bool) {}

StyleLookup& StyleLookup::get()
{
    return *installed();
}

std::shared_ptr<StyleLookup> StyleLookup::install(std::shared_ptr<StyleLookup> lookup)
{
    // The previous lookup is moved out first; it stays alive as long as the caller holds the
    // returned pointer.
    auto previous = std::move(installed());
    installed() = lookup ? std::move(lookup) : std::make_shared<StyleLookup>();
    return previous;
}

std::vector<const StyleRule*> Algorithm::collectPropertyRules(const Widget& widget, const qor::symbol& name)
{
    return StyleLookup::get().collectPropertyRules(widget, name);
}

} // namespace Qor::PXL
