/*
 * Hashes a byte range to 64 bits, choosing one of four paths by length: up to 16, 17 to 32, 33 to
 * 64, and longer. Every multi-byte read goes through fetch64 or fetch32, which load little-endian,
 * so a given input hashes the same on any byte order. The short paths read the first and last
 * bytes of the input with overlapping loads. The long path keeps its state in x, y, z and the
 * pairs v and w, and consumes whole 64-byte blocks from the front.
 */
#include "gp/CityHash.h"

#include <bit>
#include <cstring>
#include <utility>

namespace qor {
namespace {

using u64 = std::uint64_t;
using u32 = std::uint32_t;

constexpr u64 k0 = 0xc3a5c85c97cb3127ULL;
constexpr u64 k1 = 0xb492b66fbe98f273ULL;
constexpr u64 k2 = 0x9ae16a3b2f90404fULL;

// Loads are little-endian; memcpy keeps unaligned reads defined.
u64 fetch64(const char* p) noexcept
{
    u64 v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

u32 fetch32(const char* p) noexcept
{
    u32 v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

u64 rotate(u64 v, int shift) noexcept
{
    // The guard for 0 is needed because shifting a 64-bit value by 64 is undefined.
    return shift == 0 ? v : ((v >> shift) | (v << (64 - shift)));
}

u64 shiftMix(u64 v) noexcept { return v ^ (v >> 47); }

u64 hashLen16(u64 u, u64 v, u64 mul) noexcept
{
    u64 a = (u ^ v) * mul;
    a ^= (a >> 47);
    u64 b = (v ^ a) * mul;
    b ^= (b >> 47);
    b *= mul;
    return b;
}

u64 hashLen16(u64 u, u64 v) noexcept { return hashLen16(u, v, 0x9ddfea08eb382d69ULL); }

// For 8 to 16 bytes the first and last eight are read, overlapping when the length is under 16
// (length 10 reads bytes 0 to 7 and 2 to 9); 4 to 7 bytes use the first and last four. For 1 to 3
// bytes, bytes 0, len/2 and len-1 are used, which for length 3 is bytes 0, 1 and 2. Length 0
// returns k2 without reading `s`.
u64 hashLen0to16(const char* s, std::size_t len) noexcept
{
    if (len >= 8) {
        const u64 mul = k2 + len * 2;
        const u64 a = fetch64(s) + k2;
        const u64 b = fetch64(s + len - 8);
        const u64 c = rotate(b, 37) * mul + a;
        const u64 d = (rotate(a, 25) + b) * mul;
        return hashLen16(c, d, mul);
    }
    if (len >= 4) {
        const u64 mul = k2 + len * 2;
        const u64 a = fetch32(s);
        return hashLen16(len + (a << 3), fetch32(s + len - 4), mul);
    }
    if (len > 0) {
        const auto a = static_cast<std::uint8_t>(s[0]);
        const auto b = static_cast<std::uint8_t>(s[len >> 1]);
        const auto c = static_cast<std::uint8_t>(s[len - 1]);
        const u32 y = static_cast<u32>(a) + (static_cast<u32>(b) << 8);
        const u32 z = static_cast<u32>(len) + (static_cast<u32>(c) << 2);
        return shiftMix(y * k2 ^ z * k0) * k2;
    }
    return k2;
}

// Reads the first 16 and last 16 bytes, which overlap for lengths under 32.
u64 hashLen17to32(const char* s, std::size_t len) noexcept
{
    const u64 mul = k2 + len * 2;
    const u64 a = fetch64(s) * k1;
    const u64 b = fetch64(s + 8);
    const u64 c = fetch64(s + len - 8) * mul;
    const u64 d = fetch64(s + len - 16) * k2;
    return hashLen16(rotate(a + b, 43) + rotate(c, 30) + d, a + rotate(b + k2, 18) + c, mul);
}

std::pair<u64, u64> weakHashLen32WithSeeds(u64 w, u64 x, u64 y, u64 z, u64 a, u64 b) noexcept
{
    a += w;
    b = rotate(b + a + z, 21);
    const u64 c = a;
    a += x;
    a += y;
    b += rotate(a, 44);
    return {a + z, b + c};
}

std::pair<u64, u64> weakHashLen32WithSeeds(const char* s, u64 a, u64 b) noexcept
{
    return weakHashLen32WithSeeds(fetch64(s), fetch64(s + 8), fetch64(s + 16), fetch64(s + 24), a, b);
}

// Reads the first 32 and last 32 bytes, overlapping for lengths under 64.
u64 hashLen33to64(const char* s, std::size_t len) noexcept
{
    const u64 mul = k2 + len * 2;
    u64 a = fetch64(s) * k2;
    u64 b = fetch64(s + 8);
    const u64 c = fetch64(s + len - 24);
    const u64 d = fetch64(s + len - 32);
    const u64 e = fetch64(s + 16) * k2;
    const u64 f = fetch64(s + 24) * 9;
    const u64 g = fetch64(s + len - 8);
    const u64 h = fetch64(s + len - 16) * mul;
    const u64 u = rotate(a + g, 43) + (rotate(b, 30) + c) * 9;
    const u64 v = ((a + g) ^ d) + f + 1;
    const u64 w = __builtin_bswap64((u + v) * mul) + h;
    const u64 x = rotate(e + f, 42) + c;
    const u64 y = (__builtin_bswap64((v + w) * mul) + g) * mul;
    const u64 z = e + f + c;
    a = __builtin_bswap64((x + z) * mul + y) + b;
    b = shiftMix((z + a) * mul + d + h) * mul;
    return b + x;
}

} // namespace

std::uint64_t cityHash64(const char* s, std::size_t len) noexcept
{
    if (len <= 32)
        return len <= 16 ? hashLen0to16(s, len) : hashLen17to32(s, len);
    if (len <= 64)
        return hashLen33to64(s, len);

    // Over 64 bytes: keep 56 bytes of state, seeded from the last 64 bytes.
    u64 x = fetch64(s + len - 40);
    u64 y = fetch64(s + len - 16) + fetch64(s + len - 56);
    u64 z = hashLen16(fetch64(s + len - 48) + len, fetch64(s + len - 24));
    auto v = weakHashLen32WithSeeds(s + len - 64, len, z);
    auto w = weakHashLen32WithSeeds(s + len - 32, y + k1, x);
    x = x * k1 + fetch64(s);

    // Rounds len - 1 down to a multiple of 64 to count the blocks: 65 and 128 give 64, one pass;
    // 129 gives 128, two passes. Any tail after the last whole block was already mixed in by the
    // seeding from the last 64 bytes, and len is at least 65 here, so the do-while runs at least
    // once.
    len = (len - 1) & ~static_cast<std::size_t>(63);
    do {
        x = rotate(x + y + v.first + fetch64(s + 8), 37) * k1;
        y = rotate(y + v.second + fetch64(s + 48), 42) * k1;
        x ^= w.second;
        y += v.first + fetch64(s + 40);
        z = rotate(z + w.first, 33) * k1;
        v = weakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = weakHashLen32WithSeeds(s + 32, z + w.second, fetch64(s + 16) + y);
        std::swap(z, x);
        s += 64;
        len -= 64;
    } while (len != 0);
    return hashLen16(hashLen16(v.first, w.first) + shiftMix(y) * k1 + z, hashLen16(v.second, w.second) + x);
}

} // namespace qor
