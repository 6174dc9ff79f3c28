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

} // namespace Qor::PXL
