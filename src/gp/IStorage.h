#pragma once

#include "gp/SharedBytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Qor::GP {

/// A positioned byte store with a small state machine. Failures show in the state and in the
/// counts returned; nothing throws.
class IStorage {
public:
    enum eAccessMode : std::int32_t {
        eModeNone = 0,
        eModeRead = 1,
        eModeWrite = 2,
        eModeReadWrite = 3,
    };
    enum eState : std::int32_t {
        eStateClosed = 0,
        eStateReady = 1,
        eStateAtEnd = 2,
        eStateError = 3,
    };
    enum eSeekMode : std::int32_t {
        eSeekFromStart = 0,
        eSeekFromCurrent = 1,
        eSeekFromEnd = 2,
    };

    IStorage() = default;
    IStorage(const IStorage&) = delete;
    IStorage& operator=(const IStorage&) = delete;
    virtual ~IStorage();

    /// True in the states ready, at end and error.
    [[nodiscard]] virtual bool isOpen() const { return m_state != eStateClosed; }
    /// Reads and writes act only in the states ready and at end; they return the bytes moved.
    virtual std::size_t read(void* buffer, std::size_t size) = 0;
    virtual std::size_t write(const void* data, std::size_t size) = 0;
    /// The position narrowed to 32 bits.
    [[nodiscard]] virtual std::int32_t getPos() const { return static_cast<std::int32_t>(getPos64()); }
    /// The position, -1 when closed or unknown.
    [[nodiscard]] virtual std::int64_t getPos64() const = 0;
    virtual void seek(std::int32_t offset, eSeekMode mode) { seek64(offset, mode); }
    virtual void seek64(std::int64_t offset, eSeekMode mode) = 0;
    /// The whole content, from the first byte, as immutable bytes that stay valid when the
    /// storage is closed or destroyed; none when the storage cannot hand its bytes out without
    /// a copy (they are the caller's, writable, or not in memory). The position is unchanged.
    [[nodiscard]] virtual std::optional<SharedBytes> shareBytes() const { return std::nullopt; }

    [[nodiscard]] eAccessMode getMode() const { return m_mode; }
    [[nodiscard]] eState getState() const { return m_state; }

protected:
    [[nodiscard]] bool canTransfer() const { return m_state == eStateReady || m_state == eStateAtEnd; }

    eAccessMode m_mode = eModeNone;
    // A failed position query is an error state, even through a const call.
    mutable eState m_state = eStateClosed;
};

} // namespace Qor::GP
