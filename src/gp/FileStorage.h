#pragma once

#include "gp/IStorage.h"

#include <boost/filesystem/path.hpp>

#include <cstdio>
#include <memory>

namespace Qor::GP {

/// A file read and written through stdio.
class FileStorage : public IStorage {
public:
    enum eLockingMode : std::int32_t {
        eLockNone = 0,
        /// An exclusive lock, failing at once when the file is locked elsewhere.
        eLockTry = 1,
        /// An exclusive lock, waiting for it.
        eLockWait = 2,
    };

    FileStorage() = default;
    ~FileStorage() override;

    /// False on every failure, file-system errors included; a failed open holds no file.
    /// Read mode needs an existing regular file; read-write mode creates a missing one.
    [[nodiscard]] bool open(const boost::filesystem::path& path, eAccessMode access, eLockingMode locking = eLockNone);
    /// Back to the closed state, whatever state the storage is in.
    void close();

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* data, std::size_t size) override;
    [[nodiscard]] std::int64_t getPos64() const override;
    void seek64(std::int64_t offset, eSeekMode mode) override;

    [[nodiscard]] const boost::filesystem::path& getPath() const { return m_path; }
    /// The file's size when it was opened.
    [[nodiscard]] std::uint64_t getSizeAtOpen() const { return m_sizeAtOpen; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void releaseFile();

    boost::filesystem::path m_path;
    std::unique_ptr<std::FILE, FileCloser> m_pFile;
    std::uint64_t m_sizeAtOpen = 0;
    bool m_bLocked = false;
};

} // namespace Qor::GP
