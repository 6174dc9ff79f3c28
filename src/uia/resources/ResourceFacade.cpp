/*
 * Opens a resource from one of two places. The process-wide s_resourceMap comes first, and its
 * registered bytes are wrapped in a read-only memory stream. Otherwise the resource is opened from
 * the current module after EmbeddedResources::install has run. Either way the stream gets the
 * requested byte order before it is returned.
 */
#include "uia/resources/ResourceFacade.h"

#include "gp/CurrentBundle.h"
#include "gp/MemoryStream.h"
#include "gp/ResourceStream.h"
#include "platform/cf/ResourceMap.h"
#include "uia/resources/EmbeddedResources.h"

namespace Qor::UIA {

namespace {

// The map behind getResourceMap, clearResourceMap and getResource; entries added through
// getResourceMap take priority over module resources.
ResourceMap s_resourceMap;

} // namespace

std::uint32_t ResourceFacade::fourCharCode(const char* type)
{
    return platform::cf::resType(type);
}

ResourceMap& ResourceFacade::getResourceMap()
{
    return s_resourceMap;
}

void ResourceFacade::clearResourceMap()
{
    s_resourceMap.clear();
}

std::unique_ptr<GP::Stream> ResourceFacade::getResource(unsigned int id, const char* type, GP::Endian::eByteOrder order)
{
    std::unique_ptr<GP::Stream> stream;
    if (const ResourceMap::Entry* entry = s_resourceMap.find(fourCharCode(type), id)) {
        auto memory = std::make_unique<GP::MemoryStream>();
        // Opened for reading only, so the registered bytes are never written.
        memory->init(GP::IStorage::eModeRead, const_cast<void*>(entry->data), entry->size);
        stream = std::move(memory);
    } else {
        // Runs before every lookup in the module, whatever the outcome.
        EmbeddedResources::install();
        auto resource = std::make_unique<GP::ResourceStream>();
        // On failure, null is returned and no byte order is set.
        if (!resource->init(GP::getCurrentDSOHandle(), id, type))
            return nullptr;
        stream = std::move(resource);
    }
    stream->setByteOrder(order);
    return stream;
}

} // namespace Qor::UIA
