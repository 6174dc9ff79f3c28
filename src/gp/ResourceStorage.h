#pragma once

#include "gp/MemoryStorage.h"
#include "platform/cf/Bundle.h"

#include <memory>

namespace Qor::GP {

/// A read-only storage over a resource of a bundle's classic resource map, else over one
/// compiled into the program.
class ResourceStorage : public IStorage {
public:
    ResourceStorage() = default;
    ~ResourceStorage() override;

    /// `type` is a four-character code; a shorter one is padded with blanks. False, with a
    /// line on the standard error, when neither the bundle nor the program holds it.
    bool init(platform::cf::BundleRef bundle, unsigned int id, const char* type);
    bool init(platform::cf::BundleRef bundle, const char* name, const char* type);
    bool initWithCompiledResource(unsigned int id, const char* type);
    bool initWithCompiledResource(const char* name);
    void close();

    std::size_t read(void* buffer, std::size_t size) override;
    /// Resource bytes are never written.
    std::size_t write(const void* data, std::size_t size) override;
    [[nodiscard]] std::int64_t getPos64() const override;
    void seek64(std::int64_t offset, eSeekMode mode) override;
    /// The resource's bytes: a share of the bundle resource's copy, or the compiled-in bytes,
    /// which live as long as the program.
    [[nodiscard]] std::optional<SharedBytes> shareBytes() const override;

private:
    bool adopt(SharedBytes bytes);

    std::unique_ptr<MemoryStorage> m_pInner;
};

} // namespace Qor::GP
