/*
 * Fills SystemInfo's static description of the machine in one init() call. It takes processor
 * counts and brand from SystemInfo2, querying only when that class has not yet done so, and the
 * processor identification from IA32::getCPUCaps. deriveCounts then decides whether SystemInfo2's
 * detailed counts hold together or the host's plain counts are used instead. The OS version comes
 * from SystemInfo2's cached kernel release, and the language and locale codes come from
 * convertMacLocaleToSystemLanguage.
 */
#include "gp/SystemInfo.h"

#include "gp/IA32.h"
#include "gp/SystemInfo2.h"
#include "platform/cf/Locale.h"
#include "platform/sys/SystemQueries.h"

#include <cctype>

namespace Qor::GP {

std::uint32_t SystemInfo::s_uProcessorVendor = 0;
std::uint32_t SystemInfo::s_uProcessorType = 0;
std::uint32_t SystemInfo::s_uProcessorFamilyCode = 0;
std::uint32_t SystemInfo::s_uProcessorModelNumber = 0;
std::uint32_t SystemInfo::s_uProcessorRevision = 0;
std::uint32_t SystemInfo::s_eSIMDSupport = 0;
std::uint32_t SystemInfo::s_eProcessorFeatures = 0;
std::uint32_t SystemInfo::s_uNumberOfProcessingUnits = 0;
std::uint32_t SystemInfo::s_uNumberOfCores = 0;
std::uint32_t SystemInfo::s_uNumberOfPackages = 0;
std::uint32_t SystemInfo::s_uNumberOfCoresPerPackage = 0;
std::uint32_t SystemInfo::s_uNumberOfUnitsPerCore = 0;
std::string SystemInfo::s_strProcessorName;
SystemInfo::eOSType SystemInfo::s_eOSType = SystemInfo::eOSTypeDesktop;
std::uint32_t SystemInfo::s_uMajorVersion = 0;
std::uint32_t SystemInfo::s_uMinorVersion = 0;
std::uint32_t SystemInfo::s_uMicroVersion = 0;
// 5 is the code for an unrecognised language, so both fields read as that until init() runs.
std::uint32_t SystemInfo::s_eOSLanguage = 5;
std::uint32_t SystemInfo::s_eOSLocale = 5;
std::string SystemInfo::s_strComputerName;

std::uint32_t convertMacLocaleToSystemLanguage(std::string_view identifier)
{
    // Fewer than two characters cannot name a language; the empty identifier lands here too.
    if (identifier.size() < 2)
        return 5;
    std::string prefix;
    // Only the first two bytes are compared, lower-cased, so "en_US", "EN" and "en-GB" all give 0,
    // while "pt_BR" falls through to 5.
    for (char c : identifier.substr(0, 2))
        prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct tLanguage {
        const char* prefix;
        std::uint32_t code;
    };
    static constexpr tLanguage s_languages[] = {{"en", 0}, {"fr", 1}, {"de", 2}, {"ja", 3}, {"es", 4}, {"it", 6}};
    for (const tLanguage& language : s_languages)
        if (prefix == language.prefix)
            return language.code;
    return 5;
}

SystemInfo::tCounts SystemInfo::deriveCounts(std::uint32_t physicalCores, std::uint32_t logicalCores,
                                             std::uint32_t packs, std::uint32_t hostCores, std::uint32_t hostUnits,
                                             std::uint32_t capsCoresPerPackage, std::uint32_t capsUnitsPerCore)
{
    tCounts counts;
    // Consistent means at least one package, at least one core per package and at least one
    // logical core per physical core; a zero count from the detailed queries fails it.
    counts.consistent = packs > 0 && physicalCores >= packs && logicalCores >= physicalCores;
    counts.coresPerPackage = capsCoresPerPackage > 0 ? capsCoresPerPackage : 1;
    counts.unitsPerCore = capsUnitsPerCore > 0 ? capsUnitsPerCore : 1;
    if (counts.consistent) {
        counts.processingUnits = logicalCores;
        counts.cores = physicalCores;
        counts.packages = packs;
        // Integer division: 8 physical and 16 logical cores in 1 package give 8 cores per package
        // and 2 units per core; 6 cores in 4 packages give 1 core per package.
        counts.coresPerPackage = physicalCores / packs;
        counts.unitsPerCore = logicalCores / physicalCores;
    } else {
        counts.processingUnits = hostUnits;
        counts.cores = hostCores;
        // The cores-per-package count from the processor identification (1 when it reported 0)
        // splits the host cores: 8 host cores at 4 per package give 2 packages, and unitsPerCore
        // keeps that identification's value.
        counts.packages = hostCores / counts.coresPerPackage;
    }
    return counts;
}

bool SystemInfo::init()
{
    namespace cf = platform::cf;
    namespace sys = platform::sys;
    // The counts are reused when SystemInfo2 was queried before, so its fields are filled only
    // once.
    if (!SystemInfo2::s_calledRetrieveCPUInfo)
        SystemInfo2::retrieveCPUInfo();

    std::uint32_t capsCoresPerPackage = 1, capsUnitsPerCore = 1;
    IA32::getCPUCaps(s_eSIMDSupport, s_eProcessorFeatures, capsCoresPerPackage, capsUnitsPerCore,
                     s_uProcessorVendor, s_uProcessorType, s_uProcessorFamilyCode, s_uProcessorModelNumber,
                     s_uProcessorRevision, s_strProcessorName);

    // The host's own counts, for when the detailed ones do not add up.
    const std::uint32_t hostUnits = sys::logicalProcessorCount();
    // Without a physical-core count, every logical processor counts as a core.
    const std::uint32_t hostCores = SystemInfo2::s_numPhysicalCores > 0 ? SystemInfo2::s_numPhysicalCores : hostUnits;
    const tCounts counts = deriveCounts(SystemInfo2::s_numPhysicalCores, SystemInfo2::s_numLogicalCores,
                                        SystemInfo2::s_numProcessorPacks, hostCores, hostUnits, capsCoresPerPackage,
                                        capsUnitsPerCore);
    s_uNumberOfProcessingUnits = counts.processingUnits;
    s_uNumberOfCores = counts.cores;
    s_uNumberOfPackages = counts.packages;
    s_uNumberOfCoresPerPackage = counts.coresPerPackage;
    s_uNumberOfUnitsPerCore = counts.unitsPerCore;
    // The brand from SystemInfo2 replaces getCPUCaps's name only when its counts were used and it
    // is not empty.
    if (counts.consistent && !SystemInfo2::s_processorName.empty())
        s_strProcessorName = SystemInfo2::s_processorName;

    s_eOSType = eOSTypeDesktop;
    // An all-zero version marks the OS information as not yet retrieved.
    if (qor::commons::isNull(SystemInfo2::s_osVersion))
        SystemInfo2::retrieveOSInfo();
    s_uMajorVersion = SystemInfo2::s_osVersion.major;
    s_uMinorVersion = SystemInfo2::s_osVersion.minor;
    s_uMicroVersion = SystemInfo2::s_osVersion.patch;

    const auto languages = sys::preferredLanguages();
    // The first preferred language decides the language code; the current locale identifier, read
    // separately, decides the locale code.
    s_eOSLanguage = languages.empty() ? 5 : convertMacLocaleToSystemLanguage(languages.front());
    s_eOSLocale = convertMacLocaleToSystemLanguage(cf::currentLocaleIdentifier());
    s_strComputerName = sys::hostName();
    return true;
}

bool SystemInfo::deInit()
{
    return true;
}

} // namespace Qor::GP
