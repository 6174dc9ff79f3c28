#pragma once

#include "gp/VersionNumber.h"

#include <cstdint>
#include <string>

namespace Qor::GP {

/// The lower-level system queries behind SystemInfo.
class SystemInfo2 {
public:
    /// Processor counts, name and speed.
    static void retrieveCPUInfo();
    /// Operating-system version and target instruction set.
    static void retrieveOSInfo();

    /// Packs from the physical cores and the cores per package; 1 when that count is below 1.
    static std::uint32_t processorPacks(std::uint32_t physicalCores, std::int64_t coresPerPackage);
    /// 2 for "x86_64", 4 for "arm64" and "aarch64", else 0.
    static std::uint32_t targetISA(const std::string& machine);

    static bool s_calledRetrieveCPUInfo;
    static std::uint32_t s_numPhysicalCores;
    static std::uint32_t s_numLogicalCores;
    static std::uint32_t s_numProcessorPacks;
    static std::string s_processorName;
    static std::uint32_t s_processorSpeed; ///< MHz; 0 when the system does not say
    static qor::commons::VersionNumber s_osVersion;
    static std::uint32_t s_osTargetISA;
};

} // namespace Qor::GP
