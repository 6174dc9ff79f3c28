/*
 * Keeps the application name in a fixed static buffer, copying at most kNameCapacity - 1 bytes so
 * its terminator always fits.
 */
#include "gp/Application.h"

#include <cstring>

namespace Qor::GP {

char Application::s_pAppName[kNameCapacity] = "Tarvil";
FileTypeMacMagic Application::s_appSignature = FileTypeMacMagic("????");

void Application::setName(const char* name)
{
    if (name == nullptr)
        return;
    const std::size_t length = ::strnlen(name, kNameCapacity - 1);
    std::memcpy(s_pAppName, name, length);
    s_pAppName[length] = '\0';
}

} // namespace Qor::GP
