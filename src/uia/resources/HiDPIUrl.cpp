#include "uia/resources/HiDPIUrl.h"

#include <boost/filesystem/path.hpp>

namespace Qor::UIA {

std::string resolveHiDPIUrl(const std::string& path, float scale)
{
    if (scale == 1.0f)
        return path;
    const boost::filesystem::path p(path);
    const std::string name = p.stem().string() + "@2x" + p.extension().string();
    return (p.parent_path() / name).string();
}

} // namespace Qor::UIA
