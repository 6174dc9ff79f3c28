#pragma once

#include "platform/appkit/TextPainter.h"

#include <memory>

namespace Qor::UIA {

class Font;

/// The display backend's painter on our own font code: the embedded default font at one
/// pixel size; bold text is drawn twice, one pixel apart.
class BackingStoreTextPainter final : public platform::appkit::TextPainter {
public:
    explicit BackingStoreTextPainter(int pixelSize = 13);
    ~BackingStoreTextPainter() override;

    void drawText(platform::cg::BackingStore& store, int x, int y, const std::string& utf8, std::uint32_t colour,
                  bool bold) const override;
    [[nodiscard]] int textWidth(const std::string& utf8, bool bold) const override;
    [[nodiscard]] int lineHeight() const override;
    [[nodiscard]] bool canDraw(const std::string& utf8) const override;

private:
    std::unique_ptr<Font> m_font;
};

} // namespace Qor::UIA
