#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Qor::GP {

/// Language code of a language or locale identifier, by its first two letters: "en" 0,
/// "fr" 1, "de" 2, "ja" 3, "es" 4, "it" 6, anything else 5.
std::uint32_t convertMacLocaleToSystemLanguage(std::string_view identifier);

/// A description of the machine, gathered once at platform start-up.
class SystemInfo {
public:
    /// The operating-system type. The framework's clients know one value, that of the desktop
    /// system whose services the platform layer reproduces; the version fields then hold the
    /// running kernel's version.
    enum eOSType : std::uint32_t { eOSTypeDesktop = 4 };

    static bool init();
    static bool deInit();

    /// Counts from the system queries and the processor identification.
    struct tCounts {
        std::uint32_t processingUnits = 0;
        std::uint32_t cores = 0;
        std::uint32_t packages = 0;
        std::uint32_t coresPerPackage = 1;
        std::uint32_t unitsPerCore = 1;
        bool consistent = false; ///< the detailed counts were used (and so the brand name)
    };
    static tCounts deriveCounts(std::uint32_t physicalCores, std::uint32_t logicalCores, std::uint32_t packs,
                                std::uint32_t hostCores, std::uint32_t hostUnits, std::uint32_t capsCoresPerPackage,
                                std::uint32_t capsUnitsPerCore);

    static std::uint32_t s_uProcessorVendor;
    static std::uint32_t s_uProcessorType;
    static std::uint32_t s_uProcessorFamilyCode;
    static std::uint32_t s_uProcessorModelNumber;
    static std::uint32_t s_uProcessorRevision;
    static std::uint32_t s_eSIMDSupport;
    static std::uint32_t s_eProcessorFeatures;
    static std::uint32_t s_uNumberOfProcessingUnits;
    static std::uint32_t s_uNumberOfCores;
    static std::uint32_t s_uNumberOfPackages;
    static std::uint32_t s_uNumberOfCoresPerPackage;
    static std::uint32_t s_uNumberOfUnitsPerCore;
    static std::string s_strProcessorName;
    static eOSType s_eOSType;
    static std::uint32_t s_uMajorVersion;
    static std::uint32_t s_uMinorVersion;
    static std::uint32_t s_uMicroVersion;
    static std::uint32_t s_eOSLanguage;
    static std::uint32_t s_eOSLocale;
    static std::string s_strComputerName;
};

} // namespace Qor::GP
