#pragma once

#include <vector>

namespace Qor {

/// The process's arguments copied into one buffer, each with its terminating NUL, for the UI
/// layer, which keeps the pointers. Like the system's own argument vector, the pointer list
/// ends with a null entry after the last argument.
class CommandLineCopy {
public:
    CommandLineCopy() = default;
    CommandLineCopy(const CommandLineCopy&) = delete;
    CommandLineCopy& operator=(const CommandLineCopy&) = delete;

    /// Replaces the copy; a null argument counts as an empty one.
    void assign(int argc, const char* const* argv);

    [[nodiscard]] int argc() const { return int(m_args.size()) - 1; }
    /// argc() entries and a null one; valid until the next assign.
    [[nodiscard]] char** argv() { return m_args.data(); }

private:
    std::vector<char> m_buffer;
    std::vector<char*> m_args{nullptr};
};

} // namespace Qor
