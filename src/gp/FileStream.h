#pragma once

#include "gp/FileStorage.h"
#include "gp/Stream.h"

namespace Qor::GP {

/// A stream with its own file storage, closed until opened; destroying it closes the file.
template <class Base>
class FileStreamBase : public Base {
public:
    FileStreamBase() : Base(&m_storage) {}

    [[nodiscard]] bool open(const boost::filesystem::path& path, IStorage::eAccessMode access,
                            FileStorage::eLockingMode locking = FileStorage::eLockNone)
    {
        return m_storage.open(path, access, locking);
    }
    void close() { m_storage.close(); }
    [[nodiscard]] FileStorage& getFileStorage() { return m_storage; }

private:
    FileStorage m_storage;
};

class FileStream : public FileStreamBase<Stream> {};

} // namespace Qor::GP
