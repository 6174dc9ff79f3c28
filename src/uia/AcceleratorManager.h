#pragma once

#include "uia/KeyCode.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Qor::UIA {

/// Key codes (with modifier bits) to commands.
class AcceleratorManagerImplMap {
public:
    virtual ~AcceleratorManagerImplMap() {}
    /// Inserts or replaces.
    virtual void add(std::uint32_t key, std::int32_t command);
    virtual void removeAll();
    /// The command of `key`, else the one of the same key without bits 17 to 23 (the
    /// keypad bit among them), else 0.
    [[nodiscard]] virtual std::int32_t getCommand(std::uint32_t key);

private:
    std::map<std::uint32_t, std::int32_t> m_commands;
};

/// The application's table of key shortcuts.
class AcceleratorManager {
public:
    AcceleratorManager() : m_pMap(std::make_unique<AcceleratorManagerImplMap>()) {}
    void add(std::uint32_t key, std::int32_t command) { m_pMap->add(key, command); }
    void removeAll() { m_pMap->removeAll(); }
    [[nodiscard]] std::int32_t getCommand(std::uint32_t key) { return m_pMap->getCommand(key); }

private:
    std::unique_ptr<AcceleratorManagerImplMap> m_pMap;
};

/// The application-target value the view's own shortcut handling asks; nothing sets it.
class AppTarget {
public:
    static std::int32_t* instance();
};

} // namespace Qor::UIA
