#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Qor::GP {

namespace DETAIL {

/// The one lock of the registry facade.
struct Autolock {
    static std::recursive_mutex s_mutex;
};

} // namespace DETAIL

/// A settings store behind the registry facade. The program has none; a client would supply it.
class RegistryImpl {
public:
    virtual ~RegistryImpl();
    virtual void shutdown() = 0;
    virtual bool get(const char* key, std::vector<std::string>& values, std::int32_t mode) = 0;
};

/// A static facade over the settings store.
class Registry {
public:
    /// Passed through to the store; the application module asks with 2.
    enum eGetMode : std::int32_t {
        eGetModeLocale = 2,
    };

    /// False, `values` unchanged, without a store.
    static bool get(const char* key, std::vector<std::string>& values, eGetMode mode);
    /// Shuts the store down and frees it; true, also without one.
    static bool deInit();

    static std::unique_ptr<RegistryImpl> s_pImpl;
};

} // namespace Qor::GP
