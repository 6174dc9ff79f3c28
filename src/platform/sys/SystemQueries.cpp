/*
 * Answers questions about the machine by reading procfs and sysfs text files and by calling
 * sysconf, uname and gethostname. Each query stands alone and keeps no cached state. One helper
 * parses a single number from a file, and another finds a keyed line of /proc/cpuinfo. The
 * language list falls back to one locale identifier when it is empty.
 */
#include "platform/sys/SystemQueries.h"

#include "platform/cf/Locale.h"

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include <sys/utsname.h>
#include <unistd.h>

namespace platform::sys {
namespace {

// True only when the file opens and starts with an unsigned number; whitespace around it is
// skipped, so "3600000\n" gives 3600000.
bool readNumber(const std::string& path, std::uint64_t& value)
{
    std::ifstream in(path);
    return static_cast<bool>(in >> value);
}

// The value of the first "key : value" line of /proc/cpuinfo with that key.
std::string cpuinfoField(const std::string& key)
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        // Names are padded with tabs before the colon ("model name\t: ..."), so trailing blanks
        // are cut before comparing. The first match wins, which is processor 0's line.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (name != key)
            continue;
        std::string value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        return value;
    }
    return {};
}

} // namespace

std::uint32_t logicalProcessorCount()
{
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

std::uint32_t physicalCoreCount()
{
    std::set<std::pair<std::uint64_t, std::uint64_t>> cores;
    const long configured = ::sysconf(_SC_NPROCESSORS_CONF);
    // Each configured processor is visited, and one whose topology files cannot be read is left
    // out. Hyperthreads share a pair, so 8 logical processors on 4 two-way cores count as 4. When
    // sysconf fails it returns -1, the loop does not run and the answer is 0.
    for (long cpu = 0; cpu < configured; ++cpu) {
        const std::string topology = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        std::uint64_t package = 0, core = 0;
        if (readNumber(topology + "physical_package_id", package) && readNumber(topology + "core_id", core))
            cores.emplace(package, core);
    }
    return static_cast<std::uint32_t>(cores.size());
}

std::uint32_t coresPerPackage()
{
    std::istringstream in(cpuinfoField("cpu cores"));
    std::uint32_t count = 0;
    return (in >> count) ? count : 0;
}

std::string processorBrand()
{
    return cpuinfoField("model name");
}

std::uint64_t maxProcessorFrequencyHz()
{
    std::uint64_t kHz = 0;
    if (!readNumber("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", kHz))
        return 0;
    // The file is in kHz, so 3600000 becomes 3600000000.
    return kHz * 1000;
}

std::string kernelRelease()
{
    utsname names{};
    return ::uname(&names) == 0 ? names.release : "";
}

std::string machineName()
{
    utsname names{};
    return ::uname(&names) == 0 ? names.machine : "";
}

std::string hostName()
{
    char name[256] = {};
    // One byte less than the buffer is offered, so the last zero stays and the result is
    // terminated even when the name is cut.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> languages = cf::languageVariableEntries();
    if (languages.empty()) {
        std::string single = cf::currentLocaleIdentifier();
        if (!single.empty())
            languages.push_back(single);
    }
    return languages;
}

} // namespace platform::sys
