/*
 * Packs an internal clipboard value into 32 bytes: the process token in bytes 0 to 15, then
 * payload and source as 64-bit little-endian numbers at offsets 16 and 24. readRawData accepts
 * only bytes that begin with this process's token.
 */
#include "uia/InternalClipBoardFormat.h"

#include "gp/UUID.h"

#include <cstring>

namespace Qor::UIA {

namespace {

void putLittleEndian(std::uint8_t* out, std::uint64_t value)
{
    // Lowest byte first: 0x0102 is written as 02 01 followed by six zero bytes.
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t getLittleEndian(const std::uint8_t* in)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

} // namespace

std::string DETAIL::makeInternalFormatName()
{
    return std::string(ClipBoardFormatHandle::s_StdFormatPrefix) + "application.internalclipboardformat." +
           GP::UUID::generateRandom().toString();
}

InternalClipBoardFormat::InternalClipBoardFormat() : RawDataClipBoardFormat(FormatHandle()) {}

const ClipBoardFormatHandle& InternalClipBoardFormat::FormatHandle()
{
    // Each call of makeInternalFormatName gives a new random name; this static keeps a single name
    // for the whole process.
    static const std::string s_name = DETAIL::makeInternalFormatName();
    // The handle is created once and never destroyed, so the reference returned stays valid for
    // the whole life of the process.
    static const ClipBoardFormatHandle* s_pHandle = new ClipBoardFormatHandle(s_name.c_str());
    return *s_pHandle;
}

const std::array<std::uint8_t, 16>& InternalClipBoardFormat::processToken()
{
    // Separate from the type name, which other programs may see.
    static const std::array<std::uint8_t, 16> s_token = GP::UUID::generateRandom().bytes();
    return s_token;
}

bool InternalClipBoardFormat::readRawData(const void* bytes, std::size_t size)
{
    // A null pointer or fewer than 32 bytes is refused before anything is read; m_value changes
    // only after the token matches.
    if (!bytes || size < kRawDataSize)
        return false;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    const auto& token = processToken();
    if (std::memcmp(in, token.data(), token.size()) != 0)
        return false;
    m_value.payload = getLittleEndian(in + 16);
    m_value.source = getLittleEndian(in + 24);
    return true;
}

void InternalClipBoardFormat::writeRawData(void* destination) const
{
    // The destination must have room for kRawDataSize bytes; every one of the 32 is written.
    auto* out = static_cast<std::uint8_t*>(destination);
    const auto& token = processToken();
    std::memcpy(out, token.data(), token.size());
    putLittleEndian(out + 16, m_value.payload);
    putLittleEndian(out + 24, m_value.source);
}

} // namespace Qor::UIA
