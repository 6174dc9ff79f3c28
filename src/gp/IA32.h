#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Qor::GP::IA32 {

/// Answers one processor identification leaf (eax, ebx, ecx, edx); false when the processor
/// has no identification instruction.
using CpuidSource = std::function<bool(std::uint32_t leaf, std::uint32_t subleaf, std::array<std::uint32_t, 4>& regs)>;

/// The processor's own identification instruction (nothing on other instruction sets).
CpuidSource hostCpuid();

/// Decodes the processor identification. Leaves above the highest one the processor reports
/// read as zero. Family and model are the base fields only (bits 8-11 and 4-7), without the
/// extended ones, as the framework's clients expect.
void getCPUCaps(std::uint32_t& simd, std::uint32_t& features, std::uint32_t& coresPerPackage,
                std::uint32_t& unitsPerCore, std::uint32_t& vendor, std::uint32_t& type,
                std::uint32_t& family, std::uint32_t& model, std::uint32_t& revision, std::string& name,
                const CpuidSource& cpuid = hostCpuid());

} // namespace Qor::GP::IA32
