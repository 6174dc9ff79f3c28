#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdio>
#include <string>

namespace qor::filesystem {

/// A file to lock: the descriptor when it is not negative, else the descriptor of `file`.
struct file_handle {
    std::FILE* file = nullptr;
    int fd = -1;
};

/// Advisory exclusive locks (flock). Failures go to the standard error and give false;
/// `try_lock_file` is silent when the file is merely locked elsewhere.
[[nodiscard]] bool lock_file(const file_handle& handle);
[[nodiscard]] bool try_lock_file(const file_handle& handle);
bool unlock_file(const file_handle& handle);

/// Paths are UTF-8 bytes on this platform: both directions copy them unchanged.
[[nodiscard]] std::string to_utf8_string(const boost::filesystem::path& path);
[[nodiscard]] boost::filesystem::path from_utf8_string(const std::string& text);

/// The user's folders as UTF-8 text. They name the conventional folder even when it does not
/// exist. They throw boost::filesystem::filesystem_error only when the home folder is unknown.
[[nodiscard]] std::string home_dir();
[[nodiscard]] std::string system_data_dir();
[[nodiscard]] std::string user_documents_dir();
[[nodiscard]] std::string user_music_dir();
[[nodiscard]] std::string user_pictures_dir();

} // namespace qor::filesystem
