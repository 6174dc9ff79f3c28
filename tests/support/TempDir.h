#pragma once

#include <boost/filesystem.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() : m_path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("qor-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        boost::system::error_code ec;
        boost::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const boost::filesystem::path& path() const { return m_path; }

    /// Writes a file below the folder, making its parent folders.
    boost::filesystem::path write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        const boost::filesystem::path file = m_path / relative;
        boost::filesystem::create_directories(file.parent_path());
        std::ofstream out(file.string(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    boost::filesystem::path write(const std::string& relative, const std::string& text) const
    {
        return write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    boost::filesystem::path m_path;
};

/// The bytes of a file, or nullopt when it cannot be opened.
inline std::optional<std::vector<std::uint8_t>> readFileIfPresent(const boost::filesystem::path& file)
{
    std::ifstream in(file.string(), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The bytes of a file; none when it cannot be opened.
inline std::vector<std::uint8_t> readFile(const boost::filesystem::path& file)
{
    return readFileIfPresent(file).value_or(std::vector<std::uint8_t>());
}

} // namespace testing_support
