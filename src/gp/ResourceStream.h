/*
 * Pairs a Stream with a ResourceStorage it owns, so one object opens a bundle resource and reads
 * typed values from it.
 */
#pragma once

#include "gp/ResourceStorage.h"
#include "gp/Stream.h"

namespace Qor::GP {

/// A stream with its own resource storage, closed until initialised.
class ResourceStream : public Stream {
public:
    // The base only stores this address; the member is constructed right after the base.
    ResourceStream() : Stream(&m_storage) {}

    bool init(platform::cf::BundleRef bundle, unsigned int id, const char* type)
    {
        return m_storage.init(bundle, id, type);
    }
    bool init(platform::cf::BundleRef bundle, const char* name, const char* type)
    {
        return m_storage.init(bundle, name, type);
    }
    [[nodiscard]] ResourceStorage& getResourceStorage() { return m_storage; }

private:
    ResourceStorage m_storage;
};

} // namespace Qor::GP
