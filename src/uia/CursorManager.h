#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Qor::UIA {

/// The standard mouse cursors by the widget library's cursor number, registered as one
/// block of the cursor list while the UI library runs. Main thread.
class CursorManager {
public:
    static constexpr int kStdCursorCount = 17;
    static constexpr int kBlankCursor = 12;

    /// A cursor of the list: a platform cursor (NSCursor).
    struct tCursor {
        void* handle = nullptr;
    };

    /// Opens a registration block, registers the standard cursors and closes the block
    /// (once; what the UI library's start does).
    static void init();
    /// Releases the blank cursor and drops the standard block from the list.
    static void deInit();
    [[nodiscard]] static bool isInited() { return s_bInit; }

    static void registerDefaultCursors();
    /// Releases the one cursor of the set that is owned (the blank one).
    static void destroyDefaultCursors();
    /// Makes the cursor current; the arrow for null.
    static void setSystemCursor(void* cursor);
    static void resetSystemCursor();

    /// The standard cursor of that number, null outside 0..16 or before registration.
    [[nodiscard]] static void* getStdCursor(int index);
    [[nodiscard]] static const std::vector<std::unique_ptr<tCursor>>& cursors() { return s_collCursors; }
    [[nodiscard]] static std::int32_t registrationCount() { return s_nRegistrationCount; }

private:
    static std::array<void*, kStdCursorCount> s_hStdCursors;
    static std::vector<std::unique_ptr<tCursor>> s_collCursors;
    static std::int32_t s_nCurrentRegistrationPos;
    static std::int32_t s_nRegistrationCount;
    static std::int64_t s_hStdRegistration;
    static bool s_bInit;
};

} // namespace Qor::UIA
