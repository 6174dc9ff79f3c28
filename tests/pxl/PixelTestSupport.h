#pragma once

#include "gp/Rect.h"
#include "uia/resources/Picture.h"

#include "support/PngWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qor::PXL::Testing {

/// Writes the picture as an 8-bit RGBA PNG under the build's test-image folder, to be looked
/// at; `zoom` repeats every pixel so that small pictures can be seen.
inline bool writePng(const UIA::Picture& picture, const std::string& name, int zoom = 4)
{
    const std::uint32_t* data = picture.getData();
    const auto width = std::size_t(picture.getWidth());
    return testing_support::writeArgbPng(name, picture.getWidth() * zoom, picture.getHeight() * zoom, [&](int x, int y) {
        return data[std::size_t(y / zoom) * width + std::size_t(x / zoom)];
    });
}

/// The word at absolute (x, y), whatever the picture's origin.
inline std::uint32_t pixelAt(const UIA::Picture& picture, int x, int y)
{
    return picture.getData()[std::size_t(y) * std::size_t(picture.getWidth()) + std::size_t(x)];
}

/// The smallest rectangle (absolute) holding every pixel that differs from `background`.
inline GP::Rect inkBounds(const UIA::Picture& picture, std::uint32_t background, const GP::Rect& within)
{
    GP::Rect ink;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (pixelAt(picture, x, y) != background)
                ink = ink.united({x, y, x + 1, y + 1});
    return ink;
}

/// Pixels outside `keep` (absolute) that differ between the two copies.
inline int changedOutside(const UIA::Picture& picture, const std::vector<std::uint32_t>& before, const GP::Rect& keep)
{
    int changed = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (!keep.contains(GP::Point{x, y}) &&
                pixelAt(picture, x, y) != before[std::size_t(y) * std::size_t(picture.getWidth()) + std::size_t(x)])
                ++changed;
    return changed;
}

/// A 12 x 12 resizable picture, margins 4: red corners, white edges, blue centre.
inline std::shared_ptr<const UIA::Picture> ninePatch()
{
    auto p = std::make_shared<UIA::Picture>();
    p->setSize(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool midX = x >= 4 && x < 8, midY = y >= 4 && y < 8;
            p->setPixelUC(x, y, midX && midY ? 0xFF0000FFu : (midX || midY) ? 0xFFFFFFFFu : 0xFFFF0000u);
        }
    p->setHorzResizable(true);
    p->setVertResizable(true);
    p->setFixedLeft(4);
    p->setFixedRight(4);
    p->setFixedTop(4);
    p->setFixedBottom(4);
    return p;
}

/// A side x side mask, opaque in its left half.
inline std::shared_ptr<const UIA::Picture> halfMask(int side)
{
    auto p = std::make_shared<UIA::Picture>();
    p->setSize(side, side);
    p->setAlphaChannel(true);
    p->clear(0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side / 2; ++x)
            p->setPixelUC(x, y, 0xFF000000u);
    return p;
}

inline std::vector<std::uint32_t> pixelsOf(const UIA::Picture& picture)
{
    return {picture.getData(), picture.getData() + std::size_t(picture.getWidth()) * std::size_t(picture.getHeight())};
}

} // namespace Qor::PXL::Testing
