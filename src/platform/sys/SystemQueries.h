#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sys {

// What the system says about the machine. Each query answers 0 or empty when its source is
// missing (containers and virtual machines often lack the frequency and topology files).

/// Processors online (sysconf).
std::uint32_t logicalProcessorCount();
/// Distinct (package, core) pairs of the online processors' topology.
std::uint32_t physicalCoreCount();
/// Cores in one package ("cpu cores" of /proc/cpuinfo).
std::uint32_t coresPerPackage();
/// The processor's marketing name ("model name" of /proc/cpuinfo), as written there.
std::string processorBrand();
/// The highest frequency of processor 0, in Hz.
std::uint64_t maxProcessorFrequencyHz();
/// uname(2): the kernel release ("6.1.0-18-amd64") and the machine ("x86_64").
std::string kernelRelease();
std::string machineName();
/// gethostname(2).
std::string hostName();
/// The user's languages in order of preference: LANGUAGE (a colon list) when set, else the
/// first of LC_ALL, LC_MESSAGES, LANG that is set (cf/Locale.h). Empty entries are dropped.
std::vector<std::string> preferredLanguages();

} // namespace platform::sys
