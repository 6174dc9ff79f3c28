#include "pxl/StyleLookup.h"

namespace Qor::PXL {

namespace {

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
    m_found = Property{*value, name, Property::eNone};
    return &m_found;
}

std::vector<const StyleRule*> StyleLookup::collectPropertyRules(const Widget&, const qor::symbol&) const
{
    return {};
}

void StyleLookup::rebuildDrawingCache(Widget&) {}

void StyleLookup::eraseDrawingCache(const Widget&) {}

void StyleLookup::removeFromRuleCaches(const Widget&, bool) {}

StyleLookup& StyleLookup::get()
{
    return *installed();
}

std::shared_ptr<StyleLookup> StyleLookup::install(std::shared_ptr<StyleLookup> lookup)
{
    auto previous = std::move(installed());
    installed() = lookup ? std::move(lookup) : std::make_shared<StyleLookup>();
    return previous;
}

std::vector<const StyleRule*> Algorithm::collectPropertyRules(const Widget& widget, const qor::symbol& name)
{
    return StyleLookup::get().collectPropertyRules(widget, name);
}

} // namespace Qor::PXL
