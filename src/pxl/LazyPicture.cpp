#include "pxl/LazyPicture.h"

#include "uia/resources/Picture.h"

#include <cmath>

namespace Qor::PXL {

LazyPicture::LazyPicture(std::shared_ptr<const UIA::Picture> picture)
{
    if (picture)
        (*m_pPictures)[1.0f] = std::move(picture);
}

const UIA::Picture* LazyPicture::resolve(float scale) const
{
    // A scale that is no positive number would also break the map's order.
    if (!(scale > 0.0f) || !std::isfinite(scale))
        return nullptr;
    auto& pictures = *m_pPictures;
    if (const auto found = pictures.find(scale); found != pictures.end())
        return found->second.get();

    if (m_loader) {
        if (auto picture = m_loader(scale))
            return (pictures[scale] = std::move(picture)).get();
        // The scale-1 file was just asked for and is missing; asking again would only repeat it.
        if (scale == 1.0f)
            return nullptr;
    }

    std::shared_ptr<const UIA::Picture> base;
    if (const auto found = pictures.find(1.0f); found != pictures.end())
        base = found->second;
    else if (m_loader && (base = m_loader(1.0f)))
        pictures[1.0f] = base;
    if (!base)
        return nullptr;

    std::shared_ptr<const UIA::Picture> scaled = base->cloneAndScale(scale, UIA::Picture::eSamplingNearest);
    return (pictures[scale] = std::move(scaled)).get();
}

} // namespace Qor::PXL
