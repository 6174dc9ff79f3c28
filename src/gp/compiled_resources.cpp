#include "gp/compiled_resources.h"

#include <stdexcept>

namespace qor::compiled_resources {

// The program compiles no resources in; every lookup is a miss, so the last fallback of a
// resource storage reports the resource as missing.

resource_data resolve_resource_data(qor::symbol)
{
    throw std::runtime_error("resource not found");
}

resource_data resolve_resource_data(qor::symbol, unsigned int)
{
    throw std::runtime_error("resource not found");
}

} // namespace qor::compiled_resources
