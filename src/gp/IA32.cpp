/*
 * Decodes processor identification leaves into capability masks, core counts, vendor, family,
 * model and brand text. getCPUCaps asks a CpuidSource for each leaf, so a fake source can stand in
 * for hostCpuid, which wraps the real instruction. Leaf 0 gives the highest basic leaf and the
 * vendor, and leaf 0x80000000 gives the highest extended one. A local reader zeroes any leaf
 * beyond those limits. Vendor-specific rules then set the type and the core counts.
 */
#include "gp/IA32.h"

#include <cstring>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Qor::GP::IA32 {
namespace {

using tRegs = std::array<std::uint32_t, 4>;
enum : std::size_t { eax, ebx, ecx, edx };

std::uint32_t bits(std::uint32_t value, unsigned low, unsigned count)
{
    // Extracts count bits starting at bit low: for eax 0x000306A9, bits(eax, 4, 4) is 0xA and
    // bits(eax, 8, 4) is 6.
    return (value >> low) & ((1u << count) - 1u);
}

bool bit(std::uint32_t value, unsigned n)
{
    return (value >> n) & 1u;
}

std::uint32_t vendorCode(std::string_view text)
{
    struct tVendor {
        std::string_view text;
        std::uint32_t code;
    };
    static constexpr tVendor s_vendors[] = {{"GenuineIntel", 1}, {"AuthenticAMD", 2}, {"CyrixInstead", 5},
                                            {"GenuineTMx86", 6}, {"VirtualApple", 7}};
    for (const tVendor& vendor : s_vendors)
        if (vendor.text == text)
            return vendor.code;
    // An unlisted vendor string gives 0.
    return 0;
}

} // namespace

CpuidSource hostCpuid()
{
    return [](std::uint32_t leaf, std::uint32_t subleaf, tRegs& regs) {
#if defined(__x86_64__) || defined(__i386__)
        return __get_cpuid_count(leaf, subleaf, &regs[eax], &regs[ebx], &regs[ecx], &regs[edx]) != 0;
#else
        (void)leaf;
        (void)subleaf;
        // On other instruction sets the registers are zeroed and false is returned, so getCPUCaps
        // keeps its defaults.
        regs = {};
        return false;
#endif
    };
}

void getCPUCaps(std::uint32_t& simd, std::uint32_t& features, std::uint32_t& coresPerPackage,
                std::uint32_t& unitsPerCore, std::uint32_t& vendor, std::uint32_t& type,
                std::uint32_t& family, std::uint32_t& model, std::uint32_t& revision, std::string& name,
                const CpuidSource& cpuid)
{
    // These defaults are what the caller gets when the source is empty or leaf 0 fails.
    simd = features = vendor = type = family = model = revision = 0;
    coresPerPackage = unitsPerCore = 1;
    name = "<Unkown>";

    tRegs leaf0{};
    if (!cpuid || !cpuid(0, 0, leaf0))
        return;
    const std::uint32_t maxLeaf = leaf0[eax];
    char vendorText[13] = {};
    // The vendor text is ebx, edx, ecx in that order: twelve bytes plus the zero terminator.
    std::memcpy(vendorText, &leaf0[ebx], 4);
    std::memcpy(vendorText + 4, &leaf0[edx], 4);
    std::memcpy(vendorText + 8, &leaf0[ecx], 4);
    vendor = vendorCode(vendorText);

    // A leaf the processor does not report reads as zero rather than as whatever it answers.
    auto read = [&](std::uint32_t leaf, std::uint32_t maxReported, std::uint32_t subleaf = 0) {
        tRegs regs{};
        if (leaf > maxReported || !cpuid(leaf, subleaf, regs))
            regs = {};
        return regs;
    };
    tRegs extMax{};
    if (!cpuid(0x80000000u, 0, extMax))
        extMax = {};
    // A value below 0x80000000 means no extended range is reported, so every extended read then
    // yields zero.
    const std::uint32_t maxExtLeaf = extMax[eax] >= 0x80000000u ? extMax[eax] : 0;

    const tRegs leaf1 = read(1, maxLeaf);
    revision = bits(leaf1[eax], 0, 4);
    model = bits(leaf1[eax], 4, 4);
    family = bits(leaf1[eax], 8, 4);
    if (bit(leaf1[edx], 23)) simd |= 0x1;   // MMX
    if (bit(leaf1[edx], 25)) simd |= 0x2;   // SSE
    if (bit(leaf1[edx], 26)) simd |= 0x8;   // SSE2
    if (bit(leaf1[ecx], 0)) simd |= 0x10;   // SSE3
    if (bit(leaf1[ecx], 9)) simd |= 0x20;   // SSSE3
    if (bit(leaf1[ecx], 19)) simd |= 0x80;  // SSE4.1
    if (bit(leaf1[ecx], 20)) simd |= 0x100; // SSE4.2
    if (bit(leaf1[ecx], 28)) simd |= 0x200; // AVX
    if (bit(leaf1[ecx], 13)) features |= 0x10; // CMPXCHG16B

    const tRegs ext1 = read(0x80000001u, maxExtLeaf);
    if (bit(ext1[edx], 29)) features |= 0x2; // 64-bit
    if (bit(ext1[edx], 20)) features |= 0x4; // execute disable

    if (maxExtLeaf >= 0x80000004u) {
        // Three leaves of 16 bytes fill 48 bytes, and the 49th stays zero to end the string.
        // Leading spaces are dropped, and an all-blank brand keeps the placeholder name.
        char brand[49] = {};
        for (std::uint32_t i = 0; i < 3; ++i) {
            const tRegs part = read(0x80000002u + i, maxExtLeaf);
            std::memcpy(brand + i * 16, part.data(), 16);
        }
        std::string_view text(brand);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        if (!text.empty())
            name = std::string(text);
    }

    if (vendor == 1) {
        if (family == 15)
            type = 2;
        else if (family == 6)
            type = model < 13 ? 1 : 3;
        if (bit(leaf1[edx], 28)) { // hyper-threading
            const tRegs leaf4 = read(4, maxLeaf);
            coresPerPackage = bits(leaf4[eax], 26, 6) + 1;
            // Example: 8 logical processors over 4 cores give 2 units per core, which sets both
            // 0x8 and 0x1.
            const std::uint32_t logical = bits(leaf1[ebx], 16, 8);
            unitsPerCore = logical / coresPerPackage;
            if (unitsPerCore == 0)
                unitsPerCore = 1; // a zero logical count would mean no unit at all
            if (coresPerPackage > 1)
                features |= 0x8;
            if (unitsPerCore > 1)
                features |= 0x1;
        }
    } else if (vendor == 2) {
        if (family == 6)
            type = 4;
        else if (family == 15)
            type = 5;
        if (bit(ext1[ecx], 6)) simd |= 0x40; // SSE4A
        if (bit(ext1[edx], 30)) simd |= 0x4; // 3DNow! extensions
        const tRegs ext8 = read(0x80000008u, maxExtLeaf);
        const std::uint32_t sizeBits = bits(ext8[ecx], 12, 4);
        // Bits 12-15 of ecx, when nonzero, give the count as a power of two (3 gives 8). Otherwise
        // the low byte plus one is used (3 gives 4). A zeroed leaf gives 1.
        coresPerPackage = sizeBits != 0 ? (1u << sizeBits) : bits(ext8[ecx], 0, 8) + 1;
        if (coresPerPackage != 1)
            features |= 0x8;
    }
}

} // namespace Qor::GP::IA32
