#pragma once

#include <cstddef>
#include <cstdint>

namespace Qor::GP {
class Stream;
}

namespace Qor::UIA {

/// How a picture file is laid out: alpha, animation frames and nine-patch margins.
class PictureProperties {
public:
    enum eOrientation : std::uint32_t {
        eVertical = 1,   ///< frames stacked top to bottom
        eHorizontal = 2, ///< frames side by side; every value but 1 behaves so
    };
    enum eResizable : std::uint32_t {
        eVertResizable = 0x1,
        eHorzResizable = 0x2,
    };

    PictureProperties() = default;
    PictureProperties(const PictureProperties&) = default;
    PictureProperties& operator=(const PictureProperties&) = default;
    virtual ~PictureProperties();

    virtual void setAlphaChannel(bool on);
    virtual void setHorizontalAnimation(bool on);
    virtual void setAnimationOrientation(eOrientation orientation);
    virtual void setNumAnimations(unsigned n);
    virtual void setVertResizable(bool on);
    virtual void setHorzResizable(bool on);
    virtual void setFixedTop(int v);
    virtual void setFixedBottom(int v);
    virtual void setFixedLeft(int v);
    virtual void setFixedRight(int v);
    /// The 33-byte record in the stream's byte order. `read` is false, changing nothing, when
    /// the record was cut short; `write` is false when the storage took less than all of it.
    virtual bool read(GP::Stream& stream);
    virtual bool write(GP::Stream& stream);
    /// Called after every setter and after `read`.
    virtual void propertiesChanged();

    [[nodiscard]] bool hasAlphaChannel() const noexcept { return m_alphaChannel; }
    [[nodiscard]] eOrientation getAnimationOrientation() const noexcept { return m_orientation; }
    [[nodiscard]] bool isVerticalAnimation() const noexcept { return m_orientation == eVertical; }
    [[nodiscard]] unsigned getNumAnimations() const noexcept { return m_numAnimations; }
    [[nodiscard]] std::uint32_t getResizableFlags() const noexcept { return m_resizable; }
    [[nodiscard]] bool isNinePatch() const noexcept { return m_resizable != 0; }
    [[nodiscard]] int getFixedTop() const noexcept { return m_fixedTop; }
    [[nodiscard]] int getFixedBottom() const noexcept { return m_fixedBottom; }
    [[nodiscard]] int getFixedLeft() const noexcept { return m_fixedLeft; }
    [[nodiscard]] int getFixedRight() const noexcept { return m_fixedRight; }

    /// Field by field.
    [[nodiscard]] bool operator==(const PictureProperties& o) const noexcept;

    static constexpr std::uint32_t s_version = 1;
    static constexpr std::size_t s_recordSize = 33;

private:
    bool m_alphaChannel = false;
    eOrientation m_orientation = eVertical;
    std::uint32_t m_numAnimations = 0;
    std::uint32_t m_resizable = 0;
    std::int32_t m_fixedTop = 0;
    std::int32_t m_fixedBottom = 0;
    std::int32_t m_fixedLeft = 0;
    std::int32_t m_fixedRight = 0;
};

} // namespace Qor::UIA
