#pragma once

#include "uia/ClipBoardFormatHandle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Qor::UIA {

/// Data of one pasteboard type that turns itself into bytes and back.
class ClipBoardFormat {
public:
    using Bytes = std::vector<std::uint8_t>;

    /// Where writeToContext puts one data object per item.
    struct IOContext {
        std::vector<Bytes>* items = nullptr;
    };

    explicit ClipBoardFormat(const ClipBoardFormatHandle& handle) : m_pHandle(&handle) {}
    virtual ~ClipBoardFormat() = default;

    virtual bool readFromContext(IOContext& context) = 0;
    /// Appends its items; false without a vector.
    virtual bool writeToContext(IOContext& context) const = 0;
    [[nodiscard]] virtual bool canAddItemsFromDataBytes() const = 0;
    /// Takes one item from pasteboard bytes; false when the bytes gave nothing.
    virtual bool addItemFromDataBytes(const void* bytes, std::size_t size) = 0;
    [[nodiscard]] virtual bool supportsMultipleItems() const { return false; }
    virtual void reserveItems(std::size_t) {}

    [[nodiscard]] const ClipBoardFormatHandle& handle() const { return *m_pHandle; }

protected:
    ClipBoardFormat(const ClipBoardFormat&) = default;
    ClipBoardFormat& operator=(const ClipBoardFormat&) = default;

private:
    const ClipBoardFormatHandle* m_pHandle;
};

/// A format of one item of bytes.
class RawDataClipBoardFormat : public ClipBoardFormat {
public:
    using ClipBoardFormat::ClipBoardFormat;

    bool readFromContext(IOContext&) override { return true; }
    bool writeToContext(IOContext& context) const override;
    [[nodiscard]] bool canAddItemsFromDataBytes() const override { return true; }
    bool addItemFromDataBytes(const void* bytes, std::size_t size) override { return readRawData(bytes, size); }

    virtual bool readRawData(const void* bytes, std::size_t size) = 0;
    /// Fills getRawDataSize() bytes.
    virtual void writeRawData(void* destination) const = 0;
    [[nodiscard]] virtual std::size_t getRawDataSize() const = 0;
};

} // namespace Qor::UIA
