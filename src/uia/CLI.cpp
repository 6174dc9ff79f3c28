/*
 * Stores the process's argument count and argument vector pointer as given, and the path of a file
 * to open as a string, in static members for later reading.
 */
#include "uia/CLI.h"

namespace Qor::UIA {

int CLI::s_argc = 0;
char** CLI::s_argv = nullptr;
std::string CLI::s_strOpenFileName;

void CLI::setCommandLineArguments(int argc, char** argv)
{
    s_argc = argc;
    s_argv = argv;
}

void CLI::setCommandLineFile(const boost::filesystem::path& path)
{
    s_strOpenFileName = path.string();
}

} // namespace Qor::UIA
