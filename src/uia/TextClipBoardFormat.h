#pragma once

#include "uia/ClipBoardFormat.h"

#include <string>

namespace Qor::UIA {

/// Plain text, kept as UTF-16.
class TextClipBoardFormat : public RawDataClipBoardFormat {
public:
    TextClipBoardFormat();

    /// The units up to the first unit 0, line ends and byte-order mark fixed.
    bool readRawData(const void* bytes, std::size_t size) override;
    /// The units, two bytes each, no terminator.
    void writeRawData(void* destination) const override;
    [[nodiscard]] std::size_t getRawDataSize() const override { return m_value.size() * 2; }

    /// UTF-8, invalid units dropped.
    [[nodiscard]] std::string getValue() const;
    void setValue(const std::string& text);

private:
    /// CR LF becomes LF (the line break the rest of the system knows); a leading U+FEFF goes.
    void fixupReadData();

    std::u16string m_value;
};

} // namespace Qor::UIA
