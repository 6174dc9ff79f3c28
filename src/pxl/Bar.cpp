/*
 * Lays out a bar: its children are stacked along one axis, and the bar can size itself across that
 * axis to fit them. The style call picks the axis and installs the panel painter; styleBreadthMax
 * adds a breadth rule that runs again whenever a child is aligned. Each onAlign runs three steps
 * in order: the breadth rule, then the flexible child's length, then the stacking. Stylesheet
 * changes refresh the spacing and log sizes that the sheets give but the bar computes.
 */
#include "pxl/Bar.h"

#include "pxl/StyleProperties.h"
#include "pxl/StyleSheetErrorsLogSource.h"

#include <algorithm>

namespace Qor::PXL {

Bar* Bar::style(eWidgetAlignment alignment, const char* className)
{
    // Re-aligning is only triggered when the axis actually changes; the paint hook and style below
    // are always reinstalled.
    if (alignment != m_alignment) {
        m_alignment = alignment;
        setAlign();
    }
    setPaintHook([](Widget& widget, PaintContext& context) {
        auto& bar = static_cast<Bar&>(widget);
        bar.m_drawer.drawPanelItem(bar, context);
    });
    setInvalid(0);
    styleDefault(className);
    return this;
}

Bar* Bar::styleBreadthMax()
{
    // The rule is stored for onAlign, and the child hook reruns it when a child is aligned. This
    // keeps the breadth tracking the children between full alignments.
    m_breadth = [](Bar& bar) { bar.setBreadthMax(); };
    setChildAlignedHook([](Widget& w) { static_cast<Bar&>(w).setBreadthMax(); });
    setAlign();
    // Turns automatic length off, so the parent's arranged length along the axis applies again.
    m_bLengthAutomatic = false;
    return this;
}

bool Bar::isHorizontal() const
{
    return m_alignment == eAlignRight || m_alignment == eAlignLeft;
}

bool Bar::counts(const Widget& child)
{
    // Hidden children are left out, and so are children marked no-align.
    return child.hasFlags(eActive | eParentsActive) && !child.isNoAlign();
}

void Bar::setBreadthMax()
{
    const bool horizontal = isHorizontal();
    // A signed maximum from 0: a child with negative outer margins never wins.
    std::int64_t widest = 0;
    for (const auto& child : getChildren()) {
        if (!child || !child->hasFlags(eActive | eParentsActive))
            continue;
        const Margin& m = child->getOuterMargin();
        // The breadth runs across the stacking axis, so a row measures heights and a column
        // measures widths. The sums are 64-bit, so large margins cannot overflow. Unlike the
        // stacking sums, this loop also counts children marked no-align.
        const std::int64_t extent = horizontal ? std::int64_t(child->getSize().y) + m.top + m.bottom
                                               : std::int64_t(child->getSize().x) + m.left + m.right;
        widest = std::max(widest, extent);
    }
    const Margin& in = getMargin();
    const auto clamp = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    // For example, a row whose children are 20 and 30 high with 2+2 outer margins gives 34; inner
    // margins of 3+3 make the bar 40 high.
    if (horizontal)
        setSize({getSize().x, clamp(widest + in.top + in.bottom)});
    else
        setSize({clamp(widest + in.left + in.right), getSize().y});
}

void Bar::giveFlexibleChildTheRest()
{
    const auto& children = getChildren();
    // An index that is out of range or points at a null child leaves every size unchanged.
    if (m_iFlexibleChild < 0 || std::size_t(m_iFlexibleChild) >= children.size() || !children[m_iFlexibleChild])
        return;
    // A centred bar has no free end, so no length is handed out.
    if (m_alignment == eAlignCenter)
        return;
    Widget& flexible = *children[m_iFlexibleChild];
    const bool horizontal = isHorizontal();
    const Margin& in = getMargin();
    std::int64_t rest = horizontal ? std::int64_t(getSize().x) - in.left - in.right
                                   : std::int64_t(getSize().y) - in.top - in.bottom;
    for (const auto& child : children) {
        if (!child || child.get() == &flexible || !counts(*child))
            continue;
        const Margin& m = child->getOuterMargin();
        // Each counted child costs its length, its outer margins and one spacing. For example, a
        // row 200 wide with 5+5 inner margins, two other children 40 and 30 wide, and spacing 4
        // leaves 190-44-34 = 112 for the flexible child. Its own margins are subtracted below.
        rest -= horizontal ? std::int64_t(child->getSize().x) + m.left + m.right + m_iSpacing
                           : std::int64_t(child->getSize().y) + m.top + m.bottom + m_iSpacing;
    }
    const Margin& fm = flexible.getOuterMargin();
    rest -= horizontal ? fm.left + fm.right : fm.top + fm.bottom;
    // A negative rest is kept as it is; only values beyond the int range are clamped.
    const int length = int(std::clamp<std::int64_t>(rest, INT32_MIN, INT32_MAX));
    if (horizontal)
        flexible.setSize({length, flexible.getSize().y});
    else
        flexible.setSize({flexible.getSize().x, length});
}

void Bar::onAlign()
{
    if (m_breadth)
        m_breadth(*this);
    giveFlexibleChildTheRest();
    arrangeChilds(m_alignment, m_iSpacing);
}

void Bar::reportGivenSize(const qor::symbol& property, const char* computedBy) const
{
    // Only the flag matters here: it tells whether any sheet sets the property.
    bool given = false;
    (void)getStyleProperty<int>(property, 0, &given);
    if (!given)
        return;
    const auto rules = Algorithm::collectPropertyRules(*this, property);
    if (rules.empty())
        return;
    const Selector& first = rules.front()->first;
    // The message names the first matching rule, by source and line.
    StyleSheetErrorsLogSource::log(std::string("Layout contradiction - ")
                                       .append(property.string())
                                       .append(" of Bar ")
                                       .append(getId().string())
                                       .append(" is given at line ")
                                       .append(first.getSourceName().string())
                                       .append(":")
                                       .append(std::to_string(first.getLine()))
                                       .append(" of the stylesheet but also computed automatically by ")
                                       .append(computedBy)
                                       .append("!!!"));
}

void Bar::onStyleSheetChanged()
{
    // The current spacing is the default, so it is kept if no sheet sets one.
    m_iSpacing = getStyleProperty<int>(properties::spacing, m_iSpacing);
    Widget::onStyleSheetChanged();
    const bool horizontal = isHorizontal();
    if (m_breadth)
        reportGivenSize(horizontal ? properties::height : properties::width, "styleBreadthXXX");
    if (m_bLengthAutomatic) {
        if (m_iFlexibleChild >= 0)
            StyleSheetErrorsLogSource::log(std::string(" Layout contradiction - Bar ")
                                               .append(getId().string())
                                               .append(" has a flexible element, but is also computed "
                                                       "automatically by styleLengthXXX!!!"));
        reportGivenSize(horizontal ? properties::width : properties::height, "styleLengthXXX");
    }
}

void Bar::setArrangedWidth(int width)
{
    // With automatic length, the parent's arranged width along a row is dropped.
    if (m_bLengthAutomatic && isHorizontal())
        return;
    Widget::setArrangedWidth(width);
}

void Bar::setArrangedHeight(int height)
{
    if (m_bLengthAutomatic && !isHorizontal())
        return;
    Widget::setArrangedHeight(height);
}

const qor::symbol& Bar::getClass() const
{
    static const qor::symbol s_class(std::string("Bar"));
    return s_class;
}

} // namespace Qor::PXL
