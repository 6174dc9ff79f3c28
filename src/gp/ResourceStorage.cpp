/*
 * Loads a read-only resource from a bundle's resource map, by id or by name, or from resources
 * compiled into the program. Reads and seeks are then served by an in-memory inner storage over
 * those bytes. Every init first closes what was loaded. A bundle lookup that finds nothing falls
 * back to the compiled resources. Writes always return 0; with nothing loaded, reads return 0 and
 * the position is -1.
 */
#include "gp/ResourceStorage.h"

#include "gp/compiled_resources.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qor::GP {

namespace {

/// Classic resource names are length-prefixed: at most 255 bytes.
constexpr std::size_t kMaxResourceName = 255;

std::string fourCharacters(const char* type)
{
    // Pads or cuts the type to four characters, e.g. "txt" becomes "txt " and null gives four
    // spaces.
    std::string code = type ? std::string(type, strnlen(type, 4)) : std::string();
    code.resize(4, ' ');
    return code;
}

/// The bundle's copy of a resource, owned by the shared bytes from now on.
SharedBytes sharedHandle(platform::cf::ResourceHandle handle)
{
    // The shared pointer keeps the vector alive while any copy of the bytes still refers to its
    // data.
    std::shared_ptr<const std::vector<std::uint8_t>> owner = std::move(handle);
    return {owner, owner->data(), owner->size()};
}

} // namespace

ResourceStorage::~ResourceStorage() = default;

bool ResourceStorage::adopt(SharedBytes bytes)
{
    m_pInner = std::make_unique<MemoryStorage>();
    m_pInner->init(std::move(bytes));
    // adopt always reports success, so each init that finds a resource returns true through it.
    m_mode = eModeRead;
    m_state = eStateReady;
    return true;
}

bool ResourceStorage::init(platform::cf::BundleRef bundle, unsigned int id, const char* type)
{
    close();
    if (bundle) {
        // The map stays open only for the lookup; the found resource is moved into shared bytes
        // inside this scope.
        platform::cf::ScopedResourceMap map(bundle->resourceMap());
        if (auto handle = map.map().get1Resource(platform::cf::resType(type), static_cast<int>(id)))
            return adopt(sharedHandle(std::move(handle)));
    }
    return initWithCompiledResource(id, type);
}

bool ResourceStorage::init(platform::cf::BundleRef bundle, const char* name, const char* type)
{
    close();
    // A longer name cannot be a classic resource name, so it skips the bundle and goes straight to
    // the compiled lookup.
    if (bundle && name && std::strlen(name) <= kMaxResourceName) {
        platform::cf::ScopedResourceMap map(bundle->resourceMap());
        if (auto handle = map.map().get1NamedResource(platform::cf::resType(type), name))
            return adopt(sharedHandle(std::move(handle)));
    }
    return initWithCompiledResource(name);
}

bool ResourceStorage::initWithCompiledResource(unsigned int id, const char* type)
{
    close();
    const std::string code = fourCharacters(type);
    try {
        const auto found = qor::compiled_resources::resolve_resource_data(qor::symbol(code), id);
        // Compiled data lives as long as the program, so it is wrapped with program lifetime
        // instead of being owned.
        if (found.data)
            return adopt(SharedBytes::ofProgramLifetime(found.data, found.size));
    } catch (const std::exception&) {
        std::cerr << "cannot resolve resource: " << code << " " << id << std::endl;
    }
    return false;
}

bool ResourceStorage::initWithCompiledResource(const char* name)
{
    close();
    const std::string text = name ? name : "";
    try {
        const auto found = qor::compiled_resources::resolve_resource_data(qor::symbol(text));
        if (found.data)
            return adopt(SharedBytes::ofProgramLifetime(found.data, found.size));
    } catch (const std::exception&) {
        std::cerr << "cannot resolve resource: " << text << std::endl;
    }
    return false;
}

void ResourceStorage::close()
{
    m_pInner.reset();
    m_mode = eModeNone;
    m_state = eStateClosed;
}

std::optional<SharedBytes> ResourceStorage::shareBytes() const
{
    return m_pInner ? m_pInner->shareBytes() : std::nullopt;
}

std::size_t ResourceStorage::read(void* buffer, std::size_t size)
{
    if (!m_pInner)
        return 0;
    const std::size_t n = m_pInner->read(buffer, size);
    // Copies the inner storage's state, so this storage reports the same state after each read and
    // seek.
    m_state = m_pInner->getState();
    return n;
}

std::size_t ResourceStorage::write(const void*, std::size_t)
{
    return 0;
}

std::int64_t ResourceStorage::getPos64() const
{
    return m_pInner ? m_pInner->getPos64() : -1;
}

void ResourceStorage::seek64(std::int64_t offset, eSeekMode mode)
{
    if (!m_pInner)
        return;
    m_pInner->seek64(offset, mode);
    m_state = m_pInner->getState();
}

} // namespace Qor::GP
