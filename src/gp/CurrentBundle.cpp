#include "gp/CurrentBundle.h"

#include <boost/filesystem/operations.hpp>

namespace Qor::GP {

namespace {

platform::cf::BundleRef s_currentBundle = nullptr;
bool s_bCurrentBundleResolved = false;

platform::cf::BundleRef resolveCurrentDSOHandle()
{
    // The program is linked statically, so the image holding this code is the executable.
    boost::system::error_code ec;
    const boost::filesystem::path executable = boost::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return nullptr;
    return DETAIL::resolveBundleForExecutable(executable);
}

} // namespace

namespace DETAIL {

platform::cf::BundleRef resolveBundleForExecutable(const boost::filesystem::path& executable)
{
    const boost::filesystem::path macos = executable.parent_path();
    const boost::filesystem::path contents = macos.parent_path();
    if (macos.filename() != "MacOS" || contents.filename() != "Contents" || contents.parent_path().empty())
        return nullptr;
    return platform::cf::Bundle::create(contents.parent_path());
}

} // namespace DETAIL

platform::cf::BundleRef getCurrentDSOHandle()
{
    if (!s_bCurrentBundleResolved) {
        s_currentBundle = resolveCurrentDSOHandle();
        s_bCurrentBundleResolved = true;
    }
    return s_currentBundle;
}

void releaseCurrentDSOHandle()
{
    platform::cf::CFRelease(s_currentBundle);
    s_currentBundle = nullptr;
    s_bCurrentBundleResolved = false;
}

const boost::filesystem::path& getCurrentBundlePath()
{
    // Linux file names are bytes: the path is taken as it is, without Unicode normalisation.
    static const boost::filesystem::path s_path = [] {
        const platform::cf::BundleRef bundle = getCurrentDSOHandle();
        return bundle ? bundle->bundlePath() : boost::filesystem::path();
    }();
    return s_path;
}

} // namespace Qor::GP
