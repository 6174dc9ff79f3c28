#pragma once

#include "gp/symbol.h"

#include <cstddef>

namespace qor::compiled_resources {

/// Bytes compiled into the program; they live as long as the program.
struct resource_data {
    const void* data = nullptr;
    std::size_t size = 0;
};

/// A resource compiled into the program, by name or by type and id; std::runtime_error
/// ("resource not found") when there is none.
[[nodiscard]] resource_data resolve_resource_data(qor::symbol name);
[[nodiscard]] resource_data resolve_resource_data(qor::symbol type, unsigned int id);

} // namespace qor::compiled_resources
