/*
 * Reads and writes fixed-size integers and booleans through the stream's storage, swapping bytes
 * whenever the stream's order is not eNative, and reads a storage's whole content. Each typed read
 * goes through readRaw, which returns 0 without a storage, leaving the value at its zero start.
 * The whole-content readers find the size by seeking to the end, then seek back to the start and
 * read once, so they move the storage's position.
 */
#include "gp/Stream.h"

#include <bit>
#include <limits>
#include <memory>
#include <utility>

namespace Qor::GP {

static_assert(std::endian::native == std::endian::little, "byte order 1 is taken as little-endian");

Stream::~Stream() = default;

std::size_t Stream::readRaw(void* buffer, std::size_t size)
{
    return m_pStorage ? m_pStorage->read(buffer, size) : 0;
}

std::size_t Stream::writeRaw(const void* data, std::size_t size)
{
    return m_pStorage ? m_pStorage->write(data, size) : 0;
}

std::uint8_t Stream::readU8()
{
    std::uint8_t value = 0;
    readRaw(&value, sizeof value);
    return value;
}

std::int8_t Stream::readS8()
{
    return static_cast<std::int8_t>(readU8());
}

std::uint16_t Stream::readU16()
{
    std::uint16_t value = 0;
    readRaw(&value, sizeof value);
    // On this little-endian build, bytes 01 02 read as 0x0201 in eNative and as 0x0102 in any
    // other order.
    return m_byteOrder == Endian::eNative ? value : __builtin_bswap16(value);
}

std::uint32_t Stream::readU32()
{
    std::uint32_t value = 0;
    readRaw(&value, sizeof value);
    return m_byteOrder == Endian::eNative ? value : __builtin_bswap32(value);
}

std::int32_t Stream::readS32()
{
    return static_cast<std::int32_t>(readU32());
}

bool Stream::readBoolean()
{
    return readU8() != 0;
}

std::size_t Stream::writeU32(std::uint32_t value)
{
    // The same rule as the reads, so a value written and read back with one order comes back
    // unchanged.
    if (m_byteOrder != Endian::eNative)
        value = __builtin_bswap32(value);
    return writeRaw(&value, sizeof value);
}

std::size_t Stream::writeS32(std::int32_t value)
{
    return writeU32(static_cast<std::uint32_t>(value));
}

std::size_t Stream::writeBoolean(bool value)
{
    const std::uint8_t byte = value ? 1 : 0;
    return writeRaw(&byte, sizeof byte);
}

namespace {

/// The storage's size, with the position put back to the start for reading it whole.
std::optional<std::size_t> sizeForReadingWhole(IStorage& storage)
{
    storage.seek64(0, IStorage::eSeekFromEnd);
    // The 64-bit position: a 32-bit one would misreport files of 2 GiB and more.
    const std::int64_t size = storage.getPos64();
    // A failed seek's negative position, or a size beyond size_t (5 GiB on a 32-bit build), gives
    // none.
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::size_t>::max())
        return std::nullopt;
    storage.seek64(0, IStorage::eSeekFromStart);
    return static_cast<std::size_t>(size);
}

} // namespace

template <>
boost::optional<std::vector<std::uint8_t>> toStdVectorRaw<std::uint8_t>(Stream& stream)
{
    IStorage* storage = stream.getStorage();
    const std::optional<std::size_t> size = storage ? sizeForReadingWhole(*storage) : std::nullopt;
    if (!size)
        return boost::none;
    std::vector<std::uint8_t> bytes(*size);
    // A short read returns none rather than a partly filled vector.
    if (storage->read(bytes.data(), bytes.size()) != bytes.size())
        return boost::none;
    return bytes;
}

std::optional<SharedBytes> toSharedBytes(Stream& stream)
{
    IStorage* storage = stream.getStorage();
    if (!storage)
        return std::nullopt;
    // A storage that can share its bytes needs no seeking and no copy.
    if (auto shared = storage->shareBytes())
        return shared;
    const std::optional<std::size_t> size = sizeForReadingWhole(*storage);
    if (!size)
        return std::nullopt;
    // The read fills every byte: no zero fill first.
    std::shared_ptr<std::uint8_t[]> buffer = std::make_shared_for_overwrite<std::uint8_t[]>(*size);
    if (storage->read(buffer.get(), *size) != *size)
        return std::nullopt;
    // Taken before the move, which leaves buffer empty.
    const std::uint8_t* data = buffer.get();
    return SharedBytes(std::move(buffer), data, *size);
}

} // namespace Qor::GP
