#pragma once

#include "gp/MemoryStorage.h"
#include "gp/Stream.h"

#include <utility>

namespace Qor::GP {

/// A stream with its own memory storage, closed until initialised.
template <class Base>
class MemoryStreamBase : public Base {
public:
    MemoryStreamBase() : Base(&m_storage) {}

    bool init(IStorage::eAccessMode mode, void* data, std::size_t size) { return m_storage.init(mode, data, size); }
    /// Reads shared bytes, which the stream keeps and hands out through its storage.
    void init(SharedBytes bytes) { m_storage.init(std::move(bytes)); }
    [[nodiscard]] MemoryStorage& getMemoryStorage() { return m_storage; }

private:
    MemoryStorage m_storage;
};

class MemoryStream : public MemoryStreamBase<Stream> {};

} // namespace Qor::GP
