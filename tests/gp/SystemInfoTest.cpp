/*
 * Tests processor and system identification. IA32::getCPUCaps decodes register values supplied by
 * an injected CPUID source. SystemInfo::deriveCounts chooses between detailed and host counts.
 * Locale identifiers map to language codes, release strings parse into versions, and architecture
 * names map to target codes. Finally SystemInfo::init runs on the real machine. recorded() turns a
 * map from (leaf, subleaf) to four registers into a CpuidSource, so each processor case is written
 * as data.
 */
#include "gp/IA32.h"
#include "gp/SystemInfo.h"
#include "gp/SystemInfo2.h"
#include "gp/VersionNumber.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Qor::GP::SystemInfo;
using Qor::GP::SystemInfo2;
using tRegs = std::array<std::uint32_t, 4>;

/// Recorded identification leaves; any other leaf answers garbage, as a processor does for
/// leaves above its highest one.
Qor::GP::IA32::CpuidSource recorded(std::map<std::pair<std::uint32_t, std::uint32_t>, tRegs> leaves)
{
    // The map is moved into the lambda. The lambda always reports success, and any leaf not in the
    // map gets a fixed filler in all four registers.
    return [leaves = std::move(leaves)](std::uint32_t leaf, std::uint32_t subleaf, tRegs& regs) {
        auto it = leaves.find({leaf, subleaf});
        regs = it != leaves.end() ? it->second : tRegs{0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
        return true;
    };
}

std::uint32_t text4(const char* four)
{
    std::uint32_t value = 0;
    // Copies four characters into one register in host byte order.
    std::memcpy(&value, four, 4);
    return value;
}

// Leaves 0x80000002-4 holding `brand`, padded with NULs.
void addBrand(std::map<std::pair<std::uint32_t, std::uint32_t>, tRegs>& leaves, const std::string& brand)
{
    // 48 bytes for three leaves of 16. At most 47 bytes are copied, so at least the last byte
    // stays NUL.
    char bytes[48] = {};
    std::memcpy(bytes, brand.data(), std::min<std::size_t>(brand.size(), 47));
    for (std::uint32_t i = 0; i < 3; ++i) {
        tRegs regs{};
        std::memcpy(regs.data(), bytes + i * 16, 16);
        leaves[{0x80000002u + i, 0}] = regs;
    }
}

struct tCaps {
    std::uint32_t simd = 0, features = 0, coresPerPackage = 0, unitsPerCore = 0, vendor = 0, type = 0, family = 0,
                  model = 0, revision = 0;
    std::string name;
    // The defaulted comparison checks every field, so one EXPECT_EQ covers a whole decoded case.
    bool operator==(const tCaps&) const = default;
};

tCaps decode(const Qor::GP::IA32::CpuidSource& source)
{
    tCaps caps;
    Qor::GP::IA32::getCPUCaps(caps.simd, caps.features, caps.coresPerPackage, caps.unitsPerCore, caps.vendor,
                              caps.type, caps.family, caps.model, caps.revision, caps.name, source);
    return caps;
}

TEST(SystemInfo, ProcessorIdentificationIsDecodedFromReportedLeavesOnly)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, tRegs> intel{
        {{0, 0}, {0xB, text4("Genu"), text4("ntel"), text4("ineI")}},
        {{1, 0}, {0x06E3, 0x00080000, 0x00182201, 0x16800000}},
        {{4, 0}, {0x0C000000, 0, 0, 0}},
        {{0x80000000u, 0}, {0x80000008u, 0, 0, 0}},
        {{0x80000001u, 0}, {0, 0, 0, 0x20100000}},
    };
    // The expected name drops the leading spaces.
    addBrand(intel, "   Intel(R) Test CPU");
    std::map<std::pair<std::uint32_t, std::uint32_t>, tRegs> amd{
        {{0, 0}, {0x1, text4("Auth"), text4("cAMD"), text4("enti")}},
        {{1, 0}, {0x0F12, 0, 0, 0x06800000}},
        {{0x80000000u, 0}, {0x80000008u, 0, 0, 0}},
        {{0x80000001u, 0}, {0, 0, 0x40, 0x60000000}},
        {{0x80000008u, 0}, {0, 0, 0x3007, 0}},
    };
    addBrand(amd, "");
    // Highest extended leaf below the name leaves, and no leaf 4: those read as zero.
    const std::map<std::pair<std::uint32_t, std::uint32_t>, tRegs> old{
        {{0, 0}, {0x1, text4("Genu"), text4("ntel"), text4("ineI")}},
        {{1, 0}, {0x0652, 0, 0, 1u << 23}},
        {{0x80000000u, 0}, {0x80000001u, 0, 0, 0}},
        {{0x80000001u, 0}, {0, 0, 0, 0}},
    };
    const std::map<std::pair<std::uint32_t, std::uint32_t>, tRegs> other{
        {{0, 0}, {0x0, text4("Some"), text4("ndor"), text4("Ve  ")}},
        {{0x80000000u, 0}, {0, 0, 0, 0}},
    };
    struct tCase {
        const char* what;
        Qor::GP::IA32::CpuidSource source;
        tCaps expected;
    };
    // Expected values are in tCaps field order: simd, features, coresPerPackage, unitsPerCore,
    // vendor, type, family, model, revision, name.
    const std::vector<tCase> cases{
        {"intel family 6 with hyper-threading", recorded(intel),
         {0x1BB, 0x1F, 4, 2, 1, 3, 6, 14, 3, "Intel(R) Test CPU"}},
        {"amd family 15", recorded(amd), {0x4F, 0xA, 8, 1, 2, 5, 15, 1, 2, "<Unkown>"}},
        {"old intel without name leaves", recorded(old), {0x1, 0, 1, 1, 1, 1, 6, 5, 2, "<Unkown>"}},
        {"unknown vendor", recorded(other), {0, 0, 1, 1, 0, 0, 0, 0, 0, "<Unkown>"}},
        {"no identification", [](std::uint32_t, std::uint32_t, tRegs&) { return false; },
         {0, 0, 1, 1, 0, 0, 0, 0, 0, "<Unkown>"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode(c.source), c.expected);
    }
}

TEST(SystemInfo, CountsUseTheDetailedFiguresOnlyWhenTheyAddUp)
{
    struct tCase {
        const char* what;
        std::uint32_t physical, logical, packs;
        SystemInfo::tCounts expected;
    };
    // Host counts 6 cores and 12 units; the identification says 3 cores per package, 2 units.
    const std::vector<tCase> cases{
        {"consistent", 8, 16, 2, {16, 8, 2, 4, 2, true}},
        {"no packs", 8, 16, 0, {12, 6, 2, 3, 2, false}},
        {"fewer physical than packs", 1, 16, 2, {12, 6, 2, 3, 2, false}},
        {"fewer logical than physical", 8, 4, 1, {12, 6, 2, 3, 2, false}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Host figures are 6 cores and 12 units, with 3 cores per package and 2 units per core.
        // The consistent case (8 physical, 16 logical, 2 packs) gives 16 units, 8 cores, 2
        // packages, 8 / 2 = 4 cores per package and 16 / 8 = 2 units per core. Each fallback uses
        // 12 units, 6 cores and 6 / 3 = 2 packages.
        const auto counts = SystemInfo::deriveCounts(c.physical, c.logical, c.packs, 6, 12, 3, 2);
        EXPECT_EQ(counts.processingUnits, c.expected.processingUnits);
        EXPECT_EQ(counts.cores, c.expected.cores);
        EXPECT_EQ(counts.packages, c.expected.packages);
        EXPECT_EQ(counts.coresPerPackage, c.expected.coresPerPackage);
        EXPECT_EQ(counts.unitsPerCore, c.expected.unitsPerCore);
        EXPECT_EQ(counts.consistent, c.expected.consistent);
    }
    EXPECT_EQ(SystemInfo2::processorPacks(8, 0), 1u); // a core count of 0 is one pack
    // Eight cores at four per pack give two packs.
    EXPECT_EQ(SystemInfo2::processorPacks(8, 4), 2u);
}

TEST(SystemInfo, LanguageCodesComeFromTheFirstTwoLetters)
{
    // Case does not matter ("EN" gives 0). "C", "POSIX" and an empty identifier give the same code
    // as "pt-BR".
    const std::vector<std::pair<const char*, std::uint32_t>> cases{
        {"en-GB", 0}, {"en_US.UTF-8", 0}, {"fr_CA", 1}, {"de", 2}, {"ja_JP", 3}, {"es-419", 4},
        {"pt-BR", 5}, {"it", 6}, {"C", 5}, {"POSIX", 5}, {"", 5}, {"EN", 0}};
    for (const auto& [identifier, code] : cases) {
        SCOPED_TRACE(identifier);
        EXPECT_EQ(Qor::GP::convertMacLocaleToSystemLanguage(identifier), code);
    }
}

TEST(SystemInfo, ReleaseVersionsAndTargets)
{
    using qor::commons::VersionNumber;
    const std::vector<std::pair<const char*, VersionNumber>> cases{
        {"6.1.0-18-amd64", {6, 1, 0, 0}}, {"5.10", {5, 10, 0, 0}}, {"4.19.282+", {4, 19, 282, 0}},
        {"", {0, 0, 0, 0}}, {"abc", {0, 0, 0, 0}}, {"99999999999.2", {0xFFFFFFFFu, 2, 0, 0}}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(qor::commons::parseReleaseVersion(text), expected);
    }
    EXPECT_TRUE(qor::commons::isNull({}));
    EXPECT_FALSE(qor::commons::isNull({0xFFFFFFFFu, 1, 0, 0})); // the parts' sum wraps to 0
    EXPECT_EQ(SystemInfo2::targetISA("x86_64"), 2u);
    EXPECT_EQ(SystemInfo2::targetISA("aarch64"), 4u);
    // An architecture outside the known names maps to 0.
    EXPECT_EQ(SystemInfo2::targetISA("riscv64"), 0u);
}

TEST(SystemInfo, FactsOfThisMachineAreSane)
{
    // Fills SystemInfo's static fields from the running machine. deInit at the end is expected to
    // succeed as well.
    ASSERT_TRUE(SystemInfo::init());
    EXPECT_GT(SystemInfo::s_uNumberOfProcessingUnits, 0u);
    EXPECT_GT(SystemInfo::s_uNumberOfCores, 0u);
    EXPECT_GE(SystemInfo::s_uNumberOfProcessingUnits, SystemInfo::s_uNumberOfCores);
    EXPECT_GT(SystemInfo::s_uNumberOfPackages, 0u);
    EXPECT_FALSE(SystemInfo::s_strProcessorName.empty());
    EXPECT_GT(SystemInfo::s_uMajorVersion, 0u);
    EXPECT_EQ(SystemInfo::s_eOSType, SystemInfo::eOSTypeDesktop);
#if defined(__x86_64__)
    EXPECT_TRUE(SystemInfo::s_uProcessorVendor == 1 || SystemInfo::s_uProcessorVendor == 2)
        << SystemInfo::s_uProcessorVendor;
    // Bit 0x8 of the SIMD mask must be set on any x86-64 host, per the comment.
    EXPECT_NE(SystemInfo::s_eSIMDSupport & 0x8, 0u); // every x86-64 processor has SSE2
    EXPECT_EQ(SystemInfo2::s_osTargetISA, 2u);
#endif
    EXPECT_TRUE(SystemInfo::deInit());
}

} // namespace
