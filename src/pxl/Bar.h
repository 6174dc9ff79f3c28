#pragma once

#include "pxl/PanelDrawer.h"
#include "pxl/WidgetTemplate.h"

#include <cstdint>
#include <functional>

namespace Qor::PXL {

/// The box widget: a styled panel that stacks its children along one axis, and can fit its
/// breadth (the extent across that axis) to its children.
class Bar : public WidgetTemplate<Bar> {
public:
    using BreadthFunction = std::function<void(Bar&)>;

    Bar() = default;

    Bar* style(eWidgetAlignment alignment, const char* className);
    Bar* styleBreadthMax();
    void setBreadthMax();

    [[nodiscard]] const qor::symbol& getClass() const override;
    void onAlign() override;
    void onStyleSheetChanged() override;
    void setArrangedWidth(int width) override;
    void setArrangedHeight(int height) override;

    /// Alignments right and left stack in a row; every other one in a column.
    [[nodiscard]] bool isHorizontal() const;
    [[nodiscard]] eWidgetAlignment getAlignment() const { return m_alignment; }
    [[nodiscard]] std::int32_t getSpacing() const { return m_iSpacing; }
    /// The child (by index) that takes the length the others leave; -1 for none.
    void setFlexibleChild(std::int32_t index) { m_iFlexibleChild = index; }
    /// A length the bar computes itself: the parent's stretching along it is ignored.
    void setLengthAutomatic(bool on) { m_bLengthAutomatic = on; }

private:
    /// Whether a child takes part in the stacking sums.
    [[nodiscard]] static bool counts(const Widget& child);
    void giveFlexibleChildTheRest();
    /// Logs that the sheets give a size the bar also computes, naming the first rule that gives it.
    void reportGivenSize(const qor::symbol& property, const char* computedBy) const;

    eWidgetAlignment m_alignment = eAlignBottom;
    std::int32_t m_iSpacing = 0;
    std::int32_t m_iFlexibleChild = -1;
    BreadthFunction m_breadth;
    bool m_bLengthAutomatic = false;
    PanelDrawer m_drawer;
};

} // namespace Qor::PXL
