#pragma once

#include "gp/Point.h"
#include "pxl/LazyPicture.h"
#include "pxl/StateSelector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Qor::UIA {
class Font;
}

namespace Qor::PXL {

class ManagerContainer;
class Widget;

/// A widget's drawing properties, each kept as the rules that can apply to the widget reduced
/// to their state conditions, so that painting only tests state flags. Rebuilt when the style
/// changes, never while painting.
class DrawingCache {
public:
    enum eRole : std::uint32_t {
        eBackground = 0,
        eSelectionBackground = 1,
        eForeground = 2,
        eSelectionForeground = 3,
        eDye = 4,
        eBackgroundBorder = 5,
        eForegroundBorder = 6,
        eRoleCount = 7,
    };
    template <class T>
    struct Entry {
        StateSelector states;
        T value;
    };
    template <class T>
    using List = std::vector<Entry<T>>;

    /// Empty lists; the default font comes from the container.
    DrawingCache(const Widget& widget, ManagerContainer& container);
    /// Without a running library: no default font.
    explicit DrawingCache(const Widget& widget);

    /// Refills every list from the widget's style.
    void rebuildCache();
    /// The role's colour (the border twin with `border`), through the root's palette when the
    /// winning palette entry is not 0.
    [[nodiscard]] std::uint32_t getColor(eRole role, bool border, unsigned long colourIndex) const;

    /// The value of the first entry whose states the widget is in, or null.
    template <class T>
    [[nodiscard]] const T* find(const List<T>& list) const;
    template <class T>
    [[nodiscard]] T findOr(const List<T>& list, const T& fallback) const
    {
        const T* v = find(list);
        return v ? *v : fallback;
    }

    [[nodiscard]] const Widget& getWidget() const { return *m_pWidget; }
    [[nodiscard]] const UIA::Font* getDefaultFont() const { return m_pDefaultFont; }

    /// The lists, in the state order of the rules they came from.
    [[nodiscard]] const List<const UIA::Font*>& getFonts() const { return m_fonts; }
    [[nodiscard]] const List<std::int32_t>& getHorizontalAlignments() const { return m_horizontalAlignments; }
    [[nodiscard]] const List<std::int32_t>& getVerticalAlignments() const { return m_verticalAlignments; }
    [[nodiscard]] const List<LazyPicture>& getPictures() const { return m_pictures; }
    [[nodiscard]] const List<std::int32_t>& getAnimationIndices() const { return m_animationIndices; }
    [[nodiscard]] const List<LazyPicture>& getDyeMasks() const { return m_dyeMasks; }
    [[nodiscard]] const List<std::int32_t>& getDyeMaskAnimationIndices() const { return m_dyeMaskAnimationIndices; }
    [[nodiscard]] const List<GP::Point>& getPictureDisplacements() const { return m_pictureDisplacements; }
    [[nodiscard]] const List<GP::Point>& getTextDisplacements() const { return m_textDisplacements; }
    [[nodiscard]] const List<bool>& getPictureIncludesMargin() const { return m_pictureIncludesMargin; }

private:
    std::array<List<std::uint32_t>, eRoleCount> m_colors;
    std::array<List<std::int32_t>, eRoleCount> m_palettes;
    List<const UIA::Font*> m_fonts;
    List<std::int32_t> m_horizontalAlignments;
    List<std::int32_t> m_verticalAlignments;
    List<LazyPicture> m_pictures;
    List<std::int32_t> m_animationIndices;
    List<LazyPicture> m_dyeMasks;
    List<std::int32_t> m_dyeMaskAnimationIndices;
    List<GP::Point> m_pictureDisplacements;
    List<GP::Point> m_textDisplacements;
    List<bool> m_pictureIncludesMargin;

    const Widget* m_pWidget = nullptr;
    const UIA::Font* m_pDefaultFont = nullptr;
};

} // namespace Qor::PXL
