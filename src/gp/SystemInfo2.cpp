/*
 * Caches low-level processor and OS facts in static fields: retrieveCPUInfo fills the counts,
 * brand and speed and then raises s_calledRetrieveCPUInfo, and retrieveOSInfo parses the kernel
 * release and maps the machine name to an instruction-set code. Callers check the flag or the
 * version before calling again.
 */
#include "gp/SystemInfo2.h"

#include "platform/sys/SystemQueries.h"

#include <boost/algorithm/string/trim.hpp>

namespace Qor::GP {

bool SystemInfo2::s_calledRetrieveCPUInfo = false;
std::uint32_t SystemInfo2::s_numPhysicalCores = 0;
std::uint32_t SystemInfo2::s_numLogicalCores = 0;
std::uint32_t SystemInfo2::s_numProcessorPacks = 0;
std::string SystemInfo2::s_processorName;
std::uint32_t SystemInfo2::s_processorSpeed = 0;
qor::commons::VersionNumber SystemInfo2::s_osVersion;
std::uint32_t SystemInfo2::s_osTargetISA = 0;

std::uint32_t SystemInfo2::processorPacks(std::uint32_t physicalCores, std::int64_t coresPerPackage)
{
    if (coresPerPackage < 1)
        return 1;
    // Only whole packages count: 8 cores at 4 per package give 2, and 3 cores at 4 per package
    // give 0.
    return static_cast<std::uint32_t>(physicalCores / coresPerPackage);
}

std::uint32_t SystemInfo2::targetISA(const std::string& machine)
{
    if (machine == "x86_64")
        return 2;
    if (machine == "arm64" || machine == "aarch64") // Linux's name for the same instruction set
        return 4;
    return 0;
}

void SystemInfo2::retrieveCPUInfo()
{
    namespace sys = platform::sys;
    s_numPhysicalCores = sys::physicalCoreCount();
    s_numLogicalCores = sys::logicalProcessorCount();
    s_numProcessorPacks = processorPacks(s_numPhysicalCores, sys::coresPerPackage());
    // The brand is cut to its first 512 bytes before surrounding whitespace is trimmed.
    s_processorName = boost::algorithm::trim_copy(sys::processorBrand().substr(0, 512));
    // Hertz become whole megahertz, rounded down: 3,200,000,000 Hz gives 3200.
    s_processorSpeed = static_cast<std::uint32_t>(sys::maxProcessorFrequencyHz() / 1000000u);
    s_calledRetrieveCPUInfo = true;
}

void SystemInfo2::retrieveOSInfo()
{
    s_osVersion = qor::commons::parseReleaseVersion(platform::sys::kernelRelease());
    s_osTargetISA = targetISA(platform::sys::machineName());
}

} // namespace Qor::GP
