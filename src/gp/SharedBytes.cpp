#include "gp/SharedBytes.h"

#include <utility>

namespace Qor::GP {

SharedBytes::SharedBytes(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t size)
    : m_data(std::move(owner), data), m_size(data ? size : 0)
{
}

SharedBytes::SharedBytes(std::vector<std::uint8_t> bytes)
{
    auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    m_size = owner->size();
    m_data = std::shared_ptr<const std::uint8_t>(owner, owner->data());
}

SharedBytes SharedBytes::ofProgramLifetime(const void* data, std::size_t size)
{
    // An empty owner: the pointer is kept, nothing is counted or freed.
    return {nullptr, static_cast<const std::uint8_t*>(data), size};
}

} // namespace Qor::GP
