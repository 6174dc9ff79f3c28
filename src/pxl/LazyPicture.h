#pragma once

#include <functional>
#include <map>
#include <memory>

namespace Qor::UIA {
class Picture;
}

namespace Qor::PXL {

/// A picture resolved per backing scale on first use: the variant the loader gives for that
/// scale, else the scale-1 picture scaled nearest-neighbour. Copies share the resolved
/// pictures and copy the loader.
class LazyPicture {
public:
    using Loader = std::function<std::shared_ptr<const UIA::Picture>(float scale)>;

    LazyPicture() = default;
    /// No loader; a non-null picture serves scale 1.
    explicit LazyPicture(std::shared_ptr<const UIA::Picture> picture);
    explicit LazyPicture(Loader loader) : m_loader(std::move(loader)) {}

    /// The picture for the scale, or null; owned by this lazy picture (and its copies).
    [[nodiscard]] const UIA::Picture* resolve(float scale) const;
    [[nodiscard]] bool hasLoader() const { return bool(m_loader); }

private:
    Loader m_loader;
    // Shared so that copies held by sheets and caches resolve each scale once.
    std::shared_ptr<std::map<float, std::shared_ptr<const UIA::Picture>>> m_pPictures =
        std::make_shared<std::map<float, std::shared_ptr<const UIA::Picture>>>();
};

} // namespace Qor::PXL
