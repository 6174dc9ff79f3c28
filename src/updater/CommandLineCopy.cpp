/*
 * Copies the arguments into one zero-filled buffer and points each entry of m_args at its start.
 * For {"ab", null, "c"}, 6 bytes "ab\0\0c\0" are needed, with pointers at offsets 0, 3 and 4, then
 * null.
 */
#include "updater/CommandLineCopy.h"

#include <cstring>

namespace Qor {

void CommandLineCopy::assign(int argc, const char* const* argv)
{
    // A non-positive argc or a null argv gives no arguments, only the final null entry.
    const std::size_t count = argc > 0 && argv ? std::size_t(argc) : 0;
    std::size_t bytes = count;
    for (std::size_t i = 0; i < count; ++i)
        bytes += argv[i] ? std::strlen(argv[i]) : 0;
    // Zero-filled, so each argument's terminator is already in place.
    m_buffer.assign(bytes, '\0');
    m_args.assign(count + 1, nullptr);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = argv[i] ? std::strlen(argv[i]) : 0;
        if (length)
            std::memcpy(m_buffer.data() + at, argv[i], length);
        m_args[i] = m_buffer.data() + at;
        at += length + 1;
    }
}

} // namespace Qor
