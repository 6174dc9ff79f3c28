#pragma once

#include <boost/filesystem/operations.hpp>

namespace testing_support {

/// Makes a folder the working directory for a scope; the previous one comes back afterwards.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const boost::filesystem::path& folder) : m_previous(boost::filesystem::current_path())
    {
        boost::filesystem::current_path(folder);
    }
    ~ScopedCurrentDirectory()
    {
        boost::system::error_code ec;
        boost::filesystem::current_path(m_previous, ec);
    }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    boost::filesystem::path m_previous;
};

} // namespace testing_support
