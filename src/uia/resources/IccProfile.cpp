/*
 * Rebuilds an ICC profile split across JPEG APP2 markers. Each chunk's payload starts with a
 * 12-byte signature, then its 1-based number and the total count. The chunks are joined in number
 * order only after the set is checked to be complete.
 */
#include "uia/resources/IccProfile.h"

#include <cstring>

namespace Qor::UIA {

namespace {

constexpr int kApp2 = 0xE2;
constexpr std::size_t kHeaderSize = 14;
constexpr char kSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};

bool isChunk(const IccProfile::Marker& marker)
{
    return marker.code == kApp2 && marker.data.size() >= kHeaderSize &&
           std::memcmp(marker.data.data(), kSignature, sizeof kSignature) == 0;
}

} // namespace

std::vector<std::uint8_t> IccProfile::assemble(std::span<const Marker> markers)
{
    int count = 0;
    // Chunk numbers are one byte, so at most 255 chunks.
    const Marker* chunks[256] = {};
    for (const Marker& marker : markers) {
        if (!isChunk(marker))
            continue;
        // Bytes 12 and 13 follow the signature. The first chunk found sets the count that every
        // later chunk must match.
        const int number = marker.data[12];
        const int total = marker.data[13];
        if (count == 0)
            count = total;
        if (total != count || number == 0 || number > count || chunks[number])
            return {};
        chunks[number] = &marker;
    }

    std::size_t size = 0;
    // With no chunks the count stays 0 and the result is empty. Otherwise the size adds each
    // payload minus its 14-byte header, so the vector is allocated once; chunks of 100 and 50
    // bytes give 86 + 36 = 122.
    for (int i = 1; i <= count; ++i) {
        if (!chunks[i])
            return {};
        size += chunks[i]->data.size() - kHeaderSize;
    }
    std::vector<std::uint8_t> profile;
    profile.reserve(size);
    for (int i = 1; i <= count; ++i)
        profile.insert(profile.end(), chunks[i]->data.begin() + kHeaderSize, chunks[i]->data.end());
    return profile;
}

} // namespace Qor::UIA
