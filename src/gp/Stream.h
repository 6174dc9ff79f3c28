#pragma once

#include "gp/Endian.h"
#include "gp/IStorage.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Qor::GP {

/// Typed values over one storage, which the stream does not own. A short read leaves the
/// missing bytes zero; the storage's state tells the caller.
class Stream {
public:
    explicit Stream(IStorage* storage = nullptr) : m_pStorage(storage) {}
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    [[nodiscard]] IStorage* getStorage() const { return m_pStorage; }
    void setByteOrder(Endian::eByteOrder order) { m_byteOrder = order; }
    [[nodiscard]] Endian::eByteOrder getByteOrder() const { return m_byteOrder; }

    std::uint8_t readU8();
    std::int8_t readS8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int32_t readS32();
    /// True when the byte is not 0.
    bool readBoolean();

    /// Each returns the bytes the storage took.
    std::size_t writeU32(std::uint32_t value);
    std::size_t writeS32(std::int32_t value);
    /// One byte, 0 or 1.
    std::size_t writeBoolean(bool value);

private:
    std::size_t readRaw(void* buffer, std::size_t size);
    std::size_t writeRaw(const void* data, std::size_t size);

    IStorage* m_pStorage = nullptr;
    Endian::eByteOrder m_byteOrder = Endian::eNative;
};

/// The whole content of the stream's storage: none without a storage, when its size is not
/// known or when it cannot be read whole; an empty storage gives an empty vector.
template <class T>
boost::optional<std::vector<T>> toStdVectorRaw(Stream& stream);

template <>
boost::optional<std::vector<std::uint8_t>> toStdVectorRaw<std::uint8_t>(Stream& stream);

/// The whole content of the stream's storage, for keeping: the storage's own bytes where it can
/// share them (no copy), else one read into a new buffer. None where toStdVectorRaw gives none.
std::optional<SharedBytes> toSharedBytes(Stream& stream);

} // namespace Qor::GP
