/*
 * Links the default font's bytes into read-only data at build time and registers that span, once
 * per process, as compiled resource "TTFd" 1.
 */
#include "uia/resources/EmbeddedResources.h"

#include "gp/compiled_resources.h"

#include <cstdint>

// The default font's file is taken in whole at build time (QOR_DEFAULT_FONT_FILE, set by CMake).
#define QOR_STRINGIFY2(x) #x
#define QOR_STRINGIFY(x) QOR_STRINGIFY2(x)
// The font's bytes sit between the two labels, so end minus begin is its length in bytes.
asm(".section .rodata\n"
    ".balign 16\n"
    "qor_default_font_begin:\n"
    ".incbin \"" QOR_STRINGIFY(QOR_DEFAULT_FONT_FILE) "\"\n"
    "qor_default_font_end:\n"
    ".previous\n");
extern "C" const std::uint8_t qor_default_font_begin[];
extern "C" const std::uint8_t qor_default_font_end[];

namespace Qor::UIA {

namespace {

constexpr unsigned int kDefaultFontId = 1;

} // namespace

void EmbeddedResources::install()
{
    // A function-local static's initialiser runs only once, even with concurrent callers, so the
    // registration is never repeated.
    static const bool s_installed = [] {
        qor::compiled_resources::register_resource_data(
            qor::symbol(std::string("TTFd")), kDefaultFontId,
            {qor_default_font_begin, std::size_t(qor_default_font_end - qor_default_font_begin)});
        return true;
    }();
    (void)s_installed;
}

} // namespace Qor::UIA
