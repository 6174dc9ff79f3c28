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

/// Adds bytes that live as long as the program to the table, replacing an entry of the same key.
void register_resource_data(qor::symbol name, resource_data data);
void register_resource_data(qor::symbol type, unsigned int id, resource_data data);

} // namespace qor::compiled_resources
