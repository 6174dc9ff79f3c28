#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace Qor::UIA {

/// The command line and a file to open that arrived before the application existed.
class CLI {
public:
    /// The caller keeps the storage of `argv`.
    static void setCommandLineArguments(int argc, char** argv);
    static void setCommandLineFile(const boost::filesystem::path& path);

    static int s_argc;
    static char** s_argv;
    static std::string s_strOpenFileName; ///< UTF-8
};

} // namespace Qor::UIA
